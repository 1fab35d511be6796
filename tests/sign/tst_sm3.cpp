/*
 * Checks the sm3 hashing functions against fixed known answers, against SealFixture's SM3 and
 * OpenSSL's HMAC on seeded random data, and against OpenSSL's SM2 verification. Inputs come from
 * randomBytes, so every run hashes the same bytes. digestInPieces drives the streaming sm3_starts,
 * sm3_update, sm3_finish sequence to show the result does not depend on how the input is split.
 * The one-shot sm3_digest, sm3 and sm3_file must agree with it. The last test ties sm3_OFD to a
 * signature made by SealFixtureKey and checked by OpenSSL.
 */
#include "sign/sm3.h"

#include "support/sealfixture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/x509.h>

namespace {

// The same seed always yields the same bytes, so a failing row can be rerun exactly; bounded(256)
// gives each octet a value from 0 to 255.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// Views the array's storage without copying; the pointer is valid only while data lives unchanged.
const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// The digest through sm3_update in pieces of the given sizes, repeated.
QByteArray digestInPieces(const QByteArray& data, const QList<int>& pieces)
{
    sm3_context ctx;
    sm3_starts(&ctx);
    int offset = 0;
    for (int i = 0; offset < data.size(); ++i) {
        // pieces must be non-empty and hold positive sizes: an empty list divides by zero and a
        // zero size never advances offset. For 10 octets and pieces {1, 7} the calls take 1, 7, 1
        // and 1 octets, the last clipped to what remains; empty data makes no update call at all.
        const int n = qMin(pieces.at(i % pieces.size()), data.size() - offset);
        sm3_update(&ctx, bytesOf(data) + offset, n);
        offset += n;
    }
    QByteArray digest(32, '\0');
    sm3_finish(&ctx, reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

} // namespace

class TestSm3 : public QObject
{
    Q_OBJECT

private slots:
    void standardKnownAnswers_data();
    void standardKnownAnswers();
    void matchesOpenSsl_data();
    void matchesOpenSsl();
    void nonPositiveLengthAddsNothing();
    void hmacMatchesOpenSsl_data();
    void hmacMatchesOpenSsl();
    void digestOfFile();
    void messageDigestWithSignerIdentity();
};

void TestSm3::standardKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray::fromHex("66c7f0f462eeedd9d1f2d46bdc10e4e2"
                                                "4167c4875cf2f7a2297da02b8f4ba8e0");
    // 64 octets fill exactly one block, so the padding must occupy a whole second block.
    QTest::newRow("abcd x16") << QByteArray("abcd").repeated(16)
                              << QByteArray::fromHex("debe9ff92275b8a138604889c18e5a4d"
                                                     "6fdb70e5387e5765293dcba39c0c5732");
}

void TestSm3::standardKnownAnswers()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, digest);
    QCOMPARE(sm3_digest(message), digest);
    QByteArray out(32, '\0');
    sm3(bytesOf(message), message.size(), reinterpret_cast<unsigned char*>(out.data()));
    QCOMPARE(out, digest);
    // Piece sizes of 1, 3 and 63 to 65 place update calls on both sides of the 64-octet block
    // boundary.
    for (int piece : {1, 3, 63, 64, 65})
        QCOMPARE(digestInPieces(message, {piece}), digest);
}

void TestSm3::matchesOpenSsl_data()
{
    QTest::addColumn<int>("size");
    // SM3 pads with one 0x80 octet and an 8-octet length, so 55 octets is the most that fits in
    // one 64-octet block and 56 forces a second. 119 and 120 test the same edge for two blocks,
    // and 1 << 20 is 1 MiB.
    for (int size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 1 << 20})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestSm3::matchesOpenSsl()
{
    QFETCH(int, size);
    for (quint32 seed = 1; seed <= 3; ++seed) {
        // Mixing size into the seed gives each row and each of the three seeds its own data.
        const QByteArray data = randomBytes(size, seed * 7919 + quint32(size));
        const QByteArray expected = SealFixture::Sm3(data);
        QCOMPARE(sm3_digest(data), expected);
        // Pieces that straddle block boundaries in every way.
        QCOMPARE(digestInPieces(data, {1, 7, 64, 13, 100, 63}), expected);
    }
}

void TestSm3::nonPositiveLengthAddsNothing()
{
    sm3_context ctx;
    sm3_starts(&ctx);
    sm3_update(&ctx, reinterpret_cast<const unsigned char*>("ab"), 2);
    // A full copy of the context lets memcmp check that the calls with lengths -3 and 0 changed no
    // byte of state.
    const sm3_context before = ctx;
    sm3_update(&ctx, reinterpret_cast<const unsigned char*>("xyz"), -3);
    sm3_update(&ctx, reinterpret_cast<const unsigned char*>("xyz"), 0);
    QVERIFY(memcmp(&before, &ctx, sizeof(ctx)) == 0);
    // The stream continues as if those calls never happened, so adding c must give the digest of
    // abc.
    sm3_update(&ctx, reinterpret_cast<const unsigned char*>("c"), 1);
    QByteArray out(32, '\0');
    sm3_finish(&ctx, reinterpret_cast<unsigned char*>(out.data()));
    QCOMPARE(out, sm3_digest("abc"));
}

void TestSm3::hmacMatchesOpenSsl_data()
{
    QTest::addColumn<int>("keySize");
    QTest::addColumn<int>("messageSize");
    // HMAC pads keys up to the 64-octet block and hashes longer ones first, so sizes 0, 16, 64, 65
    // and 200 cover each branch. The messages include an empty one and one of exactly one block.
    QTest::newRow("empty key") << 0 << 10;
    QTest::newRow("short key") << 16 << 100;
    QTest::newRow("block-sized key") << 64 << 64;
    QTest::newRow("long key is hashed first") << 65 << 300;
    QTest::newRow("very long key") << 200 << 0;
}

void TestSm3::hmacMatchesOpenSsl()
{
    QFETCH(int, keySize);
    QFETCH(int, messageSize);
    const QByteArray key = randomBytes(keySize, 11);
    const QByteArray message = randomBytes(messageSize, 12);
    unsigned char expected[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL's HMAC with EVP_sm3 gives the reference value and its length, which must be 32 for
    // the comparison to pass.
    QVERIFY(HMAC(EVP_sm3(), key.constData(), key.size(), bytesOf(message),
                 size_t(message.size()), expected, &length));
    QByteArray out(32, '\0');
    sm3_hmac(bytesOf(key), key.size(), bytesOf(message), message.size(),
             reinterpret_cast<unsigned char*>(out.data()));
    QCOMPARE(out, QByteArray(reinterpret_cast<const char*>(expected), int(length)));
}

void TestSm3::digestOfFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    unsigned char out[32];
    // The 0xAB fill is a sentinel: a missing file must return 1 and leave out untouched.
    memset(out, 0xAB, sizeof(out));
    QCOMPARE(sm3_file(QFile::encodeName(dir.filePath("missing.bin")).constData(), out), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 32), QByteArray(32, '\xAB'));

    const QByteArray data = randomBytes(5000, 5); // several 1024-byte reads
    QFile file(dir.filePath("data.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    // Success returns 0, and the result must match the one-shot digest of the same bytes.
    QCOMPARE(sm3_file(QFile::encodeName(file.fileName()).constData(), out), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 32), sm3_digest(data));
}

// e = SM3(ZA || M) must be the digest OpenSSL signs when it signs M with SM3,
// SM2 and the default identity, for the key in either form.
void TestSm3::messageDigestWithSignerIdentity()
{
    SealFixtureKey key;
    QVERIFY(key.IsValid());
    const QByteArray message = randomBytes(777, 21);
    const QByteArray publicKey = key.PublicKey();
    QCOMPARE(publicKey.size(), 65);
    const QByteArray e = sm3_OFD(publicKey, message);
    // The 64-octet x || y form, without the prefix octet, must give the same e, and one added
    // message octet must change it.
    QCOMPARE(sm3_OFD(publicKey.mid(1), message), e);
    QVERIFY(sm3_OFD(publicKey, message + "x") != e);

    // OpenSSL verifies a signature of M against our precomputed e.
    const QByteArray signature = key.SignDer(message);
    EVP_PKEY* pkey = nullptr;
    {
        const QByteArray cert = key.Certificate();
        const unsigned char* p = bytesOf(cert);
        // X509_get_pubkey returns its own reference to the key, so pkey stays usable after the
        // certificate is freed.
        X509* x509 = d2i_X509(nullptr, &p, cert.size());
        QVERIFY(x509);
        pkey = X509_get_pubkey(x509);
        X509_free(x509);
    }
    QVERIFY(pkey);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr);
    QVERIFY(ctx && EVP_PKEY_verify_init(ctx) > 0);
    // e is passed as the already-computed digest, so a result of 1 means e equals the value the
    // signature was made over.
    const int verified = EVP_PKEY_verify(ctx, bytesOf(signature), size_t(signature.size()),
                                         bytesOf(e), size_t(e.size()));
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    QCOMPARE(verified, 1);
}

QTEST_APPLESS_MAIN(TestSm3)
#include "tst_sm3.moc"
