/*
 * Renders pages of an OFD package to pixmaps or page scenes without showing them on screen.
 * ParseOfdData opens the bytes through a reader and keeps the document it yields. GetPageCount,
 * GetPageImage, GetPageScene and GetFileId then read that document, and answer zero or null while
 * none is set. Each image or scene request builds a fresh off-screen page widget for its index, so
 * rendering works only in a widget application on its main thread.
 */
#include "organiser/ofdtoimage.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/ofdpagescene.h"
#include "view/formofdpage.h"

#include <QApplication>
#include <QDebug>
#include <QThread>

OfdToImage::OfdToImage() = default;

OfdToImage::~OfdToImage() = default;

// Widgets can only be built in a QApplication and on its thread, so a console QCoreApplication or
// a worker thread gives false.
bool OfdToImage::CanRender()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(app) != nullptr && QThread::currentThread() == app->thread();
}

QSharedPointer<FormOfdPage> OfdToImage::CreateOffScreenPage(const QSharedPointer<OfdFileManageBase>& document,
                                                            int index)
{
    // A missing document or an out-of-range index returns null before any widget is built.
    if (document.isNull() || index < 0 || index >= document->GetPageCount())
        return QSharedPointer<FormOfdPage>();
    if (!CanRender()) {
        qDebug() << "no page widget outside the widget application's thread";
        return QSharedPointer<FormOfdPage>();
    }
    QSharedPointer<FormOfdPage> page(new FormOfdPage);
    page->SetPageType(PageViewType_OffScreen);
    page->SetFileMange(document);
    page->SetPageId(document->GetPageId(index));
    page->InitViewSize();
    page->adjustSize();
    return page;
}

bool OfdToImage::ParseOfdData(const QByteArray& bytes, int documentIndex)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(bytes))
        return false;
    bool parsed = false;
    // document is replaced whatever the outcome, and the result is the parsed flag rather than
    // whether a document came back.
    document = OfdFileManage::OpenDocument(reader, documentIndex, &parsed);
    return parsed;
}

int OfdToImage::GetPageCount() const
{
    return document.isNull() ? 0 : document->GetPageCount();
}

QPixmap OfdToImage::GetPageImage(int index, float zoom)
{
    const QSharedPointer<FormOfdPage> page = CreateOffScreenPage(document, index);
    if (page.isNull() || page->GetPageScene().isNull())
        return QPixmap();
    // A page kilometres wide would need gigabytes at the zoom asked for.
    const double bounded = page->GetPageScene()->BoundedImageZoom(zoom);
    // Written as !(bounded > 0) so that NaN is rejected as well as zero and negative zooms.
    if (!(bounded > 0))
        return QPixmap();
    page->ShowViewReal();
    return page->GetPageImage(float(bounded));
}

QSharedPointer<OfdPageScene> OfdToImage::GetPageScene(int index)
{
    const QSharedPointer<FormOfdPage> page = CreateOffScreenPage(document, index);
    return page.isNull() ? QSharedPointer<OfdPageScene>() : page->GetPageScene();
}

int OfdToImage::GetFileId() const
{
    return document.isNull() ? 0 : document->GetFileId();
}
