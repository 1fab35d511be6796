// A page as SVG takes a bounded amount of memory however crowded it is, and
// memory that runs out while it is written is told, never an abort. This
// executable makes the C library's allocations fail past a size where a
// test says so.

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "support/addressspacelimit.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// Allocations larger than this fail (while a test sets it).
std::atomic<size_t> largestAllocation{SIZE_MAX};

} // namespace

#if !defined(TAVRO_ADDRESS_SANITIZER)
// The C library's own allocator behind the program's allocations, which
// fail above largestAllocation; AddressSanitizer keeps its own.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_calloc(size_t count, size_t size);

void* malloc(size_t size)
{
    if (size > largestAllocation.load(std::memory_order_relaxed)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

void* realloc(void* memory, size_t size)
{
    if (size > largestAllocation.load(std::memory_order_relaxed)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(memory, size);
}

void* calloc(size_t count, size_t size)
{
    if (size != 0 && count > largestAllocation.load(std::memory_order_relaxed) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}
}
#endif

namespace {

// The messages of an export, kept.
class KeptMessages : public OfdExportAsk
{
public:
    bool Question(const QString&, const QString&) override { return false; }
    void Inform(const QString&, const QString& text) override { messages << text; }
    QStringList messages;
};

// The page of `characters` characters (HostileFixture::CrowdedText), built.
QSharedPointer<OfdPageScene> CrowdedPage(int characters)
{
    const QSharedPointer<OfdPageScene> scene =
        OfdPageRender::CreateScene(OfdFixture::Open(HostileFixture::CrowdedText(characters)), 1);
    return scene;
}

} // namespace

class TestSvgExportMemory : public QObject
{
    Q_OBJECT

private slots:
    void crowdedPageKeepsToABoundOfMemory();
    void memoryThatRunsOutIsTold();
};

// 40,000 characters of one character each on a page: the SVG was held
// whole, about a kilobyte of it for each character (the glyphs' outlines
// written out every time, with an empty text beside each run), and written
// from copies of it; 160,000 took two gigabytes. It goes to the file as it
// is made, each glyph written once and used where it is drawn, within a
// bound of memory far below the page's text, and shows what the page shows.
void TestSvgExportMemory::crowdedPageKeepsToABoundOfMemory()
{
    const int characters = 40000;
    const QSharedPointer<OfdPageScene> scene = CrowdedPage(characters);
    QVERIFY(scene);
    const double pxPerMM = OfdConvert::Px_PerInch / 25.4;
    const QImage page = OfdPageRender::RenderImage(*scene, PagePixels::Param(pxPerMM));
    QVERIFY(!page.isNull());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.svg"));
    KeptMessages ask;
    {
        const AddressSpaceLimit memory(rlim_t(48) << 20);
        QCOMPARE(OfdPageExport(ask).ExportSvg({scene}, {path}), 1);
    }
    QVERIFY2(ask.messages.isEmpty(), qPrintable(ask.messages.join(QLatin1Char('\n'))));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    QVERIFY2(svg.size() < characters * 200, qPrintable(QStringLiteral("%1 bytes").arg(svg.size())));
    QString error;
    const QImage drawn = PagePixels::SvgReadBack(svg, page.size(), error);
    QVERIFY2(!drawn.isNull(), qPrintable(error));
    const double missing = PagePixels::UnlikeBlocks(page, drawn, page.rect());
    const double extra = PagePixels::UnlikeBlocks(drawn, page, page.rect());
    QVERIFY2(missing <= 0.02 && extra <= 0.02,
             qPrintable(QStringLiteral("%1 of the page's ink missing, %2 of the SVG's extra").arg(missing).arg(extra)));
}

// Memory that runs out while a page is written as SVG stops the export
// with a message, leaves no file, and the page exports again once there is
// memory.
void TestSvgExportMemory::memoryThatRunsOutIsTold()
{
#if defined(TAVRO_ADDRESS_SANITIZER)
    QSKIP("AddressSanitizer keeps its own allocator");
#endif
    const QSharedPointer<OfdPageScene> scene = CrowdedPage(40000);
    QVERIFY(scene);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.svg"));
    KeptMessages ask;
    // Far less than the SVG of the page.
    largestAllocation = 256 * 1024;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("SVG: out of memory")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ran out of memory")));
    const int written = OfdPageExport(ask).ExportSvg({scene}, {path});
    largestAllocation = SIZE_MAX;
    QCOMPARE(written, 0);
    QCOMPARE(ask.messages, QStringList{QStringLiteral("导出SVG失败：内存不足，无法导出第1页。")});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    ask.messages.clear();
    QCOMPARE(OfdPageExport(ask).ExportSvg({scene}, {path}), 1);
    QVERIFY(ask.messages.isEmpty());
    QVERIFY(QFileInfo(path).size() > 0);
}

QTEST_MAIN(TestSvgExportMemory)
#include "tst_svgexportmemory.moc"
