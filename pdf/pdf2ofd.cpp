/*
 * Owns one QPdfium document and turns it into an image-only OFD package. openPdfFile loads the
 * file and records a user-facing reason for a failed load; Pdf2Ofd then derives the output name
 * and hands the loaded document to ConvertDocument. ConvertDocument renders each page on the
 * calling thread, encodes the images as PNG on worker threads while later pages render, and builds
 * the package from one sized page entry per PDF page. Pages that fail to render or render
 * incompletely are collected in lists the caller reads afterwards.
 */
#include "pdf/pdf2ofd.h"
#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "ofd/model/ofdopenproblem.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/writer/ofdcreatorfromimage.h"
#include "platform/pdfium/qpdfium.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFuture>
#include <QImageWriter>
#include <QRegularExpression>
#include <QThread>
#include <QtConcurrent>

namespace {
// 25.4 mm per inch over 72 points per inch: one point is about 0.3528 mm, so a 612 pt wide page is
// 215.9 mm.
const double mmPerPoint = 25.4 / 72.0;

// Pages are opaque, and text pages and most scans are grey: one or three
// channels encode faster and smaller than four, and lose nothing.
QByteArray EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage::Format format = image.allGray() ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    image.convertToFormat(format).save(&buffer, "PNG");
    return bytes;
}

} // namespace

Pdf2ofd::Pdf2ofd()
    : document(new QPdfium)
    , dpi(AppConfig::inst()->GetPdfToOfdDpi())
{
}

Pdf2ofd::~Pdf2ofd() = default;

bool Pdf2ofd::openPdfFile(const QString& path)
{
    // An empty path is reported as a file error without asking the library; loadProblem is set on
    // every call, so a later success clears an earlier reason.
    const int status = path.isEmpty() ? int(QPdfium::FileError) : document->loadFile(path, QString());
    loadProblem = LoadProblemOf(status, path);
    return status == QPdfium::Success;
}

QString Pdf2ofd::LoadProblemOf(int status, const QString& path)
{
    if (status == QPdfium::Success)
        return QString();
    // Checked in this order: password, then a missing or unreadable file, then content that does
    // not look like a PDF; anything else counts as a damaged PDF.
    if (status == QPdfium::PasswordError)
        return QStringLiteral("PDF文件有密码保护");
    const QString problem = OfdOpenProblem::OfFile(path);
    if (!problem.isEmpty())
        return problem;
    if (OfdOpenProblem::Sniff(OfdOpenProblem::Head(path)) != OfdOpenProblem::Content::Pdf)
        return QStringLiteral("不是PDF文件");
    return QStringLiteral("PDF文件已损坏，无法读取");
}

bool Pdf2ofd::IsPdfLoaded() const
{
    return document->isValid();
}

bool Pdf2ofd::IsPdfHaveText(const QString& path)
{
    // An empty path is passed on empty rather than resolved, so openPdfFile reports it as a file
    // error.
    const QString full = path.isEmpty() ? QString() : QtHelper::GetFileFullPath(path);
    if (!openPdfFile(full))
        return false;
    return DocumentHasText(*document);
}

QByteArray Pdf2ofd::Pdf2Ofd(WorkProgress* progress)
{
    // Cleared first so that an early return with nothing loaded leaves no pages from an earlier
    // conversion.
    lostPages.clear();
    damagedPages.clear();
    const QString name = document->filename();
    // Nothing is loaded: no conversion, and ofdFileName keeps its earlier value.
    if (name.isEmpty())
        return QByteArray();
    ofdFileName = OfdFileNameFor(name);
    return ConvertDocument(*document, dpi, progress, &lostPages, &damagedPages);
}

QString Pdf2ofd::getPdfFileName() const
{
    return QtHelper::GetFileBaseName(ofdFileName);
}

QString Pdf2ofd::OfdFileNameFor(const QString& pdfName)
{
    QString name = pdfName;
    // The pattern is not anchored: "Report.PDF" becomes "Report.ofd", and "a.pdf.bak" becomes
    // "a.ofd.bak", which the next step turns into "a.ofd.bak.ofd".
    name.replace(QRegularExpression(QStringLiteral("\\.pdf"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral(".ofd"));
    if (!name.endsWith(QLatin1String(".ofd")))
        name += QLatin1String(".ofd");
    return name;
}

bool Pdf2ofd::DocumentHasText(const QPdfium& pdf)
{
    for (int i = 0; i < pdf.pageCount(); ++i) {
        // Stops at the first page with non-blank text; a document of scans without text is read to
        // its last page.
        if (!pdf.page(i).text().trimmed().isEmpty())
            return true;
    }
    return false;
}

QSizeF Pdf2ofd::PageSizeMm(const QPdfiumPage& page)
{
    return QSizeF(page.width() * mmPerPoint, page.height() * mmPerPoint);
}

double Pdf2ofd::ImageScale(const QSizeF& points, int dpi)
{
    // Beyond the renderer's limit there is no image; beyond an OFD page's
    // share of decoded pixels the reader shows a picture at half its size,
    // so more would cost time, memory and file size for nothing.
    return QPdfiumPage::ScaleWithin(points, dpi / 72.0,
                                    qMin(QPdfiumPage::MaxImagePixels, double(OfdPageScene::MaxDecodedImagePixels)));
}

QString Pdf2ofd::ProgressTitle()
{
    return QStringLiteral("转为OFD");
}

QString Pdf2ofd::ProgressLabel()
{
    return QStringLiteral("正在将PDF转换为OFD……");
}

QString Pdf2ofd::LostPagesNote(const QList<int>& lost, const QList<int>& damaged)
{
    QStringList notes;
    if (!lost.isEmpty())
        notes << QStringLiteral("以下页面未能转换，为空白页：第%1页").arg(QtHelper::PageNumberList(lost));
    if (!damaged.isEmpty())
        notes << QStringLiteral("以下页面已损坏，未能完整转换：第%1页").arg(QtHelper::PageNumberList(damaged));
    // With both lists present, the lost-page note comes first and each note takes its own line.
    return notes.join(QLatin1Char('\n'));
}

QByteArray Pdf2ofd::ConvertDocument(const QPdfium& pdf, int dpi, WorkProgress* progress, QList<int>* lost,
                                    QList<int>* damaged)
{
    // Cleared before any early return, so a caller never reads pages left from an earlier call.
    if (lost != nullptr)
        lost->clear();
    if (damaged != nullptr)
        damaged->clear();
    const int count = pdf.pageCount();
    if (count <= 0)
        return QByteArray();
    // A progress shows its own wait.
    QScopedPointer<QtHelper::WaitCursor> wait(progress == nullptr ? new QtHelper::WaitCursor : nullptr);
    const LongWork converting;
    QSharedPointer<OfdCreatorFromImageParam> param(new OfdCreatorFromImageParam);
    // Rendering stays on this thread (one document, one thread); PNG
    // encoding, the larger share of the time, runs beside it. A few pages
    // in flight bound the memory the images take.
    const int inFlight = qMax(2, QThread::idealThreadCount());
    QList<QFuture<QByteArray>> encoded;
    QList<QSharedPointer<OfdCreatorImageParam>> images;
    QList<int> failed;
    QList<int> incomplete;
    QElapsedTimer clock;
    clock.start();
    qint64 renderNs = 0;
    for (int i = 0; i < count; ++i) {
        // The event loop may take the document while the progress shows:
        // once it stops the work, nothing of it is touched.
        if (progress != nullptr && !progress->Step(i, count)) {
            qCDebug(lcPdf) << "PDF to OFD stopped before page" << i + 1 << "of" << count;
            // Lost and damaged lists stay empty here, since they are only filled after the loop.
            return QByteArray();
        }
        const QPdfiumPage page = pdf.page(i);
        QSharedPointer<OfdCreatorPageParam> pageParam(new OfdCreatorPageParam);
        const QSizeF size = PageSizeMm(page);
        pageParam->width = size.width();
        pageParam->height = size.height();
        // The page entry is added before rendering, so a page that does not render still appears
        // in the package at its size, without an image.
        param->pages.append(pageParam);

        const qint64 renderStart = clock.nsecsElapsed();
        const QSizeF points(page.width(), page.height());
        // At 300 dpi the scale is about 4.17, so a 612 x 792 pt page becomes about 2550 x 3300
        // pixels unless the pixel limits lower it.
        const double scale = ImageScale(points, dpi);
        QStringList complaints;
        const QImage image = page.image(scale, &complaints);
        renderNs += clock.nsecsElapsed() - renderStart;
        if (image.isNull()) {
            qCWarning(lcPdf) << "PDF page did not render; its OFD page has no image:" << i + 1;
            failed.append(i);
        } else {
            // A damaged image stream draws nothing, without failing the page.
            if (!complaints.isEmpty()) {
                qCWarning(lcPdf) << "PDF page rendered with parts that could not be read:" << i + 1
                                 << complaints.first();
                incomplete.append(i);
            }
            // Logged only when ImageScale lowered the scale; 72 * scale is the resolution actually
            // used.
            if (scale < dpi / 72.0)
                qCDebug(lcPdf) << "PDF page" << i + 1 << "of" << points << "pt converted at" << 72 * scale << "dpi";
            QSharedPointer<OfdCreatorImageParam> imageParam(new OfdCreatorImageParam);
            imageParam->format = QStringLiteral("png");
            imageParam->position = QPointF(0, 0);
            imageParam->size = size;
            pageParam->images.append(imageParam);
            // images and encoded grow together and only for rendered pages, so index j pairs each
            // image entry with its own encoding.
            images.append(imageParam);
            encoded.append(QtConcurrent::run(EncodePng, image));
        }
        // Waits on the future inFlight places back: with inFlight 4 and five futures it waits on
        // index 1, so at most inFlight - 1 later encodings stay unfinished while the next page
        // renders.
        if (encoded.size() >= inFlight)
            encoded[encoded.size() - inFlight].waitForFinished();
        if (progress == nullptr)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    for (int j = 0; j < encoded.size(); ++j)
        images.at(j)->data = encoded.at(j).result();
    const qint64 imagesNs = clock.nsecsElapsed();
    // Set even when the package turns out empty, so the caller can tell which pages failed.
    if (lost != nullptr)
        *lost = failed;
    if (damaged != nullptr)
        *damaged = incomplete;
    // Blank pages only: nothing of the PDF came over.
    if (failed.size() == count)
        return QByteArray();

    OfdCreatorFromImage creator;
    const QByteArray package = creator.CreateOfd(param);
    // images ms runs from the start until every image was encoded, rendering included; package ms
    // is only the building of the package.
    qCDebug(lcPdf) << "PDF to OFD:" << count << "pages, render ms" << renderNs / 1000000 << "images ms"
                   << imagesNs / 1000000 << "package ms" << (clock.nsecsElapsed() - imagesNs) / 1000000;
    return package;
}
