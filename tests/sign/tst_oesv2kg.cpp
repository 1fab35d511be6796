// The seal library binding and its signer over the library stand-in: the
// seal list, the two-call length rule, the PIN, and signed values that
// tavro's own verifier accepts for both seal standards.

#include "platform/oes/oesstandinmaker.h"
#include "sign/dialogsealpin.h"
#include "sign/oesv2kg.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdsignedvalue.h"
#include "sign/ofdsignkg.h"
#include "sign/sealdatareader.h"
#include "sign/sm3.h"
#include "support/oesstandin.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// SealNames holds (sealId, sealName) pairs in list order. The metatype declaration lets QTest data
// columns carry it.
typedef QList<QPair<QString, QString> > SealNames;
Q_DECLARE_METATYPE(SealNames)

namespace {

// Every Input carries the SM3 digest of these bytes, and signedValuesVerify hashes them again to
// check the signed value's data hash, so both uses must share this one constant.
const QByteArray SignatureXml = "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"/>";

// Builds a sign request for one seal with a fixed document property, sign method and time, and the
// digest of SignatureXml. It never sets pin, so the signer has to get the PIN through the dialog
// hook.
QSharedPointer<SignInfoInput> Input(const QString& sealId)
{
    auto input = QSharedPointer<SignInfoInput>::create();
    input->sealId = sealId;
    input->docProperty = QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml");
    input->digest = sm3_digest(SignatureXml);
    input->signMethod = QStringLiteral("1.2.156.10197.1.501");
    input->signDateTime = QStringLiteral("2026-01-01 00:00:00");
    return input;
}

} // namespace

class TestOesV2Kg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sealListBytes_data();
    void sealListBytes();
    void sealsFromTheLibrary_data();
    void sealsFromTheLibrary();
    void signedValuesVerify_data();
    void signedValuesVerify();
    void signingFailures_data();
    void signingFailures();
    void pinAskedOncePerSigner();
    void missingLibrary();
    void unreadableSealDataHasNoPicture_data();
    void unreadableSealDataHasNoPicture();

private:
    QScopedPointer<OesStandIn> standIn;
    // The PIN the dialog hook hands back. Tests change it before signing to act out a wrong or
    // cancelled entry, and an empty value makes the hook report a cancel.
    QString answer;
    // The number of hook calls since init, compared in pinAskedOncePerSigner.
    int asked = 0;
};

void TestOesV2Kg::init()
{
    standIn.reset(new OesStandIn);
    QVERIFY2(standIn->IsValid(), qPrintable(standIn->Error()));
    answer = standIn->Pin();
    asked = 0;
    // The hook stands in for the PIN dialog: each request bumps asked and writes answer into pin.
    // It returns false when answer is empty, which the "PIN cancelled" row expects to come back as
    // SignStatus_Cancelled.
    DialogSealPin::SetHook([this](QString& pin) {
        ++asked;
        pin = answer;
        return !answer.isEmpty();
    });
}

void TestOesV2Kg::cleanup()
{
    DialogSealPin::SetHook(DialogSealPin::Hook());
    standIn.reset();
}

void TestOesV2Kg::sealListBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SealNames>("seals");
    // The list is NUL-terminated strings in id, name order. In UTF-8 the explicit length 15 keeps
    // "id1\0" (4 bytes), the 9-byte name and its NUL (10 bytes), and only the "i" of id2, which
    // has no NUL and so yields no pair.
    QTest::newRow("an id without its name is dropped")
        << QByteArray("id1\0" "中文名\0" "id2\0", 15) << SealNames{{"id1", "中文名"}};
    // Eight bytes make four NUL-terminated strings, which give two pairs.
    QTest::newRow("two seals") << QByteArray("a\0A\0b\0B\0", 8) << SealNames{{"a", "A"}, {"b", "B"}};
    // The trailing "b" has no terminating NUL, so it is not read as an id.
    QTest::newRow("bytes after the last NUL are no string") << QByteArray("a\0A\0b", 5) << SealNames{{"a", "A"}};
    QTest::newRow("empty") << QByteArray() << SealNames();
}

void TestOesV2Kg::sealListBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SealNames, seals);
    SealNames got;
    // ParseSealList is static, so the byte rule is tested without loading any library.
    for (const QSharedPointer<OES_SealInfo>& seal : OESV2Kg::ParseSealList(bytes))
        got << qMakePair(seal->sealId, seal->sealName);
    QCOMPARE(got, seals);
}

void TestOesV2Kg::sealsFromTheLibrary_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("every seal, with the seal library chosen") << "" << OesStandInMaker::SealIds();
    QTest::newRow("no seals: an empty list, status 0") << "no seals" << QStringList();
    QTest::newRow("a seal whose data the library will not give is left out")
        << "lose a seal" << QStringList(OesStandInMaker::SealIds().mid(1));
}

// GetAllSeal through the signer that "SealConfig.txt" chooses: names,
// pictures and sizes in millimetres from the seal data.
void TestOesV2Kg::sealsFromTheLibrary()
{
    QFETCH(QString, change);
    QFETCH(QStringList, ids);
    if (change == QLatin1String("no seals"))
        QVERIFY(standIn->FilterConfig([](const QString& line) { return !line.startsWith(QLatin1String("seal=")); }));
    if (change == QLatin1String("lose a seal"))
        QVERIFY(QFile::remove(standIn->Folder() + QLatin1Char('/') + OesStandInMaker::SealIds().first() + ".esl"));
    standIn->SelectSealLibrary();
    const QSharedPointer<OfdSignBase> signer = OfdSignManage::GetSigner();
    QVERIFY(!signer.dynamicCast<OfdSignKg>().isNull());
    QString error;
    QVERIFY2(signer->Init(error), qPrintable(error));

    // The buffer starts non-empty, so the check below holds in every row whether GetSealList
    // writes its own bytes or leaves the buffer as it was.
    QByteArray list("kept");
    OESV2Kg& binding = *signer.dynamicCast<OfdSignKg>()->GetBinding();
    QCOMPARE(binding.GetSealList(list), 0);
    QCOMPARE(list.isEmpty(), false);

    const QSharedPointer<OES_SealInfoGroup> group = signer->GetAllSeal();
    // Two calls must return different group pointers: each GetAllSeal builds a fresh group instead
    // of handing back a cached one.
    QVERIFY(group != signer->GetAllSeal());
    QStringList got;
    for (const QSharedPointer<OES_SealInfoEx>& seal : group->seals) {
        got << seal->sealId;
        QVERIFY(!seal->sealName.isEmpty());
        QVERIFY(!seal->sealData.isEmpty());
        QCOMPARE(seal->pictureType, QStringLiteral("PNG"));
        // The picture must decode as an image, so pictureData holds real image bytes taken from
        // the seal data and not an empty or raw blob.
        const QImage picture = QImage::fromData(seal->pictureData);
        QVERIFY(!picture.isNull());
        // Ten pixels a millimetre.
        QCOMPARE(QSize(seal->width, seal->height) * 10, picture.size());
    }
    QCOMPARE(got, ids);
    // Names in UTF-8 come through whole.
    if (!ids.isEmpty() && ids.first() == OesStandInMaker::SealIds().first())
        QCOMPARE(group->seals.first()->sealName, QStringLiteral("tavro测试公章"));
}

void TestOesV2Kg::signedValuesVerify_data()
{
    QTest::addColumn<QString>("sealId");
    QTest::addColumn<int>("standard");
    const QStringList ids = OesStandInMaker::SealIds();
    const QList<int> standards = OesStandInMaker::SealStandards();
    // ids and standards are parallel lists: row i pairs seal i with the seal standard that its
    // signed value and its seal must both report.
    for (int i = 0; i < ids.size(); ++i)
        QTest::newRow(qPrintable(ids.at(i))) << ids.at(i) << standards.at(i);
}

// What the library signs passes tavro's verifier: the signed value parses
// and its data hash and SM2 signature hold, and the seal it carries was made
// by its maker, lists the signer and is valid at the signing time.
void TestOesV2Kg::signedValuesVerify()
{
    QFETCH(QString, sealId);
    QFETCH(int, standard);
    OfdSignKg signer;
    QString error;
    QVERIFY2(signer.Init(error), qPrintable(error));
    QString method;
    QString time;
    QCOMPARE(signer.GetSignMethod(method), 0);
    QCOMPARE(signer.GetSignDateTime(time), 0);
    QCOMPARE(method, QStringLiteral("1.2.156.10197.1.501"));
    // The sign time must parse in exactly this format, seconds included.
    QVERIFY(QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());

    const QSharedPointer<SignInfoInput> input = Input(sealId);
    QByteArray value;
    QCOMPARE(signer.Sign(input, value), 0);
    // The PIN taken from the hook is not written back into the caller's request.
    QVERIFY(input->pin.isEmpty());

    OfdSignedValue signedValue;
    // The verifier compares the hash embedded in the signed value with this base64 SM3 digest of
    // the same bytes the signer was given.
    signedValue.SetOriginDocDataHash(QString::fromLatin1(sm3_digest(SignatureXml).toBase64()));
    signedValue.ParseData(value);
    QVERIFY(signedValue.IsDataHashOK());
    QVERIFY(signedValue.IsParseOK());
    QCOMPARE(signedValue.GetSignDataType(), standard);

    OfdSignatureSeal seal;
    seal.ParseSeal(signedValue.GetSealData());
    QCOMPARE(seal.GetVersion(), standard);
    // The seal has to pass three checks: the maker's signature, that it lists the signing
    // certificate, and that it is valid at the time in the signed value.
    QCOMPARE(seal.CheckMakerSignature(), SignCheck_OK);
    QCOMPARE(seal.CheckSignerListed(signedValue.GetCertData()), SignCheck_OK);
    QCOMPARE(seal.CheckValidity(signedValue.GetSignTime()), SignCheck_OK);

    // The library's own check agrees; another digest does not verify.
    auto verify = QSharedPointer<VerifyInfoInput>::create();
    verify->digest = input->digest;
    verify->signedValue = value;
    QCOMPARE(signer.Verify(verify), 0);
    // The same signed value checked against a digest of other bytes must give a non-zero status.
    verify->digest = sm3_digest("other");
    QVERIFY(signer.Verify(verify) != 0);
}

void TestOesV2Kg::signingFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong PIN: the library's status and text")
        << "" << "wrong" << 0x0A000005 << "签章失败！口令错误";
    // An empty PIN makes the hook return false. The signer reports SignStatus_Cancelled and sets
    // no error text.
    QTest::newRow("PIN cancelled: nothing said") << "" << "" << int(SignStatus_Cancelled) << "";
    QTest::newRow("the library refuses") << "fail" << "right" << 0x0A00000A << "签章失败！印章服务拒绝签章";
    QTest::newRow("length 0: no signed value")
        << "zero_length" << "right" << int(SignStatus_EmptyValue) << "签章失败！印章库没有给出签名值。";
    QTest::newRow("a length beyond the buffer is not read")
        << "over_length" << "right" << int(SignStatus_BadLength) << "签章失败！印章库给出的长度超出了缓冲区。";
    // No fault is set here. signingFailures picks an id the library lacks by looking at this row's
    // tag.
    QTest::newRow("unknown seal") << "" << "right" << 0x0A000004 << "签章失败！没有这个印章";
}

void TestOesV2Kg::signingFailures()
{
    QFETCH(QString, fault);
    QFETCH(QString, pin);
    QFETCH(int, status);
    QFETCH(QString, message);
    QVERIFY(standIn->SetSignFault(fault));
    if (pin != QLatin1String("right"))
        answer = pin;
    OfdSignKg signer;
    QString error;
    QVERIFY(signer.Init(error));
    // Only the row whose tag starts with "unknown" signs with an id the library does not have.
    const QString sealId = QString(QTest::currentDataTag()).startsWith(QLatin1String("unknown"))
                               ? QStringLiteral("no-such-seal")
                               : OesStandInMaker::SealIds().first();
    // Seeded with bytes so the test can show that a failed Sign leaves the output untouched.
    QByteArray value("unchanged");
    QCOMPARE(signer.Sign(Input(sealId), value), status);
    QCOMPARE(value, QByteArray("unchanged"));
    QCOMPARE(signer.GetErrorText(), message);
}

void TestOesV2Kg::pinAskedOncePerSigner()
{
    QByteArray value;
    {
        OfdSignKg signer;
        QString error;
        QVERIFY(signer.Init(error));
        QCOMPARE(signer.Sign(Input(OesStandInMaker::SealIds().at(0)), value), 0);
        QCOMPARE(signer.Sign(Input(OesStandInMaker::SealIds().at(1)), value), 0);
        // Two signings with two different seals made one request: the PIN is kept for the signer's
        // lifetime.
        QCOMPARE(asked, 1);
    }
    // The next signing run asks again.
    OfdSignKg next;
    QString error;
    QVERIFY(next.Init(error));
    QCOMPARE(next.Sign(Input(OesStandInMaker::SealIds().at(0)), value), 0);
    QCOMPARE(asked, 2);
    // After a refused PIN the signer does not keep it.
    answer = QStringLiteral("wrong");
    OfdSignKg third;
    QVERIFY(third.Init(error));
    // The refused attempt is the third request. The retry must ask again, making four, which shows
    // a refused PIN is not kept.
    QVERIFY(third.Sign(Input(OesStandInMaker::SealIds().at(0)), value) != 0);
    answer = standIn->Pin();
    QCOMPARE(third.Sign(Input(OesStandInMaker::SealIds().at(0)), value), 0);
    QCOMPARE(asked, 4);
}

void TestOesV2Kg::missingLibrary()
{
    QTemporaryDir empty;
    // Init looks for KingGrid/liboes.so under OESV2_HOME. An empty folder makes loading fail, and
    // the error names that exact path.
    qputenv("OESV2_HOME", QFile::encodeName(empty.path()));
    OfdSignKg signer;
    QString error;
    QVERIFY(!signer.Init(error));
    QCOMPARE(error, QStringLiteral("加载OES DLL失败！路径:%1/KingGrid/liboes.so").arg(empty.path()));
    // The binding exists even though loading failed. Each of its calls returns
    // SignStatus_NotLoaded and does not touch the library.
    OESV2Kg& binding = *signer.GetBinding();
    QByteArray bytes;
    QString text;
    QCOMPARE(binding.GetSealList(bytes), int(SignStatus_NotLoaded));
    QCOMPARE(binding.GetSeal(QStringLiteral("x"), bytes), int(SignStatus_NotLoaded));
    QCOMPARE(binding.GetSignMethod(text), int(SignStatus_NotLoaded));
    QCOMPARE(binding.Login(QStringLiteral("x")), int(SignStatus_NotLoaded));
    QCOMPARE(binding.Sign(*Input(QStringLiteral("x")), bytes), int(SignStatus_NotLoaded));
    QVERIFY(signer.GetAllSeal()->seals.isEmpty());
    // The failed calls left the output buffer empty.
    QVERIFY(bytes.isEmpty());
}

void TestOesV2Kg::unreadableSealDataHasNoPicture_data()
{
    QTest::addColumn<QByteArray>("data");
    // Each row's bytes are not seal data with a picture. The reader reports an empty type and data
    // and a size of 0, and does not fail.
    QTest::newRow("not DER") << QByteArray("not a seal at all");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a sequence without a picture") << QByteArray::fromHex("3006300402010102");
}

void TestOesV2Kg::unreadableSealDataHasNoPicture()
{
    QFETCH(QByteArray, data);
    SealDataReader reader;
    reader.ParseData(data);
    QVERIFY(reader.GetImageType().isEmpty());
    QVERIFY(reader.GetImageData().isEmpty());
    QCOMPARE(reader.GetImageWidth(), 0);
    QCOMPARE(reader.GetImageHeight(), 0);
}

QTEST_MAIN(TestOesV2Kg)
#include "tst_oesv2kg.moc"
