/*
 * Shows one page as a cached picture of its scene. SetScene, SetPageZoomRate and Rotate drop the
 * picture and resize the widget to the page. A paint with no picture, or with one older than the
 * scene's content revision, asks the owning cell to RequestRender. The organiser's tick then calls
 * ShowPageContent, which draws the scene and records the revision. Mouse presses and moves go out
 * as signals. A right-button release opens a menu built from the owner's state, and the choice is
 * emitted as SignalMenuAction.
 */
#include "organiser/mergepageview.h"

#include "common/logcategories.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "organiser/formmergeitem.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

MergePageView::MergePageView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // Safe because paintEvent covers the whole rect, with white or with the picture, so no
    // background erase is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MergePageView::~MergePageView() = default;

void MergePageView::SetScene(const QSharedPointer<OfdPageScene>& pageScene)
{
    scene = pageScene;
    image = QImage();
    if (!scene.isNull())
        scene->TryCreateScene(false);
    // Resizes the widget for the new page's size at the current zoom and turn.
    SetPageZoomRate(zoom);
}

int MergePageView::GetPageID() const
{
    return scene.isNull() ? 0 : scene->GetPageID();
}

QString MergePageView::GetPageText() const
{
    return scene.isNull() ? QString() : scene->GetPageText();
}

QImage MergePageView::RenderAt(double imageZoom) const
{
    if (scene.isNull())
        return QImage();
    // Items built only for this picture go again at once, so that a long
    // document does not keep every page it scrolled past.
    const bool wasBuilt = scene->IsBuilt();
    const QImage picture = OfdPageRender::RenderImage(*scene, OfdRenderParam::AtZoom(imageZoom, rotation));
    // The items are dropped only if this call built them and the scene allows it; items that
    // others built stay.
    if (!wasBuilt && scene->IsReleasable())
        scene->ReleaseItems();
    return picture;
}

bool MergePageView::HasPageImage() const
{
    // A picture drawn before the scene's content revision moved counts as none, though paintEvent
    // still shows it.
    return !image.isNull() && !scene.isNull() && scene->GetContentRevision() == imageRevision;
}

void MergePageView::ShowPageContent()
{
    if (scene.isNull() || HasPageImage())
        return;
    image = RenderAt(zoom);
    imageRevision = scene->GetContentRevision();
    if (image.isNull())
        qCWarning(lcOrganiser) << "thumbnail: page" << GetPageID() << "gave no picture";
    update();
}

QSize MergePageView::ViewSize(const QSharedPointer<OfdPageScene>& pageScene, double zoom, int rotation)
{
    // A page with no pixel size gets a 210 by 297 default. At zoom 0.5 that is 105 by 148 (148.5
    // truncated). A turn of 90 or 270 gives 148 by 105. Each side is clamped to 1..20000.
    double width = 210, height = 297;
    if (!pageScene.isNull() && pageScene->GetPageWidthPixel() > 0 && pageScene->GetPageHeightPixel() > 0) {
        width = pageScene->GetPageWidthPixel();
        height = pageScene->GetPageHeightPixel();
    }
    const QSize size(qBound(1, int(width * zoom), 20000), qBound(1, int(height * zoom), 20000));
    return rotation == 90 || rotation == 270 ? size.transposed() : size;
}

void MergePageView::SetPageZoomRate(double newZoom)
{
    // Exact comparison: the same zoom keeps the picture, while any change drops it and it is made
    // again.
    if (newZoom != zoom)
        image = QImage();
    zoom = newZoom;
    setFixedSize(ViewSize(scene, zoom, rotation));
}

void MergePageView::Rotate(int degrees)
{
    if (degrees == rotation)
        return;
    image = QImage();
    rotation = degrees;
    SetPageZoomRate(zoom);
    update();
}

QPixmap MergePageView::GetPageImage(float imageZoom)
{
    // Counts the pictures handed out; nothing else here reads it.
    ++grabCount;
    return QPixmap::fromImage(RenderAt(imageZoom));
}

void MergePageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image.isNull()) {
        // Seen before its picture is made: blank until the organiser's
        // next tick makes it.
        painter.fillRect(rect(), Qt::white);
        if (owner != nullptr && !scene.isNull())
            owner->RequestRender();
        return;
    }
    if (image.size() == size())
        painter.drawImage(0, 0, image);
    else
        painter.drawImage(rect(), image);
    // The page changed since (a mark drawn in the reading view): shown as
    // it was until the organiser's next tick draws it anew.
    if (owner != nullptr && !HasPageImage())
        owner->RequestRender();
}

void MergePageView::mousePressEvent(QMouseEvent* event)
{
    emit SignalMosueDown(this, event);
}

void MergePageView::mouseMoveEvent(QMouseEvent* event)
{
    emit SignalMosueMove(this, event);
}

void MergePageView::mouseReleaseEvent(QMouseEvent* event)
{
    // The menu opens on release, not press; the press has already gone out as SignalMosueDown for
    // selection.
    if (event->button() == Qt::RightButton)
        ShowContextMenu(event);
}

void MergePageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted so double clicks stop here.
    event->accept();
}

// Copy and Cut appear only when the owner's page is selected. The three paste entries appear only
// when the clipboard holds pages, and Delete comes last when the page is selected. For example, a
// selected page with an empty clipboard gives Copy, Cut, Delete. With no owner the list is empty
// and no menu shows.
QList<QPair<QString, int> > MergePageView::GetMenuEntries() const
{
    QList<QPair<QString, int> > entries;
    if (owner == nullptr)
        return entries;
    const bool selected = owner->IsSelected();
    if (selected) {
        entries.append(qMakePair(QStringLiteral("复制"), int(MenuActionType_Copy)));
        entries.append(qMakePair(QStringLiteral("剪切"), int(MenuActionType_Cut)));
    }
    if (owner->IsPageInClipboard()) {
        entries.append(qMakePair(QStringLiteral("粘贴--本页之前"), int(MenuActionType_PasteBefore)));
        entries.append(qMakePair(QStringLiteral("粘贴--本页之后"), int(MenuActionType_PasteAfter)));
        entries.append(qMakePair(QStringLiteral("粘贴--替换本页"), int(MenuActionType_PasteReplace)));
    }
    if (selected)
        entries.append(qMakePair(QStringLiteral("删除"), int(MenuActionType_Delete)));
    return entries;
}

void MergePageView::ShowContextMenu(QMouseEvent* event)
{
    const QList<QPair<QString, int> > entries = GetMenuEntries();
    if (entries.isEmpty())
        return;
    QMenu menu;
    for (const auto& entry : entries)
        menu.addAction(entry.first)->setData(entry.second);
    // The menu waits in its own loop; meanwhile the cell may go, or show
    // another page, and the choice is then for nothing.
    const QPointer<MergePageView> alive(this);
    const QSharedPointer<PageItemParam> page = owner != nullptr ? owner->GetPageParam() : QSharedPointer<PageItemParam>();
    QAction* chosen = menu.exec(event->globalPos());
    if (alive && chosen != nullptr && owner != nullptr && owner->GetPageParam() == page)
        DealMenuAction(chosen);
}

void MergePageView::DealMenuAction(QAction* action)
{
    auto info = QSharedPointer<PageMenuInfo>::create();
    // The chosen entry's action number, kept in the QAction's data.
    info->action = action->data().toInt();
    info->item = owner;
    emit SignalMenuAction(this, info);
}
