// A rendered page of two lines in the reading view: dragging selects and
// copies, the page copies in reading order whatever the file's order,
// searches mark their hits (also when asked before the first paint), and
// the mouse follows the tab's mode: actions in hand mode, annotations drawn
// and picked in their modes, the page menu on the right button.

#include "annot/ofdannotopers.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/scenemouse.h"
#include "support/testannot.h"
#include "support/testpageview.h"
#include "support/testpaths.h"
#include "support/textpagefixture.h"
#include "view/ofdviewstatus.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QtTest>

namespace {

// Turns millimetres into scene pixels through OfdConvert, so the fixture's positions, given in
// millimetres, can be used as scene coordinates; initTestCase calls OfdConvert::Init before any
// test uses it.
double px(double mm)
{
    return OfdConvert::OfdMMToPixel(mm);
}

// Builds a scene point from millimetre coordinates: pt(5, 13) lies 5 mm from the left, just before
// the first line's start at 10 mm, and inside its height of 10 to 20 mm.
QPointF pt(double xMM, double yMM)
{
    return QPointF(px(xMM), px(yMM));
}

// An annotation item with a fixed distance to every point, recording the
// character boxes it is given.
class DrawnAnnot : public TestAnnot
{
public:
    // The default distance of 1e10 is far beyond the 8 that
    // selectModePicksTheNearestDrawnAnnotation shows as the farthest pick, so a DrawnAnnot made by
    // a drawing mode is never picked by accident.
    explicit DrawnAnnot(int kind, double distance = 1e10) : TestAnnot(kind), distance(distance) {}
    // The same distance for every point lets a test decide which annotation is nearest, whatever
    // spot it presses.
    double GetDistance(const QPointF&) const override { return distance; }
    // Each call replaces the boxes kept so far, so textRects holds only what the latest drag move
    // covered.
    void SetTextRect(QList<QRectF>& rects) override { textRects = rects; }

    double distance;
    QList<QRectF> textRects;
};

// A scene whose drawing modes make DrawnAnnot items, as the drawing kinds
// will once they exist.
class DrawingScene : public OfdPageScene
{
protected:
    // AnnotType_None gives no item; any other kind gives a DrawnAnnot, which is why the markup
    // test can static_cast the item being drawn.
    OfdGraphicsAnnot* CreateAnnotItem(int kind) override
    {
        return kind == AnnotType_None ? nullptr : new DrawnAnnot(kind);
    }
};

// The page of the two lines in a reading view of its own.
class Reading
{
public:
    // The scene QScopedPointer takes the page passed in, so a DrawingScene given here is deleted
    // with the Reading. The scene is declared after opers, container and view, so it is destroyed
    // before them. By default the file holds the second line before the first.
    explicit Reading(OfdPageScene* page = nullptr, bool secondLineFirst = true)
        : scene(page != nullptr ? page : new OfdPageScene)
    {
        // Opens the two-line page built by the fixture; tests that need other content replace
        // document and call SetFileMange again before painting.
        document = TextPageFixture::Open({TextPageFixture::TwoLines(secondLineFirst), QString()});
        status.reset(new OfdViewStatus);
        view.reset(new TestPageView(&container));
        scene->SetFileMange(document);
        scene->SetPageId(1);
        scene->SetViewStatus(status);
        scene->SetFormOfdPage(view.data(), &opers);
        // The container's scene list is where ActionCopySelectClick's request is handled, and it
        // counts those requests in copySelectCount.
        container.scenes << scene.data();
    }

    // As the reading view paints the page, with its marks.
    void Paint() { image = PagePixels::OnScreen(*scene); }

    // Looks up a text item by the object ID it refers to: 4 is "Hello World" on the first line and
    // 3 is "Second line". It returns nullptr when no item has that ID, including before the scene
    // is built.
    OfdGraphicsText* Line(int objectId) const
    {
        QList<OfdGraphicsText*> texts;
        scene->GetAllGraphicsText(texts);
        for (OfdGraphicsText* text : texts) {
            if (text->GetItemIdRef() == objectId)
                return text;
        }
        return nullptr;
    }

    // screenPos only matters to the hand-mode drag, whose signal reports screen positions and not
    // scene ones.
    void Send(QEvent::Type type, const QPointF& scenePos, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QPoint& screenPos = QPoint())
    {
        SceneMouse::Send(scene.data(), type, scenePos, button, modifiers, screenPos);
    }

    // Press, a move to the midpoint, a move to the end, then release, all with one button, so the
    // scene sees a drag in progress before it reaches its final point.
    void Drag(const QPointF& from, const QPointF& to, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::GraphicsSceneMousePress, from, button);
        Send(QEvent::GraphicsSceneMouseMove, (from + to) / 2, button);
        Send(QEvent::GraphicsSceneMouseMove, to, button);
        Send(QEvent::GraphicsSceneMouseRelease, to, button);
    }

    // Shared with the scene; tests may change its permissions or replace it outright.
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status;
    // Passed to the scene as the view's annotation tools; the select tests read which annotations
    // it holds as selected.
    OfdAnnotOpers opers;
    // Records the calls the scene hands to the page view, such as action scrolls and
    // copy-selection requests.
    TestPageContainer container;
    QScopedPointer<TestPageView> view;
    QScopedPointer<OfdPageScene> scene;
    // The last picture made by Paint, read by searchInk and selectInk.
    QImage image;
};

// Pixels of a highlight colour multiplied into white paper.
int highlightInk(const QImage& image, const QRectF& mm, const QColor& colour)
{
    // The picture is read at 4 pixels per millimetre: QRectF(10, 10, 80, 10) becomes QRect(40, 40,
    // 320, 40), and the loops, with bottom and right included, visit x 40 to 359 and y 40 to 79.
    const QRect area(int(mm.left() * 4), int(mm.top() * 4), int(mm.width() * 4), int(mm.height() * 4));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when each channel is within 9 of the colour's own channel, allowing
            // for small differences in blending.
            if (qAbs(c.red() - colour.red()) < 10 && qAbs(c.green() - colour.green()) < 10
                && qAbs(c.blue() - colour.blue()) < 10)
                ++count;
        }
    }
    return count;
}

int searchInk(const QImage& image, const QRectF& mm)
{
    // The colour a search hit leaves on white paper.
    return highlightInk(image, mm, QColor(255, 150, 50));
}

int selectInk(const QImage& image, const QRectF& mm)
{
    // The colour a text selection leaves on white paper.
    return highlightInk(image, mm, QColor(8, 120, 215));
}

} // namespace

// QTest runs each private slot as a test; every slot ending in _data supplies the rows for the
// slot of the same name.
class TestPageSceneText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dragInTextModeSelectsAndCopiesTheLine();
    void newSelectionDropsTheOldLine();
    void pageCopiesInReadingOrder_data();
    void pageCopiesInReadingOrder();
    void pageNeverShownIsPaintedForCopy();
    void hiddenTextIsNeitherSelectedNorCopied();
    void searchMarksHitsIgnoringCase();
    void searchAskedBeforeFirstPaintRunsAfterIt();
    void emptySearchClearsHits();
    void searchFindsEveryLineOfAnObject_data();
    void searchFindsEveryLineOfAnObject();
    void handModeRunsClickActions();
    void handModeDragMovesThePage();
    void contextMenuOffersCopySelectionOnlyWithSelection();
    void contextMenuKeepsTheTextOfADocumentThatForbidsExport();
    void scenesOutsideTheReadingViewIgnoreTheMouse();
    void drawingModeWithoutAnnotationKindDoesNothing();
    void textMarkupAnnotationTakesTheBoxesUnderTheDrag();
    void selectModePicksTheNearestDrawnAnnotation_data();
    void selectModePicksTheNearestDrawnAnnotation();
    void ctrlPressTogglesWithoutMoving();
    void chineseSamplePageReadsInOrder();
};

void TestPageSceneText::initTestCase()
{
    OfdConvert::Init();
    // Glyph widths decide where characters fall and so which spots the drags and ink checks hit;
    // without the font, the run stops here.
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // Lets QSignalSpy hold an OfdGraphicsAnnot* argument, which the markup test reads back from
    // SignalDrawAnnotEnd.
    qRegisterMetaType<OfdGraphicsAnnot*>();
}

void TestPageSceneText::dragInTextModeSelectsAndCopiesTheLine()
{
    Reading page;
    // Painting builds the scene and lays its text out, so the drag has characters to hit.
    page.Paint();
    QSignalSpy selecting(page.scene.data(), &OfdPageScene::SignalSelectPageText);
    // From 5 mm, before the line's start, to 95 mm, past its end, staying inside the first line's
    // height.
    page.Drag(pt(5, 13), pt(95, 15));
    // At least once, since the signal may be sent on each move of the drag.
    QVERIFY(selecting.count() >= 1);
    QVERIFY(page.Line(4)->IsTextSelect());
    QVERIFY(!page.Line(3)->IsTextSelect());
    QCOMPARE(page.scene->GetCopyText(), QStringLiteral("Hello World"));

    // The selection is painted over line 1 only.
    page.Paint();
    QVERIFY(selectInk(page.image, QRectF(10, 10, 80, 10)) > 0);
    QCOMPARE(selectInk(page.image, QRectF(10, 30, 80, 10)), 0);

    // "复制选中" goes to the page view, which copies every page's selection.
    page.scene->ActionCopySelectClick();
    // The scene does not copy by itself: the request reaches the container once.
    QCOMPARE(page.container.copySelectCount, 1);
}

void TestPageSceneText::newSelectionDropsTheOldLine()
{
    Reading page;
    page.Paint();
    page.Drag(pt(5, 13), pt(95, 15));
    // "Second" is six cells of 5 mm from 10 mm. The drag stops at 37 mm, inside its last cell (35
    // to 40 mm), which is still taken. The first line's selection is dropped.
    page.Drag(pt(5, 33), pt(37, 35));
    QVERIFY(!page.Line(4)->IsTextSelect());
    QCOMPARE(page.scene->GetCopyText(), QStringLiteral("Second"));
    // Below both lines, at 56 to 58 mm, the drag covers no character, which empties the selection.
    page.Drag(pt(5, 56), pt(6, 58));
    QVERIFY(page.scene->IsSelectTextEmpty());
    QCOMPARE(page.scene->GetCopyText(), QString());
}

void TestPageSceneText::pageCopiesInReadingOrder_data()
{
    QTest::addColumn<bool>("secondLineFirst");
    QTest::newRow("second line first in the file") << true;
    QTest::newRow("file in reading order") << false;
}

void TestPageSceneText::pageCopiesInReadingOrder()
{
    QFETCH(bool, secondLineFirst);
    Reading page(nullptr, secondLineFirst);
    page.Paint();
    // Lines are joined with CR LF in reading order.
    const QString expected = QStringLiteral("Hello World\r\nSecond line");
    // Both rows give the same text, so the order comes from the lines' positions and not from
    // their order in the file.
    QCOMPARE(page.scene->GetPageText(), expected);
    // Copying the page writes to the system clipboard itself, unlike copying a selection.
    page.scene->ActionCopyPageClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TestPageSceneText::pageNeverShownIsPaintedForCopy()
{
    // Neither built nor painted: copying builds it, which lays its text out.
    Reading page;
    // Nothing has painted it yet, so nothing has built it.
    QVERIFY(!page.scene->IsBuilt());
    QCOMPARE(page.scene->GetPageText(), QStringLiteral("Hello World\r\nSecond line"));
    QVERIFY(page.scene->IsTextLaidOut());

    // Built, never painted: a search finds its hits at once.
    Reading other;
    other.scene->TryCreateScene(true);
    QVERIFY(other.scene->IsTextLaidOut());
    other.scene->SearchText(QStringLiteral("line"));
    QVERIFY(!other.scene->GetSearchResult().isNull());
    // Only "Second line" holds "line", so there is one hit.
    QCOMPARE(other.scene->GetSearchResult()->items.size(), 1);
}

void TestPageSceneText::hiddenTextIsNeitherSelectedNorCopied()
{
    Reading page;
    // Line 2 hidden by its own setting; line 1 shown.
    page.document = TextPageFixture::Open(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Content><ofd:Layer ID=\"2\">")
         + TextPageFixture::Line(3, 30, QStringLiteral("Second line"), QStringLiteral("Visible=\"false\""))
         + TextPageFixture::Line(4, 10, QStringLiteral("Hello World")) + QStringLiteral("</ofd:Layer></ofd:Content>")});
    // The scene was given the two-line document by Reading; it takes the new one here, before the
    // first paint builds anything.
    page.scene->SetFileMange(page.document);
    page.Paint();
    QVERIFY(page.scene->IsTextLaidOut());
    QCOMPARE(page.scene->GetPageText(), QStringLiteral("Hello World"));
    // The drag spans both lines' heights, from 5 to 40 mm, yet only the shown line is copied.
    page.Drag(pt(5, 5), pt(95, 40));
    QCOMPARE(page.scene->GetCopyText(), QStringLiteral("Hello World"));
    page.scene->SearchText(QStringLiteral("line"));
    // The only line holding "line" is hidden, so the search finds nothing.
    QCOMPARE(page.scene->GetSearchResult()->items.size(), 0);
}

void TestPageSceneText::searchMarksHitsIgnoringCase()
{
    Reading page;
    page.Paint();
    // No search has been made yet, so no part of the page carries the search colour.
    QCOMPARE(searchInk(page.image, QRectF(10, 10, 80, 40)), 0);
    // Asked in capitals, the search still finds the lower-case word, and the hit boxes carry the
    // page's own characters.
    page.scene->SearchText(QStringLiteral("WORLD"));
    const QSharedPointer<OfdTextSearchResult> result = page.scene->GetSearchResult();
    QVERIFY(!result.isNull());
    QCOMPARE(result->items.size(), 1);
    QString hit;
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : result->items.first()->hitBoxes)
        hit += box->text;
    QCOMPARE(hit, QStringLiteral("World"));

    page.Paint();
    // "World" starts at the seventh cell (40 mm from the line's start).
    QVERIFY(searchInk(page.image, QRectF(51, 11, 20, 6)) > 0);
    // The band before 39 mm holds "Hello " and stays clear, so only the hit is marked.
    QCOMPARE(searchInk(page.image, QRectF(10, 11, 29, 6)), 0);
    QCOMPARE(searchInk(page.image, QRectF(10, 30, 80, 10)), 0);
}

void TestPageSceneText::searchAskedBeforeFirstPaintRunsAfterIt()
{
    // Asked before the page is built, the search runs as the build lays
    // the text out.
    Reading page;
    page.scene->SearchText(QStringLiteral("second"));
    // Before a build there is no laid-out text, so the search is kept and no result exists yet.
    QVERIFY(page.scene->GetSearchResult().isNull());
    page.scene->TryCreateScene(true);
    QVERIFY(!page.scene->GetSearchResult().isNull());
    QCOMPARE(page.scene->GetSearchResult()->items.size(), 1);
    page.Paint();
    // The mark lands on the second line, inside the first six cells that hold "Second".
    QVERIFY(searchInk(page.image, QRectF(10, 31, 30, 6)) > 0);
}

void TestPageSceneText::emptySearchClearsHits()
{
    Reading page;
    page.Paint();
    page.scene->SearchText(QStringLiteral("l"));
    // "l" is found four times: twice in "Hello", once in "World" and once in "line". There is one
    // item per hit, not one per line.
    QCOMPARE(page.scene->GetSearchResult()->items.size(), 4);
    page.scene->SearchText(QString());
    // An empty search drops the result entirely, rather than leaving an empty one.
    QVERIFY(page.scene->GetSearchResult().isNull());
    page.Paint();
    QCOMPARE(searchInk(page.image, QRectF(10, 10, 80, 40)), 0);
}

void TestPageSceneText::searchFindsEveryLineOfAnObject_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("spacing");
    // Lines closer than their characters are high: each character's box
    // reaches into the line above.
    QTest::newRow("lines as high as their spacing") << 4.0 << 4.0;
    QTest::newRow("lines closer than their height") << 5.0 << 4.0;
    QTest::newRow("lines apart") << 4.0 << 8.0;
}

void TestPageSceneText::searchFindsEveryLineOfAnObject()
{
    QFETCH(double, size);
    QFETCH(double, spacing);
    // One object of three lines; beside its second line a word of its own,
    // larger, reaching up into the first line's height.
    const QStringList lines = {QStringLiteral("ALPHA11"), QStringLiteral("BRAVO22"), QStringLiteral("第三行文字")};
    Reading page;
    // The .arg calls fill in the markers in order: %1 gets the object's lines, %2 gets the word's
    // size (1.4 times the lines' size, also used as its advance per glyph), and %3 gets its
    // baseline at 5 plus the spacing. For size 4 and spacing 4 the word is 5.6 high with its
    // baseline at 9.
    page.document = TextPageFixture::Open(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 120 60</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Content><ofd:Layer ID=\"2\">%1"
                        "<ofd:TextObject ID=\"4\" Boundary=\"60 10 60 40\" Font=\"5\" Size=\"%2\">"
                        "<ofd:TextCode X=\"2\" Y=\"%3\" DeltaX=\"g 3 %2\">ZULU</ofd:TextCode></ofd:TextObject>"
                        "</ofd:Layer></ofd:Content>")
             .arg(TextPageFixture::LinesOfOneObject(lines, size, spacing))
             .arg(size * 1.4)
             .arg(5 + spacing)});
    page.scene->SetFileMange(page.document);
    page.Paint();
    // Search finds what the page's text shows: its lines, each line of the
    // object and the word, and what runs across a line end. It reads the
    // characters alone, without the space that copying puts between the
    // word and the line it stands apart from.
    const QStringList shown =
        page.scene->GetPageText().remove(QLatin1Char(' ')).split(QStringLiteral("\r\n"));
    // Three lines, whatever the row: the word joins the object's second line and does not make a
    // line of its own.
    QCOMPARE(shown.size(), 3);
    // "zulu" is asked in lower case to find "ZULU", and "PHA" is a piece from inside "ALPHA11".
    QStringList words = shown + lines + QStringList{QStringLiteral("zulu"), QStringLiteral("PHA")};
    for (int k = 0; k + 1 < shown.size(); ++k)
        words << shown.at(k).right(2) + shown.at(k + 1).left(2);
    for (const QString& word : qAsConst(words)) {
        page.scene->SearchText(word);
        const QSharedPointer<OfdTextSearchResult> result = page.scene->GetSearchResult();
        QVERIFY(!result.isNull());
        // Exactly one hit each, so no word is found twice, for instance once in the object and
        // once in an overlapping line, and none is missed.
        QVERIFY2(result->items.size() == 1, qPrintable(word));
        QString hit;
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : result->items.first()->hitBoxes)
            hit += box->text;
        // Compared in lower case because "zulu" is asked in lower case while the page holds
        // "ZULU".
        QCOMPARE(hit.toLower(), word.toLower());
    }
}

void TestPageSceneText::handModeRunsClickActions()
{
    Reading page;
    page.Paint();
    page.status->SetOfdViewType(OfdViewType_Hand);
    page.Send(QEvent::GraphicsSceneMouseMove, pt(20, 50), Qt::NoButton);
    // The spot at 20, 50 mm carries a click action, so hovering it in hand mode shows the link
    // cursor.
    QVERIFY(page.view->linkCursor);
    page.Send(QEvent::GraphicsSceneMousePress, pt(20, 50), Qt::LeftButton);
    page.Send(QEvent::GraphicsSceneMouseRelease, pt(20, 50), Qt::LeftButton);
    // The release runs the action once; the last number in the call the container records is 5 mm
    // in scene pixels, rounded.
    QCOMPARE(page.container.calls, QStringList{QStringLiteral("scroll 2 0 %1").arg(qRound(px(5)))});

    // Text has no action; nor does an empty spot.
    page.Send(QEvent::GraphicsSceneMouseMove, pt(60, 14), Qt::NoButton);
    QVERIFY(!page.view->linkCursor);
    page.Send(QEvent::GraphicsSceneMousePress, pt(60, 14), Qt::LeftButton);
    // A press on the text and a press on an empty corner; neither adds a call.
    page.Send(QEvent::GraphicsSceneMousePress, pt(95, 58), Qt::LeftButton);
    QCOMPARE(page.container.calls.size(), 1);

    // In text mode a press on the square runs nothing.
    page.status->SetOfdViewType(OfdViewType_Text);
    // The action spot ignores presses outside hand mode.
    page.Send(QEvent::GraphicsSceneMousePress, pt(20, 50), Qt::LeftButton);
    QCOMPARE(page.container.calls.size(), 1);
}

void TestPageSceneText::handModeDragMovesThePage()
{
    Reading page;
    page.Paint();
    page.status->SetOfdViewType(OfdViewType_Hand);
    QSignalSpy moves(page.scene.data(), &OfdPageScene::SignalMouseDragMove);
    // Scene positions differ from screen positions here, so the signal is seen to carry the screen
    // ones.
    page.Send(QEvent::GraphicsSceneMousePress, pt(50, 50), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    page.Send(QEvent::GraphicsSceneMouseMove, pt(40, 30), Qt::LeftButton, Qt::NoModifier, QPoint(90, 80));
    QCOMPARE(moves.count(), 1);
    // The signal gives the press's screen position and the move's screen position.
    QCOMPARE(moves.first().at(0).toPointF(), QPointF(100, 100));
    QCOMPARE(moves.first().at(1).toPointF(), QPointF(90, 80));
    // The drag crosses the second line's height, at 30 mm, yet selects nothing in hand mode.
    QVERIFY(page.scene->IsSelectTextEmpty());
}

void TestPageSceneText::contextMenuOffersCopySelectionOnlyWithSelection()
{
    Reading page;
    page.Paint();
    QSignalSpy copyDoc(page.scene.data(), &OfdPageScene::SignalCopyDoc);
    // A right click on an empty spot opens the page menu.
    page.Send(QEvent::GraphicsSceneMousePress, pt(50, 50), Qt::RightButton);
    page.Send(QEvent::GraphicsSceneMouseRelease, pt(50, 50), Qt::RightButton);
    QMenu* menu = SceneMouse::OpenMenu();
    QVERIFY(menu != nullptr);
    // With no selection there are two entries; the selection entry appears only once something is
    // selected.
    QCOMPARE(SceneMouse::MenuTexts(menu), (QStringList{QStringLiteral("复制本页"), QStringLiteral("复制文档")}));
    // The second entry copies the document through SignalCopyDoc rather than doing the copy in the
    // scene.
    menu->actions().at(1)->trigger();
    QCOMPARE(copyDoc.count(), 1);
    // Closing the menu lets the next OpenMenu find the new one.
    SceneMouse::CloseMenus();

    page.Drag(pt(5, 13), pt(95, 15));
    page.Send(QEvent::GraphicsSceneMousePress, pt(50, 50), Qt::RightButton);
    page.Send(QEvent::GraphicsSceneMouseRelease, pt(50, 50), Qt::RightButton);
    menu = SceneMouse::OpenMenu();
    QVERIFY(menu != nullptr);
    // The selection entry comes first, ahead of the two entries that are always there.
    QCOMPARE(SceneMouse::MenuTexts(menu), (QStringList{QStringLiteral("复制选中"), QStringLiteral("复制本页"),
                                          QStringLiteral("复制文档")}));
    SceneMouse::CloseMenus();
}

// A document that forbids export keeps its whole text in: the page and the
// document are not copied, a selection still is.
void TestPageSceneText::contextMenuKeepsTheTextOfADocumentThatForbidsExport()
{
    Reading page;
    page.Paint();
    // Set after the first paint, directly on the document's permissions; the menu built later
    // follows it.
    page.document->GetPermissions()->exportable = false;
    QSignalSpy copyDoc(page.scene.data(), &OfdPageScene::SignalCopyDoc);
    // A known text on the clipboard shows whether anything is written to it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    page.Drag(pt(5, 13), pt(95, 15));
    page.Send(QEvent::GraphicsSceneMousePress, pt(50, 50), Qt::RightButton);
    page.Send(QEvent::GraphicsSceneMouseRelease, pt(50, 50), Qt::RightButton);
    QMenu* menu = SceneMouse::OpenMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(SceneMouse::MenuTexts(menu), (QStringList{QStringLiteral("复制选中"), QStringLiteral("复制本页"),
                                          QStringLiteral("复制文档")}));
    const QList<QAction*> actions = menu->actions();
    QVERIFY(actions.at(0)->isEnabled());
    // Copying the page and copying the document are both shown but disabled.
    QVERIFY(!actions.at(1)->isEnabled());
    QVERIFY(!actions.at(2)->isEnabled());
    // A disabled entry does nothing, whatever reaches it.
    actions.at(1)->trigger();
    actions.at(2)->trigger();
    QCOMPARE(copyDoc.count(), 0);
    // The clipboard still holds "before", so the page copy wrote nothing.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    actions.at(0)->trigger();
    // The selection is still copied through the container.
    QCOMPARE(page.container.copySelectCount, 1);
    SceneMouse::CloseMenus();
}

void TestPageSceneText::scenesOutsideTheReadingViewIgnoreTheMouse()
{
    // A thumbnail or off-screen page: the widget is not kept, nothing is
    // selected or run.
    Reading page;
    TestPageView offScreen(&page.container, PageViewType_OffScreen);
    OfdPageScene scene;
    scene.SetFileMange(page.document);
    scene.SetPageId(1);
    scene.SetViewStatus(page.status);
    scene.SetFormOfdPage(&offScreen, &page.opers);
    // The scene does not keep an off-screen view, so it has no page view to send mouse work to.
    QVERIFY(scene.GetFormOfdPage() == nullptr);
    // Rendered, so its text is laid out: an empty selection below cannot come from missing text.
    OfdPageRender::RenderImage(scene, PagePixels::Param());
    SceneMouse::Send(&scene, QEvent::GraphicsSceneMousePress, pt(5, 13), Qt::LeftButton);
    SceneMouse::Send(&scene, QEvent::GraphicsSceneMouseMove, pt(95, 15), Qt::LeftButton);
    QVERIFY(scene.IsSelectTextEmpty());
    // The press is not even recorded, so the following move cannot start a drag.
    QVERIFY(!scene.GetMouseMoveRecord()->pressed);
}

void TestPageSceneText::drawingModeWithoutAnnotationKindDoesNothing()
{
    // A scene shown without the view's annotation tools makes no item.
    Reading page;
    // No annotation tools are given, though the view is.
    page.scene->SetFormOfdPage(page.view.data(), nullptr);
    page.Paint();
    page.status->SetOfdViewType(OfdViewType_AnnotRect);
    QSignalSpy changed(page.scene.data(), &OfdPageScene::SignalAnnotChanged);
    page.Drag(pt(20, 20), pt(40, 40));
    // A double-click, which may end some drawings, makes nothing either.
    page.Send(QEvent::GraphicsSceneMouseDoubleClick, pt(40, 40), Qt::LeftButton);
    QVERIFY(page.scene->GetAnnotBeingDrawn() == nullptr);
    QVERIFY(page.scene->GetLayerManage()->GetNewAnnots().isEmpty());
    // Nothing marks the file as changed, nor is any change signal sent.
    QVERIFY(!page.status->IsFileModify());
    QCOMPARE(changed.count(), 0);
}

void TestPageSceneText::textMarkupAnnotationTakesTheBoxesUnderTheDrag()
{
    Reading page(new DrawingScene);
    page.Paint();
    page.status->SetOfdViewType(OfdViewType_AnnotHighlight);
    QSignalSpy ended(page.scene.data(), &OfdPageScene::SignalDrawAnnotEnd);
    QSignalSpy changed(page.scene.data(), &OfdPageScene::SignalAnnotChanged);
    // The annotation made by the press is expected to carry the ID one past the value CreateNextId
    // returns here.
    const int nextId = page.document->CreateNextId() + 1;

    // The press, 1 mm before "Hello", creates the annotation at once: it is in the scene, marked
    // as owned by it, and the file is marked as changed.
    page.Send(QEvent::GraphicsSceneMousePress, pt(9, 13), Qt::LeftButton);
    // The cast holds because DrawingScene makes only DrawnAnnot items.
    DrawnAnnot* annot = static_cast<DrawnAnnot*>(page.scene->GetAnnotBeingDrawn());
    QVERIFY(annot != nullptr);
    QCOMPARE(annot->GetAnnotType(), int(AnnotType_Highlight));
    QCOMPARE(annot->GetId(), nextId);
    QVERIFY(annot->GetOwnerScene() == page.scene.data());
    QVERIFY(annot->scene() == page.scene.data());
    QVERIFY(page.status->IsFileModify());
    QCOMPARE(changed.count(), 1);

    // "Hello" is five cells of 5 mm from 10 mm.
    page.Send(QEvent::GraphicsSceneMouseMove, pt(33, 15), Qt::LeftButton);
    QCOMPARE(annot->textRects.size(), 5);
    for (const QRectF& rect : annot->textRects)
        QVERIFY(rect.left() >= px(10) - 1 && rect.right() <= px(35) + 1);

    page.Send(QEvent::GraphicsSceneMouseRelease, pt(33, 15), Qt::LeftButton);
    // The release ends the drawing; the signal's second argument is the finished annotation.
    QCOMPARE(ended.count(), 1);
    QVERIFY(ended.first().at(1).value<OfdGraphicsAnnot*>() == annot);
    QVERIFY(page.scene->GetAnnotBeingDrawn() == nullptr);
    // Once finished, it moves to the layer's new annotations, and no annotation is being drawn.
    QCOMPARE(page.scene->GetLayerManage()->GetNewAnnots(), QList<OfdGraphicsAnnot*>{annot});
}

void TestPageSceneText::selectModePicksTheNearestDrawnAnnotation_data()
{
    QTest::addColumn<QList<double> >("distances");
    QTest::addColumn<int>("selected");
    // On equal distances, the one added first wins.
    QTest::newRow("tie: the earlier one") << QList<double>{3, 3} << 0;
    QTest::newRow("the nearer one") << QList<double>{5, 2} << 1;
    // A distance of exactly 8 still picks; 8.5 does not.
    QTest::newRow("exactly 8") << QList<double>{8} << 0;
    QTest::newRow("beyond 8") << QList<double>{8.5} << -1;
    QTest::newRow("none drawn") << QList<double>{} << -1;
}

// Every annotation reports a fixed distance, so the pressed spot does not matter, only the listed
// distances.
void TestPageSceneText::selectModePicksTheNearestDrawnAnnotation()
{
    QFETCH(QList<double>, distances);
    QFETCH(int, selected);
    Reading page;
    page.Paint();
    QList<DrawnAnnot*> annots;
    for (double distance : distances) {
        DrawnAnnot* annot = new DrawnAnnot(AnnotType_Rect, distance);
        annot->SetOper(&page.opers);
        // Added straight to the layer, as though drawn earlier, with the same opers the scene
        // uses.
        page.scene->GetLayerManage()->AddNewAnnot(annot);
        annots << annot;
    }
    page.status->SetOfdViewType(OfdViewType_SelectAnnot);
    page.Send(QEvent::GraphicsSceneMousePress, pt(50, 50), Qt::LeftButton);
    for (int i = 0; i < annots.size(); ++i)
        QCOMPARE(page.opers.isSelect(annots.at(i)), i == selected);
    if (selected < 0)
        QVERIFY(page.opers.GetSelection().isEmpty());
}

void TestPageSceneText::ctrlPressTogglesWithoutMoving()
{
    Reading page;
    page.Paint();
    DrawnAnnot* annot = new DrawnAnnot(AnnotType_Rect, 1);
    annot->SetOper(&page.opers);
    // The scene is recorded as the owner here, unlike in the pick test, which never moves what it
    // selects.
    annot->SetOwnerScene(page.scene.data());
    page.scene->GetLayerManage()->AddNewAnnot(annot);
    page.status->SetOfdViewType(OfdViewType_SelectAnnot);

    // A plain press selects and drags it.
    page.Send(QEvent::GraphicsSceneMousePress, pt(10, 10), Qt::LeftButton);
    QVERIFY(page.opers.isSelect(annot));
    page.Send(QEvent::GraphicsSceneMouseMove, pt(20, 15), Qt::LeftButton);
    page.Send(QEvent::GraphicsSceneMouseRelease, pt(20, 15), Qt::LeftButton);
    const QPointF moved = annot->pos();
    // The plain press and drag moved it away from its starting position.
    QVERIFY(moved != QPointF());

    // Ctrl deselects it; the following drag moves nothing.
    page.Send(QEvent::GraphicsSceneMousePress, pt(20, 15), Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(!page.opers.isSelect(annot));
    page.Send(QEvent::GraphicsSceneMouseMove, pt(40, 40), Qt::LeftButton);
    // With nothing selected, the drag leaves the position where the earlier drag put it.
    QCOMPARE(annot->pos(), moved);
}

void TestPageSceneText::chineseSamplePageReadsInOrder()
{
    TAVRO_REQUIRE_SAMPLES();
    const QString path = TestPaths::SampleFile(QStringLiteral("easyofd-rust/ofdrw_gen/gen_03_complex_text.ofd"));
    QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(path);
    QVERIFY(!document.isNull());
    OfdPageScene scene;
    scene.SetFileMange(document);
    // The first page's ID, from index 0; the scene is neither painted nor built, and GetPageText
    // builds it as needed.
    scene.SetPageId(document->GetPageId(0));
    const QStringList lines = scene.GetPageText().split(QStringLiteral("\r\n"));
    // On failure, the lines read so far are shown joined by "|".
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('|'))));
    // Three objects on the first line, three on the second, read left to
    // right and top to bottom.
    QCOMPARE(lines.at(0), QStringLiteral("粗体文字 斜体文字 下划线"));
    QCOMPARE(lines.at(1), QStringLiteral("文字 红色文字 蓝色粗体"));
}

QTEST_MAIN(TestPageSceneText)
#include "tst_pagescenetext.moc"
