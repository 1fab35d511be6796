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

// The rows whose thumbnail covers part of the visible span.
QList<int> InView(FormOfdThumbnail& panel)
{
    double top = 0;
    double bottom = 0;
    panel.GetPageViewPort(top, bottom);
    QList<int> shown;
    for (int i = 0; i < panel.GetThumbnailCount(); ++i) {
        OfdThumbnailPage* page = panel.GetThumbnail(i);
        if (page != nullptr && panel.GetPageToViewRate(page, top, bottom) > 0)
            shown << i;
    }
    return shown;
}

// The rows that have their widgets now.
QList<int> WithWidgets(FormOfdThumbnail& panel)
{
    QList<int> rows;
    for (int i = 0; i < panel.GetThumbnailCount(); ++i) {
        if (panel.GetThumbnail(i) != nullptr)
            rows << i;
    }
    return rows;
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
    panel.resize(300, 1000);
    panel.CreateView(scenes);
    QCOMPARE(panel.GetThumbnailCount(), 5);
    // Sized from the page area alone: 200 pixels wide, stacked top to
    // bottom without overlap, nothing built.
    for (int i = 0; i < 5; ++i) {
        const QRect rect = panel.GetThumbnailRect(i);
        QCOMPARE(rect.width(), 200);
        QVERIFY(qAbs(rect.height() - 120) <= 1);
        if (i > 0)
            QVERIFY(rect.top() > panel.GetThumbnailRect(i - 1).bottom());
    }
    QVERIFY(Built(scenes).isEmpty());

    // On screen, tall enough for all: a numbered thumbnail per row, where
    // the row said.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    Settle(panel);
    QCOMPARE(WithWidgets(panel), QList<int>({0, 1, 2, 3, 4}));
    QStringList numbers;
    for (QLabel* label : panel.GetScrollArea()->widget()->findChildren<QLabel*>())
        numbers << label->text();
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5"}));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(panel.GetThumbnail(i)->geometry(), panel.GetThumbnailRect(i));
        QCOMPARE(panel.GetThumbnail(i)->GetPageScene(), scenes[i]);
    }

    // A new column replaces the old one and drops the selection.
    Press(panel.GetThumbnail(1));
    QCOMPARE(panel.GetSelectedPage(), panel.GetThumbnail(1));
    scenes.removeLast();
    panel.CreateView(scenes);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(panel.GetThumbnailCount(), 4);
    QVERIFY(!panel.GetSelectedPage());
    QCOMPARE(panel.GetSelectedIndex(), -1);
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
    OfdThumbnailPage* shown = panel.GetThumbnail(InView(panel).first());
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
    for (int i = 0; i < panel.GetThumbnailCount(); ++i)
        QCOMPARE(panel.GetThumbnailRect(i).width(), 100);
    // Smaller thumbnails: more of them in view, and built.
    QVERIFY(Built(scenes).size() > before);
    QCOMPARE(Built(scenes), InView(panel));
    // A new column, made while the panel is on screen, starts at 200 again
    // and renders what is in view.
    QList<QSharedPointer<OfdPageScene> > fresh = ReadingView::Scenes(document);
    panel.CreateView(fresh);
    QCOMPARE(panel.GetThumbnail(0)->width(), 200);
    QVERIFY(panel.GetThumbnail(0)->isVisible());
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
    QCOMPARE(panel.GetThumbnail(0)->GetPageScene(), view.Page(0)->GetPageScene());
    QVERIFY(!view.Page(4)->GetPageScene()->IsBuilt());

    Press(panel.ShowThumbnail(2));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first(), view.Page(2)->GetPageScene());
    QCOMPARE(view.Bar()->value(), view.Page(2)->y());
    QVERIFY(panel.GetThumbnail(2)->IsSelected());
    // Again on the same once the view moved on: back to its page.
    view.Bar()->setValue(view.Bar()->maximum());
    QVERIFY(view.Bar()->value() != view.Page(2)->y());
    Press(panel.GetThumbnail(2));
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(view.Bar()->value(), view.Page(2)->y());
    // Another moves the frame.
    Press(panel.ShowThumbnail(0));
    QCOMPARE(chosen.size(), 3);
    QVERIFY(!panel.ShowThumbnail(2)->IsSelected());
    QVERIFY(panel.ShowThumbnail(0)->IsSelected());
    QCOMPARE(view.Bar()->value(), view.Page(0)->y());
}

// A long document: the column has its full height at once, but widgets
// only near the view, wherever the column is scrolled; the pages built are
// those shown on the way. A thumbnail far down goes to its page, and the
// selection stays with its row while the column scrolls away and back.
void TestFormOfdThumbnail::thousandPagesBuildOnlyWhatIsShown()
{
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenPackage(LongTextDocument::Package(1000));
    QCOMPARE(document->GetPageCount(), 1000);
    ReadingView view({ReadingView::AllPages(document)}, QSize(1000, 700));
    FormOfdThumbnail panel;
    QList<QSharedPointer<OfdPageScene> > scenes = view.container->GetPageSceneGroup();
    QVERIFY(OpenPanel(panel, scenes, QSize(280, 800)));
    QCOMPARE(panel.GetThumbnailCount(), 1000);
    QWidget* column = panel.GetScrollArea()->widget();
    QVERIFY(column->height() > panel.GetThumbnailRect(999).bottom());
    const int fewRows = 20;
    QVERIFY(WithWidgets(panel).size() < fewRows);
    QVERIFY(WithWidgets(panel).contains(0));

    QScrollBar* bar = panel.GetScrollArea()->verticalScrollBar();
    for (int step = 1; step <= 10; ++step) {
        bar->setValue(bar->maximum() * step / 10);
        QCoreApplication::processEvents();
        const QList<int> rows = WithWidgets(panel);
        QVERIFY2(!rows.isEmpty() && rows.size() < fewRows, qPrintable(QString::number(rows.size())));
        // The rows in view have their widgets, in place and numbered.
        for (int row : InView(panel))
            QCOMPARE(panel.GetThumbnail(row)->geometry(), panel.GetThumbnailRect(row));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(column->findChildren<OfdThumbnailPage*>().size() < fewRows);
    QVERIFY(column->findChildren<QLabel*>().size() < fewRows);
    QStringList numbers;
    for (QLabel* label : column->findChildren<QLabel*>()) {
        if (label->isVisible())
            numbers << label->text();
    }
    QVERIFY2(numbers.contains(QStringLiteral("1000")), qPrintable(numbers.join(' ')));
    // Built: what the reading view shows and what the panel showed on its
    // way down, nothing else.
    const QList<int> built = Built(scenes);
    QVERIFY2(built.size() < 80, qPrintable(QStringLiteral("%1 pages built").arg(built.size())));
    QVERIFY(built.contains(999));

    connect(&panel, &FormOfdThumbnail::SignalSelectPage, view.container.get(),
            [&view](FormOfdThumbnail*, QSharedPointer<OfdPageScene> scene) {
                view.container->OnThumbnailSelectPage(scene);
            });
    Press(panel.ShowThumbnail(997));
    QCOMPARE(panel.GetSelectedIndex(), 997);
    QTRY_COMPARE(view.Bar()->value(), qMin(view.Page(997)->y(), view.Bar()->maximum()));
    bar->setValue(0);
    QCoreApplication::processEvents();
    QVERIFY(!panel.GetThumbnail(997));
    QVERIFY(!panel.GetSelectedPage());
    OfdThumbnailPage* again = panel.ShowThumbnail(997);
    QVERIFY(again->IsSelected());
    QCOMPARE(panel.GetSelectedPage(), again);
    // Pressing another moves the frame off the row made again.
    Press(panel.ShowThumbnail(996));
    QCOMPARE(panel.GetSelectedIndex(), 996);
    QVERIFY(!again->IsSelected());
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
    OfdThumbnailPage* thumbnail = panel.GetThumbnail(0);
    QVERIFY(thumbnail->IsShown());

    view.container->ScrollToPage(30, 0, 0);
    QTRY_VERIFY(view.Settled());
    QVERIFY(scenes.first()->IsBuilt());
    QCOMPARE(thumbnail->QGraphicsView::scene(), scenes.first().data());

    // Far from view the row has no widget, and no thumbnail holds its scene.
    QScrollBar* bar = panel.GetScrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    Settle(panel);
    QVERIFY(!panel.GetThumbnail(0));
    for (OfdThumbnailPage* page : panel.GetScrollArea()->widget()->findChildren<OfdThumbnailPage*>())
        QVERIFY(page->QGraphicsView::scene() != scenes.first().data());
    view.container->OnPageViewVary();
    QVERIFY(!scenes.first()->IsBuilt());

    bar->setValue(0);
    Settle(panel);
    thumbnail = panel.GetThumbnail(0);
    QVERIFY(thumbnail->IsShown());
    QVERIFY(scenes.first()->IsBuilt());
    QCOMPARE(thumbnail->QGraphicsView::scene(), scenes.first().data());
}

QTEST_MAIN(TestFormOfdThumbnail)
#include "tst_formofdthumbnail.moc"
