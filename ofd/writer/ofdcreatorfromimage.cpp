/*
 * Builds an image-only package. It uses one creator in new-pages mode and one page writer for each
 * described page, places each page's images in list order, and returns the zipped bytes.
 */
#include "ofd/writer/ofdcreatorfromimage.h"

#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatorpage.h"

#include <QRectF>

OfdCreatorFromImage::OfdCreatorFromImage() = default;
OfdCreatorFromImage::~OfdCreatorFromImage() = default;

QByteArray OfdCreatorFromImage::CreateOfd(const QSharedPointer<OfdCreatorFromImageParam>& param)
{
    // Each call starts a fresh creator, so IDs begin anew; CreateOfdPage adds to the creator the
    // last CreateOfd made and needs one to exist.
    creator.reset(new OfdCreator);
    creator->SetCreatorType(OfdCreatorType_NewPages);
    for (const QSharedPointer<OfdCreatorPageParam>& page : qAsConst(param->pages))
        CreateOfdPage(page);
    return creator->CreateFile();
}

void OfdCreatorFromImage::CreateOfdPage(const QSharedPointer<OfdCreatorPageParam>& page)
{
    const QSharedPointer<OfdCreatorPage> writer = creator->CreatePage();
    writer->SetPageArea(QRectF(0, 0, page->width, page->height));
    for (const QSharedPointer<OfdCreatorImageParam>& image : qAsConst(page->images))
        writer->AddImage(image->data, image->format, image->position, image->size);
}
