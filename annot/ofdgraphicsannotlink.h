#ifndef OFDGRAPHICSANNOTLINK_H
#define OFDGRAPHICSANNOTLINK_H

#include "annot/annotlinkparam.h"
#include "ofd/render/ofdgraphicsannot.h"

class OfdAction;

// A box dragged on the page that leads to a page, a URI or an attachment.
// At the release the view asks for the target; without one the box leaves
// the page. It is written as an "Annot" of Type "Link" whose appearance
// carries the click action, is never picked by the selection and never
// moves. In hand mode a click on it runs that same action, as a click on a
// saved link does. Until it is saved it shows as a red dotted frame; what
// it leads to is told by its tooltip, so that no word of the mark lies over
// the page. Saved and read again, it is a link of the file, which shows
// only as its appearance draws it (here: nothing).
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
    QString DescribeAction(QSharedPointer<OfdActionEventInfo> event) const override;

    // The kind of link; empty without a target (while the box is dragged).
    QString GetAnnotLinkTip() const;
    QSharedPointer<AnnotLinkParam> GetTarget() const { return target; }
    // Also the tooltip: the kind and where the link leads.
    void SetTarget(const QSharedPointer<AnnotLinkParam>& value);

private:
    // The box on the page, in millimetres.
    QRectF BoxInMillimetres() const;
    // The "Action" a click runs, in this document's page and attachment
    // IDs; null without a target the document has.
    QSharedPointer<XmlNode> ClickAction() const;
    // ClickAction read back as a saved link's action is.
    QSharedPointer<OfdAction> ReadClickAction() const;

    QSharedPointer<AnnotLinkParam> target;
};

#endif // OFDGRAPHICSANNOTLINK_H
