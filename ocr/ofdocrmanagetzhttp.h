#ifndef OFDOCRMANAGETZHTTP_H
#define OFDOCRMANAGETZHTTP_H

#include "ocr/ofdocrmanagebase.h"

// The OCR back end of the inference service, the one the OCR command
// creates. This build has no client of the service: a run never starts and
// says so (NotAvailableText), and nothing is sent anywhere.
class OfdOcrManageTzHttp : public OfdOcrManageBase
{
    Q_OBJECT
public:
    explicit OfdOcrManageTzHttp(QObject* parent = nullptr);
    ~OfdOcrManageTzHttp() override;

    // Keeps the path; false with NotAvailableText.
    bool OcrFile(const QString& path, QString& err) override;
    bool IsOver() override;
    // False with NotAvailableText: there is no result to judge.
    bool IsOK(QString& err) override;
    // Always empty.
    QByteArray GetNewOfdFile() override;

    // The user's message for a run that cannot start here.
    static QString NotAvailableText();
};

#endif // OFDOCRMANAGETZHTTP_H
