#ifndef OFDGRAPHICSANNOTTEXT_H
#define OFDGRAPHICSANNOTTEXT_H

#include "ofd/render/ofdgraphicsannot.h"

#include <QGraphicsTextItem>
#include <QSizeF>
#include <QStringList>
#include <QVector>

class OfdGraphicsAnnotText;
class QSyntaxHighlighter;

// One line of typed text as written to the document: the characters that
// are written and their advances (DeltaX syntax).
class OfdTextLine
{
public:
    QString text;
    QString deltaX;

    // Splits text at line feeds (a CR before a LF dropped, no line after a
    // final LF, none for an empty text), each of those lines further where
    // it wraps at maxColumns (Wrap; none when 0), and measures each line in
    // columns (Columns). A column is lineHeight / 2 mm.
    static void parse(QList<OfdTextLine>& lines, const QString& text, double lineHeight, int maxColumns = 0);
    // The column at which each UTF-16 unit of one line is written: a
    // character takes 2 columns when above 127, 1 otherwise, and one
    // beyond the basic plane (two units) 2, both its units at its column; a
    // TAB, written as a space, reaches on to the next multiple of 4. With
    // end, also the column after the line's last character.
    static QVector<int> Columns(const QString& line, int* end = nullptr);
    // Where a line of text wraps when no more than maxColumns columns fit,
    // as a text layout wraps it: before the word that would cross the
    // edge, inside a word only where the word alone is wider; spaces that
    // reach past the edge stay at the end of their line, a TAB that does
    // ends it. The start of every part, 0 first; only 0 when maxColumns is
    // 0.
    static QVector<int> Wrap(const QString& line, int maxColumns);
    // The lines of a text split and wrapped as parse splits it, except that
    // an empty text has one, empty line.
    static QStringList Lines(const QString& text, int maxColumns);
    // The columns of the widest line of a text split and wrapped as parse
    // splits it (no line counted wider than maxColumns, when wrapped);
    // with lineCount, also how many lines it has (one at least).
    static int WidestLine(const QString& text, int* lineCount = nullptr, int maxColumns = 0);
};

// The typing box of a free-text annotation, a child item of it.
class QGraphicsTextEdit : public QGraphicsTextItem
{
    Q_OBJECT
public:
    explicit QGraphicsTextEdit(QGraphicsItem* parent = nullptr);
    QGraphicsTextEdit(const QString& text, QGraphicsItem* parent = nullptr);
    ~QGraphicsTextEdit() override;

    // Lays the text out as it is written and as the saved annotation is
    // drawn: in that font (whole pixels), every character in its columns
    // of columnWidth pixels (the last one of a line has room up to the
    // box's right edge, least pixels from its left edge or as far as the
    // widest line needs), lines lineHeight pixels apart, the first
    // baseline one line below the top and every line indented by indent
    // pixels.
    void FollowWrittenForm(const QFont& font, double columnWidth, double lineHeight, double indent, double least);
    // Lays out again the lines laid out while the box had another width.
    void FollowWidth();
    // Wraps the lines at so many columns (none: 0), as the written text is.
    void SetWrapColumns(int columns);

    // The box takes keys from when its typing begins (BeginEditing: made,
    // or pressed in) until the user moves on from it: a press anywhere
    // outside it, on its page, another page, beside them or on any control
    // of the program, ends the typing (EndEditing); only a press in the box
    // begins it again. Presses are watched for as long as it is typed
    // into, also when keys reach it without its having the focus (its
    // scene not active). One box is typed into at a time: typing that
    // begins in one ends in any other.
    // While typed into, the editing keys (arrows, Home, End, Page Up and
    // Down, with Ctrl or Shift too) move the caret as in any text field.
    static constexpr Qt::TextInteractionFlags Typing = Qt::TextEditorInteraction;
    void BeginEditing(Qt::FocusReason reason);
    void EndEditing();
    bool IsEditing() const { return textInteractionFlags() & Qt::TextEditable; }
    // The box typed into now, if any.
    static QGraphicsTextEdit* Typed();

    void SetAnnotText(OfdGraphicsAnnotText* annot) { annotText = annot; }
    OfdGraphicsAnnotText* GetVisualItemAnnotText() const { return annotText; }
    // The frame: (0, 0) and the size of the rectangle spanned by a and b.
    void SetTextSize(const QPointF& a, const QPointF& b);
    bool IsEmpty() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    // Page Up and Page Down go to the first and the last line, as in a text
    // field shorter than its view: they never scroll the pages either.
    void keyPressEvent(QKeyEvent* event) override;
    // Watches the program's presses while the box is typed into.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The press at that point of the screen, made on that widget, lands in
    // the box as one of the scene's views shows it.
    bool IsInside(const QWidget* pressed, const QPoint& globalPoint) const;
    void Watch(bool on);

    // Gives the blocks a change brought (a paste, a drop) the lines of the
    // written form, as typed ones have: a pasted block comes with a line
    // height of its own, the font's, taller than the written one for Han
    // characters.
    void KeepWrittenLines(int from, int added);

    OfdGraphicsAnnotText* annotText = nullptr;
    QRectF frame;
    // The lines' height of the written form; 0 before FollowWrittenForm.
    double writtenLineHeight = 0;
    // Made by FollowWrittenForm; a child of the document.
    QSyntaxHighlighter* writtenLayout = nullptr;
    bool watching = false;
};

// Typed text in a box dragged on the page, or put where the user clicked;
// the typing box opens at the release and takes the keyboard. The box
// grows to hold what is typed (downwards; one put by a click also widens),
// and shrinks back as far as it was made.
class OfdGraphicsAnnotText : public OfdGraphicsAnnot
{
    Q_OBJECT
public:
    // Height of a written line, in millimetres.
    static constexpr double LineHeight = 3.598;
    static constexpr double FontSize = 3.175;
    // How far right of the box the text is written, in millimetres.
    static constexpr double Indent = 0.6;
    // The font the text is written in.
    static const QString FontName;
    // A box made by a click, not a drag: so many columns wide, one line
    // high.
    static constexpr int ClickColumns = 16;
    // A box made by a click keeps room for so many columns up to the
    // page's right edge, where its lines wrap.
    static constexpr int LeastColumns = 8;
    // A dragged box holds a character of two columns at least.
    static constexpr int LeastDraggedColumns = 2;

    int GetAnnotType() override { return AnnotType_Text; }
    QString GetTypeText() const override { return QStringLiteral("Stamp"); }
    QString GetSubtypeText() const override { return QStringLiteral("FreeText"); }
    // Null for a text of blanks only or none.
    QSharedPointer<XmlNode> GetXmlNode() const override;
    bool WritesNothing() const override { return !HoldsText(); }
    double GetDistance(const QPointF& point) const override;
    void OnMouseMove(bool leftButton, QPointF point) override;
    void OnMouseRlease(QPointF point) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void EnableTextInput();
    QGraphicsTextEdit* CreateTextItem();
    QGraphicsTextEdit* GetTextItem() const { return textItem; }
    QString GetText() const;
    // The text has something beyond blanks (spaces, TABs, line ends): a box
    // of blanks only shows nothing and is an empty box.
    bool HoldsText() const;
    // Selects the annotation when its scene is in annotation-select mode.
    void Select(bool additive);
    // The size the box needs to hold the text typed so far, in scene
    // pixels: the longest line's columns and the text's lines, a line at
    // least.
    QSizeF TextSize() const;

private:
    // The page's area the box may take, in the item's coordinates: all but
    // the indent at the right; empty off a page.
    QRectF PageArea() const;
    // Sizes the box to hold its text, its left edge where it is: a dragged
    // box keeps its width and wraps its lines inside it, a clicked one
    // widens up to the page's right edge, where its lines wrap. Either
    // grows downwards, and moves up when it would cross the page's bottom.
    void FitToText();

    QGraphicsTextEdit* textItem = nullptr;
    // The box as made: as dragged, or the size a click gives.
    QSizeF madeSize;
    bool madeByClick = false;
    // The columns at which the lines wrap: as many as the dragged box
    // holds; for a clicked one, as many as fit between the box's left edge
    // and the page's right edge, 0 (no wrapping) off a page.
    int wrapColumns = 0;
};

#endif // OFDGRAPHICSANNOTTEXT_H
