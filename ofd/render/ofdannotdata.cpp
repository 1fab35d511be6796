#include "ofd/render/ofdannotdata.h"

#include "common/qthelper.h"

QString OfdAnnotDataItem::GetAnnotCreator() const
{
    if (creator.isEmpty())
        return QtHelper::fromString("未知");
    return creator;
}

QString OfdAnnotDataItem::GetAnnotSubtype() const
{
    if (subtype.isNull())
        return type;
    return subtype;
}
