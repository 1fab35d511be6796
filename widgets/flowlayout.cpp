/*
 * Wraps its items into rows. doLayout serves both heightForWidth, which only measures, and
 * setGeometry, which also places the items. Gaps come from the given spacing; if that is negative,
 * from the parent's style or the parent layout; and if that gives -1, from each widget's own
 * style. The layout owns its items and deletes them on destruction.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , hSpacing(hSpacing)
    , vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

// Without a parent, smartSpacing gives -1 until the layout is installed in a widget or nested in
// another layout.
FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : hSpacing(hSpacing)
    , vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(items);
    items.clear();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items.append(item);
}

int FlowLayout::horizontalSpacing() const
{
    return hSpacing >= 0 ? hSpacing : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return vSpacing >= 0 ? vSpacing : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::count() const
{
    return items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // QList::value returns null past the end, which is how callers walking itemAt find the last
    // item.
    return items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // Asks for no more space than the size hint.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The zero height does not matter: doLayout uses only the x range and the top of the rect.
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    // The widest and tallest single item plus the margins, i.e. the size at one item per row.
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    size += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    return size;
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(),
                                     -margins.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    const int spacingX = horizontalSpacing();
    const int spacingY = verticalSpacing();

    for (QLayoutItem* item : items) {
        const QWidget* widget = item->widget();
        int gapX = spacingX;
        if (gapX == -1 && widget)
            gapX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                  Qt::Horizontal);
        int gapY = spacingY;
        if (gapY == -1 && widget)
            gapY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                  Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + gapX;
        // An item wraps only when it would pass the right edge and the row already holds
        // something, so an item wider than the area still gets a row to itself. Example: area x
        // 0..99, items 40 wide, gap 10: the items go at x 0 and 50, and the third one (100+40 >
        // 99) starts a new row.
        if (x + hint.width() > area.right() && rowHeight > 0) {
            x = area.x();
            y = y + rowHeight + gapY;
            nextX = x + hint.width() + gapX;
            rowHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // y already includes the top margin, so this is the full height from the rect's top, bottom
    // margin included.
    return y + rowHeight - rect.y() + margins.bottom();
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (!owner)
        return -1;
    // A layout on a widget takes the style's metric; a nested layout takes its parent layout's
    // spacing.
    if (owner->isWidgetType()) {
        QWidget* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}
