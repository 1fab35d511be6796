#include "annot/ofdgraphicsannottext.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescene.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <cmath>
#include <optional>

// ---- lines

namespace {

// Columns of a character that is no TAB, by its first UTF-16 unit.
int OwnColumns(QChar unit)
{
    return unit.unicode() > 127 ? 2 : 1;
}

// The unit at i is the second half of a character beyond the basic plane
// (a surrogate pair): one character with the unit before it.
bool IsPairTail(const QString& text, int i)
{
    return i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate();
}

// The columns the unit at i adds to its line: a character's, by its first
// unit, none for the second half of a pair.
int UnitColumns(const QString& text, int i)
{
    return IsPairTail(text, i) ? 0 : OwnColumns(text.at(i));
}

} // namespace

QVector<int> OfdTextLine::Columns(const QString& line, int* end)
{
    QVector<int> columns;
    columns.reserve(line.size());
    int counter = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (IsPairTail(line, i)) {
            columns.append(columns.last());
        } else if (line.at(i) == QLatin1Char('\t')) {
            columns.append(counter);
            counter = (counter / 4 + 1) * 4;
        } else {
            columns.append(counter);
            counter += OwnColumns(line.at(i));
        }
    }
    if (end != nullptr)
        *end = counter;
    return columns;
}

namespace {

// Space that a layout lets reach past the edge of a line (a TAB apart).
bool IsHangingSpace(QChar unit)
{
    return unit != QLatin1Char('\t') && unit.isSpace() && unit.decompositionTag() != QChar::NoBreak;
}

int NextBoundary(QTextBoundaryFinder& finder, int position)
{
    finder.setPosition(position);
    const int next = finder.toNextBoundary();
    return next < 0 ? finder.string().size() : next;
}

// Lays out one wrapped line of text from start, as a text layout does:
// words (or, anywhere, characters) are taken in while they end within
// maxColumns, the first one whatever its width; spaces are taken in after
// the last word that fits. The end of the line; overflow tells whether
// what it takes in is wider than maxColumns.
int LayOutLine(const QString& text, int start, int maxColumns, QTextBoundaryFinder& breaks, bool* overflow)
{
    int column = 0;  // spaces not taken in yet included
    int taken = 0;   // columns taken in
    int spaces = 0;  // columns of spaces not taken in yet
    bool any = false;
    int position = start;
    const auto end = [&](int at) {
        *overflow = taken > maxColumns;
        return at;
    };
    while (position < text.size()) {
        const QChar unit = text.at(position);
        if (unit == QLatin1Char('\t')) {
            // Taken in with the spaces before it, unless they cross the edge;
            // the line ends after a TAB that crosses it.
            if (any && column > maxColumns)
                return end(position);
            any = any || spaces > 0;
            column = (column / 4 + 1) * 4;
            ++position;
            if (any && column > maxColumns)
                return end(position);
            taken = column;
            spaces = 0;
            any = true;
        } else if (IsHangingSpace(unit)) {
            while (position < text.size() && IsHangingSpace(text.at(position))) {
                column += OwnColumns(text.at(position));
                spaces += OwnColumns(text.at(position));
                ++position;
            }
            // Spaces wider than a whole line end it.
            if (spaces > maxColumns)
                return end(position);
        } else {
            const int next = NextBoundary(breaks, position);
            int stop = position;
            int reach = column;
            while (stop < next && text.at(stop) != QLatin1Char('\t') && !IsHangingSpace(text.at(stop)))
                reach += UnitColumns(text, stop++);
            if (any && reach > maxColumns)
                return end(position);
            column = reach;
            taken = reach;
            spaces = 0;
            any = true;
            position = stop;
        }
    }
    return end(position);
}

} // namespace

QVector<int> OfdTextLine::Wrap(const QString& line, int maxColumns)
{
    QVector<int> starts{0};
    if (maxColumns <= 0)
        return starts;
    // A line that fits whole is laid out whole.
    int width = 0;
    Columns(line, &width);
    if (width <= maxColumns)
        return starts;
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, line);
    std::optional<QTextBoundaryFinder> characters;
    int start = 0;
    for (;;) {
        bool overflow = false;
        int end = LayOutLine(line, start, maxColumns, words, &overflow);
        // A word wider than the line is broken between its characters.
        if (overflow) {
            if (!characters)
                characters.emplace(QTextBoundaryFinder::Grapheme, line);
            end = LayOutLine(line, start, maxColumns, *characters, &overflow);
        }
        if (end >= line.size())
            return starts;
        starts.append(end);
        start = end;
    }
}

QStringList OfdTextLine::Lines(const QString& text, int maxColumns)
{
    QStringList parts = text.split(QLatin1Char('\n'));
    // A line feed at the very end starts no line.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    QStringList lines;
    for (QString part : qAsConst(parts)) {
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        const QVector<int> starts = Wrap(part, maxColumns);
        for (int i = 0; i < starts.size(); ++i)
            lines << part.mid(starts[i], i + 1 < starts.size() ? starts[i + 1] - starts[i] : -1);
    }
    return lines;
}

void OfdTextLine::parse(QList<OfdTextLine>& lines, const QString& text, double lineHeight, int maxColumns)
{
    if (text.isEmpty())
        return;
    const double column = lineHeight * 0.5;
    const QStringList wrapped = Lines(text, maxColumns);
    for (const QString& part : wrapped) {
        OfdTextLine line;
        QList<int> columns;
        const QVector<int> all = Columns(part);
        for (int i = 0; i < part.size(); ++i) {
            // A text object places glyphs: a TAB has none, so it is written
            // as a space reaching to the next tab stop.
            line.text += part.at(i) == QLatin1Char('\t') ? QChar(QLatin1Char(' ')) : part.at(i);
            // One spacing a character: a surrogate pair is one.
            if (!IsPairTail(part, i))
                columns.append(all.at(i));
        }
        // Runs of equal advances are written once with their count.
        QStringList runs;
        for (int i = 1; i < columns.size();) {
            const int step = columns[i] - columns[i - 1];
            int count = 1;
            while (i + count < columns.size() && columns[i + count] - columns[i + count - 1] == step)
                ++count;
            const QString value = QString::number(step * column, 'g', 6);
            runs << (count == 1 ? value : QStringLiteral("g %1 %2").arg(count).arg(value));
            i += count;
        }
        line.deltaX = runs.join(QLatin1Char(' '));
        lines.append(line);
    }
}

int OfdTextLine::WidestLine(const QString& text, int* lineCount, int maxColumns)
{
    const QStringList lines = Lines(text, maxColumns);
    int widest = 0;
    for (const QString& line : lines) {
        int end = 0;
        Columns(line, &end);
        // What reaches past the edge of a wrapped line is spaces only.
        widest = qMax(widest, maxColumns > 0 ? qMin(end, maxColumns) : end);
    }
    if (lineCount != nullptr)
        *lineCount = lines.size();
    return widest;
}

namespace {

// The width a box needs for lines of so many columns: the text begins one
// indent into it, and ends as far from its right edge.
double BoxWidth(int columns, double column, double indent)
{
    return columns * column + 2 * indent;
}

// Puts every character of a typing box where the saved annotation draws
// it: at its columns, narrowed where the saved text's font narrows it, in
// the written font and colour whatever was pasted.
class WrittenLayout : public QSyntaxHighlighter
{
public:
    WrittenLayout(QTextDocument* document, const QFont& font, double column, double indent, double least)
        : QSyntaxHighlighter(document), font(font), column(column), indent(indent), least(least)
    {
    }

    // The box's width for the text as it stands: as made, or as wide as
    // its widest line needs. Known while a change is laid out, so the
    // lines changed are laid out once, for the width the change gives.
    double Right()
    {
        const int revision = document()->revision();
        if (revision != rightRevision) {
            rightRevision = revision;
            right = qMax(least, BoxWidth(OfdTextLine::WidestLine(document()->toPlainText(), nullptr, wrap), column,
                                         indent));
        }
        return right;
    }

    // Lines wrap at so many columns; 0: nowhere. The layout wraps them
    // where Wrap does: each character's advance is its columns, and half a
    // column more than the columns fits.
    void SetWrap(int columns)
    {
        wrap = columns;
        rightRevision = -1;
        document()->setTextWidth(columns > 0 ? indent + (columns + 0.5) * column : -1);
    }

    void Follow()
    {
        const int key = Key(Right());
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block.userState() != key)
                rehighlightBlock(block);
        }
    }

protected:
    void highlightBlock(const QString& text) override
    {
        // Each line notes the width it was laid out for.
        const double right = Right();
        setCurrentBlockState(Key(right));
        // The columns on each line the text wraps into, and where each line
        // ends.
        QVector<int> columns;
        QVector<int> lineEnd;
        const QVector<int> wrapped = OfdTextLine::Wrap(text, wrap);
        for (int w = 0; w < wrapped.size(); ++w) {
            const int end = w + 1 < wrapped.size() ? wrapped[w + 1] : text.size();
            columns += OfdTextLine::Columns(text.mid(wrapped[w], end - wrapped[w]));
            lineEnd += QVector<int>(end - wrapped[w], end);
        }
        // The written characters: a surrogate pair is one.
        QVector<int> starts;
        for (int i = 0; i < text.size(); ++i) {
            if (!IsPairTail(text, i))
                starts.append(i);
        }
        for (int k = 0; k < starts.size(); ++k) {
            const int i = starts.at(k);
            // A TAB reaches the next tab stop by itself: the layout's stops
            // are the columns the space written for it reaches.
            if (text.at(i) == QLatin1Char('\t'))
                continue;
            const int length = i + 1 < text.size() && IsPairTail(text, i + 1) ? 2 : 1;
            const QString character = text.mid(i, length);
            const int own = OwnColumns(text.at(i));
            const int at = columns.at(i);
            // The saved text gives a character room up to the next one on
            // its line, the last one up to the box's right edge.
            const bool last = k + 1 >= starts.size() || starts.at(k + 1) >= lineEnd.at(i);
            const double room = last ? right - at * column : (columns.at(starts.at(k + 1)) - at) * column;
            QFont drawn = font;
            const OfdGraphicsText::Fit fit = OfdGraphicsText::CharacterFit(font, character, room);
            if (fit.scale != 1)
                drawn.setStretch(qRound(fit.scale * 100));
            // In the layout's 64ths of a pixel, so that roundings never add up.
            const int from = qRound(at * column * 64);
            const int to = qRound((at + own) * column * 64);
            const double natural = QFontMetricsF(drawn).horizontalAdvance(character);
            drawn.setLetterSpacing(QFont::AbsoluteSpacing, (to - from) / 64.0 - natural);
            QTextCharFormat format;
            format.setFont(drawn, QTextCharFormat::FontPropertiesAll);
            format.setForeground(QColor(255, 0, 0));
            setFormat(i, length, format);
        }
    }

private:
    // The width and the wrapping a line was laid out for.
    int Key(double width) const { return int(qHash(qMakePair(qRound(width * 64), wrap))); }

    QFont font;
    double column;
    double indent;
    double least;
    int wrap = 0;
    int rightRevision = -1;
    double right = 0;
};

// The box typed into: one at a time, as the keyboard goes to one place.
QGraphicsTextEdit* typingBox = nullptr;

} // namespace

// ---- the typing box

QGraphicsTextEdit::QGraphicsTextEdit(QGraphicsItem* parent) : QGraphicsTextItem(parent) {}

QGraphicsTextEdit::QGraphicsTextEdit(const QString& text, QGraphicsItem* parent) : QGraphicsTextItem(text, parent) {}

QGraphicsTextEdit::~QGraphicsTextEdit()
{
    Watch(false);
}

void QGraphicsTextEdit::Watch(bool on)
{
    if (on == watching || QCoreApplication::instance() == nullptr)
        return;
    // Typing in one box ends it in any other.
    if (on && typingBox != nullptr)
        typingBox->EndEditing();
    watching = on;
    typingBox = on ? this : nullptr;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

QGraphicsTextEdit* QGraphicsTextEdit::Typed()
{
    return typingBox;
}

void QGraphicsTextEdit::BeginEditing(Qt::FocusReason reason)
{
    setTextInteractionFlags(Typing);
    Watch(true);
    setFocus(reason);
}

void QGraphicsTextEdit::EndEditing()
{
    Watch(false);
    if (hasFocus())
        clearFocus();
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    // Not focusable: the scene cannot hand the focus back either when its
    // view gets the keyboard again.
    setTextInteractionFlags(Qt::NoTextInteraction);
}

bool QGraphicsTextEdit::IsInside(const QWidget* pressed, const QPoint& globalPoint) const
{
    if (scene() == nullptr)
        return false;
    for (QGraphicsView* view : scene()->views()) {
        QWidget* surface = view->viewport();
        if (!surface->isVisible() || (pressed != surface && !pressed->isAncestorOf(surface)))
            continue;
        const QPoint local = surface->mapFromGlobal(globalPoint);
        if (surface->rect().contains(local) && sceneBoundingRect().contains(view->mapToScene(local)))
            return true;
    }
    return false;
}

bool QGraphicsTextEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A press reaches the widget under the mouse, and then its parents
    // when that leaves it: each is asked whether the point is in the box.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && watched->isWidgetType()
        && !IsInside(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->globalPos()))
        EndEditing();
    return QGraphicsTextItem::eventFilter(watched, event);
}

void QGraphicsTextEdit::SetTextSize(const QPointF& a, const QPointF& b)
{
    const QRectF box = QtHelper::ToRectF(a, b);
    prepareGeometryChange();
    frame = QRectF(0, 0, box.width(), box.height());
}

void QGraphicsTextEdit::FollowWrittenForm(const QFont& font, double columnWidth, double lineHeight, double indent,
                                          double least)
{
    // Characters one by one, as the saved text draws them: no kerning, no
    // ligature.
    QFont base = font;
    base.setKerning(false);
    base.setStyleStrategy(QFont::PreferNoShaping);
    setFont(base);
    QTextDocument* text = document();
    // What is written is the plain text: pasted rich text would bring
    // paragraphs of its own.
    for (QObject* child : findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->metaObject()->indexOfProperty("acceptRichText") >= 0)
            child->setProperty("acceptRichText", false);
    }
    QTextOption option = text->defaultTextOption();
    option.setTabStopDistance(4 * columnWidth);
    // Where lines wrap (SetWrapColumns), they wrap as Wrap says.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setDefaultTextOption(option);
    QTextCursor cursor(text);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(block);
    writtenLayout = new WrittenLayout(text, base, columnWidth, indent, least);

    // A line of fixed height puts its baseline where the layout chooses:
    // the top margin moves the first one a line below the top. The box is
    // still empty and has no line to measure, so a copy with one line is.
    QTextFrameFormat frame = text->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setLeftMargin(indent);
    QTextDocument probe;
    probe.setDefaultFont(base);
    probe.setDocumentMargin(0);
    probe.setPlainText(QStringLiteral("M"));
    QTextCursor all(&probe);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(block);
    const QTextBlock first = probe.firstBlock();
    probe.documentLayout()->blockBoundingRect(first);
    if (first.layout()->lineCount() > 0) {
        const QTextLine line = first.layout()->lineAt(0);
        frame.setTopMargin(lineHeight - (first.layout()->position().y() + line.y() + line.ascent()));
    }
    text->rootFrame()->setFrameFormat(frame);
    writtenLineHeight = lineHeight;
    connect(text, &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { KeepWrittenLines(from, added); });
    // Setting up is not a step the user can undo.
    text->clearUndoRedoStacks();
}

void QGraphicsTextEdit::KeepWrittenLines(int from, int added)
{
    QTextDocument* text = document();
    const QTextBlock last = text->findBlock(from + added);
    QTextBlockFormat written;
    written.setLineHeight(writtenLineHeight, QTextBlockFormat::FixedHeight);
    for (QTextBlock block = text->findBlock(from); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::FixedHeight || format.lineHeight() != writtenLineHeight) {
            // Part of the change that brought the block: undone with it.
            QTextCursor cursor(block);
            cursor.joinPreviousEditBlock();
            cursor.mergeBlockFormat(written);
            cursor.endEditBlock();
        }
        if (block == last)
            break;
    }
}

void QGraphicsTextEdit::FollowWidth()
{
    if (writtenLayout != nullptr)
        static_cast<WrittenLayout*>(writtenLayout)->Follow();
}

void QGraphicsTextEdit::SetWrapColumns(int columns)
{
    if (writtenLayout == nullptr)
        return;
    static_cast<WrittenLayout*>(writtenLayout)->SetWrap(columns);
    FollowWidth();
}

bool QGraphicsTextEdit::IsEmpty() const
{
    return document()->isEmpty();
}

QRectF QGraphicsTextEdit::boundingRect() const
{
    return frame;
}

void QGraphicsTextEdit::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The frame shows where to type; a picture of the page shows what the
    // page keeps, which a save writes without it.
    const auto* page = qobject_cast<OfdPageScene*>(scene());
    if (page == nullptr || !page->IsDrawingOutput()) {
        painter->setPen(QPen(QBrush(Qt::blue), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
    }
    QGraphicsTextItem::paint(painter, option, widget);
}

void QGraphicsTextEdit::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (auto* annot = dynamic_cast<OfdGraphicsAnnotText*>(parentItem()))
        annot->Select(event->modifiers() & Qt::ControlModifier);
    // A press in a box whose typing ended begins it again there.
    if (!IsEditing() && event->button() == Qt::LeftButton)
        BeginEditing(Qt::MouseFocusReason);
    QGraphicsTextItem::mousePressEvent(event);
}

void QGraphicsTextEdit::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
}

void QGraphicsTextEdit::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    Q_UNUSED(event)
}

void QGraphicsTextEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!IsEditing() || (key != Qt::Key_PageUp && key != Qt::Key_PageDown)
        || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QGraphicsTextItem::keyPressEvent(event);
        return;
    }
    // Line by line, so the caret keeps its place across the line.
    QTextCursor cursor = textCursor();
    const QTextCursor::MoveMode mode =
        modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const QTextCursor::MoveOperation step = key == Qt::Key_PageUp ? QTextCursor::Up : QTextCursor::Down;
    while (cursor.movePosition(step, mode)) {
    }
    setTextCursor(cursor);
    event->accept();
}

// ---- the annotation

const QString OfdGraphicsAnnotText::FontName = QStringLiteral("宋体");

void OfdGraphicsAnnotText::OnMouseMove(bool leftButton, QPointF point)
{
    if (!leftButton)
        return;
    prepareGeometryChange();
    endPoint = point;
}

void OfdGraphicsAnnotText::OnMouseRlease(QPointF point)
{
    prepareGeometryChange();
    endPoint = point;
    drawEnd = true;
    QRectF box = GetBox();
    const double column = OfdConvert::OfdMMToPixel(LineHeight / 2);
    const double indent = OfdConvert::OfdMMToPixel(Indent);
    // A click: a box of one line where the user clicked. A dragged box ends
    // where the page lets it.
    const bool click = IsClick();
    if (click)
        box = QRectF(startPoint, QSizeF(BoxWidth(ClickColumns, column, indent), TextSize().height()));
    // Inside the page as far as it goes; a clicked box with room for some
    // columns before the page's right edge, a dragged one as wide as it
    // was dragged there, and wide enough for a character.
    const QRectF page = PageArea();
    if (!page.isEmpty() && !click)
        box.setRight(qMax(box.left(), qMin(box.right(), page.right())));
    if (!click)
        box.setWidth(qMax(box.width(), BoxWidth(LeastDraggedColumns, column, indent)));
    if (!page.isEmpty()) {
        const double room = click ? qMax(box.width(), BoxWidth(LeastColumns, column, indent)) : box.width();
        box.moveLeft(qMin(box.left(), page.right() - room));
        box.moveTop(qMin(box.top(), page.bottom() - box.height()));
        box.moveLeft(qMax(box.left(), page.left()));
        box.moveTop(qMax(box.top(), page.top()));
    }
    madeSize = box.size();
    madeByClick = click;
    startPoint = box.topLeft();
    endPoint = box.bottomRight();
    EnableTextInput();
}

QRectF OfdGraphicsAnnotText::PageArea() const
{
    if (ownerScene == nullptr || ownerScene->GetPageRect().isEmpty())
        return QRectF();
    // The box is written Indent further right than it is shown: it keeps
    // that far from the page's right edge, so the written one ends there.
    const QRectF page = ownerScene->GetPageRect().translated(-pos());
    return page.adjusted(0, 0, -OfdConvert::OfdMMToPixel(Indent), 0);
}

void OfdGraphicsAnnotText::EnableTextInput()
{
    if (textItem != nullptr)
        return;
    // A child item: the scene owns it with the annotation.
    textItem = CreateTextItem();
    // A line high at least, to show the caret.
    FitToText();
}

QGraphicsTextEdit* OfdGraphicsAnnotText::CreateTextItem()
{
    auto* edit = new QGraphicsTextEdit(this);
    edit->SetAnnotText(this);
    const QRectF box = GetBox();
    edit->setPos(box.topLeft());
    edit->SetTextSize(startPoint, endPoint);
    edit->setDefaultTextColor(Qt::red);
    // Typed as it is written, the text looks the same once saved and
    // opened again. Fonts are sized in whole pixels, as text drawn from a
    // file is.
    QFont font;
    font.setFamily(FontName);
    font.setPixelSize(qMax(1, qRound(OfdConvert::OfdMMToPixel(FontSize))));
    edit->FollowWrittenForm(font, OfdConvert::OfdMMToPixel(LineHeight / 2), OfdConvert::OfdMMToPixel(LineHeight),
                            OfdConvert::OfdMMToPixel(Indent), box.width());
    edit->BeginEditing(Qt::OtherFocusReason);
    connect(edit->document(), &QTextDocument::contentsChanged, this, [this] {
        FitToText();
        // Typed or erased: the document changes while there is text.
        if (ownerScene != nullptr)
            ownerScene->FollowWritten(this);
    });
    return edit;
}

QSizeF OfdGraphicsAnnotText::TextSize() const
{
    int lines = 1;
    const int columns = OfdTextLine::WidestLine(GetText(), &lines, wrapColumns);
    // As wide as the typing box's layout makes it; below the last line's
    // baseline its descenders need a quarter of a line.
    const double width = BoxWidth(columns, OfdConvert::OfdMMToPixel(LineHeight / 2), OfdConvert::OfdMMToPixel(Indent));
    const double height = (lines + 0.25) * OfdConvert::OfdMMToPixel(LineHeight);
    return QSizeF(width, height);
}

void OfdGraphicsAnnotText::FitToText()
{
    if (textItem == nullptr)
        return;
    const QRectF box = GetBox();
    // A dragged box's lines wrap at its right edge; a clicked one's where
    // the page ends, at no fewer columns than the box was given room for.
    const QRectF page = PageArea();
    const double column = OfdConvert::OfdMMToPixel(LineHeight / 2);
    const double indents = 2 * OfdConvert::OfdMMToPixel(Indent);
    int wrap = 0;
    if (!madeByClick)
        wrap = qMax(int(std::floor((madeSize.width() - indents) / column + 1e-9)), int(LeastDraggedColumns));
    else if (!page.isEmpty())
        wrap = qMax(int(std::floor((page.right() - box.left() - indents) / column + 1e-9)), int(LeastColumns));
    if (wrap != wrapColumns) {
        wrapColumns = wrap;
        textItem->SetWrapColumns(wrap);
    }
    const QSizeF needed = TextSize();
    const QSizeF size(qMax(madeSize.width(), needed.width()), qMax(madeSize.height(), needed.height()));
    // Grown down to the page's bottom, then up.
    QPointF corner = box.topLeft();
    if (!page.isEmpty() && corner.y() + size.height() > page.bottom())
        corner.setY(qMax(page.top(), page.bottom() - size.height()));
    if (corner == box.topLeft() && qFuzzyCompare(box.width(), size.width())
        && qFuzzyCompare(box.height(), size.height()))
        return;
    prepareGeometryChange();
    startPoint = corner;
    endPoint = corner + QPointF(size.width(), size.height());
    textItem->setPos(corner);
    textItem->SetTextSize(startPoint, endPoint);
    textItem->FollowWidth();
}

QString OfdGraphicsAnnotText::GetText() const
{
    return textItem == nullptr ? QString() : textItem->toPlainText();
}

bool OfdGraphicsAnnotText::HoldsText() const
{
    return !GetText().trimmed().isEmpty();
}

void OfdGraphicsAnnotText::Select(bool additive)
{
    if (ownerScene == nullptr || !ownerScene->IsOfdViewType_Select() || oper == nullptr)
        return;
    oper->select(this, additive);
    ownerScene->update();
}

double OfdGraphicsAnnotText::GetDistance(const QPointF& point) const
{
    return GetBox().contains(point - pos()) ? 0 : 1e10;
}

QRectF OfdGraphicsAnnotText::boundingRect() const
{
    return GetBox();
}

void OfdGraphicsAnnotText::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted()) {
        if (textItem != nullptr)
            textItem->setVisible(false);
        return;
    }
    if (textItem != nullptr)
        textItem->setVisible(true);
    if (IsDrawingOutput())
        return;
    const QRectF box = GetBox();
    painter->setPen(QPen(QBrush(Qt::black), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    if (box.width() > 0 && box.height() > 0 && IsSelected())
        DrawRect(painter, box);
}

QSharedPointer<XmlNode> OfdGraphicsAnnotText::GetXmlNode() const
{
    if (!HoldsText())
        return QSharedPointer<XmlNode>();
    const QString text = GetText();
    const QPointF a = OfdConvert::OfdPixelToMM(sceneOffset(startPoint));
    const QPointF b = OfdConvert::OfdPixelToMM(sceneOffset(endPoint));
    const double width = std::abs(a.x() - b.x());
    const QRectF boundary(std::min(a.x(), b.x()) + Indent, std::min(a.y(), b.y()), width, std::abs(a.y() - b.y()));
    QSharedPointer<XmlNode> appearance;
    QSharedPointer<XmlNode> root = CreateAnnotNode(boundary, appearance);

    QList<OfdTextLine> lines;
    OfdTextLine::parse(lines, text, LineHeight, wrapColumns);
    int written = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const OfdTextLine& line = lines.at(i);
        if (line.text.isEmpty())
            continue;
        QSharedPointer<XmlNode> object = XmlNode::Create(QStringLiteral("TextObject"));
        object->AddAttr(QStringLiteral("ID"), QString::number(ObjectId(written++)));
        object->AddAttr(QStringLiteral("Boundary"),
                        QStringLiteral("0 %1 %2 %3").arg(Num(i * LineHeight), Num(width), Num(LineHeight)));
        // A font name: the package writer makes it a font resource of that
        // name and puts the resource's ID here.
        object->AddAttr(QStringLiteral("Font"), FontName);
        object->AddAttr(QStringLiteral("Size"), Num(FontSize));
        QSharedPointer<XmlNode> color = XmlNode::Create(QStringLiteral("FillColor"));
        color->AddAttr(QStringLiteral("Value"), QStringLiteral("255 0 0"));
        object->AddChild(color, false);
        QSharedPointer<XmlNode> code = XmlNode::Create(QStringLiteral("TextCode"));
        code->AddAttr(QStringLiteral("X"), Num(0));
        code->AddAttr(QStringLiteral("Y"), Num(LineHeight));
        code->AddAttr(QStringLiteral("DeltaX"), line.deltaX);
        code->SetText(line.text);
        object->AddChild(code, false);
        appearance->AddChild(object, false);
    }
    return root;
}
