// Feeds arbitrary bytes to the stamp of a signature whose seal picture
// cannot be shown (so an empty frame stands in for it): the input up to its
// first NUL byte is the StampAnnot's Boundary, the rest its Clip. The page is
// built and painted off-screen, then the seal's tip is shown and the page
// painted again.

#include "ofd/render/ofdpagescene.h"
#include "sign/ofdgraphicsseal.h"
#include "fuzzpagepackage.h"
#include "support/sealfixture.h"
#include "support/zipbuilder.h"

#include <QImage>
#include <QPainter>

#include <stddef.h>
#include <stdint.h>

namespace {

const char* const SignaturePath = "Doc_0/Signs/Sign_0/Signature.xml";

// The signed one-page package, its stamp's attributes to be filled in.
QMap<QString, QByteArray>& package()
{
    static QMap<QString, QByteArray> entries;
    return entries;
}

void paint(OfdPageScene& scene)
{
    QImage image(200, 283, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, image.width(), image.height()), scene.sceneRect(), Qt::IgnoreAspectRatio);
}

void run(const QByteArray& input)
{
    const int split = input.indexOf('\0');
    const QString boundary = QString::fromUtf8(split < 0 ? input : input.left(split)).toHtmlEscaped();
    const QString clip = split < 0 ? QString() : QString::fromUtf8(input.mid(split + 1)).toHtmlEscaped();
    QMap<QString, QByteArray> entries = package();
    QByteArray& signature = entries[QString::fromLatin1(SignaturePath)];
    signature.replace("@BOUNDARY@", boundary.toUtf8()).replace("@CLIP@", clip.toUtf8());

    OfdPageScene scene;
    if (!FuzzPagePackage::BuildFirstPage(ZipBuilder::ZipMap(entries), scene))
        return;
    paint(scene);
    for (QGraphicsItem* item : scene.items()) {
        if (OfdGraphicsSeal* seal = dynamic_cast<OfdGraphicsSeal*>(item))
            seal->ShowSealTip();
    }
    paint(scene);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzPagePackage::Initialise(argc, argv);
    const SealFixtureKey key;
    SealFixtureSealOptions seal;
    seal.picture = QByteArray("not a picture");
    SealFixtureOptions options;
    options.seal = SealFixture::Seal(seal, key);
    options.stampAnnots =
        QStringLiteral("<ofd:StampAnnot ID=\"1\" PageRef=\"1\" Boundary=\"@BOUNDARY@\" Clip=\"@CLIP@\"/>");
    package() = SealFixture::SignedPackage(key, options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    run(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
