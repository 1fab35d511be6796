#include "sign/ofdsignbase.h"

OfdSignBase::~OfdSignBase() = default;

OfdSignManage::Factory OfdSignManage::factory;

void OfdSignManage::SetSignerFactory(const Factory& newFactory)
{
    factory = newFactory;
}

QSharedPointer<OfdSignBase> OfdSignManage::GetSigner()
{
    return factory ? factory() : QSharedPointer<OfdSignBase>();
}
