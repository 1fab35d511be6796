#ifndef MSGINFO_H
#define MSGINFO_H

#include "view/maintoolbaraction.h"

#include <QSharedPointer>
#include <QString>
#include <QTime>

// Kind of a deferred message.
enum EN_WndMsgType {
    // The page view changed: bring the visible pages to display.
    WndMsgType_PageViewVary = 0,
    // Refresh the main window from a command (action set).
    WndMsgType_UpdateMainWnd = 1,
    // Reserved; never posted.
    WndMsgType_Reserved = 2,
    // Set the vertical scroll bar to the value in text.
    WndMsgType_SetVerticalScroll = 3,
    // Re-enable widget updates.
    WndMsgType_EnableUpdates = 4,
};

// Work that must wait until Qt has laid out or painted. Its owner keeps it
// in a queue and handles it once, after it has waited its delay.
class MsgInfo
{
public:
    MsgInfo() : postTime(QTime::currentTime()) {}
    MsgInfo(EN_WndMsgType msgType, int delayMs = 0, const QString& msgText = QString())
        : type(msgType), text(msgText), postTime(QTime::currentTime()), delay(delayMs) {}

    // Milliseconds since the message was posted; a message posted before
    // midnight and asked after it still counts forward.
    int WaitedMs() const;
    // True once the message has waited its own delay.
    bool IsDue() const { return WaitedMs() >= delay; }

    EN_WndMsgType type = WndMsgType_PageViewVary;
    QString text;
    QTime postTime;
    int delay = 0;
    QSharedPointer<MainToolbarAction> action;
};

#endif // MSGINFO_H
