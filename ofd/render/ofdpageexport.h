#ifndef OFDPAGEEXPORT_H
#define OFDPAGEEXPORT_H

#include <QImage>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class OfdPageScene;
class QIODevice;
class WorkProgress;

// The questions and messages of a page export. The layer that has a user
// answers them (message boxes, or a hook where nobody could answer).
class OfdExportAsk
{
public:
    virtual ~OfdExportAsk() = default;
    // Yes or no; true for yes.
    virtual bool Question(const QString& title, const QString& text) = 0;
    // A message with one OK button.
    virtual void Inform(const QString& title, const QString& text) = 0;

    // Where nobody could answer: every question is answered no, and the
    // diagnostics stream hears of everything.
    static OfdExportAsk& Quiet();
};

// Writes pages, given as their scenes in the order wanted, to a PDF of page
// images, to one image or SVG file per page, or to a text file. Every file
// goes through QSaveFile: a failed or refused write leaves the target as it
// was, and the user hears of every failure through the ask. The scenes are
// built as needed and otherwise left alone: nothing of the document changes.
class OfdPageExport
{
public:
    explicit OfdPageExport(OfdExportAsk& ask) : ask(ask) {}

    // The pages are turned clockwise by that many degrees (0, 90, 180, 270)
    // in every export but text.
    void SetRotation(int degrees) { rotation = degrees; }
    // The resolution of the PDF's page images.
    void SetPdfDpi(int dpi) { pdfDpi = dpi; }
    // Told before each page (not owned; null: nobody). An export it stops
    // writes nothing, leaves every target as it was and reports failure
    // without a message.
    void SetProgress(WorkProgress* watcher) { progress = watcher; }

    // One PDF page per scene, of the page's own size (A4 for a page without
    // one), holding the page image and the page's text drawn invisibly over
    // it. True when the file was written; nothing is written when any page
    // has no image.
    bool ExportPdf(const QList<QSharedPointer<OfdPageScene> >& scenes, const QString& path);
    // Page i into names[i] in that format ("png", "jpg", "bmp", ...). Asks
    // once before overwriting when any of the names exists (no: nothing is
    // written). The pages are put in place together once all are through.
    // The number of files written; 0 for a format without writer.
    int ExportImages(const QList<QSharedPointer<OfdPageScene> >& scenes, const QStringList& names,
                     const QString& format);
    // Images of that format can be written: Qt's writers, and GIF
    // (GifImageWriter).
    static bool CanWriteImages(const QString& format);
    // The image in that format into the device; false when it was not
    // written.
    static bool WriteImage(const QImage& image, const QString& format, QIODevice* device);
    // The same as SVG files.
    int ExportSvg(const QList<QSharedPointer<OfdPageScene> >& scenes, const QStringList& names);
    // The pages' text, each followed by its separator "第 k 页" (k from 1 in
    // the order given), UTF-8. True when the file was written.
    bool ExportText(const QList<QSharedPointer<OfdPageScene> >& scenes, const QString& path);

    // Each page's text in the order given (empty for a null scene). A page
    // is built for its text and given back once read, as the exports do:
    // the pages are not all held at once. A progress that stops the work
    // leaves the list short.
    static QStringList PageTexts(const QList<QSharedPointer<OfdPageScene> >& scenes,
                                 WorkProgress* progress = nullptr);
    // prefix1.ext, prefix2.ext, ... numbered from offset + 1.
    static QStringList PageFileNames(const QString& prefix, const QString& extension, int count, int offset);
    // The path without its file name's extension; a dot in a folder name is
    // not one.
    static QString WithoutExtension(const QString& path);
    // The path with the suffix (".pdf") appended unless it ends with it
    // already, exactly as typed: "report.PDF" becomes "report.PDF.pdf".
    static QString WithSuffix(const QString& path, const QString& suffix);

private:
    // Refuses names where no ordinary file can be (a folder, a device, a
    // pipe), telling the user why. what: the kind of file, for the message
    // ("图片").
    bool OrdinaryTargets(const QString& what, const QStringList& names);
    // OrdinaryTargets, then asks once before overwriting any that exists.
    bool MayWrite(const QString& what, const QStringList& names);
    // Tells the progress that page done of count is next; false when it
    // stops the export.
    bool Proceed(int done, int count);
    // A message once the progress has gone.
    void Tell(const QString& title, const QString& text);
    // Page i, written by write into the device of names[i] (false: no
    // picture of it); the files are put in place together once all are
    // through. Memory that runs out (std::bad_alloc, or write telling it)
    // stops the export with a message. what: the kind of file, for the
    // messages. The number written.
    using PageWriter = std::function<bool(OfdPageScene& scene, QIODevice& device, bool& outOfMemory)>;
    int ExportPages(const QList<QSharedPointer<OfdPageScene> >& scenes, const QStringList& names, const QString& what,
                    const PageWriter& write);

    OfdExportAsk& ask;
    WorkProgress* progress = nullptr;
    int rotation = 0;
    int pdfDpi = 192;
};

#endif // OFDPAGEEXPORT_H
