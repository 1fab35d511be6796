#ifndef OFDOCRMANAGETZHTTP_H
#define OFDOCRMANAGETZHTTP_H

#include "ocr/ofdocrmanagebase.h"

class RirareOcr;

// The OCR back end of the inference service, the one the OCR command
// creates: a RirareOcr posts the page images and collects the replies, and
// the result builder turns them into the searchable package.
class OfdOcrManageTzHttp : public OfdOcrManageBase
{
    Q_OBJECT
public:
    explicit OfdOcrManageTzHttp(QObject* parent = nullptr);
    ~OfdOcrManageTzHttp() override;

    bool OcrPackage(const QString& name, const QByteArray& package, QString& err) override;
    bool IsOver() override;
    bool IsOK(QString& err) override;
    QByteArray GetNewOfdFile() override;

private:
    QSharedPointer<RirareOcr> client;
};

#endif // OFDOCRMANAGETZHTTP_H
