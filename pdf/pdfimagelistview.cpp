#include "pdf/pdfimagelistview.h"
#include "pdf/imageitemdelegate.h"
#include "pdf/imageitemmodel.h"
#include "platform/pdfium/qpdfium.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

PdfImageListView::PdfImageListView(QWidget* parent)
    : QListView(parent)
{
    verticalScrollBar()->setCursor(Qt::ArrowCursor);
    horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    QAction* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // Several PDF tabs live in one window: the shortcut is the focused
    // list's own.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &PdfImageListView::onCopySelecttext);
    addAction(copy);
    setToolBarType(ToolBarType_Hand);
}

void PdfImageListView::setPdf(QPdfium* pdf)
{
    document = pdf;
    lines.clear();
    linePage = -1;
    upright = QTransform();
}

void PdfImageListView::setToolBarType(int type)
{
    tool = type;
    if (type == ToolBarType_Hand) {
        viewport()->setCursor(Qt::OpenHandCursor);
        setMouseTracking(false);
    } else if (type == ToolBarType_Text) {
        viewport()->setCursor(Qt::ArrowCursor);
        // The I-beam over text needs moves without a button.
        setMouseTracking(true);
    }
}

void PdfImageListView::setCusScrollTo(const QModelIndex& index, ScrollHint hint)
{
    QListView::scrollTo(index, hint);
    if (index.isValid())
        notePlacedRow(index.row());
}

void PdfImageListView::notePlacedRow(int row)
{
    placedRow = row;
    placedValue = verticalScrollBar()->value();
    if (ImageItemDelegate* pages = pageDelegate())
        pages->updateCurrentPage();
}

int PdfImageListView::readingRow() const
{
    const int count = model() != nullptr ? model()->rowCount() : 0;
    const int height = viewport()->height();
    if (count <= 0 || height <= 0)
        return -1;
    const auto rowRect = [this](int row) { return visualRect(model()->index(row, 0)); };
    // Rows stand top to bottom: the first one reaching into the view.
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (rowRect(middle).bottom() < 0)
            low = middle + 1;
        else
            high = middle;
    }
    int most = -1;
    int mostSeen = 0;
    bool placedSeen = false;
    for (int row = low; row < count; ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() >= height)
            break;
        const int seen = qMin(rect.bottom() + 1, height) - qMax(rect.top(), 0);
        if (seen > mostSeen) {
            most = row;
            mostSeen = seen;
        }
        if (row == placedRow && seen > 0)
            placedSeen = true;
    }
    if (placedSeen && verticalScrollBar()->value() == placedValue)
        return placedRow;
    return most;
}

void PdfImageListView::setPageScale(double scale)
{
    ImageItemDelegate* pages = pageDelegate();
    if (pages == nullptr)
        return;
    // The reader stays on the page being read, whatever else comes into
    // view around it.
    const int reading = readingRow();
    const QPoint middle = viewport()->rect().center();
    // The middle may fall between two pages: the nearest page above or
    // below then holds the point.
    QModelIndex row = indexAt(middle);
    for (int step = 1; !row.isValid() && step <= 2 * spacing() + 1; ++step) {
        row = indexAt(middle + QPoint(0, step));
        if (!row.isValid())
            row = indexAt(middle - QPoint(0, step));
    }
    const double before = pages->getPdfScaled();
    const QPointF onPage = row.isValid() ? (middle - pageOrigin(row)) / before : QPointF();
    pages->setPdfScaled(scale);
    if (!row.isValid()) {
        notePlacedRow(reading);
        return;
    }
    // Lay the rows out at the new size now, with the scroll bars' new ranges
    // (a scroll bar that comes or goes changes the view's middle too).
    doItemsLayout();
    updateGeometries();
    // The point at the middle lies on another page than the one read (the
    // middle of many pages shown small): keeping it would take the reader
    // there. The page read is shown from its top, as a jump shows it.
    if (reading >= 0 && row.row() != reading) {
        setCusScrollTo(model()->index(reading, 0), PositionAtTop);
        return;
    }
    const QPointF now = pageOrigin(row) + onPage * pages->getPdfScaled();
    const QPoint shift = (now - viewport()->rect().center()).toPoint();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + shift.y());
    notePlacedRow(reading);
}

void PdfImageListView::scrollTo(const QModelIndex&, ScrollHint)
{
    // Clicks and current-index changes must not move the pages.
}

ImageItemDelegate* PdfImageListView::pageDelegate() const
{
    return qobject_cast<ImageItemDelegate*>(itemDelegate());
}

QPointF PdfImageListView::pageOrigin(const QModelIndex& row) const
{
    const QRect item = visualRect(row);
    const ImageItemDelegate* pages = pageDelegate();
    if (pages == nullptr)
        return QPointF(item.left() + ImageItemDelegate::FrameMargin, item.top() + ImageItemDelegate::FrameMargin);
    return pages->pageRectIn(item, row.row()).topLeft();
}

void PdfImageListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        emit signalCancelFullScreen();
    event->accept();
}

void PdfImageListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed = true;
        lastDragPoint = event->globalPos();
        if (tool == ToolBarType_Hand) {
            viewport()->setCursor(Qt::ClosedHandCursor);
        } else if (tool == ToolBarType_Text) {
            if (model() != nullptr)
                QMetaObject::invokeMethod(model(), "clearSelectTextRect", Qt::QueuedConnection);
            viewport()->update();
            pressPos = event->pos();
            pressedRow = indexAt(event->pos());
            pressOrigin = pressedRow.isValid() ? pageOrigin(pressedRow) : QPointF();
        }
    }
    QListView::mousePressEvent(event);
}

void PdfImageListView::mouseMoveEvent(QMouseEvent* event)
{
    if (tool == ToolBarType_Hand && pressed) {
        const QPoint delta = event->globalPos() - lastDragPoint;
        if (qAbs(delta.x()) >= HandDragThreshold || qAbs(delta.y()) >= HandDragThreshold) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
            lastDragPoint = event->globalPos();
        }
    } else if (tool == ToolBarType_Text) {
        textToolMove(event->pos());
    }
    QListView::mouseMoveEvent(event);
}

void PdfImageListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (tool == ToolBarType_Hand)
        viewport()->setCursor(Qt::OpenHandCursor);
    pressed = false;
    lastDragPoint = event->globalPos();
    QListView::mouseReleaseEvent(event);
}

QVector<QRectF> PdfImageListView::BuildTextLines(const QVector<QRectF>& chars)
{
    QVector<QRectF> built;
    if (chars.isEmpty())
        return built;
    qreal top = chars.first().y();
    qreal bottom = chars.first().bottom();
    qreal left = chars.first().x();
    for (int i = 1; i <= chars.size(); ++i) {
        const QRectF& previous = chars.at(i - 1);
        const bool last = i == chars.size();
        if (!last) {
            const QRectF& c = chars.at(i);
            if (!(c.y() > bottom || top > c.bottom())) {
                bottom = qMax(bottom, c.bottom());
                top = qMin(top, c.y());
                continue;
            }
        }
        built.append(QRectF(left, top, previous.right() - left, bottom - top));
        if (!last) {
            top = chars.at(i).y();
            bottom = chars.at(i).bottom();
            left = chars.at(i).x();
        }
    }
    std::stable_sort(built.begin(), built.end(), [](const QRectF& a, const QRectF& b) { return a.y() < b.y(); });
    return built;
}

QRectF PdfImageListView::SelectedLinePart(const QRectF& line, const QPointF& press, const QPointF& pointer)
{
    const QRectF drag = QRectF(press, pointer).normalized();
    if (drag.width() <= 0 || drag.height() <= 0 || !drag.intersects(line))
        return QRectF();
    const qreal right = line.x() + line.width();
    const qreal cx = qBound(line.x(), pointer.x(), right);
    const qreal bx = qBound(line.x(), press.x(), right);
    const bool inPress = line.contains(press);
    qreal start = 0;
    qreal end = 0;
    if (pointer.y() < press.y()) {
        start = inPress ? bx : right;
        end = line.y() <= pointer.y() ? cx : line.x();
    } else {
        start = inPress ? bx : line.x();
        end = pointer.y() <= line.y() + line.height() ? cx : right;
    }
    const QRectF part = QRectF(start, line.y(), end - start, line.height()).normalized();
    return part.width() > 0 ? part : QRectF();
}

QTransform PdfImageListView::UprightFrame(int turn, const QSizeF& shown)
{
    switch (turn) {
    case 90:
        return QTransform(0, -1, 1, 0, 0, shown.width());
    case 180:
        return QTransform(-1, 0, 0, -1, shown.width(), shown.height());
    case 270:
        return QTransform(0, 1, -1, 0, shown.height(), 0);
    default:
        return QTransform();
    }
}

void PdfImageListView::initTextBoundTextRect(int row)
{
    if (row < 0) {
        std::stable_sort(lines.begin(), lines.end(), [](const QRectF& a, const QRectF& b) { return a.y() < b.y(); });
        return;
    }
    lines.clear();
    upright = QTransform();
    if (document == nullptr)
        return;
    // A turned page's text runs across its picture as it does on the page
    // unturned: its lines are made, and selected, there.
    const QPdfiumPage page = document->page(row);
    upright = UprightFrame(page.turn(), QSizeF(page.width(), page.height()));
    QVector<QRectF> boxes = page.getTextRects(0, -1);
    for (QRectF& box : boxes)
        box = upright.mapRect(box);
    lines = BuildTextLines(boxes);
}

void PdfImageListView::textToolMove(const QPoint& pos)
{
    const QModelIndex row = indexAt(pos);
    if (!row.isValid())
        return;
    if (row.row() != linePage) {
        initTextBoundTextRect(row.row());
        linePage = row.row();
    }
    const ImageItemDelegate* pages = pageDelegate();
    const double scale = pages != nullptr ? pages->getPdfScaled() : 1.0;
    const QPointF origin = pageOrigin(row);
    // Viewport points to the unturned page, in points.
    const QTransform toUpright = QTransform::fromTranslate(-origin.x(), -origin.y())
                                 * QTransform::fromScale(1 / scale, 1 / scale) * upright;
    const QTransform toShown = upright.inverted();
    // The press point moves with the content scrolled since the press.
    QPointF press = pressPos;
    if (pressedRow.isValid())
        press += pageOrigin(pressedRow) - pressOrigin;
    const QPointF pointer = toUpright.map(QPointF(pos));
    press = toUpright.map(press);

    bool over = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF& line = lines.at(i);
        if (line.contains(pointer))
            over = true;
        if (!pressed || model() == nullptr)
            continue;
        const QRectF part = SelectedLinePart(line, press, pointer);
        TextBoundSelectInfo_t info;
        info.index = i;
        if (!part.isEmpty())
            info.rect = toShown.mapRect(part);
        model()->setData(row, QVariant::fromValue(info), ImageItemModel::SelectionRole);
    }
    if (pressed)
        viewport()->update();
    viewport()->setCursor(over ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void PdfImageListView::onCopySelecttext()
{
    QStringList parts;
    const ImageItemModel* pages = qobject_cast<ImageItemModel*>(model());
    if (pages != nullptr && document != nullptr) {
        const QMap<int, QMap<int, QRectF>>& selections = pages->selections();
        for (auto row = selections.cbegin(); row != selections.cend(); ++row) {
            const QPdfiumPage page = document->page(row.key());
            for (const QRectF& part : row.value()) {
                if (part.normalized().width() > 0)
                    parts << page.text(part.normalized());
            }
        }
    }
    // Linux line ends: pasted text keeps no stray carriage returns.
    QApplication::clipboard()->setText(parts.join(QLatin1Char('\n')), QClipboard::Clipboard);
}

void PdfImageListView::setSelectTextStatus(int kind)
{
    if (ImageItemModel* pages = qobject_cast<ImageItemModel*>(model()))
        pages->setSelectTextStatus(SelectTextStatus_t(kind));
    viewport()->update();
}
