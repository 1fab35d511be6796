// The page scene's mouse in the reading view, its context menu and copying.

#include "ofd/render/ofdpagescene.h"

#include "common/plaintext.h"
#include "common/qthelper.h"
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdgraphicsannot.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescenecallback.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "ofd/render/ofdsceneannotopers.h"

#include <QAction>
#include <QClipboard>
#include <QDebug>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Scene pixels (zoom 1) within which a press picks a drawn annotation.
const double PickDistance = 8;

// The area a markup drag covers: the rectangle from the press to the mouse,
// at least one pixel high and wide, so that a drag held perfectly level
// along a line of text (a rectangle of no height meets no character) still
// covers the characters it passes over.
QRectF MarkupArea(const QRectF& dragged)
{
    QRectF area = dragged;
    if (area.height() < 1)
        area.adjust(0, -(1 - area.height()) / 2, 0, (1 - area.height()) / 2);
    if (area.width() < 1)
        area.adjust(-(1 - area.width()) / 2, 0, (1 - area.width()) / 2, 0);
    return area;
}

// Where a drawing gesture reaches on its page: the mouse, held back at the
// edges of the area its points may take. A drag that goes on into the next
// page, or into the grey around the page, draws up to the edge and no
// further.
QPointF OnPage(const QRectF& area, const QPointF& point)
{
    return QPointF(qBound(area.left(), point.x(), area.right()), qBound(area.top(), point.y(), area.bottom()));
}

bool IsPlacedItem(const QList<QGraphicsObject*>& placed, const QGraphicsItem* item)
{
    for (const QGraphicsObject* one : placed) {
        if (item == one)
            return true;
    }
    return false;
}

} // namespace

void OfdPageScene::SetFormOfdPage(OfdPageSceneCallback* view, OfdSceneAnnotOpers* opers)
{
    if (view != nullptr && view->GetPageType() == PageViewType_Reading)
        pageView = view;
    annotOpers = opers;
}

AnnotLinkParamCallback* OfdPageScene::GetLinkParamCallback() const
{
    return pageView != nullptr ? pageView->GetLinkParamCallback() : nullptr;
}

bool OfdPageScene::IsDealMouseEvent(QGraphicsSceneMouseEvent* event) const
{
    Q_UNUSED(event)
    return pageView != nullptr && !viewStatus.isNull();
}

bool OfdPageScene::IsHitNewSeal(QGraphicsSceneMouseEvent* event) const
{
    if (placedItems.isEmpty())
        return false;
    // Goes by the items' shapes: a preview without its picture has none.
    for (QGraphicsItem* item : items(event->scenePos())) {
        if (IsPlacedItem(placedItems, item))
            return true;
    }
    return false;
}

// ---- the four handlers

void OfdPageScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A press away from a text box left empty moves on from it, in any
    // mouse mode: the box goes.
    if (event->button() == Qt::LeftButton && !typingBoxes.isEmpty()) {
        const QPointF point = event->scenePos();
        DropEmptyTextBoxesBut(&point);
    }
    if (IsDealMouseEvent(event) && !IsHitNewSeal(event) && event->button() == Qt::LeftButton) {
        mouseRecord->pressed = true;
        mouseRecord->pressScenePos = event->scenePos();
        mouseRecord->pressScreenPos = QPointF(event->screenPos());
        mouseRecord->currentScreenPos = QPointF(event->screenPos());
        if (viewStatus->IsOfdViewType_Annot()) {
            DrawAnnotStart(event);
        } else if (viewStatus->IsOfdViewType_Hand()) {
            QGraphicsItem* item = itemAt(event->scenePos(), QTransform());
            pageView->DealActionEvent(QSharedPointer<OfdActionEventInfo>::create(OfdActionEventInfo::Event_Click),
                                      item);
        } else if (viewStatus->IsOfdViewType_Select()) {
            SelectLPress(event);
        }
        // Text mode: the press point anchors the selection.
    }
    QGraphicsScene::mousePressEvent(event);
}

void OfdPageScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!IsDealMouseEvent(event)) {
        event->ignore();
        return;
    }
    if (viewStatus->IsOfdViewType_Annot()) {
        DrawAnnotMove(event);
        return;
    }
    if (viewStatus->IsOfdViewType_Select()) {
        SelectMouseMove(event);
        return;
    }
    // A release the scene never saw (a question box the press opened took
    // it) ends the press: a plain move must not drag the page.
    if (mouseRecord->pressed && !(event->buttons() & Qt::LeftButton))
        mouseRecord->pressed = false;
    if (mouseRecord->pressed) {
        if (viewStatus->IsOfdViewType_Text()) {
            SelectText(event);
            emit SignalSelectPageText(this);
        } else if (viewStatus->IsOfdViewType_Hand()) {
            MovePage(event);
        }
    } else if (viewStatus->IsOfdViewType_Hand()) {
        QGraphicsItem* item = itemAt(event->scenePos(), QTransform());
        pageView->ShowActionCursor(QSharedPointer<OfdActionEventInfo>::create(OfdActionEventInfo::Event_Click),
                                   item);
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void OfdPageScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!IsDealMouseEvent(event)) {
        event->ignore();
        return;
    }
    // A preview dragged off itself still owns its release: it ends its drag
    // or opens its own menu, never the page's.
    if (IsHitNewSeal(event) || IsPlacedItem(placedItems, mouseGrabberItem())) {
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        mouseRecord->pressed = false;
        if (viewStatus->IsOfdViewType_Annot())
            AnnotMouseRelease(event);
        else if (viewStatus->IsOfdViewType_Select())
            SelectLRelease(event);
    } else if (event->button() == Qt::RightButton) {
        ShowContextMenu(event);
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void OfdPageScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (!IsDealMouseEvent(event)) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (viewStatus->IsOfdViewType_Annot())
            AnnotDoubleClickEvent(event);
        else if (viewStatus->IsOfdViewType_Select())
            SelectLPress(event);
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void OfdPageScene::helpEvent(QGraphicsSceneHelpEvent* event)
{
    if (viewStatus.isNull() || !viewStatus->IsOfdViewType_Hand() || !IsDealMouseEvent(nullptr)) {
        QGraphicsScene::helpEvent(event);
        return;
    }
    // The object the pointer shows the link cursor over (mouseMoveEvent).
    QGraphicsItem* item = itemAt(event->scenePos(), QTransform());
    OfdGraphicsItem* graphics = item != nullptr ? qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject()) : nullptr;
    const QSharedPointer<OfdActionEventInfo> click =
        QSharedPointer<OfdActionEventInfo>::create(OfdActionEventInfo::Event_Click);
    const QString tip = graphics != nullptr && graphics->HaveAction(click) ? graphics->DescribeAction(click) : QString();
    if (tip.isEmpty()) {
        QGraphicsScene::helpEvent(event);
        return;
    }
    QToolTip::showText(event->screenPos(), PlainText::ToolTip(tip), event->widget());
    event->setAccepted(true);
}

// ---- drawing annotations

OfdGraphicsAnnot* OfdPageScene::CreateAnnotItem(int kind)
{
    return annotOpers == nullptr ? nullptr : annotOpers->CreateAnnot(kind);
}

void OfdPageScene::DrawAnnotStart(QGraphicsSceneMouseEvent* event)
{
    if (annotBeingDrawn != nullptr) {
        // Kinds drawn with several clicks (polylines) take each press.
        annotBeingDrawn->OnMouseDown(HeldPoint(annotBeingDrawn, event->scenePos()));
        FollowWritten(annotBeingDrawn);
        return;
    }
    if (viewStatus.isNull())
        return;
    // Moving on from a text box left empty: it goes before the next drawing
    // begins.
    DropEmptyTextBoxes();
    OfdGraphicsAnnot* annot = CreateAnnotItem(OfdGraphicsAnnot::ToAnnotType(viewStatus->GetOfdViewType()));
    if (annot == nullptr)
        return;
    annot->SetOper(annotOpers);
    annot->SetId(fileManage.isNull() ? -1 : fileManage->CreateNextId());
    annot->SetOwnerScene(this);
    annot->OnMouseDown(HeldPoint(annot, event->scenePos()));
    annotBeingDrawn = annot;
    layerManage->AddNewAnnot(annot);
    // A press alone draws nothing the document would get: the document
    // changes once the drawing holds something that is written.
    FollowWritten(annot);
    emit SignalAnnotChanged(this);
}

QPointF OfdPageScene::HeldPoint(const OfdGraphicsAnnot* annot, const QPointF& point) const
{
    const QRectF area = annot->HeldArea();
    return area.isNull() ? point : OnPage(area.translated(annot->pos()), point);
}

void OfdPageScene::DrawAnnotMove(QGraphicsSceneMouseEvent* event)
{
    if (annotBeingDrawn == nullptr)
        return;
    const QPointF point = HeldPoint(annotBeingDrawn, event->scenePos());
    // The item announces its own geometry change when it moves its points.
    if (OfdGraphicsAnnot::IsTextMarkup(annotBeingDrawn->GetAnnotType())) {
        mouseRecord->currentScenePos = point;
        QRectF area = MarkupArea(mouseRecord->GetMoveRect());
        QList<QRectF> boxes;
        GetTextRect(area, boxes);
        annotBeingDrawn->SetTextRect(boxes);
    }
    annotBeingDrawn->OnMouseMove(mouseRecord->pressed, point);
    FollowWritten(annotBeingDrawn);
}

void OfdPageScene::AnnotMouseRelease(QGraphicsSceneMouseEvent* event)
{
    if (annotBeingDrawn == nullptr)
        return;
    annotBeingDrawn->OnMouseRlease(HeldPoint(annotBeingDrawn, event->scenePos()));
    // The release may have removed the item (RemoveNewAddAnnot).
    if (annotBeingDrawn == nullptr)
        return;
    FollowWritten(annotBeingDrawn);
    if (annotBeingDrawn->IsDrawEnd())
        EndAnnotDraw();
}

void OfdPageScene::AnnotDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (annotBeingDrawn == nullptr)
        return;
    annotBeingDrawn->OnMouseDoubleClick(HeldPoint(annotBeingDrawn, event->scenePos()));
    if (annotBeingDrawn == nullptr)
        return;
    FollowWritten(annotBeingDrawn);
    if (annotBeingDrawn->IsDrawEnd())
        EndAnnotDraw();
}

void OfdPageScene::EndAnnotDraw()
{
    DropEmptyTextBoxes();
    OfdGraphicsAnnot* annot = annotBeingDrawn;
    if (annot == nullptr)
        return;
    annot->EndAnnotDraw();
    annotBeingDrawn = nullptr;
    // Ending may have changed what it writes (a cloud of two vertices
    // spans a rectangle) or taken it off the page.
    FollowWritten(annot);
    // A text box is typed into after its drawing ends: whether it holds
    // anything is known only when the user moves on.
    if (annot->GetAnnotType() == AnnotType_Text)
        typingBoxes.append(annot);
    emit SignalDrawAnnotEnd(this, annot);
}

bool OfdPageScene::CancelAnnotDraw()
{
    OfdGraphicsAnnot* annot = annotBeingDrawn;
    if (annot == nullptr)
        return false;
    RemoveNewAddAnnot(annot);
    return true;
}

void OfdPageScene::FollowWritten(OfdGraphicsAnnot* annot)
{
    if (annot == nullptr)
        return;
    // Drawn on, typed into or ended: the page shows something else.
    NoteContentChanged();
    if (viewStatus.isNull())
        return;
    viewStatus->SetPendingChange(annot, layerManage->GetNewAnnots().contains(annot) && !annot->WritesNothing());
}

void OfdPageScene::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && CancelAnnotDraw()) {
        event->accept();
        return;
    }
    QGraphicsScene::keyPressEvent(event);
}

void OfdPageScene::DropEmptyTextBoxesBut(const QPointF* point)
{
    for (int i = typingBoxes.size() - 1; i >= 0; --i) {
        OfdGraphicsAnnot* annot = typingBoxes.at(i).data();
        if (annot == nullptr || !layerManage->GetNewAnnots().contains(annot)) {
            typingBoxes.removeAt(i);
            continue;
        }
        if (!annot->WritesNothing())
            continue;
        if (point != nullptr
            && annot->mapRectToScene(annot->boundingRect() | annot->childrenBoundingRect()).contains(*point))
            continue;
        typingBoxes.removeAt(i);
        RemoveNewAddAnnot(annot);
    }
}

// ---- selecting and moving drawn annotations

void OfdPageScene::SelectLPress(QGraphicsSceneMouseEvent* event)
{
    const QPointF point = event->scenePos();
    // Only annotations drawn here and not yet saved can be picked; the
    // earlier drawn one wins a tie.
    OfdGraphicsAnnot* target = nullptr;
    double best = 1e10;
    for (OfdGraphicsAnnot* annot : layerManage->GetNewAnnots()) {
        const double distance = annot->GetDistance(point);
        if (distance < best) {
            best = distance;
            target = annot;
        }
    }
    if (best > PickDistance)
        target = nullptr;
    if (annotOpers == nullptr)
        return;

    if (event->modifiers() & Qt::ControlModifier) {
        annotMoving = false;
        if (annotOpers->select(target, true))
            update();
        return;
    }
    if (!annotOpers->isSelect(target)) {
        if (annotOpers->select(target, false))
            update();
    }
    annotMoving = true;
    annotMoveOrigin = point;
    annotOpers->StartMove(this, sceneRect());
}

void OfdPageScene::SelectMouseMove(QGraphicsSceneMouseEvent* event)
{
    if (!annotMoving || annotOpers == nullptr)
        return;
    const QPointF delta = event->scenePos() - annotMoveOrigin;
    annotOpers->Move(this, delta.x(), delta.y());
    NoteContentChanged();
}

void OfdPageScene::SelectLRelease(QGraphicsSceneMouseEvent* event)
{
    Q_UNUSED(event)
    annotMoving = false;
}

// ---- text selection

int OfdPageScene::SelectText(QGraphicsSceneMouseEvent* event)
{
    mouseRecord->currentScreenPos = QPointF(event->screenPos());
    mouseRecord->currentScenePos = event->scenePos();
    QRectF rect = mouseRecord->GetMoveRect();
    return SelectTextByRect(rect);
}

namespace {
// A drag exactly level or upright spans no area, and no area meets it: it
// takes what it crosses, as a hairline across that does.
QRectF CrossedArea(const QRectF& rect)
{
    const qreal hairline = 0.01;
    QRectF area = rect.normalized();
    if (area.isNull())
        return area;
    if (!(area.width() > 0))
        area.adjust(-hairline / 2, 0, hairline / 2, 0);
    if (!(area.height() > 0))
        area.adjust(0, -hairline / 2, 0, hairline / 2);
    return area;
}
} // namespace

int OfdPageScene::SelectShownTexts(const QRectF& rect, QList<OfdGraphicsText*>& texts)
{
    QPainterPath path;
    path.addRect(rect);
    setSelectionArea(path, Qt::ReplaceSelection, Qt::IntersectsItemShape, QTransform());
    const QList<QGraphicsItem*> selected = selectedItems();
    for (QGraphicsItem* graphicsItem : selected) {
        OfdGraphicsText* text = qobject_cast<OfdGraphicsText*>(graphicsItem->toGraphicsObject());
        // Hidden objects keep their boxes; they are not selected.
        if (text != nullptr && text->IsVisible())
            texts.append(text);
    }
    return selected.size();
}

int OfdPageScene::SelectTextByRect(QRectF& rect)
{
    rect = CrossedArea(rect);
    QList<OfdGraphicsText*> texts;
    const int count = SelectShownTexts(rect, texts);
    textSelect.StartSelect();
    for (OfdGraphicsText* text : qAsConst(texts))
        textSelect.AddSelectText(text, rect);
    textSelect.EndSelect();
    return count;
}

void OfdPageScene::GetTextRect(QRectF& rect, QList<QRectF>& boxes)
{
    rect = CrossedArea(rect);
    QList<OfdGraphicsText*> texts;
    SelectShownTexts(rect, texts);
    for (OfdGraphicsText* text : qAsConst(texts))
        text->GetTextRect(rect, boxes);
}

void OfdPageScene::ClearSelectText()
{
    textSelect.StartSelect();
    textSelect.EndSelect();
}

QString OfdPageScene::GetCopyText() const
{
    QList<OfdGraphicsText*> texts;
    GetAllGraphicsText(texts);
    QList<OfdGraphicsText*> shown;
    for (OfdGraphicsText* text : qAsConst(texts)) {
        if (text->IsVisible())
            shown.append(text);
    }
    return textSelect.GetCopyText(shown);
}

QString OfdPageScene::GetPageText()
{
    LayOutText();
    QList<OfdGraphicsText*> texts;
    GetAllGraphicsText(texts);
    TextCopyManage copy;
    for (OfdGraphicsText* text : qAsConst(texts)) {
        if (!text->IsVisible())
            continue;
        QList<QSharedPointer<TextPositionInfo> > chars;
        if (text->GetAllTextInfo(chars) > 0)
            copy.AddText(chars);
    }
    return copy.GetCopyText();
}

// ---- hand mode, menu, copy

void OfdPageScene::MovePage(QGraphicsSceneMouseEvent* event)
{
    const QPointF current(event->screenPos());
    emit SignalMouseDragMove(mouseRecord->currentScreenPos, current);
    mouseRecord->currentScreenPos = current;
}

void OfdPageScene::ShowContextMenu(QGraphicsSceneMouseEvent* event)
{
    QMenu* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries act on this scene and end with it.
    if (!textSelect.IsEmptyText())
        connect(menu->addAction(QtHelper::fromString("复制选中")), &QAction::triggered, this,
                &OfdPageScene::ActionCopySelectClick);
    // A whole page's or the whole document's text is what 提取文本 gives,
    // which a document that forbids export does not let out; a selection
    // stays the reader's to quote.
    const bool wholeText = OfdXmlPermissions::AllowsExport(fileManage);
    QAction* copyPage = menu->addAction(QtHelper::fromString("复制本页"));
    copyPage->setEnabled(wholeText);
    connect(copyPage, &QAction::triggered, this, &OfdPageScene::ActionCopyPageClick);
    QAction* copyDocument = menu->addAction(QtHelper::fromString("复制文档"));
    copyDocument->setEnabled(wholeText);
    connect(copyDocument, &QAction::triggered, this, [this] {
        if (OfdXmlPermissions::AllowsExport(fileManage))
            emit SignalCopyDoc(this);
    });
    menu->popup(event->screenPos());
    event->accept();
}

void OfdPageScene::ActionCopySelectClick()
{
    if (pageView != nullptr)
        pageView->OnCopySelect(this);
}

void OfdPageScene::ActionCopyPageClick()
{
    if (!OfdXmlPermissions::AllowsExport(fileManage))
        return;
    QGuiApplication::clipboard()->setText(GetPageText(), QClipboard::Clipboard);
}
