/*
 * Checks that OfdHelper::GetOfdFileCount reads a package's page count from a file path or from
 * bytes in memory, without opening a document. For every sample the count must equal what an
 * opened OfdFileManage reports. Built packages and non-packages show that a wrong document index,
 * non-ZIP bytes, an empty buffer, a ZIP without OFD.xml, a cut archive and a missing file each
 * give 0.
 */
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdhelper.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QTemporaryDir>
#include <QtTest>


// The page count of packages that are not opened.
class TestOfdHelperFiles : public QObject
{
    Q_OBJECT

private slots:
    void samplePageCounts_data();
    void samplePageCounts();
    void countsOfPackagesAndNonPackages_data();
    void countsOfPackagesAndNonPackages();
};

void TestOfdHelperFiles::samplePageCounts_data()
{
    QTest::addColumn<QString>("path");
    TAVRO_REQUIRE_SAMPLES();
    for (const QString& path : TestPaths::SampleOfdFiles())
        QTest::newRow(qPrintable(TestPaths::SampleName(path))) << path;
}

void TestOfdHelperFiles::samplePageCounts()
{
    QFETCH(QString, path);
    const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(path);
    // A sample with no pages would let both comparisons below pass as 0 equals 0, so a positive
    // count comes first.
    QVERIFY(doc->GetPageCount() > 0);
    QCOMPARE(OfdHelper::GetOfdFileCount(path, 0), doc->GetPageCount());
    QCOMPARE(OfdHelper::GetOfdFileCount(QtHelper::FileReadAllByte(path), 0), doc->GetPageCount());
}

void TestOfdHelperFiles::countsOfPackagesAndNonPackages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("pages");
    const QByteArray three = ZipBuilder::ZipMap(OfdFixture::Package(
        {QStringLiteral("<ofd:Content/>"), QStringLiteral("<ofd:Content/>"), QStringLiteral("<ofd:Content/>")}));
    QTest::newRow("three pages") << three << 0 << 3;
    // The package holds one document, so index 1, like index -1, gives 0 rather than the three
    // pages.
    QTest::newRow("second document of one") << three << 1 << 0;
    QTest::newRow("negative document") << three << -1 << 0;
    QTest::newRow("not a ZIP") << QByteArray("%PDF-1.4 not a package") << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
    QTest::newRow("ZIP without OFD.xml") << ZipBuilder::ZipMap({{QStringLiteral("a.txt"), "a"}}) << 0 << 0;
    QTest::newRow("truncated ZIP") << three.left(three.size() / 2) << 0 << 0;
}

void TestOfdHelperFiles::countsOfPackagesAndNonPackages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    QFETCH(int, pages);
    QCOMPARE(OfdHelper::GetOfdFileCount(bytes, index), pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ofd"));
    // Only the empty row may fail to write; its path then may not exist, and the path overload
    // must still give 0.
    QVERIFY(ZipBuilder::WriteFile(path, bytes) || bytes.isEmpty());
    QCOMPARE(OfdHelper::GetOfdFileCount(path, index), pages);
    QCOMPARE(OfdHelper::GetOfdFileCount(dir.filePath(QStringLiteral("missing.ofd")), 0), 0);
}

QTEST_MAIN(TestOfdHelperFiles)
#include "tst_ofdhelperfiles.moc"
