#ifndef RECORDINGHOST_H
#define RECORDINGHOST_H

#include "view/viewhost.h"

#include <QList>
#include <QSharedPointer>

// A main window for the document view's tests: registers itself while it
// lives and notes what the view asks of it.
class RecordingHost : public ViewHost
{
public:
    RecordingHost() { ViewHost::Set(this); }
    ~RecordingHost() override { ViewHost::Set(nullptr); }

    bool OpenOfdFile(const QString&, const QByteArray&, EN_OfdFileType, FormOfdView*) override { return false; }
    void OpenOfdFromDlg() override { ++openDialogs; }
    void ShowOfdText(const QString&, const QList<QString>&, FormOfdView*) override { ++textTabs; }
    void ShowOfdText(const QString&, const QByteArray&) override {}
    void PostMessage(QSharedPointer<MsgInfo> msg) override { messages.append(msg); }
    void PostCloseView(QWidget*) override {}
    void UpdateTabName(FormOfdView* view) override { renamed.append(view); }
    void SaveFile() override { ++saves; }
    void ShowFirstView() override { ++firstViews; }

    QList<QSharedPointer<MsgInfo> > messages;
    QList<FormOfdView*> renamed;
    int openDialogs = 0;
    int saves = 0;
    int firstViews = 0;
    int textTabs = 0;
};

#endif // RECORDINGHOST_H
