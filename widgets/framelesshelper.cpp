/*
 * Attaches move, resize and title behaviour to frameless windows. The options are held in the
 * shared FramelessHelperPrivate, and each attached window gets a WidgetData made with it. The
 * helper filters each window's events, and after the first show it also filters its native
 * QWindow's Expose events, handing both to that window's WidgetData. The rubber-band, border and
 * title setters push the new value into every attached WidgetData. The other flags are only stored
 * in the shared options.
 */
#include "widgets/framelesshelper.h"
#include "widgets/cursorposcalculator.h"
#include "widgets/widgetdata.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

FramelessHelper::FramelessHelper(QObject* parent)
    : QObject(parent)
    , d(new FramelessHelperPrivate)
{
    d->borderWidth = CursorPosCalculator::DefaultBorderWidth;
    d->titleHeight = CursorPosCalculator::DefaultTitleHeight;
}

FramelessHelper::~FramelessHelper()
{
    const QList<QWidget*> windows = d->widgetData.keys();
    for (QWidget* window : windows) {
        // The filters on the window and on its native handle are both taken off, so no event
        // reaches a deleted helper.
        window->removeEventFilter(this);
        if (QWindow* handle = window->windowHandle())
            handle->removeEventFilter(this);
        delete d->widgetData.take(window);
    }
    delete d;
}

FramelessHelper* FramelessHelper::MakeMovable(QWidget* dialog, unsigned int titleHeight)
{
    auto* helper = new FramelessHelper(dialog);
    // The window is attached before the title height is set, because setTitleHeight copies the
    // value into every attached window's data.
    helper->activateOn(dialog);
    helper->setTitleHeight(titleHeight);
    helper->setWidgetMovable(true);
    helper->setWidgetResizable(false);
    helper->setRubberBandOnMove(false);
    helper->setRubberBandOnResize(false);
    return helper;
}

void FramelessHelper::activateOn(QWidget* window)
{
    // A second activateOn for the same window is ignored, so it never gets two filters or two data
    // objects.
    if (!window || d->widgetData.contains(window))
        return;
    d->widgetData.insert(window, new WidgetData(d, window));
    window->installEventFilter(this);
    // A window destroyed before its helper leaves nothing behind to restore.
    connect(window, &QObject::destroyed, this, [this](QObject* object) {
        WidgetData* data = d->widgetData.take(static_cast<QWidget*>(object));
        if (data) {
            data->forgetWidget();
            delete data;
        }
    });
}

void FramelessHelper::removeFrom(QWidget* window)
{
    WidgetData* data = d->widgetData.take(window);
    if (!data)
        return;
    window->removeEventFilter(this);
    if (QWindow* handle = window->windowHandle())
        handle->removeEventFilter(this);
    // Drops the destroyed handler connected in activateOn, so that later destroying the window
    // leaves this helper alone.
    disconnect(window, &QObject::destroyed, this, nullptr);
    delete data;
}

void FramelessHelper::setWidgetMovable(bool movable)
{
    d->movable = movable;
}

void FramelessHelper::setWidgetResizable(bool resizable)
{
    d->resizable = resizable;
}

void FramelessHelper::setWidgetDoubleClickTitle(bool enable)
{
    d->doubleClickTitle = enable;
}

void FramelessHelper::setRubberBandOnMove(bool enable)
{
    d->rubberBandOnMove = enable;
    // Each window re-reads the rubber-band options at once, not at its next drag.
    for (WidgetData* data : qAsConst(d->widgetData))
        data->updateRubberBandStatus();
}

void FramelessHelper::setRubberBandOnResize(bool enable)
{
    d->rubberBandOnResize = enable;
    for (WidgetData* data : qAsConst(d->widgetData))
        data->updateRubberBandStatus();
}

void FramelessHelper::setBorderWidth(unsigned int width)
{
    // Zero is ignored. The value goes to the options for windows attached later and to each
    // attached window's own copy.
    if (width == 0)
        return;
    d->borderWidth = int(width);
    for (WidgetData* data : qAsConst(d->widgetData))
        data->borderWidth = int(width);
}

void FramelessHelper::setTitleHeight(unsigned int height)
{
    if (height == 0)
        return;
    d->titleHeight = int(height);
    for (WidgetData* data : qAsConst(d->widgetData))
        data->titleHeight = int(height);
}

bool FramelessHelper::widgetMovable() const
{
    return d->movable;
}

bool FramelessHelper::widgetResizable() const
{
    return d->resizable;
}

bool FramelessHelper::rubberBandOnMove() const
{
    return d->rubberBandOnMove;
}

bool FramelessHelper::rubberBandOnResisze() const
{
    return d->rubberBandOnResize;
}

unsigned int FramelessHelper::borderWidth() const
{
    return unsigned(d->borderWidth);
}

unsigned int FramelessHelper::titleHeight() const
{
    return unsigned(d->titleHeight);
}

bool FramelessHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType()) {
        // The native window of an attached window, watched from its show on.
        if (event->type() == QEvent::Expose) {
            for (WidgetData* data : qAsConst(d->widgetData)) {
                if (data->widget()->windowHandle() == watched)
                    data->handleWindowExposed();
            }
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Show:
        if (WidgetData* data = d->widgetData.value(static_cast<QWidget*>(watched))) {
            // The native handle exists by the time Show arrives, so the Expose filter is installed
            // here rather than in activateOn.
            data->placeBeforeShow();
            if (QWindow* handle = data->widget()->windowHandle())
                handle->installEventFilter(this);
        }
        break;
    case QEvent::ShowToParent:
        // After the window's own show handling (a dialog may centre itself),
        // before any answer of the window system.
        if (WidgetData* data = d->widgetData.value(static_cast<QWidget*>(watched)))
            data->rememberShownPlace();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Leave:
    case QEvent::HoverMove: {
        WidgetData* data = d->widgetData.value(static_cast<QWidget*>(watched));
        if (data) {
            data->handleWidgetEvent(event);
            // Mouse and hover events of attached windows are consumed here, so the window's own
            // handlers never see them.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
