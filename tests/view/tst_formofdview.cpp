// The document tab: its title, opening, the toolbar pages and the
// document's permissions, the left bar, the switch to the page organiser and
// back, saving, printing and outline jumps.

#include "annot/dialogannotlink.h"
#include "common/appparam.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "organiser/formpagesmerge.h"
#include "sign/oessealinfo.h"
#include "sign/ofdpagesealpreviews.h"
#include "support/hostilefixture.h"
#include "support/itempath.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/paneldocument.h"
#include "support/recordinghost.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "support/viewmouse.h"
#include "support/zipbuilder.h"
#include "view/formofdattachment.h"
#include "view/formofdcustomtag.h"
#include "view/formofdoutline.h"
#include "view/formofdpage.h"
#include "view/formofdpagelayer.h"
#include "view/formofdprint.h"
#include "view/formofdthumbnail.h"
#include "view/formannot.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/formpermissions.h"
#include "view/ofdthumbnailpage.h"
#include "view/ofdviewannot.h"
#include "view/ofdviewconvert.h"
#include "view/ofdviewmain.h"
#include "view/ofdviewpage.h"
#include "view/ofdviewsign.h"
#include "view/pagelayertreedata.h"
#include "view/viewmessage.h"

#include <QBuffer>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// A 100 x 60 mm page with one rectangle, `id` on it.
QString SmallPage(int id)
{
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                          "<ofd:Content><ofd:Layer ID=\"%1\"><ofd:PathObject ID=\"%2\" Boundary=\"10 10 %3 20\">"
                          "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject></ofd:Layer></ofd:Content>")
        .arg(100 + id)
        .arg(200 + id)
        .arg(10 + id);
}

// A package of `pages` small pages written into dir; documentExtra goes
// into Document.xml after the pages (permissions, outline).
QString WritePackage(const QTemporaryDir& dir, const QString& name, int pages,
                     const QString& documentExtra = QString())
{
    QStringList inners;
    for (int i = 1; i <= pages; ++i)
        inners << SmallPage(i);
    const QString path = dir.filePath(name);
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(OfdFixture::Package(inners, QString(), QString(), documentExtra)));
    return path;
}

// The side panels' document (outline, attachments, custom tags, templates,
// a seal) as a file.
QString WritePanelDocument(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("panels.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(PanelDocument::Entries()));
    return path;
}

// What a side panel shows: thumbnails, top-level rows, list rows or text
// lines; -1 for the placeholder of a panel this program lacks.
int PanelContent(QObject* panel)
{
    if (auto* thumbnails = qobject_cast<FormOfdThumbnail*>(panel))
        return thumbnails->GetThumbnailCount();
    if (auto* outline = qobject_cast<FormOfdOutline*>(panel))
        return outline->GetTree() ? outline->GetTree()->model()->rowCount() : 0;
    if (auto* tags = qobject_cast<FormOfdCustomtag*>(panel))
        return tags->GetTree() ? tags->GetTree()->model()->rowCount() : 0;
    if (auto* layers = qobject_cast<FormOfdPageLayer*>(panel))
        return layers->GetModel() ? layers->GetModel()->rowCount() : 0;
    if (auto* attachments = qobject_cast<FormOfdAttachment*>(panel))
        return attachments->GetListWidget()->count();
    if (auto* annots = qobject_cast<FormAnnot*>(panel))
        return annots->GetModel() ? annots->GetModel()->rowCount() : 0;
    if (auto* permissions = qobject_cast<FormPermissions*>(panel))
        return permissions->GetTextEdit()->toPlainText().split(QLatin1Char('\n')).size();
    return -1;
}

// Dark pixels of a panel-document page's two lines of text, as the reading
// view's scene paints them (the seal on some pages is not dark).
int TextInk(FormOfdPage* page)
{
    return PagePixels::DarkCount(OfdPageRender::RenderImage(*page->GetPageScene(), PagePixels::Param()), QRectF(12, 11, 76, 29));
}

QString Permissions(const QString& inner)
{
    return QStringLiteral("<ofd:Permissions>%1</ofd:Permissions>").arg(inner);
}

// A tab as the main window makes it, opened on the file and shown.
class Tab
{
public:
    explicit Tab(const QString& path, EN_OfdFileType type = OfdFileType_Ofd) : view(new FormOfdView)
    {
        view->SetOfdFileType(type);
        view->Init();
        opened = view->OpenOfdFile(path);
        view->resize(1200, 800);
        view->show();
        QTest::qWait(50);
    }

    template <class T>
    T* find(const char* name) const
    {
        return view->findChild<T*>(QLatin1String(name));
    }
    QToolButton* button(const char* name) const { return find<QToolButton>(name); }
    QTabWidget* tabs() const { return find<QTabWidget>("tabWidget"); }
    QStackedWidget* pageArea() const { return find<QStackedWidget>("stackedWidgetPage"); }
    QSplitter* splitter() const { return view->findChild<QSplitter*>(); }
    void chooseTab(const QString& word)
    {
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->tabText(i).trimmed() == word)
                tabs()->setCurrentIndex(i);
        }
    }
    template <class T>
    T* toolbar() const
    {
        for (OfdViewBase* page : view->GetToolbarPages()) {
            if (T* found = qobject_cast<T*>(page))
                return found;
        }
        return nullptr;
    }
    static bool AllEnabled(QWidget* page, bool enabled)
    {
        for (QToolButton* button : page->findChildren<QToolButton*>()) {
            if (button->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    QScopedPointer<FormOfdView> view;
    bool opened = false;
};

// A signed one-page document open in a tab, the view's questions recorded
// and turned down.
class SignedTab
{
public:
    SignedTab(const QTemporaryDir& dir, const QString& name)
    {
        QMap<QString, QByteArray> entries = OfdFixture::Package({SmallPage(1)});
        OfdFixture::AddSignature(entries, {1});
        bytes = ZipBuilder::ZipMap(entries);
        const QString path = dir.filePath(name + QStringLiteral(".ofd"));
        target = dir.filePath(name + QStringLiteral(" kept.ofd"));
        ZipBuilder::WriteFile(path, bytes);
        ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
            asked << title + QLatin1Char(':') + text;
            return false;
        });
        tab.reset(new Tab(path));
    }
    ~SignedTab() { ViewMessage::SetHook(nullptr); }

    // What saving under a new name did: "kept" (the signed bytes written,
    // nothing asked), "declined" (asked whether to break the signature,
    // nothing written), else what happened.
    QString Save()
    {
        QFile::remove(target);
        asked.clear();
        bool saved = false;
        {
            ModalAnswers answers(target);
            saved = tab->view->SaveFile();
        }
        const bool written = QFileInfo::exists(target);
        if (saved && asked.isEmpty() && QtHelper::FileReadAllByte(target) == bytes)
            return QStringLiteral("kept");
        if (!saved && !written && asked == QStringList{QStringLiteral("警告:保存后文档中的签章将失效，是否继续保存？")})
            return QStringLiteral("declined");
        return QStringLiteral("saved %1, written %2, asked: %3").arg(saved).arg(written).arg(asked.join(QLatin1Char('|')));
    }

    RecordingHost host;
    QByteArray bytes;
    QString target;
    QStringList asked;
    std::unique_ptr<Tab> tab;
};

// What the reading view shows: the part of its pages inside its scroll
// area, as the screen has it.
QWidget* ShownArea(FormPageManage* pages)
{
    return pages->findChild<QScrollArea*>()->viewport();
}

QImage Shown(FormPageManage* pages)
{
    return ShownArea(pages)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The page point shown at a point of the reading view's scroll area.
QPointF SceneAt(FormPageManage* pages, FormOfdPage* page, const QPoint& shownAt)
{
    QGraphicsView* view = page->GetGraphicsView();
    return view->mapToScene(view->viewport()->mapFrom(ShownArea(pages), shownAt));
}

// The colour page N of the navigation document is filled with.
QColor PageColour(int page)
{
    return QColor(15 * page, 250 - 15 * page, 200);
}

// Sixteen pages of 100 x 140 mm in DejaVu Sans, each saying "MarkNx" at 20
// mm and filled at 10..90 x 35..130 mm with PageColour(N); on page 4 a blue
// box at 5..35 x 5..25 mm whose click goes to page 7, 40 mm down (a point
// that a quarter turn brings to the page's top); an outline entry "第N页"
// to the top of every page.
QString WriteNavigationDocument(const QTemporaryDir& dir)
{
    QStringList inners;
    QString outline;
    for (int n = 1; n <= 16; ++n) {
        const QColor colour = PageColour(n);
        QString layer = TextPageFixture::Line(3, 20, QStringLiteral("Mark%1x").arg(n))
                        + QStringLiteral("<ofd:PathObject ID=\"4\" Boundary=\"10 35 80 95\" Fill=\"true\" "
                                         "Stroke=\"false\"><ofd:FillColor Value=\"%1 %2 %3\"/>"
                                         "<ofd:AbbreviatedData>M 0 0 L 80 0 L 80 95 L 0 95 C</ofd:AbbreviatedData>"
                                         "</ofd:PathObject>")
                              .arg(colour.red())
                              .arg(colour.green())
                              .arg(colour.blue());
        if (n == 4) {
            layer += QStringLiteral("<ofd:PathObject ID=\"5\" Boundary=\"5 5 30 20\" Fill=\"true\" Stroke=\"false\">"
                                    "<ofd:FillColor Value=\"0 0 255\"/><ofd:Actions><ofd:Action Event=\"CLICK\">"
                                    "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"7\" Left=\"0\" Top=\"40\"/></ofd:Goto>"
                                    "</ofd:Action></ofd:Actions>"
                                    "<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 20 L 0 20 C</ofd:AbbreviatedData>"
                                    "</ofd:PathObject>");
        }
        inners << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 140</ofd:PhysicalBox></ofd:Area>"
                                 "<ofd:Content><ofd:Layer ID=\"2\">%1</ofd:Layer></ofd:Content>")
                      .arg(layer);
        outline += QStringLiteral("<ofd:OutlineElem Title=\"第%1页\"><ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto>"
                                  "<ofd:Dest Type=\"XYZ\" PageID=\"%1\" Left=\"0\" Top=\"0\"/></ofd:Goto>"
                                  "</ofd:Action></ofd:Actions></ofd:OutlineElem>")
                       .arg(n);
    }
    const QString path = dir.filePath(QStringLiteral("navigation.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package(
                                    inners, QStringLiteral("<ofd:Outlines>%1</ofd:Outlines>").arg(outline))));
    return path;
}

// Pixels of that colour, to 3 in each channel.
int PixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAbs(qRed(line[x]) - colour.red()) <= 3 && qAbs(qGreen(line[x]) - colour.green()) <= 3
                && qAbs(qBlue(line[x]) - colour.blue()) <= 3)
                ++count;
        }
    }
    return count;
}

// Picks a zoom of the Home page's zoom box by typing its first digits, as
// the user does.
void TypeZoom(Tab& tab, const QString& percent)
{
    QTest::keyClicks(tab.find<QComboBox>("comboBoxPageZoom"), percent);
}

// At that zoom, the top of the first page in view, the tool chosen on the
// 注释 page with the mouse: the first page, to be waited for until it shows.
FormOfdPage* ChooseTool(Tab& tab, const QString& zoom, const QString& tool)
{
    FormPageManage* pages = tab.view->GetPageManage();
    TypeZoom(tab, zoom);
    pages->findChild<QScrollArea*>()->verticalScrollBar()->setValue(0);
    tab.chooseTab(QStringLiteral("注释"));
    QTest::mouseClick(tab.button(tool.toLatin1().constData()), Qt::LeftButton);
    return pages->GetOfdPageByIndex(0);
}

// Opens the outline panel and clicks the entry at that path ("Chapter
// 1/Section 1.1"); false when there is no such entry.
bool ClickOutlineEntry(Tab& tab, const QString& path)
{
    QTest::mouseClick(tab.find<QPushButton>("btnOutline"), Qt::LeftButton);
    auto* panel = qobject_cast<FormOfdOutline*>(tab.view->GetLeftBarObj(LeftBarType_Outline));
    if (panel == nullptr || panel->GetTree() == nullptr)
        return false;
    OutlineTree* tree = panel->GetTree();
    QStandardItem* entry = ItemPath::Find(qobject_cast<QStandardItemModel*>(tree->model()), path);
    if (entry == nullptr)
        return false;
    tree->expandAll();
    tree->scrollTo(entry->index());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(entry->index()).center());
    return true;
}

// The path data of the only annotation of the saved file's first page, with
// its Subtype before it.
QString SavedAnnot(const QString& path)
{
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenFile(path);
    if (saved.isNull())
        return QStringLiteral("no file");
    const QSharedPointer<OfdXmlAnnotationManage> files = saved->GetPageAnnotGroup(saved->GetPageId(0));
    QList<QSharedPointer<PageAnnot> > annots;
    for (int i = 0; files && i < files->AnnotationCount(); ++i)
        annots += files->GetAnnotation(i)->GetPageAnnot();
    if (annots.size() != 1)
        return QStringLiteral("%1 annotations").arg(annots.size());
    const QSharedPointer<XmlNode> data = annots.first()->GetCurXmlNode()->GetNodeByName(
        QStringLiteral("AbbreviatedData"), XmlNodeSearchLevel::CreateInfinity());
    return annots.first()->GetSubtype() + QLatin1Char(':') + (data.isNull() ? QString() : data->GetText());
}

// A filled box of that colour, page-object ID id, at x, y, w, h mm.
QString FilledBox(int id, const QRectF& mm, const QColor& colour)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%6 %7 %8\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %5 L 0 %5 C</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(mm.x())
        .arg(mm.y())
        .arg(mm.width())
        .arg(mm.height())
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

// What the far-objects document puts on page 5, in millimetres.
const QRectF FarTagBox(150, 200, 50, 50);
const QRectF FarOutlineBox(150, 120, 40, 20);
const QColor FarAnnotColour(40, 160, 40);
const QColor FarOutlineColour(40, 40, 200);

QRectF FarAnnotBox(int page)
{
    return page == 5 ? QRectF(10, 50, 50, 60) : QRectF(50, 50, 60, 60);
}

// Six A4 pages. Pages 1, 3 and 5 each have an annotation of the file,
// filled with FarAnnotColour, by "注释N"; page 5's lies at its left edge.
// On page 5 a custom tag "Target" names an object at its right (FarTagBox),
// and the outline entry "第5页" goes to a box at FarOutlineBox (Left and
// Top its corner).
QString WriteFarObjectsDocument(const QTemporaryDir& dir)
{
    const QString ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");
    QStringList pages;
    for (int n = 1; n <= 6; ++n) {
        const QString inner = n == 5 ? FilledBox(21, FarTagBox, QColor(200, 40, 40))
                                           + FilledBox(22, FarOutlineBox, FarOutlineColour)
                                     : QString();
        pages << QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\">%2</ofd:Layer></ofd:Content>").arg(10 * n).arg(inner);
    }
    const QString extra =
        QStringLiteral("<ofd:Outlines><ofd:OutlineElem Title=\"第5页\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
                       "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"5\" Left=\"%1\" Top=\"%2\"/></ofd:Goto></ofd:Action>"
                       "</ofd:Actions></ofd:OutlineElem></ofd:Outlines>"
                       "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"
                       "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>")
            .arg(FarOutlineBox.x())
            .arg(FarOutlineBox.y());
    QMap<QString, QByteArray> entries = OfdFixture::Package(pages, QString(), QString(), extra);
    QString list;
    for (int n : {1, 3, 5}) {
        list += QStringLiteral("<ofd:Page PageID=\"%1\"><ofd:FileLoc>Page_%1.xml</ofd:FileLoc></ofd:Page>").arg(n);
        const QRectF box = FarAnnotBox(n);
        entries[QStringLiteral("Doc_0/Annots/Page_%1.xml").arg(n)] =
            QStringLiteral("<ofd:PageAnnot %1><ofd:Annot ID=\"%2\" Type=\"Path\" Creator=\"注释%3\" "
                           "LastModDate=\"2024-05-06\"><ofd:Appearance Boundary=\"%4 %5 %6 %7\">%8</ofd:Appearance>"
                           "</ofd:Annot></ofd:PageAnnot>")
                .arg(ns)
                .arg(100 + 2 * n)
                .arg(n)
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height())
                .arg(FilledBox(101 + 2 * n, QRectF(QPointF(0, 0), box.size()), FarAnnotColour))
                .toUtf8();
    }
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
        QStringLiteral("<ofd:Annotations %1>%2</ofd:Annotations>").arg(ns, list).toUtf8();
    entries[QStringLiteral("Doc_0/Tags/CustomTags.xml")] =
        QStringLiteral("<ofd:CustomTags %1><ofd:CustomTag TypeID=\"t\"><ofd:FileLoc>Tag.xml</ofd:FileLoc>"
                       "</ofd:CustomTag></ofd:CustomTags>")
            .arg(ns)
            .toUtf8();
    entries[QStringLiteral("Doc_0/Tags/Tag.xml")] =
        QStringLiteral("<fp:Doc %1 xmlns:fp=\"urn:t\"><fp:Target><ofd:ObjectRef PageRef=\"5\">21</ofd:ObjectRef>"
                       "</fp:Target></fp:Doc>")
            .arg(ns)
            .toUtf8();
    const QString path = dir.filePath(QStringLiteral("far objects.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(entries));
    return path;
}

// A box of the page (millimetres) in its widget's coordinates, as shown.
QRectF OnPage(FormOfdPage* page, const QRectF& mm)
{
    QRectF pixels = mm;
    OfdConvert::OfdMMToPixel(pixels);
    return QRectF(page->MapFromPage(pixels.topLeft()), page->MapFromPage(pixels.bottomRight())).normalized();
}

// The first row of the model, at any depth, whose text is that.
QStandardItem* RowNamed(QStandardItem* parent, const QString& text)
{
    for (int i = 0; parent != nullptr && i < parent->rowCount(); ++i) {
        QStandardItem* row = parent->child(i);
        if (row->text() == text)
            return row;
        if (QStandardItem* inner = RowNamed(row, text))
            return inner;
    }
    return nullptr;
}

// Presses a row of a panel's tree with that button, as the user does.
void PressRow(QTreeView* tree, QStandardItem* row, Qt::MouseButton button)
{
    tree->expandAll();
    tree->scrollTo(row->index());
    const QPoint at = tree->visualRect(row->index()).center();
    QTest::mousePress(tree->viewport(), button, Qt::NoModifier, at);
    QTest::mouseRelease(tree->viewport(), button, Qt::NoModifier, at);
}

// The annotation panel of the tab, opened; its row of the annotation by
// "注释N" (null when there is none).
QStandardItem* AnnotRow(Tab& tab, int page)
{
    auto* panel = qobject_cast<FormAnnot*>(tab.view->GetLeftBarObj(LeftBarType_Annotation));
    if (panel == nullptr || !panel->isVisible())
        QTest::mouseClick(tab.find<QPushButton>("btnAnnotation"), Qt::LeftButton);
    panel = qobject_cast<FormAnnot*>(tab.view->GetLeftBarObj(LeftBarType_Annotation));
    if (panel == nullptr || panel->GetModel() == nullptr)
        return nullptr;
    return RowNamed(panel->GetModel()->invisibleRootItem(), QStringLiteral("注释%1").arg(page));
}

} // namespace

class TestFormOfdView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showNames_data();
    void showNames();
    void tabTitleMarksDoubleLayerResults();
    void openingReportsMissingAndBrokenFiles_data();
    void openingReportsMissingAndBrokenFiles();
    void packageOfSeveralDocumentsSaysWhatItShows_data();
    void packageOfSeveralDocumentsSaysWhatItShows();
    void opensOnTheHomePageAtFullSize();
    void fullScreenTakesTheReadingViewOutAndBack();
    void leftBarButtonShowsThenCollapses();
    void leftBarShowsTheRealPanels_data();
    void leftBarShowsTheRealPanels();
    void thumbnailClickMovesTheReadingView();
    void thumbnailsFollowTheRebuiltReadingView();
    void outlineEntryScrollsTheReadingView();
    void bodyLayerOffForAllPagesBlanksEveryPage();
    void leftBarWidthRules_data();
    void leftBarWidthRules();
    void permissionsGateTheToolbars_data();
    void permissionsGateTheToolbars();
    void pageTabShowsTheOrganiserAndTakesItsPagesBack();
    void pagesOfOneIdKeepTheirOwnScenesThroughTheOrganiser();
    void leavingForAnotherTabEndsAnnotationDrawing();
    void fileAndPageCommandsReachTheMainWindow();
    void saveAsksOnceButSaveAsAlways();
    void failedSaveKeepsPathAndTitle();
    void linkBoxChangesTheDocumentOnlyWhenWritten_data();
    void linkBoxChangesTheDocumentOnlyWhenWritten();
    void drawingThatLeavesThePageChangesNothing_data();
    void drawingThatLeavesThePageChangesNothing();
    void emptyTextBoxGoesAtAPressElsewhere_data();
    void emptyTextBoxGoesAtAPressElsewhere();
    void clicksAndEscapeDrawNothing_data();
    void clicksAndEscapeDrawNothing();
    void printingFollowsThePermissions_data();
    void printingFollowsThePermissions();
    void outlineJumpToAnXyzDestination_data();
    void outlineJumpToAnXyzDestination();
    void everyRoadToAPageShowsItPainted_data();
    void everyRoadToAPageShowsItPainted();
    void tabIsBusyWhileACommandWaits();
    void savedAnnotationsShowWhereTheyWere_data();
    void savedAnnotationsShowWhereTheyWere();
    void drawingInProgressIsSavedAsShown_data();
    void drawingInProgressIsSavedAsShown();
    void panelEntryShowsWhatItNames_data();
    void panelEntryShowsWhatItNames();
    void deletionAfterLayoutChangesReachesTheFile();
    void sealKeywordNotFoundIsSaid_data();
    void sealKeywordNotFoundIsSaid();

private:
    QTemporaryDir dir;
};

void TestFormOfdView::initTestCase()
{
    FontMapping::Install();
    AppParam::Init();
    FormPagesMerge::Install();
    QVERIFY(dir.isValid());
}

void TestFormOfdView::showNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("title");
    const QString forty(40, QLatin1Char('x'));
    const QString thirty(30, QLatin1Char('x'));
    QTest::newRow("only the last extension goes") << "/tmp/report.final.ofd" << false << " report.final ";
    QTest::newRow("modified") << "/tmp/report.final.ofd" << true << " report.final* ";
    QTest::newRow("30 characters stay") << "/a/" + thirty + ".ofd" << false << " " + thirty + " ";
    QTest::newRow("longer is cut before the star") << "/a/" + forty + ".ofd" << true << " " + thirty + "...* ";
    QTest::newRow("Chinese name") << QStringLiteral("/文件/发票.ofd") << false << QStringLiteral(" 发票 ");
}

void TestFormOfdView::showNames()
{
    QFETCH(QString, path);
    QFETCH(bool, modified);
    QFETCH(QString, title);
    QCOMPARE(GetFileShowName(path, modified), title);
}

void TestFormOfdView::tabTitleMarksDoubleLayerResults()
{
    const QString path = WritePackage(dir, QStringLiteral("scan.ofd"), 1);
    Tab ordinary(path);
    QCOMPARE(ordinary.view->GetTabShowFileName(), QStringLiteral(" scan "));
    ordinary.view->GetOfdViewStatus()->SetFileModify(true);
    QCOMPARE(ordinary.view->GetTabShowFileName(), QStringLiteral(" scan* "));

    Tab ocr(path, OfdFileType_OcrDoubleLayer);
    QCOMPARE(ocr.view->GetTabShowFileName(), QStringLiteral(" 双层:  scan "));
    // Such a document offers no second OCR.
    QCOMPARE(ocr.button("btnOfdOcr")->maximumWidth(), 0);
}

// Files with nothing to show are refused with a message, and no reading
// view is made for them.
void TestFormOfdView::openingReportsMissingAndBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("isPackage");
    QTest::newRow("missing") << QByteArray() << "文件不存在" << false;
    QTest::newRow("not a package") << QByteArray("not a package") << "不是OFD文件（不是ZIP压缩包），也不是PDF文件"
                                   << false;
    QTest::newRow("a ZIP without OFD.xml") << ZipBuilder::ZipMap(HostileFixture::NoPackageRoot())
                                           << "压缩包中没有OFD.xml，不是OFD文件" << true;
    QTest::newRow("a document without pages") << ZipBuilder::ZipMap(HostileFixture::NoPages())
                                              << "文档中没有页面" << true;
}

void TestFormOfdView::openingReportsMissingAndBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QFETCH(bool, isPackage);
    const QString path = dir.filePath(QStringLiteral("refused.ofd"));
    const QString message = QStringLiteral("警告:无法打开文件“%1”：%2。").arg(path, why);
    QFile::remove(path);
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    if (isPackage)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no page to show")));
    ModalAnswers answers;
    FormOfdView view;
    view.Init();
    QVERIFY(!view.OpenOfdFile(path));
    QCOMPARE(answers.messages, QStringList{message});
    QVERIFY(view.GetPageManage() == nullptr);
    QVERIFY(view.GetFileManage().isNull());
}

void TestFormOfdView::packageOfSeveralDocumentsSaysWhatItShows_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("one document") << 1 << QStringList();
    QTest::newRow("three documents")
        << 3 << QStringList{QStringLiteral("提示:文件中有3个文档，只显示第一个；保存时其余文档原样保留。")};
}

// The reader shows the first document of a package; the user hears of the
// others once the tab shows.
void TestFormOfdView::packageOfSeveralDocumentsSaysWhatItShows()
{
    QFETCH(int, documents);
    QFETCH(QStringList, messages);
    QMap<QString, QByteArray> entries = OfdFixture::Package({SmallPage(1)});
    QStringList roots;
    for (int i = 0; i < documents; ++i)
        roots << QStringLiteral("Doc_0/Document.xml");
    entries[QStringLiteral("OFD.xml")] = OfdFixture::RootXml(roots);
    const QString path = dir.filePath(QStringLiteral("documents.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(entries));
    ModalAnswers answers;
    FormOfdView view;
    view.Init();
    QVERIFY(view.OpenOfdFile(path));
    QVERIFY(answers.messages.isEmpty()); // not while the tab is being made
    QTest::qWait(50);
    QCOMPARE(answers.messages, messages);
}

void TestFormOfdView::opensOnTheHomePageAtFullSize()
{
    RecordingHost host;
    Tab tab(WritePackage(dir, QStringLiteral("home.ofd"), 3));
    QVERIFY(tab.opened);
    QCOMPARE(tab.view->GetTotalPageCount(), 3);
    QCOMPARE(tab.tabs()->tabText(tab.tabs()->currentIndex()), QStringLiteral("     主页    "));
    QStringList words;
    for (int i = 0; i < tab.tabs()->count(); ++i)
        words << tab.tabs()->tabText(i);
    QCOMPARE(words, QStringList({QStringLiteral("     文件    "), QStringLiteral("     主页    "),
                                 QStringLiteral("     转换    "), QStringLiteral("     注释    "),
                                 QStringLiteral("     页面    "), QStringLiteral("     安全    ")}));
    QComboBox* zoom = tab.find<QComboBox>("comboBoxPageZoom");
    QCOMPARE(zoom->currentText(), QStringLiteral("100%"));
    QCOMPARE(tab.pageArea()->currentWidget(), static_cast<QWidget*>(tab.view->GetPageManage()));

    host.messages.clear();
    QTest::mouseClick(tab.button("btnZoomIn"), Qt::LeftButton);
    QCOMPARE(zoom->currentText(), QStringLiteral("110%"));
    QCOMPARE(tab.view->GetOfdViewStatus()->GetPageViewRate(), 1.1);
    // The bottom bar is told of the command.
    QVERIFY(!host.messages.isEmpty());
    QCOMPARE(host.messages.last()->type, WndMsgType_UpdateMainWnd);
    QCOMPARE(host.messages.last()->action->type, ActionType_ZoomIn);
}

void TestFormOfdView::fullScreenTakesTheReadingViewOutAndBack()
{
    Tab tab(WritePackage(dir, QStringLiteral("full.ofd"), 2));
    QPointer<FormPageManage> container(tab.view->GetPageManage());
    QTest::mouseClick(tab.button("btnSizeFull"), Qt::LeftButton);
    QVERIFY(container->parentWidget() == nullptr);
    QVERIFY(container->isFullScreen());
    QCOMPARE(container->windowTitle(), tab.view->GetTabShowFileName().trimmed());
    QVERIFY(container->windowTitle().contains(QStringLiteral("full")));
    tab.view->ShowOfdFullScreen(false);
    QCOMPARE(tab.pageArea()->currentWidget(), static_cast<QWidget*>(container.data()));
    QVERIFY(!container->isFullScreen());

    // A tab closed while full screen takes its reading view along.
    tab.view->ShowOfdFullScreen(true);
    tab.view.reset();
    QVERIFY(container.isNull());
}

void TestFormOfdView::leftBarButtonShowsThenCollapses()
{
    Tab tab(WritePackage(dir, QStringLiteral("bar.ofd"), 2));
    QPushButton* outline = tab.find<QPushButton>("btnOutline");
    QWidget* panelArea = tab.find<QWidget>("leftBarView");
    QVERIFY(tab.view->GetLeftBarObj(LeftBarType_Outline) == nullptr);
    QVERIFY(!panelArea->isVisible());

    QTest::mouseClick(outline, Qt::LeftButton);
    auto* panel = qobject_cast<FormOfdOutline*>(tab.view->GetLeftBarObj(LeftBarType_Outline));
    QVERIFY(panel != nullptr);
    QCOMPARE(tab.view->GetShownLeftBar(), LeftBarType_Outline);
    QVERIFY(panelArea->isVisible() && panel->isVisible());
    QVERIFY(outline->isChecked());
    QCOMPARE(tab.splitter()->sizes().value(0), 350);

    QTest::mouseClick(outline, Qt::LeftButton);
    QCOMPARE(tab.view->GetShownLeftBar(), LeftBarType_None);
    QVERIFY(!panelArea->isVisible());
    QVERIFY(!outline->isChecked());
    QCOMPARE(tab.splitter()->sizes().value(0), 26);

    // Another panel, then its header's close; the first panel is kept.
    QTest::mouseClick(tab.find<QPushButton>("btnPermissions"), Qt::LeftButton);
    auto* permissions = qobject_cast<FormPermissions*>(tab.view->GetLeftBarObj(LeftBarType_Permissions));
    QVERIFY(permissions != nullptr);
    QTest::mouseClick(permissions->findChild<QToolButton*>(QStringLiteral("toolButtonClose")), Qt::LeftButton);
    QCOMPARE(tab.view->GetShownLeftBar(), LeftBarType_None);
    for (QPushButton* button : tab.find<QWidget>("leftBarEnum")->findChildren<QPushButton*>())
        QVERIFY(!button->isChecked());
    QCOMPARE(tab.view->GetLeftBarObj(LeftBarType_Outline), static_cast<QObject*>(panel));
}

void TestFormOfdView::leftBarShowsTheRealPanels_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("panelClass");
    QTest::addColumn<int>("content");
    QTest::newRow("thumbnails") << "btnThumb" << int(LeftBarType_Thumbnail) << "FormOfdThumbnail" << 5;
    QTest::newRow("outline") << "btnOutline" << int(LeftBarType_Outline) << "FormOfdOutline" << 4;
    QTest::newRow("custom tags") << "btnCustomFlag" << int(LeftBarType_CustomTag) << "FormOfdCustomtag" << 1;
    QTest::newRow("layers: all and pages") << "btnPageLayer" << int(LeftBarType_PageLayer) << "FormOfdPageLayer"
                                           << 2;
    QTest::newRow("attachments") << "btnAttachment" << int(LeftBarType_Attachment) << "FormOfdAttachment" << 3;
    QTest::newRow("annotations: none in the document") << "btnAnnotation" << int(LeftBarType_Annotation)
                                                       << "FormAnnot" << 0;
    QTest::newRow("permissions: ten lines") << "btnPermissions" << int(LeftBarType_Permissions)
                                            << "FormPermissions" << 10;
}

// Each button makes its panel on the first click, filled from the document.
void TestFormOfdView::leftBarShowsTheRealPanels()
{
    QFETCH(QString, button);
    QFETCH(int, type);
    QFETCH(QString, panelClass);
    QFETCH(int, content);
    Tab tab(WritePanelDocument(dir));
    QTest::mouseClick(tab.find<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
    QObject* panel = tab.view->GetLeftBarObj(EN_LeftBarType(type));
    QVERIFY(panel != nullptr);
    QCOMPARE(QString::fromLatin1(panel->metaObject()->className()), panelClass);
    QVERIFY(qobject_cast<QWidget*>(panel)->isVisible());
    QCOMPARE(tab.view->GetShownLeftBar(), EN_LeftBarType(type));
    QCOMPARE(PanelContent(panel), content);
}

void TestFormOfdView::thumbnailClickMovesTheReadingView()
{
    Tab tab(WritePanelDocument(dir));
    tab.view->resize(1000, 450);
    QTest::mouseClick(tab.find<QPushButton>("btnThumb"), Qt::LeftButton);
    auto* panel = qobject_cast<FormOfdThumbnail*>(tab.view->GetLeftBarObj(LeftBarType_Thumbnail));
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->GetThumbnailCount(), 5);
    // The thumbnails take the bar's width, less the number column.
    const int width = panel->GetThumbnail(0)->width();
    QVERIFY2(qAbs(width - (350 - 130)) <= 2, qPrintable(QString::number(width)));
    // They show the reading view's own scenes.
    FormPageManage* container = tab.view->GetPageManage();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(panel->ShowThumbnail(i)->GetPageScene(), container->GetPageScene(i));

    OfdThumbnailPage* third = panel->ShowThumbnail(2);
    QTest::mouseClick(third->viewport(), Qt::LeftButton, Qt::NoModifier, third->viewport()->rect().center());
    QScrollBar* bar = container->findChild<QScrollArea*>()->verticalScrollBar();
    QPoint pos;
    QVERIFY(container->GetPagePos(2, pos));
    QVERIFY(pos.y() <= bar->maximum());
    QTRY_COMPARE(bar->value(), pos.y());
    QCOMPARE(panel->GetSelectedPage(), third);
}

// Leaving the page organiser rebuilds the reading view; the thumbnails take
// its new scenes instead of keeping the old pages' ones.
void TestFormOfdView::thumbnailsFollowTheRebuiltReadingView()
{
    Tab tab(WritePanelDocument(dir));
    QTest::mouseClick(tab.find<QPushButton>("btnThumb"), Qt::LeftButton);
    auto* panel = qobject_cast<FormOfdThumbnail*>(tab.view->GetLeftBarObj(LeftBarType_Thumbnail));
    QVERIFY(panel != nullptr);
    const QList<OfdThumbnailPage*> before = panel->GetThumbnails();
    tab.chooseTab(QStringLiteral("页面"));
    tab.chooseTab(QStringLiteral("主页"));
    QVERIFY(panel->GetThumbnails() != before);
    QCOMPARE(panel->GetThumbnailCount(), tab.view->GetTotalPageCount());
    for (int i = 0; i < panel->GetThumbnailCount(); ++i)
        QCOMPARE(panel->ShowThumbnail(i)->GetPageScene(), tab.view->GetPageManage()->GetPageScene(i));
    QVERIFY(panel->isVisible());
}

void TestFormOfdView::outlineEntryScrollsTheReadingView()
{
    Tab tab(WritePanelDocument(dir));
    tab.view->resize(1000, 450);
    QVERIFY(ClickOutlineEntry(tab, QStringLiteral("Chapter 1/Section 1.1")));

    // Page 3, 30 mm down.
    FormPageManage* container = tab.view->GetPageManage();
    QScrollBar* bar = container->findChild<QScrollArea*>()->verticalScrollBar();
    QPoint pos;
    QVERIFY(container->GetPagePos(2, pos));
    const int expected = pos.y() + int(OfdConvert::OfdMMToPixel(30.0));
    QVERIFY(expected <= bar->maximum());
    QTRY_COMPARE(bar->value(), expected);
}

// The layer panel's choice reaches every page of the reading view.
void TestFormOfdView::bodyLayerOffForAllPagesBlanksEveryPage()
{
    Tab tab(WritePanelDocument(dir));
    FormPageManage* container = tab.view->GetPageManage();
    for (int i = 0; i < 5; ++i) {
        container->GetOfdPageByIndex(i)->ShowViewReal();
        QVERIFY2(TextInk(container->GetOfdPageByIndex(i)) > 0, qPrintable(QString::number(i + 1)));
    }
    QTest::mouseClick(tab.find<QPushButton>("btnPageLayer"), Qt::LeftButton);
    auto* panel = qobject_cast<FormOfdPageLayer*>(tab.view->GetLeftBarObj(LeftBarType_PageLayer));
    QVERIFY(panel != nullptr && panel->GetModel() != nullptr);
    // What the user does: press the row, then its box changes.
    QStandardItem* body = ItemPath::Find(panel->GetModel(), QStringLiteral("所有/正文"));
    QVERIFY(body != nullptr);
    panel->OnTreeItemClick(body, nullptr);
    body->setCheckState(Qt::Unchecked);

    for (int i = 0; i < 5; ++i) {
        QCOMPARE(TextInk(container->GetOfdPageByIndex(i)), 0);
        QStandardItem* pageBody = ItemPath::Find(panel->GetModel(), QStringLiteral("页/第 %1 页/正文").arg(i + 1));
        QVERIFY(pageBody != nullptr);
        QCOMPARE(pageBody->checkState(), Qt::Unchecked);
    }
}

void TestFormOfdView::leftBarWidthRules_data()
{
    QTest::addColumn<int>("dragTo");
    QTest::addColumn<bool>("widened");
    QTest::newRow("narrow drag opens at 150") << 100 << true;
    QTest::newRow("wide drag is kept") << 400 << false;
}

// The user drags the open bar, closes it, opens it again.
void TestFormOfdView::leftBarWidthRules()
{
    QFETCH(int, dragTo);
    QFETCH(bool, widened);
    Tab tab(WritePackage(dir, QStringLiteral("width.ofd"), 1));
    QPushButton* thumbs = tab.find<QPushButton>("btnThumb");
    QTest::mouseClick(thumbs, Qt::LeftButton);
    QSplitterHandle* handle = tab.splitter()->handle(1);
    const QPoint start = handle->rect().center();
    const QPoint to = handle->mapFrom(tab.splitter(), QPoint(dragTo, start.y()));
    QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    const int dragged = tab.splitter()->sizes().value(0);
    QVERIFY2(qAbs(dragged - dragTo) < 5, qPrintable(QString::number(dragged)));
    QCOMPARE(tab.view->GetLeftWidth(), dragged);

    QTest::mouseClick(thumbs, Qt::LeftButton);
    QTest::mouseClick(thumbs, Qt::LeftButton);
    QCOMPARE(tab.splitter()->sizes().value(0), widened ? 150 : dragged);
}

void TestFormOfdView::permissionsGateTheToolbars_data()
{
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<bool>("annotOn");
    QTest::addColumn<bool>("convertOn");
    QTest::addColumn<bool>("extractOn");
    QTest::addColumn<bool>("sealOn");
    QTest::addColumn<bool>("pageOn");
    QTest::newRow("nothing said") << QString() << true << true << true << true << true;
    QTest::newRow("no annotations: the seal stays") << Permissions(QStringLiteral("<ofd:Annot>false</ofd:Annot>"))
                                                    << false << true << true << true << true;
    QTest::newRow("no signing: only the seal")
        << Permissions(QStringLiteral("<ofd:Signature>false</ofd:Signature>")) << true << true << true << false << true;
    QTest::newRow("no export: convert, text extraction and the organiser's extract")
        << Permissions(QStringLiteral("<ofd:Export>false</ofd:Export>")) << true << false << false << true << true;
    QTest::newRow("no editing: the page tab")
        << Permissions(QStringLiteral("<ofd:Edit>false</ofd:Edit>")) << true << true << true << true << false;
}

// Each toolbar page is checked when it becomes current, as the user meets it.
void TestFormOfdView::permissionsGateTheToolbars()
{
    QFETCH(QString, permissions);
    QFETCH(bool, annotOn);
    QFETCH(bool, convertOn);
    QFETCH(bool, extractOn);
    QFETCH(bool, sealOn);
    QFETCH(bool, pageOn);
    Tab tab(WritePackage(dir, QStringLiteral("rights.ofd"), 2, permissions));
    QCOMPARE(tab.button("btnExtractText")->isEnabled(), extractOn);
    QCOMPARE(tab.button("btnOfdOcr")->isEnabled(), extractOn);

    for (const char* word : {"注释", "转换", "安全", "页面", "主页"})
        tab.chooseTab(QString::fromUtf8(word));
    QVERIFY(Tab::AllEnabled(tab.toolbar<OfdViewAnnot>(), annotOn));
    QVERIFY(Tab::AllEnabled(tab.toolbar<OfdViewConvert>(), convertOn));
    QVERIFY(Tab::AllEnabled(tab.toolbar<OfdViewSign>(), sealOn));
    // Without export the organiser's "提取" goes too.
    for (QToolButton* button : tab.toolbar<OfdViewPage>()->findChildren<QToolButton*>()) {
        const bool extract = button->objectName() == QLatin1String("btnPageExtract");
        QCOMPARE(button->isEnabled(), pageOn && (!extract || convertOn));
    }
    // Buttons once disabled stay so.
    tab.chooseTab(QStringLiteral("转换"));
    QVERIFY(Tab::AllEnabled(tab.toolbar<OfdViewConvert>(), convertOn));

    // Without the Edit permission the Page tab keeps the reading view.
    tab.chooseTab(QStringLiteral("页面"));
    QCOMPARE(tab.pageArea()->currentWidget() == tab.view->GetPageManage(), !pageOn);
}

void TestFormOfdView::pageTabShowsTheOrganiserAndTakesItsPagesBack()
{
    Tab tab(WritePackage(dir, QStringLiteral("pages.ofd"), 5));
    const QSharedPointer<OfdFileManageInfoGroup> before = tab.view->GetFileManageGroup();
    QWidget* leftArea = tab.find<QWidget>("areaBottom_Left");
    tab.chooseTab(QStringLiteral("页面"));
    auto* organiser = qobject_cast<FormPagesMerge*>(tab.view->GetPagesMerge());
    QVERIFY(organiser != nullptr);
    QCOMPARE(tab.pageArea()->currentWidget(), static_cast<QWidget*>(organiser));
    QCOMPARE(organiser->GetPageCount(), 5);
    QVERIFY(!leftArea->isVisible());
    // The organiser shares the reading view's scenes.
    const QSharedPointer<OfdPageScene> firstScene = tab.view->GetPageManage()->GetPageScene(0);
    QCOMPARE(organiser->GetListedPageScene(0), firstScene);

    tab.chooseTab(QStringLiteral("主页"));
    QCOMPARE(tab.pageArea()->currentWidget(), static_cast<QWidget*>(tab.view->GetPageManage()));
    QVERIFY(leftArea->isVisible());
    QVERIFY(tab.view->GetFileManageGroup() != before);
    QVERIFY(tab.view->GetFileManageGroup()->IsEqual(before.data()));
    QCOMPARE(tab.view->GetTotalPageCount(), 5);
    // The rebuilt reading view shows the same scenes, drawn annotations and all.
    QCOMPARE(tab.view->GetPageManage()->GetPageScene(0), firstScene);

    // A second visit reuses the organiser.
    tab.chooseTab(QStringLiteral("页面"));
    QCOMPARE(tab.view->GetPagesMerge(), static_cast<PagesMergeViewBase*>(organiser));
}

// Two pages of one page ID: after the organiser and back, each page still
// has a scene of its own, so rectangles drawn with the mouse on each show
// and are saved on that page alone.
void TestFormOfdView::pagesOfOneIdKeepTheirOwnScenesThroughTheOrganiser()
{
    const QString path = dir.filePath(QStringLiteral("one-id.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(HostileFixture::PagesOfOneId()));
    Tab tab(path);
    QVERIFY(tab.opened);
    tab.chooseTab(QStringLiteral("页面"));
    QVERIFY(tab.view->GetPagesMerge() != nullptr);
    tab.chooseTab(QStringLiteral("主页"));
    FormPageManage* pages = tab.view->GetPageManage();
    QCOMPARE(pages->GetPageCount(), 2);

    tab.chooseTab(QStringLiteral("注释"));
    QTest::mouseClick(tab.button("btnAnnotRect"), Qt::LeftButton);
    const QList<int> drawn = {5, 2};
    for (int index = 0; index < drawn.size(); ++index) {
        pages->ScrollToPage(index, 0, 0);
        FormOfdPage* page = pages->GetOfdPageByIndex(index);
        QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
        for (int i = 0; i < drawn.at(index); ++i) {
            const QPointF from(100 + 40 * i, 300);
            ViewMouse::Drag(page->GetGraphicsView(), from, from + QPointF(30, 30));
        }
    }
    for (int index = 0; index < drawn.size(); ++index)
        QCOMPARE(pages->GetPageScene(index)->GetLayerManage()->GetNewAnnots().size(), drawn.at(index));

    const QString saved = dir.filePath(QStringLiteral("one-id-saved.ofd"));
    ModalAnswers answers(saved);
    tab.view->DealViewFileAction(QSharedPointer<MainToolbarAction>::create(ActionType_SaveAs));
    QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenFile(saved);
    QCOMPARE(reopened->GetPageCount(), 2);
    for (int index = 0; index < drawn.size(); ++index) {
        const QSharedPointer<OfdXmlAnnotationManage> files = reopened->GetPageAnnotGroup(reopened->GetPageId(index));
        int annots = 0;
        for (int i = 0; files && i < files->AnnotationCount(); ++i)
            annots += files->GetAnnotation(i)->GetPageAnnot().size();
        QCOMPARE(annots, drawn.at(index));
    }
}

void TestFormOfdView::leavingForAnotherTabEndsAnnotationDrawing()
{
    Tab tab(WritePackage(dir, QStringLiteral("draw.ofd"), 1));
    const QSharedPointer<OfdViewStatus> status = tab.view->GetOfdViewStatus();
    tab.chooseTab(QStringLiteral("注释"));
    QTest::mouseClick(tab.button("btnAnnotRect"), Qt::LeftButton);
    QCOMPARE(status->GetOfdViewType(), OfdViewType_AnnotRect);
    // The Home page shows no mouse mode checked while drawing.
    QVERIFY(!tab.button("btnHand")->isChecked() && !tab.button("btnText")->isChecked());

    tab.chooseTab(QStringLiteral("主页"));
    QCOMPARE(status->GetOfdViewType(), OfdViewType_Hand);
    QVERIFY(tab.toolbar<OfdViewMain>()->findChild<QToolButton*>(QStringLiteral("btnHand"))->isChecked());

    // Text selection is no drawing and stays.
    status->SetOfdViewType(OfdViewType_Text);
    tab.chooseTab(QStringLiteral("转换"));
    QCOMPARE(status->GetOfdViewType(), OfdViewType_Text);
}

void TestFormOfdView::fileAndPageCommandsReachTheMainWindow()
{
    RecordingHost host;
    Tab tab(WritePackage(dir, QStringLiteral("commands.ofd"), 1));
    QSignalSpy closing(tab.view.data(), &FormOfdView::signalCloseFile);
    ModalAnswers answers;
    for (const char* name : {"btnCreate", "btnDocProperty", "btnOpen", "btnRecentOpen", "btnClose"})
        QTest::mouseClick(tab.button(name), Qt::LeftButton);
    QCOMPARE(host.openDialogs, 1);
    QCOMPARE(host.firstViews, 1);
    QCOMPARE(closing.count(), 1);
    // 创建 and 文档属性 are not built yet and say so.
    QCOMPARE(answers.messages, (QStringList{QStringLiteral("提示:暂不支持此功能"), QStringLiteral("提示:暂不支持此功能")}));
    answers.messages.clear();
    QCOMPARE(closing.first().first().value<FormOfdView*>(), tab.view.data());

    // The Page tab's save goes through the main window, which uploads a
    // document that came by URL.
    tab.chooseTab(QStringLiteral("页面"));
    QTest::mouseClick(tab.button("btnPageSave"), Qt::LeftButton);
    QCOMPARE(host.saves, 1);
    QCOMPARE(answers.dialogCount, 0);
    QVERIFY(answers.messages.isEmpty());
}

// Saving goes through the organiser once it exists, as here.
void TestFormOfdView::saveAsksOnceButSaveAsAlways()
{
    RecordingHost host;
    Tab tab(WritePackage(dir, QStringLiteral("save.ofd"), 2));
    tab.chooseTab(QStringLiteral("页面"));
    tab.chooseTab(QStringLiteral("主页"));
    tab.view->GetOfdViewStatus()->SetFileModify(true);
    QSignalSpy modified(tab.view.data(), &FormOfdView::SignalFileModifyStat);

    const QString first = dir.filePath(QStringLiteral("first"));
    ModalAnswers answers(first);
    auto save = [&](EN_ActionType type) {
        tab.view->DealViewFileAction(QSharedPointer<MainToolbarAction>::create(type));
    };
    save(ActionType_SaveAs);
    QCOMPARE(answers.dialogCount, 1);
    QCOMPARE(answers.caption, QStringLiteral("保存OFD文件"));
    QVERIFY2(QFileInfo(answers.proposed).fileName().startsWith(QStringLiteral("save_")), qPrintable(answers.proposed));
    QCOMPARE(tab.view->GetSavePath(), first + QStringLiteral(".ofd"));
    QVERIFY(OfdFixture::OpenFile(first + QStringLiteral(".ofd"))->GetPageCount() == 2);
    QVERIFY(!tab.view->IsFileModify());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(host.renamed, QList<FormOfdView*>({tab.view.data()}));
    QCOMPARE(tab.view->GetTabShowFileName(), QStringLiteral(" first "));

    // Save writes to the save path without asking.
    save(ActionType_Save);
    QCOMPARE(answers.dialogCount, 1);
    QCOMPARE(host.renamed.size(), 2);

    // Save as asks every time; an upper-case suffix stays as typed.
    const QString second = dir.filePath(QStringLiteral("second.OFD"));
    answers.SetPick(second);
    save(ActionType_SaveAs);
    QCOMPARE(answers.dialogCount, 2);
    QCOMPARE(tab.view->GetSavePath(), second);
    QVERIFY(QFileInfo::exists(second));

    // Cancelling writes nothing and keeps the path.
    answers.SetPick(QString());
    save(ActionType_SaveAs);
    QCOMPARE(answers.dialogCount, 3);
    QCOMPARE(tab.view->GetSavePath(), second);
    QVERIFY(answers.messages.isEmpty());
}

void TestFormOfdView::failedSaveKeepsPathAndTitle()
{
    RecordingHost host;
    Tab tab(WritePackage(dir, QStringLiteral("fail.ofd"), 1));
    tab.chooseTab(QStringLiteral("页面"));
    tab.view->GetOfdViewStatus()->SetFileModify(true);
    // A folder where the file should go: nothing can be written there.
    const QString taken = dir.filePath(QStringLiteral("taken.ofd"));
    QVERIFY(QDir().mkpath(taken));
    ModalAnswers answers(taken);
    QVERIFY(!tab.view->SaveFile());
    // The box names the cause.
    QCOMPARE(answers.messages, QStringList{QStringLiteral("错误:保存到文件失败!\n同名的文件夹已存在。")});
    QVERIFY(tab.view->GetSavePath().isEmpty());
    QVERIFY(tab.view->IsFileModify());
    QVERIFY(host.renamed.isEmpty());
    QVERIFY(QFileInfo(taken).isDir());
}

// A link box drawn on a clean signed tab, its dialog answered by the user:
// closed with its × or given no target, the box goes and the document is
// as it was, so a save keeps the file byte for byte without a word about
// its signature. Only a link that is written changes the document.
void TestFormOfdView::linkBoxChangesTheDocumentOnlyWhenWritten_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changed");
    QTest::newRow("closed with its ×") << "close" << false;
    QTest::newRow("no address given") << "" << false;
    QTest::newRow("an address given") << "https://example.org/tavro" << true;
}

void TestFormOfdView::linkBoxChangesTheDocumentOnlyWhenWritten()
{
    QFETCH(QString, answer);
    QFETCH(bool, changed);
    SignedTab signedTab(dir, QStringLiteral("signed link"));
    Tab& tab = *signedTab.tab;
    QVERIFY(tab.opened);

    tab.chooseTab(QStringLiteral("注释"));
    QTest::mouseClick(tab.button("btnAnnotLink"), Qt::LeftButton);
    QCOMPARE(tab.view->GetOfdViewStatus()->GetOfdViewType(), OfdViewType_AnnotLink);
    FormOfdPage* page = tab.view->GetPageManage()->GetOfdPageByIndex(0);
    OfdPageScene* scene = page->GetPageScene().data();
    int dialogs = 0;
    {
        ModalAnswers answers;
        answers.onModal = [&](QWidget* modal) {
            auto* dialog = qobject_cast<DialogAnnotLink*>(modal);
            if (dialog == nullptr || !dialog->isVisible())
                return;
            ++dialogs;
            if (answer == QLatin1String("close")) {
                dialog->findChild<QPushButton*>(QStringLiteral("pushButtonClose"))->click();
                return;
            }
            dialog->findChild<QComboBox*>(QStringLiteral("comboBoxLinkAction"))->setCurrentIndex(1);
            dialog->OnLinkActionChanged(1);
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(answer);
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOK"))->click();
        };
        SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, QPointF(40, 40), Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, QPointF(120, 90), Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, QPointF(120, 90), Qt::LeftButton);
    }
    QCOMPARE(dialogs, 1);
    QCOMPARE(scene->GetNewAnnot().size(), changed ? 1 : 0);
    QCOMPARE(tab.view->IsFileModify(), changed);
    QCOMPARE(tab.view->GetTabShowFileName().contains(QLatin1Char('*')), changed);
    QCOMPARE(signedTab.Save(), QString(changed ? "declined" : "kept"));
}

void TestFormOfdView::drawingThatLeavesThePageChangesNothing_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("rectangleFirst");
    QTest::addColumn<bool>("changed");
    QTest::newRow("line click") << "btnAnnotLine" << "click" << false << false;
    QTest::newRow("arrow click") << "btnAnnotArrow" << "click" << false << false;
    QTest::newRow("rectangle click") << "btnAnnotRect" << "click" << false << false;
    QTest::newRow("ellipse click") << "btnAnnotEllipse" << "click" << false << false;
    QTest::newRow("freehand click") << "btnAnnotPen" << "click" << false << false;
    QTest::newRow("polyline of one click") << "btnAnnotPolyline" << "click" << false << false;
    QTest::newRow("polygon of one click") << "btnAnnotPolygon" << "click" << false << false;
    QTest::newRow("cloud of one click") << "btnAnnotCloud" << "click" << false << false;
    QTest::newRow("highlight over no text") << "btnAnnotHighlight" << "drag" << false << false;
    QTest::newRow("underline over no text") << "btnAnnotUnderline" << "drag" << false << false;
    // A text box is typed into after it is made: one the user moves on from
    // without typing goes then, at the next box or the tool switch.
    QTest::newRow("text box clicked, left empty") << "btnAnnotText" << "click" << false << false;
    QTest::newRow("text box dragged, left empty") << "btnAnnotText" << "drag" << false << false;
    QTest::newRow("two text boxes left empty") << "btnAnnotText" << "two clicks" << false << false;
    QTest::newRow("text box typed into") << "btnAnnotText" << "type" << false << true;
    QTest::newRow("text box typed, then emptied") << "btnAnnotText" << "type, erase" << false << false;
    // What stays on the page changes the document, and what was changed
    // before stays changed.
    QTest::newRow("polyline of two clicks") << "btnAnnotPolyline" << "two clicks" << false << true;
    QTest::newRow("rectangle") << "btnAnnotRect" << "drag" << false << true;
    QTest::newRow("a cloud click after a rectangle") << "btnAnnotCloud" << "click" << true << true;
    QTest::newRow("an empty text box after a rectangle") << "btnAnnotText" << "click" << true << true;
}

// A drawing that ends with nothing to keep leaves the page, and the
// document as it was: no "*", and a save of a signed document writes its
// bytes unchanged instead of asking to break its signature.
void TestFormOfdView::drawingThatLeavesThePageChangesNothing()
{
    QFETCH(QString, tool);
    QFETCH(QString, gesture);
    QFETCH(bool, rectangleFirst);
    QFETCH(bool, changed);
    SignedTab signedTab(dir, QStringLiteral("signed drawing"));
    Tab& tab = *signedTab.tab;
    QVERIFY(tab.opened);
    tab.chooseTab(QStringLiteral("注释"));
    OfdPageScene* scene = tab.view->GetPageManage()->GetOfdPageByIndex(0)->GetPageScene().data();
    auto press = [scene](const QPointF& from, const QPointF& to) {
        SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
        if (from != to)
            SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton);
    };
    if (rectangleFirst) {
        QTest::mouseClick(tab.button("btnAnnotRect"), Qt::LeftButton);
        press(QPointF(30, 150), QPointF(80, 190));
    }
    QTest::mouseClick(tab.button(tool.toLatin1().constData()), Qt::LeftButton);
    if (gesture == QLatin1String("drag")) {
        press(QPointF(120, 150), QPointF(220, 190));
    } else {
        press(QPointF(120, 150), QPointF(120, 150));
        if (gesture == QLatin1String("two clicks"))
            press(QPointF(220, 190), QPointF(220, 190));
    }
    if (gesture.startsWith(QLatin1String("type"))) {
        // The box's typing item, as the keys reach it.
        QGraphicsTextItem* typing = nullptr;
        for (QGraphicsItem* item : scene->items()) {
            QGraphicsTextItem* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
            if (text != nullptr && (text->textInteractionFlags() & Qt::TextEditable))
                typing = text;
        }
        QVERIFY(typing != nullptr);
        QTextCursor cursor(typing->document());
        cursor.insertText(QStringLiteral("备注"));
        if (gesture.endsWith(QLatin1String("erase"))) {
            cursor.select(QTextCursor::Document);
            cursor.removeSelectedText();
        }
    }
    if (tool == QLatin1String("btnAnnotText") && gesture == QLatin1String("two clicks")) {
        // A box puts the mouse back to selecting text: the second click
        // only moves on from the first, which goes then.
        QCOMPARE(scene->GetLayerManage()->GetNewAnnots().size(), 0);
        QVERIFY(!tab.view->IsFileModify());
    }
    // Choosing 选择 ends a drawing of clicks.
    QTest::mouseClick(tab.button("btnAnnotSelect"), Qt::LeftButton);
    QCOMPARE(scene->GetAnnotBeingDrawn(), nullptr);
    QCOMPARE(scene->GetNewAnnot().size(), int(rectangleFirst) + (changed && !rectangleFirst ? 1 : 0));
    QCOMPARE(scene->GetLayerManage()->GetNewAnnots().size(), scene->GetNewAnnot().size());
    QCOMPARE(tab.view->IsFileModify(), changed);
    QCOMPARE(tab.view->GetTabShowFileName().contains(QLatin1Char('*')), changed);
    QCOMPARE(signedTab.Save(), QString(changed ? "declined" : "kept"));
}

// Pressed through the page views at 100 % and 200 %: a text box made and
// left empty goes at the next press away from it, on its page or another;
// a press in it (to put the caret there) or in the grey beside the pages
// keeps it. Only its text changes the document: the tab shows no "*"
// while it is empty, one once something is typed, and none again once
// that is erased.
void TestFormOfdView::emptyTextBoxGoesAtAPressElsewhere_data()
{
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("dragged");
    for (const char* zoom : {"100", "200"}) {
        QTest::addRow("in the box, %s%%", zoom) << zoom << "in the box" << true << false;
        QTest::addRow("dragged, in the box, %s%%", zoom) << zoom << "in the box" << true << true;
        QTest::addRow("beside the page, %s%%", zoom) << zoom << "beside the page" << true << false;
        QTest::addRow("elsewhere on the page, %s%%", zoom) << zoom << "same page" << false << false;
        QTest::addRow("dragged, on the next page, %s%%", zoom) << zoom << "next page" << false << true;
    }
}

void TestFormOfdView::emptyTextBoxGoesAtAPressElsewhere()
{
    QFETCH(QString, zoom);
    QFETCH(QString, press);
    QFETCH(bool, kept);
    QFETCH(bool, dragged);
    Tab tab(WritePackage(dir, QStringLiteral("typing.ofd"), 2));
    QVERIFY(tab.opened);
    FormPageManage* pages = tab.view->GetPageManage();
    QScrollArea* area = pages->findChild<QScrollArea*>();
    FormOfdPage* first = ChooseTool(tab, zoom, QStringLiteral("btnAnnotText"));
    QTRY_VERIFY(first->IsShown() && first->GetGraphicsView() != nullptr);
    const QPointF at(60, 60);
    if (dragged)
        ViewMouse::Drag(first->GetGraphicsView(), at, at + QPointF(160, 60));
    else
        ViewMouse::Click(first->GetGraphicsView(), at);
    const QSharedPointer<OfdPageScene> scene = first->GetPageScene();
    QCOMPARE(scene->GetLayerManage()->GetNewAnnots().size(), 1);
    const auto changed = [&tab] {
        const bool star = tab.view->GetTabShowFileName().contains(QLatin1Char('*'));
        return tab.view->IsFileModify() && star ? 1 : !tab.view->IsFileModify() && !star ? 0 : -1;
    };
    QCOMPARE(changed(), 0);

    if (press == QLatin1String("next page")) {
        FormOfdPage* second = pages->GetOfdPageByIndex(1);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QTRY_VERIFY(second->IsShown() && second->GetGraphicsView() != nullptr);
        ViewMouse::Click(second->GetGraphicsView(), at);
    } else if (press == QLatin1String("beside the page")) {
        const QPoint grey = first->mapTo(area->widget(), QPoint(-4, first->height() / 2));
        QVERIFY(grey.x() > 0 && area->widget()->childAt(grey) == nullptr);
        QTest::mouseClick(area->widget(), Qt::LeftButton, Qt::NoModifier, grey);
    } else {
        ViewMouse::Click(first->GetGraphicsView(), press == QLatin1String("in the box") ? at + QPointF(8, 4)
                                                                                          : at + QPointF(0, 200));
    }
    QCOMPARE(scene->GetLayerManage()->GetNewAnnots().size(), int(kept));
    QCOMPARE(changed(), 0);
    if (!kept)
        return;
    // Typed into where it stayed, then erased.
    QGraphicsView* keys = first->GetGraphicsView();
    if (press != QLatin1String("in the box"))
        ViewMouse::Click(keys, at + QPointF(8, 4));
    QTest::keyClicks(keys, QStringLiteral("abc"));
    QCOMPARE(scene->GetNewAnnot().size(), 1);
    QCOMPARE(changed(), 1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(keys, Qt::Key_Backspace);
    QVERIFY(scene->GetNewAnnot().isEmpty());
    QCOMPARE(changed(), 0);
}

// With every drawing tool, through the page view at 100 % and 200 %: a
// click that draws nothing leaves the tab unchanged (the tools drawn with
// several clicks start a rubber band), and Escape ends a drawing in
// progress without a shape, whatever it held: the rubber band, the
// vertices clicked, a stroke, a drag still held.
void TestFormOfdView::clicksAndEscapeDrawNothing_data()
{
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("underWay"); // a drawing in progress after the gesture
    const QList<QPair<const char*, bool> > clicked = {
        {"btnAnnotLine", false},      {"btnAnnotArrow", false},     {"btnAnnotRect", false},
        {"btnAnnotEllipse", false},   {"btnAnnotPen", true},        {"btnAnnotPolyline", true},
        {"btnAnnotPolygon", true},    {"btnAnnotCloud", true},      {"btnAnnotText", false},
        {"btnAnnotHighlight", false}, {"btnAnnotUnderline", false}, {"btnAnnotSquiggly", false},
        {"btnAnnotDelete", false},
    };
    for (const char* zoom : {"100", "200"}) {
        for (const auto& tool : clicked)
            QTest::addRow("%s, click, %s%%", tool.first, zoom) << zoom << tool.first << "click" << tool.second;
        for (const char* tool : {"btnAnnotPen", "btnAnnotPolyline", "btnAnnotPolygon", "btnAnnotCloud"})
            QTest::addRow("%s, click, Escape, %s%%", tool, zoom) << zoom << tool << "click, Escape" << true;
        for (const char* tool : {"btnAnnotPen", "btnAnnotPolyline", "btnAnnotPolygon", "btnAnnotCloud"})
            QTest::addRow("%s, drawn, Escape, %s%%", tool, zoom) << zoom << tool << "drawn, Escape" << true;
        for (const char* tool : {"btnAnnotLine", "btnAnnotArrow", "btnAnnotRect", "btnAnnotEllipse", "btnAnnotPen",
                                 "btnAnnotCloud"})
            QTest::addRow("%s, held, Escape, %s%%", tool, zoom) << zoom << tool << "held, Escape" << true;
    }
}

void TestFormOfdView::clicksAndEscapeDrawNothing()
{
    QFETCH(QString, zoom);
    QFETCH(QString, tool);
    QFETCH(QString, gesture);
    QFETCH(bool, underWay);
    Tab tab(WritePackage(dir, QStringLiteral("tools.ofd"), 1));
    QVERIFY(tab.opened);
    FormOfdPage* page = ChooseTool(tab, zoom, tool);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    QGraphicsView* view = page->GetGraphicsView();
    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    const auto unchanged = [&tab] {
        return !tab.view->IsFileModify() && !tab.view->GetTabShowFileName().contains(QLatin1Char('*'));
    };
    const QPointF a(60, 60), b(180, 140), c(70, 170);
    if (gesture == QLatin1String("held, Escape")) {
        ViewMouse::Press(view, a);
        ViewMouse::MoveHeld(view, b);
    } else if (gesture == QLatin1String("drawn, Escape")) {
        // A stroke, or the vertices of a shape that would be written.
        if (tool == QLatin1String("btnAnnotPen")) {
            ViewMouse::Drag(view, a, b);
        } else {
            for (const QPointF& p : {a, b, c})
                ViewMouse::Click(view, p);
        }
        QVERIFY(!scene->GetNewAnnot().isEmpty());
        QVERIFY(!unchanged());
    } else {
        ViewMouse::Click(view, a);
        ViewMouse::Move(view, b);
        QVERIFY(scene->GetNewAnnot().isEmpty());
        QVERIFY(unchanged());
    }
    QCOMPARE(scene->GetAnnotBeingDrawn() != nullptr, underWay);
    if (!gesture.endsWith(QLatin1String("Escape")))
        return;
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(scene->GetAnnotBeingDrawn(), nullptr);
    QVERIFY(unchanged());
    // The mouse goes on as if nothing were drawn: no rubber band follows
    // it, a drag held ends with nothing.
    if (gesture == QLatin1String("held, Escape"))
        ViewMouse::Release(view, b);
    else
        ViewMouse::Move(view, c);
    QCOMPARE(scene->GetAnnotBeingDrawn(), nullptr);
    QVERIFY(scene->GetLayerManage()->GetNewAnnots().isEmpty());
    QVERIFY(unchanged());
}

void TestFormOfdView::printingFollowsThePermissions_data()
{
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing said") << QString() << false;
    QTest::newRow("copies not given") << Permissions(QStringLiteral("<ofd:Print Printable=\"true\"/>")) << false;
    QTest::newRow("not printable") << Permissions(QStringLiteral("<ofd:Print Printable=\"false\" Copies=\"5\"/>"))
                                   << true;
    QTest::newRow("no copies") << Permissions(QStringLiteral("<ofd:Print Printable=\"true\" Copies=\"0\"/>")) << true;
}

void TestFormOfdView::printingFollowsThePermissions()
{
    QFETCH(QString, permissions);
    QFETCH(bool, refused);
    Tab tab(WritePackage(dir, QStringLiteral("print.ofd"), 3, permissions));
    ModalAnswers answers;
    // The print dialog, with a preview page per page of the tab.
    QStringList dialogs;
    answers.onModal = [&](QWidget* modal) {
        if (auto* print = qobject_cast<FormOfdPrint*>(modal)) {
            dialogs << print->windowTitle() + QLatin1Char(':') + QString::number(print->GetPreviewCount());
            print->reject();
        }
    };
    tab.view->PrintFile();
    QCOMPARE(answers.messages,
             refused ? QStringList{QStringLiteral("警告:权限控制，不允许打印！")} : QStringList());
    QCOMPARE(dialogs, refused ? QStringList() : QStringList{QStringLiteral("OFD文件打印:3")});
    QVERIFY(!tab.view->IsBusy());
    // The dialog goes once printing returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tab.view->findChild<FormOfdPrint*>() == nullptr);
}

void TestFormOfdView::outlineJumpToAnXyzDestination_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("rate");
    QTest::newRow("to page 4") << "XYZ" << "4" << "" << 3 << 1.0;
    QTest::newRow("zoom 0 only scrolls") << "XYZ" << " 4 " << "0" << 3 << 1.0;
    QTest::newRow("with a zoom") << "XYZ" << "5" << "2" << 4 << 2.0;
    QTest::newRow("unknown page") << "XYZ" << "77" << "2" << -1 << 1.0;
    QTest::newRow("other destination kinds") << "Fit" << "4" << "" << -1 << 1.0;
    QTest::newRow("kind is case-sensitive") << "xyz" << "4" << "" << -1 << 1.0;
}

// The page's top plus Top (millimetres, shown at the page's rate, as a
// link's destination is) comes to the top of the view; page -1: the view
// does not move.
void TestFormOfdView::outlineJumpToAnXyzDestination()
{
    QFETCH(QString, type);
    QFETCH(QString, pageId);
    QFETCH(QString, zoom);
    QFETCH(int, page);
    QFETCH(double, rate);
    Tab tab(WritePackage(dir, QStringLiteral("outline.ofd"), 8));
    FormPageManage* container = tab.view->GetPageManage();
    QScrollBar* bar = container->findChild<QScrollArea*>()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    auto entry = QSharedPointer<OfdOutlineElem>::create();
    entry->fileManage = tab.view->GetFileManage();
    auto gotoEvent = QSharedPointer<OfdOuline_ActionEventGoto>::create();
    gotoEvent->Type = type;
    gotoEvent->PageID = pageId;
    gotoEvent->Zoom = zoom;
    gotoEvent->Top = QStringLiteral("5");
    auto action = QSharedPointer<OfdOuline_Action>::create();
    action->events.append(gotoEvent);
    tab.view->EventOutlineAction(nullptr, entry, action);

    QCOMPARE(tab.view->GetOfdViewStatus()->GetPageViewRate(), rate);
    if (page < 0) {
        QTest::qWait(50);
        QCOMPARE(bar->value(), 0);
        return;
    }
    QPoint pos;
    QVERIFY(container->GetPagePos(page, pos));
    QTRY_COMPARE(bar->value(), pos.y() + qRound(OfdConvert::OfdMMToPixel(5.0) * rate));
}

void TestFormOfdView::everyRoadToAPageShowsItPainted_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<bool>("turned");
    const QList<QPair<QString, QByteArray> > layouts = {
        {QStringLiteral("单页"), "btnPageSingle"},
        {QStringLiteral("单页连续"), "btnPageSingle_Smooth"},
        {QStringLiteral("双页"), "btnPageDouble"},
        {QStringLiteral("双页连续"), "btnPageDouble_Smooth"},
    };
    for (const char* road : {"link", "outline", "search", "page box", "thumbnail"}) {
        for (const auto& layout : layouts) {
            for (const char* zoom : {"100", "200"}) {
                for (bool turned : {false, true}) {
                    QTest::addRow("%s, %s, %s%%%s", road, qPrintable(layout.first), zoom, turned ? ", turned" : "")
                        << QString::fromLatin1(road) << layout.second << QString::fromLatin1(zoom) << turned;
                }
            }
        }
    }
}

// A link (clicked in hand mode, to a left page of two), an outline entry,
// a search hit, the page box and a thumbnail (to right pages; clicked a
// second time once the view went elsewhere) each bring their page into
// view with what it draws, whatever the layout, zoom and turn, and the
// page box names it: the page box alone is not enough.
void TestFormOfdView::everyRoadToAPageShowsItPainted()
{
    QFETCH(QString, road);
    QFETCH(QByteArray, layout);
    QFETCH(QString, zoom);
    QFETCH(bool, turned);
    Tab tab(WriteNavigationDocument(dir));
    FormPageManage* container = tab.view->GetPageManage();
    QTest::mouseClick(tab.button(layout.constData()), Qt::LeftButton);
    if (zoom != QLatin1String("100"))
        TypeZoom(tab, zoom);
    QCOMPARE(tab.view->GetOfdViewStatus()->GetPageViewRate(), zoom.toDouble() / 100);
    if (turned)
        QTest::mouseClick(tab.button("btnClockwise"), Qt::LeftButton);

    int target = -1;
    if (road == QLatin1String("link")) {
        // To page 4 as the page box goes, then the hand on its link.
        target = 6;
        auto pageBox = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
        pageBox->param = 4;
        tab.view->DealViewMainAction(pageBox);
        QTest::mouseClick(tab.button("btnHand"), Qt::LeftButton);
        FormOfdPage* page = container->GetOfdPageByIndex(3);
        QTRY_VERIFY(page->GetGraphicsView() != nullptr && page->GetGraphicsView()->scene() != nullptr);
        QGraphicsView* pageView = page->GetGraphicsView();
        const QPointF link = SceneMouse::Mm(20, 15);
        // Where the user sees it, scrolled across to when a turned row is
        // wider than the view.
        QScrollBar* across = container->findChild<QScrollArea*>()->horizontalScrollBar();
        QPoint shown = pageView->viewport()->mapTo(ShownArea(container), ViewMouse::At(pageView, link));
        across->setValue(across->value() + shown.x() - ShownArea(container)->width() / 2);
        shown = pageView->viewport()->mapTo(ShownArea(container), ViewMouse::At(pageView, link));
        QVERIFY2(ShownArea(container)->rect().contains(shown),
                 qPrintable(QStringLiteral("link at %1, %2").arg(shown.x()).arg(shown.y())));
        ViewMouse::Click(pageView, link);
    } else if (road == QLatin1String("outline")) {
        target = 13;
        QVERIFY(ClickOutlineEntry(tab, QStringLiteral("第14页")));
    } else if (road == QLatin1String("search")) {
        target = 11;
        QTest::keyClicks(tab.find<QLineEdit>("searchText"), QStringLiteral("Mark12x"));
        QTest::mouseClick(tab.button("btnTextSearch"), Qt::LeftButton);
    } else if (road == QLatin1String("page box")) {
        target = 9;
        auto pageBox = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
        pageBox->param = 10;
        tab.view->DealViewMainAction(pageBox);
    } else {
        // Clicked once, the view taken to page 2 by the page box (the
        // frame following it), then clicked again.
        target = 15;
        QTest::mouseClick(tab.find<QPushButton>("btnThumb"), Qt::LeftButton);
        auto* panel = qobject_cast<FormOfdThumbnail*>(tab.view->GetLeftBarObj(LeftBarType_Thumbnail));
        QVERIFY(panel != nullptr);
        OfdThumbnailPage* last = panel->ShowThumbnail(target);
        QTest::mouseClick(last->viewport(), Qt::LeftButton, Qt::NoModifier, last->viewport()->rect().center());
        QTRY_COMPARE(container->GetCurShowPageIndex(), target);
        auto pageBox = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
        pageBox->param = 2;
        tab.view->DealViewMainAction(pageBox);
        QTRY_COMPARE(container->GetCurShowPageIndex(), 1);
        QTRY_COMPARE(panel->GetSelectedIndex(), 1);
        last = panel->ShowThumbnail(target);
        QTest::mouseClick(last->viewport(), Qt::LeftButton, Qt::NoModifier, last->viewport()->rect().center());
    }
    QTRY_COMPARE(container->GetCurShowPageIndex(), target);
    const QColor colour = PageColour(target + 1);
    QTRY_VERIFY2(PixelsOf(Shown(container), colour) > 2000,
                 qPrintable(QStringLiteral("page %1 shows %2 pixels of its colour")
                                .arg(target + 1)
                                .arg(PixelsOf(Shown(container), colour))));
}

void TestFormOfdView::tabIsBusyWhileACommandWaits()
{
    Tab tab(WritePackage(dir, QStringLiteral("busy.ofd"), 1));
    QVERIFY(!tab.view->IsBusy());
    bool busyInDialog = false;
    {
        ModalAnswers answers;
        answers.onModal = [&](QWidget*) { busyInDialog = tab.view->IsBusy(); };
        tab.view->DealViewFileAction(QSharedPointer<MainToolbarAction>::create(ActionType_SaveAs));
        QCOMPARE(answers.dialogCount, 1);
    }
    QVERIFY(busyInDialog);
    QVERIFY(!tab.view->IsBusy());

    // Closing the tab while its dialog is open is refused: it would delete
    // the dialog under the command.
    QPointer<FormOfdView> guard(tab.view.data());
    bool closed = true;
    ModalAnswers answers;
    answers.onModal = [&](QWidget*) { closed = tab.view->close(); };
    tab.view->DealViewFileAction(QSharedPointer<MainToolbarAction>::create(ActionType_SaveAs));
    QVERIFY(!closed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard.isNull());
    QVERIFY(tab.view->close());
    tab.view.take();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}


// After a save the tab shows the file it wrote: the annotations drawn are
// on the page where they were, at the zoom, turn and page layout in use,
// also where the page's corner is out of view.
void TestFormOfdView::savedAnnotationsShowWhereTheyWere_data()
{
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QString>("layout"); // a button of the Home page
    QTest::addColumn<int>("turns");      // clockwise
    QTest::newRow("100%, scrolled down") << "100" << "btnPageSingle_Smooth" << 0;
    QTest::newRow("200%") << "200" << "btnPageSingle_Smooth" << 0;
    QTest::newRow("200%, turned") << "200" << "btnPageSingle_Smooth" << 1;
    QTest::newRow("200%, two pages a row") << "200" << "btnPageDouble_Smooth" << 0;
    QTest::newRow("200%, one page at a time") << "200" << "btnPageSingle" << 0;
    QTest::newRow("150%, two pages at a time, upside down") << "150" << "btnPageDouble" << 2;
}

void TestFormOfdView::savedAnnotationsShowWhereTheyWere()
{
    QFETCH(QString, zoom);
    QFETCH(QString, layout);
    QFETCH(int, turns);
    const QString path = dir.filePath(QStringLiteral("read back.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(OfdFixture::Package({QString(), QString()})));
    RecordingHost host;
    Tab tab(path);
    QVERIFY(tab.opened);
    FormPageManage* pages = tab.view->GetPageManage();
    QTest::mouseClick(tab.button(layout.toLatin1().constData()), Qt::LeftButton);
    TypeZoom(tab, zoom);
    QCOMPARE(tab.view->GetOfdViewStatus()->GetPageViewRate(), zoom.toDouble() / 100);
    for (int i = 0; i < turns; ++i)
        QTest::mouseClick(tab.button("btnClockwise"), Qt::LeftButton);
    // A third into the first page both ways: its corner is out of view.
    FormOfdPage* page = pages->GetOfdPageByIndex(0);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    QScrollArea* area = pages->findChild<QScrollArea*>();
    const QPoint corner = page->mapTo(area->widget(), QPoint(0, 0));
    area->verticalScrollBar()->setValue(corner.y() + page->height() / 3);
    area->horizontalScrollBar()->setValue(corner.x() + page->width() / 3);
    QTest::qWait(50);
    page = pages->GetOfdPageByIndex(0);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    const QPointF from = SceneAt(pages, page, ShownArea(pages)->rect().center());
    const QRectF sheet = page->GetPageScene()->sceneRect();
    QVERIFY2(sheet.adjusted(0, 0, -80, -60).contains(from), qPrintable(QStringLiteral("%1 %2").arg(from.x()).arg(from.y())));
    for (const QPointF& sheetCorner : {sheet.topLeft(), sheet.topRight(), sheet.bottomLeft(), sheet.bottomRight()}) {
        QGraphicsView* view = page->GetGraphicsView();
        const QPoint at = view->viewport()->mapTo(ShownArea(pages), view->mapFromScene(sheetCorner));
        QVERIFY(!ShownArea(pages)->rect().contains(at));
    }

    tab.chooseTab(QStringLiteral("注释"));
    QTest::mouseClick(tab.button("btnAnnotRect"), Qt::LeftButton);
    ViewMouse::Drag(page->GetGraphicsView(), from, from + QPointF(60, 40));
    QTRY_VERIFY(PagePixels::FindRed(Shown(pages)).count > 0);
    const PagePixels::RedInk drawn = PagePixels::FindRed(Shown(pages));

    const QString target = dir.filePath(QStringLiteral("read back saved.ofd"));
    QFile::remove(target);
    tab.chooseTab(QStringLiteral("文件"));
    {
        ModalAnswers answers(target);
        QTest::mouseClick(tab.button("btnSaveAs"), Qt::LeftButton);
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    }
    QCOMPARE(tab.view->GetSavePath(), target);
    QVERIFY(SavedAnnot(target).startsWith(QStringLiteral("Rectangle:")));
    // The page is the file's now, its rectangle one of the file's.
    const QSharedPointer<OfdPageScene> scene = pages->GetPageScene(0);
    QTRY_COMPARE(scene->GetAnnotFromFile().size(), 1);
    QVERIFY(scene->GetLayerManage()->GetNewAnnots().isEmpty());
    QTRY_VERIFY(PagePixels::FindRed(Shown(pages)).count > 0);
    const QString differs = PagePixels::RedDiffers(drawn, PagePixels::FindRed(Shown(pages)), 2);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

// A cloud or polygon of one press-drag-release, or a polyline of three
// clicks, still being drawn when the user saves: every road that saves
// (the tab's save, the organiser's, the upload's) ends it first, as
// choosing another tool does, and writes what the page then shows.
void TestFormOfdView::drawingInProgressIsSavedAsShown_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QString>("written"); // Subtype and the path's commands
    const QString cloud = QStringLiteral("Cloud:M B B B B B B B B B B B B B B B B C");
    const QString rectangle = QStringLiteral("Polygon:M L L L C");
    const QString polyline = QStringLiteral("Polyline:M L L");
    QTest::newRow("cloud, save, 100%") << "btnAnnotCloud" << "save" << "100" << cloud;
    QTest::newRow("cloud, save, 200%") << "btnAnnotCloud" << "save" << "200" << cloud;
    QTest::newRow("polygon, save, 200%") << "btnAnnotPolygon" << "save" << "200" << rectangle;
    QTest::newRow("polyline, save, 100%") << "btnAnnotPolyline" << "save" << "100" << polyline;
    QTest::newRow("cloud, organiser, 200%") << "btnAnnotCloud" << "organiser" << "200" << cloud;
    QTest::newRow("polyline, organiser, 100%") << "btnAnnotPolyline" << "organiser" << "100" << polyline;
    QTest::newRow("polygon, upload, 100%") << "btnAnnotPolygon" << "upload" << "100" << rectangle;
    QTest::newRow("polyline, upload, 200%") << "btnAnnotPolyline" << "upload" << "200" << polyline;
}

void TestFormOfdView::drawingInProgressIsSavedAsShown()
{
    QFETCH(QString, tool);
    QFETCH(QString, road);
    QFETCH(QString, zoom);
    QFETCH(QString, written);
    const QString path = dir.filePath(QStringLiteral("in progress.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(OfdFixture::Package({QString()})));
    RecordingHost host;
    Tab tab(path);
    QVERIFY(tab.opened);
    FormPageManage* pages = tab.view->GetPageManage();
    FormOfdPage* page = ChooseTool(tab, zoom, tool);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    QGraphicsView* view = page->GetGraphicsView();
    const QPointF a(60, 60), b(180, 140), c(60, 160);
    if (tool == QLatin1String("btnAnnotPolyline")) {
        for (const QPointF& p : {a, b, c})
            ViewMouse::Click(view, p);
    } else {
        ViewMouse::Drag(view, a, b);
    }
    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    QVERIFY(scene->GetAnnotBeingDrawn() != nullptr);
    QVERIFY(tab.view->IsFileModify());

    const QString target = dir.filePath(QStringLiteral("in progress saved.ofd"));
    QFile::remove(target);
    bool saved = false;
    {
        ModalAnswers answers(target);
        // The title strip's 保存 and the close prompts' save the tab so; 另存为
        // is on the File page, and going there ends the drawing already.
        if (road == QLatin1String("save")) {
            saved = tab.view->SaveFile();
        } else if (road == QLatin1String("organiser")) {
            tab.chooseTab(QStringLiteral("页面"));
            QVERIFY(tab.view->IsPagesMergeShown());
            saved = tab.view->SaveFile();
        } else {
            saved = tab.view->SaveAndUploadFile(target);
        }
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    }
    QVERIFY(saved);
    QCOMPARE(scene->GetAnnotBeingDrawn(), nullptr);
    QVERIFY(!tab.view->IsFileModify());
    const QString annot = SavedAnnot(target);
    QString commands = annot.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':');
    commands += annot.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                    .filter(QRegularExpression(QStringLiteral("^[A-Z]$")))
                    .join(QLatin1Char(' '));
    QCOMPARE(commands, written);
    // Still on the page: drawn there (the upload's copy is no home of the
    // document) or read back from the file.
    if (road == QLatin1String("organiser"))
        tab.chooseTab(QStringLiteral("主页"));
    const QSharedPointer<OfdPageScene> shown = pages->GetPageScene(0);
    QTRY_COMPARE(shown->GetLayerManage()->GetNewAnnots().size() + shown->GetAnnotFromFile().size(), 1);
    QTRY_VERIFY(PagePixels::FindRed(Shown(pages)).count > 0);
}

// At 200 % (and 100 %) in every layout, from the first page scrolled to
// the far side across, a click on a 标引, 注释 or 大纲 entry brings what
// it names wholly into the view on both axes, painted.
void TestFormOfdView::panelEntryShowsWhatItNames_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QString>("zoom");
    const QList<QPair<QString, QByteArray> > layouts = {
        {QStringLiteral("单页连续"), "btnPageSingle_Smooth"},
        {QStringLiteral("双页"), "btnPageDouble"},
        {QStringLiteral("单页"), "btnPageSingle"},
        {QStringLiteral("双页连续"), "btnPageDouble_Smooth"},
    };
    for (const char* panel : {"标引", "注释", "大纲"}) {
        for (const auto& layout : layouts) {
            for (const char* zoom : {"200", "100"}) {
                if (QLatin1String(zoom) == QLatin1String("100") && layout.second != "btnPageSingle_Smooth"
                    && layout.second != "btnPageDouble")
                    continue;
                QTest::addRow("%s, %s, %s%%", panel, qPrintable(layout.first), zoom)
                    << QString::fromUtf8(panel) << layout.second << QString::fromLatin1(zoom);
            }
        }
    }
}

void TestFormOfdView::panelEntryShowsWhatItNames()
{
    QFETCH(QString, panel);
    QFETCH(QByteArray, layout);
    QFETCH(QString, zoom);
    Tab tab(WriteFarObjectsDocument(dir));
    QVERIFY(tab.opened);
    FormPageManage* container = tab.view->GetPageManage();
    QTest::mouseClick(tab.button(layout.constData()), Qt::LeftButton);
    TypeZoom(tab, zoom);
    QCOMPARE(tab.view->GetOfdViewStatus()->GetPageViewRate(), zoom.toDouble() / 100);

    // The panel open, the view on page 1, scrolled across to the side away
    // from what the entry names.
    const bool annot = panel == QStringLiteral("注释");
    QStandardItem* row = nullptr;
    QTreeView* tree = nullptr;
    if (annot) {
        row = AnnotRow(tab, 5);
        tree = qobject_cast<FormAnnot*>(tab.view->GetLeftBarObj(LeftBarType_Annotation))->GetTreeView();
    } else if (panel == QStringLiteral("标引")) {
        QTest::mouseClick(tab.find<QPushButton>("btnCustomFlag"), Qt::LeftButton);
        tree = qobject_cast<FormOfdCustomtag*>(tab.view->GetLeftBarObj(LeftBarType_CustomTag))->GetTree();
        row = RowNamed(qobject_cast<QStandardItemModel*>(tree->model())->invisibleRootItem(), QStringLiteral("Target"));
    } else {
        QTest::mouseClick(tab.find<QPushButton>("btnOutline"), Qt::LeftButton);
        tree = qobject_cast<FormOfdOutline*>(tab.view->GetLeftBarObj(LeftBarType_Outline))->GetTree();
        row = RowNamed(qobject_cast<QStandardItemModel*>(tree->model())->invisibleRootItem(), QStringLiteral("第5页"));
    }
    QVERIFY(row != nullptr && tree != nullptr);
    auto page1 = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
    page1->param = 1;
    tab.view->DealViewMainAction(page1);
    QScrollBar* across = container->findChild<QScrollArea*>()->horizontalScrollBar();
    QVERIFY(across->maximum() > 0 || zoom == QLatin1String("100"));
    across->setValue(annot ? across->maximum() : 0);
    QTest::qWait(30);

    PressRow(tree, row, Qt::LeftButton);
    FormOfdPage* page = container->GetOfdPageByIndex(4);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    QRectF named;
    QColor colour;
    if (annot) {
        named = OnPage(page, FarAnnotBox(5));
        colour = FarAnnotColour;
    } else if (panel == QStringLiteral("标引")) {
        named = page->GetItemRect(21);
    } else {
        named = OnPage(page, FarOutlineBox);
        colour = FarOutlineColour;
    }
    QVERIFY(!named.isEmpty());
    QWidget* shown = ShownArea(container);
    const QRect onScreen(page->mapTo(shown, named.toAlignedRect().topLeft()), named.toAlignedRect().size());
    // A destination's corner comes to the view's edge, to a pixel.
    QVERIFY2(shown->rect().adjusted(-1, -1, 1, 1).contains(onScreen),
             qPrintable(QStringLiteral("%1, %2 %3 x %4 in a view of %5 x %6")
                            .arg(onScreen.x())
                            .arg(onScreen.y())
                            .arg(onScreen.width())
                            .arg(onScreen.height())
                            .arg(shown->width())
                            .arg(shown->height())));
    if (colour.isValid()) {
        const int area = (onScreen.width() - 2) * (onScreen.height() - 2);
        QTRY_VERIFY2(PixelsOf(Shown(container), colour) >= area,
                     qPrintable(QStringLiteral("%1 of %2").arg(PixelsOf(Shown(container), colour)).arg(area)));
    }
}

// The steps: 注释 panel, 双页 at 200 %, page 5's entry, scrolled
// across, again; then 单页连续, scrolled across, and page 3's entry deleted
// from its context menu. Pages scrolled far give their items back and
// build them anew when seen again: the panel's rows still name them. The
// annotation goes from the page, the panel and the saved file.
void TestFormOfdView::deletionAfterLayoutChangesReachesTheFile()
{
    Tab tab(WriteFarObjectsDocument(dir));
    QVERIFY(tab.opened);
    FormPageManage* container = tab.view->GetPageManage();
    QScrollBar* across = container->findChild<QScrollArea*>()->horizontalScrollBar();
    QVERIFY(AnnotRow(tab, 3) != nullptr);
    auto* panel = qobject_cast<FormAnnot*>(tab.view->GetLeftBarObj(LeftBarType_Annotation));
    QTest::mouseClick(tab.button("btnPageDouble"), Qt::LeftButton);
    TypeZoom(tab, QStringLiteral("200"));
    for (int i = 0; i < 2; ++i) {
        PressRow(panel->GetTreeView(), AnnotRow(tab, 5), Qt::LeftButton);
        QTest::qWait(30);
        across->setValue(across->maximum());
        QTest::qWait(30);
    }
    QTest::mouseClick(tab.button("btnPageSingle_Smooth"), Qt::LeftButton);
    across->setValue(across->maximum());
    QTest::qWait(30);
    FormOfdPage* third = container->GetOfdPageByIndex(2);
    // What makes the case: page 3's items were given back meanwhile.
    QTRY_VERIFY(!third->GetPageScene()->IsBuilt());
    QVERIFY(!tab.view->GetOfdViewStatus()->IsFileEdited());

    PressRow(panel->GetTreeView(), AnnotRow(tab, 3), Qt::RightButton);
    QMenu* menu = SceneMouse::OpenMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(SceneMouse::MenuTexts(menu), QStringList{QStringLiteral("删除批注")});
    {
        ModalAnswers answers;
        menu->actions().first()->trigger();
        SceneMouse::CloseMenus();
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    }
    QVERIFY(tab.view->GetOfdViewStatus()->IsFileEdited());
    QVERIFY(AnnotRow(tab, 3) == nullptr);
    QVERIFY(AnnotRow(tab, 1) != nullptr && AnnotRow(tab, 5) != nullptr);
    // Gone from the page: shown, it draws no annotation colour.
    container->MoveToPage(2, true);
    QTRY_VERIFY(third->IsShown() && third->GetGraphicsView() != nullptr);
    QVERIFY(third->GetAnnotRect(102 + 6).isEmpty());
    QImage drawn = OfdPageRender::RenderImage(*third->GetPageScene(), PagePixels::Param());
    QCOMPARE(PixelsOf(drawn.convertToFormat(QImage::Format_RGB32), FarAnnotColour), 0);

    const QString target = dir.filePath(QStringLiteral("far objects saved.ofd"));
    QFile::remove(target);
    tab.chooseTab(QStringLiteral("文件"));
    {
        ModalAnswers answers(target);
        QTest::mouseClick(tab.button("btnSaveAs"), Qt::LeftButton);
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    }
    QVERIFY(!tab.view->GetOfdViewStatus()->IsFileEdited());
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenFile(target);
    QVERIFY(saved);
    QStringList creators;
    for (int i = 0; i < saved->GetPageCount(); ++i) {
        const QSharedPointer<OfdXmlAnnotationManage> files = saved->GetPageAnnotGroup(saved->GetPageId(i));
        for (int k = 0; files && k < files->AnnotationCount(); ++k) {
            for (const QSharedPointer<PageAnnot>& annotation : files->GetAnnotation(k)->GetPageAnnot())
                creators << QStringLiteral("%1:%2").arg(i + 1).arg(annotation->GetCreator());
        }
    }
    QCOMPARE(creators, (QStringList{QStringLiteral("1:注释1"), QStringLiteral("5:注释5")}));
}

// 添加印章's 文字定位: 搜索 finds the keyword as the view's own search does,
// and 确定 places a seal on every occurrence; a keyword that is nowhere in
// the document is said, both ways, as the view's search says it.
void TestFormOfdView::sealKeywordNotFoundIsSaid_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("said");
    const QStringList nothing;
    const QStringList notFound{QStringLiteral("提示:未找到“Changsha”！")};
    QTest::newRow("搜索, on page 3") << false << QStringLiteral("Mark3x") << nothing;
    QTest::newRow("搜索, nowhere") << false << QStringLiteral("Changsha") << notFound;
    QTest::newRow("确定, on page 3") << true << QStringLiteral("Mark3x") << nothing;
    QTest::newRow("确定, nowhere") << true << QStringLiteral("Changsha") << notFound;
}

void TestFormOfdView::sealKeywordNotFoundIsSaid()
{
    QFETCH(bool, confirm);
    QFETCH(QString, keyword);
    QFETCH(QStringList, said);
    Tab tab(WriteNavigationDocument(dir));
    QVERIFY(tab.opened);
    FormPageManage* container = tab.view->GetPageManage();
    ModalAnswers answers;
    if (!confirm) {
        tab.view->SearchTextOfSeal(nullptr, keyword);
        QCOMPARE(answers.messages, said);
        QCOMPARE(container->GetSearchHitPage(), said.isEmpty() ? 2 : -1);
        return;
    }
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(220, 20, 20));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = QSharedPointer<OES_SealInfoEx>::create();
    config->seal->sealName = QStringLiteral("测试章");
    config->seal->pictureData = png;
    config->seal->width = 20;
    config->seal->height = 20;
    config->position = QSharedPointer<OES_SealPosition>::create();
    config->position->type = SealPositionType_Keyword;
    config->position->searchText = keyword;
    container->AddSeal(config);
    QTRY_VERIFY(!container->HasPendingKeywordSeals());
    QTRY_COMPARE(answers.messages, said);
    int previews = 0;
    for (int i = 0; i < container->GetPageCount(); ++i)
        previews += OfdPageSealPreviews::GetSealPreviews(container->GetPageScene(i).data()).size();
    QCOMPARE(previews, said.isEmpty() ? 1 : 0);
}

QTEST_MAIN(TestFormOfdView)
#include "tst_formofdview.moc"
