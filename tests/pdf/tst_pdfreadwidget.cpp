// The PDF tab: caption, outline tree and its clicks, the left bar, fit
// scales, full screen, and the conversion button.

#include "pdf/imageitemdelegate.h"
#include "pdf/imageitemmodel.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "pdf/pdfviewmain.h"
#include "support/modalanswers.h"
#include "support/pdffixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>




// Runs Qt Test slots against PdfReadWidget, the PDF tab, covering its caption, outline tree, left
// bar, fit and zoom scales, full screen and conversion to OFD. initTestCase runs before the other
// slots and writes a twelve-page PDF with an outline into a temporary folder; most slots open that
// file in a fresh tab. The Write helper stores fixture bytes in the same folder for tests that
// need their own page sizes or broken content. Each data-driven test pairs a _data slot, which
// adds columns and rows, with a body that QFETCHes one row per run. Tests that click or read
// geometry first resize, show and wait for the tab to be exposed, so the views have real layouts.
class TestPdfReadWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void caption_data();
    void caption();
    void outlineTreeFromTheFile();
    void outlineTreeHonoursFollowingEntries();
    void outlineArrowsFoldAndUnfoldEntries();
    void clickOnAnOutlineEntryScrollsToItsPage_data();
    void clickOnAnOutlineEntryScrollsToItsPage();
    void leftBarFoldsAndOpens();
    void fitScales();
    void fitShowsTheZoomItUses_data();
    void fitShowsTheZoomItUses();
    void fitIsForThePageShown_data();
    void fitIsForThePageShown();
    void presetShowsTheZoomItUses_data();
    void presetShowsTheZoomItUses();
    void zoomKeepsThePointAtTheMiddle_data();
    void zoomKeepsThePointAtTheMiddle();
    void fullScreenAndEscape();
    void conversionButtonOnlyWithoutText_data();
    void conversionButtonOnlyWithoutText();
    void fileThatDoesNotLoadGivesAnEmptyTab();
    void conversionNamesTheFileAsWritten_data();
    void conversionNamesTheFileAsWritten();

private:
    // Returns the written file's path, or an empty string when the file cannot be opened or fully
    // written, so callers check isEmpty before use.
    QString Write(const QString& name, const QByteArray& bytes);
    // Holds every PDF the tests write; the directory is removed together with the test object.
    QTemporaryDir folder;
    // Path of the twelve-page outlined PDF; it is set in initTestCase and read by most tests.
    QString outlined;
};

QString TestPdfReadWidget::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // WriteOnly truncates an existing file, so rows that reuse one name such as sized.pdf each get
    // fresh content; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestPdfReadWidget::initTestCase()
{
    // Without a usable temporary directory no fixture can be written, so the whole run stops here.
    QVERIFY(folder.isValid());
    // Entries are title, 0-based page index and children: Intro (page 0) holds Scope (1) and Terms
    // (2), Terms holds Glossary (3), and Annex (2) stands beside Intro.
    const QList<PdfFixture::OutlineEntry> outline = {
        {QStringLiteral("Intro"),
         0,
         {{QStringLiteral("Scope"), 1, {}}, {QStringLiteral("Terms"), 2, {{QStringLiteral("Glossary"), 3, {}}}}}},
        {QStringLiteral("Annex"), 2, {}},
    };
    QList<QStringList> pages;
    // Twelve pages, each with one line of text, give the list enough height to scroll between
    // pages.
    for (int i = 1; i <= 12; ++i)
        pages << QStringList{QStringLiteral("Page %1").arg(i)};
    outlined = Write(QStringLiteral("outlined.pdf"), PdfFixture::TextPdf(pages, outline));
    QVERIFY(!outlined.isEmpty());
}

void TestPdfReadWidget::caption_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    // The caption is the base name with one space on each side, for example " a " for /d/a.pdf.
    QTest::newRow("short") << "/d/a.pdf" << " a ";
    // Thirty characters is the longest name kept whole; at thirty-one the name is cut to thirty
    // and followed by "...".
    QTest::newRow("30 characters kept") << "/d/" + QString(30, 'x') + ".pdf" << " " + QString(30, 'x') + " ";
    QTest::newRow("31 characters cut") << "/d/" + QString(31, 'y') + ".pdf" << " " + QString(30, 'y') + "... ";
    // The complete base name keeps everything before the last dot, so "report.v2.PDF" shows as "
    // report.v2 " whatever the suffix's case.
    QTest::newRow("complete base name") << "/d/report.v2.PDF" << " report.v2 ";
}

void TestPdfReadWidget::caption()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    // ShowNameFor is static, so no file has to be opened for the caption rules.
    QCOMPARE(PdfReadWidget::ShowNameFor(path), caption);
}

void TestPdfReadWidget::outlineTreeFromTheFile()
{
    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(outlined));
    QCOMPARE(tab.GetFileShowName(), QStringLiteral(" outlined "));
    QCOMPARE(tab.GetTotalPageCount(), 12);
    // The page model has one row per page of the document.
    QCOMPARE(tab.pageModel()->rowCount(), 12);
    QTreeWidget* tree = tab.outlineTree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* intro = tree->topLevelItem(0);
    QCOMPARE(intro->text(0), QStringLiteral("Intro"));
    QVERIFY(intro->isExpanded());
    QCOMPARE(intro->childCount(), 2);
    QCOMPARE(intro->child(1)->text(0), QStringLiteral("Terms"));
    // Each entry keeps its 0-based page in Qt::UserRole of column 0; Terms points at page 2.
    QCOMPARE(intro->child(1)->data(0, Qt::UserRole).toInt(), 2);
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Annex"));
    QVERIFY(!tree->topLevelItem(1)->isExpanded());
}

void TestPdfReadWidget::outlineTreeHonoursFollowingEntries()
{
    // An outline given as chains: each entry lists the ones after it.
    QPdfium::PdfDirectory last;
    last.title = QStringLiteral("C");
    last.pageIndex = 2;
    QPdfium::PdfDirectory child;
    child.title = QStringLiteral("A1");
    child.pageIndex = 1;
    QPdfium::PdfDirectory first;
    first.title = QStringLiteral("A");
    first.pageIndex = 0;
    // A has one child (A1) and one following entry (C); the tree must make C a second top-level
    // item, not a child of A.
    first.children = {child};
    first.siblings = {last};
    PdfReadWidget tab;
    // The outline is fed in directly, with no file opened, to test only how chains become tree
    // items.
    tab.onGetDirectory({first});
    QTreeWidget* tree = tab.outlineTree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("A1"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("C"));
    // An empty outline clears what was shown before.
    tab.onGetDirectory({});
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void TestPdfReadWidget::outlineArrowsFoldAndUnfoldEntries()
{
    PdfReadWidget tab;
    // A shown, exposed window is needed so visualItemRect returns real rectangles for the clicks
    // below.
    tab.resize(1100, 800);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.openPdfFile(outlined));
    QTreeWidget* tree = tab.outlineTree();
    QTreeWidgetItem* intro = tree->topLevelItem(0);
    QTreeWidgetItem* terms = intro->child(1);
    QCOMPARE(terms->text(0), QStringLiteral("Terms"));
    QVERIFY(!terms->isExpanded());
    // Recorded so the end can check that folding never scrolls the pages.
    const int top = tab.pageList()->verticalScrollBar()->value();
    // The arrow stands in the indentation left of an entry's text.
    const auto arrow = [tree](QTreeWidgetItem* item) {
        // For example, with an indentation of 20 the point lies 10 pixels left of the row's text
        // area, on its vertical centre.
        const QRect row = tree->visualItemRect(item);
        return QPoint(row.left() - tree->indentation() / 2, row.center().y());
    };
    // Unfolding Terms gives its child Glossary a non-empty rectangle, meaning it is now laid out
    // and visible.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, arrow(terms));
    QVERIFY(terms->isExpanded());
    QVERIFY(!tree->visualItemRect(terms->child(0)).isEmpty());
    // Folding Intro hides Terms, so Terms' rectangle becomes empty.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, arrow(intro));
    QVERIFY(!intro->isExpanded());
    QVERIFY(tree->visualItemRect(terms).isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, arrow(intro));
    QVERIFY(intro->isExpanded());
    // An arrow only folds: the pages stay where they were.
    QCOMPARE(tab.pageList()->verticalScrollBar()->value(), top);
}

void TestPdfReadWidget::clickOnAnOutlineEntryScrollsToItsPage_data()
{
    // Each row gives the entry as a list of indexes, top level first, and the 0-based page that
    // must end at the top: Terms and Annex go to page 2, Scope to page 1.
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<int>("row");
    QTest::newRow("second child") << QList<int>{0, 1} << 2;
    QTest::newRow("first child") << QList<int>{0, 0} << 1;
    QTest::newRow("top level") << QList<int>{1} << 2;
}

void TestPdfReadWidget::clickOnAnOutlineEntryScrollsToItsPage()
{
    QFETCH(QList<int>, path);
    QFETCH(int, row);
    PdfReadWidget tab;
    tab.resize(1100, 800);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.openPdfFile(outlined));
    // Starting far down at page 8 makes the jump back to the entry's page observable.
    tab.scrollToPage(8);
    QTreeWidget* tree = tab.outlineTree();
    QTreeWidgetItem* item = tree->topLevelItem(path.first());
    for (int i = 1; i < path.size(); ++i)
        item = item->child(path.at(i));
    // A click on the text centre, unlike a click on the arrow, counts as choosing the entry.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    PdfImageListView* list = tab.pageList();
    // The target page's row starts one list spacing below the viewport's top edge.
    QCOMPARE(list->visualRect(tab.pageModel()->index(row, 0)).top(), list->spacing());

    // An entry without a page leaves the list where it is.
    QTreeWidgetItem pageless;
    // A page index of -1 marks an entry that has no page.
    pageless.setData(0, Qt::UserRole, -1);
    const int before = list->visualRect(tab.pageModel()->index(row, 0)).top();
    // Called directly because the pageless item is not in the tree and cannot be clicked.
    tab.onItemClicked(&pageless, 0);
    QCOMPARE(list->visualRect(tab.pageModel()->index(row, 0)).top(), before);
}

void TestPdfReadWidget::leftBarFoldsAndOpens()
{
    PdfReadWidget tab;
    tab.resize(1100, 800);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    // The left bar starts 300 pixels wide with the directory button checked.
    QCOMPARE(tab.leftBar()->width(), 300);
    QPushButton* button = tab.findChild<QPushButton*>(QStringLiteral("directorybtn"));
    QVERIFY(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isChecked());
    // QTRY_COMPARE polls until the width reaches 40, as the change may settle only after the event
    // loop runs.
    QTRY_COMPARE(tab.leftBar()->width(), 40);
    QCOMPARE(tab.dirWidth(), 40);
    // The outline panel keeps its width beside the button column.
    QWidget* panel = tab.findChild<QWidget*>(QStringLiteral("widget"));
    // The panel starts at x = 40, right of the button column, and stays 260 wide, that is 300 -
    // 40.
    QCOMPARE(panel->geometry(), QRect(40, 0, 260, tab.leftBar()->height()));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(tab.leftBar()->width(), 300);
    // The page list takes the rest of the body.
    QCOMPARE(tab.pageList()->geometry().left(), 300);
}

void TestPdfReadWidget::fitScales()
{
    // A US Letter page of 612 x 792 points.
    const QString letter = Write(QStringLiteral("letter.pdf"), PdfFixture::TextPdf({{QStringLiteral("x")}}, {}, QSizeF(612, 792)));
    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(letter));
    tab.pageList()->resize(1034, 806);
    QCOMPARE(tab.getScaleFitWidth(), 1000.0 / 612.0);
    QCOMPARE(tab.getScaleFitHeight(), 1.0);
    QCOMPARE(tab.getScaleFitSize(), 1.0);
    // Fit width through the ribbon labels and applies the custom scale.
    tab.viewMain()->on_btnSizeFitWidth_clicked();
    // 1000/612 = 1.63398 is shown with one decimal as 163.4%, and the delegate draws at exactly
    // that custom scale.
    QCOMPARE(tab.viewMain()->currentZoomText(), QStringLiteral("163.4%"));
    QCOMPARE(tab.pageDelegate()->getPdfScaled(), 1000.0 / 612.0);
}

// A page that fits only below the smallest zoom, or only above the largest,
// is drawn at that zoom, and the zoom box says so.
void TestPdfReadWidget::fitShowsTheZoomItUses_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("scale");
    // In a page list of 1034 x 806: 1000 x 792 points of room.
    QTest::newRow("wide page, fit width") << QSizeF(11000, 400) << "btnSizeFitWidth" << "10%" << 0.1;
    // Fit height would be 792/200 = 3.96, above the 300% maximum, so 3.0 is used.
    QTest::newRow("wide page, fit height") << QSizeF(11000, 200) << "btnSizeFitHeight" << "300%" << 3.0;
    // 792/11000, about 0.072, is clamped up to 10%.
    QTest::newRow("tall page, fit height") << QSizeF(400, 11000) << "btnSizeFitHeight" << "10%" << 0.1;
    // 1000/200 = 5 is clamped down to 300%.
    QTest::newRow("narrow page, fit width") << QSizeF(200, 400) << "btnSizeFitWidth" << "300%" << 3.0;
    // 792/792 = 1 lies inside the range and is used as is.
    QTest::newRow("letter, fit height") << QSizeF(612, 792) << "btnSizeFitHeight" << "100%" << 1.0;
}

void TestPdfReadWidget::fitShowsTheZoomItUses()
{
    QFETCH(QSizeF, page);
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(double, scale);
    const QString file = Write(QStringLiteral("sized.pdf"), PdfFixture::TextPdf({{QStringLiteral("x")}}, {}, page));
    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(file));
    tab.pageList()->resize(1034, 806);
    // The ribbon button is looked up by object name, so the clicked path is the same one a user
    // takes.
    auto* fit = tab.viewMain()->findChild<QAbstractButton*>(button);
    QVERIFY(fit);
    QTest::mouseClick(fit, Qt::LeftButton);
    QCOMPARE(tab.pageDelegate()->getPdfScaled(), scale);
    QCOMPARE(tab.viewMain()->currentZoomText(), label);
    // Zooming in goes on from there.
    tab.viewMain()->on_btnZoomIn_clicked();
    // The check is at least rather than greater: from 300% there may be no larger zoom left.
    QVERIFY(tab.pageDelegate()->getPdfScaled() >= scale);
}

// Pages of several sizes: the fits are for the page at the middle of the
// page list.
void TestPdfReadWidget::fitIsForThePageShown_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QSizeF>("size");
    // The page index to show and the size in points its fits must be computed from; the third page
    // is A4 turned by 90 degrees, so its fits use the transposed size.
    QTest::newRow("portrait first page") << 0 << PdfFixture::A4Points;
    QTest::newRow("landscape second page") << 1 << PdfFixture::A4Points.transposed();
    QTest::newRow("turned third page") << 2 << PdfFixture::A4Points.transposed();
}

void TestPdfReadWidget::fitIsForThePageShown()
{
    QFETCH(int, page);
    QFETCH(QSizeF, size);
    const QSizeF a4 = PdfFixture::A4Points;
    // Each entry is page size, rotation in degrees and page text; the fourth page keeps page 2
    // from being the last one.
    const QString mixed = Write(QStringLiteral("mixed.pdf"),
                                PdfFixture::ShapedPdf({{a4, 0, QStringLiteral("a")},
                                                       {a4.transposed(), 0, QStringLiteral("b")},
                                                       {a4, 90, QStringLiteral("c")},
                                                       {a4, 0, QStringLiteral("d")}}));
    PdfReadWidget tab;
    tab.resize(1400, 900);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.openPdfFile(mixed));
    tab.scrollToPage(page);
    // Painting at once lets the delegate record which page sits in the middle before
    // getCurrentPage is read.
    tab.pageList()->viewport()->repaint();
    QCOMPARE(tab.pageDelegate()->getCurrentPage(), page);
    const QSize room = tab.pageList()->size();
    // Fit width divides the list width less 34 pixels, and fit height the list height less 14, by
    // the page's width and height in points.
    QCOMPARE(tab.getScaleFitWidth(), (room.width() - 34) / size.width());
    QCOMPARE(tab.getScaleFitHeight(), (room.height() - 14) / size.height());
}

namespace {
// The zoom box's list opened by a click on the box, and the entry of that
// label clicked in it.
bool ChooseZoom(PdfViewMain* bar, const QString& label)
{
    // Every step that fails returns false so the caller's QVERIFY reports it.
    auto* box = bar->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom"));
    if (box == nullptr)
        return false;
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    // The list opens as a popup; qWaitFor polls with its default timeout until it shows.
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    // The last entry of that label: the first may be the custom entry.
    int row = -1;
    // The loop keeps the last row whose text matches, so a custom entry with the same label
    // earlier in the list is passed over.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == label)
            row = i;
    }
    if (row < 0)
        return false;
    // The entry's rectangle may reach past the list's narrow window.
    const QRect entry = list->visualRect(box->model()->index(row, 0));
    // The x is the middle of the visible part of the entry, whichever is narrower, entry or
    // viewport.
    const QPoint at(entry.left() + qMin(entry.width(), list->viewport()->width()) / 2, entry.center().y());
    // As the window system sends them, to the list's own window: a release
    // sent to the list's widget straight is not taken for a choice.
    QWindow* popup = list->window()->windowHandle();
    // The point is mapped from the viewport through global coordinates into the popup window's own
    // coordinates.
    const QPoint onPopup = popup->mapFromGlobal(list->viewport()->mapToGlobal(at));
    QTest::mouseMove(popup, onPopup);
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, onPopup);
    // A click that counts as a choice closes the list, so waiting for it to hide confirms the
    // choice was taken.
    return QTest::qWaitFor([list] { return !list->isVisible(); });
}
} // namespace

// A preset outside the zooms pages are drawn at ("6.25%", "400%") shows
// the zoom they are drawn at, once chosen in the box's list; the zoom
// buttons step on from there to the neighbouring presets.
void TestPdfReadWidget::presetShowsTheZoomItUses_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("zoomedIn");
    QTest::addColumn<QString>("zoomedOut");
    // 6.25% lies below the 10% minimum and shows as 10%; zooming in then gives 12.5%, and zooming
    // out stays at 10%.
    QTest::newRow("6.25%") << "6.25%" << "10%" << 0.1 << "12.5%" << "10%";
    // 400% lies above the 300% maximum and shows as 300%; zooming in stays there, zooming out
    // gives 200%.
    QTest::newRow("400%") << "400%" << "300%" << 3.0 << "300%" << "200%";
    // A preset inside the range is kept: 200% steps to 300% or 150%.
    QTest::newRow("200%") << "200%" << "200%" << 2.0 << "300%" << "150%";
}

void TestPdfReadWidget::presetShowsTheZoomItUses()
{
    QFETCH(QString, preset);
    QFETCH(QString, shown);
    QFETCH(double, scale);
    QFETCH(QString, zoomedIn);
    QFETCH(QString, zoomedOut);
    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(outlined));
    tab.resize(1200, 900);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    PdfViewMain* bar = tab.viewMain();
    const auto drawnAt = [&tab] {
        // The page list's rows, as high as a page at the zoom they are
        // drawn at.
        const int frame = 2 * ImageItemDelegate::FrameMargin;
        // The row's height less a frame margin on each side, divided by page 0's height in points,
        // gives the scale the page was drawn at.
        return (tab.pageList()->visualRect(tab.pageModel()->index(0, 0)).height() - frame) /
               tab.pageDelegate()->getPageSize(0).height();
    };
    // Each preset is chosen twice, once followed by zooming in and once by zooming out, starting
    // from the same shown zoom.
    for (bool zoomIn : {true, false}) {
        QVERIFY(ChooseZoom(bar, preset));
        QCOMPARE(bar->currentZoomText(), shown);
        QCOMPARE(tab.pageDelegate()->getPdfScaled(), scale);
        // The drawn height may differ from the expected one by at most one pixel, allowing for
        // rounding.
        QVERIFY(qAbs(drawnAt() - scale) * tab.pageDelegate()->getPageSize(0).height() <= 1);
        const QString button = zoomIn ? QStringLiteral("btnZoomIn") : QStringLiteral("btnZoomOut");
        QTest::mouseClick(bar->findChild<QAbstractButton*>(button), Qt::LeftButton);
        QCOMPARE(bar->currentZoomText(), zoomIn ? zoomedIn : zoomedOut);
        // What the box shows is what the pages are drawn at.
        QCOMPARE(tab.pageDelegate()->getPdfScaled(), bar->zoomScale(bar->currentZoomIndex()));
    }
}

namespace {
// The page under the middle of the page list and the point of it there, in
// points from the page's top left.
QPair<int, QPointF> MiddleOfTheView(PdfReadWidget& tab)
{
    PdfImageListView* list = tab.pageList();
    // The viewport centre is mapped to the page row under it, and the page rectangle inside that
    // row gives the page's top-left corner.
    const QPoint middle = list->viewport()->rect().center();
    const QModelIndex row = list->indexAt(middle);
    const QRect item = list->visualRect(row);
    const ImageItemDelegate* pages = tab.pageDelegate();
    const QPointF origin = pages->pageRectIn(item, row.row()).topLeft();
    // Dividing the pixel offset by the current scale turns it into points, so positions taken at
    // different zooms can be compared.
    return {row.row(), (middle - origin) / pages->getPdfScaled()};
}
} // namespace

void TestPdfReadWidget::zoomKeepsThePointAtTheMiddle_data()
{
    QTest::addColumn<QStringList>("before"); // ribbon buttons clicked first
    QTest::addColumn<int>("page");           // then shown at the top
    QTest::addColumn<QPoint>("scrolled");    // then scrolled by
    QTest::addColumn<QString>("button");     // the zoom watched
    // Each row: buttons clicked first, the page scrolled to the top, an extra scroll in pixels,
    // then the zoom button whose effect is measured.
    QTest::newRow("in") << QStringList() << 4 << QPoint(0, 200) << "btnZoomIn";
    QTest::newRow("out") << QStringList() << 4 << QPoint(0, 200) << "btnZoomOut";
    QTest::newRow("fit width") << QStringList() << 4 << QPoint(0, 500) << "btnSizeFitWidth";
    QTest::newRow("last page, in") << QStringList() << 11 << QPoint(0, 100) << "btnZoomIn";
    // Four zoom-ins make the page wider than the view, so a horizontal scroll of 200 pixels is
    // possible before zooming out.
    QTest::newRow("wider than the view, scrolled right, out")
        << QStringList{"btnZoomIn", "btnZoomIn", "btnZoomIn", "btnZoomIn"} << 4 << QPoint(200, 300) << "btnZoomOut";
    // Here the point would need more room to the right than the page has.
    QTest::newRow("near the right edge, out")
        << QStringList{"btnZoomIn", "btnZoomIn", "btnZoomIn"} << 4 << QPoint(300, 300) << "btnZoomOut";
    // Two zoom-ins, then btnSizeReal goes back to the real size from there.
    QTest::newRow("from the real size, back") << QStringList{"btnZoomIn", "btnZoomIn"} << 7 << QPoint(120, 40)
                                              << "btnSizeReal";
}

void TestPdfReadWidget::zoomKeepsThePointAtTheMiddle()
{
    QFETCH(QStringList, before);
    QFETCH(int, page);
    QFETCH(QPoint, scrolled);
    QFETCH(QString, button);
    PdfReadWidget tab;
    tab.resize(1100, 800);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.openPdfFile(outlined));
    const auto click = [&tab](const QString& name) {
        QToolButton* zoom = tab.findChild<QToolButton*>(name);
        QVERIFY(zoom);
        QTest::mouseClick(zoom, Qt::LeftButton);
    };
    for (const QString& name : before)
        click(name);
    tab.scrollToPage(page);
    PdfImageListView* list = tab.pageList();
    // Both scroll bars move relative to where scrollToPage left them.
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->value() + scrolled.x());
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + scrolled.y());
    const QPair<int, QPointF> was = MiddleOfTheView(tab);
    const double scale = tab.pageDelegate()->getPdfScaled();
    click(button);
    // If the scale did not change, the rest of the test would prove nothing.
    QVERIFY(!qFuzzyCompare(tab.pageDelegate()->getPdfScaled(), scale));
    const QPair<int, QPointF> now = MiddleOfTheView(tab);
    // The same page must stay under the middle after the zoom.
    QCOMPARE(now.first, was.first);
    // Within a pixel at the new scale, unless the scroll bar stands at the
    // end it would have to pass (a page narrower than the view is centred).
    const QPointF moved = (now.second - was.second) * tab.pageDelegate()->getPdfScaled();
    const auto held = [](qreal off, const QScrollBar* bar) {
        // A drift larger than one pixel passes only when the bar stands at the end it would have
        // had to pass: negative drift with the bar at its maximum, positive drift at its minimum.
        return qAbs(off) <= 1 || bar->value() == (off < 0 ? bar->maximum() : bar->minimum());
    };
    QVERIFY2(held(moved.x(), list->horizontalScrollBar()) && held(moved.y(), list->verticalScrollBar()),
             qPrintable(QStringLiteral("moved by %1, %2 px").arg(moved.x()).arg(moved.y())));
}

void TestPdfReadWidget::fullScreenAndEscape()
{
    PdfReadWidget tab;
    tab.resize(1100, 800);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.openPdfFile(outlined));
    PdfImageListView* list = tab.pageList();
    // Full screen takes the page list out of the tab into a window of its own.
    tab.findChild<QToolButton*>(QStringLiteral("btnSizeFull"))->click();
    QVERIFY(tab.isFullScreenShown());
    QVERIFY(list->isWindow());
    QVERIFY(list->windowState() & Qt::WindowFullScreen);
    // Escape, pressed in the full-screen list, brings it back into the tab.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!tab.isFullScreenShown());
    QVERIFY(!list->isWindow());
    QTRY_VERIFY(list->isVisible());
    // Back to the right of the left bar.
    QCOMPARE(list->parentWidget(), tab.leftBar()->parentWidget());
    // QRect::right is left + width - 1, so the list starts at the first pixel after the left bar.
    QTRY_COMPARE(list->geometry().left(), tab.leftBar()->geometry().right() + 1);
}

void TestPdfReadWidget::conversionButtonOnlyWithoutText_data()
{
    QTest::addColumn<bool>("scan");
    QTest::newRow("text PDF hides it") << false;
    QTest::newRow("scan shows it") << true;
}

void TestPdfReadWidget::conversionButtonOnlyWithoutText()
{
    QFETCH(bool, scan);
    QString path = outlined;
    if (scan) {
        path = folder.filePath(QStringLiteral("scan.pdf"));
        // Two pages with no text layer, so the tab must report having no text.
        QVERIFY(PdfFixture::WriteScanPdf(path, 2));
    }
    PdfReadWidget tab;
    // The tab is shown so that isVisible below reflects the button's own visibility.
    tab.show();
    QVERIFY(tab.openPdfFile(path));
    // Only a file without text shows the conversion button.
    QCOMPARE(tab.IsHaveText(), !scan);
    QCOMPARE(tab.findChild<QToolButton*>(QStringLiteral("btnConvertToOfd"))->isVisible(), scan);
}

void TestPdfReadWidget::fileThatDoesNotLoadGivesAnEmptyTab()
{
    // A header with no document body after it, which must fail to load.
    const QString junk = Write(QStringLiteral("junk.pdf"), "%PDF-1.4 and nothing else");
    PdfReadWidget tab;
    QVERIFY(!tab.openPdfFile(junk));
    // An empty path fails as well, and the tab is left with nothing in it.
    QVERIFY(!tab.openPdfFile(QString()));
    QCOMPARE(tab.GetTotalPageCount(), 0);
    QCOMPARE(tab.pageModel()->rowCount(), 0);
    QCOMPARE(tab.outlineTree()->topLevelItemCount(), 0);
    // With no pages, fit width falls back to 1.0.
    QCOMPARE(tab.getScaleFitWidth(), 1.0);
    // Nothing to scroll to, nothing to convert.
    tab.scrollToPage(3);
    QVERIFY(!tab.Pdf2Ofd());
}

void TestPdfReadWidget::conversionNamesTheFileAsWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");
    // Targets whose names contain markup; the third lies in a folder that does not exist, so
    // writing it fails.
    QTest::newRow("converted, markup") << QStringLiteral("<b>扫描.ofd") << true;
    QTest::newRow("converted, a picture's markup") << QStringLiteral("<img src=dot.png>.ofd") << true;
    QTest::newRow("not written") << QStringLiteral("<b>无此文件夹/扫描.ofd") << false;
}

// The message after a conversion names the file chosen as written, never as
// markup (a picture it names is not loaded).
void TestPdfReadWidget::conversionNamesTheFileAsWritten()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    const QString scan = folder.filePath(QStringLiteral("scan-named.pdf"));
    QVERIFY(PdfFixture::WriteScanPdf(scan, 1));
    PdfReadWidget tab;
    QVERIFY(tab.openPdfFile(scan));
    const QString path = folder.filePath(target);
    // ModalAnswers is given the target path, and its messages list is read below as the texts that
    // were shown.
    ModalAnswers answers(path);
    QCOMPARE(tab.Pdf2Ofd(), written);
    QCOMPARE(answers.messages.size(), 1);
    // The success text ends with the path; the failure text has the path followed by a newline,
    // and startsWith allows more text after either.
    const QString expected = written ? QStringLiteral("提示:已转换为OFD文件：") + path
                                     : QStringLiteral("错误:保存到文件失败!") + path + QLatin1Char('\n');
    QVERIFY2(answers.messages.first().startsWith(expected), qPrintable(answers.messages.first()));
    // The file exists exactly when the conversion reported success.
    QCOMPARE(QFileInfo::exists(path), written);
}

QTEST_MAIN(TestPdfReadWidget)
#include "tst_pdfreadwidget.moc"
