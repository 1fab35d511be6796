// The layers panel: the check-state rules of its tree, how a change travels
// between the "所有" part and the pages, the choice it publishes, and the
// reading view applying that choice.

#include "common/appparam.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerinfo.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "support/itempath.h"
#include "support/pagepixels.h"
#include "support/paneldocument.h"
#include "support/readingview.h"
#include "support/textpagefixture.h"
#include "view/formofdpage.h"
#include "view/formofdpagelayer.h"
#include "view/formpagemanage.h"
#include "view/pagelayertreedata.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QtTest>

// Registers Qt::CheckState with QMetaType, so a value of it can be carried in a QVariant.
Q_DECLARE_METATYPE(Qt::CheckState)

namespace {

// ---- hand-made trees

int liveItems = 0;

// Counts its instances, to see DeleteModelItem delete them.
class CountedItem : public PageLayerTreeItem
{
public:
    // Each construction raises liveItems and each destruction lowers it, so a count of 0 after
    // emptying a model shows that every item was deleted, not merely taken out of the model.
    CountedItem() { ++liveItems; }
    ~CountedItem() override { --liveItems; }
};

// 'c' gives Checked and 'p' gives PartiallyChecked; every other character, 'u' included, gives
// Unchecked. Row handles 'x' before it calls this.
Qt::CheckState StateOf(QChar c)
{
    return c == QLatin1Char('c') ? Qt::Checked : c == QLatin1Char('p') ? Qt::PartiallyChecked : Qt::Unchecked;
}

// The inverse of StateOf, so an expected tree can be written as a short string such as "ccu".
QChar CharOf(Qt::CheckState state)
{
    return QLatin1Char(state == Qt::Checked ? 'c' : state == Qt::PartiallyChecked ? 'p' : 'u');
}

// Makes tree data of type T, which defaults to the plain base type, and names it; the hand-made
// trees use the name only as a label.
template <class T = PageLayerTreeData>
QSharedPointer<T> Data(const QString& name)
{
    QSharedPointer<T> data = QSharedPointer<T>::create();
    data->name = name;
    return data;
}

// Builds a checkable row for the data with the given state. 'x' stores a string where the check
// state should be a number, for the unreadable-state cases.
PageLayerTreeItem* Row(PageLayerTreeItem* parent, const QSharedPointer<PageLayerTreeData>& data, QChar state)
{
    PageLayerTreeItem* item = new CountedItem;
    item->SetTreeData(data);
    item->setCheckable(true);
    // The tests expect such a row to count like an unchecked one when a parent sums up its
    // children: "xx" gives 'u' and "cx" gives 'p'.
    if (state == QLatin1Char('x'))
        item->setData(QStringLiteral("no number"), Qt::CheckStateRole);
    else
        item->setCheckState(StateOf(state));
    // The row is appended both as a Qt child item and to the parent data's children list, so the
    // item tree and the data tree stay the same shape. With no parent, the caller places the row
    // in a model itself.
    if (parent != nullptr) {
        parent->appendRow(item);
        parent->GetTreeData()->children.append(data);
    }
    return item;
}

// The search tests match template rows on templateId alone; the name "t" plays no part.
QSharedPointer<PageLayerTreeData> TemplateData(int id)
{
    QSharedPointer<PageLayerTreeData_Template> data = Data<PageLayerTreeData_Template>(QStringLiteral("t"));
    data->templateInfo = QSharedPointer<OfdTemplateInfo>::create();
    data->templateInfo->templateId = id;
    return data;
}

// Seal rows are matched on signedValuePath, so each call makes a new detail object that carries
// only that path.
QSharedPointer<PageLayerTreeData> SealData(const QString& path)
{
    QSharedPointer<PageLayerTreeData_Seal> data = Data<PageLayerTreeData_Seal>(QStringLiteral("s"));
    data->seal = QSharedPointer<OfdStampAnnotDetail>::create();
    data->seal->signedValuePath = path;
    return data;
}

// ---- the panel on the panel document

// Connected as the document tab connects it; records what it emits.
struct LayerPanel
{
    // Wires the panel up the way a document tab does. The group has to be set before
    // InitPageLayer, because that call builds the tree from it.
    LayerPanel(const QSharedPointer<OfdFileManageBase>& document)
    {
        group = QSharedPointer<OfdFileManageInfoGroup>::create();
        group->AddFileManageInfo(ReadingView::AllPages(document));
        panel.SetFileMangeGroup(group);
        panel.InitPageLayer();
        // Each published choice is kept, so a test can count one choice per user change and look
        // at the last one.
        QObject::connect(&panel, &FormOfdPageLayer::SignalPageLayerStatChanged,
                         [this](FormOfdPageLayer*, QSharedPointer<PageLayerSelectInfoManage> choice) {
                             choices.append(choice);
                         });
        QObject::connect(&panel, &FormOfdPageLayer::SignalPageLayerSelectChanged,
                         [this](FormOfdPageLayer*, QSharedPointer<PageLayerInfo> info) { selected.append(info); });
    }

    // A row by its texts from the top: "所有/模板/模板 1", "页/第 2 页/正文".
    PageLayerTreeItem* Item(const QString& path) const
    {
        // ItemPath::Find walks the model by row texts. A path that matches nothing yields null,
        // and the !Item(...) checks rely on that.
        return ToPageLayerTreeItem(ItemPath::Find(panel.GetModel(), path));
    }

    // What the user does: press the row, then its box changes.
    void Set(const QString& path, Qt::CheckState state)
    {
        // QVERIFY2 inside this helper returns only from Set, so callers that loop over steps check
        // QTest::currentTestFailed themselves.
        PageLayerTreeItem* item = Item(path);
        QVERIFY2(item != nullptr, qPrintable(path));
        // The press has to come before the box change: only the last pressed row's changes are
        // published (see onlyThePressedRowCounts).
        panel.OnTreeItemClick(item, nullptr);
        item->setCheckState(state);
    }

    // "A: 正文c 模板c(cc) 印章c(c) / P: cc ccc ..." — the "所有" rows with
    // their children's states in brackets, then each page's rows.
    QString Describe() const
    {
        // Assumes the model's top row 0 is "所有" and row 1 is "页", which is the order InitPageLayer
        // builds.
        QStandardItemModel* model = panel.GetModel();
        QStringList all;
        QStandardItem* allRoot = model->item(0);
        for (int row = 0; row < allRoot->rowCount(); ++row) {
            QStandardItem* item = allRoot->child(row);
            QString text = item->text() + CharOf(item->checkState());
            // A row with children gets their states in brackets: "模板c(cc)" is a checked 模板 row
            // with two checked templates under it.
            if (item->rowCount() > 0) {
                text += QLatin1Char('(');
                for (int i = 0; i < item->rowCount(); ++i)
                    text += CharOf(item->child(i)->checkState());
                text += QLatin1Char(')');
            }
            all << text;
        }
        QStringList pages;
        // Each page gives one letter per row, body first. For example, after 所有/印章 is turned off,
        // page 2 reads "ccu" because its third row is the seal.
        QStandardItem* pageRoot = model->item(1);
        for (int row = 0; row < pageRoot->rowCount(); ++row) {
            QString text;
            for (int i = 0; i < pageRoot->child(row)->rowCount(); ++i)
                text += CharOf(pageRoot->child(row)->child(i)->checkState());
            pages << text;
        }
        // Groups are joined with spaces, for example "A: 正文c / P: c c" for two pages that hold
        // text only.
        return QStringLiteral("A: %1 / P: %2").arg(all.join(QLatin1Char(' ')), pages.join(QLatin1Char(' ')));
    }

    QSharedPointer<OfdFileManageInfoGroup> group;
    FormOfdPageLayer panel;
    QList<QSharedPointer<PageLayerSelectInfoManage> > choices;
    QList<QSharedPointer<PageLayerInfo> > selected;
};

// Five pages: pages 1 and 5 hold the body and one template, pages 2 to 4 three rows each. Under
// "所有" there are two templates and one seal.
const char* const kAllChecked = "A: 正文c 模板c(cc) 印章c(c) / P: cc ccc ccc ccc cc";

// Dark pixels of the page's two lines of text, as the reading view's scene
// paints them with its layer choice.
int TextInk(FormOfdPage* page)
{
    // The page's scene is rendered to an image and the dark pixels are counted in the rectangle at
    // (12,11) sized 76×29, where the fixture's two text lines lie. A result of 0 means the body
    // layer is hidden.
    return PagePixels::DarkCount(OfdPageRender::RenderImage(*page->GetPageScene(), PagePixels::Param()), QRectF(12, 11, 76, 29));
}

} // namespace

class TestPageLayerTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The rules behind the tree.
    void childSummary_data();
    void childSummary();
    void searchesFindTheFirstRowDepthFirst_data();
    void searchesFindTheFirstRowDepthFirst();
    void pageRowsAreGroupsLedByText_data();
    void pageRowsAreGroupsLedByText();
    void emptyingAModelDeletesItsItems();
    // The panel.
    void treeListsWhatThePagesHold();
    void documentWithoutTemplatesOrSeals();
    void propagation_data();
    void propagation();
    void choiceNamesTheChangedPage();
    void onlyThePressedRowCounts();
    void pressingAPageRowSelectsIt();
    void clickOnACheckBoxGoesThroughTheView();
    void rebuildStartsAllChecked();
    // The reading view.
    void bodyOffForAllPagesBlanksEveryPage();
    void pageRowBringsItsPageIntoView();
};

void TestPageLayerTree::initTestCase()
{
    // The check fails at once without the font: the fixtures' text and the ink counts in the view
    // tests depend on it. FontMapping and AppParam are set up before any panel is built.
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    FontMapping::Install();
    AppParam::Init();
}

void TestPageLayerTree::childSummary_data()
{
    // The columns are: the children's states, the parent's own state before the call, what
    // GetChildCheckStat should report, and the parent's state after AdjustCurCheckStateByChildren.
    QTest::addColumn<QString>("children");
    QTest::addColumn<QChar>("start");
    QTest::addColumn<QChar>("summary");
    QTest::addColumn<QChar>("adjusted");
    // 'x': check-state data that is no number.
    QTest::newRow("no children") << "" << QChar('c') << QChar('u') << QChar('c');
    QTest::newRow("all checked") << "ccc" << QChar('u') << QChar('c') << QChar('c');
    QTest::newRow("mixed") << "cuc" << QChar('c') << QChar('p') << QChar('p');
    QTest::newRow("all unchecked") << "uuu" << QChar('c') << QChar('u') << QChar('u');
    QTest::newRow("one partial") << "cpc" << QChar('c') << QChar('p') << QChar('p');
    // A partial child makes the summary partial even when it comes after an unchecked one, so the
    // result does not depend on order.
    QTest::newRow("partial after unchecked") << "up" << QChar('c') << QChar('p') << QChar('p');
    QTest::newRow("unreadable beside checked") << "cx" << QChar('c') << QChar('p') << QChar('p');
    QTest::newRow("unreadable only") << "xx" << QChar('c') << QChar('u') << QChar('u');
}

void TestPageLayerTree::childSummary()
{
    QFETCH(QString, children);
    QFETCH(QChar, start);
    QFETCH(QChar, summary);
    QFETCH(QChar, adjusted);
    QStandardItemModel model;
    // The parent starts out in no model, so Row adds it at top level through model.appendRow.
    PageLayerTreeItem* parent = Row(nullptr, Data(QStringLiteral("group")), start);
    model.appendRow(parent);
    for (const QChar c : children)
        Row(parent, Data<PageLayerTreeData_Text>(QStringLiteral("row")), c);
    // The summary is read first, with the parent unchanged, and only the Adjust call writes it
    // into the parent's box.
    QCOMPARE(CharOf(GetChildCheckStat(parent)), summary);
    AdjustCurCheckStateByChildren(parent);
    QCOMPARE(CharOf(parent->checkState()), adjusted);
}

void TestPageLayerTree::searchesFindTheFirstRowDepthFirst_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QChar>("state");
    // Both pages hold a text row, page 1's unchecked and page 2's checked. Getting 'u' proves the
    // depth-first search stops at the first one.
    QTest::newRow("first text of two") << "text" << "" << true << QChar('u');
    QTest::newRow("template by ID") << "template" << "100" << true << QChar('p');
    // On a miss the test expects false and Checked: result starts as PartiallyChecked, so a miss
    // must overwrite it rather than leave it.
    QTest::newRow("template nobody has") << "template" << "999" << false << QChar('c');
    QTest::newRow("seal by signed value") << "seal" << "S/1.dat" << true << QChar('u');
    QTest::newRow("seal nobody has") << "seal" << "S/9.dat" << false << QChar('c');
    QTest::newRow("annotations") << "annot" << "" << true << QChar('c');
}

void TestPageLayerTree::searchesFindTheFirstRowDepthFirst()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QChar, state);
    // root → [page 1: text u, template 100 p], [page 2: text c, seal S/1 u,
    // annotations c, template 100 c]
    QStandardItemModel model;
    // Every row, groups included, carries tree data, because Row also appends the child's data to
    // its parent's data.
    PageLayerTreeItem* root = Row(nullptr, Data(QStringLiteral("root")), QLatin1Char('c'));
    model.appendRow(root);
    PageLayerTreeItem* page1 = Row(root, Data(QStringLiteral("page 1")), QLatin1Char('c'));
    Row(page1, Data<PageLayerTreeData_Text>(QStringLiteral("text")), QLatin1Char('u'));
    Row(page1, TemplateData(100), QLatin1Char('p'));
    PageLayerTreeItem* page2 = Row(root, Data(QStringLiteral("page 2")), QLatin1Char('c'));
    Row(page2, Data<PageLayerTreeData_Text>(QStringLiteral("text")), QLatin1Char('c'));
    Row(page2, SealData(QStringLiteral("S/1.dat")), QLatin1Char('u'));
    Row(page2, Data<PageLayerTreeData_PageAnnot>(QStringLiteral("annot")), QLatin1Char('c'));
    Row(page2, TemplateData(100), QLatin1Char('c'));

    // The starting value is deliberately one no expected row reports on a miss, so a search that
    // left result untouched would be caught.
    Qt::CheckState result = Qt::PartiallyChecked;
    bool hit = false;
    if (kind == QLatin1String("text")) {
        hit = GetTreeItemCheckStat_Text(root, result);
    } else if (kind == QLatin1String("annot")) {
        hit = GetTreeItemCheckStat_Annot(root, result);
    } else if (kind == QLatin1String("template")) {
        // A fresh info object that carries only the ID: a match has to come from templateId, not
        // from sharing the object held by the tree.
        QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
        info->templateId = key.toInt();
        hit = GetTreeItemCheckStat_Template(root, info, result);
    } else {
        // The same for seals: a new detail object with only signedValuePath set.
        QSharedPointer<OfdStampAnnotDetail> seal = QSharedPointer<OfdStampAnnotDetail>::create();
        seal->signedValuePath = key;
        hit = GetTreeItemCheckStat_Seal(root, seal, result);
    }
    QCOMPARE(hit, found);
    QCOMPARE(CharOf(result), state);
}

void TestPageLayerTree::pageRowsAreGroupsLedByText_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("pageRow");
    // A row counts as a page row only when it has children and the first of them is text. A
    // template first, no children, or a text row with a text child all give false.
    QTest::newRow("group led by text") << "group:text,template" << true;
    QTest::newRow("group led by template") << "group:template,text" << false;
    QTest::newRow("group without rows") << "group:" << false;
    QTest::newRow("text row with a text child") << "text:text" << false;
}

void TestPageLayerTree::pageRowsAreGroupsLedByText()
{
    QFETCH(QString, shape);
    QFETCH(bool, pageRow);
    // Builds data of the kind named: "text" gives text data, "template" gives a template with ID
    // 1, and anything else gives plain data.
    const auto make = [](const QString& kind) -> QSharedPointer<PageLayerTreeData> {
        if (kind == QLatin1String("text"))
            return Data<PageLayerTreeData_Text>(kind);
        if (kind == QLatin1String("template"))
            return TemplateData(1);
        return Data(kind);
    };
    // "group:text,template" means a plain row with a text child and then a template child.
    // SkipEmptyParts lets "group:" mean no children at all.
    const QSharedPointer<PageLayerTreeData> data = make(shape.section(QLatin1Char(':'), 0, 0));
    for (const QString& child : shape.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        data->children.append(make(child));
    QCOMPARE(IsPageTreeDataRoot(data), pageRow);
}

void TestPageLayerTree::emptyingAModelDeletesItsItems()
{
    // Reset, because rows built by earlier tests in the same run changed the global count.
    liveItems = 0;
    QStandardItemModel model;
    // Two roots, each holding a page row that holds one text row: 2 × 3 = 6 live items.
    for (int i = 0; i < 2; ++i) {
        PageLayerTreeItem* root = Row(nullptr, Data(QStringLiteral("root")), QLatin1Char('c'));
        model.appendRow(root);
        Row(Row(root, Data(QStringLiteral("page")), QLatin1Char('c')), Data<PageLayerTreeData_Text>(QStringLiteral("t")),
            QLatin1Char('c'));
    }
    QCOMPARE(liveItems, 6);
    // DeleteModelItem has to leave the model with no rows and delete every item, bringing the
    // count back to 0.
    DeleteModelItem(&model);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(liveItems, 0);
}

void TestPageLayerTree::treeListsWhatThePagesHold()
{
    // The panel document is the one kAllChecked describes: five pages, two templates and a seal on
    // pages 2 and 4.
    LayerPanel layers(PanelDocument::Open());
    QCOMPARE(layers.Describe(), QString::fromUtf8(kAllChecked));
    // A template used by several pages is listed once under "模板" and under
    // each of its pages; numbers follow the template pages' order.
    QVERIFY(layers.Item(QString::fromUtf8("所有/模板/模板 1")));
    // Template 2 appears under "所有" and under page 3. Page 1 holds no seal, so its seal path must
    // find nothing.
    QVERIFY(layers.Item(QString::fromUtf8("所有/模板/模板 2")));
    QVERIFY(layers.Item(QString::fromUtf8("所有/印章/印章 1")));
    QVERIFY(layers.Item(QString::fromUtf8("页/第 3 页/模板 1")));
    QVERIFY(layers.Item(QString::fromUtf8("页/第 3 页/模板 2")));
    QVERIFY(layers.Item(QString::fromUtf8("页/第 4 页/印章 1")));
    QVERIFY(!layers.Item(QString::fromUtf8("页/第 1 页/印章 1")));

    // Only the "所有", "所有/模板" and "页" levels are expanded; page rows start collapsed. Group and
    // page rows have no check box, and no row can be edited.
    TreeViewPageLayer* tree = layers.panel.GetTreeView();
    QVERIFY(tree->isHeaderHidden());
    QVERIFY(tree->isExpanded(layers.Item(QString::fromUtf8("所有"))->index()));
    QVERIFY(tree->isExpanded(layers.Item(QString::fromUtf8("所有/模板"))->index()));
    QVERIFY(tree->isExpanded(layers.Item(QString::fromUtf8("页"))->index()));
    QVERIFY(!tree->isExpanded(layers.Item(QString::fromUtf8("页/第 1 页"))->index()));
    QVERIFY(!layers.Item(QString::fromUtf8("所有"))->isCheckable());
    QVERIFY(!layers.Item(QString::fromUtf8("页/第 1 页"))->isCheckable());
    QVERIFY(!layers.Item(QString::fromUtf8("所有/正文"))->isEditable());
    // Building the tree publishes no choice; only user changes do.
    QVERIFY(layers.choices.isEmpty());
}

void TestPageLayerTree::documentWithoutTemplatesOrSeals()
{
    // Without templates or seals, "所有" holds only 正文 and each page holds only its body row.
    LayerPanel layers(TextPageFixture::Open({TextPageFixture::TwoLines(), TextPageFixture::TwoLines()}));
    QCOMPARE(layers.Describe(), QString::fromUtf8("A: 正文c / P: c c"));
}

void TestPageLayerTree::propagation_data()
{
    // steps change boxes in order; expected is the Describe string afterwards; text holds the
    // textChecked flag of pages 1 to 5 in the last published choice.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("text");
    // Steps: a row's path and the state the user gives its box (c or u).
    QTest::newRow("all → pages: body off")
        << QStringList{"所有/正文=u"} << "A: 正文u 模板c(cc) 印章c(c) / P: uc ucc ucc ucc uc" << "uuuuu";
    // Turning 所有/模板 off unchecks every template row on every page, while the bodies and the seal
    // stay as they were.
    QTest::newRow("all → pages: templates off")
        << QStringList{"所有/模板=u"} << "A: 正文c 模板u(uu) 印章c(c) / P: cu cuc cuu cuc cu" << "ccccc";
    QTest::newRow("all → pages: templates off and on again")
        << QStringList{"所有/模板=u", "所有/模板=c"} << QString::fromUtf8(kAllChecked) << "ccccc";
    // Template 1 alone off: the 模板 group becomes partial, and only pages 1, 2 and 3, the pages
    // that use it, lose a row.
    QTest::newRow("all → pages: one template off")
        << QStringList{"所有/模板/模板 1=u"} << "A: 正文c 模板p(uc) 印章c(c) / P: cu cuc cuc ccc cc" << "ccccc";
    QTest::newRow("all → pages: seal off")
        << QStringList{"所有/印章=u"} << "A: 正文c 模板c(cc) 印章u(u) / P: cc ccu ccc ccu cc" << "ccccc";
    // One page's body off makes 所有/正文 partial; only page 2's flag in the choice reads 'u'.
    QTest::newRow("page → all: one body off is partial")
        << QStringList{"页/第 2 页/正文=u"} << "A: 正文p 模板c(cc) 印章c(c) / P: cc ucc ccc ccc cc" << "cuccc";
    QTest::newRow("page → all: every body off")
        << QStringList{"页/第 1 页/正文=u", "页/第 2 页/正文=u", "页/第 3 页/正文=u", "页/第 4 页/正文=u",
                       "页/第 5 页/正文=u"}
        << "A: 正文u 模板c(cc) 印章c(c) / P: uc ucc ucc ucc uc" << "uuuuu";
    QTest::newRow("page → all: a template off on one of its pages")
        << QStringList{"页/第 3 页/模板 2=u"} << "A: 正文c 模板p(cp) 印章c(c) / P: cc ccc ccu ccc cc" << "ccccc";
    QTest::newRow("page → all: the seal off on one of its pages")
        << QStringList{"页/第 4 页/印章 1=u"} << "A: 正文c 模板c(cc) 印章p(p) / P: cc ccc ccc ccu cc" << "ccccc";
    // Once 正文 is partial, a change to another group does not touch the bodies: page 2 keeps 'u'
    // and the others keep 'c'.
    QTest::newRow("partial: another change leaves the pages' bodies")
        << QStringList{"页/第 2 页/正文=u", "所有/模板=u"}
        << "A: 正文p 模板u(uu) 印章c(c) / P: cu uuc cuu cuc cu" << "cuccc";
    // Checking a partial "所有" row checks that row on every page again, back to kAllChecked.
    QTest::newRow("partial: checking it checks every page")
        << QStringList{"页/第 2 页/正文=u", "所有/正文=c"} << QString::fromUtf8(kAllChecked) << "ccccc";
}

void TestPageLayerTree::propagation()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(QString, text);
    LayerPanel layers(PanelDocument::Open());
    // qAsConst keeps the loop from detaching the fetched list.
    for (const QString& step : qAsConst(steps)) {
        // "所有/正文=u" splits into the path "所有/正文" and StateOf('u'), which is Unchecked.
        layers.Set(step.section(QLatin1Char('='), 0, 0), StateOf(step.section(QLatin1Char('='), 1).at(0)));
        // A failed QVERIFY2 in Set returns only from Set, so the test stops here rather than
        // comparing a half-applied tree.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(layers.Describe(), expected);
    // One choice per change of the user, each describing every page.
    QCOMPARE(layers.choices.size(), steps.size());
    // The last choice describes every page, not only the pages the last step changed.
    const QSharedPointer<PageLayerSelectInfoManage> choice = layers.choices.last();
    const QSharedPointer<OfdFileManageBase> document = layers.group->GetFileManageInfoGroup().first()->GetFileManage();
    QString flags;
    // Page IDs run from 1 to 5, so the flags string is in page order, for example "cuccc" with
    // page 2's body off.
    for (int id = 1; id <= 5; ++id) {
        const QSharedPointer<PageLayerSelectInfo> info = choice->GetPageSelectInfo(document, id);
        QVERIFY(info);
        flags += QLatin1Char(info->textChecked ? 'c' : 'u');
    }
    QCOMPARE(flags, text);
    // The choice is what the tree shows: rebuilt from it, the "所有" part
    // would read the same.
    const QSharedPointer<PageLayerSelectInfoManage> fromTree = layers.panel.CreatePageSelectInfoManage();
    // Template 101 is template 2 (see choiceNamesTheChangedPage). Comparing a choice built from
    // the tree with the published one shows they agree.
    QCOMPARE(fromTree->GetTextCheckStat(), choice->GetTextCheckStat());
    QCOMPARE(fromTree->GetTemplateCheckStat(101), choice->GetTemplateCheckStat(101));
}

void TestPageLayerTree::choiceNamesTheChangedPage()
{
    LayerPanel layers(PanelDocument::Open());
    const QSharedPointer<OfdFileManageBase> document = layers.group->GetFileManageInfoGroup().first()->GetFileManage();
    // Template 2 (ID 101) off on page 3 only. The choice names page 3 of this document as the
    // current page.
    layers.Set(QString::fromUtf8("页/第 3 页/模板 2"), Qt::Unchecked);
    QCOMPARE(layers.choices.size(), 1);
    const QSharedPointer<PageLayerSelectInfoManage> choice = layers.choices.first();
    QVERIFY(choice->GetCurrentSelectInfo());
    QCOMPARE(choice->GetCurrentSelectInfo()->pageId, 3);
    QCOMPARE(choice->GetCurrentSelectInfo()->fileManage, document);
    const QSharedPointer<PageLayerSelectInfo> page3 = choice->GetPageSelectInfo(document, 3);
    // Page 3 keeps template 100 checked. Template 101 is listed as unchecked and is no longer
    // among the checked ones.
    QVERIFY(page3->IsContainedTemplate_Checked(100));
    QVERIFY(page3->IsContainedTemplate_Unchecked(101));
    QVERIFY(!page3->IsContainedTemplate_Checked(101));
    // Page 4 shares template 101 but keeps it checked, and page 2 keeps its one seal checked: the
    // change stays on page 3.
    QVERIFY(choice->GetPageSelectInfo(document, 4)->IsContainedTemplate_Checked(101));
    QCOMPARE(choice->GetPageSelectInfo(document, 2)->checkedSeals.size(), 1);

    // A change in the "所有" part names no page.
    layers.Set(QString::fromUtf8("所有/印章"), Qt::Unchecked);
    // A change made through "所有" has no current page. Page 2's seal moves to the unchecked seals.
    QVERIFY(layers.choices.last()->GetCurrentSelectInfo().isNull());
    QVERIFY(!layers.choices.last()->GetPageSelectInfo(document, 2)->uncheckedSeals.isEmpty());
}

void TestPageLayerTree::onlyThePressedRowCounts()
{
    LayerPanel layers(PanelDocument::Open());
    // Arrow keys and the space bar on a row never pressed: the box changes,
    // nothing else does.
    layers.Item(QString::fromUtf8("所有/正文"))->setCheckState(Qt::Unchecked);
    // Without a press, the box of this one row changes, but it neither spreads to the pages nor
    // publishes anything.
    QVERIFY(layers.choices.isEmpty());
    QCOMPARE(layers.Describe(), QString::fromUtf8("A: 正文u 模板c(cc) 印章c(c) / P: cc ccc ccc ccc cc"));
    // The last pressed row stays the one that counts.
    layers.Set(QString::fromUtf8("页/第 1 页/正文"), Qt::Unchecked);
    // After a press on page 1's body, the next change to that row publishes again without a new
    // press: the pressed row is remembered.
    QCOMPARE(layers.choices.size(), 1);
    layers.Item(QString::fromUtf8("页/第 1 页/正文"))->setCheckState(Qt::Checked);
    QCOMPARE(layers.choices.size(), 2);
}

void TestPageLayerTree::pressingAPageRowSelectsIt()
{
    LayerPanel layers(PanelDocument::Open());
    // A press on a page row announces that page, here ID 4.
    layers.panel.OnTreeItemClick(layers.Item(QString::fromUtf8("页/第 4 页")), nullptr);
    QCOMPARE(layers.selected.size(), 1);
    QCOMPARE(layers.selected.first()->GetPageID(), 4);
    layers.panel.OnTreeItemClick(layers.Item(QString::fromUtf8("页/第 4 页/正文")), nullptr);
    layers.panel.OnTreeItemClick(layers.Item(QString::fromUtf8("所有")), nullptr);
    // Presses on a body row and on "所有" announce nothing, and a press alone publishes no choice.
    QCOMPARE(layers.selected.size(), 1);
    QVERIFY(layers.choices.isEmpty());
}

void TestPageLayerTree::clickOnACheckBoxGoesThroughTheView()
{
    LayerPanel layers(PanelDocument::Open());
    // The panel is shown and exposed, so the click goes through the tree view's own mouse handling
    // rather than through OnTreeItemClick.
    layers.panel.resize(300, 600);
    layers.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&layers.panel));
    TreeViewPageLayer* tree = layers.panel.GetTreeView();
    const QModelIndex index = layers.Item(QString::fromUtf8("所有/正文"))->index();
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualRect(index);
    // Without HasCheckIndicator, the style would not report a check-box rectangle for the row.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    // One click on the box both presses the row and toggles it, so it publishes a choice and
    // spreads just as Set does.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(layers.choices.size(), 1);
    QCOMPARE(layers.Describe(), QString::fromUtf8("A: 正文u 模板c(cc) 印章c(c) / P: uc ucc ucc ucc uc"));
    // A right press on a page row selects it too.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier,
                      tree->visualRect(layers.Item(QString::fromUtf8("页/第 2 页"))->index()).center());
    // A right press on page 2's row selects that page as well.
    QCOMPARE(layers.selected.size(), 1);
    QCOMPARE(layers.selected.first()->GetPageID(), 2);
}

void TestPageLayerTree::rebuildStartsAllChecked()
{
    LayerPanel layers(PanelDocument::Open());
    layers.Set(QString::fromUtf8("所有/正文"), Qt::Unchecked);
    // Rebuilding starts every box checked again and publishes nothing, so the count stays at 1.
    layers.panel.InitPageLayer();
    QCOMPARE(layers.Describe(), QString::fromUtf8(kAllChecked));
    QCOMPARE(layers.choices.size(), 1);
    // The row pressed before went with the old tree.
    layers.Item(QString::fromUtf8("所有/正文"))->setCheckState(Qt::Unchecked);
    // The earlier press belonged to a row of the old tree, so a change to the new row publishes
    // nothing.
    QCOMPARE(layers.choices.size(), 1);
}

void TestPageLayerTree::bodyOffForAllPagesBlanksEveryPage()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 500));
    LayerPanel layers(document);
    // The panel's choices go to the view the way the document tab forwards them; the receiver
    // object ties the connection to the container's lifetime.
    QObject::connect(&layers.panel, &FormOfdPageLayer::SignalPageLayerStatChanged, view.container.get(),
                     [&view](FormOfdPageLayer*, QSharedPointer<PageLayerSelectInfoManage> choice) {
                         view.container->DealPageLayerStatChanged(choice);
                     });
    for (int i = 0; i < 5; ++i) {
        // Every page is rendered for real first, so each has ink to lose.
        view.Page(i)->ShowViewReal();
        QVERIFY2(TextInk(view.Page(i)) > 0, qPrintable(QStringLiteral("page %1 shows no text").arg(i + 1)));
    }
    layers.Set(QString::fromUtf8("所有/正文"), Qt::Unchecked);
    for (int i = 0; i < 5; ++i) {
        // Every page loses its text, and each page's 正文 row shows unchecked.
        QCOMPARE(TextInk(view.Page(i)), 0);
        QCOMPARE(layers.Item(QString::fromUtf8("页/第 %1 页/正文").arg(i + 1))->checkState(), Qt::Unchecked);
        // The templates stay.
        const QImage image = OfdPageRender::RenderImage(*view.Page(i)->GetPageScene(), PagePixels::Param());
        // The templates are still drawn: a blue band near the top of pages 1 to 3, and a green
        // band at y 56 on pages 4 and 5.
        QVERIFY(PagePixels::HasColorIn(image, QRectF(20, i < 3 ? 1 : 56, 60, 3), i < 3 ? "blue" : "green"));
    }
    // Back on for page 2 only: the view goes to page 2, which alone shows text.
    layers.Set(QString::fromUtf8("页/第 2 页/正文"), Qt::Checked);
    // Page 2 alone shows text again, and the view scrolls so that page 2's top is at the scroll
    // bar's value.
    QVERIFY(TextInk(view.Page(1)) > 0);
    QCOMPARE(TextInk(view.Page(2)), 0);
    QCOMPARE(view.Bar()->value(), view.Page(1)->y());
}

void TestPageLayerTree::pageRowBringsItsPageIntoView()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    LayerPanel layers(document);
    // Selections go to the view the way the document tab forwards them.
    QObject::connect(&layers.panel, &FormOfdPageLayer::SignalPageLayerSelectChanged, view.container.get(),
                     [&view](FormOfdPageLayer*, QSharedPointer<PageLayerInfo> info) {
                         view.container->DealPageLayerSelectChanged(info);
                     });
    layers.panel.OnTreeItemClick(layers.Item(QString::fromUtf8("页/第 4 页")), nullptr);
    // Pressing page 4's row scrolls the view to page index 3's top.
    QCOMPARE(view.Bar()->value(), view.Page(3)->y());
}

QTEST_MAIN(TestPageLayerTree)
#include "tst_pagelayertree.moc"
