/*
 * Every constructor stamps the record with the current clock time, and GetActionTimeSpanMs
 * measures against it. Because QTime wraps at midnight, a record made before midnight and read
 * after it gives a negative span.
 */
#include "view/maintoolbaraction.h"

const QByteArray MainToolbarAction::Name_ActionType = QByteArrayLiteral("ActionType");

MainToolbarAction::MainToolbarAction() : created(QTime::currentTime())
{
}

MainToolbarAction::MainToolbarAction(EN_ActionType actionType)
    : type(actionType), created(QTime::currentTime())
{
}

MainToolbarAction::MainToolbarAction(EN_ActionType actionType, double actionValue)
    : type(actionType), created(QTime::currentTime()), value(actionValue)
{
}

int MainToolbarAction::GetActionTimeSpanMs() const
{
    return created.msecsTo(QTime::currentTime());
}
