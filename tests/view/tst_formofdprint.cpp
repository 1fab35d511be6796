// The print dialog: its form and preview, which pages a range chooses, and
// what reaches the printer. Jobs go to a private CUPS scheduler with cups-pdf
// queues and are read back from the PDF files the queues write, or to queues
// with Debian's printer drivers whose device output is read back beside lp's
// for the same document; where no scheduler can run, the order is checked on
// the dialog's PDF file output.

#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "support/addressspacelimit.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/paneldocument.h"
#include "support/printqueue.h"
#include "support/printroads.h"
#include "support/progresswatch.h"
#include "support/readingview.h"
#include "support/sealfixture.h"
#include "support/textpagefixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdprint.h"
#include "view/formpagemanage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPrinter>
#include <QPageSize>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <poppler-qt5.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A black square of that size at (x, y) mm.
QString Square(int id, double x, double y, double size)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %4\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"0 0 0\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %4 L 0 %4 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject>")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(size);
}

// Page n of a document: 100 × 60 mm, a black 30 mm square at (10, 10) mm
// and, below its right half, a 4 mm mark in slot n of ten that tells the
// page on paper (printed text loses its characters on the way through the
// print filters).
QString Page(int n)
{
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                          "<ofd:Content><ofd:Layer ID=\"2\">")
           + Square(3, 10, 10, 30) + Square(4, 45 + (n - 1) * 5, 45, 4)
           + QStringLiteral("</ofd:Layer></ofd:Content>");
}

// A document of that many pages; copies > 0 limits the printed copies.
QSharedPointer<OfdFileManage> Document(int pages, int copies = -1)
{
    QStringList inners;
    for (int i = 0; i < pages; ++i)
        inners << Page(i + 1);
    const QString permissions =
        copies < 0 ? QString()
                   : QStringLiteral("<ofd:Permissions><ofd:Print Printable=\"true\" Copies=\"%1\"/></ofd:Permissions>")
                         .arg(copies);
    return OfdFixture::Open(OfdFixture::Package(inners, QString(), QString(), permissions));
}

// A printed page: which page's mark it carries (0 when none or several),
// whether the page's square reached it, and whether the dialog drew the
// page number (in its blue) on it.
struct PrintedPage
{
    int number = 0;
    bool content = false;
    bool numbered = false;
};

bool IsBlack(QRgb pixel)
{
    return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

PrintedPage ReadPage(const QImage& image)
{
    PrintedPage page;
    // The square's top edge is the first black row; its run gives where the
    // page lies on paper and at what scale.
    int top = -1;
    int left = -1;
    int right = -1;
    for (int y = 0; y < image.height() && top < 0; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsBlack(image.pixel(x, y))) {
                if (left < 0)
                    left = x;
                right = x;
            } else if (left >= 0) {
                break;
            }
        }
        if (left >= 0)
            top = y;
    }
    for (int y = 0; y < image.height() && !page.numbered; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qBlue(pixel) > 110 && qRed(pixel) < 80 && qBlue(pixel) > qGreen(pixel) + 30) {
                page.numbered = true;
                break;
            }
        }
    }
    const double pxPerMM = (right - left + 1) / 30.0;
    if (top < 0 || pxPerMM < 1)
        return page;
    const double originX = left - 10 * pxPerMM;
    const double originY = top - 10 * pxPerMM;
    page.content = IsBlack(image.pixel(int(originX + 25 * pxPerMM), int(originY + 25 * pxPerMM)));
    for (int n = 1; n <= 10; ++n) {
        const QPoint mark(int(originX + (47 + (n - 1) * 5) * pxPerMM), int(originY + 47 * pxPerMM));
        if (image.rect().contains(mark) && IsBlack(image.pixel(mark)))
            page.number = page.number == 0 ? n : -1;
    }
    page.number = qMax(0, page.number);
    return page;
}

QList<PrintedPage> ReadPdf(const QString& path)
{
    QList<PrintedPage> printed;
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    if (!pdf)
        return printed;
    for (int i = 0; i < pdf->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page(pdf->page(i));
        // A print queue turns a landscape sheet a quarter to fit the paper
        // in the tray: the page is read whichever way it lies.
        const QImage image = page->renderToImage(72, 72);
        PrintedPage read = ReadPage(image);
        for (int turn : {90, 270}) {
            if (read.content && read.number > 0)
                break;
            read = ReadPage(image.transformed(QTransform().rotate(turn)));
        }
        printed << read;
    }
    return printed;
}

QList<int> Numbers(const QList<PrintedPage>& pages)
{
    QList<int> numbers;
    for (const PrintedPage& page : pages)
        numbers << page.number;
    return numbers;
}

// Every page with its content and, as asked, its number.
bool AllComplete(const QList<PrintedPage>& pages, bool numbered)
{
    for (const PrintedPage& page : pages) {
        if (!page.content || page.numbered != numbered)
            return false;
    }
    return !pages.isEmpty();
}

// A document whose pages, of those sizes in millimetres, are black all over:
// the ink on a printed sheet is where the page went.
QSharedPointer<OfdFileManage> FilledDocument(const QList<QSizeF>& sizes)
{
    QStringList inners;
    for (const QSizeF& size : sizes) {
        inners << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>"
                                 "<ofd:Content><ofd:Layer ID=\"2\">"
                                 "<ofd:PathObject ID=\"3\" Boundary=\"0 0 %1 %2\" Fill=\"true\" Stroke=\"false\">"
                                 "<ofd:FillColor Value=\"0 0 0\"/>"
                                 "<ofd:AbbreviatedData>M 0 0 L %1 0 L %1 %2 L 0 %2 C</ofd:AbbreviatedData>"
                                 "</ofd:PathObject></ofd:Layer></ofd:Content>")
                      .arg(size.width())
                      .arg(size.height());
    }
    return OfdFixture::Open(OfdFixture::Package(inners));
}

// The box around the black pixels of the image; null when there are none.
QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsBlack(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

const int JobTimeoutMs = 60000;

} // namespace

class TestFormOfdPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formAndPreviewAfterInit();
    void scrollingBuildsThePagesItReaches();
    void longDocumentMakesWidgetsOnlyNearTheView();
    void pressOnAPageSelectsIt();
    void pagesToPrint_data();
    void pagesToPrint();
    void pageChosenForTheRangeChoosesIt_data();
    void pageChosenForTheRangeChoosesIt();
    void collationAndPageNumberControls();

    void withoutAPrinterNothingIsPrinted_data();
    void withoutAPrinterNothingIsPrinted();
    void printedPagesComeInOrder_data();
    void printedPagesComeInOrder();
    void lastPrinterIsPreselectedElseTheDefault();
    void colourFollowsTheChosenPrinter_data();
    void colourFollowsTheChosenPrinter();
    void jobGoesOutAsLpSendsIt_data();
    void jobGoesOutAsLpSendsIt();
    void copiesThePrinterMakesCountAgainstThePermission();
    void longPrintShowsProgressAndStops_data();
    void longPrintShowsProgressAndStops();

    void printsWhatTheReadingViewShows();
    void previewLeavesPagesOfOneIdTheirOwnContent();
    void copiesAreHeldToThePermission();
    void manyCopiesOnlyWhenTheUserAgrees();
    void copiesThatAreNoNumberPrintNothing_data();
    void copiesThatAreNoNumberPrintNothing();
    void aPrinterThatCannotStartTheJobIsReported();
    void aQueueThatRefusesTheJobIsReported_data();
    void aQueueThatRefusesTheJobIsReported();
    void sheetsTakeTheirPagesOrientationAndCentreThem_data();
    void sheetsTakeTheirPagesOrientationAndCentreThem();
    void sealsPrintAsTheExportedPageShowsThem_data();
    void sealsPrintAsTheExportedPageShowsThem();
    void theViewsMarksAreNotPrinted_data();
    void theViewsMarksAreNotPrinted();
    void transparentCoversShowAlikeOnEveryRoad_data();
    void transparentCoversShowAlikeOnEveryRoad();
    void hostileGeometryDrawsAlikeOnEveryRoad_data();
    void hostileGeometryDrawsAlikeOnEveryRoad();

private:
    // A new cups-pdf queue, or a skip when there is no scheduler.
    QString NewQueue(const QString& base, PrintQueue::Driver driver = PrintQueue::Driver::Colour);
    // Sends the document of the queue's last job again with lp, as a user
    // would, and checks that the job carried no setting that lp's does not
    // carry alike (lp's spells out the queue's defaults besides, which the
    // print system applies to a job as it stands). The scheduler is idle
    // after.
    void SendAgainWithLp(const QString& queue, const QString& sent);
    // The queue PrintAndRead prints to; made before the dialogs that list it.
    void MakeOrderQueue();
    // Prints with the dialog's settings and reads back the pages printed:
    // through the scheduler when it runs, else into a PDF file.
    QList<PrintedPage> PrintAndRead(PrintDialog& dialog);

    PrintQueue cups;
    bool cupsRunning = false;
    QString queueForOrder;
    // The document the scheduler took for the last job PrintAndRead sent.
    QString lastSent;
    QTemporaryDir files;
    int fileJobs = 0;
};

void TestFormOfdPrint::initTestCase()
{
    FontMapping::Install();
    cupsRunning = cups.Start();
    if (!cupsRunning)
        qWarning("print jobs go to PDF files: no private CUPS scheduler (%s)", qPrintable(cups.Error()));
}

QString TestFormOfdPrint::NewQueue(const QString& base, PrintQueue::Driver driver)
{
    const QString name = QStringLiteral("tavro%1%2").arg(getpid()).arg(base);
    if (!cupsRunning)
        return QString();
    if (!cups.AddQueue(name, driver))
        qWarning("%s", qPrintable(cups.Error()));
    return name;
}

void TestFormOfdPrint::MakeOrderQueue()
{
    if (cupsRunning && queueForOrder.isEmpty())
        queueForOrder = NewQueue(QStringLiteral("order"));
}

QList<PrintedPage> TestFormOfdPrint::PrintAndRead(PrintDialog& dialog)
{
    if (!cupsRunning) {
        const QString path = files.filePath(QStringLiteral("job%1.pdf").arg(++fileJobs));
        dialog.dialog->SetOutputFileName(path);
        dialog.Print();
        return QFileInfo::exists(path) ? ReadPdf(path) : QList<PrintedPage>();
    }
    QComboBox* printers = dialog.Find<QComboBox>("comboBoxPrinterName");
    printers->setCurrentText(queueForOrder);
    const int before = cups.Pdfs(queueForOrder).size();
    dialog.Print();
    const QStringList pdfs = cups.WaitForPdfs(queueForOrder, before + 1, JobTimeoutMs);
    if (pdfs.size() != before + 1) {
        qWarning("the queue wrote %d files, expected %d:\n%s", pdfs.size(), before + 1, qPrintable(cups.Log()));
        return QList<PrintedPage>();
    }
    lastSent = cups.SentDocuments().value(cups.SentDocuments().size() - 1);
    return ReadPdf(pdfs.last());
}

// ---- form and preview

void TestFormOfdPrint::formAndPreviewAfterInit()
{
    PrintDialog d(Document(6));
    FormOfdPrint* dialog = d.dialog.get();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("OFD文件打印"));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->size(), QSize(1123, 607));
    QCOMPARE(dialog->font().pointSize(), 12);
    // The two columns share the width 2 : 4.
    const double share = double(d.Find<QWidget>("widget")->width()) / d.Find<QWidget>("widget_2")->width();
    QVERIFY2(qAbs(share - 0.5) < 0.05, qPrintable(QString::number(share)));
    QCOMPARE(d.Find<QComboBox>("comboBoxPrinterName")->maximumWidth(), 360);
    QCOMPARE(d.Find<QWidget>("groupBoxPrintRange")->minimumHeight(), 100);

    const QList<QPair<const char*, QString> > texts = {
        {"labelPrinterName", QStringLiteral("名称:")},
        {"labelTo", QStringLiteral("到")},
        {"labelPrintCopyCount", QStringLiteral("打印份数")},
        {"labelPrintType", QStringLiteral("1, 1; 2, 2; 3, 3; ...")},
    };
    for (const auto& text : texts)
        QCOMPARE(d.Find<QLabel>(text.first)->text(), text.second);
    QCOMPARE(d.Find<QRadioButton>("radioButtonPageRangAll")->text(), QStringLiteral("所有页"));
    QVERIFY(d.Find<QRadioButton>("radioButtonPageRangAll")->isChecked());
    QCOMPARE(d.Find<QRadioButton>("radioButtonPageRangeCur")->text(), QStringLiteral("当前选中页(第1页)"));
    QCOMPARE(d.Find<QRadioButton>("radioButtonRangeSet")->text(), QStringLiteral("指定范围"));
    QCOMPARE(d.Find<QPushButton>("pushButtonOk")->text(), QStringLiteral("打印"));
    QCOMPARE(d.Find<QPushButton>("pushButtonCancel")->text(), QStringLiteral("取消"));
    QVERIFY(!d.Find<QCheckBox>("checkBoxPrintPageNum")->isChecked());
    QVERIFY(!d.Find<QCheckBox>("checkBoxPrintByPageIndex")->isChecked());
    QVERIFY(!d.Find<QScrollArea>("scrollArea")->verticalScrollBar()->styleSheet().isEmpty());

    QComboBox* copies = d.Find<QComboBox>("comboBoxCopyCount");
    QVERIFY(copies->isEditable());
    QCOMPARE(copies->count(), 100);
    QCOMPARE(copies->itemText(99), QStringLiteral("100"));
    QCOMPARE(copies->currentText(), QStringLiteral("1"));
    QComboBox* start = d.Find<QComboBox>("comboBoxPageStart");
    QComboBox* end = d.Find<QComboBox>("comboBoxPageEnd");
    QVERIFY(!start->isEditable() && !end->isEditable());
    QCOMPARE(start->count(), 6);
    QCOMPARE(start->currentText(), QStringLiteral("1"));
    QCOMPARE(end->currentText(), QStringLiteral("6"));

    // 550 px wide previews of the reading view's own scenes; the first four
    // built, the first selected.
    QCOMPARE(dialog->GetPreviewCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const QRect rect = dialog->GetPreviewRect(i);
        QCOMPARE(rect.width(), 550);
        QVERIFY(qAbs(rect.height() - 330) <= 1);
        if (i > 0)
            QVERIFY(rect.top() > dialog->GetPreviewRect(i - 1).bottom());
        QCOMPARE(dialog->IsPreviewShown(i), i < 4);
        QCOMPARE(d.scenes[i]->IsBuilt(), i < 4);
    }
    // Widgets only for the rows near the view, each where its row says.
    const QList<FormOfdPage*> pages = dialog->GetPreviewPages();
    QVERIFY(pages.size() >= 2 && pages.size() < 6);
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(dialog->GetPreviewPage(i), pages[i]);
        QCOMPARE(pages[i]->size(), dialog->GetPreviewRect(i).size());
        QCOMPARE(pages[i]->pos(), dialog->GetPreviewRect(i).topLeft());
        QCOMPARE(pages[i]->GetPageType(), int(PageViewType_PrintPreview));
        QCOMPARE(pages[i]->GetPageScene(), d.scenes[i]);
        QCOMPARE(pages[i]->IsShown(), i < 4);
    }
    QCOMPARE(dialog->GetSelectedPage(), pages[0]);
    QCOMPARE(dialog->GetSelectedPosition(), 0);
    QVERIFY(pages[0]->IsShowSelectFlag());
    QVERIFY(!pages[1]->IsShowSelectFlag());
    // 25 px in from the left, the number centred-ish below each page.
    QCOMPARE(pages[1]->x() - pages[0]->x(), 0);
    QVERIFY(pages[0]->x() >= 25);
    auto numbers = [&d]() {
        QStringList texts;
        for (QLabel* label : d.Find<QWidget>("scrollAreaWidgetContents")->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    QCOMPARE(numbers().mid(0, 2), (QStringList {"1", "2"}));
    QVERIFY(dialog->ShowPreviewPage(5) != nullptr);
    QVERIFY(numbers().contains(QStringLiteral("6")));
}

void TestFormOfdPrint::scrollingBuildsThePagesItReaches()
{
    PrintDialog d(Document(12));
    QScrollBar* bar = d.Find<QScrollArea>("scrollArea")->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QVERIFY(d.dialog->IsPreviewShown(11));
    QVERIFY(d.dialog->GetPreviewPage(11)->IsShown());
    QVERIFY(!d.dialog->IsPreviewShown(6));
    QVERIFY(!d.scenes[6]->IsBuilt());
    for (FormOfdPage* page : d.dialog->GetSortShowPage())
        QVERIFY(page->IsShown());
    QVERIFY(d.dialog->GetSortShowPage().contains(d.dialog->GetPreviewPage(11)));
    // The first rows are far behind: no widgets.
    QVERIFY(!d.dialog->GetPreviewPage(0));
    QCOMPARE(d.dialog->GetPageViewPort().top(), bar->maximum());
    // Back at the top the first page is built as before, and selected.
    bar->setValue(0);
    QVERIFY(d.dialog->GetPreviewPage(0)->IsShown());
    QVERIFY(d.dialog->GetPreviewPage(0)->IsShowSelectFlag());
}

// A long document: rows for every page, widgets only near the view; the
// selection, the page numbers and the range controls reach pages far down.
void TestFormOfdPrint::longDocumentMakesWidgetsOnlyNearTheView()
{
    PrintDialog d(Document(300));
    QWidget* contents = d.Find<QWidget>("scrollAreaWidgetContents");
    QCOMPARE(d.dialog->GetPreviewCount(), 300);
    QCOMPARE(d.Find<QComboBox>("comboBoxPageEnd")->currentText(), QStringLiteral("300"));
    QVERIFY(contents->height() > d.dialog->GetPreviewRect(299).bottom());
    const int few = 10;
    QVERIFY(contents->findChildren<FormOfdPage*>().size() < few);
    QVERIFY(contents->findChildren<QLabel*>().size() < few);

    d.Find<QCheckBox>("checkBoxPrintPageNum")->setChecked(true);
    FormOfdPage* last = d.dialog->ShowPreviewPage(299);
    QVERIFY(last != nullptr);
    QVERIFY(last->IsShown());
    QVERIFY(last->IsShowPageNum());
    QTest::mouseClick(last->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(d.dialog->GetSelectedPosition(), 299);
    QCOMPARE(d.Find<QRadioButton>("radioButtonPageRangeCur")->text(), QStringLiteral("当前选中页(第300页)"));
    d.Choose(-1, -1, QStringLiteral("1"), false);
    QCOMPARE(d.PagesToPrint(), QList<int>({299}));

    d.Find<QScrollArea>("scrollArea")->verticalScrollBar()->setValue(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!d.dialog->GetPreviewPage(299));
    QVERIFY(!d.dialog->GetSelectedPage());
    QVERIFY(contents->findChildren<FormOfdPage*>().size() < few);
    QVERIFY(d.dialog->GetPreviewPage(0) != nullptr);
    QVERIFY(!d.dialog->GetPreviewPage(0)->IsShowSelectFlag());
    FormOfdPage* again = d.dialog->ShowPreviewPage(299);
    QVERIFY(again != nullptr);
    QVERIFY(again->IsShowSelectFlag());
    QVERIFY(again->IsShowPageNum());
    QVERIFY(d.dialog->GetPreviewPage(298) && !d.dialog->GetPreviewPage(298)->IsShowSelectFlag());
}

void TestFormOfdPrint::pressOnAPageSelectsIt()
{
    PrintDialog d(Document(5));
    FormOfdPage* third = d.dialog->ShowPreviewPage(2);
    QTest::mouseClick(third->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(d.dialog->GetSelectedPage(), third);
    QVERIFY(third->IsShowSelectFlag());
    QVERIFY(!d.dialog->ShowPreviewPage(0)->IsShowSelectFlag());
    QCOMPARE(d.Find<QRadioButton>("radioButtonPageRangeCur")->text(), QStringLiteral("当前选中页(第3页)"));
    d.Choose(-1, -1, QStringLiteral("1"), false);
    QCOMPARE(d.PagesToPrint(), QList<int>({2}));
}

void TestFormOfdPrint::pagesToPrint_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<int> >("positions");
    QTest::newRow("every page") << 0 << 0 << QList<int>({0, 1, 2, 3, 4, 5});
    QTest::newRow("2 to 5") << 2 << 5 << QList<int>({1, 2, 3, 4});
    QTest::newRow("5 to 2 is 2 to 5") << 5 << 2 << QList<int>({1, 2, 3, 4});
    QTest::newRow("one page") << 6 << 6 << QList<int>({5});
    QTest::newRow("the selected page") << -1 << -1 << QList<int>({0});
}

void TestFormOfdPrint::pagesToPrint()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QList<int>, positions);
    PrintDialog d(Document(6));
    d.Choose(start, end, QStringLiteral("1"), false);
    QCOMPARE(d.PagesToPrint(), positions);
}

// A page chosen with the keys in either box of 指定范围, which the user
// had not chosen, chooses the range: that range prints.
void TestFormOfdPrint::pageChosenForTheRangeChoosesIt_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int> >("positions");
    QTest::newRow("from page 2") << "comboBoxPageStart" << int(Qt::Key_Down) << QList<int>({1, 2, 3, 4, 5});
    QTest::newRow("to page 5") << "comboBoxPageEnd" << int(Qt::Key_Up) << QList<int>({0, 1, 2, 3, 4});
}

void TestFormOfdPrint::pageChosenForTheRangeChoosesIt()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QList<int>, positions);
    PrintDialog d(Document(6));
    QVERIFY(d.Find<QRadioButton>("radioButtonPageRangAll")->isChecked());
    QTest::keyClick(d.Find<QComboBox>(qPrintable(box)), Qt::Key(key));
    QVERIFY(d.Find<QRadioButton>("radioButtonRangeSet")->isChecked());
    QCOMPARE(d.PagesToPrint(), positions);
}

void TestFormOfdPrint::collationAndPageNumberControls()
{
    PrintDialog d(Document(3));
    d.Find<QCheckBox>("checkBoxPrintByPageIndex")->setChecked(true);
    QCOMPARE(d.Find<QLabel>("labelPrintType")->text(), QStringLiteral("1, 2, 3 ...;  1, 2, 3 ..."));
    d.Find<QCheckBox>("checkBoxPrintByPageIndex")->setChecked(false);
    QCOMPARE(d.Find<QLabel>("labelPrintType")->text(), QStringLiteral("1, 1; 2, 2; 3, 3; ..."));
    d.Find<QCheckBox>("checkBoxPrintPageNum")->setChecked(true);
    for (FormOfdPage* page : d.dialog->GetPreviewPages())
        QVERIFY(page->IsShowPageNum());
    d.Find<QCheckBox>("checkBoxPrintPageNum")->setChecked(false);
    for (FormOfdPage* page : d.dialog->GetPreviewPages())
        QVERIFY(!page->IsShowPageNum());
}

// ---- printing

// The dialog's list of installed printers stands in for the machine's: none
// at all, or one that has gone since it was listed. The scheduler's own
// queue, when it runs, is the default printer meanwhile: nothing may fall
// back on it.
void TestFormOfdPrint::withoutAPrinterNothingIsPrinted_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("message");
    QTest::newRow("no printer installed") << QStringList() << QString::fromUtf8("警告:没有可用的打印机，无法打印！");
    QTest::newRow("the listed printer is gone")
        << QStringList{QStringLiteral("tavro-gone")} << QString::fromUtf8("错误:无法使用打印机“tavro-gone”，打印失败！");
}

void TestFormOfdPrint::withoutAPrinterNothingIsPrinted()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, message);
    MakeOrderQueue();
    if (cupsRunning)
        QVERIFY(cups.SetDefault(queueForOrder));
    const int jobs = cupsRunning ? cups.Pdfs(queueForOrder).size() : 0;
    FormOfdPrint::SetPrinterList([printers] { return printers; });
    const std::unique_ptr<void, void (*)(void*)> restore(&printers,
                                                         [](void*) { FormOfdPrint::SetPrinterList(nullptr); });
    _printerName.clear();
    ViewPrompts prompts;
    PrintDialog d(Document(2));
    QCOMPARE(d.Find<QComboBox>("comboBoxPrinterName")->count(), printers.size());
    d.Print();
    QCOMPARE(prompts.messages, QStringList{message});
    QVERIFY(prompts.questions.isEmpty());
    QVERIFY(d.dialog->isVisible());
    if (cupsRunning) {
        QVERIFY(cups.WaitIdle(JobTimeoutMs));
        QCOMPARE(cups.Pdfs(queueForOrder).size(), jobs);
    }
    QVERIFY(_printerName.isEmpty());
}

void TestFormOfdPrint::printedPagesComeInOrder_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<QList<int> >("printed");
    QTest::newRow("5 to 2, two copies, uncollated")
        << 6 << 5 << 2 << 2 << false << true << QList<int>({2, 2, 3, 3, 4, 4, 5, 5});
    QTest::newRow("2 to 5, two copies, collated")
        << 6 << 2 << 5 << 2 << true << true << QList<int>({2, 3, 4, 5, 2, 3, 4, 5});
    QTest::newRow("ten pages never scrolled to, no numbers")
        << 10 << 0 << 0 << 1 << false << false << QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

void TestFormOfdPrint::printedPagesComeInOrder()
{
    QFETCH(int, pageCount);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, numbers);
    QFETCH(QList<int>, printed);
    MakeOrderQueue();
    ViewPrompts prompts;
    PrintDialog d(Document(pageCount));
    QVERIFY(!d.dialog->IsPreviewShown(pageCount - 1));
    d.Choose(start, end, QString::number(copies), collate, numbers);
    const QList<PrintedPage> pages = PrintAndRead(d);
    QCOMPARE(Numbers(pages), printed);
    QVERIFY2(AllComplete(pages, numbers), "a printed page lacks its content, or its number is not as asked");
    QVERIFY(prompts.messages.isEmpty());
    QVERIFY(d.dialog->isVisible());
    if (cupsRunning) {
        // The print system made the copies: each page went to it once.
        QList<int> once = printed;
        std::sort(once.begin(), once.end());
        once.erase(std::unique(once.begin(), once.end()), once.end());
        QCOMPARE(Numbers(ReadPdf(lastSent)), once);
    }
}

void TestFormOfdPrint::lastPrinterIsPreselectedElseTheDefault()
{
    if (!cupsRunning)
        QSKIP(qPrintable(QStringLiteral("needs the private CUPS scheduler: ") + cups.Error()));
    const QString first = NewQueue(QStringLiteral("first"));
    const QString second = NewQueue(QStringLiteral("second"));
    QVERIFY(cups.SetDefault(second));
    _printerName.clear();
    {
        PrintDialog d(Document(1));
        QComboBox* printers = d.Find<QComboBox>("comboBoxPrinterName");
        QCOMPARE(printers->currentText(), second);
        // Two presses, two jobs; the dialog stays until "取消".
        printers->setCurrentText(first);
        d.Choose(0, 0, QStringLiteral("1"), false);
        d.Print();
        QCOMPARE(cups.WaitForPdfs(first, 1, JobTimeoutMs).size(), 1);
        d.Print();
        QCOMPARE(cups.WaitForPdfs(first, 2, JobTimeoutMs).size(), 2);
        QVERIFY(d.dialog->isVisible());
        d.Find<QPushButton>("pushButtonCancel")->click();
        QVERIFY(!d.dialog->isVisible());
    }
    QCOMPARE(_printerName, first);
    {
        PrintDialog d(Document(1));
        QCOMPARE(d.Find<QComboBox>("comboBoxPrinterName")->currentText(), first);
    }
    QVERIFY(cups.RemoveQueue(first));
    {
        PrintDialog d(Document(1));
        QCOMPARE(d.Find<QComboBox>("comboBoxPrinterName")->currentText(), second);
    }
}

namespace {
// One page, 100 x 60 mm, with a red square of 30 mm at (10, 10) mm.
QSharedPointer<OfdFileManage> RedDocument()
{
    return OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Content><ofd:Layer ID=\"2\">"
                        "<ofd:PathObject ID=\"3\" Boundary=\"10 10 30 30\" Fill=\"true\" Stroke=\"false\">"
                        "<ofd:FillColor Value=\"255 0 0\"/>"
                        "<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 30 L 0 30 C</ofd:AbbreviatedData>"
                        "</ofd:PathObject></ofd:Layer></ofd:Content>")}));
}

// The colour the first page of the PDF shows most, white aside: red for the
// square in colour, a grey in grey; invalid without a page.
QColor InkOf(const QString& path)
{
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    if (!pdf || pdf->numPages() < 1)
        return QColor();
    const QImage image = std::unique_ptr<Poppler::Page>(pdf->page(0))->renderToImage(36, 36);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 240 || qGreen(pixel) < 240 || qBlue(pixel) < 240)
                ++counts[pixel];
        }
    }
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!counts.contains(most) || it.value() > counts.value(most))
            most = it.key();
    }
    return counts.isEmpty() ? QColor() : QColor(most);
}

bool IsRed(const QColor& colour)
{
    return colour.isValid() && colour.red() > 180 && colour.green() < 80 && colour.blue() < 80;
}
// A job's attributes that are its settings, as "name=value" in the order
// of their names: those that name, time, count or report on the job
// itself are left out.
QStringList JobSettings(const QMap<QString, QString>& attributes)
{
    static const QRegularExpression own(QStringLiteral(
        "^(job-(id|uuid|name|state.*|originating-.*|printer-.*|k-octets|impressions.*|media-sheets.*|pages.*)"
        "|(date-)?time-at-.*|document-.*|printer-uri|number-of-documents)$"));
    QStringList settings;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        if (!own.match(it.key()).hasMatch())
            settings << it.key() + QLatin1Char('=') + it.value();
    }
    return settings;
}

// The settings lines the device gets ahead of the document, as written
// ("@PJL SET RENDERMODE=GRAYSCALE"), in their order.
QStringList DeviceSettings(const QByteArray& output)
{
    QStringList lines;
    const int document = output.indexOf("%PDF");
    for (const QByteArray& line : (document < 0 ? output : output.left(document)).split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed().remove(QStringLiteral("\x1b%-12345X"));
        if (text.startsWith(QLatin1String("@PJL SET ")))
            lines << text;
    }
    return lines;
}
} // namespace

void TestFormOfdPrint::SendAgainWithLp(const QString& queue, const QString& sent)
{
    const QStringList ours = JobSettings(cups.JobAttributes(sent));
    QVERIFY(!ours.isEmpty());
    QVERIFY(cups.PrintWithLp(queue, sent));
    QVERIFY(cups.WaitIdle(JobTimeoutMs));
    const QStringList theirs = JobSettings(cups.JobAttributes(cups.SentDocuments().last()));
    for (const QString& setting : ours)
        QVERIFY2(theirs.contains(setting), qPrintable(setting + QStringLiteral(" not in ") + theirs.join(QLatin1Char(' '))));
}

// A job is drawn in colour unless the user chose grey for the chosen
// printer in lpoptions (the machine's, or the user's own, which wins): not
// in the system default printer's colour mode, nor the queue's reported
// default, nor grey because the device prints grey only or its driver
// starts grey. Those it leaves to the print system: the queue prints the
// job as it prints lp's job of the same document, chosen in 名称 or as the
// system's default printer.
void TestFormOfdPrint::colourFollowsTheChosenPrinter_data()
{
    QTest::addColumn<int>("defaultDriver"); // -1: the chosen printer is the default
    QTest::addColumn<int>("chosenDriver");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("colour"); // the document sent
    using Driver = PrintQueue::Driver;
    QTest::newRow("a colour printer chosen over a raw default")
        << int(Driver::Raw) << int(Driver::Colour) << QString() << true;
    QTest::newRow("a grey printer chosen over a colour default")
        << int(Driver::Colour) << int(Driver::Grey) << QString() << true;
    QTest::newRow("a raw queue, which the print system calls grey")
        << int(Driver::Colour) << int(Driver::Raw) << QString() << true;
    QTest::newRow("a colour printer whose queue has a grey default")
        << int(Driver::Raw) << int(Driver::Colour) << QStringLiteral("queue grey") << true;
    QTest::newRow("colour models reported grey, chosen")
        << int(Driver::Raw) << int(Driver::ColourModels) << QString() << true;
    QTest::newRow("colour models reported grey, the default printer")
        << -1 << int(Driver::ColourModels) << QString() << true;
    QTest::newRow("colour models, grey by the driver's default")
        << int(Driver::Raw) << int(Driver::ColourModelsGreyDefault) << QString() << true;
    QTest::newRow("colour models, grey in the user's lpoptions")
        << int(Driver::Raw) << int(Driver::ColourModels) << QStringLiteral("user grey") << false;
    QTest::newRow("a colour printer, grey in the machine's lpoptions")
        << int(Driver::Raw) << int(Driver::Colour) << QStringLiteral("machine grey") << false;
    QTest::newRow("the user's lpoptions choose colour over the machine's grey")
        << int(Driver::Raw) << int(Driver::Colour) << QStringLiteral("machine grey, user colour") << true;
    QTest::newRow("a grey printer the user's lpoptions set to colour")
        << int(Driver::Colour) << int(Driver::Grey) << QStringLiteral("user colour") << true;
}

void TestFormOfdPrint::colourFollowsTheChosenPrinter()
{
    QFETCH(int, defaultDriver);
    QFETCH(int, chosenDriver);
    QFETCH(QString, setting);
    QFETCH(bool, colour);
    if (!cupsRunning)
        QSKIP(qPrintable(QStringLiteral("needs the private CUPS scheduler: ") + cups.Error()));
    static int made = 0;
    ++made;
    const QString chosen = NewQueue(QStringLiteral("chosen%1").arg(made), PrintQueue::Driver(chosenDriver));
    const QString fallback =
        defaultDriver < 0 ? chosen : NewQueue(QStringLiteral("default%1").arg(made), PrintQueue::Driver(defaultDriver));
    QVERIFY(cups.SetDefault(fallback));
    const QString grey = QStringLiteral("print-color-mode=monochrome");
    if (setting.contains(QStringLiteral("queue grey")))
        QVERIFY(cups.SetQueueDefault(chosen, QStringLiteral("print-color-mode-default=monochrome")));
    if (setting.contains(QStringLiteral("machine grey")))
        QVERIFY(cups.SetMachineOption(chosen, grey));
    if (setting.contains(QStringLiteral("user grey")))
        QVERIFY(cups.SetUserOption(chosen, grey));
    if (setting.contains(QStringLiteral("user colour")))
        QVERIFY(cups.SetUserOption(chosen, QStringLiteral("print-color-mode=color")));
    // The print system reports such a colour driver's queue as grey.
    if (PrintQueue::Driver(chosenDriver) == PrintQueue::Driver::ColourModels && setting.isEmpty())
        QCOMPARE(cups.ClientOption(chosen, QStringLiteral("print-color-mode")), QStringLiteral("monochrome"));
    // A printer made now starts on the default, in its colour mode (a raw
    // queue's grey): what the job would keep if nobody set one.
    QCOMPARE(QPrinter(QPrinter::ScreenResolution).printerName(), fallback);
    if (defaultDriver >= 0)
        QCOMPARE(QPrinter(QPrinter::ScreenResolution).colorMode() == QPrinter::GrayScale,
                 PrintQueue::Driver(defaultDriver) == PrintQueue::Driver::Raw);
    ViewPrompts prompts;
    // The printer printed to last would be preselected.
    if (defaultDriver < 0)
        _printerName.clear();
    PrintDialog d(RedDocument());
    QComboBox* printers = d.Find<QComboBox>("comboBoxPrinterName");
    if (defaultDriver < 0)
        QCOMPARE(printers->currentText(), chosen);
    printers->setCurrentText(chosen);
    d.Choose(0, 0, QStringLiteral("1"), false, false);
    const int sent = cups.SentDocuments().size();
    d.Print();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(QLatin1Char('\n'))));
    QVERIFY(cups.WaitIdle(JobTimeoutMs));
    const QStringList documents = cups.SentDocuments();
    QCOMPARE(documents.size(), sent + 1);
    const QColor ink = InkOf(documents.last());
    QVERIFY2(IsRed(ink) == colour, qPrintable(ink.name()));
    QVERIFY2(ink.isValid(), "the job has nothing on its page");
    // cups-pdf writes a raw queue's PDF job as an empty page.
    if (PrintQueue::Driver(chosenDriver) == PrintQueue::Driver::Raw)
        return;
    const QStringList printed = cups.WaitForPdfs(chosen, 1, JobTimeoutMs);
    QCOMPARE(printed.size(), 1);
    SendAgainWithLp(chosen, documents.last());
    if (QTest::currentTestFailed())
        return;
    const QStringList both = cups.Pdfs(chosen);
    QCOMPARE(both.size(), 2);
    QVERIFY2(InkOf(both.first()).isValid(), "the queue printed nothing");
    QCOMPARE(InkOf(both.first()).name(), InkOf(both.last()).name());
}

// A job goes out as lp sends it: with the user's settings for the queue
// (lpoptions, made with the command itself) and the queue's own defaults
// left to the print system, so that its filters make it grey where they
// make lp's job grey. The document is sent in colour unless the user chose
// grey. Each job is read back beside lp's job of the same document on the
// same queue: the settings it carries and what its device gets.
void TestFormOfdPrint::jobGoesOutAsLpSendsIt_data()
{
    QTest::addColumn<QString>("driver"); // a driver file of cups-filters; empty: a raw queue
    QTest::addColumn<QString>("administrator"); // lpadmin -o
    QTest::addColumn<QStringList>("user"); // lpoptions -o
    QTest::addColumn<bool>("colour"); // the document sent
    QTest::addColumn<QStringList>("device"); // among what the device gets
    QTest::addColumn<int>("paper"); // the queue's own (QPageSize::PageSizeId), the pages' sheet; -1: any
    const QString drivers = QStringLiteral("/usr/share/ppd/cupsfilters/");
    const QString ricoh = drivers + QStringLiteral("Ricoh-PDF_Printer-PDF.ppd");
    const QString greyDefault = QStringLiteral("print-color-mode-default=monochrome");
    QTest::newRow("a raw queue, colour in the user's lpoptions")
        << QString() << QString() << QStringList{QStringLiteral("print-color-mode=color")} << true << QStringList() << -1;
    QTest::newRow("a raw queue the user left alone")
        << QString() << QString() << QStringList() << true << QStringList() << -1;
    QTest::newRow("a Ricoh PDF queue whose administrator chose grey")
        << ricoh << greyDefault << QStringList() << true
        << QStringList{QStringLiteral("@PJL SET RENDERMODE=GRAYSCALE"), QStringLiteral("@PJL SET DATAMODE=GRAYSCALE")}
        << int(QPageSize::Letter);
    QTest::newRow("a Ricoh PDF queue left alone")
        << ricoh << QString() << QStringList() << true << QStringList{QStringLiteral("@PJL SET RENDERMODE=COLOR")}
        << int(QPageSize::Letter);
    QTest::newRow("a PCL-XL queue whose administrator chose grey")
        << drivers + QStringLiteral("pxlcolor.ppd") << greyDefault << QStringList() << true
        << QStringList{QStringLiteral("@PJL SET RENDERMODE=GRAYSCALE")} << int(QPageSize::Letter);
    QTest::newRow("a Fuji PDF queue, grey and two-sided in the user's lpoptions")
        << drivers + QStringLiteral("Fuji_Xerox-DocuPrint_CM305_df-PDF.ppd") << QString()
        << QStringList{QStringLiteral("colormode=blackwhite"), QStringLiteral("sides=two-sided-long-edge")} << false
        << QStringList{QStringLiteral("@PJL SET DUPLEX=ON"), QStringLiteral("@PJL SET BINDING=LONGEDGE"),
                       QStringLiteral("@PJL SET RENDERMODE=GRAYSCALE")}
        << int(QPageSize::A4);
    QTest::newRow("the Generic PDF queue the print system reports grey")
        << drivers + QStringLiteral("Generic-PDF_Printer-PDF.ppd") << QString() << QStringList() << true
        << QStringList{QStringLiteral("@PJL SET RENDERMODE=COLOR")} << int(QPageSize::Letter);
}

void TestFormOfdPrint::jobGoesOutAsLpSendsIt()
{
    QFETCH(QString, driver);
    QFETCH(QString, administrator);
    QFETCH(QStringList, user);
    QFETCH(bool, colour);
    QFETCH(QStringList, device);
    QFETCH(int, paper);
    if (!cupsRunning)
        QSKIP(qPrintable(QStringLiteral("needs the private CUPS scheduler: ") + cups.Error()));
    static int made = 0;
    const QString queue = QStringLiteral("tavro%1lp%2").arg(getpid()).arg(++made);
    QVERIFY2(driver.isEmpty() ? cups.AddQueue(queue, PrintQueue::Driver::Raw) : cups.AddDriverQueue(queue, driver),
             qPrintable(cups.Error()));
    if (!administrator.isEmpty())
        QVERIFY(cups.SetQueueDefault(queue, administrator));
    if (!user.isEmpty())
        QVERIFY(cups.ChooseWithLpoptions(queue, user));
    if (driver.endsWith(QLatin1String("Generic-PDF_Printer-PDF.ppd")))
        QCOMPARE(cups.ClientOption(queue, QStringLiteral("print-color-mode")), QStringLiteral("monochrome"));

    ViewPrompts prompts;
    PrintDialog d(RedDocument());
    d.Find<QComboBox>("comboBoxPrinterName")->setCurrentText(queue);
    d.Choose(0, 0, QStringLiteral("1"), false, false);
    d.Print();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(QLatin1Char('\n'))));
    QVERIFY(cups.WaitIdle(JobTimeoutMs));
    const QString sent = cups.SentDocuments().last();
    const QStringList ours = JobSettings(cups.JobAttributes(sent));
    const QByteArray ourOutput = cups.Output(queue);
    QVERIFY2(IsRed(InkOf(sent)) == colour, qPrintable(InkOf(sent).name()));
    if (paper >= 0) {
        // The wide page on the queue's sheet turned its way.
        std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(sent));
        QVERIFY(pdf && pdf->numPages() == 1);
        const QSizeF sheet = QPageSize(QPageSize::PageSizeId(paper)).size(QPageSize::Point);
        const QSizeF page = std::unique_ptr<Poppler::Page>(pdf->page(0))->pageSizeF();
        QVERIFY2(qAbs(page.width() - sheet.height()) < 1 && qAbs(page.height() - sheet.width()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    }
    for (const QString& option : user)
        QVERIFY2(ours.contains(option), qPrintable(option + QStringLiteral(" not in ") + ours.join(QLatin1Char(' '))));
    SendAgainWithLp(queue, sent);
    if (QTest::currentTestFailed())
        return;
    // A raw queue's device gets the document as it was sent.
    if (driver.isEmpty())
        return;
    const QStringList ourLines = DeviceSettings(ourOutput);
    QCOMPARE(ourLines, DeviceSettings(cups.Output(queue)));
    for (const QString& line : device)
        QVERIFY2(ourLines.contains(line), qPrintable(line + QStringLiteral(" not in\n") + ourLines.join(QLatin1Char('\n'))));
}

// Copies the print system makes count against the document's limit as
// copies drawn do: a document that allows three copies prints two, then
// one, then none.
void TestFormOfdPrint::copiesThePrinterMakesCountAgainstThePermission()
{
    if (!cupsRunning)
        QSKIP(qPrintable(QStringLiteral("needs the private CUPS scheduler: ") + cups.Error()));
    MakeOrderQueue();
    ViewPrompts prompts;
    PrintDialog d(Document(1, 3));
    d.Choose(0, 0, QStringLiteral("2"), false, false);
    QCOMPARE(Numbers(PrintAndRead(d)), QList<int>({1, 1}));
    QCOMPARE(Numbers(ReadPdf(lastSent)), QList<int>({1}));
    QVERIFY(prompts.messages.isEmpty());
    const int sent = cups.SentDocuments().size();
    d.Choose(0, 0, QStringLiteral("2"), false, false);
    d.Print();
    QCOMPARE(prompts.messages, QStringList{QStringLiteral("警告:权限控制，最多允许打印3份，已打印2份，还可打印1份！")});
    QVERIFY(cups.WaitIdle(JobTimeoutMs));
    QCOMPARE(cups.SentDocuments().size(), sent);
    prompts.messages.clear();
    d.Choose(0, 0, QStringLiteral("1"), false, false);
    QCOMPARE(Numbers(PrintAndRead(d)), QList<int>({1}));
    d.Print();
    QCOMPARE(prompts.messages, QStringList{QStringLiteral("警告:权限控制，最多允许打印3份，已打印3份，不能再打印！")});
}

// A print of many pages shows its progress with 取消, which stops it before
// anything reaches the printer: nothing is printed, nothing said, nothing
// counted against the document's limit of copies; the dialog stays.
void TestFormOfdPrint::longPrintShowsProgressAndStops_data()
{
    QTest::addColumn<bool>("queue");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("to a printer, stopped") << true << true;
    QTest::newRow("to a printer, left to run") << true << false;
    QTest::newRow("into a file, stopped") << false << true;
}

void TestFormOfdPrint::longPrintShowsProgressAndStops()
{
    QFETCH(bool, queue);
    QFETCH(bool, cancel);
    if (queue && !cupsRunning)
        QSKIP(qPrintable(QStringLiteral("needs the private CUPS scheduler: ") + cups.Error()));
    MakeOrderQueue();
    const int pages = 10;
    ViewPrompts prompts;
    PrintDialog d(Document(pages, 1));
    d.Choose(0, 0, QStringLiteral("1"), false, false);
    const QString path = files.filePath(QStringLiteral("stopped%1.pdf").arg(++fileJobs));
    if (queue)
        d.Find<QComboBox>("comboBoxPrinterName")->setCurrentText(queueForOrder);
    else
        d.dialog->SetOutputFileName(path);
    const int sent = cupsRunning ? cups.SentDocuments().size() : 0;
    const int written = cupsRunning ? cups.Pdfs(queueForOrder).size() : 0;
    {
        ProgressWatch watch;
        if (!cancel)
            watch.onShown = nullptr;
        d.Print();
        QCOMPARE(watch.shown, QStringList{QStringLiteral("打印:正在打印……")});
        if (cancel) {
            QCOMPARE(watch.maximumAtReaction, pages);
            QVERIFY2(watch.valueAtReaction < pages, qPrintable(QString::number(watch.valueAtReaction)));
        }
    }
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(QLatin1Char('\n'))));
    QVERIFY(d.dialog->isVisible());
    if (queue) {
        QVERIFY(cups.WaitIdle(JobTimeoutMs));
        QCOMPARE(cups.SentDocuments().size(), sent + (cancel ? 0 : 1));
        QCOMPARE(cups.WaitForPdfs(queueForOrder, written + (cancel ? 0 : 1), cancel ? 0 : JobTimeoutMs).size(),
                 written + (cancel ? 0 : 1));
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
    if (!cancel)
        return;
    // The one copy the document allows is still there to print.
    d.dialog->SetOutputFileName(QString());
    const QList<PrintedPage> printed = PrintAndRead(d);
    QCOMPARE(printed.size(), pages);
    QVERIFY(prompts.messages.isEmpty());
}

void TestFormOfdPrint::printsWhatTheReadingViewShows()
{
    MakeOrderQueue();
    const QSharedPointer<OfdFileManage> document = Document(3);
    ReadingView view({ReadingView::AllPages(document)}, QSize(800, 600));
    // The layer panel's choice for page 2: its own content hidden.
    QSharedPointer<PageLayerSelectInfo> hidden(new PageLayerSelectInfo);
    hidden->pageId = document->GetPageId(1);
    hidden->fileManage = document;
    view.Page(1)->SetPageLayerSelectInfo(hidden);
    {
        PrintDialog d(view.container->GetPageSceneGroup());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d.dialog->ShowPreviewPage(i)->GetPageScene(), view.Page(i)->GetPageScene());
        d.Choose(0, 0, QStringLiteral("1"), false, false);
        const QList<PrintedPage> pages = PrintAndRead(d);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].content);
        QVERIFY(!pages[1].content);
        QVERIFY(pages[2].content);
    }
    // The preview is gone; the scenes still take the reading pages' mouse.
    for (int i = 0; i < 3; ++i)
        QVERIFY(view.Page(i)->GetPageScene()->IsDealMouseEvent(nullptr));
}

// Two pages of one page ID: the preview shows each reading page's scene as
// it is, its own page (a red square, then a blue one), not the first page
// of that ID.
void TestFormOfdPrint::previewLeavesPagesOfOneIdTheirOwnContent()
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(HostileFixture::PagesOfOneId());
    ReadingView view({ReadingView::AllPages(document)}, QSize(800, 600));
    PrintDialog d(view.container->GetPageSceneGroup());
    const QStringList colours{QStringLiteral("red"), QStringLiteral("blue")};
    for (int i = 0; i < 2; ++i) {
        FormOfdPage* preview = d.dialog->ShowPreviewPage(i);
        QCOMPARE(preview->GetPageScene(), view.Page(i)->GetPageScene());
        QCOMPARE(view.Page(i)->GetPageScene()->GetPageIndex(), i);
        const QImage image = preview->GetPageImage(1).toImage();
        QCOMPARE(PagePixels::NameAt(image, 20, 20, OfdConvert::PxOfOneMM), colours[i]);
    }
}

// A document that allows three copies: each page is printed at most three
// times while the document is open, over every print of every dialog. More
// copies than are left print nothing; the box then offers what is left.
void TestFormOfdPrint::copiesAreHeldToThePermission()
{
    ViewPrompts prompts;
    const QSharedPointer<OfdFileManage> document = Document(2, 3);
    const QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(document);
    auto print = [&](PrintDialog& d, int page, int copies) {
        const QString path = files.filePath(QStringLiteral("limited%1.pdf").arg(++fileJobs));
        d.dialog->SetOutputFileName(path);
        d.Choose(page, page, QString::number(copies), false, false);
        d.Print();
        return QFileInfo::exists(path) ? Numbers(ReadPdf(path)) : QList<int>();
    };
    const QString left = QStringLiteral("警告:权限控制，最多允许打印3份，已打印%1份，还可打印%2份！");
    const QString none = QStringLiteral("警告:权限控制，最多允许打印3份，已打印3份，不能再打印！");
    {
        PrintDialog d(scenes);
        QComboBox* box = d.Find<QComboBox>("comboBoxCopyCount");
        QCOMPARE(print(d, 1, 5), QList<int>());
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("警告:权限控制，最多允许打印3份！")});
        QCOMPARE(box->currentText(), QStringLiteral("3"));
        prompts.messages.clear();
        // Within the permission nothing is said.
        QCOMPARE(print(d, 2, 2), QList<int>({2, 2}));
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(print(d, 2, 2), QList<int>());
        QCOMPARE(prompts.messages, QStringList{left.arg(2).arg(1)});
        QCOMPARE(box->currentText(), QStringLiteral("1"));
        QCOMPARE(print(d, 2, 1), QList<int>({2}));
        prompts.messages.clear();
        QCOMPARE(print(d, 2, 1), QList<int>());
        QCOMPARE(prompts.messages, QStringList{none});
    }
    // A new dialog on the same document goes on counting; page 1 has all
    // its copies left, but a range with page 2 in it has none.
    prompts.messages.clear();
    PrintDialog d(scenes);
    QCOMPARE(print(d, 1, 3), QList<int>({1, 1, 1}));
    QVERIFY(prompts.messages.isEmpty());
    d.Choose(0, 0, QStringLiteral("1"), false, false);
    QCOMPARE(print(d, 1, 1), QList<int>());
    QCOMPARE(prompts.messages, QStringList{none});
}

void TestFormOfdPrint::manyCopiesOnlyWhenTheUserAgrees()
{
    ViewPrompts prompts;
    PrintDialog d(Document(1));
    const QString path = files.filePath(QStringLiteral("many.pdf"));
    d.dialog->SetOutputFileName(path);
    d.Choose(0, 0, QStringLiteral("250"), false, false);
    d.Print();
    QCOMPARE(prompts.questions, QStringList {QStringLiteral("提示:确定要打印250份吗？")});
    QVERIFY(!QFileInfo::exists(path));

    prompts.answer = true;
    d.Print();
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    QVERIFY(pdf);
    QCOMPARE(pdf->numPages(), 250);

    // Up to the list's last entry nobody is asked.
    prompts.questions.clear();
    QFile::remove(path);
    d.Choose(0, 0, QStringLiteral("100"), false, false);
    d.Print();
    QVERIFY(prompts.questions.isEmpty());
    QVERIFY(QFileInfo::exists(path));
}

void TestFormOfdPrint::copiesThatAreNoNumberPrintNothing_data()
{
    QTest::addColumn<QString>("copies");
    QTest::newRow("letters") << "abc";
    QTest::newRow("a number with a letter after it") << "1x";
    QTest::newRow("zero") << "0";
    QTest::newRow("below zero") << "-2";
    QTest::newRow("nothing") << "";
    QTest::newRow("past any count") << "99999999999";
}

// Nothing is printed, not even a blank sheet, and the user hears why.
void TestFormOfdPrint::copiesThatAreNoNumberPrintNothing()
{
    QFETCH(QString, copies);
    ViewPrompts prompts;
    PrintDialog d(Document(2));
    const QString path = files.filePath(QStringLiteral("none.pdf"));
    d.dialog->SetOutputFileName(path);
    d.Choose(0, 0, copies, false);
    d.Print();
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(prompts.messages, QStringList{QStringLiteral("警告:打印份数“%1”无效，请输入大于0的整数！").arg(copies)});
    QVERIFY(prompts.questions.isEmpty());
}

void TestFormOfdPrint::aPrinterThatCannotStartTheJobIsReported()
{
    ViewPrompts prompts;
    PrintDialog d(Document(1));
    // A PDF file in a folder that does not exist: the painter cannot begin.
    const QString path = files.filePath(QStringLiteral("missing/job.pdf"));
    d.dialog->SetOutputFileName(path);
    d.Choose(0, 0, QStringLiteral("1"), false);
    d.Print();
    QCOMPARE(prompts.messages, QStringList {QStringLiteral("错误:无法写入文件“%1”，打印失败！\n文件夹不存在。").arg(path)});
    QVERIFY(d.dialog->isVisible());

    // A pipe is never opened (that would wait for a reader) nor replaced.
    prompts.messages.clear();
    const QString pipe = files.filePath(QStringLiteral("job-pipe.pdf"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    d.dialog->SetOutputFileName(pipe);
    d.Print();
    QCOMPARE(prompts.messages,
             QStringList {QStringLiteral("错误:无法写入文件“%1”，打印失败！\n目标是一个管道，不是普通文件。").arg(pipe)});
    struct stat status;
    QVERIFY(stat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    QVERIFY(QFile::remove(pipe));

    if (!cupsRunning)
        return;
    // A print queue whose job cannot be spooled: the print engine keeps
    // the job in the temporary folder first, which is gone.
    MakeOrderQueue();
    prompts.messages.clear();
    PrintDialog queued(Document(1));
    queued.Find<QComboBox>("comboBoxPrinterName")->setCurrentText(queueForOrder);
    queued.Choose(0, 0, QStringLiteral("1"), false);
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", files.filePath(QStringLiteral("gone")).toLocal8Bit());
    queued.Print();
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    QCOMPARE(prompts.messages, QStringList {QStringLiteral("错误:无法使用打印机“%1”，打印失败！").arg(queueForOrder)});
}

void TestFormOfdPrint::aQueueThatRefusesTheJobIsReported_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the print system says the queue takes no jobs") << "said";
    QTest::newRow("a queue set to refuse jobs") << "queue";
    QTest::newRow("a queue that refuses the job it is handed") << "job";
}

// A queue that takes no job: the user hears that the print failed, and the
// copies it would have printed are not counted against the document.
void TestFormOfdPrint::aQueueThatRefusesTheJobIsReported()
{
    QFETCH(QString, refusal);
    QString queue = QStringLiteral("tavro-refusing");
    const auto restore = [](void*) {
        FormOfdPrint::SetPrinterList(nullptr);
        FormOfdPrint::SetQueueCheck(nullptr);
    };
    const std::unique_ptr<void, decltype(restore)> restoreLater(&queue, restore);
    if (refusal == QLatin1String("said")) {
        FormOfdPrint::SetPrinterList([queue] { return QStringList{queue}; });
        FormOfdPrint::SetQueueCheck([queue](const QString& printer) { return printer != queue; });
    } else {
        if (!cupsRunning)
            QSKIP(qPrintable(QStringLiteral("needs the private CUPS scheduler: ") + cups.Error()));
        queue = NewQueue(QStringLiteral("refusing") + refusal);
        QVERIFY(cups.Reject(queue));
        // Asked beforehand, the queue would say it refuses: the job is
        // handed to it all the same.
        if (refusal == QLatin1String("job"))
            FormOfdPrint::SetQueueCheck([](const QString&) { return true; });
    }
    ViewPrompts prompts;
    PrintDialog d(Document(1, 1));
    d.Find<QComboBox>("comboBoxPrinterName")->setCurrentText(queue);
    d.Choose(0, 0, QStringLiteral("1"), false);
    d.Print();
    QCOMPARE(prompts.messages, QStringList{QStringLiteral("错误:打印机“%1”拒绝接收打印任务，打印失败！").arg(queue)});
    QVERIFY(d.dialog->isVisible());
    if (cupsRunning && refusal != QLatin1String("said")) {
        QVERIFY(cups.WaitIdle(JobTimeoutMs));
        QVERIFY(cups.Pdfs(queue).isEmpty());
    }
    // The one copy the document allows is still there to print.
    prompts.messages.clear();
    const QString path = files.filePath(QStringLiteral("afterrefusal%1.pdf").arg(++fileJobs));
    d.dialog->SetOutputFileName(path);
    d.Print();
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(Numbers(ReadPdf(path)), QList<int>({1}));
}

void TestFormOfdPrint::sheetsTakeTheirPagesOrientationAndCentreThem_data()
{
    QTest::addColumn<QList<QSizeF> >("sizes");
    QTest::newRow("landscape A4 first, then portrait")
        << QList<QSizeF>({{297, 210}, {210, 297}, {297, 210}});
    QTest::newRow("portrait first, then wide and tall strips")
        << QList<QSizeF>({{210, 297}, {300, 50}, {50, 300}, {100, 60}});
    QTest::newRow("a square page") << QList<QSizeF>({{150, 150}});
}

// Printed into a PDF file: each sheet is turned the way of its page, and
// the page lies in its middle, as large as the sheet allows.
void TestFormOfdPrint::sheetsTakeTheirPagesOrientationAndCentreThem()
{
    QFETCH(QList<QSizeF>, sizes);
    ViewPrompts prompts;
    PrintDialog d(FilledDocument(sizes));
    const QString path = files.filePath(QStringLiteral("turned%1.pdf").arg(++fileJobs));
    d.dialog->SetOutputFileName(path);
    d.Choose(0, 0, QStringLiteral("1"), false, false);
    d.Print();
    QVERIFY(prompts.messages.isEmpty());

    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    QVERIFY(pdf);
    QCOMPARE(pdf->numPages(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        std::unique_ptr<Poppler::Page> page(pdf->page(i));
        const QSizeF sheet = page->pageSizeF();
        const QSizeF size = sizes[i];
        const QString where = QStringLiteral("page %1 (%2 x %3 mm) on a %4 x %5 pt sheet")
                                  .arg(i + 1)
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(sheet.width())
                                  .arg(sheet.height());
        if (size.width() > size.height())
            QVERIFY2(sheet.width() > sheet.height(), qPrintable(where + QStringLiteral(": not landscape")));
        else
            QVERIFY2(sheet.width() < sheet.height(), qPrintable(where + QStringLiteral(": not portrait")));

        const QImage image = page->renderToImage(36, 36);
        const QRect ink = Ink(image);
        QVERIFY2(!ink.isNull(), qPrintable(where + QStringLiteral(": blank")));
        const QString placed = where
                               + QStringLiteral(": ink %1,%2 %3 x %4 in %5 x %6 px")
                                     .arg(ink.x())
                                     .arg(ink.y())
                                     .arg(ink.width())
                                     .arg(ink.height())
                                     .arg(image.width())
                                     .arg(image.height());
        // In the middle of the sheet...
        QVERIFY2(qAbs(ink.left() - (image.width() - 1 - ink.right())) <= 2, qPrintable(placed));
        QVERIFY2(qAbs(ink.top() - (image.height() - 1 - ink.bottom())) <= 2, qPrintable(placed));
        // ...with the page's proportions, filling the sheet's width or height
        // up to the printer's margins.
        const double aspect = double(ink.width()) / ink.height();
        const double wanted = size.width() / size.height();
        QVERIFY2(qAbs(aspect / wanted - 1) < 0.05, qPrintable(placed));
        QVERIFY2(ink.width() > 0.85 * image.width() || ink.height() > 0.85 * image.height(), qPrintable(placed));
    }
}

void TestFormOfdPrint::sealsPrintAsTheExportedPageShowsThem_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("page");
    QTest::newRow("a black bar under a seal on white") << QString() << 1;
    QTest::newRow("a signature's text under its seal") << "ofdrw/converter/n.ofd" << 2;
}

// A printer multiplies no colours: the seal's white would blank what lies
// under it, its ink cover the text. The printed page shows there what the
// exported page image shows.
void TestFormOfdPrint::sealsPrintAsTheExportedPageShowsThem()
{
    QFETCH(QString, sample);
    QFETCH(int, page);
    QSharedPointer<OfdFileManage> document;
    if (sample.isEmpty()) {
        const SealFixtureKey key;
        document = OfdFixture::OpenPackage(ZipBuilder::ZipMap(SealFixture::SealOverInkPackage(key)));
    } else {
        TAVRO_REQUIRE_SAMPLES();
        document = OfdFixture::OpenFile(TestPaths::SampleFile(sample));
    }
    QVERIFY(document);
    ViewPrompts prompts;
    PrintDialog d(document);
    const QString path = files.filePath(QStringLiteral("sealed%1.pdf").arg(++fileJobs));
    d.dialog->SetOutputFileName(path);
    d.Choose(page, page, QStringLiteral("1"), false, false);
    d.Print();
    QVERIFY(prompts.messages.isEmpty());

    const int dpi = 150;
    const QSharedPointer<OfdPageScene> scene = d.scenes.at(page - 1);
    const QImage exported = OfdPageRender::RenderImage(*scene, OfdRenderParam::AtDpi(dpi));
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    QVERIFY(pdf);
    const QImage printed = std::unique_ptr<Poppler::Page>(pdf->page(0))->renderToImage(dpi, dpi);
    const QTransform onSheet = PagePixels::InkBoxToInkBox(exported, printed);
    // What lies under the seals: the page without them.
    const QList<QRectF> seals = OfdPageRender::MultipliedAreas(*scene);
    QVERIFY(!seals.isEmpty());
    const QImage under = PagePixels::UnderMultiplied(*scene, OfdRenderParam::AtDpi(dpi));

    const double zoom = OfdRenderParam::AtDpi(dpi).zoom;
    for (const QRectF& seal : seals) {
        const QRect area = QRectF(seal.topLeft() * zoom, seal.size() * zoom).toAlignedRect();
        const double unlike = PagePixels::UnlikeBlocks(exported, printed, area, onSheet, under);
        QVERIFY2(unlike < 0.03, qPrintable(QStringLiteral("%1 of what lies under the seal at %2,%3 is printed otherwise")
                                               .arg(unlike)
                                               .arg(seal.x())
                                               .arg(seal.y())));
    }
}

void TestFormOfdPrint::theViewsMarksAreNotPrinted_data()
{
    QTest::addColumn<QString>("mark");
    QTest::newRow("a custom tag") << "tag";
    QTest::newRow("a seal not signed") << "seal";
}

// The custom tag panel's mark and a seal placed but not signed are the
// reading view's: paper shows the document, and so does the print preview.
void TestFormOfdPrint::theViewsMarksAreNotPrinted()
{
    QFETCH(QString, mark);
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    const QSharedPointer<OfdPageScene> scene = view.Page(1)->GetPageScene();
    QVERIFY(scene);
    auto onScreen = [&]() { return PagePixels::OnScreen(*scene); };
    auto printPage2 = [&](const QString& name, QImage& preview) {
        PrintDialog d(view.container->GetPageSceneGroup());
        const QString path = files.filePath(name);
        d.dialog->SetOutputFileName(path);
        d.Choose(2, 2, QStringLiteral("1"), false, false);
        d.Print();
        preview = d.dialog->ShowPreviewPage(1)->grab().toImage();
        std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
        return pdf ? std::unique_ptr<Poppler::Page>(pdf->page(0))->renderToImage(100, 100) : QImage();
    };
    const QImage plain = onScreen();
    QImage previewBefore;
    const QImage before = printPage2(QStringLiteral("plain.pdf"), previewBefore);
    QVERIFY(!before.isNull());

    if (mark == QLatin1String("seal")) {
        view.AddSealPreview(1);
    } else {
        QList<QSharedPointer<OfdCustomTagPageRef> > refs;
        document->GetCustomTags()->GetFirstCustomTag()->GetCustomTagHeader()->GetAllChildPageRef(refs);
        view.container->ShowCustomtagNode(document, refs);
    }
    const QImage marked = onScreen();
    QVERIFY(marked != plain);
    QImage previewAfter;
    const QImage after = printPage2(QStringLiteral("marked.pdf"), previewAfter);
    QVERIFY(after == before);
    QVERIFY(previewAfter == previewBefore);
    // The reading view keeps its mark.
    QVERIFY(onScreen() == marked);
}

void TestFormOfdPrint::transparentCoversShowAlikeOnEveryRoad_data()
{
    QTest::addColumn<QString>("cover");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("darkest"); // of any channel of any pixel
    QTest::newRow("two objects, Alpha 0: the text shows") << "two objects" << 0 << 0;
    // Two veils: half of half the black.
    QTest::newRow("two objects, Alpha 128: a veil over it") << "two objects" << 128 << 191;
    QTest::newRow("two objects, no Alpha: covered") << "two objects" << 255 << 255;
    // The objects of one unit over each other, and an outline over its
    // fill, veil the page once.
    QTest::newRow("a unit of two objects, Alpha 0: the text shows") << "a unit of two objects" << 0 << 0;
    QTest::newRow("a unit of two objects, Alpha 128: one veil") << "a unit of two objects" << 128 << 128;
    QTest::newRow("a unit of two objects, no Alpha: covered") << "a unit of two objects" << 255 << 255;
    QTest::newRow("an object filled and stroked, Alpha 128: one veil") << "filled and stroked" << 128 << 128;
}

// A letter whose page ends with white paths over all of it, as transparent
// as their Alpha says: the reading view (at 100% and 200%, turned), the page
// image, the SVG, the PDF export and the print show the text and the black
// square under them alike, whole, veiled or covered.
void TestFormOfdPrint::transparentCoversShowAlikeOnEveryRoad()
{
    QFETCH(QString, cover);
    QFETCH(int, alpha);
    QFETCH(int, darkest);
    const QString alphaAttribute = alpha == 255 ? QString() : QStringLiteral("Alpha=\"%1\"").arg(alpha);
    const QString whitePath =
        QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 100 60\" Fill=\"true\" Stroke=\"false\" %2>"
                       "<ofd:FillColor Value=\"255 255 255\"/>"
                       "<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 60 L 0 60 C</ofd:AbbreviatedData></ofd:PathObject>");
    QString covers;
    QString units;
    if (cover == QLatin1String("two objects")) {
        covers = whitePath.arg(5).arg(alphaAttribute) + whitePath.arg(6).arg(alphaAttribute);
    } else if (cover == QLatin1String("a unit of two objects")) {
        covers = QStringLiteral("<ofd:CompositeObject ID=\"5\" ResourceID=\"20\" Boundary=\"0 0 100 60\" %1/>")
                     .arg(alphaAttribute);
        units = QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"20\" Width=\"100\" "
                               "Height=\"60\"><ofd:Content>")
                + whitePath.arg(21).arg(QString()) + whitePath.arg(22).arg(QString())
                + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
    } else {
        // An outline wide enough to lie over all of its fill.
        covers = QStringLiteral("<ofd:PathObject ID=\"5\" Boundary=\"0 0 100 60\" Fill=\"true\" LineWidth=\"200\" %1>"
                                "<ofd:FillColor Value=\"255 255 255\"/><ofd:StrokeColor Value=\"255 255 255\"/>"
                                "<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 60 L 0 60 C</ofd:AbbreviatedData>"
                                "</ofd:PathObject>")
                     .arg(alphaAttribute);
    }
    const QString page = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                                        "<ofd:Content><ofd:Layer ID=\"2\">")
                         + TextPageFixture::Line(3, 10, QStringLiteral("通知 Notice")) + Square(4, 10, 30, 20) + covers
                         + QStringLiteral("</ofd:Layer></ofd:Content>");
    QMap<QString, QByteArray> entries = TextPageFixture::Package({page});
    if (!units.isEmpty()) {
        QByteArray& res = entries[QStringLiteral("Doc_0/Res.xml")];
        QVERIFY(res.contains("</ofd:Fonts>"));
        res.replace("</ofd:Fonts>", "</ofd:Fonts>" + units.toUtf8());
    }
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 400));
    const QSharedPointer<OfdPageScene> scene = view.Page(0)->GetPageScene();
    QVERIFY(scene);

    // The darkest channel of any pixel, and how many pixels are dark.
    const auto measure = [](const QImage& image, int* dark) {
        int least = 255;
        *dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const int value = qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel)));
                least = qMin(least, value);
                if (value < 100)
                    ++*dark;
            }
        }
        return least;
    };
    const auto pdfPage = [](const QString& path) {
        std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
        return pdf ? std::unique_ptr<Poppler::Page>(pdf->page(0))->renderToImage(150, 150) : QImage();
    };
    // What the page's own view shows on screen, once it is set out; none
    // when it was not.
    const auto shown = [&view]() {
        if (!QTest::qWaitFor([&view]() {
                return view.Settled() && view.Page(0) != nullptr && view.Page(0)->IsShown()
                       && view.Page(0)->GetGraphicsView() != nullptr;
            }))
            return QImage();
        const FormOfdPage* shownPage = view.Page(0);
        return shownPage == nullptr || shownPage->GetGraphicsView() == nullptr
                   ? QImage()
                   : shownPage->GetGraphicsView()->viewport()->grab().toImage();
    };
    QMap<QString, QImage> roads;
    roads.insert(QStringLiteral("reading view"), shown());
    roads.insert(QStringLiteral("page image of the view"), view.Page(0)->GetPageImage(1).toImage());
    roads.insert(QStringLiteral("page image"), OfdPageRender::RenderImage(*scene, OfdRenderParam::AtDpi(150)));
    OfdPageExport exporter(OfdExportAsk::Quiet());
    const QString svgPath = files.filePath(QStringLiteral("cover%1.svg").arg(QTest::currentDataTag()));
    QCOMPARE(exporter.ExportSvg({scene}, {svgPath}), 1);
    QSvgRenderer svg(svgPath);
    QImage drawn(svg.defaultSize() * 2, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    roads.insert(QStringLiteral("SVG"), drawn);
    const QString pdfPath = files.filePath(QStringLiteral("cover%1.pdf").arg(QTest::currentDataTag()));
    QVERIFY(exporter.ExportPdf({scene}, pdfPath));
    roads.insert(QStringLiteral("PDF"), pdfPage(pdfPath));
    {
        ViewPrompts prompts;
        PrintDialog d(view.container->GetPageSceneGroup());
        const QString printed = files.filePath(QStringLiteral("printed-cover%1.pdf").arg(QTest::currentDataTag()));
        d.dialog->SetOutputFileName(printed);
        d.Choose(1, 1, QStringLiteral("1"), false, false);
        d.Print();
        QVERIFY(prompts.messages.isEmpty());
        roads.insert(QStringLiteral("print"), pdfPage(printed));
        FormOfdPage* preview = d.dialog->ShowPreviewPage(0);
        QVERIFY(preview && preview->GetGraphicsView());
        // Within the frame that marks the page chosen.
        const QImage previewed = preview->GetGraphicsView()->viewport()->grab().toImage();
        roads.insert(QStringLiteral("print preview"), previewed.copy(previewed.rect().adjusted(4, 4, -4, -4)));
    }
    view.Act(ActionType_ZoomRate, 2);
    roads.insert(QStringLiteral("reading view at 200%"), shown());
    view.Act(ActionType_RotateRight);
    roads.insert(QStringLiteral("reading view at 200%, turned"), shown());
    for (auto it = roads.constBegin(); it != roads.constEnd(); ++it) {
        QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
        int dark = 0;
        const int least = measure(it.value(), &dark);
        QVERIFY2(qAbs(least - darkest) <= 12,
                 qPrintable(QStringLiteral("%1: darkest %2, expected %3").arg(it.key()).arg(least).arg(darkest)));
        // The square and the text, whole, where nothing hides them.
        QVERIFY2((dark > 1000) == (alpha == 0), qPrintable(QStringLiteral("%1: %2 dark pixels").arg(it.key()).arg(dark)));
    }
}

void TestFormOfdPrint::hostileGeometryDrawsAlikeOnEveryRoad_data()
{
    QTest::addColumn<QString>("object");
    // Blue pixels for each red one (the red square is 20 mm across); -1:
    // as the page image has them.
    QTest::addColumn<double>("blue");
    // Clip areas placed by no number: the square is clipped by its other
    // area, as large as the red square.
    const auto area = [](const char* ctm, const char* boundary) {
        return HostileFixture::ClippedSquare(
            HostileFixture::ClipArea(QString::fromLatin1(ctm), QString::fromLatin1(boundary)));
    };
    QTest::newRow("one clip area") << HostileFixture::ClippedSquare(QString()) << 1.0;
    QTest::newRow("a clip area at x nan") << area("", "nan 0 10 10") << 1.0;
    QTest::newRow("a clip area of CTM nan") << area("nan 0 0 nan 0 0", "0 0 10 10") << 1.0;
    QTest::newRow("a clip area of CTM inf") << area("inf 0 0 inf 0 0", "0 0 10 10") << 1.0;
    QTest::newRow("a clip area moved by nan") << area("1 0 0 1 nan nan", "0 0 10 10") << 1.0;
    // Circles that pass the page only ever so far from their ends.
    QTest::newRow("radii of 1e50 mm")
        << HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"50 0\" StartRadius=\"1e50\" EndRadius=\"1e50\""))
        << 0.0;
    QTest::newRow("radii of 1e300 mm")
        << HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"50 0\" StartRadius=\"1e300\" EndRadius=\"1e300\""))
        << 0.0;
    QTest::newRow("a cone growing nearly as fast as it moves")
        << HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"100 0\" StartRadius=\"10\" "
                                                       "EndRadius=\"109.9999999999999\" Extend=\"1\""))
        << -1.0;
    // A cone going on both ways over a path reaching billions of pixels
    // away: SVG and print once took gigabytes for it.
    const QString cone = QStringLiteral("StartPoint=\"0 0\" EndPoint=\"50 0\" StartRadius=\"10\" EndRadius=\"20\" "
                                        "Extend=\"3\"");
    QTest::newRow("a cone filling an arc to x = 3e9 mm")
        << HostileFixture::RadialSquare(cone, QStringLiteral("M 0 0 A 50 50 0 0 1 3e9 0 L 0 100 C")) << -1.0;
    QTest::newRow("a cone filling a triangle to 1e9 mm")
        << HostileFixture::RadialSquare(cone, QStringLiteral("M 0 0 L 1e9 1e9 L 0 100 C")) << -1.0;
    QTest::newRow("a cone clipped by an arc to x = 3e9 mm")
        << HostileFixture::RadialSquare(cone).replace(
               QLatin1String("</ofd:FillColor>"),
               QLatin1String("</ofd:FillColor><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 100 100\">"
                             "<ofd:AbbreviatedData>M 0 0 A 50 50 0 0 1 3e9 0 L 0 100 C</ofd:AbbreviatedData>"
                             "</ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>"))
        << -1.0;
    // Shadings run again every hundred-thousandth of a millimetre: print
    // once wrote a function for each run across the page, gigabytes of them.
    const QString fine = QStringLiteral("StartPoint=\"50 50\" EndPoint=\"50 50\" StartRadius=\"0\" EndRadius=\"50\" "
                                        "MapType=\"Repeat\" MapUnit=\"1e-5\" Extend=\"3\"");
    QTest::newRow("a radial shading repeated every 1e-5 mm") << HostileFixture::RadialSquare(fine) << -1.0;
    QTest::newRow("an axial shading repeated every 1e-5 mm")
        << HostileFixture::RadialSquare(QString(fine).replace(QLatin1String("EndPoint=\"50 50\""),
                                                              QLatin1String("EndPoint=\"100 50\"")))
               .replace(QLatin1String("RadialShd"), QLatin1String("AxialShd"))
        << -1.0;
    // A cone that repeats: print once never ended working out how far its
    // runs go on.
    QTest::newRow("a cone repeated every 20 mm")
        << HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"20 40\" EndPoint=\"60 40\" StartRadius=\"5\" "
                                                       "EndRadius=\"20\" MapType=\"Repeat\" MapUnit=\"20\""))
        << -1.0;
    // Text sheared so far that its glyphs land kilometres off the page:
    // none of it shows.
    for (const char* shear : {"1e3", "1e6", "3e9", "-3e9"}) {
        QTest::addRow("text sheared by %s", shear)
            << HostileFixture::TextOfCtm(QStringLiteral("1 0 %1 1 0 0").arg(QLatin1String(shear))) << 0.0;
    }
    QTest::newRow("text in a composite object sheared by 1e3")
        << HostileFixture::CompositeOfCtm(QStringLiteral("1 0 1e3 1 0 0")) << 0.0;
    // Dashes offset by no number, or by far more than the page, and dashed
    // lines out to far coordinates and back: each draws its dashes where
    // the page shows them, two thirds of a line 1 mm wide and 100 mm long
    // (a sixth of the red square), or of two such lines side by side
    // (their dashes falling where they may).
    const QString line = QStringLiteral("M 0 5 L 100 5");
    for (const char* offset : {"nan", "inf", "-inf", "1e30", "1e12"}) {
        QTest::addRow("dashes offset by %s", offset)
            << HostileFixture::DashedLine(line, QLatin1String(offset)) << 1.0 / 6;
    }
    for (const char* far : {"1e18", "1e30", "1e39"}) {
        QTest::addRow("a dashed line out to x = %s mm and back", far)
            << HostileFixture::DashedLine(QStringLiteral("M 0 5 L %1 5 L 0 6").arg(QLatin1String(far))) << 0.25;
    }
}

// A page whose clip, shading, dash or text geometry no number places, or
// that reaches far past the page: the reading view, the page image, the
// SVG, the PDF export and the print each draw the rest of the page (the red
// square, the text) and that object alike, within a bound of memory, and
// the page's text is taken.
void TestFormOfdPrint::hostileGeometryDrawsAlikeOnEveryRoad()
{
    QFETCH(QString, object);
    QFETCH(double, blue);
    // Far less than the gigabytes that a shape reaching far once took.
    const AddressSpaceLimit memory(rlim_t(1536) << 20);
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(HostileFixture::SquareAndText(object, HostileFixture::TextResources()));
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 400));
    const QSharedPointer<OfdPageScene> scene = view.Page(0)->GetPageScene();
    QVERIFY(scene);
    QMap<QString, QImage> roads;
    roads.insert(QStringLiteral("reading view"), PagePixels::OnScreen(*scene));
    AddOutputRoads(view, scene, roads);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(OfdPageExport::PageTexts({scene}).value(0).contains(QStringLiteral("World")));

    // Pixels of each colour for each red one: independent of the size and
    // place each road gives the page.
    const auto share = [](const QImage& image, const QString& name) {
        int red = 0;
        int named = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QString found = PagePixels::ColorName(image.pixelColor(x, y));
                red += found == QLatin1String("red");
                named += found == name;
            }
        }
        return red == 0 ? -1.0 : double(named) / red;
    };
    const QImage& reference = roads[QStringLiteral("page image")];
    for (const QString& name : {QStringLiteral("blue"), QStringLiteral("green")}) {
        const double expected = name == QLatin1String("green") || blue < 0 ? share(reference, name) : blue;
        for (auto it = roads.constBegin(); it != roads.constEnd(); ++it) {
            QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
            const double found = share(it.value(), name);
            QVERIFY2(found >= 0 && qAbs(found - expected) <= 0.1 + 0.1 * expected,
                     qPrintable(QStringLiteral("%1: %2 %3 for each red pixel, expected %4")
                                    .arg(it.key(), name).arg(found).arg(expected)));
        }
    }
}

QTEST_MAIN(TestFormOfdPrint)
#include "tst_formofdprint.moc"
