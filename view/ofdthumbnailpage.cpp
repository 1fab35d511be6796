#include "view/ofdthumbnailpage.h"

#include "ofd/render/ofdpagescene.h"
#include "view/pagearrangement.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

// The frame of the selected thumbnail.
const QPen _pageSelectPen(QBrush(QColor(229, 63, 87)), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);

} // namespace

OfdThumbnailPage::OfdThumbnailPage(QWidget* parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("OfdThumbnailPage"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page fills the view to the pixel, on white paper.
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QBrush(Qt::white));
    setRenderHint(QPainter::Antialiasing);
    // The scene belongs to the reading view: no mouse, keys or hover of
    // this view reach its items.
    setInteractive(false);
    setFocusPolicy(Qt::NoFocus);
}

int OfdThumbnailPage::GetPageIndex() const
{
    return scene.isNull() ? -1 : scene->GetPageIndex();
}

QSize OfdThumbnailPage::ViewSize(const QSharedPointer<OfdPageScene>& scene, double width)
{
    if (scene.isNull())
        return QSize();
    scene->TryCreateScene(false);
    const double pageWidth = scene->GetPageWidthPixel();
    const double rate = pageWidth != 0 ? width / pageWidth : 1.0;
    return QSize(PageArrangement::ToWidgetExtent(pageWidth * rate),
                 PageArrangement::ToWidgetExtent(scene->GetPageHeightPixel() * rate));
}

double OfdThumbnailPage::PageWidth() const
{
    return scene.isNull() ? 0 : scene->GetPageWidthPixel();
}

double OfdThumbnailPage::PageHeight() const
{
    return scene.isNull() ? 0 : scene->GetPageHeightPixel();
}

void OfdThumbnailPage::TryCreateScene(bool build)
{
    if (scene.isNull())
        return;
    scene->TryCreateScene(build);
    if (build)
        setScene(scene.data());
}

void OfdThumbnailPage::InitViewSize(double newWidth)
{
    thumbWidth = newWidth;
    TryCreateScene(false);
    if (PageWidth() != 0)
        rate = thumbWidth / PageWidth();
    ShowPageView(rate, rotation);
}

void OfdThumbnailPage::ShowViewReal()
{
    if (shown && (scene.isNull() || scene->IsBuilt()))
        return;
    if (thumbWidth > 0 && PageWidth() != 0)
        rate = thumbWidth / PageWidth();
    shown = true;
    TryCreateScene(true);
    ShowPageView(rate, rotation);
}

void OfdThumbnailPage::ReleaseView()
{
    if (!shown)
        return;
    shown = false;
    // Detached, the scene is seen by the reading view alone, which may then
    // give its items back once the page is far from its own viewport.
    setScene(nullptr);
}

void OfdThumbnailPage::ShowPageView(double newRate, double degree)
{
    const int turn = int(degree);
    const bool sideways = turn == 90 || turn == 270;
    const double w = PageWidth() * newRate;
    const double h = PageHeight() * newRate;
    setFixedSize(PageArrangement::ToWidgetExtent(sideways ? h : w), PageArrangement::ToWidgetExtent(sideways ? w : h));
    resetTransform();
    rotate(turn);
    scale(newRate, newRate);
}

void OfdThumbnailPage::ShowPageView(double newRate)
{
    rate = newRate;
    ShowPageView(rate, rotation);
}

void OfdThumbnailPage::ShowPageViewByWidth(double newWidth)
{
    if (!scene.isNull() && PageWidth() != 0)
        ShowPageView(newWidth / PageWidth());
}

void OfdThumbnailPage::ShowSelectFlag(bool flag)
{
    if (selected == flag)
        return;
    selected = flag;
    viewport()->update();
}

void OfdThumbnailPage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Also on the framed thumbnail: the reading view may have moved on
    // since, and the press brings its page back.
    ShowSelectFlag(true);
    emit SignalShowSelectFlag(this);
}

void OfdThumbnailPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: the page is shown already.
    event->accept();
}

void OfdThumbnailPage::wheelEvent(QWheelEvent* event)
{
    // For the panel's scroll area.
    event->ignore();
}

void OfdThumbnailPage::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
}

void OfdThumbnailPage::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
    if (!selected)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(_pageSelectPen);
    painter.drawRect(QRectF(0, 0, width(), height()));
}
