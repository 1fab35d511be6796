#include "organiser/formmergeitem.h"
#include "ui_formmergeitem.h"

#include "common/qthelper.h"
#include "organiser/dragdatainfo.h"
#include "organiser/formdropline.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

FormMergeItem::FormMergeItem(QWidget* parent) : QWidget(parent), ui(new Ui::FormPageItem)
{
    ui->setupUi(this);
    setAcceptDrops(true);
}

FormMergeItem::~FormMergeItem()
{
    delete ui;
}

void FormMergeItem::SetPageParam(const QSharedPointer<PageItemParam>& param)
{
    pageParam = param;
    if (pageView == nullptr) {
        pageView = new MergePageView(ui->widgetPage);
        pageView->SetFormMergeItem(this);
        ui->verticalLayoutPage->addWidget(pageView, 0, Qt::AlignCenter);
        connect(pageView, &MergePageView::SignalMosueDown, this,
                [this](MergePageView*, QMouseEvent* event) { OnPress(event, pageView->mapTo(this, event->pos())); });
        connect(pageView, &MergePageView::SignalMosueMove, this, [this](MergePageView*, QMouseEvent* event) { OnMove(event); });
        connect(pageView, &MergePageView::SignalMenuAction, this,
                [this](MergePageView*, QSharedPointer<PageMenuInfo> info) { emit SignalMenuAction(this, info); });
    }
    pageView->SetScene(param.isNull() ? QSharedPointer<OfdPageScene>() : param->scene);
    pageView->SetPageZoomRate(zoom);
    ShowPageTip();
}

void FormMergeItem::SetMergeIndex(int index)
{
    if (pageParam.isNull())
        return;
    pageParam->mergeIndex = index;
    ShowPageTip();
}

int FormMergeItem::GetPageID() const
{
    return pageView == nullptr ? 0 : pageView->GetPageID();
}

QSharedPointer<OfdPageScene> FormMergeItem::GetPageScene() const
{
    return pageView == nullptr ? QSharedPointer<OfdPageScene>() : pageView->GetPageScene();
}

QString FormMergeItem::GetPageText() const
{
    return pageView == nullptr ? QString() : pageView->GetPageText();
}

void FormMergeItem::SetPageZoomRate(double newZoom)
{
    zoom = newZoom;
    if (pageView != nullptr)
        pageView->SetPageZoomRate(zoom);
}

void FormMergeItem::SetRotationDegree(int degrees)
{
    if (pageView != nullptr)
        pageView->Rotate(degrees);
}

int FormMergeItem::GetRotationDegree() const
{
    return pageView == nullptr ? 0 : pageView->GetRotation();
}

QPixmap FormMergeItem::GetPageImage(double imageZoom)
{
    return pageView == nullptr ? QPixmap() : pageView->GetPageImage(float(imageZoom));
}

void FormMergeItem::OnPageVisible()
{
    if (pageView != nullptr)
        pageView->ShowPageContent();
}

void FormMergeItem::ReleasePageImage()
{
    if (pageView != nullptr)
        pageView->ReleasePageImage();
}

void FormMergeItem::RequestRender()
{
    if (pagesMerge != nullptr)
        pagesMerge->RequestRender();
}

void FormMergeItem::SetSelected(bool value)
{
    if (selected == value)
        return;
    selected = value;
    update();
}

bool FormMergeItem::IsPageInClipboard() const
{
    return pagesMerge != nullptr && pagesMerge->IsPageInClipboard();
}

FormMergeItem* FormMergeItem::Copy() const
{
    auto* copy = new FormMergeItem(pagesMerge != nullptr ? pagesMerge->GetContentWidget() : nullptr);
    copy->hide();
    copy->SetPagesMerge(pagesMerge);
    auto param = QSharedPointer<PageItemParam>::create();
    if (!pageParam.isNull())
        *param = *pageParam;
    copy->zoom = zoom;
    copy->SetPageParam(param);
    copy->adjustSize();
    return copy;
}

QString FormMergeItem::GetNameText() const
{
    return ui->labelName->text();
}

QString FormMergeItem::GetFileNameText() const
{
    return ui->labelFileName->text();
}

void FormMergeItem::ShowPageTip()
{
    if (pageParam.isNull())
        return;
    ui->labelName->setText(QStringLiteral("第 %1 页").arg(pageParam->mergeIndex + 1));
    ui->labelFileName->setText(QStringLiteral(" (文件:%1 第 %2 页)")
                                   .arg(QtHelper::GetFileBaseName(pageParam->fileName))
                                   .arg(pageParam->pageIndex + 1));
}

void FormMergeItem::ShowLeftLine(bool show)
{
    if (leftLine)
        leftLine->setVisible(show);
}

void FormMergeItem::ShowRightLine(bool show)
{
    if (rightLine)
        rightLine->setVisible(show);
}

bool FormMergeItem::IsLeftLineVisible() const
{
    return leftLine && !leftLine->isHidden();
}

bool FormMergeItem::IsRightLineVisible() const
{
    return rightLine && !rightLine->isHidden();
}

void FormMergeItem::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!selected)
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(137, 155, 190), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QPoint corners[] = {QPoint(2, 2), QPoint(width() - 4, 2), QPoint(width() - 4, height() - 4),
                              QPoint(2, height() - 4)};
    painter.drawPolygon(corners, 4);
}

void FormMergeItem::OnPress(QMouseEvent* event, const QPoint& at)
{
    emit SignalMosueDown(this, event);
    pressState = event->button() == Qt::LeftButton ? 1 : 0;
    pressPoint = at;
}

void FormMergeItem::OnMove(QMouseEvent* event)
{
    if (pressState != 1 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = mapFromGlobal(event->globalPos());
    if ((at - pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    pressState = 0;
    BeginDrag(pressPoint);
}

void FormMergeItem::mousePressEvent(QMouseEvent* event)
{
    OnPress(event, event->pos());
}

void FormMergeItem::mouseMoveEvent(QMouseEvent* event)
{
    OnMove(event);
}

void FormMergeItem::mouseReleaseEvent(QMouseEvent*)
{
    pressState = 0;
}

void FormMergeItem::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void FormMergeItem::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void FormMergeItem::dropEvent(QDropEvent* event)
{
    event->ignore();
}

void FormMergeItem::BeginDrag(const QPoint& hotSpot)
{
    if (pageParam.isNull())
        return;
    QImage picture = grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage dragImage = AdjustGragImage(picture);
    DragDataInfo info;
    info.SetFileName(pageParam->fileName);
    info.SetPageIndex(pageParam->mergeIndex);
    info.SetPageIndexOrigin(pageParam->pageIndex);
    if (pagesMerge != nullptr)
        info.SetSender(pagesMerge->GetInstanceId());
    auto* mime = new QMimeData();
    mime->setData(DragDataInfo::DataFormate, info.CreateData());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(dragImage));
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

QImage AdjustGragImage(QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            if (qRed(pixel) > 9 || qGreen(pixel) > 9 || qBlue(pixel) > 9)
                line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 160);
        }
    }
    return result;
}
