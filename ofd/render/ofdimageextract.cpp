/*
 * Opens an OFD package from a path or from bytes, takes its first document and walks the objects
 * of each page, collecting image bytes into per-page records of the result and counting the other
 * objects. ParseOfd hands the opened reader to ExtractDocument, which calls ExtractPage for each
 * page that has info. ExtractPage parses the page, holds its content while ExtractObjects reads
 * it, then releases it. The result object is kept between calls, so repeated ParseOfd calls add to
 * it, while document is replaced each time.
 */
#include "ofd/render/ofdimageextract.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"

// A linear search; an index not seen yet gets an empty record appended, so records follow the
// order in which pages first yield an object (pages 0 and 2 give [0, 2]), and a page without
// objects gets none.
QSharedPointer<OfdImageExtractPage> OfdImageExtractResult::GetOrCreatePage(int pageIndex)
{
    for (const QSharedPointer<OfdImageExtractPage>& page : qAsConst(pages)) {
        if (page->pageIndex == pageIndex)
            return page;
    }
    QSharedPointer<OfdImageExtractPage> page = QSharedPointer<OfdImageExtractPage>::create();
    page->pageIndex = pageIndex;
    pages.append(page);
    return page;
}

OfdImageExtract::OfdImageExtract()
    : result(QSharedPointer<OfdImageExtractResult>::create())
{
}

OfdImageExtract::~OfdImageExtract() = default;

bool OfdImageExtract::ParseOfd(const QString& path)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(path)) {
        qCDebug(lcRender) << "image extraction: the file does not open:" << path;
        return false;
    }
    ExtractDocument(reader);
    return true;
}

bool OfdImageExtract::ParseOfd(const QByteArray& package)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(package)) {
        qCDebug(lcRender) << "image extraction: the package does not open";
        return false;
    }
    ExtractDocument(reader);
    return true;
}

void OfdImageExtract::ExtractDocument(const QSharedPointer<OfdFileReader>& reader)
{
    document = OfdFileManage::OpenDocument(reader, 0);
    const int count = document->GetPageCount();
    for (int i = 0; i < count; ++i) {
        const QSharedPointer<OfdPageInfo> info = document->GetPageInfo(i);
        if (info.isNull())
            continue;
        // The record is keyed by the index stored in the page info, not by the loop counter.
        ExtractPage(info->pageIndex, document->GetXmlPageAt(i));
    }
}

void OfdImageExtract::ExtractPage(int pageIndex, const QSharedPointer<OfdXmlPage>& page)
{
    if (page.isNull())
        return;
    page->ParseFullPage();
    // Only the images taken stay: the page lets go of its objects after.
    page->HoldContent();
    ExtractObjects(pageIndex, page->GetPageItemManage());
    page->LetGoContent();
}

void OfdImageExtract::ExtractObjects(int pageIndex, const QSharedPointer<OfdPageItemManage>& objects)
{
    if (objects.isNull())
        return;
    for (const QSharedPointer<OfdPageItem>& object : qAsConst(objects->items)) {
        if (object->GetItemType() != OfdPageItemType_Image) {
            // Non-image objects are only counted, but they still create the page's record.
            ++result->GetOrCreatePage(pageIndex)->otherCount;
            continue;
        }
        // An image-typed object that does not cast, or that lacks a resource or bytes, is skipped
        // uncounted and creates no record.
        const QSharedPointer<OfdPageItemImage> image = object.dynamicCast<OfdPageItemImage>();
        const QSharedPointer<OfdTypeMultiMedia> media = image.isNull() ? QSharedPointer<OfdTypeMultiMedia>()
                                                                       : image->GetMultiMedia();
        if (media.isNull())
            continue;
        // The bytes are written onto the resource object itself as well as into the copy below.
        media->mediaData = image->GetMultiMediaData();
        if (media->mediaData.isEmpty())
            continue;
        QSharedPointer<OfdImage> extracted = QSharedPointer<OfdImage>::create();
        extracted->mediaFile = media->MediaFile;
        extracted->type = media->Type;
        extracted->data = media->mediaData;
        result->GetOrCreatePage(pageIndex)->images.append(extracted);
    }
}
