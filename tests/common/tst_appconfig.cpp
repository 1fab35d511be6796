/*
 * Tests AppConfig, the settings object saved as JSON to one file: its defaults, a round trip
 * through SaveToFile and LoadFromFile, what LoadFromFile does with missing, damaged or
 * out-of-range values, the owner-only permissions of the saved file, and the ranges of the
 * download cap and the PDF resolutions. initTestCase takes the file path once, and init deletes
 * that file before every test function and every data row. A test therefore sees no file unless it
 * writes one, and the "missing file" row depends on that deletion.
 */
#include "common/appconfig.h"
#include "common/qthelper.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestAppConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaultsCarryTheEndpointsFromOnePlace();
    void savedFileRoundTrips();
    void loadingRules_data();
    void loadingRules();
    void fileIsOwnerOnly();
    void downloadCap_data();
    void downloadCap();
    void resolutions_data();
    void resolutions();

private:
    QString path;
};

void TestAppConfig::initTestCase()
{
    // Comes first, so the path read below is taken while Qt's test mode is on.
    QStandardPaths::setTestModeEnabled(true);
    QtHelper::SetApplicationNames();
    path = AppConfig::ConfigFilePath();
    // Only the file name is checked, so the test holds wherever the test-mode folder lies.
    QVERIFY(path.endsWith(QStringLiteral("/rivUrudedConfig.txt")));
}

void TestAppConfig::init()
{
    QFile::remove(path);
}

void TestAppConfig::defaultsCarryTheEndpointsFromOnePlace()
{
    AppConfig config;
    // Both endpoints must equal the static Default functions, so the defaults are kept in one
    // place that the loading rules below can also fall back to.
    QCOMPARE(config.OcrServerUrl_Hw, AppConfig::DefaultOcrServerUrl_Hw());
    QCOMPARE(config.OcrServerUrl_Tz, AppConfig::DefaultOcrServerUrl_Tz());
    const QUrl hw(config.OcrServerUrl_Hw);
    QCOMPARE(hw.scheme(), QStringLiteral("http"));
    QCOMPARE(hw.port(), 8668);
    QCOMPARE(hw.path(), QStringLiteral("/imageocr"));
    const QUrl tz(config.OcrServerUrl_Tz);
    QCOMPARE(tz.port(), 9241);
    QCOMPARE(tz.path(),
             QStringLiteral("/inference/7c21e4d0-95af-4b3e-8d6f-0a1b2c9e5f48/raw/sync"));
    QCOMPARE(tz.query(), QStringLiteral("count=1"));
    QVERIFY(config.IsOcrShowImage);
    QVERIFY(!config.IsOcrShowText);
    QVERIFY(!config.OpenOcrOfd);
    QVERIFY(config.OpenOcrText);
    QCOMPARE(config.OcrCallType, 0);
    // inst() must give back the same object on every call.
    QVERIFY(AppConfig::inst() == AppConfig::inst());
}

void TestAppConfig::savedFileRoundTrips()
{
    AppConfig written;
    written.OcrServerUrl_Hw = QStringLiteral("http://ocr.example:1/hw");
    // Non-ASCII text in a URL and in a path checks that text survives the save and the load
    // unchanged.
    written.OcrServerUrl_Tz = QStringLiteral("http://ocr.example:2/其它");
    written.LastFileName = QStringLiteral("/home/用户/文档.ofd");
    written.TempDir = QStringLiteral("/tmp/ocr");
    written.OcrCallType = 2;
    // 5000000000 is above the 32-bit limit of 2147483647, so the cap must travel as a 64-bit
    // value.
    written.MaxDownloadBytes = 5000000000;
    QVERIFY(written.SaveToFile());

    const QByteArray bytes = QtHelper::FileReadAllByte(path);
    // The file is written indented, with four spaces per level and one key per line.
    QVERIFY(bytes.contains("\n    \"IsOcrShowImage\": true,"));
    const QJsonObject obj = QJsonDocument::fromJson(bytes).object();
    // QJsonObject::keys() is sorted, so this checks the exact set of fourteen keys; a new saved
    // field must be added here.
    QCOMPARE(obj.keys(),
             QStringList({"IsOcrShowImage", "IsOcrShowText", "LastFileName", "MaxDownloadBytes", "OcrCallType",
                          "OcrCallTypeTip", "OcrServerUrl_Hw", "OcrServerUrl_Tz", "OpenOcrOfd",
                          "OpenOcrText", "PdfExportDpi", "PdfToOfdDpi", "TempDir", "WriteTestData"}));
    // The tip is fixed text saved next to the call type, whatever the call type is.
    QCOMPARE(obj.value("OcrCallTypeTip").toString(),
             QStringLiteral("0:local hangwang; 1: http hangwang; 2: http rirare"));

    AppConfig read;
    read.LoadFromFile();
    QCOMPARE(read.OcrServerUrl_Hw, written.OcrServerUrl_Hw);
    QCOMPARE(read.OcrServerUrl_Tz, written.OcrServerUrl_Tz);
    QCOMPARE(read.LastFileName, written.LastFileName);
    QCOMPARE(read.TempDir, written.TempDir);
    QCOMPARE(read.OcrCallType, 2);
    QCOMPARE(read.GetMaxDownloadBytes(), Q_INT64_C(5000000000));
    // GetLastDir is the folder of LastFileName: "/home/用户/文档.ofd" gives "/home/用户".
    QCOMPARE(read.GetLastDir(), QStringLiteral("/home/用户"));
    // A second save of what was read gives the same file.
    QVERIFY(read.SaveToFile());
    AppConfig again;
    again.LoadFromFile();
    // Comparing two loads shows that loading and then saving again does not drift.
    QCOMPARE(again.ToJson(), read.ToJson());
}

void TestAppConfig::loadingRules_data()
{
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("callType");
    QTest::addColumn<QString>("hwUrl");
    QTest::addColumn<QString>("lastFile");
    // True when LoadFromFile has set the five switches to fixed values (OpenOcrOfd and
    // IsOcrShowImage on, OpenOcrText, WriteTestData and IsOcrShowText off), whatever the file says
    // about them.
    QTest::addColumn<bool>("forced");

    // Every row starts from an object whose values differ from the defaults
    // (call type 1, endpoint "custom", last file "kept", OpenOcrOfd false,
    // OpenOcrText true, WriteTestData true).
    const QString custom = QStringLiteral("custom");
    const QString kept = QStringLiteral("kept");
    const QString hwDefault = AppConfig::DefaultOcrServerUrl_Hw();
    // A missing file and an empty file both leave every field as it was, including the switches,
    // while broken JSON at the "not JSON" row still forces them.
    QTest::newRow("missing file keeps everything") << false << QByteArray() << 1 << custom << kept << false;
    QTest::newRow("empty file keeps everything") << true << QByteArray() << 1 << custom << kept << false;
    // The call type is taken only as a number the loader accepts: 5, -1 and the text "2" each give
    // 0, and 2 is kept.
    QTest::newRow("call type 5 becomes 0") << true << QByteArray(R"({"OcrCallType": 5})") << 0 << custom << kept << true;
    QTest::newRow("call type -1 becomes 0") << true << QByteArray(R"({"OcrCallType": -1})") << 0 << custom << kept << true;
    QTest::newRow("call type 2 stays") << true << QByteArray(R"({"OcrCallType": 2})") << 2 << custom << kept << true;
    QTest::newRow("call type as text becomes 0") << true << QByteArray(R"({"OcrCallType": "2"})") << 0 << custom << kept << true;
    // The file asks for the opposite of the forced values, and the forced values still win.
    QTest::newRow("switches in the file are overridden")
        << true << QByteArray(R"({"OpenOcrText": true, "OpenOcrOfd": false, "WriteTestData": true, "IsOcrShowText": true})")
        << 1 << custom << kept << true;
    // An empty or non-string endpoint brings back the default, while a missing key (the other
    // rows) keeps "custom".
    QTest::newRow("empty endpoint restores default") << true << QByteArray(R"({"OcrServerUrl_Hw": ""})") << 1 << hwDefault << kept << true;
    QTest::newRow("numeric endpoint restores default") << true << QByteArray(R"({"OcrServerUrl_Hw": 12})") << 1 << hwDefault << kept << true;
    // An explicit null empties LastFileName, while an absent key keeps "kept".
    QTest::newRow("null last file empties it") << true << QByteArray(R"({"LastFileName": null})") << 1 << custom << QString() << true;
    QTest::newRow("unknown keys ignored") << true << QByteArray(R"({"Other": 1, "LastFileName": "a.ofd"})") << 1 << custom << QStringLiteral("a.ofd") << true;
    // Text that is not JSON, or JSON that is an array, changes no field, yet the switches are
    // still forced.
    QTest::newRow("not JSON still forces switches") << true << QByteArray("{ broken") << 1 << custom << kept << true;
    QTest::newRow("array still forces switches") << true << QByteArray(R"([{"OcrCallType": 2}])") << 1 << custom << kept << true;
}

void TestAppConfig::loadingRules()
{
    QFETCH(bool, writeFile);
    QFETCH(QByteArray, content);
    QFETCH(int, callType);
    QFETCH(QString, hwUrl);
    QFETCH(QString, lastFile);
    QFETCH(bool, forced);

    // Rows without a file rely on init having deleted it.
    if (writeFile)
        QVERIFY(QtHelper::FileWriteAllByte(path, content));
    AppConfig config;
    config.OcrCallType = 1;
    config.OcrServerUrl_Hw = QStringLiteral("custom");
    config.LastFileName = QStringLiteral("kept");
    config.WriteTestData = true;
    // Both show switches start opposite to their forced values, so a forced load visibly flips
    // them.
    config.IsOcrShowImage = false;
    config.IsOcrShowText = true;
    config.LoadFromFile();

    QCOMPARE(config.OcrCallType, callType);
    QCOMPARE(config.OcrServerUrl_Hw, hwUrl);
    // No row sets the Tz endpoint, so it must stay at its default every time.
    QCOMPARE(config.OcrServerUrl_Tz, AppConfig::DefaultOcrServerUrl_Tz());
    QCOMPARE(config.LastFileName, lastFile);
    QCOMPARE(config.OpenOcrOfd, forced);
    QCOMPARE(config.OpenOcrText, !forced);
    QCOMPARE(config.WriteTestData, !forced);
    QCOMPARE(config.IsOcrShowImage, forced);
    QCOMPARE(config.IsOcrShowText, !forced);
}

void TestAppConfig::fileIsOwnerOnly()
{
    // Every group and other bit, so the compare below fails if any of them is set.
    const QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther;
    AppConfig config;
    QVERIFY(config.SaveToFile());
    QFileDevice::Permissions permissions = QFile::permissions(path);
    QVERIFY(permissions & QFileDevice::ReadOwner);
    QVERIFY(permissions & QFileDevice::WriteOwner);
    QCOMPARE(permissions & groupOrOther, QFileDevice::Permissions());

    // A file left readable by everyone is tightened on the next save.
    QVERIFY(QFile::setPermissions(path, permissions | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(config.SaveToFile());
    permissions = QFile::permissions(path);
    QCOMPARE(permissions & groupOrOther, QFileDevice::Permissions());
    // The file still has content after its permissions were changed.
    QVERIFY(!QtHelper::FileReadAllByte(path).isEmpty());
}

void TestAppConfig::downloadCap_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("cap");

    // The default cap is 1 GiB, 2^30 bytes.
    const qint64 gib = Q_INT64_C(1073741824);
    QTest::newRow("missing key keeps the default") << QByteArray(R"({"OcrCallType": 1})") << gib;
    QTest::newRow("positive whole number") << QByteArray(R"({"MaxDownloadBytes": 2048})") << Q_INT64_C(2048);
    // The cap is taken only as a positive whole number: zero, negative, a fraction, 1e300 or text
    // each keep the default.
    QTest::newRow("zero") << QByteArray(R"({"MaxDownloadBytes": 0})") << gib;
    QTest::newRow("negative") << QByteArray(R"({"MaxDownloadBytes": -5})") << gib;
    QTest::newRow("fraction") << QByteArray(R"({"MaxDownloadBytes": 10.5})") << gib;
    QTest::newRow("beyond exact doubles") << QByteArray(R"({"MaxDownloadBytes": 1e300})") << gib;
    QTest::newRow("text") << QByteArray(R"({"MaxDownloadBytes": "2048"})") << gib;
}

void TestAppConfig::downloadCap()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, cap);

    AppConfig config;
    // Before any load, the getter returns the default.
    QCOMPARE(config.GetMaxDownloadBytes(), AppConfig::DefaultMaxDownloadBytes());
    QVERIFY(QtHelper::FileWriteAllByte(path, content));
    config.LoadFromFile();
    QCOMPARE(config.GetMaxDownloadBytes(), cap);
}

void TestAppConfig::resolutions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("toOfdDpi");
    QTest::addColumn<int>("exportDpi");

    // PdfToOfdDpi is taken from 36 to 600 (default 150) and PdfExportDpi from 72 to 600 (default
    // 300). A value that is out of range, a fraction or text falls back to that key's default.
    QTest::newRow("missing keys keep the defaults") << QByteArray(R"({"OcrCallType": 1})") << 150 << 300;
    QTest::newRow("in range") << QByteArray(R"({"PdfToOfdDpi": 300, "PdfExportDpi": 150})") << 300 << 150;
    QTest::newRow("lowest taken") << QByteArray(R"({"PdfToOfdDpi": 36, "PdfExportDpi": 72})") << 36 << 72;
    QTest::newRow("highest taken") << QByteArray(R"({"PdfToOfdDpi": 600, "PdfExportDpi": 600})") << 600 << 600;
    QTest::newRow("below range") << QByteArray(R"({"PdfToOfdDpi": 35, "PdfExportDpi": 71})") << 150 << 300;
    QTest::newRow("above range") << QByteArray(R"({"PdfToOfdDpi": 601, "PdfExportDpi": 601})") << 150 << 300;
    QTest::newRow("fraction") << QByteArray(R"({"PdfToOfdDpi": 200.5, "PdfExportDpi": 200.5})") << 150 << 300;
    QTest::newRow("text") << QByteArray(R"({"PdfToOfdDpi": "300", "PdfExportDpi": "150"})") << 150 << 300;
    // Each key is judged alone, so a valid export resolution is kept while the missing key keeps
    // its default.
    QTest::newRow("one key leaves the other") << QByteArray(R"({"PdfExportDpi": 96})") << 150 << 96;
}

void TestAppConfig::resolutions()
{
    QFETCH(QByteArray, content);
    QFETCH(int, toOfdDpi);
    QFETCH(int, exportDpi);

    AppConfig config;
    QCOMPARE(config.GetPdfToOfdDpi(), AppConfig::DefaultPdfToOfdDpi());
    QCOMPARE(config.GetPdfExportDpi(), AppConfig::DefaultPdfExportDpi());
    QVERIFY(QtHelper::FileWriteAllByte(path, content));
    config.LoadFromFile();
    QCOMPARE(config.GetPdfToOfdDpi(), toOfdDpi);
    QCOMPARE(config.GetPdfExportDpi(), exportDpi);
    // What is saved is what was taken.
    const QJsonObject saved = QJsonDocument::fromJson(config.ToJson()).object();
    QCOMPARE(saved.value(QStringLiteral("PdfExportDpi")).toInt(), exportDpi);
}

QTEST_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
