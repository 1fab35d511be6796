/*
 * Reads a signature's References into one record per Reference, with each FileRef resolved to a
 * package path, and checks each record against the SM3 digest of that entry's bytes. Digests come
 * from an OfdReferenceDigests, which may be shared. It caches by entry position when the document
 * has a package reader, else by path. A reference's state, once set, is kept, so a later check
 * reads no file. SetFileManage and SetXmlSignature must come before ParseXml for FileRef to be
 * resolved.
 */
#include "sign/ofdsignaturereference.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdxmlsignature.h"
#include "sign/signatureparamdefine.h"
#include "sign/sm3.h"

QString OfdReferenceDigests::Digest(const QSharedPointer<OfdFileManageBase>& document, const QString& path)
{
    // One entry, one digest: kept by the entry a lookup of path finds. A name
    // that finds none reads as nothing.
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    const int entry = reader ? reader->FindEntry(path) : -1;
    // An unknown name is neither cached nor counted; CheckState then marks the reference
    // FileMissing.
    if (reader && entry < 0)
        return QString();
    QHash<int, QString>::const_iterator byEntryFound = byEntry.constFind(entry);
    if (reader && byEntryFound != byEntry.constEnd())
        return byEntryFound.value();
    QHash<QString, QString>::const_iterator byPathFound = byPath.constFind(path);
    // The path map is used only without a reader, so the two maps never mix keys.
    if (!reader && byPathFound != byPath.constEnd())
        return byPathFound.value();
    // The exact entry bytes, as the package holds them (a large entry is
    // not kept by the reader, and only its digest here).
    const QByteArray bytes = document->GetFileContent(path);
    // An empty result is cached too, so a missing or empty entry is read once.
    const QString digest = bytes.isEmpty() ? QString() : QString::fromLatin1(sm3_digest(bytes).toBase64());
    ++digested;
    if (reader)
        byEntry.insert(entry, digest);
    else
        byPath.insert(path, digest);
    return digest;
}

OfdSignatureReferenceManage::OfdSignatureReferenceManage() = default;

void OfdSignatureReferenceManage::ParseXml(const QSharedPointer<XmlNode>& node)
{
    checkMethod = node->GetAttr(OfdXmlName::CheckMethod);
    // Parsing again replaces every reference and drops their states.
    references.clear();
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    // The reader is null when the document is gone or has none; paths are then resolved with
    // GetOfdFullPath.
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : QSharedPointer<OfdFileReader>();
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() != OfdXmlName::Reference)
            continue;
        QSharedPointer<OfdSignatureReference> reference =
            QSharedPointer<OfdSignatureReference>::create();
        const QString fileRef = child->GetAttr(OfdXmlName::FileRef);
        // The entry as the signing named it, blanks at the end of its name
        // included.
        if (!xmlSignature)
            reference->filePath = fileRef;
        else if (reader)
            reference->filePath = reader->ReferencedPath(xmlSignature->GetCurrentFilePath(), fileRef);
        else
            reference->filePath = xmlSignature->GetOfdFullPath(fileRef);
        const QSharedPointer<XmlNode> value = child->GetChildByName(OfdXmlName::CheckValue);
        // Without a CheckValue the expected digest stays empty, and a non-empty computed digest
        // never equals it, so the reference reads DigestDiffers.
        if (value)
            reference->expectedDigest = value->GetText();
        references.append(reference);
    }
}

bool OfdSignatureReferenceManage::IsSm3() const
{
    return SignatureParamDefine::IsSm3Method(checkMethod);
}

EN_SignCheckState OfdSignatureReferenceManage::CheckState()
{
    // The method is tested first, so no entry is read for another method.
    if (!IsSm3())
        return SignCheck_Unsupported;
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    // Nothing signed is nothing verified.
    if (!document || references.isEmpty())
        return SignCheck_Failed;
    // A cache of its own is made only when none was shared.
    if (!digests)
        digests = QSharedPointer<OfdReferenceDigests>::create();
    bool ok = true;
    for (const QSharedPointer<OfdSignatureReference>& reference : references) {
        // Only unchecked references are digested, so a second call returns the same result without
        // reading.
        if (reference->state == OfdSignatureReference::NotChecked) {
            const QString digest = digests->Digest(document, reference->filePath);
            if (digest.isEmpty()) {
                reference->state = OfdSignatureReference::FileMissing;
            } else {
                reference->computedDigest = digest;
                // An exact text comparison: the CheckValue must match the base64 character for
                // character.
                reference->state = reference->computedDigest == reference->expectedDigest
                                       ? OfdSignatureReference::DigestMatches
                                       : OfdSignatureReference::DigestDiffers;
            }
        }
        // The loop goes on after a failure so every reference gets a state to show.
        if (reference->state != OfdSignatureReference::DigestMatches)
            ok = false;
    }
    // With three references where two match and one is FileMissing, the result is Failed.
    return ok ? SignCheck_OK : SignCheck_Failed;
}
