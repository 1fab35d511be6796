#ifndef PDF2OFD_H
#define PDF2OFD_H

#include <QByteArray>
#include <QScopedPointer>
#include <QSizeF>
#include <QString>

class QPdfium;
class QPdfiumPage;

// Turns a PDF into an image-only OFD package: every page rendered at the
// conversion resolution, encoded as PNG and placed as the one image filling
// a page of the PDF page's size in millimetres. Each converter holds its own
// document, so a check and the conversion that follows it always concern
// the same file.
class Pdf2ofd
{
public:
    Pdf2ofd();
    ~Pdf2ofd();

    // Loads the file; false when it does not load (nothing is held then).
    bool openPdfFile(const QString& path);
    bool IsPdfLoaded() const;
    // Why the last load failed, in the words the user is told; empty after
    // a load that succeeded.
    QString LoadProblem() const { return loadProblem; }
    // The same for a load of the file at path with that result of
    // QPdfium::loadFile: missing or unreadable, no PDF, damaged, locked.
    static QString LoadProblemOf(int status, const QString& path);
    // Loads the file and tells whether some page has text; false also when
    // it does not load (IsPdfLoaded tells the two apart).
    bool IsPdfHaveText(const QString& path);
    // The package of the loaded document; empty when nothing is loaded or
    // the package could not be built. Sets the output name.
    QByteArray Pdf2Ofd();
    // The output name of the last conversion: the PDF's path with ".pdf"
    // turned into ".ofd".
    QString getOfdFileName() const { return ofdFileName; }
    // The complete base name of the output name.
    QString getPdfFileName() const;

    // Pixels per inch of the page images; the settings' value at start.
    void SetDpi(int value) { dpi = value; }
    int Dpi() const { return dpi; }

    // Every ".pdf" in any letter case becomes ".ofd", and ".ofd" is
    // appended unless the result ends with it.
    static QString OfdFileNameFor(const QString& pdfName);
    // Pages are asked in order until one has text.
    static bool DocumentHasText(const QPdfium& document);
    // A page's size in millimetres (72 points to the inch).
    static QSizeF PageSizeMm(const QPdfiumPage& page);
    // The package of a loaded document at dpi; empty when it has no pages
    // or the package could not be built. Gives the event loop a turn (no
    // user input) after each page and shows the wait cursor meanwhile.
    static QByteArray ConvertDocument(const QPdfium& document, int dpi);

private:
    Q_DISABLE_COPY(Pdf2ofd)
    QScopedPointer<QPdfium> document;
    QString ofdFileName;
    QString loadProblem;
    int dpi;
};

#endif // PDF2OFD_H
