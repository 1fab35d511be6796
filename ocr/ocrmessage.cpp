/*
 * Turns a QNetworkReply error number and an optional HTTP status into the Chinese text shown to
 * the user. NetworkErrorReason maps each listed QNetworkReply::NetworkError value to its own
 * sentence and falls back to a generic sentence that carries the raw number. NetworkError puts the
 * fixed network-error prefix before that reason.
 */
#include "ocr/ocrmessage.h"

QString OcrMessage::NetworkError(int error, int httpStatus)
{
    QString text = QStringLiteral("网络错误：") + NetworkErrorReason(error);
    // Only a positive status is appended, inside full-width parentheses. HostNotFoundError with
    // status 0 gives just the prefix and the host-not-found reason, while ContentNotFoundError
    // with 404 also ends in （HTTP 404）.
    if (httpStatus > 0)
        text += QStringLiteral("（HTTP %1）").arg(httpStatus);
    return text;
}

QString OcrMessage::NetworkErrorReason(int error)
{
    // There is no default label: an unlisted number leaves the switch untouched and is handled by
    // the return after it.
    switch (error) {
    case QNetworkReply::NoError:
        // NoError has its own sentence, so a caller that passes 0 gets that sentence rather than
        // the numbered fallback.
        return QStringLiteral("无错误");
    // The connection
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接，识别服务可能未启动");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器提前关闭了连接");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器，请检查识别服务地址");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接服务器超时");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("请求已被取消");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接（SSL握手失败）");
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("网络暂时中断");
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("网络不可用");
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("当前不允许后台网络请求");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("重定向次数过多");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("服务器重定向到不安全的地址");
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("未知的网络错误");
    // A proxy on the way
    case QNetworkReply::ProxyConnectionRefusedError:
        return QStringLiteral("代理服务器拒绝连接");
    case QNetworkReply::ProxyConnectionClosedError:
        return QStringLiteral("代理服务器提前关闭了连接");
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("找不到代理服务器");
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("连接代理服务器超时");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器要求身份验证");
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("未知的代理错误");
    // What the service answered (HTTP 4xx)
    case QNetworkReply::ContentAccessDenied:
        return QStringLiteral("服务器拒绝访问");
    case QNetworkReply::ContentOperationNotPermittedError:
        return QStringLiteral("服务器不允许此操作");
    case QNetworkReply::ContentNotFoundError:
        return QStringLiteral("服务器上没有此地址，请检查识别服务地址");
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("服务器要求身份验证");
    case QNetworkReply::ContentReSendError:
        return QStringLiteral("请求需要重新发送，但未能发送");
    case QNetworkReply::ContentConflictError:
        return QStringLiteral("请求与服务器的当前状态冲突");
    case QNetworkReply::ContentGoneError:
        return QStringLiteral("服务器上此地址已不可用");
    case QNetworkReply::UnknownContentError:
        return QStringLiteral("服务器不接受此请求");
    // The address itself
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("不支持的网络协议，请检查识别服务地址");
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("此协议不支持该操作");
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("服务器的应答无法解析");
    // The service's own failures (HTTP 5xx)
    case QNetworkReply::InternalServerError:
        return QStringLiteral("服务器内部错误");
    case QNetworkReply::OperationNotImplementedError:
        return QStringLiteral("服务器不支持此操作");
    case QNetworkReply::ServiceUnavailableError:
        return QStringLiteral("服务暂时不可用");
    case QNetworkReply::UnknownServerError:
        return QStringLiteral("服务器出错");
    }
    // Any unlisted value shows its number, so 9999 gives the generic unknown-error sentence ending
    // in （9999）.
    return QStringLiteral("未知的网络错误（%1）").arg(error);
}
