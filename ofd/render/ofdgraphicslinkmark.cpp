/*
 * Marks a link in the view with a red dotted rectangle and a label naming what a click does, as a
 * scene item whose bounds are computed once at construction. TextOf finds the Action element and
 * maps its first recognised child through KindText. Area and Draw use the same font and text
 * offset, so the bounding rectangle covers what paint draws.
 */
#include "ofd/render/ofdgraphicslinkmark.h"

#include "ofd/model/xmlnode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace {

// The text is written from here, right of and below the box's corner.
const QPointF TextOffset(10, 20);

QFont MarkFont()
{
    // Both Area and Draw take this font, so the measured and painted text stay in step.
    return QFont();
}

} // namespace

OfdGraphicsLinkMark::OfdGraphicsLinkMark(const QRectF& box, const QString& text)
    : box(box), text(text), area(Area(box, text))
{
    layerType = OfdItemLayerType_Annot;
}

QString OfdGraphicsLinkMark::TextOf(const QSharedPointer<XmlNode>& element)
{
    if (element.isNull())
        return QString();
    // The element may be the Action itself, or contain one at any depth below it.
    const QSharedPointer<XmlNode> action =
        element->GetName() == QLatin1String("Action")
            ? element
            : element->GetNodeByName(QStringLiteral("Action"), XmlNodeSearchLevel::CreateInfinity());
    if (action.isNull())
        return QString();
    // The first child with a known name decides: an Action holding an unknown child and then URI
    // yields the URI text.
    for (const QSharedPointer<XmlNode>& kind : action->GetChildren()) {
        const QString text = KindText(kind->GetName());
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

QString OfdGraphicsLinkMark::KindText(const QString& elementName)
{
    if (elementName == QLatin1String("Goto"))
        return QStringLiteral("链接 -- 页面跳转");
    if (elementName == QLatin1String("URI"))
        return QStringLiteral("链接 -- 打开URI地址");
    if (elementName == QLatin1String("GotoA"))
        return QStringLiteral("链接 -- 打开附件");
    return QString();
}

QRectF OfdGraphicsLinkMark::Area(const QRectF& box, const QString& text)
{
    // Two pixels on each side cover the half of the 1.5-pixel pen that lies outside the rectangle.
    QRectF area = box.adjusted(-2, -2, 2, 2);
    if (!text.isEmpty()) {
        const QFontMetricsF metrics(MarkFont());
        const QPointF at = box.topLeft() + TextOffset;
        // drawText puts the baseline at the given point, so the text box starts one ascent above
        // it. A box at (100,50) writes from (110,70), with the text's top at 70 minus the ascent.
        area |= QRectF(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height())
                    .adjusted(-2, -2, 2, 2);
    }
    return area;
}

void OfdGraphicsLinkMark::Draw(QPainter* painter, const QRectF& box, const QString& text)
{
    QPen pen(QColor(255, 0, 0));
    pen.setWidthF(1.5);
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    if (!text.isEmpty()) {
        painter->setFont(MarkFont());
        painter->drawText(box.topLeft() + TextOffset, text);
    }
}

QRectF OfdGraphicsLinkMark::boundingRect() const
{
    return area;
}

QPainterPath OfdGraphicsLinkMark::shape() const
{
    // An empty shape leaves nothing to hit, so clicks reach the link's objects below.
    return QPainterPath();
}

void OfdGraphicsLinkMark::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Output painting, such as exports and prints, draws no mark.
    if (!IsVisible() || IsDrawingOutput())
        return;
    Draw(painter, box, text);
}
