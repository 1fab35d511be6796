/*
 * Adapts a RirareOcr client to the OCR back-end interface. OcrPackage keeps the document name and
 * posts the package, and IsOver and IsOK ask the client. GetNewOfdFile hands the client's parsed
 * document and replies to OfdCreatorFromOcr and keeps its note of pages without text in notice.
 * The builder gets whatever replies have arrived by then.
 */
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

bool OfdOcrManageTzHttp::OcrPackage(const QString& name, const QByteArray& package, QString& err)
{
    ofdFilePath = name;
    return client->PostOfdPackage(package, err);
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
