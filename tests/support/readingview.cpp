/*
 * Builds the pieces a reading-view test needs and drives a live page container. Entry and AllPages
 * wrap a document in an OfdFileManageInfo whose page index maps document pages to places in the
 * tab, and Scenes makes one standalone OfdPageScene per page. The constructor gathers the entries
 * into a group and gives it, with a fresh OfdViewStatus, to a FormPageManage. Act, Page, Bar and
 * Settled then let a test send toolbar commands, reach pages and the scroll bar, and wait for
 * deferred work.
 */
#include "support/readingview.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/qtimagehelper.h"
#include "sign/oessealinfo.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdviewstatus.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

QSharedPointer<OfdFileManageInfo> ReadingView::Entry(const QSharedPointer<OfdFileManageBase>& document,
                                                     const Placement& pages)
{
    QSharedPointer<OfdPageIndexManage> indexes = QSharedPointer<OfdPageIndexManage>::create();
    for (const auto& page : pages)
        indexes->AddPageIndex(page.first, page.second);
    QSharedPointer<OfdFileManageInfo> info = QSharedPointer<OfdFileManageInfo>::create();
    info->SetFileManage(document);
    info->SetPageIndex(indexes);
    return info;
}

// Each page keeps its own index as its place: a three-page document gives (0,0), (1,1), (2,2).
QSharedPointer<OfdFileManageInfo> ReadingView::AllPages(const QSharedPointer<OfdFileManageBase>& document)
{
    Placement pages;
    for (int i = 0; i < document->GetPageCount(); ++i)
        pages.append(qMakePair(i, i));
    return Entry(document, pages);
}

QList<QSharedPointer<OfdPageScene> > ReadingView::Scenes(const QSharedPointer<OfdFileManageBase>& document)
{
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        QSharedPointer<OfdPageScene> scene(new OfdPageScene);
        scene->SetFileMange(document);
        scene->SetPageIndex(i);
        scenes << scene;
    }
    return scenes;
}

ReadingView::ReadingView(const QList<QSharedPointer<OfdFileManageInfo> >& entries, const QSize& size,
                         OfdAnnotOpers* opers)
{
    status = QSharedPointer<OfdViewStatus>::create();
    QSharedPointer<OfdFileManageInfoGroup> group = QSharedPointer<OfdFileManageInfoGroup>::create();
    for (const auto& entry : entries)
        group->AddFileManageInfo(entry);
    container.reset(new FormPageManage);
    container->SetViewStatus(status);
    container->SetOfdView(nullptr, opers);
    // With no entries, no single file manage is set; only the empty group is.
    if (!entries.isEmpty())
        container->SetFileMange(entries.first()->GetFileManage());
    container->SetFileMangeGroup(group);
    // The container is sized and shown before ShowPages(false) and the continuous-layout command
    // run, so both work on a visible widget of the requested size.
    container->resize(size);
    container->show();
    container->ShowPages(false);
    Act(ActionType_OnePageContinuous);
}

ReadingView::~ReadingView() = default;

void ReadingView::Act(EN_ActionType type, double value)
{
    container->DealAction(QSharedPointer<MainToolbarAction>::create(type, value));
}

FormOfdPage* ReadingView::Page(int index) const
{
    return container->GetOfdPageByIndex(index);
}

QScrollBar* ReadingView::Bar() const
{
    // Takes the first QScrollArea found among the container's descendants.
    return container->findChild<QScrollArea*>()->verticalScrollBar();
}

bool ReadingView::Settled() const
{
    // Both message kinds must have drained, since either can still move the scroll position or
    // rebuild pages.
    return !container->IsMessagePending(WndMsgType_SetVerticalScroll)
           && !container->IsMessagePending(WndMsgType_PageViewVary);
}

void ReadingView::AddSealPreview(int index)
{
    QImage picture(60, 60, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto seal = QSharedPointer<OES_SealInfoEx>::create();
    seal->sealId = QStringLiteral("preview");
    seal->sealName = QStringLiteral("预览章");
    seal->pictureType = QStringLiteral("png");
    seal->pictureData = QtImageHelper::ImageToBuffer(picture);
    seal->width = 30;
    seal->height = 30;
    // The position is default-constructed and never filled in here.
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = seal;
    config->position = QSharedPointer<OES_SealPosition>::create();
    Page(index)->AddSeal(config);
}
