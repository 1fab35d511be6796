// The thumbnail panel: pages built only once their thumbnail is in view,
// scenes let go by thumbnails far from view, the order in which visible thumbnails are rendered, the selection, and
// the reading view following a chosen thumbnail.

#include "common/appparam.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpagescene.h"
#include "support/longtextdocument.h"
#include "support/ofdfixture.h"
#include "support/paneldocument.h"
#include "support/readingview.h"
#include "support/textpagefixture.h"
#include "view/formofdpage.h"
#include "view/formofdthumbnail.h"
#include "view/formpagemanage.h"
#include "view/ofdthumbnailpage.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QList<int> Built(const QList<QSharedPointer<OfdPageScene> >& scenes)
{
    QList<int> built;
    for (int i = 0; i < scenes.size(); ++i) {
        if (scenes[i]->IsBuilt())
            built << i;
    }
    return built;
}

// The thumbnails whose top lies in the visible span or which cover its top.
QList<int> InView(FormOfdThumbnail& panel)
{
    double top = 0;
    double bottom = 0;
    panel.GetPageViewPort(top, bottom);
    QList<int> shown;
    for (int i = 0; i < panel.GetThumbnails().size(); ++i) {
        if (panel.GetPageToViewRate(panel.GetThumbnails()[i], top, bottom) > 0)
            shown << i;
    }
    return shown;
}

// Lets the panel's timer handle its queue.
void Settle(FormOfdThumbnail& panel)
{
    QTRY_VERIFY(!panel.IsMessagePending());
}

// The panel on screen at that size with a column for the scenes, its first
// render done.
bool OpenPanel(FormOfdThumbnail& panel, QList<QSharedPointer<OfdPageScene> >& scenes, const QSize& size)
{
    panel.resize(size);
    panel.CreateView(scenes);
    panel.show();
    return QTest::qWaitForWindowExposed(&panel) && QTest::qWaitFor([&panel]() { return !panel.IsMessagePending(); });
}

void Press(OfdThumbnailPage* page)
{
    QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

} // namespace

class TestFormOfdThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void renderOrder_data();
    void renderOrder();
    void columnOfNumberedThumbnails();
    void onlyThumbnailsInViewAreBuilt();
    void hiddenPanelBuildsNothingUntilShown();
    void widthFollowsTheLeftBar();
    void choosingAThumbnailMovesTheReadingView();
    void thousandPagesBuildOnlyWhatIsShown();
    void farThumbnailLetsTheReadingViewGiveBackItsPage();
};

void TestFormOfdThumbnail::initTestCase()
{
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    FontMapping::Install();
    AppParam::Init();
}

void TestFormOfdThumbnail::renderOrder_data()
{
    QTest::addColumn<QList<double> >("shares");
    QTest::addColumn<QList<int> >("pageIndexes");
    QTest::addColumn<QList<int> >("order");
    // Positions in the column, in render order: the most visible last.
    QTest::newRow("by share") << QList<double>{0.2, 0.5, 0.3} << QList<int>{0, 1, 2} << QList<int>{0, 2, 1};
    QTest::newRow("one thumbnail") << QList<double>{0.7} << QList<int>{4} << QList<int>{0};
    QTest::newRow("equal shares: highest page first")
        << QList<double>{0.5, 0.5} << QList<int>{3, 4} << QList<int>{1, 0};
    QTest::newRow("equal shares among others")
        << QList<double>{0.1, 0.4, 0.4, 0.1} << QList<int>{0, 1, 2, 3} << QList<int>{3, 0, 2, 1};
    // The same page twice: the later in the column first.
    QTest::newRow("the same page twice")
        << QList<double>{0.5, 0.5, 0.5} << QList<int>{1, 1, 0} << QList<int>{1, 0, 2};
}

void TestFormOfdThumbnail::renderOrder()
{
    QFETCH(QList<double>, shares);
    QFETCH(QList<int>, pageIndexes);
    QFETCH(QList<int>, order);
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(document);
    QList<QSharedPointer<OfdThumbnailPageInfo> > infos;
    std::vector<std::unique_ptr<OfdThumbnailPage> > pages;
    for (int i = 0; i < shares.size(); ++i) {
        pages.emplace_back(new OfdThumbnailPage);
        pages.back()->SetPageScene(scenes[pageIndexes[i]]);
        QSharedPointer<OfdThumbnailPageInfo> info = QSharedPointer<OfdThumbnailPageInfo>::create();
        info->page = pages.back().get();
        info->share = float(shares[i]);
        info->position = i;
        infos << info;
    }
    // A strict ordering: never "a before a", never both ways.
    for (const auto& a : qAsConst(infos)) {
        QVERIFY(!sortPageViewRate(a, a));
        QVERIFY(!sortPageIndex(a, a));
        for (const auto& b : qAsConst(infos))
            QVERIFY(!(sortPageViewRate(a, b) && sortPageViewRate(b, a)));
    }
    // Whatever order they come in.
    for (int round = 0; round < 2; ++round) {
        std::sort(infos.begin(), infos.end(),
                  [](const QSharedPointer<OfdThumbnailPageInfo>& a, const QSharedPointer<OfdThumbnailPageInfo>& b) {
                      return sortPageViewRate(a, b);
                  });
        QList<int> positions;
        for (const auto& info : qAsConst(infos))
            positions << info->position;
        QCOMPARE(positions, order);
        std::reverse(infos.begin(), infos.end());
    }
}

void TestFormOfdThumbnail::columnOfNumberedThumbnails()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(document);
    FormOfdThumbnail panel;
    panel.CreateView(scenes);
    QCOMPARE(panel.GetThumbnails().size(), 5);
    QStringList numbers;
    for (QLabel* label : panel.GetScrollArea()->widget()->findChildren<QLabel*>())
        numbers << label->text();
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5"}));
    // Sized from the page area alone: 200 pixels wide, nothing built.
    for (OfdThumbnailPage* page : panel.GetThumbnails()) {
        QCOMPARE(page->width(), 200);
        QVERIFY(qAbs(page->height() - 120) <= 1);
    }
    QVERIFY(Built(scenes).isEmpty());

    // A new column replaces the old one and drops the selection.
    Press(panel.GetThumbnails()[1]);
    QCOMPARE(panel.GetSelectedPage(), panel.GetThumbnails()[1]);
    scenes.removeLast();
    panel.CreateView(scenes);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(panel.GetThumbnails().size(), 4);
    QVERIFY(!panel.GetSelectedPage());
    QCOMPARE(panel.GetScrollArea()->widget()->findChildren<OfdThumbnailPage*>().size(), 4);
    QCOMPARE(panel.GetScrollArea()->widget()->findChildren<QLabel*>().size(), 4);
}

void TestFormOfdThumbnail::onlyThumbnailsInViewAreBuilt()
{
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenPackage(LongTextDocument::Package(40));
    QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(document);
    FormOfdThumbnail panel;
    QVERIFY(OpenPanel(panel, scenes, QSize(300, 700)));
    const QList<int> first = InView(panel);
    QVERIFY(!first.isEmpty());
    QVERIFY(first.size() < 6);
    QCOMPARE(Built(scenes), first);

    // Scrolling builds what comes into view, and only that.
    QScrollBar* bar = panel.GetScrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QList<int> expected = first + InView(panel);
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    QCOMPARE(Built(scenes), expected);
    QVERIFY(!Built(scenes).contains(39));
    // A thumbnail is drawn at its own size, not as a page image shrunk.
    OfdThumbnailPage* shown = panel.GetThumbnails()[InView(panel).first()];
    QVERIFY(shown->IsShown());
    QCOMPARE(shown->transform().m11(), shown->GetRate());
    QVERIFY(shown->GetRate() < 0.5);
}

void TestFormOfdThumbnail::hiddenPanelBuildsNothingUntilShown()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(document);
    FormOfdThumbnail panel;
    panel.resize(300, 400);
    panel.CreateView(scenes);
    // Behind another panel the render waits and tries again.
    QTest::qWait(200);
    QVERIFY(panel.IsMessagePending());
    QVERIFY(Built(scenes).isEmpty());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_VERIFY(!Built(scenes).isEmpty());
    QCOMPARE(Built(scenes), InView(panel));

    // No pages: nothing to wait for.
    FormOfdThumbnail empty;
    QList<QSharedPointer<OfdPageScene> > none;
    empty.CreateView(none);
    QVERIFY(empty.IsAnyPageVisible());
    Settle(empty);
}

void TestFormOfdThumbnail::widthFollowsTheLeftBar()
{
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenPackage(LongTextDocument::Package(20));
    QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(document);
    FormOfdThumbnail panel;
    QVERIFY(OpenPanel(panel, scenes, QSize(300, 700)));
    const int before = Built(scenes).size();
    panel.SetPageWidth(100);
    for (OfdThumbnailPage* page : panel.GetThumbnails())
        QCOMPARE(page->width(), 100);
    // Smaller thumbnails: more of them in view, and built.
    QVERIFY(Built(scenes).size() > before);
    QCOMPARE(Built(scenes), InView(panel));
    // A new column, made while the panel is on screen, starts at 200 again
    // and renders what is in view.
    QList<QSharedPointer<OfdPageScene> > fresh = ReadingView::Scenes(document);
    panel.CreateView(fresh);
    QCOMPARE(panel.GetThumbnails().first()->width(), 200);
    QVERIFY(panel.GetThumbnails().first()->isVisible());
    Settle(panel);
    QVERIFY(!Built(fresh).isEmpty());
    QCOMPARE(Built(fresh), InView(panel));
}

void TestFormOfdThumbnail::choosingAThumbnailMovesTheReadingView()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    FormOfdThumbnail panel;
    QList<QSharedPointer<OfdPageScene> > scenes = view.container->GetPageSceneGroup();
    QVERIFY(OpenPanel(panel, scenes, QSize(300, 300)));
    QList<QSharedPointer<OfdPageScene> > chosen;
    // As the document tab wires it.
    connect(&panel, &FormOfdThumbnail::SignalSelectPage, view.container.get(),
            [&view, &chosen](FormOfdThumbnail*, QSharedPointer<OfdPageScene> scene) {
                chosen << scene;
                view.container->OnThumbnailSelectPage(scene);
            });
    // The thumbnails show the reading view's own scenes.
    QCOMPARE(panel.GetThumbnails()[0]->GetPageScene(), view.Page(0)->GetPageScene());
    QVERIFY(!view.Page(4)->GetPageScene()->IsBuilt());

    Press(panel.GetThumbnails()[2]);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first(), view.Page(2)->GetPageScene());
    QCOMPARE(view.Bar()->value(), view.Page(2)->y());
    QVERIFY(panel.GetThumbnails()[2]->IsSelected());
    // Again on the same: nothing; another moves the frame.
    Press(panel.GetThumbnails()[2]);
    QCOMPARE(chosen.size(), 1);
    Press(panel.GetThumbnails()[0]);
    QCOMPARE(chosen.size(), 2);
    QVERIFY(!panel.GetThumbnails()[2]->IsSelected());
    QVERIFY(panel.GetThumbnails()[0]->IsSelected());
    QCOMPARE(view.Bar()->value(), view.Page(0)->y());
}

void TestFormOfdThumbnail::thousandPagesBuildOnlyWhatIsShown()
{
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenPackage(LongTextDocument::Package(1000));
    QCOMPARE(document->GetPageCount(), 1000);
    ReadingView view({ReadingView::AllPages(document)}, QSize(1000, 700));
    FormOfdThumbnail panel;
    QList<QSharedPointer<OfdPageScene> > scenes = view.container->GetPageSceneGroup();
    QVERIFY(OpenPanel(panel, scenes, QSize(280, 800)));
    QScrollBar* bar = panel.GetScrollArea()->verticalScrollBar();
    for (int step = 1; step <= 10; ++step) {
        bar->setValue(bar->maximum() * step / 10);
        QCoreApplication::processEvents();
    }
    // Built: what the reading view shows and what the panel showed on its
    // way down, nothing else.
    const QList<int> built = Built(scenes);
    QVERIFY2(built.size() < 80, qPrintable(QStringLiteral("%1 pages built").arg(built.size())));
    QVERIFY(built.contains(999));
}

// A thumbnail on screen keeps its page built however far the reading view
// scrolls; once the panel scrolls far from it too, the reading view gives
// the page back, and the thumbnail coming back into view builds it again.
void TestFormOfdThumbnail::farThumbnailLetsTheReadingViewGiveBackItsPage()
{
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenPackage(LongTextDocument::Package(40));
    ReadingView view({ReadingView::AllPages(document)}, QSize(900, 600));
    QTRY_VERIFY(view.Settled());
    FormOfdThumbnail panel;
    QList<QSharedPointer<OfdPageScene> > scenes = view.container->GetPageSceneGroup();
    QVERIFY(OpenPanel(panel, scenes, QSize(280, 800)));
    OfdThumbnailPage* thumbnail = panel.GetThumbnails().first();
    QVERIFY(thumbnail->IsShown());

    view.container->ScrollToPage(30, 0, 0);
    QTRY_VERIFY(view.Settled());
    QVERIFY(scenes.first()->IsBuilt());
    QCOMPARE(thumbnail->QGraphicsView::scene(), scenes.first().data());

    QScrollBar* bar = panel.GetScrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    Settle(panel);
    QVERIFY(!thumbnail->IsShown());
    QVERIFY(thumbnail->QGraphicsView::scene() == nullptr);
    view.container->OnPageViewVary();
    QVERIFY(!scenes.first()->IsBuilt());

    bar->setValue(0);
    Settle(panel);
    QVERIFY(thumbnail->IsShown());
    QVERIFY(scenes.first()->IsBuilt());
    QCOMPARE(thumbnail->QGraphicsView::scene(), scenes.first().data());
}

QTEST_MAIN(TestFormOfdThumbnail)
#include "tst_formofdthumbnail.moc"
