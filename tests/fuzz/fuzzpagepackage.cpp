/*
 * Builds the package that the page harnesses feed to the reader, and opens its first page.
 * Initialise must run first: it starts an off-screen QApplication with messages silenced, and
 * fills the entries shared by every package. Make copies those shared entries, adds the root and
 * document parts, and splits the input into page content and resources before zipping it.
 * BuildFirstPage opens those bytes and builds the scene of page 0.
 */
#include "fuzzpagepackage.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/zipbuilder.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A 12 by 8 half-transparent red image in the named format. The bytes stay empty if Qt cannot save
// that format.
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

// Filled once by Initialise and copied by each Make call, so every package carries the same font
// and pictures.
QMap<QString, QByteArray>& fixedEntries()
{
    static QMap<QString, QByteArray> entries;
    return entries;
}

} // namespace

void FuzzPagePackage::Initialise(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    new QApplication(*argc, *argv);
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // The font entry exists only when this system file opens; otherwise the resources name a
    // missing font.
    if (font.open(QIODevice::ReadOnly))
        fixedEntries()[QStringLiteral("Doc_0/Res/font.ttf")] = font.readAll();
    fixedEntries()[QStringLiteral("Doc_0/Res/image.png")] = encoded("PNG");
    fixedEntries()[QStringLiteral("Doc_0/Res/image.jpg")] = encoded("JPG");
}

QByteArray FuzzPagePackage::Make(const QByteArray& input)
{
    const int split = input.indexOf('\0');
    QMap<QString, QByteArray> entries = fixedEntries();
    entries[QStringLiteral("OFD.xml")] = OfdFixture::RootXml({QStringLiteral("Doc_0/Document.xml")});
    entries[QStringLiteral("Doc_0/Document.xml")] = OfdFixture::DocumentXml(QStringLiteral(
        "<ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:DocumentRes>Res.xml</ofd:DocumentRes></ofd:CommonData>"
        "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>"));
    // With no NUL the whole input is the content and Res.xml is empty; "A\0B" gives content "A"
    // and resources "B".
    entries[QStringLiteral("Doc_0/Pages/Page_0/Content.xml")] = split < 0 ? input : input.left(split);
    entries[QStringLiteral("Doc_0/Res.xml")] = split < 0 ? QByteArray() : input.mid(split + 1);
    return ZipBuilder::ZipMap(entries);
}

bool FuzzPagePackage::BuildFirstPage(const QByteArray& package, OfdPageScene& scene)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(package))
        return false;
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenDocument(reader, 0, nullptr);
    // On either failure the scene is left untouched.
    if (document.isNull() || document->GetPageCount() < 1)
        return false;
    scene.SetFileMange(document);
    scene.SetPageId(document->GetPageId(0));
    scene.TryCreateScene(true);
    return true;
}
