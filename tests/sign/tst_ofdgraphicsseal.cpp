// Seal items on signed pages: the picture (PNG or stored as OFD) at the
// stamp's place, a riding seal's share on every page, the verification tip,
// the empty frame of a picture that cannot be shown, and the layers panel's
// seal choice.

#include "common/appparam.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "ofd/render/qtimagehelper.h"
#include "sign/ofdgraphicsseal.h"
#include "sign/ofdgraphicssealtip.h"
#include "sign/ofdsealpicturemanage.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdxmlsignature.h"
#include "support/hostilefixture.h"
#include "support/localzone.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/sealfixture.h"
#include "view/formofdpage.h"
#include "view/ofdthumbnailpage.h"
#include "view/ofdviewstatus.h"

#include <QGraphicsView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>

namespace {

const QStringList SignedParts = {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"};
const QColor StripeColors[4] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
const QString StripeNames[4] = {"red", "green", "blue", "black"};

// 40 x 40 pixels in four vertical stripes, left to right red, green, blue
// and black.
QByteArray stripedPicture()
{
    QImage image(40, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * 10, 0, 10, 40, StripeColors[i]);
    painter.end();
    return QtImageHelper::ImageToBuffer(image);
}

// The same stripes as a seal picture stored as OFD, 40 x 40 mm.
QByteArray stripedOfdPicture()
{
    QString stripes;
    for (int i = 0; i < 4; ++i)
        stripes += SealFixture::OfdPictureBox(3 + i, QRectF(i * 10, 0, 10, 40), StripeColors[i]);
    return SealFixture::OfdPicture(stripes);
}

// A package of pageCount pages signed by key, whose seal carries picture
// and whose stamps are those given (default: one at 100 50 40 40 on page 1).
QMap<QString, QByteArray> signedPackage(const SealFixtureKey& key, const QByteArray& picture, int pageCount = 1,
                                        const QString& stamps = QString(),
                                        const QString& pictureType = QStringLiteral("PNG"))
{
    QMap<QString, QByteArray> entries = SealFixture::Package(pageCount);
    SealFixtureSealOptions sealOptions;
    sealOptions.picture = picture;
    sealOptions.pictureType = pictureType;
    SealFixtureOptions options;
    options.seal = SealFixture::Seal(sealOptions, key);
    options.stampAnnots = stamps;
    SealFixture::AddSignature(entries, key, SignedParts, options);
    return entries;
}

QSharedPointer<OfdPageScene> builtScene(const QSharedPointer<OfdFileManageBase>& document, int pageId)
{
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetFileMange(document);
    scene->SetPageId(pageId);
    scene->TryCreateScene(true);
    return scene;
}

QList<OfdGraphicsSeal*> sealItems(const OfdPageScene& scene)
{
    QList<OfdGraphicsSeal*> seals;
    for (QGraphicsItem* item : scene.items()) {
        if (OfdGraphicsSeal* seal = qobject_cast<OfdGraphicsSeal*>(item->toGraphicsObject()))
            seals.append(seal);
    }
    return seals;
}

// Seals of the fixture's seal pictures stored as OFD, `count` distinct ones.
QList<QByteArray> ofdSeals(const SealFixtureKey& key, int count)
{
    QList<QByteArray> seals;
    SealFixtureSealOptions options;
    options.pictureType = QStringLiteral("ofd");
    for (int i = 0; i < count; ++i) {
        options.picture = HostileFixture::OfdSealPicture(i * 7);
        seals << SealFixture::Seal(options, key);
    }
    return seals;
}

// The stamps of HostileFixture::ManySealedSignatures that show their seal's
// star (red) in the middle; the names of those that do not.
QStringList starsMissing(const QImage& image, int signatures)
{
    QStringList missing;
    for (int i = 0; i < signatures; ++i) {
        const QString found = PagePixels::NameAt(image, 25 + 40 * (i % 5), 25 + 40 * (i / 5 % 7));
        if (found != QLatin1String("red"))
            missing << QStringLiteral("%1: %2").arg(i).arg(found);
    }
    return missing;
}

QStringList tipRows(const OfdGraphicsSealTip& tip)
{
    QStringList rows;
    for (const QSharedPointer<TextPairInfo>& row : tip.GetRows())
        rows << row->label + row->value;
    return rows;
}

// The page widget of a reading view of the document's first page at the
// zoom, built as the view builds it.
FormOfdPage* readingPage(const QSharedPointer<OfdFileManage>& document, const QSharedPointer<OfdViewStatus>& status,
                         double zoom)
{
    auto* page = new FormOfdPage;
    page->SetPageType(PageViewType_Reading);
    page->SetFileMange(document);
    page->SetPageId(1);
    page->SetPageMange(nullptr, nullptr);
    page->SetViewStatus(status);
    page->InitViewSize();
    page->ShowPageView(zoom, 0);
    page->ShowViewReal();
    return page;
}

} // namespace

class TestOfdGraphicsSeal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureAtTheStamp_data();
    void pictureAtTheStamp();
    void ridingSealSharesThePicture();
    void tipListsTheVerification_data();
    void tipListsTheVerification();
    void tipOfASignatureThatCannotBeChecked_data();
    void tipOfASignatureThatCannotBeChecked();
    void tipStaysInView_data();
    void tipStaysInView();
    void tipShowsInTheHoveredViewOnly();
    void undecodablePictureDrawsAnEmptyFrame();
    void absurdStampsAreNotDrawn_data();
    void absurdStampsAreNotDrawn();
    void layerChoiceHidesTheSeal_data();
    void layerChoiceHidesTheSeal();
    void picturesAreDecodedOncePerPictureAndSize_data();
    void picturesAreDecodedOncePerPictureAndSize();
    void picturesHeldStayWithinTheBudget();
    void largeRasterPicturesAreDecodedAtTheSizeShown();

private:
    QSharedPointer<SealFixtureKey> key;
};

void TestOfdGraphicsSeal::initTestCase()
{
    AppParam::Init();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    key.reset(new SealFixtureKey);
    QVERIFY(key->IsValid());
}

void TestOfdGraphicsSeal::pictureAtTheStamp_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("picture");
    QTest::newRow("PNG") << "PNG" << stripedPicture();
    QTest::newRow("stored as OFD") << "ofd" << stripedOfdPicture();
    // The bytes decide, not the type text.
    QTest::newRow("PNG typed ofd") << "ofd" << stripedPicture();
    QTest::newRow("OFD typed PNG") << "PNG" << stripedOfdPicture();
}

void TestOfdGraphicsSeal::pictureAtTheStamp()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, picture);
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(signedPackage(*key, picture, 1, QString(), type));
    const QSharedPointer<OfdPageScene> scene = builtScene(document, 1);
    QCOMPARE(sealItems(*scene).size(), 1);
    QCOMPARE(sealItems(*scene).first()->GetLayerIndex(), int(GraphicsLayer_Seal));
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());

    // The Boundary is 100 50 40 40: each stripe is 10 mm wide.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(PagePixels::NameAt(image, 105 + 10 * i, 60), StripeNames[i]);
    QCOMPARE(PagePixels::NameAt(image, 98, 60), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 142, 60), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 105, 48), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 105, 92), QStringLiteral("white"));
}

void TestOfdGraphicsSeal::ridingSealSharesThePicture()
{
    // A seal riding on the right edge of four pages (210 mm wide): page i
    // shows the picture's stripe i in its last 10 mm.
    QString stamps;
    for (int i = 0; i < 4; ++i)
        stamps += QStringLiteral("<ofd:StampAnnot ID=\"%1\" PageRef=\"%1\" Boundary=\"%2 100 40 40\" Clip=\"%3 0 10 40\"/>")
                      .arg(i + 1)
                      .arg(200 - 10 * i)
                      .arg(10 * i);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(signedPackage(*key, stripedPicture(), 4, stamps));
    for (int i = 0; i < 4; ++i) {
        const QSharedPointer<OfdPageScene> scene = builtScene(document, i + 1);
        QCOMPARE(sealItems(*scene).size(), 1);
        const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
        QCOMPARE(PagePixels::NameAt(image, 201, 120), StripeNames[i]);
        QCOMPARE(PagePixels::NameAt(image, 209, 120), StripeNames[i]);
        QCOMPARE(PagePixels::NameAt(image, 198, 120), QStringLiteral("white"));
    }
}

void TestOfdGraphicsSeal::tipListsTheVerification_data()
{
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<QString>("stamps");
    QTest::newRow("verified") << false << QString();
    QTest::newRow("page changed after signing") << true << QString();
    // The tip would pass the page's right and bottom edges: it moves in.
    QTest::newRow("seal at the bottom right corner")
        << false << QStringLiteral("<ofd:StampAnnot ID=\"1\" PageRef=\"1\" Boundary=\"170 257 40 40\"/>");
}

void TestOfdGraphicsSeal::tipListsTheVerification()
{
    QFETCH(bool, tampered);
    QFETCH(QString, stamps);
    LocalZone zone("CST-8");
    QMap<QString, QByteArray> entries = signedPackage(*key, stripedPicture(), 1, stamps);
    if (tampered)
        entries["Doc_0/Pages/Page_0/Content.xml"].replace("100 50", "100 51");
    const QSharedPointer<OfdPageScene> scene = builtScene(OfdFixture::Open(entries), 1);
    QSharedPointer<OfdViewStatus> status(new OfdViewStatus);
    status->SetPageViewRate(stamps.isEmpty() ? 2.0 : 1.0);
    scene->SetViewStatus(status);
    OfdGraphicsSeal* seal = sealItems(*scene).first();
    QVERIFY(seal->GetSealTip() == nullptr);

    seal->ShowSealTip();
    OfdGraphicsSealTip* tip = seal->GetSealTip();
    QVERIFY(tip != nullptr);
    QCOMPARE(tip->scene(), scene.data());
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->GetHeader(), QStringLiteral("电子印章信息"));
    // The tip keeps its size on screen.
    QCOMPARE(tip->scale(), stamps.isEmpty() ? 0.5 : 1.0);
    QStringList head{QStringLiteral("验证:成功")};
    if (tampered) {
        // What failed: the page changed since signing.
        head = QStringList{QStringLiteral("验证:失败"),
                           QStringLiteral("原因:文件已被修改：Doc_0/Pages/Page_0/Content.xml")};
    }
    QCOMPARE(tipRows(*tip),
             head + (QStringList{
                          QStringLiteral("签章标准:GB/T 38540-2020"), QStringLiteral("厂商ID:tavro-test"),
                          QStringLiteral("印章类型:1"), QStringLiteral("印章标识:tavro-test-seal-0001"),
                          QStringLiteral("印章名称:测试专用章"), QStringLiteral("制作日期:2019-12-18 20:53:46"),
                          QStringLiteral("有效起始日期:2019-12-18 20:53:46"),
                          QStringLiteral("有效结束日期:2029-12-18 20:53:46"),
                          QStringLiteral("签章时间:2020-01-02 11:04:05")}));
    QCOMPARE(tip->GetRows().first()->valueColor, tampered ? QColor(Qt::red) : QColor(0, 128, 0));

    // Painted, the table lies inside the page.
    OfdPageRender::RenderImage(*scene, PagePixels::Param());
    const QRectF table = tip->mapRectToScene(tip->GetTableRect());
    QVERIFY(!table.isEmpty());
    QVERIFY2(scene->sceneRect().contains(table), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                                .arg(table.x())
                                                                .arg(table.y())
                                                                .arg(table.width())
                                                                .arg(table.height())));
}

void TestOfdGraphicsSeal::tipOfASignatureThatCannotBeChecked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("standard");
    QTest::newRow("RSA-SHA1 signer under an SM2 seal")
        << "RSA" << QStringLiteral("原因:不支持的签名算法：sha1WithRSAEncryption")
        << QStringLiteral("签章标准:GB/T 38540-2020");
    // The seal comes from the seal file the signature part names.
    QTest::newRow("bare SM2 signature, seal file") << "bare" << QStringLiteral("原因:签名值中没有签名者证书")
                                                   << QStringLiteral("签章标准:未知的签章标准");
}

// The tip of a seal whose signature this reader cannot check says so, and
// what could not be checked, neither as success nor as failure; so does the
// empty frame of a picture that cannot be shown.
void TestOfdGraphicsSeal::tipOfASignatureThatCannotBeChecked()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QFETCH(QString, standard);
    const SealFixtureKey rsa(SealFixtureKey::Rsa);
    QVERIFY(rsa.IsValid());
    // Seals whose picture cannot be shown: an empty frame stands in.
    SealFixtureSealOptions seal;
    seal.picture = "not a picture";
    SealFixtureOptions options;
    if (kind == "RSA") {
        seal.signerCerts = {rsa.Certificate()};
        options = SealFixture::RsaSignerOptions(*key, rsa);
        options.seal = SealFixture::Seal(seal, *key);
    } else {
        options.bare = true;
    }
    QMap<QString, QByteArray> entries = SealFixture::Package(1);
    const QString folder = SealFixture::AddSignature(entries, kind == "RSA" ? rsa : *key, SignedParts, options);
    if (kind == "bare") {
        entries[folder + "/Signature.xml"].replace(
            "</ofd:SignedInfo>", "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>");
        entries[folder + "/Seal.esl"] = SealFixture::Seal(seal, *key);
    }
    const QSharedPointer<OfdPageScene> scene = builtScene(OfdFixture::Open(entries), 1);
    QCOMPARE(sealItems(*scene).size(), 1);
    OfdGraphicsSeal* item = sealItems(*scene).first();
    item->ShowSealTip();
    const QStringList rows = tipRows(*item->GetSealTip());
    QCOMPARE(rows.mid(0, 3), (QStringList{QStringLiteral("验证:无法验证"), why, standard}));
    const QColor unchecked(204, 102, 0);
    QCOMPARE(item->GetSealTip()->GetRows().first()->valueColor, unchecked);

    // The frame of the stamp at 100 50 40 40 in the same colour.
    item->GetSealTip()->hide();
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    QStringList seen;
    bool found = false;
    for (int x = 397; x <= 405 && !found; ++x) {
        const QColor frame = image.pixelColor(x, 240);
        seen << frame.name();
        found = qAbs(frame.red() - unchecked.red()) < 30 && qAbs(frame.green() - unchecked.green()) < 30
                && frame.blue() < 40;
    }
    QVERIFY2(found, qPrintable(seen.join(QLatin1Char(' '))));
}

void TestOfdGraphicsSeal::tipStaysInView_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2") << 2.0;
}

// A seal near the lower edge of the part of a long page that a scrolled
// view shows: hovered, its tip opens above the pointer and lies wholly in
// sight, not below the view's edge where only the page goes on.
void TestOfdGraphicsSeal::tipStaysInView()
{
    QFETCH(double, zoom);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(signedPackage(
        *key, stripedPicture(), 1, QStringLiteral("<ofd:StampAnnot ID=\"1\" PageRef=\"1\" Boundary=\"80 200 40 40\"/>")));
    QSharedPointer<OfdViewStatus> status(new OfdViewStatus);
    status->SetPageViewRate(zoom);

    // The page widget of a reading view at the zoom, in a scrolled area
    // lower than the page.
    auto* page = readingPage(document, status, zoom);
    QScrollArea area;
    area.resize(900, 500);
    area.setWidget(page);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    OfdGraphicsSeal* seal = sealItems(*page->GetPageScene()).first();
    // The seal's lower quarter below the visible part.
    const QRectF target = seal->GetTargetBoundary();
    const int bottomInView = int((target.bottom() - target.height() / 4) * zoom);
    area.verticalScrollBar()->setValue(bottomInView - area.viewport()->height());
    QTest::qWait(20);

    // The pointer comes onto the seal.
    QGraphicsView* view = page->GetGraphicsView();
    QVERIFY(view != nullptr);
    const QPoint pointer = view->mapFromScene(target.center());
    QMouseEvent move(QEvent::MouseMove, pointer, view->viewport()->mapToGlobal(pointer), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    OfdGraphicsSealTip* tip = seal->GetSealTip();
    QVERIFY(tip != nullptr && tip->isVisible());
    QTRY_VERIFY(!tip->GetTableRect().isEmpty());
    const QRectF table = tip->mapRectToScene(tip->GetTableRect());
    const QRectF visible = OfdGraphicsSeal::VisibleSceneArea(view->viewport());
    const auto text = [](const QRectF& r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QVERIFY2(visible.contains(table), qPrintable(text(table) + QStringLiteral(" in ") + text(visible)));
    QVERIFY2(table.bottom() <= target.center().y(), qPrintable(text(table)));
    // It keeps its screen size.
    QCOMPARE(tip->scale(), 1.0 / zoom);
}

// The page's thumbnail is another view of the reading view's own scene: a
// seal hovered (or clicked) in the reading view opens its tip there, not in
// the thumbnail, nor in a page image made meanwhile.
void TestOfdGraphicsSeal::tipShowsInTheHoveredViewOnly()
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(signedPackage(
        *key, stripedPicture(), 1, QStringLiteral("<ofd:StampAnnot ID=\"1\" PageRef=\"1\" Boundary=\"60 80 40 40\"/>")));
    QSharedPointer<OfdViewStatus> status(new OfdViewStatus);
    auto* page = readingPage(document, status, 1.0);
    QScrollArea area;
    area.resize(900, 700);
    area.setWidget(page);
    QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    OfdThumbnailPage thumbnail;
    thumbnail.SetPageScene(scene);
    thumbnail.InitViewSize(200);
    thumbnail.ShowViewReal();
    area.show();
    thumbnail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area) && QTest::qWaitForWindowExposed(&thumbnail));
    const QImage thumbnailBefore = thumbnail.grab().toImage();
    const OfdRenderParam param = PagePixels::Param();
    const QImage pageBefore = OfdPageRender::RenderImage(*scene, param);

    OfdGraphicsSeal* seal = sealItems(*scene).first();
    QGraphicsView* view = page->GetGraphicsView();
    const QImage readingBefore = view->viewport()->grab().toImage();
    const QPoint pointer = view->mapFromScene(seal->GetTargetBoundary().center());
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, pointer, view->viewport()->mapToGlobal(pointer),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    OfdGraphicsSealTip* tip = seal->GetSealTip();
    QVERIFY(tip != nullptr && tip->isVisible());
    // The reading view shows it...
    QTRY_VERIFY(view->viewport()->grab().toImage() != readingBefore);
    QTRY_VERIFY(!tip->GetTableRect().isEmpty());
    // ...the thumbnail and the page image only the page.
    QTest::qWait(30);
    QCOMPARE(thumbnail.grab().toImage(), thumbnailBefore);
    QCOMPARE(OfdPageRender::RenderImage(*scene, param), pageBefore);
}

void TestOfdGraphicsSeal::undecodablePictureDrawsAnEmptyFrame()
{
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(signedPackage(*key, QByteArray("not a picture at all")));
    const QSharedPointer<OfdPageScene> scene = builtScene(document, 1);
    QCOMPARE(sealItems(*scene).size(), 1);
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());

    // The frame in the colour of the verification result, around an empty
    // stamp.
    QVERIFY(PagePixels::HasColorIn(image, QRectF(99.5, 60, 1.5, 1), QStringLiteral("green")));
    QVERIFY(PagePixels::HasColorIn(image, QRectF(139, 60, 1.5, 1), QStringLiteral("green")));
    QVERIFY(PagePixels::HasColorIn(image, QRectF(105, 49.5, 1, 1.5), QStringLiteral("green")));
    QCOMPARE(PagePixels::NameAt(image, 105, 55), QStringLiteral("white"));
    QVERIFY(!PagePixels::HasColorIn(image, QRectF(100, 50, 40, 40), QStringLiteral("red")));

    // The tip still tells the details.
    sealItems(*scene).first()->ShowSealTip();
    QCOMPARE(sealItems(*scene).first()->GetSealTip()->GetRows().first()->value, QStringLiteral("成功"));
}

void TestOfdGraphicsSeal::absurdStampsAreNotDrawn_data()
{
    QTest::addColumn<QString>("boundary");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("sane") << "100 50 40 40" << "" << true;
    QTest::newRow("infinite size") << "0 0 1e308 1e308" << "" << false;
    QTest::newRow("size not a number") << "0 0 nan nan" << "" << false;
    QTest::newRow("place not a number") << "nan 50 40 40" << "" << false;
    QTest::newRow("beyond any page") << "1e12 50 40 40" << "" << false;
    QTest::newRow("larger than any page") << "0 0 40 1e9" << "" << false;
    QTest::newRow("clip not a number") << "100 50 40 40" << "nan 0 10 10" << false;
    // What the Clip leaves of a sane Boundary is drawn.
    QTest::newRow("clip of infinite size") << "100 50 40 40" << "0 0 1e308 1e308" << true;
}

// A stamp whose Boundary has no finite size, or one no page has, is not
// drawn, whether its picture shows or (here) an empty frame stands in.
void TestOfdGraphicsSeal::absurdStampsAreNotDrawn()
{
    QFETCH(QString, boundary);
    QFETCH(QString, clip);
    QFETCH(bool, drawn);
    const QString clipAttribute = clip.isEmpty() ? QString() : QStringLiteral(" Clip=\"%1\"").arg(clip);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(
        signedPackage(*key, QByteArray("not a picture at all"), 1,
                      QStringLiteral("<ofd:StampAnnot ID=\"1\" PageRef=\"1\" Boundary=\"%1\"%2/>").arg(boundary, clipAttribute)));
    const QSharedPointer<OfdPageScene> scene = builtScene(document, 1);
    QCOMPARE(sealItems(*scene).size(), 1);
    OfdGraphicsSeal* seal = sealItems(*scene).first();
    QCOMPARE(seal->boundingRect().isEmpty(), !drawn);
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    QCOMPARE(PagePixels::HasColorIn(image, QRectF(0, 0, 210, 297), QStringLiteral("green")), drawn);
    // Painted directly too, it draws nothing.
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    seal->paint(&painter, nullptr, nullptr);
    painter.end();
    if (!drawn) {
        QImage blank(100, 100, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        QCOMPARE(canvas, blank);
    }
}

void TestOfdGraphicsSeal::layerChoiceHidesTheSeal_data()
{
    QTest::addColumn<int>("choice"); // 0 none, 1 seal checked, 2 unchecked, 3 in neither list
    QTest::addColumn<QString>("expected");
    QTest::newRow("no choice") << 0 << "red";
    QTest::newRow("seal checked") << 1 << "red";
    QTest::newRow("seal unchecked") << 2 << "white";
    QTest::newRow("seal partially checked") << 3 << "white";
}

void TestOfdGraphicsSeal::layerChoiceHidesTheSeal()
{
    QFETCH(int, choice);
    QFETCH(QString, expected);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(signedPackage(*key, stripedPicture()));
    const QSharedPointer<OfdPageScene> scene = builtScene(document, 1);
    if (choice > 0) {
        QSharedPointer<PageLayerSelectInfo> info = QSharedPointer<PageLayerSelectInfo>::create();
        info->fileManage = document;
        info->pageId = 1;
        info->textChecked = true;
        const QList<QSharedPointer<OfdStampAnnotDetail> > stamps = document->GetStampAnnotDetail(1);
        QCOMPARE(stamps.size(), 1);
        if (choice == 1)
            info->checkedSeals = stamps;
        else if (choice == 2)
            info->uncheckedSeals = stamps;
        scene->SetPageLayerSelectInfo(info);
    }
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(image, 105, 60), expected);
    // The page's own content stays.
    QVERIFY(PagePixels::HasColorIn(image, QRectF(19.5, 40, 1, 1), QStringLiteral("ink")));
}

void TestOfdGraphicsSeal::picturesAreDecodedOncePerPictureAndSize_data()
{
    QTest::addColumn<int>("signatures");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("ofd");
    QTest::newRow("12 signatures of one OFD picture") << 12 << 1 << true;
    QTest::newRow("12 signatures of three OFD pictures") << 12 << 3 << true;
    QTest::newRow("12 signatures of one PNG picture") << 12 << 1 << false;
}

// Every signature of a document may carry the same seal: its picture is
// decoded once for all of them, not once each, and a picture stored as OFD
// is rendered for the size it is shown at (twice that, for sharpness), not
// at five times its own size whatever the zoom.
void TestOfdGraphicsSeal::picturesAreDecodedOncePerPictureAndSize()
{
    QFETCH(int, signatures);
    QFETCH(int, pictures);
    QFETCH(bool, ofd);
    OfdSealPictureManage& held = OfdSealPictureManage::Instance();
    held.Clear();
    const QList<QByteArray> seals = ofd ? ofdSeals(*key, pictures) : QList<QByteArray>{SealFixture::Seal(2, *key)};
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(HostileFixture::ManySealedSignatures(signatures, seals));
    const QSharedPointer<OfdPageScene> scene = builtScene(document, 1);
    QCOMPARE(sealItems(*scene).size(), signatures);

    const int before = held.DecodeCount();
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    QCOMPARE(held.DecodeCount() - before, pictures);
    if (ofd) {
        const QStringList missing = starsMissing(image, signatures);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    } else {
        QVERIFY(PagePixels::HasColorIn(image, QRectF(5, 5, 40, 40), QStringLiteral("red")));
    }
    OfdPageRender::RenderImage(*scene, PagePixels::Param());
    QCOMPARE(held.DecodeCount() - before, pictures);
    if (!ofd)
        return;

    // At 4 pixels a millimetre the 40 mm stamps are 160 pixels wide: that
    // picture is made already, and it is 320 pixels, not 755.
    const QSharedPointer<OfdSealImage> picture = sealItems(*scene).first()->GetSignature()->GetSignatureSeal()->GetImage();
    QCOMPARE(picture->Image(QSizeF(160, 160)).size(), QSize(320, 320));
    QCOMPARE(held.DecodeCount() - before, pictures);
    // Twice as large, each picture once more.
    const QImage larger = OfdPageRender::RenderImage(*scene, PagePixels::Param(8));
    QCOMPARE(held.DecodeCount() - before, 2 * pictures);
    QCOMPARE(PagePixels::NameAt(larger, 25, 25, 8), QStringLiteral("red"));
}

// However many distinct pictures a page shows, the pictures held stay
// within the budget; every seal is still drawn.
void TestOfdGraphicsSeal::picturesHeldStayWithinTheBudget()
{
    OfdSealPictureManage& held = OfdSealPictureManage::Instance();
    held.Clear();
    const qint64 usualBudget = held.Budget();
    // Three pictures of 320 x 320 pixels.
    held.SetBudget(3 * 320 * 320 * 4 + 1024);
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(HostileFixture::ManySealedSignatures(10, ofdSeals(*key, 10)));
    const QSharedPointer<OfdPageScene> scene = builtScene(document, 1);
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    const qint64 bytes = held.HeldBytes();
    held.SetBudget(usualBudget);
    QVERIFY2(bytes > 0 && bytes <= 3 * 320 * 320 * 4 + 1024, qPrintable(QString::number(bytes)));
    const QStringList missing = starsMissing(image, 10);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// A large raster picture is decoded for the size its stamp is shown at: its
// own size halved as often as it stays that large, so a zoom a little larger
// draws the same picture. The first seal of a page drawn has the
// pictures of the seals drawn after it in the same pass decoded with it.
void TestOfdGraphicsSeal::largeRasterPicturesAreDecodedAtTheSizeShown()
{
    OfdSealPictureManage& held = OfdSealPictureManage::Instance();
    held.Clear();
    QList<QByteArray> seals;
    SealFixtureSealOptions options;
    for (int i = 0; i < 3; ++i) {
        options.picture = HostileFixture::LargePngSealPicture(2048, i);
        seals << SealFixture::Seal(options, *key);
    }
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(HostileFixture::ManySealedSignatures(3, seals));
    const QSharedPointer<OfdPageScene> scene = builtScene(document, 1);
    const QList<OfdGraphicsSeal*> items = sealItems(*scene);
    QCOMPARE(items.size(), 3);
    // In the order of the stamps across the page.
    QList<OfdGraphicsSeal*> across = items;
    std::sort(across.begin(), across.end(), [](OfdGraphicsSeal* a, OfdGraphicsSeal* b) {
        return a->GetTargetBoundary().x() < b->GetTargetBoundary().x();
    });
    QList<QSharedPointer<OfdSealImage> > pictures;
    for (OfdGraphicsSeal* item : across)
        pictures << item->GetSignature()->GetSignatureSeal()->GetImage();

    // The first stamp drawn at 4 pixels a millimetre (160 pixels), by a
    // painter whose clip leaves the first two stamps (5 and 45 mm across).
    OfdGraphicsSeal* first = nullptr;
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
        if ((first = qobject_cast<OfdGraphicsSeal*>(item->toGraphicsObject())) != nullptr)
            break;
    }
    QCOMPARE(first, across.first());
    const int before = held.DecodeCount();
    QImage canvas(700, 700, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.scale(4 / OfdConvert::OfdMMToPixel(1.0), 4 / OfdConvert::OfdMMToPixel(1.0));
    painter.setClipRect(QRectF(0, 0, OfdConvert::OfdMMToPixel(80.0), OfdConvert::OfdMMToPixel(50.0)));
    first->paint(&painter, nullptr, nullptr);
    painter.end();
    QCOMPARE(held.DecodeCount() - before, 2);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pictures[i]->IsRasterToDecode(QSizeF(160, 160)), i == 2);
        QCOMPARE(pictures[i]->Image(QSizeF(160, 160)).size(), QSize(256, 256));
    }
    QVERIFY2(held.HeldBytes() <= 3 * 256 * 256 * 4, qPrintable(QString::number(held.HeldBytes())));

    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    const QImage larger = OfdPageRender::RenderImage(*scene, PagePixels::Param(5));
    QCOMPARE(held.DecodeCount() - before, 3);
    const QStringList missing = starsMissing(image, 3);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(PagePixels::NameAt(larger, 25 + 40 * i, 25, 5), QStringLiteral("red"));
    // Twice as large: the pictures of 512 pixels.
    OfdPageRender::RenderImage(*scene, PagePixels::Param(8));
    QCOMPARE(held.DecodeCount() - before, 6);
    QCOMPARE(pictures.first()->Image(QSizeF(320, 320)).size(), QSize(512, 512));
}

QTEST_MAIN(TestOfdGraphicsSeal)
#include "tst_ofdgraphicsseal.moc"
