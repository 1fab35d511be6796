#include "view/formofdpage.h"
#include "ui_formofdpage.h"

#include "annot/ofdgraphicsannot.h"
#include "common/appparam.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagescene.h"
#include "view/pagecontainercallback.h"

#include <QBrush>

FormOfdPage::FormOfdPage(QWidget* parent)
    : QGraphicsView(parent),
      ui(new Ui::FormOfdPage)
{
    ui->setupUi(this);
    // The page fills the widget to the pixel: no frame. (A style sheet that
    // only takes the frame away would cost every page image a style of its
    // own.)
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QBrush(Qt::white));
}

FormOfdPage::~FormOfdPage()
{
    delete ui;
}

void FormOfdPage::SetPageMange(PageContainerCallback* container, OfdAnnotOpers* opers)
{
    pageManage = container;
    annotOpers = opers;
}

// ---- scene

void FormOfdPage::InitPageScene()
{
    if (scene.isNull()) {
        // Deleted with its last holder: the tab's page group may keep it
        // after this widget is gone.
        scene = QSharedPointer<OfdPageScene>(new OfdPageScene);
    }
    scene->SetFileMange(fileManage);
    scene->SetPageId(pageId);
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
}

void FormOfdPage::InitViewSize()
{
    InitPageScene();
    scene->TryCreateScene(false);
    setFixedSize(int(GetPageRealWidth()), int(GetPageRealHeight()));
}

void FormOfdPage::TryCreateScene(bool setScene)
{
    if (scene.isNull())
        return;
    scene->TryCreateScene(setScene);
    if (setScene)
        QGraphicsView::setScene(scene.data());
}

void FormOfdPage::ShowViewReal()
{
    if (shown)
        return;
    shown = true;
    TryCreateScene(true);
}

bool FormOfdPage::ShowPageView(double newRate, double newDegree)
{
    if (newRate == rate && newDegree == degree)
        return false;
    rate = newRate;
    degree = newDegree;
    double width = GetPageRealWidth() * rate;
    double height = GetPageRealHeight() * rate;
    const int turn = int(degree);
    if (turn == 90 || turn == 270)
        qSwap(width, height);
    setFixedSize(int(width), int(height));
    resetTransform();
    rotate(turn);
    scale(rate, rate);
    return true;
}

double FormOfdPage::GetPageRealWidth() const
{
    return scene.isNull() ? 0 : scene->GetPageWidthPixel();
}

double FormOfdPage::GetPageRealHeight() const
{
    return scene.isNull() ? 0 : scene->GetPageHeightPixel();
}

// ---- page image and text

QPixmap FormOfdPage::GetPageImage(float scale)
{
    const double oldRate = rate;
    const double oldDegree = degree;
    ShowPageView(scale, 0);
    QPixmap image = grab();
    // Text items find their characters, and may grow, while they first
    // paint. The grab paints every item that can reach the page; only when
    // some text was out of its reach (hidden, or placed off the page) is the
    // page painted once more after those have had their first paint.
    if (!scene.isNull() && scene->IsBuilt() && !scene->IsTextPaintOver()) {
        scene->PaintAllItemsOnce();
        image = grab();
    }
    ShowPageView(oldRate, oldDegree);
    return image;
}

QString FormOfdPage::GetPageText()
{
    return scene.isNull() ? QString() : scene->GetPageText();
}

// ---- seal previews

void FormOfdPage::AddSeal(QSharedPointer<OES_SealConfig> config)
{
    if (!scene.isNull())
        scene->AddSeal(config);
}

void FormOfdPage::DeleteSeal(QSharedPointer<NewSealEventInfo> event)
{
    if (!scene.isNull())
        scene->DeleteSeal(event);
}

void FormOfdPage::DealNewSealEvent(QSharedPointer<NewSealEventInfo> event)
{
    if (!scene.isNull())
        scene->DealNewSealEvent(event);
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
