/*
 * Registers the linked resource library once, however many callers reach Init.
 */
#include "common/appresources.h"

#include <QtGlobal>
#include <mutex>

static void initTavroResources()
{
    Q_INIT_RESOURCE(tavro);
}

void AppResources::Init()
{
    static std::once_flag once;
    std::call_once(once, initTavroResources);
}
