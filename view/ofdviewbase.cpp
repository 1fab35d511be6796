#include "view/ofdviewbase.h"

#include "view/msginfo.h"
#include "view/viewhost.h"

OfdViewBase::OfdViewBase(QWidget* parent) : QWidget(parent) {}

OfdViewBase::~OfdViewBase() = default;

void OfdViewBase::InitView() {}

void OfdViewBase::UpdateShow(QSharedPointer<MainToolbarAction>) {}

void OfdViewBase::UpdateMainWnd(QSharedPointer<MainToolbarAction> action)
{
    ViewHost* host = ViewHost::Get();
    if (!formOfdView || !host)
        return;
    auto msg = QSharedPointer<MsgInfo>::create(WndMsgType_UpdateMainWnd);
    msg->action = action;
    host->PostMessage(msg);
}
