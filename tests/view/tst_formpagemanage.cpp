// The reading view of a tab: rows of pages, the reading position through a
// zoom or turn, pages built only once they come into view and given back
// once far from it, the current page among equally visible pages, one row
// at a time, the deferred queue, and a text selection dragged across pages.

#include "common/appparam.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "support/longtextdocument.h"
#include "support/ofdfixture.h"
#include "support/readingview.h"
#include "support/testannot.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdviewstatus.h"
#include "view/pagearrangement.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The reading view with what these tests look at.
class View : public ReadingView
{
public:
    using ReadingView::ReadingView;

    int Middle() const
    {
        const QRect view = container->GetViewPort();
        return (view.top() + view.bottom()) / 2;
    }
    // The display position of the page under the viewport's middle line.
    int PageAtMiddle() const
    {
        for (int i = 0; i < container->GetPageCount(); ++i) {
            if (Page(i)->y() <= Middle() && Middle() < Page(i)->y() + Page(i)->height())
                return i;
        }
        return -1;
    }
};

QSharedPointer<OfdFileManageBase> LongDocument(int pages)
{
    return OfdFixture::OpenPackage(LongTextDocument::Package(pages));
}

// Small pages (100 x 60 mm) whose two lines say which page they are.
QSharedPointer<OfdFileManageBase> NamedPages(int pages)
{
    QStringList inners;
    for (int i = 1; i <= pages; ++i) {
        inners << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                                 "<ofd:Content><ofd:Layer ID=\"2\">")
                      + TextPageFixture::Line(3, 10, QStringLiteral("Page %1 top").arg(i))
                      + TextPageFixture::Line(4, 30, QStringLiteral("Page %1 end").arg(i))
                      + QStringLiteral("</ofd:Layer></ofd:Content>");
    }
    return TextPageFixture::Open(inners);
}

QList<int> BuiltPages(const View& view)
{
    QList<int> built;
    for (int i = 0; i < view.container->GetPageCount(); ++i) {
        if (view.Page(i)->GetPageScene()->IsBuilt())
            built.append(i);
    }
    return built;
}

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestFormPageManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fivePagesInTwoColumnsMakeThreeRows();
    void readingPositionSurvives_data();
    void readingPositionSurvives();
    void quarterTurnSwapsEveryPage();
    void fitRatesMeasureThePageAsTurned();
    void fitsStayWithinTheZoomRange_data();
    void fitsStayWithinTheZoomRange();
    void onlyPagesInViewAreBuilt();
    void farPageGivesBackItsItemsAndComesBackTheSame();
    void onlyPagesNearTheViewportHaveAGraphicsView_data();
    void onlyPagesNearTheViewportHaveAGraphicsView();
    void searchFindsTextOfThePartNeverShown();
    void pageHoldingWhatTheUserDidIsKept_data();
    void pageHoldingWhatTheUserDidIsKept();
    void pagesBuiltForTheTextGoBackAfterwards();
    void pagesFollowTheirPlaceAndTheFirstShownIsCurrent();
    void oneRowAtATime();
    void messageNotYetDueHoldsBackTheQueue();
    void timerRunsOnlyWhileSomethingWaits();
    void keysScrollWhereverTheFocusIs_data();
    void keysScrollWhereverTheFocusIs();
    void dragAcrossTwoPagesCopiesBoth();
};

void TestFormPageManage::initTestCase()
{
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    FontMapping::Install();
    AppParam::Init();
}

void TestFormPageManage::fivePagesInTwoColumnsMakeThreeRows()
{
    View view({View::AllPages(NamedPages(5))}, QSize(900, 600));
    view.Act(ActionType_TwoPagesContinuous);
    QCOMPARE(view.container->GetPageCount(), 5);
    QCOMPARE(view.Page(0)->y(), view.Page(1)->y());
    QCOMPARE(view.Page(2)->y(), view.Page(3)->y());
    QVERIFY(view.Page(2)->y() > view.Page(0)->y());
    QVERIFY(view.Page(4)->y() > view.Page(2)->y());
    // The third row keeps the second column's room: page 5 stays under page 1.
    QCOMPARE(view.Page(4)->x(), view.Page(0)->x());
    QVERIFY(view.Page(1)->x() > view.Page(0)->x() + view.Page(0)->width());
}

void TestFormPageManage::readingPositionSurvives_data()
{
    QTest::addColumn<int>("columnsAction");
    QTest::addColumn<int>("action");
    QTest::addColumn<double>("value");
    QTest::newRow("100 % to 150 %") << int(ActionType_OnePageContinuous) << int(ActionType_ZoomRate) << 1.5;
    QTest::newRow("zoom out") << int(ActionType_OnePageContinuous) << int(ActionType_ZoomOut) << 0.0;
    QTest::newRow("two columns, 100 % to 150 %") << int(ActionType_TwoPagesContinuous) << int(ActionType_ZoomRate)
                                                 << 1.5;
    // Landscape pages are shorter: the reading position must not drift to a
    // later page.
    QTest::newRow("turn right") << int(ActionType_OnePageContinuous) << int(ActionType_RotateRight) << 0.0;
}

// The page under the viewport's middle line keeps the same point there.
void TestFormPageManage::readingPositionSurvives()
{
    QFETCH(int, columnsAction);
    QFETCH(int, action);
    QFETCH(double, value);
    View view({View::AllPages(LongDocument(12))}, QSize(1000, 700));
    view.Act(EN_ActionType(columnsAction));
    const int page = 6;
    const double share = 0.3;
    view.Bar()->setValue(view.Page(page)->y() + int(share * view.Page(page)->height()) - (view.Middle() - view.Bar()->value()));
    QCOMPARE(view.PageAtMiddle(), page);
    const double before = double(view.Middle() - view.Page(page)->y()) / view.Page(page)->height();

    view.Act(EN_ActionType(action), value);
    // At once: no frame shows the strip at the page's top or painting is
    // held back waiting for a deferred scroll.
    QCOMPARE(view.PageAtMiddle(), page);
    QVERIFY(view.container->updatesEnabled());
    QTRY_VERIFY(view.Settled());
    QCOMPARE(view.PageAtMiddle(), page);
    const double after = double(view.Middle() - view.Page(page)->y()) / view.Page(page)->height();
    QVERIFY2(qAbs(after - before) * view.Page(page)->height() <= 2,
             qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(after)));
}

void TestFormPageManage::quarterTurnSwapsEveryPage()
{
    View view({View::AllPages(LongDocument(3))}, QSize(900, 600));
    const QSize upright = view.Page(1)->size();
    QVERIFY(upright.height() > upright.width());
    view.Act(ActionType_RotateRight);
    QCOMPARE(view.status->GetPageViewDegree(), 90);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(view.Page(i)->size(), upright.transposed());
    view.Act(ActionType_RotateLeft);
    QCOMPARE(view.Page(1)->size(), upright);
}

// Fit width fills the room with the page as it is turned, and the view
// state that outlives its container asks it nothing more.
void TestFormPageManage::fitRatesMeasureThePageAsTurned()
{
    const QSharedPointer<OfdFileManageBase> document = LongDocument(2);
    View view({View::AllPages(document)}, QSize(1000, 700));
    const double width = view.Page(0)->GetPageRealWidth();
    const double height = view.Page(0)->GetPageRealHeight();
    const double room = view.container->GetWndWidth();
    QCOMPARE(view.container->CalScaleRate(ActionType_FitWidth), room / width);
    view.Act(ActionType_RotateRight);
    QCOMPARE(view.container->CalScaleRate(ActionType_FitWidth), room / height);
    QCOMPARE(view.container->CalScaleRate(ActionType_FitHeight), view.container->GetWndHeight() / width);
    view.Act(ActionType_FitWidth);
    QTRY_VERIFY(view.Settled());
    QVERIFY(view.Page(0)->width() <= int(room) && view.Page(0)->width() >= int(room) - 1);

    const QSharedPointer<OfdViewStatus> status = view.status;
    view.container.reset();
    QCOMPARE(status->GetNextRate(QSharedPointer<MainToolbarAction>::create(ActionType_FitWidth)),
             status->GetPageViewRate());
}

// A page that would fit only below the smallest zoom or above the largest
// is shown at that zoom, and the zoom shown is the one the page is drawn
// at.
void TestFormPageManage::fitsStayWithinTheZoomRange_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<int>("fit");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("very wide, fit width") << QSizeF(60000, 50) << int(ActionType_FitWidth) << 0.01 << "1%";
    QTest::newRow("very tall, fit height") << QSizeF(50, 60000) << int(ActionType_FitHeight) << 0.01 << "1%";
    QTest::newRow("tiny, fit width") << QSizeF(2, 2) << int(ActionType_FitWidth) << 64.0 << "6400%";
    QTest::newRow("tiny, fit height") << QSizeF(2, 2) << int(ActionType_FitHeight) << 64.0 << "6400%";
}

void TestFormPageManage::fitsStayWithinTheZoomRange()
{
    QFETCH(QSizeF, page);
    QFETCH(int, fit);
    QFETCH(double, rate);
    QFETCH(QString, text);
    const QString inner = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>")
                              .arg(page.width())
                              .arg(page.height());
    View view({View::AllPages(OfdFixture::OpenPackage(ZipBuilder::ZipMap(OfdFixture::Package({inner}))))},
              QSize(1000, 700));
    view.Act(EN_ActionType(fit));
    QTRY_VERIFY(view.Settled());
    QCOMPARE(view.status->GetPageViewRate(), rate);
    QCOMPARE(view.status->GetPageViewRateText(), text);
    QVERIFY(qAbs(view.Page(0)->width() - rate * view.Page(0)->GetPageRealWidth()) <= 1);
    // Zooming in from there never makes the page smaller.
    view.Act(ActionType_ZoomIn);
    QVERIFY(view.status->GetPageViewRate() >= rate);
}

// Pages that never came into view hold no items, nor a scene: a 40-page
// document opened at its top and moved to page 20 has built page 20 only
// (page 1, far away now, gave its items back).
void TestFormPageManage::onlyPagesInViewAreBuilt()
{
    View view({View::AllPages(LongDocument(40))}, QSize(900, 600));
    QTRY_VERIFY(view.Page(0)->IsShown());
    QTRY_VERIFY(view.Settled());
    // Nor have they a scene yet: finding the page of a scene makes none.
    QCOMPARE(view.container->GetPageIndex(view.Page(0)->GetMadePageScene()), 0);
    QVERIFY(view.Page(1)->GetMadePageScene().isNull());
    QVERIFY(view.Page(39)->GetMadePageScene().isNull());
    QCOMPARE(view.Page(39)->size(), view.Page(0)->size());
    QCOMPARE(BuiltPages(view), QList<int>{0});

    view.container->ScrollToPage(19, 0, 0);
    QTRY_VERIFY(view.Settled());
    QCOMPARE(view.container->GetCurShowPageIndex(), 19);
    QCOMPARE(BuiltPages(view), (QList<int>{19}));
}

// A page scrolled several viewports away keeps its widget and size but not
// its items; back in view it is built again and paints as before, search
// hits included.
void TestFormPageManage::farPageGivesBackItsItemsAndComesBackTheSame()
{
    View view({View::AllPages(LongDocument(40))}, QSize(900, 600));
    FormOfdPage* first = view.Page(0);
    QTRY_VERIFY(first->IsShown());
    QTRY_VERIFY(view.Settled());
    view.container->DealTextSearch(QStringLiteral("lazy dog"));
    QTRY_VERIFY(first->IsTextLaidOut());
    const QSharedPointer<OfdPageScene> scene = first->GetPageScene();
    QVERIFY(!scene->GetSearchResult().isNull());
    const int hits = scene->GetSearchResult()->items.size();
    QVERIFY(hits > 0);
    const QImage before = first->grab().toImage();
    const QSize size = first->size();
    QVERIFY(first->GetGraphicsView() != nullptr);

    view.container->ScrollToPage(20, 0, 0);
    QTRY_VERIFY(view.Settled());
    QVERIFY(!scene->IsBuilt());
    QVERIFY(scene->items().isEmpty());
    QVERIFY(!first->IsShown());
    QVERIFY(first->GetGraphicsView() == nullptr);
    QVERIFY(scene->views().isEmpty());
    QCOMPARE(first->size(), size);
    QCOMPARE(first->GetPageScene(), scene);

    view.container->ScrollToPage(0, 0, 0);
    QTRY_VERIFY(view.Settled());
    QVERIFY(scene->IsBuilt());
    QTRY_VERIFY(first->IsTextLaidOut());
    QVERIFY(!scene->GetSearchResult().isNull());
    QCOMPARE(scene->GetSearchResult()->items.size(), hits);
    QVERIFY(first->GetGraphicsView() != nullptr);
    QCOMPARE(first->grab().toImage(), before);
    QVERIFY(!view.Page(20)->GetPageScene()->IsBuilt());
}

void TestFormPageManage::onlyPagesNearTheViewportHaveAGraphicsView_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("target");
    QTest::newRow("one column, middle") << int(ActionType_OnePageContinuous) << 1.0 << 60;
    QTest::newRow("two columns, end") << int(ActionType_TwoPagesContinuous) << 1.0 << 119;
    QTest::newRow("zoomed in, middle") << int(ActionType_OnePageContinuous) << 2.0 << 60;
    QTest::newRow("zoomed out, start") << int(ActionType_TwoPagesContinuous) << 0.5 << 0;
    QTest::newRow("one row at a time") << int(ActionType_TwoPagesDiscrete) << 1.0 << 61;
}

// A long document: every page keeps a widget of its size in the strip, but
// only pages near the viewport have a graphics view, each showing its page
// at the tab's rate and turn; the visible pages all have one.
void TestFormPageManage::onlyPagesNearTheViewportHaveAGraphicsView()
{
    QFETCH(int, layout);
    QFETCH(double, rate);
    QFETCH(int, target);
    View view({View::AllPages(NamedPages(120))}, QSize(900, 600));
    QTRY_VERIFY(view.Settled());
    view.Act(EN_ActionType(layout));
    view.Act(ActionType_ZoomRate, rate);
    view.container->MoveToPage(target, true);
    QTRY_VERIFY(view.Settled());
    // Scrolled there from the top: pages passed on the way gave theirs back.
    const QRect viewport = view.container->GetViewPort();
    const int reach = viewport.height() * (FormPageManage::ReleaseDistanceViewports + 1);
    int withView = 0;
    for (int i = 0; i < view.container->GetPageCount(); ++i) {
        FormOfdPage* page = view.Page(i);
        const bool visible = PageArrangement::VisibleShare(page->y(), page->height(), viewport.top(),
                                                           viewport.bottom()) > 0;
        QGraphicsView* graphics = page->GetGraphicsView();
        if (visible)
            QVERIFY2(graphics != nullptr, qPrintable(QStringLiteral("visible page %1").arg(i)));
        if (graphics == nullptr)
            continue;
        ++withView;
        QVERIFY2(page->y() + page->height() >= viewport.top() - reach && page->y() <= viewport.bottom() + reach,
                 qPrintable(QStringLiteral("far page %1").arg(i)));
        QCOMPARE(graphics->geometry(), page->rect());
        QCOMPARE(graphics->transform(), QTransform().scale(rate, rate));
        QCOMPARE(graphics->scene(), static_cast<QGraphicsScene*>(page->GetPageScene().data()));
    }
    QVERIFY(withView > 0);
    QVERIFY2(withView < 60, qPrintable(QString::number(withView)));
}

// At 400 % only the top of the first page is on screen: its end line never
// paints, yet its text is laid out, and a search finds and marks it (and
// the top line) at once.
void TestFormPageManage::searchFindsTextOfThePartNeverShown()
{
    View view({View::AllPages(NamedPages(2))}, QSize(600, 300));
    view.Act(ActionType_ZoomRate, 4.0);
    QTRY_VERIFY(view.Settled());
    FormOfdPage* first = view.Page(0);
    QTRY_VERIFY(first->IsShown());
    const QSharedPointer<OfdPageScene> scene = first->GetPageScene();
    QVERIFY(scene->IsBuilt());
    QVERIFY(scene->IsTextLaidOut());

    view.container->DealTextSearch(QStringLiteral("page 1"));
    QVERIFY(scene->IsTextLaidOut());
    QVERIFY(!scene->GetSearchResult().isNull());
    QCOMPARE(scene->GetSearchResult()->items.size(), 2);
}

// What the user did on a page, or another view of its scene, keeps its
// items however far the page scrolls.
void TestFormPageManage::pageHoldingWhatTheUserDidIsKept_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("annotation drawn") << QStringLiteral("annotation");
    QTest::newRow("text selected") << QStringLiteral("selection");
    QTest::newRow("seen in another view") << QStringLiteral("view");
}

void TestFormPageManage::pageHoldingWhatTheUserDidIsKept()
{
    QFETCH(QString, work);
    View view({View::AllPages(LongDocument(40))}, QSize(900, 600));
    FormOfdPage* first = view.Page(0);
    QTRY_VERIFY(first->IsShown());
    QTRY_VERIFY(view.Settled());
    QTRY_VERIFY(first->IsTextLaidOut());
    const QSharedPointer<OfdPageScene> scene = first->GetPageScene();
    TestAnnot* drawn = nullptr;
    std::unique_ptr<QGraphicsView> other;
    if (work == QLatin1String("annotation")) {
        drawn = new TestAnnot;
        drawn->SetId(first->GetFileMange()->CreateNextId());
        scene->GetLayerManage()->AddNewAnnot(drawn);
    } else if (work == QLatin1String("selection")) {
        QRectF all = scene->sceneRect();
        QVERIFY(scene->SelectTextByRect(all) > 0);
        QVERIFY(!scene->IsSelectTextEmpty());
    } else {
        other.reset(new QGraphicsView(scene.data()));
    }
    const int items = scene->items().size();

    view.container->ScrollToPage(20, 0, 0);
    QTRY_VERIFY(view.Settled());
    QVERIFY(view.Page(20)->GetPageScene()->IsBuilt());
    QVERIFY(scene->IsBuilt());
    QCOMPARE(scene->items().size(), items);
    if (drawn != nullptr)
        QCOMPARE(drawn->scene(), scene.data());

    // Back in view, nothing is built twice.
    view.container->ScrollToPage(0, 0, 0);
    QTRY_VERIFY(view.Settled());
    QCOMPARE(scene->items().size(), items);
}

// Extracting the text builds every page; those far from view go back once
// the text is taken.
void TestFormPageManage::pagesBuiltForTheTextGoBackAfterwards()
{
    View view({View::AllPages(LongDocument(40))}, QSize(900, 600));
    QTRY_VERIFY(view.Settled());
    const QStringList texts = view.container->GetAllPageText();
    QCOMPARE(texts.size(), 40);
    QVERIFY(texts.last().contains(QStringLiteral("Page 40, line 1")));
    QTRY_VERIFY(view.Settled());
    const QList<int> built = BuiltPages(view);
    QVERIFY(built.contains(0));
    QVERIFY2(built.size() <= 4, qPrintable(QStringLiteral("%1 pages built").arg(built.size())));
}

// Pages of two documents follow their places in the tab; among equally
// visible pages the one shown first is current, whichever document and
// page index it has.
void TestFormPageManage::pagesFollowTheirPlaceAndTheFirstShownIsCurrent()
{
    const QSharedPointer<OfdFileManageBase> first = NamedPages(3);
    const QSharedPointer<OfdFileManageBase> second = NamedPages(1);
    // The second document's page shares place 1: pages made earlier stay first.
    View view({View::Entry(first, {{0, 3}, {1, 0}, {2, 1}}), View::Entry(second, {{0, 1}})}, QSize(600, 1000));
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        const FormOfdPage* page = view.Page(i);
        shown << QStringLiteral("%1:%2").arg(page->GetFileMange() == first ? "first" : "second").arg(page->GetPageIndex());
    }
    QCOMPARE(shown, (QStringList{"first:1", "first:2", "second:0", "first:0"}));

    QCOMPARE(view.container->GetSortShowPage().size(), 4);
    QCOMPARE(view.container->GetCurShowPageIndex(), 0);
}

// Two pages a row, one row at a time: the shown row is uncovered and
// centred, the others covered; scrolling on moves to the next row.
void TestFormPageManage::oneRowAtATime()
{
    View view({View::AllPages(NamedPages(5))}, QSize(900, 600));
    view.Act(ActionType_TwoPagesDiscrete);
    view.Act(ActionType_NextRow);
    auto covered = [&view]() {
        QList<int> list;
        for (int i = 0; i < 5; ++i) {
            if (view.Page(i)->IsShowCover())
                list << i;
        }
        return list;
    };
    QCOMPARE(view.status->GetDiscreteStartPage(), 2);
    QCOMPARE(covered(), (QList<int>{0, 1, 4}));
    const int viewHeight = view.container->GetViewPort().height();
    QCOMPARE(view.Bar()->value(), view.Page(2)->y() - (viewHeight - view.Page(2)->height()) / 2);

    view.Bar()->setValue(view.Bar()->value() + 20);
    QCOMPARE(view.status->GetDiscreteStartPage(), 4);
    QCOMPARE(covered(), (QList<int>{0, 1, 2, 3}));
    QVERIFY(view.Page(4)->IsShown());
}

// The queue is first in, first out: a message waiting out a long delay
// keeps a due one behind it waiting too.
void TestFormPageManage::messageNotYetDueHoldsBackTheQueue()
{
    View view({View::AllPages(NamedPages(5))}, QSize(900, 400));
    QTRY_VERIFY(view.Settled());
    const int before = view.Bar()->value();
    view.container->PostMessage(WndMsgType_EnableUpdates, 60 * 60 * 1000);
    view.container->PostMessage(WndMsgType_SetVerticalScroll, 0, QString::number(before + 50));
    QTest::qWait(100);
    QCOMPARE(view.Bar()->value(), before);
    QVERIFY(view.container->IsMessagePending(WndMsgType_SetVerticalScroll));
}

// The 10 ms timer wakes the process only while the queue, a text export or
// a keyword seal waits; the queue keeps its order and delays meanwhile.
void TestFormPageManage::timerRunsOnlyWhileSomethingWaits()
{
    View view({View::AllPages(NamedPages(3))}, QSize(900, 400));
    QTRY_VERIFY(view.Settled());
    QTRY_VERIFY(!view.container->IsTimerRunning());

    const int before = view.Bar()->value();
    view.container->PostMessage(WndMsgType_SetVerticalScroll, 40, QString::number(before + 30));
    QVERIFY(view.container->IsTimerRunning());
    QTRY_COMPARE(view.Bar()->value(), before + 30);
    QTRY_VERIFY(!view.container->IsTimerRunning());

    // A text export waiting for the pages' text keeps it running until written.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("pages.txt"));
    view.container->SaveToText(path);
    QTRY_VERIFY(QFile::exists(path));
    QTRY_VERIFY(!view.container->IsTimerRunning());
}

void TestFormPageManage::keysScrollWhereverTheFocusIs_data()
{
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<int>("key");
    // Where the scroll bar goes from the middle of the document: "first",
    // "last", or a signed number of viewports (v) or lines (l).
    QTest::addColumn<QString>("expect");
    for (bool onPage : {true, false}) {
        const char* where = onPage ? "page: " : "margin: ";
        QTest::newRow(qPrintable(QString::fromLatin1(where) + "Home")) << onPage << int(Qt::Key_Home) << "first";
        QTest::newRow(qPrintable(QString::fromLatin1(where) + "End")) << onPage << int(Qt::Key_End) << "last";
        QTest::newRow(qPrintable(QString::fromLatin1(where) + "PageDown")) << onPage << int(Qt::Key_PageDown) << "+v";
        QTest::newRow(qPrintable(QString::fromLatin1(where) + "PageUp")) << onPage << int(Qt::Key_PageUp) << "-v";
        QTest::newRow(qPrintable(QString::fromLatin1(where) + "Down")) << onPage << int(Qt::Key_Down) << "+l";
        QTest::newRow(qPrintable(QString::fromLatin1(where) + "Up")) << onPage << int(Qt::Key_Up) << "-l";
    }
}

// After a click on a page (the page's own view has the focus) or on the
// margin, the paging keys move the reading view.
void TestFormPageManage::keysScrollWhereverTheFocusIs()
{
    QFETCH(bool, onPage);
    QFETCH(int, key);
    QFETCH(QString, expect);
    View view({View::AllPages(NamedPages(30))}, QSize(900, 500));
    QTRY_VERIFY(view.Settled());
    QScrollBar* bar = view.Bar();
    bar->setValue(view.Page(15)->y());
    const int start = bar->value();
    // The page is in view: it shows through its own graphics view.
    const QPointer<QGraphicsView> pageView = view.Page(15)->GetGraphicsView();
    QVERIFY(!pageView.isNull());
    QWidget* target = onPage ? static_cast<QWidget*>(pageView.data()) : view.Page(15)->parentWidget();
    QTest::keyClick(target, Qt::Key(key));
    if (expect == QLatin1String("first"))
        QCOMPARE(bar->value(), bar->minimum());
    else if (expect == QLatin1String("last"))
        QCOMPARE(bar->value(), bar->maximum());
    else {
        const int sign = expect.startsWith(QLatin1Char('+')) ? 1 : -1;
        const int step = expect.endsWith(QLatin1Char('v')) ? bar->pageStep() : bar->singleStep();
        QVERIFY(step > 0);
        QCOMPARE(bar->value(), start + sign * step);
    }
    // The page's own view has not moved under the page.
    if (!pageView.isNull())
        QCOMPARE(pageView->verticalScrollBar()->value(), pageView->verticalScrollBar()->minimum());
}

// Text mode: a drag from above page 3's text to below page 4's selects on
// both pages and nowhere else; copying joins the pages with "\r\n".
void TestFormPageManage::dragAcrossTwoPagesCopiesBoth()
{
    View view({View::AllPages(NamedPages(6))}, QSize(900, 600));
    view.container->ScrollToPage(2, 0, 0);
    FormOfdPage* third = view.Page(2);
    FormOfdPage* fourth = view.Page(3);
    QTRY_VERIFY(third->IsShown() && fourth->IsShown());
    QTRY_VERIFY(third->IsTextLaidOut() && fourth->IsTextLaidOut());

    QWidget* surface = third->viewport();
    const QPoint press(4, 4);
    const QPoint end(third->width() - 4, fourth->y() - third->y() + fourth->height() - 8);
    SendMouse(surface, QEvent::MouseButtonPress, press);
    SendMouse(surface, QEvent::MouseMove, (press + end) / 2);
    SendMouse(surface, QEvent::MouseMove, end);
    SendMouse(surface, QEvent::MouseButtonRelease, end);

    const QString expected = QStringLiteral("Page 3 top\r\nPage 3 end\r\nPage 4 top\r\nPage 4 end");
    QCOMPARE(view.container->GetSelectText(), expected);
    QVERIFY(view.Page(1)->GetCopyText().isEmpty());
    QVERIFY(view.Page(4)->GetCopyText().isEmpty());
    view.container->OnCopySelect(third);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    // Any mode but text selection drops the selection.
    view.status->SetOfdViewType(OfdViewType_Hand);
    view.container->DealOfdViewTypeChange(OfdViewType_Text, OfdViewType_Hand);
    QVERIFY(view.container->GetSelectText().isEmpty());
    QVERIFY(third->GetCopyText().isEmpty());
}

QTEST_MAIN(TestFormPageManage)
#include "tst_formpagemanage.moc"
