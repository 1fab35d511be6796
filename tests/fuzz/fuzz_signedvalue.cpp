// Feeds arbitrary bytes to the DER reader, to every typed value it can make,
// and to the signed-value verification (with the data hash the input itself
// carries, so that the certificate and signature steps are reached too).
// Besides memory errors it stops on broken tree invariants and on a reading
// of r and s that differs from the rule written out here.

#include "sign/ans1bernodereader.h"
#include "sign/asn1object.h"
#include "sign/ofdsignedvalue.h"

#include <QtGlobal>

#include <openssl/bn.h>
#include <openssl/ecdsa.h>

#include <stddef.h>
#include <stdint.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void walk(Ans1Reader& reader, const QSharedPointer<Ans1BerNodeReader>& node, int depth)
{
    check(depth <= Ans1BerNodeReader::MaxDepth);
    check(reader.GetNode(node->GetNodeId()) == node);
    const QByteArray total = node->GetDataTotal();
    const QByteArray value = node->GetValuePart();
    check(quint64(total.size()) <= node->GetTotalLength());
    check(quint64(value.size()) <= node->GetValueLength());
    const QSharedPointer<Asn1Object> object = Asn1Object::CreateObject(node);
    if (object) {
        object->ToString();
        object->ToInt();
        object->ToByteArray();
        object->ToDateTime();
    }
    quint64 end = node->GetValueOffset();
    for (const QSharedPointer<Ans1BerNodeReader>& child : node->GetChildren()) {
        check(child->GetParent() == node);
        check(child->GetDepth() == depth + 1);
        // A sound child lies inside its parent, right after its elder sibling.
        if (!child->IsNodeError()) {
            check(child->GetValueOffset() + child->GetValueLength() - child->GetTotalLength()
                  == end);
            end += child->GetTotalLength();
            check(end <= node->GetValueOffset() + node->GetValueLength());
        }
        walk(reader, child, depth + 1);
    }
}

// The header of the element at p, which must end by end: its identifier
// octet, and where its value starts and ends. False unless its length is
// definite and in the fewest octets (DER's).
bool derElement(const QByteArray& blob, int p, int end, quint8* tag, int* start, int* stop)
{
    if (p + 2 > end)
        return false;
    *tag = quint8(blob.at(p));
    const quint8 first = quint8(blob.at(p + 1));
    quint64 length = first;
    *start = p + 2;
    if (first >= 0x80) {
        const int octets = first & 0x7F;
        if (octets == 0 || octets > 4 || p + 2 + octets > end || blob.at(p + 2) == 0)
            return false;
        length = 0;
        for (int i = 0; i < octets; ++i)
            length = (length << 8) | quint8(blob.at(p + 2 + i));
        if (length < 0x80)
            return false;
        *start += octets;
    }
    if (quint64(*start) + length > quint64(end))
        return false;
    *stop = *start + int(length);
    return true;
}

// r || s by the rule, written out again apart from the DER reader: 64
// octets are r || s as they are; anything else must be a SEQUENCE of exactly
// two INTEGERs, in DER headers, with nothing after it, each of at least one
// octet and at most 32 once its leading zero octets are dropped, read as
// unsigned numbers and left-padded to 32. Empty otherwise.
QByteArray ruleRs(const QByteArray& blob)
{
    if (blob.size() == 64)
        return blob;
    quint8 tag = 0;
    int start = 0;
    int stop = 0;
    if (!derElement(blob, 0, blob.size(), &tag, &start, &stop) || tag != 0x30 || stop != blob.size())
        return QByteArray();
    QByteArray rs;
    int p = start;
    for (int i = 0; i < 2; ++i) {
        int from = 0;
        if (!derElement(blob, p, stop, &tag, &from, &p) || tag != 0x02 || from == p)
            return QByteArray();
        while (from < p && blob.at(from) == 0)
            ++from;
        if (p - from > 32)
            return QByteArray();
        rs += QByteArray(32 - (p - from), '\0') + blob.mid(from, p - from);
    }
    return p == stop ? rs : QByteArray();
}

// The DER OpenSSL writes for the numbers r || s.
QByteArray canonicalDer(const QByteArray& rs)
{
    const unsigned char* octets = reinterpret_cast<const unsigned char*>(rs.constData());
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(octets, 32, nullptr);
    BIGNUM* s = BN_bin2bn(octets + 32, 32, nullptr);
    check(sig && r && s && ECDSA_SIG_set0(sig, r, s) == 1);
    unsigned char* encoded = nullptr;
    const int length = i2d_ECDSA_SIG(sig, &encoded);
    check(length > 0);
    const QByteArray der(reinterpret_cast<const char*>(encoded), length);
    OPENSSL_free(encoded);
    ECDSA_SIG_free(sig);
    return der;
}

void run(const QByteArray& blob)
{
    Ans1Reader reader;
    reader.OpenData(blob);
    const bool sound = reader.IsDataOK();
    check(reader.GetHeader());
    walk(reader, reader.GetHeader(), 0);
    if (sound)
        check(reader.GetHeader()->GetDataTotal()
              == blob.left(int(reader.GetHeader()->GetTotalLength())));

    QString carried;
    const QSharedPointer<Asn1Object> hash =
        Asn1Object::CreateObject(reader.GetNode(OfdSignItemId_2020::DataHash));
    if (hash)
        carried = QString::fromLatin1(hash->ToByteArray().toBase64());
    OfdSignedValue value;
    value.SetOriginDocDataHash(carried);
    value.ParseData(blob);
    value.GetSealSignTime();
    check(value.GetSignDataType() != 0 || !value.IsParseOK());

    // r || s as the rule reads them, or nothing at all; the same numbers
    // written as exact DER read back alike (unless that DER is 64 octets,
    // which are r || s themselves).
    const QByteArray rs = AdjustSignValue(blob);
    check(rs == ruleRs(blob));
    check(rs.isEmpty() || rs.size() == 64);
    if (!rs.isEmpty()) {
        const QByteArray der = canonicalDer(rs);
        check(der.size() == 64 || AdjustSignValue(der) == rs);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray blob(reinterpret_cast<const char*>(data), int(size));
    run(blob);
    // Every node is gone with its tree: no reference cycles.
    check(Ans1BerNodeReader::Ans1BerNodeNewCount == 0);
    return 0;
}
