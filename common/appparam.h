#ifndef APPPARAM_H
#define APPPARAM_H

#include <QColor>
#include <QCursor>
#include <QString>

// Display values shared by the page views: mouse cursors, the colour around
// and between pages and the page spacing. main() calls Init() once, after
// the application object exists and before any cursor is used.
class AppParam
{
public:
    AppParam();

    static QCursor CursorHand;
    static QCursor CursorText;
    static QCursor CursorSelect;
    static QCursor CursorAnnot;
    static QCursor CursorLinkAction;
    static QColor PagePaddingColor;
    static int DiscretePagePadding;
    static int PageColumnSpace;
    static int PageFirstRowSpace;
    static int PageRowSpace;

    static void Init();
};

#endif // APPPARAM_H
