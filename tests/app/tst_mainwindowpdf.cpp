// The main window's PDF road: the question for scans, the PDF tab and the
// file actions and page navigation the window carries out for it.

#include "app/appfilerecord.h"
#include "app/mainwindow.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "organiser/formpagesmerge.h"
#include "pdf/imageitemdelegate.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "pdf/pdfviewfile.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/pdffixture.h"
#include "support/progresswatch.h"
#include "support/zipbuilder.h"
#include "view/formofdview.h"
#include "view/viewmessage.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test builds a fresh MainWindow in init and works in one folder for the whole run, which
// holds a five-page text PDF and a three-page scan written once in initTestCase. Throughout, a
// fresh window counts 2 tabs with the start page at index 0, and every successful open adds one
// tab.
class TestMainWindowPdf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openingRoad_data();
    void openingRoad();
    void alreadyOpenPdfBecomesCurrent();
    void fileActions_data();
    void fileActions();
    void bottomBarNavigatesThePdf_data();
    void bottomBarNavigatesThePdf();
    void pageFieldNamesThePageRead_data();
    void pageFieldNamesThePageRead();
    void tabSwitchKeepsThePdfWhereItWas_data();
    void tabSwitchKeepsThePdfWhereItWas();
    void convertFromTheStartPage_data();
    void convertFromTheStartPage();
    void conversionShowsProgressAndCancels_data();
    void conversionShowsProgressAndCancels();
    void damagedScanPageIsNamedBeforeTheResultShows();
    void titleStripButtonsOnlyWhereTheyAct();

private:
    // Returns the written path, or an empty string when the write fails, so a caller can test the
    // result as damagedScanPageIsNamedBeforeTheResultShows does.
    QString Write(const QString& name, const QByteArray& bytes);
    // SHA-256 of the file's bytes, taken before and after an open to show that opening or
    // converting wrote nothing into the source.
    static QByteArray Hash(const QString& path);
    // Answers the conversion question with yes or no.
    static void AnswerQuestion(ModalAnswers& answers, bool yes, int* asked);

    // Reset in init and cleanup, so no tab, timer or setting of one test reaches the next.
    std::unique_ptr<MainWindow> window;
    // Filled by the ViewMessage hook as "title:text", for example "警告:…", and compared whole
    // against what each test expects.
    QStringList messages;
    QTemporaryDir folder;
    QString textPdf;
    QString scanPdf;
};

QString TestMainWindowPdf::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    return QtHelper::FileWriteAllByte(path, bytes) ? path : QString();
}

QByteArray TestMainWindowPdf::Hash(const QString& path)
{
    return QCryptographicHash::hash(QtHelper::FileReadAllByte(path), QCryptographicHash::Sha256);
}

// Only a QMessageBox titled 选择提示 is counted and answered; any other modal is left alone, which
// lets the open dialog and the progress dialog pass. asked must outlive answers, since the lambda
// writes through the pointer.
void TestMainWindowPdf::AnswerQuestion(ModalAnswers& answers, bool yes, int* asked)
{
    answers.onModal = [yes, asked](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || box->windowTitle() != QStringLiteral("选择提示"))
            return;
        ++*asked;
        // The box must offer the conversion with yes as its default button, so pressing Return
        // converts.
        QCOMPARE(box->text(), QStringLiteral("检测当前PDF可转OFD格式，选择“是”将进行转换，选择“否”则正常打开！"));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    };
}

void TestMainWindowPdf::initTestCase()
{
    // Test mode keeps QStandardPaths, and so the settings and file record, away from the user's
    // own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("tst_mainwindowpdf"));
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    QVERIFY(folder.isValid());
    // One list per page holding that page's single line of text, "Page 1" to "Page 5".
    QList<QStringList> pages;
    for (int i = 1; i <= 5; ++i)
        pages << QStringList{QStringLiteral("Page %1").arg(i)};
    textPdf = Write(QStringLiteral("text.pdf"), PdfFixture::TextPdf(pages));
    // The upper-case extension is kept on purpose: the converted tab is expected to be named by
    // RemoveFileExt plus ".ofd", so Scan.PDF becomes Scan.ofd.
    scanPdf = folder.filePath(QStringLiteral("Scan.PDF"));
    QVERIFY(PdfFixture::WriteScanPdf(scanPdf, 3));
}

void TestMainWindowPdf::init()
{
    // Lets any save the file record still has pending finish before the next window is made.
    AppFileRecord::inst()->WaitForPendingSave();
    messages.clear();
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    // The window is not shown here; tests that need layout, focus or scrolling show it and wait
    // until it is exposed.
    window.reset(new MainWindow);
    window->resize(1200, 900);
}

void TestMainWindowPdf::cleanup()
{
    // The window goes first, while the hook is still set, so messages raised as it closes are
    // still collected rather than shown.
    window.reset();
    ViewMessage::SetHook(nullptr);
}

// kind: text, scan, junk, truncated, missing, text named .ofd, a package
// whose first entry is a stored PDF, ofd named
// .pdf. A PDF is known by its content, whatever its name; what does not open
// is named with why.
void TestMainWindowPdf::openingRoad_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<int>("questions");
    // "package" is also used, for an OFD opened from its own file; questions counts how often the
    // conversion is asked.
    QTest::addColumn<QString>("tab"); // "pdf", "ofd" or ""
    QTest::addColumn<QString>("why");
    QTest::newRow("text opens without a question") << "text" << true << 0 << "pdf" << QString();
    QTest::newRow("text on a page turned a quarter opens without a question")
        << "turned text" << true << 0 << "pdf" << QString();
    QTest::newRow("scan, yes: an OFD tab") << "scan" << true << 1 << "ofd" << QString();
    QTest::newRow("scan, no: a PDF tab") << "scan" << false << 1 << "pdf" << QString();
    QTest::newRow("a PDF named .ofd opens as a PDF") << "text as ofd" << true << 0 << "pdf" << QString();
    // The content decides the road, not the name: a ZIP package called .pdf is opened as a
    // document tab.
    QTest::newRow("a package named .pdf opens as OFD") << "ofd as pdf" << true << 0 << "package" << QString();
    // The file begins as a ZIP, with a complete PDF inside its first entry's bytes near the start;
    // it must still open as OFD and not be taken for a PDF.
    QTest::newRow("a package whose first entry is a stored PDF opens as OFD")
        << "ofd with a pdf first" << true << 0 << "package" << QString();
    QTest::newRow("not a PDF: told, nothing asked")
        << "junk" << true << 0 << "" << QStringLiteral("不是OFD文件（不是ZIP压缩包），也不是PDF文件");
    QTest::newRow("truncated: told, nothing asked")
        << "truncated" << true << 0 << "" << QStringLiteral("PDF文件已损坏，无法读取");
    QTest::newRow("missing: told, nothing asked") << "missing" << true << 0 << "" << QStringLiteral("文件不存在");
}

void TestMainWindowPdf::openingRoad()
{
    QFETCH(QString, kind);
    QFETCH(bool, answerYes);
    QFETCH(int, questions);
    QFETCH(QString, tab);
    QFETCH(QString, why);
    QString path;
    if (kind == QLatin1String("text"))
        path = textPdf;
    else if (kind == QLatin1String("turned text"))
        path = Write(QStringLiteral("turned.pdf"),
                     PdfFixture::ShapedPdf({{PdfFixture::A4Points, 90, QStringLiteral("Level text"), true, 640}}));
    else if (kind == QLatin1String("text as ofd"))
        path = Write(QStringLiteral("text really.ofd"), QtHelper::FileReadAllByte(textPdf));
    else if (kind == QLatin1String("ofd as pdf"))
        path = Write(QStringLiteral("package really.pdf"),
                     ZipBuilder::ZipMap(OfdFixture::Package({QStringLiteral("<ofd:Content/>")})));
    else if (kind == QLatin1String("ofd with a pdf first")) {
        // Its first bytes hold the attachment's own "%PDF-", as producers
        // that store attachments uncompressed write it.
        QList<ZipBuilder::Entry> entries{{QStringLiteral("Doc_0/Attachs/report.pdf"), QtHelper::FileReadAllByte(textPdf)}};
        const QMap<QString, QByteArray> package = OfdFixture::Package({QStringLiteral("<ofd:Content/>")});
        for (auto it = package.cbegin(); it != package.cend(); ++it)
            entries.append({it.key(), it.value()});
        path = Write(QStringLiteral("with attachment.ofd"), ZipBuilder::Zip(entries, "UTF-8", 0));
    } else if (kind == QLatin1String("scan"))
        path = scanPdf;
    else if (kind == QLatin1String("junk"))
        path = Write(QStringLiteral("junk.pdf"), "no PDF here");
    else if (kind == QLatin1String("truncated"))
        path = Write(QStringLiteral("cut.pdf"), QtHelper::FileReadAllByte(scanPdf).left(300));
    else
        path = folder.filePath(QStringLiteral("missing.pdf"));
    const QByteArray before = Hash(path);

    // Forgets any record of this path from an earlier test, so the check below sees only what this
    // open remembered.
    AppFileRecord::inst()->RemoveFileRecord(path);
    ModalAnswers answers;
    int asked = 0;
    AnswerQuestion(answers, answerYes, &asked);
    const bool opened = window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr);
    // The scan answered "no" still opens, as a PDF tab; only junk, truncated and missing rows
    // return false.
    QCOMPARE(opened, !tab.isEmpty());
    QCOMPARE(asked, questions);
    QCOMPARE(Hash(path), before);
    // Only a PDF that opened as itself is remembered (a converted one is
    // an OFD of no file).
    QCOMPARE(!AppFileRecord::inst()->GetItem(QFileInfo(path).absoluteFilePath()).isNull(),
             tab == QLatin1String("pdf") || tab == QLatin1String("package"));
    if (tab.isEmpty()) {
        // A failed open adds no tab and says exactly one warning naming the path and why, e.g.
        // "警告:无法打开文件“…/missing.pdf”：文件不存在。".
        QCOMPARE(window->TabCount(), 2);
        QCOMPARE(messages, QStringList{QStringLiteral("警告:无法打开文件“%1”：%2。").arg(path, why)});
        return;
    }
    QVERIFY(messages.isEmpty());
    QCOMPARE(window->TabCount(), 3);
    if (tab == QLatin1String("pdf")) {
        // The new PDF tab sits right after the start page at index 1.
        PdfReadWidget* pdf = qobject_cast<PdfReadWidget*>(window->TabWidgetAt(1));
        QVERIFY(pdf);
        QCOMPARE(window->GetCurPdfView(), pdf);
        QCOMPARE(pdf->getPdfFileName(), path);
        // 3 for the scan, 1 for the turned page, and 5 for the text PDF and for its copy named
        // .ofd.
        QCOMPARE(pdf->GetTotalPageCount(), kind == QLatin1String("scan") ? 3 : kind == QLatin1String("turned text") ? 1 : 5);
        // 转为OFD is offered for a scan only.
        QCOMPARE(!pdf->findChild<QToolButton*>(QStringLiteral("btnConvertToOfd"))->isHidden(),
                 kind == QLatin1String("scan"));
        return;
    }
    FormOfdView* ofd = window->GetCurOfdView();
    QVERIFY(ofd);
    if (tab == QLatin1String("package")) {
        QCOMPARE(ofd->GetDocumentFilePath(), path);
        return;
    }
    // Named beside the PDF but only held in memory, e.g. Scan.PDF gives Scan.ofd in the same
    // folder.
    QCOMPARE(ofd->GetOfdFileName(), QtHelper::RemoveFileExt(path) + QStringLiteral(".ofd"));
    QCOMPARE(ofd->GetTotalPageCount(), 3);
    // Opened from memory: nothing written beside the PDF.
    QVERIFY(!QFileInfo::exists(ofd->GetOfdFileName()));
}

void TestMainWindowPdf::alreadyOpenPdfBecomesCurrent()
{
    QVERIFY(window->OpenOfdFile(textPdf, QByteArray(), OfdFileType_Ofd, nullptr));
    // Moves to the start page first, so the second open has to bring the PDF tab back to the
    // front.
    window->ShowFirstView();
    // Opening a file already open returns false and adds no tab, yet makes its tab current and
    // puts it first in the file record.
    QVERIFY(!window->OpenOfdFile(textPdf, QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(window->GetCurPdfView());
    QCOMPARE(AppFileRecord::inst()->GetItems().first()->GetFileFullPath(), textPdf);
}

void TestMainWindowPdf::fileActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("dialogs");
    // Open leaves the PDF tab current (index 1) after its one dialog; close and recent files both
    // end on the start page (index 0).
    QTest::newRow("open asks for files") << int(PdfViewFile::Action_Open) << 3 << 1 << 1;
    QTest::newRow("close closes the tab") << int(PdfViewFile::Action_Close) << 2 << 0 << 0;
    QTest::newRow("recent files shows the start page") << int(PdfViewFile::Action_RecentOpen) << 3 << 0 << 0;
    QTest::newRow("others do nothing") << int(PdfViewFile::Action_Save) << 3 << 1 << 0;
}

void TestMainWindowPdf::fileActions()
{
    QFETCH(int, action);
    QFETCH(int, tabs);
    QFETCH(int, current);
    QFETCH(int, dialogs);
    QVERIFY(window->OpenOfdFile(textPdf, QByteArray(), OfdFileType_Ofd, nullptr));
    PdfReadWidget* pdf = window->GetCurPdfView();
    QVERIFY(pdf);
    // Watches that the closed tab's widget is really deleted, which may happen only after the
    // event loop runs.
    QPointer<PdfReadWidget> guard(pdf);
    ModalAnswers answers;
    // Emitted as the PDF tab's own file controls would emit it; the window handles it.
    emit pdf->signalAction(action);
    // A close asked from the tab's own button waits for the window's tick.
    QTRY_COMPARE(window->TabCount(), tabs);
    QCOMPARE(answers.dialogCount, dialogs);
    QTabWidget* tabWidget = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabWidget->currentIndex(), current);
    if (tabs == 2)
        QTRY_VERIFY(guard.isNull());
}

void TestMainWindowPdf::bottomBarNavigatesThePdf_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::newRow("first") << "btnPageFirst" << "" << 1;
    // Every row starts on page 3: next gives 4, previous 2; first and last give 1 and 5.
    QTest::newRow("next") << "btnPageDown" << "" << 4;
    QTest::newRow("previous") << "btnPageUp" << "" << 2;
    QTest::newRow("last") << "btnPageBottom" << "" << 5;
    QTest::newRow("typed page") << "" << "4 / 5" << 4;
    // "  2abc" is not read as page 2: the view stays on page 3.
    QTest::newRow("typed with letters after the number") << "" << "  2abc" << 3;
    // A page past the end is clamped to the last page, 5.
    QTest::newRow("typed past the end") << "" << "99" << 5;
}

void TestMainWindowPdf::bottomBarNavigatesThePdf()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(int, page);
    // Shown and exposed so the page list has a real viewport to scroll in.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->OpenOfdFile(textPdf, QByteArray(), OfdFileType_Ofd, nullptr));
    PdfReadWidget* pdf = window->GetCurPdfView();
    // Only the page buttons and the page field are shown for a PDF.
    window->UpdateFormView();
    // Checks each widget of the window's view bar: visible only if it is a btnPage* push button
    // not ending in Min, or the page field.
    for (QWidget* widget : window->GetOfdViewWidget()) {
        const bool navigation = qobject_cast<QPushButton*>(widget) != nullptr
                                && widget->objectName().startsWith(QLatin1String("btnPage"))
                                && !widget->objectName().endsWith(QLatin1String("Min"));
        QCOMPARE(widget->isVisibleTo(window.get()), navigation || widget == window->PageNumEdit());
    }
    // A PDF tab shows no scale in the window's scale field.
    QVERIFY(window->ScaleEdit()->text().isEmpty());

    // Indexes are zero-based and the field is one-based: index 2 shows "3 / 5".
    pdf->scrollToPage(2);
    QTRY_COMPARE(pdf->GetCurShowPageIndex(), 2);
    QTRY_COMPARE(window->PageNumEdit()->text(), QStringLiteral("3 / 5"));
    if (!button.isEmpty()) {
        window->findChild<QPushButton*>(button)->click();
    } else {
        // Typed and confirmed as a user does.
        window->PageNumEdit()->selectAll();
        QTest::keyClicks(window->PageNumEdit(), typed);
        QTest::keyClick(window->PageNumEdit(), Qt::Key_Return);
    }
    QTRY_COMPARE(pdf->GetCurShowPageIndex(), page - 1);
    QTRY_COMPARE(window->PageNumEdit()->text(), QStringLiteral("%1 / 5").arg(page));
}

void TestMainWindowPdf::pageFieldNamesThePageRead_data()
{
    QTest::addColumn<int>("zoomOuts"); // clicks on 缩小 from 100%
    QTest::addColumn<int>("scale");    // percent, as the pages are drawn
    QTest::addColumn<int>("page");     // typed before zooming out
    // Pairs of clicks on 缩小 and the scale they reach from 100%: 3 clicks give 25%, 5 give 10%;
    // each is tried with page 1 and page 3, in rows named like "25%, page 3".
    for (const auto& zoom : {qMakePair(0, 100), qMakePair(3, 25), qMakePair(5, 10)}) {
        for (int page : {1, 3})
            QTest::addRow("%d%%, page %d", zoom.second, page) << zoom.first << zoom.second << page;
    }
}

// The page field names the page being read, as in OFD tabs, however many
// pages the view shows: after a zoom the page read before, after a typed
// page that page, after the wheel the page that fills most of the view.
void TestMainWindowPdf::pageFieldNamesThePageRead()
{
    QFETCH(int, zoomOuts);
    QFETCH(int, scale);
    QFETCH(int, page);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QList<QStringList> texts;
    for (int i = 1; i <= 6; ++i)
        texts << QStringList{QStringLiteral("Page %1").arg(i)};
    QVERIFY(window->OpenOfdFile(Write(QStringLiteral("six.pdf"), PdfFixture::TextPdf(texts)), QByteArray(),
                                OfdFileType_Ofd, nullptr));
    PdfReadWidget* pdf = window->GetCurPdfView();
    QVERIFY(pdf);
    QLineEdit* field = window->PageNumEdit();
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 6"));
    // Focuses the field, replaces its text and confirms with Return, as a user types a page.
    const auto type = [field](const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };

    type(QString::number(page));
    QTRY_COMPARE(field->text(), QStringLiteral("%1 / 6").arg(page));
    for (int i = 0; i < zoomOuts; ++i)
        QTest::mouseClick(pdf->findChild<QToolButton*>(QStringLiteral("btnZoomOut")), Qt::LeftButton);
    // getPdfScaled is a fraction; rounded to percent it must match the row, e.g. 0.25 gives 25.
    QCOMPARE(qRound(pdf->pageDelegate()->getPdfScaled() * 100), scale);
    // The fixed wait lets any late update after the zoom run, so the check below shows that the
    // field still names the typed page once things have settled.
    QTest::qWait(100);
    QTRY_COMPARE(field->text(), QStringLiteral("%1 / 6").arg(page));
    QCOMPARE(pdf->GetCurShowPageIndex(), page - 1);

    // Page 1 typed comes to the top, and is named.
    type(QStringLiteral("1"));
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 6"));
    // Waits again so that a late update cannot move the field off page 1 unseen.
    QTest::qWait(100);
    QCOMPARE(field->text(), QStringLiteral("1 / 6"));
    QScrollBar* bar = pdf->pageList()->verticalScrollBar();
    // Page 1 typed is scrolled fully to the top, not merely into view.
    QCOMPARE(bar->value(), bar->minimum());

    // Pages taller than half the view, scrolled down until page 1 fills a
    // quarter of it: page 2 fills more and is named.
    const QRect first = pdf->pageList()->visualRect(pdf->pageList()->model()->index(0, 0));
    const int room = pdf->pageList()->viewport()->height();
    // For example, page 1 with bottom 999 and a viewport 800 high gives 1000 − 200 = 800, leaving
    // page 1's last quarter of the view in sight.
    const int quarterLeft = first.bottom() + 1 - room / 4;
    // When page 1 is not taller than half the view, or the bar cannot reach that value, the step
    // is skipped and nothing more is checked.
    if (first.height() > room / 2 && bar->maximum() >= quarterLeft) {
        bar->setValue(quarterLeft);
        QTRY_COMPARE(field->text(), QStringLiteral("2 / 6"));
    }
}

void TestMainWindowPdf::tabSwitchKeepsThePdfWhereItWas_data()
{
    // With false the other tab is the start page, which has no page field.
    QTest::addColumn<bool>("ofdTab"); // else the start page
    QTest::addColumn<int>("zoomIns");
    QTest::newRow("start page") << false << 0;
    QTest::newRow("OFD tab") << true << 0;
    QTest::newRow("OFD tab, zoomed in") << true << 2;
}

void TestMainWindowPdf::tabSwitchKeepsThePdfWhereItWas()
{
    QFETCH(bool, ofdTab);
    QFETCH(int, zoomIns);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A converted scan gives an OFD tab at index 1, ahead of the PDF opened next.
    if (ofdTab) {
        ModalAnswers answers;
        int asked = 0;
        AnswerQuestion(answers, true, &asked);
        QVERIFY(window->OpenOfdFile(scanPdf, QByteArray(), OfdFileType_Ofd, nullptr));
        QVERIFY(window->GetCurOfdView());
    }
    QVERIFY(window->OpenOfdFile(textPdf, QByteArray(), OfdFileType_Ofd, nullptr));
    PdfReadWidget* pdf = window->GetCurPdfView();
    QVERIFY(pdf);
    for (int i = 0; i < zoomIns; ++i)
        QTest::mouseClick(pdf->findChild<QToolButton*>(QStringLiteral("btnZoomIn")), Qt::LeftButton);
    const double scale = pdf->pageDelegate()->getPdfScaled();
    // Page index 3 should read "4 / 5"; top must be above 0 so that a lost scroll position would
    // show.
    pdf->scrollToPage(3);
    QTRY_COMPARE(pdf->GetCurShowPageIndex(), 3);
    QScrollBar* bar = pdf->pageList()->verticalScrollBar();
    const int top = bar->value();
    QVERIFY(top > 0);

    // On an OFD tab the page field is clicked into. Back on the PDF tab
    // the focus goes to its pages as the tab's page is raised, before the
    // window has written the tab's page code: the field loses its focus
    // holding the other tab's page code.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Where the platform cannot tell, the wait above only waits for the
    // window to show: after the conversion's progress dialog, the window is
    // active once the platform's word of it has come in.
    QTRY_VERIFY(window->isActiveWindow());
    QTabWidget* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const int pdfIndex = tabs->indexOf(pdf);
    // Moves away to the start page or to the OFD tab.
    tabs->setCurrentIndex(ofdTab ? tabs->indexOf(window->TabWidgetAt(1)) : 0);
    QVERIFY(tabs->currentWidget() != pdf);
    if (ofdTab) { // the start page has no page field
        // Gives the page field focus on the OFD tab, where it holds that tab's page code.
        QTest::mouseClick(window->PageNumEdit(), Qt::LeftButton);
        QVERIFY(window->PageNumEdit()->hasFocus());
    }
    QStackedWidget* pages = tabs->findChild<QStackedWidget*>();
    // Fires while the tab's page is being raised and moves focus to the PDF's pages mid-switch, as
    // the comment above describes; it is disconnected straight after so later switches are
    // untouched.
    const QMetaObject::Connection raised =
        connect(pages, &QStackedWidget::currentChanged, pdf, [pdf] { pdf->pageList()->setFocus(); });
    tabs->setCurrentIndex(pdfIndex);
    disconnect(raised);
    QCOMPARE(window->GetCurPdfView(), pdf);
    // Focus has left the field, and the PDF keeps its scroll position, its scale and its own page
    // code.
    QVERIFY(!window->PageNumEdit()->hasFocus());
    QCOMPARE(bar->value(), top);
    QCOMPARE(pdf->pageDelegate()->getPdfScaled(), scale);
    QTRY_COMPARE(window->PageNumEdit()->text(), QStringLiteral("4 / 5"));
}

void TestMainWindowPdf::convertFromTheStartPage_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("told");
    // An empty pick stands for the cancelled dialog; the %1 in told is replaced by the picked path
    // below.
    QTest::newRow("cancelled") << QString() << false << QStringList();
    QTest::newRow("not a PDF") << QStringLiteral("junk") << false
                               << QStringList{QStringLiteral("警告:无法打开文件“%1”：不是PDF文件。")};
    QTest::newRow("scan") << QStringLiteral("scan") << true << QStringList();
    // From the start page a PDF with text is converted too, and no question is asked.
    QTest::newRow("a PDF with text is converted too") << QStringLiteral("text") << true << QStringList();
}

void TestMainWindowPdf::convertFromTheStartPage()
{
    QFETCH(QString, pick);
    QFETCH(bool, opened);
    QFETCH(QStringList, told);
    QString path;
    if (pick == QLatin1String("junk"))
        path = Write(QStringLiteral("junk.pdf"), "no PDF here");
    else if (pick == QLatin1String("scan"))
        path = scanPdf;
    else if (pick == QLatin1String("text"))
        path = textPdf;
    // The open dialog gets the picked path; the cancelled row passes an empty one.
    ModalAnswers answers(path);
    QCOMPARE(window->OpenPdfToOfdFromDlg(), opened);
    for (QString& message : told)
        message = message.arg(path);
    QCOMPARE(messages, told);
    // One more tab only when a document opened.
    QCOMPARE(window->TabCount(), opened ? 3 : 2);
    if (opened)
        QVERIFY(window->GetCurOfdView());
}

// Converting a scan as it opens shows the progress over the window; "取消"
// leaves no tab and says nothing.
void TestMainWindowPdf::conversionShowsProgressAndCancels_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("cancel");
    // 2000 pages keep the conversion running long enough for the progress dialog to be cancelled;
    // 3 pages are left to finish.
    QTest::newRow("long scan, cancelled") << 2000 << true;
    QTest::newRow("short scan, left to run") << 3 << false;
}

void TestMainWindowPdf::conversionShowsProgressAndCancels()
{
    QFETCH(int, pages);
    QFETCH(bool, cancel);
    const QString path = folder.filePath(QStringLiteral("scan-%1.pdf").arg(pages));
    QVERIFY(PdfFixture::WriteScanPdf(path, pages));
    ModalAnswers answers;
    int asked = 0;
    AnswerQuestion(answers, true, &asked);
    ProgressWatch watch;
    // Clearing onShown leaves the dialog alone for the short scan; the cancelled row keeps the
    // watch's default reaction.
    if (!cancel)
        watch.onShown = nullptr;
    // A cancelled conversion returns false, leaves no tab and says nothing.
    QCOMPARE(window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr), !cancel);
    QCOMPARE(asked, 1);
    // The progress dialog appears exactly once, even for the three-page scan.
    QCOMPARE(watch.shown, QStringList{QStringLiteral("转为OFD:正在将PDF转换为OFD……")});
    QVERIFY(messages.isEmpty());
    QCOMPARE(window->TabCount(), cancel ? 2 : 3);
    if (!cancel)
        QCOMPARE(window->GetCurOfdView()->GetTotalPageCount(), pages);
}

// A scan whose second page cannot be decoded, converted as it opens: the
// page is named before the document shows it.
void TestMainWindowPdf::damagedScanPageIsNamedBeforeTheResultShows()
{
    const QString path = Write(QStringLiteral("damaged scan.pdf"),
                               PdfFixture::ScanPdf(3, 1, PdfFixture::Damage::UnknownMethod));
    QVERIFY(!path.isEmpty());
    QList<int> tabsWhenTold;
    // Also records the tab count at each message; cleanup removes this hook like the one from
    // init.
    ViewMessage::SetHook([this, &tabsWhenTold](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        tabsWhenTold << window->TabCount();
        return false;
    });
    ModalAnswers answers;
    int asked = 0;
    AnswerQuestion(answers, true, &asked);
    QVERIFY(window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(asked, 1);
    QCOMPARE(messages, QStringList{QStringLiteral("警告:以下页面已损坏，未能完整转换：第2页")});
    // The damaged page is reported once, while the window still has 2 tabs, before the converted
    // tab is added.
    QCOMPARE(tabsWhenTold, QList<int>{2});
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(window->GetCurOfdView());
    // The damaged page still gives a page, so the document keeps all 3.
    QCOMPARE(window->GetCurOfdView()->GetTotalPageCount(), 3);
}

// The title strip's print and save are greyed where they cannot act: on the
// start page and in a PDF tab (read-only); a document tab has both, a text
// tab saves.
void TestMainWindowPdf::titleStripButtonsOnlyWhereTheyAct()
{
    // A minimal package, enough for a document tab.
    const QString ofd = Write(QStringLiteral("document.ofd"), ZipBuilder::ZipMap(OfdFixture::Package({QStringLiteral("<ofd:Content/>")})));
    QPushButton* print = window->findChild<QPushButton*>(QStringLiteral("btnFilePrint"));
    QPushButton* save = window->findChild<QPushButton*>(QStringLiteral("btnFileSave"));
    QVERIFY(print && save);
    QTabWidget* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // Pairs print and save, in that order.
    const auto enabled = [&] { return QPair<bool, bool>(print->isEnabled(), save->isEnabled()); };
    using Enabled = QPair<bool, bool>;
    QCOMPARE(enabled(), Enabled(false, false));
    QVERIFY(window->OpenOfdFile(textPdf, QByteArray(), OfdFileType_Ofd, nullptr));
    QVERIFY(window->GetCurPdfView());
    QCOMPARE(enabled(), Enabled(false, false));
    QVERIFY(window->OpenOfdFile(ofd, QByteArray(), OfdFileType_Ofd, nullptr));
    QVERIFY(window->GetCurOfdView());
    QCOMPARE(enabled(), Enabled(true, true));
    // Index 1 is the PDF tab; index 2 is the document tab.
    tabs->setCurrentIndex(1);
    QVERIFY(window->GetCurPdfView());
    QCOMPARE(enabled(), Enabled(false, false));
    // Clicked all the same, nothing happens.
    ModalAnswers answers;
    // Disabled buttons ignore the clicks: no dialog opens and no message is said.
    QTest::mouseClick(print, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(answers.dialogCount, 0);
    QVERIFY(messages.isEmpty());
    tabs->setCurrentIndex(2);
    QCOMPARE(enabled(), Enabled(true, true));
    // Opens a text tab from the current document; it can save but not print.
    window->ShowOfdText(QStringLiteral("text"), QList<QString>{QStringLiteral("Page one")}, window->GetCurOfdView());
    QVERIFY(window->GetCurTextView());
    QCOMPARE(enabled(), Enabled(false, true));
    // Back on the start page both are greyed again.
    window->ShowFirstView();
    QCOMPARE(enabled(), Enabled(false, false));
}

QTEST_MAIN(TestMainWindowPdf)
#include "tst_mainwindowpdf.moc"
