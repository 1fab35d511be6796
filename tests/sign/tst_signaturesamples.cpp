#include "ofd/model/ofdfilemanage.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdxmlsignature.h"

#include "support/localzone.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"

#include <QtTest>

namespace {

// The outcome of every check as one line: references, signed value, seal,
// then the seal's own checks (maker signature, validity, signer listed,
// seal file).
QString checkLine(const OfdSignatureCheckInfo& info)
{
    return QStringList({SignCheckStateText(info.references), SignCheckStateText(info.signedValue),
                        SignCheckStateText(info.seal.state),
                        SignCheckStateText(info.seal.makerSignature),
                        SignCheckStateText(info.seal.validity),
                        SignCheckStateText(info.seal.signerListed),
                        SignCheckStateText(info.seal.sealFile)})
        .join(QLatin1Char(' '));
}

// One signature of a sample: checks as checkLine gives them; picture
// "decoded", "ofd" (a page image of the OFD package the seal holds) or
// "none".
struct SampleSignature
{
    const char* file;
    int index;
    int pageId;
    int standard;
    const char* checks;
    const char* picture;
    // Its references include the signature list, which a new signature
    // rewrites.
    bool coversList = false;
    // What could not be checked, for a signature shown as "无法验证".
    const char* uncheckable = "";
};

const char* const OtherKind =
    "ok unsupported unsupported not checked not checked not checked not checked";

const QList<SampleSignature>& sampleSignatures()
{
    static const QList<SampleSignature> list = {
        // Invoices and seals of issuing authorities: all checks pass.
        {"ofdrw/converter/1.ofd", 0, 1, 2, "ok ok ok ok ok ok n/a", "ofd"},
        {"ofdrw/converter/SignScaleError.ofd", 0, 2, 2, "ok ok ok ok ok ok n/a", "ofd"},
        {"ofdrw/converter/draw_param_ref.ofd", 0, 1, 2, "ok ok ok ok ok ok ok", "ofd", true},
        {"ofdrw/layout/keyword2.ofd", 0, 1, 2, "ok ok ok ok ok ok n/a", "ofd"},
        {"ofdrw/sign/v4signed.ofd", 0, 1, 2, "ok ok ok ok ok ok n/a", "ofd"},
        // Document.xml was changed after signing.
        {"ofdrw/converter/发票示例.ofd", 0, 1, 2, "FAIL ok ok ok ok ok n/a", "ofd"},
        // Signed with a test seal inside its validity.
        {"ofdrw/converter/V4RideRight.ofd", 0, 1, 2, "ok ok ok ok ok ok ok", "decoded", true},
        {"ofdrw/sign/allprotected.ofd", 0, 1, 2, "ok ok ok ok ok ok ok", "decoded", true},
        // The second signature changed the signature list that the first signed.
        {"ofdrw/converter/h.ofd", 0, 1, 2, "FAIL ok ok ok ok ok ok", "decoded", true},
        {"ofdrw/converter/h.ofd", 1, 1, 2, "ok ok ok ok ok ok ok", "decoded"},
        // The same test seal used in 2026, years after it expired in 2022.
        {"easyofd-rust/ofdrw_gen/gen_14_digital_sign.ofd", 0, 1, 2, "ok ok FAIL ok FAIL ok ok",
         "decoded", true},
        {"ofdrw/reader/SESV4SignDoc.ofd", 0, 1, 2, "ok ok FAIL ok FAIL ok ok", "decoded"},
        // A keyed SM3 digest method; a data hash that does not match; a test
        // seal that lists no signer certificate. Its signing time is ISO text
        // with fractions of a second, inside the seal's validity.
        {"ofdrw/converter/n.ofd", 0, 1021, 1, "unsupported FAIL FAIL ok ok FAIL ok", "decoded"},
        // CMS signatures and a bare SM2 signature: no seal, not verified here
        // (nor failed: their references hold).
        {"ofdrw/converter/testImageNotFound.ofd", 0, 0, 0, OtherKind, "none", false, "不支持的签名值格式"},
        {"ofdrw/converter/testImageNotFound.ofd", 1, 0, 0, OtherKind, "none", true, "不支持的签名值格式"},
        {"ofdrw/converter/testImageOverridePage.ofd", 0, 0, 0, OtherKind, "none", false, "不支持的签名值格式"},
        {"ofdrw/converter/testImageOverridePage.ofd", 1, 0, 0, OtherKind, "none", true, "不支持的签名值格式"},
        {"ofdrw/sign/DigitalSign.ofd", 0, 0, 0, OtherKind, "none", false, "签名值中没有签名者证书"},
    };
    return list;
}

// file -> number of signatures in the table.
QMap<QString, int> listedCounts()
{
    QMap<QString, int> counts;
    for (const SampleSignature& s : sampleSignatures())
        counts[QString::fromUtf8(s.file)] =
            qMax(counts.value(QString::fromUtf8(s.file)), s.index + 1);
    return counts;
}

QSharedPointer<OfdFileManage> openSample(const QString& file)
{
    return OfdFixture::OpenFile(TestPaths::SampleFile(file));
}

QList<QSharedPointer<OfdSignatureCheckInfo> > checkSample(const QSharedPointer<OfdFileManage>& doc)
{
    doc->IsCheckSign();
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(doc);
    return list ? list->GetCheckResults() : QList<QSharedPointer<OfdSignatureCheckInfo> >();
}

} // namespace

// Every signature of the public sample documents, checked through the
// document model.
class TestSignatureSamples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySignedSampleIsListed();
    void signatures_data();
    void signatures();
    void recordOfAnInvoice();
};

void TestSignatureSamples::initTestCase()
{
    TAVRO_REQUIRE_SAMPLES();
}

void TestSignatureSamples::signatures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("pageId");
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("checks");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("coversList");
    QTest::addColumn<QString>("uncheckable");
    for (const SampleSignature& s : sampleSignatures()) {
        const QString file = QString::fromUtf8(s.file);
        QTest::newRow(qPrintable(QStringLiteral("%1 #%2").arg(file).arg(s.index)))
            << file << s.index << s.pageId << s.standard << QString(s.checks) << QString(s.picture) << s.coversList
            << QString::fromUtf8(s.uncheckable);
    }
}

// Each record carries the page, position, seal, signer, time, standard and
// result of its signature, the checks come out as listed, and signatures
// over the signature list are known as such.
void TestSignatureSamples::signatures()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(int, pageId);
    QFETCH(int, standard);
    QFETCH(QString, checks);
    QFETCH(QString, picture);
    QFETCH(bool, coversList);
    QFETCH(QString, uncheckable);

    const QSharedPointer<OfdFileManage> doc = openSample(file);
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results = checkSample(doc);
    QCOMPARE(results.size(), listedCounts().value(file));
    const OfdSignatureCheckInfo& info = *results.at(index);
    QCOMPARE(info.signatureIndex, index);
    QCOMPARE(checkLine(info), checks);
    const bool passes = checks.startsWith("ok ok ok ");
    QCOMPARE(info.result, passes);
    QCOMPARE(info.resultText, passes                    ? QStringLiteral("成功")
                              : uncheckable.isEmpty() ? QStringLiteral("失败")
                                                      : QStringLiteral("无法验证"));
    QCOMPARE(info.uncheckable.join(QStringLiteral("；")), uncheckable);
    QCOMPARE(info.standard, standard);

    QCOMPARE(info.pageId, pageId);
    const bool sealed = standard != 0;
    if (sealed) {
        QVERIFY(info.pageIndex >= 0);
        QVERIFY(!info.boundary.isEmpty());
        QVERIFY(!info.sealName.isEmpty());
        QVERIFY(!info.signer.isEmpty());
        QVERIFY(!info.seal.maker.isEmpty());
        QVERIFY(!info.signTime.isEmpty());
    } else {
        QCOMPARE(info.pageIndex, -1);
        QCOMPARE(info.standardText, QStringLiteral("未知的签章标准"));
    }

    QList<QSharedPointer<OfdXmlSignature> > signatures;
    OfdXmlSignatureManage::Of(doc)->GetAllSignature(signatures);
    QCOMPARE(OfdXmlSignatureManage::Of(doc)->GetSignaturesCoveringList().contains(signatures.at(index)), coversList);
    const QSharedPointer<OfdSignatureSeal> seal = signatures.at(index)->GetSignatureSeal();
    const QSharedPointer<OfdSealImage> image =
        seal ? seal->GetImage() : QSharedPointer<OfdSealImage>();
    if (picture == "none") {
        QVERIFY(!image);
    } else {
        QVERIFY(image);
        // Opening and verifying the document leave the picture to the first
        // paint of a stamp.
        QVERIFY(!image->IsDecoded());
        QVERIFY(!image->Image().isNull());
        QCOMPARE(image->type.toLower() == "ofd", picture == "ofd");
        if (picture == "ofd") {
            // Its paper is see-through, its ink is not.
            QCOMPARE(image->Image().pixelColor(0, 0).alpha(), 0);
            QVERIFY(!image->Image().convertToFormat(QImage::Format_RGB32).allGray());
        }
    }
}

// The table above covers every sample that has signatures.
void TestSignatureSamples::everySignedSampleIsListed()
{
    QMap<QString, int> found;
    for (const QString& path : TestPaths::SampleOfdFiles()) {
        QList<QSharedPointer<OfdXmlSignature> > signatures;
        const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(path);
        if (OfdXmlSignatureManage::Of(doc) && OfdXmlSignatureManage::Of(doc)->GetAllSignature(signatures) > 0)
            found[TestPaths::SampleName(path)] = signatures.size();
    }
    QCOMPARE(found, listedCounts());
}

void TestSignatureSamples::recordOfAnInvoice()
{
    LocalZone zone("CST-8");
    const QSharedPointer<OfdFileManage> doc = openSample("ofdrw/converter/1.ofd");
    QCOMPARE(doc->IsCheckSign(), SignCheckResult_Passed);
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results =
        OfdXmlSignatureManage::Of(doc)->GetCheckResults();
    QCOMPARE(results.size(), 1);
    const OfdSignatureCheckInfo& info = *results.first();
    QCOMPARE(info.signatureId, QStringLiteral("2"));
    QCOMPARE(info.signedValuePath, QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"));
    QCOMPARE(info.pageId, 1);
    QCOMPARE(info.pageIndex, 0);
    QCOMPARE(info.boundary, QStringLiteral("90.00 8.00 30.00 20.00"));
    QCOMPARE(info.sealName, QStringLiteral("国家税务总局浙江省税务局"));
    QCOMPARE(info.signer, QStringLiteral("浙江省税务监制章电子证书"));
    QCOMPARE(info.seal.maker, QStringLiteral("国家税务总局电子印章制作系统"));
    // 2020-07-23 13:09:07 UTC.
    QCOMPARE(info.signTime, QStringLiteral("2020-07-23 21:09:07"));
    QCOMPARE(info.standardText, QStringLiteral("GB/T 38540-2020"));
    QCOMPARE(info.resultText, QStringLiteral("成功"));
}

QTEST_MAIN(TestSignatureSamples)
#include "tst_signaturesamples.moc"
