#ifndef OCRHTTPPARAM_H
#define OCRHTTPPARAM_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdImageExtractResult;

// The records the two Hanwang back ends share. Their JSON form is the wire
// format of the Hanwang OCR service: OcrHttpParamIn is the request body,
// OcrHttpParamOut the reply body. Readers never fail loudly: unreadable
// bytes give a null record, missing keys zeros and empty texts, an array
// key of the wrong type an empty list.

// One page image.
struct OcrHttpParamImageItem
{
    // 0-based page index in the source document.
    int PageIndex = 0;
    // The image format: the suffix of its file name, "png" without one.
    QString ImageType;
    // The image file's bytes in Base64.
    QString ImageContent;
};

// One request.
struct OcrHttpParamIn
{
    // {"DataId", "ListImage": [{"ImageContent", "ImageType", "PageIndex"}]},
    // indented, keys sorted.
    QByteArray ToJsonData() const;
    // Null unless the bytes are a JSON object; items without image content
    // are left out.
    static QSharedPointer<OcrHttpParamIn> FromJson(const QByteArray& bytes);

    // From a process-wide counter of the Hanwang back ends, starting at 1.
    int DataId = 0;
    QList<QSharedPointer<OcrHttpParamImageItem> > ListImage;
};

// One recognised character.
struct OcrCharInfo
{
    // Left, top, right and bottom of its box in image pixels, when complete.
    QList<int> Position;
    QString Text;
};

// The result for one image.
struct ImageOcrResult
{
    int ImageWidth = 0;
    int ImageHeight = 0;
    int PageIndex = 0;
    double OcrCallTimespan = 0;
    double OcrTotalTimespan = 0;
    // In the engine's order: blocks, lines, characters.
    QList<QSharedPointer<OcrCharInfo> > ListChar;
};

// The answer to one request.
struct OcrHttpParamOut
{
    // {"DataId", "Error", "HttpTimespan", "Message", "OcrResult": [...]},
    // indented, keys sorted.
    QByteArray ToJsonData() const;
    // Null unless the bytes are a JSON object.
    static QSharedPointer<OcrHttpParamOut> FromJson(const QByteArray& bytes);
    // The first result of that page; null when none.
    QSharedPointer<ImageOcrResult> GetImageOcrResult(int pageIndex) const;

    int DataId = 0;
    // 0 when every image was recognised.
    int Error = 0;
    QString Message;
    double HttpTimespan = 0;
    QList<QSharedPointer<ImageOcrResult> > OcrResult;
};

// One collected answer: the request, the reply's network error (0 for none,
// always 0 from the local engine), and the answer (null when the reply failed
// or its body could not be read, or when none came).
struct Ocr_PostNetResult
{
    QSharedPointer<OcrHttpParamIn> request;
    int error = 0;
    // The HTTP status of the answer; 0 when none came.
    int httpStatus = 0;
    QSharedPointer<OcrHttpParamOut> answer;
};

QSharedPointer<OcrHttpParamImageItem> ParseImageItem(const QJsonObject& object);
// Never null; characters without both "Text" and "Position" are left out.
QSharedPointer<ImageOcrResult> ParseImageOcrResult(const QJsonObject& object);
// Every element as an integer, 0 for one that is not a number.
QList<int> ParseArrayInt(const QJsonArray& array);
QJsonObject ToJsonObj(const QSharedPointer<ImageOcrResult>& result);
QJsonObject ToJsonObj(const QSharedPointer<OcrCharInfo>& character);

// One request per extracted page that has an image, from its first image,
// each with the next data id of the Hanwang back ends.
QList<QSharedPointer<OcrHttpParamIn> > CreateHttpPostData(const QSharedPointer<OfdImageExtractResult>& extracted);

// The results with one more, without answer, for every request that has
// none, so that the result builder keeps those pages' images.
QList<QSharedPointer<Ocr_PostNetResult> > CompleteResults(const QList<QSharedPointer<OcrHttpParamIn> >& requests,
                                                          const QList<QSharedPointer<Ocr_PostNetResult> >& results);

#endif // OCRHTTPPARAM_H
