/*
 * Holds and computes one tab's view state: the zoom rate and rotation an action asks for, the page
 * arrangement, the checked zoom button, and the mouse mode with its cursor. GetNextRate and
 * GetNextRotationDegree only compute and change nothing, so a caller applies their results through
 * the setters. Zoom rates stay between 1 % and 6400 % and step by 10 percentage points. Fit rates
 * come from the page container set with SetPageManage; without one, the rate stays as it is.
 */
#include "view/ofdviewstatus.h"

#include "common/appparam.h"
#include "common/qthelper.h"

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QWidget>

#include <cmath>

namespace {
// The zoom range is 0.01 to 64. One zoom in or out adds or subtracts 0.1 rather than multiplying.
const double kMaxRate = 64.0;
const double kMinRate = 0.01;
const double kRateStep = 0.1;
} // namespace

OfdViewStatus::OfdViewStatus() = default;
OfdViewStatus::~OfdViewStatus() = default;

QString OfdViewStatus::GetPageViewRateText() const
{
    // The fraction of a percent is cut off, but 0.97 is 96.99999… in binary:
    // a rounding error's worth is added first so it reads 97%, not 96%.
    return QStringLiteral("%1%").arg(static_cast<int>(100 * pageViewRate + 1e-7));
}

double OfdViewStatus::GetNextRate(QSharedPointer<MainToolbarAction> action) const
{
    if (action.isNull())
        return pageViewRate;
    switch (action->type) {
    case ActionType_ZoomIn: {
        // Example: 0.5 goes to 0.6, and 63.95 would pass 64 so it is held at 64.
        const double rate = pageViewRate + kRateStep;
        return rate >= kMaxRate ? kMaxRate : rate;
    }
    case ActionType_ZoomOut: {
        // Example: 0.05 - 0.1 is negative, so it is held at 0.01. A rate already at 0.01 stays
        // there.
        const double rate = pageViewRate - kRateStep;
        return rate <= kMinRate ? kMinRate : rate;
    }
    // A rate no page can be drawn at (a zoom field that holds no number)
    // keeps the zoom: the field would show it while the pages stay as they
    // were.
    case ActionType_ZoomRate:
        return action->value > 0 && std::isfinite(action->value) ? action->value : pageViewRate;
    case ActionType_ActualSize:
        return 1.0;
    // A page too wide or too tall to fit within the zoom range is shown at
    // the range's end.
    case ActionType_FitWidth:
    case ActionType_FitHeight:
        // Without a page container, the current zoom is kept.
        return pageManage == nullptr ? pageViewRate : InRange(pageManage->CalScaleRate(action->type));
    default:
        return pageViewRate;
    }
}

double OfdViewStatus::InRange(double rate) const
{
    // Written as !(rate > 0) so that NaN also falls back to the current rate; infinity does too.
    if (!(rate > 0) || !std::isfinite(rate))
        return pageViewRate;
    return qBound(kMinRate, rate, kMaxRate);
}

int OfdViewStatus::GetNextRotationDegree(QSharedPointer<MainToolbarAction> action) const
{
    // A null action or any other action type only passes the current degree through AdjustDegree.
    int degree = pageViewDegree;
    if (!action.isNull() && action->type == ActionType_RotateRight)
        degree += 90;
    else if (!action.isNull() && action->type == ActionType_RotateLeft)
        degree -= 90;
    return QtHelper::AdjustDegree(degree);
}

void OfdViewStatus::SetPageView(QSharedPointer<MainToolbarAction> action)
{
    // A null action changes nothing.
    if (action.isNull())
        return;
    switch (action->type) {
    // Each layout sets both fields; any other action leaves them as they are.
    case ActionType_OnePageDiscrete:
        columnCount = 1;
        pageViewSmooth = false;
        break;
    case ActionType_OnePageContinuous:
        columnCount = 1;
        pageViewSmooth = true;
        break;
    case ActionType_TwoPagesDiscrete:
        columnCount = 2;
        pageViewSmooth = false;
        break;
    case ActionType_TwoPagesContinuous:
        columnCount = 2;
        pageViewSmooth = true;
        break;
    default:
        break;
    }
}

void OfdViewStatus::SetPageView(EN_ActionType type)
{
    // Wraps the type in a record, so both overloads share one switch.
    SetPageView(QSharedPointer<MainToolbarAction>::create(type));
}

void OfdViewStatus::SetBtnZoomStatus(EN_ActionType type)
{
    // Zoom in, zoom out and a typed rate set the free status; other actions, such as rotation,
    // leave the status alone.
    switch (type) {
    case ActionType_ZoomIn:
    case ActionType_ZoomOut:
    case ActionType_ZoomRate:
        btnZoomStatus = BtnZoomStatus_Free;
        break;
    case ActionType_ActualSize:
        btnZoomStatus = BtnZoomStatus_ActualSize;
        break;
    case ActionType_FitWidth:
        btnZoomStatus = BtnZoomStatus_FitWidth;
        break;
    case ActionType_FitHeight:
        btnZoomStatus = BtnZoomStatus_FitHeight;
        break;
    default:
        break;
    }
}

EN_BtnZoomStatus OfdViewStatus::GetBtnZoomStatus() const
{
    // Any rate exactly equal to 1.0 shows as actual size, whichever button set it. A rate a
    // rounding error away keeps the stored status.
    return pageViewRate == 1.0 ? BtnZoomStatus_ActualSize : btnZoomStatus;
}

void OfdViewStatus::SetOfdViewType(EN_OfdViewType type)
{
    // The type is stored before the emit, so a receiver that reads viewType sees the new mode.
    const EN_OfdViewType old = viewType;
    viewType = type;
    emit SignalOfdViewTypeChange(old, type);
}

void OfdViewStatus::SetWidgetCursor(QWidget* widget) const
{
    // The hand, text and annotation-selection modes have their own cursors; every other mode takes
    // the annotation cursor.
    switch (viewType) {
    case OfdViewType_Hand:
        SetCursor(widget, AppParam::CursorHand);
        break;
    case OfdViewType_Text:
        SetCursor(widget, AppParam::CursorText);
        break;
    case OfdViewType_SelectAnnot:
        SetCursor(widget, AppParam::CursorSelect);
        break;
    default:
        SetCursor(widget, AppParam::CursorAnnot);
        break;
    }
}

void OfdViewStatus::SetCursor(QWidget* widget, const QCursor& cursor)
{
    // A null widget is skipped.
    if (widget != nullptr)
        widget->setCursor(cursor);
}

