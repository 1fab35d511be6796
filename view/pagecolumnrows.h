#ifndef PAGECOLUMNROWS_H
#define PAGECOLUMNROWS_H

#include <QLabel>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QSharedPointer>
#include <QVector>

class OfdPageScene;

// The rows of a scrolling column of pages, each page with its number below
// it, as a vertical box of rows would stack them. Every row has its place
// from the start; page widgets (Page) and number labels exist only for the
// rows near the view, made and dropped by the column's owner through Sync.
template <class Page>
class PageColumnRows
{
public:
    struct Row
    {
        QSharedPointer<OfdPageScene> scene;
        QRect pageRect;
        int numberTop = 0;
        Page* page = nullptr;
        QLabel* number = nullptr;
    };

    // One row per scene, sizes not yet known.
    void Reset(const QList<QSharedPointer<OfdPageScene> >& scenes)
    {
        rows.clear();
        rows.reserve(scenes.size());
        for (const QSharedPointer<OfdPageScene>& scene : scenes) {
            Row row;
            row.scene = scene;
            rows.append(row);
        }
    }

    // Stacks the rows top to bottom, each page `left` pixels in and as big
    // as size(scene) says, with `spacing` between a page, its number and
    // the next row; the number is as tall as a label in `column`. Returns
    // the column's height.
    template <class SizeOf>
    int Stack(QWidget* column, int left, int spacing, SizeOf size)
    {
        numberHeight = QLabel(QStringLiteral("0"), column).sizeHint().height();
        int top = 0;
        for (Row& row : rows) {
            row.pageRect = QRect(QPoint(left, top), size(row.scene));
            row.numberTop = top + row.pageRect.height() + spacing;
            top = row.numberTop + numberHeight + spacing;
        }
        return top;
    }

    // Widgets for the rows within `margin` pixels of [top, bottom] (make),
    // none for the others (drop).
    template <class Make, class Drop>
    void Sync(int top, int bottom, int margin, Make make, Drop drop)
    {
        for (int i = 0; i < rows.size(); ++i) {
            Row& row = rows[i];
            const bool near = row.pageRect.top() <= bottom + margin && row.numberTop + numberHeight >= top - margin;
            if (near && row.page == nullptr)
                make(i);
            else if (!near && row.page != nullptr)
                drop(row);
        }
    }

    // Scrolls the area as little as brings the row's page and its number
    // into view (the column laid out first); the owner's sync follows from
    // the scroll.
    void ScrollTo(QScrollArea* area, QLayout* columnLayout, int index) const
    {
        columnLayout->activate();
        QRect rect = rows.at(index).pageRect;
        rect.setBottom(qMax(rect.bottom(), rows.at(index).numberTop + numberHeight - 1));
        area->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height() / 2);
    }

    bool Has(int index) const { return index >= 0 && index < rows.size(); }
    Page* PageAt(int index) const { return Has(index) ? rows.at(index).page : nullptr; }
    QRect RectAt(int index) const { return Has(index) ? rows.at(index).pageRect : QRect(); }
    // -1 for a page of no row.
    int IndexOf(const Page* page) const
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).page == page)
                return i;
        }
        return -1;
    }
    // The pages that exist, in column order.
    QList<Page*> Pages() const
    {
        QList<Page*> pages;
        for (const Row& row : rows) {
            if (row.page != nullptr)
                pages.append(row.page);
        }
        return pages;
    }

    QVector<Row> rows;
    int numberHeight = 0;
};

#endif // PAGECOLUMNROWS_H
