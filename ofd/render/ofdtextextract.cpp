/*
 * Reads the text of an OFD package page by page. ParseOfd opens the bytes and keeps the package's
 * first document. GetText then walks that document's page count and asks GetPageText for each
 * index in turn. Each page's text comes from a scene that OfdPageRender builds for that index, and
 * the scene is released when GetPageText returns.
 */
#include "ofd/render/ofdtextextract.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"

OfdTextExtract::OfdTextExtract() = default;

OfdTextExtract::~OfdTextExtract() = default;

bool OfdTextExtract::ParseOfd(const QByteArray& bytes)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(bytes)) {
        qCDebug(lcRender) << "text extraction: the package does not open:" << fileName;
        return false;
    }
    // No parse flag is asked for here, so the result is true once the bytes open, and document is
    // replaced by whatever OpenDocument returns.
    document = OfdFileManage::OpenDocument(reader, 0);
    return true;
}

int OfdTextExtract::GetPageCount() const
{
    return document.isNull() ? 0 : document->GetPageCount();
}

QSharedPointer<OfdTextExtractPage> OfdTextExtract::GetPageText(int index)
{
    QSharedPointer<OfdTextExtractPage> page = QSharedPointer<OfdTextExtractPage>::create();
    page->pageIndex = index;
    // The scene is built with its text laid out and dropped with the page:
    // nothing is painted, and one page's items are held at a time.
    const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateSceneAt(document, index);
    if (!scene.isNull())
        page->text = scene->GetPageText();
    return page;
}

QSharedPointer<OfdTextExtractResult> OfdTextExtract::GetText()
{
    QSharedPointer<OfdTextExtractResult> result = QSharedPointer<OfdTextExtractResult>::create();
    const int count = GetPageCount();
    for (int i = 0; i < count; ++i)
        result->pages.append(GetPageText(i));
    return result;
}
