// Seal previews on page scenes: where they start, how far they can be
// dragged, keyword seals centred on their word, linked moves and group
// deletions across the pages of a tab, and the mouse and menu around them.

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdparam.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "ofd/render/qtimagehelper.h"
#include "sign/oessealinfo.h"
#include "sign/ofdgraphicsnewseal.h"
#include "sign/ofdpagesealpreviews.h"
#include "support/pagepixels.h"
#include "support/scenemouse.h"
#include "support/testpageview.h"
#include "support/textpagefixture.h"
#include "view/ofdviewstatus.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QtTest>

namespace {

// Positions are stored in millimetres while scene geometry and mouse events are in pixels, so
// expected values are converted here before comparing.
double px(double mm)
{
    return OfdConvert::OfdMMToPixel(mm);
}

// A solid 40 × 40 pixel picture encoded to bytes; its pixel size is unrelated to the seal's width
// and height, which are given in millimetres.
QByteArray redPicture()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    return QtImageHelper::ImageToBuffer(image);
}

// Each call builds a new seal and a new position, so configs never share state. The type selects
// the placement: 0 free, 1–4 riding on the left, top, right or bottom edge, 5 keyword. The
// defaults give a 20 × 10 mm seal.
QSharedPointer<OES_SealConfig> sealConfig(int type, const QString& group = QString(), bool link = false,
                                          int width = 20, int height = 10, const QString& keyword = QString())
{
    QSharedPointer<OES_SealInfoEx> seal(new OES_SealInfoEx);
    seal->sealId = QStringLiteral("id001");
    seal->sealName = QStringLiteral("样章单位");
    seal->pictureType = QStringLiteral("png");
    seal->pictureData = redPicture();
    seal->width = width;
    seal->height = height;
    QSharedPointer<OES_SealConfig> config(new OES_SealConfig);
    config->seal = seal;
    config->position.reset(new OES_SealPosition);
    config->position->type = type;
    config->position->groupId = group;
    config->position->link = link;
    config->position->searchText = keyword;
    return config;
}

// The pages of one tab (100 × 60 mm each, two lines of text), each scene
// in a reading view, all of them known to one container.
class Tab
{
public:
    // One view status is shared by every scene. Scenes are appended in page order, so
    // container.scenes index i is document page i. Each scene gets its own TestPageView, parented
    // to the container.
    explicit Tab(int pageCount = 1)
    {
        QStringList pages;
        for (int i = 0; i < pageCount; ++i)
            pages << TextPageFixture::TwoLines();
        document = TextPageFixture::Open(pages);
        status.reset(new OfdViewStatus);
        for (int i = 0; i < pageCount; ++i) {
            views << new TestPageView(&container);
            OfdPageScene* scene = new OfdPageScene;
            scene->SetFileMange(document);
            scene->SetPageId(document->GetPageId(i));
            scene->SetViewStatus(status);
            scene->SetFormOfdPage(views.last(), nullptr);
            container.scenes << scene;
        }
    }
    // The scenes are deleted before the views they were attached to.
    ~Tab()
    {
        qDeleteAll(container.scenes);
        qDeleteAll(views);
    }

    OfdPageScene* Page(int index) const { return container.scenes.at(index); }
    // Rendering each scene once is what places pending previews: AddSeal leaves a free or riding
    // position unplaced until the first paint.
    void PaintAll()
    {
        for (OfdPageScene* scene : container.scenes)
            OfdPageRender::RenderImage(*scene, PagePixels::Param());
    }
    // Previews are listed in the order they were added to the page; at() asserts on an index out
    // of range.
    OfdGraphicsNewSeal* Preview(int page, int index = 0) const
    {
        return OfdPageSealPreviews::GetSealPreviews(Page(page)).at(index);
    }

    void Send(int page, QEvent::Type type, const QPointF& scenePos, Qt::MouseButton button)
    {
        SceneMouse::Send(Page(page), type, scenePos, button);
    }

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status;
    TestPageContainer container;
    QList<TestPageView*> views;
};

// Top-left of the seal in millimetres, read from its position, whereas GetSealRect returns pixels.
QPointF corner(OfdGraphicsNewSeal* preview)
{
    const QSharedPointer<OES_SealPosition> position = preview->GetSealConfig()->position;
    return QPointF(position->x, position->y);
}

} // namespace

class TestOfdGraphicsNewSeal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstPlaceFollowsTheType_data();
    void firstPlaceFollowsTheType();
    void dragKeepsTheSealOnThePage();
    void ridingSealStaysOnItsEdge();
    void keywordSealIsCentredOnTheWord();
    void keywordSealsForEveryOccurrence();
    void keywordConfigHalvesWholeMillimetres();
    void previewPlacedBeforeBuildingLiesOnTop();
    void linkedMoveMovesTheGroupOnEveryPage();
    void deletingAGroupRemovesOnlyThatGroup();
    void mousePressOnAPreviewDragsItNotTheText();
    void previewWithoutPictureLeavesThePageToTheMouse();
    void previewMenu_data();
    void previewMenu();
};

// The keyword and selection tests measure text laid out in this font, so the expected word
// positions hold only with DejaVu Sans.
void TestOfdGraphicsNewSeal::initTestCase()
{
    OfdConvert::Init();
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestOfdGraphicsNewSeal::firstPlaceFollowsTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Expected corners are worked in pixels, each size truncated to a whole pixel before halving,
    // and compared exactly at the end of the test. In millimetres: free is ((100 − 20) / 2, (60 −
    // 10) / 2) = (40, 25), left edge (0, 25), top (40, 0), right (80, 25) and bottom (40, 50).
    const int W = int(px(100)), H = int(px(60)), w = int(px(20)), h = int(px(10));
    QTest::newRow("free: centred") << 0 << (W - w) / 2 << (H - h) / 2;
    QTest::newRow("left edge") << 1 << 0 << (H - h) / 2;
    QTest::newRow("top edge") << 2 << (W - w) / 2 << 0;
    QTest::newRow("right edge") << 3 << W - w << (H - h) / 2;
    QTest::newRow("bottom edge") << 4 << (W - w) / 2 << H - h;
}

void TestOfdGraphicsNewSeal::firstPlaceFollowsTheType()
{
    QFETCH(int, type);
    QFETCH(int, x);
    QFETCH(int, y);
    Tab tab;
    // The position records a one-based page number and the page size in millimetres, but stays
    // unplaced until the scene is painted.
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(type));
    const QSharedPointer<OES_SealPosition> position = tab.Preview(0)->GetSealConfig()->position;
    QCOMPARE(position->page, 1);
    QCOMPARE(position->pageWidth, 100.0f);
    QCOMPARE(position->pageHeight, 60.0f);
    QVERIFY(!position->placed);
    tab.PaintAll();
    QVERIFY(position->placed);
    QCOMPARE(px(position->x), double(x));
    QCOMPARE(px(position->y), double(y));
}

void TestOfdGraphicsNewSeal::dragKeepsTheSealOnThePage()
{
    Tab tab;
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(0, QString(), false, 40, 40));
    tab.PaintAll();
    OfdGraphicsNewSeal* preview = tab.Preview(0);
    const double w = px(40), W = px(100), H = px(60);
    // A free seal may be dragged almost off the page: it stops with 20 pixels of it still on the
    // page. Its right edge x + w is then 20 pixels, and likewise its bottom edge, because this
    // seal is 40 mm square.
    preview->MoveSeal(-5000, -5000);
    QVERIFY(qAbs(px(corner(preview).x()) + w - 20) < 1e-3);
    QVERIFY(qAbs(px(corner(preview).y()) + w - 20) < 1e-3);
    // Dragged far the other way, its left edge stops 20 pixels before the page's right edge, and
    // likewise at the bottom.
    preview->MoveSeal(10000, 10000);
    QVERIFY(qAbs(px(corner(preview).x()) - (W - 20)) < 1e-3);
    QVERIFY(qAbs(px(corner(preview).y()) - (H - 20)) < 1e-3);
    QCOMPARE(preview->GetSealRect().topLeft(), QPointF(px(corner(preview).x()), px(corner(preview).y())));
}

void TestOfdGraphicsNewSeal::ridingSealStaysOnItsEdge()
{
    Tab tab;
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(3));
    tab.PaintAll();
    OfdGraphicsNewSeal* preview = tab.Preview(0);
    // A right-edge seal keeps x pinned at the page width minus its width (80 mm) and follows the
    // drag only vertically.
    const double y = px(corner(preview).y());
    preview->MoveSeal(-50, 30);
    QVERIFY(qAbs(px(corner(preview).x()) - (px(100) - px(20))) < 1e-3);
    QVERIFY(qAbs(px(corner(preview).y()) - (y + 30)) < 1e-3);
    // Along its edge it stays on the page whole, as its strip on the page
    // is signed.
    preview->MoveSeal(0, 10000);
    QVERIFY(qAbs(px(corner(preview).y()) - (px(60) - px(10))) < 1e-3);
    preview->MoveSeal(0, -10000);
    QVERIFY(qAbs(corner(preview).y()) < 1e-3);
    // A seal longer than the edge stays centred on it.
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(1, QString(), false, 20, 80));
    tab.PaintAll();
    OfdGraphicsNewSeal* tall = tab.Preview(0, 1);
    tall->MoveSeal(5, 25);
    QVERIFY(qAbs(corner(tall).x()) < 1e-3);
    QVERIFY2(qAbs(corner(tall).y() + 10) < 1e-3, qPrintable(QString::number(corner(tall).y())));
}

void TestOfdGraphicsNewSeal::keywordSealIsCentredOnTheWord()
{
    // The page was never shown: placing the keyword paints it first.
    Tab tab;
    // Adding a keyword seal searches the page and creates one preview for each hit.
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(5, QStringLiteral("g1"), false, 20, 10, QStringLiteral("WORLD")));
    QCOMPARE(OfdPageSealPreviews::GetSealPreviews(tab.Page(0)).size(), 1);
    const QSharedPointer<OfdTextSearchResult> hits = tab.Page(0)->GetSearchResult();
    QVERIFY(!hits.isNull());
    QCOMPARE(hits->items.size(), 1);
    QRectF word;
    QString text;
    // Hit boxes are in scene pixels and the search matches "WORLD" against "World", so case is
    // ignored.
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : hits->items.first()->hitBoxes) {
        word = word.united(box->sceneRect);
        text += box->text;
    }
    QCOMPARE(text, QStringLiteral("World"));
    // "World" fills the cells from 40 to 65 mm of the line at 10 mm.
    const QPointF centre = OfdConvert::OfdPixelToMM(word.center());
    QVERIFY2(qAbs(centre.x() - 52.5) < 1.5, qPrintable(QString::number(centre.x())));
    QVERIFY2(centre.y() > 11 && centre.y() < 18, qPrintable(QString::number(centre.y())));

    const QSharedPointer<OES_SealPosition> position = tab.Preview(0)->GetSealConfig()->position;
    QVERIFY(position->placed);
    QCOMPARE(position->page, 1);
    QCOMPARE(position->groupId, QStringLiteral("g1"));
    // The corner is the word's centre minus half the seal: about 52.5 − 10 = 42.5 mm across and
    // the centre's y minus 5 mm.
    QVERIFY(qAbs(position->x - (centre.x() - 10)) < 1e-6);
    QVERIFY(qAbs(position->y - (centre.y() - 5)) < 1e-6);

    // A word not on the page places nothing.
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(5, QStringLiteral("g2"), false, 20, 10, QStringLiteral("nowhere")));
    // With no hit, no preview is added and the count stays at one.
    QCOMPARE(OfdPageSealPreviews::GetSealPreviews(tab.Page(0)).size(), 1);
}

void TestOfdGraphicsNewSeal::keywordSealsForEveryOccurrence()
{
    // "o" twice in "Hello World" and once in "Second line".
    Tab tab;
    tab.PaintAll();
    // Three hits give three previews, listed in reading order, so the first two "o"s of one line
    // have increasing x.
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(5, QStringLiteral("g1"), false, 20, 10, QStringLiteral("o")));
    QCOMPARE(OfdPageSealPreviews::GetSealPreviews(tab.Page(0)).size(), 3);
    QList<double> xs;
    for (OfdGraphicsNewSeal* preview : OfdPageSealPreviews::GetSealPreviews(tab.Page(0)))
        xs << corner(preview).x();
    QVERIFY(xs.at(0) < xs.at(1));
    // Every preview has a position of its own, the seal is shared.
    QVERIFY(tab.Preview(0, 0)->GetSealConfig()->position != tab.Preview(0, 1)->GetSealConfig()->position);
    QVERIFY(tab.Preview(0, 0)->GetSealConfig()->seal == tab.Preview(0, 1)->GetSealConfig()->seal);
}

void TestOfdGraphicsNewSeal::keywordConfigHalvesWholeMillimetres()
{
    Tab tab;
    // The centre is given in pixels, at (100, 50) mm. Half the width is taken in whole
    // millimetres, so 40 and 41 both give 20, and the corner is (100 − 20, 50 − 20) = (80, 30).
    // The config is placed at once.
    const QPointF centre(px(100), px(50));
    for (int width : {40, 41}) {
        const QList<QSharedPointer<OES_SealConfig> > configs =
            OfdPageSealPreviews::CreateSealConfig(sealConfig(5, QString(), false, width, 40), {centre});
        QCOMPARE(configs.size(), 1);
        QVERIFY(qAbs(configs.first()->position->x - 80) < 1e-9);
        QVERIFY(qAbs(configs.first()->position->y - 30) < 1e-9);
        QVERIFY(configs.first()->position->placed);
    }
}

void TestOfdGraphicsNewSeal::previewPlacedBeforeBuildingLiesOnTop()
{
    Tab tab;
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(0));
    tab.PaintAll();
    // Page content built by the later paint does not cover a preview added earlier: the preview is
    // first in descending stacking order.
    QCOMPARE(tab.Page(0)->items(tab.Page(0)->sceneRect(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder).first(),
             static_cast<QGraphicsItem*>(tab.Preview(0)));
}

void TestOfdGraphicsNewSeal::linkedMoveMovesTheGroupOnEveryPage()
{
    // Every page carries a linked g1 seal, and page 2 also carries a g2 seal, which must not
    // follow g1's moves.
    Tab tab(3);
    for (int page = 0; page < 3; ++page)
        OfdPageSealPreviews::AddSeal(tab.Page(page), sealConfig(0, QStringLiteral("g1"), true));
    OfdPageSealPreviews::AddSeal(tab.Page(1), sealConfig(0, QStringLiteral("g2"), true));
    tab.PaintAll();
    const QPointF other = corner(tab.Preview(1, 1));

    // Moving page 1's g1 preview gives every linked g1 preview the same corner.
    tab.Preview(0)->MoveSeal(30, -20);
    const QPointF moved = corner(tab.Preview(0));
    QVERIFY(moved != other);
    QCOMPARE(corner(tab.Preview(1)), moved);
    QCOMPARE(corner(tab.Preview(2)), moved);
    QCOMPARE(corner(tab.Preview(1, 1)), other);

    // Unlinked, page 3 stays; page 1 still drives page 2.
    tab.Preview(2)->ActionLink();
    tab.Preview(0)->MoveSeal(-60, 10);
    QCOMPARE(corner(tab.Preview(1)), corner(tab.Preview(0)));
    QCOMPARE(corner(tab.Preview(2)), moved);
}

void TestOfdGraphicsNewSeal::deletingAGroupRemovesOnlyThatGroup()
{
    Tab tab(3);
    for (int page = 0; page < 3; ++page)
        OfdPageSealPreviews::AddSeal(tab.Page(page), sealConfig(0, QStringLiteral("g1"), true));
    OfdPageSealPreviews::AddSeal(tab.Page(1), sealConfig(0, QStringLiteral("g2"), true));
    // Page 3 also gets a seal with no group; at index 1 it must survive the group delete.
    OfdPageSealPreviews::AddSeal(tab.Page(2), sealConfig(0));
    tab.PaintAll();
    const QSharedPointer<OES_SealConfig> kept2 = tab.Preview(1, 1)->GetSealConfig();
    const QSharedPointer<OES_SealConfig> kept3 = tab.Preview(2, 1)->GetSealConfig();
    OfdGraphicsNewSeal* gone = tab.Preview(2, 0);

    // Deleting g1 from page 1 removes the g1 previews on every page of the tab. A removed preview
    // is taken off its scene and hidden, but the pointer stays valid.
    tab.Preview(0)->ActionDeleteGroupSeal();
    QVERIFY(OfdPageSealPreviews::GetSealPreviews(tab.Page(0)).isEmpty());
    QCOMPARE(OfdPageSealPreviews::GetSealConfigGroup(tab.Page(1))->configs, QList<QSharedPointer<OES_SealConfig> >{kept2});
    QCOMPARE(OfdPageSealPreviews::GetSealConfigGroup(tab.Page(2))->configs, QList<QSharedPointer<OES_SealConfig> >{kept3});
    QVERIFY(gone->scene() == nullptr);
    QVERIFY(!gone->isVisible());

    // Deleting one preview touches its own page only.
    tab.Preview(1)->ActionDeleteSeal();
    QVERIFY(OfdPageSealPreviews::GetSealConfigGroup(tab.Page(1))->configs.isEmpty());
    QCOMPARE(OfdPageSealPreviews::GetSealPreviews(tab.Page(2)).size(), 1);

    // All, on every page.
    OfdPageSealPreviews::AddSeal(tab.Page(1), sealConfig(0));
    // Deleting all from any page clears every page, including the seal just added to page 2.
    tab.Preview(2)->ActionDeleteAllSeal();
    for (int page = 0; page < 3; ++page)
        QVERIFY(OfdPageSealPreviews::GetSealPreviews(tab.Page(page)).isEmpty());
}

void TestOfdGraphicsNewSeal::mousePressOnAPreviewDragsItNotTheText()
{
    // A preview over "Hello": text mode, left button.
    Tab tab;
    // A keyword seal on "Hello" lies over the text, so a press on it could otherwise start a text
    // selection.
    OfdPageSealPreviews::AddSeal(tab.Page(0), sealConfig(5, QString(), false, 20, 10, QStringLiteral("Hello")));
    tab.PaintAll();
    OfdGraphicsNewSeal* preview = tab.Preview(0);
    const QPointF start = corner(preview);
    const QPointF grip = preview->GetSealRect().center();
    tab.Send(0, QEvent::GraphicsSceneMousePress, grip, Qt::LeftButton);
    // The press is taken by the preview, so the scene records no press of its own.
    QVERIFY(!tab.Page(0)->GetMouseMoveRecord()->pressed);
    tab.Send(0, QEvent::GraphicsSceneMouseMove, grip + QPointF(40, 20), Qt::LeftButton);
    tab.Send(0, QEvent::GraphicsSceneMouseRelease, grip + QPointF(40, 20), Qt::LeftButton);
    QVERIFY(tab.Page(0)->IsSelectTextEmpty());
    // The preview follows the drag pixel for pixel, and no text is selected.
    QVERIFY(qAbs(px(corner(preview).x()) - (px(start.x()) + 40)) < 1e-3);
    QVERIFY(qAbs(px(corner(preview).y()) - (px(start.y()) + 20)) < 1e-3);
}

void TestOfdGraphicsNewSeal::previewWithoutPictureLeavesThePageToTheMouse()
{
    Tab tab;
    // A picture that cannot be decoded still yields a preview, but one without a picture.
    QSharedPointer<OES_SealConfig> broken = sealConfig(5, QString(), false, 20, 10, QStringLiteral("Hello"));
    broken->seal->pictureData = QByteArray("not a picture");
    OfdPageSealPreviews::AddSeal(tab.Page(0), broken);
    tab.PaintAll();
    QCOMPARE(OfdPageSealPreviews::GetSealPreviews(tab.Page(0)).size(), 1);
    QVERIFY(!tab.Preview(0)->HasPicture());
    // A drag from 5 to 95 mm along the first line passes through that preview and selects the page
    // text.
    tab.Send(0, QEvent::GraphicsSceneMousePress, QPointF(px(5), px(13)), Qt::LeftButton);
    tab.Send(0, QEvent::GraphicsSceneMouseMove, QPointF(px(95), px(15)), Qt::LeftButton);
    tab.Send(0, QEvent::GraphicsSceneMouseRelease, QPointF(px(95), px(15)), Qt::LeftButton);
    QCOMPARE(tab.Page(0)->GetCopyText(), QStringLiteral("Hello World"));
}

void TestOfdGraphicsNewSeal::previewMenu_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("entries");
    const QString link = QStringLiteral("联动"), sign = QStringLiteral("执行签章"), one = QStringLiteral("删除当前印章"),
                  group = QStringLiteral("删除本组印章"), all = QStringLiteral("删除所有印章");
    // QString() marks a separator. Linking appears only for a grouped free seal. Deleting the
    // group appears for grouped free and keyword seals but not for riding ones, and never for a
    // seal without a group.
    QTest::newRow("free, grouped") << 0 << QStringLiteral("g1") << QStringList{link, sign, QString(), one, group, all};
    QTest::newRow("free, alone") << 0 << QString() << QStringList{sign, QString(), one, all};
    QTest::newRow("keyword") << 5 << QStringLiteral("g1") << QStringList{sign, QString(), one, group, all};
    QTest::newRow("riding") << 3 << QStringLiteral("g1") << QStringList{sign, QString(), one, all};
}

void TestOfdGraphicsNewSeal::previewMenu()
{
    QFETCH(int, type);
    QFETCH(QString, group);
    QFETCH(QStringList, entries);
    Tab tab;
    QSharedPointer<OES_SealConfig> config = sealConfig(type, group);
    // A keyword seal needs a word that is on the page, or no preview is created.
    if (type == 5) {
        config->position->searchText = QStringLiteral("Hello");
    }
    OfdPageSealPreviews::AddSeal(tab.Page(0), config);
    tab.PaintAll();
    // The right button on the preview opens its menu, never the page's.
    const QPointF grip = tab.Preview(0)->GetSealRect().center();
    tab.Send(0, QEvent::GraphicsSceneMousePress, grip, Qt::RightButton);
    tab.Send(0, QEvent::GraphicsSceneMouseRelease, grip, Qt::RightButton);
    QMenu* menu = SceneMouse::OpenMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(SceneMouse::MenuTexts(menu), entries);
    // "执行签章" goes through the page view to the container.
    menu->actions().at(entries.indexOf(QStringLiteral("执行签章")))->trigger();
    // A single trigger reaches the container exactly once.
    QCOMPARE(tab.container.signCount, 1);
    menu->close();
}

QTEST_MAIN(TestOfdGraphicsNewSeal)
#include "tst_ofdgraphicsnewseal.moc"
