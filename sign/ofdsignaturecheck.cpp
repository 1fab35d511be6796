/*
 * Turns check outcomes into text for logs and for the user, and folds several outcomes into one.
 */
#include "sign/ofdsignaturecheck.h"

QString SignCheckStateText(EN_SignCheckState state)
{
    switch (state) {
    case SignCheck_OK:
        return QStringLiteral("ok");
    case SignCheck_Failed:
        return QStringLiteral("FAIL");
    case SignCheck_Unsupported:
        return QStringLiteral("unsupported");
    case SignCheck_NotApplicable:
        return QStringLiteral("n/a");
    case SignCheck_Unreadable:
        return QStringLiteral("unreadable");
    case SignCheck_Missing:
        return QStringLiteral("missing");
    case SignCheck_NotDone:
        break;
    }
    // NotDone, and any value outside the enum, reads as "not checked".
    return QStringLiteral("not checked");
}

EN_SignCheckState CombinedSignCheckState(const QList<EN_SignCheckState>& states)
{
    // Starts at OK, so an empty list combines to OK. Unsupported sticks, but the first failing
    // state returns at once: {OK, Unsupported, NotApplicable} gives Unsupported, and {Unsupported,
    // Missing} gives Failed.
    EN_SignCheckState result = SignCheck_OK;
    for (EN_SignCheckState state : states) {
        if (state == SignCheck_Unsupported)
            result = SignCheck_Unsupported;
        else if (state != SignCheck_OK && state != SignCheck_NotApplicable)
            return SignCheck_Failed;
    }
    return result;
}

QString SignCheckOutcomeText(EN_SignCheckState outcome)
{
    if (outcome == SignCheck_OK)
        return QStringLiteral("成功");
    if (outcome == SignCheck_Unsupported)
        return QStringLiteral("无法验证");
    // Every state other than OK and Unsupported reads as failure, NotDone included.
    return QStringLiteral("失败");
}
