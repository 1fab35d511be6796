#ifndef OFDTEXTSEARCHMANAGE_H
#define OFDTEXTSEARCHMANAGE_H

#include "ofd/render/boundingrectmanage.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// One occurrence of a keyword: its character boxes in reading order (shared
// with the text items that drew them).
class OfdTextSearchResultItem
{
public:
    QList<QSharedPointer<OfdGraphicsTextInfo> > hitBoxes;

    // A copy of the boxes sorted by their left edge.
    QList<QSharedPointer<OfdGraphicsTextInfo> > SortByPositionX() const;
    // Where seals go for this occurrence, in scene pixels: the boxes, taken
    // left to right, form runs while each is closer than distance to its
    // run; each run gives the centre of its bounding rectangle. An
    // occurrence broken over two lines thus gets two centres.
    QList<QPointF> GetSealCenterPosition(float distance) const;
};

// The answer to one search: the hits in reading order.
class OfdTextSearchResult
{
public:
    QList<QSharedPointer<OfdTextSearchResultItem> > items;
};

// The character boxes of one page in reading order, searched as the text
// copying gives (ReadText), without regard to letter case: white space in
// the keyword finds the spaces and line ends of that text; where it has
// none, those are passed over, so that lines follow each other with nothing
// between them.
class OfdTextSearchManage
{
public:
    OfdTextSearchManage() {}

    void AddTextInfo(QSharedPointer<OfdGraphicsTextInfo>& box);
    void AddTextInfo(QList<QSharedPointer<OfdGraphicsTextInfo> >& boxes);
    // Rebuilds the reading order from where the page draws the boxes, as
    // the page's text is copied (ReadText); once, after every box was added.
    void InitText();
    // Null for an empty keyword. Boxes of text items that are hidden now
    // (layer choice, object settings) take no part: the characters around
    // them meet as if they were not there.
    QSharedPointer<OfdTextSearchResult> GetSearch(const QString& keyword) const;

    const QList<QSharedPointer<OfdGraphicsTextInfo> >& GetOrderedBoxes() const { return orderedBoxes; }

private:
    QList<QSharedPointer<OfdGraphicsTextInfo> > allBoxes;
    // In reading order, without those drawn over others.
    QList<QSharedPointer<OfdGraphicsTextInfo> > orderedBoxes;
    // For each of orderedBoxes: the page's text has a space or a line's end
    // before it.
    QVector<bool> apartBefore;
};

// A strict order for the sort of a hit's boxes: the left edge of the scene
// rectangle, then the top. Used with a stable sort, so equal boxes keep the
// order they were drawn in.
bool textXPosCompare(const QSharedPointer<OfdGraphicsTextInfo>& a, const QSharedPointer<OfdGraphicsTextInfo>& b);

#endif // OFDTEXTSEARCHMANAGE_H
