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

// One OCR run over an image-only OFD file, turning it into a searchable
// package held in memory. The caller starts it (OcrFile), keeps the event
// loop running while it polls IsOver, judges it with IsOK and takes the new
// package with GetNewOfdFile. One back end serves one file; all calls on
// the GUI thread. The base alone refuses to start.
class OfdOcrManageBase : public QObject
{
    Q_OBJECT
public:
    explicit OfdOcrManageBase(QObject* parent = nullptr);
    ~OfdOcrManageBase() override;

    // True once the work has started; false with a message for the user in
    // err when it cannot start (the base leaves err alone).
    virtual bool OcrFile(const QString& path, QString& err);
    // Nothing more to wait for: every answer is in, or the start failed.
    virtual bool IsOver();
    // The finished work succeeded; otherwise false with a message in err.
    virtual bool IsOK(QString& err);
    // The searchable package; empty when nothing could be built.
    virtual QByteArray GetNewOfdFile();
    // After GetNewOfdFile: which pages came out without recognised text (they
    // keep their image), for the user; empty when every page has text.
    virtual QString GetNotice() const { return notice; }

    // Reads the file into one request per page image (Hanwang back ends).
    // Keeps the path and the parsed document. False with a message when the
    // file does not open, a page holds anything besides one image (tested
    // first), or no page holds an image; requests is replaced only once the
    // file passed those tests.
    bool ExtractImage(const QString& path, QString& err, QList<QSharedPointer<OcrHttpParamIn> >& requests);

    // What the file's pages hold, as the image extraction lists them, and
    // the document it parsed; null with "解析ofd文件失败！" in err when the
    // file does not open as a package.
    static QSharedPointer<OfdImageExtractResult> ExtractPages(const QString& path, QString& err,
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

    // The file being recognised; empty until OcrFile.
    QString ofdFilePath;
    // The source document once a back end has read it; null before.
    QSharedPointer<OfdFileManage> fileManage;
    // Set by GetNewOfdFile.
    QString notice;
};

#endif // OFDOCRMANAGEBASE_H
