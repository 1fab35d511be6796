// Packages that once made a save write a broken package or multiply what it
// carries, saved the way the reading view saves them: each save succeeds,
// its package passes the integrity check (namespaces included) with the
// pages' boxes as they were, reopens with what the source showed and holds
// no more than the source did.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdmergemanage.h"

#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/packageintegrity.h"
#include "support/pagepixels.h"
#include "support/zipbuilder.h"

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Objects made with new anywhere in the program, counted.
std::atomic<long long> objectsMade{0};

} // namespace

void* operator new(std::size_t size)
{
    objectsMade.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

// The forms that do not throw (temporary buffers of the standard library
// take them) come from the same heap, so every delete above frees what it
// is given.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    objectsMade.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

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

// Why a save of source is not sound: it failed, or its package fails the
// integrity check; empty when it is sound.
QString Unsound(const QByteArray& source, const OfdMergeOutput& output)
{
    if (!output.success || output.package.isEmpty())
        return QStringLiteral("save failed: ") + output.errorDetail;
    QStringList problems;
    if (!PackageIntegrity::CheckSavedCopy(source, output.package, problems))
        return problems.join(QLatin1Char('\n'));
    return QString();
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

// A file's size and MD5, to compare.
QString SizeAndDigest(const QByteArray& bytes)
{
    return QStringLiteral("%1 bytes, MD5 %2")
        .arg(bytes.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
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
    void annotationsOfAnIdOfTwoPagesGoToTheFirst();
    void longResourceChainIsCopiedWhole_data();
    void longResourceChainIsCopiedWhole();
    void pageTheReaderRefusesRefusesTheSave_data();
    void pageTheReaderRefusesRefusesTheSave();
    void deeplyNestedActionsRefuseTheSave();
    void deeplyNestedPartSavesOrIsRefused_data();
    void deeplyNestedPartSavesOrIsRefused();
    void tagFileReferencesMakeNoObjectEach();
    void savedCopyCheckGrowsAsTheSaveDoes_data();
    void savedCopyCheckGrowsAsTheSaveDoes();
    void savedCopyCheckOfALongDamagedListComparesTextsFewTimes_data();
    void savedCopyCheckOfALongDamagedListComparesTextsFewTimes();
    void filesTooLargeToReadAreCarriedOrRefused_data();
    void filesTooLargeToReadAreCarriedOrRefused();
    void damagedAttachmentListIsCarriedAsStored_data();
    void damagedAttachmentListIsCarriedAsStored();
    void damagedAttachmentListWhereTheSaveWritesIsRefused();
    void attachmentStoredUnderAnotherSpellingIsCarried_data();
    void attachmentStoredUnderAnotherSpellingIsCarried();
    void damagedEntryIsCarriedAsStoredOrRefused_data();
    void damagedEntryIsCarriedAsStoredOrRefused();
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
    QTest::newRow("an image announcing 20,000 x 20,000 pixels drawn 5 m wide")
        << HostileFixture::JpegClaimingHugeSize(20000, 3, QStringLiteral("1e308"));
    QTest::newRow("no page area on the page or the document") << HostileFixture::NoPageArea();
    QTest::newRow("a PublicRes part named 300 times")
        << HostileFixture::ResourcePartNamedOften(QStringLiteral("PublicRes"), 300, 2000);
    QTest::newRow("a DocumentRes part named 300 times")
        << HostileFixture::ResourcePartNamedOften(QStringLiteral("DocumentRes"), 300, 2000);
    QTest::newRow("a template part under 300 template IDs") << HostileFixture::TemplatePartNamedOften(300, 200);
    QTest::newRow("a signature part named 2,000 times")
        << HostileFixture::SignatureNamedOften(HostileFixture::ManySignatures(1), 2000);
    QTest::newRow("a JBIG2 image announcing 2^31 - 1 pixels wide")
        << HostileFixture::Jbig2ClaimingSize(0x7fffffff, 16);
    QTest::newRow("two pages of one page ID") << HostileFixture::PagesOfOneId();
    // Every page is written, each under its own ID, naming the part's one
    // copy.
    QTest::newRow("a page part named by 120 pages") << HostileFixture::PagePartNamedOften(120, 2000);
    // Kept whole: a save that cut it at the NUL would keep its declaration
    // alone.
    QTest::newRow("a tag file with a NUL after its declaration")
        << HostileFixture::TagFileOfReferences(18, QByteArray(1, '\0'));
    // The reader refuses the list; the check of the copy reads no more.
    QTest::newRow("an annotation list whose root has 100,001 attributes")
        << HostileFixture::AnnotationListOfManyAttributes(100001);
}

void TestHostileSaves::saveIsSoundAndCarriesEachFileOnce()
{
    QFETCH(HostileFixture::Entries, entries);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    const QString unsound = Unsound(source, *output);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound));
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

// The annotation list names pages by ID: where two pages have one ID, its
// entry is the first page's and is saved with that page alone.
void TestHostileSaves::annotationsOfAnIdOfTwoPagesGoToTheFirst()
{
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(ZipBuilder::ZipMap(HostileFixture::PagesOfOneId(true)));
    QVERIFY2(output->success, qPrintable(output->errorDetail));
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QCOMPARE(saved->GetPageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QSharedPointer<OfdXmlAnnotationManage> files = saved->GetPageAnnotGroup(saved->GetPageId(i));
        QCOMPARE(files ? files->AnnotationCount() : 0, 1 - i);
    }
}

// Each link of the chain names the next: the save copies all of them, in a
// loop rather than one call deeper per link.
void TestHostileSaves::longResourceChainIsCopiedWhole_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("links");
    QTest::newRow("20,000 draw parameters, each Relative to the next")
        << HostileFixture::DrawParamChain(20000) << "DrawParam" << 20000;
    QTest::newRow("20,000 composite units, each holding the next")
        << HostileFixture::CompositeChain(20000) << "CompositeGraphicUnit" << 20000;
}

void TestHostileSaves::longResourceChainIsCopiedWhole()
{
    QFETCH(HostileFixture::Entries, entries);
    QFETCH(QString, element);
    QFETCH(int, links);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    const QString unsound = Unsound(source, *output);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound));

    OfdFileReader reader;
    QVERIFY(reader.Open(output->package));
    const QByteArray resources = reader.GetFileContent(QStringLiteral("Doc_0/DocumentRes.xml"));
    QCOMPARE(resources.count(QStringLiteral("<ofd:%1 ").arg(element).toUtf8()), links);
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    const QImage page = OfdPageRender::RenderImage(saved, saved->GetPageId(0), PagePixels::Param(2));
    QCOMPARE(PagePixels::NameAt(page, 20, 20, 2), QStringLiteral("red"));
}

// A page the reader leaves empty (its part too large, or too costly to
// parse) cannot be copied: the save says which and writes nothing.
void TestHostileSaves::pageTheReaderRefusesRefusesTheSave_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::newRow("a page part past the XML part size")
        << HostileFixture::LargeSecondPage(int(OfdFileReader::MaxXmlPartSize));
    QTest::newRow("an element of 200,000 attributes") << HostileFixture::ManyAttributesOnSecondPage(200000);
}

void TestHostileSaves::pageTheReaderRefusesRefusesTheSave()
{
    QFETCH(HostileFixture::Entries, entries);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large, refused|XML part refused")));
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(ZipBuilder::ZipMap(entries));
    QVERIFY(!output->success);
    QVERIFY(output->package.isEmpty());
    QVERIFY2(output->errorText.startsWith(QStringLiteral("第2页")), qPrintable(output->errorText));
    QVERIFY2(output->errorText.endsWith(QStringLiteral("未保存。")), qPrintable(output->errorText));
}

// Actions nested far deeper than the reader reads would take the copy's
// recursion through the stack: the save is refused instead, and says so.
void TestHostileSaves::deeplyNestedActionsRefuseTheSave()
{
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(ZipBuilder::ZipMap(HostileFixture::DeepActionsOnSecondPage(200000)));
    QVERIFY(!output->success);
    QVERIFY(output->package.isEmpty());
    QCOMPARE(output->errorText, QStringLiteral("第2页的内容无法解析，未保存。"));
}

// 100,000 elements nested in each place a save reads or writes: the save is
// sound, or refused with its message, and never goes as deep as the bytes.
void TestHostileSaves::deeplyNestedPartSavesOrIsRefused_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    // The save's refusal; empty when it saves.
    QTest::addColumn<QString>("refusal");
    const QHash<QString, QString> refusals = {
        {QStringLiteral("page"), QStringLiteral("第2页的内容无法解析，未保存。")},
        {QStringLiteral("area"), QStringLiteral("第2页的内容无法解析，未保存。")},
        {QStringLiteral("actions"), QStringLiteral("第2页的内容无法解析，未保存。")},
        {QStringLiteral("template"), QStringLiteral("文件中的模板页无法解析，未保存。")},
        // The reader stops in DocInfo before it finds the document.
        {QStringLiteral("docinfo"), QStringLiteral("does not open")},
    };
    for (const QString& place : HostileFixture::NestingPlaces())
        QTest::newRow(qPrintable(place)) << HostileFixture::DeepNesting(place, 100000) << refusals.value(place);
}

void TestHostileSaves::deeplyNestedPartSavesOrIsRefused()
{
    QFETCH(HostileFixture::Entries, entries);
    QFETCH(QString, refusal);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    if (refusal == QLatin1String("does not open")) {
        QCOMPARE(OfdFixture::OpenPackage(source)->GetPageCount(), 0);
        return;
    }
    if (!refusal.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nests too deeply to copy")));
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    if (!refusal.isEmpty()) {
        QVERIFY(!output->success);
        QVERIFY(output->package.isEmpty());
        QCOMPARE(output->errorText, refusal);
        return;
    }
    const QString unsound = Unsound(source, *output);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound));
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    const QImage page = OfdPageRender::RenderImage(saved, saved->GetPageId(0), PagePixels::Param(2));
    QCOMPARE(PagePixels::NameAt(page, 20, 20, 2), QStringLiteral("red"));
}

// The references of a tag file are renumbered in one pass that makes no
// object per reference: a regular expression compiled (and matches kept)
// for each of them made a million references take many seconds. Ten times
// the references make about as many objects.
void TestHostileSaves::tagFileReferencesMakeNoObjectEach()
{
    const auto objectsOfASave = [](int references, long long& made) {
        const QByteArray source = ZipBuilder::ZipMap(HostileFixture::TagFileOfReferences(references));
        QSharedPointer<OfdMergeInput> input(new OfdMergeInput);
        input->pages.append(QSharedPointer<OfdMergeInputPage>::create());
        input->pages.first()->sourcePackage = source;
        input->pages.first()->fileId = 1;
        input->pages.first()->pageIndex = 0;
        OfdMergeManage merge;
        const long long before = objectsMade.load();
        const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(input);
        made = objectsMade.load() - before;
        QVERIFY2(output->success, qPrintable(output->errorDetail));
        OfdFileReader reader;
        QVERIFY(reader.Open(output->package));
        QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Tags/tag.xml")).count("</ofd:ObjectRef>"), references);
    };
    long long few = 0;
    long long many = 0;
    objectsOfASave(2000, few);
    objectsOfASave(20000, many);
    QVERIFY2(many - few < 1800, qPrintable(QStringLiteral("%1 objects for 2,000 references, %2 for 20,000")
                                                .arg(few)
                                                .arg(many)));
}

void TestHostileSaves::savedCopyCheckGrowsAsTheSaveDoes_data()
{
    QTest::addColumn<HostileFixture::Entries>("few");
    QTest::addColumn<HostileFixture::Entries>("many");
    QTest::newRow("a page part named by 20 pages, then 80")
        << HostileFixture::PagePartNamedOften(20, 300) << HostileFixture::PagePartNamedOften(80, 300);
    QTest::newRow("a tag file of 2,000 references, then 20,000")
        << HostileFixture::TagFileOfReferences(2000) << HostileFixture::TagFileOfReferences(20000);
}

// The check of a saved copy (the benchmarks' and the tests' own) read a
// content part once for each page naming it and built a tree of each tag
// file, three times: a part shared by 501 pages took 30 seconds to check
// where the save took 0.6, a million references gigabytes. What it makes
// grows as what the save makes does, however many pages share a part or
// references a tag file holds.
void TestHostileSaves::savedCopyCheckGrowsAsTheSaveDoes()
{
    QFETCH(HostileFixture::Entries, few);
    QFETCH(HostileFixture::Entries, many);
    // Objects made by the save and by its check.
    const auto objects = [](const HostileFixture::Entries& entries, long long& saving, long long& checking) {
        const QByteArray source = ZipBuilder::ZipMap(entries);
        long long before = objectsMade.load();
        const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
        saving = objectsMade.load() - before;
        QVERIFY2(output->success, qPrintable(output->errorDetail));
        QStringList problems;
        before = objectsMade.load();
        const bool sound = PackageIntegrity::CheckSavedCopy(source, output->package, problems);
        checking = objectsMade.load() - before;
        QVERIFY2(sound, qPrintable(problems.join(QLatin1Char('\n'))));
    };
    long long fewSaving = 0, fewChecking = 0, manySaving = 0, manyChecking = 0;
    objects(few, fewSaving, fewChecking);
    objects(many, manySaving, manyChecking);
    const QString figures = QStringLiteral("save %1 then %2 objects, check %3 then %4")
                                .arg(fewSaving)
                                .arg(manySaving)
                                .arg(fewChecking)
                                .arg(manyChecking);
    QVERIFY2(manyChecking - fewChecking <= 2 * qMax(1000LL, manySaving - fewSaving), qPrintable(figures));
}

void TestHostileSaves::savedCopyCheckOfALongDamagedListComparesTextsFewTimes_data()
{
    QTest::addColumn<int>("locations");
    QTest::newRow("30,000 locations") << 30000;
    QTest::newRow("300,000 locations") << 300000;
}

// The check of a saved copy finds the files of an attachment list no XML
// reader reads by their tags, each text once: kept in a list searched
// whole for each new one, 300,000 locations took minutes where the save
// took seconds. Each found text is compared with few others.
void TestHostileSaves::savedCopyCheckOfALongDamagedListComparesTextsFewTimes()
{
    QFETCH(int, locations);
    const int present = 50;
    const HostileFixture::Entries entries = HostileFixture::LongDamagedAttachmentList(locations, present);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    QVERIFY2(output->success, qPrintable(output->errorDetail));
    OfdFileReader saved;
    QVERIFY(saved.Open(output->package));
    QCOMPARE(saved.GetFilePathList().filter(QStringLiteral("Doc_0/Attachs/file-")).size(), present);
    const long long before = PackageIntegrity::TextComparisons();
    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, output->package, problems), qPrintable(problems.join('\n')));
    const long long comparisons = PackageIntegrity::TextComparisons() - before;
    QVERIFY2(comparisons <= 2LL * locations,
             qPrintable(QStringLiteral("%1 comparisons for %2 locations").arg(comparisons).arg(locations)));
    // And it finds each of them: a copy without the last is no copy.
    QMap<QString, QByteArray> lost;
    for (const QString& path : saved.GetFilePathList())
        lost.insert(path, saved.GetFileContent(path));
    const QString last = QStringLiteral("Doc_0/Attachs/file-%1.bin").arg((present - 1) * (locations / present));
    QVERIFY(lost.remove(last) == 1);
    QVERIFY(!PackageIntegrity::CheckSavedCopy(source, ZipBuilder::ZipMap(lost), problems));
    QCOMPARE(problems, QStringList{QStringLiteral("attachment %1 (%2) is not in the saved copy").arg(present).arg(last)});
}

void TestHostileSaves::filesTooLargeToReadAreCarriedOrRefused_data()
{
    QTest::addColumn<bool>("tagFile");
    QTest::addColumn<bool>("seal");
    QTest::addColumn<QString>("refusedEntry");
    QTest::newRow("attachment, cover, version and another document's file") << false << false << QString();
    // A tag file is renumbered, a seal read: neither can be had whole.
    QTest::newRow("and a tag file") << true << false << QStringLiteral("Doc_0/Tags/tag.xml");
    QTest::newRow("and a seal") << false << true << QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl");
}

// Files larger than the reader reads are carried as the package stores
// them, byte for byte, or the save is refused naming the file: never
// written empty under a success.
void TestHostileSaves::filesTooLargeToReadAreCarriedOrRefused()
{
    QFETCH(bool, tagFile);
    QFETCH(bool, seal);
    QFETCH(QString, refusedEntry);
    const int bytes = 100 * 1024;
    const HostileFixture::Entries entries = HostileFixture::CarriedFilesOfSize(bytes, tagFile, seal);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const qint64 usual = OfdFileReader::MaxEntrySize();
    OfdFileReader::SetMaxEntrySize(64 * 1024);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    OfdFileReader::SetMaxEntrySize(usual);
    if (!refusedEntry.isEmpty()) {
        QVERIFY(output->package.isEmpty());
        QVERIFY2(output->errorText.contains(refusedEntry) && output->errorText.contains(QStringLiteral("过大")),
                 qPrintable(output->errorText));
        return;
    }
    const QString unsound = Unsound(source, *output);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound));
    OfdFileReader saved;
    QVERIFY(saved.Open(output->package));
    const QSharedPointer<XmlNode> list =
        XmlNode::FromData(saved.GetFileContent(QStringLiteral("Doc_0/Attachs/Attachments.xml")));
    QVERIFY(list);
    const QString attachment = QStringLiteral("Doc_0/Attachs/")
                               + list->GetChildByName(QStringLiteral("Attachment"))
                                     ->GetChildByName(QStringLiteral("FileLoc"))
                                     ->GetText();
    const QSharedPointer<XmlNode> root = XmlNode::FromData(saved.GetFileContent(QStringLiteral("OFD.xml")));
    const QString cover = root->GetChildByName(QStringLiteral("DocBody"))
                              ->GetChildByName(QStringLiteral("DocInfo"))
                              ->GetChildByName(QStringLiteral("Cover"))
                              ->GetText();
    const QList<QPair<QString, QString> > carried = {
        {QStringLiteral("Doc_0/Attachs/scan.bin"), attachment},
        {QStringLiteral("Doc_0/cover.png"), cover},
        {QStringLiteral("Doc_0/Versions/Version_0/old.xml"), QStringLiteral("Doc_0/Versions/Version_0/old.xml")},
        {QStringLiteral("Doc_0/Versions/V1/note.bin"), QStringLiteral("Doc_0/Versions/V1/note.bin")},
        {QStringLiteral("Doc_1/Res/picture.bin"), QStringLiteral("Doc_1/Res/picture.bin")}};
    for (const auto& file : carried)
        QVERIFY2(saved.GetFileContent(file.second) == entries.value(file.first), qPrintable(file.second));
}

void TestHostileSaves::damagedAttachmentListIsCarriedAsStored_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("besideResources");
    // Read as far as the reader reads: the panel lists none of them, or ten.
    QTest::addColumn<int>("listed");
    QTest::newRow("a reference XML forbids in the first") << "reference" << false << 0;
    QTest::newRow("garbage after the tenth") << "garbage" << false << 10;
    // Where the save writes resources, under names it does not give.
    QTest::newRow("garbage, the files among the resources") << "garbage" << true << 10;
    // The list's locations are found whatever its declaration says.
    QTest::newRow("UTF-8 declared as UTF-16") << "declared UTF-16" << false << 0;
    QTest::newRow("garbage after the tenth, in UTF-32") << "garbage in UTF-32" << false << 10;
    // Read from every byte it may be aligned to: behind a wrong byte order
    // mark, or past a byte that shifts what follows it.
    for (const char* order : {"UTF-32LE", "UTF-32BE"}) {
        for (const char* lie : {" behind a UTF-8 mark", " behind a UTF-16 mark"})
            QTest::newRow(qPrintable(QLatin1String(order) + QLatin1String(lie))) << QLatin1String(order) + QLatin1String(lie)
                                                                             << false << 0;
        QTest::newRow(qPrintable(QLatin1String(order) + QLatin1String(", a stray byte after the tenth")))
            << QLatin1String(order) + QLatin1String(", a stray byte after the tenth") << false << 10;
    }
}

// A list the reader cannot read in full goes on with every file it names,
// past the fault too, byte for byte where they were: the copy shows what the
// source showed, and the link to an attachment past the fault still names
// it.
void TestHostileSaves::damagedAttachmentListIsCarriedAsStored()
{
    QFETCH(QString, damage);
    QFETCH(bool, besideResources);
    QFETCH(int, listed);
    const HostileFixture::Entries entries = HostileFixture::DamagedAttachmentList(damage, besideResources);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    const QString unsound = Unsound(source, *output);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound));
    const QString lost = HostileFixture::LostAttachments(entries, output->package);
    QVERIFY2(lost.isEmpty(), qPrintable(lost));

    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenPackage(source);
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QCOMPARE(saved->GetAttachmentInfoGroup()->GetAttachments().size(), listed);
    QVERIFY(saved->GetAttachmentInfoGroup()->IsUnreadable());
    QCOMPARE(Shown(saved), Shown(original));
    OfdFileReader reader;
    QVERIFY(reader.Open(output->package));
    QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_0/Content.xml")).count("AttachID=\"1015\""), 1);
}

// A file it names that the save writes anew cannot keep its place: the
// save is refused, naming the list, and nothing is written.
void TestHostileSaves::damagedAttachmentListWhereTheSaveWritesIsRefused()
{
    HostileFixture::Entries entries = HostileFixture::DamagedAttachmentList(QStringLiteral("garbage"));
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")].replace("file-15.bin", "/OFD.xml");
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(ZipBuilder::ZipMap(entries));
    QVERIFY(!output->success);
    QVERIFY(output->package.isEmpty());
    QCOMPARE(output->errorText,
             QStringLiteral("附件列表“Doc_0/Attachs/Attachments.xml”已损坏，其中的附件无法原样保存，未保存。"));
}

void TestHostileSaves::attachmentStoredUnderAnotherSpellingIsCarried_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::newRow("an absolute ZIP name") << HostileFixture::AttachmentUnderAbsoluteName();
    QTest::newRow("a ZIP name written with \\") << HostileFixture::AttachmentUnderBackslashName();
}

// An attachment's file stored under a name the list does not spell so is
// the file the list means: the reader finds it, and the saved copy holds
// it, byte for byte, where its list names it.
void TestHostileSaves::attachmentStoredUnderAnotherSpellingIsCarried()
{
    QFETCH(HostileFixture::Entries, entries);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenPackage(source);
    QStringList was;
    for (const QSharedPointer<OfdAttachmentInfo>& attachment : original->GetAttachmentInfoGroup()->GetAttachments()) {
        QVERIFY2(original->HasFile(attachment->GetFileLoc()), qPrintable(attachment->GetFileLoc()));
        was << attachment->GetShowName() + QLatin1Char(' ') + SizeAndDigest(original->GetFileContent(attachment->GetFileLoc()));
    }
    QVERIFY(!was.isEmpty());
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    const QString unsound = Unsound(source, *output);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound));
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QStringList is;
    for (const QSharedPointer<OfdAttachmentInfo>& attachment : saved->GetAttachmentInfoGroup()->GetAttachments())
        is << attachment->GetShowName() + QLatin1Char(' ') + SizeAndDigest(saved->GetFileContent(attachment->GetFileLoc()));
    QCOMPARE(is, was);
}

void TestHostileSaves::damagedEntryIsCarriedAsStoredOrRefused_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<bool>("refused");
    const QString attachment = QStringLiteral("Doc_0/Attachs/scan.bin");
    // Only its bytes damaged: the copy has them, and what the archive said
    // of them, as the source had.
    QTest::newRow("an attachment, a byte of its deflated data flipped")
        << false << attachment << "flip" << quint64(0) << false;
    QTest::newRow("an attachment, a byte of its stored data flipped")
        << true << attachment << "flip" << quint64(0) << false;
    QTest::newRow("the picture, a byte flipped")
        << false << QStringLiteral("Doc_0/Res/picture.jpg") << "flip" << quint64(0) << false;
    QTest::newRow("the seal, a byte flipped")
        << false << QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl") << "flip" << quint64(0) << false;
    QTest::newRow("a version's file, a byte flipped")
        << false << QStringLiteral("Doc_0/Versions/V1/note.bin") << "flip" << quint64(0) << false;
    // Sizes the directory declares over the data it has: no record to copy.
    QTest::newRow("an attachment, a zip64 extra field declaring fewer bytes")
        << false << attachment << "zip64 size" << quint64(6827) << true;
    QTest::newRow("an attachment, the central directory declaring 0 bytes")
        << false << attachment << "central sizes" << quint64(0) << true;
    QTest::newRow("the picture, the central directory declaring 0 bytes")
        << true << QStringLiteral("Doc_0/Res/picture.jpg") << "central sizes" << quint64(0) << true;
    QTest::newRow("the signed value, a byte flipped")
        << false << QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat") << "flip" << quint64(0) << false;
    // Renumbered from what it reads, it would be packed as sound.
    QTest::newRow("the tag file, a byte flipped")
        << false << QStringLiteral("Doc_0/Tags/tag.xml") << "flip" << quint64(0) << true;
    // Written as a stream, the data descriptor holding its sizes, and a
    // central record that says it is empty: read as empty, it matches that
    // record, which its local records do not.
    const QString empty = QStringLiteral("empty central record");
    QTest::newRow("an attachment, a stream whose central record says empty")
        << false << attachment << empty << quint64(0) << true;
    QTest::newRow("the picture, a stored stream whose central record says empty")
        << true << QStringLiteral("Doc_0/Res/picture.jpg") << empty << quint64(0) << true;
    QTest::newRow("the signed value, a stream whose central record says empty")
        << false << QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat") << empty << quint64(0) << true;
}

// A carried entry whose bytes fail its CRC or its sizes goes on exactly as
// the package stores it, or the save is refused naming it: it is never
// packed again as sound, cut or empty.
void TestHostileSaves::damagedEntryIsCarriedAsStoredOrRefused()
{
    QFETCH(bool, stored);
    QFETCH(QString, entry);
    QFETCH(QString, damage);
    QFETCH(quint64, value);
    QFETCH(bool, refused);
    const QByteArray source = HostileFixture::DamagedEntryPackage(20000, stored, entry, damage, value);
    QVERIFY(!source.isEmpty());
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(source);
    if (refused) {
        QVERIFY(output->package.isEmpty());
        QCOMPARE(output->errorText, QStringLiteral("文件中的%1无法读取，未保存。").arg(entry));
        return;
    }
    QVERIFY2(!output->package.isEmpty(), qPrintable(output->errorDetail));
    // Somewhere in the copy, under its own name or a new one, exactly.
    OfdFileReader before;
    OfdFileReader after;
    QVERIFY(before.Open(source) && after.Open(output->package));
    OfdFileReader::StoredEntry was;
    QVERIFY(before.GetStoredEntry(entry, was));
    QVERIFY(!before.IsEntryIntact(entry, before.GetFileContentFromZip(entry)));
    QStringList same;
    for (const QString& name : after.GetFilePathList()) {
        OfdFileReader::StoredEntry is;
        if (after.GetStoredEntry(name, is) && is.packed == was.packed && is.method == was.method && is.crc == was.crc
            && is.size == was.size)
            same << name;
    }
    QCOMPARE(same.size(), 1);
    QVERIFY(!after.IsEntryIntact(same.first(), after.GetFileContentFromZip(same.first())));
    // Nothing else of the source was lost on the way.
    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, output->package, problems), qPrintable(problems.join('\n')));
}

QTEST_MAIN(TestHostileSaves)
#include "tst_hostilesaves.moc"
