#ifndef OFDACTIONCALLBACK_H
#define OFDACTIONCALLBACK_H

#include <QString>

class QObject;

// What the actions of a page object ask of the view that shows the page: the
// page container of a document tab implements it and is passed to
// OfdPageItem::DoAction when the user clicks an object.
class OfdActionCallback
{
public:
    virtual ~OfdActionCallback() {}

    // Scrolls the page with that ID into view, top offset in pixels; left and
    // zoom as the destination wrote them.
    virtual void ScrollToPage(int pageId, double left, double top, double zoom) = 0;
    // Opens the document's attachment of that ID with the desktop.
    virtual void OpenAttachFile(int attachId, bool newWindow) = 0;
    // Asked before a link to a local file is handed to the desktop, with the
    // question to show (OfdLinkTarget::Question). True opens it. A view that
    // cannot ask keeps the default.
    virtual bool ConfirmOpenUri(const QString& question) { return false; }
    // Tells the user a link was not opened and why (OfdLinkTarget::RefusalText,
    // or FailureText when the desktop opened nothing).
    virtual void RefuseOpenUri(const QString& text) {}
    // The folder a link's relative path starts from: the document's own;
    // empty when the document is no file on this machine.
    virtual QString LinkFolder() const { return QString(); }
    // The object whose life bounds what a link tells later (the desktop's
    // launcher failing once started): this view, as a QObject. Null: only
    // what is known at once is told.
    virtual QObject* LinkContext() { return nullptr; }
};

#endif // OFDACTIONCALLBACK_H
