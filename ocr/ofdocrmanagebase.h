#ifndef OFDOCRMANAGEBASE_H
#define OFDOCRMANAGEBASE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class OfdImage;
class OfdImageExtractResult;
struct OcrHttpParamIn;
struct Ocr_PostNetResult;

// One OCR run over an image-only OFD document, turning it into a searchable
// package held in memory. The caller starts it (OcrPackage with the
// document's bytes, or OcrFile with a file), keeps the event loop running
// while it polls IsOver, judges it with IsOK and takes the new package with
// GetNewOfdFile. One back end serves one document; all calls on the GUI
// thread. The base alone refuses to start.
class OfdOcrManageBase : public QObject
{
    Q_OBJECT
public:
    explicit OfdOcrManageBase(QObject* parent = nullptr);
    ~OfdOcrManageBase() override;

    // OcrPackage of what the file at path holds now.
    virtual bool OcrFile(const QString& path, QString& err);
    // Starts on the package bytes, whatever file (if any) name stands for:
    // the name only labels the result. True once the work has started;
    // false with a message for the user in err when it cannot start (the
    // base leaves err alone).
    virtual bool OcrPackage(const QString& name, const QByteArray& package, QString& err);
    // Nothing more to wait for: every answer is in, or the start failed.
    virtual bool IsOver();
    // The finished work succeeded; otherwise false with a message in err.
    virtual bool IsOK(QString& err);
    // The searchable package; empty when nothing could be built.
    virtual QByteArray GetNewOfdFile();
    // After GetNewOfdFile: which pages came out without recognised text (they
    // keep their image), for the user; empty when every page has text.
    virtual QString GetNotice() const { return notice; }

    // Reads the package into one request per page image (Hanwang back
    // ends). Keeps the name and the parsed document. False with a message
    // when the package does not open, a page holds anything besides one
    // image (tested first), or no page holds an image; requests is replaced
    // only once the package passed those tests.
    bool ExtractImage(const QString& name, const QByteArray& package, QString& err,
                      QList<QSharedPointer<OcrHttpParamIn> >& requests);

    // What the package's pages hold, as the image extraction lists them,
    // and the document it parsed; null with "解析ofd文件失败！" in err when
    // the bytes are no package.
    static QSharedPointer<OfdImageExtractResult> ExtractPages(const QByteArray& package, QString& err,
                                                              QSharedPointer<OfdFileManage>& document);
    // Every extracted page holds exactly one image and nothing else.
    static bool IsImageOnly(const QSharedPointer<OfdImageExtractResult>& extracted);
    // The first image of every extracted page that has one, with the page's
    // index, in page order: what is sent for recognition.
    static QList<QPair<int, QSharedPointer<OfdImage> > > FirstImages(
        const QSharedPointer<OfdImageExtractResult>& extracted);
    // With the setting WriteTestData on, keeps a copy of a reply body as
    // "ocrResult.txt" in the folder of the setting TempDir.
    static void WriteDebugReply(const QByteArray& body);

protected:
    // The searchable package of the Hanwang back ends; every request without
    // a result keeps its page's image. Sets the notice.
    QByteArray CreateHanwangPackage(const QList<QSharedPointer<OcrHttpParamIn> >& requests,
                                    const QList<QSharedPointer<Ocr_PostNetResult> >& results);

    // The name of the document being recognised; empty until it starts.
    QString ofdFilePath;
    // The source document once a back end has read it; null before.
    QSharedPointer<OfdFileManage> fileManage;
    // Set by GetNewOfdFile.
    QString notice;
};

#endif // OFDOCRMANAGEBASE_H
