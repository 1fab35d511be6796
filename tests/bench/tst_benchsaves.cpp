// tavro-bench-save --check and tavro-bench-annot, run as the programs they
// are over packages whose saves carry things on purpose (versions sharing
// the document's files, lists written with "\", damaged lists and entries
// carried as stored, an attachment under an absolute ZIP name or one
// written with "\") or refuse them: both tools say what the save did, and
// agree.

#include "support/hostilefixture.h"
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
    const QString lost = HostileFixture::LostOfVersions(packages.value(row), copy.readAll());
    if (schemaValid)
        QCOMPARE(lost, QString());
    else
        QVERIFY2(lost.startsWith(QLatin1String("schema: ")), qPrintable(lost)); // nothing lost before it
}

QTEST_MAIN(TestBenchSaves)
#include "tst_benchsaves.moc"
