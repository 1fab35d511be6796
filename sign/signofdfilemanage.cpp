#include "sign/signofdfilemanage.h"

#include <QDebug>

SignOfdFileManage::Engine SignOfdFileManage::engine;

void SignOfdFileManage::SetEngine(const Engine& newEngine)
{
    engine = newEngine;
}

void SignOfdFileManage::SetSignInfo(QList<QSharedPointer<OES_SealConfig> > configs)
{
    result.clear();
    if (!engine) {
        qDebug() << "sign: no signing engine in this program";
        return;
    }
    if (signer.isNull() || reader.isNull() || configs.isEmpty())
        return;
    result = engine(signer, reader, configs);
}
