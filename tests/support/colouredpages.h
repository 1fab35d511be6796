#ifndef COLOUREDPAGES_H
#define COLOUREDPAGES_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

class QImage;

// Documents whose pages are each one colour of their own, wholly filled,
// so that a picture of the screen tells which page it shows.
namespace ColouredPages {

// count colours far apart from each other, from the paper, the view's grey
// and black text.
QList<QColor> Colours(int count);
// An OFD package of A4 pages, page i filled with colours[i].
QByteArray Ofd(const QList<QColor>& colours);
// A PDF of A4 pages, page i filled with colours[i] and a line of text
// ("Page i+1") in its corner, so that it opens as a PDF with text.
bool WritePdf(const QString& path, const QList<QColor>& colours);
// The index of the colour that covers most of the picture (within a small
// tolerance, for what scaling does to a fill); -1 when none is there.
int MostShown(const QImage& picture, const QList<QColor>& colours);
// How many pixels of the picture are of that colour, within the tolerance.
int CountShown(const QImage& picture, const QColor& colour);

} // namespace ColouredPages

#endif // COLOUREDPAGES_H
