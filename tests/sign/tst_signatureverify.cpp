/*
 * Builds signed OFD packages in memory with SealFixture, opens them through OfdFixture and runs
 * IsCheckSign. It then reads the per-signature OfdSignatureCheckInfo records that
 * OfdXmlSignatureManage keeps. A test either takes SealFixture::SignedPackage whole or starts from
 * SealFixture::Package and adds signatures with AddSignature or signFirst. It then changes bytes
 * after signing and compares each check state, the document result, the result text and Reasons().
 * The four keys are made once in initTestCase and shared by every test; key and other are two
 * different signers.
 */
#include "ofd/model/ofdfilemanage.h"
#include "sign/ofdsignaturereference.h"
#include "sign/ofdsignedvalue.h"
#include "sign/ofdxmlsignature.h"

#include "support/localzone.h"
#include "support/ofdfixture.h"
#include "support/sealfixture.h"

#include <QRegularExpression>
#include <QtTest>

// Lets EN_SignCheckState be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(EN_SignCheckState)

namespace {

const QString SignatureXmlPath = QString::fromLatin1(SealFixture::SignatureXmlPath);
const QString SignedValuePath = QString::fromLatin1(SealFixture::SignedValuePath);
const QString SealPath = QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl");
// The parts covered by signFirst's signature. The last one is the first page's content, which
// signaturesThisReaderCannotCheck changes through SignedParts.last().
const QStringList SignedParts = {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"};

// ok is true only for SignCheckResult_Passed. If the document has no signature list the result is
// an empty list, so later size comparisons fail instead of dereferencing null.
QList<QSharedPointer<OfdSignatureCheckInfo> >
checkDocument(const QMap<QString, QByteArray>& entries, bool* ok, EN_SignCheckResult* result)
{
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries);
    *result = doc->IsCheckSign();
    *ok = *result == SignCheckResult_Passed;
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(doc);
    return list ? list->GetCheckResults() : QList<QSharedPointer<OfdSignatureCheckInfo> >();
}

// Signs the package's parts as the first signature, with the XML of the
// signature part changed by edit before signing, and optionally a seal file.
void signFirst(QMap<QString, QByteArray>& entries, const SealFixtureKey& key,
               const SealFixtureOptions& options,
               const std::function<void(QByteArray&)>& edit = nullptr,
               const QByteArray& sealFile = QByteArray())
{
    // Only the SignedParts are handed to SignatureXml, so its digests cover exactly these three
    // parts whatever else the package holds.
    QMap<QString, QByteArray> signedEntries;
    for (const QString& path : SignedParts)
        signedEntries.insert(path, entries.value(path));
    QByteArray xml = SealFixture::SignatureXml(signedEntries, SignedValuePath);
    // The Seal element goes into SignedInfo before edit runs and before the signed value is made,
    // so both are part of what gets signed.
    if (!sealFile.isEmpty()) {
        xml.replace("</ofd:SignedInfo>",
                    "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>");
        entries.insert(SealPath, sealFile);
    }
    // edit runs before SignedValue is computed, so the signed value matches the edited XML and
    // only the reference check can notice the edit.
    if (edit)
        edit(xml);
    entries.insert(SignatureXmlPath, xml);
    entries.insert(SignedValuePath, SealFixture::SignedValue(key, xml, options));
    // The list is overwritten with one entry for Sign_0, so a second call replaces the first
    // signature rather than adding one.
    entries.insert("Doc_0/Signs/Signatures.xml",
                   "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                   "<ofd:Signature ID=\"1\" BaseLoc=\"Sign_0/Signature.xml\"/></ofd:Signatures>");
}

} // namespace

// Signatures checked end to end through the document model: reference
// digests, signed values and seals, one result record per signature.
class TestSignatureVerify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureVerifies_data();
    void fixtureVerifies();
    void oneChangedByteFails_data();
    void oneChangedByteFails();
    void changedAndMissingPartsAreNamed_data();
    void changedAndMissingPartsAreNamed();
    void referenceChecks_data();
    void referenceChecks();
    void sealChecks_data();
    void sealChecks();
    void sealsOfOtherMakers_data();
    void sealsOfOtherMakers();
    void signingTimeAgainstValidity_data();
    void signingTimeAgainstValidity();
    void missingSignedValue_data();
    void missingSignedValue();
    void withoutSignatures();
    void signaturesThisReaderCannotCheck_data();
    void signaturesThisReaderCannotCheck();

private:
    QScopedPointer<SealFixtureKey> key;
    QScopedPointer<SealFixtureKey> other;
    // Its certificate is of version 1 (no version element).
    QScopedPointer<SealFixtureKey> v1Key;
    // A seal maker that signs with RSA.
    QScopedPointer<SealFixtureKey> rsaMaker;
};

void TestSignatureVerify::initTestCase()
{
    // Each key is created once here and shared by every test row.
    key.reset(new SealFixtureKey);
    other.reset(new SealFixtureKey);
    v1Key.reset(new SealFixtureKey(1));
    rsaMaker.reset(new SealFixtureKey(SealFixtureKey::Rsa));
    // Stops the whole run here if any key did not come out valid, before a test dereferences it.
    QVERIFY(key->IsValid() && other->IsValid() && v1Key->IsValid() && rsaMaker->IsValid());
}

void TestSignatureVerify::fixtureVerifies_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<bool>("derSignature");
    // Of the signer's and the seal maker's certificate (one key signs both).
    QTest::addColumn<int>("certVersion");
    // 2014 only; empty: the two-digit year form.
    QTest::addColumn<QString>("timeText");
    // An empty timeText leaves the fixture's default two-digit-year form.
    QTest::newRow("2014, DER signature") << 1 << true << 3 << "";
    QTest::newRow("2014, r || s") << 1 << false << 3 << "";
    QTest::newRow("2020, DER signature") << 2 << true << 3 << "";
    QTest::newRow("2020, r || s") << 2 << false << 3 << "";
    // 20200102030405Z is 03:04:05 UTC, which shows as 11:04:05 under the CST-8 zone. Every row
    // expects that same shown time, so the default form must carry the same instant.
    QTest::newRow("2014, four-digit year") << 1 << true << 3 << "20200102030405Z";
    QTest::newRow("2014, version-1 certificates") << 1 << true << 1 << "";
    QTest::newRow("2020, version-1 certificates") << 2 << true << 1 << "";
}

void TestSignatureVerify::fixtureVerifies()
{
    QFETCH(int, standard);
    QFETCH(bool, derSignature);
    QFETCH(int, certVersion);
    QFETCH(QString, timeText);
    LocalZone zone("CST-8");
    SealFixtureOptions options;
    options.standard = standard;
    options.derSignature = derSignature;
    options.timeText = timeText;
    // One key signs both the signer's and the maker's certificate, so the version-1 rows swap in
    // v1Key for both.
    const SealFixtureKey& signer = certVersion == 1 ? *v1Key : *key;
    bool ok = false;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results =
        checkDocument(SealFixture::SignedPackage(signer, options), &ok, &message);
    QVERIFY(ok);
    QCOMPARE(message, SignCheckResult_Passed);
    QCOMPARE(results.size(), 1);
    const OfdSignatureCheckInfo& info = *results.first();
    QCOMPARE(info.signatureIndex, 0);
    QCOMPARE(info.signatureId, QStringLiteral("1"));
    QCOMPARE(info.signedValuePath, SignedValuePath);
    QCOMPARE(info.pageId, 1);
    QCOMPARE(info.pageIndex, 0);
    QCOMPARE(info.boundary, QStringLiteral("100 50 40 40"));
    QCOMPARE(info.stampCount, 1);
    QCOMPARE(info.sealName, QStringLiteral("测试专用章"));
    QCOMPARE(info.sealId, QStringLiteral("tavro-test-seal-0001"));
    QCOMPARE(info.signer, QStringLiteral("tavro test seal"));
    QCOMPARE(info.signTime, QStringLiteral("2020-01-02 11:04:05"));
    QCOMPARE(info.standard, standard);
    QCOMPARE(info.standardText, standard == 1 ? QStringLiteral("GM/T 0031-2014")
                                              : QStringLiteral("GB/T 38540-2020"));
    QCOMPARE(info.references, SignCheck_OK);
    QCOMPARE(info.signedValue, SignCheck_OK);
    QCOMPARE(info.seal.state, SignCheck_OK);
    QCOMPARE(info.seal.makerSignature, SignCheck_OK);
    QCOMPARE(info.seal.validity, SignCheck_OK);
    QCOMPARE(info.seal.signerListed, SignCheck_OK);
    // No seal file is added to this package, so there is nothing to compare against.
    QCOMPARE(info.seal.sealFile, SignCheck_NotApplicable);
    QVERIFY(info.result);
    QCOMPARE(info.resultText, QStringLiteral("成功"));
}

void TestSignatureVerify::oneChangedByteFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("failing");
    // The other signature's records must be untouched whichever check fails.
    QTest::addColumn<bool>("referenceFails"); // else the signed value
    QTest::addColumn<QString>("why");

    const QString changed = QStringLiteral("文件已被修改：");
    // The byte run is replaced once; it only has to occur in OFD.xml.
    QTest::newRow("OFD.xml") << "OFD.xml" << QByteArray("5a1c0e") << QByteArray("5a1c0f") << 0
                             << true << changed + "OFD.xml";
    QTest::newRow("Document.xml") << "Doc_0/Document.xml" << QByteArray("210 297")
                                  << QByteArray("210 298") << 0 << true << changed + "Doc_0/Document.xml";
    QTest::newRow("first page") << "Doc_0/Pages/Page_0/Content.xml" << QByteArray("100 50")
                                << QByteArray("100 51") << 0 << true << changed + "Doc_0/Pages/Page_0/Content.xml";
    QTest::newRow("second page") << "Doc_0/Pages/Page_1/Content.xml" << QByteArray("100 50")
                                 << QByteArray("100 51") << 1 << true << changed + "Doc_0/Pages/Page_1/Content.xml";
    // Signature.xml is what the signed value signs and is not among the references, so changing it
    // fails the signed value.
    QTest::newRow("first Signature.xml") << "Doc_0/Signs/Sign_0/Signature.xml"
                                         << QByteArray("tavro-test") << QByteArray("tavro-tesu")
                                         << 0 << false << changed + "Doc_0/Signs/Sign_0/Signature.xml";
    // An empty from means the last byte's low bit is flipped instead: for example 0x61 becomes
    // 0x60.
    QTest::newRow("second signed value") << "Doc_0/Signs/Sign_1/SignedValue.dat" << QByteArray()
                                         << QByteArray() << 1 << false << QStringLiteral("签名值验证失败");
}

// Two signatures by different signers over different parts: a changed byte in
// what one of them covers fails that one and the document, and leaves the
// other signature's record passing.
void TestSignatureVerify::oneChangedByteFails()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, failing);
    QFETCH(bool, referenceFails);
    QFETCH(QString, why);

    // Two pages. The second signature covers only Page_1, so a change there fails only record 1.
    QMap<QString, QByteArray> entries = SealFixture::Package(2);
    SealFixture::AddSignature(entries, *key, SignedParts);
    SealFixtureOptions v2014;
    v2014.standard = 1;
    // The second signer uses the other key and the 2014 standard, so the two records differ in
    // signer and standard.
    SealFixture::AddSignature(entries, *other, {"Doc_0/Pages/Page_1/Content.xml"}, v2014, 2);

    bool ok = false;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    QList<QSharedPointer<OfdSignatureCheckInfo> > results = checkDocument(entries, &ok, &message);
    // The unchanged package must pass first, so any later failure comes from the single changed
    // byte.
    QVERIFY(ok);
    QCOMPARE(results.size(), 2);
    QCOMPARE(results[1]->pageId, 2);
    QCOMPARE(results[1]->pageIndex, 1);

    QByteArray& bytes = entries[path];
    if (from.isEmpty())
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x01);
    else
        bytes = SealFixture::ChangedOnce(bytes, from, to);
    // An empty part is taken as a failed edit.
    QVERIFY(!bytes.isEmpty());

    results = checkDocument(entries, &ok, &message);
    QVERIFY(!ok);
    QCOMPARE(message, SignCheckResult_Failed);
    QCOMPARE(results.size(), 2);
    const OfdSignatureCheckInfo& failed = *results[failing];
    QVERIFY(!failed.result);
    QCOMPARE(failed.resultText, QStringLiteral("失败"));
    // Exactly one of references and signedValue fails, depending on where the byte changed.
    QCOMPARE(failed.references, referenceFails ? SignCheck_Failed : SignCheck_OK);
    QCOMPARE(failed.signedValue, referenceFails ? SignCheck_OK : SignCheck_Failed);
    // What failed is named, the part that changed by its path.
    QCOMPARE(failed.Reasons(), QStringList{why});
    // 1 - failing selects the other record.
    QVERIFY(results[1 - failing]->result);
    QVERIFY(results[1 - failing]->Reasons().isEmpty());
}

void TestSignatureVerify::changedAndMissingPartsAreNamed_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<bool>("lastMissing");
    QTest::addColumn<QStringList>("why");
    const QString page = QStringLiteral("Doc_0/Pages/Page_%1/Content.xml");
    const QString changedText = QStringLiteral("文件已被修改：");
    QTest::newRow("two pages changed") << 2 << false
                                       << QStringList{changedText + page.arg(0), changedText + page.arg(1)};
    // The first three by name, then how many more: each fits a row of the
    // seal's tip.
    QTest::newRow("five pages changed") << 5 << false
                                        << QStringList{changedText + page.arg(0), changedText + page.arg(1),
                                                       changedText + page.arg(2),
                                                       QStringLiteral("另有2个文件已被修改")};
    // Page 0 is changed and page 4 is removed from the package while the signature still refers to
    // it.
    QTest::newRow("one changed, one gone")
        << 1 << true << QStringList{changedText + page.arg(0), QStringLiteral("签名的文件不存在：") + page.arg(4)};
}

// One signature over five pages: what changed or went since signing is
// named, the first few by path.
void TestSignatureVerify::changedAndMissingPartsAreNamed()
{
    QFETCH(int, changed);
    QFETCH(bool, lastMissing);
    QFETCH(QStringList, why);
    QMap<QString, QByteArray> entries = SealFixture::Package(5);
    QStringList pages;
    for (int i = 0; i < 5; ++i)
        pages << QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i);
    SealFixture::AddSignature(entries, *key, pages);
    // The first changed pages get the edit; the others keep their signed bytes.
    for (int i = 0; i < changed; ++i) {
        entries[pages.at(i)] = SealFixture::ChangedOnce(entries[pages.at(i)], "100 50", "100 51");
        QVERIFY(!entries[pages.at(i)].isEmpty());
    }
    if (lastMissing)
        entries.remove(pages.last());
    // ok is not asserted here; only the record's references and Reasons() are checked.
    bool ok = true;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results = checkDocument(entries, &ok, &message);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first()->references, SignCheck_Failed);
    QCOMPARE(results.first()->Reasons(), why);
}

void TestSignatureVerify::referenceChecks_data()
{
    // The first match of the pattern in Signature.xml is replaced.
    QTest::addColumn<QString>("pattern");
    // Replaces the first match of pattern; an empty to deletes it.
    QTest::addColumn<QString>("to");
    QTest::addColumn<EN_SignCheckState>("state");
    QTest::addColumn<QList<int> >("referenceStates");

    // A regular expression, so the dots of the OID are escaped.
    const QString method = "CheckMethod=\"1\\.2\\.156\\.10197\\.1\\.401\"";
    // The per-reference states compared as ints: 1 is what every reference holds when all digests
    // match.
    const QList<int> matching = {1, 1, 1};
    QTest::newRow("method by OID") << method << "CheckMethod=\"1.2.156.10197.1.401\""
                                   << SignCheck_OK << matching;
    QTest::newRow("method SM3") << method << "CheckMethod=\"SM3\"" << SignCheck_OK << matching;
    QTest::newRow("method sm3") << method << "CheckMethod=\"sm3\"" << SignCheck_OK << matching;
    // Other methods are not digested at all.
    const QList<int> unread = {0, 0, 0};
    // Rows with an unsupported method expect every reference at 0, meaning none was digested.
    QTest::newRow("method SM2") << method << "CheckMethod=\"SM2\"" << SignCheck_Unsupported
                                << unread;
    QTest::newRow("empty method") << method << "CheckMethod=\"\"" << SignCheck_Unsupported
                                  << unread;
    QTest::newRow("keyed SM3 OID") << method << "CheckMethod=\"1.2.156.10197.1.401.2\""
                                   << SignCheck_Unsupported << unread;
    // Removes the CheckMethod attribute altogether.
    QTest::newRow("no method") << method << "" << SignCheck_Unsupported << unread;
    // Nothing signed is nothing verified.
    QTest::newRow("References without Reference")
        << "<ofd:Reference .*</ofd:Reference>" << "" << SignCheck_Failed << QList<int>();
    QTest::newRow("no References") << "<ofd:References .*</ofd:References>" << ""
                                   << SignCheck_Failed << QList<int>();
    // Every reference is digested, also after a failing one.
    QTest::newRow("missing file first") << "/Doc_0/Document\\.xml" << "/Doc_0/Gone.xml"
                                        << SignCheck_Failed << QList<int>({3, 1, 1});
    // The package's one entry of that name but for letter case is digested.
    QTest::newRow("file named in another letter case")
        << "/Doc_0/Document\\.xml" << "/Doc_0/document.xml" << SignCheck_OK << matching;
    // A trailing newline in the first CheckValue is not accepted: that reference gets 2 and the
    // check fails.
    QTest::newRow("CheckValue with a newline") << "=</ofd:CheckValue>" << "=\n</ofd:CheckValue>"
                                               << SignCheck_Failed << QList<int>({2, 1, 1});
}

// The References element of an otherwise sound signature (signed value and
// seal verify): only a non-empty list of SM3 digests that all match passes.
void TestSignatureVerify::referenceChecks()
{
    QFETCH(QString, pattern);
    QFETCH(QString, to);
    QFETCH(EN_SignCheckState, state);
    QFETCH(QList<int>, referenceStates);

    QMap<QString, QByteArray> entries = SealFixture::Package(1);
    bool found = false;
    // The edit happens before signing, so the signed value and seal still verify and only the
    // References element is on trial.
    signFirst(entries, *key, SealFixtureOptions(), [&](QByteArray& xml) {
        QString text = QString::fromUtf8(xml);
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
        found = match.hasMatch();
        xml = text.replace(match.capturedStart(), match.capturedLength(), to).toUtf8();
    });
    // Guards against a pattern that no longer matches the fixture's XML, which would leave the
    // test asserting nothing.
    QVERIFY(found);

    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries);
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    message = doc->IsCheckSign();
    // The document passes exactly when the reference check is OK, since every other check holds.
    QCOMPARE(message == SignCheckResult_Passed, state == SignCheck_OK);
    const QSharedPointer<OfdSignatureCheckInfo> info =
        OfdXmlSignatureManage::Of(doc)->GetCheckResults().value(0);
    QVERIFY(info);
    QCOMPARE(info->references, state);
    QCOMPARE(info->signedValue, SignCheck_OK);
    QCOMPARE(info->seal.state, SignCheck_OK);
    QCOMPARE(info->result, state == SignCheck_OK);

    QList<QSharedPointer<OfdXmlSignature> > signatures;
    OfdXmlSignatureManage::Of(doc)->GetAllSignature(signatures);
    QList<int> states;
    // GetReferences can be null once References is removed, which leaves states empty to match the
    // empty expected list.
    if (signatures[0]->GetReferences()) {
        // The package's name order: Document.xml, Page_0/Content.xml, OFD.xml.
        for (const QSharedPointer<OfdSignatureReference>& reference :
             signatures[0]->GetReferences()->GetReferences())
            states << reference->state;
    }
    QCOMPARE(states, referenceStates);
}

void TestSignatureVerify::sealChecks_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("scenario");
    // Five scenarios under each of the two standards give ten rows.
    for (int standard : {1, 2}) {
        const QString s = standard == 1 ? "2014, " : "2020, ";
        for (const char* scenario :
             {"genuine", "genuine with seal file", "re-signed, seal kept",
              "re-signed with own seal, seal file kept", "signed after the seal expired"})
            QTest::newRow(qPrintable(s + scenario)) << standard << QString(scenario);
    }
}

// A document edited and signed again with another key verifies as to its
// digests and signed value, but not against the seal it shows.
void TestSignatureVerify::sealChecks()
{
    QFETCH(int, standard);
    QFETCH(QString, scenario);
    SealFixtureOptions options;
    options.standard = standard;
    // The seal is made with key, so key's certificate is the signer it lists.
    const QByteArray genuineSeal = SealFixture::Seal(standard, *key);
    QMap<QString, QByteArray> entries = SealFixture::Package(1);

    // Defaults for the genuine case; each scenario below overrides what it expects to fail.
    EN_SignCheckState sealFile = SignCheck_NotApplicable;
    EN_SignCheckState listed = SignCheck_OK;
    EN_SignCheckState validity = SignCheck_OK;
    QStringList why;
    if (scenario == "genuine") {
        signFirst(entries, *key, options);
    } else if (scenario == "genuine with seal file") {
        // The seal is carried both inside the signed value and as the Seal.esl file, so the two
        // can be compared.
        options.seal = genuineSeal;
        signFirst(entries, *key, options, nullptr, genuineSeal);
        sealFile = SignCheck_OK;
    } else if (scenario.startsWith("re-signed")) {
        options.seal = genuineSeal;
        signFirst(entries, *key, options, nullptr, genuineSeal);
        // The page is changed after the first signing. The second signing then covers the new
        // bytes, so references and signed value still pass.
        QByteArray& page = entries["Doc_0/Pages/Page_0/Content.xml"];
        page = SealFixture::ChangedOnce(page, "100 50", "100 51");
        if (scenario == "re-signed, seal kept") {
            // The other signer's value carries the genuine seal.
            options.seal = genuineSeal;
            // No seal file is passed, so the new Signature.xml has no Seal element. sealFile stays
            // not applicable although Seal.esl is still in the package. other's certificate is not
            // on genuineSeal's list, so signerListed fails.
            signFirst(entries, *other, options);
            listed = SignCheck_Failed;
            why << QStringLiteral("签章人证书不在印章的签章人证书列表中");
        } else {
            // A seal of the other signer's own making, the genuine one shown.
            options.seal = SealFixture::Seal(standard, *other);
            signFirst(entries, *other, options, nullptr, genuineSeal);
            sealFile = SignCheck_Failed;
            why << QStringLiteral("印章文件与签名中的印章不一致：") + SealPath;
        }
    } else {
        // The test expects this signing time to fall outside the fixture seal's validity.
        options.signTime = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
        signFirst(entries, *key, options);
        validity = SignCheck_Failed;
        why << QStringLiteral("签章时间不在印章有效期内");
    }
    // Only the two scenarios named "genuine" are expected to pass.
    const bool genuine = scenario.startsWith("genuine");

    bool ok = false;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results =
        checkDocument(entries, &ok, &message);
    QCOMPARE(ok, genuine);
    QCOMPARE(results.size(), 1);
    const OfdSignatureCheckInfo& info = *results.first();
    QCOMPARE(info.references, SignCheck_OK);
    QCOMPARE(info.signedValue, SignCheck_OK);
    // Every seal here is properly made by its own maker, so this subcheck passes in every row.
    QCOMPARE(info.seal.makerSignature, SignCheck_OK);
    QCOMPARE(info.seal.sealFile, sealFile);
    QCOMPARE(info.seal.signerListed, listed);
    QCOMPARE(info.seal.validity, validity);
    // seal.state fails as soon as any of its subchecks fails.
    QCOMPARE(info.seal.state, genuine ? SignCheck_OK : SignCheck_Failed);
    QCOMPARE(info.result, genuine);
    QCOMPARE(info.Reasons(), why);
    QCOMPARE(info.sealName, QStringLiteral("测试专用章"));
}

void TestSignatureVerify::sealsOfOtherMakers_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<int>("certListType");
    QTest::addColumn<EN_SignCheckState>("makerSignature");
    QTest::addColumn<EN_SignCheckState>("listed");
    QTest::addColumn<QString>("resultText");
    const EN_SignCheckState ok = SignCheck_OK;
    // A certificate-list type of 3 that holds the signer's certificate is still expected to list
    // the signer.
    QTest::newRow("2020, list type 3 holding the signer's certificate") << 2 << "SM2" << 3 << ok << ok << "成功";
    QTest::newRow("2020, maker signs with sha256WithRSA") << 2 << "sha256WithRSA" << 0 << ok << ok << "成功";
    QTest::newRow("2014, maker signs with sha1WithRSA") << 1 << "sha1WithRSA" << 0 << ok << ok << "成功";
    QTest::newRow("2020, both") << 2 << "sha1WithRSA" << 3 << ok << ok << "成功";
    // Not verified, and not taken for a forgery either.
    QTest::newRow("2020, maker algorithm unknown") << 2 << "1.2.3.4.5" << 0 << SignCheck_Unsupported << ok
                                                   << "无法验证";
}

// A document signed with a seal of a maker outside the usual SM2 issuers,
// or of a service that writes its own certificate-list type, shows as
// signed.
void TestSignatureVerify::sealsOfOtherMakers()
{
    QFETCH(int, standard);
    QFETCH(QString, maker);
    QFETCH(int, certListType);
    QFETCH(EN_SignCheckState, makerSignature);
    QFETCH(EN_SignCheckState, listed);
    QFETCH(QString, resultText);
    SealFixtureSealOptions sealOptions;
    sealOptions.standard = standard;
    sealOptions.certListType = certListType;
    // The seal lists key's certificate, and key signs the document, so signerListed passes in
    // every row.
    sealOptions.signerCerts = {key->Certificate()};
    if (maker == "sha1WithRSA") {
        // The OID the code names as sha1WithRSA, paired with SHA1. Any other non-SM2 maker uses
        // SHA256.
        sealOptions.makerAlgorithm = "1.2.840.113549.1.1.5";
        sealOptions.makerDigest = "SHA1";
    } else if (maker != "SM2") {
        // 1.2.3.4.5 is passed through unchanged as the maker algorithm, which the checker does not
        // know.
        sealOptions.makerAlgorithm = maker == "sha256WithRSA" ? QString("1.2.840.113549.1.1.11") : maker;
        sealOptions.makerDigest = "SHA256";
    }
    SealFixtureOptions options;
    options.standard = standard;
    // SM2 seals are made by key; every other maker signs with rsaMaker.
    options.seal = SealFixture::Seal(sealOptions, maker == "SM2" ? *key : *rsaMaker);

    bool ok = false;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results =
        checkDocument(SealFixture::SignedPackage(*key, options), &ok, &message);
    QCOMPARE(results.size(), 1);
    const OfdSignatureCheckInfo& info = *results.first();
    QCOMPARE(info.signedValue, SignCheck_OK);
    QCOMPARE(info.seal.makerSignature, makerSignature);
    QCOMPARE(info.seal.signerListed, listed);
    // The other seal subchecks pass, so seal.state follows makerSignature alone.
    QCOMPARE(info.seal.state, makerSignature);
    QCOMPARE(info.resultText, resultText);
    QCOMPARE(ok, resultText == QStringLiteral("成功"));
}

void TestSignatureVerify::signingTimeAgainstValidity_data()
{
    QTest::addColumn<QString>("timeText"); // of a GM/T 0031-2014 signed value
    QTest::addColumn<QDateTime>("validStart");
    QTest::addColumn<QDateTime>("validEnd");
    QTest::addColumn<EN_SignCheckState>("validity");
    QTest::addColumn<QString>("signTime"); // as shown at UTC

    // A ten-year validity period that contains the signing time.
    const QDateTime start(QDate(2019, 12, 18), QTime(12, 53, 46), Qt::UTC);
    const QDateTime end(QDate(2029, 12, 18), QTime(12, 53, 46), Qt::UTC);
    // A time without a zone is China Standard Time: 08:54:12 there is
    // 00:54:12 UTC, which the period's edges below tell apart from 08:54:12
    // UTC or local time.
    const QString text = "2022-03-24 08:54:12";
    // The signing time as UTC: 08:54:12 in China Standard Time minus 8 hours.
    const QDateTime at(QDate(2022, 3, 24), QTime(0, 54, 12), Qt::UTC);
    const QString shown = "2022-03-24 00:54:12";
    QTest::newRow("date and time, inside") << text << start << end << SignCheck_OK << shown;
    // A validity end exactly at the signing time still counts as inside.
    QTest::newRow("date and time, at the end") << text << start << at << SignCheck_OK << shown;
    // Moving the end one second earlier, to 00:54:11, puts the signing time outside.
    QTest::newRow("date and time, a second after the end")
        << text << start << at.addSecs(-1) << SignCheck_Failed << shown;
    // Moving the start one second later, to 00:54:13, puts the signing time before it.
    QTest::newRow("date and time, a second before the start")
        << text << at.addSecs(1) << end << SignCheck_Failed << shown;
    // The same instant written with a four-digit year and a Z zone.
    QTest::newRow("four-digit year, inside") << "20220324005412Z" << start << end << SignCheck_OK
                                             << shown;
    QTest::newRow("four-digit year, after the end") << "20300101000000Z" << start << end
                                                    << SignCheck_Failed << "2030-01-01 00:00:00";
    // Not read: reported as such, not as outside the period.
    QTest::newRow("unreadable") << "24.03.2022 08:54" << start << end << SignCheck_Unreadable
                                << "";
}

// The signing time of a GM/T 0031-2014 value in the forms makers write,
// checked against the seal's validity period.
void TestSignatureVerify::signingTimeAgainstValidity()
{
    QFETCH(QString, timeText);
    QFETCH(QDateTime, validStart);
    QFETCH(QDateTime, validEnd);
    QFETCH(EN_SignCheckState, validity);
    QFETCH(QString, signTime);
    // Local time is UTC here, so the shown signTime equals the UTC value in the data.
    LocalZone zone("UTC0");
    SealFixtureSealOptions sealOptions;
    sealOptions.standard = 1;
    sealOptions.validStart = validStart;
    sealOptions.validEnd = validEnd;
    SealFixtureOptions options;
    options.standard = 1;
    options.timeText = timeText;
    // The seal carries the row's validity period; the signer is the same key.
    options.seal = SealFixture::Seal(sealOptions, *key);

    bool ok = false;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results =
        checkDocument(SealFixture::SignedPackage(*key, options), &ok, &message);
    QCOMPARE(results.size(), 1);
    const OfdSignatureCheckInfo& info = *results.first();
    // The time is part of what was signed, not of the value's own check.
    QCOMPARE(info.signedValue, SignCheck_OK);
    QCOMPARE(info.signTime, signTime);
    QCOMPARE(info.seal.validity, validity);
    // Both Failed and Unreadable fail the seal as a whole.
    QCOMPARE(info.seal.state, validity == SignCheck_OK ? SignCheck_OK : SignCheck_Failed);
    QCOMPARE(ok, validity == SignCheck_OK);
    // An unreadable time or period gives a failed result, not an uncheckable one.
    QCOMPARE(info.resultText, validity == SignCheck_OK ? QStringLiteral("成功") : QStringLiteral("失败"));
    const QString why = validity == SignCheck_Failed      ? QStringLiteral("签章时间不在印章有效期内")
                        : validity == SignCheck_Unreadable ? QStringLiteral("无法读取签章时间或印章有效期")
                                                           : QString();
    QCOMPARE(info.Reasons(), why.isEmpty() ? QStringList() : QStringList{why});
}

void TestSignatureVerify::missingSignedValue_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");
    const QString gone = QStringLiteral("签名值文件不存在：Doc_0/Signs/Sign_0/");
    QTest::newRow("part not in the package") << "remove" << gone + "SignedValue.dat";
    QTest::newRow("empty part") << "empty" << gone + "SignedValue.dat";
    // Makes the SignedValue element name Gone.dat in the same folder, a part the package does not
    // hold.
    QTest::newRow("names another part") << "rename" << gone + "Gone.dat";
    QTest::newRow("no SignedValue element") << "no element" << QStringLiteral("签名中没有签名值");
}

// A signature whose signed value is gone is a broken signature, not one of
// a kind this reader does not verify.
void TestSignatureVerify::missingSignedValue()
{
    QFETCH(QString, change);
    QFETCH(QString, why);
    QMap<QString, QByteArray> entries = SealFixture::SignedPackage(*key);
    // Matches the absolute form in which the fixture's Signature.xml names the value. If it does
    // not match, the edited part comes back empty and the QVERIFY below fails.
    const QByteArray element = "<ofd:SignedValue>/" + SignedValuePath.toUtf8() + "</ofd:SignedValue>";
    if (change == "remove")
        entries.remove(SignedValuePath);
    else if (change == "empty")
        entries[SignedValuePath] = QByteArray();
    else if (change == "rename")
        entries[SignatureXmlPath] = SealFixture::ChangedOnce(entries[SignatureXmlPath], "SignedValue.dat<", "Gone.dat<");
    else
        entries[SignatureXmlPath] = SealFixture::ChangedOnce(entries[SignatureXmlPath], element, "");
    // The rename and no-element cases change Signature.xml after signing. It is not among the
    // references, so references still pass.
    QVERIFY(!entries.value(SignatureXmlPath).isEmpty());

    bool ok = true;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results =
        checkDocument(entries, &ok, &message);
    QVERIFY(!ok);
    QCOMPARE(message, SignCheckResult_Failed);
    QCOMPARE(results.size(), 1);
    const OfdSignatureCheckInfo& info = *results.first();
    QCOMPARE(info.references, SignCheck_OK);
    QCOMPARE(info.signedValue, SignCheck_Missing);
    QCOMPARE(SignCheckStateText(info.signedValue), QStringLiteral("missing"));
    // With no signed value there is no seal to check, so the seal fails too.
    QCOMPARE(info.seal.state, SignCheck_Failed);
    QVERIFY(!info.result);
    QCOMPARE(info.resultText, QStringLiteral("失败"));
    QCOMPARE(info.Reasons(), QStringList{why});
}

void TestSignatureVerify::withoutSignatures()
{
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    QMap<QString, QByteArray> entries = SealFixture::Package(1);
    // Renaming the element in OFD.xml leaves the root naming no signature list.
    entries["OFD.xml"] = SealFixture::ChangedOnce(entries["OFD.xml"], "<ofd:Signatures>", "<ofd:NoSignatures>");
    message = OfdFixture::Open(entries)->IsCheckSign();
    QCOMPARE(message, SignCheckResult_NoSignature);

    // A list whose only entry names a missing part.
    entries = SealFixture::Package(1);
    // The single entry names Sign_0, which Package(1) does not contain. The entry is dropped,
    // leaving no signature rather than a failed one.
    entries["Doc_0/Signs/Signatures.xml"] =
        "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:Signature ID=\"1\" BaseLoc=\"Sign_0/Signature.xml\"/></ofd:Signatures>";
    message = OfdFixture::Open(entries)->IsCheckSign();
    QCOMPARE(message, SignCheckResult_NoSignature);
}

void TestSignatureVerify::signaturesThisReaderCannotCheck_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("kind"); // "RSA" or "bare"
    QTest::addColumn<QString>("change"); // after signing: "", "page", "signature part"
    QTest::addColumn<EN_SignCheckState>("signedValue");
    QTest::addColumn<EN_SignCheckState>("outcome");
    QTest::addColumn<QString>("uncheckable");
    const EN_SignCheckState unsupported = SignCheck_Unsupported;
    const EN_SignCheckState failed = SignCheck_Failed;
    const QString algorithm = QStringLiteral("不支持的签名算法：sha1WithRSAEncryption");
    const QString noCertificate = QStringLiteral("签名值中没有签名者证书");
    for (int standard : {1, 2}) {
        const QString s = standard == 1 ? "2014, " : "2020, ";
        // Every digest, the data hash and the seal hold: only the RSA
        // signature is left, which this reader does not check.
        QTest::newRow(qPrintable(s + "RSA-SHA1 signer under an SM2 seal"))
            << standard << "RSA" << "" << unsupported << unsupported << algorithm;
        // References fail on the changed page, so the outcome is failed although the signed value
        // itself stays unsupported.
        QTest::newRow(qPrintable(s + "RSA signer, page changed"))
            << standard << "RSA" << "page" << unsupported << failed << "";
        // The data hash is checked before and after the algorithm is read
        // (by standard): a changed part fails either way.
        QTest::newRow(qPrintable(s + "RSA signer, signature part changed"))
            << standard << "RSA" << "signature part" << failed << failed << "";
    }
    QTest::newRow("bare SM2 signature without certificate") << 2 << "bare" << "" << unsupported << unsupported
                                                            << noCertificate;
    // A bare signature also fails once a referenced page has changed.
    QTest::newRow("bare signature, page changed") << 2 << "bare" << "page" << unsupported << failed << "";
}

// A signature that this reader has not the means to verify (another
// signature algorithm, no certificate) is "无法验证", with what could not be
// checked; "失败" is said only where a check was made and did not hold.
void TestSignatureVerify::signaturesThisReaderCannotCheck()
{
    QFETCH(int, standard);
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(EN_SignCheckState, signedValue);
    QFETCH(EN_SignCheckState, outcome);
    QFETCH(QString, uncheckable);
    // A fresh RSA key for each row, used as the signer under key's SM2 seal.
    const SealFixtureKey rsa(SealFixtureKey::Rsa);
    QVERIFY(rsa.IsValid());
    SealFixtureOptions options = SealFixture::RsaSignerOptions(*key, rsa, standard);
    if (kind == "bare") {
        // The bare kind drops the RSA options entirely and signs with key and no seal.
        options = SealFixtureOptions();
        options.bare = true;
    }
    QMap<QString, QByteArray> entries = SealFixture::SignedPackage(kind == "RSA" ? rsa : *key, options);
    if (change == "page")
        entries[SignedParts.last()] = SealFixture::ChangedOnce(entries[SignedParts.last()], "100 50", "100 51");
    else if (change == "signature part")
        entries[SignatureXmlPath] = SealFixture::ChangedOnce(entries[SignatureXmlPath], "tavro-test", "tavro-tesT");
    QVERIFY(!entries[SignedParts.last()].isEmpty() && !entries[SignatureXmlPath].isEmpty());

    bool ok = true;
    EN_SignCheckResult message = SignCheckResult_NoSignature;
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results = checkDocument(entries, &ok, &message);
    QCOMPARE(results.size(), 1);
    const OfdSignatureCheckInfo& info = *results.first();
    QCOMPARE(info.references, change == "page" ? SignCheck_Failed : SignCheck_OK);
    QCOMPARE(info.signedValue, signedValue);
    // Only the RSA kind has a seal; it is expected to pass.
    if (kind == "RSA")
        QCOMPARE(info.seal.state, SignCheck_OK);
    QCOMPARE(info.outcome, outcome);
    QCOMPARE(info.uncheckable.join(QStringLiteral("；")), uncheckable);
    // No row passes: each is either failed or unverifiable.
    QVERIFY(!ok);
    QCOMPARE(info.resultText, outcome == SignCheck_Failed ? QStringLiteral("失败") : QStringLiteral("无法验证"));
    // Where no check failed, the document result is unverifiable rather than failed.
    QCOMPARE(message, outcome == SignCheck_Failed ? SignCheckResult_Failed : SignCheckResult_Unverifiable);
}

QTEST_APPLESS_MAIN(TestSignatureVerify)
#include "tst_signatureverify.moc"
