#ifndef OFDGRAPHICSLINKMARK_H
#define OFDGRAPHICSLINKMARK_H

#include "ofd/render/ofdgraphicsitem.h"

#include <QRectF>
#include <QSharedPointer>
#include <QString>

class QPainter;
class XmlNode;

// Where a link is, as the reading view marks it: the link's box in a red
// dotted line, with what a click on it does written at its top left. Links
// drawn in the view and links of the document's annotation files are
// marked alike, so a link looks the same before and after it is saved.
// Pages put out (exports, prints, thumbnails, page images) show no mark:
// the file holds no such drawing, and other readers show none.
//
// The item marks a link of the document's annotation files. It is never hit
// by the mouse: a click goes to the link's own objects under it.
class OfdGraphicsLinkMark : public OfdGraphicsItem
{
    Q_OBJECT
public:
    // box: the link's area in scene pixels.
    OfdGraphicsLinkMark(const QRectF& box, const QString& text);

    // What a click does, by the first action found in the element or below
    // it ("Goto", "URI", "GotoA"); empty for any other or none.
    static QString TextOf(const QSharedPointer<XmlNode>& element);
    // What a click on an action of that element name ("Goto", "URI",
    // "GotoA") does; empty for any other.
    static QString KindText(const QString& elementName);
    // Where a mark of that box and text paints, in scene pixels.
    static QRectF Area(const QRectF& box, const QString& text);
    // Paints a mark (the painter's pen, brush and font are changed).
    static void Draw(QPainter* painter, const QRectF& box, const QString& text);

    // Keeps the identity transform: the box is in scene pixels.
    void Init() override {}
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF box;
    QString text;
    // Area(box, text), which never changes.
    QRectF area;
};

#endif // OFDGRAPHICSLINKMARK_H
