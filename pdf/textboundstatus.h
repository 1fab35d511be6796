#ifndef TEXTBOUNDSTATUS_H
#define TEXTBOUNDSTATUS_H

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QRectF>

// Kinds of persistent text marks on a PDF page.
enum SelectTextStatus_t
{
    SelectTextStatus_StrikeOut = 1, // a red line through the middle
    SelectTextStatus_Underline = 2, // a green line along the bottom
    SelectTextStatus_Highlight = 3  // a translucent yellow fill
};

// The marks of one text line: kind to marked rectangle, in page points,
// several rectangles per kind (filled by multi-insertion).
class TextBoundStatus_t
{
public:
    QMultiMap<SelectTextStatus_t, QRectF> rects;

    void add(SelectTextStatus_t kind, const QRectF& rect) { rects.insert(kind, rect); }
    // The rectangles of one kind with every overlapping group united into
    // one, so a part marked twice is drawn once.
    QList<QRectF> getSelectStatusTextRectf(SelectTextStatus_t kind) const;
};

// What the text tool hands the page model for one line: the line's index
// in its page and the selected part, in page points.
struct TextBoundSelectInfo_t
{
    int index = 0;
    QRectF rect;
};

Q_DECLARE_METATYPE(TextBoundStatus_t)
Q_DECLARE_METATYPE(TextBoundSelectInfo_t)

#endif // TEXTBOUNDSTATUS_H
