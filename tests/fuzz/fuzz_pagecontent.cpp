// Feeds arbitrary bytes to the page content and resource parsers and draws
// the page: the input is a page's Content.xml, and after its first NUL byte
// the document's resource part (fonts, colour spaces, draw parameters,
// composite units, patterns, images). The package around them carries an
// embedded font, a PNG and a JPEG the resources may name ("font.ttf",
// "image.png", "image.jpg"). The page is built and painted off-screen at
// most 256 pixels a side, and its text copied.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/zipbuilder.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <stddef.h>
#include <stdint.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QByteArray encoded(const char* format)
{
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30, 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QMap<QString, QByteArray>& fixedEntries()
{
    static QMap<QString, QByteArray> entries;
    return entries;
}

void run(const QByteArray& input)
{
    const int split = input.indexOf('\0');
    const QByteArray content = split < 0 ? input : input.left(split);
    const QByteArray res = split < 0 ? QByteArray() : input.mid(split + 1);

    QMap<QString, QByteArray> entries = fixedEntries();
    entries[QStringLiteral("OFD.xml")] = OfdFixture::RootXml({QStringLiteral("Doc_0/Document.xml")});
    entries[QStringLiteral("Doc_0/Document.xml")] = OfdFixture::DocumentXml(QStringLiteral(
        "<ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:DocumentRes>Res.xml</ofd:DocumentRes></ofd:CommonData>"
        "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>"));
    entries[QStringLiteral("Doc_0/Pages/Page_0/Content.xml")] = content;
    entries[QStringLiteral("Doc_0/Res.xml")] = res;

    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(ZipBuilder::ZipMap(entries)))
        return;
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenDocument(reader, 0, nullptr);
    if (document.isNull() || document->GetPageCount() < 1)
        return;

    OfdPageScene scene;
    scene.SetFileMange(document);
    scene.SetPageId(document->GetPageId(0));
    scene.TryCreateScene(true);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // Never destroyed: the platform's screens stay reachable for the leak
    // check, and nothing of Qt is torn down under the fuzzer's exit.
    new QApplication(*argc, *argv);
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (font.open(QIODevice::ReadOnly))
        fixedEntries()[QStringLiteral("Doc_0/Res/font.ttf")] = font.readAll();
    fixedEntries()[QStringLiteral("Doc_0/Res/image.png")] = encoded("PNG");
    fixedEntries()[QStringLiteral("Doc_0/Res/image.jpg")] = encoded("JPG");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    run(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
