// PDF to OFD: output names, the text check, image-only packages at the
// right size, and the PDF tab's saving road with its failures.

#include "common/appconfig.h"
#include "common/qthelper.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "pdf/pdf2ofd.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/pdffixture.h"
#include "support/progresswatch.h"
#include "support/schemacheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the converter class on its own and through the PDF tab. QtTest runs initTestCase first
// and then each slot in declared order, once per row of its matching _data table.
class TestPdf2Ofd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outputName_data();
    void outputName();
    void textCheck_data();
    void textCheck();
    void scanBecomesFullPageImagesInMillimetres();
    void resolutionComesFromTheSettings_data();
    void resolutionComesFromTheSettings();
    void nothingLoadedGivesNothing();
    void savingRoadWritesTheTarget_data();
    void savingRoadWritesTheTarget();
    void unwritableTargetIsReportedAndLeavesNothing();
    void largePageConvertsWithItsPicture_data();
    void largePageConvertsWithItsPicture();
    void longConversionShowsProgressAndCancels_data();
    void longConversionShowsProgressAndCancels();
    void damagedPagesAreNamed_data();
    void damagedPagesAreNamed();

private:
    // Writes bytes to a file in the temporary folder and returns its path. It returns an empty
    // string if the file cannot be opened or the write is short, so callers test isEmpty() before
    // use.
    QString Write(const QString& name, const QByteArray& bytes);
    // SHA-256 of a file's bytes, or an empty array if it cannot be read. Tests take it before and
    // after a conversion to show the source PDF is not changed.
    static QByteArray Hash(const QString& path);
    // Owns every file the tests write. The whole folder is removed when the test object is
    // destroyed.
    QTemporaryDir folder;
    // A three-page image-only PDF built once in initTestCase and shared by several tests; its
    // upper-case extension also feeds the output-name checks.
    QString scan;
    // A one-page PDF whose page shows "Hello", shared for the text and resolution checks.
    QString text;
};

QString TestPdf2Ofd::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray TestPdf2Ofd::Hash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

void TestPdf2Ofd::initTestCase()
{
    QVERIFY(folder.isValid());
    scan = folder.filePath(QStringLiteral("Scan.PDF"));
    // A failure here stops the whole run, since later tests read scan and text without checking
    // them again.
    QVERIFY(PdfFixture::WriteScanPdf(scan, 3));
    text = Write(QStringLiteral("text.pdf"), PdfFixture::TextPdf({{QStringLiteral("Hello")}}));
    QVERIFY(!text.isEmpty());
}

void TestPdf2Ofd::outputName_data()
{
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("ofd");
    // The expected names imply that every ".pdf" is swapped for ".ofd" whatever its case, even in
    // folder names. ".ofd" is then appended unless the result already ends in lower-case ".ofd".
    // For example, "/data/a.pdf.bak" becomes "/data/a.ofd.bak", which lacks the ending and so gets
    // "/data/a.ofd.bak.ofd".
    QTest::newRow("upper-case extension") << "/data/Scan.PDF" << "/data/Scan.ofd";
    QTest::newRow(".pdf inside the name") << "/data/a.pdf.bak" << "/data/a.ofd.bak.ofd";
    QTest::newRow("no extension") << "/data/x" << "/data/x.ofd";
    QTest::newRow("mixed case, twice") << "/d.Pdf/b.pDf" << "/d.ofd/b.ofd";
    QTest::newRow("already .ofd") << "/data/y.ofd" << "/data/y.ofd";
    QTest::newRow("upper-case .OFD is not .ofd") << "/data/z.OFD" << "/data/z.OFD.ofd";
}

void TestPdf2Ofd::outputName()
{
    QFETCH(QString, pdf);
    QFETCH(QString, ofd);
    QCOMPARE(Pdf2ofd::OfdFileNameFor(pdf), ofd);
}

void TestPdf2Ofd::textCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("hasText");
    // loaded is what IsPdfLoaded reports after IsPdfHaveText; hasText is that call's result. No
    // row is loaded=false with hasText=true.
    QTest::newRow("text on the first page") << "text" << true << true;
    QTest::newRow("text on the second page only") << "second" << true << true;
    QTest::newRow("drawn by the Qt PDF writer") << "qt" << true << true;
    // A page drawing only spaces counts as having no text, so the check looks for visible
    // characters rather than any text operator.
    QTest::newRow("blank lines only") << "blank" << true << false;
    QTest::newRow("scan") << "scan" << true << false;
    QTest::newRow("missing") << "missing" << false << false;
    QTest::newRow("not a PDF") << "junk" << false << false;
    QTest::newRow("truncated") << "truncated" << false << false;
    // The empty kind matches no branch below, so path stays empty and the converter is handed "".
    QTest::newRow("empty path") << "" << false << false;
}

void TestPdf2Ofd::textCheck()
{
    QFETCH(QString, kind);
    QFETCH(bool, loaded);
    QFETCH(bool, hasText);
    QString path;
    if (kind == QLatin1String("text")) {
        path = text;
    } else if (kind == QLatin1String("second")) {
        // The first page is empty and only the second carries text, so the check must look past
        // page one.
        path = Write(kind + ".pdf", PdfFixture::TextPdf({{}, {QStringLiteral("late")}}));
    } else if (kind == QLatin1String("qt")) {
        path = folder.filePath(QStringLiteral("qt.pdf"));
        QVERIFY(PdfFixture::WriteQtTextPdf(path, {QStringLiteral("文字 text")}));
    } else if (kind == QLatin1String("blank")) {
        path = Write(kind + ".pdf", PdfFixture::TextPdf({{QStringLiteral("   ")}}));
    } else if (kind == QLatin1String("scan")) {
        path = scan;
    } else if (kind == QLatin1String("missing")) {
        path = folder.filePath(QStringLiteral("missing.pdf"));
    } else if (kind == QLatin1String("junk")) {
        path = Write(kind + ".pdf", "this is no PDF at all");
    } else if (kind == QLatin1String("truncated")) {
        // The first 200 bytes of a valid scan give a file that starts like a PDF but has no body
        // or trailer.
        QFile file(scan);
        QVERIFY(file.open(QIODevice::ReadOnly));
        path = Write(kind + ".pdf", file.read(200));
    }
    Pdf2ofd converter;
    // IsPdfHaveText both loads the file and checks it, so IsPdfLoaded is only meaningful after it.
    QCOMPARE(converter.IsPdfHaveText(path), hasText);
    QCOMPARE(converter.IsPdfLoaded(), loaded);
    if (!loaded)
        QVERIFY(converter.Pdf2Ofd().isEmpty());
}

void TestPdf2Ofd::scanBecomesFullPageImagesInMillimetres()
{
    // Taken before conversion so the final compare proves the PDF was only read.
    const QByteArray before = Hash(scan);
    Pdf2ofd converter;
    QVERIFY(!converter.IsPdfHaveText(scan));
    const QByteArray package = converter.Pdf2Ofd();
    QVERIFY(!package.isEmpty());
    // The OFD name uses the source's extension-stripped path, while getPdfFileName gives only the
    // base name without folder or extension.
    QCOMPARE(converter.getOfdFileName(), QtHelper::RemoveFileExt(scan) + QStringLiteral(".ofd"));
    QCOMPARE(converter.getPdfFileName(), QStringLiteral("Scan"));
    QCOMPARE(Hash(scan), before);

    // Every part written follows the format's schema.
    const QStringList invalid = SchemaCheck::PackageErrors(package);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));

    bool parsed = false;
    // The 0 and the parse flag are passed to the fixture; parsed reports whether the package was
    // read as a document.
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package, 0, &parsed);
    QVERIFY(parsed);
    QCOMPARE(document->GetPageCount(), 3);
    OfdFileReader reader;
    QVERIFY(reader.Open(package));
    // Captures the Boundary attribute of an ImageObject. It must hold four space-separated
    // numbers: x, y, width and height.
    const QRegularExpression boundary(QStringLiteral("ImageObject[^>]*Boundary=\"([^\"]+)\""));
    for (int i = 0; i < 3; ++i) {
        // The physical box is in millimetres. An A4 page from the scan fixture must come out as
        // 210 x 297 within 0.1 mm.
        const QRectF area = document->GetPageArea(document->GetPageId(i), OFD_AreaType_PhysicalBox);
        QVERIFY2(qAbs(area.width() - 210) <= 0.1 && qAbs(area.height() - 297) <= 0.1,
                 qPrintable(QStringLiteral("%1 x %2").arg(area.width()).arg(area.height())));
        const QString content =
            QString::fromUtf8(reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i + 1)));
        QCOMPARE(content.count(QStringLiteral("<ofd:ImageObject")), 1);
        // An ImageObject with no Boundary gives an empty capture; split() then yields one element
        // and the size check fails instead of crashing.
        const QStringList box = boundary.match(content).captured(1).split(QLatin1Char(' '));
        QCOMPARE(box.size(), 4);
        QCOMPARE(box.at(0).toDouble(), 0.0);
        QCOMPARE(box.at(1).toDouble(), 0.0);
        // The image spans the whole page: it starts at 0,0 and its width and height match the page
        // area to 0.01 mm.
        QVERIFY(qAbs(box.at(2).toDouble() - area.width()) < 0.01);
        QVERIFY(qAbs(box.at(3).toDouble() - area.height()) < 0.01);
        // The picture fills the page: no white at the centre or near a corner.
        const QImage page = OfdPageRender::RenderImage(document, document->GetPageId(i), PagePixels::Param());
        QVERIFY(!page.isNull());
        QVERIFY(qGray(page.pixel(page.width() / 2, page.height() / 2)) < 230);
        // The corner sample sits 3 pixels in from the bottom-right, which catches an image that is
        // slightly too small or offset.
        QVERIFY(qGray(page.pixel(page.width() - 3, page.height() - 3)) < 230);
    }
}

void TestPdf2Ofd::resolutionComesFromTheSettings_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("imageWidth");
    // The text PDF is 595 points wide, so 150 dpi gives 595 / 72 * 150 = 1239.6, about 1240
    // pixels, and 72 dpi gives 595. The check allows one pixel either way.
    QTest::newRow("default 150") << 150 << 1240;
    QTest::newRow("72") << 72 << 595;
}

void TestPdf2Ofd::resolutionComesFromTheSettings()
{
    QFETCH(int, dpi);
    QFETCH(int, imageWidth);
    // The setting is read when the converter is built, so it is changed just before construction.
    if (dpi != AppConfig::DefaultPdfToOfdDpi())
        AppConfig::inst()->PdfToOfdDpi = dpi;
    Pdf2ofd converter;
    // Restored at once, so later tests that expect the default of 150 do not depend on this row.
    AppConfig::inst()->PdfToOfdDpi = AppConfig::DefaultPdfToOfdDpi();
    QCOMPARE(converter.Dpi(), dpi);
    QVERIFY(converter.openPdfFile(text));
    OfdFileReader reader;
    QVERIFY(reader.Open(converter.Pdf2Ofd()));
    QString imageEntry;
    // If several PNG entries exist, the last one listed is used. If none exists, the image is null
    // and the width check fails.
    for (const QString& entry : reader.GetFilePathList()) {
        if (entry.endsWith(QLatin1String(".png")))
            imageEntry = entry;
    }
    const QImage image = QImage::fromData(reader.GetFileContent(imageEntry), "PNG");
    QVERIFY(qAbs(image.width() - imageWidth) <= 1);
}

void TestPdf2Ofd::nothingLoadedGivesNothing()
{
    Pdf2ofd converter;
    QVERIFY(converter.Pdf2Ofd().isEmpty());
    QVERIFY(converter.getOfdFileName().isEmpty());
    // A failed load after a good one keeps nothing of the first file.
    QVERIFY(converter.openPdfFile(text));
    QVERIFY(!converter.openPdfFile(folder.filePath(QStringLiteral("missing.pdf"))));
    QVERIFY(converter.Pdf2Ofd().isEmpty());
}

void TestPdf2Ofd::savingRoadWritesTheTarget_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    // The answer is the name picked in the save dialog. written is the file expected on disk,
    // named by the same rule as OfdFileNameFor, and empty when the dialog is cancelled.
    QTest::newRow("extension added") << "out" << "out.ofd";
    QTest::newRow("upper-case extension gets another") << "out.OFD" << "out.OFD.ofd";
    QTest::newRow("kept") << "kept.ofd" << "kept.ofd";
    QTest::newRow("cancelled") << "" << "";
}

void TestPdf2Ofd::savingRoadWritesTheTarget()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(scan));
    const QByteArray before = Hash(scan);
    // An empty answer becomes a null path, which the modal stub returns as a cancelled dialog.
    const QString pick = answer.isEmpty() ? QString() : folder.filePath(answer);
    ModalAnswers answers(pick);
    // Pdf2Ofd on the tab returns true only when a file was written.
    QCOMPARE(tab.Pdf2Ofd(), !written.isEmpty());
    QCOMPARE(answers.caption, QStringLiteral("将PDF转换为OFD"));
    // The dialog proposes the source path with its extension removed.
    QCOMPARE(answers.proposed, QtHelper::RemoveFileExt(scan));
    QCOMPARE(Hash(scan), before);
    if (written.isEmpty()) {
        // A cancel writes nothing and shows no message at all.
        QVERIFY(answers.messages.isEmpty());
        return;
    }
    // Where the file went, once it is there.
    QCOMPARE(answers.messages, QStringList{QStringLiteral("提示:已转换为OFD文件：") + folder.filePath(written)});
    bool parsed = false;
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::OpenFile(folder.filePath(written), &parsed);
    QVERIFY(parsed);
    QCOMPARE(document->GetPageCount(), 3);
    // Removed so a later row naming the same file starts clean.
    QVERIFY(QFile::remove(folder.filePath(written)));
}

void TestPdf2Ofd::unwritableTargetIsReportedAndLeavesNothing()
{
    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(scan));
    // The parent folder does not exist. The tab must report this rather than create the folder.
    const QString target = folder.filePath(QStringLiteral("no-such-folder/out.ofd"));
    ModalAnswers answers(target);
    QVERIFY(!tab.Pdf2Ofd());
    // The error names the target path, then gives a second line about the missing folder.
    QCOMPARE(answers.messages, QStringList{QStringLiteral("错误:保存到文件失败!") + target + QStringLiteral("\n文件夹不存在。")});
    QVERIFY(!QFileInfo::exists(target));
    // Shows the failed save created no folder on the way.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("no-such-folder"))));
}

// A page whose image at the conversion's resolution would be more than the
// renderer makes converts at a resolution it makes, its picture filling its
// page.
void TestPdf2Ofd::largePageConvertsWithItsPicture_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSize>("picture");
    // 8928 x 12629 points at 150 dpi would be about 18600 x 26310 pixels. As a page it is 8928 *
    // 25.4 / 72, about 3149.6 mm wide.
    QTest::newRow("a large scan") << QSizeF(8928, 12629) << QSize(620, 877);
    // 14400 points is 200 inches on each side, or 5080 mm.
    QTest::newRow("as large as a page may be") << QSizeF(14400, 14400) << QSize(1440, 1440);
}

void TestPdf2Ofd::largePageConvertsWithItsPicture()
{
    QFETCH(QSizeF, page);
    QFETCH(QSize, picture);
    const QString path = folder.filePath(QStringLiteral("large.pdf"));
    QVERIFY(PdfFixture::WriteScanPdf(path, 1, page, picture));
    Pdf2ofd converter;
    QVERIFY(!converter.IsPdfHaveText(path));
    // This relies on resolutionComesFromTheSettings having restored the default.
    QCOMPARE(converter.Dpi(), 150);
    const QByteArray package = converter.Pdf2Ofd();
    QVERIFY(!package.isEmpty());
    // No page may be dropped even though the page is too large to draw at this resolution.
    QCOMPARE(converter.LostPages(), QList<int>());

    bool parsed = false;
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package, 0, &parsed);
    QVERIFY(parsed);
    const QRectF area = document->GetPageArea(document->GetPageId(0), OFD_AreaType_PhysicalBox);
    QVERIFY(qAbs(area.width() - page.width() * 25.4 / 72) < 0.1);
    QVERIFY(qAbs(area.height() - page.height() * 25.4 / 72) < 0.1);
    // The page as the reader shows it: the grey picture, not white.
    const QImage shown = OfdPageRender::RenderImage(document, document->GetPageId(0), PagePixels::Param(0.1));
    QVERIFY(!shown.isNull());
    for (const QPointF& at : {QPointF(0.5, 0.5), QPointF(0.05, 0.05), QPointF(0.95, 0.95)}) {
        // Points are taken as fractions of width-1 and height-1, so 0.95 of the size still lands
        // inside the image.
        const QRgb pixel = shown.pixel(int(at.x() * (shown.width() - 1)), int(at.y() * (shown.height() - 1)));
        QVERIFY2(qRed(pixel) < 230, qPrintable(PagePixels::ColorName(QColor(pixel))));
    }
}

namespace {
// Counts the paints of a widget while the progress dialog shows, and clicks
// its "取消" at the first one when asked to.
class PaintsWhileShown : public QObject
{
public:
    // The filter is installed on the watched widget and removed when this object is destroyed,
    // since QObject drops its filters then.
    PaintsWhileShown(QWidget* watched, bool cancel) : cancel(cancel) { watched->installEventFilter(this); }
    // A guarded pointer, so the checks below see null once the dialog is deleted.
    QPointer<QProgressDialog> dialog;
    // Counts only paints that arrive while the dialog is visible.
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ++paints runs only when the dialog is visible, and the click is queued only on the first
        // such paint. With the dialog as the timer's context, a click whose dialog is already gone
        // never runs.
        if (event->type() == QEvent::Paint && !dialog.isNull() && dialog->isVisible() && ++paints == 1 && cancel)
            QTimer::singleShot(0, dialog.data(), [this] { ProgressWatch::ClickCancel(dialog.data()); });
        return QObject::eventFilter(watched, event);
    }

private:
    bool cancel;
};
} // namespace

// A conversion of many pages shows its progress over the window, which
// keeps painting meanwhile, and its "取消" stops it: nothing is written and
// nothing said.
void TestPdf2Ofd::longConversionShowsProgressAndCancels_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("left to run") << false;
}

void TestPdf2Ofd::longConversionShowsProgressAndCancels()
{
    QFETCH(bool, cancel);
    // 2000 pages keep the conversion running well past the first paint, so the cancel lands
    // mid-run. 12 pages let the other row finish.
    const int pages = cancel ? 2000 : 12;
    const QString path = folder.filePath(QStringLiteral("long-%1.pdf").arg(pages));
    QVERIFY(PdfFixture::WriteScanPdf(path, pages));
    PdfReadWidget tab;
    // The tab is shown and exposed so its viewport really receives paint events during the
    // conversion.
    tab.resize(900, 700);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.openPdfFile(path));
    const QString target = folder.filePath(QStringLiteral("long.ofd"));
    ModalAnswers answers(target);
    ProgressWatch watch;
    PaintsWhileShown painted(tab.pageList()->viewport(), cancel);
    // As when another window uncovers the page list.
    watch.onShown = [&](QProgressDialog* dialog) {
        painted.dialog = dialog;
        tab.pageList()->viewport()->update();
    };
    QCOMPARE(tab.Pdf2Ofd(), !cancel);
    QCOMPARE(watch.shown, QStringList{QStringLiteral("转为OFD:正在将PDF转换为OFD……")});
    // The dialog's maximum is the page count. The recorded value must stay below it, so the dialog
    // appeared before the last page.
    QCOMPARE(watch.maximumAtReaction, pages);
    QVERIFY2(watch.valueAtReaction < pages, qPrintable(QString::number(watch.valueAtReaction)));
    QCOMPARE(QFileInfo::exists(target), !cancel);
    if (cancel) {
        // At least one paint went through while the dialog was up, so the window was not frozen.
        QVERIFY(painted.paints >= 1);
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
        // No .ofd file and no hidden partial file may remain after a cancel.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.ofd*"), QStringLiteral(".*part*")},
                                               QDir::Files | QDir::Hidden),
                 QStringList());
        return;
    }
    QCOMPARE(answers.messages, QStringList{QStringLiteral("提示:已转换为OFD文件：") + target});
    QVERIFY(QFile::remove(target));
}

// A scan whose page picture cannot be decoded (the library draws nothing of
// it, without failing the page) converts with that page named, on the
// saving road in the message that says where the file went.
void TestPdf2Ofd::damagedPagesAreNamed_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("told");
    // -1 means no page is damaged, so no note is expected.
    QTest::newRow("whole") << int(PdfFixture::Damage::None) << -1 << QString();
    QTest::newRow("page 2: an unknown compression method") << int(PdfFixture::Damage::UnknownMethod) << 1
                                                          << QStringLiteral("以下页面已损坏，未能完整转换：第2页");
    QTest::newRow("page 1: cut short") << int(PdfFixture::Damage::CutShort) << 0
                                       << QStringLiteral("以下页面已损坏，未能完整转换：第1页");
    QTest::newRow("page 3: zeroed") << int(PdfFixture::Damage::Zeroed) << 2
                                    << QStringLiteral("以下页面已损坏，未能完整转换：第3页");
}

void TestPdf2Ofd::damagedPagesAreNamed()
{
    QFETCH(int, damage);
    QFETCH(int, page);
    QFETCH(QString, told);
    const QString path = Write(QStringLiteral("damaged-%1.pdf").arg(damage),
                               PdfFixture::ScanPdf(3, page, PdfFixture::Damage(damage)));
    QVERIFY(!path.isEmpty());
    Pdf2ofd converter;
    QVERIFY(!converter.IsPdfHaveText(path));
    QVERIFY(converter.IsPdfLoaded());
    const QByteArray package = converter.Pdf2Ofd();
    QVERIFY(!package.isEmpty());
    // A damaged page is still converted, so it shows up in DamagedPages and not in LostPages.
    QCOMPARE(converter.LostPages(), QList<int>());
    QCOMPARE(converter.DamagedPages(), page < 0 ? QList<int>() : QList<int>{page});
    // The note built from both lists is empty when neither lists any page.
    QCOMPARE(Pdf2ofd::LostPagesNote(converter.LostPages(), converter.DamagedPages()), told);
    bool parsed = false;
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package, 0, &parsed);
    QVERIFY(parsed);
    QCOMPARE(document->GetPageCount(), 3);
    // The other pages keep their pictures: not white.
    for (int i = 0; i < 3; ++i) {
        const QImage shown = OfdPageRender::RenderImage(document, document->GetPageId(i), PagePixels::Param(0.2));
        const QRgb pixel = shown.pixel(shown.width() / 2, shown.height() / 2);
        // Only the damaged page's centre is near white; every other page keeps its grey picture.
        // In the "whole" row page is -1, so no page may be white.
        QCOMPARE(qRed(pixel) > 250, i == page);
    }

    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(path));
    const QString target = folder.filePath(QStringLiteral("damaged-%1.ofd").arg(damage));
    ModalAnswers answers(target);
    QVERIFY(tab.Pdf2Ofd());
    const QString written = QStringLiteral("已转换为OFD文件：") + target;
    // A clean run gives one notice naming the file. A damaged page turns it into a warning, with
    // the note on a second line.
    QCOMPARE(answers.messages,
             QStringList{told.isEmpty() ? QStringLiteral("提示:") + written
                                        : QStringLiteral("警告:") + written + QLatin1Char('\n') + told});
}

// Builds the application object the widgets need, then runs the slots above.
QTEST_MAIN(TestPdf2Ofd)
#include "tst_pdf2ofd.moc"
