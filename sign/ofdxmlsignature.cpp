#include "sign/ofdxmlsignature.h"

#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"

// ---- OfdXmlSignature

OfdXmlSignature::OfdXmlSignature() = default;
OfdXmlSignature::~OfdXmlSignature() = default;

bool OfdXmlSignature::PasrseXml(QByteArray bytes)
{
    rawData = bytes;
    if (!OfdXml::PasrseXml(bytes))
        return false;
    for (const QSharedPointer<XmlNode>& child : nodeHeader->GetChildren()) {
        if (child->GetName() == OfdXmlName::SignedInfo)
            ParseSignedInfo(child);
        else if (child->GetName() == OfdXmlName::SignedValue)
            signedValuePath = GetOfdFullPath(child->GetText());
    }
    return true;
}

void OfdXmlSignature::ParseSignedInfo(const QSharedPointer<XmlNode>& node)
{
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() == OfdXmlName::StampAnnot) {
            ParseStampAnnot(child);
        } else if (child->GetName() == OfdXmlName::Seal) {
            const QSharedPointer<XmlNode> base = child->GetChildByName(OfdXmlName::BaseLoc);
            if (!base.isNull())
                sealPath = GetOfdFullPath(base->GetText());
        }
    }
}

void OfdXmlSignature::ParseStampAnnot(const QSharedPointer<XmlNode>& node)
{
    QSharedPointer<OfdSignatureStampAnnot> stamp = QSharedPointer<OfdSignatureStampAnnot>::create();
    stamp->Boundary = node->GetAttr(OfdXmlName::Boundary);
    stamp->PageRef = node->GetAttr(OfdXmlName::PageRef);
    stamp->ID = node->GetAttr(OfdXmlName::ID);
    stamp->Clip = node->GetAttr(OfdXmlName::Clip);
    stamps.append(stamp);
}

int OfdXmlSignature::GetStampAnnot(int pageId,
                                   QList<QSharedPointer<OfdSignatureStampAnnot> >& list) const
{
    int appended = 0;
    for (const QSharedPointer<OfdSignatureStampAnnot>& stamp : stamps) {
        if (pageId <= 0 || OfdHelper::StringToInt(stamp->PageRef) == pageId) {
            list.append(stamp);
            ++appended;
        }
    }
    return appended;
}

bool OfdXmlSignature::IsShowInPage(int pageId) const
{
    QList<QSharedPointer<OfdSignatureStampAnnot> > found;
    return GetStampAnnot(pageId, found) > 0;
}

// ---- OfdXmlSignatureManage

OfdXmlSignatureManage::OfdXmlSignatureManage() = default;
OfdXmlSignatureManage::~OfdXmlSignatureManage() = default;

bool OfdXmlSignatureManage::PasrseXml(QByteArray bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    int index = 0;
    for (const QSharedPointer<XmlNode>& child : nodeHeader->GetChildren()) {
        if (child->GetName() == OfdXmlName::Signature)
            ParseSignature(child, index++);
    }
    return true;
}

void OfdXmlSignatureManage::ParseSignature(const QSharedPointer<XmlNode>& node, int index)
{
    const QString id = node->GetAttr_ID();
    const QString path = GetOfdFullPath(node->GetAttr_BaseLoc());
    const QByteArray bytes = GetFileContent(path);
    if (bytes.isEmpty())
        return;
    QSharedPointer<OfdXmlSignature> signature = QSharedPointer<OfdXmlSignature>::create();
    signature->SetCurrentFileIndex(currentFileIndex);
    signature->SetCurrentFilePath(path);
    signature->SetFileManage(GetFileManage());
    signature->SetSignatureIndex(index);
    signature->SetSignatureId(id);
    signature->PasrseXml(bytes);
    signatures.append(signature);
}

int OfdXmlSignatureManage::GetSignature(int pageId,
                                        QList<QSharedPointer<OfdXmlSignature> >& list) const
{
    for (const QSharedPointer<OfdXmlSignature>& signature : signatures) {
        if (signature->IsShowInPage(pageId))
            list.append(signature);
    }
    return list.size();
}

int OfdXmlSignatureManage::GetAllSignature(QList<QSharedPointer<OfdXmlSignature> >& list) const
{
    list.append(signatures);
    return list.size();
}
