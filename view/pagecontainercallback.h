#ifndef PAGECONTAINERCALLBACK_H
#define PAGECONTAINERCALLBACK_H

#include <QSharedPointer>
#include <QtGlobal>

class AnnotLinkParamCallback;
class FormOfdPage;
class NewSealEventInfo;
class OfdActionCallback;
class QMouseEvent;

// What a reading-view page widget asks of the page container that holds it
// (the document view's FormPageManage implements it): requests that concern
// every page of the tab go there.
class PageContainerCallback
{
public:
    virtual ~PageContainerCallback() {}

    // Puts the selected text of every page of the tab on the clipboard.
    virtual void OnCopySelect(FormOfdPage* page) = 0;
    // Signs a copy of the document with the seal previews of every page.
    virtual void SignSeal(FormOfdPage* page) = 0;
    // Hands a preview's move to every page (FormOfdPage::DealNewSealEvent).
    virtual void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event) = 0;
    // Hands a group or all-deletion to every page (FormOfdPage::DeleteSeal).
    virtual void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event) = 0;
    // The container as the target of clicked objects' actions.
    virtual OfdActionCallback* GetActionCallback() = 0;
    // The container as the link annotation's source of link targets.
    virtual AnnotLinkParamCallback* GetLinkParamCallback() = 0;
    // The mouse on the page (or beside the pages, page null) while a drawing
    // of several clicks is in progress on another page: the container hands
    // it to that page, which holds the point at its edge. True when it did.
    virtual bool TakeDrawingMouse(FormOfdPage* page, QMouseEvent* event)
    {
        Q_UNUSED(page)
        Q_UNUSED(event)
        return false;
    }
};

#endif // PAGECONTAINERCALLBACK_H
