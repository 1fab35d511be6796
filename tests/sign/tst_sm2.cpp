/*
 * Tests SM2 signature verification and the text-form entry points of the loaded sm2 library, using
 * keys and signatures made by SealFixtureKey. initTestCase must run first: it creates the two
 * fixture keys and loads the library, and both data functions read those keys. verification passes
 * SM2Verify a digest from sm3_OFD, a raw r || s signature and a public key, with each row changing
 * one input. libraryTextForms and otherEntriesReportFailure call the library's handle-returning
 * entries directly and close each handle they get.
 */
#include "sign/sm2.h"
#include "sign/sm3.h"

#include "support/sealfixture.h"

#include <QtTest>

class TestSm2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verification_data();
    void verification();
    void libraryTextForms_data();
    void libraryTextForms();
    void otherEntriesReportFailure();

private:
    // Created once in initTestCase. signer makes every digest and signature; stranger only
    // supplies a well-formed key that signed nothing here.
    QScopedPointer<SealFixtureKey> signer;
    QScopedPointer<SealFixtureKey> stranger;
};

void TestSm2::initTestCase()
{
    signer.reset(new SealFixtureKey);
    stranger.reset(new SealFixtureKey);
    QVERIFY(signer->IsValid() && stranger->IsValid());
    // Every later test calls through sm2, so a failed load in initTestCase stops the whole run
    // here.
    QVERIFY2(sm2.loadDll(), "libsm2.so must be found beside the test's bin folder");
}

void TestSm2::verification_data()
{
    QTest::addColumn<QByteArray>("digest");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("valid");

    const QByteArray message = "the signed structure";
    const QByteArray key = signer->PublicKey();
    const QByteArray e = sm3_OFD(key, message);
    const QByteArray rs = signer->SignRaw(message);
    QByteArray flippedE = e;
    // Each corrupt copy differs from its source in one bit: octet 5 of the digest, the top bit of
    // octet 3 (inside r, the first 32 octets), octet 63 (the last octet of s), and octet 64 of the
    // 65-octet key, which is the last octet of y.
    flippedE[5] = char(flippedE.at(5) ^ 0x01);
    QByteArray flippedR = rs;
    flippedR[3] = char(flippedR.at(3) ^ 0x80);
    QByteArray flippedS = rs;
    flippedS[63] = char(flippedS.at(63) ^ 0x01);
    QByteArray offCurve = key;
    offCurve[64] = char(offCurve.at(64) ^ 0x01);

    QTest::newRow("valid") << e << rs << key << true;
    // mid(1) drops the leading format octet, so the same point is given as 64 octets x || y and
    // must still verify.
    QTest::newRow("key as x || y") << e << rs << key.mid(1) << true;
    QTest::newRow("other digest") << flippedE << rs << key << false;
    QTest::newRow("r changed") << e << flippedR << key << false;
    QTest::newRow("s changed") << e << rs.left(32) + flippedS.mid(32) << key << false;
    QTest::newRow("other signer's key") << e << rs << stranger->PublicKey() << false;
    QTest::newRow("point not on the curve") << e << rs << offCurve << false;
    // A DER encoding wraps r and s in an ASN.1 sequence, so its length and layout differ from the
    // 64-octet r || s that SM2Verify takes.
    QTest::newRow("DER signature is not r || s") << e << signer->SignDer(message) << key << false;
    QTest::newRow("63-octet signature") << e << rs.left(63) << key << false;
    QTest::newRow("31-octet digest") << e.left(31) << rs << key << false;
    // The plain message is 20 octets, so it is the wrong length for a 32-octet digest as well as
    // the wrong value.
    QTest::newRow("undigested message") << message << rs << key << false;
    QTest::newRow("empty key") << e << rs << QByteArray() << false;
    QTest::newRow("zero signature") << e << QByteArray(64, '\0') << key << false;
}

void TestSm2::verification()
{
    QFETCH(QByteArray, digest);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, key);
    QFETCH(bool, valid);
    QCOMPARE(SM2Verify(digest, signature, key), valid);
}

void TestSm2::libraryTextForms_data()
{
    QTest::addColumn<int>("kind"); // 0 key, 1 signature, 2 digest
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    // toHex gives 130 lower-case digits for the 65-octet key; mid(2) drops the two digits of the
    // 04 prefix, leaving 128 for x || y.
    const QByteArray key = signer->PublicKey().toHex();
    QTest::newRow("key 04 x y") << 0 << key << true;
    QTest::newRow("key upper case") << 0 << key.toUpper() << true;
    QTest::newRow("key x y") << 0 << key.mid(2) << true;
    QTest::newRow("key with other prefix") << 0 << QByteArray("05") + key.mid(2) << false;
    QTest::newRow("key odd digits") << 0 << key.left(129) << false;
    QTest::newRow("key not hex") << 0 << QByteArray(130, 'g') << false;
    QTest::newRow("key empty") << 0 << QByteArray() << false;
    // Only the length varies in these rows: 128 digits make 64 octets for r || s, and 64 digits
    // make a 32-octet digest; two more digits are one octet too many.
    QTest::newRow("signature 128 digits") << 1 << QByteArray(128, '1') << true;
    QTest::newRow("signature 130 digits") << 1 << QByteArray(130, '1') << false;
    QTest::newRow("digest 64 digits") << 2 << QByteArray(64, 'a') << true;
    QTest::newRow("digest 66 digits") << 2 << QByteArray(66, 'a') << false;
}

void TestSm2::libraryTextForms()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    void* handle = nullptr;
    if (kind == 0)
        handle = sm2.CreatePub2(text.constData());
    else if (kind == 1)
        handle = sm2.CreateSig2(text.constData());
    else
        handle = sm2.CreateDigest(text.constData());
    QCOMPARE(handle != nullptr, accepted);
    // Close is called for rejected rows too; the last test shows it returns 0 for a null handle.
    sm2.Close(handle);
}

void TestSm2::otherEntriesReportFailure()
{
    // Zeroed so the entries read defined bytes; it also serves as output space for GenKey and
    // DigestGet.
    char buffer[256] = {0};
    // A real digest handle, so that Sign, DigestGet and Verify are given a live handle rather than
    // only nulls.
    void* digest = sm2.CreateDigest(QByteArray(64, 'a').constData());
    QVERIFY(digest);
    // Every call below is expected to report failure, by null or zero, even where the digest
    // handle or input sizes are well formed.
    QVERIFY(!sm2.CreatePri("00"));
    QVERIFY(!sm2.CreatePri2(QByteArray(64, '1').constData()));
    QVERIFY(!sm2.CreatePub("00"));
    QVERIFY(!sm2.CreatePubWithPri(nullptr));
    QVERIFY(!sm2.CreateSig(buffer, 64));
    QCOMPARE(sm2.GenKey(buffer, buffer + 128, 128), intptr_t(0));
    QCOMPARE(sm2.Sign(nullptr, digest, nullptr, 0), intptr_t(0));
    QCOMPARE(sm2.DigestGet(digest, buffer, sizeof(buffer)), intptr_t(0));
    QCOMPARE(sm2.VerifyEx("", "", "", buffer, 0), intptr_t(0));
    // Handles of the wrong kind are refused, null handles are fine to close.
    QCOMPARE(sm2.Verify(digest, digest, digest), 0);
    QCOMPARE(sm2.Close(nullptr), intptr_t(0));
    sm2.Close(digest);
}

// No QApplication object is created, which is enough for these tests since none uses events or
// widgets.
QTEST_APPLESS_MAIN(TestSm2)
#include "tst_sm2.moc"
