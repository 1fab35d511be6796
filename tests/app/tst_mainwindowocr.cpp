// OCR from a document tab of the main window, against a loopback stand-in
// for the inference service: what is recognised is the document the tab
// holds, whatever file bears its name; the result comes to the front;
// nothing of the source goes unasked; and each file keeps a tab of its own.

#include "app/appfilerecord.h"
#include "app/mainwindow.h"
#include "common/appconfig.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ocr/rirareocr.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdimageextract.h"
#include "ofd/render/ofdpagerender.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"
#include "ocr/ocroutputparam.h"
#include "support/closeprompts.h"
#include "support/loopbackhttpserver.h"
#include "support/modalanswers.h"
#include "support/mousedrag.h"
#include "support/ocrpackage.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/ocrservice.h"
#include "support/organisertab.h"
#include "support/pdffixture.h"
#include "support/scanfixture.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/maintoolbaraction.h"
#include "view/viewmessage.h"

#include <QTabWidget>

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString servedText = QStringLiteral("天地玄黄");

// The service reads every image as the same text and notes what it was sent.
struct Service
{
    Service()
    {
        server.Start();
        server.Route("/inference", [this](const LoopbackHttpServer::Request& request) {
            return LoopbackHttpServer::Reply(200, OcrService::InferenceReply(request.body, [this](const QByteArray& image) {
                                                 posted << image;
                                                 return servedText;
                                             }));
        });
    }
    LoopbackHttpServer server;
    QList<QByteArray> posted;
};

// The page images of a package, in no particular order.
QList<QByteArray> PageImages(const QByteArray& package)
{
    QList<QByteArray> images;
    OfdImageExtract extract;
    if (extract.ParseOfd(package)) {
        for (const auto& page : extract.GetResult()->pages) {
            for (const auto& image : page->images)
                images << image->data;
        }
    }
    std::sort(images.begin(), images.end());
    return images;
}

QByteArray TabPackage(FormOfdView* view)
{
    return view->GetFileManage()->GetCurFileData();
}

void Ocr(FormOfdView* view)
{
    view->GetPageManage()->DealAction(QSharedPointer<MainToolbarAction>::create(ActionType_Ocr));
}

// Opens the PDF, answering "是" when asked whether to convert it.
bool OpenConverted(MainWindow& window, const QString& pdf)
{
    ModalAnswers answers;
    answers.onModal = [](QWidget* modal) {
        if (QMessageBox* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Yes)->click();
    };
    return window.OpenOfdFile(pdf, QByteArray(), OfdFileType_Ofd, nullptr);
}

// The package as the OCR service's result reaches the window.
void Serve(MainWindow& window, const QByteArray& package)
{
    QSharedPointer<OcrOutputParam> output = QSharedPointer<OcrOutputParam>::create();
    output->success = true;
    output->result = QString::fromLatin1(package.toBase64());
    window.OnPostResult(QNetworkReply::NoError, output);
}

QImage PagePicture(const QSharedPointer<OfdFileManageBase>& document, int index)
{
    return OfdPageRender::RenderImageAt(document, index, PagePixels::Param(2));
}

} // namespace

class TestMainWindowOcr : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void convertedScanIsRecognisedAndKept_data();
    void convertedScanIsRecognisedAndKept();
    void scanFromItsFile_data();
    void scanFromItsFile();
    void madeDocumentsAreAskedAboutAtCloseAndQuit_data();
    void madeDocumentsAreAskedAboutAtCloseAndQuit();
    void pageDraggedFromATabArrivesAsDragged_data();
    void pageDraggedFromATabArrivesAsDragged();

private:
    // Waits until the window's deferred closes and messages are done.
    void Settle();

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Service> service;
    QStringList messages;
    QTemporaryDir folder;
};

void TestMainWindowOcr::initTestCase()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("tst_mainwindowocr"));
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    QVERIFY(folder.isValid());
    // No address file of the working directory may win over the setting.
    QVERIFY(QDir::setCurrent(folder.path()));
}

void TestMainWindowOcr::init()
{
    AppFileRecord::inst()->WaitForPendingSave();
    ResetRirareUrl();
    messages.clear();
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    window.reset(new MainWindow);
    window->resize(1200, 900);
    window->show();
    // After the window has read the settings file.
    service.reset(new Service);
    AppConfig::inst()->OcrServerUrl_Tz = service->server.Url(QStringLiteral("/inference"));
    AppConfig::inst()->OpenOcrOfd = true;
    AppConfig::inst()->OpenOcrText = false;
}

void TestMainWindowOcr::cleanup()
{
    window.reset();
    service.reset();
    ViewMessage::SetHook(nullptr);
}

void TestMainWindowOcr::Settle()
{
    QTRY_VERIFY(!window->IsTimerRunning());
}

// A scanned PDF converted on opening lives only in its tab. Its pages are
// what is recognised, whether no file of its OFD name exists or an
// unrelated one does; the tab stays beside the result, which is in front;
// and the file of that name, opened next, gets a tab of its own.
void TestMainWindowOcr::convertedScanIsRecognisedAndKept_data()
{
    QTest::addColumn<bool>("unrelatedFile");
    QTest::newRow("no file of that name") << false;
    QTest::newRow("an unrelated file of that name beside it") << true;
}

void TestMainWindowOcr::convertedScanIsRecognisedAndKept()
{
    QFETCH(bool, unrelatedFile);
    QTemporaryDir here;
    const QString pdf = here.filePath(QStringLiteral("scan.pdf"));
    QVERIFY(PdfFixture::WriteScanPdf(pdf, 2));
    const QString ofd = here.filePath(QStringLiteral("scan.ofd"));
    const QByteArray unrelated = ScanFixture::Zip(ScanFixture::Pages(1, 300, 400));
    if (unrelatedFile)
        QVERIFY(QtHelper::FileWriteAllByte(ofd, unrelated));

    QVERIFY(OpenConverted(*window, pdf));
    QPointer<FormOfdView> converted = window->GetCurOfdView();
    QVERIFY(converted);
    QCOMPARE(converted->GetOfdFileName(), ofd);
    QVERIFY(converted->GetDocumentFilePath().isEmpty());
    const int convertedIndex = window->GetTabWidgetIndex(converted);
    const int tabs = window->TabCount();
    const QList<QByteArray> convertedImages = PageImages(TabPackage(converted));

    Ocr(converted);
    Settle();

    QCOMPARE(messages, QStringList());
    std::sort(service->posted.begin(), service->posted.end());
    QCOMPARE(service->posted.size(), 2);
    QCOMPARE(service->posted, convertedImages);
    QVERIFY(converted);
    QCOMPARE(window->GetTabWidgetIndex(converted), convertedIndex);
    FormOfdView* result = window->GetCurOfdView();
    QVERIFY(result != nullptr && result != converted);
    QCOMPARE(result->GetOfdFileType(), OfdFileType_OcrDoubleLayer);
    QCOMPARE(window->GetTabWidgetIndex(result), convertedIndex + 1);
    QCOMPARE(window->TabCount(), tabs + 1);
    QCOMPARE(OcrPackage::PageTexts(TabPackage(result)), QStringList({servedText, servedText}));

    if (unrelatedFile) {
        QCOMPARE(QtHelper::FileReadAllByte(ofd), unrelated);
        QVERIFY(window->OpenOfdFile(ofd, QByteArray(), OfdFileType_Ofd, nullptr));
        FormOfdView* file = window->GetCurOfdView();
        QVERIFY(file != converted && file != result);
        QCOMPARE(file->GetDocumentFilePath(), ofd);
        QCOMPARE(file->GetTotalPageCount(), 1);
    }
}

// A scan opened from its file, after another document: unchanged, its tab
// gives way to the result; with an unsaved change it stays, and nothing is
// asked. Either way the result is in front (not the other document), and
// opening the scan again shows the scan.
void TestMainWindowOcr::scanFromItsFile_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("unchanged: its tab closes") << false;
    QTest::newRow("with an unsaved change: its tab stays") << true;
}

void TestMainWindowOcr::scanFromItsFile()
{
    QFETCH(bool, changed);
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("scan.ofd"));
    const QByteArray scan = ScanFixture::Zip(ScanFixture::Pages(2));
    QVERIFY(QtHelper::FileWriteAllByte(path, scan));
    const QString other = here.filePath(QStringLiteral("other.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(other, ScanFixture::Zip(ScanFixture::Pages(1))));
    QVERIFY(window->OpenOfdFile(other, QByteArray(), OfdFileType_Ofd, nullptr));
    QVERIFY(window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
    QPointer<FormOfdView> source = window->GetCurOfdView();
    QVERIFY(source);
    if (changed)
        source->GetOfdViewStatus()->SetFileModify(true);

    // Whatever window would ask (to save the source, say) is noted and shut.
    QStringList asked;
    ModalAnswers answers;
    answers.onModal = [&asked](QWidget* modal) {
        asked << QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    };
    Ocr(source);
    Settle();

    QCOMPARE(asked, QStringList());
    QCOMPARE(messages, QStringList());
    QCOMPARE(service->posted.size(), 2);
    FormOfdView* result = window->GetCurOfdView();
    QVERIFY(result != nullptr && result != source);
    QCOMPARE(result->GetOfdFileType(), OfdFileType_OcrDoubleLayer);
    QCOMPARE(result->GetOfdFileName(), path);
    if (changed)
        QVERIFY(source);
    else
        QTRY_VERIFY(source.isNull());
    QCOMPARE(QtHelper::FileReadAllByte(path), scan);

    window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr);
    FormOfdView* shown = window->GetCurOfdView();
    QVERIFY(shown != result);
    QCOMPARE(shown->GetOfdFileType(), OfdFileType_Ofd);
    QCOMPARE(shown->GetDocumentFilePath(), path);
    if (changed)
        QCOMPARE(shown, source.data());
}

// A scan converted on opening and the result of its OCR are in no file of
// the user's until saved: both tabs are marked unsaved, and closing one or
// quitting asks about each as about a document with changes ("取消" keeps
// them all). So is a result the OCR service sent back.
void TestMainWindowOcr::madeDocumentsAreAskedAboutAtCloseAndQuit_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("tabsLeft");
    const QString scan = QStringLiteral("scan");
    const QStringList notSaved{ClosePrompts::NotSave(), ClosePrompts::NotSave()};
    QTest::newRow("converted scan and its OCR result, quit")
        << "scan" << "quit" << notSaved << QStringList{scan, scan} << 2;
    QTest::newRow("converted scan and its OCR result, quit cancelled")
        << "scan" << "quit" << QStringList{ClosePrompts::NotSave(), ClosePrompts::Cancel()} << QStringList{scan, scan}
        << 4;
    QTest::newRow("the OCR result's tab closed") << "scan" << "close result" << notSaved << QStringList{scan} << 3;
    QTest::newRow("the converted scan's tab closed") << "scan" << "close scan" << notSaved << QStringList{scan} << 3;
    QTest::newRow("the service's result, quit") << "service" << "quit" << notSaved
                                                << QStringList{QStringLiteral("served")} << 2;
}

void TestMainWindowOcr::madeDocumentsAreAskedAboutAtCloseAndQuit()
{
    QFETCH(QString, made);
    QFETCH(QString, road);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, asked);
    QFETCH(int, tabsLeft);
    QTemporaryDir here;
    QPointer<FormOfdView> converted;
    QPointer<FormOfdView> result;
    if (made == QLatin1String("scan")) {
        const QString pdf = here.filePath(QStringLiteral("scan.pdf"));
        QVERIFY(PdfFixture::WriteScanPdf(pdf, 1));
        QVERIFY(OpenConverted(*window, pdf));
        converted = window->GetCurOfdView();
        QVERIFY(converted);
        Ocr(converted);
        Settle();
        result = window->GetCurOfdView();
        QVERIFY(result != nullptr && result != converted);
        QCOMPARE(converted->GetTabShowFileName(), QStringLiteral(" scan* "));
        QCOMPARE(result->GetTabShowFileName(), QStringLiteral(" 双层:  scan* "));
    } else {
        Serve(*window, ScanFixture::Zip(ScanFixture::Pages(1, 300, 400)));
        result = window->GetCurOfdView();
        QVERIFY(result);
        QVERIFY(result->IsFileModify());
        // Named after the time it came: the prompt shows that name.
        asked = QStringList{QFileInfo(result->GetOfdFileName()).completeBaseName()};
    }
    QTabWidget* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabText(window->GetTabWidgetIndex(result)), result->GetTabShowFileName());

    ClosePrompts prompts(buttons);
    if (road == QLatin1String("quit"))
        QCOMPARE(window->close(), tabsLeft == 2);
    else
        window->on_tabWidget_tabCloseRequested(
            window->GetTabWidgetIndex(road == QLatin1String("close result") ? result : converted));
    QCOMPARE(prompts.names, asked);
    // Nothing in them was changed: they are only in no file yet.
    for (const QString& question : prompts.questions)
        QCOMPARE(question, QStringLiteral("文档尚未保存，是否保存？"));
    QTRY_COMPARE(window->TabCount(), tabsLeft);
}

// A page dragged from the organiser of one tab into another's comes from
// the document as its tab holds it: a scan converted on opening, the result
// of its OCR or one the service sent back (in no file until saved), or a
// document whose file was replaced or deleted since it was opened. Whatever
// file of its name lies on disk, the second page arrives, and is saved, as
// its tab shows it, and nothing is said.
void TestMainWindowOcr::pageDraggedFromATabArrivesAsDragged_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("decoy");
    QTest::newRow("converted PDF, no file of its name") << "scan" << false;
    QTest::newRow("converted PDF, an unrelated file of its name") << "scan" << true;
    QTest::newRow("OCR result, an unrelated file of its name") << "ocr" << true;
    QTest::newRow("the service's result, an unrelated file of its name") << "served" << true;
    QTest::newRow("a document replaced on disk since it was opened") << "file" << true;
    QTest::newRow("a document deleted from disk since it was opened") << "file" << false;
}

void TestMainWindowOcr::pageDraggedFromATabArrivesAsDragged()
{
    QFETCH(QString, source);
    QFETCH(bool, decoy);
    QTemporaryDir here;
    const QString target = here.filePath(QStringLiteral("target.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(target, ScanFixture::Zip(ScanFixture::Pages(1, 150, 150))));
    QVERIFY(window->OpenOfdFile(target, QByteArray(), OfdFileType_Ofd, nullptr));
    QPointer<FormOfdView> into = window->GetCurOfdView();
    QVERIFY(into);

    if (source == QLatin1String("scan") || source == QLatin1String("ocr")) {
        const QString pdf = here.filePath(QStringLiteral("scan3.pdf"));
        QVERIFY(PdfFixture::WriteScanPdf(pdf, 2));
        QVERIFY(OpenConverted(*window, pdf));
        if (source == QLatin1String("ocr")) {
            Ocr(window->GetCurOfdView());
            Settle();
        }
    } else if (source == QLatin1String("served")) {
        Serve(*window, ScanFixture::Zip(ScanFixture::Pages(2, 120, 180)));
    } else {
        const QString path = here.filePath(QStringLiteral("scan3.ofd"));
        QVERIFY(QtHelper::FileWriteAllByte(path, ScanFixture::Zip(ScanFixture::Pages(2, 120, 180))));
        QVERIFY(window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
    }
    QPointer<FormOfdView> from = window->GetCurOfdView();
    QVERIFY(from && from != into);
    // Two pages of another size and other marks under the tab's name.
    const QString named = from->GetOfdFileName();
    QVERIFY(!named.isEmpty());
    const QByteArray unrelated = ScanFixture::Zip(ScanFixture::Pages(2, 300, 400));
    if (decoy)
        QVERIFY(QtHelper::FileWriteAllByte(named, unrelated));
    else
        QVERIFY(!QFileInfo::exists(named) || QFile::remove(named));

    FormPagesMerge* fromPages = OrganiserTab::Show(*window, from);
    QVERIFY(fromPages != nullptr);
    const QImage dragged = PagePicture(from->GetFileManage(), 1);
    QVERIFY(!dragged.isNull());
    QVERIFY(dragged != PagePicture(OfdFixture::OpenPackage(unrelated), 1));

    MouseDrag drag;
    QVERIFY(drag.Start(fromPages->ShowCell(1)->GetPageView(), QPoint(20, 20)));
    // Held over the other tab, which comes to the front, and let go on the
    // right half of its page.
    FormPagesMerge* intoPages = OrganiserTab::Show(*window, into);
    QVERIFY(intoPages != nullptr);
    FormMergeItem* first = intoPages->GetCell(0);
    {
        ModalAnswers answers;
        QVERIFY(drag.Drop(first, QPoint(first->width() * 3 / 4, first->height() / 2)));
        QCOMPARE(answers.messages, QStringList());
    }
    QCOMPARE(messages, QStringList());
    QCOMPARE(intoPages->GetPageCount(), 2);
    QCOMPARE(OfdPageRender::RenderImage(*intoPages->GetPage(1)->scene, PagePixels::Param(2)), dragged);
    const QString saved = here.filePath(QStringLiteral("saved.ofd"));
    QVERIFY(intoPages->PageSave(saved));
    QCOMPARE(PagePicture(OfdFixture::OpenFile(saved), 1), dragged);
}

QTEST_MAIN(TestMainWindowOcr)
#include "tst_mainwindowocr.moc"
