/*
 * Carries a container's placement down to the items drawn inside it. Each group reads its frame
 * once and caches it: a composite object's Boundary, CTM and Alpha, or an annotation's appearance
 * Boundary, highlight flag and Visible setting. Every operation first lets the outer group apply
 * its own part, then adds this group's part. CombineFrame builds that mapping as a QTransform,
 * which Transfer sets on an item. SetPainterTransferAndClip applies the same steps directly to a
 * painter and also clips. Annotation groups also choose the stacking layer, multiply compositing
 * and visibility.
 */
#include "ofd/render/ofdgraphicsitemparent.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitem.h"

#include <QPainter>
#include <QTransform>

OfdGraphicsItemParent::OfdGraphicsItemParent() = default;
OfdGraphicsItemParent::~OfdGraphicsItemParent() = default;

int OfdGraphicsItemParent::GetOuterGroupCount() const
{
    // Walks up the outerGroup chain: a top-level group gives 0, and a group nested in two others
    // gives 2.
    int count = 0;
    for (OfdGraphicsItemParent* group = outerGroup.data(); group != nullptr;
         group = group->outerGroup.data())
        ++count;
    return count;
}

void OfdGraphicsItemParent::TranslateAndClip(QPainter* painter, const QRectF& boundary)
{
    // Passing true combines with the current transform, so outer groups' placement is kept. The
    // clip is then given in the translated coordinates with origin 0,0, and IntersectClip keeps it
    // inside any clip the outer groups set.
    painter->setTransform(QTransform::fromTranslate(boundary.x(), boundary.y()), true);
    painter->setClipRect(QRectF(0, 0, boundary.width(), boundary.height()), Qt::IntersectClip);
}

void OfdGraphicsItemParent::TranslateFrame(QTransform& frame, const QRectF& boundary)
{
    // The translation goes in front of the frame, so a point is moved by the Boundary origin first
    // and then by the outer frame. With a Boundary at (10,20) inside a frame translating by (5,5),
    // item point (0,0) maps to (15,25).
    frame = QTransform::fromTranslate(boundary.x(), boundary.y()) * frame;
}

void OfdGraphicsItemParent::Transfer(OfdGraphicsItem* item)
{
    QTransform frame;
    // Starts from identity and is filled outermost-first by the group chain. The result is
    // combined with the item's own transform rather than replacing it.
    CombineFrame(frame);
    item->setTransform(frame, true);
}

OfdGraphicsItemParentCompositeObject::OfdGraphicsItemParentCompositeObject() = default;
OfdGraphicsItemParentCompositeObject::~OfdGraphicsItemParentCompositeObject() = default;

int OfdGraphicsItemParentCompositeObject::GetVisualLayer()
{
    return GraphicsLayer_PageBody;
}

void OfdGraphicsItemParentCompositeObject::CombineFrame(QTransform& frame)
{
    // Outer groups go first, so theirs is the outermost part. The Boundary translation and then
    // the CTM are put in front of it, so the CTM acts first on item coordinates.
    if (!outerGroup.isNull())
        outerGroup->CombineFrame(frame);
    QRectF boundary;
    if (GetAppearanceBoundary(boundary))
        TranslateFrame(frame, boundary);
    QTransform ctm;
    if (GetCTMTransform(ctm))
        frame = ctm * frame;
}

void OfdGraphicsItemParentCompositeObject::SetPainterProperty(QPainter* painter)
{
    if (!outerGroup.isNull())
        outerGroup->SetPainterProperty(painter);
}

void OfdGraphicsItemParentCompositeObject::SetPainterTransferAndClip(QPainter* painter)
{
    if (!outerGroup.isNull())
        outerGroup->SetPainterTransferAndClip(painter);
    QRectF boundary;
    if (GetAppearanceBoundary(boundary))
        TranslateAndClip(painter, boundary);
    QTransform ctm;
    // The CTM comes after the translate-and-clip, so the clip rectangle stays in Boundary units
    // and is not scaled by the CTM.
    if (GetCTMTransform(ctm))
        painter->setTransform(ctm, true);
}

void OfdGraphicsItemParentCompositeObject::ReadFrame() const
{
    // The cache lasts until SetXmlNode clears frameRead. The defaults (no Boundary, no CTM,
    // opacity 1) are set before the null check, so a group without a node keeps them.
    if (frameRead)
        return;
    frameRead = true;
    hasBoundary = false;
    hasCtm = false;
    opacity = 1.0;
    if (node.isNull())
        return;
    // Dividing by 255 turns the Alpha into a factor: 255 gives 1.0 and 51 gives 0.2.
    opacity = OfdHelper::ParseAlpha(node->GetAttr(OfdXmlName::Alpha)) / 255.0;
    QRectF boundary = OfdHelper::PasrseRect(node->GetAttr_Boundary());
    // A Boundary with zero or negative width or height counts as absent, so this group neither
    // translates nor clips.
    if (boundary.width() > 0 && boundary.height() > 0) {
        OfdConvert::OfdMMToPixel(boundary);
        boundaryPixels = boundary;
        hasBoundary = true;
    }
    const QString text = node->GetAttr_CTM();
    if (!text.isEmpty()) {
        OfdTypeCTM ctm;
        OfdHelper::GetCTMFromText(text, ctm);
        // A CTM that fails IsValidate is ignored, and the group then leaves item coordinates
        // unmapped.
        if (ctm.IsValidate()) {
            ctmTransform = QTransform();
            OfdConvert::ToQTransform(ctm, ctmTransform);
            hasCtm = true;
        }
    }
}

double OfdGraphicsItemParentCompositeObject::GetOwnOpacity() const
{
    ReadFrame();
    return opacity;
}

bool OfdGraphicsItemParentCompositeObject::GetAppearanceBoundary(QRectF& rect) const
{
    ReadFrame();
    if (hasBoundary)
        rect = boundaryPixels;
    return hasBoundary;
}

bool OfdGraphicsItemParentCompositeObject::GetCTMTransform(QTransform& transform) const
{
    ReadFrame();
    if (hasCtm)
        transform = ctmTransform;
    return hasCtm;
}

// ---- file annotations

OfdGraphicsItemParentAnnot::OfdGraphicsItemParentAnnot() = default;
OfdGraphicsItemParentAnnot::~OfdGraphicsItemParentAnnot() = default;

int OfdGraphicsItemParentAnnot::GetVisualLayer()
{
    ReadFrame();
    // ReadFrame runs first so that highlight is known. Highlights stack with the foreground and
    // other annotations with the page body.
    return highlight ? GraphicsLayer_PageForeground : GraphicsLayer_PageBody;
}

void OfdGraphicsItemParentAnnot::CombineFrame(QTransform& frame)
{
    // Unlike a composite object, there is no CTM here: the appearance is placed by its Boundary
    // alone.
    if (!outerGroup.isNull())
        outerGroup->CombineFrame(frame);
    QRectF boundary;
    if (GetAppearanceBoundary(boundary))
        TranslateFrame(frame, boundary);
}

void OfdGraphicsItemParentAnnot::SetPainterProperty(QPainter* painter)
{
    if (!outerGroup.isNull())
        outerGroup->SetPainterProperty(painter);
    ReadFrame();
    // Multiply is set after the outer groups' settings, so it replaces any composition mode they
    // chose.
    if (highlight)
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
}

void OfdGraphicsItemParentAnnot::SetPainterTransferAndClip(QPainter* painter)
{
    if (!outerGroup.isNull())
        outerGroup->SetPainterTransferAndClip(painter);
    QRectF boundary;
    if (GetAppearanceBoundary(boundary))
        TranslateAndClip(painter, boundary);
}

bool OfdGraphicsItemParentAnnot::IsVisible()
{
    ReadFrame();
    return annotVisible;
}

bool OfdGraphicsItemParentAnnot::IsMultiplied() const
{
    ReadFrame();
    return highlight || OfdGraphicsItemParent::IsMultiplied();
}

bool OfdGraphicsItemParentAnnot::GetMultipliedBox(QRectF& box) const
{
    ReadFrame();
    if (!highlight)
        return OfdGraphicsItemParent::GetMultipliedBox(box);
    // For a highlight, the result is only its own Boundary: it gives false when there is none,
    // even if an outer group has a box.
    return GetAppearanceBoundary(box);
}

void OfdGraphicsItemParentAnnot::ReadFrame() const
{
    if (frameRead)
        return;
    frameRead = true;
    hasBoundary = false;
    // Without an annotation, the group is not a highlight and stays visible. Both flags are set
    // before the early returns, so they hold even without an appearance Boundary.
    highlight = !annot.isNull() && annot->IsHighlight();
    annotVisible = annot.isNull() || annot->IsVisible();
    if (annot.isNull() || annot->GetAppearance().isNull())
        return;
    const QString text = annot->GetAppearance()->GetBoundary();
    if (text.isEmpty())
        return;
    QRectF boundary = OfdHelper::PasrseRect(text);
    if (boundary.width() <= 0 || boundary.height() <= 0)
        return;
    OfdConvert::OfdMMToPixel(boundary);
    boundaryPixels = boundary;
    hasBoundary = true;
}

bool OfdGraphicsItemParentAnnot::GetAppearanceBoundary(QRectF& rect) const
{
    ReadFrame();
    if (hasBoundary)
        rect = boundaryPixels;
    return hasBoundary;
}
