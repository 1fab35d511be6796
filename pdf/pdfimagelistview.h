#ifndef PDFIMAGELISTVIEW_H
#define PDFIMAGELISTVIEW_H

#include "platform/pdfium/qpdfiumpage.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QVector>

class QPdfium;
class ImageItemDelegate;

// The page list of a PDF tab. Two mouse tools: the hand scrolls by dragging,
// the text tool selects text line by line (Ctrl+C copies it). The item
// view's own scrolling is switched off: only setCusScrollTo moves the list,
// and keys other than Escape (which leaves full screen) do nothing.
class PdfImageListView : public QListView
{
    Q_OBJECT
public:
    enum ToolBarType_e
    {
        ToolBarType_Hand = 0,
        ToolBarType_Text = 1
    };
    // A hand drag scrolls only once the pointer has moved this far (px) in
    // one direction since the last scroll.
    static const int HandDragThreshold = 10;

    explicit PdfImageListView(QWidget* parent = nullptr);

    // Not owned.
    void setPdf(QPdfium* document);
    void setToolBarType(int tool);
    int toolBarType() const { return tool; }
    // Scrolls to the row, which then is the page being read (notePlacedRow).
    void setCusScrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible);
    // Gives the pages that scale (the delegate clamps it) and scrolls so
    // that the point of the page under the middle of the view stays there;
    // the page being read stays the one being read, and is shown from its
    // top when the middle of the view lay on another page.
    void setPageScale(double scale);
    // The page being read (0-based row; -1 without a page in view): the
    // page a jump or zoom left the reader on while the view has not
    // scrolled since and it is in view, else the page that fills most of
    // the view's height, the first of equals.
    int readingRow() const;
    // The view was just brought to that row: it is the page being read
    // until the view scrolls (the delegate reports it at once).
    void notePlacedRow(int row);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Builds the text lines of that row's page; a negative row keeps the
    // lines held and only sorts them again.
    void initTextBoundTextRect(int row);
    // The lines held, in the frame their text reads left to right in, and
    // the map of the page as shown onto that frame (TextFrame).
    const QVector<QRectF>& textLines() const { return lines; }
    const QTransform& textLinesFrame() const { return upright; }
    // Maps a page shown turned clockwise by turn degrees (0, 90, 180, 270),
    // shown at that size in points, onto the page unturned.
    static QTransform UprightFrame(int turn, const QSizeF& shown);
    // The frame a page's text is read in, as a map from the page shown:
    // the page unturned (UprightFrame), unless more of its words read
    // left to right as the page is shown (a turned page whose text was
    // set turned back, to read level on screen), which is read as shown.
    static QTransform TextFrame(const QPdfiumPage& page, const QVector<QPdfiumPage::TextChar>& chars);
    // Turns the selections into marks of that kind (nothing in the program
    // offers it yet; the page list draws marks).
    void setSelectTextStatus(int kind);

    // A text line: its box and the boxes of its characters, left to right,
    // with their indices in the boxes it was built from.
    struct TextLine
    {
        QRectF box;
        QVector<QRectF> chars;
        QVector<int> indices;
    };
    static QVector<TextLine> BuildLines(const QVector<QRectF>& chars);
    // The boxes of BuildLines: characters side by side whose heights
    // overlap by at least MinLineOverlap of the smaller one make one line,
    // from its leftmost character's left to its rightmost one's right; a gap
    // wider than MaxLineGap times the characters' height (another column, a
    // field set well apart; a form's fields a little over a character apart
    // read as one row, as pdftotext reads them) or a character set back
    // over the line's end by more than MaxSetBack of it (stacked below)
    // begins another. Sorted by top, then left.
    static QVector<QRectF> BuildTextLines(const QVector<QRectF>& chars);
    static constexpr double MinLineOverlap = 0.5;
    static constexpr double MaxLineGap = 1.5;
    static constexpr double MaxSetBack = 0.5;
    // The part of a line that a drag from press to pointer selects (all on
    // the page unturned); an empty rectangle when the drag does not reach
    // it. A drag exactly level or upright selects what it crosses. With
    // the line's characters, a line the drag begins or ends in is reached
    // only when that end stands within the height of the line's character
    // nearest to it across, and the part is as tall as the characters whose
    // middle it holds (empty without any).
    static QRectF SelectedLinePart(const QRectF& line, const QVector<QRectF>& chars, const QPointF& press,
                                   const QPointF& pointer);
    // The text of the line's characters whose middle lies across the part
    // (the line built from the boxes of these characters), left to right,
    // words that a blank or a gap of more than WordGap of their height
    // parts kept apart by a blank.
    static QString LinePartText(const QVector<QPdfiumPage::TextChar>& chars, const TextLine& line, const QRectF& part);
    static constexpr double WordGap = 0.1;

signals:
    void signalCancelFullScreen();
    // Declared for a diagnostic; never emitted.
    void signalArrowRect(QRect rect);

public slots:
    // Puts the selected text on the clipboard, the parts of each line
    // selected in turn, a line end between; with nothing selected the
    // clipboard keeps what it holds.
    void onCopySelecttext();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ImageItemDelegate* pageDelegate() const;
    // The top left of the row's page image, in viewport coordinates.
    QPointF pageOrigin(const QModelIndex& row) const;
    void textToolMove(const QPoint& pos);

    QPdfium* document = nullptr;
    int tool = ToolBarType_Hand;
    // The row a jump or zoom left the reader on, at that scroll value.
    int placedRow = -1;
    int placedValue = -1;
    bool pressed = false;
    QPoint lastDragPoint;
    // Text tool
    QVector<QRectF> lines;
    // The characters of each line, left to right.
    QVector<QVector<QRectF>> lineChars;
    int linePage = -1;
    // The shown page of linePage onto its unturned page.
    QTransform upright;
    QPersistentModelIndex pressedRow;
    QPoint pressPos;
    QPointF pressOrigin;
};

#endif // PDFIMAGELISTVIEW_H
