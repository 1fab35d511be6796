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
    return QStringLiteral("not checked");
}
