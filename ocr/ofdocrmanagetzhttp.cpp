#include "ocr/ofdocrmanagetzhttp.h"

#include <QDebug>

OfdOcrManageTzHttp::OfdOcrManageTzHttp(QObject* parent)
    : OfdOcrManageBase(parent)
{
}

OfdOcrManageTzHttp::~OfdOcrManageTzHttp() = default;

QString OfdOcrManageTzHttp::NotAvailableText()
{
    return QStringLiteral("OCR服务不可用！");
}

bool OfdOcrManageTzHttp::OcrFile(const QString& path, QString& err)
{
    ofdFilePath = path;
    qDebug() << "ocr: no inference client in this build";
    err = NotAvailableText();
    return false;
}

bool OfdOcrManageTzHttp::IsOver()
{
    return true;
}

bool OfdOcrManageTzHttp::IsOK(QString& err)
{
    err = NotAvailableText();
    return false;
}

QByteArray OfdOcrManageTzHttp::GetNewOfdFile()
{
    return QByteArray();
}
