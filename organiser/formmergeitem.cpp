/*
 * Shows one page cell of the organiser and turns a left press and move into a page drag. The inner
 * MergePageView draws the page and forwards its press, move and menu signals here, so a press on
 * the picture and a press on the frame both reach OnPress and OnMove. CellSize repeats the form's
 * layout arithmetic, so the organiser can size every cell without making it. BeginDrag fills a
 * DragDataInfo and hands the organiser's CarryPage to the mime data, so the package is built only
 * when a drop asks for it.
 */
#include "organiser/formmergeitem.h"
#include "ui_formmergeitem.h"

#include "common/qthelper.h"
#include "common/workprogress.h"
#include "organiser/dragdatainfo.h"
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
    pageView = new MergePageView(ui->widgetPage);
    pageView->SetFormMergeItem(this);
    ui->verticalLayoutPage->addWidget(pageView, 0, Qt::AlignCenter);
    // The press position arrives in the page view's coordinates and is mapped into this cell's
    // coordinates, the same ones mousePressEvent gives.
    connect(pageView, &MergePageView::SignalMosueDown, this,
            [this](MergePageView*, QMouseEvent* event) { OnPress(event, pageView->mapTo(this, event->pos())); });
    connect(pageView, &MergePageView::SignalMosueMove, this, [this](MergePageView*, QMouseEvent* event) { OnMove(event); });
    connect(pageView, &MergePageView::SignalMenuAction, this,
            [this](MergePageView*, QSharedPointer<PageMenuInfo> info) { emit SignalMenuAction(this, info); });
}

FormMergeItem::~FormMergeItem()
{
    delete ui;
}

void FormMergeItem::SetPageParam(const QSharedPointer<PageItemParam>& param)
{
    // The cell is recycled for another page, so the press state is reset here. The scene, the zoom
    // and the labels all follow the new page.
    pageParam = param;
    // A press begun on the previous page drags nothing.
    pressState = 0;
    pageView->SetScene(param.isNull() ? QSharedPointer<OfdPageScene>() : param->scene);
    pageView->SetPageZoomRate(zoom);
    ShowPageTip();
}

int FormMergeItem::GetPageID() const
{
    return pageView->GetPageID();
}

QSharedPointer<OfdPageScene> FormMergeItem::GetPageScene() const
{
    return pageView->GetPageScene();
}

void FormMergeItem::SetPageZoomRate(double newZoom)
{
    // The zoom is kept so that the next SetPageParam applies it to the new page.
    zoom = newZoom;
    pageView->SetPageZoomRate(zoom);
}

void FormMergeItem::SetRotationDegree(int degrees)
{
    pageView->Rotate(degrees);
}

int FormMergeItem::GetRotationDegree() const
{
    return pageView->GetRotation();
}

void FormMergeItem::OnPageVisible()
{
    pageView->ShowPageContent();
}

void FormMergeItem::RequestRender()
{
    if (pagesMerge != nullptr)
        pagesMerge->RequestRender();
}

void FormMergeItem::SetSelected(bool value)
{
    // Repainting happens only when the selection really changes.
    if (selected == value)
        return;
    selected = value;
    update();
}

bool FormMergeItem::IsPageInClipboard() const
{
    return pagesMerge != nullptr && pagesMerge->IsPageInClipboard();
}

QString FormMergeItem::GetNameText() const
{
    return ui->labelName->text();
}

QString FormMergeItem::GetFileNameText() const
{
    return ui->labelFileName->text();
}

QString FormMergeItem::NameText(const PageItemParam& param)
{
    // Positions count from one: mergeIndex 0 is shown as 1.
    return QStringLiteral("第 %1 页").arg(param.mergeIndex + 1);
}

QString FormMergeItem::FileNameText(const PageItemParam& param)
{
    // The label gives the file's base name and the page's place in that file, also counted from
    // one.
    return QStringLiteral(" (文件:%1 第 %2 页)").arg(QtHelper::GetFileBaseName(param.fileName)).arg(param.PageInFile() + 1);
}

void FormMergeItem::ShowPageTip()
{
    if (pageParam.isNull()) {
        ui->labelName->clear();
        ui->labelFileName->clear();
        return;
    }
    ui->labelName->setText(NameText(*pageParam));
    ui->labelFileName->setText(FileNameText(*pageParam));
}

FormMergeItem::Metrics FormMergeItem::GetMetrics() const
{
    // Polishing first makes the style sheet's fonts apply before they are read.
    ui->labelName->ensurePolished();
    ui->labelFileName->ensurePolished();
    Metrics metrics;
    metrics.nameFont = ui->labelName->font();
    metrics.fileFont = ui->labelFileName->font();
    // A label's height does not depend on its text.
    const QFontMetrics name(metrics.nameFont);
    const QFontMetrics file(metrics.fileFont);
    // A single glyph measured in a 2000 by 2000 box gives the line height of each font. The taller
    // of the two is the label row's height.
    metrics.labelHeight = qMax(name.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, QStringLiteral("第")).height(),
                               file.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, QStringLiteral("第")).height());
    return metrics;
}

QSize FormMergeItem::CellSize(const QSize& pageView, const QString& name, const QString& fileName, const Metrics& metrics)
{
    // The form: 6 around everything; the page host at least 100 x 100 with
    // 2 around it but below; the label row 3 in from the sides and 3 above
    // the bottom, the two labels 5 apart between two 40-pixel spacers.
    const int nameWidth = QFontMetrics(metrics.nameFont).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, name).width();
    const int fileWidth =
        QFontMetrics(metrics.fileFont).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, fileName).width();
    // Worked example: a 80 x 120 page with labels 40 and 150 wide and a label height of 17. The
    // page width is max(100, 80) + 4 = 104. The labels need 3+40+40+5+150+40+3 = 281. The height
    // is 122 + 23 = 145. The cell is 293 x 157.
    const int pageWidth = qMax(100, pageView.width()) + 4;
    const int labelsWidth = 3 + 40 + nameWidth + 5 + fileWidth + 40 + 3;
    const int height = (qMax(100, pageView.height()) + 2) + (qMax(20, metrics.labelHeight) + 3);
    return QSize(12 + qMax(pageWidth, labelsWidth), 12 + height);
}

void FormMergeItem::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!selected)
        return;
    QPainter painter(this);
    // The frame is a 2-pixel bluish square drawn from (2, 2) to (width-4, height-4), inside the
    // cell's own area.
    painter.setPen(QPen(QColor(137, 155, 190), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QPoint corners[] = {QPoint(2, 2), QPoint(width() - 4, 2), QPoint(width() - 4, height() - 4),
                              QPoint(2, height() - 4)};
    painter.drawPolygon(corners, 4);
}

void FormMergeItem::OnPress(QMouseEvent* event, const QPoint& at)
{
    emit SignalMosueDown(this, event);
    // Only a left press arms a drag. pressPoint is kept in this cell's coordinates.
    pressState = event->button() == Qt::LeftButton ? 1 : 0;
    pressPoint = at;
}

void FormMergeItem::OnMove(QMouseEvent* event)
{
    if (pressState != 1 || !(event->buttons() & Qt::LeftButton))
        return;
    // The point is taken from the global position, because moves may come from the page view in
    // its own coordinates.
    const QPoint at = mapFromGlobal(event->globalPos());
    // The drag waits until the pointer has travelled the platform's start distance, measured in
    // Manhattan length.
    if ((at - pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The press is disarmed before the drag starts, so moves during the drag's own loop cannot
    // start a second drag.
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
    // Drags are ignored here, so they pass on to the organiser under the cell, which places the
    // drop line.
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
    // The picture is the cell as drawn now, frame and labels included.
    QImage picture = grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage dragImage = AdjustGragImage(picture);
    DragDataInfo info;
    info.SetFileName(pageParam->fileName);
    info.SetPageIndex(pageParam->mergeIndex);
    info.SetPageIndexOrigin(pageParam->PageInFile());
    // The sender is the organiser's UUID, so a drop can tell this window's drags from other
    // windows' drags.
    if (pagesMerge != nullptr)
        info.SetSender(pagesMerge->GetInstanceId());
    // The page as this window holds it: the document may never have been
    // saved (a converted PDF, an OCR result, a download), its file may have
    // changed since it was read, and the page may show annotations not yet
    // saved.
    const QSharedPointer<PageItemParam> page = pageParam;
    // The lambda holds the page by shared pointer, so the page stays alive even if the cell gets
    // another page before a drop asks for the package.
    QMimeData* mime =
        info.CreateMimeData([page](DragDataInfo& carried) { FormPagesMerge::CarryPage(*page, carried); });
    // The drag is parented to this cell and goes with it.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(dragImage));
    drag->setHotSpot(hotSpot);
    // The drag runs a loop of its own with the pointer held: what comes in
    // meanwhile unasked (a file another launch hands over) waits for the
    // drop.
    const LongWork dragging;
    // Copy and move are offered, with copy as the default.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

QImage AdjustGragImage(QImage& image)
{
    // Each pixel whose red, green or blue value is above 9 keeps its colour and gets alpha 160.
    // Near-black pixels keep their alpha.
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
