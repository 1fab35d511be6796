#ifndef RIRAREOCRRESULT_H
#define RIRAREOCRRESULT_H

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

// The reply of the inference service, read into shared records. Fields the
// program does not act on are kept as read.

// One recognised character: its text is the first entry of charContent;
// charLocation holds the four corners (x, y) of its box in image pixels.
struct TZ_OcrImageResult_doc_text_char
{
    QList<QString> charContent;
    QList<double> charLocation;
};

// One line of text.
struct TZ_OcrImageResult_doc_text
{
    QList<QString> textContent;
    QList<double> textLocation;
    QList<QSharedPointer<TZ_OcrImageResult_doc_text_char> > charInfos;
};

// One recognised document of an image; image_size is (width, height) in
// pixels.
struct TZ_OcrImageResult_doc
{
    QList<QString> fpType;
    QList<QString> rotationAngle;
    QList<QString> image_size;
    QList<QSharedPointer<TZ_OcrImageResult_doc_text> > text;
};

// The result for one image.
struct TZ_OcrImageResult
{
    // The first document with exactly two image_size entries gives the size
    // (a text that is no number reads as 0); (-1, -1) when none has.
    QSizeF GetImageSize() const;
    // Appends every character, document by document, line by line.
    void GetAllCharInfo(QList<QSharedPointer<TZ_OcrImageResult_doc_text_char> >& out) const;

    QString imageId;
    QString errorMsg;
    QList<QSharedPointer<TZ_OcrImageResult_doc> > documents;
};

// A whole reply.
struct TZ_OcrResult
{
    int count = 0;
    QString status;
    QString reason;
    QList<QSharedPointer<TZ_OcrImageResult> > result;
};

// Reads a reply body. out becomes a new record first; false when the body is
// no JSON document or its root is no object. Missing keys leave fields
// empty, values of the wrong type read as empty, array elements that should
// be objects and are not read as empty objects.
bool ToOcrResult(const QString& body, QSharedPointer<TZ_OcrResult>& out);
QSharedPointer<TZ_OcrImageResult> ParseOcrImage(const QJsonObject& object);
QSharedPointer<TZ_OcrImageResult_doc> ParseOcrImageDoc(const QJsonObject& object);
QSharedPointer<TZ_OcrImageResult_doc_text> ParseOcrImageText(const QJsonObject& object);
QSharedPointer<TZ_OcrImageResult_doc_text_char> ParseOcrImageCharInfos(const QJsonObject& object);
// Strings as they are, numbers as text ("%g", six significant digits);
// other elements dropped.
QList<QString> JsonArrayToListString(const QJsonArray& array);
// Numbers only; other elements dropped.
QList<double> JsonArrayToListDouble(const QJsonArray& array);

#endif // RIRAREOCRRESULT_H
