#include "sign/signofdfilemanage.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdfileparsemanage.h"
#include "sign/ofdsignbase.h"
#include "sign/samesealgroup.h"
#include "sign/signofdfile.h"

SignOfdFileManage::Engine SignOfdFileManage::engine;

void SignOfdFileManage::SetEngine(const Engine& newEngine)
{
    engine = newEngine;
}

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

int SignOfdFileManage::OtherSignaturesOverRoot(const QSharedPointer<OfdFileReader>& reader)
{
    if (reader.isNull())
        return 0;
    const QSharedPointer<XmlNode> root = reader->GetPackageRootTree();
    const QList<QSharedPointer<XmlNode> > bodies =
        root.isNull() ? QList<QSharedPointer<XmlNode> >() : root->GetAllChildByName(QStringLiteral("DocBody"));
    if (bodies.size() < 2 || bodies.first()->GetChildByName(QStringLiteral("Signatures")))
        return 0;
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
                const QString file =
                    OfdPathHelper::GetOfdFullPath(path, reference->GetAttr(QStringLiteral("FileRef")).trimmed());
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
    result.clear();
    errorText.clear();
    if (signer.isNull() || reader.isNull() || configs.isEmpty()) {
        errorText = QStringLiteral("签章失败！");
        return SignStatus_BadPackage;
    }
    if (engine) {
        result = engine(signer, reader, configs);
        if (!result.isEmpty())
            return SignStatus_OK;
        errorText = signer->GetErrorText();
        return SignStatus_BadPackage;
    }

    const QList<QSharedPointer<SameSealGroup> > groups = ClassifySeal(configs);
    QSharedPointer<OfdFileReader> input = reader;
    QByteArray signedPackage;
    for (const QSharedPointer<SameSealGroup>& group : groups) {
        if (!signedPackage.isEmpty()) {
            input = QSharedPointer<OfdFileReader>::create();
            if (!input->Open(signedPackage)) {
                errorText = QStringLiteral("签章失败！无法生成签章后的文件。");
                return SignStatus_WriteFailed;
            }
        }
        SignOfdFile file;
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
    }
    if (signedPackage.isEmpty()) {
        errorText = QStringLiteral("签章失败！");
        return SignStatus_BadPackage;
    }
    result = signedPackage;
    return SignStatus_OK;
}
