// Text objects painted offscreen: characters land in the cells the file
// gives them, drawn from glyph indices, an embedded file's character map or
// an installed face; their boxes follow the file's offsets and exist after
// the first paint; direction, size, scale, fill and stroke.

#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/boundingrectmanage.h"
#include "ofd/render/embeddedfontmanage.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/textpagefixture.h"

#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Glyph index of a character in DejaVu Sans.
int glyphOf(uint ucs4)
{
    static EmbeddedFontManage fonts;
    return fonts.GetGlyphIndex(TextPageFixture::DejaVuPath(), TextPageFixture::DejaVu(), ucs4);
}

// Font 5 is DejaVu Sans embedded; the others name installed faces, from
// 14 on with their style in the name, each beside its family with the style
// given by attributes.
const QString Fonts = QStringLiteral(
    "<ofd:Fonts>"
    "<ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"><ofd:FontFile>dejavu.ttf</ofd:FontFile></ofd:Font>"
    "<ofd:Font ID=\"6\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
    "<ofd:Font ID=\"7\" FontName=\"Arial\"/>"
    "<ofd:Font ID=\"8\" FontName=\"黑体\"/>"
    "<ofd:Font ID=\"9\" FontName=\"KaiTi\"/>"
    "<ofd:Font ID=\"10\" FontName=\"Wingdings\"/>"
    "<ofd:Font ID=\"11\" FontName=\"SymbolMT\" FamilyName=\"Symbol\"/>"
    "<ofd:Font ID=\"12\" FontName=\"Noto Serif CJK SC\"/>"
    "<ofd:Font ID=\"13\" FontName=\"宋体\" Italic=\"true\"/>"
    "<ofd:Font ID=\"14\" FontName=\"TimesNewRomanPS-ItalicMT\"/>"
    "<ofd:Font ID=\"15\" FontName=\"Times New Roman\" Italic=\"true\"/>"
    "<ofd:Font ID=\"16\" FontName=\"Times New Roman\"/>"
    "<ofd:Font ID=\"17\" FontName=\"Arial-BoldMT\"/>"
    "<ofd:Font ID=\"18\" FontName=\"Arial\" Bold=\"true\"/>"
    "<ofd:Font ID=\"19\" FamilyName=\"微软雅黑,Bold\"/>"
    "<ofd:Font ID=\"20\" FontName=\"微软雅黑\" Bold=\"true\"/>"
    "<ofd:Font ID=\"21\" FontName=\"微软雅黑\"/>"
    "<ofd:Font ID=\"22\" FontName=\"ABCDEE+KaiTi\"/>"
    "<ofd:Font ID=\"23\" FontName=\"Arial Italic\" Bold=\"true\"/>"
    "<ofd:Font ID=\"24\" FontName=\"Arial\" Bold=\"true\" Italic=\"true\"/>"
    "<ofd:Font ID=\"25\" FontName=\"SymbolMT\"/>"
    "</ofd:Fonts>");

QString glyphs(const QString& text)
{
    QStringList indices;
    for (uint ucs4 : text.toUcs4())
        indices << QString::number(glyphOf(ucs4));
    return QStringLiteral("<ofd:CGTransform CodePosition=\"0\" CodeCount=\"%1\" GlyphCount=\"%1\">"
                          "<ofd:Glyphs>%2</ofd:Glyphs></ofd:CGTransform>")
        .arg(indices.size())
        .arg(indices.join(QLatin1Char(' ')));
}

// A text object over the whole 200 × 200 mm page unless attrs give a
// Boundary.
QString text(int id, const QString& attrs, const QString& codes, const QString& children = QString())
{
    const QString boundary = attrs.contains(QLatin1String("Boundary=")) ? QString()
                                                                         : QStringLiteral("Boundary=\"0 0 200 200\"");
    return QStringLiteral("<ofd:TextObject ID=\"%1\" %2 %3>%4%5</ofd:TextObject>")
        .arg(id)
        .arg(boundary, attrs, children, codes);
}

QString code(double x, double y, const QString& characters, const QString& deltaX = QString())
{
    return QStringLiteral("<ofd:TextCode X=\"%1\" Y=\"%2\" %3>%4</ofd:TextCode>")
        .arg(x)
        .arg(y)
        .arg(deltaX.isEmpty() ? QString() : QStringLiteral("DeltaX=\"%1\"").arg(deltaX), characters);
}

// One page (200 × 200 mm unless given), built into a scene and painted
// once at pxPerMM.
class TextPage
{
public:
    explicit TextPage(const QString& objects, const QSizeF& mm = QSizeF(200, 200), double pxPerMM = 4)
        : pxPerMM(pxPerMM)
    {
        QMap<QString, QByteArray> entries = OfdFixture::Package(
            {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>"
                            "<ofd:Content><ofd:Layer ID=\"2\">")
                 .arg(mm.width())
                 .arg(mm.height())
             + objects + QStringLiteral("</ofd:Layer></ofd:Content>")},
            Fonts);
        entries[QStringLiteral("Doc_0/Res/dejavu.ttf")] = TextPageFixture::DejaVu();
        document = OfdFixture::Open(entries);
        scene.SetFileMange(document);
        scene.SetPageId(1);
        image = OfdPageRender::RenderImage(scene, PagePixels::Param(pxPerMM));
    }

    QList<OfdGraphicsText*> Texts() const
    {
        QList<OfdGraphicsText*> list;
        scene.GetAllGraphicsText(list);
        return list;
    }

    OfdGraphicsText* Text(int objectId) const
    {
        for (OfdGraphicsText* item : Texts()) {
            if (item->GetItemIdRef() == objectId)
                return item;
        }
        return nullptr;
    }

    QList<QSharedPointer<OfdGraphicsTextInfo> > Boxes(int objectId) const
    {
        QList<QSharedPointer<OfdGraphicsTextInfo> > boxes;
        if (OfdGraphicsText* item = Text(objectId))
            item->GetAllTextInfo(boxes);
        return boxes;
    }

    int Ink(double left, double top, double right, double bottom) const
    {
        return PagePixels::InkCount(image, QRectF(QPointF(left, top), QPointF(right, bottom)), pxPerMM);
    }

    double pxPerMM;
    QSharedPointer<OfdFileManage> document;
    mutable OfdPageScene scene;
    QImage image;
};

double px(double mm)
{
    return OfdConvert::OfdMMToPixel(mm);
}

} // namespace

class TestOfdGraphicsText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inkInEveryCell_data();
    void inkInEveryCell();
    void eachCGTransformDrawsItsCharacters();
    void boxesFollowOffsets_data();
    void boxesFollowOffsets();
    void characterDirection_data();
    void characterDirection();
    void largeSizesScale_data();
    void largeSizesScale();
    void horizontalScale();
    void enlargedByItsCtmAsAtItsSize_data();
    void enlargedByItsCtmAsAtItsSize();
    void fillStrokeAndFonts_data();
    void fillStrokeAndFonts();
    void coloursAndSizesPastTheSharedOnes();
    void chineseInAChineseFace_data();
    void chineseInAChineseFace();
    void symbolFontSigns_data();
    void symbolFontSigns();
    void styledNameDrawsItsFamilyInItsStyle_data();
    void styledNameDrawsItsFamilyInItsStyle();
    void standInLettersFitTheirAdvances();
    void narrowedOnlyWhereAStandInIsWider_data();
    void narrowedOnlyWhereAStandInIsWider();
    void narrowedAtEverySize_data();
    void narrowedAtEverySize();
    void slantedLettersKeepTheirInkUnderBoxes();
    void everyCharacterRecordedAtFirstPaint();
    void glyphRunsDrawEachGlyphInItsPlace_data();
    void glyphRunsDrawEachGlyphInItsPlace();
    void charactersDrawAsTheyWouldAlone_data();
    void charactersDrawAsTheyWouldAlone();
    void boxStore();
};

void TestOfdGraphicsText::initTestCase()
{
    FontMapping::Install();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans (fonts-dejavu-core) is needed");
    QVERIFY(glyphOf('M') > 0);
}

void TestOfdGraphicsText::inkInEveryCell_data()
{
    QTest::addColumn<QString>("object");
    // Three "M" of 10 mm with their baseline points at x 15, 35, 55 (the
    // Boundary starts at 10) and y 35.
    QTest::newRow("glyph indices of the embedded file")
        << text(1, "Boundary=\"10 10 180 40\" Font=\"5\" Size=\"10\"", code(5, 25, "iii", "20 20"),
                glyphs("MMM"));
    QTest::newRow("embedded file's character map")
        << text(1, "Boundary=\"10 10 180 40\" Font=\"5\" Size=\"10\"", code(5, 25, "MMM", "20 20"));
    QTest::newRow("installed face")
        << text(1, "Boundary=\"10 10 180 40\" Font=\"7\" Size=\"10\"", code(5, 25, "MMM", "20 20"));
    // Glyph indices mean nothing without the file they index: the characters
    // are drawn in the face.
    QTest::newRow("glyph indices of a font without file")
        << text(1, "Boundary=\"10 10 180 40\" Font=\"7\" Size=\"10\"", code(5, 25, "MMM", "20 20"),
                glyphs("iii"));
}

void TestOfdGraphicsText::inkInEveryCell()
{
    QFETCH(QString, object);
    const TextPage page(object);
    for (int i = 0; i < 3; ++i) {
        const double x = 15 + 20 * i;
        // Both stems of an "M" (an "i" would leave the right one empty), and
        // nothing between the cells or above the capitals.
        QVERIFY2(page.Ink(x + 0.3, 29, x + 2, 34) > 0, qPrintable(QStringLiteral("left stem of %1").arg(i)));
        QVERIFY2(page.Ink(x + 5.8, 29, x + 7.8, 34) > 0, qPrintable(QStringLiteral("right stem of %1").arg(i)));
        QCOMPARE(page.Ink(x + 9.5, 26, x + 19.5, 36), 0);
        QCOMPARE(page.Ink(x, 20, x + 10, 26.5), 0);
    }
}

void TestOfdGraphicsText::eachCGTransformDrawsItsCharacters()
{
    // One element per character, as real files write them: character 0 is
    // drawn with ".", character 1 with "M". Merged into one record, the
    // second element's glyphs would draw character 0.
    const QString transforms =
        QStringLiteral("<ofd:CGTransform CodePosition=\"0\" CodeCount=\"1\" GlyphCount=\"1\">"
                       "<ofd:Glyphs>%1</ofd:Glyphs></ofd:CGTransform>"
                       "<ofd:CGTransform CodePosition=\"1\" CodeCount=\"1\" GlyphCount=\"1\">"
                       "<ofd:Glyphs>%2</ofd:Glyphs></ofd:CGTransform>")
            .arg(glyphOf('.'))
            .arg(glyphOf('M'));
    const TextPage page(text(1, "Font=\"5\" Size=\"10\"", code(20, 40, "xx", "20"), transforms));
    QCOMPARE(page.Ink(20, 31, 30, 38), 0);
    QVERIFY(page.Ink(20, 38.5, 30, 40) > 0);
    QVERIFY(page.Ink(40, 31, 50, 38) > 0);
}

void TestOfdGraphicsText::boxesFollowOffsets_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<double>("scale");
    const QString characters = code(5, 25, "MiM", "20 20");
    QTest::newRow("glyph indices") << text(1, "Boundary=\"10 10 180 40\" Font=\"5\" Size=\"10\"", characters,
                                           glyphs("MiM"))
                                   << 1.0;
    QTest::newRow("embedded character map")
        << text(1, "Boundary=\"10 10 180 40\" Font=\"5\" Size=\"10\"", characters) << 1.0;
    QTest::newRow("installed face") << text(1, "Boundary=\"10 10 180 40\" Font=\"7\" Size=\"10\"", characters)
                                    << 1.0;
    QTest::newRow("under a CTM")
        << text(1, "Boundary=\"10 10 180 80\" CTM=\"2 0 0 2 0 0\" Font=\"7\" Size=\"10\"", characters) << 2.0;
}

void TestOfdGraphicsText::boxesFollowOffsets()
{
    QFETCH(QString, object);
    QFETCH(double, scale);
    const TextPage page(object);
    const QList<QSharedPointer<OfdGraphicsTextInfo> > boxes = page.Boxes(1);
    QCOMPARE(boxes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QSharedPointer<OfdGraphicsTextInfo>& box = boxes[i];
        QCOMPARE(box->text, QString(QStringLiteral("MiM").at(i)));
        QVERIFY(box->item == page.Text(1));
        // The cell starts at the character's point and spans its baseline.
        QVERIFY2(qAbs(box->rect.left() - px(5 + 20 * i)) < 0.01,
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(box->rect.left())));
        QVERIFY(box->rect.top() < px(25) && box->rect.bottom() > px(25));
        QVERIFY(box->rect.width() > px(1) && box->rect.width() < px(10));
        // In the scene: after the Boundary offset and the CTM.
        QVERIFY(qAbs(box->sceneRect.left() - px(10 + scale * (5 + 20 * i))) < 0.01);
        QVERIFY(qAbs(box->sceneRect.height() - scale * box->rect.height()) < 0.01);
    }
}

void TestOfdGraphicsText::characterDirection_data()
{
    QTest::addColumn<QString>("attrs");
    // The quadrant about the character's point the "M" falls in: x and y
    // signs.
    QTest::addColumn<int>("sx");
    QTest::addColumn<int>("sy");
    QTest::newRow("0") << "Font=\"7\" Size=\"20\"" << 1 << -1;
    QTest::newRow("90") << "Font=\"7\" Size=\"20\" CharDirection=\"90\"" << 1 << 1;
    QTest::newRow("180") << "Font=\"7\" Size=\"20\" CharDirection=\"180\"" << -1 << 1;
    QTest::newRow("270") << "Font=\"7\" Size=\"20\" CharDirection=\"270\"" << -1 << -1;
    QTest::newRow("90, embedded file") << "Font=\"5\" Size=\"20\" CharDirection=\"90\"" << 1 << 1;
    // A negative size turns the character over with its top-left corner on
    // its point.
    QTest::newRow("negative size") << "Font=\"7\" Size=\"-20\"" << -1 << -1;
}

void TestOfdGraphicsText::characterDirection()
{
    QFETCH(QString, attrs);
    QFETCH(int, sx);
    QFETCH(int, sy);
    const TextPage page(text(1, attrs, code(100, 100, "M")));
    auto quadrant = [&](int qx, int qy) {
        const double x1 = 100 + qx * 3;
        const double x2 = 100 + qx * 13;
        const double y1 = 100 + qy * 3;
        const double y2 = 100 + qy * 13;
        return page.Ink(qMin(x1, x2), qMin(y1, y2), qMax(x1, x2), qMax(y1, y2));
    };
    QVERIFY(quadrant(sx, sy) > 0);
    QCOMPARE(quadrant(-sx, sy), 0);
    QCOMPARE(quadrant(sx, -sy), 0);
    QCOMPARE(quadrant(-sx, -sy), 0);

    // The box turned with the character.
    const QList<QSharedPointer<OfdGraphicsTextInfo> > boxes = page.Boxes(1);
    QCOMPARE(boxes.size(), 1);
    const QPointF centre = boxes[0]->sceneRect.center() - QPointF(px(100), px(100));
    QVERIFY(centre.x() * sx > 0);
    QVERIFY(centre.y() * sy > 0);
}

void TestOfdGraphicsText::largeSizesScale_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<double>("size");
    QTest::newRow("installed, 80 mm") << 7 << 80.0;
    QTest::newRow("embedded, 80 mm") << 5 << 80.0;
    QTest::newRow("installed, 60 mm") << 7 << 60.0;
    QTest::newRow("installed, 120 mm") << 7 << 120.0;
}

void TestOfdGraphicsText::largeSizesScale()
{
    QFETCH(int, font);
    QFETCH(double, size);
    const TextPage page(text(1, QStringLiteral("Font=\"%1\" Size=\"%2\"").arg(font).arg(size),
                             code(10, 190, "H")));
    // Capitals are about 0.72 of the size high: ink just below, none above.
    QVERIFY(page.Ink(10, 190 - 0.68 * size, 10 + 0.8 * size, 190 - 0.62 * size) > 0);
    QCOMPARE(page.Ink(0, 190 - 0.85 * size, 200, 190 - 0.76 * size), 0);
    const QList<QSharedPointer<OfdGraphicsTextInfo> > boxes = page.Boxes(1);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0]->rect.height() > px(size));
}

void TestOfdGraphicsText::horizontalScale()
{
    // "M" of 20 mm is about 16 mm wide; at half width, about 8.
    const QString characters = code(20, 100, "M");
    const TextPage normal(text(1, "Font=\"7\" Size=\"20\"", characters));
    const TextPage narrow(text(1, "Font=\"7\" Size=\"20\" HScale=\"0.5\"", characters));
    QVERIFY(normal.Ink(31, 90, 36, 99) > 0);
    QCOMPARE(narrow.Ink(31, 80, 40, 101), 0);
    QVERIFY(narrow.Ink(20, 90, 28, 99) > 0);
    QVERIFY(narrow.Boxes(1).at(0)->rect.width() < normal.Boxes(1).at(0)->rect.width() * 0.6);
}

void TestOfdGraphicsText::enlargedByItsCtmAsAtItsSize_data()
{
    QTest::addColumn<int>("font");
    QTest::newRow("Song stand-in") << 6;
    QTest::newRow("Latin stand-in") << 7;
    QTest::newRow("embedded file") << 5;
}

void TestOfdGraphicsText::enlargedByItsCtmAsAtItsSize()
{
    // Text set at size 1 and enlarged 12 times by its CTM, as some writers
    // set all their text, is text of size 12: its glyphs come out as
    // those of size 12, not as glyphs made for a few pixels and enlarged.
    QFETCH(int, font);
    const QString characters = QStringLiteral("、标题Mge");
    const TextPage sized(text(1, QStringLiteral("Font=\"%1\" Size=\"12\"").arg(font), code(12, 48, characters, "18")));
    const TextPage scaled(text(1, QStringLiteral("Font=\"%1\" Size=\"1\" CTM=\"12 0 0 12 0 0\"").arg(font),
                               code(1, 4, characters, "1.5")));
    // Darkness differing between the two, against the darkness of the ink.
    qint64 ink = 0;
    qint64 differing = 0;
    for (int y = 0; y < sized.image.height(); ++y) {
        for (int x = 0; x < sized.image.width(); ++x) {
            const int expected = qGray(sized.image.pixel(x, y));
            ink += 255 - expected;
            differing += qAbs(expected - qGray(scaled.image.pixel(x, y)));
        }
    }
    QVERIFY(sized.Ink(10, 30, 140, 55) > 0);
    QVERIFY2(differing < ink / 50, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(ink)));
}

void TestOfdGraphicsText::fillStrokeAndFonts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("colour");
    const QString characters = code(20, 100, "M");
    QTest::newRow("default fill") << text(1, "Font=\"7\" Size=\"20\"", characters) << "black";
    QTest::newRow("fill colour") << text(1, "Font=\"7\" Size=\"20\"", characters,
                                         "<ofd:FillColor Value=\"0 0 255\"/>")
                                 << "blue";
    QTest::newRow("glyphs in the fill colour")
        << text(1, "Font=\"5\" Size=\"20\"", characters, glyphs("M") + "<ofd:FillColor Value=\"0 0 255\"/>")
        << "blue";
    // Unfilled text is invisible, glyph outlines included (the text layer
    // over scanned pages).
    QTest::newRow("fill off") << text(1, "Font=\"7\" Size=\"20\" Fill=\"false\"", characters) << "";
    QTest::newRow("fill off, glyph indices")
        << text(1, "Font=\"5\" Size=\"20\" Fill=\"false\"", characters, glyphs("M")) << "";
    QTest::newRow("outline only") << text(1, "Font=\"7\" Size=\"20\" Fill=\"false\" Stroke=\"true\" LineWidth=\"0.5\"",
                                          characters, "<ofd:StrokeColor Value=\"255 0 0\"/>")
                                  << "red";
    QTest::newRow("glyph outline only")
        << text(1, "Font=\"5\" Size=\"20\" Fill=\"false\" Stroke=\"true\" LineWidth=\"0.5\"", characters,
                glyphs("M") + "<ofd:StrokeColor Value=\"255 0 0\"/>")
        << "red";
    QTest::newRow("transparent") << text(1, "Font=\"7\" Size=\"20\" Alpha=\"0\"", characters) << "";
    // A font the resources do not declare still shows the text.
    QTest::newRow("undeclared font") << text(1, "Font=\"99\" Size=\"20\"", characters) << "black";
    QTest::newRow("size 0") << text(1, "Font=\"7\" Size=\"0\"", characters) << "";
}

void TestOfdGraphicsText::fillStrokeAndFonts()
{
    QFETCH(QString, object);
    QFETCH(QString, colour);
    const TextPage page(object);
    const int ink = page.Ink(15, 80, 45, 105);
    if (colour.isEmpty()) {
        QCOMPARE(ink, 0);
        return;
    }
    QVERIFY(ink > 0);
    bool found = false;
    for (double y = 80; y < 105 && !found; y += 0.25) {
        for (double x = 15; x < 45 && !found; x += 0.25)
            found = PagePixels::NameAt(page.image, x, y) == colour;
    }
    QVERIFY2(found, qPrintable(colour));
}

void TestOfdGraphicsText::coloursAndSizesPastTheSharedOnes()
{
    // Items of one colour, font and size share what they draw with, up to
    // a few thousand kinds; a page of more kinds draws the rest with their
    // own. Thousands of small dots, each of its own colour and size, fill
    // the shared kinds first.
    QString objects;
    const int fillers = 4500;
    for (int i = 0; i < fillers; ++i) {
        objects += text(10 + i, QStringLiteral("Boundary=\"0 0 10 10\" Font=\"7\" Size=\"%1\"").arg(1 + i * 0.0007),
                        code(1, 3, "."),
                        QStringLiteral("<ofd:FillColor Value=\"%1 %2 %3\"/>")
                            .arg(i % 250)
                            .arg((i / 250) % 250)
                            .arg(100 + (i / 62500)));
    }
    objects += text(1, "Font=\"7\" Size=\"20.0003\"", code(20, 100, "M"), "<ofd:FillColor Value=\"0 0 255\"/>");
    objects += text(2, "Font=\"7\" Size=\"10.0003\" Fill=\"false\" Stroke=\"true\" LineWidth=\"0.5\"",
                    code(120, 100, "M"), "<ofd:StrokeColor Value=\"255 0 0\"/>");
    const TextPage page(objects);
    QVERIFY(page.Text(1) != nullptr && page.Text(1)->GetFont());
    QCOMPARE(page.Text(1)->GetFont()->pixelSize(), qRound(px(20.0003)));
    QCOMPARE(page.Text(2)->GetFont()->pixelSize(), qRound(px(10.0003)));
    // Each in its own colour and at its own size: the large M reaches far
    // above its baseline, the small one only half as far.
    QVERIFY(PagePixels::HasColorIn(page.image, QRectF(15, 80, 30, 25), "blue"));
    QVERIFY(!PagePixels::HasColorIn(page.image, QRectF(15, 80, 30, 25), "red"));
    QVERIFY(page.Ink(15, 84, 45, 88) > 0);
    QVERIFY(PagePixels::HasColorIn(page.image, QRectF(115, 90, 20, 15), "red"));
    QCOMPARE(page.Ink(115, 84, 135, 90), 0);
    const QRectF large = page.Boxes(1).value(0)->rect;
    const QRectF small = page.Boxes(2).value(0)->rect;
    QVERIFY2(qAbs(large.width() / small.width() - 2) < 0.05,
             qPrintable(QStringLiteral("%1 / %2").arg(large.width()).arg(small.width())));
}

void TestOfdGraphicsText::chineseInAChineseFace_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("face");
    QTest::newRow("宋体") << 6 << "Noto Serif CJK SC";
    QTest::newRow("黑体") << 8 << "Noto Sans CJK SC";
    QTest::newRow("KaiTi") << 9 << "AR PL UKai CN";
}

void TestOfdGraphicsText::chineseInAChineseFace()
{
    QFETCH(int, font);
    QFETCH(QString, face);
    const TextPage page(text(1, QStringLiteral("Font=\"%1\" Size=\"10\"").arg(font),
                             code(20, 50, QStringLiteral("中文字"), "15 15")));
    OfdGraphicsText* item = page.Text(1);
    QVERIFY(item && item->GetFont());
    QCOMPARE(QFontInfo(*item->GetFont()).family(), face);
    for (int i = 0; i < 3; ++i) {
        const double x = 20 + 15 * i;
        QVERIFY2(page.Ink(x + 1, 42, x + 9, 49) > 20, qPrintable(QString::number(i)));
        QCOMPARE(page.Ink(x + 10.5, 38, x + 14.5, 52), 0);
    }
}

void TestOfdGraphicsText::symbolFontSigns_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("privateUse");
    QTest::addColumn<QString>("sign");
    QTest::newRow("Wingdings bullet") << 10 << QString(QChar(0xF06C)) << QString(QChar(0x25CF));
    QTest::newRow("Wingdings check mark") << 10 << QString(QChar(0xF0FC)) << QString(QChar(0x2713));
    QTest::newRow("Symbol bullet, named by family") << 11 << QString(QChar(0xF0B7)) << QString(QChar(0x2022));
    QTest::newRow("Symbol bullet, PostScript name alone") << 25 << QString(QChar(0xF0B7)) << QString(QChar(0x2022));
}

void TestOfdGraphicsText::symbolFontSigns()
{
    // Without the font's file, the private-use code draws exactly as the
    // Unicode sign it stands for, not as a box.
    QFETCH(int, font);
    QFETCH(QString, privateUse);
    QFETCH(QString, sign);
    const QString attrs = QStringLiteral("Boundary=\"0 %1 100 40\" Font=\"%2\" Size=\"10\"");
    const TextPage page(text(1, attrs.arg(0).arg(font), code(20, 20, privateUse))
                        + text(2, attrs.arg(50).arg(font), code(20, 20, sign)));
    const double scale = 4;
    const QImage written = page.image.copy(QRect(0, 0, int(100 * scale), int(40 * scale)));
    const QImage expected = page.image.copy(QRect(0, int(50 * scale), int(100 * scale), int(40 * scale)));
    QVERIFY(page.Ink(15, 0, 40, 40) > 20);
    QVERIFY(written == expected);
}

void TestOfdGraphicsText::styledNameDrawsItsFamilyInItsStyle_data()
{
    QTest::addColumn<int>("styled");
    // The font that names the family and gives the style by attributes.
    QTest::addColumn<int>("attributes");
    // The font of the family without the style; 0 when there is no style.
    QTest::addColumn<int>("plain");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("TimesNewRomanPS-ItalicMT") << 14 << 15 << 16 << "fxy" << "Liberation Serif" << false << true;
    QTest::newRow("Arial-BoldMT") << 17 << 18 << 7 << "Hbq" << "Liberation Sans" << true << false;
    QTest::newRow("微软雅黑,Bold as FamilyName")
        << 19 << 20 << 21 << QString::fromUtf8("中文H") << "Noto Sans CJK SC" << true << false;
    QTest::newRow("subset prefix") << 22 << 9 << 0 << QString::fromUtf8("中文H") << "AR PL UKai CN" << false
                                   << false;
    QTest::newRow("style of the name added to Bold") << 23 << 24 << 18 << "Hbq" << "Liberation Sans" << true << true;
}

void TestOfdGraphicsText::styledNameDrawsItsFamilyInItsStyle()
{
    QFETCH(int, styled);
    QFETCH(int, attributes);
    QFETCH(int, plain);
    QFETCH(QString, characters);
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    // The same characters three times, 50 mm apart: in the styled name,
    // in the family with the style's attributes, in the plain family.
    QString objects;
    const QList<int> fonts = {styled, attributes, plain};
    for (int i = 0; i < fonts.size(); ++i) {
        if (fonts.at(i) > 0)
            objects += text(i + 1, QStringLiteral("Boundary=\"0 %1 200 40\" Font=\"%2\" Size=\"12\"")
                                       .arg(50 * i)
                                       .arg(fonts.at(i)),
                            code(10, 25, characters, "20 20"));
    }
    const TextPage page(objects);
    OfdGraphicsText* item = page.Text(1);
    QVERIFY(item && item->GetFont());
    const QFontInfo info(*item->GetFont());
    QCOMPARE(info.family(), face);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);

    const double scale = page.pxPerMM;
    auto band = [&](int i) { return page.image.copy(QRect(0, int(50 * i * scale), int(200 * scale), int(40 * scale))); };
    QVERIFY(page.Ink(5, 0, 80, 40) > 50);
    QVERIFY(band(0) == band(1));
    if (plain > 0)
        QVERIFY(band(0) != band(2));
}

void TestOfdGraphicsText::standInLettersFitTheirAdvances()
{
    // A line as one document sets it: 宋体 not embedded, half-width
    // advances of 1.86 mm, the Boundary ending at the last advance. The
    // Latin letters of the installed stand-in are wider than that.
    const QString line = QStringLiteral("The road was straight, level, and monotonous");
    const int n = line.size();
    const double advance = 1.86;
    const double x0 = 2;
    const double end = x0 + n * advance;
    const QSizeF pageMM(90, 10);
    const double pxPerMM = 25;
    QStringList deltas;
    for (int i = 1; i < n; ++i)
        deltas << QString::number(advance);
    auto object = [&](const QString& characters, double boundaryRight) {
        return text(1, QStringLiteral("Boundary=\"0 0 %1 10\" Font=\"6\" Size=\"3.687\"").arg(boundaryRight),
                    code(x0, 6, characters, deltas.join(QLatin1Char(' '))));
    };

    // Each letter alone in its place (the others spaces): its ink lies
    // within its own advance.
    for (int k = 0; k < n; ++k) {
        if (line.at(k) == QLatin1Char(' '))
            continue;
        QString alone(n, QLatin1Char(' '));
        alone[k] = line.at(k);
        const TextPage page(object(alone, end), pageMM, pxPerMM);
        const double left = x0 + k * advance;
        const double right = left + advance;
        const QString where = QStringLiteral("'%1' at %2").arg(line.at(k)).arg(k);
        QVERIFY2(page.Ink(left, 0, right, 10) > 0, qPrintable(where));
        QVERIFY2(page.Ink(0, 0, left - 0.05, 10) == 0, qPrintable(where + " reaches left"));
        QVERIFY2(page.Ink(right + 0.05, 0, pageMM.width(), 10) == 0, qPrintable(where + " reaches right"));
    }

    // The last letter is whole: the Boundary at its advance takes nothing
    // off it.
    QString last(n, QLatin1Char(' '));
    last[n - 1] = line.at(n - 1);
    const TextPage clipped(object(last, end), pageMM, pxPerMM);
    const TextPage open(object(last, pageMM.width()), pageMM, pxPerMM);
    QVERIFY(clipped.Ink(end - advance, 0, end, 10) > 0);
    QCOMPARE(clipped.Ink(end - advance, 0, pageMM.width(), 10), open.Ink(end - advance, 0, pageMM.width(), 10));
}

void TestOfdGraphicsText::narrowedOnlyWhereAStandInIsWider_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("children");
    // The advance the file gives the character, millimetres (Size 10).
    QTest::addColumn<double>("advance");
    QTest::addColumn<bool>("narrowed");
    QTest::newRow("stand-in CJK face, wide Latin letter") << "Font=\"6\"" << "m" << "" << 5.0 << true;
    QTest::newRow("stand-in Latin face, wide letter") << "Font=\"7\"" << "W" << "" << 5.0 << true;
    QTest::newRow("stand-in, narrow letter") << "Font=\"6\"" << "i" << "" << 5.0 << false;
    // Tight CJK spacing whose ink still fits is the document's own look.
    QTest::newRow("stand-in, CJK character in a tight advance")
        << "Font=\"6\"" << QStringLiteral("中") << "" << 9.8 << false;
    QTest::newRow("stand-in, turned characters") << "Font=\"6\" CharDirection=\"90\"" << "m" << "" << 5.0 << false;
    QTest::newRow("stand-in, advance far below a letter") << "Font=\"6\"" << "m" << "" << 0.5 << false;
    QTest::newRow("installed face named") << "Font=\"12\"" << "m" << "" << 5.0 << false;
    QTest::newRow("embedded file's character map") << "Font=\"5\"" << "m" << "" << 5.0 << false;
    QTest::newRow("embedded file's glyph indices") << "Font=\"5\"" << "m" << glyphs("m ") << 5.0 << false;
}

void TestOfdGraphicsText::narrowedOnlyWhereAStandInIsWider()
{
    QFETCH(QString, attrs);
    QFETCH(QString, character);
    QFETCH(QString, children);
    QFETCH(double, advance);
    QFETCH(bool, narrowed);
    // The character at x 10 with a space after it: at the advance given,
    // and far away, where nothing needs narrowing.
    const QSizeF pageMM(60, 30);
    const double pxPerMM = 10;
    auto object = [&](double step) {
        return text(1, QStringLiteral("Boundary=\"0 0 60 30\" Size=\"10\" ") + attrs,
                    code(10, 15, character + QLatin1Char(' '), QString::number(step)), children);
    };
    const TextPage tight(object(advance), pageMM, pxPerMM);
    const TextPage wide(object(40), pageMM, pxPerMM);
    QVERIFY(tight.Ink(0, 0, 60, 30) > 0);
    if (!narrowed) {
        QVERIFY(tight.image == wide.image);
        return;
    }
    QVERIFY(wide.Ink(10 + advance + 0.2, 0, 60, 30) > 0);
    QCOMPARE(tight.Ink(10 + advance + 0.1, 0, 60, 30), 0);
    QCOMPARE(tight.Ink(0, 0, 9.9, 30), 0);
    // Narrowed, not shrunk: its ink starts as high as before.
    auto top = [](const TextPage& page) {
        double y = 0;
        while (y < 30 && page.Ink(0, 0, 60, y + 0.1) == 0)
            y += 0.1;
        return y;
    };
    QVERIFY(qAbs(top(tight) - top(wide)) < 0.15);
}

void TestOfdGraphicsText::narrowedAtEverySize_data()
{
    QTest::addColumn<QString>("character");
    // One object per size, laid out in this order; each gives the character
    // (one offset, also for the two UTF-16 units of one beyond the basic
    // plane) half its size as advance, far less than the stand-in's glyph.
    QTest::addColumn<QList<double> >("sizes");
    QTest::newRow("larger size first") << "m" << QList<double>{10, 5};
    QTest::newRow("smaller size first") << "w" << QList<double>{4, 12};
    QTest::newRow("sizes of one line's page") << "M" << QList<double>{8, 5, 4, 4.5};
    QTest::newRow("character beyond the BMP") << QStringLiteral("𠀀") << QList<double>{10, 5};
}

void TestOfdGraphicsText::narrowedAtEverySize()
{
    // A stand-in face's glyphs are measured once for all its sizes: each
    // size is narrowed to its own advance, whichever size was measured
    // first.
    QFETCH(QString, character);
    QFETCH(QList<double>, sizes);
    QString objects;
    for (int k = 0; k < sizes.size(); ++k) {
        objects += text(k + 1, QStringLiteral("Boundary=\"0 0 200 200\" Font=\"6\" Size=\"%1\"").arg(sizes[k]),
                        code(10, 20 + 25 * k, character + QLatin1Char(' '),
                             QString::number(sizes[k] / 2)));
    }
    const TextPage page(objects);
    for (int k = 0; k < sizes.size(); ++k) {
        const QList<QSharedPointer<OfdGraphicsTextInfo> > boxes = page.Boxes(k + 1);
        QVERIFY(!boxes.isEmpty());
        // The cell is the glyph's advance, narrowed (in steps) to the file's.
        const double advance = px(sizes[k] / 2);
        const double width = boxes[0]->rect.width();
        QVERIFY2(width > advance * 0.9 && width < advance * 1.03,
                 qPrintable(QStringLiteral("size %1: %2 for %3").arg(sizes[k]).arg(width).arg(advance)));
    }
}

void TestOfdGraphicsText::slantedLettersKeepTheirInkUnderBoxes()
{
    // A line set in a slanted 宋体 (its stand-in has no italic face and is
    // slanted), with half-width advances of 1.86 mm narrower than the
    // stand-in's letters, and grey boxes over the spaces between its words
    // drawn after it. Each word's last letter, narrowed to its advance,
    // leans no further: the boxes take none of its ink.
    const QString line = QStringLiteral("The road was straight, level, and monotonous. It seemed to stretch");
    const int n = line.size();
    const double advance = 1.86;
    const double x0 = 2;
    const QSizeF pageMM(x0 * 2 + n * advance, 10);
    const double pxPerMM = 25;
    QStringList deltas;
    for (int i = 1; i < n; ++i)
        deltas << QString::number(advance);
    const QString object = text(1, QStringLiteral("Boundary=\"0 0 %1 10\" Font=\"13\" Size=\"3.687\"").arg(pageMM.width()),
                                code(x0, 6, line, deltas.join(QLatin1Char(' '))));
    QString boxes;
    for (int k = 0; k < n; ++k) {
        if (line.at(k) != QLatin1Char(' '))
            continue;
        boxes += QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 0 %3 10\" Fill=\"true\" Stroke=\"false\">"
                                "<ofd:FillColor Value=\"200 200 200\"/><ofd:AbbreviatedData>M 0 0 L %3 0 L %3 10 "
                                "L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>")
                     .arg(100 + k)
                     .arg(x0 + k * advance)
                     .arg(advance);
    }
    const TextPage open(object, pageMM, pxPerMM);
    const TextPage boxed(object + boxes, pageMM, pxPerMM);
    const QRectF all(QPointF(0, 0), pageMM);
    QVERIFY(PagePixels::DarkCount(open.image, all, pxPerMM) > 0);
    QCOMPARE(PagePixels::DarkCount(boxed.image, all, pxPerMM), PagePixels::DarkCount(open.image, all, pxPerMM));
}

void TestOfdGraphicsText::everyCharacterRecordedAtFirstPaint()
{
    const QString ligature = QStringLiteral("<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"1\">"
                                            "<ofd:Glyphs>%1</ofd:Glyphs></ofd:CGTransform>")
                                 .arg(glyphOf(0xFB01));
    const TextPage page(text(1, "Font=\"7\" Size=\"5\"", code(10, 10, "A B", "4"))
                        + text(2, "Font=\"7\" Size=\"5\" CharDirection=\"90\"", code(10, 30, "CD", "4"))
                        + text(3, "Font=\"5\" Size=\"5\"", code(10, 50, "fix", "5"), ligature)
                        + text(4, "Font=\"6\" Size=\"5\"", code(10, 70, QStringLiteral("𠀀a"), "5"))
                        + text(5, "Font=\"7\" Size=\"5\" Fill=\"false\"", code(10, 90, "hid", "4"))
                        + text(6, "Font=\"99\" Size=\"5\"",
                               code(10, 110, "tw", "4") + code(10, 120, "o"))
                        + text(7, "Font=\"7\" Size=\"5\" Visible=\"false\"", code(10, 140, "off", "4")));
    // A hidden object paints nothing but does not hold up the page's search.
    QVERIFY(page.scene.IsTextLaidOut());
    QCOMPARE(page.Texts().size(), 7);
    QCOMPARE(page.Ink(9, 135, 30, 141), 0);
    const QStringList expected = {"A B", "CD", "fix", QStringLiteral("𠀀a"), "hid", "two", "off"};
    for (int id = 1; id <= 7; ++id) {
        QString recorded;
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : page.Boxes(id)) {
            recorded += box->text;
            QVERIFY2(box->sceneRect.width() > 0 && box->sceneRect.height() > 0,
                     qPrintable(QStringLiteral("%1 '%2'").arg(id).arg(box->text)));
        }
        QCOMPARE(recorded, expected[id - 1]);
    }
    // The characters of a ligature share its box, one half each; the next
    // character has its own.
    const QList<QSharedPointer<OfdGraphicsTextInfo> > fix = page.Boxes(3);
    QCOMPARE(fix[1]->rect.left(), fix[0]->rect.right());
    QCOMPARE(fix[1]->rect.width(), fix[0]->rect.width());
    QVERIFY(fix[2]->rect.left() > fix[0]->rect.left());
    const QList<QSharedPointer<OfdGraphicsTextInfo> > spaced = page.Boxes(1);
    QVERIFY(spaced[1]->rect.left() > spaced[0]->rect.left());
    QVERIFY(spaced[2]->rect.left() > spaced[1]->rect.left());
    QVERIFY(page.Ink(9, 45, 20, 51) > 0);
    QCOMPARE(page.Ink(9, 85, 30, 91), 0);

    // Boxes are made once; later paints add none.
    OfdPageRender::RenderImage(page.scene, PagePixels::Param());
    QCOMPARE(page.Boxes(1).size(), 3);
    QCOMPARE(page.Boxes(6).size(), 3);
}

namespace {

// A CGTransform of those glyph indices.
QString transform(int position, int codeCount, int glyphCount, const QList<int>& indices)
{
    QStringList numbers;
    for (int glyph : indices)
        numbers << QString::number(glyph);
    return QStringLiteral("<ofd:CGTransform CodePosition=\"%1\" CodeCount=\"%2\" GlyphCount=\"%3\">"
                          "<ofd:Glyphs>%4</ofd:Glyphs></ofd:CGTransform>")
        .arg(position)
        .arg(codeCount)
        .arg(glyphCount)
        .arg(numbers.join(QLatin1Char(' ')));
}

QList<int> glyphsOf(const QString& characters)
{
    QList<int> indices;
    for (uint ucs4 : characters.toUcs4())
        indices << glyphOf(ucs4);
    return indices;
}

// The first page of the document as its PDF export shows it (pdftoppm at
// 100 dpi) and the PDF's text (pdftotext); a null image when poppler's
// tools are missing.
QImage PdfPage(const QSharedPointer<OfdFileManage>& document, const QString& path, QString& text)
{
    OfdPageExport exporter(OfdExportAsk::Quiet());
    exporter.SetPdfDpi(100);
    if (!exporter.ExportPdf({OfdPageRender::CreateSceneAt(document, 0)}, path)
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QImage();
    QProcess::execute(QStringLiteral("pdftoppm"), {"-r", "100", "-png", "-singlefile", path, path});
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    tool.waitForFinished(60000);
    text = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return QImage(path + QStringLiteral(".png"));
}

// The advance of a glyph of DejaVu Sans at size mm, in mm.
double advanceOf(uint ucs4, double size)
{
    const QRawFont font(TextPageFixture::DejaVu(), size);
    const QVector<quint32> glyph = {quint32(glyphOf(ucs4))};
    return font.advancesForGlyphIndexes(glyph, QRawFont::UseDesignMetrics).first().x();
}

} // namespace

void TestOfdGraphicsText::glyphRunsDrawEachGlyphInItsPlace_data()
{
    // A text object whose characters are drawn by runs of another number
    // of glyphs, and the same glyphs drawn one to one where they belong.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("reference");
    // Where each character's box starts, in mm on the page.
    QTest::addColumn<QList<double> >("lefts");
    QTest::addColumn<QString>("characters");
    // The PDF export is looked at too.
    QTest::addColumn<bool>("exported");
    const QString line = QStringLiteral("erformance and Cost Efficiency");
    const QList<int> ligated = glyphsOf(QStringLiteral("erformance and Cost Ef")) + glyphsOf(QString(QChar(0xFB01)))
                               + glyphsOf(QStringLiteral("ciency"));
    const QString steps = QStringLiteral("g 28 3");
    const QString drawn = text(2, "Font=\"5\" Size=\"4\"", code(10, 20, QString(29, QLatin1Char('x')), steps),
                               transform(0, 29, 29, ligated));
    // The two characters of the ligature each take half its box.
    const double fi = advanceOf(0xFB01, 4);
    QList<double> lineLefts;
    for (int k = 0; k < line.size(); ++k)
        lineLefts << 10 + 3 * (k <= 22 ? k : k - 1) + (k == 23 ? fi / 2 : 0);
    // The glyph list of a line one short of its counts: a converter's
    // ligature "fi", its offsets one per glyph.
    QTest::newRow("line whose glyph list is short of its count")
        << text(1, "Font=\"5\" Size=\"4\"", code(10, 20, line, steps), transform(0, 30, 30, ligated)) << drawn
        << lineLefts << line << true;
    QTest::newRow("line of a ligature, offsets per glyph")
        << text(1, "Font=\"5\" Size=\"4\"", code(10, 20, line, steps), transform(0, 30, 29, ligated)) << drawn
        << lineLefts << line << false;
    // Offsets one per character: the ligature stands at its first
    // character, the characters after it at their own places.
    QTest::newRow("ligature, offsets per character")
        << text(1, "Font=\"5\" Size=\"4\"", code(10, 20, "Heaffix", "4 4 4 4 4 4"),
                transform(4, 2, 1, glyphsOf(QString(QChar(0xFB01)))))
        << text(2, "Font=\"5\" Size=\"4\"", code(10, 20, "Heafxx", "4 4 4 4 8"),
                transform(0, 6, 6, glyphsOf(QStringLiteral("Hea") + QChar(0x66) + QChar(0xFB01) + QChar(0x78))))
        << QList<double>({10, 14, 18, 22, 26, 26 + fi / 2, 34}) << "Heaffix" << false;
    // "№" drawn as "N" and "o".
    const QString numero = QStringLiteral("A") + QChar(0x2116) + QStringLiteral("B");
    const QString twoGlyphs = transform(1, 1, 2, glyphsOf(QStringLiteral("No")));
    QTest::newRow("character of two glyphs, offsets per glyph")
        << text(1, "Font=\"5\" Size=\"4\"", code(10, 20, numero, "5 5 5"), twoGlyphs)
        << text(2, "Font=\"5\" Size=\"4\"", code(10, 20, "ANoB", "5 5 5")) << QList<double>({10, 15, 25}) << numero
        << true;
    const double n = advanceOf('N', 4);
    QTest::newRow("character of two glyphs, offsets per character")
        << text(1, "Font=\"5\" Size=\"4\"", code(10, 20, numero, "5 8"), twoGlyphs)
        << text(2, "Font=\"5\" Size=\"4\"", code(10, 20, "ANoB", QStringLiteral("5 %1 %2").arg(n).arg(8 - n)))
        << QList<double>({10, 15, 23}) << numero << false;
}

void TestOfdGraphicsText::glyphRunsDrawEachGlyphInItsPlace()
{
    QFETCH(QString, object);
    QFETCH(QString, reference);
    QFETCH(QList<double>, lefts);
    QFETCH(QString, characters);
    QFETCH(bool, exported);
    const TextPage page(object);
    const TextPage expected(reference);
    const QRect all = page.image.rect();
    QVERIFY(page.Ink(0, 0, 200, 200) > 0);
    const double unlike = PagePixels::UnlikeBlocks(expected.image, page.image, all);
    QVERIFY2(unlike == 0, qPrintable(QStringLiteral("%1 of the glyphs' blocks differ").arg(unlike)));

    // Text, search and selection keep every character, each in the box of
    // the glyphs that draw it.
    const QList<QSharedPointer<OfdGraphicsTextInfo> > boxes = page.Boxes(1);
    QCOMPARE(boxes.size(), lefts.size());
    QString recorded;
    for (int k = 0; k < boxes.size(); ++k) {
        recorded += boxes[k]->text;
        QVERIFY2(qAbs(boxes[k]->sceneRect.left() - px(lefts[k])) < 0.01,
                 qPrintable(QStringLiteral("%1 '%2' at %3").arg(k).arg(boxes[k]->text).arg(boxes[k]->sceneRect.left())));
        QVERIFY(boxes[k]->sceneRect.width() > px(1));
    }
    QCOMPARE(recorded, characters);

    if (!exported)
        return;
    // The PDF export alike, its text in order.
    QTemporaryDir dir;
    QString pdfText;
    QString expectedText;
    const QImage pdf = PdfPage(page.document, dir.filePath(QStringLiteral("runs.pdf")), pdfText);
    const QImage pdfExpected = PdfPage(expected.document, dir.filePath(QStringLiteral("drawn.pdf")), expectedText);
    if (pdf.isNull() || pdfExpected.isNull())
        QSKIP("pdftoppm and pdftotext (poppler-utils) are needed: scripts/install-deps.sh installs them");
    QCOMPARE(pdf.size(), pdfExpected.size());
    QCOMPARE(PagePixels::UnlikeBlocks(pdfExpected, pdf, pdf.rect()), 0.0);
    // In order; where the gaps make words and lines is the reader's guess.
    QCOMPARE(pdfText.simplified().remove(QLatin1Char(' ')), QString(characters).remove(QLatin1Char(' ')));
}

void TestOfdGraphicsText::charactersDrawAsTheyWouldAlone_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("characters");
    QTest::newRow("one face") << 7 << "MAWbg";
    // The Han characters come from a CJK stand-in for a Latin face.
    QTest::newRow("faces change within the object") << 7 << QStringLiteral("A中b文g");
    // The embedded file draws the letters as outlines; it lacks the Han
    // characters, drawn as text between them.
    QTest::newRow("text between outlines") << 5 << QStringLiteral("M中M文M");
}

void TestOfdGraphicsText::charactersDrawAsTheyWouldAlone()
{
    // Characters of one object are drawn together; each must come out as
    // the same character drawn by an object of its own at its point, in its
    // own face and place.
    QFETCH(int, font);
    QFETCH(QString, characters);
    const QString attrs = QStringLiteral("Font=\"%1\" Size=\"4\"").arg(font);
    // Wider than every glyph: none is narrowed to its advance.
    const double step = 5.3;
    const QString deltaX = QStringLiteral("g %1 %2").arg(characters.size() - 1).arg(step);
    const TextPage together(text(1, attrs, code(20.3, 50.2, characters, deltaX)));
    QString objects;
    for (int i = 0; i < characters.size(); ++i)
        objects += text(i + 1, attrs, code(20.3 + step * i, 50.2, characters.mid(i, 1)));
    const TextPage alone(objects);
    QVERIFY(together.Ink(19, 44, 20 + step * characters.size(), 52) > 0);
    int differing = 0;
    for (int y = 0; y < together.image.height(); ++y) {
        for (int x = 0; x < together.image.width(); ++x)
            differing += together.image.pixel(x, y) != alone.image.pixel(x, y) ? 1 : 0;
    }
    QCOMPARE(differing, 0);
}

void TestOfdGraphicsText::boxStore()
{
    BoundingRectManage store;
    QCOMPARE(store.GetBoundingRect(true), QRectF(0, 0, 0, 0));
    QCOMPARE(store.GetBoundingRect(false), QRectF(0, 0, 0, 0));

    QSharedPointer<OfdGraphicsTextInfo> box = QSharedPointer<OfdGraphicsTextInfo>::create();
    box->text = QStringLiteral("a");
    box->rect = QRectF(0, 0, 10, 10);
    box->sceneRect = QRectF(100, 100, 10, 10);
    store.AddRect(box);
    QCOMPARE(store.GetBoundingRect(true), QRectF(100, 100, 10, 10));
    QCOMPARE(store.GetBoundingRect(false), QRectF(0, 0, 10, 10));
    // A later box is part of the next union, of both kinds.
    QRectF line(20, 0, 10, 5);
    store.AddRect(line);
    QCOMPARE(store.GetBoundingRect(true), QRectF(20, 0, 90, 110));
    QCOMPARE(store.GetBoundingRect(false), QRectF(0, 0, 30, 10));
    QVERIFY(store.GetAllData().last()->item == nullptr);
    QVERIFY(store.GetAllData().last()->text.isEmpty());

    // Partly inside is inside; outside is not.
    QPolygonF polygon(QRectF(105, 105, 50, 50));
    QList<QSharedPointer<OfdGraphicsTextInfo> > hits;
    QCOMPARE(store.GetSelectData(polygon, true, hits), 1);
    QVERIFY(hits.first() == box);
    QCOMPARE(store.GetSelectData(polygon, false, hits), 1);

    QList<QSharedPointer<OfdGraphicsTextInfo> > all;
    QCOMPARE(store.GetAllData(all), 2);
    QCOMPARE(store.GetAllData(all), 2);
    QVERIFY(all.first() == box);
    store.Clear();
    QCOMPARE(store.GetBoundingRect(true), QRectF());
    QCOMPARE(all.size(), 2);
}

QTEST_MAIN(TestOfdGraphicsText)
#include "tst_ofdgraphicstext.moc"
