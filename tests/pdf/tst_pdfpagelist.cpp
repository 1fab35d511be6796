// The PDF page list: page rows and their cache, scrolling by hand and to a
// page, text lines, the text tool's selection and copy, and marks.

#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdtoimage.h"
#include "pdf/imageitemdelegate.h"
#include "pdf/imageitemmodel.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "platform/pdfium/qpdfium.h"
#include "support/pagepixels.h"
#include "support/pdffixture.h"
#include "support/testpaths.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using Lines = QVector<QRectF>;

// Qt Test runs these private slots in the order they are declared, with initTestCase first. That
// slot writes the shared fixture PDFs into folder. Tests that need a widget open it through
// OpenTab, and it stays alive in tab until the next OpenTab replaces it.
class TestPdfPageList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textLinesFromCharacterBoxes_data();
    void textLinesFromCharacterBoxes();
    void selectedPartOfALine_data();
    void selectedPartOfALine();
    void scaleIsClamped_data();
    void scaleIsClamped();
    void scrollingKeepsAtMostTwentyPagesCached();
    void scaleChangeRendersAgainAfterThePaint();
    void pagesKeepTheirOwnSizesAndTurns_data();
    void pagesKeepTheirOwnSizesAndTurns();
    void textToolFollowsEachPage_data();
    void textToolFollowsEachPage();
    void pageTooLargeForOneImageIsDrawnAll();
    void scrollToPage_data();
    void scrollToPage();
    void handDragScrollsFromTenPixels_data();
    void handDragScrollsFromTenPixels();
    void keysOtherThanEscapeDoNothing();
    void dragOverThreeLinesCopiesThreeParts_data();
    void dragOverThreeLinesCopiesThreeParts();
    void pressWithoutMoveCopiesNothing();
    void everyWordOfAFormCopiesByADragOverIt_data();
    void everyWordOfAFormCopiesByADragOverIt();
    void straightDragsSelectWhatTheyCross_data();
    void straightDragsSelectWhatTheyCross();
    void pointerOverTextShowsTheIBeam();
    void marksMergeOverlappingParts_data();
    void marksMergeOverlappingParts();
    void selectionsBecomeMarks();

private:
    // Writes the bytes under the temporary folder and returns the full path. It returns an empty
    // string if the file cannot be opened or fewer bytes than given were written.
    QString Write(const QString& name, const QByteArray& bytes);
    // A shown tab on the file; the page list 800 x 600.
    PdfReadWidget* OpenTab(const QString& path);
    // Returns the viewport pixel at a given fraction of the line's width, taken at the line's
    // vertical middle. A fraction of 0 gives the left end and 1 the right end; values outside 0..1
    // land before or past the line.
    QPoint LinePoint(PdfReadWidget* tab, int row, const QRectF& line, double fraction) const;
    // Sends one synthetic mouse event straight to the viewport, with buttons as the set of buttons
    // held after the event.
    void Mouse(QWidget* viewport, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons);
    // A drag with the text tool from one point of the page to another (in
    // points), then Ctrl+C: what the clipboard then holds ("unchanged" when
    // the copy left it alone).
    QString DragAndCopy(PdfReadWidget* pdf, int row, const QPointF& from, const QPointF& to);
    // The form PDF, made on first use by the program's own PDF export from
    // the e-invoice sample (empty without the samples).
    QString FormPdf();

    // Holds every PDF that the tests write; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir folder;
    // Path of the exported form, cached by FormPdf; it stays empty until an export succeeds.
    QString formPdf;
    // Paths of the fixtures written in initTestCase; each is empty if its write failed.
    QString threeLines;
    QString fiftyPages;
    QString shapes;
    // The three lines of the first page of threeLines, against which copied text is compared.
    QStringList lineTexts;
    // Owns the one open reader widget; OpenTab's reset deletes the previous one, so only one
    // window is shown at a time.
    QScopedPointer<PdfReadWidget> tab;
};

QString TestPdfPageList::Write(const QString& name, const QByteArray& bytes)
{
    // The file name is placed inside the temporary folder, so every fixture is removed together
    // with it.
    const QString path = folder.filePath(name);
    QFile file(path);
    // A short write is treated like a failed open, so a caller never gets a path to a truncated
    // PDF.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Runs once, before every other test, and builds the fixtures that later tests share.
void TestPdfPageList::initTestCase()
{
    QVERIFY(folder.isValid());
    // These three strings become the three lines of page one of threeLines and are also the texts
    // that copies are checked against.
    lineTexts = QStringList{QStringLiteral("Alpha beta gamma"), QStringLiteral("Delta epsilon zeta"),
                            QStringLiteral("Eta theta iota")};
    // Two pages: the first holds the three lines, the second a single line.
    threeLines = Write(QStringLiteral("three.pdf"), PdfFixture::TextPdf({lineTexts, {QStringLiteral("Second page")}}));
    QList<QStringList> pages;
    // Fifty one-line pages, "Page 1" to "Page 50", which give enough rows to test scrolling and
    // the cache limit.
    for (int i = 1; i <= 50; ++i)
        pages << QStringList{QStringLiteral("Page %1").arg(i)};
    fiftyPages = Write(QStringLiteral("fifty.pdf"), PdfFixture::TextPdf(pages));
    // A4, A4 landscape, turned a quarter, turned a half, A5 turned three
    // quarters, a square, A5 turned a quarter with its text level as shown.
    const QSizeF a4 = PdfFixture::A4Points;
    shapes = Write(QStringLiteral("shapes.pdf"),
                   PdfFixture::ShapedPdf({{a4, 0, QStringLiteral("Upright page")},
                                          {a4.transposed(), 0, QStringLiteral("Landscape page")},
                                          {a4, 90, QStringLiteral("Quarter page")},
                                          {a4, 180, QStringLiteral("Upside down page")},
                                          {QSizeF(419.528, 595.276), 270, QStringLiteral("Small page")},
                                          {QSizeF(300, 300), 0, QStringLiteral("Square")},
                                          {QSizeF(419.528, 595.276), 90, QStringLiteral("Level as shown"), true}}));
    // Write returns an empty path on failure, so this check stops the run before any test uses a
    // missing file.
    QVERIFY(!threeLines.isEmpty() && !fiftyPages.isEmpty() && !shapes.isEmpty());
}

PdfReadWidget* TestPdfPageList::OpenTab(const QString& path)
{
    // Resetting deletes the tab left by the previous test before the new one is made.
    tab.reset(new PdfReadWidget);
    tab->resize(1100, 710);
    tab->show();
    // Painting and grabbing need a window that is really on screen; a nullptr return makes the
    // caller's QVERIFY fail.
    if (!QTest::qWaitForWindowExposed(tab.data()))
        return nullptr;
    if (!tab->openPdfFile(path))
        return nullptr;
    // The page list is sized after the file opens, so every test measures against an 800 x 600
    // viewport whatever the tab's layout chose.
    tab->pageList()->resize(800, 600);
    // The events let the resize and layout settle. The forced repaint makes the delegate draw the
    // visible rows once, which is why row 0 is already cached when a test starts.
    QCoreApplication::processEvents();
    tab->pageList()->viewport()->repaint();
    QCoreApplication::processEvents();
    return tab.data();
}

QPoint TestPdfPageList::LinePoint(PdfReadWidget* pdf, int row, const QRectF& line, double fraction) const
{
    // Same mapping as DragAndCopy, except that the input is first taken out of the text-line frame
    // back onto the page.
    PdfImageListView* list = pdf->pageList();
    const QRect item = list->visualRect(pdf->pageModel()->index(row, 0));
    const double scale = pdf->pageDelegate()->getPdfScaled();
    // The page's top-left corner inside the row's item rectangle, in viewport pixels.
    const QPointF origin = pdf->pageDelegate()->pageRectIn(item, row).topLeft();
    // The line lies on the page unturned.
    const QPointF onPage = list->textLinesFrame().inverted().map(
        QPointF(line.left() + fraction * line.width(), line.center().y()));
    // Page points are scaled by the zoom and offset by the page corner. For example, origin (20,
    // 30), zoom 0.5 and page point (100, 200) give pixel (70, 130).
    return (origin + onPage * scale).toPoint();
}

void TestPdfPageList::Mouse(QWidget* viewport, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    // Press and release name the left button as the one that caused the event; a move names no
    // button, and any held button is carried in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Each row gives character boxes as (x, y, width, height) in the order they are drawn, and the
// line boxes expected from them.
void TestPdfPageList::textLinesFromCharacterBoxes_data()
{
    QTest::addColumn<Lines>("chars");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("no characters") << Lines{} << Lines{};
    // One line of three: the union runs from x 10 to 27 and y 20 to 29, because the third box sits
    // one lower. That gives (10, 20, 17, 9).
    QTest::newRow("one character") << Lines{{10, 20, 5, 8}} << Lines{{10, 20, 5, 8}};
    QTest::newRow("one line of three") << Lines{{10, 20, 5, 8}, {16, 20, 5, 8}, {22, 21, 5, 8}}
                                       << Lines{{10, 20, 17, 9}};
    // The superscript's top of 17 lifts the line's top. Its union spans y 17 to 28 and x 10 to 25,
    // giving (10, 17, 15, 11).
    QTest::newRow("a superscript joins its line") << Lines{{10, 20, 5, 8}, {16, 17, 3, 6}, {20, 20, 5, 8}}
                                                  << Lines{{10, 17, 15, 11}};
    QTest::newRow("two lines, the last one closed too")
        << Lines{{10, 20, 5, 8}, {16, 20, 5, 8}, {10, 40, 5, 8}, {16, 40, 7, 8}}
        << Lines{{10, 20, 11, 8}, {10, 40, 13, 8}};
    // The first box ends at y 28 where the second begins; boxes that only touch give two lines.
    QTest::newRow("rows whose boxes touch stay apart") << Lines{{10, 20, 5, 8}, {16, 28, 5, 8}}
                                                       << Lines{{10, 20, 5, 8}, {16, 28, 5, 8}};
    // The rows overlap by 4 (y 20..32 and 28..44), yet they are still expected to stay apart.
    QTest::newRow("rows of a form set close stay apart")
        << Lines{{10, 20, 8, 12}, {18, 20, 8, 12}, {8, 28, 6, 16}, {14, 28, 6, 16}, {20, 28, 6, 16}}
        << Lines{{10, 20, 16, 12}, {8, 28, 18, 16}};
    // The lines come back ordered by their top, whatever order they were read in.
    QTest::newRow("read bottom first, sorted by top") << Lines{{10, 60, 5, 8}, {10, 20, 5, 8}}
                                                      << Lines{{10, 20, 5, 8}, {10, 60, 5, 8}};
    // Where the characters stand, not the order they come in.
    QTest::newRow("a form's value drawn before its label")
        << Lines{{40, 20, 5, 8}, {46, 21, 5, 8}, {10, 20, 5, 8}, {16, 20, 5, 8}, {22, 20, 5, 8}, {28, 20, 5, 8}, {34, 20, 5, 8}}
        << Lines{{10, 20, 41, 9}};
    // The characters alternate between the two rows, and the result is still one line per row.
    QTest::newRow("two lines drawn a character of each in turn")
        << Lines{{10, 20, 5, 8}, {10, 40, 5, 8}, {16, 20, 5, 8}, {16, 40, 5, 8}}
        << Lines{{10, 20, 11, 8}, {10, 40, 11, 8}};
    // The gap from 21 to 40 is 19, so the third box becomes a line of its own.
    QTest::newRow("a field a column away is a line of its own")
        << Lines{{10, 20, 5, 8}, {16, 20, 5, 8}, {40, 20, 5, 8}} << Lines{{10, 20, 11, 8}, {40, 20, 5, 8}};
    // The gap from 21 to 31.4 is 10.4, which is 1.3 times the boxes' height of 8. It joins, and
    // the line runs from 10 to 36.4.
    QTest::newRow("a form's next field 1.3 characters away joins, as pdftotext reads the row")
        << Lines{{10, 20, 5, 8}, {16, 20, 5, 8}, {31.4, 20, 5, 8}} << Lines{{10, 20, 26.4, 8}};
    // A gap of 4 (21 to 25) joins, giving a line from 10 to 30.
    QTest::newRow("the next word a space away joins") << Lines{{10, 20, 5, 8}, {16, 20, 5, 8}, {25, 20, 5, 8}}
                                                      << Lines{{10, 20, 20, 8}};
    // Boxes that overlap by one (15 to 16) join into x 10..21.
    QTest::newRow("characters set close together join") << Lines{{10, 20, 6, 8}, {15, 20, 6, 8}}
                                                         << Lines{{10, 20, 11, 8}};
    // The same x with overlapping heights still gives three separate lines, because each box sits
    // lower than the last.
    QTest::newRow("a column of characters, each lower than the last")
        << Lines{{10, 20, 8, 10}, {10, 28, 8, 10}, {10, 36, 8, 10}}
        << Lines{{10, 20, 8, 10}, {10, 28, 8, 10}, {10, 36, 8, 10}};
    // Expected union: x 10 to 43 and y 20 to 38, giving (10, 20, 33, 18).
    QTest::newRow("a label beside a lower, taller value")
        << Lines{{10, 20, 8, 10}, {18, 20, 8, 10}, {27, 24, 8, 14}, {35, 24, 8, 14}} << Lines{{10, 20, 33, 18}};
}

void TestPdfPageList::textLinesFromCharacterBoxes()
{
    QFETCH(Lines, chars);
    QFETCH(Lines, lines);
    // BuildTextLines is static, so it is tested here without any widget.
    QCOMPARE(PdfImageListView::BuildTextLines(chars), lines);
}

// Each row gives a press, a pointer position and the character boxes, and the part of the line
// expected to be selected. An empty QRectF means nothing is selected.
void TestPdfPageList::selectedPartOfALine_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<Lines>("chars");
    QTest::addColumn<QRectF>("part");
    // The line spans x 100..300, y 100..120; without characters its box
    // stands for them.
    QTest::newRow("down from inside: press to end") << QPointF(150, 110) << QPointF(400, 300) << Lines{} << QRectF(150, 100, 150, 20);
    QTest::newRow("down into it: start to pointer") << QPointF(120, 50) << QPointF(200, 110) << Lines{} << QRectF(100, 100, 100, 20);
    QTest::newRow("down across it: whole") << QPointF(120, 50) << QPointF(130, 300) << Lines{} << QRectF(100, 100, 200, 20);
    QTest::newRow("within it") << QPointF(150, 110) << QPointF(250, 115) << Lines{} << QRectF(150, 100, 100, 20);
    QTest::newRow("within it, leftwards") << QPointF(250, 110) << QPointF(150, 115) << Lines{} << QRectF(150, 100, 100, 20);
    // Going up from inside, the selection runs from the line's start to the press: 100 to 250.
    QTest::newRow("up from inside: start to press") << QPointF(250, 110) << QPointF(50, 20) << Lines{} << QRectF(100, 100, 150, 20);
    // Coming up into the line from below, the selection runs from the pointer's x of 150 to the
    // end.
    QTest::newRow("up into it: pointer to end") << QPointF(80, 300) << QPointF(150, 105) << Lines{} << QRectF(150, 100, 150, 20);
    QTest::newRow("up across it: whole") << QPointF(250, 300) << QPointF(260, 20) << Lines{} << QRectF(100, 100, 200, 20);
    // A drag exactly level or upright selects what it crosses, as one
    // slanted by a hair does.
    QTest::newRow("pointer level with the press") << QPointF(150, 110) << QPointF(250, 110) << Lines{} << QRectF(150, 100, 100, 20);
    QTest::newRow("level, from before its start") << QPointF(50, 110) << QPointF(250, 110) << Lines{} << QRectF(100, 100, 150, 20);
    QTest::newRow("level, leftwards past its start") << QPointF(250, 110) << QPointF(50, 110) << Lines{} << QRectF(100, 100, 150, 20);
    QTest::newRow("pointer straight below, across it: whole") << QPointF(150, 50) << QPointF(150, 300) << Lines{} << QRectF(100, 100, 200, 20);
    QTest::newRow("straight down from inside: press to end") << QPointF(150, 110) << QPointF(150, 300) << Lines{} << QRectF(150, 100, 150, 20);
    // An upright drag upwards from x 150 keeps 100..150, the start up to the press.
    QTest::newRow("straight up from inside: start to press") << QPointF(150, 110) << QPointF(150, 20) << Lines{} << QRectF(100, 100, 50, 20);
    // A level drag at y 90 stays above the line's top of 100 and touches nothing.
    QTest::newRow("level, above the line") << QPointF(150, 90) << QPointF(250, 90) << Lines{} << QRectF();
    QTest::newRow("upright, past its end") << QPointF(320, 50) << QPointF(320, 300) << Lines{} << QRectF();
    QTest::newRow("a press without a move") << QPointF(150, 110) << QPointF(150, 110) << Lines{} << QRectF();
    QTest::newRow("drag below the line") << QPointF(150, 130) << QPointF(250, 200) << Lines{} << QRectF();
    // Pressing at the right end, x 300, leaves no width to select, even though the pointer goes
    // further right.
    QTest::newRow("pointer past the end, press at the end") << QPointF(300, 105) << QPointF(350, 115) << Lines{} << QRectF();
    // A form's label high on the left, its value lower on the right: the
    // line's box reaches below the label.
    const Lines form{{100, 100, 10, 12}, {110, 100, 10, 12}, {130, 104, 10, 16}, {140, 104, 10, 16}};
    // y 115 is below the label's bottom of 112 but inside the line box, so nothing is selected.
    QTest::newRow("level under the label, over its box only") << QPointF(101, 115) << QPointF(119, 115) << form << QRectF();
    QTest::newRow("level through the label") << QPointF(101, 105) << QPointF(119, 105) << form << QRectF(101, 100, 18, 12);
    // The part takes the height of the characters it covers (104 to 120), not the height of the
    // whole line.
    QTest::newRow("level through the value: as tall as its characters")
        << QPointF(131, 115) << QPointF(149, 115) << form << QRectF(131, 104, 18, 16);
    // The drag runs from 121 to 134. That lies past the end of the label's last character and
    // short of the middle of the value's first character (135), so it selects nothing.
    QTest::newRow("level over the gap, between the middles of two characters")
        << QPointF(121, 110) << QPointF(134, 110) << form << QRectF();
    QTest::newRow("down across it: whole, as tall as the line")
        << QPointF(105, 50) << QPointF(106, 300) << form << QRectF(100, 100, 50, 20);
}

void TestPdfPageList::selectedPartOfALine()
{
    QFETCH(QPointF, press);
    QFETCH(QPointF, pointer);
    QFETCH(Lines, chars);
    QFETCH(QRectF, part);
    // With no characters, a fixed line box is used. Otherwise the first built line is used;
    // value(0) gives an empty rectangle if none is built.
    const QRectF line = chars.isEmpty() ? QRectF(100, 100, 200, 20) : PdfImageListView::BuildTextLines(chars).value(0);
    QCOMPARE(PdfImageListView::SelectedLinePart(line, chars, press, pointer), part);
}

// The expected results keep the scale between 0.1 and 3; a request outside that range takes the
// nearer bound.
void TestPdfPageList::scaleIsClamped_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("scale");
    QTest::newRow("above 3") << 4.0 << 3.0;
    QTest::newRow("3") << 3.0 << 3.0;
    QTest::newRow("below 0.1") << 0.0625 << 0.1;
    QTest::newRow("zero") << 0.0 << 0.1;
    QTest::newRow("in range") << 1.25 << 1.25;
}

void TestPdfPageList::scaleIsClamped()
{
    QFETCH(double, asked);
    QFETCH(double, scale);
    // A standalone delegate is enough here, because the clamp does not need a view.
    ImageItemDelegate delegate;
    delegate.setPdfScaled(asked);
    QCOMPARE(delegate.getPdfScaled(), scale);
}

void TestPdfPageList::scrollingKeepsAtMostTwentyPagesCached()
{
    PdfReadWidget* pdf = OpenTab(fiftyPages);
    QVERIFY(pdf);
    // Pages are shown one at a time from 0 to 39, with a repaint after each, so the cache bound is
    // checked after every step.
    for (int page = 0; page < 40; ++page) {
        pdf->scrollToPage(page);
        pdf->pageList()->viewport()->repaint();
        QVERIFY2(pdf->pageDelegate()->cachedRows().size() <= 20,
                 qPrintable(QString::number(pdf->pageDelegate()->cachedRows().size())));
    }
    // After the walk, the newest page is still cached and the first one has been dropped.
    QVERIFY(pdf->pageDelegate()->cachedRows().contains(39));
    QVERIFY(!pdf->pageDelegate()->cachedRows().contains(0));
    // The page code reaches the tab after the paint.
    QTRY_COMPARE(pdf->GetCurShowPageIndex(), 39);
}

void TestPdfPageList::scaleChangeRendersAgainAfterThePaint()
{
    PdfReadWidget* pdf = OpenTab(threeLines);
    QVERIFY(pdf);
    ImageItemDelegate* delegate = pdf->pageDelegate();
    // OpenTab's repaint has already rendered the first row.
    QVERIFY(delegate->cachedRows().contains(0));
    // The first repaint after the new zoom draws from the old image, as the comment below notes.
    delegate->setPdfScaled(2.0);
    pdf->pageList()->viewport()->repaint();
    // Drawn from the old image; the queued render replaces it.
    QSignalSpy rerender(delegate, &ImageItemDelegate::signalChangedImageScaled);
    pdf->pageList()->viewport()->repaint();
    QVERIFY(rerender.count() >= 1);
    // The first emission's argument is the row number, which must be 0, the row shown.
    QCOMPARE(rerender.first().first().toInt(), 0);
    // Running the queued render replaces the image, so the next repaint finds nothing left to
    // re-render.
    QCoreApplication::processEvents();
    rerender.clear();
    pdf->pageList()->viewport()->repaint();
    QCOMPARE(rerender.count(), 0);
    // Every row has the size of its page at the new scale.
    const QSize hint = delegate->sizeHint(QStyleOptionViewItem(), pdf->pageModel()->index(1, 0));
    // At zoom 2, A4's 595.276 x 841.89 points round up to 1191 x 1684. With 16 added to each side
    // that gives 1207 x 1700.
    QCOMPARE(hint, QSize(int(std::ceil(2 * 595.276)) + 16, int(std::ceil(2 * 841.89)) + 16));
}

namespace {
// The pages of the file as pdftoppm draws them at that many pixels per
// point, in page order; empty when it did not run.
QList<QImage> Pdftoppm(const QString& pdf, double scale, const QString& prefix)
{
    // pdftoppm's -r is dots per inch. A PDF point is 1/72 inch, so 72 * scale dpi gives scale
    // pixels per point; 0.25 gives 18 dpi.
    QProcess tool;
    tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(72 * scale), pdf, prefix});
    QList<QImage> pages;
    // Whether the tool fails to start, times out after 60 s, crashes or exits non-zero, the result
    // is the same empty list, which callers read as a skip.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return pages;
    // Pages are read as prefix-1.ppm, prefix-2.ppm and so on, and the loop stops at the first
    // number with no file.
    for (int i = 1; QFileInfo::exists(prefix + QStringLiteral("-%1.ppm").arg(i)); ++i)
        pages << QImage(prefix + QStringLiteral("-%1.ppm").arg(i));
    return pages;
}

// The viewport as painted once the row is at its top and drawn at the
// current zoom (the queued render of a row first drawn from its old image
// has run).
QImage ShownAtTop(PdfReadWidget* pdf, int row)
{
    pdf->scrollToPage(row);
    // Three rounds of paint and event processing let a render queued by one paint run and the next
    // paint draw its result.
    for (int i = 0; i < 3; ++i) {
        pdf->pageList()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    // Converting to RGB32 gives one fixed pixel format for the pixel reads that follow.
    return pdf->pageList()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect PageRect(PdfReadWidget* pdf, int row)
{
    // The page's own rectangle inside its row's item, in viewport pixels, as the delegate places
    // it.
    const QRect item = pdf->pageList()->visualRect(pdf->pageModel()->index(row, 0));
    return pdf->pageDelegate()->pageRectIn(item, row);
}
} // namespace

// Each page is drawn in its own size and orientation, as pdftoppm draws it,
// whatever the pages before it.
void TestPdfPageList::pagesKeepTheirOwnSizesAndTurns_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("25 %") << 0.25;
    QTest::newRow("50 %") << 0.5;
}

void TestPdfPageList::pagesKeepTheirOwnSizesAndTurns()
{
    QFETCH(double, scale);
    // A prefix per scale keeps the images of the two data rows apart.
    const QList<QImage> expected = Pdftoppm(shapes, scale, folder.filePath(QStringLiteral("shapes-%1").arg(scale)));
    if (expected.isEmpty())
        QSKIP("pdftoppm (poppler-utils) is needed: scripts/install-deps.sh installs it");
    // Seven pages, matching the seven shapes written in initTestCase.
    QCOMPARE(expected.size(), 7);
    PdfReadWidget* pdf = OpenTab(shapes);
    QVERIFY(pdf);
    // Sets the zoom through the same control the reader uses.
    pdf->updateScaledControl(scale);
    for (int row = 0; row < expected.size(); ++row) {
        const QImage shown = ShownAtTop(pdf, row);
        const QRect page = PageRect(pdf, row);
        // The page must be wholly visible before its pixels can be compared.
        QVERIFY2(shown.rect().contains(page), qPrintable(QStringLiteral("page %1 is not in view").arg(row + 1)));
        // The shown page must match pdftoppm's image in size, which checks that each page keeps
        // its own size and turn.
        QCOMPARE(page.size(), expected.at(row).size());
        // The black and red squares stand where pdftoppm puts them.
        QCOMPARE(PagePixels::UnlikeBlocks(expected.at(row), shown, expected.at(row).rect(),
                                          QTransform::fromTranslate(page.left(), page.top())),
                 0.0);
    }
}

// The text tool and copy find each page's text where its picture shows it:
// the selection is drawn over the text's ink.
void TestPdfPageList::textToolFollowsEachPage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("landscape after a portrait page") << 1 << "Landscape page";
    QTest::newRow("turned a quarter") << 2 << "Quarter page";
    QTest::newRow("turned a half") << 3 << "Upside down page";
    QTest::newRow("small, turned three quarters") << 4 << "Small page";
    QTest::newRow("a square") << 5 << "Square";
    QTest::newRow("turned a quarter, its text level as shown") << 6 << "Level as shown";
}

void TestPdfPageList::textToolFollowsEachPage()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    // At zoom 0.5, one page point is half a pixel.
    const double scale = 0.5;
    PdfReadWidget* pdf = OpenTab(shapes);
    QVERIFY(pdf);
    pdf->updateScaledControl(scale);
    ShownAtTop(pdf, row);
    PdfImageListView* list = pdf->pageList();
    list->setToolBarType(PdfImageListView::ToolBarType_Text);
    // Builds the text lines for the row shown; every page of the shapes file has one line of text.
    list->initTextBoundTextRect(row);
    QCOMPARE(list->textLines().size(), 1);
    const QRectF line = list->textLines().first();
    // Across the whole line, from before its start to past its end, a
    // little lower (as the page reads).
    const QPoint from = LinePoint(pdf, row, line, -0.05);
    const QPoint to = LinePoint(pdf, row, line.translated(0, 4), 1.05);
    Mouse(list->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    QCoreApplication::processEvents();
    Mouse(list->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(list->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    // Calls the copy slot directly instead of pressing Ctrl+C.
    list->onCopySelecttext();
    QCOMPARE(QApplication::clipboard()->text(), text);

    // Selections are stored per row as a map from line number to selected part, in page points.
    const QMap<int, QRectF> parts = pdf->pageModel()->selections().value(row);
    QCOMPARE(parts.size(), 1);
    const QRectF part = parts.first();
    const QImage shown = ShownAtTop(pdf, row);
    // The part is turned from page points into viewport pixels; toAlignedRect rounds outward, so
    // the rectangle covers every pixel it touches.
    const QRect selected =
        QRectF(PageRect(pdf, row).topLeft() + part.topLeft() * scale, part.size() * scale).toAlignedRect();
    // The letters' black shows through the selection's blue; the grey
    // around them does not come near it.
    int dark = 0;
    for (int y = selected.top(); y <= selected.bottom(); ++y) {
        for (int x = selected.left(); x <= selected.right(); ++x) {
            // qBound clamps reads to the image, so a rectangle at the edge cannot read outside it.
            const QRgb pixel = shown.pixel(qBound(0, x, shown.width() - 1), qBound(0, y, shown.height() - 1));
            // A pixel counts as text ink only if all three channels are below 100.
            if (qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100)
                ++dark;
        }
    }
    const double share = double(dark) / (selected.width() * selected.height());
    // More than 5% of the selected pixels must be dark, which shows the selection lies over the
    // letters.
    QVERIFY2(share > 0.05, qPrintable(QStringLiteral("%1 of the selection is text").arg(share)));
}

// A page whose image at the zoom would be more than the renderer makes is
// drawn from the largest it makes, not left white.
void TestPdfPageList::pageTooLargeForOneImageIsDrawnAll()
{
    const QString path = folder.filePath(QStringLiteral("large.pdf"));
    // One page of 10200 x 10200 points holding a 100 x 100 picture. At zoom 1, a single image of
    // it would be 10200 pixels on each side.
    QVERIFY(PdfFixture::WriteScanPdf(path, 1, QSizeF(10200, 10200), QSize(100, 100)));
    PdfReadWidget* pdf = OpenTab(path);
    QVERIFY(pdf);
    // A freshly opened file starts at zoom 1.0.
    QCOMPARE(pdf->pageDelegate()->getPdfScaled(), 1.0);
    const QImage shown = ShownAtTop(pdf, 0);
    // The page is far larger than the viewport, so only its visible part is checked.
    const QRect page = PageRect(pdf, 0) & shown.rect();
    QVERIFY(!page.isEmpty());
    // The picture's grey (200, 200, 200) at the page's corner and middle.
    for (const QPoint& at : {page.topLeft() + QPoint(4, 4), page.center()})
        QVERIFY2(qRed(shown.pixel(at)) < 230, qPrintable(PagePixels::ColorName(QColor(shown.pixel(at)))));
}

// Out-of-range indexes clamp to the first or last page. The last page cannot reach the top because
// nothing lies below it, so its bottom is checked instead.
void TestPdfPageList::scrollToPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("atTop");
    QTest::newRow("before the first") << -5 << 0 << true;
    QTest::newRow("fourth page") << 3 << 3 << true;
    QTest::newRow("past the end") << 1000 << 49 << false;
    QTest::newRow("page count") << 50 << 49 << false;
}

void TestPdfPageList::scrollToPage()
{
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(bool, atTop);
    PdfReadWidget* pdf = OpenTab(fiftyPages);
    QVERIFY(pdf);
    // Starting from page 20 makes every requested index a real move.
    pdf->scrollToPage(20);
    pdf->scrollToPage(index);
    PdfImageListView* list = pdf->pageList();
    const QRect item = list->visualRect(pdf->pageModel()->index(row, 0));
    const int spacing = list->spacing();
    // QRect's bottom is inclusive, hence the +1. The row's spacing gap must meet the viewport's
    // top or bottom edge exactly.
    if (atTop)
        QCOMPARE(item.top() - spacing, 0);
    else
        QCOMPARE(item.bottom() + spacing + 1, list->viewport()->height());
}

// The expected scroll matches the upward move once the drag reaches 10 pixels. Nine pixels, or a
// purely sideways move, leaves the vertical bar alone.
void TestPdfPageList::handDragScrollsFromTenPixels_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("scrolled");
    QTest::newRow("9 px up") << QPoint(0, -9) << 0;
    QTest::newRow("9 px up and left") << QPoint(-9, -9) << 0;
    QTest::newRow("10 px up") << QPoint(0, -10) << 10;
    QTest::newRow("10 px sideways moves the page too") << QPoint(-10, 0) << 0;
    QTest::newRow("40 px up") << QPoint(3, -40) << 40;
}

void TestPdfPageList::handDragScrollsFromTenPixels()
{
    QFETCH(QPoint, move);
    QFETCH(int, scrolled);
    PdfReadWidget* pdf = OpenTab(fiftyPages);
    QVERIFY(pdf);
    PdfImageListView* list = pdf->pageList();
    // A newly opened tab uses the hand tool, so no tool needs to be set.
    QCOMPARE(list->toolBarType(), int(PdfImageListView::ToolBarType_Hand));
    QScrollBar* bar = list->verticalScrollBar();
    const int before = bar->value();
    const QPoint start(300, 300);
    Mouse(list->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(list->viewport(), QEvent::MouseMove, start + move, Qt::LeftButton);
    // The move is sent with the button held, and it alone must produce the scroll.
    QCOMPARE(bar->value() - before, scrolled);
    Mouse(list->viewport(), QEvent::MouseButtonRelease, start + move, Qt::NoButton);
    // A move after the release scrolls nothing.
    Mouse(list->viewport(), QEvent::MouseMove, start + move + QPoint(0, -50), Qt::NoButton);
    QCOMPARE(bar->value() - before, scrolled);
}

void TestPdfPageList::keysOtherThanEscapeDoNothing()
{
    PdfReadWidget* pdf = OpenTab(fiftyPages);
    QVERIFY(pdf);
    PdfImageListView* list = pdf->pageList();
    QSignalSpy cancel(list, &PdfImageListView::signalCancelFullScreen);
    const int before = list->verticalScrollBar()->value();
    // Navigation keys, including Space, are expected to leave the list where it is.
    for (int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space})
        QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(list->verticalScrollBar()->value(), before);
    QCOMPARE(cancel.count(), 0);
    // Escape is the one key with an effect: it emits the full-screen cancel signal once.
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(cancel.count(), 1);
    // A click on a page does not scroll to it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 590));
    QCOMPARE(list->verticalScrollBar()->value(), before);
}

void TestPdfPageList::dragOverThreeLinesCopiesThreeParts_data()
{
    QTest::addColumn<bool>("upwards");
    QTest::newRow("downwards") << false;
    QTest::newRow("upwards") << true;
}

void TestPdfPageList::dragOverThreeLinesCopiesThreeParts()
{
    QFETCH(bool, upwards);
    PdfReadWidget* pdf = OpenTab(threeLines);
    QVERIFY(pdf);
    PdfImageListView* list = pdf->pageList();
    list->setToolBarType(PdfImageListView::ToolBarType_Text);
    list->initTextBoundTextRect(0);
    const Lines lines = list->textLines();
    QCOMPARE(lines.size(), 3);

    // From the middle of line 1 to the middle of line 3, or back.
    const QPoint first = LinePoint(pdf, 0, lines.at(0), 0.5);
    const QPoint third = LinePoint(pdf, 0, lines.at(2), 0.5);
    const QPoint from = upwards ? third : first;
    const QPoint to = upwards ? first : third;
    QWidget* viewport = list->viewport();
    Mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    QCoreApplication::processEvents();
    // A move halfway delivers a drag between the press and the end, before the final position.
    Mouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);

    // Clearing the clipboard first means stale text cannot pass the checks.
    QApplication::clipboard()->clear();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    // Lines must be joined by '\n' alone, which is why the split below gives exactly three parts.
    QVERIFY2(!copied.contains(QLatin1Char('\r')), qPrintable(copied));
    const QStringList parts = copied.split(QLatin1Char('\n'));
    QCOMPARE(parts.size(), 3);
    QVERIFY2(parts.at(0).size() > 2 && parts.at(0).size() < lineTexts.at(0).size()
                 && lineTexts.at(0).endsWith(parts.at(0)),
             qPrintable(parts.at(0)));
    // The middle line is crossed in full.
    QCOMPARE(parts.at(1), lineTexts.at(1));
    QVERIFY2(parts.at(2).size() > 2 && parts.at(2).size() < lineTexts.at(2).size()
                 && lineTexts.at(2).startsWith(parts.at(2)),
             qPrintable(parts.at(2)));
}

// Ctrl+C with nothing selected leaves the clipboard as it was.
void TestPdfPageList::pressWithoutMoveCopiesNothing()
{
    PdfReadWidget* pdf = OpenTab(threeLines);
    QVERIFY(pdf);
    PdfImageListView* list = pdf->pageList();
    list->setToolBarType(PdfImageListView::ToolBarType_Text);
    list->initTextBoundTextRect(0);
    const QRectF line = list->textLines().first();
    // An earlier selection goes with the next press.
    Mouse(list->viewport(), QEvent::MouseButtonPress, LinePoint(pdf, 0, line, 0.1), Qt::LeftButton);
    // The move ends 3 pixels below the line point, and the release comes back onto it.
    Mouse(list->viewport(), QEvent::MouseMove, LinePoint(pdf, 0, line, 0.9) + QPoint(0, 3), Qt::LeftButton);
    Mouse(list->viewport(), QEvent::MouseButtonRelease, LinePoint(pdf, 0, line, 0.9), Qt::NoButton);
    QVERIFY(!pdf->pageModel()->selections().isEmpty());
    // A press and release at the same point, with no move between.
    Mouse(list->viewport(), QEvent::MouseButtonPress, LinePoint(pdf, 0, line, 0.5), Qt::LeftButton);
    Mouse(list->viewport(), QEvent::MouseButtonRelease, LinePoint(pdf, 0, line, 0.5), Qt::NoButton);
    QCoreApplication::processEvents();
    // The clipboard is set after the press, so any change to it can only come from the copy.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("old"));
}

QString TestPdfPageList::DragAndCopy(PdfReadWidget* pdf, int row, const QPointF& from, const QPointF& to)
{
    PdfImageListView* list = pdf->pageList();
    // Same mapping as LinePoint, but from and to are already in page points. For example, origin
    // (20, 30), zoom 2 and point (10, 5) give pixel (40, 40).
    const QRect item = list->visualRect(pdf->pageModel()->index(row, 0));
    const double scale = pdf->pageDelegate()->getPdfScaled();
    const QPointF origin = pdf->pageDelegate()->pageRectIn(item, row).topLeft();
    const QPoint press = (origin + from * scale).toPoint();
    const QPoint pointer = (origin + to * scale).toPoint();
    QWidget* viewport = list->viewport();
    Mouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    QCoreApplication::processEvents();
    // As in the three-line drag, a halfway move comes before the final one.
    Mouse(viewport, QEvent::MouseMove, (press + pointer) / 2, Qt::LeftButton);
    Mouse(viewport, QEvent::MouseMove, pointer, Qt::LeftButton);
    Mouse(viewport, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    // A sentinel that the copy overwrites only if something was selected.
    const QString unchanged = QStringLiteral("unchanged");
    QApplication::clipboard()->setText(unchanged);
    // Ctrl+C is sent to the list, so the list needs focus to receive it.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

QString TestPdfPageList::FormPdf()
{
    // Returns the cached path. Without the sample files it returns the still-empty path, which
    // callers check.
    if (!formPdf.isEmpty() || !TestPaths::HasSamples())
        return formPdf;
    // As 转为PDF writes it: the page's picture, its text laid invisibly over
    // it in the order the page draws it.
    FontMapping::Install();
    OfdToImage pages;
    // A parse failure returns empty without caching, so a later call tries again.
    if (!pages.ParseOfdData(QtHelper::FileReadAllByte(TestPaths::SampleFile(QStringLiteral("fapiao-print/sample.ofd"))), 0))
        return QString();
    const QString path = folder.filePath(QStringLiteral("form.pdf"));
    OfdPageExport exporter(OfdExportAsk::Quiet());
    // Only the first page's scene is exported.
    if (exporter.ExportPdf({pages.GetPageScene(0)}, path))
        formPdf = path;
    return formPdf;
}

namespace {
// A word as pdftotext reports it: its text and its box in page points.
struct Word
{
    QString text;
    QRectF box;
};

// The words of the page as pdftotext finds them, with their boxes (points,
// from the page's top left).
QList<Word> PdftotextWords(const QString& pdf, int page)
{
    QProcess tool;
    // -bbox writes XHTML with one word element per word. -f and -l limit the output to one page,
    // counting from 1, hence page + 1. "-" sends the output to standard output.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page + 1),
                                             QStringLiteral("-l"), QString::number(page + 1), pdf, QStringLiteral("-")});
    QList<Word> words;
    // A timeout, a failed start or a non-zero exit gives an empty list, which callers treat as the
    // tool being missing.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return words;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    while (!xml.atEnd()) {
        // Everything except word start elements is skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // The box is built from its xMin/yMin and xMax/yMax corners.
        const QRectF box(QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()),
                         QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()));
        // readElementText reads up to the word's end tag, so the loop resumes after it.
        words.append(Word{xml.readElementText(), box});
    }
    return words;
}
} // namespace

// A form (tavro's own PDF of an e-invoice: fields set a little over a
// character apart, rows close together; an itinerary stored portrait and
// shown landscape, its text set to read level as shown): a drag over any
// word, from inside its first character to inside its last, copies that
// word as pdftotext reads it, at either zoom and either way, level or a
// little slanted.
void TestPdfPageList::everyWordOfAFormCopiesByADragOverIt_data()
{
    // turned picks the sample that is stored portrait and shown landscape. slant lowers the drag's
    // end by that many points.
    QTest::addColumn<bool>("turned");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("leftwards");
    QTest::addColumn<double>("slant");
    QTest::newRow("100 %, rightwards, level") << false << 1.0 << false << 0.0;
    QTest::newRow("200 %, leftwards, level") << false << 2.0 << true << 0.0;
    QTest::newRow("200 %, rightwards, a point lower at the end") << false << 2.0 << false << 1.0;
    QTest::newRow("turned a quarter, 100 %, rightwards, level") << true << 1.0 << false << 0.0;
    QTest::newRow("turned a quarter, 200 %, leftwards, level") << true << 2.0 << true << 0.0;
}

void TestPdfPageList::everyWordOfAFormCopiesByADragOverIt()
{
    QFETCH(bool, turned);
    QFETCH(double, scale);
    QFETCH(bool, leftwards);
    QFETCH(double, slant);
    // Without the samples this test cannot run.
    TAVRO_REQUIRE_SAMPLES();
    // The turned row uses a sample PDF directly; the other rows use the form exported by FormPdf.
    const QString path = turned ? TestPaths::SampleFile(QStringLiteral("ofdrw/converter/xbrl-001.pdf")) : FormPdf();
    QVERIFY(!path.isEmpty());
    const QList<Word> words = PdftotextWords(path, 0);
    if (words.isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
    // More than 40 words are required, so the test covers a real form.
    QVERIFY(words.size() > 40);
    PdfReadWidget* pdf = OpenTab(path);
    QVERIFY(pdf);
    // The whole page in view.
    pdf->pageList()->resize(1400, 1000);
    pdf->updateScaledControl(scale);
    ShownAtTop(pdf, 0);
    pdf->pageList()->setToolBarType(PdfImageListView::ToolBarType_Text);
    QVERIFY(pdf->pageList()->viewport()->rect().contains(PageRect(pdf, 0)));

    // A label set downwards (written as a turned line, which pdftotext
    // takes as one word) is selected a character at a time, each a line of
    // its own: a level drag over each of its characters copies it.
    QPdfium document;
    // loadFile returns 0 on success, as this comparison expects.
    QCOMPARE(document.loadFile(path, QString()), 0);
    QList<Word> dragged;
    for (const Word& word : words) {
        // Words shorter than two characters, or less than 1.5 times as tall as they are wide, are
        // dragged whole. A word 10 wide and 40 tall (40 >= 15) is dragged a character at a time.
        if (word.text.size() < 2 || word.box.height() < 1.5 * word.box.width()) {
            dragged << word;
            continue;
        }
        for (const QPdfiumPage::TextChar& c : document.page(0).textChars()) {
            // A character belongs to the label if its box centre lies in the word's box; blank
            // characters are skipped.
            if (word.box.contains(c.box.center()) && !c.text.trimmed().isEmpty())
                dragged << Word{c.text, c.box};
        }
    }
    // The unturned form must contain such labels, so the list of drags grows.
    QVERIFY(turned || dragged.size() > words.size());

    QStringList wrong;
    for (const Word& word : qAsConst(dragged)) {
        // One point in from each end: inside the first and last characters,
        // short of their middles.
        const double y = word.box.center().y();
        QPointF from(word.box.left() + 1, y);
        QPointF to(word.box.right() - 1, y + slant);
        // A leftwards drag swaps the ends, so the press lands in the last character.
        if (leftwards)
            std::swap(from, to);
        const QString copied = DragAndCopy(pdf, 0, from, to);
        // Surrounding spaces are ignored, and each mismatch is collected so the failure lists them
        // all.
        if (copied.trimmed() != word.text)
            wrong << QStringLiteral("%1 at (%2, %3): \"%4\"").arg(word.text).arg(word.box.left()).arg(word.box.top()).arg(copied);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 words copy wrong:\n").arg(wrong.size()).arg(dragged.size())
                                         + wrong.join(QLatin1Char('\n'))));
}

// A drag exactly level or upright selects what it crosses, as the same drag
// a pixel off straight does.
void TestPdfPageList::straightDragsSelectWhatTheyCross_data()
{
    // page names the fixture: "lines" for threeLines, "form" for the exported e-invoice. Points
    // are page points.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QStringList>("copied");
    // The three lines: 24-pt Helvetica from 72 pt in, tops 100, 160 and
    // 220 pt down (lines about 24 pt high).
    QTest::newRow("level along the middle line") << "lines" << QPointF(60, 172) << QPointF(400, 172)
                                                  << QStringList{QStringLiteral("Delta epsilon zeta")};
    QTest::newRow("level, leftwards") << "lines" << QPointF(400, 172) << QPointF(60, 172)
                                      << QStringList{QStringLiteral("Delta epsilon zeta")};
    // x 120 from y 80 to y 280 crosses all three lines, from above the first (top 100) to below
    // the third (top 220).
    QTest::newRow("upright across the three lines") << "lines" << QPointF(120, 80) << QPointF(120, 280)
                                                     << QStringList{QStringLiteral("Alpha beta gamma"),
                                                                    QStringLiteral("Delta epsilon zeta"),
                                                                    QStringLiteral("Eta theta iota")};
    QTest::newRow("upright, upwards across the three lines") << "lines" << QPointF(120, 280) << QPointF(120, 80)
                                                              << QStringList{QStringLiteral("Alpha beta gamma"),
                                                                             QStringLiteral("Delta epsilon zeta"),
                                                                             QStringLiteral("Eta theta iota")};
    // The e-invoice's bank row: three fields in one level drag, clear of
    // the row below, whose boxes reach up into it.
    QTest::newRow("level along a row of the form")
        << "form" << QPointF(25, 297.5) << QPointF(398, 297.5)
        << QStringList{QStringLiteral("销方开户行：江苏银行无锡有为支行 账号：28080188000064122 行号：313302008101;")};
}

void TestPdfPageList::straightDragsSelectWhatTheyCross()
{
    QFETCH(QString, page);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QStringList, copied);
    QString path = threeLines;
    // The form row needs the samples and the exported PDF.
    if (page == QLatin1String("form")) {
        TAVRO_REQUIRE_SAMPLES();
        path = FormPdf();
        QVERIFY(!path.isEmpty());
        // The words as pdftotext reads them along the row, in their order.
        QStringList read;
        for (const Word& word : PdftotextWords(path, 0)) {
            // A word is taken if the drag's height lies within its box and its box lies wholly
            // between the drag's ends.
            if (word.box.top() <= from.y() && from.y() <= word.box.bottom() && word.box.left() >= from.x()
                && word.box.right() <= to.x())
                read << word.text;
        }
        // The expected string, split at spaces, must equal pdftotext's words along the row, which
        // ties the expectation to pdftotext's reading.
        QCOMPARE(copied.join(QLatin1Char(' ')).split(QLatin1Char(' ')), read);
    }
    PdfReadWidget* pdf = OpenTab(path);
    QVERIFY(pdf);
    // A 1000 x 900 list at zoom 1 keeps the dragged region on screen.
    pdf->pageList()->resize(1000, 900);
    pdf->updateScaledControl(1.0);
    ShownAtTop(pdf, 0);
    pdf->pageList()->setToolBarType(PdfImageListView::ToolBarType_Text);
    const QString straight = DragAndCopy(pdf, 0, from, to);
    // Each line crossed becomes one '\n'-separated part.
    QCOMPARE(straight.split(QLatin1Char('\n')), copied);
    // A pixel off straight, the same.
    const QPointF off = from.y() == to.y() ? QPointF(0, 1) : QPointF(1, 0);
    QCOMPARE(DragAndCopy(pdf, 0, from, to + off), straight);
}

void TestPdfPageList::pointerOverTextShowsTheIBeam()
{
    PdfReadWidget* pdf = OpenTab(threeLines);
    QVERIFY(pdf);
    PdfImageListView* list = pdf->pageList();
    list->setToolBarType(PdfImageListView::ToolBarType_Text);
    list->initTextBoundTextRect(0);
    // The middle of the three lines.
    const QRectF line = list->textLines().at(1);
    Mouse(list->viewport(), QEvent::MouseMove, LinePoint(pdf, 0, line, 0.5), Qt::NoButton);
    // Hovering over text shows the I-beam and selects nothing.
    QCOMPARE(list->viewport()->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(pdf->pageModel()->selections().isEmpty());
    // 200 pixels below the middle line lies off the text, so the pointer returns to the arrow.
    Mouse(list->viewport(), QEvent::MouseMove, LinePoint(pdf, 0, line, 0.5) + QPoint(0, 200), Qt::NoButton);
    QCOMPARE(list->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// added are highlight rectangles in the order they are added; merged is the list expected back, in
// its order.
void TestPdfPageList::marksMergeOverlappingParts_data()
{
    QTest::addColumn<Lines>("added");
    QTest::addColumn<Lines>("merged");
    // Boxes that do not overlap stay separate, and the data expects them back with the later one
    // first.
    QTest::newRow("apart") << Lines{{0, 0, 10, 10}, {20, 0, 10, 10}} << Lines{{20, 0, 10, 10}, {0, 0, 10, 10}};
    QTest::newRow("overlapping") << Lines{{0, 0, 10, 10}, {5, 0, 10, 10}} << Lines{{0, 0, 15, 10}};
    // The bridge spans x 8 to 22 and overlaps both boxes, so all three merge into x 0..30.
    QTest::newRow("a bridge joins two") << Lines{{0, 0, 10, 10}, {20, 0, 10, 10}, {8, 0, 14, 10}}
                                        << Lines{{0, 0, 30, 10}};
}

void TestPdfPageList::marksMergeOverlappingParts()
{
    QFETCH(Lines, added);
    QFETCH(Lines, merged);
    TextBoundStatus_t marks;
    for (const QRectF& rect : added)
        marks.add(SelectTextStatus_Highlight, rect);
    // A large underline that covers every highlight. The highlight result is unchanged, so only
    // marks of the same kind merge.
    marks.add(SelectTextStatus_Underline, QRectF(0, 0, 100, 100));
    QCOMPARE(Lines::fromList(marks.getSelectStatusTextRectf(SelectTextStatus_Highlight)), merged);
}

void TestPdfPageList::selectionsBecomeMarks()
{
    // A bare model with no view or file.
    ImageItemModel model;
    model.setPageCount(2);
    // Row 5 lies beyond the two pages, so setData refuses it.
    QVERIFY(!model.setData(model.index(5, 0), QVariant::fromValue(TextBoundSelectInfo_t{0, QRectF(1, 1, 1, 1)}),
                           ImageItemModel::SelectionRole));
    // The selection info holds the line number (2) and the part of that line.
    QVERIFY(model.setData(model.index(1, 0), QVariant::fromValue(TextBoundSelectInfo_t{2, QRectF(0, 0, 5, 5)}),
                          ImageItemModel::SelectionRole));
    // A later part of the same line replaces the earlier one.
    QVERIFY(model.setData(model.index(1, 0), QVariant::fromValue(TextBoundSelectInfo_t{2, QRectF(0, 0, 9, 5)}),
                          ImageItemModel::SelectionRole));
    const LineSelections expected{{2, QRectF(0, 0, 9, 5)}};
    QCOMPARE(model.data(model.index(1, 0), ImageItemModel::SelectionRole).value<LineSelections>(), expected);
    // The first call turns the selection into underline marks and empties the selections. The
    // expected single rectangle shows that the second call adds no copy.
    model.setSelectTextStatus(SelectTextStatus_Underline);
    model.setSelectTextStatus(SelectTextStatus_Underline);
    QVERIFY(model.selections().isEmpty());
    const LineMarks marks = model.data(model.index(1, 0), ImageItemModel::MarkRole).value<LineMarks>();
    // The marks are kept per line, and inside a line by mark kind.
    QCOMPARE(marks.value(2).rects.values(SelectTextStatus_Underline), (QList<QRectF>{QRectF(0, 0, 9, 5)}));
    // Row 0 never received a selection and returns no display data.
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
}

// Creates the application that the widgets need and runs every slot of the test object.
QTEST_MAIN(TestPdfPageList)
#include "tst_pdfpagelist.moc"
