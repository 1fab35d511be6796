#ifndef TEXTSELECTTEXTMANAGE_H
#define TEXTSELECTTEXTMANAGE_H

#include "ofd/render/boundingrectmanage.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdGraphicsText;

// How much two rectangles share vertically: 0 when they do not overlap (or
// only touch), 1.0 when one's vertical range holds the other's, else the
// overlap over the smaller height. Symmetric.
double GetIntersectRate(const QRectF& a, const QRectF& b);
// Two character boxes share a line when they overlap vertically by at least
// 0.6 of the smaller one.
bool IsSameLine(const QRectF& a, const QRectF& b);

// Turns characters given with where the page draws them into lines of text
// in reading order (ReadText): top to bottom, each line along its
// direction, lines joined by "\r\n", a space where characters of a line
// stand visibly apart, a character drawn over the same one read once. The
// order in which the characters arrive does not matter, except for which
// of two drawn at one place is the first.
class TextCopyManage
{
public:
    TextCopyManage() {}

    void AddText(QSharedPointer<TextPositionInfo>& info);
    void AddText(QList<QSharedPointer<TextPositionInfo> >& list);
    // The text for the clipboard: characters XML 1.0 forbids (NUL of boxes
    // without a character among them) and unpaired surrogates are left out.
    // only: where given, the characters (by item and index) of those added
    // that are copied, as the reading of them all reads them: a line's end
    // where a line ends between two of them, else a space where others
    // stand between.
    QString GetCopyText(const QSet<QPair<const void*, int> >* only = nullptr);

private:
    QList<QSharedPointer<TextPositionInfo> > chars;
};

// The text items of one page that the latest selection rectangle touches.
// Each selection is one StartSelect ... EndSelect bracket; items that drop
// out of it are told so in EndSelect. Only the touched items are repainted.
class TextSelectTextManage
{
public:
    TextSelectTextManage() {}

    void StartSelect();
    // rect: the selection in scene coordinates.
    void AddSelectText(OfdGraphicsText* item, QRectF& rect);
    void EndSelect();
    bool IsEmptyText() const;
    // The selected characters, read as the lines of the page (its text
    // items, page) they belong to read.
    QString GetCopyText(const QList<OfdGraphicsText*>& page) const;

private:
    QSharedPointer<QList<OfdGraphicsText*> > current;
    QSharedPointer<QList<OfdGraphicsText*> > previous;
};

#endif // TEXTSELECTTEXTMANAGE_H
