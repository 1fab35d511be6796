#include "ofd/model/ofdfilemanagebase.h"

OfdFileManageBase::OfdFileManageBase() = default;
OfdFileManageBase::~OfdFileManageBase() = default;
