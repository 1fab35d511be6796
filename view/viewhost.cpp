/*
 * A static pointer holds the registered host; a destroyed host clears it only while it is still
 * the registered one.
 */
#include "view/viewhost.h"

ViewHost* ViewHost::host = nullptr;

ViewHost::~ViewHost()
{
    if (host == this)
        host = nullptr;
}

ViewHost* ViewHost::Get()
{
    return host;
}

void ViewHost::Set(ViewHost* newHost)
{
    host = newHost;
}
