// The page organiser as a user drives it: the grid it opens with, moves,
// inserts, the page clipboard, the insert-pages dialog, saves that must
// never lose the file, rotation, pictures made only near the view, drag
// and drop, and exports.

#include "common/filerangeinfo.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "ofd/render/ofdtextextract.h"
#include "organiser/dialogexportpage.h"
#include "organiser/dialogfilemerge.h"
#include "organiser/dragdatainfo.h"
#include "organiser/formdropline.h"
#include "organiser/formfilepagerange.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"
#include "organiser/pageitemoperatmanage.h"
#include "support/filesizelimit.h"
#include "support/hostilefixture.h"
#include "support/modalanswers.h"
#include "support/mousedrag.h"
#include "support/ofdfixture.h"
#include "support/organiserinit.h"
#include "support/packageintegrity.h"
#include "support/pagepixels.h"
#include "support/pageresfixture.h"
#include "support/progresswatch.h"
#include "support/scenemouse.h"
#include "support/showntext.h"
#include "support/sizedpages.h"
#include "support/sizedpagespdf.h"
#include "support/testannot.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Pages whose only text is "<tag><n>", n from 1.
QStringList TextPages(int pages, const QString& tag)
{
    QStringList inners;
    for (int i = 1; i <= pages; ++i) {
        // Each page gets its own layer and text object IDs: the layer is 10000 plus twice the page
        // number and the text one more. No two pages share an ID, so page 1 uses 10002 and 10003
        // and page 2 uses 10004 and 10005. The line reads the tag followed by the page number,
        // which is what PackageTexts later reads back, for example "A1 A2 A3" for three pages
        // tagged "A".
        inners << QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\">").arg(10000 + 2 * i)
                      + TextPageFixture::Line(10001 + 2 * i, 10, tag + QString::number(i))
                      + QStringLiteral("</ofd:Layer></ofd:Content>");
    }
    return inners;
}

// The text pages zipped into a whole package; TextPackage(3, "A") saves back as "A1 A2 A3".
QByteArray TextPackage(int pages, const QString& tag)
{
    return ZipBuilder::ZipMap(TextPageFixture::Package(TextPages(pages, tag)));
}

// Pages of text in a document that forbids export.
QByteArray ExportForbiddenPackage(int pages, const QString& tag)
{
    // The permissions fragment goes in as the fourth argument, with empty strings for the two
    // parameters before it; exportForbiddenKeepsThePagesIn uses the result to check that every way
    // out is refused.
    return ZipBuilder::ZipMap(OfdFixture::Package(TextPages(pages, tag), QString(), QString(),
                                                  QStringLiteral("<ofd:Permissions><ofd:Export>false</ofd:Export>"
                                                                 "</ofd:Permissions>")));
}

QByteArray SignedPackage(int pages)
{
    // Text pages tagged "S" with a signature added to the entries before zipping, so a save of the
    // reordered pages must ask first.
    QMap<QString, QByteArray> entries = TextPageFixture::Package(TextPages(pages, QStringLiteral("S")));
    OfdFixture::AddSignature(entries, {1});
    return ZipBuilder::ZipMap(entries);
}

// Two text pages; the first has one annotation in the document's files, a
// blue square. The second's content may be missing.
QByteArray AnnotatedPackage(bool secondContent = true)
{
    const QString ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");
    QMap<QString, QByteArray> entries = TextPageFixture::Package(TextPages(2, QStringLiteral("N")));
    // The "unwritable" row of draggedPageGoesAsItShows passes false, dropping the second page's
    // content part from the package.
    if (!secondContent)
        entries.remove(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    // The document is pointed at the annotations list by inserting the element just before its
    // closing tag.
    entries[QStringLiteral("Doc_0/Document.xml")].replace(
        "</ofd:Document>", "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations></ofd:Document>");
    // The list ties the page with ID 1 to Annot_0.xml, a path relative to the Annots folder;
    // AnnotsOnPage(document, 0) then counts one annotation.
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Annotations %1><ofd:Page PageID=\"1\">"
                       "<ofd:FileLoc>Annot_0.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>")
            .arg(ns)
            .toUtf8();
    // One stamp at 40,40, 20 by 20, filled blue; its IDs 900 and 901 lie apart from the 10000
    // range that TextPages uses.
    entries[QStringLiteral("Doc_0/Annots/Annot_0.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:PageAnnot %1><ofd:Annot ID=\"900\" "
                       "Type=\"Stamp\" Creator=\"t\" LastModDate=\"2024-01-01\"><ofd:Appearance "
                       "Boundary=\"40 40 20 20\"><ofd:PathObject ID=\"901\" Boundary=\"0 0 20 20\" Fill=\"true\">"
                       "<ofd:FillColor Value=\"0 0 255\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 C"
                       "</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot></ofd:PageAnnot>")
            .arg(ns)
            .toUtf8();
    return ZipBuilder::ZipMap(entries);
}

// The "Annot" elements the document's files hold for the page at index.
int AnnotsOnPage(const QSharedPointer<OfdFileManage>& document, int index)
{
    // Annotation files are found by the page's ID, not its index. A page with none gives a null
    // group, and the loop's first condition then stops at once, so the count is 0.
    const QSharedPointer<OfdXmlAnnotationManage> files = document->GetPageAnnotGroup(document->GetPageId(index));
    int count = 0;
    for (int i = 0; files && i < files->AnnotationCount(); ++i)
        count += files->GetAnnotation(i)->GetPageAnnot().size();
    return count;
}

// An annotation drawn in the view that saves as a red square.
class DrawnSquare : public TestAnnot
{
public:
    // The annotation's ID comes from GetId() and its path object takes the next number, so the
    // caller sets the ID first, as the tests do with CreateNextId(). It saves as a red square at
    // 10,10, 20 by 20.
    QSharedPointer<XmlNode> GetXmlNode() const override
    {
        return XmlNode::FromData(QStringLiteral(
            "<ofd:Annot xmlns:ofd=\"http://www.ofdspec.org/2016\" ID=\"%1\" Type=\"Path\" Creator=\"t\" "
            "LastModDate=\"2024-01-02\"><ofd:Appearance Boundary=\"10 10 20 20\"><ofd:PathObject ID=\"%2\" "
            "Boundary=\"0 0 20 20\" Fill=\"true\"><ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>"
            "M 0 0 L 20 0 L 20 20 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>")
                                     .arg(GetId())
                                     .arg(GetId() + 1)
                                     .toUtf8());
    }
};

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    // Returns the full path in the test's temporary directory, so it can go straight into
    // Organiser or a chooser.
    const QString path = dir.filePath(name);
    ZipBuilder::WriteFile(path, bytes);
    return path;
}

QByteArray ReadFile(const QString& path)
{
    // A file that cannot be opened reads as an empty array, so a comparison with expected bytes
    // fails instead of stopping the test.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The organiser's pages saved to path: what it says is wrong with the
// package it wrote, empty when nothing is; saved holds the package.
QString SaveWhole(FormPagesMerge& view, const QString& path, QByteArray& saved)
{
    // A refused save is reported without reading the target, which may not exist.
    if (!view.PageSave(path))
        return QStringLiteral("not saved");
    saved = ReadFile(path);
    QStringList problems;
    // The integrity check can fail without naming a problem. A fixed line then keeps the result
    // non-empty, because callers take an empty string to mean a sound package.
    if (!PackageIntegrity::Check(saved, problems) && problems.isEmpty())
        problems << QStringLiteral("does not hold together");
    return problems.join(QLatin1Char('\n'));
}

// The page texts of a package, in order, space separated.
QString PackageTexts(const QByteArray& package)
{
    OfdTextExtract extract;
    // A package that will not parse gives a marker no expected text matches, so the comparison
    // fails readably.
    if (!extract.ParseOfd(package))
        return QStringLiteral("<not a package>");
    QStringList texts;
    const QSharedPointer<OfdTextExtractResult> result = extract.GetText();
    // simplified() trims each page's whitespace, and pages are joined by single spaces. An empty
    // page still counts, so a first page without text gives a leading space, as in " Own".
    for (const auto& page : result->pages)
        texts << page->text.simplified();
    return texts.join(QLatin1Char(' '));
}

// An organiser as the document tab makes it, on a document read from path.
struct Organiser
{
    // The view gets the status object before its init data, and the tests read IsFileModify() from
    // that same object. The size of 1000 by 700 holds until a test resizes the view for more
    // columns.
    explicit Organiser(const QString& filePath) : path(filePath)
    {
        bytes = ReadFile(path);
        document = OfdFixture::OpenPackage(bytes);
        view.reset(new FormPagesMerge());
        view->resize(1000, 700);
        view->SetViewStatus(status);
        view->SetInitView(OrganiserInit::Of(path, bytes, document));
    }

    // Each page as its number in its file, prefixed by its file's name when
    // it comes from another file.
    QString Order() const
    {
        QStringList tokens;
        for (const QSharedPointer<PageItemParam>& param : view->GetPages()) {
            // Pages from the tab's file are matched by the full path it was opened with. Any other
            // file shows as its base name and a colon, with 1-based page numbers, so the third
            // page of other.ofd reads "other:3".
            const QString prefix = param->fileName == path ? QString() : QFileInfo(param->fileName).baseName() + ':';
            tokens << prefix + QString::number(param->pageIndex + 1);
        }
        return tokens.join(QLatin1Char(' '));
    }

    // Selects these 1-based positions alone.
    void Select(const QList<int>& positions)
    {
        // Every page is cleared first, so the positions given become the whole selection;
        // positions are 1-based, the view's indexes 0-based.
        for (int i = 0; i < view->GetPageCount(); ++i)
            view->SetSelected(i, false);
        for (int position : positions)
            view->SetSelected(position - 1, true);
    }

    // The context menu of the cell at that 1-based position.
    void Menu(int action, int position)
    {
        // ShowCell scrolls the cell into view and returns its item, which exists only near the
        // view. The action then reaches the view as if chosen from that cell's menu.
        auto info = QSharedPointer<PageMenuInfo>::create();
        info->action = action;
        info->item = view->ShowCell(position - 1);
        view->OnPageItemMenuAction(info->item, info);
    }

    // The labels under the pages, each cell brought into view.
    QStringList Names() const
    {
        // ShowCell rather than GetCell, because cells exist only for rows near the view; reading
        // every label brings each row into view in turn.
        QStringList names;
        for (int i = 0; i < view->GetPageCount(); ++i)
            names << view->ShowCell(i)->GetNameText();
        return names;
    }

    QString path;
    QByteArray bytes;
    QSharedPointer<OfdFileManage> document;
    // The view holds this same object, so tests read and set the modified flag here.
    QSharedPointer<OfdPageSceneViewState> status = QSharedPointer<OfdPageSceneViewState>::create();
    // Held by pointer so a test can destroy the view before the rest of the organiser, as
    // clipboard() does.
    std::unique_ptr<FormPagesMerge> view;
};

// A left click on the frame of the page's cell.
void PressOn(FormPagesMerge& view, int position, Qt::KeyboardModifiers modifiers)
{
    // Unlike Select and Menu, position here is 0-based. The point (5,5) lies on the cell's frame
    // rather than its page picture, and the release reports no buttons held, as after a real
    // click.
    FormMergeItem* item = view.ShowCell(position);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(item, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(item, &release);
}

QList<int> SelectedPositions(const FormPagesMerge& view)
{
    QList<int> positions;
    // Turned 1-based so results compare with the positions Select takes.
    for (int position : view.GetSelectedPageIndexGroup())
        positions << position + 1;
    return positions;
}

// "第 1 页" to "第 n 页".
QStringList NumberedNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("第 %1 页").arg(i);
    return names;
}

// Answers export questions as told and notes what was said, questions
// with a leading "?".
struct ExportAsk : OfdExportAsk
{
    // Every question is recorded with a "?" in front and answered with answer. That stays false
    // unless a test sets it, so overwrite questions are declined by default.
    bool Question(const QString&, const QString& text) override
    {
        said << QLatin1Char('?') + text;
        return answer;
    }
    void Inform(const QString&, const QString& text) override { said << text; }

    bool answer = false;
    QStringList said;
};

// The organiser's export command with the dialog set to that type and the
// typed range (all pages when empty); false: the dialog is cancelled.
void Extract(FormPagesMerge& view, EN_ExportType type, const QString& range, bool accept = true)
{
    // The runner stays installed until cleanup(), after this function returns, so it captures
    // type, range and accept by copy. It checks the type, then checks "all pages" for an empty
    // range or "input" otherwise, and types the range. Its return value decides whether the export
    // goes on.
    FormPagesMerge::SetExportDialogRunner([=](DialogExportPage& dialog) {
        dialog.GetByExportType(type)->setChecked(true);
        dialog.GetByPageRangeType(range.isEmpty() ? PageRangType_All : PageRangType_Input)->setChecked(true);
        dialog.SetPageInputText(range);
        return accept;
    });
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_Extract;
    view.DealViewPageAction(command);
}

QStringList FilesIn(const QString& folder)
{
    // Hidden files are listed too, so a half-written file with a dot name would show; sorting by
    // name lets results compare with literal lists.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the tagged rows that
// the slot of the same name reads with QFETCH.
class TestFormPagesMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void opensAsAGridWithTheFirstPageSelected();
    void selectsWithTheLeftButtonAndCtrl();
    void movesTheSelection_data();
    void movesTheSelection();
    void insertsByTheInsertionRule_data();
    void insertsByTheInsertionRule();
    void clipboard_data();
    void clipboard();
    void contextMenuOffersWhatApplies();
    void insertDialog_data();
    void insertDialog();
    void insertDialogTableEdits();
    void fileNamesShowAsWritten_data();
    void fileNamesShowAsWritten();
    void savesPagesInGridOrder();
    void saveKeepsTheArchiveTypeAndVersions_data();
    void saveKeepsTheArchiveTypeAndVersions();
    void pageResourcesShowAndSave();
    void failedSaveKeepsTheFile_data();
    void failedSaveKeepsTheFile();
    void signedDocumentAsksBeforeSaving();
    void rotationShowsOnlyAndSavesTheSamePages();
    void picturesOnlyNearTheView();
    void gridFitsItsWidth_data();
    void gridFitsItsWidth();
    void longGridKeepsItsStateOffTheCells();
    void leavingGivesTheGridOrder();
    void pastedPageHasAnnotationsOfItsOwn();
    void dropTargets_data();
    void dropTargets();
    void dragPayload_data();
    void dragPayload();
    void draggedPageGoesAsItShows_data();
    void draggedPageGoesAsItShows();
    void exportDialog_data();
    void exportDialog();
    void exportProposal_data();
    void exportProposal();
    void exportNamesItsFiles_data();
    void exportNamesItsFiles();
    void imagesFollowTheRangeAndTheTurn();
    void textExportSeparatesPages();
    void pdfPagesAreNotCut();
    void failedExportsWriteNothing_data();
    void failedExportsWriteNothing();
    void exportForbiddenKeepsThePagesIn_data();
    void exportForbiddenKeepsThePagesIn();

private:
    // One temporary directory serves every test; tests reuse file names, and WriteFile replaces
    // the earlier bytes.
    QTemporaryDir dir;
    // Read once when the test object is made, so dragPayload can lower the limit for a row and put
    // this value back.
    const qint64 usualMaxPassedPackage = DragDataInfo::MaxPassedPackage();
};

void TestFormPagesMerge::initTestCase()
{
    // A fixed font keeps label sizes, and with them cell sizes and column counts, the same from
    // machine to machine.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QVERIFY(dir.isValid());
}

void TestFormPagesMerge::cleanup()
{
    // These are static hooks that tests fill with lambdas capturing their locals, or point at
    // objects on their stack. Each is cleared after every test so it cannot answer for the next
    // one.
    FormPagesMerge::SetInsertDialogRunner(nullptr);
    FormPagesMerge::SetExportDialogRunner(nullptr);
    FormPagesMerge::SetExportAsk(nullptr);
    PagesMergeViewBase::SetOfdFileChooser(nullptr);
}

void TestFormPagesMerge::opensAsAGridWithTheFirstPageSelected()
{
    Organiser three(WriteFile(dir, QStringLiteral("three.ofd"), TextPackage(3, QStringLiteral("A"))));
    Organiser four(WriteFile(dir, QStringLiteral("four.ofd"), TextPackage(4, QStringLiteral("A"))));
    for (Organiser* org : {&three, &four}) {
        // At 1800 pixels the grid has four columns, so three pages leave one slot of the single
        // row empty.
        org->view->resize(1800, 700);
        org->view->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(three.view.get()));
    QVERIFY(QTest::qWaitForWindowExposed(four.view.get()));

    QCOMPARE(three.view->GetPageCount(), 3);
    QCOMPARE(SelectedPositions(*three.view), QList<int>({1}));
    QVERIFY(!three.status->IsFileModify());
    const QList<FormMergeItem*> cells = three.view->GetCells();
    QCOMPARE(cells.size(), 3);
    for (int i = 0; i < cells.size(); ++i) {
        QCOMPARE(cells.at(i)->GetNameText(), QStringLiteral("第 %1 页").arg(i + 1));
        // The file name is the base name without ".ofd", and the number is the page's place in
        // that file, here the same as its place in the grid.
        QCOMPARE(cells.at(i)->GetFileNameText(), QStringLiteral(" (文件:three 第 %1 页)").arg(i + 1));
        // All three share one y, so they sit in one row.
        QCOMPARE(cells.at(i)->y(), cells.first()->y());
        QCOMPARE(cells.at(i)->IsSelected(), i == 0);
    }
    // The short row keeps the place of the missing fourth page: its pages
    // sit where those of a full row do.
    QCOMPARE(four.view->GetColumnCount(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(cells.at(i)->x(), four.view->GetCell(i)->x());
}

void TestFormPagesMerge::selectsWithTheLeftButtonAndCtrl()
{
    Organiser org(WriteFile(dir, QStringLiteral("select.ofd"), TextPackage(4, QStringLiteral("A"))));
    FormPagesMerge& view = *org.view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A plain press on the third cell selects it alone, replacing the first page selected at
    // opening.
    PressOn(view, 2, Qt::NoModifier);
    QCOMPARE(SelectedPositions(view), QList<int>({3}));
    // Ctrl adds the first and fourth pages to the selection instead of replacing it.
    PressOn(view, 0, Qt::ControlModifier);
    PressOn(view, 3, Qt::ControlModifier);
    QCOMPARE(SelectedPositions(view), QList<int>({1, 3, 4}));
    // Ctrl on a selected page keeps it.
    PressOn(view, 3, Qt::ControlModifier);
    QCOMPARE(SelectedPositions(view), QList<int>({1, 3, 4}));
    // A right press selects nothing.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view.ShowCell(1), &right);
    QCOMPARE(SelectedPositions(view), QList<int>({1, 3, 4}));
    // A plain press again replaces the whole selection with the second page.
    PressOn(view, 1, Qt::NoModifier);
    QCOMPARE(SelectedPositions(view), QList<int>({2}));
    // The cells show the selection.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(view.ShowCell(i)->IsSelected(), i == 1);
    // Selecting never marks the document modified.
    QVERIFY(!org.status->IsFileModify());
}

void TestFormPagesMerge::movesTheSelection_data()
{
    // action is an EN_PageMergeAction value; the rows use 4 to move to the front, 5 forward, 6
    // back and 7 to the end.
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int> >("selected");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("order");

    // The selected pages move as one block in page order. Forward puts the block before the page
    // just ahead of its first page: 2 and 4 of five go before 1, giving "2 4 1 3 5". Back puts it
    // after the page just behind its last one: "1 3 5 2 4". A lone page already at that edge stays
    // where it is.
    QTest::newRow("to the front, lone first page") << 3 << QList<int>{1} << 4 << "1 2 3";
    QTest::newRow("forward, lone first page") << 3 << QList<int>{1} << 5 << "1 2 3";
    QTest::newRow("back, lone last page") << 3 << QList<int>{3} << 6 << "1 2 3";
    QTest::newRow("to the end, last two") << 4 << QList<int>{3, 4} << 7 << "1 2 3 4";
    QTest::newRow("to the front, 1 and 3") << 4 << QList<int>{1, 3} << 4 << "1 3 2 4";
    QTest::newRow("forward, 2 and 4") << 5 << QList<int>{2, 4} << 5 << "2 4 1 3 5";
    QTest::newRow("back, 2 and 4") << 5 << QList<int>{2, 4} << 6 << "1 3 5 2 4";
    QTest::newRow("to the end, 1 and 3") << 4 << QList<int>{1, 3} << 7 << "2 4 1 3";
    QTest::newRow("back, 1 and 2") << 4 << QList<int>{1, 2} << 6 << "3 1 2 4";
    QTest::newRow("forward, 3") << 4 << QList<int>{3} << 5 << "1 3 2 4";
}

void TestFormPagesMerge::movesTheSelection()
{
    QFETCH(int, pages);
    QFETCH(QList<int>, selected);
    QFETCH(int, action);
    QFETCH(QString, order);

    Organiser org(WriteFile(dir, QStringLiteral("moves.ofd"), TextPackage(pages, QStringLiteral("A"))));
    org.Select(selected);
    const QString before = org.Order();
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = EN_PageMergeAction(action);
    org.view->DealViewPageAction(command);

    QCOMPARE(org.Order(), order);
    // The flag follows a change of order only, so rows that leave the order as it was leave the
    // document unmodified.
    QCOMPARE(org.status->IsFileModify(), order != before);
    // The selection moves with its pages, and the labels follow the grid.
    QCOMPARE(org.view->GetSelectedPageIndexGroup().size(), selected.size());
    QCOMPARE(org.Names(), NumberedNames(pages));
}

void TestFormPagesMerge::insertsByTheInsertionRule_data()
{
    // side 0 inserts before the anchor and 1 after it; anchor is a 0-based position, and -1 stands
    // for the last page.
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QString>("order");

    QTest::newRow("before, last page") << 3 << 0 << -1 << "1 2 new:1 3";
    QTest::newRow("after, last page") << 3 << 1 << -1 << "1 2 3 new:1";
    // An anchor past the end puts the page at the end whichever side is asked, while -1 still
    // respects the side: before the last page gives "1 2 new:1 3".
    QTest::newRow("before, beyond the end") << 3 << 0 << 7 << "1 2 3 new:1";
    QTest::newRow("after, beyond the end") << 3 << 1 << 7 << "1 2 3 new:1";
    QTest::newRow("before the first") << 3 << 0 << 0 << "new:1 1 2 3";
    QTest::newRow("after the first") << 3 << 1 << 0 << "1 new:1 2 3";
    QTest::newRow("into an empty grid") << 0 << 0 << -1 << "new:1";
}

void TestFormPagesMerge::insertsByTheInsertionRule()
{
    QFETCH(int, pages);
    QFETCH(int, side);
    QFETCH(int, anchor);
    QFETCH(QString, order);

    const QString other = WriteFile(dir, QStringLiteral("new.ofd"), TextPackage(2, QStringLiteral("N")));
    // A package needs at least one page, so the empty-grid row opens a one-page file and deletes
    // its page through the menu before inserting.
    Organiser org(WriteFile(dir, QStringLiteral("insert.ofd"), TextPackage(qMax(pages, 1), QStringLiteral("A"))));
    if (pages == 0) {
        org.Select({1});
        org.Menu(MenuActionType_Delete, 1);
    }
    // The range carries new.ofd's bytes and, being specified with the text "1", takes only the
    // first of its two pages.
    auto range = QSharedPointer<FileRangeInfo>::create();
    range->filePath = other;
    range->fileData = ReadFile(other);
    range->pageCount = 2;
    range->specified = true;
    range->rangeText = QStringLiteral("1");
    FileInsertInfo info;
    info.side = side;
    info.anchor = anchor;
    org.view->AddPagesFromFile(info, {range});

    QCOMPARE(org.Order(), order);
    QVERIFY(org.status->IsFileModify());
}

void TestFormPagesMerge::clipboard_data()
{
    QTest::addColumn<int>("pages");
    // Steps: "select P...", "copy P", "cut P", "before P", "after P",
    // "replace P", "delete P" (P: 1-based grid positions).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("order");

    QTest::newRow("cut 2, paste before 1") << 4 << QStringList{"cut 2", "before 1"} << "2 1 3 4";
    // Cutting page 2 leaves "1 3 4" and the first paste gives "2 1 3 4". The clipboard still holds
    // page 2, so pasting again before position 1 gives "2 2 1 3 4".
    QTest::newRow("cut 2, paste before 1 twice") << 4 << QStringList{"cut 2", "before 1", "before 1"}
                                                << "2 2 1 3 4";
    QTest::newRow("copy 1 and 3, paste after 4") << 4 << QStringList{"select 1 3", "copy 1", "after 4"}
                                                  << "1 2 3 4 1 3";
    QTest::newRow("replace the only page") << 2 << QStringList{"cut 2", "replace 1"} << "2";
    QTest::newRow("replace the last page") << 3 << QStringList{"copy 1", "replace 3"} << "1 2 1";
    QTest::newRow("a deleted copied page stays pastable")
        << 4 << QStringList{"copy 2", "delete 2", "after 1"} << "1 2 3 4";
    // Copying then deleting page 2 leaves "1 3 4", and cutting page 1 replaces the clipboard and
    // leaves "3 4". Pasting after position 2 then gives "3 4 1".
    QTest::newRow("a copy deleted, then a cut replaces the clipboard")
        << 4 << QStringList{"copy 2", "delete 2", "cut 1", "after 2"} << "3 4 1";
    QTest::newRow("a cut replaced by a copy") << 4 << QStringList{"cut 2", "copy 1", "after 3"} << "1 3 4 1";
    // After the first paste, position 1 holds a copy of page 3, so copying it and pasting twice
    // adds page 3 again: "3 1 2 3", then "3 1 2 3 3", then "3 3 1 2 3 3".
    QTest::newRow("pasted copies pasted again") << 3
                                               << QStringList{"copy 3", "before 1", "copy 1", "after 4", "after 1"}
                                               << "3 3 1 2 3 3";
    // Deleting at a selected position removes the whole selection, pages 1 and 4.
    QTest::newRow("delete two") << 4 << QStringList{"select 1 4", "delete 1"} << "2 3";
}

void TestFormPagesMerge::clipboard()
{
    QFETCH(int, pages);
    QFETCH(QStringList, steps);
    QFETCH(QString, order);

    Organiser org(WriteFile(dir, QStringLiteral("clip.ofd"), TextPackage(pages, QStringLiteral("A"))));
    for (const QString& step : steps) {
        // The first word is the verb and the rest are 1-based positions; every verb but "select"
        // acts at its first position.
        const QStringList words = step.split(QLatin1Char(' '));
        QList<int> positions;
        for (int i = 1; i < words.size(); ++i)
            positions << words.at(i).toInt();
        const QString verb = words.first();
        if (verb == QLatin1String("select")) {
            org.Select(positions);
            continue;
        }
        const int at = positions.first();
        if (verb == QLatin1String("copy") || verb == QLatin1String("cut") || verb == QLatin1String("delete")) {
            // Copy, cut and delete act on the selection, so a step at an unselected page first
            // selects that page alone. At a selected page the selection is kept, which is how
            // "delete two" removes both pages. Paste steps leave the selection alone.
            if (!org.view->IsSelected(at - 1))
                org.Select({at});
        }
        // Any verb not named here is taken as delete, the only verb left in the rows.
        const int action = verb == QLatin1String("copy")      ? MenuActionType_Copy
            : verb == QLatin1String("cut")                    ? MenuActionType_Cut
            : verb == QLatin1String("before")                 ? MenuActionType_PasteBefore
            : verb == QLatin1String("after")                  ? MenuActionType_PasteAfter
            : verb == QLatin1String("replace")                ? MenuActionType_PasteReplace
                                                              : MenuActionType_Delete;
        org.Menu(action, at);
    }
    QCOMPARE(org.Order(), order);
    // Every page in the grid is a page of its own, numbered in order, and
    // its cell shows it.
    const QList<QSharedPointer<PageItemParam> > grid = org.view->GetPages();
    for (int i = 0; i < grid.size(); ++i) {
        // mergeIndex must follow the grid position after every paste and delete.
        QCOMPARE(grid.at(i)->mergeIndex, i);
        // indexOf finds the first match, so equality with i means no page object appears twice,
        // even after the same page was pasted several times.
        QVERIFY(grid.indexOf(grid.at(i)) == i);
        FormMergeItem* cell = org.view->ShowCell(i);
        QCOMPARE(cell->GetPageParam(), grid.at(i));
        // Every cell shown must be a child of the content widget the grid lays its cells on.
        QCOMPARE(cell->parentWidget(), org.view->GetContentWidget());
    }
    // The organiser goes with whatever its clipboard holds.
    org.view.reset();
}

void TestFormPagesMerge::contextMenuOffersWhatApplies()
{
    Organiser org(WriteFile(dir, QStringLiteral("menu.ofd"), TextPackage(3, QStringLiteral("A"))));
    // On opening only the first page is selected, so the first cell stands for a selected page and
    // the second for an unselected one.
    const QList<FormMergeItem*> items{org.view->ShowCell(0), org.view->ShowCell(1)};
    auto entries = [](FormMergeItem* item) {
        QStringList texts;
        for (const auto& entry : item->GetPageView()->GetMenuEntries())
            texts << entry.first;
        return texts.join(QLatin1Char(','));
    };
    // An unselected page offers no entries while nothing is copied.
    QCOMPARE(entries(items.at(1)), QString());
    QCOMPARE(entries(items.at(0)), QStringLiteral("复制,剪切,删除"));
    org.Menu(MenuActionType_Copy, 1);
    // Once something is copied, an unselected page offers only the three paste entries, and a
    // selected page shows them between cut and delete.
    QCOMPARE(entries(items.at(1)), QStringLiteral("粘贴--本页之前,粘贴--本页之后,粘贴--替换本页"));
    QCOMPARE(entries(items.at(0)), QStringLiteral("复制,剪切,粘贴--本页之前,粘贴--本页之后,粘贴--替换本页,删除"));
    // Copying changes nothing of the document.
    QVERIFY(!org.status->IsFileModify());
}

void TestFormPagesMerge::insertDialog_data()
{
    QTest::addColumn<QStringList>("files");
    // The range of each file: "" all pages, else "指定页" with that text
    // ("-" for an empty text).
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("pageCounts");
    QTest::addColumn<bool>("failureNamed");

    // The organiser selects page 3 before the dialog, which presets "after page 3", so the second
    // file's page 2 lands right after it: "1 2 3 second:2 4".
    QTest::newRow("one page of a second file") << QStringList{"second"} << QStringList{"2"} << "1 2 3 second:2 4"
                                               << QStringList{"3"} << false;
    QTest::newRow("all pages") << QStringList{"second"} << QStringList{""} << "1 2 3 second:1 second:2 second:3 4"
                               << QStringList{"3"} << false;
    QTest::newRow("the same file twice") << QStringList{"second", "second"} << QStringList{"1", "3"}
                                        << "1 2 3 second:1 second:3 4" << QStringList{"3", "3"} << false;
    QTest::newRow("指定页 with empty text") << QStringList{"second"} << QStringList{"-"} << "1 2 3 4"
                                          << QStringList{"3"} << false;
    // A file that does not open shows 0 pages in the table and is named in one message. The other
    // file's page still goes in.
    QTest::newRow("a file that is not OFD") << QStringList{"plain", "second"} << QStringList{"", "1"}
                                           << "1 2 3 second:1 4" << QStringList{"0", "3"} << true;
}

void TestFormPagesMerge::insertDialog()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, ranges);
    QFETCH(QString, order);
    QFETCH(QStringList, pageCounts);
    QFETCH(bool, failureNamed);

    // Both sources are written for every row; plain.ofd holds bytes that are no package at all.
    WriteFile(dir, QStringLiteral("second.ofd"), TextPackage(3, QStringLiteral("B")));
    WriteFile(dir, QStringLiteral("plain.ofd"), QByteArray("not a package"));
    QStringList paths;
    for (const QString& name : files)
        paths << dir.filePath(name + QStringLiteral(".ofd"));
    // The chooser returns the row's files in order, including a file named twice.
    PagesMergeViewBase::SetOfdFileChooser([paths]() { return paths; });

    Organiser org(WriteFile(dir, QStringLiteral("target.ofd"), TextPackage(4, QStringLiteral("A"))));
    org.Select({3});
    QString pageNum;
    bool specified = false, after = false;
    QStringList counts;
    // The runner first records what the organiser preset, then sets each row's range. An empty
    // entry leaves that row on all pages, and "-" gives a specified range with no text.
    FormPagesMerge::SetInsertDialogRunner([&](DialogFileMerge& dialog) {
        pageNum = dialog.GetPageNumText();
        specified = dialog.IsSpecifiedPageChecked();
        after = dialog.IsInsertAfter();
        for (int row = 0; row < dialog.GetFileCount(); ++row) {
            // Column 3 of the table holds each file's page count.
            counts << dialog.GetCellText(row, 3);
            const QString range = ranges.at(row);
            if (!range.isEmpty())
                dialog.GetRangeEditor(row)->SetRangeText(true, range == QLatin1String("-") ? QString() : range);
        }
        return true;
    });
    // Collects the texts of the message boxes shown while it lives.
    ModalAnswers answers;
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_InsertFile;
    org.view->DealViewPageAction(command);

    QCOMPARE(pageNum, QStringLiteral("3"));
    QVERIFY(specified);
    QVERIFY(after);
    QCOMPARE(counts, pageCounts);
    QCOMPARE(org.Order(), order);
    // The document counts as modified only when pages were added; the row with an empty specified
    // range adds none and stays unmodified.
    QCOMPARE(org.status->IsFileModify(), org.view->GetPageCount() != 4);
    // The failure must be the first message, and it must name the full path of the file that did
    // not open.
    const bool named = !answers.messages.isEmpty() && answers.messages.first().contains(QStringLiteral("打开文件失败！"))
        && answers.messages.first().contains(dir.filePath(QStringLiteral("plain.ofd")));
    QCOMPARE(named, failureNamed);
    QCOMPARE(answers.messages.size(), failureNamed ? 1 : 0);
}

void TestFormPagesMerge::fileNamesShowAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << QStringLiteral("<b>甲");
    QTest::newRow("a picture's markup") << QStringLiteral("<img src=dot.png>");
}

// The names of files show as written, never as markup (a picture they name
// is not loaded): under a page inserted from a file, and in the message
// naming a file that did not open.
void TestFormPagesMerge::fileNamesShowAsWritten()
{
    QFETCH(QString, name);
    // Both files carry the markup in their names: one is readable with a single page, and one is
    // no package.
    const QString second = WriteFile(dir, name + QStringLiteral(".ofd"), TextPackage(1, QStringLiteral("B")));
    const QString broken = WriteFile(dir, name + QStringLiteral("坏.ofd"), QByteArray("not a package"));
    PagesMergeViewBase::SetOfdFileChooser([second, broken]() { return QStringList{second, broken}; });
    // Accepting the dialog untouched inserts the readable file's page after the selected first
    // page.
    FormPagesMerge::SetInsertDialogRunner([](DialogFileMerge&) { return true; });
    Organiser org(WriteFile(dir, QStringLiteral("target.ofd"), TextPackage(1, QStringLiteral("A"))));
    org.Select({1});
    ModalAnswers answers;
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_InsertFile;
    org.view->DealViewPageAction(command);
    FormPagesMerge::SetInsertDialogRunner(nullptr);

    QCOMPARE(org.view->GetPageCount(), 2);
    // The label is found by its object name. ShownText::Of turns its text into what its text
    // format displays, so markup read as rich text would not match.
    const QLabel* label = org.view->ShowCell(1)->findChild<QLabel*>(QStringLiteral("labelFileName"));
    QVERIFY(label);
    QCOMPARE(ShownText::Of(label->textFormat(), label->text()), QStringLiteral(" (文件:%1 第 1 页)").arg(name));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().endsWith(broken), qPrintable(answers.messages.first()));
    // The single message box must be set to plain text, so the broken file's name shows as
    // written.
    QCOMPARE(answers.formats, QList<Qt::TextFormat>{Qt::PlainText});
}

void TestFormPagesMerge::insertDialogTableEdits()
{
    // The size splits into binary megabytes, kilobytes and bytes: 1500000 is 1 × 1048576 plus
    // 451424, and 451424 is 440 × 1024 plus 864.
    QCOMPARE(TableMergeFileItem::FileSizeText(1500000), QStringLiteral("1M 440K 864B"));
    QCOMPARE(TableMergeFileItem::FileSizeText(0), QStringLiteral("0M 0K 0B"));

    const QString a = WriteFile(dir, QStringLiteral("a.ofd"), TextPackage(2, QStringLiteral("A")));
    const QString b = WriteFile(dir, QStringLiteral("b.ofd"), TextPackage(3, QStringLiteral("B")));
    DialogFileMerge dialog;
    // A new dialog shows page "0"; a negative page index is raised to the first page.
    QCOMPARE(dialog.GetPageNumText(), QStringLiteral("0"));
    dialog.SetCurrentPageIndex(-5);
    QCOMPARE(dialog.GetPageNumText(), QStringLiteral("1"));
    dialog.AddFiles({a, b});
    // Column 1 holds the file name and column 0 the row number.
    QCOMPARE(dialog.GetCellText(1, 1), QStringLiteral("b.ofd"));
    // A typed range survives moving its file.
    dialog.GetRangeEditor(1)->SetRangeText(true, QStringLiteral("3,1"));
    // MoveDownTableFile(false) moves the selected row up. b.ofd goes from row 1 to row 0, is
    // renumbered "1" and stays selected. Its typed range comes back sorted and 0-based as {0, 2}.
    dialog.SetTableFileSelected(1);
    dialog.MoveDownTableFile(false);
    QCOMPARE(dialog.GetCellText(0, 1), QStringLiteral("b.ofd"));
    QCOMPARE(dialog.GetCellText(0, 0), QStringLiteral("1"));
    QCOMPARE(dialog.GetSelectedRow(), 0);
    QCOMPARE(dialog.GetFileRangeInfo().first()->GetSelectedPageIndex(), QList<int>({0, 2}));
    // At the top a further move changes nothing; removing then takes away the selected b.ofd,
    // leaving a.ofd alone.
    dialog.MoveDownTableFile(false);
    QCOMPARE(dialog.GetCellText(0, 1), QStringLiteral("b.ofd"));
    dialog.RemoveTableFileItem();
    QCOMPARE(dialog.GetFileCount(), 1);
    QCOMPARE(dialog.GetCellText(0, 1), QStringLiteral("a.ofd"));

    struct Place
    {
        int place;
        bool before;
        QString text;
        int side;
        int anchor;
    };
    // Place 0 gives side 0 with anchor 0, before the first page, and place 1 gives side 1 with
    // anchor -1, after the last. Place 2 reads the typed text, trimmed, as a 1-based page, so " 4
    // " gives anchor 3, while "x" gives anchor -1.
    const QList<Place> places = {{0, true, QString(), 0, 0},     {1, false, QString(), 1, -1},
                                 {2, false, QStringLiteral(" 4 "), 1, 3}, {2, true, QStringLiteral("x"), 0, -1}};
    for (const Place& place : places) {
        dialog.SetInsertPlace(place.place, place.before, place.text);
        const QSharedPointer<FileInsertInfo> info = dialog.GetFileInsertInfo();
        QCOMPARE(info->side, place.side);
        QCOMPARE(info->anchor, place.anchor);
    }
}

void TestFormPagesMerge::savesPagesInGridOrder()
{
    const QString second = WriteFile(dir, QStringLiteral("other.ofd"), TextPackage(3, QStringLiteral("B")));
    Organiser org(WriteFile(dir, QStringLiteral("save.ofd"), TextPackage(3, QStringLiteral("A"))));
    PagesMergeViewBase::SetOfdFileChooser([second]() { return QStringList{second}; });
    // Only page 2 of other.ofd is taken, and it goes after the first page, selected since opening.
    FormPagesMerge::SetInsertDialogRunner([](DialogFileMerge& dialog) {
        dialog.GetRangeEditor(0)->SetRangeText(true, QStringLiteral("2"));
        return true;
    });
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_InsertFile;
    org.view->DealViewPageAction(command);
    QCOMPARE(org.Order(), QStringLiteral("1 other:2 2 3"));
    org.Select({1});
    // The same command object is reused with another action.
    command->action = PageMergeAction_MoveLast;
    org.view->DealViewPageAction(command);
    QCOMPARE(org.Order(), QStringLiteral("other:2 2 3 1"));
    QVERIFY(org.status->IsFileModify());

    const QString target = dir.filePath(QStringLiteral("saved.ofd"));
    // A save clears the modified flag and remembers its target in _lastExportPagePath.
    QVERIFY(org.view->PageSave(target));
    QVERIFY(!org.status->IsFileModify());
    QCOMPARE(_lastExportPagePath, target);
    const QByteArray saved = ReadFile(target);
    QCOMPARE(PackageTexts(saved), QStringLiteral("B2 A2 A3 A1"));
    QStringList problems;
    QVERIFY2(PackageIntegrity::Check(saved, problems), qPrintable(problems.join('\n')));
}

void TestFormPagesMerge::saveKeepsTheArchiveTypeAndVersions_data()
{
    QTest::addColumn<bool>("insert");
    QTest::newRow("a page inserted from another file, an archive") << true;
    // A version naming its own file, the current Document.xml and page 1.
    QTest::newRow("第1页 → 尾页, a version of the current files") << false;
}

// An archive with a page inserted from another file keeps saying it is
// one, and keeps its versions; a document whose first page is moved to the
// end keeps every file its versions name as it was, and its pages go in
// their new order.
void TestFormPagesMerge::saveKeepsTheArchiveTypeAndVersions()
{
    QFETCH(bool, insert);
    // The row chooses the package: either an archive with versions that gets a page inserted, or
    // one whose versions name the current files, which is reordered instead.
    const QByteArray source = ZipBuilder::ZipMap(insert ? HostileFixture::ArchiveWithVersions()
                                                        : HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("/")));
    Organiser org(WriteFile(dir, QStringLiteral("archive.ofd"), source));
    auto command = QSharedPointer<PageMergeAction>::create();
    if (insert) {
        const QString second = WriteFile(dir, QStringLiteral("other.ofd"), TextPackage(1, QStringLiteral("B")));
        PagesMergeViewBase::SetOfdFileChooser([second]() { return QStringList{second}; });
        FormPagesMerge::SetInsertDialogRunner([](DialogFileMerge&) { return true; });
        command->action = PageMergeAction_InsertFile;
    } else {
        org.Select({1});
        command->action = PageMergeAction_MoveLast;
    }
    org.view->DealViewPageAction(command);
    // Insertion goes after the selected first page; moving the first of two pages to the end gives
    // "2 1".
    QCOMPARE(org.Order(), insert ? QStringLiteral("1 other:1") : QStringLiteral("2 1"));

    const QString target = dir.filePath(QStringLiteral("saved-archive.ofd"));
    QVERIFY(org.view->PageSave(target));
    const QByteArray saved = ReadFile(target);
    const QString lost =
        insert ? HostileFixture::LostOfArchive(saved) : HostileFixture::LostOfVersions(source, saved);
    QVERIFY2(lost.isEmpty(), qPrintable(lost));
    // The archive row ends here; only the reordered row checks how its pages draw.
    if (insert)
        return;
    // Blue, then red, as moved.
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(saved);
    QCOMPARE(reopened->GetPageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QImage image = OfdPageRender::RenderImage(reopened, reopened->GetPageId(i), PagePixels::Param());
        // The first page drew red and the second blue; after the move, the saved first page must
        // draw blue at the point (20, 20).
        QCOMPARE(PagePixels::NameAt(image, 20, 20), i == 0 ? QStringLiteral("blue") : QStringLiteral("red"));
    }
}

// The thumbnails show what the resources a page names itself draw, and a
// save of the pages in another order keeps each picture and text with its
// page, holding none of the parts the thumbnails read.
void TestFormPagesMerge::pageResourcesShowAndSave()
{
    Organiser org(WriteFile(dir, QStringLiteral("own.ofd"), PageResFixture::Zip()));
    org.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(org.view.get()));
    // The picture box is given in page units; dividing by 100 and 60 below turns its centre into a
    // fraction of the thumbnail's width and height.
    const QPointF picture = PageResFixture::PictureBox().center();
    const QStringList colours = {QStringLiteral("red"), QStringLiteral("blue")};
    for (int i = 0; i < 2; ++i) {
        MergePageView* page = org.view->ShowCell(i)->GetPageView();
        // Thumbnails are drawn after the window shows, so each one is awaited before grabbing.
        QTRY_VERIFY(page->HasPageImage());
        const QImage shown = page->grab().toImage();
        QCOMPARE(PagePixels::ColorName(shown.pixelColor(int(shown.width() * picture.x() / 100),
                                                        int(shown.height() * picture.y() / 60))),
                 colours[i]);
    }

    org.Select({1});
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_MoveLast;
    org.view->DealViewPageAction(command);
    QCOMPARE(org.Order(), QStringLiteral("2 1"));
    // The part read for the first page is kept for the next that names it;
    // the save reads the package itself and lets it go.
    QCOMPARE(org.document->GetPageResPartsHeld(), 1);
    const QString target = dir.filePath(QStringLiteral("own saved.ofd"));
    QVERIFY(org.view->PageSave(target));
    QCOMPARE(org.document->GetPageResPartsHeld(), 0);
    const QByteArray saved = ReadFile(target);
    QStringList problems;
    QVERIFY2(PackageIntegrity::Check(saved, problems), qPrintable(problems.join('\n')));
    // The page now first has no text, so the join leaves a space in front of the other page's
    // "Own".
    QCOMPARE(PackageTexts(saved), QStringLiteral(" Own"));
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(saved);
    for (int i = 0; i < 2; ++i) {
        const QImage image = OfdPageRender::RenderImage(reopened, reopened->GetPageId(i), PagePixels::Param());
        // The two pages were swapped, so saved page i carries the picture of original page 1 - i.
        QCOMPARE(PagePixels::NameAt(image, picture.x(), picture.y()), colours[1 - i]);
    }
}

void TestFormPagesMerge::failedSaveKeepsTheFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    // Said before anything is asked or written.
    QTest::newRow("no pages left") << "empty" << "错误:没有可保存的页面，未保存。";
    QTest::newRow("the file cannot be written") << "unwritable" << "错误:保存到文件失败!\n文件超过了系统允许的大小。";
    QTest::newRow("saved as a pipe") << "pipe" << "错误:保存到文件失败!\n目标是一个管道，不是普通文件。";
}

void TestFormPagesMerge::failedSaveKeepsTheFile()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);
    // Each cause gets its own file, named after the cause, so the leftover check at the end sees
    // only that row's files.
    const QString path = WriteFile(dir, QStringLiteral("keep-%1.ofd").arg(cause), TextPackage(3, QStringLiteral("A")));
    Organiser org(path);
    // Moving the first page to the end makes the document modified, so there is something to save.
    org.Select({1});
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_MoveLast;
    org.view->DealViewPageAction(command);
    if (cause == QLatin1String("empty")) {
        // For the "empty" row every page is deleted, leaving nothing to write.
        org.Select({1, 2, 3});
        org.Menu(MenuActionType_Delete, 1);
        QCOMPARE(org.view->GetPageCount(), 0);
    }
    QVERIFY(org.status->IsFileModify());
    const QByteArray before = ReadFile(path);

    // Saved as a pipe: the pipe stays one, and is never opened.
    const QString pipe = dir.filePath(QStringLiteral("keep-pipe-target"));
    if (cause == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ModalAnswers answers;
    {
        // Writes fail as on a full disk.
        std::unique_ptr<FileSizeLimit> full;
        // The limit lasts only while full exists; the block ends before the checks, so later reads
        // and the removal are not limited.
        if (cause == QLatin1String("unwritable"))
            full.reset(new FileSizeLimit(1000));
        // The pipe row saves to the pipe; the other rows save over the document's own file.
        QVERIFY(!org.view->PageSave(cause == QLatin1String("pipe") ? pipe : path));
    }
    if (cause == QLatin1String("pipe")) {
        struct stat status;
        // stat must still find a FIFO, so the save did not replace it with a regular file.
        QVERIFY(stat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
        // Removed before the count below, whose pattern keep-pipe* would otherwise match the pipe
        // too.
        QVERIFY(QFile::remove(pipe));
    }
    // The file keeps its bytes and the document stays modified, so nothing is lost.
    QCOMPARE(ReadFile(path), before);
    QVERIFY(org.status->IsFileModify());
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().startsWith(message), qPrintable(answers.messages.first()));
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("keep-%1*").arg(cause)}, QDir::Files | QDir::Hidden).size(), 1);
}

void TestFormPagesMerge::signedDocumentAsksBeforeSaving()
{
    const QString path = WriteFile(dir, QStringLiteral("signed.ofd"), SignedPackage(2));
    Organiser org(path);
    // Moving page 2 to the front gives a change to save.
    org.Select({2});
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_MoveFirst;
    org.view->DealViewPageAction(command);
    const QByteArray before = ReadFile(path);
    {
        // This instance declines the warning, so the save is refused: the file keeps its bytes and
        // the document stays modified.
        ModalAnswers declined;
        QVERIFY(!org.view->PageSave(path));
        QCOMPARE(declined.messages,
                 QStringList{QStringLiteral("警告:保存后文档中的签章将失效，是否继续保存？")});
        QCOMPARE(ReadFile(path), before);
        QVERIFY(org.status->IsFileModify());
    }
    ModalAnswers agreed;
    // Each modal widget is handed here as it shows; a message box gets its Yes button clicked, so
    // the save goes on.
    agreed.onModal = [](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Yes)->click();
    };
    QVERIFY(org.view->PageSave(path));
    QCOMPARE(PackageTexts(ReadFile(path)), QStringLiteral("S2 S1"));
}

void TestFormPagesMerge::rotationShowsOnlyAndSavesTheSamePages()
{
    Organiser org(WriteFile(dir, QStringLiteral("rotate.ofd"), TextPackage(3, QStringLiteral("A"))));
    org.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(org.view.get()));
    // A page that is not square lets the turned picture show as the transposed size.
    const QSize upright = org.view->ShowCell(0)->GetPageView()->size();
    QVERIFY(upright.width() != upright.height());
    const QString plain = dir.filePath(QStringLiteral("rotate-plain.ofd"));
    // Saved before turning, as the reference for the save after turning.
    QVERIFY(org.view->PageSave(plain));

    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_RotateLeft;
    org.view->DealViewPageAction(command);
    // Turning left from 0 reads 270, and every page and cell takes the view's angle.
    QCOMPARE(org.view->GetRotation(), 270);
    for (int i = 0; i < org.view->GetPageCount(); ++i) {
        QCOMPARE(org.view->GetPageRotation(i), 270);
        FormMergeItem* cell = org.view->ShowCell(i);
        QCOMPARE(cell->GetRotationDegree(), 270);
        QCOMPARE(cell->GetPageView()->size(), upright.transposed());
        // The turned page fits its cell.
        QTRY_COMPARE(cell->size(), cell->sizeHint());
    }
    // Turning only changes how pages show: the document stays unmodified, and the save after
    // turning has the same texts and byte size as the save before.
    QVERIFY(!org.status->IsFileModify());
    const QString turned = dir.filePath(QStringLiteral("rotate-turned.ofd"));
    QVERIFY(org.view->PageSave(turned));
    QCOMPARE(PackageTexts(ReadFile(turned)), PackageTexts(ReadFile(plain)));
    QCOMPARE(ReadFile(turned).size(), ReadFile(plain).size());

    // Pages added later come upright; a full turn right reads 360.
    const QString other = WriteFile(dir, QStringLiteral("upright.ofd"), TextPackage(1, QStringLiteral("U")));
    // The page added here is checked at index 3, after the three turned pages, where a default
    // FileInsertInfo puts it.
    auto range = QSharedPointer<FileRangeInfo>::create();
    range->filePath = other;
    range->fileData = ReadFile(other);
    range->pageCount = 1;
    org.view->AddPagesFromFile(FileInsertInfo(), {range});
    QCOMPARE(org.view->GetPageRotation(3), 0);
    QCOMPARE(org.view->ShowCell(3)->GetRotationDegree(), 0);
    command->action = PageMergeAction_RotateRight;
    org.view->DealViewPageAction(command);
    // Turning right from 270 adds 90 and reads 360 rather than 0, and the page view is back at its
    // upright size.
    QCOMPARE(org.view->GetRotation(), 360);
    QCOMPARE(org.view->ShowCell(0)->GetPageView()->size(), upright);
}

void TestFormPagesMerge::picturesOnlyNearTheView()
{
    Organiser org(WriteFile(dir, QStringLiteral("long.ofd"), TextPackage(200, QStringLiteral("L"))));
    org.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(org.view.get()));
    // Counts are read only once the view has no pending messages left to handle.
    QTRY_VERIFY(!org.view->HasPendingMessages());
    const int first = org.view->GetPageImageCount();
    QVERIFY(first > 0);
    // Of 200 pages, fewer than 40 have pictures: those near the first screen.
    QVERIFY2(first < 40, qPrintable(QString::number(first)));
    QVERIFY(org.view->GetCell(0)->GetPageView()->HasPageImage());
    // Cells only for the rows near the view: a few rows' worth, wherever
    // the view is.
    QVERIFY2(org.view->findChildren<FormMergeItem*>().size() < 30,
             qPrintable(QString::number(org.view->findChildren<FormMergeItem*>().size())));

    QScrollBar* bar = org.view->GetScrollArea()->verticalScrollBar();
    // Stepping one page of the scroll bar at a time visits every part of the grid.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        // Every page in view has a cell, placed where the grid has it.
        for (FormMergeItem* cell : org.view->GetVisiblePage()) {
            const int position = cell->GetIndexOfMergeFile();
            // A reused cell must hold the page of its position, sit in that position's rectangle
            // and carry its number.
            QCOMPARE(cell->GetPageParam(), org.view->GetPage(position));
            QCOMPARE(cell->geometry(), org.view->GetCellRect(position));
            QCOMPARE(cell->GetNameText(), QStringLiteral("第 %1 页").arg(position + 1));
        }
    }
    bar->setValue(bar->maximum());
    const int last = org.view->GetPageCount() - 1;
    // The last cell and its picture come after the scroll, so the test waits for both.
    QTRY_VERIFY(org.view->GetCell(last) != nullptr && org.view->GetCell(last)->GetPageView()->HasPageImage());
    // The first rows' cells serve the rows in view now, and took no picture
    // along.
    QVERIFY(org.view->GetCell(0) == nullptr);
    QVERIFY2(org.view->findChildren<FormMergeItem*>().size() < 30,
             qPrintable(QString::number(org.view->findChildren<FormMergeItem*>().size())));
    QVERIFY2(org.view->GetPageImageCount() < 60, qPrintable(QString::number(org.view->GetPageImageCount())));
    // The scenes built for pictures let their items go again.
    int built = 0;
    for (const QSharedPointer<PageItemParam>& page : org.view->GetPages())
        built += page->scene->IsBuilt() ? 1 : 0;
    QCOMPARE(built, 0);
}

void TestFormPagesMerge::gridFitsItsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // One column wider than the view: it scrolls sideways.
    QTest::addColumn<bool>("scrolls");
    // A4 pages: a cell is about 410 pixels wide.
    QTest::newRow("room for four") << 1800 << 4 << false;
    // Four cells of about 410 need 1640 pixels before any gap, more than 1560, so three columns
    // remain.
    QTest::newRow("a 1600 window's organiser") << 1560 << 3 << false;
    QTest::newRow("two") << 1000 << 2 << false;
    QTest::newRow("one") << 500 << 1 << false;
    // At 300 not even one cell of about 410 fits, so the single column scrolls sideways.
    QTest::newRow("not even one") << 300 << 1 << true;
}

void TestFormPagesMerge::gridFitsItsWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(bool, scrolls);
    // Seven A4 pages make a second row even at four columns, so the row checks below meet both
    // cases.
    const QList<QSizeF> a4 = QVector<QSizeF>(7, QSizeF(210, 297)).toList();
    Organiser org(WriteFile(dir, QStringLiteral("fit.ofd"), SizedPages::Package(a4)));
    // Shown narrow, then made as wide as the row says: the grid follows.
    org.view->resize(2400, 900);
    org.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(org.view.get()));
    // Even at 2400, room for five cells of about 410, the grid has four columns.
    QCOMPARE(org.view->GetColumnCount(), 4);
    org.view->resize(width, 900);
    // The column count follows the resize only after layout, so the test waits for it.
    QTRY_COMPARE(org.view->GetColumnCount(), columns);

    QScrollArea* area = org.view->GetScrollArea();
    QWidget* viewport = area->viewport();
    QCOMPARE(area->horizontalScrollBar()->isVisible(), scrolls);
    const QList<FormMergeItem*> cells = org.view->GetVisiblePage();
    QVERIFY(!cells.isEmpty());
    for (FormMergeItem* cell : cells) {
        const int position = cell->GetIndexOfMergeFile();
        // The cell's own layout has the room it asks for: no label cut.
        QCOMPARE(cell->size(), cell->sizeHint());
        // Whole in the view, or within the content the view scrolls over.
        const QRect inView(cell->mapTo(viewport, QPoint(0, 0)), cell->size());
        if (!scrolls)
            QVERIFY2(inView.left() >= 0 && inView.right() < viewport->width(),
                     qPrintable(QStringLiteral("page %1 at %2..%3 of %4")
                                    .arg(position + 1).arg(inView.left()).arg(inView.right()).arg(viewport->width())));
        else
            QVERIFY(cell->geometry().left() >= 0 && cell->geometry().right() < org.view->GetContentWidget()->width());
        // Cells of a row side by side, rows one under the other.
        if (FormMergeItem* next = org.view->GetCell(position + 1)) {
            // A cell is not the last of its row when position % columns + 1 is under columns. With
            // three columns, position 2 gives 2 % 3 + 1 = 3, which is not under 3, so the next
            // cell must lie below it.
            if (position % columns + 1 < columns)
                QVERIFY(next->x() > cell->geometry().right());
            else
                QVERIFY(next->y() > cell->geometry().bottom());
        }
    }
}

namespace {

// A click with the left button on the picture of the page at position,
// scrolled into view first.
void ClickCell(FormPagesMerge& view, int position, Qt::KeyboardModifiers modifiers)
{
    // Unlike PressOn, this clicks the centre of the page picture through QTest's mouse events.
    MergePageView* picture = view.ShowCell(position)->GetPageView();
    QTest::mouseClick(picture, Qt::LeftButton, modifiers, picture->rect().center());
}

// The page's context menu, opened with the right button, and its entry of
// that text chosen with the keys; the entries offered.
QStringList ChooseFromMenu(FormPagesMerge& view, int position, const QString& entry)
{
    QStringList offered;
    // The right click runs the menu modally and returns only when it closes, so this timer is
    // queued first. It waits for the open menu, records its entries, makes the named entry active
    // and presses Return. If no menu opens in time, offered stays empty.
    QTimer::singleShot(0, [&offered, entry] {
        QMenu* menu = nullptr;
        if (!QTest::qWaitFor([&menu] { return (menu = SceneMouse::OpenMenu()) != nullptr; }))
            return;
        offered = SceneMouse::MenuTexts(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == entry)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    MergePageView* picture = view.ShowCell(position)->GetPageView();
    // Returns after the menu has closed, with the entries the timer recorded.
    QTest::mouseClick(picture, Qt::RightButton, Qt::NoModifier, picture->rect().center());
    return offered;
}

// The first numbers of the organiser's order.
QString Leading(const Organiser& org, int count)
{
    // Sections 0 to count - 1 of the space-separated order.
    return org.Order().section(QLatin1Char(' '), 0, count - 1);
}

} // namespace

// Two hundred pages: cells exist only near the view and serve other pages
// as it scrolls, while the selection, the clipboard and drags belong to the
// pages: made with the mouse and keys here and there, they hold wherever
// the view goes.
void TestFormPagesMerge::longGridKeepsItsStateOffTheCells()
{
    Organiser org(WriteFile(dir, QStringLiteral("two-hundred.ofd"), TextPackage(200, QStringLiteral("L"))));
    FormPagesMerge& view = *org.view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar* bar = view.GetScrollArea()->verticalScrollBar();

    // A click selects the second page, then the grid scrolls to its end, where no cell shows that
    // page.
    ClickCell(view, 1, Qt::NoModifier);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(view.GetCell(1) == nullptr);
    // Ctrl-clicking the last page adds it to a selection that is held by the pages, though the
    // second page has no cell now.
    ClickCell(view, 199, Qt::ControlModifier);
    QCOMPARE(SelectedPositions(view), QList<int>({2, 200}));
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    // Whichever cell shows the second page now shows it selected, and the
    // cell that showed it before shows another page unselected.
    QVERIFY(view.GetCell(1)->IsSelected());
    // The first and third cells show unselected pages.
    QVERIFY(!view.GetCell(0)->IsSelected());
    QVERIFY(!view.GetCell(2)->IsSelected());

    // Cut down at the end, pasted at the top.
    QCOMPARE(ChooseFromMenu(view, 199, QStringLiteral("剪切")), QStringList({"复制", "剪切", "删除"}));
    QCOMPARE(view.GetPageCount(), 198);
    // The first page is not selected, so its menu holds only the paste entries. Pasting after it
    // puts both cut pages there in their order, "1 2 200 3 4", and leaves nothing selected.
    QCOMPARE(ChooseFromMenu(view, 0, QStringLiteral("粘贴--本页之后")),
             QStringList({"粘贴--本页之前", "粘贴--本页之后", "粘贴--替换本页"}));
    QCOMPARE(Leading(org, 5), QStringLiteral("1 2 200 3 4"));
    QCOMPARE(view.GetPageCount(), 200);
    QCOMPARE(SelectedPositions(view), QList<int>());
    QVERIFY(org.status->IsFileModify());

    // The first page dragged onto the right half of the fourth.
    MouseDrag drag;
    // The drag starts at (20,20) on the first page's picture.
    QVERIFY(drag.Start(view.ShowCell(0)->GetPageView(), QPoint(20, 20)));
    FormMergeItem* fourth = view.GetCell(3);
    // Three quarters across the fourth cell, which shows page 3, is its right half, so page 1 goes
    // after page 3: "2 200 3 1 4". The labels still count positions 1 to 5.
    QVERIFY(drag.Drop(fourth, QPoint(fourth->width() * 3 / 4, fourth->height() / 2)));
    QCOMPARE(Leading(org, 5), QStringLiteral("2 200 3 1 4"));
    QCOMPARE(org.Names().mid(0, 5), NumberedNames(5));
    // The last page, never in view since the paste, is where it belongs.
    QCOMPARE(view.ShowCell(199)->GetFileNameText(), QStringLiteral(" (文件:two-hundred 第 199 页)"));
    QCOMPARE(view.GetCell(199)->GetNameText(), QStringLiteral("第 200 页"));
}

void TestFormPagesMerge::leavingGivesTheGridOrder()
{
    const QString other = WriteFile(dir, QStringLiteral("leave-other.ofd"), TextPackage(2, QStringLiteral("B")));
    Organiser org(WriteFile(dir, QStringLiteral("leave.ofd"), TextPackage(3, QStringLiteral("A"))));
    auto range = QSharedPointer<FileRangeInfo>::create();
    range->filePath = other;
    range->fileData = ReadFile(other);
    range->pageCount = 2;
    FileInsertInfo info;
    info.side = 0;
    info.anchor = 0;
    // Both pages of the other file go before the first page: "leave-other:1 leave-other:2 1 2 3".
    org.view->AddPagesFromFile(info, {range});
    org.Select({3});
    // Position 3 holds page 1 of the tab's file; its copy is pasted after position 5, the last.
    org.Menu(MenuActionType_Copy, 3);
    org.Menu(MenuActionType_PasteAfter, 5);
    QCOMPARE(org.Order(), QStringLiteral("leave-other:1 leave-other:2 1 2 3 1"));

    const QSharedPointer<OfdFileManageInfoGroup> group = org.view->GetFileManageGroup();
    // One entry per source file, so the pasted copy adds no entry of its own.
    QCOMPARE(group->GetFileManageInfoGroup().size(), 2);
    // The document of the tab's pages, then the inserted file; the pasted
    // copy has a scene of its own.
    QCOMPARE(group->GetFileManageInfoGroup().at(1)->GetFileManage(),
             QSharedPointer<OfdFileManageBase>(org.document));
    // Four scenes: the three pages of the tab's file and the pasted copy.
    QCOMPARE(group->GetFileManageInfoGroup().at(1)->GetPageScenes().size(), 4);
    // The pages the merge engine asks for by their place in the grid, the
    // pasted copy included.
    QCOMPARE(org.view->GetListedPageScene(2), org.view->GetPage(2)->scene);
    QCOMPARE(org.view->GetListedPageScene(5), org.view->GetPage(5)->scene);
    QVERIFY(org.view->GetPage(5)->scene != org.view->GetPage(2)->scene);
    // Positions run from 0 to 5, so 6 is past the end and gives no scene.
    QVERIFY(org.view->GetListedPageScene(6).isNull());
}

// A pasted page shows what its page showed when it was copied, and from
// then on has annotations of its own: deleting all of the copy's leaves the
// page's, and the save writes each page with its own, in parts of their own.
void TestFormPagesMerge::pastedPageHasAnnotationsOfItsOwn()
{
    Organiser org(WriteFile(dir, QStringLiteral("annotated.ofd"), AnnotatedPackage()));
    // An annotation drawn on the first page in the reading view.
    const QSharedPointer<OfdPageScene> page = org.view->GetPage(0)->scene;
    // The page's scene is built so its layer manager can take a new annotation.
    page->TryCreateScene(true);
    DrawnSquare* drawn = new DrawnSquare;
    // The ID is numbered by the document, like the other IDs it hands out.
    drawn->SetId(org.document->CreateNextId());
    page->GetLayerManage()->AddNewAnnot(drawn);

    // The first cell is selected before copying, so the copy takes it.
    org.Select({1});
    org.Menu(MenuActionType_Copy, 1);
    org.Menu(MenuActionType_PasteAfter, 1);
    QCOMPARE(org.Order(), QStringLiteral("1 1 2"));
    // The pasted page has a scene of its own that holds both the file's annotation and the drawn
    // one.
    const QSharedPointer<OfdPageScene> copy = org.view->GetPage(1)->scene;
    QVERIFY(copy != page);
    QCOMPARE(copy->GetOldAnnot().size() + copy->GetNewAnnot().size(), 2);
    QCOMPARE(copy->CreateOfdAnnotData()->GetItems().size(), 2);
    int shown = 0;
    // Counts the scene's graphics items on the annotation layer, to see both annotations drawn as
    // well as listed.
    for (QGraphicsItem* item : copy->items()) {
        const OfdGraphicsItem* drawnItem = qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject());
        shown += drawnItem != nullptr && drawnItem->GetLayerType() == OfdItemLayerType_Annot ? 1 : 0;
    }
    QCOMPARE(shown, 2);

    // 删除该页所有批注 on the copy.
    auto deleteAll = QSharedPointer<AnnotItemChangeInfo>::create();
    deleteAll->action = AnnotItemChangeInfo::Action_Delete;
    deleteAll->page = copy->CreateOfdAnnotData();
    copy->DealAnnotItemChanged(deleteAll);
    QVERIFY(copy->GetOldAnnot().isEmpty() && copy->GetNewAnnot().isEmpty());
    // The original page keeps both its file annotation and its drawn one.
    QCOMPARE(page->GetOldAnnot().size(), 1);
    QCOMPARE(page->GetNewAnnot().size(), 1);

    QByteArray saved;
    QCOMPARE(SaveWhole(*org.view, dir.filePath(QStringLiteral("annotated saved.ofd")), saved), QString());
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(saved);
    QCOMPARE(reopened->GetPageCount(), 3);
    // The first page saves both of its annotations and the copy none; the copy's content goes into
    // a part of its own.
    QCOMPARE(AnnotsOnPage(reopened, 0), 2);
    QCOMPARE(AnnotsOnPage(reopened, 1), 0);
    QCOMPARE(AnnotsOnPage(reopened, 2), 0);
    QVERIFY(reopened->GetPageInfo(0)->contentPath != reopened->GetPageInfo(1)->contentPath);
    QCOMPARE(PackageTexts(saved), QStringLiteral("N1 N1 N2"));
}

namespace {

// A drag over the organiser at a point of a thumbnail (its left or right
// half, or outside it by dx) or nowhere near one; true when accepted.
bool DragTo(FormPagesMerge& view, const QPoint& at, const QMimeData& mime, bool drop)
{
    // As a drag arrives: entering makes the organiser the drag's target.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Events are sent in the order a real drag delivers them. If enter is refused, the organiser
    // never becomes the target, so nothing more is sent.
    QApplication::sendEvent(&view, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    // With drop false the drag only hovers and the move's answer is the result; dropTargets uses
    // this to look at the drop line.
    if (!move.isAccepted() || !drop)
        return move.isAccepted();
    QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dropped);
    return dropped.isAccepted();
}

// The same with a payload alone, as programs that carry no package drag.
bool DragTo(FormPagesMerge& view, const QPoint& at, const QByteArray& payload, bool drop)
{
    QMimeData mime;
    // Only the page payload format is set, with no package format, as the file-only rows of
    // dragPayload need.
    mime.setData(DragDataInfo::DataFormate, payload);
    return DragTo(view, at, mime, drop);
}

// The colour at the middle of each drop line shown, as the organiser
// paints it.
QList<QColor> ShownDropLineColours(FormPagesMerge& view)
{
    QList<QColor> colours;
    // The organiser is grabbed once, and each visible line's centre is mapped into its coordinates
    // to read the colour there.
    const QImage picture = view.grab().toImage();
    for (FormDropLine* line : view.findChildren<FormDropLine*>()) {
        if (line->isVisible())
            colours << picture.pixelColor(line->mapTo(&view, line->rect().center()));
    }
    return colours;
}

// Position and origin are written as separate fields; dragPayload reads them back as set.
QByteArray Payload(const QString& file, int position, int origin, const QString& sender)
{
    DragDataInfo info;
    info.SetFileName(file);
    info.SetPageIndex(position);
    info.SetPageIndexOrigin(origin);
    info.SetSender(sender);
    return info.CreateData();
}

} // namespace

void TestFormPagesMerge::dropTargets_data()
{
    QTest::addColumn<int>("pages");
    // Where the third thumbnail is dragged: a thumbnail position and
    // "left" or "right" half, "rowgap" under the first row, "far" right of
    // the grid.
    QTest::addColumn<int>("over");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("order");

    // A drop on the right half of the second page or the left half of the fourth would put page 3
    // back where it is, so both are refused, as is a drop over itself. The right half of the fifth
    // puts it after page 5: "1 2 4 5 3 6".
    QTest::newRow("right half of the second") << 6 << 2 << "right" << false << "1 2 3 4 5 6";
    QTest::newRow("over itself") << 6 << 3 << "left" << false << "1 2 3 4 5 6";
    QTest::newRow("left half of the fourth") << 6 << 4 << "left" << false << "1 2 3 4 5 6";
    QTest::newRow("gap after the fifth") << 6 << 5 << "right" << true << "1 2 4 5 3 6";
    QTest::newRow("before the first") << 6 << 1 << "left" << true << "3 1 2 4 5 6";
    QTest::newRow("between the rows") << 6 << 1 << "rowgap" << false << "1 2 3 4 5 6";
    QTest::newRow("far from any page") << 6 << 4 << "far" << false << "1 2 3 4 5 6";
}

void TestFormPagesMerge::dropTargets()
{
    QFETCH(int, pages);
    QFETCH(int, over);
    QFETCH(QString, where);
    QFETCH(bool, accepted);
    QFETCH(QString, order);

    Organiser org(WriteFile(dir, QStringLiteral("drag.ofd"), TextPackage(pages, QStringLiteral("A"))));
    org.view->resize(1800, 1200);
    org.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(org.view.get()));
    FormMergeItem* target = org.view->GetCell(over - 1);
    const QRect box(target->mapTo(org.view.get(), QPoint(0, 0)), target->size());
    // "rowgap" is 5 pixels under the first cell, between the rows. "far" is 200 pixels right of
    // the fourth cell, the last of a four-column row at this width.
    QPoint at = where == QLatin1String("left") ? QPoint(box.left() + box.width() / 4, box.center().y())
        : where == QLatin1String("right")      ? QPoint(box.right() - box.width() / 4, box.center().y())
        : where == QLatin1String("rowgap")     ? QPoint(box.center().x(), box.bottom() + 5)
                                               : QPoint(box.right() + 200, box.center().y());
    // The payload names this organiser's file and its third page, index 2 in both fields, with
    // this view's instance id as sender, so it reads as a drag from within the organiser.
    const QByteArray payload = Payload(org.path, 2, 2, org.view->GetInstanceId());
    // While the page hovers, a drop line is shown, and shown red.
    QCOMPARE(DragTo(*org.view, at, payload, false), accepted);
    QCOMPARE(ShownDropLineColours(*org.view), accepted ? QList<QColor>{FormDropLine::Colour()} : QList<QColor>());
    // The drag goes elsewhere without dropping: no line stays behind, and
    // nothing moved. The leave comes to the widget the drag entered last:
    // the organiser, a thumbnail or its page picture.
    const QList<QWidget*> leaving{org.view.get(), target, target->GetPageView()};
    // Each pass drags over the grid again, then sends the leave to another widget. Whichever
    // widget receives it, the line must go and the drop target must reset to -1.
    for (QWidget* receiver : leaving) {
        QCOMPARE(DragTo(*org.view, at, payload, false), accepted);
        QDragLeaveEvent leave;
        QApplication::sendEvent(receiver, &leave);
        QCOMPARE(ShownDropLineColours(*org.view), QList<QColor>());
        QCOMPARE(org.view->GetDropMergeItem(), -1);
    }
    QCOMPARE(org.Order(), QStringLiteral("1 2 3 4 5 6"));
    QCOMPARE(DragTo(*org.view, at, payload, true), accepted);
    QCOMPARE(org.Order(), order);
    // Only an accepted drop marks the document modified.
    QCOMPARE(org.status->IsFileModify(), accepted);
    QCOMPARE(org.Names(), NumberedNames(pages));
    // After the drop, no drop line stays visible at any position.
    for (int i = 0; i < pages; ++i)
        QVERIFY(!org.view->IsLineVisible(i));
}

void TestFormPagesMerge::dragPayload_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("order");
    // The pages' texts once saved.
    QTest::addColumn<QString>("saved");
    // The first line of each message.
    QTest::addColumn<QStringList>("said");

    // Every drop lands at the right of the first cell, so a page that comes in goes after page 1.
    const QStringList cannotOpen{QStringLiteral("打开文件失败！")};
    // A drag that names the file only, as programs that carry no package
    // send it: the page is read from that file.
    QTest::newRow("a page of another file is copied") << "other" << "1 other-drag:2 2 3" << "A1 B2 A2 A3" << QStringList();
    // Same path as the organiser's file but a foreign sender, so page 3 is copied rather than
    // moved: "1 3 2 3".
    QTest::newRow("the same file from another organiser is copied")
        << "twin" << "1 3 2 3" << "A1 A3 A2 A3" << QStringList();
    // Origin 5 lies past the two-page file: the drop is taken, but nothing is added and nothing is
    // said.
    QTest::newRow("a page beyond the file") << "beyond" << "1 2 3" << "A1 A2 A3" << QStringList();
    QTest::newRow("a file that is gone") << "gone" << "1 2 3" << "A1 A2 A3" << cannotOpen;
    QTest::newRow("a truncated payload") << "truncated" << "1 2 3" << "A1 A2 A3" << cannotOpen;
    // A drag that carries the package the dragging window holds: the page
    // comes from it, whatever the disk holds under the name it gives.
    QTest::newRow("a carried package, another file of its name on disk")
        << "carried" << "1 other-drag:2 2 3" << "A1 C2 A2 A3" << QStringList();
    QTest::newRow("a carried package, no file of its name on disk")
        << "carried, gone" << "1 gone:2 2 3" << "A1 C2 A2 A3" << QStringList();
    const QStringList unreadable{FormPagesMerge::DraggedPageUnreadableText()};
    QTest::newRow("a package that did not come over") << "empty package" << "1 2 3" << "A1 A2 A3" << unreadable;
    QTest::newRow("a carried package without that page") << "carried, beyond" << "1 2 3" << "A1 A2 A3" << unreadable;
    QTest::newRow("a carried package that is no package") << "carried, broken" << "1 2 3" << "A1 A2 A3" << unreadable;
    // Past what another program can be passed at once.
    QTest::newRow("a package too large to pass from another program")
        << "too large" << "1 2 3" << "A1 A2 A3" << QStringList{FormPagesMerge::DraggedDocumentTooLargeText()};
    QTest::newRow("a package too large to pass, from this program")
        << "too large, this program" << "1 other-drag:2 2 3" << "A1 C2 A2 A3" << QStringList();
}

void TestFormPagesMerge::dragPayload()
{
    QFETCH(QString, kind);
    QFETCH(QString, order);
    QFETCH(QString, saved);
    QFETCH(QStringList, said);

    // The fields come back as written; a payload without the sender reads
    // as the three fields alone.
    const QByteArray full = Payload(QStringLiteral("/x/年.ofd"), 4, 7, QStringLiteral("me"));
    DragDataInfo back;
    back.SetData(full);
    QCOMPARE(back.GetFileName(), QStringLiteral("/x/年.ofd"));
    QCOMPARE(back.GetPageIndex(), 4);
    QCOMPARE(back.GetPageIndexOrigin(), 7);
    QCOMPARE(back.GetSender(), QStringLiteral("me"));
    // -1 means no package is carried.
    QCOMPARE(back.GetPackageSize(), qint64(-1));
    // One that carries a package gives its size.
    DragDataInfo sized;
    sized.SetPackage("12345");
    back.SetData(sized.CreateData());
    QCOMPARE(back.GetPackageSize(), qint64(5));

    const QString other = WriteFile(dir, QStringLiteral("other-drag.ofd"), TextPackage(2, QStringLiteral("B")));
    const QString gone = dir.filePath(QStringLiteral("gone.ofd"));
    Organiser org(WriteFile(dir, QStringLiteral("drop.ofd"), TextPackage(3, QStringLiteral("A"))));
    org.view->resize(1800, 1200);
    org.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(org.view.get()));
    QMimeData mime;
    if (kind == QLatin1String("other"))
        mime.setData(DragDataInfo::DataFormate, Payload(other, 1, 1, QStringLiteral("elsewhere")));
    else if (kind == QLatin1String("twin"))
        mime.setData(DragDataInfo::DataFormate, Payload(org.path, 2, 2, QStringLiteral("elsewhere")));
    else if (kind == QLatin1String("beyond"))
        mime.setData(DragDataInfo::DataFormate, Payload(other, 0, 5, QStringLiteral("elsewhere")));
    else if (kind == QLatin1String("gone"))
        mime.setData(DragDataInfo::DataFormate, Payload(gone, 0, 0, QStringLiteral("elsewhere")));
    else if (kind == QLatin1String("truncated"))
        mime.setData(DragDataInfo::DataFormate, Payload(other, 1, 1, QString()).left(6));
    // A page of another organiser, with its package as the drag carries it.
    std::unique_ptr<QMimeData> own;
    // Only the file-only rows above fill the mime data; every other row starts empty and carries a
    // package of two "C" pages under a file name.
    if (mime.formats().isEmpty()) {
        DragDataInfo carried;
        carried.SetFileName(kind.endsWith(QLatin1String("gone")) ? gone : other);
        carried.SetPageIndex(1);
        // The "beyond" rows name page origin 5 of a two-page package.
        carried.SetPageIndexOrigin(kind.endsWith(QLatin1String("beyond")) ? 5 : 1);
        carried.SetSender(QStringLiteral("elsewhere"));
        const QByteArray package = TextPackage(2, QStringLiteral("C"));
        carried.SetPackage(package);
        // Both programs pass no more than this.
        if (kind.startsWith(QLatin1String("too large")))
            DragDataInfo::SetMaxPassedPackage(package.size() - 1);
        own.reset(carried.CreateMimeData());
        // As another program receives it: what the drag offers, as it came.
        for (const QString& format : own->formats())
            mime.setData(format, own->data(format));
        if (kind == QLatin1String("empty package"))
            mime.setData(DragDataInfo::PackageFormate, QByteArray());
        else if (kind.endsWith(QLatin1String("broken")))
            mime.setData(DragDataInfo::PackageFormate, package.left(package.size() / 2));
    }
    // Another program gets only each format's bytes, copied into a fresh QMimeData; the "this
    // program" rows drop the original object instead.
    const QMimeData& dropped = kind.endsWith(QLatin1String("this program")) ? *own : mime;
    FormMergeItem* first = org.view->GetCell(0);
    const QRect box(first->mapTo(org.view.get(), QPoint(0, 0)), first->size());
    QStringList messages;
    {
        ModalAnswers answers;
        // The drop lands on the right of the first cell, after page 1.
        const bool taken = DragTo(*org.view, QPoint(box.right() - 10, box.center().y()), dropped, true);
        // Restored right after the drop and before any QVERIFY can end the test, so the lowered
        // limit does not reach later rows.
        DragDataInfo::SetMaxPassedPackage(usualMaxPassedPackage);
        QVERIFY(taken);
        // Only the part after the first colon, up to the first line break, is compared.
        for (const QString& message : qAsConst(answers.messages))
            messages << message.section(QLatin1Char(':'), 1).section(QLatin1Char('\n'), 0, 0);
    }
    QCOMPARE(messages, said);
    QCOMPARE(org.Order(), order);
    // Each row saves to a file named after its data tag.
    const QString target = dir.filePath(QStringLiteral("dropped %1.ofd").arg(QTest::currentDataTag()));
    QVERIFY(org.view->PageSave(target));
    QCOMPARE(PackageTexts(ReadFile(target)), saved);
}

// A page dragged out of an organiser goes as the window shows it. One that
// shows annotations not yet saved (drawn on it, the file's deleted, given
// to a pasted copy) goes alone, written as a save writes it, keeps the
// name of its page in the file, and moves within the organiser it came to
// as its own pages do; the organiser it left keeps them unsaved there. A
// page with nothing of its own goes with its document's package, as it
// always did; one that cannot be written with its annotations is refused
// with the reason.
void TestFormPagesMerge::draggedPageGoesAsItShows_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<bool>("sameProgram");
    // The annotations the dragged page has once the organiser it came to
    // saved it; -1: it did not come.
    QTest::addColumn<int>("saved");
    QTest::newRow("drawn on it, within this program") << "drawn" << true << 1;
    QTest::newRow("drawn on it, to another program") << "drawn" << false << 1;
    QTest::newRow("the file's deleted, to another program") << "deleted" << false << 0;
    QTest::newRow("a pasted copy of a drawn page, within this program") << "pasted" << true << 1;
    QTest::newRow("none of its own, within this program") << "none" << true << 1;
    QTest::newRow("none of its own, to another program") << "none" << false << 1;
    QTest::newRow("drawn on a page that cannot be written") << "unwritable" << false << -1;
}

void TestFormPagesMerge::draggedPageGoesAsItShows()
{
    QFETCH(QString, marks);
    QFETCH(bool, sameProgram);
    QFETCH(int, saved);
    Organiser from(WriteFile(dir, QStringLiteral("marked.ofd"), AnnotatedPackage(marks != QLatin1String("unwritable"))));
    // The first page holds the file's annotation; the second is drawn on.
    int dragged = marks == QLatin1String("deleted") || marks == QLatin1String("none") ? 0 : 1;
    // The file's annotation is on the first page, so the rows that delete it or add nothing drag
    // index 0; the rest draw on index 1 and drag it.
    const QSharedPointer<OfdPageScene> scene = from.view->GetPage(dragged)->scene;
    scene->TryCreateScene(true);
    if (marks == QLatin1String("deleted")) {
        auto deleteAll = QSharedPointer<AnnotItemChangeInfo>::create();
        deleteAll->action = AnnotItemChangeInfo::Action_Delete;
        deleteAll->page = scene->CreateOfdAnnotData();
        scene->DealAnnotItemChanged(deleteAll);
    } else if (marks != QLatin1String("none")) {
        DrawnSquare* drawn = new DrawnSquare;
        drawn->SetId(from.document->CreateNextId());
        scene->GetLayerManage()->AddNewAnnot(drawn);
        // Drawing goes straight to the scene here, so the test sets the modified flag itself.
        from.status->SetFileModify(true);
    }
    if (marks == QLatin1String("pasted")) {
        from.Select({2});
        from.Menu(MenuActionType_Copy, 2);
        from.Menu(MenuActionType_PasteAfter, 2);
        // The pasted copy lands at index 2 and is the page dragged.
        dragged = 2;
    }
    // Counts, flag and order are noted now, to check the organiser the page left after the drop.
    const QSharedPointer<OfdPageScene> draggedScene = from.view->GetPage(dragged)->scene;
    const int fileAnnots = draggedScene->GetOldAnnot().size();
    const int drawnAnnots = draggedScene->GetNewAnnot().size();
    const bool modified = from.status->IsFileModify();
    const QString order = from.Order();

    Organiser into(WriteFile(dir, QStringLiteral("into.ofd"), TextPackage(1, QStringLiteral("D"))));
    into.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(into.view.get()));
    FormMergeItem* cell = from.view->ShowCell(dragged);
    // Without a window system's drag loop the drag ends at once; its data
    // stays with it.
    cell->BeginDrag(QPoint(5, 5));
    // The drag object is found as a child of the cell; the last one is the drag just begun.
    const QList<QDrag*> drags = cell->findChildren<QDrag*>();
    QVERIFY(!drags.isEmpty() && drags.last()->mimeData() != nullptr);
    const QMimeData* own = drags.last()->mimeData();
    // What another program is given.
    QMimeData passed;
    for (const QString& format : own->formats())
        passed.setData(format, own->data(format));
    FormMergeItem* first = into.view->GetCell(0);
    const QRect box(first->mapTo(into.view.get(), QPoint(0, 0)), first->size());
    QStringList messages;
    {
        ModalAnswers answers;
        // Dropped at the right of into.ofd's only page, so it arrives at index 1.
        QVERIFY(DragTo(*into.view, QPoint(box.right() - 10, box.center().y()), sameProgram ? *own : passed, true));
        for (const QString& message : qAsConst(answers.messages))
            messages << message.section(QLatin1Char(':'), 1);
    }

    // The organiser it left is as it was.
    QCOMPARE(from.Order(), order);
    QCOMPARE(from.status->IsFileModify(), modified);
    QCOMPARE(draggedScene->GetOldAnnot().size(), fileAnnots);
    QCOMPARE(draggedScene->GetNewAnnot().size(), drawnAnnots);
    QCOMPARE(from.view->GetPage(dragged)->scene, draggedScene);

    // In the unwritable row the drop is taken but refused with its reason, and nothing is added.
    if (saved < 0) {
        QCOMPARE(messages, QStringList{FormPagesMerge::DraggedMarksUnwritableText()});
        QCOMPARE(into.view->GetPageCount(), 1);
        return;
    }
    QCOMPARE(messages, QStringList());
    QCOMPARE(into.view->GetPageCount(), 2);
    const FormPagesMerge::Page arrived = into.view->GetPage(1);
    const int inFile = from.view->GetPage(dragged)->pageIndex;
    // The arrived page keeps its page number in the source file, and its label names marked.ofd
    // with that number.
    QCOMPARE(arrived->PageInFile(), inFile);
    QCOMPARE(into.view->ShowCell(1)->GetFileNameText(), QStringLiteral(" (文件:marked 第 %1 页)").arg(inFile + 1));
    // A page with nothing of its own brings the source package's bytes and its index in it; any
    // other arrives as a package of its own holding one page.
    if (marks == QLatin1String("none")) {
        QCOMPARE(arrived->fileData, from.bytes);
        QCOMPARE(arrived->pageIndex, inFile);
    } else {
        QCOMPARE(arrived->fileManage->GetPageCount(), 1);
    }
    // "drawn" and "pasted" bring their one drawn annotation, "deleted" brings none, and "none"
    // brings the first page's file annotation.
    QCOMPARE(arrived->scene->GetOldAnnot().size() + arrived->scene->GetNewAnnot().size(), saved);

    // Dragged again within its new organiser, before the first page, it
    // moves there.
    FormMergeItem* again = into.view->ShowCell(1);
    again->BeginDrag(QPoint(5, 5));
    const QMimeData* moved = again->findChildren<QDrag*>().last()->mimeData();
    // The box is the first cell's, taken when into.ofd first showed, so its left part is before
    // D1. The page moves there, the count stays 2, and position 0 holds the same page object.
    QVERIFY(DragTo(*into.view, QPoint(box.left() + 10, box.center().y()), *moved, true));
    QCOMPARE(into.view->GetPageCount(), 2);
    QCOMPARE(into.view->GetPage(0), arrived);

    QByteArray written;
    QCOMPARE(SaveWhole(*into.view, dir.filePath(QStringLiteral("marked into %1.ofd").arg(QTest::currentDataTag())),
                       written),
             QString());
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(written);
    QCOMPARE(reopened->GetPageCount(), 2);
    // The saved first page carries the annotations counted above, and its text names its number in
    // the source file.
    QCOMPARE(AnnotsOnPage(reopened, 0), saved);
    QCOMPARE(PackageTexts(written), QStringLiteral("N%1 D1").arg(inFile + 1));
}

void TestFormPagesMerge::exportDialog_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("range");
    QTest::addColumn<QList<int> >("selection");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("selectedLabel");
    QTest::addColumn<QList<int> >("positions");
    // The selected label used when nothing is selected.
    const QString none = QStringLiteral("选中 (当前没有选中项)");
    // type and range are enum values: type 3 shows as JPG, 0 PDF, 1 TXT, 4 BMP and 2 PNG; range 0
    // is all pages, 1 the selection and 2 a typed range.
    QTest::newRow("JPG of the selection") << 3 << 1 << QList<int>{0, 2} << 3 << "" << "JPG" << "选中(1,3)"
                                          << QList<int>{0, 2};
    QTest::newRow("selection of nothing") << 0 << 1 << QList<int>{} << 3 << "" << "PDF" << none << QList<int>{};
    // "2-4, 2" on three pages: page 4 is dropped as past the end and the repeated 2 is kept once,
    // giving 0-based {1, 2}.
    QTest::newRow("typed range, sorted and distinct")
        << 1 << 2 << QList<int>{} << 3 << "2-4, 2" << "TXT" << none << QList<int>{1, 2};
    QTest::newRow("all of none") << 4 << 0 << QList<int>{} << 0 << "" << "BMP" << none << QList<int>{};
    // With all pages chosen, the selection still shows in its label but does not narrow the
    // export.
    QTest::newRow("all, whatever is selected") << 2 << 0 << QList<int>{1} << 3 << "" << "PNG" << "选中(2)"
                                               << QList<int>{0, 1, 2};
}

void TestFormPagesMerge::exportDialog()
{
    QFETCH(int, type);
    QFETCH(int, range);
    QFETCH(QList<int>, selection);
    QFETCH(int, total);
    QFETCH(QString, typed);
    QFETCH(QString, typeText);
    QFETCH(QString, selectedLabel);
    QFETCH(QList<int>, positions);

    DialogExportPage dialog;
    QCOMPARE(dialog.size(), QSize(448, 281));
    // Nothing is checked before the organiser presets it; that reads as PDF
    // of all pages.
    QVERIFY(!dialog.GetByExportType(ExportType_Pdf)->isChecked());
    QCOMPARE(dialog.GetExportType(), ExportType_Pdf);
    QCOMPARE(dialog.GetPageRangeType(), PageRangType_All);

    dialog.SetExportType(EN_ExportType(type));
    dialog.SetPageRangType(EN_PageRangType(range));
    dialog.SetTotalPageCount(total);
    dialog.SetSelectedPageIndex(selection);
    dialog.SetPageInputText(typed);
    QVERIFY(dialog.GetByExportType(EN_ExportType(type))->isChecked());
    QCOMPARE(dialog.GetByExportType(EN_ExportType(type))->text(), typeText);
    QCOMPARE(int(dialog.GetExportType()), type);
    QVERIFY(dialog.GetByPageRangeType(EN_PageRangType(range))->isChecked());
    QCOMPARE(int(dialog.GetPageRangeType()), range);
    QCOMPARE(dialog.GetSelectedLabel(), selectedLabel);
    // The selection choice stays enabled even when nothing is selected.
    QVERIFY(dialog.GetByPageRangeType(PageRangType_Selected)->isEnabled());
    QCOMPARE(dialog.GetPageIndexToExport(), positions);
}

void TestFormPagesMerge::exportProposal_data()
{
    QTest::addColumn<QString>("lastPath");
    QTest::addColumn<QString>("tabFile");
    QTest::addColumn<QString>("proposal");
    // The proposal goes in the last export's folder when there is one, and beside the tab's file
    // otherwise. The name loses only its last extension, so "plan.final" keeps its dot, and the
    // time follows an underscore as fourteen digits.
    QTest::newRow("beside the last path") << "/a/b/x.ofd" << "/c/d/plan.final.ofd" << "/a/b/plan.final_20200102030405";
    QTest::newRow("beside the file") << "" << "/c/d/plan.final.ofd" << "/c/d/plan.final_20200102030405";
    QTest::newRow("a file without extension") << "" << "/c/d/plan" << "/c/d/plan_20200102030405";
}

void TestFormPagesMerge::exportProposal()
{
    QFETCH(QString, lastPath);
    QFETCH(QString, tabFile);
    QFETCH(QString, proposal);
    const QDateTime time(QDate(2020, 1, 2), QTime(3, 4, 5));
    // The time is passed in, so the proposal is fixed.
    QCOMPARE(PagesMergeViewBase::GetExportDlgInitPath(lastPath, tabFile, time), proposal);
}

void TestFormPagesMerge::exportNamesItsFiles_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("format");
    // The pages typed into the dialog (all when empty) and what the user is
    // told when the files are written, %1 standing for their folder.
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("told");
    const QString pdf = QStringLiteral("将OFD转换为PDF");
    const QString image = QStringLiteral("将OFD保存为图片");
    // The remembered name gets ".pdf" added whenever it does not end in exactly that, so
    // "report.PDF" becomes "report.PDF.pdf".
    QTest::newRow("PDF, extension as typed") << 0 << "report.PDF" << pdf << "report.PDF.pdf"
                                             << QStringList{"report.PDF.pdf"} << QByteArray() << ""
                                             << "导出完成，文件已保存到：%1/report.PDF.pdf";
    QTest::newRow("PDF, no extension") << 0 << "report" << pdf << "report.pdf" << QStringList{"report.pdf"}
                                       << QByteArray() << "" << "导出完成，文件已保存到：%1/report.pdf";
    QTest::newRow("text") << 1 << "notes" << QStringLiteral("将OFD保存为文本") << "notes.txt"
                          << QStringList{"notes.txt"} << QByteArray() << ""
                          << "导出完成，文件已保存到：%1/notes.txt";
    // Image files are numbered in export order after an underscore, with the picked extension
    // dropped: "a.png" gives a_1.png and a_2.png, and "b.x.bmp" keeps its inner dot as b.x_1.bmp.
    QTest::newRow("PNG") << 2 << "a.png" << image << "a.png" << QStringList{"a_1.png", "a_2.png"}
                         << QByteArray("png") << "" << "导出完成，共2个文件（a_1.png 至 a_2.png）已保存到文件夹：%1";
    // Only page 2 is exported, and its file is still numbered 1.
    QTest::newRow("PNG of one page") << 2 << "a.png" << image << "a.png" << QStringList{"a_1.png"}
                                     << QByteArray("png") << "2" << "导出完成，文件a_1.png已保存到文件夹：%1";
    QTest::newRow("JPG, no extension") << 3 << "shot" << image << "shot.jpg"
                                       << QStringList{"shot_1.jpg", "shot_2.jpg"} << QByteArray("jpeg") << ""
                                       << "导出完成，共2个文件（shot_1.jpg 至 shot_2.jpg）已保存到文件夹：%1";
    QTest::newRow("BMP, dots in the name") << 4 << "b.x.bmp" << image << "b.x.bmp"
                                           << QStringList{"b.x_1.bmp", "b.x_2.bmp"} << QByteArray("bmp") << ""
                                           << "导出完成，共2个文件（b.x_1.bmp 至 b.x_2.bmp）已保存到文件夹：%1";
}

void TestFormPagesMerge::exportNamesItsFiles()
{
    QFETCH(int, type);
    QFETCH(QString, pick);
    QFETCH(QString, caption);
    QFETCH(QString, remembered);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, format);
    QFETCH(QString, range);
    QFETCH(QString, told);
    Organiser org(WriteFile(dir, QStringLiteral("names.ofd"), TextPackage(2, QStringLiteral("N"))));
    ExportAsk ask;
    FormPagesMerge::SetExportAsk(&ask);
    QTemporaryDir out;
    // The last export path points into out, so the proposal must be made there.
    _lastExportPagePath = out.filePath(QStringLiteral("last.ofd"));
    // The file dialog answers with this path in out.
    ModalAnswers answers(out.filePath(pick));
    Extract(*org.view, EN_ExportType(type), range);

    QCOMPARE(answers.dialogCount, 1);
    QCOMPARE(answers.caption, caption);
    // The tab's file name, stamped, in the folder of the last export.
    QCOMPARE(QFileInfo(answers.proposed).absolutePath(), out.path());
    QVERIFY2(QRegularExpression(QStringLiteral("^names_\\d{14}$")).match(QFileInfo(answers.proposed).fileName()).hasMatch(),
             qPrintable(answers.proposed));
    QCOMPARE(FilesIn(out.path()), files);
    QCOMPARE(ask.said, QStringList{told.arg(out.path())});
    // The path and type are remembered for the next export.
    QCOMPARE(_lastExportPagePath, out.filePath(remembered));
    QCOMPARE(_lastExportType, type);
    for (const QString& file : files) {
        // The format read from each image's bytes must match the type of its extension.
        if (!format.isEmpty())
            QCOMPARE(QImageReader(out.filePath(file)).format(), format);
    }
}

void TestFormPagesMerge::imagesFollowTheRangeAndTheTurn()
{
    Organiser org(WriteFile(dir, QStringLiteral("order.ofd"), SizedPages::Package({{100, 60}, {100, 60}, {100, 60}})));
    ExportAsk ask;
    FormPagesMerge::SetExportAsk(&ask);
    QTemporaryDir out;
    {
        ModalAnswers answers(out.filePath(QStringLiteral("a.png")));
        Extract(*org.view, ExportType_Png, QStringLiteral("3,1"));
    }
    QCOMPARE(FilesIn(out.path()), (QStringList{"a_1.png", "a_2.png"}));
    // Files follow page order whatever order the range was typed in: a_1.png is page 1 and a_2.png
    // page 3.
    const QList<QPair<QString, int> > written{{"a_1.png", 0}, {"a_2.png", 2}};
    for (const auto& file : written) {
        const QSharedPointer<OfdPageScene> page = OfdPageRender::CreateSceneAt(org.document, file.second);
        // Each file must equal its page rendered at zoom 1.0.
        const QImage expected = OfdPageRender::RenderImage(*page, OfdRenderParam::AtZoom(1.0));
        QCOMPARE(QImage(out.filePath(file.first)).convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }

    // The next export starts from these choices and the selection.
    org.Select({2});
    QString preset;
    // The runner records the preset and cancels the export.
    FormPagesMerge::SetExportDialogRunner([&preset](DialogExportPage& dialog) {
        preset = QStringLiteral("%1 %2 %3").arg(dialog.GetExportType()).arg(dialog.GetPageRangeType()).arg(dialog.GetSelectedLabel());
        return false;
    });
    auto command = QSharedPointer<PageMergeAction>::create();
    command->action = PageMergeAction_Extract;
    org.view->DealViewPageAction(command);
    // Type 2 and range type 2 carry over from the last export, with the new selection in the
    // label.
    QCOMPARE(preset, QStringLiteral("2 2 选中(2)"));

    // Pages go out turned as the grid shows them.
    command->action = PageMergeAction_RotateRight;
    org.view->DealViewPageAction(command);
    {
        ModalAnswers answers(out.filePath(QStringLiteral("turned.png")));
        // After a turn right, page 1 goes out turned, so its width and height swap against
        // a_1.png.
        Extract(*org.view, ExportType_Png, QStringLiteral("1"));
    }
    QCOMPARE(QImage(out.filePath(QStringLiteral("turned_1.png"))).size(),
             QImage(out.filePath(QStringLiteral("a_1.png"))).size().transposed());
    // Nothing failed: the user heard only where the files went.
    QCOMPARE(ask.said.size(), 2);
    for (const QString& said : qAsConst(ask.said))
        QVERIFY2(said.startsWith(QStringLiteral("导出完成")), qPrintable(said));
}

void TestFormPagesMerge::textExportSeparatesPages()
{
    Organiser org(WriteFile(dir, QStringLiteral("text.ofd"), SizedPages::Package({{100, 60}, {100, 60}, {100, 60}})));
    QTemporaryDir out;
    // No extension is picked, so "t" is written as t.txt.
    ModalAnswers answers(out.filePath(QStringLiteral("t")));
    Extract(*org.view, ExportType_Txt, QStringLiteral("2-3"));
    // The separator counts exported pages from 1, so pages 2 and 3 of the document read as pages 1
    // and 2, with an extra CRLF before the later page.
    const QString second = org.view->GetPage(1)->scene->GetPageText();
    const QString third = org.view->GetPage(2)->scene->GetPageText();
    QVERIFY(second.contains(QStringLiteral("Page 2")));
    QVERIFY(third.contains(QStringLiteral("Page 3")));
    // Separators count the exported pages.
    QCOMPARE(QString::fromUtf8(ReadFile(out.filePath(QStringLiteral("t.txt")))),
             second + QStringLiteral("\r\n------------第 1 页---------------\r\n") + QStringLiteral("\r\n") + third
                 + QStringLiteral("\r\n------------第 2 页---------------\r\n"));
}

void TestFormPagesMerge::pdfPagesAreNotCut()
{
    // The second page is far taller than A4, to check that it is kept whole.
    const QList<QSizeF> sizes{{210, 297}, {210, 600}};
    Organiser org(WriteFile(dir, QStringLiteral("tall.ofd"), SizedPages::Package(sizes)));
    ExportAsk ask;
    FormPagesMerge::SetExportAsk(&ask);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("tall.pdf"));
    {
        ModalAnswers answers(path);
        Extract(*org.view, ExportType_Pdf, QString());
    }
    QCOMPARE(ask.said, QStringList{QStringLiteral("导出完成，文件已保存到：") + path});
    // Each page of its own size, nothing cut, the text still there.
    QCOMPARE(SizedPagesPdfProblems(path, sizes), QString());
}

void TestFormPagesMerge::failedExportsWriteNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("files");
    // "取消" is pressed as soon as the progress shows.
    QTest::addColumn<bool>("cancel");
    // The question about a_2.png as ExportAsk records it.
    const QString overwrite = QStringLiteral("?文件“a_2.png”已存在，是否覆盖已存在的同名文件？");
    QTest::newRow("export dialog cancelled") << 0 << "" << false << "x.pdf" << "" << false << false << QStringList()
                                             << QStringList() << false;
    QTest::newRow("file dialog cancelled") << 1 << "" << true << "" << "" << false << false << QStringList()
                                           << QStringList() << false;
    // Range "9" on a two-page document holds no page, so no file dialog comes up.
    QTest::newRow("no page in the range") << 2 << "9" << true << "a.png" << "" << false << false
                                          << QStringList{"没有可导出的页面。"} << QStringList() << false;
    QTest::newRow("PDF on a full disk") << 0 << "" << true << "full.pdf" << "" << false << true
                                        << QStringList{"导出PDF失败，无法写入文件：%1/full.pdf\n文件超过了系统允许的大小。"}
                                        << QStringList() << false;
    QTest::newRow("text into a missing folder") << 1 << "" << true << "missing/t.txt" << "" << false << false
                                                << QStringList{"导出文本失败，无法写入文件：%1/missing/t.txt\n文件夹不存在。"}
                                                << QStringList() << false;
    QTest::newRow("images into a missing folder") << 2 << "" << true << "missing/a.png" << "" << false << false
                                                  << QStringList{"导出图片失败，无法写入文件：%1/missing/a_1.png\n文件夹不存在。"}
                                                  << QStringList() << false;
    QTest::newRow("images on a full disk") << 2 << "" << true << "a.png" << "" << false << true
                                           << QStringList{"导出图片失败，无法写入文件：%1/a_1.png\n文件超过了系统允许的大小。"}
                                           << QStringList() << false;
    // a_2.png exists beforehand. Declining the overwrite writes nothing, not even a_1.png, and
    // leaves the old bytes.
    QTest::newRow("no to overwriting") << 2 << "" << true << "a.png" << "a_2.png" << false << false
                                       << QStringList{overwrite} << QStringList{"a_2.png"} << false;
    QTest::newRow("yes to overwriting") << 2 << "" << true << "a.png" << "a_2.png" << true << false
                                        << QStringList{overwrite, "导出完成，共2个文件（a_1.png 至 a_2.png）已保存到文件夹：%1"}
                                        << QStringList{"a_1.png", "a_2.png"} << false;
    QTest::newRow("PDF cancelled") << 0 << "" << true << "c.pdf" << "" << false << false << QStringList()
                                   << QStringList() << true;
    // Text over an existing t.txt asks nothing through ExportAsk; cancelling the progress leaves
    // the old file as it was.
    QTest::newRow("text over an old file cancelled") << 1 << "" << true << "t.txt" << "t.txt" << true << false
                                                     << QStringList() << QStringList{"t.txt"} << true;
    QTest::newRow("images over an old page cancelled") << 2 << "" << true << "a.png" << "a_2.png" << true << false
                                                       << QStringList{overwrite} << QStringList{"a_2.png"} << true;
}

void TestFormPagesMerge::failedExportsWriteNothing()
{
    QFETCH(int, type);
    QFETCH(QString, range);
    QFETCH(bool, accept);
    QFETCH(QString, pick);
    QFETCH(QString, existing);
    QFETCH(bool, answer);
    QFETCH(bool, diskFull);
    QFETCH(QStringList, said);
    QFETCH(QStringList, files);
    QFETCH(bool, cancel);
    Organiser org(WriteFile(dir, QStringLiteral("unchanged.ofd"), TextPackage(2, QStringLiteral("U"))));
    ExportAsk ask;
    ask.answer = answer;
    FormPagesMerge::SetExportAsk(&ask);
    QTemporaryDir out;
    const QByteArray mine("mine");
    // The pre-existing file holds "mine", so an overwrite would show.
    if (!existing.isEmpty())
        ZipBuilder::WriteFile(out.filePath(existing), mine);
    {
        // The size limit and the progress watch last only for this block.
        ModalAnswers answers(pick.isEmpty() ? QString() : out.filePath(pick));
        std::unique_ptr<FileSizeLimit> full;
        if (diskFull)
            full.reset(new FileSizeLimit(1000));
        std::unique_ptr<ProgressWatch> watch;
        if (cancel)
            watch.reset(new ProgressWatch);
        Extract(*org.view, EN_ExportType(type), range, accept);
        // The file dialog comes up once, and only when the export dialog was accepted and the
        // range held a page.
        QCOMPARE(answers.dialogCount, accept && ask.said != QStringList{"没有可导出的页面。"} ? 1 : 0);
        if (cancel)
            QCOMPARE(watch->shown.size(), 1);
    }
    // Fills out's path in where the messages name it.
    for (QString& text : said)
        text = text.arg(out.path());
    QCOMPARE(ask.said, said);
    QCOMPARE(FilesIn(out.path()), files);
    // The old file keeps its bytes when the overwrite was declined or the export cancelled.
    if (!existing.isEmpty())
        QCOMPARE(ReadFile(out.filePath(existing)) == mine, !answer || cancel);
    // The document is what it was.
    QCOMPARE(org.Order(), QStringLiteral("1 2"));
    QVERIFY(!org.status->IsFileModify());
    QCOMPARE(ReadFile(org.path), org.bytes);
}

void TestFormPagesMerge::exportForbiddenKeepsThePagesIn_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("said");
    const QString refused = QStringLiteral("权限控制，不允许导出！");
    QTest::newRow("extracted as PDF") << "pdf" << "1 2" << QStringList{refused};
    QTest::newRow("extracted as text") << "txt" << "1 2" << QStringList{refused};
    QTest::newRow("extracted as images") << "png" << "1 2" << QStringList{refused};
    QTest::newRow("dragged into another document") << "drag" << "1 2" << QStringList{refused};
    QTest::newRow("inserted into another document") << "insert" << "1 2" << QStringList{refused};
    QTest::newRow("its own page from another organiser of it") << "twin" << "1 2 2" << QStringList();
}

// A document that forbids export: the organiser writes none of its pages
// or text out, and no other document takes its pages in.
void TestFormPagesMerge::exportForbiddenKeepsThePagesIn()
{
    QFETCH(QString, road);
    QFETCH(QString, order);
    QFETCH(QStringList, said);
    const QString forbidding =
        WriteFile(dir, QStringLiteral("forbidding-%1.ofd").arg(road), ExportForbiddenPackage(2, QStringLiteral("F")));
    const bool extract = road == QLatin1String("pdf") || road == QLatin1String("txt") || road == QLatin1String("png");
    // Extracting and the twin row open an organiser on the forbidding document itself; dragging
    // and inserting open another document that tries to take its pages.
    const bool own = extract || road == QLatin1String("twin");
    const QString path =
        own ? forbidding : WriteFile(dir, QStringLiteral("taking-%1.ofd").arg(road), TextPackage(2, QStringLiteral("A")));
    Organiser org(path);
    org.view->resize(1800, 1200);
    org.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(org.view.get()));
    ExportAsk ask;
    FormPagesMerge::SetExportAsk(&ask);
    QTemporaryDir out;
    {
        ModalAnswers answers(out.filePath(QStringLiteral("out.") + road));
        if (extract) {
            const EN_ExportType type = road == QLatin1String("pdf") ? ExportType_Pdf
                                       : road == QLatin1String("txt") ? ExportType_Txt
                                                                     : ExportType_Png;
            Extract(*org.view, type, QString());
            // No file dialog is shown, because the refusal comes first.
            QCOMPARE(answers.dialogCount, 0);
        } else if (road == QLatin1String("insert")) {
            auto range = QSharedPointer<FileRangeInfo>::create();
            range->filePath = forbidding;
            range->fileData = ReadFile(forbidding);
            range->pageCount = 2;
            org.view->AddPagesFromFile(FileInsertInfo(), {range});
        } else {
            FormMergeItem* last = org.view->GetCell(1);
            const QRect box(last->mapTo(org.view.get(), QPoint(0, 0)), last->size());
            // The drag names page 2 of the forbidding file with a foreign sender; in the twin row
            // that file is the organiser's own.
            DragTo(*org.view, QPoint(box.right() - 10, box.center().y()),
                   Payload(forbidding, 1, 1, QStringLiteral("elsewhere")), true);
        }
        // Messages from message boxes are added to ask.said in the same short form, so both ways
        // of telling the user compare as one list.
        for (const QString& message : qAsConst(answers.messages))
            ask.said << message.section(QLatin1Char(':'), 1).section(QLatin1Char('\n'), 0, 0);
    }
    // Cleared before ask goes out of scope.
    FormPagesMerge::SetExportAsk(nullptr);
    QCOMPARE(ask.said, said);
    QCOMPARE(FilesIn(out.path()), QStringList());
    // The twin row adds page 2 after page 2; every other row leaves "1 2".
    QCOMPARE(org.Order(), order);
}

QTEST_MAIN(TestFormPagesMerge)
#include "tst_formpagesmerge.moc"
