// Feeds arbitrary bytes to the page content and resource parsers and draws
// the page: the input is a page's Content.xml, and after its first NUL byte
// the document's resource part (fonts, colour spaces, draw parameters,
// composite units, patterns, images). The package around them carries an
// embedded font, a PNG and a JPEG the resources may name ("font.ttf",
// "image.png", "image.jpg"). The page is built and painted off-screen at
// most 256 pixels a side, and its text copied.

#include "ofd/render/ofdpagescene.h"
#include "fuzzpagepackage.h"

#include <QImage>
#include <QPainter>

#include <stddef.h>
#include <stdint.h>

namespace {

void run(const QByteArray& input)
{
    OfdPageScene scene;
    if (!FuzzPagePackage::BuildFirstPage(FuzzPagePackage::Make(input), scene))
        return;
    const double width = scene.GetPageWidthPixel();
    const double height = scene.GetPageHeightPixel();
    if (width > 0 && height > 0) {
        const double scale = 256 / qMax(width, height);
        QImage image(qMax(1, int(width * scale)), qMax(1, int(height * scale)), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, image.width(), image.height()), scene.sceneRect(),
                     Qt::IgnoreAspectRatio);
        painter.end();
    }
    scene.GetPageText();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzPagePackage::Initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    run(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
