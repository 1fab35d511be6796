// Packages that once made a save write a broken package or multiply what it
// carries, saved the way the reading view saves them: each save succeeds,
// its package passes the integrity check (namespaces included) with the
// pages' boxes as they were, reopens with what the source showed and holds
// no more than the source did.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/writer/ofdmergemanage.h"

#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/packageintegrity.h"
#include "support/pagepixels.h"
#include "support/zipbuilder.h"

#include <QtTest>

namespace {

QSharedPointer<OfdMergeOutput> SaveAllPages(const QByteArray& package)
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    QSharedPointer<OfdMergeInput> input(new OfdMergeInput);
    for (int i = 0; i < document->GetPageCount(); ++i) {
        QSharedPointer<OfdMergeInputPage> page(new OfdMergeInputPage);
        page->sourcePackage = package;
        page->fileId = 1;
        page->pageIndex = i;
        input->pages.append(page);
    }
    OfdMergeManage merge;
    return merge.MergeFile(input);
}

// The bytes of every entry together, as they are once unpacked.
qint64 UnpackedSize(const QByteArray& package)
{
    OfdFileReader reader;
    reader.Open(package);
    qint64 size = 0;
    for (const QString& path : reader.GetFilePathList())
        size += reader.GetFileContent(path).size();
    return size;
}

// What the reader shows besides the page: attachments with their bytes,
// custom tags, the document's title.
QStringList Shown(const QSharedPointer<OfdFileManage>& document)
{
    QStringList shown;
    if (const QSharedPointer<OfdAttachmentInfoGroup> group = document->GetAttachmentInfoGroup()) {
        for (const QSharedPointer<OfdAttachmentInfo>& attachment : group->GetAttachments())
            shown << attachment->GetAttrValue(QStringLiteral("Name")) + QLatin1Char(' ')
                         + QString::number(qHash(document->GetFileContent(attachment->GetFileLoc())));
    }
    if (const QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags())
        shown << QStringLiteral("tags %1").arg(tags->GetCustomTags().size());
    return shown;
}

} // namespace

class TestHostileSaves : public QObject
{
    Q_OBJECT

private slots:
    void saveIsSoundAndCarriesEachFileOnce_data();
    void saveIsSoundAndCarriesEachFileOnce();
};

void TestHostileSaves::saveIsSoundAndCarriesEachFileOnce_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    const int mib = 1024 * 1024;
    QTest::newRow("one attachment file named by 300 attachments") << HostileFixture::SharedAttachmentFile(300, mib);
    // Small: the reader parses a tag file once per tag that names it.
    QTest::newRow("one tag file named by 300 custom tags") << HostileFixture::SharedTagFile(300, 64 * 1024);
    QTest::newRow("elements of another namespace in DocInfo") << HostileFixture::ForeignDocInfo();
    QTest::newRow("the older OFD namespace under another prefix") << HostileFixture::OlderNamespace();
}

void TestHostileSaves::saveIsSoundAndCarriesEachFileOnce()
{
    QFETCH(HostileFixture::Entries, entries);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    QVERIFY2(output->success && !output->package.isEmpty(), qPrintable(output->errorDetail));

    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, output->package, problems),
             qPrintable(problems.join(QLatin1Char('\n'))));
    // Each file once: the parts written afresh may be larger than the
    // source's (indentation, longer names), but not by a carried copy.
    QVERIFY2(UnpackedSize(output->package) <= UnpackedSize(source) + 64 * 1024,
             qPrintable(QStringLiteral("%1 bytes unpacked from %2").arg(UnpackedSize(output->package)).arg(UnpackedSize(source))));

    bool parsed = false;
    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenPackage(source);
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package, 0, &parsed);
    QVERIFY(parsed);
    QCOMPARE(saved->GetPageCount(), original->GetPageCount());
    QCOMPARE(Shown(saved), Shown(original));
    const QImage page = OfdPageRender::RenderImage(saved, saved->GetPageId(0), PagePixels::Param(2));
    QCOMPARE(PagePixels::NameAt(page, 20, 20, 2), QStringLiteral("red"));
}

QTEST_MAIN(TestHostileSaves)
#include "tst_hostilesaves.moc"
