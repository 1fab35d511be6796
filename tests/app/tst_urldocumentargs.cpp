/*
 * Tests how UrlDocumentArgs turns a command-line argument into one of several results: a local
 * file, a download with an optional upload address, nothing, or a refusal with a message. Parse
 * takes the whole argument list with the program name first, while ParseArgument takes one
 * argument. Each table row fixes kind, urlMode, localPath, downloadUrl and saveUrl, or the
 * expected problem text. The tests also cover WriteRecord, which writes the argument to
 * RecordFilePath; it returns false for refused or missing input. initTestCase puts standard paths
 * into test mode and sets application names before any record path is asked for.
 */
#include "app/urldocumentargs.h"
#include "common/addresslimit.h"
#include "common/qthelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Kind = UrlDocumentArgs::Kind;
// Lets Kind serve as a column type in QTest data tables and in QFETCH.
Q_DECLARE_METATYPE(UrlDocumentArgs::Kind)

class TestUrlDocumentArgs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parsing_data();
    void parsing();
    void addressesOtherThanWebAreRefused_data();
    void addressesOtherThanWebAreRefused();
    void missingArgumentIsNothing();
    void plainPathThatExistsIsTakenLiterally();
    void recordKeepsNoTokens_data();
    void recordKeepsNoTokens();
};

void TestUrlDocumentArgs::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QtHelper::SetApplicationNames();
}

void TestUrlDocumentArgs::parsing_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("urlMode");
    QTest::addColumn<QString>("localPath");
    QTest::addColumn<QString>("downloadUrl");
    QTest::addColumn<QString>("saveUrl");

    // Expected value for fields that must stay empty.
    const QString none;
    QTest::newRow("plain path") << "/nowhere/a.ofd" << Kind::LocalFile << false << "/nowhere/a.ofd" << none << none;
    // Backslashes are turned into forward slashes.
    QTest::newRow("backslashes become slashes") << "\\nowhere\\a.ofd" << Kind::LocalFile << false << "/nowhere/a.ofd" << none << none;
    // Percent escapes in a plain path are decoded when no such file exists; compare
    // plainPathThatExistsIsTakenLiterally.
    QTest::newRow("plain percent-encoded path")
        << "/nowhere/%E7%94%A8%E6%88%B7.ofd" << Kind::LocalFile << false << "/nowhere/用户.ofd" << none << none;
    QTest::newRow("file URL with UTF-8 escapes")
        << "file:///nowhere/%E6%96%87%E6%A1%A3/a%20b.ofd" << Kind::LocalFile << false << "/nowhere/文档/a b.ofd" << none << none;
    QTest::newRow("file scheme in capitals") << "FILE:///nowhere/a.ofd" << Kind::LocalFile << false << "/nowhere/a.ofd" << none << none;
    // %25 decodes to a percent sign; in the next row a lone % with no hex digits is kept as it is.
    QTest::newRow("escaped percent sign") << "file:///nowhere/100%25.ofd" << Kind::LocalFile << false << "/nowhere/100%.ofd" << none << none;
    QTest::newRow("stray percent sign") << "file:///nowhere/100%.ofd" << Kind::LocalFile << false << "/nowhere/100%.ofd" << none << none;
    // Escaped # and ? stay in the name, while unescaped ones start a query or fragment, which is
    // dropped.
    QTest::newRow("escaped hash and question mark")
        << "file:///nowhere/a%23b%3F.ofd" << Kind::LocalFile << false << "/nowhere/a#b?.ofd" << none << none;
    // A host of localhost, in any case, counts as this machine and is dropped from the path.
    QTest::newRow("file URL naming localhost")
        << "file://localhost/nowhere/a.ofd" << Kind::LocalFile << false << "/nowhere/a.ofd" << none << none;
    QTest::newRow("localhost in capitals")
        << "FILE://LOCALHOST/nowhere/a.ofd" << Kind::LocalFile << false << "/nowhere/a.ofd" << none << none;
    QTest::newRow("file URL with one slash")
        << "file:/nowhere/%E6%96%87.ofd" << Kind::LocalFile << false << "/nowhere/文.ofd" << none << none;
    // With no slashes after file:, the path stays relative.
    QTest::newRow("file URL with a relative path")
        << "file:sub/a%20b.ofd" << Kind::LocalFile << false << "sub/a b.ofd" << none << none;
    QTest::newRow("query and fragment are no part of the path")
        << "file:///nowhere/a.ofd?x=1#top" << Kind::LocalFile << false << "/nowhere/a.ofd" << none << none;

    QTest::newRow("download with upload")
        << "tavro://http://127.0.0.1:8080/doc/a.ofd&saveurl=http://127.0.0.1:8080/up" << Kind::Download << true << none
        << "http://127.0.0.1:8080/doc/a.ofd" << "http://127.0.0.1:8080/up";
    // Without the key, the whole rest, with its own & in the query, is the download address.
    QTest::newRow("download without upload")
        << "tavro://https://example.com/a.ofd?id=7&t=x" << Kind::Download << true << none
        << "https://example.com/a.ofd?id=7&t=x" << none;
    // Schemes match in any case, and the download address keeps its case as given.
    QTest::newRow("schemes in capitals")
        << "TAVRO://HTTP://example.com/a.ofd" << Kind::Download << true << none << "HTTP://example.com/a.ofd" << none;
    // Only the first &saveurl= splits; the upload address keeps every later & and =.
    QTest::newRow("upload address keeps its whole query")
        << "tavro://http://a.example/a.ofd?k=1&saveurl=http://b.example/up?id=5&token=x=y" << Kind::Download << true
        << none << "http://a.example/a.ofd?k=1" << "http://b.example/up?id=5&token=x=y";
    QTest::newRow("encoded local path, a plain file")
        << "tavro:///nowhere/%E7%94%A8%E6%88%B7/a.ofd" << Kind::LocalFile << false << "/nowhere/用户/a.ofd" << none
        << none;
    // A local path with an upload stays LocalFile but turns urlMode on.
    QTest::newRow("local path with upload, in URL mode")
        << "tavro:///nowhere/a%20b.ofd&saveurl=http://b.example/up" << Kind::LocalFile << true << "/nowhere/a b.ofd"
        << none << "http://b.example/up";
    // A split needs something before &saveurl=, so here the whole rest becomes a local path.
    QTest::newRow("upload key first is part of a path")
        << "tavro://&saveurl=http://b.example/up" << Kind::LocalFile << false << "&saveurl=http://b.example/up"
        << none << none;
}

void TestUrlDocumentArgs::parsing()
{
    QFETCH(QString, argument);
    QFETCH(Kind, kind);
    QFETCH(bool, urlMode);
    QFETCH(QString, localPath);
    QFETCH(QString, downloadUrl);
    QFETCH(QString, saveUrl);

    // The program name comes first, as in the process's own argument list.
    const UrlDocumentArgs parsed = UrlDocumentArgs::Parse({QStringLiteral("tavro"), argument});
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.urlMode, urlMode);
    QCOMPARE(parsed.localPath, localPath);
    QCOMPARE(parsed.downloadUrl, downloadUrl);
    QCOMPARE(parsed.saveUrl, saveUrl);
}

void TestUrlDocumentArgs::addressesOtherThanWebAreRefused_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("problem");

    // Messages are compared word for word, so changing their wording means changing them here too.
    const QString download = QStringLiteral("不支持的地址，只能下载 http 或 https 地址的文件");
    const QString upload = QStringLiteral("不支持的上传地址，只能上传到 http 或 https 地址");
    QTest::newRow("local file URL with an upload")
        << "tavro://file:///etc/passwd&saveurl=http://b.example/up" << download;
    QTest::newRow("local file URL") << "tavro://file:///etc/passwd" << download;
    QTest::newRow("ftp") << "tavro://ftp://a.example/a.ofd" << download;
    QTest::newRow("ftp in capitals") << "TAVRO://FTP://a.example/a.ofd" << download;
    QTest::newRow("script") << "tavro://javascript:alert(1)" << download;
    // A scheme that only starts with http is refused, so the whole scheme must match.
    QTest::newRow("near miss of http") << "tavro://httpx://a.example/a.ofd" << download;
    QTest::newRow("upload to a local file") << "tavro://http://a.example/a.ofd&saveurl=file:///tmp/x.ofd" << upload;
    QTest::newRow("upload over ftp") << "tavro://https://a.example/a.ofd&saveurl=ftp://b.example/up" << upload;
    // An http address with no host is refused as an upload address.
    QTest::newRow("upload without a host") << "tavro://https://a.example/a.ofd&saveurl=http:///up" << upload;
    // A local path on the download side does not excuse a non-web upload address.
    QTest::newRow("local path with an upload to a file")
        << "tavro:///nowhere/a.ofd&saveurl=file:///tmp/x.ofd" << upload;
    // The prefix plus MaxLength letters goes past the limit; the message carries the actual
    // length.
    const QString longAddress = QStringLiteral("tavro://http://a.example/") + QString(AddressLimit::MaxLength, 'a');
    QTest::newRow("too long") << longAddress << AddressLimit::TooLongText(longAddress.size());
    // A file URL naming another host is refused, and the message names that host.
    QTest::newRow("file of another machine")
        << "file://server/share/a.ofd" << QStringLiteral("文件在其他计算机（server）上，本机无法打开");
    QTest::newRow("file URL without a path") << "file://localhost" << QStringLiteral("文件地址中没有路径");
    QTest::newRow("file URL that is no URL") << "file://[::1/a.ofd" << QStringLiteral("文件地址无效");
}

// Only http and https addresses are taken after "tavro://", to download
// from and to upload to, and "file:" URLs only of this machine; the rest is
// refused as it comes, never read as a path under the working folder, and
// leaves no record.
void TestUrlDocumentArgs::addressesOtherThanWebAreRefused()
{
    QFETCH(QString, argument);
    QFETCH(QString, problem);

    const UrlDocumentArgs parsed = UrlDocumentArgs::ParseArgument(argument);
    QCOMPARE(parsed.kind, Kind::Unsupported);
    QCOMPARE(parsed.problem, problem);
    QVERIFY(!parsed.urlMode);
    QVERIFY(parsed.localPath.isEmpty());
    QVERIFY(parsed.downloadUrl.isEmpty());
    // The record file is removed first, so its absence afterwards reflects this call alone.
    QFile::remove(UrlDocumentArgs::RecordFilePath());
    QVERIFY(!parsed.WriteRecord());
    QVERIFY(!QFile::exists(UrlDocumentArgs::RecordFilePath()));
}

void TestUrlDocumentArgs::missingArgumentIsNothing()
{
    // Both a missing argument and an empty one give None, and neither writes a record.
    QCOMPARE(UrlDocumentArgs::Parse({QStringLiteral("tavro")}).kind, Kind::None);
    QCOMPARE(UrlDocumentArgs::Parse({QStringLiteral("tavro"), QString()}).kind, Kind::None);
    QVERIFY(!UrlDocumentArgs::Parse({QStringLiteral("tavro")}).WriteRecord());
}

void TestUrlDocumentArgs::plainPathThatExistsIsTakenLiterally()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both names look like escapes, yet as existing plain paths they are kept exactly as written.
    for (const QString& name : {QStringLiteral("100%.ofd"), QStringLiteral("a%20b.ofd")}) {
        const QString path = dir.filePath(name);
        QVERIFY(QtHelper::FileWriteAllByte(path, "x"));
        QCOMPARE(UrlDocumentArgs::ParseArgument(path).localPath, path);
    }
    // The same names as file URLs are escapes.
    QCOMPARE(UrlDocumentArgs::ParseArgument(QStringLiteral("file://") + dir.filePath("a%20b.ofd")).localPath,
             dir.filePath("a b.ofd"));
}

void TestUrlDocumentArgs::recordKeepsNoTokens_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("record");

    // The record drops user info, query and fragment from both addresses and rejoins them with
    // &saveurl=.
    QTest::newRow("download and upload")
        << "tavro://http://user:pw@a.example/a.ofd?token=SECRET1#f&saveurl=https://b.example/up?sig=SECRET2"
        << "tavro://http://a.example/a.ofd&saveurl=https://b.example/up";
    QTest::newRow("download only") << "tavro://http://a.example/a.ofd?token=SECRET1" << "tavro://http://a.example/a.ofd";
    // Local-file arguments are recorded as given, without decoding.
    QTest::newRow("local path as given") << "file:///nowhere/%E7%94%A8.ofd" << "file:///nowhere/%E7%94%A8.ofd";
}

void TestUrlDocumentArgs::recordKeepsNoTokens()
{
    QFETCH(QString, argument);
    QFETCH(QString, record);

    const QString path = UrlDocumentArgs::RecordFilePath();
    QVERIFY(path.endsWith(QStringLiteral("/PretreatOpenOfd.txt")));
    QFile::remove(path);
    QVERIFY(UrlDocumentArgs::ParseArgument(argument).WriteRecord());
    const QByteArray written = QtHelper::FileReadAllByte(path);
    QCOMPARE(QString::fromUtf8(written), record);
    QVERIFY(!written.contains("SECRET"));
    QVERIFY(!written.contains("pw"));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUrlDocumentArgs)
#include "tst_urldocumentargs.moc"
