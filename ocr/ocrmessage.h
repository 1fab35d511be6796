#ifndef OCRMESSAGE_H
#define OCRMESSAGE_H

#include <QNetworkReply>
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
    // "网络错误：" and why the reply failed; the HTTP status after it when
    // the service answered with one (0: none). The error is a
    // QNetworkReply::NetworkError as a number, so that one Qt does not list
    // is told by its number rather than made into an enumerator that is not.
    static QString NetworkError(int error, int httpStatus = 0);
    // Why a reply failed, in the user's words: connection refused, host not
    // found, timed out, the service's own errors, ...
    static QString NetworkErrorReason(int error);
};

#endif // OCRMESSAGE_H
