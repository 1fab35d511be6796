#ifndef TEXTSELECTTEXTMANAGE_H
#define TEXTSELECTTEXTMANAGE_H

#include "ofd/render/boundingrectmanage.h"

#include <QList>
#include <QRectF>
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
// Character boxes (scene rectangles) in reading order, as indices into
// rects: top to bottom, a line being the characters that share the line of
// its topmost one (IsSameLine), each line left to right. lineStarts, when
// given, receives where each line begins in that order. Copying and search
// both read a page so.
QVector<int> ReadingOrder(const QVector<QRectF>& rects, QVector<int>* lineStarts = nullptr);

// Turns characters given with their scene rectangles into lines of text in
// reading order: top to bottom, each line left to right, lines joined by
// "\r\n". The order in which the characters arrive does not matter; only
// their rectangles do, and which run each comes from. Two characters of a
// line that stand apart by a visible gap (the cells of a table, a field
// placed away from its label) are kept apart by a space; characters that
// touch, or nearly (Chinese set with some room, a digit beside a Chinese
// character, a word split into runs), stay joined.
class TextCopyManage
{
public:
    // The gap between two characters of a line, over the smaller one's
    // height, from which a space keeps them apart: characters of different
    // runs; two Chinese or Japanese ones of different runs (written without
    // spaces, and often set an object per character with room between:
    // scans made searchable); neighbours in one run, whose gaps may be no
    // more than a stand-in face's glyphs narrower than the file's (a run
    // spaced out that far holds gaps the file meant).
    static constexpr double ApartGap = 0.5;
    static constexpr double ApartGapIdeographic = 1.0;
    static constexpr double ApartGapInRun = 1.5;

    TextCopyManage() {}

    void AddText(QSharedPointer<TextPositionInfo>& info);
    void AddText(QList<QSharedPointer<TextPositionInfo> >& list);
    // The text for the clipboard: characters XML 1.0 forbids (NUL of boxes
    // without a character among them) and unpaired surrogates are left out.
    QString GetCopyText();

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
    QString GetCopyText() const;

private:
    QSharedPointer<QList<OfdGraphicsText*> > current;
    QSharedPointer<QList<OfdGraphicsText*> > previous;
};

#endif // TEXTSELECTTEXTMANAGE_H
