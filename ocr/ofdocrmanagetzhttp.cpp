#include "ocr/ofdocrmanagetzhttp.h"

#include "ocr/ofdcreatorfromocr.h"
#include "ocr/rirareocr.h"
#include "ofd/model/ofdfilemanage.h"

OfdOcrManageTzHttp::OfdOcrManageTzHttp(QObject* parent)
    : OfdOcrManageBase(parent)
    , client(new RirareOcr)
{
}

OfdOcrManageTzHttp::~OfdOcrManageTzHttp() = default;

bool OfdOcrManageTzHttp::OcrFile(const QString& path, QString& err)
{
    ofdFilePath = path;
    return client->PostOfdFile(path, err);
}

bool OfdOcrManageTzHttp::IsOver()
{
    return client->IsPostDone();
}

bool OfdOcrManageTzHttp::IsOK(QString& err)
{
    return client->IsPostResultOK(err);
}

QByteArray OfdOcrManageTzHttp::GetNewOfdFile()
{
    fileManage = client->GetOfdFileManage();
    OfdCreatorFromOcr creator;
    creator.SetOfdFileName(ofdFilePath);
    creator.SetOfdFileManage(fileManage);
    creator.SetOcrResult(client->GetOcrResult());
    const QByteArray package = creator.CreateOfd();
    notice = creator.GetPagesWithoutTextNote();
    return package;
}
