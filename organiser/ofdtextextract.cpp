/*
 * Opens a document from bytes and reads each page's text by drawing it off screen. ParseOfd must
 * come first; with no document, the count is zero and GetText gives no pages. GetText asks
 * GetPageText for each index in order.
 */
#include "organiser/ofdtextextract.h"

#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "organiser/extractmessage.h"
#include "organiser/ofdtoimage.h"
#include "view/formofdpage.h"

OfdTextExtract::OfdTextExtract() = default;

OfdTextExtract::~OfdTextExtract() = default;

bool OfdTextExtract::ParseOfd(const QByteArray& bytes)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    // The message is shown, and any document opened before stays.
    if (!reader->Open(bytes)) {
        ExtractMessage::Information(QtHelper::fromString("警告"), QtHelper::fromString("打开文件失败！"));
        return false;
    }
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
    const QSharedPointer<FormOfdPage> view = OfdToImage::CreateOffScreenPage(document, index);
    // With no view, the page keeps its index and has empty text.
    if (view.isNull())
        return page;
    view->ShowViewReal();
    // Characters exist only once their text items have painted; the page
    // text paints the text items that have not yet (off-screen), which is
    // all of them here.
    page->text = view->GetPageText();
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
