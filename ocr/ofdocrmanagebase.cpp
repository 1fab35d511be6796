#include "ocr/ofdocrmanagebase.h"

#include "ofd/model/ofdfilemanage.h"

OfdOcrManageBase::OfdOcrManageBase(QObject* parent)
    : QObject(parent)
{
}

OfdOcrManageBase::~OfdOcrManageBase() = default;

bool OfdOcrManageBase::OcrFile(const QString& path, QString& err)
{
    Q_UNUSED(path)
    Q_UNUSED(err)
    return false;
}

bool OfdOcrManageBase::IsOver()
{
    return true;
}

bool OfdOcrManageBase::IsOK(QString& err)
{
    Q_UNUSED(err)
    return true;
}

QByteArray OfdOcrManageBase::GetNewOfdFile()
{
    return QByteArray();
}
