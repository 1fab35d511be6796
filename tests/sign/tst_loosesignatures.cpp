// SM2 signatures as makers write them: valid signatures whose value is
// encoded more loosely than DER (an unused-bits count on a signature of whole
// octets, r and s without their sign octet or padded with zeros, a raw
// r || s, another name for SM2 with SM3). Each case is made from a signature
// that verifies by writing only its value anew, in the signed value and in
// the seal maker's signature, and must still verify; the same writing of a
// signature with one changed octet must still fail.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "sign/ans1bernodereader.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdsignedvalue.h"
#include "sign/ofdxmlsignature.h"
#include "sign/sm3.h"

#include "support/derbuilder.h"
#include "support/ofdfixture.h"
#include "support/sealfixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QtTest>

namespace {

// How a signature is written.
struct Loose
{
    int unusedBits = 0;
    enum Integers {
        AsSigned,
        // Each of r and s in as few octets as its number needs, the top bit
        // set or not (no sign octet).
        Unsigned,
        // Each in exactly 32 octets, whatever its number.
        Width32,
        // Each with one zero octet more than DER writes.
        ExtraZero,
        // The 64 octets r || s.
        Raw,
    } integers = AsSigned;
    // The algorithm named; empty: as it was.
    QString algorithm;
};

// The node IDs of the algorithm and the signature in a structure.
struct Place
{
    QString algorithm;
    QString signature;
};

// GB/T 38540-2020 puts both at the third and fourth place of the signed
// value and of the seal. A GM/T 0031-2014 signed value has its signature
// second and its algorithm inside what is signed; a seal of that standard
// has both inside its SES_SignInfo.
Place ValuePlace(int standard)
{
    return standard == 2 ? Place{QStringLiteral("0.0*1.2"), QStringLiteral("0.0*1.3")}
                         : Place{QString(), QStringLiteral("0.0*1.1")};
}

Place SealPlace(int standard)
{
    return standard == 2 ? Place{QStringLiteral("0.0*1.2"), QStringLiteral("0.0*1.3")}
                         : Place{QStringLiteral("0.0*1.1*2.1"), QStringLiteral("0.0*1.1*2.2")};
}

// der with the element of that node ID replaced; every element around it
// gets its length anew.
QByteArray Replaced(const QByteArray& der, const QString& id, const QByteArray& element)
{
    Ans1Reader reader;
    reader.OpenData(der);
    QSharedPointer<Ans1BerNodeReader> node = reader.GetNode(id);
    if (!node)
        return QByteArray();
    QByteArray encoded = element;
    for (QSharedPointer<Ans1BerNodeReader> parent = node->GetParent(); parent;
         node = parent, parent = parent->GetParent()) {
        QByteArray value;
        for (const QSharedPointer<Ans1BerNodeReader>& child : parent->GetChildren())
            value += child == node ? encoded : child->GetDataTotal();
        encoded = DerBuilder::Tlv(quint8(parent->GetDataTotal().at(0)), value);
    }
    return encoded;
}

QByteArray WithoutLeadingZeros(QByteArray number)
{
    while (!number.isEmpty() && number.at(0) == 0)
        number.remove(0, 1);
    return number;
}

// The signature (as stored: DER or r || s) written the way given.
QByteArray Rewritten(const QByteArray& stored, Loose::Integers integers)
{
    typedef DerBuilder D;
    const QByteArray raw = stored.size() == 64 ? stored : SealFixtureKey::DerToRaw(stored);
    const QList<QByteArray> numbers = {raw.left(32), raw.mid(32)};
    QList<QByteArray> elements;
    for (const QByteArray& number : numbers) {
        if (integers == Loose::Unsigned)
            elements << D::Tlv(0x02, WithoutLeadingZeros(number));
        else if (integers == Loose::Width32)
            elements << D::Tlv(0x02, number);
        else if (integers == Loose::ExtraZero)
            elements << D::Tlv(0x02, '\0' + D::UnsignedInteger(number).mid(2));
    }
    if (integers == Loose::Raw)
        return raw;
    return elements.isEmpty() ? stored : D::Sequence(elements);
}

// der (a signed value or a seal) with its signature written the loose way;
// damaged: with the signature's last octet (the end of s) changed first.
QByteArray Loosened(const QByteArray& der, const Place& place, const Loose& loose, bool damaged = false)
{
    Ans1Reader reader;
    reader.OpenData(der);
    const QSharedPointer<Ans1BerNodeReader> node = reader.GetNode(place.signature);
    if (!node)
        return QByteArray();
    QByteArray stored = node->GetValuePart().mid(1);
    if (damaged)
        stored[stored.size() - 1] = char(stored.at(stored.size() - 1) ^ 0x01);
    QByteArray loosened =
        Replaced(der, place.signature, DerBuilder::BitString(Rewritten(stored, loose.integers), loose.unusedBits));
    if (!loose.algorithm.isEmpty())
        loosened = Replaced(loosened, place.algorithm, DerBuilder::Oid(loose.algorithm));
    return loosened;
}

// Every loose way seen in makers' files; the names of the algorithm only
// where the signature does not cover it.
QList<QPair<QString, Loose> > Encodings(bool names)
{
    QList<QPair<QString, Loose> > list;
    for (int bits : {1, 2, 3})
        list.append({QStringLiteral("unused-bits octet %1").arg(bits), Loose{bits, Loose::AsSigned, QString()}});
    list.append({QStringLiteral("r and s without sign octet"), Loose{0, Loose::Unsigned, QString()}});
    list.append({QStringLiteral("r and s in 32 octets"), Loose{0, Loose::Width32, QString()}});
    list.append({QStringLiteral("r and s padded with a zero octet"), Loose{0, Loose::ExtraZero, QString()}});
    list.append({QStringLiteral("r and s in 32 octets, unused-bits octet 1"), Loose{1, Loose::Width32, QString()}});
    list.append({QStringLiteral("r || s"), Loose{0, Loose::Raw, QString()}});
    list.append({QStringLiteral("r || s, unused-bits octet 2"), Loose{2, Loose::Raw, QString()}});
    if (names) {
        for (const char* name : {"1.2.156.10197.6.1.4.2.2", "1.2.156.10197.1.301", "1.2.156.10197.1.301.1"})
            list.append({QStringLiteral("named %1").arg(QLatin1String(name)),
                         Loose{0, Loose::AsSigned, QString::fromLatin1(name)}});
    }
    return list;
}

// The signatures of the samples that verify.
const char* const SampleSignatures[][2] = {
    {"ofdrw/converter/1.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/converter/SignScaleError.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/converter/V4RideRight.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/converter/draw_param_ref.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/converter/h.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/converter/h.ofd", "Doc_0/Signs/Sign_1"},
    {"ofdrw/converter/发票示例.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/layout/keyword2.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/reader/SESV4SignDoc.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/sign/allprotected.ofd", "Doc_0/Signs/Sign_0"},
    {"ofdrw/sign/v4signed.ofd", "Doc_0/Signs/Sign_0"},
    {"easyofd-rust/ofdrw_gen/gen_14_digital_sign.ofd", "Doc_0/Signs/Sign_0"},
};

QString HashOf(const QByteArray& bytes)
{
    return QString::fromLatin1(sm3_digest(bytes).toBase64());
}

bool ValueVerifies(const QByteArray& value, const QString& hash)
{
    OfdSignedValue signedValue;
    signedValue.SetOriginDocDataHash(hash);
    signedValue.ParseData(value);
    return signedValue.IsParseOK();
}

EN_SignCheckState MakerCheck(const QByteArray& seal)
{
    OfdSignatureSeal parsed;
    parsed.ParseSeal(seal);
    return parsed.CheckMakerSignature();
}

QSharedPointer<OfdSignatureCheckInfo> CheckPackage(const QMap<QString, QByteArray>& entries)
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(ZipBuilder::ZipMap(entries));
    document->IsCheckSign();
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document);
    return list && list->GetCheckResults().size() == 1 ? list->GetCheckResults().first()
                                                       : QSharedPointer<OfdSignatureCheckInfo>();
}

} // namespace

Q_DECLARE_METATYPE(Loose)

class TestLooseSignatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampleSignaturesWrittenLoosely_data();
    void sampleSignaturesWrittenLoosely();
    void fixturePackagesWrittenLoosely_data();
    void fixturePackagesWrittenLoosely();
    void namesOfSm2NeedAnSm2Key_data();
    void namesOfSm2NeedAnSm2Key();

private:
    QScopedPointer<SealFixtureKey> key;
    QScopedPointer<SealFixtureKey> rsa;
};

void TestLooseSignatures::initTestCase()
{
    key.reset(new SealFixtureKey);
    rsa.reset(new SealFixtureKey(SealFixtureKey::Rsa));
    QVERIFY(key->IsValid() && rsa->IsValid());
}

void TestLooseSignatures::sampleSignaturesWrittenLoosely_data()
{
    QTest::addColumn<bool>("inSeal");
    QTest::addColumn<Loose>("loose");
    // The seals' makers sign the seal information alone, so the algorithm
    // beside it is theirs to name too.
    for (const bool inSeal : {false, true}) {
        for (const QPair<QString, Loose>& encoding : Encodings(true))
            QTest::newRow(qPrintable((inSeal ? QStringLiteral("seal, ") : QStringLiteral("signed value, "))
                                     + encoding.first))
                << inSeal << encoding.second;
    }
}

// The samples' own signatures, written anew: each still verifies, and at
// least one sample's signature is written differently than before.
void TestLooseSignatures::sampleSignaturesWrittenLoosely()
{
    QFETCH(bool, inSeal);
    QFETCH(Loose, loose);
    TAVRO_REQUIRE_SAMPLES();
    int changed = 0;
    QStringList wrong;
    for (const auto& sample : SampleSignatures) {
        const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(sample[0]), QLatin1String(sample[1]));
        OfdFileReader reader;
        QVERIFY2(reader.Open(TestPaths::SampleFile(QString::fromUtf8(sample[0]))), qPrintable(name));
        const QString folder = QLatin1String(sample[1]);
        const QString hash = HashOf(reader.GetFileContent(folder + QStringLiteral("/Signature.xml")));
        const QByteArray value = reader.GetFileContent(folder + QStringLiteral("/SignedValue.dat"));
        QVERIFY2(ValueVerifies(value, hash), qPrintable(name));
        if (!inSeal) {
            const QByteArray loosened = Loosened(value, ValuePlace(2), loose);
            changed += loosened != value;
            if (!ValueVerifies(loosened, hash))
                wrong << name + QStringLiteral(": does not verify");
            if (ValueVerifies(Loosened(value, ValuePlace(2), loose, true), hash))
                wrong << name + QStringLiteral(": verifies with s changed");
            continue;
        }
        OfdSignedValue signedValue;
        signedValue.SetOriginDocDataHash(hash);
        signedValue.ParseData(value);
        const QByteArray seal = signedValue.GetSealData();
        QCOMPARE(MakerCheck(seal), SignCheck_OK);
        const QByteArray loosened = Loosened(seal, SealPlace(2), loose);
        changed += loosened != seal;
        if (MakerCheck(loosened) != SignCheck_OK)
            wrong << name + QStringLiteral(": the maker's signature does not verify");
        if (MakerCheck(Loosened(seal, SealPlace(2), loose, true)) != SignCheck_Failed)
            wrong << name + QStringLiteral(": the maker's signature does not fail with s changed");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    QVERIFY(changed > 0);
}

void TestLooseSignatures::fixturePackagesWrittenLoosely_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<Loose>("loose");
    // GM/T 0031-2014 signs the algorithm of the signed value, and its seals'
    // makers sign theirs: only the signature is there to write anew.
    for (const int standard : {1, 2}) {
        for (const QPair<QString, Loose>& encoding : Encodings(standard == 2))
            QTest::newRow(qPrintable((standard == 1 ? QStringLiteral("2014, ") : QStringLiteral("2020, "))
                                     + encoding.first))
                << standard << encoding.second;
    }
}

// A signed package made here, its signed value and its seal maker's
// signature both written loosely: the verify command reports success, and
// a changed signature still fails.
void TestLooseSignatures::fixturePackagesWrittenLoosely()
{
    QFETCH(int, standard);
    QFETCH(Loose, loose);
    const QString valuePath = QString::fromLatin1(SealFixture::SignedValuePath);
    for (const bool damagedSeal : {false, true}) {
        SealFixtureOptions options;
        options.standard = standard;
        options.seal = Loosened(SealFixture::Seal(standard, *key), SealPlace(standard), loose, damagedSeal);
        QVERIFY(!options.seal.isEmpty());
        QMap<QString, QByteArray> entries = SealFixture::SignedPackage(*key, options);
        const QByteArray value = entries.value(valuePath);
        for (const bool damagedValue : {false, true}) {
            entries[valuePath] = Loosened(value, ValuePlace(standard), loose, damagedValue);
            const QSharedPointer<OfdSignatureCheckInfo> info = CheckPackage(entries);
            QVERIFY(info);
            QCOMPARE(info->standard, standard);
            QCOMPARE(info->references, SignCheck_OK);
            QCOMPARE(info->signedValue, damagedValue ? SignCheck_Failed : SignCheck_OK);
            QCOMPARE(info->seal.makerSignature, damagedSeal ? SignCheck_Failed : SignCheck_OK);
            QCOMPARE(info->resultText,
                     damagedSeal || damagedValue ? QStringLiteral("失败") : QStringLiteral("成功"));
        }
    }
}

void TestLooseSignatures::namesOfSm2NeedAnSm2Key_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("rsaCertificate");
    QTest::addColumn<bool>("verifies");
    QTest::addColumn<bool>("otherAlgorithm");
    const QStringList names = {"1.2.156.10197.6.1.4.2.2", "1.2.156.10197.1.301", "1.2.156.10197.1.301.1"};
    for (const QString& name : names) {
        QTest::newRow(qPrintable(name + ", SM2 key")) << name << false << true << false;
        QTest::newRow(qPrintable(name + ", RSA key")) << name << true << false << true;
    }
    QTest::newRow("SM2 with SM3, RSA key: checked as SM2, fails")
        << "1.2.156.10197.1.501" << true << false << false;
    // Neighbours of those names are no names of an SM2 signature.
    QTest::newRow("SM2 encryption, SM2 key") << "1.2.156.10197.1.301.3" << false << false << true;
    QTest::newRow("SM3, SM2 key") << "1.2.156.10197.1.401" << false << false << true;
    QTest::newRow("signed data of PKCS #7, SM2 key") << "1.2.840.113549.1.7.2" << false << false << true;
    QTest::newRow("sha256WithRSA, SM2 key") << "1.2.840.113549.1.1.11" << false << false << true;
}

// A signed value names its algorithm beside what it signs: the other names
// of SM2 with SM3 stand for it only over a certificate with an SM2 key.
// Anything else is not checked as SM2, and is reported unsupported.
void TestLooseSignatures::namesOfSm2NeedAnSm2Key()
{
    QFETCH(QString, algorithm);
    QFETCH(bool, rsaCertificate);
    QFETCH(bool, verifies);
    QFETCH(bool, otherAlgorithm);
    const QByteArray signatureXml = "<?xml version=\"1.0\"?><ofd:Signature/>\n";
    const SealFixtureOptions options;
    const QByteArray toSign = SealFixture::ToSign(*key, signatureXml, options);
    const QByteArray value = SealFixture::Wrap(rsaCertificate ? *rsa : *key, toSign, key->SignDer(toSign), options);
    OfdSignedValue signedValue;
    signedValue.SetOriginDocDataHash(HashOf(signatureXml));
    signedValue.ParseData(Replaced(value, ValuePlace(2).algorithm, DerBuilder::Oid(algorithm)));
    QCOMPARE(signedValue.IsParseOK(), verifies);
    QCOMPARE(signedValue.IsOtherAlgorithm(), otherAlgorithm);
}

QTEST_MAIN(TestLooseSignatures)
#include "tst_loosesignatures.moc"
