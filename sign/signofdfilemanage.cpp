/*
 * Signs a package with a list of seal placements. The placements are grouped by seal, and a fresh
 * SignOfdFile signs each group in turn. Each one reads the package the previous one produced, so
 * the last output carries every new signature. That copy is opened again, and its new signature
 * parts are checked before it becomes the result. A settable engine, when present, replaces this
 * whole path.
 */
#include "sign/signofdfilemanage.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdfileparsemanage.h"
#include "sign/ofdsignbase.h"
#include "sign/ofdsignaturereference.h"
#include "sign/ofdxmlsignature.h"
#include "sign/samesealgroup.h"
#include "sign/signofdfile.h"

// Shared by every instance. While it is empty, SetSignInfo uses the built-in group-by-group
// signing.
SignOfdFileManage::Engine SignOfdFileManage::engine;

void SignOfdFileManage::SetEngine(const Engine& newEngine)
{
    engine = newEngine;
}

// Configs lacking a seal or a position are dropped. Each remaining config joins the first group
// whose IsSameSeal accepts it, or else starts a new group, so groups keep first-appearance order:
// seals A, B, A give [A, A] and [B].
QList<QSharedPointer<SameSealGroup> > SignOfdFileManage::ClassifySeal(
    const QList<QSharedPointer<OES_SealConfig> >& configs)
{
    QList<QSharedPointer<SameSealGroup> > groups;
    for (const QSharedPointer<OES_SealConfig>& config : configs) {
        if (config.isNull() || config->seal.isNull() || config->position.isNull())
            continue;
        QSharedPointer<SameSealGroup> target;
        for (const QSharedPointer<SameSealGroup>& group : qAsConst(groups)) {
            if (group->IsSameSeal(config)) {
                target = group;
                break;
            }
        }
        if (target.isNull()) {
            target = QSharedPointer<SameSealGroup>::create();
            groups.append(target);
        }
        target->AddSeal(config);
    }
    return groups;
}

// Counts the signatures named by the lists of the DocBody elements after the first whose
// references name the root file. A list or part reached twice is read only once.
int SignOfdFileManage::OtherSignaturesOverRoot(const QSharedPointer<OfdFileReader>& reader)
{
    if (reader.isNull())
        return 0;
    const QSharedPointer<XmlNode> root = reader->GetPackageRootTree();
    const QList<QSharedPointer<XmlNode> > bodies =
        root.isNull() ? QList<QSharedPointer<XmlNode> >() : root->GetAllChildByName(QStringLiteral("DocBody"));
    // With fewer than two bodies, or when the first body names a Signatures list itself, the count
    // is 0.
    if (bodies.size() < 2 || bodies.first()->GetChildByName(QStringLiteral("Signatures")))
        return 0;
    // Passes a null node through, so a part that does not parse or lacks SignedInfo ends as a null
    // References and is skipped.
    const auto child = [](const QSharedPointer<XmlNode>& node, const QString& name) {
        return node.isNull() ? node : node->GetChildByName(name);
    };
    int count = 0;
    // A list or a signature named again is counted once.
    OfdNamedParts lists(reader);
    OfdNamedParts parts(reader);
    for (int i = 1; i < bodies.size(); ++i) {
        const QSharedPointer<XmlNode> named = bodies.at(i)->GetChildByName(QStringLiteral("Signatures"));
        if (named.isNull())
            continue;
        // The list path is resolved against the root file's location, and each entry's BaseLoc is
        // then resolved against the list path.
        const QString listPath = OfdPathHelper::GetOfdFullPath(OfdParam::File_OfdRoot, named->GetText().trimmed());
        if (!lists.IsFirstMention(listPath))
            continue;
        const QSharedPointer<XmlNode> list = XmlNode::FromData(reader->GetXmlFileContent(listPath));
        if (list.isNull())
            continue;
        for (const QSharedPointer<XmlNode>& entry : list->GetAllChildByName(QStringLiteral("Signature"))) {
            const QString path = OfdPathHelper::GetOfdFullPath(listPath, entry->GetAttr_BaseLoc().trimmed());
            if (!parts.IsFirstMention(path))
                continue;
            const QSharedPointer<XmlNode> references = child(
                child(XmlNode::FromData(reader->GetXmlFileContent(path)), QStringLiteral("SignedInfo")),
                QStringLiteral("References"));
            if (references.isNull())
                continue;
            for (const QSharedPointer<XmlNode>& reference : references->GetAllChildByName(QStringLiteral("Reference"))) {
                // A signature counts once even when several of its references name the root, hence
                // the break.
                const QString file = reader->ReferencedPath(path, reference->GetAttr(QStringLiteral("FileRef")));
                if (IsOfdFilePathEqual(file, OfdParam::File_OfdRoot)) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

int SignOfdFileManage::SetSignInfo(QList<QSharedPointer<OES_SealConfig> > configs)
{
    // Cleared first, so a failed call leaves no stale package or message from an earlier call.
    result.clear();
    errorText.clear();
    if (signer.isNull() || reader.isNull() || configs.isEmpty()) {
        errorText = QStringLiteral("签章失败！");
        return SignStatus_BadPackage;
    }
    if (engine) {
        result = engine(signer, reader, configs);
        // An empty package from the engine counts as failure, with the signer's text as the
        // reason.
        if (!result.isEmpty())
            return SignStatus_OK;
        errorText = signer->GetErrorText();
        return SignStatus_BadPackage;
    }

    const QList<QSharedPointer<SameSealGroup> > groups = ClassifySeal(configs);
    QSharedPointer<OfdFileReader> input = reader;
    QByteArray signedPackage;
    QStringList newParts;
    for (const QSharedPointer<SameSealGroup>& group : groups) {
        // The first group reads the given reader. Later groups reopen the previous group's output,
        // so each signature is added to a package already holding the earlier new ones.
        if (!signedPackage.isEmpty()) {
            input = QSharedPointer<OfdFileReader>::create();
            if (!input->Open(signedPackage)) {
                errorText = QStringLiteral("签章失败！无法生成签章后的文件。");
                return SignStatus_WriteFailed;
            }
        }
        SignOfdFile file;
        // The first config's seal data stands for the group, since IsSameSeal put only configs
        // with the same seal together.
        file.SetSealData(group->GetSealList().first()->seal->sealData);
        file.SetSigner(signer);
        file.SetFileReader(input);
        file.SetSignInfo(group->GetSealList());
        const int status = file.SignFile();
        if (status != SignStatus_OK) {
            errorText = file.GetErrorText();
            return status;
        }
        signedPackage = file.GetSignedOfdFile();
        if (signedPackage.isEmpty()) {
            errorText = QStringLiteral("签章失败！无法生成签章后的文件。");
            return SignStatus_WriteFailed;
        }
        newParts << file.GetSignaturePath();
    }
    // Still empty only when no group was formed, such as when every config lacked a seal or a
    // position.
    if (signedPackage.isEmpty()) {
        errorText = QStringLiteral("签章失败！");
        return SignStatus_BadPackage;
    }
    // A copy whose own new signatures fail is no signed copy.
    if (!NewSignaturesHold(signedPackage, newParts))
        return SignStatus_WriteFailed;
    result = signedPackage;
    return SignStatus_OK;
}

// If the copy does not open or parse, the signature list stays empty and the first part is
// reported as missing. With no parts, this returns true.
bool SignOfdFileManage::NewSignaturesHold(const QByteArray& package, const QStringList& parts)
{
    // Read back as the verify command reads it.
    auto copy = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    const QSharedPointer<OfdFileManage> document =
        copy->Open(package) ? OfdFileManage::OpenDocument(copy, 0, &parsed) : QSharedPointer<OfdFileManage>();
    const QSharedPointer<OfdXmlSignatureManage> list =
        parsed ? OfdXmlSignatureManage::Of(document) : QSharedPointer<OfdXmlSignatureManage>();
    QList<QSharedPointer<OfdXmlSignature> > signatures;
    if (list)
        list->GetAllSignature(signatures);
    for (const QString& part : parts) {
        QSharedPointer<OfdXmlSignature> signature;
        for (const QSharedPointer<OfdXmlSignature>& each : qAsConst(signatures)) {
            // When two signatures share the part's path, the last one found is used.
            if (each->GetCurrentFilePath() == part)
                signature = each;
        }
        if (!signature) {
            qCWarning(lcSign) << "the signed copy does not list its new signature" << part;
            errorText = QStringLiteral("签章失败！签章后的文件中没有新的签章。");
            return false;
        }
        // What the engine wrote (the files it names and their digests) must
        // hold whoever signs; the signed value and the seal only where the
        // signer's values are meant to verify. A check that cannot be made
        // here (no SM2 library) refuses nothing.
        const QSharedPointer<OfdSignatureCheckInfo> info = signature->GetCheckInfo();
        // A signer whose values verify passes on any outcome but Failed, so unchecked states pass.
        // Otherwise, only the references (the named files and their digests) must be OK.
        const bool holds = signer->SignsVerifiably() ? info->outcome != SignCheck_Failed
                                                     : info->references == SignCheck_OK;
        if (!holds) {
            qCWarning(lcSign) << "a new signature of the signed copy fails:" << part << "references"
                              << SignCheckStateText(info->references) << "signed value"
                              << SignCheckStateText(info->signedValue) << "seal" << SignCheckStateText(info->seal.state);
            // The reasons come from the check's failed list, for verifiable signers only. When
            // that list is empty, the paths of references whose digest does not match are listed
            // instead.
            QStringList why = signer->SignsVerifiably() ? info->failed : QStringList();
            const QSharedPointer<OfdSignatureReferenceManage> references = signature->GetReferences();
            for (int i = 0; why.isEmpty() && references && i < references->GetReferences().size(); ++i) {
                if (references->GetReferences().at(i)->state != OfdSignatureReference::DigestMatches)
                    why << references->GetReferences().at(i)->filePath;
            }
            errorText = QStringLiteral("签章失败！签章后的文件中新的签章无法通过验证：%1").arg(why.join(QStringLiteral("；")));
            return false;
        }
    }
    return true;
}
