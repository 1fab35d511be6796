#ifndef VIEWHOST_H
#define VIEWHOST_H

#include "view/msginfo.h"
#include "view/ofdviewstatus.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class FormOfdView;
class QWidget;

// What the document view asks of the program's main window: opening
// documents and text tabs, deferred messages, closing tabs later, saving the
// current tab. The main window registers itself with Set(); without a main
// window (tests, tools) Get() is null and callers skip the request.
class ViewHost
{
public:
    virtual ~ViewHost();

    static ViewHost* Get();
    // Registers the one host; null unregisters. A host unregisters itself
    // when it goes.
    static void Set(ViewHost* host);

    // Opens package bytes (or, with empty bytes, the file at path) in a new
    // tab after the tab of `after` (null: before "+"). False when the
    // document did not open; the host has told the user why.
    virtual bool OpenOfdFile(const QString& path, const QByteArray& bytes,
                             EN_OfdFileType fileType, FormOfdView* after) = 0;
    // Opens a signed copy (the file at path) like OpenOfdFile; its tab
    // proposes the folder of signedFrom, the user's file that was signed,
    // when it is first saved.
    virtual bool OpenSignedOfdFile(const QString& path, const QString& signedFrom, FormOfdView* after)
    {
        Q_UNUSED(signedFrom)
        return OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, after);
    }
    // Opens a document made here from another one (an OCR result) as
    // OpenOfdFile opens bytes; it is in no file of the user's, so its tab
    // counts as unsaved, and closing it asks, until it is saved.
    virtual bool OpenMadeOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                                 FormOfdView* after)
    {
        return OpenOfdFile(path, bytes, fileType, after);
    }
    // Asks for a file with the open dialog and opens it.
    virtual void OpenOfdFromDlg() = 0;
    // A text tab with the page texts of a document, after its tab.
    virtual void ShowOfdText(const QString& name, const QList<QString>& pageTexts,
                             FormOfdView* after) = 0;
    // A text tab with the text of an OFD package (an OCR result), before "+".
    virtual void ShowOfdText(const QString& name, const QByteArray& package) = 0;
    // Queues a deferred message for the host's timer.
    virtual void PostMessage(QSharedPointer<MsgInfo> msg) = 0;
    // Closes, on the host's next tick, the tab whose page is the widget or
    // holds it (the page container asks for its own tab this way); nothing
    // when the widget has gone by then.
    virtual void PostCloseView(QWidget* view) = 0;
    // Refreshes the tab title of a document tab (file name, "*" when modified).
    virtual void UpdateTabName(FormOfdView* view) = 0;
    // Before a document tab writes over the file at path: false when the
    // user would rather not, because another tab holds that file.
    virtual bool MaySaveOver(FormOfdView* view, const QString& path)
    {
        Q_UNUSED(view)
        Q_UNUSED(path)
        return true;
    }
    // A document tab has saved to a file and now holds it: no other tab
    // may hold that file any longer. Refreshes its title.
    virtual void DocumentSaved(FormOfdView* view) { UpdateTabName(view); }
    // Saves the current tab (uploading it in URL mode).
    virtual void SaveFile() = 0;
    // Makes the start page current.
    virtual void ShowFirstView() = 0;
    // The program serves a document that came by "tavro://" URL: a signed
    // copy takes the place of the tab it was signed in.
    virtual bool IsUrlMode() const { return false; }

private:
    static ViewHost* host;
};

#endif // VIEWHOST_H
