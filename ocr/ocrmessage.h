#ifndef OCRMESSAGE_H
#define OCRMESSAGE_H

#include <QString>

// The texts the OCR back ends give the user; the OCR command shows them
// after "OCR识别失败!".
class OcrMessage
{
public:
    static QString ParseFailed() { return QStringLiteral("解析ofd文件失败！"); }
    static QString NoImage() { return QStringLiteral("ofd文件中未包含图片！"); }
    static QString NotImageOnly() { return QStringLiteral("ofd文件不符合要求，不能ocr！"); }
    static QString Timeout() { return QStringLiteral("超时未返回！"); }
    // errorName: the name of the reply's network error.
    static QString NetworkError(const QString& errorName) { return QStringLiteral("网络错误：%1").arg(errorName); }
};

#endif // OCRMESSAGE_H
