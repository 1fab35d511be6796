// The start page's conversion and OCR commands: the image conversion only
// asks for files; the PDF conversion opens the chosen PDF as an image-only
// OFD; the OCR import runs the OCR client over a scanned OFD file and opens
// the searchable result.

#include "app/appfiledialogs.h"
#include "common/logcategories.h"
#include "app/mainwindow.h"
#include "common/qthelper.h"
#include "ocr/ocrmessage.h"
#include "ocr/ocroutputparam.h"
#include "ocr/ofdcreatorfromocr.h"
#include "ocr/rirareocr.h"
#include "ofd/model/ofdhelper.h"
#include "pdf/pdf2ofd.h"
#include "view/viewmessage.h"

#include <QDateTime>
#include <QDebug>

namespace {
QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}
}

bool MainWindow::OpenImageToOfdFromDlg()
{
    return !AppFileDialogs::GetImageFileNameFromDlg(QString()).isEmpty();
}

bool MainWindow::OpenPdfToOfdFromDlg()
{
    const QString path = AppFileDialogs::GetPdfFileNameFromDlg(QString());
    if (path.isEmpty())
        return false;
    Pdf2ofd converter;
    if (!converter.openPdfFile(QtHelper::GetFileFullPath(path))) {
        ReportOpenFailure(QtHelper::GetFileFullPath(path), converter.LoadProblem());
        return false;
    }
    return OpenConvertedPdf(converter);
}

bool MainWindow::OpenOfdToOcrFromDlg()
{
    const QString path = AppFileDialogs::GetSingleOfdFileNameFromDlg(QString());
    if (path.isEmpty())
        return false;
    QPointer<MainWindow> self(this);
    const QList<QSharedPointer<TZ_PostNetResult>> results = GetOcrResult(path);
    if (self.isNull() || results.isEmpty())
        return false;

    OfdCreatorFromOcr creator;
    creator.SetOfdFileName(path);
    creator.SetOfdFileManage(ocrClient->GetOfdFileManage());
    creator.SetOcrResult(results);
    const QByteArray bytes = creator.CreateOfd();
    if (bytes.isEmpty()) {
        ViewMessage::Information(QStringLiteral("警告"), QStringLiteral("OCR识别失败!"));
        return false;
    }
    return OpenOcrPackage(QStringLiteral("newocr_") + timeStamp(), bytes);
}

QList<QSharedPointer<TZ_PostNetResult>> MainWindow::GetOcrResult(const QString& path)
{
    if (ocrClient.isNull())
        ocrClient.reset(new RirareOcr);
    // Held here: the window, and with it its client, may go during the wait.
    const QSharedPointer<RirareOcr> client = ocrClient;
    QPointer<MainWindow> self(this);
    client->Init();
    QString error;
    if (!client->PostOfdFile(path, error)) {
        qCDebug(lcApp) << "OCR post failed:" << error;
        return {};
    }
    for (int polls = 0; polls < ocrPollLimit && !client->IsPostDone(); ++polls) {
        QtHelper::DelayAsyn(ocrPollMs);
        if (self.isNull())
            return {};
    }
    if (!client->IsPostResultOK(error)) {
        ViewMessage::Information(QStringLiteral("警告"), QStringLiteral("OCR识别失败!") + error);
        return {};
    }
    return client->GetOcrResult();
}

void MainWindow::SetOcrClient(QSharedPointer<RirareOcr> client)
{
    ocrClient = client;
}

void MainWindow::SetOcrPoll(int intervalMs, int maxPolls)
{
    ocrPollMs = intervalMs;
    ocrPollLimit = maxPolls;
}

void MainWindow::OnPostResult(QNetworkReply::NetworkError error, QSharedPointer<OcrOutputParam> output)
{
    if (error != QNetworkReply::NoError) {
        ViewMessage::Information(QStringLiteral("警告"),
                                 QStringLiteral("网络调用出错！") + OcrMessage::NetworkErrorReason(error));
        return;
    }
    const QByteArray bytes = output.isNull() ? QByteArray() : QByteArray::fromBase64(output->result.toLatin1());
    if (output.isNull() || !output->success || bytes.isEmpty()) {
        ViewMessage::Information(QStringLiteral("处理出错"), output.isNull() ? QString() : output->message);
        return;
    }
    OpenOcrPackage(QStringLiteral("ocr") + timeStamp(), bytes);
}

bool MainWindow::OpenOcrPackage(const QString& baseName, const QByteArray& bytes)
{
    // A copy on disk beside the tab, in a folder of the user's own; the tab
    // holds the bytes, so a failed write loses nothing but is said.
    const QString folder = QtHelper::GetStanderTempPath();
    const QString path = folder + QLatin1Char('/') + baseName + QStringLiteral(".ofd");
    if (!QtHelper::FileCreatePath(folder) || !QtHelper::FileWriteAllByte(path, bytes))
        ViewMessage::Information(QStringLiteral("错误"), QStringLiteral("保存到文件失败!") + path);
    return OpenMadeOfdFile(path, bytes, OfdFileType_Ofd, nullptr);
}
