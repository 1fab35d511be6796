// Page groups: which pages of which documents a tab shows, and when two
// groups count as the same page list.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"

#include <QtTest>

namespace {

using PageList = QList<QPair<int, int> >;

// Builds a new page index set by adding (pageIndex, position) pairs in the given order, so every
// call gives a separate object and a test can build one set twice from one list.
QSharedPointer<OfdPageIndexManage> pageSet(const PageList& pages)
{
    QSharedPointer<OfdPageIndexManage> set = QSharedPointer<OfdPageIndexManage>::create();
    for (const QPair<int, int>& page : pages)
        set->AddPageIndex(page.first, page.second);
    return set;
}

// Reads the set back as (pageIndex, position) pairs in its stored order, so a QCOMPARE against a
// list checks order as well as content.
PageList entries(const OfdPageIndexManage& set)
{
    PageList list;
    for (const QSharedPointer<OfdPageIndex>& entry : set.GetPageIndex())
        list.append(qMakePair(entry->pageIndex, entry->position));
    return list;
}

// Pairs a document object with a page set built from the pairs; two calls with the same arguments
// give two entries that share only the document object.
QSharedPointer<OfdFileManageInfo> info(const QSharedPointer<OfdFileManageBase>& document,
                                       const PageList& pages)
{
    QSharedPointer<OfdFileManageInfo> entry = QSharedPointer<OfdFileManageInfo>::create();
    entry->SetFileManage(document);
    entry->SetPageIndex(pageSet(pages));
    return entry;
}

} // namespace

class TestOfdFileManageInfo : public QObject
{
    Q_OBJECT

private slots:
    void allPagesInOrder();
    void pageSetsCompareByPosition_data();
    void pageSetsCompareByPosition();
    void entriesNeedTheSameDocumentAndPageSets();
    void groupsIgnoreEntryOrder();
    void scenesAreKeptOnceAndFoundByPosition();
};

void TestOfdFileManageInfo::allPagesInOrder()
{
    // AddAllPageIndex is called twice with a count of 3, yet exactly three entries remain, each
    // page i at position i. So a repeated call does not append a second run. After the count drops
    // to 0 the call leaves the set empty, so it replaces earlier entries rather than adding to
    // them.
    OfdPageIndexManage set;
    set.SetPageCount(3);
    set.AddAllPageIndex();
    set.AddAllPageIndex();
    QCOMPARE(entries(set), (PageList{{0, 0}, {1, 1}, {2, 2}}));

    set.SetPageCount(0);
    set.AddAllPageIndex();
    QVERIFY(set.GetPageIndex().isEmpty());
}

// In "pages swapped" both sets have positions 0 and 1 but put a different page at each, and they
// differ. In "a position the other lacks" the pages match but one position does not. So a page
// counts only together with its position, while the order in which entries were added does not
// matter.
void TestOfdFileManageInfo::pageSetsCompareByPosition_data()
{
    QTest::addColumn<PageList>("a");
    QTest::addColumn<PageList>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("same entries") << PageList{{0, 0}, {1, 1}} << PageList{{0, 0}, {1, 1}} << true;
    QTest::newRow("same entries added in another order")
        << PageList{{0, 0}, {1, 1}, {2, 2}} << PageList{{2, 2}, {0, 0}, {1, 1}} << true;
    QTest::newRow("pages swapped") << PageList{{0, 0}, {1, 1}} << PageList{{1, 0}, {0, 1}} << false;
    QTest::newRow("one page more") << PageList{{0, 0}} << PageList{{0, 0}, {1, 1}} << false;
    QTest::newRow("a position the other lacks") << PageList{{0, 0}, {1, 1}} << PageList{{0, 0}, {1, 2}}
                                                << false;
    QTest::newRow("both empty") << PageList{} << PageList{} << true;
}

void TestOfdFileManageInfo::pageSetsCompareByPosition()
{
    QFETCH(PageList, a);
    QFETCH(PageList, b);
    QFETCH(bool, equal);
    // IsEqual is called on each side in turn: a test run in one direction only would miss a
    // comparison that fails only when the other set has the extra entry.
    QCOMPARE(pageSet(a)->IsEqual(pageSet(b).data()), equal);
    QCOMPARE(pageSet(b)->IsEqual(pageSet(a).data()), equal);
}

void TestOfdFileManageInfo::entriesNeedTheSameDocumentAndPageSets()
{
    const QSharedPointer<OfdFileManageBase> a = QSharedPointer<OfdFileManage>::create();
    const QSharedPointer<OfdFileManageBase> b = QSharedPointer<OfdFileManage>::create();
    const PageList pages{{0, 0}, {1, 1}};

    QVERIFY(info(a, pages)->IsEqual(info(a, pages).data()));
    // Another document object, even of the same file, is another entry.
    QVERIFY(!info(a, pages)->IsEqual(info(b, pages).data()));
    QVERIFY(!info(a, pages)->IsEqual(info(a, {{0, 0}}).data()));

    // This entry is given a document but never a page set.
    QSharedPointer<OfdFileManageInfo> withoutPages = QSharedPointer<OfdFileManageInfo>::create();
    withoutPages->SetFileManage(a);
    // Even compared with itself, an entry without a page set is not equal, so two missing sets
    // never count as a match.
    QVERIFY(!withoutPages->IsEqual(withoutPages.data()));
    QVERIFY(!info(a, pages)->IsEqual(withoutPages.data()));
}

void TestOfdFileManageInfo::groupsIgnoreEntryOrder()
{
    const QSharedPointer<OfdFileManageBase> a = QSharedPointer<OfdFileManage>::create();
    const QSharedPointer<OfdFileManageBase> b = QSharedPointer<OfdFileManage>::create();

    OfdFileManageInfoGroup tab;
    tab.AddFileManageInfo(info(a, {{0, 0}, {1, 1}}));
    tab.AddFileManageInfo(info(b, {{0, 2}}));
    // The lookup goes by document object: b's entry is the second one added, and a document that
    // was never added gives a null pointer.
    QCOMPARE(tab.GetFileManageInfo(b), tab.GetFileManageInfoGroup().at(1));
    QVERIFY(tab.GetFileManageInfo(QSharedPointer<OfdFileManage>::create()).isNull());

    // Here the entries are added in the other order and a's pages are listed in the other order,
    // yet the groups compare equal both ways.
    OfdFileManageInfoGroup reordered;
    reordered.AddFileManageInfo(info(b, {{0, 2}}));
    reordered.AddFileManageInfo(info(a, {{1, 1}, {0, 0}}));
    QVERIFY(tab.IsEqual(&reordered));
    QVERIFY(reordered.IsEqual(&tab));

    // A page of b put in front moves every page of a one place on.
    OfdFileManageInfoGroup inserted;
    inserted.AddFileManageInfo(info(b, {{0, 0}}));
    inserted.AddFileManageInfo(info(a, {{0, 1}, {1, 2}}));
    // The pages of a match tab's, but their positions are 1 and 2 rather than 0 and 1, and b sits
    // at position 0, so the page lists differ.
    QVERIFY(!tab.IsEqual(&inserted));

    OfdFileManageInfoGroup onlyA;
    onlyA.AddFileManageInfo(info(a, {{0, 0}, {1, 1}}));
    // A group that holds only some of the other's entries is unequal from both sides, so matching
    // every entry of one group in the other is not enough.
    QVERIFY(!tab.IsEqual(&onlyA));
    QVERIFY(!onlyA.IsEqual(&tab));
}

// Pages are given back their scenes by their place in the tab: two pages of
// one page ID keep their own, and a copy of a page shares its source's.
void TestOfdFileManageInfo::scenesAreKeptOnceAndFoundByPosition()
{
    const QString page = QStringLiteral("<ofd:Content/>");
    // A package of two identical pages is opened, and both scenes get page ID 1, so only their
    // positions can tell them apart.
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package({page, page}));
    QSharedPointer<OfdPageScene> first = QSharedPointer<OfdPageScene>::create();
    first->SetFileMange(document);
    first->SetPageId(1);
    QSharedPointer<OfdPageScene> second = QSharedPointer<OfdPageScene>::create();
    second->SetFileMange(document);
    second->SetPageId(1);

    OfdFileManageInfo entry;
    // first goes in at positions 0 and 2 and second at 1, while a null scene is added at position
    // 3.
    entry.AddPageScene(first, 0);
    entry.AddPageScene(second, 1);
    entry.AddPageScene(first, 2);
    entry.AddPageScene(QSharedPointer<OfdPageScene>(), 3);
    // Two scenes are kept: first only once, although it was added at two positions, and the null
    // scene not at all; position 3 and position 4, which was never added, both give null.
    QCOMPARE(entry.GetPageScenes().size(), 2);
    QCOMPARE(entry.GetPageSceneAt(0), first);
    QCOMPARE(entry.GetPageSceneAt(1), second);
    QCOMPARE(entry.GetPageSceneAt(2), first);
    QVERIFY(entry.GetPageSceneAt(3).isNull());
    QVERIFY(entry.GetPageSceneAt(4).isNull());
}

// QTEST_MAIN supplies main, which builds the application object and runs each private slot in
// turn; the moc include is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestOfdFileManageInfo)
#include "tst_ofdfilemanageinfo.moc"
