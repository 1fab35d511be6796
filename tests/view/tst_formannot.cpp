// The annotation panel beside a reading view: one row per page that has
// annotations, kept in page order as pages change, and the requests its
// check boxes and context menu send to the pages.

#include "annot/ofdannotopers.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdgraphicsannot.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/readingview.h"
#include "support/scenemouse.h"
#include "support/zipbuilder.h"
#include "view/formannot.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdpageid.h"
#include "view/maintoolbaraction.h"
#include "view/ofdviewstatus.h"

#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Namespace declaration spliced into the root element of each annotation XML built here, so that
// the ofd: prefix on every element resolves.
const QString Ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");

// Builds one Path annotation whose path object takes the next ID (id + 1), so FileAnnot(100, …)
// and FileAnnot(102, …) use 100/101 and 102/103 with no clash; QString::arg fills %1, %2 and %3 in
// that order, and an empty creator leaves the Creator attribute out altogether, which the panel
// shows as 未知.
QString FileAnnot(int id, const QString& creator)
{
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Path\" %3 LastModDate=\"2024-05-06\">"
                          "<ofd:Appearance Boundary=\"40 40 20 20\">"
                          "<ofd:PathObject ID=\"%2\" Boundary=\"0 0 20 20\" Stroke=\"true\">"
                          "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 C</ofd:AbbreviatedData></ofd:PathObject>"
                          "</ofd:Appearance></ofd:Annot>")
        .arg(id)
        .arg(id + 1)
        .arg(creator.isEmpty() ? QString() : QStringLiteral("Creator=\"%1\"").arg(creator));
}

// Three blank pages; the second has two annotations in its file, the
// first by 张三, the other without a creator. The document's permissions
// as given.
QByteArray Package(const QString& permissions = QString())
{
    // Three pages with empty content; the permissions fragment is prepended to the Annotations
    // reference, so both travel in the same argument and an empty string gives a document with no
    // permissions element.
    QMap<QString, QByteArray> entries =
        OfdFixture::Package({QString(), QString(), QString()}, QString(), QString(),
                            permissions + QStringLiteral("<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    // The annotation index points only PageID 2 at a per-page file, which is why only the second
    // page gets a row in rowsOfEachPage.
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
        QStringLiteral("<ofd:Annotations %1><ofd:Page PageID=\"2\"><ofd:FileLoc>Page_1/Annotation.xml</ofd:FileLoc>"
                       "</ofd:Page></ofd:Annotations>")
            .arg(Ns)
            .toUtf8();
    // The per-page file holds both annotations, the first with a creator and the second without.
    entries[QStringLiteral("Doc_0/Annots/Page_1/Annotation.xml")] =
        (QStringLiteral("<ofd:PageAnnot %1>").arg(Ns) + FileAnnot(100, QStringLiteral("张三")) + FileAnnot(102, QString())
         + QStringLiteral("</ofd:PageAnnot>"))
            .toUtf8();
    return ZipBuilder::ZipMap(entries);
}

// The panel wired to a reading view as the document tab wires it.
struct PanelView
{
    // Passed to the reading view by address, so selection and removal in the tests go through the
    // same object the pages use.
    OfdAnnotOpers opers;
    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<ReadingView> view;
    std::unique_ptr<FormAnnot> panel;
    // Every change the panel emits, recorded before the container handles it, so tests can check
    // both the order of requests and their fields.
    QList<QSharedPointer<AnnotItemChangeInfo> > requests;

    // The pages of the document in the places given: (page index, place).
    explicit PanelView(const ReadingView::Placement& placement = ReadingView::Placement(),
                       const QByteArray& package = Package())
    {
        document = OfdFixture::OpenPackage(package);
        // An empty placement shows every page in order; otherwise each (page index, place) pair
        // puts that page at that place, which lets one page appear twice.
        view.reset(new ReadingView({placement.isEmpty() ? ReadingView::AllPages(document)
                                                        : ReadingView::Entry(document, placement)},
                                   QSize(800, 600), &opers));
        panel.reset(new FormAnnot);
        // The panel reads its pages from the reading view's container; this must come before
        // UpdateAnnotView, or there is nothing to list.
        panel->SetFormPageManage(view->container.get());
        // Records each request and then forwards it to the container, so a check or menu action
        // really reaches the pages.
        QObject::connect(panel.get(), &FormAnnot::SignalAnnotCheckChanged,
                         [this](QSharedPointer<AnnotItemChangeInfo> change) {
                             requests << change;
                             view->container->DealAnnotItemChanged(change);
                         });
        // The path by which drawing or deleting on a page reaches the panel: the container reports
        // the page and the panel rebuilds that page's rows.
        QObject::connect(view->container.get(), &FormPageManage::SignalAnnotChanged,
                         [this](FormPageManage*, QSharedPointer<OfdPageId> page) { panel->OnAnnotChanged(page); });
        // Sized and shown so the tree has real geometry; Press relies on visualRect and the
        // hidden-panel test relies on visibility.
        panel->resize(300, 600);
        panel->show();
        panel->UpdateAnnotView();
    }
    // Menus left open would be counted by a later test's top-level widget scan, so they are closed
    // when each fixture goes.
    ~PanelView() { SceneMouse::CloseMenus(); }

    OfdPageScene* Scene(int page) const
    {
        // ShowViewReal is called before the scene is taken, so a page that was never displayed
        // still has a scene to return.
        FormOfdPage* widget = view->Page(page);
        widget->ShowViewReal();
        return widget->GetPageScene().data();
    }
    void Draw(int page, const QPointF& from)
    {
        // Switches to the rectangle tool, then drags 50 by 30 from the given point; press, move
        // and release are all needed for one annotation to be made.
        view->status->SetOfdViewType(OfdViewType_AnnotRect);
        SceneMouse::Send(Scene(page), QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
        SceneMouse::Send(Scene(page), QEvent::GraphicsSceneMouseMove, from + QPointF(50, 30), Qt::LeftButton);
        SceneMouse::Send(Scene(page), QEvent::GraphicsSceneMouseRelease, from + QPointF(50, 30), Qt::LeftButton);
    }
    QStandardItemModel* Model() const { return panel->GetModel(); }
    QStringList PageRows() const
    {
        QStringList texts;
        // The model is checked on each pass, so a panel with no model yet yields an empty list
        // instead of a null dereference.
        for (int i = 0; Model() && i < Model()->rowCount(); ++i)
            texts << Model()->item(i)->text();
        return texts;
    }
    // Each annotation has three direct children under the page row (the annotation row, then its
    // date, then its subtype), so two annotations give six texts.
    QStringList Children(int row) const
    {
        QStringList texts;
        QStandardItem* page = Model()->item(row);
        for (int i = 0; i < page->rowCount(); ++i)
            texts << page->child(i)->text();
        return texts;
    }
    void Press(QStandardItem* item, Qt::MouseButton button)
    {
        TreeViewAnnot* tree = panel->GetTreeView();
        // Scrolled first so visualRect lies inside the viewport; the press lands a quarter of the
        // cell width right of its centre.
        tree->scrollTo(item->index());
        const QRect rect = tree->visualRect(item->index());
        QTest::mousePress(tree->viewport(), button, Qt::NoModifier, rect.center() + QPoint(rect.width() / 4, 0));
        QTest::mouseRelease(tree->viewport(), button, Qt::NoModifier, rect.center() + QPoint(rect.width() / 4, 0));
    }
};

} // namespace

// Each slot builds its own PanelView, so no rows, menus or drawings carry from one test to the
// next.
class TestFormAnnot : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfEachPage();
    void rowsFollowDrawingAndDeleting();
    void contextMenuOnEachLevel_data();
    void contextMenuOnEachLevel();
    void uncheckingAPageHidesAllItsAnnotations();
    void rebuiltPageKeepsPlaceAndExpansion();
    void hiddenPanelCatchesUpWhenShown();
    void aCopyOfAPageHasRowsOfItsOwn();
    void aDocumentThatForbidsAnnotationsKeepsThem_data();
    void aDocumentThatForbidsAnnotationsKeepsThem();
};

void TestFormAnnot::rowsOfEachPage()
{
    // Only the second page has annotations in the file; pages 1 and 3 get no row at all.
    PanelView tab;
    // Pages 1 and 3 have nothing: no row.
    QCOMPARE(tab.PageRows(), QStringList{QStringLiteral("第 2 页")});
    QCOMPARE(tab.Children(0), (QStringList{QStringLiteral("张三"), QStringLiteral("2024-05-06"), QStringLiteral("Path"),
                                           QStringLiteral("未知"), QStringLiteral("2024-05-06"), QStringLiteral("Path")}));
    QStandardItem* page = tab.Model()->item(0);
    QCOMPARE(page->checkState(), Qt::Checked);
    // Only the first of each three children carries a check box and bold text; the date and
    // subtype rows are plain.
    QVERIFY(page->child(0)->isCheckable());
    QVERIFY(!page->child(1)->isCheckable());
    QVERIFY(page->child(0)->font().bold());
}

void TestFormAnnot::rowsFollowDrawingAndDeleting()
{
    PanelView tab;
    // Page 3 is drawn on before page 1, yet the rows come out in page order, not in the order of
    // drawing.
    tab.Draw(2, QPointF(100, 100));
    tab.Draw(0, QPointF(100, 100));
    QCOMPARE(tab.PageRows(), (QStringList{QStringLiteral("第 1 页"), QStringLiteral("第 2 页"), QStringLiteral("第 3 页")}));
    const QStringList drawn = tab.Children(0);
    QCOMPARE(drawn.size(), 3);
    QCOMPARE(drawn.at(0), QStringLiteral("Administrator"));
    QCOMPARE(drawn.at(2), QStringLiteral("Rectangle"));

    // Deleting the only annotation of page 1 through the selection set
    // takes its row away.
    tab.view->status->SetOfdViewType(OfdViewType_SelectAnnot);
    // (100, 115) lies inside the rectangle drawn from (100, 100) to (150, 130), so the click
    // selects exactly that annotation.
    SceneMouse::Send(tab.Scene(0), QEvent::GraphicsSceneMousePress, QPointF(100, 115), Qt::LeftButton);
    SceneMouse::Send(tab.Scene(0), QEvent::GraphicsSceneMouseRelease, QPointF(100, 115), Qt::LeftButton);
    QCOMPARE(tab.opers.GetSelection().size(), 1);
    tab.opers.RemoveSelectedAnnot();
    // Only page 1's row goes; the drawing on page 3 and the file's annotations on page 2 keep
    // theirs.
    QCOMPARE(tab.PageRows(), (QStringList{QStringLiteral("第 2 页"), QStringLiteral("第 3 页")}));
}

void TestFormAnnot::contextMenuOnEachLevel_data()
{
    // child -1 means the page row itself; left is how many of the two drawn annotations remain on
    // page 1 after the menu entry is triggered.
    QTest::addColumn<int>("child");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("left");
    QTest::newRow("page row") << -1 << "删除该页所有批注" << 0;
    QTest::newRow("annotation row") << 0 << "删除批注" << 1;
    QTest::newRow("date row") << 1 << QString() << 2;
    QTest::newRow("subtype row") << 2 << QString() << 2;
}

void TestFormAnnot::contextMenuOnEachLevel()
{
    QFETCH(int, child);
    QFETCH(QString, menu);
    QFETCH(int, left);
    PanelView tab;
    // Two rectangles far apart, so the page has two annotations and a single delete can be told
    // from deleting all.
    tab.Draw(0, QPointF(100, 100));
    tab.Draw(0, QPointF(300, 300));
    // Expanded so the date and subtype rows have a visible rect to press on.
    tab.panel->GetTreeView()->expandAll();
    QStandardItem* page = tab.Model()->item(0);
    QStandardItem* row = child < 0 ? page : page->child(child);
    tab.requests.clear();
    tab.Press(row, Qt::RightButton);

    // Every press asks for the page to be shown first.
    QVERIFY(!tab.requests.isEmpty());
    // The first request is always a locate, even from rows that open no menu.
    QCOMPARE(tab.requests.first()->action, int(AnnotItemChangeInfo::Action_Locate));
    QMenu* open = SceneMouse::OpenMenu();
    if (menu.isNull()) {
        QVERIFY(!open);
    } else {
        QVERIFY(open);
        QCOMPARE(SceneMouse::MenuTexts(open), QStringList{menu});
        open->actions().first()->trigger();
        SceneMouse::CloseMenus();
    }
    // Page row: both drawings go (0); annotation row: one goes (1); date and subtype rows: nothing
    // changes (2).
    QCOMPARE(tab.Scene(0)->GetLayerManage()->GetNewAnnots().size(), left);
    QCOMPARE(tab.PageRows().contains(QStringLiteral("第 1 页")), left > 0);

    // After the rebuilds a right-click still opens exactly one menu.
    if (left > 0) {
        tab.Press(tab.Model()->item(0), Qt::RightButton);
        QVERIFY(SceneMouse::OpenMenu());
        int menus = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            menus += qobject_cast<QMenu*>(widget) && widget->isVisible() ? 1 : 0;
        QCOMPARE(menus, 1);
    }
}

void TestFormAnnot::uncheckingAPageHidesAllItsAnnotations()
{
    PanelView tab;
    QStandardItem* page = tab.Model()->item(0);
    tab.requests.clear();
    // What a press on the check box does: the press, then the toggle.
    tab.panel->OnTreeItemClick(page, nullptr);
    page->setCheckState(Qt::Unchecked);
    QCOMPARE(tab.requests.size(), 2);
    const QSharedPointer<AnnotItemChangeInfo> hide = tab.requests.last();
    QCOMPARE(hide->action, int(AnnotItemChangeInfo::Action_Visible));
    // A null item with a page means the visibility change covers the whole page.
    QVERIFY(hide->item.isNull());
    QVERIFY(!hide->checked);
    // Indices 0 and 3 are the two annotation rows; their boxes follow the page row down.
    for (int i : {0, 3})
        QCOMPARE(page->child(i)->checkState(), Qt::Unchecked);
    OfdPageScene* scene = tab.Scene(1);
    QCOMPARE(hide->page->GetItems().size(), 2);
    for (const QSharedPointer<OfdAnnotDataItem>& annot : hide->page->GetItems())
        QVERIFY(!scene->IsAnnotShowInPage(annot->GetAnnotId()));

    // Rebuilt, the page row is checked again; its annotations keep what
    // their records say.
    tab.panel->UpdateAnnotViewByPage(QSharedPointer<OfdPageId>::create(tab.document, 2));
    page = tab.Model()->item(0);
    QCOMPARE(page->checkState(), Qt::Checked);
    QCOMPARE(page->child(0)->checkState(), Qt::Unchecked);
}

void TestFormAnnot::rebuiltPageKeepsPlaceAndExpansion()
{
    PanelView tab;
    tab.Draw(0, QPointF(100, 100));
    tab.Draw(2, QPointF(100, 100));
    TreeViewAnnot* tree = tab.panel->GetTreeView();
    // Item 2 is page 3's row; drawing on that page again rebuilds that row.
    tree->expand(tab.Model()->item(2)->index());
    tab.Draw(2, QPointF(300, 300));
    QCOMPARE(tab.PageRows(), (QStringList{QStringLiteral("第 1 页"), QStringLiteral("第 2 页"), QStringLiteral("第 3 页")}));
    // Two rectangles on page 3 give 2 × 3 children.
    QCOMPARE(tab.Model()->item(2)->rowCount(), 6);
    QVERIFY(tree->isExpanded(tab.Model()->item(2)->index()));
    // Page 1's row was never expanded and stays collapsed.
    QVERIFY(!tree->isExpanded(tab.Model()->item(0)->index()));
}

void TestFormAnnot::hiddenPanelCatchesUpWhenShown()
{
    PanelView tab;
    tab.panel->hide();
    tab.Draw(2, QPointF(100, 100));
    // While hidden, the panel does not rebuild on changes, so the row for page 3 is missing.
    QCOMPARE(tab.PageRows(), QStringList{QStringLiteral("第 2 页")});
    tab.panel->show();
    // Showing alone is not enough; InitViewShow rebuilds from the current pages.
    tab.panel->InitViewShow();
    QCOMPARE(tab.PageRows(), (QStringList{QStringLiteral("第 2 页"), QStringLiteral("第 3 页")}));
}

// A page shown twice (a copy pasted in the page organiser) shares its ID
// with the page it was copied from: each has its own row, and deleting
// every annotation of the copy leaves those of the page.
void TestFormAnnot::aCopyOfAPageHasRowsOfItsOwn()
{
    // Page index 1 is placed twice, at places 1 and 2; rows are labelled by place, so the copy
    // appears as page 3.
    PanelView tab({{0, 0}, {1, 1}, {1, 2}, {2, 3}});
    QCOMPARE(tab.PageRows(), (QStringList{QStringLiteral("第 2 页"), QStringLiteral("第 3 页")}));
    // Item 1 is the copy's row.
    tab.Press(tab.Model()->item(1), Qt::RightButton);
    QMenu* open = SceneMouse::OpenMenu();
    QVERIFY(open);
    QCOMPARE(SceneMouse::MenuTexts(open), QStringList{QStringLiteral("删除该页所有批注")});
    open->actions().first()->trigger();
    SceneMouse::CloseMenus();

    // The copy's scene loses its file annotations while the scene of the page it was copied from
    // keeps both.
    QVERIFY(tab.Scene(2)->GetOldAnnot().isEmpty());
    QCOMPARE(tab.Scene(1)->GetOldAnnot().size(), 2);
    QCOMPARE(tab.PageRows(), QStringList{QStringLiteral("第 2 页")});
    QCOMPARE(tab.Model()->item(0)->rowCount(), 6);
}

void TestFormAnnot::aDocumentThatForbidsAnnotationsKeepsThem_data()
{
    QTest::addColumn<int>("child");
    QTest::addColumn<QString>("menu");
    // Both the page row and an annotation row still show their delete entry, only disabled.
    QTest::newRow("the page row") << -1 << QStringLiteral("删除该页所有批注");
    QTest::newRow("an annotation row") << 0 << QStringLiteral("删除批注");
}

// With <Annot>false</Annot> the panel lists the file's annotations and
// shows or hides them, which is the view's, but deletes none: its entries
// are greyed, a delete that reaches the pages all the same changes
// nothing, no annotation tool is taken up, and a save keeps them all.
void TestFormAnnot::aDocumentThatForbidsAnnotationsKeepsThem()
{
    QFETCH(int, child);
    QFETCH(QString, menu);
    PanelView tab(ReadingView::Placement(),
                  Package(QStringLiteral("<ofd:Permissions><ofd:Annot>false</ofd:Annot></ofd:Permissions>")));
    tab.panel->GetTreeView()->expandAll();
    QCOMPARE(tab.PageRows(), QStringList{QStringLiteral("第 2 页")});
    QStandardItem* row = child < 0 ? tab.Model()->item(0) : tab.Model()->item(0)->child(child);
    tab.Press(row, Qt::RightButton);
    QMenu* open = SceneMouse::OpenMenu();
    QVERIFY(open);
    QCOMPARE(SceneMouse::MenuTexts(open), QStringList{menu});
    QAction* remove = open->actions().first();
    // The entry is greyed, and clicking it below must do nothing.
    QVERIFY(!remove->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->actionGeometry(remove).center());
    SceneMouse::CloseMenus();

    // The request the entry sent before it was greyed.
    auto* record = static_cast<TreeAnnotItem*>(row);
    auto change = QSharedPointer<AnnotItemChangeInfo>::create();
    change->page = record->page;
    // No item means all of the page's annotations, as the page row's menu would ask.
    change->item = child < 0 ? QSharedPointer<OfdAnnotDataItem>() : record->annot;
    change->action = AnnotItemChangeInfo::Action_Delete;
    tab.view->container->DealAnnotItemChanged(change);
    // The container refuses the delete: both file annotations remain and the rows are unchanged.
    QCOMPARE(tab.Scene(1)->GetOldAnnot().size(), 2);
    QCOMPARE(tab.PageRows(), QStringList{QStringLiteral("第 2 页")});
    QCOMPARE(tab.Children(0).size(), 6);
    // Hidden: still the file's.
    tab.Model()->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!tab.view->status->IsFileEdited());

    // Nor is an annotation tool taken up, whatever road asks for it.
    const int mode = tab.view->status->GetOfdViewType();
    auto rectangle = QSharedPointer<MainToolbarAction>::create(ActionType_AnnotMode);
    rectangle->param = OfdViewType_AnnotRect;
    tab.view->container->DealAction(rectangle);
    QCOMPARE(tab.view->status->GetOfdViewType(), mode);
    QVERIFY(!tab.view->status->IsOfdViewType_Annot());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.ofd"));
    // A save round trip: reopening the saved file and rendering the second page must find both
    // annotations still there.
    QVERIFY(tab.view->container->SaveFile(path));
    const QSharedPointer<OfdPageScene> saved = OfdPageRender::CreateSceneAt(OfdFixture::OpenFile(path), 1, false);
    QVERIFY(saved);
    QCOMPARE(saved->GetAnnotFromFile().size(), 2);
}

// QTEST_MAIN creates the application object the widgets need and runs every slot in turn.
QTEST_MAIN(TestFormAnnot)
#include "tst_formannot.moc"
