#include "annot/ofdgraphicsannottext.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdpagescene.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextDocument>

// ---- lines

void OfdTextLine::parse(QList<OfdTextLine>& lines, const QString& text, double lineHeight)
{
    if (text.isEmpty())
        return;
    QStringList parts = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        parts.removeLast();
    const double column = lineHeight * 0.5;
    for (QString part : qAsConst(parts)) {
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        OfdTextLine line;
        QList<int> columns;
        int counter = 0;
        for (const QChar unit : qAsConst(part)) {
            if (unit.unicode() > 127) {
                line.text += unit;
                columns.append(counter);
                counter += 2;
            } else if (unit == QLatin1Char('\t')) {
                counter = (counter / 4 + 1) * 4;
            } else {
                line.text += unit;
                columns.append(counter);
                counter += 1;
            }
        }
        // Runs of equal advances are written once with their count.
        QStringList runs;
        for (int i = 1; i < columns.size();) {
            const int step = columns[i] - columns[i - 1];
            int count = 1;
            while (i + count < columns.size() && columns[i + count] - columns[i + count - 1] == step)
                ++count;
            const QString value = QString::number(step * column, 'g', 6);
            runs << (count == 1 ? value : QStringLiteral("g %1 %2").arg(count).arg(value));
            i += count;
        }
        line.deltaX = runs.join(QLatin1Char(' '));
        lines.append(line);
    }
}

// ---- the typing box

QGraphicsTextEdit::QGraphicsTextEdit(QGraphicsItem* parent) : QGraphicsTextItem(parent) {}

QGraphicsTextEdit::QGraphicsTextEdit(const QString& text, QGraphicsItem* parent) : QGraphicsTextItem(text, parent) {}

void QGraphicsTextEdit::SetTextSize(const QPointF& a, const QPointF& b)
{
    const QRectF box = QtHelper::ToRectF(a, b);
    prepareGeometryChange();
    frame = QRectF(0, 0, box.width(), box.height());
}

bool QGraphicsTextEdit::IsEmpty() const
{
    return document()->isEmpty();
}

QRectF QGraphicsTextEdit::boundingRect() const
{
    return frame;
}

void QGraphicsTextEdit::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    painter->setPen(QPen(QBrush(Qt::blue), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    QGraphicsTextItem::paint(painter, option, widget);
}

void QGraphicsTextEdit::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (auto* annot = dynamic_cast<OfdGraphicsAnnotText*>(parentItem()))
        annot->Select(event->modifiers() & Qt::ControlModifier);
    QGraphicsTextItem::mousePressEvent(event);
}

void QGraphicsTextEdit::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
}

void QGraphicsTextEdit::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    Q_UNUSED(event)
}

// ---- the annotation

void OfdGraphicsAnnotText::OnMouseMove(bool leftButton, QPointF point)
{
    if (!leftButton)
        return;
    prepareGeometryChange();
    endPoint = point;
}

void OfdGraphicsAnnotText::OnMouseRlease(QPointF point)
{
    prepareGeometryChange();
    endPoint = point;
    drawEnd = true;
    EnableTextInput();
}

void OfdGraphicsAnnotText::EnableTextInput()
{
    if (textItem != nullptr)
        return;
    // A child item: the scene owns it with the annotation.
    textItem = CreateTextItem();
}

QGraphicsTextEdit* OfdGraphicsAnnotText::CreateTextItem()
{
    auto* edit = new QGraphicsTextEdit(this);
    edit->SetAnnotText(this);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextEditable);
    QFont font = edit->font();
    font.setFamily(font.defaultFamily());
    edit->setFont(font);
    const QRectF box = GetBox();
    edit->setPos(box.topLeft());
    edit->SetTextSize(startPoint, endPoint);
    edit->setDefaultTextColor(Qt::red);
    edit->setFocus(Qt::OtherFocusReason);
    return edit;
}

QString OfdGraphicsAnnotText::GetText() const
{
    return textItem == nullptr ? QString() : textItem->toPlainText();
}

void OfdGraphicsAnnotText::Select(bool additive)
{
    if (ownerScene == nullptr || !ownerScene->IsOfdViewType_Select() || oper == nullptr)
        return;
    oper->select(this, additive);
    ownerScene->update();
}

double OfdGraphicsAnnotText::GetDistance(const QPointF& point) const
{
    return GetBox().contains(point - pos()) ? 0 : 1e10;
}

QRectF OfdGraphicsAnnotText::boundingRect() const
{
    return GetBox();
}

void OfdGraphicsAnnotText::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted()) {
        if (textItem != nullptr)
            textItem->setVisible(false);
        return;
    }
    if (textItem != nullptr)
        textItem->setVisible(true);
    const QRectF box = GetBox();
    painter->setPen(QPen(QBrush(Qt::black), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    if (box.width() > 0 && box.height() > 0 && IsSelected())
        DrawRect(painter, box);
}

QSharedPointer<XmlNode> OfdGraphicsAnnotText::GetXmlNode() const
{
    const QString text = GetText();
    if (text.isEmpty())
        return QSharedPointer<XmlNode>();
    const QPointF a = OfdConvert::OfdPixelToMM(sceneOffset(startPoint));
    const QPointF b = OfdConvert::OfdPixelToMM(sceneOffset(endPoint));
    const double width = std::abs(a.x() - b.x());
    const QRectF boundary(std::min(a.x(), b.x()) + 0.6, std::min(a.y(), b.y()), width, std::abs(a.y() - b.y()));
    QSharedPointer<XmlNode> appearance;
    QSharedPointer<XmlNode> root = CreateAnnotNode(boundary, appearance);

    QList<OfdTextLine> lines;
    OfdTextLine::parse(lines, text, LineHeight);
    int written = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const OfdTextLine& line = lines.at(i);
        if (line.text.isEmpty())
            continue;
        QSharedPointer<XmlNode> object = XmlNode::Create(QStringLiteral("TextObject"));
        object->AddAttr(QStringLiteral("ID"), QString::number(ObjectId(written++)));
        object->AddAttr(QStringLiteral("Boundary"),
                        QStringLiteral("0 %1 %2 %3").arg(Num(i * LineHeight), Num(width), Num(LineHeight)));
        // A font name: the package writer makes it a font resource of that
        // name and puts the resource's ID here.
        object->AddAttr(QStringLiteral("Font"), QStringLiteral("宋体"));
        object->AddAttr(QStringLiteral("Size"), Num(FontSize));
        QSharedPointer<XmlNode> color = XmlNode::Create(QStringLiteral("FillColor"));
        color->AddAttr(QStringLiteral("Value"), QStringLiteral("255 0 0"));
        object->AddChild(color, false);
        QSharedPointer<XmlNode> code = XmlNode::Create(QStringLiteral("TextCode"));
        code->AddAttr(QStringLiteral("X"), Num(0));
        code->AddAttr(QStringLiteral("Y"), Num(LineHeight));
        code->AddAttr(QStringLiteral("DeltaX"), line.deltaX);
        code->SetText(line.text);
        object->AddChild(code, false);
        appearance->AddChild(object, false);
    }
    return root;
}
