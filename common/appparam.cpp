#include "common/appparam.h"

// Cursors made before the application object are empty shells: nothing may
// use them before Init().
QCursor AppParam::CursorHand;
QCursor AppParam::CursorText;
QCursor AppParam::CursorSelect;
QCursor AppParam::CursorAnnot;
QCursor AppParam::CursorLinkAction;
QColor AppParam::PagePaddingColor;
int AppParam::DiscretePagePadding = 60;
int AppParam::PageColumnSpace = 5;
int AppParam::PageFirstRowSpace = 10;
int AppParam::PageRowSpace = 10;

AppParam::AppParam() {}

void AppParam::Init()
{
    CursorHand = QCursor(Qt::ClosedHandCursor);
    CursorText = QCursor(Qt::ArrowCursor);
    CursorSelect = QCursor(Qt::ArrowCursor);
    CursorAnnot = QCursor(Qt::CrossCursor);
    CursorLinkAction = QCursor(Qt::PointingHandCursor);
    PagePaddingColor = QColor(226, 226, 226);
}
