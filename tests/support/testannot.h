#ifndef TESTANNOT_H
#define TESTANNOT_H

#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsannot.h"

#include <QPainter>

// An annotation item of a chosen kind with a fixed box, standing in for the
// drawing kinds in tests of what every kind shares.
class TestAnnot : public OfdGraphicsAnnot
{
public:
    explicit TestAnnot(int kind = AnnotType_Rect, const QRectF& box = QRectF(0, 0, 10, 10))
        : kind(kind), box(box)
    {
    }

    int GetAnnotType() override { return kind; }
    // An "Annot" element with the item's id, when the item is one that saves.
    QSharedPointer<XmlNode> GetXmlNode() const override
    {
        if (!saves)
            return QSharedPointer<XmlNode>();
        QSharedPointer<XmlNode> node = XmlNode::Create(QStringLiteral("Annot"));
        node->AddAttr(QStringLiteral("ID"), GetId());
        return node;
    }
    QRectF GetBox() const override { return box; }
    QRectF boundingRect() const override { return box; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (IsAnnotVisible())
            painter->fillRect(box, Qt::red);
    }

    bool saves = true;

private:
    int kind;
    QRectF box;
};

#endif // TESTANNOT_H
