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
#include <cmath>
#include <numeric>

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
    lineChars.clear();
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

namespace {
// Closed edges: a rectangle without width or height (a drag exactly level
// or upright) touches what it runs along or across.
bool Touches(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && a.right() >= b.left() && a.top() <= b.bottom() && a.bottom() >= b.top();
}

// The point stands in the line's band, within the height of the line's
// characters nearest to it across.
bool OnLineCharacters(const QRectF& line, const QVector<QRectF>& chars, const QPointF& point)
{
    if (point.y() < line.top() || point.y() > line.bottom())
        return false;
    const auto across = [&point](const QRectF& c) {
        return qMax(qreal(0), qMax(c.left() - point.x(), point.x() - c.right()));
    };
    qreal nearest = -1;
    for (const QRectF& c : chars) {
        if (nearest < 0 || across(c) < nearest)
            nearest = across(c);
    }
    for (const QRectF& c : chars) {
        if (across(c) == nearest && point.y() >= c.top() && point.y() <= c.bottom())
            return true;
    }
    return false;
}

// The lines of a page's characters in the frame its text reads in (its
// TextFrame): those the text tool selects and the copy reads, line for
// line.
QVector<PdfImageListView::TextLine> UprightLines(const QVector<QPdfiumPage::TextChar>& chars,
                                                 const QTransform& upright)
{
    QVector<QRectF> boxes;
    boxes.reserve(chars.size());
    for (const QPdfiumPage::TextChar& c : chars)
        boxes.append(upright.mapRect(c.box));
    return PdfImageListView::BuildLines(boxes);
}
} // namespace

QVector<PdfImageListView::TextLine> PdfImageListView::BuildLines(const QVector<QRectF>& chars)
{
    // A page draws its characters in any order (a form fills its fields
    // after its labels, jumping back left): lines are made of where the
    // characters stand. Taken from left to right, each character joins the
    // line it continues, the one it overlaps most in height, else it
    // begins one.
    QVector<int> order;
    order.reserve(chars.size());
    for (int i = 0; i < chars.size(); ++i) {
        const QRectF& c = chars.at(i);
        if (std::isfinite(c.x()) && std::isfinite(c.y()) && std::isfinite(c.width()) && std::isfinite(c.height()))
            order.append(i);
    }
    std::stable_sort(order.begin(), order.end(), [&chars](int a, int b) {
        const QRectF ca = chars.at(a).normalized();
        const QRectF cb = chars.at(b).normalized();
        return ca.x() != cb.x() ? ca.x() < cb.x() : ca.y() < cb.y();
    });
    QVector<TextLine> built;
    for (int index : order) {
        const QRectF c = chars.at(index).normalized();
        int best = -1;
        qreal bestOverlap = 0;
        for (int i = 0; i < built.size(); ++i) {
            const QRectF& line = built.at(i).box;
            // Side by side for the most part of the smaller one's height:
            // rows of a form set close, whose boxes overlap at their edges,
            // stay apart.
            const qreal overlap = qMin(line.bottom(), c.bottom()) - qMax(line.top(), c.top());
            const qreal size = qMin(line.height(), c.height());
            if (overlap < MinLineOverlap * size)
                continue;
            // Next along the line: not set back over its end further than a
            // tight pair of characters is (a character stacked below
            // another begins a line of its own), nor a column away.
            if (c.left() < line.right() - MaxSetBack * size || c.left() > line.right() + MaxLineGap * size)
                continue;
            if (best < 0 || overlap > bestOverlap) {
                best = i;
                bestOverlap = overlap;
            }
        }
        if (best < 0) {
            built.append(TextLine{c, {c}, {index}});
        } else {
            built[best].box = built.at(best).box.united(c);
            built[best].chars.append(c);
            built[best].indices.append(index);
        }
    }
    std::stable_sort(built.begin(), built.end(), [](const TextLine& a, const TextLine& b) {
        return a.box.y() != b.box.y() ? a.box.y() < b.box.y() : a.box.x() < b.box.x();
    });
    return built;
}

QVector<QRectF> PdfImageListView::BuildTextLines(const QVector<QRectF>& chars)
{
    QVector<QRectF> boxes;
    for (const TextLine& line : BuildLines(chars))
        boxes.append(line.box);
    return boxes;
}

QRectF PdfImageListView::SelectedLinePart(const QRectF& line, const QVector<QRectF>& chars, const QPointF& press,
                                          const QPointF& pointer)
{
    const QRectF drag = QRectF(press, pointer).normalized();
    if (press == pointer || !Touches(drag, line))
        return QRectF();
    // A line the drag spans from above to below is reached wherever the
    // drag crosses it. One where the drag begins or ends is reached only
    // when that end stands within the height of the line's character
    // nearest to it across: a line's box reaches as far as its tallest
    // character, over the edge of the line beside it.
    const bool spanned = drag.top() < line.top() && line.bottom() < drag.bottom();
    if (!spanned && !chars.isEmpty() && !OnLineCharacters(line, chars, press)
        && !OnLineCharacters(line, chars, pointer))
        return QRectF();
    // The press's line from the press on, towards the pointer; the
    // pointer's line up to the pointer, from the side facing the press;
    // the lines between whole; on one line, between the two.
    const qreal right = line.x() + line.width();
    const qreal cx = qBound(line.x(), pointer.x(), right);
    const qreal bx = qBound(line.x(), press.x(), right);
    const bool pressOn = line.top() <= press.y() && press.y() <= line.bottom();
    const bool pointerOn = line.top() <= pointer.y() && pointer.y() <= line.bottom();
    qreal start = 0;
    qreal end = 0;
    if (pointer.y() < press.y()) {
        start = pressOn ? bx : right;
        end = pointerOn ? cx : line.x();
    } else {
        start = pressOn ? bx : line.x();
        end = pointerOn ? cx : right;
    }
    QRectF part = QRectF(start, line.y(), end - start, line.height()).normalized();
    if (!(part.width() > 0))
        return QRectF();
    if (chars.isEmpty())
        return part;
    // As tall as the characters it takes (those whose middle it holds), so
    // that it takes none of a line beside it; without any, nothing.
    QRectF taken;
    for (const QRectF& c : chars) {
        const qreal middle = c.center().x();
        if (middle >= part.left() && middle <= part.right())
            taken = taken.isNull() ? c : taken.united(c);
    }
    if (taken.isNull())
        return QRectF();
    part.setTop(taken.top());
    part.setBottom(taken.bottom());
    return part;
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

QTransform PdfImageListView::TextFrame(const QPdfiumPage& page, const QVector<QPdfiumPage::TextChar>& chars)
{
    const QTransform unturned = UprightFrame(page.turn(), QSizeF(page.width(), page.height()));
    if (unturned.isIdentity())
        return unturned;
    // How many words read left to right in each frame: from the middle of
    // a word's first character to that of its last.
    int shown = 0;
    int upright = 0;
    for (int k = 0; k < chars.size();) {
        int end = k + 1;
        while (end < chars.size() && chars.at(end).word == chars.at(k).word)
            ++end;
        if (end - k > 1) {
            const QPointF from = chars.at(k).box.center();
            const QPointF to = chars.at(end - 1).box.center();
            const auto reads = [](const QPointF& step) { return step.x() > qAbs(step.y()); };
            shown += reads(to - from) ? 1 : 0;
            upright += reads(unturned.map(to) - unturned.map(from)) ? 1 : 0;
        }
        k = end;
    }
    return shown > upright ? QTransform() : unturned;
}

void PdfImageListView::initTextBoundTextRect(int row)
{
    if (row < 0) {
        QVector<int> order(lines.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return lines.at(a).y() < lines.at(b).y(); });
        QVector<QRectF> sorted;
        QVector<QVector<QRectF>> sortedChars;
        for (int i : order) {
            sorted.append(lines.at(i));
            sortedChars.append(lineChars.value(i));
        }
        lines = sorted;
        lineChars = sortedChars;
        return;
    }
    lines.clear();
    lineChars.clear();
    upright = QTransform();
    if (document == nullptr)
        return;
    // A turned page's text mostly runs across its picture as it does on
    // the page unturned, sometimes level as the page is shown: its lines
    // are made, and selected, in the frame it reads in.
    const QPdfiumPage page = document->page(row);
    const QVector<QPdfiumPage::TextChar> chars = page.textChars();
    upright = TextFrame(page, chars);
    for (const TextLine& line : UprightLines(chars, upright)) {
        lines.append(line.box);
        lineChars.append(line.chars);
    }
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
        const QRectF part = SelectedLinePart(line, lineChars.value(i), press, pointer);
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

QString PdfImageListView::LinePartText(const QVector<QPdfiumPage::TextChar>& chars, const TextLine& line,
                                       const QRectF& part)
{
    QString text;
    int previous = -1;
    for (int k = 0; k < line.chars.size() && k < line.indices.size(); ++k) {
        const QRectF& box = line.chars.at(k);
        const qreal middle = box.center().x();
        if (middle < part.left() || middle > part.right() || line.indices.at(k) >= chars.size())
            continue;
        const QPdfiumPage::TextChar& c = chars.at(line.indices.at(k));
        if (previous >= 0) {
            // Words a blank parts, or a gap (a form's fields, which the
            // library reads as lines of their own), keep a blank between.
            const QPdfiumPage::TextChar& before = chars.at(line.indices.at(previous));
            const QRectF& beforeBox = line.chars.at(previous);
            if (c.word != before.word
                && (before.spaceAfter || box.left() - beforeBox.right() > WordGap * qMin(box.height(), beforeBox.height())))
                text += QLatin1Char(' ');
        }
        text += c.text;
        previous = k;
    }
    return text;
}

void PdfImageListView::onCopySelecttext()
{
    QStringList parts;
    const ImageItemModel* pages = qobject_cast<ImageItemModel*>(model());
    if (pages != nullptr && document != nullptr) {
        const QMap<int, QMap<int, QRectF>>& selections = pages->selections();
        for (auto row = selections.cbegin(); row != selections.cend(); ++row) {
            // The page's lines as the selection made them: its characters
            // are taken line by line, not by the rectangle alone, which
            // may reach over a line beside.
            const QPdfiumPage page = document->page(row.key());
            const QVector<QPdfiumPage::TextChar> chars = page.textChars();
            const QTransform frame = TextFrame(page, chars);
            const QVector<TextLine> rowLines = UprightLines(chars, frame);
            for (auto part = row.value().cbegin(); part != row.value().cend(); ++part) {
                const QRectF shown = part.value().normalized();
                if (!(shown.width() > 0) || part.key() < 0 || part.key() >= rowLines.size())
                    continue;
                const QString text = LinePartText(chars, rowLines.at(part.key()), frame.mapRect(shown));
                if (!text.isEmpty())
                    parts << text;
            }
        }
    }
    // Nothing selected: what the clipboard holds stays there.
    if (parts.isEmpty())
        return;
    // Linux line ends: pasted text keeps no stray carriage returns.
    QApplication::clipboard()->setText(parts.join(QLatin1Char('\n')), QClipboard::Clipboard);
}

void PdfImageListView::setSelectTextStatus(int kind)
{
    if (ImageItemModel* pages = qobject_cast<ImageItemModel*>(model()))
        pages->setSelectTextStatus(SelectTextStatus_t(kind));
    viewport()->update();
}
