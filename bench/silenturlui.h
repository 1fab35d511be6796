#ifndef BENCH_SILENTURLUI_H
#define BENCH_SILENTURLUI_H

#include "app/urltransferui.h"

#include <QLatin1Char>
#include <QString>

// URL transfer dialogs that show nothing and agree to every upload; the last
// message is kept for the benchmark to print.
class SilentUi : public UrlTransferUi
{
public:
    void ShowProgress(Transfer, const QString&, const QString&) override {}
    void SetProgress(int) override {}
    bool ProgressCancelled() override { return false; }
    void HideProgress() override {}
    void ShowMessage(const QString& title, const QString& text, bool) override
    {
        lastMessage = title + QLatin1Char(' ') + text;
    }
    bool ConfirmUpload(const QString&) override { return true; }
    QString lastMessage;
};

#endif // BENCH_SILENTURLUI_H
