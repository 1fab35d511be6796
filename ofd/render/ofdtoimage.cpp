/*
 * Turns the pages of an OFD package held as bytes into images or page scenes. ParseOfdData keeps
 * one parsed document, and each image call hands a page index and render parameters to
 * OfdPageRender. Pixmaps are made only after the CanRender check; plain images skip it.
 */
#include "ofd/render/ofdtoimage.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"

#include <QGuiApplication>
#include <QThread>

OfdToImage::OfdToImage() = default;

OfdToImage::~OfdToImage() = default;

bool OfdToImage::CanRender()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // A null instance or a plain QCoreApplication fails the cast, and && then skips app->thread();
    // a QGuiApplication or a subclass of it passes only on its own thread.
    return qobject_cast<const QGuiApplication*>(app) != nullptr && QThread::currentThread() == app->thread();
}

bool OfdToImage::ParseOfdData(const QByteArray& bytes, int documentIndex)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(bytes))
        return false;
    bool parsed = false;
    // This is reached only after the bytes open, so document is replaced even when the parse
    // fails.
    document = OfdFileManage::OpenDocument(reader, documentIndex, &parsed);
    return parsed;
}

int OfdToImage::GetPageCount() const
{
    return document.isNull() ? 0 : document->GetPageCount();
}

QPixmap OfdToImage::GetPageImage(int index, float zoom)
{
    if (!CanRender()) {
        qCDebug(lcRender) << "no pixmap outside the GUI application's thread";
        return QPixmap();
    }
    return QPixmap::fromImage(GetPageImageAtZoom(index, zoom));
}

QImage OfdToImage::GetPageImageAtZoom(int index, float zoom)
{
    return RenderPage(index, OfdRenderParam::AtZoom(zoom));
}

QImage OfdToImage::GetPageImageAtDpi(int index, double dpi, int rotation)
{
    return RenderPage(index, OfdRenderParam::AtDpi(dpi, rotation));
}

QImage OfdToImage::RenderPage(int index, const OfdRenderParam& param)
{
    // This check means OfdPageRender only ever gets an existing document and a page index from 0
    // to count - 1.
    if (document.isNull() || index < 0 || index >= document->GetPageCount())
        return QImage();
    return OfdPageRender::RenderImageAt(document, index, param);
}

QSharedPointer<OfdPageScene> OfdToImage::GetPageScene(int index)
{
    return OfdPageRender::CreateSceneAt(document, index, false);
}

int OfdToImage::GetFileId() const
{
    return document.isNull() ? 0 : document->GetFileId();
}
