#include "ofd/model/ofdxmlpagemanage.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmlpage.h"

#include "common/workahead.h"
#include "ofd/model/ofdfilereader.h"

#include <QThread>
#include <QVector>

namespace {
// Documents of at least this many pages read their pages' sizes on several
// threads, this many pages at a time.
const int kPagesPerThread = 32;
const int kPagePieceSize = 8;
const int kMaxPageThreads = 8;
} // namespace

void OfdXmlPageManage::ParsePageSize()
{
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (document.isNull())
        return;
    // Read without the reader keeping them: the page keeps its boxes and
    // template references and reads its content again when it is shown.
    // Inflating and scanning every page's content is most of opening a
    // long document, so it is spread over several threads.
    const int count = document->GetPageCount();
    QVector<QSharedPointer<OfdPageInfo> > infos(count);
    QVector<OfdLaterEntry> contents(count);
    // Pages that name a part an earlier page names (by any spelling of it)
    // share that page's reading and parses of it.
    QVector<char> sharing(count, 0);
    QHash<QString, QSharedPointer<OfdXmlPage> > pageOfPart;
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    pages.reserve(pages.size() + count);
    const int first = pages.size();
    for (int i = 0; i < count; ++i) {
        infos[i] = document->GetPageInfo(i);
        const QSharedPointer<OfdXmlPage> page = OfdXmlPage::Create(document, infos[i], QByteArray());
        pages.append(page);
        if (infos[i].isNull())
            continue;
        const QString& path = infos[i]->contentPath;
        const QString entry = reader.isNull() || path.isEmpty() ? QString() : reader->EntryName(path);
        const QString part = entry.isEmpty() ? path : entry;
        const QSharedPointer<OfdXmlPage> earlier = part.isEmpty() ? QSharedPointer<OfdXmlPage>() : pageOfPart.value(part);
        if (!earlier.isNull()) {
            if (keptParse.isNull())
                keptParse = QSharedPointer<OfdXmlPage::KeptParse>::create();
            page->ShareContentOf(earlier, keptParse);
            sharing[i] = 1;
            continue;
        }
        if (!part.isEmpty())
            pageOfPart.insert(part, page);
        contents[i] = document->ReadXmlFileContentLater(path);
    }
    // Asked once: the system answers from a file each time.
    static const int processors = QThread::idealThreadCount();
    const int threads = count >= kPagesPerThread ? qMin(processors, kMaxPageThreads) : 1;
    QVector<char> refused(count, 0);
    // Each thread writes its own elements only.
    const QList<QSharedPointer<OfdXmlPage> >& made = pages;
    const QSharedPointer<OfdPageInfo>* const infoAt = infos.constData();
    OfdLaterEntry* const contentAt = contents.data();
    char* const refusedAt = refused.data();
    const char* const sharingAt = sharing.constData();
    RunInPieces(count, kPagePieceSize, threads, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            // Its part is read by the page that named it first.
            if (sharingAt[i])
                continue;
            bool no = false;
            const QByteArray bytes = contentAt[i].Read(OfdLaterEntry::Arrival(), &no);
            refusedAt[i] = no;
            contentAt[i] = OfdLaterEntry();
            const QSharedPointer<OfdXmlPage>& page = made.at(first + i);
            page->SetPageInfo(infoAt[i], bytes);
            page->ParseInitPage(false);
        }
    });
    for (int i = 0; i < count; ++i) {
        if (refused[i])
            document->RememberRefused(infos[i]->contentPath);
    }
    CreatePageIdToIndex();
}

void OfdXmlPageManage::CreatePageIdToIndex()
{
    pageIdToIndex.clear();
    for (int i = 0; i < pages.size(); ++i) {
        const int id = pages[i]->GetPageRefId();
        if (!pageIdToIndex.contains(id))
            pageIdToIndex.insert(id, i);
    }
}

int OfdXmlPageManage::GetPageIndex(int pageId) const
{
    return pageIdToIndex.value(pageId, -1);
}

int OfdXmlPageManage::GetPageId(int index) const
{
    if (index < 0 || index >= pages.size())
        return -1;
    return pages[index]->GetPageRefId();
}

QSharedPointer<OfdXmlPage> OfdXmlPageManage::GetXmlPage(int index) const
{
    if (index < 0 || index >= pages.size())
        return QSharedPointer<OfdXmlPage>();
    return pages[index];
}

QRectF OfdXmlPageManage::GetPageArea(int index, EN_OFD_AreaType area) const
{
    if (index < 0 || index >= pages.size())
        return QRectF(0, 0, 0, 0);
    return pages[index]->GetPageArea(area);
}
