// tavro-ocr-stub-service [--port N] [--text T] [--url-file FILE]
// A stand-in for the OCR inference service, for looking at the OCR command
// in the real program: listens on 127.0.0.1 (port N, default a free one),
// answers every recognition request with the text T (default a line of
// Chinese) set in rows across each image, prints its address on stdout and,
// with --url-file, writes it to FILE (the program's "rirareurl.txt"). Runs
// until it is stopped. Exit 2 for a usage error, 1 when it cannot listen.

#include "bench/toolargs.h"
#include "common/qthelper.h"
#include "support/loopbackhttpserver.h"
#include "support/ocrservice.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    int port = 0;
    QString text = QStringLiteral("天地玄黄宇宙洪荒日月盈昃辰宿列张");
    QString urlFile;
    ToolArgs args("usage: tavro-ocr-stub-service [--port N] [--text T] [--url-file FILE]\n"
                  "Stands in for the OCR inference service on 127.0.0.1 until it is stopped, answering\n"
                  "every recognition request with the text T set in rows across each image, and\n"
                  "prints its address.\n"
                  "  --port N         listen on port N (default a free one)\n"
                  "  --text T         the text of every answer (default a line of Chinese)\n"
                  "  --url-file FILE  also write the address to FILE: as rirareurl.txt in the folder\n"
                  "                   tavro starts in, it sends the OCR button's requests here\n");
    args.Count("--port", 1, 65535, &port);
    args.Text("--text", &text);
    args.Text("--url-file", &urlFile);
    const int parsed = args.Parse(argc, argv, 0, 0);
    if (parsed >= 0)
        return parsed;
    QCoreApplication app(argc, argv);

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
