#ifndef PDF2OFD_H
#define PDF2OFD_H

#include <QByteArray>
#include <QList>
#include <QScopedPointer>
#include <QSizeF>
#include <QString>

class QPdfium;
class QPdfiumPage;
class WorkProgress;

// Turns a PDF into an image-only OFD package: every page rendered at the
// conversion resolution (lower for a page whose image would be too large to
// make or to show), encoded as PNG and placed as the one image filling a
// page of the PDF page's size in millimetres. Each converter holds its own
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
    // The package of the loaded document; empty when nothing is loaded, the
    // package could not be built or the progress stopped the work. Sets the
    // output name and the lost and damaged pages.
    QByteArray Pdf2Ofd(WorkProgress* progress = nullptr);
    // The pages (0-based) of the last conversion that did not render and
    // are blank in its package.
    QList<int> LostPages() const { return lostPages; }
    // The pages (0-based) of the last conversion that rendered with parts
    // the library could not read (a damaged image stream): what it drew of
    // them is in the package.
    QList<int> DamagedPages() const { return damagedPages; }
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
    // Pixels per point for a page of that size (points) at dpi: dpi / 72,
    // or less when the image would hold more pixels than the renderer makes
    // or an OFD page shows (the largest scale within both).
    static double ImageScale(const QSizeF& points, int dpi);
    // The package of a loaded document at dpi; empty when it has no pages,
    // when no page rendered, when the package could not be built, or when
    // the progress stopped the work (the document is not touched once it
    // has). A page that does not render stays a blank page of its size and
    // is listed in lost; one that renders with parts the library could not
    // read is listed in damaged. Told before each page (progress null: the
    // event loop gets a turn without user input after each page, under the
    // wait cursor).
    static QByteArray ConvertDocument(const QPdfium& document, int dpi, WorkProgress* progress = nullptr,
                                      QList<int>* lost = nullptr, QList<int>* damaged = nullptr);
    // The title and label of a conversion's progress dialog.
    static QString ProgressTitle();
    static QString ProgressLabel();
    // What the user is told of pages that did not convert, or not whole;
    // empty for none.
    static QString LostPagesNote(const QList<int>& lost, const QList<int>& damaged = QList<int>());

private:
    Q_DISABLE_COPY(Pdf2ofd)
    QScopedPointer<QPdfium> document;
    QString ofdFileName;
    QString loadProblem;
    QList<int> lostPages;
    QList<int> damagedPages;
    int dpi;
};

#endif // PDF2OFD_H
