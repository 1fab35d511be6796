#ifndef APPCONFIG_H
#define APPCONFIG_H

#include <QByteArray>
#include <QMutex>
#include <QString>

// The settings singleton: OCR settings and a few other values, kept as JSON
// in "rivUrudedConfig.txt" in the per-user data folder. The main window
// loads and rewrites the file at start; every OCR run loads it again.
// Members are read directly by their users.
class AppConfig
{
public:
    // The program uses inst(); a separate object starts with the defaults.
    AppConfig();

    static AppConfig* inst();

    // The endpoints a fresh settings file starts with. The inference
    // endpoint carries the service's key: it lives here and in the settings
    // file only, so a deployment changes it by editing the file.
    static QString DefaultOcrServerUrl_Hw();
    static QString DefaultOcrServerUrl_Tz();
    static QString ConfigFilePath();
    // The largest document a download may bring: 1 GiB.
    static qint64 DefaultMaxDownloadBytes();
    // Pixels per inch of the page images a PDF becomes in an OFD: 150, and
    // the range a value must lie in to be taken.
    static int DefaultPdfToOfdDpi();
    static const int MinPdfToOfdDpi = 36;
    static const int MaxPdfToOfdDpi = 600;
    // Pixels per inch of the page images an OFD's pages become in an
    // exported PDF: 300, sharp on paper, and the range a value must lie in.
    static int DefaultPdfExportDpi();
    static const int MinPdfExportDpi = 72;
    static const int MaxPdfExportDpi = 600;

    // Reads and applies the file; a missing or empty file changes nothing.
    // A non-empty file (even a broken one) always sets the five display and
    // diagnostic switches and restores empty endpoints to their defaults.
    void LoadFromFile();
    // Applies the keys of a JSON object; false, with nothing changed, when
    // the bytes are not a JSON object.
    bool ParseFromJson(const QByteArray& json);
    QByteArray ToJson() const;
    // Writes the whole file, readable and writable by its owner only: the
    // endpoint carries a service key.
    bool SaveToFile();
    QString GetLastDir() const;
    // The download size cap; the default for a value that is not positive.
    qint64 GetMaxDownloadBytes() const;
    // The conversion resolution; the default for a value out of range.
    int GetPdfToOfdDpi() const;
    // The export resolution; the default for a value out of range.
    int GetPdfExportDpi() const;

    QMutex mutex;
    QString OcrServerUrl_Hw;
    QString OcrServerUrl_Tz;
    bool IsOcrShowImage = true;
    bool IsOcrShowText = false;
    QString LastFileName;
    bool WriteTestData = false;
    bool OpenOcrOfd = false;
    bool OpenOcrText = true;
    QString TempDir;
    int OcrCallType = 0;
    qint64 MaxDownloadBytes = DefaultMaxDownloadBytes();
    int PdfToOfdDpi = DefaultPdfToOfdDpi();
    int PdfExportDpi = DefaultPdfExportDpi();

private:
    Q_DISABLE_COPY(AppConfig)
};

#endif // APPCONFIG_H
