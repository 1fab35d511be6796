#include "view/formofdpage.h"
#include "ui_formofdpage.h"

#include "annot/ofdannotopers.h"
#include "common/appparam.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/render/ofdgraphicsannot.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "sign/oessealinfo.h"
#include "sign/ofdpagesealpreviews.h"
#include "view/ofdpageid.h"
#include "view/pagearrangement.h"
#include "view/pagecontainercallback.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBrush>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

QPen MakePen(const QColor& color)
{
    QPen pen(color, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// The frame of a selected page and the colour of its number.
const QPen _pageSelectPen = MakePen(QColor(229, 63, 87));
const QPen _pageNumPen = MakePen(QColor(1, 90, 159));

} // namespace

// The page's graphics view: fills the page widget, shows the scene and
// hands the page's mouse and keys to it.
class FormOfdPage::PageGraphicsView : public QGraphicsView
{
public:
    explicit PageGraphicsView(FormOfdPage* owner)
        : QGraphicsView(owner),
          page(owner)
    {
        // The page fills the widget to the pixel: no frame. (A style sheet
        // that only takes the frame away would cost every page a style of
        // its own.)
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing);
        setBackgroundBrush(QBrush(Qt::white));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The scene paints even under the cover: text items learn their
        // characters on their first paint, and some callers wait for that.
        // A print preview shows the page as it will be printed, without the
        // reading view's marks.
        OfdPageScene* const pageScene = qobject_cast<OfdPageScene*>(scene());
        if (page->pageType == PageViewType_PrintPreview && pageScene != nullptr) {
            const OfdPageScene::OutputDrawing output(*pageScene);
            QGraphicsView::paintEvent(event);
        } else {
            QGraphicsView::paintEvent(event);
        }
        if (!page->coverFlag && !page->selectFlag && !page->pageNumFlag)
            return;
        QPainter painter(viewport());
        page->PaintDecorations(painter, viewport()->size());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (page->TakenByDrawing(event))
            return;
        emit page->SignalPageMousePress(page, event);
        event->ignore();
        QGraphicsView::mousePressEvent(event);
    }

    // Tab and Shift+Tab never walk the keyboard on through the pages,
    // which the reading view would follow to the next page's view: the
    // page read stays. A box being typed into takes the Tab; Shift+Tab
    // does nothing there either, so what is typed next still goes in.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && page->pageType == PageViewType_Reading) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const bool typing = scene() != nullptr && scene()->focusItem() != nullptr;
                if (typing && key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier))
                    QCoreApplication::sendEvent(scene(), event);
                event->accept();
                return true;
            }
        }
        return QGraphicsView::event(event);
    }

    // Paging and arrow keys scroll the reading view, not this page's own
    // view, unless an item of the page is being typed into.
    void keyPressEvent(QKeyEvent* event) override
    {
        static const int paging[] = {Qt::Key_Home, Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown,
                                     Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right};
        const bool typing = scene() != nullptr && scene()->focusItem() != nullptr;
        const bool pagingKey = std::find(std::begin(paging), std::end(paging), event->key()) != std::end(paging);
        if (page->pageType == PageViewType_Reading && !typing && pagingKey) {
            // Handed on to the parents: the page container scrolls.
            event->ignore();
            return;
        }
        QGraphicsView::keyPressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (page->pageType == PageViewType_PrintPreview || page->TakenByDrawing(event))
            return;
        QGraphicsView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (page->TakenByDrawing(event))
            return;
        QGraphicsView::mouseReleaseEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (page->pageType == PageViewType_PrintPreview || page->TakenByDrawing(event))
            return;
        QGraphicsView::mouseDoubleClickEvent(event);
    }

private:
    FormOfdPage* page;
};

FormOfdPage::FormOfdPage(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::FormOfdPage)
{
    ui->setupUi(this);
    // Every pixel is painted: the sheet, the cover or the view over it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

FormOfdPage::~FormOfdPage()
{
    // The tab's page group, a thumbnail or a later page widget may keep the
    // scene: it must not call this widget once it is gone.
    if (!scene.isNull())
        scene->ReleaseFormOfdPage(this);
    delete ui;
}

QGraphicsView* FormOfdPage::EnsureView()
{
    if (!view.isNull())
        return view.data();
    view = new PageGraphicsView(this);
    view->setGeometry(rect());
    view->setTransform(transform());
    if (shown && !scene.isNull())
        view->setScene(scene.data());
    view->show();
    return view.data();
}

void FormOfdPage::DropView()
{
    if (view.isNull())
        return;
    QGraphicsView* gone = view.data();
    view.clear();
    HandOnFocus(gone);
    gone->hide();
    gone->setScene(nullptr);
    gone->deleteLater();
}

void FormOfdPage::HandOnFocus(QWidget* leaving)
{
    // The window's own, also while another window has the keyboard (a
    // dialog just closed): the window gives it back to that widget.
    QWidget* focus = leaving->window()->focusWidget();
    if (focus == nullptr || (focus != leaving && !leaving->isAncestorOf(focus)))
        return;
    QWidget* holder = leaving->parentWidget();
    while (holder != nullptr && qobject_cast<QAbstractScrollArea*>(holder) == nullptr)
        holder = holder->parentWidget();
    if (holder != nullptr)
        holder->setFocus(Qt::OtherFocusReason);
    else
        focus->clearFocus();
}

QGraphicsView* FormOfdPage::GetGraphicsView() const
{
    return view.data();
}

QWidget* FormOfdPage::viewport()
{
    return EnsureView()->viewport();
}

QTransform FormOfdPage::transform() const
{
    return QTransform().rotate(int(degree)).scale(rate, rate);
}

void FormOfdPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!view.isNull())
        view->setGeometry(rect());
}

void FormOfdPage::UpdateSurface()
{
    if (!view.isNull())
        view->viewport()->update();
    else
        update();
}

void FormOfdPage::SetPageMange(PageContainerCallback* container, OfdAnnotOpers* opers)
{
    pageManage = container;
    annotOpers = opers;
}

bool FormOfdPage::TakenByDrawing(QMouseEvent* event)
{
    return pageType == PageViewType_Reading && pageManage != nullptr && pageManage->TakeDrawingMouse(this, event);
}

// ---- scene

void FormOfdPage::InitPageScene()
{
    const bool made = scene.isNull();
    if (made) {
        // Deleted with its last holder: the tab's page group may keep it
        // after this widget is gone.
        scene = QSharedPointer<OfdPageScene>(new OfdPageScene);
    }
    sceneLater = false;
    scene->SetFileMange(fileManage);
    scene->SetPageIndex(GetPageIndex());
    scene->SetViewStatus(viewStatus);
    if (pageType != PageViewType_PrintPreview) {
        scene->SetFormOfdPage(this, annotOpers);
        if (pageType == PageViewType_Reading) {
            // Ends with this widget, so a scene taken over by a later page
            // widget reaches only the live one.
            connect(scene.data(), &OfdPageScene::SignalCopyDoc, this,
                    [this](OfdPageScene*) { emit SignalCopyDoc(this); }, Qt::DirectConnection);
        }
    }
    connect(scene.data(), &OfdPageScene::SignalSelectPageText, this, &FormOfdPage::OnSceneSelectText,
            Qt::UniqueConnection);
    connect(scene.data(), &OfdPageScene::SignalAnnotChanged, this, &FormOfdPage::OnSceneAnnotChanged,
            Qt::UniqueConnection);
    connect(scene.data(), &OfdPageScene::SignalMouseDragMove, this, &FormOfdPage::OnSceneDragMove,
            Qt::UniqueConnection);
    connect(scene.data(), &OfdPageScene::SignalDrawAnnotEnd, this, &FormOfdPage::OnSceneDrawAnnotEnd,
            Qt::UniqueConnection);
    // The layer panel may have chosen before the scene was made.
    if (made && !layerSelectInfo.isNull())
        scene->SetPageLayerSelectInfo(layerSelectInfo);
}

OfdPageScene* FormOfdPage::SceneMade()
{
    if (scene.isNull() && sceneLater) {
        InitPageScene();
        scene->TryCreateScene(false);
    }
    return scene.data();
}

QSharedPointer<OfdPageScene> FormOfdPage::GetPageScene()
{
    SceneMade();
    return scene;
}

void FormOfdPage::InitViewSize()
{
    if (scene.isNull()) {
        // A scene, its index and its wiring cost more than the widget: a
        // long document makes only those of the pages it shows.
        sceneLater = true;
        pageSize = fileManage.isNull()
                       ? QSizeF()
                       : OfdPageScene::PixelSizeOf(fileManage->GetPageAreaAt(GetPageIndex(), OFD_AreaType_PhysicalBox));
    } else {
        InitPageScene();
        scene->TryCreateScene(false);
    }
    SetFixedPixelSize(GetPageRealWidth(), GetPageRealHeight());
}

// A broken page box can give a size that is no number or beyond any screen:
// it must not reach an int conversion as it is.
void FormOfdPage::SetFixedPixelSize(double width, double height)
{
    setFixedSize(PageArrangement::ToWidgetExtent(width), PageArrangement::ToWidgetExtent(height));
}

void FormOfdPage::TryCreateScene(bool setScene)
{
    if (SceneMade() == nullptr)
        return;
    scene->TryCreateScene(setScene);
    if (setScene) {
        if (!view.isNull() && view->scene() != scene.data())
            view->setScene(scene.data());
        FinishWaitingSearch();
    }
}

void FormOfdPage::BuildScene()
{
    // The scene may have given its items back meanwhile (it is shared).
    if (shown && (scene.isNull() || scene->IsBuilt()))
        return;
    shown = true;
    TryCreateScene(true);
}

void FormOfdPage::ShowViewReal()
{
    BuildScene();
    EnsureView();
}

bool FormOfdPage::ReleaseScene()
{
    if (!shown || scene.isNull() || pageType != PageViewType_Reading || !scene->IsReleasable())
        return false;
    if (annotOpers != nullptr) {
        for (OfdGraphicsAnnot* annot : annotOpers->GetSelection()) {
            if (annot != nullptr && annot->scene() == scene.data())
                return false;
        }
    }
    if (!scene->ReleaseItems())
        return false;
    shown = false;
    DropView();
    return true;
}

bool FormOfdPage::ShowPageView(double newRate, double newDegree)
{
    if (newRate == rate && newDegree == degree)
        return false;
    if (!(newRate > 0) || !std::isfinite(newRate) || !std::isfinite(newDegree))
        return false;
    rate = newRate;
    degree = newDegree;
    const QSizeF size =
        PageArrangement::TurnedSize(QSizeF(GetPageRealWidth(), GetPageRealHeight()), rate, degree);
    SetFixedPixelSize(size.width(), size.height());
    if (!view.isNull())
        view->setTransform(transform());
    return true;
}

void FormOfdPage::ShowPageViewByWidth(double width)
{
    const double pageWidth = GetPageRealWidth();
    if (pageWidth == 0)
        return;
    ShowPageView(width / pageWidth, degree);
}

float FormOfdPage::GetVertIncrease(double newRate) const
{
    if (newRate == rate)
        return 0;
    const int turn = int(degree);
    const double extent = turn == 90 || turn == 270 ? GetPageRealWidth() : GetPageRealHeight();
    return float((newRate - rate) * extent);
}

double FormOfdPage::GetPageRealWidth() const
{
    return scene.isNull() ? pageSize.width() : scene->GetPageWidthPixel();
}

double FormOfdPage::GetPageRealHeight() const
{
    return scene.isNull() ? pageSize.height() : scene->GetPageHeightPixel();
}

// ---- page image and text

QPixmap FormOfdPage::GetPageImage(float scale)
{
    // A page never shown, or whose items were given back, is built first.
    BuildScene();
    if (scene.isNull() || !(scale > 0) || !std::isfinite(scale))
        return QPixmap();
    // The size this page's view would have at that zoom, unturned; the
    // image is drawn from the scene, whatever the view shows now.
    const QSize size(PageArrangement::ToWidgetExtent(GetPageRealWidth() * scale),
                     PageArrangement::ToWidgetExtent(GetPageRealHeight() * scale));
    return QPixmap::fromImage(OfdPageRender::RenderImage(*scene, scale, size));
}

bool FormOfdPage::IsTextLaidOut() const
{
    return scene.isNull() || scene->IsTextLaidOut();
}

QString FormOfdPage::GetPageText()
{
    return SceneMade() == nullptr ? QString() : scene->GetPageText();
}

QString FormOfdPage::GetCopyText() const
{
    return scene.isNull() ? QString() : scene->GetCopyText();
}

// ---- selection, search and custom tags

bool FormOfdPage::SelectText(QRectF& screenRect)
{
    if (SceneMade() == nullptr)
        return false;
    // Maps through the view: a page the rectangle reaches is near the
    // viewport and has one, or gets one.
    const QPoint topLeft = mapFromGlobal(QPoint(int(screenRect.x()), int(screenRect.y())));
    if (topLeft.y() >= height())
        return false;
    const QPoint bottomRight = mapFromGlobal(
        QPoint(int(screenRect.x() + screenRect.width()), int(screenRect.y() + screenRect.height())));
    if (bottomRight.y() <= 0)
        return false;
    QGraphicsView* shows = EnsureView();
    QRectF rect = QtHelper::PointToRect(shows->mapToScene(topLeft), shows->mapToScene(bottomRight));
    scene->SelectTextByRect(rect);
    return true;
}

void FormOfdPage::ClearSelectText()
{
    if (!scene.isNull())
        scene->ClearSelectText();
}

QRectF FormOfdPage::GetSelectRectOfScreen() const
{
    if (scene.isNull() || scene->GetMouseMoveRecord().isNull())
        return QRectF();
    return scene->GetMouseMoveRecord()->GetMoveRectOfScreen();
}

QRectF FormOfdPage::GetItemRect(int objectId) const
{
    if (scene.isNull())
        return QRectF();
    const QRectF rect = scene->GetItemRect(objectId);
    if (rect.isEmpty())
        return QRectF();
    return MapFromScene(rect);
}

QRectF FormOfdPage::GetAnnotRect(int annotId)
{
    if (SceneMade() == nullptr)
        return QRectF();
    const QRectF rect = scene->GetAnnotRect(annotId);
    return rect.isEmpty() ? QRectF() : MapFromScene(rect);
}

QRectF FormOfdPage::MapFromScene(const QRectF& rect) const
{
    if (!view.isNull())
        return QRectF(view->mapFromScene(rect).boundingRect());
    if (scene.isNull())
        return QRectF();
    return QRectF(PageToWidget(scene->sceneRect()).mapRect(rect).toAlignedRect());
}

QPointF FormOfdPage::MapFromPage(const QPointF& point) const
{
    return PageToWidget(QRectF(0, 0, GetPageRealWidth(), GetPageRealHeight())).map(point);
}

QTransform FormOfdPage::PageToWidget(const QRectF& page) const
{
    // The page's rectangle at the rate and turn, moved to the widget's
    // corner, as the view shows it.
    const QTransform turn = transform();
    const QRectF shown = turn.mapRect(page);
    return turn * QTransform::fromTranslate(-shown.left(), -shown.top());
}

void FormOfdPage::SearchText(const QString& text)
{
    // A scene not made yet has no hits to clear.
    if (text.isEmpty() && scene.isNull())
        return;
    if (SceneMade() == nullptr)
        return;
    scene->SearchText(text);
    FinishWaitingSearch();
}

QList<QRectF> FormOfdPage::FindText(const QString& text)
{
    QList<QRectF> rects;
    if (text.isEmpty() || SceneMade() == nullptr)
        return rects;
    for (const QRectF& rect : scene->FindTextRects(text))
        rects.append(MapFromScene(rect));
    return rects;
}

void FormOfdPage::FinishWaitingSearch()
{
    // A search waits until the page's text is laid out, which building the
    // page does; this lays out what is still missing, painting nothing.
    if (!scene.isNull() && scene->IsBuilt() && !scene->GetSearchText().isEmpty() && !scene->IsTextLaidOut())
        scene->LayOutText();
}

void FormOfdPage::ClearSearch()
{
    SearchText(QString());
}

void FormOfdPage::ShowCustomTag(QList<QSharedPointer<OfdCustomTagPageRef> >& refs)
{
    if (SceneMade() == nullptr)
        return;
    QList<int> objectIds;
    for (const QSharedPointer<OfdCustomTagPageRef>& ref : qAsConst(refs)) {
        if (!ref.isNull())
            objectIds.append(QtHelper::GetIntListFromText(ref->objectId));
    }
    scene->ClearCustomTag();
    scene->ShowCustomTag(objectIds);
}

void FormOfdPage::ClearCustomTag()
{
    if (!scene.isNull())
        scene->ClearCustomTag();
}

// ---- decorations

void FormOfdPage::ShowSelectFlag(bool show)
{
    if (selectFlag == show)
        return;
    selectFlag = show;
    UpdateSurface();
}

void FormOfdPage::ShowPageNum(bool show)
{
    if (pageNumFlag == show)
        return;
    pageNumFlag = show;
    UpdateSurface();
}

void FormOfdPage::SetShowCover(bool cover)
{
    if (coverFlag == cover)
        return;
    coverFlag = cover;
    UpdateSurface();
}

void FormOfdPage::DrawPageNum(QPainter& painter)
{
    painter.save();
    painter.setPen(_pageNumPen);
    painter.drawText(QPoint(painter.device()->width() / 2, 16),
                     QStringLiteral("第%1页").arg(GetPageIndex() + 1));
    painter.restore();
}

void FormOfdPage::PaintDecorations(QPainter& painter, const QSize& size)
{
    if (coverFlag) {
        painter.fillRect(QRect(QPoint(0, 0), size), AppParam::PagePaddingColor);
        return;
    }
    if (!selectFlag && !pageNumFlag)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (selectFlag) {
        painter.setPen(_pageSelectPen);
        painter.drawRect(QRect(QPoint(0, 0), size));
    }
    if (pageNumFlag)
        DrawPageNum(painter);
    painter.restore();
}

void FormOfdPage::paintEvent(QPaintEvent* event)
{
    // The view covers the widget once there is one.
    if (!view.isNull() && view->isVisible())
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    PaintDecorations(painter, size());
}

void FormOfdPage::UpdateView()
{
    if (!scene.isNull())
        scene->update(QRectF());
}

void FormOfdPage::ShowPageAllItem()
{
    if (SceneMade() == nullptr)
        return;
    BuildScene();
    scene->UpdateAllItem();
    if (!view.isNull()) {
        view->viewport()->repaint();
        return;
    }
    // No view paints it: the text is laid out as a paint would.
    if (!scene->IsTextLaidOut())
        scene->LayOutText();
}

// ---- annotations and layers

void FormOfdPage::EndAnnotDraw()
{
    if (!scene.isNull())
        scene->EndAnnotDraw();
}

void FormOfdPage::DropEmptyTextBoxes()
{
    if (!scene.isNull())
        scene->DropEmptyTextBoxes();
}

QSharedPointer<OfdAnnotDataPage> FormOfdPage::CreateOfdAnnotData()
{
    return SceneMade() == nullptr ? QSharedPointer<OfdAnnotDataPage>() : scene->CreateOfdAnnotData();
}

bool FormOfdPage::DealAnnotItemChanged(QSharedPointer<AnnotItemChangeInfo> change)
{
    return SceneMade() != nullptr && scene->DealAnnotItemChanged(change);
}

void FormOfdPage::SetPageLayerSelectInfo(QSharedPointer<PageLayerSelectInfo> info)
{
    if (!info.isNull() && !info->haveAnnot)
        info->annotChecked = true;
    layerSelectInfo = info;
    if (!scene.isNull())
        scene->SetPageLayerSelectInfo(info);
}

bool FormOfdPage::SaveToSvg(QByteArray& bytes)
{
    if (SceneMade() == nullptr)
        return false;
    BuildScene();
    return scene->SaveToSvg(bytes);
}

// ---- identity

int FormOfdPage::GetFileId() const
{
    return fileManage.isNull() ? -1 : fileManage->GetFileId();
}

int FormOfdPage::GetPageIndex() const
{
    if (fileManage.isNull())
        return -1;
    return pageIndex >= 0 ? pageIndex : fileManage->GetPageIndex(pageId);
}

QString FormOfdPage::GetPageFullPath() const
{
    if (fileManage.isNull())
        return QString();
    const QSharedPointer<OfdPageInfo> info = fileManage->GetPageInfo(GetPageIndex());
    return info.isNull() ? QString() : info->contentPath;
}

QByteArray FormOfdPage::GetPageFileData() const
{
    const QString path = GetPageFullPath();
    return path.isEmpty() ? QByteArray() : fileManage->GetFileContent(path);
}

QByteArray FormOfdPage::GetOfdFileData() const
{
    return fileManage.isNull() ? QByteArray() : fileManage->GetCurFileData();
}

QSharedPointer<OfdPageId> FormOfdPage::ToPageId() const
{
    return QSharedPointer<OfdPageId>::create(fileManage, pageId);
}

// ---- seal previews

int FormOfdPage::AddSeal(QSharedPointer<OES_SealConfig> config)
{
    return SceneMade() != nullptr ? OfdPageSealPreviews::AddSeal(scene.data(), config) : 0;
}

void FormOfdPage::DeleteSeal(QSharedPointer<NewSealEventInfo> event)
{
    if (SceneMade() != nullptr)
        OfdPageSealPreviews::DeleteSeal(scene.data(), event);
}

void FormOfdPage::DealNewSealEvent(QSharedPointer<NewSealEventInfo> event)
{
    if (SceneMade() != nullptr)
        OfdPageSealPreviews::DealNewSealEvent(scene.data(), event);
}

void FormOfdPage::RemoveSeals(const QList<QSharedPointer<OES_SealConfig> >& configs)
{
    if (!scene.isNull())
        OfdPageSealPreviews::RemoveSeals(scene.data(), configs);
}

QSharedPointer<OES_SealConfigGroup> FormOfdPage::GetSealConfigGroup() const
{
    return scene.isNull() ? QSharedPointer<OES_SealConfigGroup>() : OfdPageSealPreviews::GetSealConfigGroup(scene.data());
}

// ---- what the scene asks

void FormOfdPage::DealActionEvent(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item)
{
    OfdGraphicsItem* graphics =
        item != nullptr ? qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject()) : nullptr;
    if (graphics == nullptr || !graphics->HaveAction(event))
        return;
    graphics->DoAction(event, pageManage != nullptr ? pageManage->GetActionCallback() : nullptr);
}

void FormOfdPage::ShowActionCursor(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item)
{
    OfdGraphicsItem* graphics =
        item != nullptr ? qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject()) : nullptr;
    if (graphics != nullptr && graphics->HaveAction(event))
        OfdViewStatus::SetCursor(this, AppParam::CursorLinkAction);
    else if (!viewStatus.isNull())
        viewStatus->SetWidgetCursor(this);
}

void FormOfdPage::OnCopySelect(OfdPageScene* pageScene)
{
    Q_UNUSED(pageScene)
    if (pageManage != nullptr)
        pageManage->OnCopySelect(this);
}

void FormOfdPage::SignSeal(OfdPageScene* pageScene, OfdGraphicsNewSeal* preview)
{
    Q_UNUSED(pageScene)
    Q_UNUSED(preview)
    if (pageManage != nullptr)
        pageManage->SignSeal(this);
}

void FormOfdPage::OnNewSealEvent(QSharedPointer<NewSealEventInfo> event)
{
    if (pageManage != nullptr)
        pageManage->OnNewSealEvent(event);
}

void FormOfdPage::OnDeleteSeal(QSharedPointer<NewSealEventInfo> event)
{
    if (pageManage != nullptr)
        pageManage->OnDeleteSeal(event);
}

AnnotLinkParamCallback* FormOfdPage::GetLinkParamCallback()
{
    return pageManage != nullptr ? pageManage->GetLinkParamCallback() : nullptr;
}

// ---- scene signals, passed on as this page's

void FormOfdPage::OnSceneSelectText(OfdPageScene* sender)
{
    Q_UNUSED(sender)
    emit SignalSelectPageText(this);
}

void FormOfdPage::OnSceneDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen)
{
    emit SignalMouseDragMove(lastPointOfScreen, curPointOfScreen);
}

void FormOfdPage::OnSceneDrawAnnotEnd(OfdPageScene* sender, OfdGraphicsAnnot* annot)
{
    Q_UNUSED(sender)
    emit SignalDrawAnnotEnd(this, annot);
}

void FormOfdPage::OnSceneAnnotChanged(OfdPageScene* sender)
{
    Q_UNUSED(sender)
    emit SignalAnnotChanged(this);
}
