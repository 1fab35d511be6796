// Embedded images of an OFD file page by page, for OCR: each image object's
// bytes with its resource's file and type, the count of the page's other
// objects, nothing for images whose file is missing and no record for pages
// without objects; files that do not open are refused (the caller tells the user).

#include "ofd/render/ofdimageextract.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmlpage.h"
#include "support/ofdfixture.h"
#include "support/zipbuilder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString imageObject(int id, int resource)
{
    return QStringLiteral("<ofd:ImageObject ID=\"%1\" Boundary=\"0 0 210 297\" CTM=\"210 0 0 297 0 0\" "
                          "ResourceID=\"%2\"/>")
        .arg(id)
        .arg(resource);
}

QString layer(const QString& objects)
{
    return QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">") + objects + QStringLiteral("</ofd:Layer></ofd:Content>");
}

const QByteArray ScanBytes("\x89PNG scanned page");
const QByteArray PhotoBytes("\xff\xd8\xff photo");

// Page 0: a scan only. Page 1: a photo under two text objects and a path.
// Page 2: nothing. Page 3: an image whose file is missing. Page 4: an image
// of an unknown resource and a path.
QByteArray scannedPackage()
{
    const QString text = QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"0 0 50 10\" Font=\"1\" Size=\"5\">"
                                        "<ofd:TextCode X=\"0\" Y=\"5\">ocr</ofd:TextCode></ofd:TextObject>");
    const QString path = QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 10 10\">"
                                        "<ofd:AbbreviatedData>M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>");
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {layer(imageObject(10, 7)),
         layer(imageObject(11, 8) + text.arg(12) + text.arg(13) + path.arg(14)),
         QString(),
         layer(imageObject(15, 9)),
         layer(imageObject(16, 99) + path.arg(17))},
        QStringLiteral("<ofd:MultiMedias>"
                       "<ofd:MultiMedia ID=\"7\" Type=\"Image\" Format=\"PNG\"><ofd:MediaFile>scan.png</ofd:MediaFile></ofd:MultiMedia>"
                       "<ofd:MultiMedia ID=\"8\" Type=\"Image\"><ofd:MediaFile>/Doc_0/photo.jpg</ofd:MediaFile></ofd:MultiMedia>"
                       "<ofd:MultiMedia ID=\"9\" Type=\"Image\"><ofd:MediaFile>gone.png</ofd:MediaFile></ofd:MultiMedia>"
                       "</ofd:MultiMedias>"));
    entries[QStringLiteral("Doc_0/Res/scan.png")] = ScanBytes;
    entries[QStringLiteral("Doc_0/photo.jpg")] = PhotoBytes;
    return ZipBuilder::ZipMap(entries);
}

} // namespace

class TestOfdImageExtract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imagesPageByPage();
    void secondFileAddsToTheResult();
    void refusedFiles_data();
    void refusedFiles();

private:
    QString Write(const QString& name, const QByteArray& bytes);

    QTemporaryDir dir;
};

void TestOfdImageExtract::initTestCase()
{
    QVERIFY(dir.isValid());
}


QString TestOfdImageExtract::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    return ZipBuilder::WriteFile(path, bytes) ? path : QString();
}

void TestOfdImageExtract::imagesPageByPage()
{
    const QString path = Write(QStringLiteral("scan.ofd"), scannedPackage());
    OfdImageExtract extract;
    QVERIFY(extract.GetResult());
    QVERIFY(extract.GetResult()->pages.isEmpty());
    QVERIFY(extract.ParseOfd(path));
    QCOMPARE(extract.GetFileManage()->GetPageCount(), 5);
    QCOMPARE(extract.GetFileManage()->GetFileFullName(), path);

    const QList<QSharedPointer<OfdImageExtractPage> > pages = extract.GetResult()->pages;
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0)->pageIndex, 0);
    QCOMPARE(pages.at(0)->otherCount, 0);
    QCOMPARE(pages.at(0)->images.size(), 1);
    QCOMPARE(pages.at(0)->images.at(0)->mediaFile, QStringLiteral("Doc_0/Res/scan.png"));
    QCOMPARE(pages.at(0)->images.at(0)->type, QStringLiteral("Image"));
    QCOMPARE(pages.at(0)->images.at(0)->data, ScanBytes);

    QCOMPARE(pages.at(1)->pageIndex, 1);
    QCOMPARE(pages.at(1)->otherCount, 3);
    QCOMPARE(pages.at(1)->images.size(), 1);
    QCOMPARE(pages.at(1)->images.at(0)->mediaFile, QStringLiteral("Doc_0/photo.jpg"));
    QCOMPARE(pages.at(1)->images.at(0)->data, PhotoBytes);

    // Page 3's image has no file and nothing else: no record. Page 4's image
    // names no resource; its path still counts.
    QCOMPARE(pages.at(2)->pageIndex, 4);
    QCOMPARE(pages.at(2)->otherCount, 1);
    QVERIFY(pages.at(2)->images.isEmpty());

    // The pages keep none of their objects once their images are taken.
    for (int i = 0; i < extract.GetFileManage()->GetPageCount(); ++i)
        QVERIFY(!extract.GetFileManage()->GetXmlPage(extract.GetFileManage()->GetPageId(i))->IsFullParsed());
}

void TestOfdImageExtract::secondFileAddsToTheResult()
{
    const QString path = Write(QStringLiteral("scan.ofd"), scannedPackage());
    OfdImageExtract extract;
    QVERIFY(extract.ParseOfd(path));
    const QSharedPointer<OfdFileManage> first = extract.GetFileManage();
    QVERIFY(extract.ParseOfd(path));
    QVERIFY(extract.GetFileManage() != first);
    // Same page indices: the records of the first file take the second's.
    QCOMPARE(extract.GetResult()->pages.size(), 3);
    QCOMPARE(extract.GetResult()->pages.at(0)->images.size(), 2);
    QCOMPARE(extract.GetResult()->pages.at(1)->otherCount, 6);
}

void TestOfdImageExtract::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::newRow("missing file") << QString() << QByteArray() << false;
    QTest::newRow("no package") << "text.ofd" << QByteArray("plain text") << false;
    QTest::newRow("package without its document") << "empty.ofd" << ZipBuilder::ZipMap({{"OFD.xml", "<x/>"}})
                                                  << true;
}

// Only files that do not read or open are refused, silently (the caller
// tells the user); a
// package that does not parse adds nothing.
void TestOfdImageExtract::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    const QString path = name.isEmpty() ? dir.filePath(QStringLiteral("nowhere.ofd")) : Write(name, bytes);
    OfdImageExtract extract;
    QCOMPARE(extract.ParseOfd(path), opens);
    QVERIFY(extract.GetResult()->pages.isEmpty());
}

QTEST_GUILESS_MAIN(TestOfdImageExtract)
#include "tst_ofdimageextract.moc"
