#ifndef OFDPAGESCENECALLBACK_H
#define OFDPAGESCENECALLBACK_H

#include <QSharedPointer>

class AnnotLinkParamCallback;
class NewSealEventInfo;
class OfdActionEventInfo;
class OfdGraphicsNewSeal;
class OfdPageScene;
class QGraphicsItem;

// What a page scene asks of the page widget that shows it in the reading
// view (the document view's page widget implements it). The scene keeps the
// widget only when it is a reading-view page; requests that concern every
// page of the tab (copying the selection, seal moves and deletions, signing)
// go on from the widget to its page container.
class OfdPageSceneCallback
{
public:
    virtual ~OfdPageSceneCallback() {}

    // EN_PageViewType: 1 reading view, 2 off-screen, 4 print preview.
    virtual int GetPageType() const = 0;
    // Runs the actions the item's page object has for the event, with the
    // page container as OfdActionCallback; a null item or one without such
    // an action does nothing.
    virtual void DealActionEvent(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) = 0;
    // The link cursor over an item with an action for the event, else the
    // cursor of the current mouse mode.
    virtual void ShowActionCursor(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) = 0;
    // Puts the selected text of every page of the tab on the clipboard.
    virtual void OnCopySelect(OfdPageScene* scene) = 0;
    // Signs the document with the seal previews of all pages.
    virtual void SignSeal(OfdPageScene* scene, OfdGraphicsNewSeal* preview) = 0;
    // Hands a linked move to OfdPageScene::DealNewSealEvent of every page.
    virtual void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event) = 0;
    // Hands a group or all-deletion to OfdPageScene::DeleteSeal of every page.
    virtual void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event) = 0;
    // The page container as the link annotation's source of link targets;
    // null without a container.
    virtual AnnotLinkParamCallback* GetLinkParamCallback() = 0;
};

#endif // OFDPAGESCENECALLBACK_H
