#ifndef BOUNDINGRECTMANAGE_H
#define BOUNDINGRECTMANAGE_H

#include "ofd/render/textreading.h"

#include <QChar>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QTransform>

class OfdGraphicsText;

// A strict order of character boxes for stable sorts into reading order: by
// the left edge, then the top. The halves of a surrogate pair share their
// whole box: equal boxes keep the order in which they were drawn.
bool LeftThenTop(const QRectF& a, const QRectF& b);

// The box of one character a text item drew. Shared, never copied, between
// the item's store, the search index and the search hits.
class OfdGraphicsTextInfo
{
public:
    // The item that drew the character; null for a plain rectangle.
    OfdGraphicsText* item = nullptr;
    // The character, one UTF-16 unit; empty for a plain rectangle.
    QString text;
    // Pixels, in the space the item draws its characters in (after the
    // object's Boundary offset and CTM).
    QRectF rect;
    // The same box in scene coordinates, as the bounding rectangle of the
    // mapped corners.
    QRectF sceneRect;
    // The character's place in the item's text; -1 for a plain rectangle.
    int index = -1;
    // Where the page draws it; nothing known for a plain rectangle.
    CharPlacement placement;
};

// One character handed to copying: the box's character and scene rectangle,
// and where it comes from: characters at neighbouring places of one text
// item are one run of text.
class TextPositionInfo
{
public:
    // The null character for a box without one.
    QChar character;
    QRectF rect;
    // The item that drew it, only ever compared; null: a run of its own.
    const void* item = nullptr;
    // Its place in the item's text.
    int index = -1;
    CharPlacement placement;
};

// The character as reading the page's text takes it: measured in pixels of
// 1/96 inch, whatever resolution the scene's pixels follow (the screen's),
// so that a page reads one way on every screen and in every tool.
ReadingChar ReadingOf(const TextPositionInfo& info);
ReadingChar ReadingOf(const OfdGraphicsTextInfo& box);
// Scene pixels to those of the reading.
QTransform SceneToReading();

// The character boxes of one text item, in the order they were drawn (also
// the line rectangles of a text-markup annotation, as boxes without a
// character). The unions of the two kinds of rectangle are computed on
// demand and kept until the boxes change. GUI thread only.
class BoundingRectManage
{
public:
    BoundingRectManage();

    void AddRect(QSharedPointer<OfdGraphicsTextInfo>& box);
    // A box without item or character whose two rectangles are rect.
    void AddRect(QRectF& rect);
    void Clear();

    QList<QSharedPointer<OfdGraphicsTextInfo> >& GetAllData() { return boxes; }
    // Replaces out's content with the boxes; their number.
    int GetAllData(QList<QSharedPointer<OfdGraphicsTextInfo> >& out) const;

    // Union of the scene rectangles (true) or the drawing-space rectangles
    // (false); all zero without boxes. Zero-sized rectangles add nothing.
    QRectF GetBoundingRect(bool scene);
    QRectF GetBoundingRectInner(bool scene) const;

    // Appends every box whose chosen rectangle shares an area with the
    // polygon, in store order; out's new size.
    int GetSelectData(QPolygonF& polygon, bool scene,
                      QList<QSharedPointer<OfdGraphicsTextInfo> >& out) const;

private:
    QList<QSharedPointer<OfdGraphicsTextInfo> > boxes;
    QSharedPointer<QRectF> sceneUnion;
    QSharedPointer<QRectF> rectUnion;
};

#endif // BOUNDINGRECTMANAGE_H
