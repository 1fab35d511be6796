/*
 * Turns a reply body into nested shared records. ToOcrResult reads the root and passes each
 * "result" element to ParseOcrImage, which passes "documents" to ParseOcrImageDoc; its "text"
 * elements go to ParseOcrImageText, and their "charInfos" go to ParseOcrImageCharInfos. Every
 * level reads through textOf, arrayOf and readObjects, so a missing key or a wrong type gives an
 * empty value instead of a failure. Only an unreadable body or a root that is no object makes the
 * reading fail.
 */
#include "ocr/rirareocrresult.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {
QJsonArray arrayOf(const QJsonObject& object, const char* key)
{
    // A missing key, or a value of another type, gives an empty array.
    return object.value(QLatin1String(key)).toArray();
}

QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Reads every element of the array as an object with the reader given.
template <typename Record>
QList<QSharedPointer<Record> > readObjects(const QJsonArray& array,
                                           QSharedPointer<Record> (*read)(const QJsonObject&))
{
    QList<QSharedPointer<Record> > records;
    records.reserve(array.size());
    for (const QJsonValue& value : array)
        records.append(read(value.toObject()));
    return records;
}
}

QSizeF TZ_OcrImageResult::GetImageSize() const
{
    // Example: image_size ["1240", "1754"] gives 1240 × 1754. A document with one or three entries
    // is passed over for the next one.
    for (const QSharedPointer<TZ_OcrImageResult_doc>& document : documents) {
        if (document->image_size.size() == 2)
            return QSizeF(document->image_size.at(0).toDouble(), document->image_size.at(1).toDouble());
    }
    return QSizeF(-1, -1);
}

void TZ_OcrImageResult::GetAllCharInfo(QList<QSharedPointer<TZ_OcrImageResult_doc_text_char> >& out) const
{
    for (const QSharedPointer<TZ_OcrImageResult_doc>& document : documents) {
        // out is appended to, never cleared, so a caller's list grows across calls.
        for (const QSharedPointer<TZ_OcrImageResult_doc_text>& line : qAsConst(document->text))
            out.append(line->charInfos);
    }
}

bool ToOcrResult(const QString& body, QSharedPointer<TZ_OcrResult>& out)
{
    // Replaced before parsing, so on false the caller holds a fresh empty record, not the previous
    // one.
    out = QSharedPointer<TZ_OcrResult>::create();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (document.isNull() || error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    // A missing or non-numeric count reads as 0.
    out->count = root.value(QLatin1String("count")).toInt(0);
    out->status = textOf(root, "status");
    out->reason = textOf(root, "reason");
    out->result = readObjects(arrayOf(root, "result"), &ParseOcrImage);
    return true;
}

QSharedPointer<TZ_OcrImageResult> ParseOcrImage(const QJsonObject& object)
{
    QSharedPointer<TZ_OcrImageResult> image = QSharedPointer<TZ_OcrImageResult>::create();
    image->imageId = textOf(object, "imageId");
    image->errorMsg = textOf(object, "errorMsg");
    image->documents = readObjects(arrayOf(object, "documents"), &ParseOcrImageDoc);
    return image;
}

QSharedPointer<TZ_OcrImageResult_doc> ParseOcrImageDoc(const QJsonObject& object)
{
    QSharedPointer<TZ_OcrImageResult_doc> document = QSharedPointer<TZ_OcrImageResult_doc>::create();
    document->fpType = JsonArrayToListString(arrayOf(object, "fpType"));
    document->rotationAngle = JsonArrayToListString(arrayOf(object, "rotationAngle"));
    document->image_size = JsonArrayToListString(arrayOf(object, "image_size"));
    document->text = readObjects(arrayOf(object, "text"), &ParseOcrImageText);
    return document;
}

QSharedPointer<TZ_OcrImageResult_doc_text> ParseOcrImageText(const QJsonObject& object)
{
    QSharedPointer<TZ_OcrImageResult_doc_text> line = QSharedPointer<TZ_OcrImageResult_doc_text>::create();
    line->textContent = JsonArrayToListString(arrayOf(object, "textContent"));
    line->textLocation = JsonArrayToListDouble(arrayOf(object, "textLocation"));
    line->charInfos = readObjects(arrayOf(object, "charInfos"), &ParseOcrImageCharInfos);
    return line;
}

QSharedPointer<TZ_OcrImageResult_doc_text_char> ParseOcrImageCharInfos(const QJsonObject& object)
{
    QSharedPointer<TZ_OcrImageResult_doc_text_char> character
        = QSharedPointer<TZ_OcrImageResult_doc_text_char>::create();
    character->charContent = JsonArrayToListString(arrayOf(object, "charContent"));
    character->charLocation = JsonArrayToListDouble(arrayOf(object, "charLocation"));
    return character;
}

QList<QString> JsonArrayToListString(const QJsonArray& array)
{
    QList<QString> texts;
    for (const QJsonValue& value : array) {
        if (value.isString())
            texts.append(value.toString());
        else if (value.isDouble())
            texts.append(QString::number(value.toDouble(), 'g', 6));
    }
    return texts;
}

QList<double> JsonArrayToListDouble(const QJsonArray& array)
{
    QList<double> numbers;
    for (const QJsonValue& value : array) {
        // A number given as text, such as "12.5", is dropped rather than converted.
        if (value.isDouble())
            numbers.append(value.toDouble());
    }
    return numbers;
}
