#ifndef OFDGRAPHICSANNOTLINK_H
#define OFDGRAPHICSANNOTLINK_H

#include "annot/annotlinkparam.h"
#include "ofd/render/ofdgraphicsannot.h"

// A box dragged on the page that leads to a page, a URI or an attachment.
// At the release the view asks for the target; without one the box leaves
// the page. It is written as an "Annot" of Type "Link" whose appearance
// carries the click action, is never picked by the selection and never
// moves. In hand mode a click on it runs that same action, as a click on a
// saved link does. The view marks it as it marks a saved link
// (OfdGraphicsLinkMark).
class OfdGraphicsAnnotLink : public OfdGraphicsAnnot
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Link; }
    QString GetTypeText() const override { return QStringLiteral("Link"); }
    QString GetSubtypeText() const override { return QStringLiteral("Link"); }
    // Null without a target.
    QSharedPointer<XmlNode> GetXmlNode() const override;
    void OnMouseRlease(QPointF point) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    bool HaveAction(QSharedPointer<OfdActionEventInfo> event) const override;
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback) override;

    // What the box's mark says; empty without a target (while the box is
    // dragged).
    QString GetAnnotLinkTip() const;
    QSharedPointer<AnnotLinkParam> GetTarget() const { return target; }
    void SetTarget(const QSharedPointer<AnnotLinkParam>& value) { target = value; }

private:
    // The box on the page, in millimetres.
    QRectF BoxInMillimetres() const;
    // The box as the saved link has it: the mark stays on the same pixels
    // once the link is saved and read again.
    QRectF WrittenBox() const;
    // The "Action" a click runs, in this document's page and attachment
    // IDs; null without a target the document has.
    QSharedPointer<XmlNode> ClickAction() const;

    QSharedPointer<AnnotLinkParam> target;
};

#endif // OFDGRAPHICSANNOTLINK_H
