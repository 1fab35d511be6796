#include "sign/ofdsealpicturemanage.h"
#include "sign/ofdsignatureseal.h"

#include "ofd/render/qtimagehelper.h"
#include "support/derbuilder.h"
#include "support/localzone.h"
#include "support/ofdfixture.h"
#include "support/sealfixture.h"
#include "support/zipbuilder.h"

#include <QBuffer>
#include <QImage>
#include <QThread>
#include <QLoggingCategory>
#include <QtTest>

Q_DECLARE_METATYPE(EN_SignCheckState)

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage redSquare()
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    return image;
}

// Two pixels, red and blue (Qt reads GIF but does not write it).
QByteArray gifPicture()
{
    return QByteArray::fromHex("47494638396102000100810000ff00000000ff00ff00ffffff2c000000000200"
                               "0100000202440a003b");
}

// A PNG whose header claims 60000 x 60000 pixels (about 14 GB as ARGB).
QByteArray hugePng()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea6008020000000fb0e215"
                               "0000000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44"
                               "ae426082");
}

QByteArray flippedLast(QByteArray bytes)
{
    bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x01);
    return bytes;
}

} // namespace

// Seals: properties, pictures and the checks that bind a signature to a seal.
class TestOfdSignatureSeal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void properties_data();
    void properties();
    void pictures_data();
    void pictures();
    void sealWithoutPicture();
    void ofdPictures_data();
    void ofdPictures();
    void ofdPictureInsideOfdPicture();
    void ofdPictureAskedForOffTheGuiThread();
    void checks_data();
    void checks();

private:
    // The picture of a seal of the key carrying those picture bytes.
    QSharedPointer<OfdSealImage> parsedPicture(const QString& type, const QByteArray& data) const;

    QScopedPointer<SealFixtureKey> key;
    QScopedPointer<SealFixtureKey> other;
    // A maker that signs with RSA.
    QScopedPointer<SealFixtureKey> rsa;
};

void TestOfdSignatureSeal::initTestCase()
{
    // The messages this test expects are debug messages of the tavro.*
    // categories, which are off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("tavro.*.debug=true"));
    key.reset(new SealFixtureKey);
    other.reset(new SealFixtureKey);
    rsa.reset(new SealFixtureKey(SealFixtureKey::Rsa));
    QVERIFY(key->IsValid() && other->IsValid() && rsa->IsValid());
}

QSharedPointer<OfdSealImage> TestOfdSignatureSeal::parsedPicture(const QString& type, const QByteArray& data) const
{
    SealFixtureSealOptions options;
    options.pictureType = type;
    options.picture = data;
    OfdSignatureSeal seal;
    return seal.ParseSeal(SealFixture::Seal(options, *key)) ? seal.GetImage() : QSharedPointer<OfdSealImage>();
}

void TestOfdSignatureSeal::properties_data()
{
    QTest::addColumn<int>("standard");
    QTest::newRow("GM/T 0031-2014") << 1;
    QTest::newRow("GB/T 38540-2020") << 2;
}

// The 2020 property sequence has one more element before the dates.
void TestOfdSignatureSeal::properties()
{
    QFETCH(int, standard);
    LocalZone zone("UTC0");
    SealFixtureSealOptions options;
    options.standard = standard;
    options.validStart = QDateTime(QDate(2019, 12, 18), QTime(12, 53, 46), Qt::UTC);
    options.validEnd = QDateTime(QDate(2029, 1, 2), QTime(3, 4, 5), Qt::UTC);
    OfdSignatureSeal seal;
    QVERIFY(seal.ParseSeal(SealFixture::Seal(options, *key)));
    QCOMPARE(seal.GetVersion(), standard);
    QCOMPARE(seal.GetVid(), QStringLiteral("tavro-test"));
    QCOMPARE(seal.GetEsID(), QStringLiteral("tavro-test-seal-0001"));
    QCOMPARE(seal.GetSealType(), QStringLiteral("1"));
    QCOMPARE(seal.GetSealName(), QStringLiteral("测试专用章"));
    QCOMPARE(seal.GetSealCreateDate(), QStringLiteral("2019-12-18 12:53:46"));
    QCOMPARE(seal.GetSealValidStart(), QStringLiteral("2019-12-18 12:53:46"));
    QCOMPARE(seal.GetSealValidEnd(), QStringLiteral("2029-01-02 03:04:05"));
    QCOMPARE(seal.GetMakerCertData(), key->Certificate());
    QCOMPARE(seal.GetMakerName(), QStringLiteral("tavro test seal"));
}

void TestOfdSignatureSeal::pictures_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size"); // empty: no image

    QImage square = redSquare();
    const QByteArray png = QtImageHelper::ImageToBuffer(square);
    const QByteArray jpeg = encoded(redSquare(), "JPG");
    QTest::newRow("PNG") << "PNG" << png << QSize(30, 20);
    QTest::newRow("JPEG") << "jpg" << jpeg << QSize(30, 20);
    QTest::newRow("BMP") << "BMP" << encoded(redSquare(), "BMP") << QSize(30, 20);
    QTest::newRow("GIF") << "gif" << gifPicture() << QSize(2, 1);
    QTest::newRow("type says PNG, data is JPEG") << "PNG" << jpeg << QSize(30, 20);
    QTest::newRow("no type") << "" << png << QSize(30, 20);
    QTest::newRow("cut in half") << "PNG" << png.left(png.size() / 2) << QSize();
    QTest::newRow("not a picture") << "PNG" << QByteArray("no picture here") << QSize();
    QTest::newRow("absurd size") << "PNG" << hugePng() << QSize();
    // A package without its document has no page to show; a PNG inside must
    // not be taken for the picture.
    const QByteArray package = ZipBuilder::ZipMap({{"OFD.xml", "<ofd:OFD/>"}, {"p.png", png}});
    QTest::newRow("OFD package without document") << "ofd" << package << QSize();
    QTest::newRow("type says OFD, data is PNG") << "OFD" << png << QSize(30, 20);
}

// Every picture gives a picture record; only a decodable one of sane size
// has an image, and nothing crashes on the rest.
void TestOfdSignatureSeal::pictures()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    if (QTest::currentDataTag() == QLatin1String("absurd size"))
        QTest::ignoreMessage(QtDebugMsg, "seal picture refused, size QSize(60000, 60000)");
    const QSharedPointer<OfdSealImage> picture = parsedPicture(type, data);
    QVERIFY(picture);
    QCOMPARE(picture->type, type);
    QCOMPARE(picture->data, data);
    QCOMPARE(picture->width, 40);
    // Reading the seal leaves the picture to its first use.
    QVERIFY(!picture->IsDecoded());
    QCOMPARE(picture->Image().size(), size.isEmpty() ? QSize(0, 0) : size);
    QCOMPARE(picture->Image().isNull(), size.isEmpty());
    if (QTest::currentDataTag() == QLatin1String("GIF")) {
        QCOMPARE(picture->Image().pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(picture->Image().pixelColor(1, 0), QColor(0, 0, 255));
    }
}

// Without the picture information the seal still answers its properties.
void TestOfdSignatureSeal::sealWithoutPicture()
{
    typedef DerBuilder D;
    const QByteArray info = D::Sequence(
        {D::Sequence({D::Ia5String("ES"), D::Integer(4), D::Ia5String("v")}), D::Ia5String("id-1"),
         D::Sequence({D::Integer(2), D::Utf8String(QStringLiteral("无图章"))})});
    OfdSignatureSeal seal;
    QVERIFY(!seal.ParseSeal(D::Sequence({info})));
    QVERIFY(!seal.GetImage());
    QCOMPARE(seal.GetSealName(), QStringLiteral("无图章"));
    QCOMPARE(seal.GetEsID(), QStringLiteral("id-1"));
    QVERIFY(seal.GetSealValidEnd().isEmpty());
    QCOMPARE(seal.CheckMakerSignature(), SignCheck_NotApplicable);
    QCOMPARE(seal.CheckSignerListed(key->Certificate()), SignCheck_Failed);
    QCOMPARE(seal.CheckValidity(QDateTime::currentDateTimeUtc()), SignCheck_Unreadable);
}

void TestOfdSignatureSeal::ofdPictures_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size"); // empty: no image

    // 40 x 40 mm: a red bar at 5..15 mm and a near-white one at 20..30 mm,
    // both from 5 to 35 mm down.
    const QString bars = SealFixture::OfdPictureBox(3, QRectF(5, 5, 10, 30), QColor(255, 0, 0))
                         + SealFixture::OfdPictureBox(4, QRectF(20, 5, 10, 30), QColor(254, 254, 254));
    // 151.18 pixels at 96 dpi, five times.
    QTest::newRow("ofd") << "ofd" << SealFixture::OfdPicture(bars) << QSize(755, 755);
    QTest::newRow("OFD") << "OFD" << SealFixture::OfdPicture(bars) << QSize(755, 755);
    QTest::newRow("type naming OFD among other words") << "ofd-seal" << SealFixture::OfdPicture(bars)
                                                       << QSize(755, 755);
    QTest::newRow("type says PNG, data is OFD") << "PNG" << SealFixture::OfdPicture(bars) << QSize(755, 755);
    // A page of 2 x 1 metres at five times would be 37795 x 18897 pixels:
    // it is drawn as large as seal pictures may be.
    QTest::newRow("huge page") << "ofd" << SealFixture::OfdPicture(bars, 2000, 1000) << QSize(5792, 2896);
    QMap<QString, QByteArray> noPages = OfdFixture::Package({});
    QTest::newRow("package without pages") << "ofd" << ZipBuilder::ZipMap(noPages) << QSize();
}

// A seal picture stored as OFD is its first page at five times its size,
// with pure white made see-through and every other colour kept.
void TestOfdSignatureSeal::ofdPictures()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    const QSharedPointer<OfdSealImage> picture = parsedPicture(type, data);
    QVERIFY(picture);
    QCOMPARE(picture->data, data);
    QCOMPARE(picture->Image().size(), size.isEmpty() ? QSize(0, 0) : size);
    if (size.isEmpty())
        return;
    QVERIFY(qint64(size.width()) * size.height() <= OfdSealImage::MaxPicturePixels);
    const double pxPerMM = double(size.width()) / (QTest::currentDataTag() == QLatin1String("huge page") ? 2000 : 40);
    auto at = [&](double xMM, double yMM) { return picture->Image().pixelColor(int(xMM * pxPerMM), int(yMM * pxPerMM)); };
    QCOMPARE(at(10, 20), QColor(255, 0, 0));
    QCOMPARE(at(25, 20), QColor(254, 254, 254));
    QCOMPARE(at(17, 20).alpha(), 0);
    QCOMPARE(at(38, 38).alpha(), 0);
}

// The package of an OFD picture is opened like a document, signatures
// included; a seal inside it that is itself stored as OFD is not rendered,
// so a package holding itself cannot render without end.
void TestOfdSignatureSeal::ofdPictureInsideOfdPicture()
{
    SealFixtureSealOptions innerSeal;
    innerSeal.pictureType = QStringLiteral("ofd");
    innerSeal.picture = SealFixture::OfdPicture(SealFixture::OfdPictureBox(3, QRectF(0, 0, 40, 40), Qt::blue));
    QMap<QString, QByteArray> picturePackage = SealFixture::Package(1);
    SealFixtureOptions signing;
    signing.seal = SealFixture::Seal(innerSeal, *key);
    signing.stampAnnots = QStringLiteral("<ofd:StampAnnot ID=\"1\" PageRef=\"1\" Boundary=\"0 0 210 297\"/>");
    SealFixture::AddSignature(picturePackage, *key, {"OFD.xml"}, signing);

    SealFixtureSealOptions outerSeal;
    outerSeal.pictureType = QStringLiteral("ofd");
    outerSeal.picture = ZipBuilder::ZipMap(picturePackage);
    QTest::ignoreMessage(QtDebugMsg, "seal picture inside a seal picture not rendered");
    OfdSignatureSeal seal;
    QVERIFY(seal.ParseSeal(SealFixture::Seal(outerSeal, *key)));
    const QImage image = seal.GetImage()->Image();
    // The A4 page of the package; its seal would have covered it in blue.
    QVERIFY(!image.isNull());
    QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2) != QColor(Qt::blue));

    // The inner seal on its own renders.
    OfdSignatureSeal inner;
    QVERIFY(inner.ParseSeal(SealFixture::Seal(innerSeal, *key)));
    QCOMPARE(inner.GetImage()->Image().pixelColor(10, 10), QColor(Qt::blue));
}

// A picture stored as OFD asked for on another thread (where no page can be
// rendered) is not kept as missing: the next paint on the GUI thread draws it.
void TestOfdSignatureSeal::ofdPictureAskedForOffTheGuiThread()
{
    // Not held from an earlier test: pictures are the process's.
    OfdSealPictureManage::Instance().Clear();
    const QSharedPointer<OfdSealImage> picture = parsedPicture(
        QStringLiteral("ofd"),
        SealFixture::OfdPicture(SealFixture::OfdPictureBox(3, QRectF(0, 0, 40, 40), Qt::blue)));
    QVERIFY(picture);
    QImage elsewhere(1, 1, QImage::Format_RGB32);
    QThread* thread = QThread::create([&] { elsewhere = picture->Image(); });
    thread->start();
    QVERIFY(thread->wait(60000));
    delete thread;
    QVERIFY(elsewhere.isNull());
    QVERIFY(!picture->IsDecoded());
    QCOMPARE(picture->Image().pixelColor(10, 10), QColor(Qt::blue));
    QVERIFY(picture->IsDecoded());
}

void TestOfdSignatureSeal::checks_data()
{
    QTest::addColumn<QByteArray>("seal");
    QTest::addColumn<QByteArray>("signer");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<EN_SignCheckState>("maker");
    QTest::addColumn<EN_SignCheckState>("validity");
    QTest::addColumn<EN_SignCheckState>("listed");

    const EN_SignCheckState ok = SignCheck_OK;
    const EN_SignCheckState failed = SignCheck_Failed;
    const QDateTime inside(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QByteArray cert = key->Certificate();
    for (int standard : {1, 2}) {
        const QString s = standard == 1 ? "2014, " : "2020, ";
        SealFixtureSealOptions options;
        options.standard = standard;
        const QByteArray usual = SealFixture::Seal(options, *key);
        QTest::newRow(qPrintable(s + "as issued")) << usual << cert << inside << ok << ok << ok;

        options.makerSignature = SealFixtureSealOptions::InfoOnly;
        QTest::newRow(qPrintable(s + "maker signs the information alone"))
            << SealFixture::Seal(options, *key) << cert << inside << ok << ok << ok;
        options.makerSignature = SealFixtureSealOptions::InfoCertAlgorithm;
        QTest::newRow(qPrintable(s + "maker signs information, certificate, algorithm"))
            << SealFixture::Seal(options, *key) << cert << inside << ok << ok << ok;
        options.makerSignature = SealFixtureSealOptions::UsualForm;

        QTest::newRow(qPrintable(s + "maker signature changed"))
            << flippedLast(usual) << cert << inside << failed << ok << ok;
        QTest::newRow(qPrintable(s + "seal changed after making"))
            << SealFixture::ChangedOnce(usual, "seal-0001", "seal-0002") << cert << inside << failed << ok << ok;
        QTest::newRow(qPrintable(s + "signed before the validity"))
            << usual << cert << options.validStart.addSecs(-1) << ok << failed << ok;
        QTest::newRow(qPrintable(s + "signed at its start"))
            << usual << cert << options.validStart << ok << ok << ok;
        QTest::newRow(qPrintable(s + "signed after the validity"))
            << usual << cert << options.validEnd.addDays(1) << ok << failed << ok;
        QTest::newRow(qPrintable(s + "no signing time")) << usual << cert << QDateTime() << ok
                                                         << SignCheck_Unreadable << ok;
        QTest::newRow(qPrintable(s + "another signer"))
            << usual << other->Certificate() << inside << ok << ok << failed;
        QTest::newRow(qPrintable(s + "no signer certificate"))
            << usual << QByteArray() << inside << ok << ok << failed;
        options.signerCerts = {other->Certificate(), cert};
        QTest::newRow(qPrintable(s + "second of two signers"))
            << SealFixture::Seal(options, *key) << cert << inside << ok << ok << ok;
    }

    SealFixtureSealOptions digests;
    digests.digestMethod = "sm3";
    QTest::newRow("2020, SM3 digest list") << SealFixture::Seal(digests, *key) << cert << inside
                                           << ok << ok << ok;
    QTest::newRow("2020, SM3 digest list, another signer")
        << SealFixture::Seal(digests, *key) << other->Certificate() << inside << ok << ok << failed;
    digests.digestMethod = "1.2.156.10197.1.401";
    QTest::newRow("2020, digest list by OID") << SealFixture::Seal(digests, *key) << cert << inside
                                              << ok << ok << ok;
    digests.digestMethod = "sha256";
    QTest::newRow("2020, digest list of another method")
        << SealFixture::Seal(digests, *key) << cert << inside << ok << ok << SignCheck_Unsupported;

    // Some signing services write a list type of their own: the entries say
    // what the list holds.
    SealFixtureSealOptions ownType;
    ownType.certListType = 3;
    QTest::newRow("2020, list type 3 holding certificates")
        << SealFixture::Seal(ownType, *key) << cert << inside << ok << ok << ok;
    QTest::newRow("2020, list type 3 holding certificates, another signer")
        << SealFixture::Seal(ownType, *key) << other->Certificate() << inside << ok << ok << failed;
    ownType.signerCerts = {other->Certificate(), cert};
    QTest::newRow("2020, list type 3, second of two certificates")
        << SealFixture::Seal(ownType, *key) << cert << inside << ok << ok << ok;
    ownType.signerCerts.clear();
    ownType.digestMethod = "sm3";
    QTest::newRow("2020, list type 3 holding SM3 digests")
        << SealFixture::Seal(ownType, *key) << cert << inside << ok << ok << ok;
    ownType.digestMethod.clear();
    ownType.signerCerts = {QByteArray("a name, not a certificate")};
    QTest::newRow("2020, list type 3 holding neither")
        << SealFixture::Seal(ownType, *key) << cert << inside << ok << ok << SignCheck_Unsupported;
    ownType.certListType = 0;
    QTest::newRow("2020, list type 1 holding no certificate")
        << SealFixture::Seal(ownType, *key) << cert << inside << ok << ok << failed;

    // Makers that sign with RSA, checked by the algorithm the seal names.
    for (int standard : {1, 2}) {
        const QString s = standard == 1 ? "2014, " : "2020, ";
        SealFixtureSealOptions byRsa;
        byRsa.standard = standard;
        byRsa.signerCerts = {cert};
        byRsa.makerAlgorithm = "1.2.840.113549.1.1.5";
        byRsa.makerDigest = "SHA1";
        const QByteArray sha1 = SealFixture::Seal(byRsa, *rsa);
        QTest::newRow(qPrintable(s + "maker signs with sha1WithRSA")) << sha1 << cert << inside << ok << ok << ok;
        QTest::newRow(qPrintable(s + "sha1WithRSA, seal changed after making"))
            << SealFixture::ChangedOnce(sha1, "seal-0001", "seal-0002") << cert << inside << failed << ok << ok;
        byRsa.makerAlgorithm = "1.2.840.113549.1.1.11";
        byRsa.makerDigest = "SHA256";
        const QByteArray sha256 = SealFixture::Seal(byRsa, *rsa);
        QTest::newRow(qPrintable(s + "maker signs with sha256WithRSA")) << sha256 << cert << inside << ok << ok << ok;
        QTest::newRow(qPrintable(s + "sha256WithRSA, signature changed"))
            << flippedLast(sha256) << cert << inside << failed << ok << ok;
        byRsa.makerDigest = "SHA1";
        QTest::newRow(qPrintable(s + "sha256WithRSA named, SHA-1 signed"))
            << SealFixture::Seal(byRsa, *rsa) << cert << inside << failed << ok << ok;
        // RSA-PSS keeps its digest in parameters the seal does not carry.
        byRsa.makerAlgorithm = "1.2.840.113549.1.1.10";
        QTest::newRow(qPrintable(s + "RSA-PSS")) << SealFixture::Seal(byRsa, *rsa) << cert << inside
                                                   << SignCheck_Unsupported << ok << ok;
        byRsa.makerAlgorithm = "1.2.3.4.5";
        QTest::newRow(qPrintable(s + "algorithm OpenSSL does not know"))
            << SealFixture::Seal(byRsa, *rsa) << cert << inside << SignCheck_Unsupported << ok << ok;
    }
    // An SM2 maker is checked with SM2 whatever its seal names.
    SealFixtureSealOptions misnamed;
    misnamed.makerAlgorithm = "1.2.840.113549.1.1.11";
    QTest::newRow("2020, SM2 maker naming sha256WithRSA")
        << SealFixture::Seal(misnamed, *key) << cert << inside << ok << ok << ok;
}

void TestOfdSignatureSeal::checks()
{
    QFETCH(QByteArray, seal);
    QFETCH(QByteArray, signer);
    QFETCH(QDateTime, time);
    QFETCH(EN_SignCheckState, maker);
    QFETCH(EN_SignCheckState, validity);
    QFETCH(EN_SignCheckState, listed);
    QVERIFY(!seal.isEmpty());
    OfdSignatureSeal parsed;
    parsed.ParseSeal(seal);
    QCOMPARE(parsed.CheckMakerSignature(), maker);
    QCOMPARE(parsed.CheckValidity(time), validity);
    QCOMPARE(parsed.CheckSignerListed(signer), listed);
}

QTEST_MAIN(TestOfdSignatureSeal)
#include "tst_ofdsignatureseal.moc"
