// What every drawn annotation shares, the panel's records, and the page's
// bookkeeping of drawn annotations: saving, visibility and delete requests.

#include "ofd/render/ofdannotdata.h"
#include "annot/ofdannotopers.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdgraphicsannot.h"
#include "ofd/render/ofdpagescene.h"
#include "support/testannot.h"
#include "view/ofdviewstatus.h"

#include <QtTest>

class TestOfdGraphicsAnnot : public QObject
{
    Q_OBJECT

private slots:
    void kindOfMode_data();
    void kindOfMode();
    void unknownKindsMakeNothing();
    void freshItemAndDrawingSteps();
    void panelRecords();
    void newAnnotationsAreSavedInDrawingOrder();
    void panelRequests();
};

void TestOfdGraphicsAnnot::kindOfMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");

    // Modes 4 to 17 map to the kinds in this list's order, so mode 4 gives 1, mode 9 gives 9 and
    // mode 10 gives 7; every other mode gives 0.
    const QList<int> kinds{1, 2, 3, 4, 5, 9, 7, 8, 11, 14, 6, 10, 12, 13};
    for (int i = 0; i < kinds.size(); ++i)
        QTest::addRow("mode %d", i + 4) << i + 4 << kinds[i];
    // Past the annotation modes: 18 and the largest the mode type holds.
    for (int mode : {0, 1, 2, 3, 18, 31})
        QTest::addRow("mode %d", mode) << mode << 0;
}

void TestOfdGraphicsAnnot::kindOfMode()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    // Each mode reaches ToAnnotType as an int cast to the enum, so the rows past the annotation
    // modes are checked as enum values too.
    QCOMPARE(int(OfdGraphicsAnnot::ToAnnotType(EN_OfdViewType(mode))), kind);
}

void TestOfdGraphicsAnnot::unknownKindsMakeNothing()
{
    // Both AnnotType_None and 15, which is past 14, the highest kind in the mode table, give no
    // item.
    QCOMPARE(OfdAnnotOpers::CreateAnnotItem(AnnotType_None), nullptr);
    QCOMPARE(OfdAnnotOpers::CreateAnnotItem(EN_AnnotType(15)), nullptr);
}

void TestOfdGraphicsAnnot::freshItemAndDrawingSteps()
{
    // A fresh item has id -1, is visible, has the creator "Administrator", sits on the
    // new-annotation layer of the page body, and reports distance 1e10 at the origin.
    TestAnnot annot;
    QCOMPARE(annot.GetId(), -1);
    QVERIFY(annot.IsAnnotVisible());
    QCOMPARE(annot.GetCreator(), QStringLiteral("Administrator"));
    QCOMPARE(annot.GetLayerType(), int(OfdItemLayerType_NewAnnot));
    QCOMPARE(annot.GetLayerIndex(), int(GraphicsLayer_PageBody));
    QCOMPARE(annot.GetDistance(QPointF(0, 0)), 1e10);

    // Mouse down sets the start point and move sets the end point without finishing; only release
    // sets the final end point and marks the drawing ended.
    annot.OnMouseDown(QPointF(5, 6));
    QCOMPARE(annot.GetStartPoint(), QPointF(5, 6));
    annot.OnMouseMove(false, QPointF(7, 8));
    QCOMPARE(annot.GetEndPoint(), QPointF(7, 8));
    QVERIFY(!annot.IsDrawEnd());
    annot.OnMouseRlease(QPointF(9, 10));
    QCOMPARE(annot.GetEndPoint(), QPointF(9, 10));
    QVERIFY(annot.IsDrawEnd());
}

void TestOfdGraphicsAnnot::panelRecords()
{
    OfdAnnotDataItem row;
    QCOMPARE(row.GetAnnotId(), -1);
    QCOMPARE(row.GetAnnotCreator(), QStringLiteral("未知"));
    // SetAnnotType also fills the subtype, which SetAnnotSubtype can then overwrite, even with an
    // empty string.
    row.SetAnnotType(QStringLiteral("Path"));
    QCOMPARE(row.GetAnnotSubtype(), QStringLiteral("Path"));
    row.SetAnnotSubtype(QStringLiteral(""));
    QCOMPARE(row.GetAnnotSubtype(), QStringLiteral(""));

    TestAnnot annot;
    annot.SetId(12);
    annot.SetAnnotVisible(false);
    // The record carries the item's id, creator and visibility, and its last-modified date is the
    // creation time in this pattern, seconds included.
    const QSharedPointer<OfdAnnotDataItem> made = annot.CreateAnnotData();
    QCOMPARE(made->GetAnnotId(), 12);
    QCOMPARE(made->GetAnnotCreator(), QStringLiteral("Administrator"));
    QCOMPARE(made->GetLastModDate(), annot.GetCreated().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QVERIFY(!made->IsVisible());
}

void TestOfdGraphicsAnnot::newAnnotationsAreSavedInDrawingOrder()
{
    OfdPageScene scene;
    GraphicsItemLayerManage& layers = *scene.GetLayerManage();
    QList<TestAnnot*> annots;
    // Ids are added out of order (4, 2, 9). GetNewAnnot(id) looks an item up by id and gives
    // nullptr for an unknown id such as 5.
    for (int id : {4, 2, 9}) {
        TestAnnot* annot = new TestAnnot;
        annot->SetId(id);
        annot->SetOwnerScene(&scene);
        // Only the item with id 2 writes nothing, so the saved nodes come out as 4 and 9, in
        // adding order.
        annot->saves = id != 2;
        layers.AddNewAnnot(annot);
        annots.append(annot);
    }
    QCOMPARE(annots[1]->scene(), &scene);
    QCOMPARE(layers.GetNewAnnot(2), annots[1]);
    QCOMPARE(layers.GetNewAnnot(5), nullptr);

    // Items that write nothing are left out.
    QStringList ids;
    for (const QSharedPointer<XmlNode>& node : layers.GetNewAnnot())
        ids << node->GetAttr(QStringLiteral("ID"));
    QCOMPARE(ids, (QStringList{QStringLiteral("4"), QStringLiteral("9")}));

    // Deleting an id succeeds only the first time. The deleted item leaves the scene, and the
    // saved nodes shrink to the one for id 9.
    QVERIFY(layers.DeleteAnnotFromNewAdd(4));
    QVERIFY(!layers.DeleteAnnotFromNewAdd(4));
    QCOMPARE(annots[0]->scene(), nullptr);
    QCOMPARE(layers.GetNewAnnot().size(), 1);
}

void TestOfdGraphicsAnnot::panelRequests()
{
    OfdPageScene scene;
    QSharedPointer<OfdViewStatus> status(new OfdViewStatus);
    scene.SetViewStatus(status);
    GraphicsItemLayerManage& layers = *scene.GetLayerManage();
    for (int id : {3, 5}) {
        TestAnnot* annot = new TestAnnot;
        annot->SetId(id);
        annot->SetOwnerScene(&scene);
        layers.AddNewAnnot(annot);
    }
    QSharedPointer<OfdAnnotDataPage> page(new OfdAnnotDataPage);
    for (OfdGraphicsAnnot* annot : layers.GetNewAnnots())
        page->AddItem(annot->CreateAnnotData());

    // Hide one annotation, then every annotation of the page.
    QSharedPointer<AnnotItemChangeInfo> request(new AnnotItemChangeInfo);
    request->page = page;
    request->item = page->GetItems().first();
    request->checked = false;
    // With checked false and an item set, only that record's annotation is hidden (id 3, the first
    // added); after item is reset, the same request hides every annotation of the page.
    layers.DealAnnotItemChanged(request);
    QVERIFY(!scene.GetGraphicsAnnot(3)->IsAnnotVisible());
    QVERIFY(scene.GetGraphicsAnnot(5)->IsAnnotVisible());
    request->item.reset();
    layers.DealAnnotItemChanged(request);
    QVERIFY(!scene.GetGraphicsAnnot(5)->IsAnnotVisible());

    QSharedPointer<OfdAnnotDataItem> unknown(new OfdAnnotDataItem);
    unknown->SetAnnotId(77);
    // SetAnnotVisible returns false for an id that no drawn annotation has, and the scene still
    // reports id 77 as shown.
    QVERIFY(!layers.SetAnnotVisible(unknown, true));
    QVERIFY(scene.IsAnnotShowInPage(77));

    // Drawn, they are the document's changes. Locating changes nothing;
    // deleting one leaves the other's change, deleting both leaves the
    // document as it was.
    for (OfdGraphicsAnnot* annot : layers.GetNewAnnots())
        scene.FollowWritten(annot);
    QVERIFY(status->IsFileModify());
    request->action = AnnotItemChangeInfo::Action_Locate;
    layers.DealAnnotItemChanged(request);
    QCOMPARE(layers.GetNewAnnots().size(), 2);
    request->action = AnnotItemChangeInfo::Action_Delete;
    request->item = page->GetItems().first();
    layers.DealAnnotItemChanged(request);
    QVERIFY(status->IsFileModify());
    // Deleting the record for id 3 removes it from the scene's lookup and from the list, while the
    // remaining change keeps the file marked as modified.
    QCOMPARE(scene.GetGraphicsAnnot(3), nullptr);
    QCOMPARE(layers.GetNewAnnots().size(), 1);
    request->item.reset();
    layers.DealAnnotItemChanged(request);
    QVERIFY(layers.GetNewAnnots().isEmpty());
    QVERIFY(layers.GetNewAnnot().isEmpty());
    QVERIFY(!status->IsFileModify());
    QVERIFY(!status->IsFileEdited());
}

QTEST_MAIN(TestOfdGraphicsAnnot)
#include "tst_ofdgraphicsannot.moc"
