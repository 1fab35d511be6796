/*
 * Tests OfdFileReader, which opens an OFD zip package from a file path, from bytes or from a
 * QIODevice and hands out its entries by name. The tests cover name lookup (leading slash,
 * backslash, letter case, ambiguous names), the content cache and its size bound, OfdLaterEntry
 * reads that run on another thread after the reader is gone, limits on entry size and on attribute
 * counts, and checks against the archive's CRC-32 and size records. ZipBuilder builds and damages
 * the packages in memory. CountingBuffer counts device reads, which tells a cache hit from a fresh
 * read of the archive. OfdFileReader::SetMaxEntrySize is a class-wide setting, so each test that
 * changes it sets it back afterwards.
 */
#include "ofd/model/ofdfilereader.h"

#include "support/ofdfixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// A buffer that counts how often the archive reads from it.
class CountingBuffer : public QBuffer
{
public:
    // Counts readData calls. A test notes the count before a request and after it: no change means
    // the answer came from the cache, while a rise means the archive went back to the device.
    int reads = 0;

protected:
    qint64 readData(char* data, qint64 len) override
    {
        ++reads;
        return QBuffer::readData(data, len);
    }
};

} // namespace

class TestOfdFileReader : public QObject
{
    Q_OBJECT

private slots:
    void lookupBySlashAndCase_data();
    void lookupBySlashAndCase();
    void missingEntryIsCachedAndEmpty();
    void entryIsKeptOnceWhateverItsSpelling_data();
    void entryIsKeptOnceWhateverItsSpelling();
    void laterReadsGiveWhatAReadGives();
    void partsReadWithoutKeeping();
    void laterXmlReadsGiveWhatAReadGives();
    void brokenInputsFailCleanly();
    void entryListKeepsDirectoriesInOrder();
    void oversizedEntryIsRefused();
    void damageIsToldFromItsRecords_data();
    void damageIsToldFromItsRecords();
    void namesHoldingANulAreKeptWhole();
    void gb18030EntryNamesOpen();
    void sampleWithGb18030NamesOpens();
    void everySampleOpens();
    void attributeCountIsBoundedPerElementAndPart_data();
    void attributeCountIsBoundedPerElementAndPart();
};

void TestOfdFileReader::lookupBySlashAndCase_data()
{
    // Each entry holds its own name; "answer" is the entry that is found.
    QTest::addColumn<QStringList>("stored");
    // In these rows an exact spelling beats a match by letter case, and a backslash in a stored or
    // requested name matches a slash. A leading slash is ignored on either side. When the request
    // matches two entries only loosely (by letter case or separator) the answer is empty rather
    // than a choice between them, and an empty request finds nothing.
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    const QStringList one = {QStringLiteral("Doc_0/Document.xml")};
    QTest::newRow("exact") << one << "Doc_0/Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("request with slash") << one << "/Doc_0/Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("stored with slash") << QStringList{"/Doc_0/Document.xml"} << "Doc_0/Document.xml"
                                       << "/Doc_0/Document.xml";
    QTest::newRow("other case") << one << "doc_0/document.xml" << "Doc_0/Document.xml";
    QTest::newRow("other case with slash") << one << "/DOC_0/Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("exact before other case")
        << QStringList{"DOC_0/Document.xml", "Doc_0/Document.xml"} << "Doc_0/Document.xml"
        << "Doc_0/Document.xml";
    QTest::newRow("two in other cases") << QStringList{"DOC_0/Document.xml", "doc_0/document.xml"}
                                        << "Doc_0/Document.xml" << "";
    QTest::newRow("other case, slashed twin")
        << QStringList{"/doc_0/document.xml", "DOC_0/Document.xml"} << "Doc_0/Document.xml" << "";
    QTest::newRow("empty request") << one << "" << "";
    // As producers on Windows store names.
    QTest::newRow("stored with \\") << QStringList{"Doc_0\\Document.xml"} << "Doc_0/Document.xml"
                                    << "Doc_0\\Document.xml";
    QTest::newRow("stored with \\ in another case")
        << QStringList{"\\DOC_0\\Document.xml"} << "Doc_0/Document.xml" << "\\DOC_0\\Document.xml";
    QTest::newRow("request with \\") << one << "Doc_0\\Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("exact before \\") << QStringList{"Doc_0\\Document.xml", "Doc_0/Document.xml"}
                                     << "Doc_0/Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("two spelt with \\ and /") << QStringList{"Doc_0\\Document.xml", "doc_0/document.xml"}
                                            << "Doc_0/Document.xml" << "";
}

void TestOfdFileReader::lookupBySlashAndCase()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, request);
    QFETCH(QString, answer);
    // Each stored entry is added alongside an OFD.xml entry, and its content is its own stored
    // name, so the bytes returned show which entry matched.
    QList<ZipBuilder::Entry> entries = {{QStringLiteral("OFD.xml"), "<OFD/>"}};
    for (const QString& name : stored)
        entries.append({name, name.toUtf8()});
    OfdFileReader reader;
    QVERIFY(reader.Open(ZipBuilder::Zip(entries)));
    // All four ways of reaching an entry must agree: GetFileContent, GetXmlFileContent,
    // ReadXmlFileContent, and FindEntry followed by GetFilePath.
    QCOMPARE(QString::fromUtf8(reader.GetFileContent(request)), answer);
    QCOMPARE(QString::fromUtf8(reader.GetXmlFileContent(request)), answer);
    QCOMPARE(QString::fromUtf8(reader.ReadXmlFileContent(request)), answer);
    QCOMPARE(reader.GetFilePath(reader.FindEntry(request)), answer);
}

void TestOfdFileReader::missingEntryIsCachedAndEmpty()
{
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"}});
    CountingBuffer buffer;
    buffer.setData(package);
    OfdFileReader reader;
    QVERIFY(reader.OpenFromIo(&buffer));

    QVERIFY(reader.GetFileContent(QStringLiteral("Doc_0/missing.xml")).isEmpty());
    const int readsAfterFirst = buffer.reads;
    // Asking again for the missing name reads nothing more from the device, so a miss is
    // remembered as well as a hit.
    QVERIFY(reader.GetFileContent(QStringLiteral("Doc_0/missing.xml")).isEmpty());
    QCOMPARE(buffer.reads, readsAfterFirst);

    QCOMPARE(reader.GetFileContent(QStringLiteral("OFD.xml")), QByteArrayLiteral("<OFD/>"));
    const int readsAfterHit = buffer.reads;
    QCOMPARE(reader.GetFileContent(QStringLiteral("OFD.xml")), QByteArrayLiteral("<OFD/>"));
    QCOMPARE(buffer.reads, readsAfterHit);
}

void TestOfdFileReader::entryIsKeptOnceWhateverItsSpelling_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<bool>("kept");
    // The rows hold a 200000-byte picture, an XML part of the same size, and an entry one byte
    // past MaxCachedEntrySize, which must not be kept.
    QTest::newRow("picture") << "Doc_0/Res/Seal.png" << 200000 << false << true;
    QTest::newRow("XML part") << "Doc_0/Pages/Page_0/Content.xml" << 200000 << true << true;
    QTest::newRow("entry past the cache's bound")
        << "Doc_0/Res/Scan.bin" << int(OfdFileReader::MaxCachedEntrySize) + 1 << false << false;
}

// The cache holds what an entry's bytes are, not what each request spelt:
// an entry asked for by many spellings of its name (letter case, a leading
// "/") is inflated and held once, and one too large to hold is held by
// none of them.
void TestOfdFileReader::entryIsKeptOnceWhateverItsSpelling()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, xml);
    QFETCH(bool, kept);
    QByteArray bytes = xml ? QByteArrayLiteral("<ofd:Page>") : QByteArray();
    // For the XML row, "<ofd:Page>" is 10 bytes and "</ofd:Page>" is 11, so 21 bytes come off the
    // padding: 10 + 199979 + 11 = 200000.
    bytes += QByteArray(size - (xml ? 21 : 0), xml ? ' ' : 'x');
    if (xml)
        bytes += QByteArrayLiteral("</ofd:Page>");
    QCOMPARE(bytes.size(), size);
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"}, {name, bytes}});
    CountingBuffer buffer;
    buffer.setData(package);
    OfdFileReader reader;
    QVERIFY(reader.OpenFromIo(&buffer));

    const QStringList spellings = OfdFixture::LetterCaseSpellings(name, 20);
    QCOMPARE(spellings.size(), 20);
    int readsAfterFirst = 0;
    for (int i = 0; i < spellings.size(); ++i) {
        // Odd-numbered spellings also get a leading "/", so requests 1, 3, 5 and so on take the
        // slashed form.
        const QString request = (i % 2 ? QStringLiteral("/") : QString()) + spellings[i];
        QVERIFY2((xml ? reader.GetXmlFileContent(request) : reader.GetFileContent(request)) == bytes,
                 qPrintable(request));
        if (i == 0)
            readsAfterFirst = buffer.reads;
    }
    // After twenty requests the cache holds the entry's size once rather than twenty times, or
    // nothing for an oversized entry. A kept entry causes no device reads after the first request,
    // and an unkept one is read again.
    QCOMPARE(reader.CachedBytes(), kept ? qint64(size) : qint64(0));
    if (kept)
        QCOMPARE(buffer.reads, readsAfterFirst);
    else
        QVERIFY(buffer.reads > readsAfterFirst);
}

// An entry read later, on another thread and after the reader is gone,
// gives what the reader gives: inflated from the package bytes, or read at
// once when the reader answers otherwise (cache, another name, a package
// read through a device, no such entry).
void TestOfdFileReader::laterReadsGiveWhatAReadGives()
{
    QByteArray picture;
    // This builds about 40000 numbers from the formula, separated by spaces. The text repeats
    // enough that the zip stores it deflated, which the next line checks.
    for (int i = 0; i < 40000; ++i)
        picture.append(QByteArray::number(i * 7919 % 10007)).append(' ');
    const QString name = QStringLiteral("Doc_0/Res/scan.bin");
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"}, {name, picture}});
    QVERIFY(package.size() < picture.size()); // inflated, not stored

    struct Case
    {
        const char* what;
        QString request;
        bool throughDevice;
        bool cachedFirst;
        QByteArray expected;
    };
    const QList<Case> cases = {
        {"held package", name, false, false, picture},
        {"cached already", name, false, true, picture},
        {"other case", QStringLiteral("doc_0/res/SCAN.bin"), false, false, picture},
        {"read through a device", name, true, false, picture},
        {"no such entry", QStringLiteral("Doc_0/Res/none.bin"), false, false, QByteArray()},
    };
    // The reader and its buffer live only in the inner block, so later.Read() runs after both are
    // destroyed, on a separate thread that is joined before the result is checked.
    for (const Case& c : cases) {
        OfdLaterEntry later;
        {
            QBuffer buffer;
            buffer.setData(package);
            OfdFileReader reader;
            QVERIFY2(c.throughDevice ? reader.OpenFromIo(&buffer) : reader.Open(package), c.what);
            // Reading the entry once first means that GetFileContentLater is asked for an entry
            // the reader already holds in its cache.
            if (c.cachedFirst)
                QCOMPARE(reader.GetFileContent(c.request), c.expected);
            later = reader.GetFileContentLater(c.request);
        }
        QByteArray read;
        std::thread worker([&]() { read = later.Read(); });
        worker.join();
        QVERIFY2(read == c.expected, c.what);
    }
}

// Parts read once while a package opens (the content of every page) are
// not kept; a part kept already is answered from the cache.
void TestOfdFileReader::partsReadWithoutKeeping()
{
    const QByteArray page = QByteArrayLiteral("<ofd:Page/>");
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"},
                                                {QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), page}});
    CountingBuffer buffer;
    buffer.setData(package);
    OfdFileReader reader;
    QVERIFY(reader.OpenFromIo(&buffer));
    const QString path = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");

    // ReadXmlFileContent goes to the device on each call while the part is not cached.
    int reads = buffer.reads;
    QCOMPARE(reader.ReadXmlFileContent(path), page);
    QVERIFY(buffer.reads > reads);
    reads = buffer.reads;
    QCOMPARE(reader.ReadXmlFileContent(path), page);
    QVERIFY(buffer.reads > reads);

    // Once GetXmlFileContent has cached the part, ReadXmlFileContent answers from the cache
    // without reading the device.
    QCOMPARE(reader.GetXmlFileContent(path), page);
    reads = buffer.reads;
    QCOMPARE(reader.ReadXmlFileContent(path), page);
    QCOMPARE(buffer.reads, reads);
}

// An XML part read later, on another thread and after the reader is gone,
// gives what ReadXmlFileContent gives: found by the same rules, refused by
// the same limits (an oversized one at once, one of too many attributes
// when it is read), or read at once where the reader answers otherwise.
void TestOfdFileReader::laterXmlReadsGiveWhatAReadGives()
{
    // page has 3000 child elements, which puts it far past the 1000-byte limit of the "too large"
    // row. bomb is a single element with one attribute more than MaxAttributesPerElement allows.
    QByteArray page = "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">";
    for (int i = 0; i < 3000; ++i)
        page += "<ofd:T ID=\"" + QByteArray::number(i) + "\"/>";
    page += "</ofd:Page>";
    QByteArray bomb = "<ofd:Page";
    for (int i = 0; i < OfdFileReader::MaxAttributesPerElement + 1; ++i)
        bomb += " a" + QByteArray::number(i) + "=\"1\"";
    bomb += "/>";
    // Doc_0/Empty.xml is empty while its slashed twin holds page. The row that requests the exact
    // empty name expects page's content, so the lookup passes over the empty entry to its twin.
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"},
                                                {QStringLiteral("Doc_0/Page.xml"), page},
                                                {QStringLiteral("Doc_0/Empty.xml"), QByteArray()},
                                                {QStringLiteral("/Doc_0/Empty.xml"), page},
                                                {QStringLiteral("Doc_0/Bomb.xml"), bomb}});
    struct Case
    {
        const char* what;
        QString request;
        bool throughDevice;
        bool keptFirst;
        qint64 maxEntrySize;
        QByteArray expected;
        // Known to give nothing before it is read.
        bool knownEmpty;
        // Refusals told (by the reader's read and the later one).
        int warnings;
    };
    // Kept so that each case's limit can be put back before the later read.
    const qint64 usual = OfdFileReader::MaxEntrySize();
    const QList<Case> cases = {
        {"held package", QStringLiteral("Doc_0/Page.xml"), false, false, usual, page, false, 0},
        {"request with slash", QStringLiteral("/Doc_0/Page.xml"), false, false, usual, page, false, 0},
        {"other case", QStringLiteral("doc_0/PAGE.xml"), false, false, usual, page, false, 0},
        {"empty entry, the slashed one holds it", QStringLiteral("Doc_0/Empty.xml"), false, false, usual, page, false, 0},
        {"kept already", QStringLiteral("Doc_0/Page.xml"), false, true, usual, page, false, 0},
        {"read through a device", QStringLiteral("Doc_0/Page.xml"), true, false, usual, page, false, 0},
        {"no such part", QStringLiteral("Doc_0/None.xml"), false, false, usual, QByteArray(), true, 0},
        {"too large", QStringLiteral("Doc_0/Page.xml"), false, false, 1000, QByteArray(), true, 1},
        {"too many attributes", QStringLiteral("Doc_0/Bomb.xml"), false, false, usual, QByteArray(), false, 2},
    };
    for (const Case& c : cases) {
        // The limit changes only around the reader's life and is restored before later.Read(). The
        // "too large" row still reads as empty, so the refusal is settled when the later entry is
        // made rather than checked again against the restored limit.
        OfdFileReader::SetMaxEntrySize(c.maxEntrySize);
        OfdLaterEntry later;
        {
            QBuffer buffer;
            buffer.setData(package);
            OfdFileReader reader;
            QVERIFY2(c.throughDevice ? reader.OpenFromIo(&buffer) : reader.Open(package), c.what);
            // Each expected "refused" warning needs its own ignoreMessage, one per warning. The
            // attribute row expects two: one from the reader's own read and one from the later
            // read.
            for (int i = 0; i < c.warnings; ++i)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
            if (c.keptFirst)
                QCOMPARE(reader.GetXmlFileContent(c.request), c.expected);
            later = reader.ReadXmlFileContentLater(c.request);
            // A missing part and an oversized one are known to be empty at once, while the
            // attribute bomb is found only when its bytes are read.
            QVERIFY2(later.IsEmpty() == c.knownEmpty, c.what);
            QVERIFY2(reader.ReadXmlFileContent(c.request) == c.expected, c.what);
        }
        OfdFileReader::SetMaxEntrySize(usual);
        QByteArray read;
        std::thread worker([&]() { read = later.Read(); });
        worker.join();
        QVERIFY2(read == c.expected, c.what);
        // Told as they arrive, the bytes grow in place into those read.
        QList<int> arrivals;
        const char* at = nullptr;
        int total = 0;
        // The second Read of the bomb warns again, so one more warning is declared for it.
        if (c.warnings > 1)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
        // The callback must always receive the same data pointer, with available rising to the
        // final size. At the end, that pointer is the returned array's constData, so the bytes
        // grow in place rather than being copied.
        const QByteArray told = later.Read([&](const char* data, int size, int available) {
            QVERIFY(!at || at == data);
            at = data;
            total = size;
            arrivals << available;
        });
        QVERIFY2(told == c.expected, c.what);
        if (!arrivals.isEmpty()) {
            QCOMPARE(arrivals.last(), total);
            QVERIFY(std::is_sorted(arrivals.begin(), arrivals.end()));
        }
        if (!told.isEmpty() && at)
            QCOMPARE(at, told.constData());
    }
}

void TestOfdFileReader::brokenInputsFailCleanly()
{
    OfdFileReader missing;
    const QString path = QStringLiteral("/nonexistent/folder/a.ofd");
    // A failed open from a path still keeps the full name and a short name, here "a" from "a.ofd",
    // and afterwards lookups give nothing.
    QVERIFY(!missing.Open(path));
    QCOMPARE(missing.GetFileFullName(), path);
    QCOMPARE(missing.GetFileShortName(), QStringLiteral("a"));
    QVERIFY(missing.GetFileContent(QStringLiteral("OFD.xml")).isEmpty());

    OfdFileReader notZip;
    QVERIFY(!notZip.Open(QByteArrayLiteral("%PDF-1.4 this is no zip archive")));
    QCOMPARE(notZip.GetFileCount(), 0);
    QVERIFY(notZip.GetFileContent(QStringLiteral("OFD.xml")).isEmpty());

    OfdFileReader empty;
    QVERIFY(!empty.Open(QByteArray()));
    QCOMPARE(empty.GetFileCount(), 0);

    // A package cut short: whatever opens must not crash on lookups.
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), QByteArray(5000, 'x')}});
    OfdFileReader truncated;
    // Only half of the zip bytes are passed in, and the result of Open is not checked: the test
    // asks only that the lookup afterwards returns without crashing.
    truncated.Open(package.left(package.size() / 2));
    truncated.GetFileContent(QStringLiteral("OFD.xml"));
}

void TestOfdFileReader::entryListKeepsDirectoriesInOrder()
{
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"},
                                                {QStringLiteral("Doc_0/"), QByteArray()},
                                                {QStringLiteral("Doc_0/Document.xml"), "<D/>"}});
    OfdFileReader reader;
    QVERIFY(reader.Open(package));
    // SetFileName changes only the name; GetCurFileData still returns the very bytes that were
    // opened.
    reader.SetFileName(QStringLiteral("/elsewhere/x.ofd"));
    // Entries, the directory entry "Doc_0/" among them, are listed in the order the archive stores
    // them.
    QCOMPARE(reader.GetFilePathList(),
             QList<QString>({QStringLiteral("OFD.xml"), QStringLiteral("Doc_0/"),
                             QStringLiteral("Doc_0/Document.xml")}));
    QCOMPARE(reader.GetFileCount(), 3);
    QCOMPARE(reader.GetFilePath(2), QStringLiteral("Doc_0/Document.xml"));
    QCOMPARE(reader.GetCurFileData(), package);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pkg.ofd"));
    // The same package is written to a temporary file and opened by path, and a request with a
    // leading slash still finds its entry.
    QVERIFY(ZipBuilder::WriteFile(file, package));
    OfdFileReader fromFile;
    QVERIFY(fromFile.Open(file));
    QCOMPARE(fromFile.GetFileFullName(), file);
    QCOMPARE(fromFile.GetFileContent(QStringLiteral("/Doc_0/Document.xml")), QByteArrayLiteral("<D/>"));
}

void TestOfdFileReader::oversizedEntryIsRefused()
{
    const qint64 saved = OfdFileReader::MaxEntrySize();
    OfdFileReader::SetMaxEntrySize(1024 * 1024);
    // 3 MiB of zero bytes deflate to under 64 KiB. This is small in the package but past the 1 MiB
    // limit once inflated, while small.xml stays under it.
    const QByteArray package = ZipBuilder::Zip({{QStringLiteral("bomb.xml"), QByteArray(3 * 1024 * 1024, '\0')},
                                                {QStringLiteral("small.xml"), QByteArray(1024, 'a')}});
    QVERIFY(package.size() < 64 * 1024); // compresses like a bomb does
    OfdFileReader reader;
    QVERIFY(reader.Open(package));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large")));
    QVERIFY(reader.GetFileContent(QStringLiteral("bomb.xml")).isEmpty());
    QCOMPARE(reader.GetFileContent(QStringLiteral("small.xml")).size(), 1024);
    // Refused, also when asked again, unlike a small entry.
    for (const char* name : {"bomb.xml", "bomb.xml", "small.xml"}) {
        bool refused = false;
        // The refused flag is set on every request for bomb.xml, including repeats, and stays
        // false for small.xml.
        reader.GetFileContent(QLatin1String(name), &refused);
        QCOMPARE(refused, qstrcmp(name, "bomb.xml") == 0);
    }
    OfdFileReader::SetMaxEntrySize(saved);
}

// A name is listed as stored, a NUL in it included, whatever its encoding.
void TestOfdFileReader::damageIsToldFromItsRecords_data()
{
    // Each kind of damage is tried at level 0 (stored) and level 6 (deflated). A flipped byte
    // still allows a read in pieces but fails the integrity check. Zeroed central sizes, or a
    // central record that says empty, leave the entry neither intact nor readable in pieces.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<bool>("intact");
    QTest::addColumn<bool>("readable");
    for (const int level : {0, 6}) {
        const QString kind = level == 0 ? QStringLiteral("stored, ") : QStringLiteral("deflated, ");
        QTest::newRow(qPrintable(kind + QStringLiteral("sound"))) << level << QString() << quint64(0) << true << true;
        QTest::newRow(qPrintable(kind + QStringLiteral("a byte flipped")))
            << level << QStringLiteral("flip") << quint64(0) << false << true;
        QTest::newRow(qPrintable(kind + QStringLiteral("central sizes 0")))
            << level << QStringLiteral("central sizes") << quint64(0) << false << false;
        // Read as empty, which its CRC-32 and sizes then agree with.
        QTest::newRow(qPrintable(kind + QStringLiteral("a stream whose central record says empty")))
            << level << QStringLiteral("empty central record") << quint64(0) << false << false;
    }
}

// What the reader reads of an entry is checked against what the archive
// says of it: its CRC-32 and sizes, and the local header or data
// descriptor that must agree with them; a piecewise read is refused
// before it starts where they do not.
void TestOfdFileReader::damageIsToldFromItsRecords()
{
    QFETCH(int, level);
    QFETCH(QString, damage);
    QFETCH(quint64, value);
    QFETCH(bool, intact);
    QFETCH(bool, readable);
    const QString name = QStringLiteral("Doc_0/Attachs/data.bin");
    // 5000 bytes repeating the values (i * 7) % 13, so the data is plain to check yet not all one
    // byte.
    QByteArray data(5000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7) % 13);
    QByteArray package = ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"}, {name, data}}, "UTF-8", level);
    if (!damage.isEmpty())
        QVERIFY(ZipBuilder::Damage(package, name, damage, value));
    OfdFileReader reader;
    // Open must succeed whatever the damage; each fault shows up only when the entry itself is
    // checked.
    QVERIFY(reader.Open(package));
    const QByteArray read = reader.GetFileContentFromZip(name);
    QCOMPARE(reader.IsEntryIntact(name, read), intact);
    QString why;
    QCOMPARE(reader.CanReadInPieces(name, &why), readable);
    QByteArray pieces;
    const bool whole = reader.ReadInPieces(name, [&pieces](const char* bytes, qint64 size) {
        pieces.append(bytes, int(size));
        return true;
    });
    // A read in pieces succeeds exactly where the entry is intact, and both ways of reading then
    // give the original bytes.
    QCOMPARE(whole, intact);
    if (intact)
        QVERIFY(read == data && pieces == data);
}

void TestOfdFileReader::namesHoldingANulAreKeptWhole()
{
    // The name holds a NUL and is zipped once under each encoding.
    const QString name = QStringLiteral("Doc_0/Res/a") + QChar(0) + QStringLiteral("b.txt");
    for (const char* codec : {"UTF-8", "GB18030"}) {
        OfdFileReader reader;
        QVERIFY(reader.Open(ZipBuilder::Zip({{QStringLiteral("OFD.xml"), "<OFD/>"}, {name, "x"}}, codec)));
        // Index 1 is the entry after OFD.xml. The listed name comes back whole rather than cut at
        // the NUL, and looking up the whole name finds the entry.
        QCOMPARE(reader.GetFilePath(1), name);
        QCOMPARE(reader.GetFileContent(name), QByteArray("x"));
    }
}

void TestOfdFileReader::gb18030EntryNamesOpen()
{
    const QString name = QStringLiteral("Doc_0/Res/这是一个中文目录/数据文件.txt");
    // The name is stored in GB18030 and must come back as the same QString, both in the entry list
    // and for lookup.
    const QByteArray package = ZipBuilder::Zip(
        {{QStringLiteral("OFD.xml"), "<OFD/>"}, {name, QByteArrayLiteral("数据")}}, "GB18030");
    OfdFileReader reader;
    QVERIFY(reader.Open(package));
    QVERIFY(reader.GetFilePathList().contains(name));
    QCOMPARE(reader.GetFileContent(name), QByteArrayLiteral("数据"));

    // The same name in a package built without naming an encoding still finds its entry.
    const QByteArray utf8Package = ZipBuilder::Zip({{name, QByteArrayLiteral("x")}});
    OfdFileReader utf8Reader;
    QVERIFY(utf8Reader.Open(utf8Package));
    QCOMPARE(utf8Reader.GetFileContent(name), QByteArrayLiteral("x"));
}

void TestOfdFileReader::sampleWithGb18030NamesOpens()
{
    TAVRO_REQUIRE_SAMPLES();
    const QString name = QStringLiteral("Doc_0/Res/这是一个中文目录/数据文件.txt");
    // Two sample packages, each expected to list the same Chinese-named entry and to give it
    // non-empty content.
    for (const char* sample : {"ofdrw/reader/chineseDir_windows.ofd", "ofdrw/reader/chineseDir.ofd"}) {
        OfdFileReader reader;
        QVERIFY2(reader.Open(TestPaths::SampleFile(QString::fromLatin1(sample))), sample);
        QVERIFY2(reader.GetFilePathList().contains(name), sample);
        QVERIFY2(!reader.GetFileContent(name).isEmpty(), sample);
    }
}

void TestOfdFileReader::everySampleOpens()
{
    TAVRO_REQUIRE_SAMPLES();
    // Every sample must open by path, hold at least one entry and give a non-empty OFD.xml.
    for (const QString& file : TestPaths::SampleOfdFiles()) {
        OfdFileReader reader;
        QVERIFY2(reader.Open(file), qPrintable(file));
        QVERIFY2(reader.GetFileCount() > 0, qPrintable(file));
        QVERIFY2(!reader.GetFileContent(QStringLiteral("OFD.xml")).isEmpty(), qPrintable(file));

        // Entries inflated in place from the held bytes read the same as
        // through the archive's own device, stored and deflated alike.
        QBuffer device;
        device.setData(reader.GetCurFileData());
        OfdFileReader throughDevice;
        QVERIFY(throughDevice.OpenFromIo(&device));
        QCOMPARE(throughDevice.GetFilePathList(), reader.GetFilePathList());
        for (const QString& name : reader.GetFilePathList())
            QVERIFY2(reader.GetFileContentInner(name) == throughDevice.GetFileContentInner(name),
                     qPrintable(file + QLatin1Char(' ') + name));
    }
}

namespace {

// A start tag of `count` attributes.
QByteArray Element(int count, const QByteArray& value = "1")
{
    // Writes attributes a0 to a(count-1), each set to the value inside double quotes. The value is
    // not escaped, which lets a row put "=" and ">" inside it.
    QByteArray tag = "<ofd:Path";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"" + value + "\"";
    return tag + "/>";
}

} // namespace

// The scan counts what the XML reader will take as attributes: no fewer,
// and not what merely looks like one inside values, comments, CDATA or
// processing instructions.
void TestOfdFileReader::attributeCountIsBoundedPerElementAndPart_data()
{
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<bool>("bounded");
    const int most = OfdFileReader::MaxAttributesPerElement;
    // A start tag with one attribute past the bound is refused, the root element included. An "="
    // inside a quoted value, in text, in a comment, in CDATA, in a processing instruction or in an
    // end tag does not count as an attribute.
    QTest::newRow("at the bound") << "<ofd:Page>" + Element(most) + "</ofd:Page>" << true;
    QTest::newRow("one past the bound") << "<ofd:Page>" + Element(most + 1) + "</ofd:Page>" << false;
    QTest::newRow("the root past the bound") << Element(most + 1) << false;
    QTest::newRow("= and > inside values") << Element(most, "x=y>z='w'") << true;
    QTest::newRow("single-quoted values") << QByteArray("<a b='=>=' c='1'/>") << true;
    const QByteArray many(most * 2, '=');
    QTest::newRow("= in text, a comment, CDATA and a processing instruction")
        << "<?xml version=\"1.0\"?><?pi " + many + "?><ofd:Page><!-- <a " + many + " -->" + "<![CDATA[<a " + many
               + "]]>" + many + "</ofd:Page>"
        << true;
    QTest::newRow("an end tag with what looks like attributes") << "<a></a " + many + ">" << true;
    // Each element below the per-element bound, together past the work the
    // part may cost the reader.
    QByteArray costly = "<ofd:Page>";
    const int each = 1024;
    // One 1024-attribute element is added for each 1024 * 1024 of work, starting from 0 and going
    // on while the total is at most MaxAttributeWork. That gives floor(MaxAttributeWork / 1048576)
    // + 1 elements, one more than fits, although each element is under the per-element bound.
    for (qint64 work = 0; work <= OfdFileReader::MaxAttributeWork; work += qint64(each) * each)
        costly += Element(each);
    QTest::newRow("many elements of many attributes") << costly + "</ofd:Page>" << false;
    QByteArray plain = "<ofd:Page>";
    // 20000 elements of ManyAttributes each must stay within the part's allowance.
    for (int i = 0; i < 20000; ++i)
        plain += Element(OfdFileReader::ManyAttributes);
    QTest::newRow("many elements of a usual count") << plain + "</ofd:Page>" << true;
}

void TestOfdFileReader::attributeCountIsBoundedPerElementAndPart()
{
    QFETCH(QByteArray, part);
    QFETCH(bool, bounded);
    QString why;
    // AttributesBounded fills why only when it refuses, so an empty reason and a true result go
    // together.
    QCOMPARE(OfdFileReader::AttributesBounded(part, &why), bounded);
    QCOMPARE(why.isEmpty(), bounded);

    // The reader refuses such a part as an XML part and still hands it out
    // as a file.
    OfdFileReader reader;
    // A refused part gives nothing through GetXmlFileContent, with a warning, yet GetFileContent
    // still hands back its raw bytes.
    QVERIFY(reader.Open(ZipBuilder::ZipMap({{QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), part}})));
    if (!bounded)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("XML part refused")));
    QCOMPARE(reader.GetXmlFileContent(QStringLiteral("Doc_0/Pages/Page_0/Content.xml")).isEmpty(), !bounded);
    QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_0/Content.xml")), part);
}

// QTEST_MAIN supplies main and runs each private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOfdFileReader)
#include "tst_ofdfilereader.moc"
