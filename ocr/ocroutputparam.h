#ifndef OCROUTPUTPARAM_H
#define OCROUTPUTPARAM_H

#include <QString>

// The reply of an OCR service that returns the whole searchable package.
struct OcrOutputParam
{
    bool success = false;
    QString message;
    // The package as Base64 text.
    QString result;
};

#endif // OCROUTPUTPARAM_H
