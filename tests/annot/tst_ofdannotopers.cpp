// The annotation selection set: selecting, moving within the page and
// deleting drawn annotations.

#include "annot/ofdannotopers.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "support/testannot.h"

#include <QtTest>

#include <memory>

namespace {

// A scene with drawn annotations of the given kinds and boxes, made the way
// the page scene makes them.
struct AnnotPage
{
    // Add takes each new item into this scene; annots keeps plain pointers in adding order, so
    // annots[i] matches the i-th box given to Add.
    OfdPageScene scene;
    QList<TestAnnot*> annots;

    // Ids count from 1 in adding order, so the first annotation added gets id 1 and the second
    // gets id 2.
    TestAnnot* Add(const QRectF& box, int kind = AnnotType_Rect)
    {
        TestAnnot* annot = new TestAnnot(kind, box);
        annot->SetId(annots.size() + 1);
        annot->SetOwnerScene(&scene);
        scene.GetLayerManage()->AddNewAnnot(annot);
        annots.append(annot);
        return annot;
    }
};

// Gives the box in scene coordinates by shifting it by the item's position: a box with left 10,
// moved to pos (25, 0), has left 35, as in the "free move" row.
QRectF sceneBox(TestAnnot* annot)
{
    return annot->GetBox().translated(annot->pos());
}

} // namespace

class TestOfdAnnotOpers : public QObject
{
    Q_OBJECT

private slots:
    void serialNumbers();
    void selectAlone();
    void selectAdditive();
    void moveIsClampedToThePage_data();
    void moveIsClampedToThePage();
    void textMarkupAndLinksStayPut();
    void deleteSelected();
    void destroyedPageLeavesTheSelection();
};

// Each annotation given the same opers draws the next number from it, 1 and then 2, so genId then
// returns 3.
void TestOfdAnnotOpers::serialNumbers()
{
    OfdAnnotOpers opers;
    TestAnnot a, b;
    a.SetOper(&opers);
    b.SetOper(&opers);
    QCOMPARE(a.GetSerial(), 1);
    QCOMPARE(b.GetSerial(), 2);
    QCOMPARE(opers.genId(), 3);
}

// A non-additive select replaces the selection and returns whether anything changed, so selecting
// the item that is already the only selected one returns false.
void TestOfdAnnotOpers::selectAlone()
{
    AnnotPage page;
    TestAnnot* a = page.Add(QRectF(0, 0, 10, 10));
    TestAnnot* b = page.Add(QRectF(0, 0, 10, 10));
    OfdAnnotOpers opers;

    QVERIFY(opers.select(a, false));
    QVERIFY(!opers.select(a, false));
    QVERIFY(opers.isSelect(a));
    QVERIFY(opers.select(b, false));
    QVERIFY(!opers.isSelect(a));
    QVERIFY(opers.isSelect(b));
    // A click on empty space clears; a second one changes nothing.
    QVERIFY(opers.select(nullptr, false));
    QVERIFY(opers.GetSelection().isEmpty());
    QVERIFY(!opers.select(nullptr, false));
    QVERIFY(!opers.isSelect(nullptr));
}

// An additive select toggles: selecting b a second time drops it and still returns true. An item
// on another scene is refused while the selection holds items of the first page, but a
// non-additive select replaces the selection across pages.
void TestOfdAnnotOpers::selectAdditive()
{
    AnnotPage first;
    AnnotPage second;
    TestAnnot* a = first.Add(QRectF(0, 0, 10, 10));
    TestAnnot* b = first.Add(QRectF(0, 0, 10, 10));
    TestAnnot* other = second.Add(QRectF(0, 0, 10, 10));
    OfdAnnotOpers opers;

    QVERIFY(opers.select(a, true));
    QVERIFY(opers.select(b, true));
    QCOMPARE(opers.GetSelection().size(), 2);
    QVERIFY(opers.select(b, true));
    QVERIFY(!opers.isSelect(b));
    // The selection stays on one page.
    QVERIFY(!opers.select(other, true));
    QVERIFY(!opers.isSelect(other));
    // With additive on, a null item reports no change, unlike the non-additive click on empty
    // space above.
    QVERIFY(!opers.select(nullptr, true));
    QVERIFY(opers.select(other, false));
    QCOMPARE(opers.GetSelection(), QSet<OfdGraphicsAnnot*>{other});
}

// One 100-wide box at left 10 on a 600-wide clamp: dx -50 stops at left 0, dx 600 stops where its
// right edge meets 600 (left 500), and dx 25 is not limited (left 35).
void TestOfdAnnotOpers::moveIsClampedToThePage_data()
{
    QTest::addColumn<QList<QRectF> >("boxes");
    QTest::addColumn<double>("dx");
    QTest::addColumn<QList<double> >("lefts");

    const QRectF one(10, 0, 100, 10);
    QTest::newRow("stops at the left edge") << QList<QRectF>{one} << -50.0 << QList<double>{0};
    QTest::newRow("stops at the right edge") << QList<QRectF>{one} << 600.0 << QList<double>{500};
    QTest::newRow("free move") << QList<QRectF>{one} << 25.0 << QList<double>{35};
    // One common step: the group keeps its shape.
    const QList<QRectF> two{QRectF(10, 0, 10, 10), QRectF(500, 0, 90, 10)};
    // The left box may move by -10 at most and the right box (right edge 590) by +10 at most, so
    // +30 is cut to +10 (lefts 20 and 510) and -30 is cut to -10 (lefts 0 and 490).
    QTest::newRow("group to the right") << two << 30.0 << QList<double>{20, 510};
    QTest::newRow("group to the left") << two << -30.0 << QList<double>{0, 490};
}

void TestOfdAnnotOpers::moveIsClampedToThePage()
{
    QFETCH(QList<QRectF>, boxes);
    QFETCH(double, dx);
    QFETCH(QList<double>, lefts);
    AnnotPage page;
    OfdAnnotOpers opers;
    for (const QRectF& box : boxes)
        opers.select(page.Add(box), true);

    const QRectF clamp(0, 0, 600, 800);
    // StartMove records the clamp and where the items start; each Move takes dx and dy from those
    // start positions, so the later Move(0, 0) puts the item back at pos (0, 0).
    opers.StartMove(&page.scene, clamp);
    opers.Move(&page.scene, dx, 0);
    for (int i = 0; i < lefts.size(); ++i)
        QCOMPARE(sceneBox(page.annots[i]).left(), lefts[i]);
    // Moves are measured from where the drag started.
    opers.Move(&page.scene, 0, 0);
    QCOMPARE(page.annots[0]->pos(), QPointF(0, 0));
}

void TestOfdAnnotOpers::textMarkupAndLinksStayPut()
{
    AnnotPage page;
    OfdAnnotOpers opers;
    // The rect can move by (50, 20) freely. The highlight, with its right edge at 590, would cap
    // dx at 10 if it took part; the test expects it and the link to stay at (0, 0).
    TestAnnot* rect = page.Add(QRectF(10, 10, 10, 10));
    TestAnnot* highlight = page.Add(QRectF(0, 0, 590, 10), AnnotType_Highlight);
    TestAnnot* link = page.Add(QRectF(0, 0, 10, 10), AnnotType_Link);
    for (TestAnnot* annot : {rect, highlight, link})
        opers.select(annot, true);

    opers.StartMove(&page.scene, QRectF(0, 0, 600, 800));
    opers.Move(&page.scene, 50, 20);
    // The highlight reaching the right edge does not limit the step.
    QCOMPARE(rect->pos(), QPointF(50, 20));
    QCOMPARE(highlight->pos(), QPointF(0, 0));
    QCOMPARE(link->pos(), QPointF(0, 0));
}

void TestOfdAnnotOpers::deleteSelected()
{
    AnnotPage page;
    OfdAnnotOpers opers;
    // Called with no annotation on the page and nothing selected; the test only needs it to
    // return.
    opers.RemoveSelectedAnnot();
    TestAnnot* a = page.Add(QRectF(0, 0, 10, 10));
    TestAnnot* b = page.Add(QRectF(0, 0, 10, 10));
    TestAnnot* c = page.Add(QRectF(0, 0, 10, 10));
    opers.select(a, true);
    opers.select(b, true);

    // One SignalAnnotChanged is expected for each removed annotation, two here. The removed items
    // leave the scene and are hidden, while the unselected c stays in the scene and in the layer
    // manager's new-annotation list.
    QSignalSpy changed(&page.scene, &OfdPageScene::SignalAnnotChanged);
    opers.RemoveSelectedAnnot();
    QVERIFY(opers.GetSelection().isEmpty());
    QCOMPARE(changed.count(), 2);
    for (TestAnnot* removed : {a, b}) {
        QCOMPARE(removed->scene(), nullptr);
        QVERIFY(!removed->isVisible());
    }
    QCOMPARE(c->scene(), &page.scene);
    QCOMPARE(page.scene.GetLayerManage()->GetNewAnnots(), (QList<OfdGraphicsAnnot*>{c}));
}

void TestOfdAnnotOpers::destroyedPageLeavesTheSelection()
{
    // A page scene goes while the view and its selection stay: moving and
    // deleting afterwards touch only what still exists.
    OfdAnnotOpers opers;
    AnnotPage kept;
    TestAnnot* other = kept.Add(QRectF(0, 0, 10, 10));
    std::unique_ptr<AnnotPage> page(new AnnotPage);
    TestAnnot* a = page->Add(QRectF(0, 0, 10, 10));
    TestAnnot* b = page->Add(QRectF(20, 0, 10, 10));
    QVERIFY(opers.select(a, true));
    QVERIFY(opers.select(b, true));
    OfdPageScene* gone = &page->scene;
    // Resetting the page deletes its scene and both annotations, and the selection is expected to
    // lose them by itself; gone is only passed as an address to StartMove and Move, which then
    // have nothing selected to act on.
    page.reset();

    QVERIFY(opers.GetSelection().isEmpty());
    opers.StartMove(gone, QRectF(0, 0, 600, 800));
    opers.Move(gone, 10, 10);
    opers.RemoveSelectedAnnot();
    // The set is usable again, now on another page.
    QVERIFY(opers.select(other, true));
    QVERIFY(opers.isSelect(other));
    // Deleting other empties the kept page's new-annotation list, so after losing a page the set
    // still deletes from the page it now holds.
    opers.RemoveSelectedAnnot();
    QVERIFY(kept.scene.GetLayerManage()->GetNewAnnots().isEmpty());
}

QTEST_MAIN(TestOfdAnnotOpers)
#include "tst_ofdannotopers.moc"
