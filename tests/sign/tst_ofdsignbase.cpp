// The choice of signer by the seal configuration file, the demonstration
// signer and the ASN.1 INTEGER reading shared with the seal data reader.

#include "sign/ofdsignbase.h"
#include "sign/ofdsignkg.h"
#include "sign/ofdsignmock.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdsignedvalue.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Maps a file name in the working directory to the bytes written into it; Q_DECLARE_METATYPE lets
// a whole map travel as one data column.
typedef QMap<QString, QByteArray> Files;
Q_DECLARE_METATYPE(Files)

class TestOfdSignBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void signerChoice_data();
    void signerChoice();
    void getIntFromAsn_data();
    void getIntFromAsn();
    void sampleSealsAreTheSameGroupWithPictures();
    void sampleSignatures_data();
    void sampleSignatures();
    void sampleSignatureCarriesTheSealChosen();

private:
    // Owns the temporary working directory of the current row; resetting it deletes the previous
    // directory together with the files written into it.
    QScopedPointer<QTemporaryDir> folder;
};

// QtTest calls this before each row of each data-driven test, so every row starts in a new empty
// directory and never sees a configuration file from an earlier row.
void TestOfdSignBase::init()
{
    // The configuration is read from the working directory.
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
}

void TestOfdSignBase::signerChoice_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("type");
    const int mock = SignerType_Mock;
    const int kg = SignerType_KingGrid;
    QTest::newRow("no file: demonstration") << Files() << mock;
    // An empty file decides nothing, so the demonstration signer stays the default.
    QTest::newRow("empty file") << Files{{"SealConfig.txt", ""}} << mock;
    QTest::newRow("SignType=KingGrid") << Files{{"SealConfig.txt", "SignType=KingGrid\n"}} << kg;
    QTest::newRow("only sealconfig.txt, any letter case") << Files{{"sealconfig.txt", "SIGNTYPE=kinggrid"}} << kg;
    // Both spellings are written; the one with the capital S is read first and decides on its own.
    QTest::newRow("SealConfig.txt before sealConfig.txt")
        << Files{{"SealConfig.txt", "SignType=Mock"}, {"sealConfig.txt", "SignType=KingGrid"}} << mock;
    QTest::newRow("an empty SealConfig.txt gives way")
        << Files{{"SealConfig.txt", ""}, {"sealConfig.txt", "SignType=KingGrid"}} << kg;
    // A line carrying only the key chooses no signer, so reading goes on to the next line, which
    // carries both the key and a value.
    QTest::newRow("signtype alone decides nothing, the next line does")
        << Files{{"SealConfig.txt", "signtype\nsigntype=kinggrid\n"}} << kg;
    // A line holding the key and both signer names gives KingGrid, not Mock.
    QTest::newRow("signtype, mock and kinggrid on one line")
        << Files{{"SealConfig.txt", "SignType=Mock or KingGrid"}} << kg;
    QTest::newRow("the first deciding line wins")
        << Files{{"SealConfig.txt", "# comment\nSignType=Mock\nSignType=KingGrid\n"}} << mock;
    QTest::newRow("kinggrid without signtype") << Files{{"SealConfig.txt", "KingGrid"}} << mock;
    QTest::newRow("carriage returns only") << Files{{"SealConfig.txt", "Other=1\rSignType=KingGrid\r"}} << kg;
    QTest::newRow("CR LF line ends") << Files{{"SealConfig.txt", "Other=1\r\nSignType=KingGrid\r\n"}} << kg;
    // The explicit length keeps the bytes after the embedded NUL, which a plain C string would
    // drop; reading stops at the NUL, so the KingGrid line after it does not count.
    QTest::newRow("a deciding line after a NUL is not read")
        << Files{{"SealConfig.txt", QByteArray("Other=1\n\0SignType=KingGrid\n", 28)}} << mock;
}

void TestOfdSignBase::signerChoice()
{
    QFETCH(Files, files);
    QFETCH(int, type);
    // Each QFile closes, and so flushes, at the end of its loop pass, before GetSignerType reads
    // the directory.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QFile file(it.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    // Checks the reported type, then the concrete class that OfdSignManage::GetSigner builds from
    // the same configuration.
    QCOMPARE(GetSignerType(), type);
    const QSharedPointer<OfdSignBase> signer = OfdSignManage::GetSigner();
    if (type == SignerType_KingGrid)
        QVERIFY(!signer.dynamicCast<OfdSignKg>().isNull());
    else
        QVERIFY(!signer.dynamicCast<OfdSignMock>().isNull());
}

void TestOfdSignBase::getIntFromAsn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("value");
    // Content octets are read as a big-endian two's-complement number: 00 FF gives 255 because the
    // leading zero keeps it positive, while a lone FF gives -1 and 80 00 gives -32768.
    QTest::newRow("00 FF") << QByteArray::fromHex("00ff") << 255;
    QTest::newRow("FF") << QByteArray::fromHex("ff") << -1;
    QTest::newRow("01 00") << QByteArray::fromHex("0100") << 256;
    QTest::newRow("80 00") << QByteArray::fromHex("8000") << -32768;
    QTest::newRow("28") << QByteArray::fromHex("28") << 40;
    QTest::newRow("four octets") << QByteArray::fromHex("7fffffff") << 2147483647;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestOfdSignBase::getIntFromAsn()
{
    QFETCH(QByteArray, content);
    QFETCH(int, value);
    QCOMPARE(GetIntFromAsn(content), value);
}

void TestOfdSignBase::sampleSealsAreTheSameGroupWithPictures()
{
    OfdSignMock signer;
    QString error;
    QVERIFY(signer.Init(error));
    const QSharedPointer<OES_SealInfoGroup> group = signer.GetAllSeal();
    // A second call hands back the same group object, not a fresh one, since QSharedPointer
    // compares the pointers.
    QCOMPARE(signer.GetAllSeal(), group);
    QStringList seen;
    for (const QSharedPointer<OES_SealInfoEx>& seal : group->seals) {
        const QImage picture = QImage::fromData(seal->pictureData);
        QVERIFY2(!picture.isNull(), qPrintable(seal->sealId));
        // The picture has the seal's proportions.
        QCOMPARE(picture.width() * seal->height, picture.height() * seal->width);
        // The sample seals carry a picture and a size but no seal data.
        QVERIFY(seal->sealData.isEmpty());
        seen << QStringLiteral("%1 %2 %3x%4").arg(seal->sealId, seal->sealName).arg(seal->width).arg(seal->height);
    }
    QCOMPARE(seen, QStringList({"id001 样章单位 40x40", "id002 法人印章 20x20", "id003 个人签字 30x10"}));
}

void TestOfdSignBase::sampleSignatures_data()
{
    QTest::addColumn<QString>("sealId");
    QTest::addColumn<int>("status");
    QTest::newRow("id001") << "id001" << int(SignStatus_OK);
    QTest::newRow("id003") << "id003" << int(SignStatus_OK);
    // The id differs from "id001" only in letter case, so the lookup treats ids as case-sensitive
    // and the call reports an unknown seal.
    QTest::newRow("unknown seal: a failure, not an empty success") << "ID001" << int(SignStatus_UnknownSeal);
}

void TestOfdSignBase::sampleSignatures()
{
    QFETCH(QString, sealId);
    QFETCH(int, status);
    OfdSignMock signer;
    auto input = QSharedPointer<SignInfoInput>::create();
    input->sealId = sealId;
    // A sentinel that shows whether Sign touches the output: it must be replaced on success and
    // left as it was on failure.
    QByteArray value("unchanged");
    QCOMPARE(signer.Sign(input, value), status);
    if (status == SignStatus_OK) {
        QVERIFY(value != "unchanged" && !value.isEmpty());
        QVERIFY(signer.GetErrorText().isEmpty());
    } else {
        QCOMPARE(value, QByteArray("unchanged"));
        // The error text names the id that was not found.
        QVERIFY(signer.GetErrorText().contains(sealId));
    }
}

// What a demonstration signature stamps on the page is the seal the user
// picked in the list: its name, its size and its very picture.
void TestOfdSignBase::sampleSignatureCarriesTheSealChosen()
{
    OfdSignMock signer;
    // Each offered seal is signed, the signed value is parsed back and the seal inside it is
    // parsed in turn, so the checks below cover the whole round trip.
    for (const QSharedPointer<OES_SealInfoEx>& offered : signer.GetAllSeal()->seals) {
        auto input = QSharedPointer<SignInfoInput>::create();
        input->sealId = offered->sealId;
        QByteArray value;
        QCOMPARE(signer.Sign(input, value), int(SignStatus_OK));
        OfdSignedValue signedValue;
        // Only the seal data is taken from the signed value; whether its signature verifies is not
        // checked here.
        signedValue.ParseData(value);
        OfdSignatureSeal seal;
        QVERIFY2(seal.ParseSeal(signedValue.GetSealData()), qPrintable(offered->sealId));
        QCOMPARE(seal.GetSealName(), offered->sealName);
        QCOMPARE(seal.GetEsID(), offered->sealId);
        QCOMPARE(seal.GetNodeInt(OfdSignatureSeal::ASN_SealImageWidth).toInt(), offered->width);
        QCOMPARE(seal.GetNodeInt(OfdSignatureSeal::ASN_SealImageHeight).toInt(), offered->height);
        QVERIFY(seal.GetImage());
        // Pictures are compared as decoded images, so equal pixels pass even if the encoded bytes
        // differ.
        QCOMPARE(seal.GetImage()->Image(), QImage::fromData(offered->pictureData));
    }
}

QTEST_MAIN(TestOfdSignBase)
#include "tst_ofdsignbase.moc"
