#ifndef TESTPAGEVIEW_H
#define TESTPAGEVIEW_H

#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdactioncallback.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagescenecallback.h"
#include "sign/ofdgraphicsnewseal.h"
#include "sign/ofdpagesealpreviews.h"

#include <QList>
#include <QStringList>

// Stands in for the page container of a document tab: the pages' scenes in
// page order, and the action callback that records what actions ask.
class TestPageContainer : public OfdActionCallback
{
public:
    void ScrollToPage(int pageId, double left, double top, double zoom) override
    {
        // Zoom is left out and left and top are rounded, so a call with 3, 10.4, 20.6, 2 records
        // "scroll 3 10 21".
        Q_UNUSED(zoom)
        calls << QStringLiteral("scroll %1 %2 %3").arg(pageId).arg(qRound(left)).arg(qRound(top));
    }
    void OpenAttachFile(int attachId, bool newWindow) override
    {
        // The flag is written as a number: "attach 5 1" for a new window.
        calls << QStringLiteral("attach %1 %2").arg(attachId).arg(newWindow);
    }

    QList<OfdPageScene*> scenes;
    QStringList calls;
    int copySelectCount = 0;
    int signCount = 0;
};

// Stands in for the page widget of one page: forwards what concerns every
// page to the container the way the document view does, and records the
// rest.
class TestPageView : public OfdPageSceneCallback
{
public:
    explicit TestPageView(TestPageContainer* container = nullptr, int pageType = 1)
        : container(container), pageType(pageType)
    {
    }

    int GetPageType() const override { return pageType; }
    void DealActionEvent(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) override
    {
        // Only an item that is a graphics object and an OfdGraphicsItem can carry actions; any
        // other item, or none, is ignored.
        OfdGraphicsItem* graphics =
            item != nullptr ? qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject()) : nullptr;
        if (graphics != nullptr && graphics->HaveAction(event))
            graphics->DoAction(event, container);
    }
    void ShowActionCursor(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) override
    {
        OfdGraphicsItem* graphics =
            item != nullptr ? qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject()) : nullptr;
        // The flag is recomputed on every call, so moving off an item with an action clears it.
        linkCursor = graphics != nullptr && graphics->HaveAction(event);
    }
    void OnCopySelect(OfdPageScene* scene) override
    {
        Q_UNUSED(scene)
        if (container != nullptr)
            ++container->copySelectCount;
    }
    void SignSeal(OfdPageScene* scene, OfdGraphicsNewSeal* preview) override
    {
        Q_UNUSED(scene)
        Q_UNUSED(preview)
        if (container != nullptr)
            ++container->signCount;
    }
    void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event) override
    {
        // Each seal event is applied to every scene of the container, including that of the page
        // that raised it.
        if (container != nullptr) {
            for (OfdPageScene* scene : container->scenes)
                OfdPageSealPreviews::DealNewSealEvent(scene, event);
        }
    }
    void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event) override
    {
        if (container != nullptr) {
            for (OfdPageScene* scene : container->scenes)
                OfdPageSealPreviews::DeleteSeal(scene, event);
        }
    }
    // No link parameter callback is offered.
    AnnotLinkParamCallback* GetLinkParamCallback() override { return nullptr; }

    TestPageContainer* container;
    int pageType;
    bool linkCursor = false;
};

#endif // TESTPAGEVIEW_H
