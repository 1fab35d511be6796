/*
 * Builds what a page organiser starts from: the document's name, package bytes and shared
 * document, plus one rendered scene per page in page order.
 */
#include "support/organiserinit.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "organiser/pagemergeparam.h"

QSharedPointer<OfdPageMergeInitView> OrganiserInit::Of(const QString& name, const QByteArray& bytes,
                                                       const QSharedPointer<OfdFileManageBase>& document)
{
    auto init = QSharedPointer<OfdPageMergeInitView>::create();
    init->fileName = name;
    init->fileData = bytes;
    init->fileManage = document;
    // A null document stops the loop before GetPageCount, leaving no scenes.
    for (int i = 0; document && i < document->GetPageCount(); ++i)
        init->pageScenes << OfdPageRender::CreateSceneAt(document, i, false);
    return init;
}
