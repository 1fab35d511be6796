#include "sign/ofdsignaturereference.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdxmlsignature.h"
#include "sign/signatureparamdefine.h"
#include "sign/sm3.h"

OfdSignatureReferenceManage::OfdSignatureReferenceManage() = default;

void OfdSignatureReferenceManage::ParseXml(const QSharedPointer<XmlNode>& node)
{
    checkMethod = node->GetAttr(OfdXmlName::CheckMethod);
    references.clear();
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() != OfdXmlName::Reference)
            continue;
        QSharedPointer<OfdSignatureReference> reference =
            QSharedPointer<OfdSignatureReference>::create();
        const QString fileRef = child->GetAttr(OfdXmlName::FileRef);
        reference->filePath = xmlSignature ? xmlSignature->GetOfdFullPath(fileRef) : fileRef;
        const QSharedPointer<XmlNode> value = child->GetChildByName(OfdXmlName::CheckValue);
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
    if (!IsSm3())
        return SignCheck_Unsupported;
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    // Nothing signed is nothing verified.
    if (!document || references.isEmpty())
        return SignCheck_Failed;
    bool ok = true;
    for (const QSharedPointer<OfdSignatureReference>& reference : references) {
        if (reference->state == OfdSignatureReference::NotChecked) {
            // The exact entry bytes, as the package holds them.
            const QByteArray bytes = document->GetFileContent(reference->filePath);
            if (bytes.isEmpty()) {
                reference->state = OfdSignatureReference::FileMissing;
            } else {
                reference->computedDigest = QString::fromLatin1(sm3_digest(bytes).toBase64());
                reference->state = reference->computedDigest == reference->expectedDigest
                                       ? OfdSignatureReference::DigestMatches
                                       : OfdSignatureReference::DigestDiffers;
            }
        }
        if (reference->state != OfdSignatureReference::DigestMatches)
            ok = false;
    }
    return ok ? SignCheck_OK : SignCheck_Failed;
}
