/*
 * Checks OfdSignedValue, the reader of a seal's signed value, and the helpers beside it: reading
 * an X.509 certificate and AdjustSignValue, which turns a signature into 64 octets, r followed by
 * s. Each verification first hands the reader the base64 SM3 digest of the Signature.xml it should
 * cover through SetOriginDocDataHash, then calls ParseData, and only then asks IsParseOK,
 * IsDataHashOK, GetSignDataType, GetSealData and GetSealSignTime. Values come from the fixture
 * builder signed with keys made once in initTestCase, from tampered copies of those, from
 * hand-made DER and from sample packages and loose files on disk. In these rows type 1 goes with
 * the 2014 standard, 2 with the 2020 standard and 0 with bytes of neither shape.
 */
#include "sign/ofdsignedvalue.h"

#include "sign/asn1object.h"
#include "sign/sm3.h"

#include "common/qthelper.h"
#include "ofd/model/ofdfilereader.h"

#include "support/derbuilder.h"
#include "support/localzone.h"
#include "support/sealfixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QtTest>

namespace {

// A fixed Signature.xml; the fixtures sign over its digest and the readers are told that same
// digest, so only a deliberate change breaks the match.
const QByteArray SignatureXml = "<?xml version=\"1.0\"?><ofd:Signature/>\n";

// Gives the digest in the form SetOriginDocDataHash takes: the SM3 digest of the bytes,
// base64-encoded as text.
QString hashOf(const QByteArray& signatureXml)
{
    return QString::fromLatin1(sm3_digest(signatureXml).toBase64());
}

// Takes its argument by value, so the caller's bytes stay as they were; toggling the lowest bit
// always changes the octet, e.g. 0x30 becomes 0x31.
QByteArray flipped(QByteArray bytes, int index)
{
    bytes[index] = char(bytes.at(index) ^ 0x01);
    return bytes;
}

// The data hash the value carries, as base64 text: lets a loose signed value,
// whose "Signature.xml" is not at hand, reach its signature check.
QString carriedHash(const QByteArray& value)
{
    Ans1Reader reader;
    reader.OpenData(value);
    // Finds the DataHash node by its 2020 item id; when the bytes hold no such node the object is
    // null and the result is an empty string.
    const QSharedPointer<Asn1Object> hash =
        Asn1Object::CreateObject(reader.GetNode(OfdSignItemId_2020::DataHash));
    return hash ? QString::fromLatin1(hash->ToByteArray().toBase64()) : QString();
}

} // namespace

class TestOfdSignedValue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixturesVerify_data();
    void fixturesVerify();
    void tamperingFails_data();
    void tamperingFails();
    void malformedValuesFailCleanly_data();
    void malformedValuesFailCleanly();
    void certificates_data();
    void certificates();
    void signingTimes_data();
    void signingTimes();
    void adjustSignValue_data();
    void adjustSignValue();
    void fixturePackageVerifies_data();
    void fixturePackageVerifies();
    void samplePackagesVerify_data();
    void samplePackagesVerify();
    void looseSampleValuesVerify_data();
    void looseSampleValuesVerify();

private:
    // Signing key with a version-3 certificate, used by every row that does not ask for version 1.
    QScopedPointer<SealFixtureKey> key;
    // Its certificate is of version 1 (no version element).
    QScopedPointer<SealFixtureKey> v1Key;
};

// Runs once before all tests, so every row signs with the same two keys.
void TestOfdSignedValue::initTestCase()
{
    key.reset(new SealFixtureKey);
    v1Key.reset(new SealFixtureKey(1));
    QVERIFY(key->IsValid() && v1Key->IsValid());
}

void TestOfdSignedValue::fixturesVerify_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<bool>("derSignature");
    QTest::addColumn<bool>("timeStamp");
    QTest::addColumn<int>("certVersion");
    // Standard 1 builds the 2014 layout and 2 the 2020 layout; derSignature chooses a DER SEQUENCE
    // of r and s or the bare r || s octets.
    QTest::newRow("2014, DER signature") << 1 << true << false << 3;
    QTest::newRow("2014, r || s") << 1 << false << false << 3;
    QTest::newRow("2020, DER signature") << 2 << true << false << 3;
    QTest::newRow("2020, r || s") << 2 << false << false << 3;
    QTest::newRow("2020 with timestamp") << 2 << true << true << 3;
    QTest::newRow("2014, version-1 certificate") << 1 << true << false << 1;
    QTest::newRow("2020, version-1 certificate") << 2 << true << false << 1;
}

void TestOfdSignedValue::fixturesVerify()
{
    QFETCH(int, standard);
    QFETCH(bool, derSignature);
    QFETCH(bool, timeStamp);
    QFETCH(int, certVersion);
    // Sets the local time zone for this scope, so the shown signing time does not depend on the
    // machine running the test.
    LocalZone zone("CST-8");
    SealFixtureOptions options;
    options.standard = standard;
    options.derSignature = derSignature;
    options.timeStamp = timeStamp;
    // The version-1 key checks that the certificate is still read when its version element is
    // absent.
    const SealFixtureKey& signer = certVersion == 1 ? *v1Key : *key;

    OfdSignedValue value;
    value.SetOriginDocDataHash(hashOf(SignatureXml));
    value.ParseData(SealFixture::SignedValue(signer, SignatureXml, options));
    QVERIFY(value.IsParseOK());
    QVERIFY(value.IsDataHashOK());
    // The reported type equals the standard the fixture was built with.
    QCOMPARE(value.GetSignDataType(), standard);
    const QByteArray seal = value.GetSealData();
    // The seal data is a DER SEQUENCE (tag 0x30) that holds the fixture's PNG picture.
    QVERIFY(seal.startsWith('\x30') && seal.contains(SealFixture::PngPicture()));
    // 03:04:05 UTC, read at UTC+8.
    QCOMPARE(value.GetSealSignTime(), QStringLiteral("2020-01-02 11:04:05"));
}

void TestOfdSignedValue::tamperingFails_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("change");
    for (int standard : {1, 2}) {
        const QString s = standard == 1 ? "2014" : "2020";
        for (const char* change : {"seal picture", "signature", "Signature.xml", "other signer",
                                   "data hash signed", "algorithm"})
            QTest::newRow(qPrintable(s + ", " + change)) << standard << QString(change);
    }
}

// One changed byte anywhere that matters makes the value fail, while what was
// read before the failing step stays available.
void TestOfdSignedValue::tamperingFails()
{
    QFETCH(int, standard);
    QFETCH(QString, change);
    SealFixtureOptions options;
    options.standard = standard;
    // The value is built in steps, bytes to sign, signature, wrapper, so each change below can
    // replace one step and keep the others.
    const QByteArray toSign = SealFixture::ToSign(*key, SignatureXml, options);
    const QByteArray signature = key->SignDer(toSign);
    QByteArray value = SealFixture::Wrap(*key, toSign, signature, options);
    QString expectedHash = hashOf(SignatureXml);

    if (change == "seal picture") {
        // A byte inside the PNG of the seal: the DER stays sound, the
        // signature no longer covers the bytes.
        value = flipped(value, value.indexOf("\x89PNG") + 20);
    } else if (change == "signature") {
        // The signature is the last element (s ends the blob).
        value = flipped(value, value.size() - 1);
    } else if (change == "Signature.xml") {
        // Here the value stays intact and only the expected hash changes, as if Signature.xml had
        // been edited after signing.
        expectedHash = hashOf(flipped(SignatureXml, 10));
    } else if (change == "other signer") {
        SealFixtureKey other;
        // The same bytes are signed by an unrelated key but wrapped with the first key, so the
        // signature does not match the signer the value names.
        value = SealFixture::Wrap(*key, toSign, other.SignDer(toSign), options);
    } else if (change == "data hash signed") {
        // Signed over another Signature.xml, then given this one's hash.
        value = SealFixture::SignedValue(*key, flipped(SignatureXml, 10), options);
    } else if (change == "algorithm") {
        // An INTEGER where the algorithm OID belongs: a field of the wrong kind.
        const QByteArray oid = DerBuilder::Oid("1.2.156.10197.1.501");
        // Guards the replacement below, which would otherwise get -1 from lastIndexOf.
        QVERIFY(value.contains(oid));
        // The replacement is DER tag 0x02 with length 8 and eight octets of 0x01; only the last
        // occurrence of the OID is replaced.
        value.replace(value.lastIndexOf(oid), oid.size(),
                      QByteArray::fromHex("0208") + QByteArray(8, '\x01'));
    }

    OfdSignedValue signedValue;
    signedValue.SetOriginDocDataHash(expectedHash);
    signedValue.ParseData(value);
    // Every change makes parsing fail, yet the type, the seal data and the signing time read
    // before the failing step stay available.
    QVERIFY(!signedValue.IsParseOK());
    QCOMPARE(signedValue.GetSignDataType(), standard);
    QVERIFY(signedValue.GetSealData().startsWith('\x30'));
    QVERIFY(!signedValue.GetSealSignTime().isEmpty());
}

void TestOfdSignedValue::malformedValuesFailCleanly_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("type");
    SealFixtureOptions v2014;
    v2014.standard = 1;
    const QByteArray good2014 = SealFixture::SignedValue(*key, SignatureXml, v2014);
    const QByteArray good2020 = SealFixture::SignedValue(*key, SignatureXml);

    // Rows of type 0 are bytes in which neither layout is found; rows of 1 or 2 are sound DER of a
    // layout whose fields are then missing.
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("not DER") << QByteArray("SignedValue") << 0;
    QTest::newRow("2020 without its last octet") << good2020.left(good2020.size() - 1) << 0;
    QTest::newRow("2020 cut in half") << good2020.left(good2020.size() / 2) << 0;
    QTest::newRow("2014 cut after the header") << good2014.left(4) << 0;
    // Keeps the first four octets, puts six new octets where octets 4 to 9 were and keeps the
    // rest, so a length far beyond the data has to be refused rather than followed.
    QTest::newRow("2020 with a huge inner length")
        << good2020.left(4) + QByteArray::fromHex("3084ffffffff") + good2020.mid(10) << 0;
    // Sound DER of other shapes: the fields are missing.
    QTest::newRow("plain SM2 signature")
        << DerBuilder::Sequence({DerBuilder::Integer(1), DerBuilder::Integer(2)}) << 1;
    QTest::newRow("CMS-like")
        << DerBuilder::Sequence({DerBuilder::Oid("1.2.156.10197.6.1.4.2.2"),
                                 DerBuilder::Context(0, {DerBuilder::Sequence({})})})
        << 1;
    QTest::newRow("four integers")
        << DerBuilder::Sequence({DerBuilder::Integer(1), DerBuilder::Integer(2),
                                 DerBuilder::Integer(3), DerBuilder::Integer(4)})
        << 2;
    // A whole seal where a signed value belongs still reads as type 2 but does not parse.
    QTest::newRow("seal instead of signed value") << SealFixture::Seal(2, *key) << 2;
}

void TestOfdSignedValue::malformedValuesFailCleanly()
{
    QFETCH(QByteArray, value);
    QFETCH(int, type);
    OfdSignedValue signedValue;
    signedValue.SetOriginDocDataHash(hashOf(SignatureXml));
    signedValue.ParseData(value);
    QVERIFY(!signedValue.IsParseOK());
    QCOMPARE(signedValue.GetSignDataType(), type);
    // Only when no layout was found must seal data and time be empty; a recognised layout may keep
    // what it read.
    if (type == 0) {
        QVERIFY(signedValue.GetSealData().isEmpty());
        QVERIFY(signedValue.GetSealSignTime().isEmpty());
    }
}

void TestOfdSignedValue::certificates_data()
{
    QTest::addColumn<QByteArray>("certificate");
    QTest::addColumn<QByteArray>("publicKey"); // empty: not read
    QTest::addColumn<QString>("subject");
    QTest::newRow("version 3") << key->Certificate() << key->PublicKey() << "tavro test seal";
    // Without the version element every later field of tbsCertificate sits
    // one place earlier.
    QTest::newRow("version 1") << v1Key->Certificate() << v1Key->PublicKey() << "tavro test seal";
    QTest::newRow("cut short") << key->Certificate().left(key->Certificate().size() / 2)
                               << QByteArray() << "";
    QTest::newRow("not a certificate") << QByteArray("certificate") << QByteArray() << "";
    QTest::newRow("empty") << QByteArray() << QByteArray() << "";
}

void TestOfdSignedValue::certificates()
{
    QFETCH(QByteArray, certificate);
    QFETCH(QByteArray, publicKey);
    QFETCH(QString, subject);
    OfdX509Certificate parsed;
    // ParseData returns true exactly in the rows that expect a public key.
    QCOMPARE(parsed.ParseData(certificate), !publicKey.isEmpty());
    QCOMPARE(parsed.GetPublicKey(), publicKey);
    QCOMPARE(parsed.GetSubjectName(), subject);
    // A failed parse forgets an earlier certificate.
    QVERIFY(parsed.ParseData(key->Certificate()));
    // The row's certificate is parsed again on top of a good one, so a failing row shows that the
    // earlier key was dropped rather than kept.
    parsed.ParseData(certificate);
    QCOMPARE(parsed.GetPublicKey(), publicKey);
}

void TestOfdSignedValue::signingTimes_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("text"); // 2014 only
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");
    // 200102030405Z is 2020-01-02 03:04:05 UTC, shown at UTC+8 as 11:04:05.
    QTest::newRow("2014 Z at UTC+8") << 1 << "200102030405Z" << QByteArray("CST-8")
                                     << "2020-01-02 11:04:05";
    QTest::newRow("2014 Z at UTC") << 1 << "200102030405Z" << QByteArray("UTC0")
                                   << "2020-01-02 03:04:05";
    // Without a zone: China Standard Time, whatever the reader's zone.
    QTest::newRow("2014 without zone at UTC+8") << 1 << "200102030405" << QByteArray("CST-8")
                                                << "2020-01-02 03:04:05";
    // The same digits taken as China Standard Time are 03:04:05 at UTC+8, which is 19:04:05 of the
    // day before in UTC.
    QTest::newRow("2014 without zone at UTC") << 1 << "200102030405" << QByteArray("UTC0")
                                              << "2020-01-01 19:04:05";
    // An offset of -0500 is five hours behind UTC, so 03:04:05 there is 08:04:05 UTC.
    QTest::newRow("2014 with an offset") << 1 << "200102030405-0500" << QByteArray("UTC0")
                                         << "2020-01-02 08:04:05";
    QTest::newRow("2014 four-digit year") << 1 << "20211014033404Z" << QByteArray("CST-8")
                                          << "2021-10-14 11:34:04";
    QTest::newRow("2014 four-digit year without zone")
        << 1 << "20211014033404" << QByteArray("UTC0") << "2021-10-13 19:34:04";
    // The fraction of a second is dropped from the shown time.
    QTest::newRow("2014 fraction of a second") << 1 << "20211014033404.25Z" << QByteArray("UTC0")
                                               << "2021-10-14 03:34:04";
    // This text has no zone either, so 08:54:12 at UTC+8 is shown as 00:54:12 in UTC.
    QTest::newRow("2014 date and time") << 1 << "2022-03-24 08:54:12" << QByteArray("UTC0")
                                        << "2022-03-24 00:54:12";
    QTest::newRow("2014 ISO form") << 1 << "2020-01-25T07:31:56.377Z" << QByteArray("UTC0")
                                   << "2020-01-25 07:31:56";
    QTest::newRow("2014 ISO form with offset") << 1 << "2020-01-25T15:31:56+08:00"
                                               << QByteArray("UTC0") << "2020-01-25 07:31:56";
    // Unreadable: no valid time rather than a guess.
    QTest::newRow("2014 eleven characters") << 1 << "20010203040" << QByteArray("UTC0") << "";
    QTest::newRow("2014 thirteen digits") << 1 << "2021101403340" << QByteArray("UTC0") << "";
    QTest::newRow("2014 words after the digits") << 1 << "200102030405 UTC" << QByteArray("UTC0")
                                                 << "";
    // February has no 30th day, so the digits are refused rather than rolled into March.
    QTest::newRow("2014 no such day") << 1 << "20210230033404Z" << QByteArray("UTC0") << "";
    QTest::newRow("2014 date without time") << 1 << "2022-03-24" << QByteArray("UTC0") << "";
    // The 2020 rows use the fixture's own time, so their text column is empty; at EST5, five hours
    // behind UTC, 03:04:05 UTC shows as 22:04:05 of the day before.
    QTest::newRow("2020 at UTC+8") << 2 << "" << QByteArray("CST-8") << "2020-01-02 11:04:05";
    QTest::newRow("2020 at UTC-5") << 2 << "" << QByteArray("EST5") << "2020-01-01 22:04:05";
}

void TestOfdSignedValue::signingTimes()
{
    QFETCH(int, standard);
    QFETCH(QString, text);
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    LocalZone localZone(zone);
    SealFixtureOptions options;
    options.standard = standard;
    options.timeText = text;
    OfdSignedValue value;
    value.SetOriginDocDataHash(hashOf(SignatureXml));
    value.ParseData(SealFixture::SignedValue(*key, SignatureXml, options));
    QCOMPARE(value.GetSealSignTime(), expected);
    // The time is shown, not checked.
    QVERIFY(value.IsParseOK());
}

void TestOfdSignedValue::adjustSignValue_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("expected"); // empty: no signature
    // r is 32 octets and its first octet 0x11 is below 0x80, so as a DER INTEGER it needs no sign
    // octet.
    const QByteArray r = QByteArray(31, '\x11') + '\x81';
    // highR begins with 0x91, so its INTEGER needs a leading zero and is 33 octets long; shortR is
    // one octet short of 32.
    const QByteArray highR = '\x91' + QByteArray(31, '\x22');
    const QByteArray s = QByteArray(32, '\x33');
    const QByteArray shortR = QByteArray(31, '\x44');
    // 33 octets without a leading zero: a number above 2^256.
    const QByteArray longR = '\x01' + highR;
    typedef DerBuilder D;
    const QByteArray der = D::Sequence({D::UnsignedInteger(r), D::UnsignedInteger(s)});
    // Each accepted result is exactly 64 octets, r then s at 32 octets each; input already in that
    // form comes back unchanged.
    QTest::newRow("r || s as it is") << r + s << r + s;
    QTest::newRow("DER, plain r and s") << der << r + s;
    // The sign octet is stripped, leaving the 32 octets of highR.
    QTest::newRow("DER, r of 33 octets") << D::Sequence({D::UnsignedInteger(highR), D::UnsignedInteger(s)})
                                         << highR + s;
    // A short r is padded on the left with zero octets up to 32.
    QTest::newRow("DER, r of 31 octets") << D::Sequence({D::UnsignedInteger(shortR), D::UnsignedInteger(s)})
                                         << QByteArray(1, '\0') + shortR + s;
    // As makers write them: r and s are unsigned numbers of up to 32 octets,
    // whatever sign octet or padding their INTEGERs have.
    QTest::newRow("r with a needless leading zero")
        << D::Sequence({D::Tlv(0x02, '\0' + r), D::UnsignedInteger(s)}) << r + s;
    QTest::newRow("r without its sign octet") << D::Sequence({D::Tlv(0x02, highR), D::UnsignedInteger(s)})
                                              << highR + s;
    QTest::newRow("s without its sign octet")
        << D::Sequence({D::UnsignedInteger(r), D::Tlv(0x02, highR)}) << r + highR;
    QTest::newRow("r of 31 octets in a field of 32")
        << D::Sequence({D::Tlv(0x02, '\0' + shortR), D::UnsignedInteger(s)}) << QByteArray(1, '\0') + shortR + s;
    QTest::newRow("r padded with eight zero octets")
        << D::Sequence({D::Tlv(0x02, QByteArray(8, '\0') + highR), D::UnsignedInteger(s)}) << highR + s;
    // A zero r becomes 32 zero octets.
    QTest::newRow("r zero") << D::Sequence({D::Tlv(0x02, QByteArray(1, '\0')), D::UnsignedInteger(s)})
                            << QByteArray(32, '\0') + s;
    // What only a lenient reader takes.
    QTest::newRow("shorter, not DER") << s.left(40) << QByteArray();
    QTest::newRow("longer, not DER") << QByteArray(70, 'x') << QByteArray();
    // A single INTEGER of 64 octets is not split into r and s.
    QTest::newRow("DER without s element") << D::Sequence({D::UnsignedInteger(highR + highR)}) << QByteArray();
    QTest::newRow("a third INTEGER")
        << D::Sequence({D::UnsignedInteger(r), D::UnsignedInteger(s), D::Integer(1)}) << QByteArray();
    // Even one octet after the SEQUENCE makes the whole input refused.
    QTest::newRow("a byte after the DER") << der + '\0' << QByteArray();
    QTest::newRow("SET for SEQUENCE") << '\x31' + der.mid(1) << QByteArray();
    // The indefinite length form, ended by two zero octets, is refused.
    QTest::newRow("SEQUENCE with the indefinite length")
        << QByteArray::fromHex("3080") + der.mid(2) + QByteArray(2, '\0') << QByteArray();
    // The 0x7F octets before r are significant, not padding, so r no longer fits in 32 octets.
    QTest::newRow("r with junk octets before it")
        << D::Sequence({D::UnsignedInteger(QByteArray(2, '\x7f') + r), D::UnsignedInteger(s)}) << QByteArray();
    // longR has 33 significant octets, a number too large for 32, and is refused whether or not a
    // zero precedes it.
    QTest::newRow("r of 33 significant octets") << D::Sequence({D::Tlv(0x02, longR), D::UnsignedInteger(s)})
                                                << QByteArray();
    QTest::newRow("r of 33 significant octets after a zero")
        << D::Sequence({D::Tlv(0x02, '\0' + longR), D::UnsignedInteger(s)}) << QByteArray();
    QTest::newRow("s of 33 significant octets") << D::Sequence({D::UnsignedInteger(r), D::Tlv(0x02, longR)})
                                                << QByteArray();
    QTest::newRow("r empty") << D::Sequence({D::Tlv(0x02, QByteArray()), D::UnsignedInteger(s)}) << QByteArray();
    // The length 32 written in the long form, 0x81 then 0x20, is not minimal DER and is refused.
    QTest::newRow("r's length in the long form")
        << D::Sequence({QByteArray::fromHex("028120") + r, D::UnsignedInteger(s)}) << QByteArray();
    // Only the INTEGER tag is accepted for r: OCTET STRING, constructed and context tags all give
    // an empty result.
    QTest::newRow("r as OCTET STRING") << D::Sequence({D::OctetString(r), D::UnsignedInteger(s)}) << QByteArray();
    QTest::newRow("r constructed") << D::Sequence({D::Tlv(0x22, D::OctetString(r)), D::UnsignedInteger(s)})
                                   << QByteArray();
    QTest::newRow("r context-tagged") << D::Sequence({D::Tlv(0x80, r), D::UnsignedInteger(s)}) << QByteArray();
}

void TestOfdSignedValue::adjustSignValue()
{
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, expected);
    QCOMPARE(AdjustSignValue(signature), expected);
}

void TestOfdSignedValue::fixturePackageVerifies_data()
{
    QTest::addColumn<int>("standard");
    QTest::newRow("2014") << 1;
    QTest::newRow("2020") << 2;
}

// The signed package of the fixtures, read back as a package: its signed
// value verifies against its own Signature.xml, whose reference digests are
// the SM3 digests of the files it names.
void TestOfdSignedValue::fixturePackageVerifies()
{
    QFETCH(int, standard);
    SealFixtureOptions options;
    options.standard = standard;
    const QMap<QString, QByteArray> entries = SealFixture::SignedPackage(*key, options);
    OfdFileReader reader;
    // The package is zipped in memory from the entry map and opened as a package file would be.
    QVERIFY(reader.Open(ZipBuilder::ZipMap(entries)));
    const QByteArray signatureXml = reader.GetFileContent(SealFixture::SignatureXmlPath);
    // Each of these files has its base64 SM3 digest written in Signature.xml.
    for (const char* path : {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"})
        QVERIFY(signatureXml.contains(sm3_digest(reader.GetFileContent(path)).toBase64()));

    OfdSignedValue value;
    // The expected hash is taken from the package's own Signature.xml, so the value is checked
    // against what was stored with it.
    value.SetOriginDocDataHash(hashOf(signatureXml));
    value.ParseData(reader.GetFileContent(SealFixture::SignedValuePath));
    QVERIFY(value.IsParseOK());
    QCOMPARE(value.GetSignDataType(), standard);
}

void TestOfdSignedValue::samplePackagesVerify_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("signDir");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("valid");
    QTest::newRow("2020, invoice") << "ofdrw/converter/1.ofd" << "Doc_0/Signs/Sign_0" << 2 << true;
    QTest::newRow("2020, second of two") << "ofdrw/converter/h.ofd" << "Doc_0/Signs/Sign_1" << 2
                                         << true;
    QTest::newRow("2020, DER signature of 33-octet integers")
        << "easyofd-rust/ofdrw_gen/gen_14_digital_sign.ofd" << "Doc_0/Signs/Sign_0" << 2 << true;
    QTest::newRow("2020, other vendor") << "ofdrw/layout/keyword2.ofd" << "Doc_0/Signs/Sign_0"
                                        << 2 << true;
    // Its Signature.xml was rewritten after signing.
    QTest::newRow("2014, changed after signing") << "ofdrw/converter/n.ofd"
                                                 << "Doc_0/Signs/Sign_0" << 1 << false;
    // A CMS signature (type "Sign"), which this reader does not read.
    QTest::newRow("CMS signature") << "ofdrw/converter/testImageNotFound.ofd"
                                   << "Doc_0/Signs/Sign_0" << 1 << false;
}

void TestOfdSignedValue::samplePackagesVerify()
{
    QFETCH(QString, package);
    QFETCH(QString, signDir);
    QFETCH(int, type);
    QFETCH(bool, valid);
    TAVRO_REQUIRE_SAMPLES();
    OfdFileReader reader;
    QVERIFY(reader.Open(TestPaths::SampleFile(package)));
    const QByteArray signatureXml = reader.GetFileContent(signDir + "/Signature.xml");
    const QByteArray signedValue = reader.GetFileContent(signDir + "/SignedValue.dat");
    // Both files must be present, or the checks below would only compare empty data.
    QVERIFY(!signatureXml.isEmpty() && !signedValue.isEmpty());

    OfdSignedValue value;
    value.SetOriginDocDataHash(hashOf(signatureXml));
    value.ParseData(signedValue);
    // The type is read even from values that fail, as the 2014 and CMS rows show.
    QCOMPARE(value.GetSignDataType(), type);
    QCOMPARE(value.IsParseOK(), valid);
    QCOMPARE(value.IsDataHashOK(), valid);
    if (valid) {
        // Changing the part that was signed must break it.
        OfdSignedValue changed;
        // One added space changes the digest of Signature.xml; the signature check then fails
        // while the seal data is still read out the same.
        changed.SetOriginDocDataHash(hashOf(signatureXml + ' '));
        changed.ParseData(signedValue);
        QVERIFY(!changed.IsParseOK());
        QCOMPARE(changed.GetSealData(), value.GetSealData());
    }
}

void TestOfdSignedValue::looseSampleValuesVerify_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("valid");
    QTest::newRow("2020 value, version 4") << "ofdrw/gm/SignedValueV4.dat" << 2 << true;
    QTest::newRow("2020 value, version 5") << "ofdrw/gm/SignedValueV5.dat" << 2 << true;
    QTest::newRow("seal, 2014") << "ofdrw/gm/UserV1.esl" << 1 << false;
    QTest::newRow("seal, 2020") << "ofdrw/gm/UserV4.esl" << 2 << false;
    QTest::newRow("seal with timestamp") << "ofdrw/gm/UserV5_ts.esl" << 2 << false;
    QTest::newRow("seal data") << "ofdrw/sign/SESealData.DER" << 2 << false;
    QTest::newRow("seal damaged by text conversion") << "ofdrw/gm/Seal.esl" << 0 << false;
}

void TestOfdSignedValue::looseSampleValuesVerify()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(bool, valid);
    TAVRO_REQUIRE_SAMPLES();
    const QByteArray data = QtHelper::FileReadAllByte(TestPaths::SampleFile(file));
    QVERIFY(!data.isEmpty());
    OfdSignedValue value;
    // The value's own DataHash is given back as the expected hash, so the data hash matches
    // whenever one is carried and the signature check decides.
    value.SetOriginDocDataHash(carriedHash(data));
    value.ParseData(data);
    QCOMPARE(value.GetSignDataType(), type);
    // Seal files and seal data are recognised by type but are not signed values, so they do not
    // parse as valid.
    QCOMPARE(value.IsParseOK(), valid);
    if (valid) {
        // One flipped octet of its last byte (the signature's s) fails it.
        OfdSignedValue changed;
        changed.SetOriginDocDataHash(carriedHash(data));
        // Only the last octet of the value is flipped; the expected hash stays the one carried by
        // the unchanged data.
        changed.ParseData(flipped(data, data.size() - 1));
        QVERIFY(!changed.IsParseOK());
    }
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestOfdSignedValue)
#include "tst_ofdsignedvalue.moc"
