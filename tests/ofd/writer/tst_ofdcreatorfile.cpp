/*
 * Tests the low-level writer pieces every package part relies on: path joining and resolving in
 * OfdCreatorFile, the part folder accessors, resource file naming in OfdCreatorRes, and
 * number-to-text formatting. It also tests the ZIP output of OfdFileWriter, covering entry order,
 * deflation, Unix mode bits and the refusal of bad entry names. Each data-driven slot fetches rows
 * from its _data table, and every row stands alone.
 */
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatorfile.h"
#include "ofd/writer/ofdcreatorres.h"
#include "ofd/writer/ofdfilewriter.h"

#include <QBuffer>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

// Package paths, resource file names, number text and the ZIP writer: what
// every written part relies on.
class TestOfdCreatorFile : public QObject
{
    Q_OBJECT

private slots:
    void combinePath_data();
    void combinePath();
    void locationsResolveInsideThePackage_data();
    void locationsResolveInsideThePackage();
    void partFolders_data();
    void partFolders();
    void resourceFileNames_data();
    void resourceFileNames();
    void numberText_data();
    void numberText();
    void numberTextReadsBackToSixDigits();
    void zipKeepsQueuedOrderAndBytes();
    void zipEntriesAreFilesEveryoneMayRead();
    void zipRefusesNamesOutsideThePackage_data();
    void zipRefusesNamesOutsideThePackage();
    void emptyRootStillSerialises();
};

void TestOfdCreatorFile::combinePath_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("joined");
    // The join always puts exactly one slash between the parts, whichever sides carry one; an
    // empty folder still yields a leading slash.
    QTest::newRow("empty folder") << "" << "x" << "/x";
    QTest::newRow("both slashes") << "a/" << "/b" << "a/b";
    QTest::newRow("slash on b") << "a" << "/b" << "a/b";
    QTest::newRow("slash on a") << "a/" << "b" << "a/b";
    QTest::newRow("no slash") << "a" << "b" << "a/b";
}

void TestOfdCreatorFile::combinePath()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, joined);
    QCOMPARE(OfdCreatorFile::OfdCombinePath(a, b), joined);
}

void TestOfdCreatorFile::locationsResolveInsideThePackage_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("path");
    // Relative locations resolve against the current part's folder, while absolute ones start from
    // the package root.
    QTest::newRow("relative") << "/Doc_0/Document.xml" << "PublicRes.xml" << "/Doc_0/PublicRes.xml";
    QTest::newRow("dot slash") << "/Doc_0/Document.xml" << "./Tpls/Content_7.xml"
                               << "/Doc_0/Tpls/Content_7.xml";
    QTest::newRow("absolute") << "/Doc_0/Document.xml" << "/OFD.xml" << "/OFD.xml";
    QTest::newRow("part at the root") << "/OFD.xml" << "Doc_0/Document.xml" << "/Doc_0/Document.xml";
    QTest::newRow("dot dot takes a segment back") << "/Doc_0/Document.xml" << "../x" << "/x";
    // Each ".." removes one segment, and any beyond the root are dropped. From /Doc_0 the three
    // steps up end at the root, so the result stays /etc/passwd inside the package.
    QTest::newRow("dot dot never leaves the package") << "/Doc_0/Document.xml" << "../../../etc/passwd"
                                                       << "/etc/passwd";
    QTest::newRow("absolute dot dot") << "/OFD.xml" << "/Doc_0/../../x" << "/x";
    // Backslashes become slashes and doubled slashes collapse, so both rows resolve to the same
    // path.
    QTest::newRow("backslashes") << "/Doc_0/Document.xml" << "Res\\a.png" << "/Doc_0/Res/a.png";
    QTest::newRow("doubled slashes") << "/Doc_0/Document.xml" << "Res//a.png" << "/Doc_0/Res/a.png";
}

void TestOfdCreatorFile::locationsResolveInsideThePackage()
{
    QFETCH(QString, part);
    QFETCH(QString, location);
    QFETCH(QString, path);
    OfdCreatorFile file;
    file.SetCurFileFullPath(part);
    QCOMPARE(file.GetFileFullPath(location), path);
}

void TestOfdCreatorFile::partFolders_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("rootDir");
    // The stored path always gains one leading slash, and GetDir is empty for a part at the root.
    // GetRootDir is the first folder only, so the Signs part reports /Doc_0.
    QTest::newRow("root part") << "OFD.xml" << "/OFD.xml" << "" << "";
    QTest::newRow("root part with slash") << "/OFD.xml" << "/OFD.xml" << "" << "";
    QTest::newRow("document") << "Doc_0/Document.xml" << "/Doc_0/Document.xml" << "/Doc_0" << "/Doc_0";
    QTest::newRow("deeper") << "/Doc_0/Signs/Signatures.xml" << "/Doc_0/Signs/Signatures.xml"
                            << "/Doc_0/Signs" << "/Doc_0";
}

void TestOfdCreatorFile::partFolders()
{
    QFETCH(QString, set);
    QFETCH(QString, stored);
    QFETCH(QString, dir);
    QFETCH(QString, rootDir);
    OfdCreatorFile file;
    file.SetCurFileFullPath(set);
    QCOMPARE(file.GetCurFileFullPath(), stored);
    QCOMPARE(file.GetDir(), dir);
    QCOMPARE(file.GetRootDir(), rootDir);
    // Only one leading slash is removed: "//a" becomes "/a".
    QCOMPARE(OfdCreatorFile::OfdRemovePathStartSlash(QStringLiteral("//a")), QStringLiteral("/a"));
}

void TestOfdCreatorFile::resourceFileNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    // The new name is the base name, an underscore and the ID, then the extension after the last
    // dot. Folders are stripped whichever separator is used, and empty or dots-only names fall
    // back to res.
    QTest::newRow("font") << "12" << "font_1.ttf" << "font_1_12.ttf";
    QTest::newRow("image") << "5" << "image.png" << "image_5.png";
    QTest::newRow("two dots") << "7" << "a.b.jpg" << "a.b_7.jpg";
    QTest::newRow("no dot") << "3" << "LICENSE" << "LICENSE_3";
    QTest::newRow("package path") << "4" << "/Doc_0/Res/f.ttf" << "f_4.ttf";
    QTest::newRow("windows path") << "4" << "C:\\fonts\\f.ttf" << "f_4.ttf";
    QTest::newRow("climbing path") << "4" << "../../f.ttf" << "f_4.ttf";
    QTest::newRow("dots alone") << "4" << ".." << "res_4";
    QTest::newRow("empty") << "4" << "" << "res_4";
    // A bare drive letter keeps its letter but loses the colon, so "c:f.ttf" becomes cf_4.ttf.
    QTest::newRow("drive letter alone") << "4" << "c:f.ttf" << "cf_4.ttf";
}

void TestOfdCreatorFile::resourceFileNames()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QCOMPARE(OfdCreatorRes::CreateNewFileName(id, name), fileName);
}

void TestOfdCreatorFile::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Text keeps six significant digits with no exponent and no trailing zeros, and negative zero
    // and NaN are both written as 0. For example, 1234567 rounds to 1234570.
    QTest::newRow("whole") << 210.0 << "210";
    QTest::newRow("half") << 297.5 << "297.5";
    QTest::newRow("six digits") << 0.3527777 << "0.352778";
    QTest::newRow("rounded") << 12.3456789 << "12.3457";
    QTest::newRow("small") << 1e-05 << "0.00001";
    // To six significant digits -1.234567e-7 is -1.23457e-7, which is written out in full as
    // -0.000000123457.
    QTest::newRow("smaller") << -1.234567e-7 << "-0.000000123457";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("million") << 1e+06 << "1000000";
    QTest::newRow("large") << 1234567.0 << "1234570";
    QTest::newRow("negative") << -0.5 << "-0.5";
    QTest::newRow("not a number") << qQNaN() << "0";
}

void TestOfdCreatorFile::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(OfdCreatorFile::NumberText(value), text);
}

void TestOfdCreatorFile::numberTextReadsBackToSixDigits()
{
    // The values sit near exponent boundaries. Reading each text back must give the same double as
    // rounding the value to six significant digits in 'g' form.
    const QList<double> values = {0.1, 1.0 / 3, 2.0 / 3 * 1e-5, 123456.7, 9.999999e-5, 987654321.0,
                                  -4.5e-3, 25.4 / 96};
    for (double value : values) {
        const QString text = OfdCreatorFile::NumberText(value);
        QVERIFY2(!text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char(',')), qPrintable(text));
        bool ok = false;
        const double back = text.toDouble(&ok);
        QVERIFY(ok);
        QCOMPARE(back, QString::number(value, 'g', 6).toDouble());
    }
    // With three decimals, -0.0001 rounds to zero and is written without a minus sign.
    QCOMPARE(OfdCreatorFile::FixedText(-0.0001, 3), QStringLiteral("0.000"));
}

void TestOfdCreatorFile::zipKeepsQueuedOrderAndBytes()
{
    OfdFileWriter writer;
    // The three files cover a leading slash, empty data, a non-ASCII name, and 5000 bytes that
    // compress well.
    const QList<QSharedPointer<OfdFileInfo> > files = {
        QSharedPointer<OfdFileInfo>::create(QStringLiteral("/OFD.xml"), QByteArray("<a/>")),
        QSharedPointer<OfdFileInfo>::create(QStringLiteral("Doc_0/empty.xml"), QByteArray()),
        QSharedPointer<OfdFileInfo>::create(QStringLiteral("Doc_0/Res/文件.png"), QByteArray(5000, 'x')),
    };
    writer.AddFile(files);
    QCOMPARE(files[0]->path, QStringLiteral("OFD.xml")); // the caller's record loses its slash
    const QByteArray zip = writer.GetZipData();
    QVERIFY(!zip.isEmpty());

    OfdFileReader reader;
    QVERIFY(reader.Open(zip));
    // Entries appear in the order they were queued, with the leading slash gone.
    QCOMPARE(reader.GetFilePathList(),
             QList<QString>({"OFD.xml", "Doc_0/empty.xml", QStringLiteral("Doc_0/Res/文件.png")}));
    QCOMPARE(reader.GetFileContent(QStringLiteral("OFD.xml")), QByteArray("<a/>"));
    QVERIFY(reader.GetFileContent(QStringLiteral("Doc_0/empty.xml")).isEmpty());
    QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Res/文件.png")), QByteArray(5000, 'x'));
    QVERIFY(zip.size() < 1000); // deflated

    // Without files: an archive of no entries, its end record alone.
    OfdFileWriter none;
    const QByteArray empty = none.GetZipData();
    QCOMPARE(empty.size(), 22);
    QVERIFY(empty.startsWith("PK\x05\x06"));
}

// Unpacked on Linux, a written package gives files its user can read: each
// entry is stored as an ordinary file of mode 0644 made on Unix.
void TestOfdCreatorFile::zipEntriesAreFilesEveryoneMayRead()
{
    OfdFileWriter writer;
    writer.AddFile(QSharedPointer<OfdFileInfo>::create(QStringLiteral("/OFD.xml"), QByteArray("<a/>")));
    // A file packed before AddFile must come out with the same attributes as one the writer packs
    // itself.
    QSharedPointer<OfdFileInfo> packed = QSharedPointer<OfdFileInfo>::create(QStringLiteral("Doc_0/Res/a.png"),
                                                                             QByteArray(5000, 'x'));
    packed->Pack();
    QVERIFY(packed->IsPacked());
    writer.AddFile(packed);
    QByteArray zip = writer.GetZipData();
    QVERIFY(!zip.isEmpty());

    QBuffer buffer(&zip);
    QuaZip archive(&buffer);
    QVERIFY(archive.open(QuaZip::mdUnzip));
    QStringList names;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        QuaZipFileInfo64 info;
        QVERIFY(archive.getCurrentFileInfo(&info));
        names << info.name;
        QCOMPARE(info.versionCreated >> 8, 3); // made on Unix: the mode bits count
        // The upper 16 bits of the external attributes hold the Unix mode; octal 100644 is a
        // regular file readable by all and writable by its owner.
        QCOMPARE(QString::number(info.externalAttr >> 16, 8), QStringLiteral("100644"));
    }
    QCOMPARE(names, (QStringList{QStringLiteral("OFD.xml"), QStringLiteral("Doc_0/Res/a.png")}));
}

void TestOfdCreatorFile::zipRefusesNamesOutsideThePackage_data()
{
    QTest::addColumn<QString>("name");
    // Every row is refused: a climb out of the package, a backslash, an empty segment, a second
    // OFD.xml, an empty name, a folder, or a NUL.
    QTest::newRow("dot dot") << "Doc_0/../../x";
    QTest::newRow("backslash") << "Doc_0\\x";
    QTest::newRow("empty segment") << "Doc_0//x";
    QTest::newRow("twice") << "OFD.xml";
    QTest::newRow("empty") << "";
    QTest::newRow("a folder") << "Doc_0/Res/";
    // The archive would store the name cut at the NUL.
    QTest::newRow("a NUL") << QStringLiteral("Doc_0/a") + QChar(0) + QStringLiteral("b");
}

void TestOfdCreatorFile::zipRefusesNamesOutsideThePackage()
{
    QFETCH(QString, name);
    OfdFileWriter writer;
    writer.AddFile(QSharedPointer<OfdFileInfo>::create(QStringLiteral("OFD.xml"), QByteArray("a")));
    writer.AddFile(QSharedPointer<OfdFileInfo>::create(name, QByteArray("b")));
    // One bad name makes GetZipData return nothing at all, not an archive without that entry.
    QVERIFY(writer.GetZipData().isEmpty());
    // IsEntryName judges a name on its own, so OFD.xml is valid alone; it was refused here only as
    // a duplicate.
    QCOMPARE(OfdFileWriter::IsEntryName(name), name == QLatin1String("OFD.xml"));
}

void TestOfdCreatorFile::emptyRootStillSerialises()
{
    OfdCreatorFile file;
    file.SetCurFileFullPath(QStringLiteral("Doc_0/x.xml"));
    // A root with no children still writes an opening and closing tag pair, not a self-closing
    // tag, after the XML declaration, with CRLF line ends.
    file.GetRootNode()->SetName(QStringLiteral("Res"));
    OfdCreatorFile::SetOfdNameSpace(file.GetRootNode());
    const QList<QSharedPointer<OfdFileInfo> > files = file.GetFileInfo();
    QCOMPARE(files.size(), 1);
    // The stored path gains its leading slash even though it was set without one.
    QCOMPARE(files[0]->path, QStringLiteral("/Doc_0/x.xml"));
    QCOMPARE(QString::fromUtf8(files[0]->data),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\"></ofd:Res>\r\n"));
}

QTEST_GUILESS_MAIN(TestOfdCreatorFile)
#include "tst_ofdcreatorfile.moc"
