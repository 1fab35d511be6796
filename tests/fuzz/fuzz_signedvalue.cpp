// Feeds arbitrary bytes to the DER reader, to every typed value it can make,
// and to the signed-value verification (with the data hash the input itself
// carries, so that the certificate and signature steps are reached too).
// Besides memory errors it stops on broken tree invariants.

#include "sign/ans1bernodereader.h"
#include "sign/asn1object.h"
#include "sign/ofdsignedvalue.h"

#include <QtGlobal>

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

    // r || s, or nothing at all.
    const QByteArray rs = AdjustSignValue(blob);
    check(rs.isEmpty() || rs.size() == 64);
    check(blob.size() != 64 || rs == blob);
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
