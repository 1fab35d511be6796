#ifndef HANWANGOCR_H
#define HANWANGOCR_H

#include "ocr/ocrhttpparam.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>

// One recognition of one image file by the OCR engine (HanwangOcrApi): the
// engine writes its result as GB18030 JSON to a file in the temporary
// folder, which is read, converted and parsed. Any thread; recognitions of
// the process run one at a time.
class HanwangOcr
{
public:
    // Where the engine writes its result, and may keep its own files.
    void SetTempDir(const QString& folder) { tempDir = folder; }
    // The result file's bare name; with deleteAfterRead it goes once read.
    void SetOutFileName(const QString& name, bool deleteAfterRead);
    QString GetOutFileFullName() const;

    // Recognises the file; json receives the engine's result bytes and
    // callMs the time the engine took. False when there is no engine, it
    // fails, or its result is empty.
    bool FileOcr(const QString& imagePath, QByteArray& json, double& callMs);
    // The same, read into a result with its timings; null on failure.
    QSharedPointer<ImageOcrResult> FileOcr(const QString& imagePath, QByteArray& json);
    // Recognises encoded image bytes into the result file (which is not
    // read); true when the bytes decode as an image.
    bool ImageOcr(const QByteArray& image);

    // The engine's result as UTF-8: null unless it is a JSON object.
    static QSharedPointer<ImageOcrResult> ParseJsonResult(const QByteArray& json);
    // The characters of one block, line by line.
    static QList<QSharedPointer<OcrCharInfo> > ParseOcrBlock(const QJsonObject& block);
    // Replaces the process's engine handle.
    static void SetOcrHandle(void* handle);

private:
    QString tempDir;
    QString outFileName;
    bool deleteOutFile = true;
};

// One character: left, top, right and bottom, each only when present, and
// its text.
QSharedPointer<OcrCharInfo> ParseOcrChar(const QJsonObject& character);
// The engine's colour type for a bit depth: 1 -> 0, 8 -> 1, else 2.
int GetColorType(int depth);

#endif // HANWANGOCR_H
