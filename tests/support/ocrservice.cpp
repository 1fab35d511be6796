/*
 * Builds the JSON replies of two OCR services from the text a test picks for each image, and runs
 * an OCR back end to its end. For each image in a request, place decodes the base64 content, reads
 * its pixel size, asks textFor for the text and lays out one square box per character. The two
 * reply builders then write those boxes in each service's shape. Run starts the back end on a
 * file, then waits for IsOver before asking IsOK.
 */
#include "support/ocrservice.h"

#include "common/qthelper.h"
#include "ocr/ofdocrmanagebase.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QSize>
#include <QVector>

namespace {
QSize imageSize(const QByteArray& image)
{
    // QImageReader::size reads only what the format's header gives; for bytes it cannot read, the
    // size is invalid, (-1, -1).
    QBuffer buffer;
    buffer.setData(image);
    QImageReader reader(&buffer);
    return reader.size();
}

// The characters' boxes in image pixels: rows of square cells a
// fortieth of the image's height, from a tenth in from the top left.
QVector<QRect> layout(const QSize& size, int count)
{
    QVector<QRect> boxes;
    // Cell is at least 2 pixels, which also covers an unreadable image, whose -1 height divides to
    // 0. An 800x400 image gives cell 10, a row span from x 80 to 720, and a first row at y 40.
    const int cell = qMax(2, size.height() / 40);
    const int left = size.width() / 10;
    const int right = size.width() - left;
    int x = left;
    int y = size.height() / 10;
    for (int i = 0; i < count; ++i) {
        // Wraps when the next cell would pass the right margin, unless the row is still empty, so
        // each row holds at least one box. Rows are a cell and a half apart: with cell 10, 64
        // boxes fit per row and the rows sit at y 40, 55, 70.
        if (x + cell > right && x > left) {
            x = left;
            y += cell * 3 / 2;
        }
        boxes.append(QRect(x, y, cell, cell));
        x += cell;
    }
    return boxes;
}

// One image of a request, and where its text goes.
struct Placed
{
    QSize size;
    QString text;
    QVector<QRect> boxes;
};

Placed place(const QJsonValue& base64, const OcrService::TextFor& textFor)
{
    const QByteArray image = QByteArray::fromBase64(base64.toString().toLatin1());
    Placed placed;
    placed.size = imageSize(image);
    placed.text = textFor(image);
    placed.boxes = layout(placed.size, placed.text.size());
    return placed;
}

QJsonObject parse(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}
}

QByteArray OcrService::InferenceReply(const QByteArray& requestBody, const TextFor& textFor)
{
    const QJsonArray images = parse(requestBody).value(QStringLiteral("inferenceData")).toArray();
    // A body that is no JSON object, or one with no images, gives an empty reply.
    if (images.isEmpty())
        return QByteArray();
    QJsonArray results;
    for (const QJsonValue& value : images) {
        const QJsonObject request = value.toObject();
        const Placed placed = place(request.value(QStringLiteral("imageContent")), textFor);
        QJsonArray characters;
        for (int i = 0; i < placed.text.size(); ++i) {
            const QRect& box = placed.boxes.at(i);
            const double right = box.x() + box.width();
            const double bottom = box.y() + box.height();
            // charLocation lists the four corners clockwise from the top left: box (80, 40, 10,
            // 10) becomes 80,40, 90,40, 90,50, 80,50.
            characters.append(QJsonObject{
                {QStringLiteral("charContent"), QJsonArray{QString(placed.text.at(i))}},
                {QStringLiteral("charLocation"),
                 QJsonArray{box.x(), box.y(), right, box.y(), right, bottom, box.x(), bottom}}});
        }
        // Width and height go out as strings here, while the other reply writes them as numbers.
        const QJsonObject document{
            {QStringLiteral("image_size"),
             QJsonArray{QString::number(placed.size.width()), QString::number(placed.size.height())}},
            {QStringLiteral("text"), QJsonArray{QJsonObject{{QStringLiteral("textContent"), QJsonArray{placed.text}},
                                                            {QStringLiteral("charInfos"), characters}}}}};
        results.append(QJsonObject{{QStringLiteral("imageId"), request.value(QStringLiteral("imageId"))},
                                   {QStringLiteral("documents"), QJsonArray{document}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("count"), results.size()},
                                     {QStringLiteral("status"), QStringLiteral("000")},
                                     {QStringLiteral("result"), results}})
        .toJson(QJsonDocument::Compact);
}

QByteArray OcrService::HanwangReply(const QByteArray& requestBody, const TextFor& textFor)
{
    const QJsonObject request = parse(requestBody);
    // Only a missing ListImage key gives an empty reply; a present but empty list still gets a
    // reply with no results.
    if (!request.contains(QStringLiteral("ListImage")))
        return QByteArray();
    QJsonArray results;
    for (const QJsonValue& value : request.value(QStringLiteral("ListImage")).toArray()) {
        const QJsonObject item = value.toObject();
        const Placed placed = place(item.value(QStringLiteral("ImageContent")), textFor);
        QJsonArray characters;
        for (int i = 0; i < placed.text.size(); ++i) {
            const QRect& box = placed.boxes.at(i);
            // Position is left, top, right, bottom: box (80, 40, 10, 10) becomes 80, 40, 90, 50.
            characters.append(QJsonObject{
                {QStringLiteral("Text"), QString(placed.text.at(i))},
                {QStringLiteral("Position"),
                 QJsonArray{box.x(), box.y(), box.x() + box.width(), box.y() + box.height()}}});
        }
        results.append(QJsonObject{{QStringLiteral("PageIndex"), item.value(QStringLiteral("PageIndex"))},
                                   {QStringLiteral("ImageWidth"), placed.size.width()},
                                   {QStringLiteral("ImageHeight"), placed.size.height()},
                                   {QStringLiteral("ListChar"), characters}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("DataId"), request.value(QStringLiteral("DataId"))},
                                     {QStringLiteral("Error"), 0},
                                     {QStringLiteral("Message"), QString()},
                                     {QStringLiteral("OcrResult"), results}})
        .toJson(QJsonDocument::Compact);
}

bool OcrService::Run(OfdOcrManageBase& ocr, const QString& path, QString& error, int polls)
{
    if (!ocr.OcrFile(path, error))
        return false;
    // At most polls waits of 5 ms each, about 10 s at the default 2000; IsOK gives the verdict
    // even when the waits ran out first.
    for (int i = 0; i < polls && !ocr.IsOver(); ++i)
        QtHelper::DelayAsyn(5);
    return ocr.IsOK(error);
}
