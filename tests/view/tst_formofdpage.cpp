// The page widget: its size follows zoom and rotation, its page image shows
// the page where the page is (nothing of the widget's frame) at the asked
// zoom and leaves the widget as it was, and only a reading page passes the
// scene's requests and clicked actions on to its page container.

#include "annot/ofdannotopers.h"
#include "common/appparam.h"
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdactioncallback.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "sign/ofdgraphicsnewseal.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "view/formofdpage.h"
#include "view/ofdviewstatus.h"
#include "view/pagearrangement.h"
#include "view/pagecontainercallback.h"

#include <QApplication>
#include <QGraphicsView>
#include <QtTest>

namespace {

// Stands in for the page container: records what reaches it.
class Container : public PageContainerCallback, public OfdActionCallback
{
public:
    void OnCopySelect(FormOfdPage* page) override { calls << (page != nullptr ? "copy" : "copy without page"); }
    void SignSeal(FormOfdPage* page) override { calls << (page != nullptr ? "sign" : "sign without page"); }
    void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event) override
    {
        calls << QStringLiteral("seal event %1").arg(event->type);
    }
    void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event) override
    {
        calls << QStringLiteral("seal delete %1").arg(event->type);
    }
    OfdActionCallback* GetActionCallback() override { return this; }
    AnnotLinkParamCallback* GetLinkParamCallback() override { return nullptr; }

    void ScrollToPage(int pageId, double left, double top, double zoom) override
    {
        Q_UNUSED(left)
        Q_UNUSED(zoom)
        calls << QStringLiteral("scroll %1 %2").arg(pageId).arg(qRound(OfdConvert::OfdPixelToMM(top)));
    }
    void OpenAttachFile(int attachId, bool newWindow) override
    {
        Q_UNUSED(newWindow)
        calls << QStringLiteral("attach %1").arg(attachId);
    }

    QStringList calls;
};

// A page widget of the first page of the document, set up as its creator
// would.
QSharedPointer<FormOfdPage> pageOf(const QSharedPointer<OfdFileManageBase>& document, EN_PageViewType type,
                                   Container* container = nullptr, OfdAnnotOpers* opers = nullptr,
                                   const QSharedPointer<OfdViewStatus>& status = QSharedPointer<OfdViewStatus>())
{
    QSharedPointer<FormOfdPage> page(new FormOfdPage);
    page->SetPageType(type);
    page->SetFileMange(document);
    page->SetPageId(document->GetPageId(0));
    page->SetPageMange(container, opers);
    page->SetViewStatus(status);
    page->InitViewSize();
    return page;
}

} // namespace

class TestFormOfdPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sizeFollowsRateAndRotation_data();
    void sizeFollowsRateAndRotation();
    void pageImageShowsThePageAtItsZoom_data();
    void pageImageShowsThePageAtItsZoom();
    void pageImageReachesTextOffThePage();
    void onlyReadingPagesReachTheContainer_data();
    void onlyReadingPagesReachTheContainer();
    void handModeClickRunsTheActionThroughTheContainer();
    void brokenPageBoxKeepsASaneSize_data();
    void brokenPageBoxKeepsASaneSize();
    void coverHidesTheDecorations_data();
    void coverHidesTheDecorations();
    void itemRectIsTheSameWithAndWithoutAView_data();
    void itemRectIsTheSameWithAndWithoutAView();
    void sceneKeptAfterItsPageGoesCallsNobody();
    void sceneMadeWhenFirstNeeded();
};

void TestFormOfdPage::initTestCase()
{
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    AppParam::Init();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestFormOfdPage::sizeFollowsRateAndRotation_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("degree");
    QTest::addColumn<QSize>("size");
    // An A4 page is 793.7 x 1122.5 pixels at 96 dpi; sizes are cut, not rounded.
    QTest::newRow("1.0") << 1.0 << 0.0 << QSize(793, 1122);
    QTest::newRow("1.5") << 1.5 << 0.0 << QSize(1190, 1683);
    QTest::newRow("1.5 at 90") << 1.5 << 90.0 << QSize(1683, 1190);
    QTest::newRow("1.5 at 180") << 1.5 << 180.0 << QSize(1190, 1683);
    QTest::newRow("0.5 at 270") << 0.5 << 270.0 << QSize(561, 396);
}

void TestFormOfdPage::sizeFollowsRateAndRotation()
{
    QFETCH(double, rate);
    QFETCH(double, degree);
    QFETCH(QSize, size);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package({QString()}));
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_Reading);
    QCOMPARE(page->size(), QSize(793, 1122));
    QVERIFY(!page->GetPageScene()->IsBuilt());

    QCOMPARE(page->ShowPageView(rate, degree), rate != 1.0 || degree != 0.0);
    QCOMPARE(page->size(), size);
    QCOMPARE(page->transform(), QTransform().rotate(int(degree)).scale(rate, rate));
    // Asking again for the same changes nothing.
    QVERIFY(!page->ShowPageView(rate, degree));
    QCOMPARE(page->size(), size);
}

void TestFormOfdPage::pageImageShowsThePageAtItsZoom_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("1") << 1.0f;
    QTest::newRow("2.5") << 2.5f;
    QTest::newRow("0.5") << 0.5f;
}

// The two-line page (100 x 60 mm) with its red square at 10..30 x 45..55 mm.
void TestFormOfdPage::pageImageShowsThePageAtItsZoom()
{
    QFETCH(float, zoom);
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({TextPageFixture::TwoLines()});
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_OffScreen);
    page->ShowViewReal();
    page->ShowPageView(1.5, 90);
    page->ShowSelectFlag(true);
    page->ShowPageNum(true);
    const QSize before = page->size();

    const QImage image = page->GetPageImage(zoom).toImage();
    // The page alone: neither the view's selection frame nor its number.
    QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(Qt::white));
    QCOMPARE(PagePixels::InkCount(image, QRectF(50, 0, 49, 4), OfdConvert::PxOfOneMM * zoom), 0);
    const double pxPerMM = OfdConvert::PxOfOneMM * zoom;
    QCOMPARE(image.size(), QSize(int(OfdConvert::OfdMMToPixel(100.0) * zoom),
                                 int(OfdConvert::OfdMMToPixel(60.0) * zoom)));
    // The square's edges lie where the page puts them: no frame, no offset.
    const double inside = 1.5 / pxPerMM + 0.1;
    QCOMPARE(PagePixels::NameAt(image, 10 + inside, 45 + inside, pxPerMM), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 30 - inside, 55 - inside, pxPerMM), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 10 - inside, 50, pxPerMM), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 20, 45 - inside, pxPerMM), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 90, 5, pxPerMM), QStringLiteral("white"));
    QVERIFY(PagePixels::InkCount(image, QRectF(10, 10, 55, 10), pxPerMM) > 0);

    // The widget is as it was, and the page's text can be read.
    QCOMPARE(page->GetViewRate(), 1.5);
    QCOMPARE(page->GetViewDegree(), 90.0);
    QCOMPARE(page->size(), before);
    QVERIFY(page->GetPageScene()->IsTextLaidOut());
    QCOMPARE(page->GetPageText(), QStringLiteral("Hello World\r\nSecond line"));
}

// Text placed off the page, and hidden text, never paint in a grab of the
// page; the image still leaves every text item with its characters.
void TestFormOfdPage::pageImageReachesTextOffThePage()
{
    const QString inner = QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">")
                          + TextPageFixture::Line(3, 10, QStringLiteral("Shown"))
                          + TextPageFixture::Line(4, 400, QStringLiteral("Below"))
                          + TextPageFixture::Line(5, 30, QStringLiteral("Hidden"), QStringLiteral("Visible=\"false\""))
                          + QStringLiteral("</ofd:Layer></ofd:Content>");
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({inner});
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_OffScreen);
    page->ShowViewReal();
    const QImage image = page->GetPageImage(1).toImage();
    QCOMPARE(image.size(), page->size());
    QVERIFY(page->GetPageScene()->IsTextLaidOut());
    QCOMPARE(page->GetPageText(), QStringLiteral("Shown\r\nBelow"));
}

void TestFormOfdPage::onlyReadingPagesReachTheContainer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("reading view") << int(PageViewType_Reading)
                                  << QStringList{"copy", "sign", "seal event 1", "seal delete 3"};
    QTest::newRow("off-screen") << int(PageViewType_OffScreen) << QStringList();
    QTest::newRow("print preview") << int(PageViewType_PrintPreview) << QStringList();
}

// The scene's requests that concern every page of the tab.
void TestFormOfdPage::onlyReadingPagesReachTheContainer()
{
    QFETCH(int, type);
    QFETCH(QStringList, calls);
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({TextPageFixture::TwoLines()});
    Container container;
    OfdAnnotOpers opers;
    const QSharedPointer<FormOfdPage> page =
        pageOf(document, EN_PageViewType(type), &container, &opers, QSharedPointer<OfdViewStatus>::create());
    page->ShowViewReal();
    OfdPageScene* scene = page->GetPageScene().data();
    QCOMPARE(scene->GetFormOfdPage() == page.data(), type == PageViewType_Reading);

    scene->ActionCopySelectClick();
    scene->SignSeal(nullptr);
    QSharedPointer<NewSealEventInfo> moved(new NewSealEventInfo);
    moved->type = NewSealEventInfo::Event_Moved;
    scene->OnNewSealEvent(moved);
    QSharedPointer<NewSealEventInfo> group(new NewSealEventInfo);
    group->type = NewSealEventInfo::Event_DeleteGroup;
    scene->OnDeleteSeal(group);
    QCOMPARE(container.calls, calls);
}

// In hand mode a click on the red square runs its Goto through the page
// container; the pointer over it shows the link cursor.
void TestFormOfdPage::handModeClickRunsTheActionThroughTheContainer()
{
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({TextPageFixture::TwoLines()});
    Container container;
    OfdAnnotOpers opers;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    status->SetOfdViewType(OfdViewType_Hand);
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_Reading, &container, &opers, status);
    page->ShowViewReal();
    QGraphicsScene* scene = page->GetPageScene().data();

    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, SceneMouse::Mm(20, 50), Qt::NoButton);
    QCOMPARE(page->cursor().shape(), AppParam::CursorLinkAction.shape());
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, SceneMouse::Mm(20, 50), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, SceneMouse::Mm(20, 50), Qt::LeftButton);
    QCOMPARE(container.calls, QStringList{"scroll 2 5"});

    // Off the square the mode's own cursor comes back and nothing runs.
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, SceneMouse::Mm(60, 5), Qt::NoButton);
    QCOMPARE(page->cursor().shape(), AppParam::CursorHand.shape());
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, SceneMouse::Mm(60, 5), Qt::LeftButton);
    QCOMPARE(container.calls.size(), 1);
}

void TestFormOfdPage::brokenPageBoxKeepsASaneSize_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("turned"); // at 64x, turned by 90 degrees
    const int most = PageArrangement::MaxWidgetExtent;
    // The scene cuts a page side it could not draw.
    const int cut = OfdPageScene::MaxPageSidePixels;
    // 100 mm are 377.95 pixels.
    QTest::newRow("1e308") << QStringLiteral("0 0 1e308 1e308") << QSize(cut, cut) << QSize(most, most);
    QTest::newRow("not a number") << QStringLiteral("0 0 nan 100") << QSize(0, 377) << QSize(24188, 0);
    QTest::newRow("infinite") << QStringLiteral("0 0 100 inf") << QSize(377, cut) << QSize(most, 24188);
}

// A page box no screen can show: the widget stays within what a widget can
// be, at any zoom and turn, and a zoom that is no number changes nothing.
void TestFormOfdPage::brokenPageBoxKeepsASaneSize()
{
    QFETCH(QString, box);
    QFETCH(QSize, size);
    QFETCH(QSize, turned);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>%1</ofd:PhysicalBox></ofd:Area>").arg(box)}));
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_Reading);
    QCOMPARE(page->size(), size);
    QVERIFY(page->ShowPageView(64, 90));
    QCOMPARE(page->size(), turned);
    QVERIFY(!page->ShowPageView(qQNaN(), 0));
    QVERIFY(!page->ShowPageView(0, 0));
    QCOMPARE(page->GetViewRate(), 64.0);
}

void TestFormOfdPage::coverHidesTheDecorations_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown in its view") << true;
    QTest::newRow("blank sheet, no view yet") << false;
}

// The selection frame and the page number are drawn over the page; a cover
// paints the whole widget in the padding colour, decorations included.
// The light sheet of a page not yet shown paints them as its view does.
void TestFormOfdPage::coverHidesTheDecorations()
{
    QFETCH(bool, shown);
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({TextPageFixture::TwoLines()});
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_Reading);
    QVERIFY(page->GetGraphicsView() == nullptr);
    if (shown) {
        page->ShowViewReal();
        QVERIFY(page->GetGraphicsView() != nullptr);
    }
    page->ShowSelectFlag(true);
    page->ShowPageNum(true);
    QImage image = page->grab().toImage();
    QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(229, 63, 87));
    const QRect number(image.width() / 2, 0, image.width() / 2 - 4, 20);
    int blue = 0;
    for (int y = number.top(); y <= number.bottom(); ++y) {
        for (int x = number.left(); x <= number.right(); ++x)
            blue += image.pixelColor(x, y).blue() > image.pixelColor(x, y).red() + 60 ? 1 : 0;
    }
    QVERIFY2(blue > 20, "the page number is drawn at the top, right of the middle");

    page->SetShowCover(true);
    image = page->grab().toImage();
    for (const QPoint& at : {QPoint(0, image.height() / 2), QPoint(image.width() / 2 + 10, 10),
                             QPoint(image.width() / 2, image.height() / 2)})
        QCOMPARE(image.pixelColor(at), AppParam::PagePaddingColor);
}

void TestFormOfdPage::itemRectIsTheSameWithAndWithoutAView_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("degree");
    QTest::newRow("1.0") << 1.0 << 0.0;
    QTest::newRow("2.5") << 2.5 << 0.0;
    QTest::newRow("0.75 at 90") << 0.75 << 90.0;
    QTest::newRow("1.5 at 180") << 1.5 << 180.0;
    QTest::newRow("1.25 at 270") << 1.25 << 270.0;
}

// A page far from view has no graphics view, yet the reading view scrolls
// to its objects: the object's place is worked out as the view would map it.
void TestFormOfdPage::itemRectIsTheSameWithAndWithoutAView()
{
    QFETCH(double, rate);
    QFETCH(double, degree);
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({TextPageFixture::TwoLines()});
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_Reading);
    page->ShowPageView(rate, degree);
    page->BuildScene();
    QVERIFY(page->GetGraphicsView() == nullptr);
    // The fixture's objects have small IDs.
    QList<int> ids;
    QList<QRectF> computed;
    for (int id = 1; id < 64; ++id) {
        const QRectF rect = page->GetItemRect(id);
        if (!rect.isEmpty()) {
            ids << id;
            computed << rect;
        }
    }
    QVERIFY(!ids.isEmpty());

    page->ShowViewReal();
    QVERIFY(page->GetGraphicsView() != nullptr);
    QCOMPARE(page->GetGraphicsView()->transform(), page->transform());
    for (int i = 0; i < ids.size(); ++i) {
        const QRectF viewed = page->GetItemRect(ids.at(i));
        QVERIFY(!viewed.isEmpty());
        // Whole pixels either way; the view may centre the page half a pixel off.
        QVERIFY2(qAbs(viewed.left() - computed.at(i).left()) <= 1 && qAbs(viewed.top() - computed.at(i).top()) <= 1
                     && qAbs(viewed.width() - computed.at(i).width()) <= 1
                     && qAbs(viewed.height() - computed.at(i).height()) <= 1,
                 qPrintable(QStringLiteral("object %1").arg(ids.at(i))));
    }
}

// The tab's page group keeps the scenes the page widgets showed: once a
// widget is gone, the scene's copy request and mouse reach nobody.
void TestFormOfdPage::sceneKeptAfterItsPageGoesCallsNobody()
{
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({TextPageFixture::TwoLines()});
    Container container;
    OfdAnnotOpers opers;
    QSharedPointer<OfdPageScene> kept;
    {
        const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_Reading, &container, &opers,
                                                        QSharedPointer<OfdViewStatus>::create());
        page->ShowViewReal();
        kept = page->GetPageScene();
        QCOMPARE(kept->GetFormOfdPage(), static_cast<OfdPageSceneCallback*>(page.data()));
    }
    QVERIFY(kept->GetFormOfdPage() == nullptr);
    kept->ActionCopySelectClick();
    SceneMouse::Send(kept.data(), QEvent::GraphicsSceneMousePress, SceneMouse::Mm(20, 50), Qt::LeftButton);
    SceneMouse::Send(kept.data(), QEvent::GraphicsSceneMouseRelease, SceneMouse::Mm(20, 50), Qt::LeftButton);
    QVERIFY(container.calls.isEmpty());
}

// A page widget is sized from the document alone; its scene is made when
// something first asks for it, then sized, wired and given what was chosen
// for the page before, as one made at once would be.
void TestFormOfdPage::sceneMadeWhenFirstNeeded()
{
    // 100 x 60 mm: 377.95 x 226.77 pixels.
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open({TextPageFixture::TwoLines()});
    Container container;
    const QSharedPointer<FormOfdPage> page = pageOf(document, PageViewType_Reading, &container);
    QVERIFY(page->GetMadePageScene().isNull());
    QCOMPARE(page->size(), QSize(377, 226));
    QVERIFY(page->ShowPageView(1.5, 90));
    QCOMPARE(page->size(), QSize(340, 566));
    auto layers = QSharedPointer<PageLayerSelectInfo>::create();
    layers->textChecked = true;
    page->SetPageLayerSelectInfo(layers);
    // Clearing marks that were never made makes nothing.
    page->ClearSearch();
    page->ClearCustomTag();
    page->ClearSelectText();
    QVERIFY(page->GetMadePageScene().isNull());

    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    QVERIFY(!scene.isNull());
    QCOMPARE(page->GetMadePageScene(), scene);
    QCOMPARE(page->GetPageScene(), scene);
    QVERIFY(!scene->IsBuilt());
    QCOMPARE(QSize(qRound(scene->GetPageWidthPixel()), qRound(scene->GetPageHeightPixel())), QSize(378, 227));
    QCOMPARE(QSizeF(page->GetPageRealWidth(), page->GetPageRealHeight()),
             QSizeF(scene->GetPageWidthPixel(), scene->GetPageHeightPixel()));
    QCOMPARE(page->size(), QSize(340, 566));
    QCOMPARE(scene->GetPageLayerSelectInfo(), layers);

    // A search asked for before the page was ever shown marks it once built.
    const QSharedPointer<FormOfdPage> searched = pageOf(document, PageViewType_Reading, &container);
    searched->SearchText(QStringLiteral("hello"));
    QVERIFY(!searched->GetMadePageScene().isNull());
    searched->ShowViewReal();
    const QSharedPointer<OfdTextSearchResult> hits = searched->GetPageScene()->GetSearchResult();
    QVERIFY(!hits.isNull());
    QCOMPARE(hits->items.size(), 1);
}

QTEST_MAIN(TestFormOfdPage)
#include "tst_formofdpage.moc"
