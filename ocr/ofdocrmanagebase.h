#ifndef OFDOCRMANAGEBASE_H
#define OFDOCRMANAGEBASE_H

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;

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

protected:
    // The file being recognised; empty until OcrFile.
    QString ofdFilePath;
    // The source document once a back end has read it; null before.
    QSharedPointer<OfdFileManage> fileManage;
};

#endif // OFDOCRMANAGEBASE_H
