#include "ofd/writer/ofdcreatorsignatures.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"

OfdCreatorSignatures::OfdCreatorSignatures() = default;
OfdCreatorSignatures::~OfdCreatorSignatures() = default;

void OfdCreatorSignatures::Init()
{
    FillHeader(rootNode);
    rootNode->ResetNodeId();
}

void OfdCreatorSignatures::FillHeader(const QSharedPointer<XmlNode>& root)
{
    root->SetName(QStringLiteral("Signatures"));
    SetOfdNameSpace(root);
}

void OfdCreatorSignatures::AddSignature(const QSharedPointer<OfdSignatureInfoOfMerge>& signature)
{
    signatures.append(signature);
    const int n = signatures.size() - 1;
    const QString rootDir = GetRootDir();
    const QString id = creator->GetNewSignId();
    QSharedPointer<XmlNode> entry = rootNode->AddChildByName(QStringLiteral("Signature"), true);

    const QString folder = QStringLiteral("%1/Signs/Sign_%2/").arg(rootDir).arg(n);
    signature->signaturePath = folder + QStringLiteral("Signature.xml");
    if (!signature->seal.isEmpty())
        signature->sealPath = folder + QStringLiteral("Seal.esl");
    if (!signature->signedValue.isEmpty())
        signature->signedValuePath = folder + QStringLiteral("SignedValue.dat");

    const QSharedPointer<XmlNode> root = signature->signature;
    if (const QSharedPointer<XmlNode> value = root->GetChildByName(QStringLiteral("SignedValue")))
        value->SetText(signature->signedValuePath);
    if (!signature->sealPath.isEmpty()) {
        const QSharedPointer<XmlNode> base =
            root->GetChildByName(QStringLiteral("SignedInfo"), QStringLiteral("Seal"));
        if (base && base->GetChildByName(QStringLiteral("BaseLoc")))
            base->GetChildByName(QStringLiteral("BaseLoc"))->SetText(signature->sealPath);
    }

    entry->AddAttr(QStringLiteral("BaseLoc"), signature->signaturePath);
    entry->AddAttr(QStringLiteral("ID"), id);
    if (!signature->type.isEmpty())
        entry->AddAttr(QStringLiteral("Type"), signature->type);
}

QList<QSharedPointer<OfdFileInfo> > OfdCreatorSignatures::GetFileInfo()
{
    QList<QSharedPointer<OfdFileInfo> > files;
    if (signatures.isEmpty())
        return files;
    files = OfdCreatorFile::GetFileInfo();
    for (const QSharedPointer<OfdSignatureInfoOfMerge>& signature : qAsConst(signatures)) {
        files.append(QSharedPointer<OfdFileInfo>::create(signature->signaturePath,
                                                         signature->signature->CreateXml(true).toUtf8()));
        if (!signature->signedValue.isEmpty())
            files.append(QSharedPointer<OfdFileInfo>::create(signature->signedValuePath, signature->signedValue));
        if (!signature->seal.isEmpty())
            files.append(QSharedPointer<OfdFileInfo>::create(signature->sealPath, signature->seal));
    }
    return files;
}
