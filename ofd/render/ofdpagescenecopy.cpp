// A copy of a page gets a scene of its own, so that what is done to the
// annotations of one page never reaches the other.

#include "ofd/render/ofdpagescene.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"

QSharedPointer<OfdPageScene> OfdPageScene::CreateCopy() const
{
    QSharedPointer<OfdPageScene> copy(new OfdPageScene);
    copy->SetFileMange(fileManage);
    if (byPlace)
        copy->SetPageIndex(pageIndex);
    else
        copy->SetPageId(pageId);
    copy->SetViewStatus(viewStatus);
    copy->ownAnnotParts = ownAnnotParts;
    copy->TryCreateScene(false);
    // A page whose annotations are still the file's is that page as a new
    // scene builds it, whenever it is built.
    const QList<QSharedPointer<XmlNode> > drawn = layerManage->GetNewAnnot();
    if (!built || (!annotEdited && drawn.isEmpty()))
        return copy;

    // Drawn here, they are the copy's as they would be read back once saved.
    QSharedPointer<OfdXmlAnnotation> part(new OfdXmlAnnotation);
    if (!fileManage.isNull()) {
        part->SetFileManage(fileManage);
        part->SetCurrentFileIndex(fileManage->GetCurrentFileIndex());
    }
    for (QSharedPointer<XmlNode> node : drawn)
        part->ParseNodeAnnot(node);
    if (!drawn.isEmpty())
        copy->ownAnnotParts.append(part);
    copy->TryCreateScene(true);
    copy->layerManage->KeepFileAnnotsOf(*layerManage, part->GetPageAnnot());
    // What it shows is no longer what the file gives: its items stay.
    copy->annotEdited = true;
    return copy;
}
