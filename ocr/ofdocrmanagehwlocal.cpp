/*
 * Runs OCR with a local engine on a worker thread. OcrPackage splits the package into one request
 * per page image, copies them into a queue and starts the worker. Each Deal the worker makes takes
 * the first queued request under the lock, recognises its images through temporary files and
 * appends the answer to results. The GUI thread polls IsOver, which reads queue and results under
 * the same lock, and then calls IsOK and GetNewOfdFile; the latter stops the worker and waits for
 * it before building the package. Image files and engine output files are named from one atomic
 * counter of the process.
 */
#include "ocr/ofdocrmanagehwlocal.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ocr/hanwangocr.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QMutexLocker>

namespace {
// Numbers the temporary image and result files of the process.
QAtomicInt nextFileNumber(1);

// Local time to the second, so files made in the same second differ only by the counter that
// follows it.
QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}
}

QString GetTempDir(const QString& tempDirSetting)
{
    const QString folder = QtHelper::CombineFilePath(tempDirSetting, QStringLiteral("1"));
    return QDir().mkpath(folder) ? folder : QString();
}

QString CreateOcrOutFileName()
{
    // fetchAndAddRelaxed returns the value before the increment. On the first call of the process
    // n is 1, and the image named next gets 2, because both kinds of file draw from this one
    // counter.
    return QStringLiteral("json_%1_%2.txt").arg(timeStamp()).arg(nextFileNumber.fetchAndAddRelaxed(1));
}

OfdOcrManageHwLocal::OfdOcrManageHwLocal(QObject* parent)
    : OfdOcrManageBase(parent)
    , lock(new QRecursiveMutex)
{
}

OfdOcrManageHwLocal::~OfdOcrManageHwLocal()
{
    // The worker calls Deal on this object: it must be over before any
    // member goes.
    worker.RequestStop();
    worker.wait();
}

bool OfdOcrManageHwLocal::OcrPackage(const QString& name, const QByteArray& package, QString& err)
{
    // A failed extraction marks the run, so IsOver ends the caller's poll at once.
    if (!ExtractImage(name, package, err, requests)) {
        startFailed = true;
        return false;
    }
    startFailed = false;
    const AppConfig* config = AppConfig::inst();
    keepFiles = config->WriteTestData;
    // Without a folder the run still starts. Each image then fails in OcrImage, its answer gets
    // Error 1, and IsOK reports "image ocr fail".
    tempDir = GetTempDir(config->TempDir);
    if (tempDir.isEmpty())
        qCWarning(lcOcr) << "no folder for the OCR engine's files in" << config->TempDir;
    // The worker shrinks queue while requests stays whole for the package; total fixes the count
    // that IsOver waits for.
    queue = requests;
    total = requests.size();
    worker.SetCallback(this);
    worker.start();
    return true;
}

bool OfdOcrManageHwLocal::IsOver()
{
    if (startFailed)
        return true;
    QMutexLocker locker(lock.data());
    // An empty queue alone is not enough. The worker may have taken the last request and still be
    // recognising it; only results reaching total shows that its answer is in.
    return queue.isEmpty() && results.size() == total;
}

bool OfdOcrManageHwLocal::IsOK(QString& err)
{
    if (total == 0) {
        err = QStringLiteral("no image");
        return false;
    }
    QMutexLocker locker(lock.data());
    for (const QSharedPointer<Ocr_PostNetResult>& result : qAsConst(results)) {
        if (result->answer && result->answer->Error != 0) {
            err = result->answer->Message;
            return false;
        }
    }
    return true;
}

QByteArray OfdOcrManageHwLocal::GetNewOfdFile()
{
    worker.RequestStop();
    worker.wait();
    return CreateHanwangPackage(requests, results);
}

void OfdOcrManageHwLocal::Deal(bool& done)
{
    QSharedPointer<OcrHttpParamIn> request;
    {
        // The lock covers only the take here and the append below, not the recognition, so IsOver
        // on the GUI thread does not wait for a whole image.
        QMutexLocker locker(lock.data());
        if (queue.isEmpty()) {
            done = true;
            return;
        }
        done = false;
        request = queue.takeFirst();
    }
    QSharedPointer<Ocr_PostNetResult> result = QSharedPointer<Ocr_PostNetResult>::create();
    result->request = request;
    result->answer = GetHttpParamOut(request);
    QMutexLocker locker(lock.data());
    results.append(result);
}

QSharedPointer<OcrHttpParamOut> OfdOcrManageHwLocal::GetHttpParamOut(const QSharedPointer<OcrHttpParamIn>& request)
{
    QSharedPointer<OcrHttpParamOut> answer = QSharedPointer<OcrHttpParamOut>::create();
    answer->DataId = request->DataId;
    for (const QSharedPointer<OcrHttpParamImageItem>& item : qAsConst(request->ListImage)) {
        const QSharedPointer<ImageOcrResult> result = OcrImage(item);
        // A failed image sets Error 1 but the loop goes on, so the other images of the request
        // still get their results.
        if (result.isNull()) {
            answer->Error = 1;
            answer->Message = QStringLiteral("image ocr fail");
            continue;
        }
        answer->OcrResult.append(result);
    }
    return answer;
}

QSharedPointer<ImageOcrResult> OfdOcrManageHwLocal::OcrImage(const QSharedPointer<OcrHttpParamImageItem>& item)
{
    // Without its folder the engine's files would land in the working
    // directory.
    if (tempDir.isEmpty())
        return {};
    const QString imagePath = CreateImageFileName(item->ImageType);
    if (!QtHelper::FileWriteAllByte(imagePath, QByteArray::fromBase64(item->ImageContent.toLatin1()))) {
        qCWarning(lcOcr) << "cannot write the page image for the engine:" << imagePath;
        return {};
    }
    HanwangOcr ocr;
    ocr.SetTempDir(tempDir);
    ocr.SetOutFileName(CreateOcrOutFileName(), !keepFiles);
    QByteArray json;
    const QSharedPointer<ImageOcrResult> result = ocr.FileOcr(imagePath, json);
    // The image file goes as soon as the engine is done, unless WriteTestData was set when the run
    // started.
    if (!keepFiles)
        QtHelper::FileDelete(imagePath);
    // The page index travels with the result so that the package builder can place it on its page.
    if (result)
        result->PageIndex = item->PageIndex;
    return result;
}

QString OfdOcrManageHwLocal::CreateImageFileName(const QString& imageType) const
{
    // Example: type "jpg" gives image_<stamp>_<n>.jpg in the run's folder; an empty type gives a
    // .png name.
    const QString type = imageType.isEmpty() ? QStringLiteral("png") : imageType;
    const QString name
        = QStringLiteral("image_%1_%2.%3").arg(timeStamp()).arg(nextFileNumber.fetchAndAddRelaxed(1)).arg(type);
    return QtHelper::CombineFilePath(tempDir, name);
}
