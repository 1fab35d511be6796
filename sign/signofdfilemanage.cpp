#include "sign/signofdfilemanage.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilereader.h"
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
