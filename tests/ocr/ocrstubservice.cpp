// tavro-ocr-stub-service [--port N] [--text T] [--url-file FILE]
// A stand-in for the OCR inference service, for looking at the OCR command
// in the real program: listens on 127.0.0.1 (port N, default a free one),
// answers every recognition request with the text T (default a line of
// Chinese) set in rows across each image, prints its address on stdout and,
// with --url-file, writes it to FILE (the program's "rirareurl.txt"). Runs
// until it is stopped. Exit 2 for a usage error, 1 when it cannot listen.

#include "common/filesizesignal.h"
#include "common/qthelper.h"
#include "support/loopbackhttpserver.h"
#include "support/ocrservice.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
const char* const usage = "usage: tavro-ocr-stub-service [--port N] [--text T] [--url-file FILE]\n";
}

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int port = 0;
    QString text = QStringLiteral("天地玄黄宇宙洪荒日月盈昃辰宿列张");
    QString urlFile;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        bool ok = i + 1 < args.size();
        if (arg == QLatin1String("--help")) {
            QTextStream(stdout) << usage;
            return 0;
        } else if (arg == QLatin1String("--port") && ok) {
            port = args.at(++i).toInt(&ok);
            ok = ok && port > 0 && port < 65536;
        } else if (arg == QLatin1String("--text") && ok) {
            text = args.at(++i);
        } else if (arg == QLatin1String("--url-file") && ok) {
            urlFile = args.at(++i);
        } else {
            ok = false;
        }
        if (!ok) {
            QTextStream(stderr) << usage;
            return 2;
        }
    }

    LoopbackHttpServer server;
    if (!server.Start(quint16(port))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    const QString path = QStringLiteral("/inference/stub/raw/sync");
    server.Route(path.toLatin1(), [&text](const LoopbackHttpServer::Request& request) {
        QTextStream(stdout) << "request of " << request.body.size() << " bytes\n";
        return LoopbackHttpServer::Reply(200, OcrService::InferenceReply(request.body, [&text](const QByteArray&) {
                                             return text;
                                         }));
    });
    const QString url = server.Url(path + QStringLiteral("?count=1"));
    if (!urlFile.isEmpty() && !QtHelper::FileWriteText(urlFile, url + QLatin1Char('\n'))) {
        QTextStream(stderr) << "cannot write " << urlFile << '\n';
        return 1;
    }
    QTextStream(stdout) << url << '\n';
    return app.exec();
}
