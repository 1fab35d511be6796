/*
 * Reads OFD signature parts and the document's list of signatures, and verifies them.
 * OfdXmlSignatureManage parses the list and makes one OfdXmlSignature for each distinct signature
 * part, up to MaxSignatures, all sharing one reference-digest object. Each OfdXmlSignature reads
 * its SignedInfo, loads its signed value and its seal, and on request builds an
 * OfdSignatureCheckInfo that combines the reference digests, the signed value and the seal's
 * checks, with reasons for failed or uncheckable parts. CheckSignatures folds every signature's
 * outcome into one result, and the stamp and seal-item methods feed the page display.
 */
#include "sign/ofdxmlsignature.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdfileparsemanage.h"
#include "sign/ofdgraphicsseal.h"
#include "sign/ofdsignaturereference.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdsignedvalue.h"
#include "sign/ofdx509certificate.h"
#include "sign/sm3.h"

#include <QDebug>

// ---- OfdSignatureProvider

void OfdSignatureProvider::ParseXml(const QSharedPointer<XmlNode>& node)
{
    Company = node->GetAttr(OfdXmlName::Company);
    Version = node->GetAttr(OfdXmlName::Version);
    ProviderName = node->GetAttr(OfdXmlName::ProviderName);
}

// ---- OfdXmlSignature

OfdXmlSignature::OfdXmlSignature() = default;
OfdXmlSignature::~OfdXmlSignature() = default;

bool OfdXmlSignature::PasrseXml(QByteArray bytes)
{
    // rawData is kept as given, before parsing, because the signed value's data hash is taken over
    // these exact bytes.
    rawData = bytes;
    if (!OfdXml::PasrseXml(bytes))
        return false;
    // Children are handled in document order; the seal is read only after all of them, because its
    // location may come from SignedInfo or from the signed value.
    for (const QSharedPointer<XmlNode>& child : nodeHeader->GetChildren()) {
        if (child->GetName() == OfdXmlName::SignedInfo) {
            ParseSignedInfo(child);
        } else if (child->GetName() == OfdXmlName::SignedValue) {
            // A second SignedValue element changes the path, but ParseSignDataInner keeps the
            // value it already parsed.
            signedValuePath = GetOfdFullPath(child->GetText());
            ParseSignDataInner();
        }
    }
    ParseSeal();
    return true;
}

void OfdXmlSignature::ParseSignedInfo(const QSharedPointer<XmlNode>& node)
{
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        const QString name = child->GetName();
        if (name == OfdXmlName::Provider) {
            // A repeated Provider replaces the earlier one.
            provider = QSharedPointer<OfdSignatureProvider>::create();
            provider->ParseXml(child);
        } else if (name == OfdXmlName::SignatureMethod) {
            signatureMethod = child->GetText();
        } else if (name == OfdXmlName::SignatureDateTime) {
            signatureDateTime = child->GetText();
        } else if (name == OfdXmlName::References) {
            // The references get the document, this signature and the shared digest object before
            // ParseXml runs.
            references = QSharedPointer<OfdSignatureReferenceManage>::create();
            references->SetFileManage(GetFileManage());
            references->SetXmlSignature(this);
            references->SetDigests(referenceDigests);
            references->ParseXml(child);
        } else if (name == OfdXmlName::StampAnnot) {
            ParseStampAnnot(child);
        } else if (name == OfdXmlName::Seal) {
            // Only the BaseLoc child of Seal is read; an empty sealPath means GetSealData takes
            // the seal from the signed value.
            const QSharedPointer<XmlNode> base = child->GetChildByName(OfdXmlName::BaseLoc);
            if (!base.isNull())
                sealPath = GetOfdFullPath(base->GetText());
        }
    }
}

void OfdXmlSignature::ParseStampAnnot(const QSharedPointer<XmlNode>& node)
{
    // Attributes are kept as text; PageRef becomes a number only when stamps are matched to pages.
    QSharedPointer<OfdSignatureStampAnnot> stamp = QSharedPointer<OfdSignatureStampAnnot>::create();
    stamp->Boundary = node->GetAttr(OfdXmlName::Boundary);
    stamp->PageRef = node->GetAttr(OfdXmlName::PageRef);
    stamp->ID = node->GetAttr(OfdXmlName::ID);
    stamp->Clip = node->GetAttr(OfdXmlName::Clip);
    stamps.append(stamp);
}

bool OfdXmlSignature::ParseSignDataInner()
{
    // Parsed once: later calls just report the first parse's result, whatever the path is now.
    if (signedValue)
        return signedValue->IsParseOK();
    if (signedValuePath.isEmpty())
        return false;
    const QByteArray bytes = GetFileContent(signedValuePath);
    // A missing or empty file leaves signedValue null, which GetCheckInfo reports as a missing
    // signed value.
    if (bytes.isEmpty())
        return false;
    signedValue = QSharedPointer<OfdSignedValue>::create();
    // The signed value covers this part's exact bytes.
    signedValue->SetOriginDocDataHash(QString::fromLatin1(sm3_digest(rawData).toBase64()));
    signedValue->ParseData(bytes);
    return signedValue->IsParseOK();
}

bool OfdXmlSignature::IsSignDataOK()
{
    // signedValueState caches the answer: 0 not yet asked, 1 failed, 2 parsed, so this method runs
    // the parse at most once.
    if (signedValueState == 0)
        signedValueState = ParseSignDataInner() ? 2 : 1;
    return signedValueState == 2;
}

QByteArray OfdXmlSignature::GetSealData()
{
    // A seal file named in SignedInfo wins over the seal inside the signed value; an unreadable
    // file gives empty data with no fallback to the signed value.
    if (!sealPath.isEmpty())
        return GetFileContent(sealPath);
    ParseSignDataInner();
    return signedValue ? signedValue->GetSealData() : QByteArray();
}

void OfdXmlSignature::ParseSeal()
{
    const QByteArray data = GetSealData();
    if (data.isEmpty())
        return;
    seal = QSharedPointer<OfdSignatureSeal>::create();
    // A seal without a picture still answers its properties.
    seal->ParseSeal(data);
}

void OfdXmlSignature::CheckSeal()
{
    sealChecked = true;
    // Reset so that a repeated check keeps nothing from the previous run.
    sealCheck = OfdSealCheckInfo();
    // Values of another kind carry no seal, so the seal is unsupported rather than failed.
    if (IsOtherKindOfValue()) {
        sealCheck.state = SignCheck_Unsupported;
        return;
    }
    // The seal that counts is the one inside the signed value: the signature
    // covers it.
    const QByteArray signedSeal = signedValue ? signedValue->GetSealData() : QByteArray();
    // Here the part states keep their defaults; FailedParts tells this case by makerSignature
    // still being SignCheck_NotDone.
    if (signedSeal.isEmpty()) {
        sealCheck.state = SignCheck_Failed;
        return;
    }
    QSharedPointer<OfdSignatureSeal> checked = seal;
    // The parsed display seal is reused only when its bytes equal the signed seal; otherwise the
    // signed bytes are parsed anew, so the checks below run only on the seal the signature covers.
    if (!checked || checked->GetRawData() != signedSeal) {
        checked = QSharedPointer<OfdSignatureSeal>::create();
        checked->ParseSeal(signedSeal);
    }
    // A separate seal file is what is shown: it must be the signed seal, or
    // any picture could be shown over a valid signature. With a seal path the
    // shown seal was parsed from that file's bytes (none when it was empty).
    if (sealPath.isEmpty())
        sealCheck.sealFile = SignCheck_NotApplicable;
    else
        sealCheck.sealFile =
            seal && seal->GetRawData() == signedSeal ? SignCheck_OK : SignCheck_Failed;
    const OfdX509Certificate maker = checked->GetMakerCertificate();
    sealCheck.makerSignature = checked->CheckMakerSignature(maker);
    // signedValue cannot be null here, since signedSeal is empty without it.
    sealCheck.validity = checked->CheckValidity(signedValue->GetSignTime());
    sealCheck.signerListed = checked->CheckSignerListed(signedValue->GetCertData());
    sealCheck.maker = maker.GetSubjectName();
    sealCheck.state = CombinedSignCheckState(
        {sealCheck.sealFile, sealCheck.makerSignature, sealCheck.validity, sealCheck.signerListed});
}

EN_SignCheckState OfdXmlSignature::GetHashCheckState()
{
    // A signature without a References element counts as a failed digest check.
    return references ? references->CheckState() : SignCheck_Failed;
}

bool OfdXmlSignature::IsOtherKindOfValue() const
{
    // Sound DER without the fields of a seal signature: a CMS signature or a
    // bare SM2 signature, which this reader does not verify.
    return signedValue && signedValue->GetSignDataType() != 0
           && signedValue->GetSealData().isEmpty();
}

int OfdXmlSignature::GetSignDataType() const
{
    return signedValue ? signedValue->GetSignDataType() : 0;
}

QString OfdXmlSignature::GetSignDataTypeDes() const
{
    // A CMS signature reads as two elements like GM/T 0031-2014, but is none.
    if (IsOtherKindOfValue())
        return QStringLiteral("未知的签章标准");
    switch (GetSignDataType()) {
    case 1:
        return QStringLiteral("GM/T 0031-2014");
    case 2:
        return QStringLiteral("GB/T 38540-2020");
    default:
        return QStringLiteral("未知的签章标准");
    }
}

QSharedPointer<OfdSignatureCheckInfo> OfdXmlSignature::GetCheckInfo()
{
    // A part without a root element was never read: its seal stays unchecked.
    if (!sealChecked && nodeHeader)
        CheckSeal();
    QSharedPointer<OfdSignatureCheckInfo> info = QSharedPointer<OfdSignatureCheckInfo>::create();
    info->signatureIndex = signatureIndex;
    info->signatureId = signatureId;
    info->signedValuePath = signedValuePath;
    info->stampCount = stamps.size();
    if (!stamps.isEmpty()) {
        // Only the first stamp gives the page and boundary shown; stampCount tells of the others.
        // A non-positive pageId or no document gives pageIndex -1.
        info->pageId = OfdHelper::StringToInt(stamps.first()->PageRef);
        const QSharedPointer<OfdFileManageBase> document = GetFileManage();
        info->pageIndex = document && info->pageId > 0 ? document->GetPageIndex(info->pageId) : -1;
        info->boundary = stamps.first()->Boundary;
    }
    if (seal) {
        info->sealName = seal->GetSealName();
        info->sealId = seal->GetEsID();
    }
    if (signedValue) {
        // The signer's name comes from the certificate in the signed value; an unreadable
        // certificate leaves it empty.
        OfdX509Certificate signer;
        signer.ParseData(signedValue->GetCertData());
        info->signer = signer.GetSubjectName();
        info->signTime = signedValue->GetSealSignTime();
    }
    // A value of another kind can read like a standard but is reported as 0.
    info->standard = IsOtherKindOfValue() ? 0 : GetSignDataType();
    info->standardText = GetSignDataTypeDes();

    info->references = GetHashCheckState();
    // Order matters: a parsed value is OK; no value at all is missing; a value of another kind or
    // one whose algorithm was not checked is unsupported; anything else failed.
    if (IsSignDataOK())
        info->signedValue = SignCheck_OK;
    else if (!signedValue)
        info->signedValue = SignCheck_Missing; // a broken signature, not another kind
    else if (IsOtherKindOfValue() || signedValue->IsUncheckedAlgorithmOnly())
        info->signedValue = SignCheck_Unsupported;
    else
        info->signedValue = SignCheck_Failed;
    info->seal = sealCheck;
    info->outcome = CombinedSignCheckState({info->references, info->signedValue, sealCheck.state});
    // Reasons are gathered only for the outcome reached: uncheckable parts when unsupported,
    // failed parts when failed.
    if (info->outcome == SignCheck_Unsupported)
        info->uncheckable = UncheckableParts(*info);
    else if (info->outcome == SignCheck_Failed)
        info->failed = FailedParts(*info);
    info->result = info->outcome == SignCheck_OK;
    info->resultText = SignCheckOutcomeText(info->outcome);
    return info;
}

QStringList OfdXmlSignature::UncheckableParts(const OfdSignatureCheckInfo& info) const
{
    QStringList parts;
    // Reasons follow the order references, signed value, seal maker, signer list; a blank digest
    // method gets its own wording.
    if (info.references == SignCheck_Unsupported) {
        const QString method = references ? references->GetCheckMethod().trimmed() : QString();
        parts << (method.isEmpty() ? QStringLiteral("未写明摘要算法")
                                   : QStringLiteral("不支持的摘要算法：%1").arg(OfdX509Certificate::AlgorithmName(method)));
    }
    if (info.signedValue == SignCheck_Unsupported) {
        // A value of another kind carries no seal of its own to check.
        if (signedValue->IsBareSignature())
            return parts << QStringLiteral("签名值中没有签名者证书");
        if (IsOtherKindOfValue())
            return parts << QStringLiteral("不支持的签名值格式");
        parts << QStringLiteral("不支持的签名算法：%1")
                     .arg(OfdX509Certificate::AlgorithmName(signedValue->GetSignatureAlgorithm()));
    }
    if (info.seal.makerSignature == SignCheck_Unsupported) {
        const QString algorithm = seal ? seal->GetMakerAlgorithm() : QString();
        parts << QStringLiteral("不支持的印章签名算法：%1").arg(OfdX509Certificate::AlgorithmName(algorithm));
    }
    if (info.seal.signerListed == SignCheck_Unsupported)
        parts << QStringLiteral("无法读取印章的签章人证书列表");
    return parts;
}

namespace {

// One reason for each of the first few paths (named: "...：%1"), then one
// for how many more there are (rest: "另有%1个..."): each fits a row of the
// seal's tip.
QStringList NamedFiles(const QStringList& paths, const QString& named, const QString& rest)
{
    // Example: five changed paths give three named rows and "另有2个文件已被修改"; three or fewer give one
    // row each and no count.
    const int shown = 3;
    QStringList reasons;
    for (const QString& path : paths.mid(0, shown))
        reasons << named.arg(path);
    if (paths.size() > shown)
        reasons << rest.arg(paths.size() - shown);
    return reasons;
}

// A check that was made and did not hold.
bool CheckFailed(EN_SignCheckState state)
{
    return state == SignCheck_Failed || state == SignCheck_Unreadable || state == SignCheck_Missing;
}

} // namespace

QStringList OfdXmlSignature::FailedParts(const OfdSignatureCheckInfo& info) const
{
    QStringList parts;
    QStringList changed;
    QStringList missing;
    // The signature part itself is what the signed value's data hash covers.
    if (info.signedValue == SignCheck_Failed && signedValue->HasDataHash() && !signedValue->IsDataHashOK())
        changed << GetCurrentFilePath();
    if (CheckFailed(info.references)) {
        const QList<QSharedPointer<OfdSignatureReference> > list =
            references ? references->GetReferences() : QList<QSharedPointer<OfdSignatureReference> >();
        // A failed reference check with no references at all still gets a reason rather than none.
        if (list.isEmpty())
            parts << QStringLiteral("签名没有引用任何文件");
        for (const QSharedPointer<OfdSignatureReference>& reference : list) {
            // Only references with a differing digest or a missing file are named; other reference
            // states add no row.
            if (reference->state == OfdSignatureReference::DigestDiffers)
                changed << reference->filePath;
            else if (reference->state == OfdSignatureReference::FileMissing)
                missing << reference->filePath;
        }
    }
    parts << NamedFiles(changed, QStringLiteral("文件已被修改：%1"), QStringLiteral("另有%1个文件已被修改"));
    parts << NamedFiles(missing, QStringLiteral("签名的文件不存在：%1"), QStringLiteral("另有%1个签名的文件不存在"));
    // A changed signature part is already named among the changed files, so the general
    // signed-value failure is added only when the data hash holds or is absent.
    if (info.signedValue == SignCheck_Missing)
        parts << (signedValuePath.isEmpty() ? QStringLiteral("签名中没有签名值")
                                            : QStringLiteral("签名值文件不存在：%1").arg(signedValuePath));
    else if (info.signedValue == SignCheck_Failed && (!signedValue->HasDataHash() || signedValue->IsDataHashOK()))
        parts << QStringLiteral("签名值验证失败");
    const OfdSealCheckInfo& sealInfo = info.seal;
    // Without a seal in the signed value none of the seal's checks was made.
    if (sealInfo.state == SignCheck_Failed && sealInfo.makerSignature == SignCheck_NotDone && signedValue)
        parts << QStringLiteral("签名值中没有印章");
    if (sealInfo.sealFile == SignCheck_Failed)
        parts << QStringLiteral("印章文件与签名中的印章不一致：%1").arg(sealPath);
    if (CheckFailed(sealInfo.makerSignature))
        parts << QStringLiteral("印章的制作者签名验证失败");
    // Failed means the time was read and lies outside the seal's validity; the other failing
    // states mean the time or validity could not be read.
    if (sealInfo.validity == SignCheck_Failed)
        parts << QStringLiteral("签章时间不在印章有效期内");
    else if (CheckFailed(sealInfo.validity))
        parts << QStringLiteral("无法读取签章时间或印章有效期");
    if (CheckFailed(sealInfo.signerListed))
        parts << QStringLiteral("签章人证书不在印章的签章人证书列表中");
    return parts;
}

int OfdXmlSignature::GetStampAnnot(int pageId,
                                   QList<QSharedPointer<OfdSignatureStampAnnot> >& list) const
{
    int appended = 0;
    for (const QSharedPointer<OfdSignatureStampAnnot>& stamp : stamps) {
        // A pageId of 0 or less matches every stamp.
        if (pageId <= 0 || OfdHelper::StringToInt(stamp->PageRef) == pageId) {
            list.append(stamp);
            ++appended;
        }
    }
    // Counts only the stamps appended here, not the list's whole size.
    return appended;
}

bool OfdXmlSignature::IsShowInPage(int pageId) const
{
    QList<QSharedPointer<OfdSignatureStampAnnot> > found;
    return GetStampAnnot(pageId, found) > 0;
}

// ---- OfdXmlSignatureManage

OfdXmlSignatureManage::OfdXmlSignatureManage()
    : referenceDigests(QSharedPointer<OfdReferenceDigests>::create())
{
}

OfdXmlSignatureManage::~OfdXmlSignatureManage() = default;

bool OfdXmlSignatureManage::PasrseXml(QByteArray bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    // index counts every Signature element, the ones skipped below included, so a signature's
    // index is its position in the list file.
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
    // Made at the first signature, from the document's file reader, or with a null reader when
    // there is no document.
    if (namedParts.isNull()) {
        const QSharedPointer<OfdFileManageBase> document = GetFileManage();
        namedParts.reset(new OfdNamedParts(document ? document->GetFileReader() : QSharedPointer<OfdFileReader>()));
    }
    // The same part again adds nothing: the one signature is listed once.
    if (!namedParts->IsFirstMention(path))
        return;
    // Past MaxSignatures nothing more is read; the flag and the warning are set once, and only for
    // a part that exists, so names of absent files do not count as unread signatures.
    if (signatures.size() >= MaxSignatures()) {
        if (!unreadSignatures && namedParts->Exists(path)) {
            unreadSignatures = true;
            qCWarning(lcSign) << "signature list names more than" << MaxSignatures()
                              << "signatures: the rest are not read";
        }
        return;
    }
    const QByteArray bytes = GetXmlFileContent(path);
    // An empty or unreadable part is dropped with no entry, and its index is not given to the next
    // one.
    if (bytes.isEmpty())
        return;
    QSharedPointer<OfdXmlSignature> signature = QSharedPointer<OfdXmlSignature>::create();
    signature->SetSignatureIndex(index);
    signature->SetSignatureId(id);
    // Every signature of this list shares the one OfdReferenceDigests object.
    signature->SetReferenceDigests(referenceDigests);
    ParseChildPart(*signature, path, bytes);
    signatures.append(signature);
}

int OfdXmlSignatureManage::GetSignature(int pageId,
                                        QList<QSharedPointer<OfdXmlSignature> >& list) const
{
    for (const QSharedPointer<OfdXmlSignature>& signature : signatures) {
        if (signature->IsShowInPage(pageId))
            list.append(signature);
    }
    // The count includes any entries the list already held.
    return list.size();
}

int OfdXmlSignatureManage::GetAllSignature(QList<QSharedPointer<OfdXmlSignature> >& list) const
{
    list.append(signatures);
    return list.size();
}

QList<QSharedPointer<OfdXmlSignature> > OfdXmlSignatureManage::GetSignaturesCoveringList() const
{
    QList<QSharedPointer<OfdXmlSignature> > covering;
    for (const QSharedPointer<OfdXmlSignature>& signature : signatures) {
        const QSharedPointer<OfdSignatureReferenceManage> references = signature->GetReferences();
        if (references.isNull())
            continue;
        for (const QSharedPointer<OfdSignatureReference>& reference : references->GetReferences()) {
            // A signature is listed once, however many of its references name the current file.
            if (IsOfdFilePathEqual(reference->filePath, GetCurrentFilePath())) {
                covering.append(signature);
                break;
            }
        }
    }
    return covering;
}

EN_SignCheckResult OfdXmlSignatureManage::CheckSignatures()
{
    checkResults.clear();
    // With no signatures the stored results stay empty.
    if (signatures.isEmpty())
        return SignCheckResult_NoSignature;
    // What was not read was not verified, nor did it fail.
    QList<EN_SignCheckState> outcomes;
    if (unreadSignatures)
        outcomes << SignCheck_Unsupported;
    for (const QSharedPointer<OfdXmlSignature>& signature : signatures) {
        // GetCheckInfo checks each seal only once, so calling CheckSignatures again rebuilds the
        // info but reuses the earlier seal results.
        const QSharedPointer<OfdSignatureCheckInfo> info = signature->GetCheckInfo();
        checkResults.append(info);
        outcomes << info->outcome;
        if (!info->result) {
            qCDebug(lcSign) << "signature" << info->signatureIndex << SignCheckStateText(info->outcome)
                            << ": references" << SignCheckStateText(info->references) << "signed value"
                            << SignCheckStateText(info->signedValue) << "seal" << SignCheckStateText(info->seal.state);
        }
    }
    // Every combined state other than OK or unsupported reports failure.
    switch (CombinedSignCheckState(outcomes)) {
    case SignCheck_OK:
        return SignCheckResult_Passed;
    case SignCheck_Unsupported:
        return SignCheckResult_Unverifiable;
    default:
        return SignCheckResult_Failed;
    }
}

// ---- the model's signature list

void OfdXmlSignatureManage::InstallMaker()
{
    // After this runs, every signature list the model makes is an OfdXmlSignatureManage parsed
    // within its document.
    OfdSignatureList::SetMaker([](const QSharedPointer<OfdFileManageBase>& document, int documentIndex,
                                  const QString& path, const QByteArray& bytes) {
        QSharedPointer<OfdXmlSignatureManage> list = QSharedPointer<OfdXmlSignatureManage>::create();
        list->ParseInDocument(document, documentIndex, path, bytes);
        return list.staticCast<OfdSignatureList>();
    });
}

QSharedPointer<OfdXmlSignatureManage> OfdXmlSignatureManage::Of(const QSharedPointer<OfdFileManageBase>& document)
{
    // Null when the document is not an OfdFileManage or its list is of another type.
    const QSharedPointer<OfdFileManage> file = document.dynamicCast<OfdFileManage>();
    return file.isNull() ? QSharedPointer<OfdXmlSignatureManage>()
                         : file->GetSignatureList().dynamicCast<OfdXmlSignatureManage>();
}

void OfdXmlSignatureManage::AppendStampDetails(int pageId, QList<QSharedPointer<OfdStampAnnotDetail> >& details) const
{
    // Each signature's GetStampAnnot keeps only the stamps on the page, so a
    // signature without one there adds nothing.
    for (const QSharedPointer<OfdXmlSignature>& signature : signatures) {
        QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
        signature->GetStampAnnot(pageId, stamps);
        for (const QSharedPointer<OfdSignatureStampAnnot>& stamp : stamps) {
            QSharedPointer<OfdStampAnnotDetail> detail = QSharedPointer<OfdStampAnnotDetail>::create();
            detail->signatureIndex = signature->GetSignatureIndex();
            // PageRef is read as base 10; text that is not a number gives 0.
            detail->pageId = stamp->PageRef.toInt(nullptr, 10);
            detail->signedValuePath = signature->GetSignedValuePath();
            detail->boundary = stamp->Boundary;
            detail->pageRef = stamp->PageRef;
            detail->stampId = stamp->ID;
            detail->clip = stamp->Clip;
            details.append(detail);
        }
    }
}

void OfdXmlSignatureManage::CreateSealItems(int pageId, QList<OfdGraphicsItem*>& items) const
{
    QList<QSharedPointer<OfdXmlSignature> > onPage;
    GetSignature(pageId, onPage);
    for (QSharedPointer<OfdXmlSignature>& signature : onPage) {
        // Signatures without a parsed seal have nothing to draw and are skipped, even when they
        // have stamps on the page.
        if (signature.isNull() || signature->GetSignatureSeal().isNull())
            continue;
        QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
        signature->GetStampAnnot(pageId, stamps);
        for (QSharedPointer<OfdSignatureStampAnnot>& stamp : stamps) {
            if (stamp.isNull())
                continue;
            // One item per stamp, so a signature stamped twice on the page is drawn twice.
            OfdGraphicsSeal* seal = new OfdGraphicsSeal;
            seal->SetSeal(signature, stamp);
            items.append(seal);
        }
    }
}
