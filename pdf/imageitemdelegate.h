#ifndef IMAGEITEMDELEGATE_H
#define IMAGEITEMDELEGATE_H

#include "widgets/spliter9gridimage.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QStyledItemDelegate>
#include <QVector>

class QPdfium;
class QListView;

// Paints each row of the PDF page list: a nine-grid frame with the page
// image 8 px inside it, then the row's marks and text selection. Pages are
// rendered on first paint and a few rows around the painted one are kept;
// after a change of scale a row is first drawn from its old image and
// re-rendered by a queued call once that paint is over.
//
// Every row has the size of its own page at the current scale, in its own
// orientation (the page's turn applied). The page image of a row lies in
// pageRectIn(item, row); the text tool and the marks use the same place.
class ImageItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct ImageItem
    {
        double scale = 0;
        QImage image;
    };

    static const int FrameMargin = 8;
    // Rows kept around the painted row g: g - CacheBehind .. g + CacheAhead - 1.
    static const int CacheBehind = 10;
    static const int CacheAhead = 10;
    static constexpr double MinScale = 0.1;
    static constexpr double MaxScale = 3.0;

    // parent is the page list, which the delegate lays out again when the
    // document or the scale changes.
    explicit ImageItemDelegate(QObject* parent = nullptr);

    // Not owned. Empties the cache and reads every page's size.
    void setPdfium(QPdfium* document);
    // The scale pages are drawn at for a wanted one: within MinScale ..
    // MaxScale.
    static double ScaleInUse(double scale);
    // Clamped to MinScale .. MaxScale. Cached images stay until re-rendered.
    void setPdfScaled(double scale);
    double getPdfScaled() const { return scale; }
    // That page's size in points as it is shown (turned); 0 x 0 for a row
    // that is no page, 612 x 858 before any document.
    QSizeF getPageSize(int row) const;
    int getPageCount() const { return pageCount; }
    // 0-based page being read (PdfImageListView::readingRow) as the last
    // paint or updateCurrentPage found it; -1 before.
    int getCurrentPage() const { return currentPage; }
    // Asks the page list for the page being read now; signalChangedImagePage
    // when it changed.
    void updateCurrentPage() const;
    // Where the page image of that row lies in an item of that rectangle:
    // the page at the current scale, its frame centred in the item and
    // never left of it, the image FrameMargin inside the frame.
    QRect pageRectIn(const QRect& item, int row) const;
    QList<int> cachedRows() const { return cache.keys(); }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void signalChangedImageScaled(int row);
    void signalChangedImagePage(int curpage, int totalpage);

public slots:
    void onChangedImageScaled(int row);
    // Diagnostic: logs the text under rect (viewport coordinates) of the
    // rows it covers. Nothing connects it.
    void onArrowRect(QRect rect);

private:
    QListView* listView() const;
    QImage renderPage(int row) const;
    void trackCurrentPage(int row) const;
    void paintMarks(QPainter* painter, const QPointF& origin, const QModelIndex& index) const;
    void paintSelection(QPainter* painter, const QPointF& origin, const QModelIndex& index) const;

    int pageCount = 0;
    double scale = 1.0;
    // Page sizes in points, in page order.
    QVector<QSizeF> pageSizes;
    QPdfium* document = nullptr;
    // Its draw is not const.
    mutable Spliter9GridImage background;
    // Painting is const to Qt; these record what the last paint found.
    mutable int currentPage = -1;
    mutable int lastPaintedRow = -1;
    mutable QMap<int, ImageItem> cache;
};

#endif // IMAGEITEMDELEGATE_H
