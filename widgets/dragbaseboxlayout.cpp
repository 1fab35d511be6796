/*
 * Lets the children of a box-layout container be reordered by drag and drop. A mouse press takes
 * the draggable child under the cursor out of the layout and runs a blocking QDrag. Each move
 * finds the nearest remaining item, and the subclass's adjustIndicator shows a bar there and sets
 * dropIndex. A drop reinserts the widget at dropIndex. If the drag ends outside the container, the
 * ChildRemoved event sent when the QDrag child is deleted puts the widget back at dragIndex. A
 * cancel inside the container is caught after exec returns.
 */
#include "widgets/dragbaseboxlayout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <climits>

InvisibleWidget::InvisibleWidget(QWidget* parent)
    : QWidget(parent)
{
}

DragBaseBoxLayout::DragBaseBoxLayout(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    // The container filters its own events so that it sees ChildRemoved when the QDrag, its child,
    // is deleted.
    installEventFilter(this);
}

DragBaseBoxLayout::~DragBaseBoxLayout()
{
    dragWidget = nullptr;
    for (QPointer<InvisibleWidget>& indicator : indicators)
        indicator = nullptr;
}

void DragBaseBoxLayout::addWidget(QWidget* widget)
{
    if (layout())
        layout()->addWidget(widget);
}

void DragBaseBoxLayout::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    startDrag();
}

void DragBaseBoxLayout::startDrag()
{
    QWidget* widget = QApplication::widgetAt(QCursor::pos());
    // widgetAt gives the innermost widget, so a press on a child of a draggable widget finds no
    // layout index and starts nothing.
    if (!widget || !widget->property("candrag").toBool() || !layout())
        return;
    const int index = layout()->indexOf(widget);
    if (index < 0)
        return;

    dragIndex = index;
    dragWidget = widget;
    const QMargins margins = layout()->contentsMargins();
    dragMargins[0] = margins.left();
    dragMargins[1] = margins.top();
    dragMargins[2] = margins.right();
    dragMargins[3] = margins.bottom();

    // The pixmap is grabbed and the hot spot taken before hiding, so the image shows the widget
    // and sits under the pointer where it was pressed.
    const QPixmap image = widget->grab();
    const QPoint hotSpot = widget->mapFromGlobal(QCursor::pos());
    widget->hide();
    // Removed while dragging, so the layout closes the gap and dropIndex counts only the remaining
    // items.
    layout()->removeWidget(widget);

    QMimeData* mime = new QMimeData;
    mime->setData(mimeType, QByteArray());
    QDrag* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(image);
    drag->setHotSpot(hotSpot);
    restorePending = false;
    // Blocks until the drop or the cancel; dragLeaveEvent and dragMoveEvent toggle restorePending
    // meanwhile.
    drag->exec(Qt::MoveAction);
    // Deleting the drag removes a child: a drag that left the container is
    // put back by the event filter then.
    delete drag;
    // A drag cancelled over the container was neither dropped nor left: put
    // the widget back rather than lose it.
    if (dragWidget && layout() && layout()->indexOf(dragWidget) < 0)
        restoreDraggedWidget(dragIndex);
    restorePending = false;
    // With dragWidget null, acceptsDrag refuses any later drag of this mime type until this
    // container starts one again.
    dragWidget = nullptr;
}

bool DragBaseBoxLayout::eventFilter(QObject* watched, QEvent* event)
{
    // Only a ChildRemoved that comes after a drag left the container counts; the flag is cleared
    // first so that the widget is restored once.
    if (watched == this && event->type() == QEvent::ChildRemoved && restorePending) {
        restorePending = false;
        restoreDraggedWidget(dragIndex);
    }
    return QWidget::eventFilter(watched, event);
}

void DragBaseBoxLayout::restoreDraggedWidget(int index)
{
    if (!dragWidget || !layout())
        return;
    // QBoxLayout keeps the position; other layouts can only append.
    if (QBoxLayout* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(index, dragWidget);
    else
        layout()->addWidget(dragWidget);
    dragWidget->show();
}

int DragBaseBoxLayout::findItemAt(const QPoint& pos) const
{
    QLayout* box = layout();
    if (!box || box->count() == 0)
        return -1;
    int best = -1;
    int bestDistance = INT_MAX;
    // Example: item centres at (50,20) and (150,20), pos (110,25): distances are 65 and 45, so
    // index 1 is returned. Items without a widget, such as spacers, are always candidates.
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem* item = box->itemAt(i);
        if (item->widget() && !item->widget()->isVisibleTo(this))
            continue;
        const QPoint delta = item->geometry().center() - pos;
        const int distance = delta.manhattanLength();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void DragBaseBoxLayout::highlightWidget(QWidget*, const QPoint& pos)
{
    adjustIndicator(pos, findItemAt(pos));
}

QRect DragBaseBoxLayout::extendedItemGeometry(int index, Qt::Orientation orientation) const
{
    QLayout* box = layout();
    if (!box || index < 0 || index >= box->count())
        return QRect();
    QRect rect = box->itemAt(index)->geometry();
    const QRect whole = box->geometry();
    const bool row = orientation == Qt::Horizontal;
    // Stretching the end items to the layout's edges lets a pointer over the outer margin still
    // map onto the first or last item; for example, a first item at x 10..90 in a layout starting
    // at 0 becomes 0..90.
    if (index == 0) {
        if (row)
            rect.setLeft(whole.left());
        else
            rect.setTop(whole.top());
    } else if (index == box->count() - 1) {
        if (row)
            rect.setRight(whole.right());
        else
            rect.setBottom(whole.bottom());
    }
    return rect;
}

void DragBaseBoxLayout::showIndicator(Indicator indicator, const QRect& rect,
                                      const QPalette& palette)
{
    QPointer<InvisibleWidget>& widget = indicators[indicator];
    // Each indicator is made on first use and reused afterwards; the QPointer clears itself if the
    // widget is deleted.
    if (!widget) {
        // Parented afterwards, with child events suppressed, so that making
        // it never looks like the end of a drag to the event filter.
        widget = new InvisibleWidget;
        widget->setAttribute(Qt::WA_NoChildEventsForParent);
        widget->setParent(this);
    }
    // Fill and palette are set on every call, so the caller's colour always applies; raise keeps
    // the bar above the items.
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
    widget->setGeometry(rect);
    widget->show();
    widget->raise();
}

void DragBaseBoxLayout::hideIndicator(Indicator indicator)
{
    if (indicators[indicator])
        indicators[indicator]->hide();
}

void DragBaseBoxLayout::hideAllIndicators()
{
    for (int i = IndicatorLeft; i <= IndicatorBottom; ++i)
        hideIndicator(Indicator(i));
}

bool DragBaseBoxLayout::beginIndicator(int index, Indicator shown)
{
    if (index == -1) {
        hideAllIndicators();
        return false;
    }
    dropIndex = index;
    // IndicatorLeft..IndicatorBottom cover all four enum values, 0 to 3.
    for (int i = IndicatorLeft; i <= IndicatorBottom; ++i) {
        if (i != shown)
            hideIndicator(Indicator(i));
    }
    return true;
}

int DragBaseBoxLayout::margin() const
{
    return marginValue;
}

void DragBaseBoxLayout::setMargin(int value)
{
    marginValue = value;
    if (!layout())
        return;
    // Without a dragged widget the margin grows by 0.
    const int width = dragWidget ? dragWidget->width() : 0;
    const int height = dragWidget ? dragWidget->height() : 0;
    QMargins margins = layout()->contentsMargins();
    // Left and right sides grow by the dragged widget's width, top and bottom sides by its height.
    switch (dropSide) {
    case IndicatorLeft:
        margins.setLeft(margins.left() + width);
        break;
    case IndicatorTop:
        margins.setTop(margins.top() + height);
        break;
    case IndicatorRight:
        margins.setRight(margins.right() + width);
        break;
    case IndicatorBottom:
        margins.setBottom(margins.bottom() + height);
        break;
    default:
        break;
    }
    layout()->setContentsMargins(margins);
}

void DragBaseBoxLayout::setImageTransparency(QImage& image, int alpha)
{
    if (image.depth() != 32)
        return;
    // alpha & 0xff wraps out-of-range values: 300 becomes 44 and -1 becomes 255; the result is the
    // top byte of each 32-bit pixel.
    const quint32 alphaBits = quint32(alpha & 0xff) << 24;
    for (int y = 0; y < image.height(); ++y) {
        quint32* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] & 0x00ffffffu) | alphaBits;
    }
}

bool DragBaseBoxLayout::acceptsDrag(const QMimeData* mime) const
{
    return mime && mime->hasFormat(mimeType) && dragWidget;
}

void DragBaseBoxLayout::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag enter must be accepted for move events to follow, so it takes the same path and
    // already places the indicator.
    dragMoveEvent(event);
}

void DragBaseBoxLayout::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // The pointer is back over the container, so a later ChildRemoved must not restore at the old
    // place.
    restorePending = false;
    highlightWidget(dragWidget, event->pos());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void DragBaseBoxLayout::dragLeaveEvent(QDragLeaveEvent*)
{
    // If the drag now ends outside, deleting the QDrag in startDrag triggers the restore at
    // dragIndex.
    restorePending = true;
    hideAllIndicators();
}

void DragBaseBoxLayout::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Only the row's or column's own indicator can be showing here.
    hideAllIndicators();
    // Once the widget is back in the layout, the check after exec in startDrag finds it and does
    // not restore it again.
    restoreDraggedWidget(dropIndex);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
