/*
 * Runs the OCR engine over one image and reads back what it writes. FileOcr holds the process-wide
 * recognition mutex while it gets the engine handle, has the engine write its result to
 * GetOutFileFullName() inside tempDir, and reads that file, deleting it when deleteOutFile is set.
 * The second FileOcr overload converts those bytes and hands them to ParseJsonResult, which walks
 * the Block, line and char arrays into one flat list of characters.
 */
#include "ocr/hanwangocr.h"

#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ocr/hanwangocrapi.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QRecursiveMutex>

void HanwangOcr::SetOutFileName(const QString& name, bool deleteAfterRead)
{
    outFileName = name;
    deleteOutFile = deleteAfterRead;
}

QString HanwangOcr::GetOutFileFullName() const
{
    return QtHelper::CombineFilePath(QtHelper::GetFileFullPath(tempDir), outFileName);
}

bool HanwangOcr::FileOcr(const QString& imagePath, QByteArray& json, double& callMs)
{
    callMs = 0;
    // The mutex is recursive, so GetHandle and RecognizeFile can lock it again inside. It stays
    // held until the result file is read, so no other recognition in the process can write between
    // the engine's call and the read.
    QMutexLocker lock(&HanwangOcrApi::RecognitionMutex());
    void* handle = HanwangOcrApi::GetHandle();
    if (handle == nullptr)
        return false;
    const QString resultPath = GetOutFileFullName();
    QElapsedTimer watch;
    watch.start();
    const int status = HanwangOcrApi::RecognizeFile(QFile::encodeName(imagePath), QFile::encodeName(resultPath),
                                                    handle, QFile::encodeName(tempDir));
    // Nanoseconds divided by 1e6 give fractional milliseconds: 12,345,678 ns becomes 12.345678 ms.
    // This is set even when the engine then refuses the image.
    callMs = watch.nsecsElapsed() / 1e6;
    if (status != 0) {
        qCDebug(lcOcr) << "the engine refused an image:" << status;
        return false;
    }
    json = QtHelper::FileReadAllByte(resultPath);
    // The file is deleted only after its bytes are already held in json.
    if (deleteOutFile)
        QtHelper::FileDelete(resultPath);
    // An empty result counts as a failure even when the engine returned 0.
    return !json.isEmpty();
}

QSharedPointer<ImageOcrResult> HanwangOcr::FileOcr(const QString& imagePath, QByteArray& json)
{
    QElapsedTimer whole;
    whole.start();
    double callMs = 0;
    if (!FileOcr(imagePath, json, callMs))
        return {};
    // The engine's bytes go through GBKToUtf8 first, because QJsonDocument reads UTF-8.
    QSharedPointer<ImageOcrResult> result = ParseJsonResult(QtHelper::GBKToUtf8(json));
    if (result) {
        result->OcrCallTimespan = callMs;
        // The total also covers reading and parsing the result, and its timer starts before the
        // inner call. It is therefore never below OcrCallTimespan.
        result->OcrTotalTimespan = whole.nsecsElapsed() / 1e6;
    }
    return result;
}

bool HanwangOcr::ImageOcr(const QByteArray& image)
{
    QMutexLocker lock(&HanwangOcrApi::RecognitionMutex());
    void* handle = HanwangOcrApi::GetHandle();
    if (handle == nullptr)
        return false;
    QImage decoded;
    // The image is decoded only for its width, height and bit depth. The engine still receives the
    // original encoded bytes.
    if (!decoded.loadFromData(image))
        return false;
    HanwangOcrApi::RecognizeImage(image, decoded.width(), decoded.height(), GetColorType(decoded.depth()),
                                  QFile::encodeName(GetOutFileFullName()), handle, QFile::encodeName(tempDir));
    return true;
}

QSharedPointer<ImageOcrResult> HanwangOcr::ParseJsonResult(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject root = document.object();
    QSharedPointer<ImageOcrResult> result = QSharedPointer<ImageOcrResult>::create();
    // A missing or non-numeric size becomes 0, which UsableImageSize later treats as unreported.
    result->ImageWidth = root.value(QLatin1String("nWidth")).toInt(0);
    result->ImageHeight = root.value(QLatin1String("nHeight")).toInt(0);
    for (const QJsonValue& block : root.value(QLatin1String("Block")).toArray())
        result->ListChar.append(ParseOcrBlock(block.toObject()));
    return result;
}

QList<QSharedPointer<OcrCharInfo> > HanwangOcr::ParseOcrBlock(const QJsonObject& block)
{
    QList<QSharedPointer<OcrCharInfo> > characters;
    for (const QJsonValue& line : block.value(QLatin1String("line")).toArray()) {
        for (const QJsonValue& character : line.toObject().value(QLatin1String("char")).toArray())
            characters.append(ParseOcrChar(character.toObject()));
    }
    return characters;
}

void HanwangOcr::SetOcrHandle(void* handle)
{
    HanwangOcrApi::SetHandle(handle);
}

QSharedPointer<OcrCharInfo> ParseOcrChar(const QJsonObject& character)
{
    QSharedPointer<OcrCharInfo> info = QSharedPointer<OcrCharInfo>::create();
    // The edges are taken in this fixed order, and a missing key only shortens the list. A
    // character left with fewer than four numbers is later skipped by ParseCharLocation_Int2.
    for (const char* key : {"left", "top", "right", "bottom"}) {
        const QString name = QLatin1String(key);
        if (character.contains(name))
            info->Position.append(character.value(name).toInt(0));
    }
    info->Text = character.value(QLatin1String("character")).toString();
    return info;
}

int GetColorType(int depth)
{
    // A 32-bit image gets 2, as does any depth other than 1 or 8.
    if (depth == 1)
        return 0;
    if (depth == 8)
        return 1;
    return 2;
}
