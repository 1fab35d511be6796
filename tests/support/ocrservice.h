#ifndef OCRSERVICE_H
#define OCRSERVICE_H

#include <QByteArray>
#include <QString>

#include <functional>

class OfdOcrManageBase;

// Stand-ins for the two OCR web services, for LoopbackHttpServer routes:
// each answers one request body with the text the test chooses for each
// image, its characters set in rows across the image from its top left,
// as a service that read them would report them.
class OcrService
{
public:
    // The text for one image (the image file's bytes).
    using TextFor = std::function<QString(const QByteArray& image)>;

    // An inference request ({"inferenceData": [{"imageId", "imageContent"}]})
    // to its reply: one image result per image, image_size as strings.
    // Empty for a body that is no such request.
    static QByteArray InferenceReply(const QByteArray& requestBody, const TextFor& textFor);
    // A Hanwang request (OcrHttpParamIn) to its answer (OcrHttpParamOut),
    // DataId and PageIndex echoed. Empty for a body that is no request.
    static QByteArray HanwangReply(const QByteArray& requestBody, const TextFor& textFor);

    // Runs a back end over the file as the OCR command does: start, poll with
    // the event loop turning (at most `polls` waits of 5 ms), judge.
    static bool Run(OfdOcrManageBase& ocr, const QString& path, QString& error, int polls = 2000);
};

#endif // OCRSERVICE_H
