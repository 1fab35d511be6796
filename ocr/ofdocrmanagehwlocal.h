#ifndef OFDOCRMANAGEHWLOCAL_H
#define OFDOCRMANAGEHWLOCAL_H

#include "ocr/ocrhttpparam.h"
#include "ocr/ocrthreaddeal.h"
#include "ocr/ofdocrmanagebase.h"

#include <QRecursiveMutex>

// The OCR back end of the local engine: one request per page image, which a
// worker thread takes one by one, writes to a temporary file, has the engine
// recognise and files with its answer. Nothing in the program creates it.
// The GUI thread polls IsOver; destroying the back end or taking the package
// stops the worker between two images and waits for it.
class OfdOcrManageHwLocal : public OfdOcrManageBase, public ThreadCallback
{
    Q_OBJECT
public:
    explicit OfdOcrManageHwLocal(QObject* parent = nullptr);
    ~OfdOcrManageHwLocal() override;

    // Reads the package into requests and starts the worker.
    bool OcrPackage(const QString& name, const QByteArray& package, QString& err) override;
    // The start failed, or every request has its answer.
    bool IsOver() override;
    // "no image" without requests; the message of the first failed answer.
    bool IsOK(QString& err) override;
    // Stops the worker, then builds the package from the answers that came;
    // pages without one keep their image.
    QByteArray GetNewOfdFile() override;

    // Worker thread: recognises the next request.
    void Deal(bool& done) override;

private:
    QSharedPointer<OcrHttpParamOut> GetHttpParamOut(const QSharedPointer<OcrHttpParamIn>& request);
    QSharedPointer<ImageOcrResult> OcrImage(const QSharedPointer<OcrHttpParamImageItem>& item);
    QString CreateImageFileName(const QString& imageType) const;

    bool startFailed = false;
    QList<QSharedPointer<OcrHttpParamIn> > requests;
    QList<QSharedPointer<OcrHttpParamIn> > queue;
    int total = 0;
    QList<QSharedPointer<Ocr_PostNetResult> > results;
    QSharedPointer<QRecursiveMutex> lock;
    // The settings as the run started: the worker does not read settings the
    // GUI thread may change.
    QString tempDir;
    bool keepFiles = false;
    OcrThreadDeal worker;
};

// The folder "1" in the folder of the TempDir setting given (the working
// directory when empty), made with its parents; empty when it cannot be.
QString GetTempDir(const QString& tempDirSetting);
// "json_<yyyyMMddhhmmss>_<n>.txt", n from the counter of the temporary files
// of this back end, which image files share.
QString CreateOcrOutFileName();

#endif // OFDOCRMANAGEHWLOCAL_H
