/*
 * Draws each row of the parent list view as one PDF page rendered through QPdfium at the current
 * scale. setPdfium reads every page size once, and these sizes drive sizeHint and pageRectIn.
 * Rendered images are cached by row, keeping only a window around the row being painted. An image
 * cached at an older scale is drawn stretched while a queued signal renders it anew. Painting also
 * follows the view's reading row, emitting page-change signals, and overlays text marks and the
 * selection taken from model roles.
 */
#include "pdf/imageitemdelegate.h"
#include "common/logcategories.h"
#include "pdf/imageitemmodel.h"
#include "pdf/pdfimagelistview.h"
#include "platform/pdfium/qpdfium.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ImageItemDelegate::ImageItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
    background.setImage(QStringLiteral(":/res/pdf/main_back.png"), QPoint(8, 8));
    // Queued so the re-render runs after the current paint returns, not inside paint.
    connect(this, &ImageItemDelegate::signalChangedImageScaled, this, &ImageItemDelegate::onChangedImageScaled,
            Qt::QueuedConnection);
}

QListView* ImageItemDelegate::listView() const
{
    return qobject_cast<QListView*>(parent());
}

void ImageItemDelegate::setPdfium(QPdfium* pdf)
{
    // Cached images belong to the old document's rows.
    cache.clear();
    document = pdf;
    pageCount = pdf != nullptr ? pdf->pageCount() : 0;
    // Pages differ in size and turn: each row is laid out and drawn as its
    // own page.
    pageSizes.clear();
    pageSizes.reserve(pageCount);
    for (int i = 0; i < pageCount; ++i) {
        const QPdfiumPage page = pdf->page(i);
        pageSizes.append(QSizeF(page.width(), page.height()));
    }
    // Clearing both makes the next paint emit the page signal again.
    currentPage = -1;
    lastPaintedRow = -1;
    if (QListView* view = listView())
        view->reset();
}

QSizeF ImageItemDelegate::getPageSize(int row) const
{
    if (row >= 0 && row < pageSizes.size())
        return pageSizes.at(row);
    // A document without that page has no size for it.
    return document != nullptr ? QSizeF() : QSizeF(612.0, 858.0);
}

double ImageItemDelegate::ScaleInUse(double value)
{
    // Clamps value into [MinScale, MaxScale].
    return value > MaxScale ? MaxScale : qMax(value, MinScale);
}

void ImageItemDelegate::setPdfScaled(double value)
{
    scale = ScaleInUse(value);
    if (QListView* view = listView())
        view->reset();
}

QRect ImageItemDelegate::pageRectIn(const QRect& item, int row) const
{
    const QSizeF size = getPageSize(row);
    const int width = int(std::ceil(scale * size.width()));
    const int height = int(std::ceil(scale * size.height()));
    // Centres the page in the item, and is zero when the item is narrower. Example, with
    // FrameMargin 10: item 300, page 200 gives 40, so the page starts 50 from the item's left.
    const int offset = qMax(0, (item.width() - width - 2 * FrameMargin) / 2);
    return QRect(item.left() + offset + FrameMargin, item.top() + FrameMargin, width, height);
}

QSize ImageItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QSizeF size = getPageSize(index.row());
    // Matches pageRectIn: the scaled page rounded up, plus FrameMargin on each side.
    return QSize(int(std::ceil(scale * size.width())) + 2 * FrameMargin,
                 int(std::ceil(scale * size.height())) + 2 * FrameMargin);
}

QImage ImageItemDelegate::renderPage(int row) const
{
    if (document == nullptr)
        return QImage();
    // A page too large for one image at this scale is drawn from the
    // largest image it renders to, stretched over its place.
    const QPdfiumPage page = document->page(row);
    return page.image(QPdfiumPage::ScaleWithin(QSizeF(page.width(), page.height()), scale));
}

void ImageItemDelegate::trackCurrentPage(int row) const
{
    if (row == lastPaintedRow)
        return;
    lastPaintedRow = row;
    updateCurrentPage();
}

void ImageItemDelegate::updateCurrentPage() const
{
    auto* view = qobject_cast<PdfImageListView*>(listView());
    if (view == nullptr)
        return;
    const int reading = view->readingRow();
    // Emits the 1-based page and the total only when the view has a reading row and it differs
    // from the last one emitted.
    if (reading >= 0 && reading != currentPage) {
        currentPage = reading;
        emit const_cast<ImageItemDelegate*>(this)->signalChangedImagePage(currentPage + 1, pageCount);
    }
}

void ImageItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || document == nullptr)
        return;
    const int row = index.row();
    trackCurrentPage(row);

    QImage image;
    auto cached = cache.constFind(row);
    if (cached != cache.constEnd()) {
        image = cached->image;
        // A stale image is drawn now and the row is rendered again later.
        if (!qFuzzyCompare(cached->scale, scale))
            emit const_cast<ImageItemDelegate*>(this)->signalChangedImageScaled(row);
    } else {
        image = renderPage(row);
        cache.insert(row, ImageItem{scale, image});
    }
    // Runs after the insert, so the painted row itself is always kept; only rows in [row -
    // CacheBehind, row + CacheAhead) stay.
    for (auto it = cache.begin(); it != cache.end();) {
        if (it.key() >= row + CacheAhead || it.key() < row - CacheBehind)
            it = cache.erase(it);
        else
            ++it;
    }

    const QRect item = option.rect;
    const QRect pageRect = pageRectIn(item, row);
    // The background spans the item's full height and the page's width plus both margins.
    const QRect frame(pageRect.left() - FrameMargin, item.top(), pageRect.width() + 2 * FrameMargin, item.height());
    painter->save();
    background.draw(painter, frame, 255);
    // drawImage scales the image to pageRect, so an image rendered smaller is stretched over it.
    if (!image.isNull())
        painter->drawImage(pageRect, image);
    painter->restore();

    const QPointF origin = pageRect.topLeft();
    // Each overlay runs in its own save and restore, so pen changes in the marks do not reach the
    // selection.
    painter->save();
    paintMarks(painter, origin, index);
    painter->restore();
    painter->save();
    paintSelection(painter, origin, index);
    painter->restore();
}

void ImageItemDelegate::paintMarks(QPainter* painter, const QPointF& origin, const QModelIndex& index) const
{
    const QMap<int, TextBoundStatus_t> marks = index.data(ImageItemModel::MarkRole).value<QMap<int, TextBoundStatus_t>>();
    for (const TextBoundStatus_t& line : marks) {
        for (SelectTextStatus_t kind : {SelectTextStatus_StrikeOut, SelectTextStatus_Underline, SelectTextStatus_Highlight}) {
            for (const QRectF& mark : line.getSelectStatusTextRectf(kind)) {
                const QRectF r = mark.normalized();
                if (r.width() <= 0)
                    continue;
                // Mark rectangles are in page units, mapped by scale and offset by the page's
                // origin.
                const QRectF on(origin.x() + r.x() * scale, origin.y() + r.y() * scale, r.width() * scale,
                                r.height() * scale);
                switch (kind) {
                case SelectTextStatus_StrikeOut:
                    painter->setPen(Qt::red);
                    painter->drawLine(QPointF(on.left(), on.center().y()), QPointF(on.right(), on.center().y()));
                    break;
                case SelectTextStatus_Underline:
                    painter->setPen(QColor(120, 236, 120));
                    painter->drawLine(on.bottomLeft(), on.bottomRight());
                    break;
                case SelectTextStatus_Highlight:
                    painter->setPen(Qt::NoPen);
                    painter->fillRect(on, QColor(255, 255, 18, 50));
                    break;
                }
            }
        }
    }
}

void ImageItemDelegate::paintSelection(QPainter* painter, const QPointF& origin, const QModelIndex& index) const
{
    const QMap<int, QRectF> parts = index.data(ImageItemModel::SelectionRole).value<QMap<int, QRectF>>();
    painter->setPen(Qt::NoPen);
    for (const QRectF& part : parts) {
        const QRectF r = part.normalized();
        if (r.width() <= 0)
            continue;
        painter->fillRect(QRectF(origin.x() + r.x() * scale, origin.y() + r.y() * scale, r.width() * scale,
                                 r.height() * scale),
                          QColor(0, 122, 204, 100));
    }
}

void ImageItemDelegate::onChangedImageScaled(int row)
{
    // Removed first, so with no document or an invalid row no stale entry remains.
    cache.remove(row);
    if (document == nullptr || row < 0 || row >= pageCount)
        return;
    cache.insert(row, ImageItem{scale, renderPage(row)});
    // Otherwise the stretched old image would stay until something else
    // repaints the row.
    if (QListView* view = listView()) {
        if (view->model() != nullptr)
            view->update(view->model()->index(row, 0));
    }
}

void ImageItemDelegate::onArrowRect(QRect rect)
{
    QListView* view = listView();
    if (view == nullptr || document == nullptr)
        return;
    const int rows = view->model() != nullptr ? view->model()->rowCount() : 0;
    // Checks every row's visual rect against rect, and for each that meets it maps rect back to
    // page units and logs that page's text.
    for (int row = 0; row < rows; ++row) {
        const QRect item = view->visualRect(view->model()->index(row, 0));
        if (!item.intersects(rect))
            continue;
        const QPointF origin = pageRectIn(item, row).topLeft();
        // The inverse of the mapping paint uses: subtract the page's origin, then divide by scale.
        const QRectF onPage((rect.left() - origin.x()) / scale, (rect.top() - origin.y()) / scale,
                            rect.width() / scale, rect.height() / scale);
        const QPdfiumPage page = document->page(row);
        qCDebug(lcPdf) << "page" << row + 1 << onPage << page.text(onPage);
    }
}
