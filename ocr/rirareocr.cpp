#include "ocr/rirareocr.h"
#include "ocr/ofdocrmanagetzhttp.h"
#include "ofd/model/ofdfilemanage.h"

#include <QDebug>

RirareOcr::RirareOcr(QObject* parent)
    : QObject(parent)
{
}

RirareOcr::~RirareOcr() = default;

QString RirareOcr::TimeoutText()
{
    return QStringLiteral("超时未返回！");
}

void RirareOcr::Init()
{
}

bool RirareOcr::PostOfdFile(const QString& path, QString& err)
{
    qDebug() << "ocr: no inference client in this build:" << path;
    err = OfdOcrManageTzHttp::NotAvailableText();
    return false;
}

bool RirareOcr::IsPostDone()
{
    return true;
}

bool RirareOcr::IsPostResultOK(QString& err)
{
    err = OfdOcrManageTzHttp::NotAvailableText();
    return false;
}

QList<QSharedPointer<TZ_PostNetResult>> RirareOcr::GetOcrResult()
{
    return {};
}

QSharedPointer<OfdFileManage> RirareOcr::GetOfdFileManage()
{
    return {};
}
