// tavro-bench-save --check and tavro-bench-annot, run as the programs they
// are over packages whose saves carry things on purpose (versions sharing
// the document's files, lists written with "\", damaged lists and entries
// carried as stored, an attachment under an absolute ZIP name or one
// written with "\", named from the root with "\" or with hundreds of
// bytes, a page Area out of the schema's order) or refuse them: both tools
// say what the save did, and agree. tavro-bench-sign signs packages whose
// entries are named with blanks at the end or stored twice, or refuses
// them, and what it signs verifies.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlattachments.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/schemacheck.h"
#include "support/zipbuilder.h"

#include <QtTest>

namespace {

// What a tool said of a package: whether it failed, and the reason.
struct Verdict
{
    bool failed = false;
    QString reason;
};

} // namespace

class TestBenchSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toolsSayWhatTheSaveDid_data();
    void toolsSayWhatTheSaveDid();
    void signToolSignsWhatItVerifies_data();
    void signToolSignsWhatItVerifies();

private:
    // Runs the tool over every package at once: each file's verdict, by
    // its path, from the tool's standard error.
    QHash<QString, Verdict> Run(const QString& tool, const QStringList& arguments);

    QTemporaryDir dir;
    QMap<QString, QByteArray> packages; // by row name
    QHash<QString, Verdict> saved;
    QHash<QString, Verdict> annotated;
};

namespace {

// An attachment whose entry name is that many bytes long.
HostileFixture::Entries LongName(int bytes)
{
    const QString folder = QStringLiteral("Doc_0/Attachs/");
    const QString name = QString(bytes - folder.size() - 4, QLatin1Char('L')) + QStringLiteral(".txt");
    return HostileFixture::AttachmentNamed(name, folder + name);
}

QMap<QString, QByteArray> Packages()
{
    const QString attachment = QStringLiteral("Doc_0/Attachs/scan.bin");
    // Files carried in every place, OFD.xml stored as "/OFD.xml", or
    // holding in DocInfo an element the schema does not have.
    HostileFixture::Entries rooted = HostileFixture::CarriedFilesOfSize(2000, false, false);
    rooted.insert(QStringLiteral("/OFD.xml"), rooted.take(QStringLiteral("OFD.xml")));
    HostileFixture::Entries docInfo = HostileFixture::CarriedFilesOfSize(2000, false, false);
    QByteArray& root = docInfo[QStringLiteral("OFD.xml")];
    root.insert(root.indexOf("</ofd:DocInfo>"), "<ofd:Version>OFD</ofd:Version>");
    return {
        {QStringLiteral("OFD.xml stored as /OFD.xml"), ZipBuilder::ZipMap(rooted)},
        {QStringLiteral("an element DocInfo has no place for"), ZipBuilder::ZipMap(docInfo)},
        {QStringLiteral("a version of the current files"),
         ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("/")))},
        {QStringLiteral("versions written with \\"),
         ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("\\")))},
        {QStringLiteral("a version with one file written with \\"),
         ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("one \\")))},
        {QStringLiteral("a version naming OFD.xml where OFD_2.xml is taken"),
         ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml, OFD_2.xml taken")))},
        {QStringLiteral("a version naming OFD.xml and its own part"),
         ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml and its own part")))},
        {QStringLiteral("a version whose part no reader reads in full"),
         ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("unreadable part")))},
        {QStringLiteral("an attachment list carried as stored"),
         ZipBuilder::ZipMap(HostileFixture::DamagedAttachmentList(QStringLiteral("garbage")))},
        {QStringLiteral("an attachment list in UTF-8 declared UTF-16"),
         ZipBuilder::ZipMap(HostileFixture::DamagedAttachmentList(QStringLiteral("declared UTF-16")))},
        {QStringLiteral("an attachment under an absolute ZIP name"),
         ZipBuilder::ZipMap(HostileFixture::AttachmentUnderAbsoluteName())},
        {QStringLiteral("an attachment list in UTF-32 behind a UTF-8 mark"),
         ZipBuilder::ZipMap(HostileFixture::DamagedAttachmentList(QStringLiteral("UTF-32LE behind a UTF-8 mark")))},
        {QStringLiteral("an attachment under a ZIP name written with \\"),
         ZipBuilder::ZipMap(HostileFixture::AttachmentUnderBackslashName())},
        {QStringLiteral("an attachment with a byte flipped"),
         HostileFixture::DamagedEntryPackage(20000, false, attachment, QStringLiteral("flip"))},
        {QStringLiteral("an attachment whose zip64 size lies"),
         HostileFixture::DamagedEntryPackage(20000, false, attachment, QStringLiteral("zip64 size"), 6827)},
        {QStringLiteral("an attachment whose central record lies that it is empty"),
         HostileFixture::DamagedEntryPackage(20000, false, attachment, QStringLiteral("empty central record"))},
        {QStringLiteral("the picture, a byte flipped"),
         HostileFixture::DamagedEntryPackage(20000, false, QStringLiteral("Doc_0/Res/picture.jpg"),
                                             QStringLiteral("flip"))},
        // Attachments as producers name them (each row's name starts so:
        // the copy keeps both attachments).
        {QStringLiteral("an attachment named \\Doc_0\\Attachs\\b.txt, stored as Doc_0/Attachs/b.txt"),
         ZipBuilder::ZipMap(HostileFixture::AttachmentNamed(QStringLiteral("\\Doc_0\\Attachs\\b.txt"),
                                                            QStringLiteral("Doc_0/Attachs/b.txt")))},
        {QStringLiteral("an attachment named \\Doc_0\\Attachs\\b.txt, stored so"),
         ZipBuilder::ZipMap(HostileFixture::AttachmentNamed(QStringLiteral("\\Doc_0\\Attachs\\b.txt"),
                                                            QStringLiteral("\\Doc_0\\Attachs\\b.txt")))},
        {QStringLiteral("an attachment named \\abs.txt, stored so"),
         ZipBuilder::ZipMap(
             HostileFixture::AttachmentNamed(QStringLiteral("\\abs.txt"), QStringLiteral("\\abs.txt")))},
        {QStringLiteral("an attachment named with 255 bytes"), ZipBuilder::ZipMap(LongName(255))},
        {QStringLiteral("an attachment named with 300 bytes"), ZipBuilder::ZipMap(LongName(300))},
        // A page the save writes anew, out of the schema's order.
        {QStringLiteral("a page Area listing BleedBox first"),
         ZipBuilder::ZipMap(OfdFixture::Package(
             {QStringLiteral("<ofd:Area><ofd:BleedBox>0 0 210 297</ofd:BleedBox><ofd:ContentBox>10 10 190 277"
                             "</ofd:ContentBox><ofd:ApplicationBox>0 0 210 297</ofd:ApplicationBox><ofd:PhysicalBox>"
                             "0 0 210 297</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer ID=\"2\"/></ofd:Content>")}))},
    };
}

QString FileOf(const QTemporaryDir& dir, const QString& row)
{
    return dir.filePath(QStringLiteral("in/%1.ofd").arg(QString::number(qHash(row), 16)));
}

} // namespace

QHash<QString, Verdict> TestBenchSaves::Run(const QString& tool, const QStringList& arguments)
{
    QHash<QString, Verdict> verdicts;
    QProcess process;
    process.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(tool));
    QStringList all = arguments;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it)
        all << FileOf(dir, it.key());
    process.setArguments(all);
    process.start();
    if (!process.waitForFinished(120000))
        return verdicts;
    for (auto it = packages.cbegin(); it != packages.cend(); ++it)
        verdicts.insert(it.key(), Verdict());
    // "<file>: <reason>" for each file that failed.
    for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'))) {
        for (auto it = packages.cbegin(); it != packages.cend(); ++it) {
            const QString file = FileOf(dir, it.key()) + QStringLiteral(": ");
            if (line.startsWith(file))
                verdicts[it.key()] = Verdict{true, line.mid(file.size())};
        }
    }
    return verdicts;
}

void TestBenchSaves::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
    packages = Packages();
    for (auto it = packages.cbegin(); it != packages.cend(); ++it) {
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        QVERIFY(ZipBuilder::WriteFile(FileOf(dir, it.key()), it.value()));
    }
    saved = Run(QStringLiteral("tavro-bench-save"), {QStringLiteral("--check"), QStringLiteral("--out"),
                                                     dir.filePath(QStringLiteral("out"))});
    annotated = Run(QStringLiteral("tavro-bench-annot"), {QStringLiteral("--count"), QStringLiteral("1")});
    QCOMPARE(saved.size(), packages.size());
    QCOMPARE(annotated.size(), packages.size());
}

void TestBenchSaves::toolsSayWhatTheSaveDid_data()
{
    // Empty: saved, and the copy passes; else what the refusal names.
    QTest::addColumn<QString>("refusal");
    // Whether the source's OFD.xml passes the schema, which a copy then must.
    QTest::addColumn<bool>("schemaValid");
    for (const QString& row : Packages().keys()) {
        const bool refused = row.contains(QLatin1String("lies"));
        QTest::newRow(qPrintable(row)) << (refused ? QStringLiteral("文件中的Doc_0/Attachs/scan.bin无法读取，未保存。")
                                                   : QString())
                                       << !row.contains(QLatin1String("DocInfo"));
    }
}

void TestBenchSaves::toolsSayWhatTheSaveDid()
{
    QFETCH(QString, refusal);
    QFETCH(bool, schemaValid);
    const QString row = QString::fromUtf8(QTest::currentDataTag());
    const Verdict save = saved.value(row);
    const Verdict annot = annotated.value(row);
    QVERIFY2(save.failed == !refusal.isEmpty(), qPrintable(save.reason));
    QVERIFY2(annot.failed == save.failed, qPrintable(annot.reason));
    if (save.failed) {
        QCOMPARE(save.reason, refusal);
        QCOMPARE(annot.reason, refusal);
        return;
    }
    // What tavro-bench-save wrote keeps every file of every version.
    QFile copy(dir.filePath(QStringLiteral("out/%1").arg(QFileInfo(FileOf(dir, row)).fileName())));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray saved = copy.readAll();
    // Both attachments, each with its bytes, as the panel shows them.
    if (row.startsWith(QLatin1String("an attachment named"))) {
        const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(saved);
        QStringList sizes;
        for (const QSharedPointer<OfdAttachmentInfo>& info : document->GetAttachmentInfoGroup()->GetAttachments())
            sizes << QString::number(document->GetFileContent(info->GetFileLoc()).size());
        QCOMPARE(sizes, QStringList({QStringLiteral("3900"), QStringLiteral("5200")}));
    }
    // The page written anew is one the schema takes.
    if (row.contains(QLatin1String("Area"))) {
        OfdFileReader reader;
        QVERIFY(reader.Open(saved));
        QCOMPARE(SchemaCheck::Errors(reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_0/Content.xml")),
                                     QStringLiteral("Page.xsd")),
                 QString());
    }
    const QString lost = HostileFixture::LostOfVersions(packages.value(row), saved);
    if (schemaValid)
        QCOMPARE(lost, QString());
    else
        QVERIFY2(lost.startsWith(QLatin1String("schema: ")), qPrintable(lost)); // nothing lost before it
}

void TestBenchSaves::signToolSignsWhatItVerifies_data()
{
    QTest::addColumn<QByteArray>("package");
    // Empty: signed, and every signature verifies; else the refusal.
    QTest::addColumn<QString>("refusal");
    for (const QPair<QString, QByteArray>& row : HostileFixture::EntryNamesToSign())
        QTest::newRow(qPrintable(row.first))
            << row.second
            << (row.first.endsWith(QLatin1String("other bytes"))
                    ? QStringLiteral("not signed (status 0x20005): 签章失败！文件中的Doc_0/Attachs/a.txt出现了多次，内容各不相同。")
                    : QString());
}

// tavro-bench-sign signs with two seals and fails a file unless every new
// signature of its copy verifies in the program; the copies it keeps
// verify in the independent check as well.
void TestBenchSaves::signToolSignsWhatItVerifies()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, refusal);
    QVERIFY(!package.isEmpty());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("source.ofd"));
    QVERIFY(ZipBuilder::WriteFile(file, package));
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavro-bench-sign")),
                  {QStringLiteral("--out"), folder.filePath(QStringLiteral("out")), file});
    QVERIFY(process.waitForFinished(120000));
    const QString said = QString::fromUtf8(process.readAllStandardError());
    if (!refusal.isEmpty()) {
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(said.contains(file + QStringLiteral(": ") + refusal), qPrintable(said));
        return;
    }
    QVERIFY2(process.exitCode() == 0, qPrintable(said));
    QProcess check;
    check.start(QStringLiteral("python3"),
                {QStringLiteral(TAVRO_CHECK_SCRIPT), folder.filePath(QStringLiteral("out/source-signed.ofd"))});
    QVERIFY(check.waitForFinished(120000));
    const QString output = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    QVERIFY2(check.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("signatures 2, problems 0")), qPrintable(output));
}

QTEST_MAIN(TestBenchSaves)
#include "tst_benchsaves.moc"
