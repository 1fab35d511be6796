#include "sign/ofdsignatureseal.h"

QImage RenderOfdSealPicture(const QByteArray& package)
{
    Q_UNUSED(package)
    // Needs page images; until the page renderer exists there is nothing to draw.
    return QImage();
}
