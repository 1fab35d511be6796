/*
 * Converts the Hanwang OCR request and reply records to and from JSON. It also builds one request
 * per page image of an extracted document and pads a list of collected replies so that every
 * request is represented. Readers go through small lookups that give 0, an empty text or an empty
 * array for missing or mistyped keys, so only bytes that are not a JSON object yield null. Data
 * ids come from one atomic counter shared by every call of CreateHttpPostData in the process.
 */
#include "ocr/ocrhttpparam.h"

#include "common/qthelper.h"
#include "ocr/ofdocrmanagebase.h"
#include "ofd/render/ofdimageextract.h"

#include <QAtomicInt>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

namespace {
// Data ids of the Hanwang back ends, apart from the inference service's.
QAtomicInt nextDataId(1);

QJsonObject objectOf(const QByteArray& bytes, bool& ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Both a parse error and valid JSON that is not an object, such as an array, clear ok.
    ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

int intOf(const QJsonObject& object, const char* key)
{
    // A missing key or a value that is not a whole number gives 0, so 3.5 also gives 0.
    return object.value(QLatin1String(key)).toInt(0);
}

double doubleOf(const QJsonObject& object, const char* key)
{
    // A missing or non-numeric value gives 0.0.
    return object.value(QLatin1String(key)).toDouble();
}

QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

QJsonArray arrayOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toArray();
}
}

QByteArray OcrHttpParamIn::ToJsonData() const
{
    QJsonArray images;
    for (const QSharedPointer<OcrHttpParamImageItem>& item : ListImage) {
        QJsonObject image;
        image.insert(QStringLiteral("PageIndex"), item->PageIndex);
        image.insert(QStringLiteral("ImageType"), item->ImageType);
        image.insert(QStringLiteral("ImageContent"), item->ImageContent);
        images.append(image);
    }
    QJsonObject root;
    root.insert(QStringLiteral("DataId"), DataId);
    root.insert(QStringLiteral("ListImage"), images);
    // QJsonObject keeps its keys sorted, so DataId always precedes ListImage in the output
    // whatever the insertion order.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QSharedPointer<OcrHttpParamIn> OcrHttpParamIn::FromJson(const QByteArray& bytes)
{
    bool ok = false;
    const QJsonObject root = objectOf(bytes, ok);
    if (!ok)
        return {};
    QSharedPointer<OcrHttpParamIn> request = QSharedPointer<OcrHttpParamIn>::create();
    request->DataId = intOf(root, "DataId");
    for (const QJsonValue& value : arrayOf(root, "ListImage")) {
        const QSharedPointer<OcrHttpParamImageItem> item = ParseImageItem(value.toObject());
        // Null items, meaning those without ImageContent, are dropped, so the request can hold
        // fewer images than the JSON listed.
        if (item)
            request->ListImage.append(item);
    }
    return request;
}

QSharedPointer<OcrHttpParamImageItem> ParseImageItem(const QJsonObject& object)
{
    QSharedPointer<OcrHttpParamImageItem> item = QSharedPointer<OcrHttpParamImageItem>::create();
    item->PageIndex = intOf(object, "PageIndex");
    item->ImageType = textOf(object, "ImageType");
    item->ImageContent = textOf(object, "ImageContent");
    // An item with no Base64 content has nothing to recognise and is refused.
    if (item->ImageContent.isEmpty())
        return {};
    return item;
}

QByteArray OcrHttpParamOut::ToJsonData() const
{
    QJsonArray results;
    for (const QSharedPointer<ImageOcrResult>& result : OcrResult)
        results.append(ToJsonObj(result));
    QJsonObject root;
    root.insert(QStringLiteral("DataId"), DataId);
    root.insert(QStringLiteral("Error"), Error);
    root.insert(QStringLiteral("HttpTimespan"), HttpTimespan);
    root.insert(QStringLiteral("Message"), Message);
    root.insert(QStringLiteral("OcrResult"), results);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QSharedPointer<OcrHttpParamOut> OcrHttpParamOut::FromJson(const QByteArray& bytes)
{
    bool ok = false;
    const QJsonObject root = objectOf(bytes, ok);
    if (!ok)
        return {};
    // Every OcrResult element becomes a result, even one that is not an object. toObject then
    // gives an empty object, which reads as a result of zeros with no characters.
    QSharedPointer<OcrHttpParamOut> answer = QSharedPointer<OcrHttpParamOut>::create();
    answer->DataId = intOf(root, "DataId");
    answer->Error = intOf(root, "Error");
    answer->HttpTimespan = doubleOf(root, "HttpTimespan");
    answer->Message = textOf(root, "Message");
    for (const QJsonValue& value : arrayOf(root, "OcrResult"))
        answer->OcrResult.append(ParseImageOcrResult(value.toObject()));
    return answer;
}

QSharedPointer<ImageOcrResult> OcrHttpParamOut::GetImageOcrResult(int pageIndex) const
{
    // This is a linear scan; with two results for one page, the earlier one in OcrResult wins.
    for (const QSharedPointer<ImageOcrResult>& result : OcrResult) {
        if (result->PageIndex == pageIndex)
            return result;
    }
    return {};
}

QSharedPointer<ImageOcrResult> ParseImageOcrResult(const QJsonObject& object)
{
    QSharedPointer<ImageOcrResult> result = QSharedPointer<ImageOcrResult>::create();
    result->ImageWidth = intOf(object, "ImageWidth");
    result->ImageHeight = intOf(object, "ImageHeight");
    result->PageIndex = intOf(object, "PageIndex");
    result->OcrCallTimespan = doubleOf(object, "OcrCallTimespan");
    result->OcrTotalTimespan = doubleOf(object, "OcrTotalTimespan");
    for (const QJsonValue& value : arrayOf(object, "ListChar")) {
        // Both keys must be present, but their types are not checked. A Position that is not an
        // array yields an empty list.
        const QJsonObject item = value.toObject();
        if (!item.contains(QLatin1String("Text")) || !item.contains(QLatin1String("Position")))
            continue;
        QSharedPointer<OcrCharInfo> character = QSharedPointer<OcrCharInfo>::create();
        character->Text = textOf(item, "Text");
        character->Position = ParseArrayInt(arrayOf(item, "Position"));
        result->ListChar.append(character);
    }
    return result;
}

QList<int> ParseArrayInt(const QJsonArray& array)
{
    QList<int> numbers;
    numbers.reserve(array.size());
    // For example, [10, "x", 30.5] gives 10, 0, 0.
    for (const QJsonValue& value : array)
        numbers.append(value.toInt(0));
    return numbers;
}

QJsonObject ToJsonObj(const QSharedPointer<ImageOcrResult>& result)
{
    // Characters keep their list order, and both Text and Position are always written. A round
    // trip through ParseImageOcrResult therefore keeps every character.
    QJsonArray characters;
    for (const QSharedPointer<OcrCharInfo>& character : qAsConst(result->ListChar))
        characters.append(ToJsonObj(character));
    QJsonObject object;
    object.insert(QStringLiteral("ImageWidth"), result->ImageWidth);
    object.insert(QStringLiteral("ImageHeight"), result->ImageHeight);
    object.insert(QStringLiteral("PageIndex"), result->PageIndex);
    object.insert(QStringLiteral("OcrCallTimespan"), result->OcrCallTimespan);
    object.insert(QStringLiteral("OcrTotalTimespan"), result->OcrTotalTimespan);
    object.insert(QStringLiteral("ListChar"), characters);
    return object;
}

QJsonObject ToJsonObj(const QSharedPointer<OcrCharInfo>& character)
{
    // Position is written as given, whatever its length.
    QJsonArray position;
    for (int number : qAsConst(character->Position))
        position.append(number);
    QJsonObject object;
    object.insert(QStringLiteral("Text"), character->Text);
    object.insert(QStringLiteral("Position"), position);
    return object;
}

QList<QSharedPointer<OcrHttpParamIn> > CreateHttpPostData(const QSharedPointer<OfdImageExtractResult>& extracted)
{
    QList<QSharedPointer<OcrHttpParamIn> > requests;
    // Each entry pairs a page index with an image record whose mediaFile and data are read below.
    for (const auto& page : OfdOcrManageBase::FirstImages(extracted)) {
        QSharedPointer<OcrHttpParamImageItem> item = QSharedPointer<OcrHttpParamImageItem>::create();
        item->PageIndex = page.first;
        item->ImageType = QtHelper::GetFileNameExt(page.second->mediaFile);
        if (item->ImageType.isEmpty())
            item->ImageType = QStringLiteral("png");
        // Base64 output is pure ASCII, so fromLatin1 keeps it unchanged.
        item->ImageContent = QString::fromLatin1(page.second->data.toBase64());
        QSharedPointer<OcrHttpParamIn> request = QSharedPointer<OcrHttpParamIn>::create();
        // fetchAndAddRelaxed returns the value before the increment. The first request of the
        // process gets 1 and the next gets 2, even across threads.
        request->DataId = nextDataId.fetchAndAddRelaxed(1);
        request->ListImage.append(item);
        requests.append(request);
    }
    return requests;
}

QList<QSharedPointer<Ocr_PostNetResult> > CompleteResults(const QList<QSharedPointer<OcrHttpParamIn> >& requests,
                                                          const QList<QSharedPointer<Ocr_PostNetResult> >& results)
{
    // Requests are matched by pointer identity, not by DataId. Only a result carrying the very
    // same request object counts as answered.
    QSet<const OcrHttpParamIn*> answered;
    for (const QSharedPointer<Ocr_PostNetResult>& result : results)
        answered.insert(result->request.data());
    // The given results keep their order, and fillers are appended after them in request order.
    QList<QSharedPointer<Ocr_PostNetResult> > complete = results;
    for (const QSharedPointer<OcrHttpParamIn>& request : requests) {
        if (answered.contains(request.data()))
            continue;
        QSharedPointer<Ocr_PostNetResult> missing = QSharedPointer<Ocr_PostNetResult>::create();
        // A filler has no answer, error 0 and HTTP status 0. CreateOfdHanwang still gives its page
        // the image.
        missing->request = request;
        complete.append(missing);
    }
    return complete;
}
