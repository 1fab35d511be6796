/*
 * Admits a seal only when its id and data match every member's; a null config or seal is refused,
 * even by an empty group.
 */
#include "sign/samesealgroup.h"

#include "sign/oessealinfo.h"

bool SameSealGroup::IsSameSeal(const QSharedPointer<OES_SealConfig>& config) const
{
    if (config.isNull() || config->seal.isNull())
        return false;
    for (const QSharedPointer<OES_SealConfig>& member : configs) {
        if (member->seal->sealId != config->seal->sealId || member->seal->sealData != config->seal->sealData)
            return false;
    }
    return true;
}
