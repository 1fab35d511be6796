/*
 * Tests the embedded-font rendering path: EmbeddedFontManage keeps one pool per font file name,
 * each pool wraps an EmbeddedFont that opens the bytes with FreeType and caches outlines by glyph
 * and pixel size. A second cache, FreeTypeFont, keys faces by a name and outlines by name, glyph
 * and size. Outlines are checked against Qt's own unhinted reading of the same file through
 * QRawFont. Other tests check that sizes and failures are cached, that faces survive the caller
 * overwriting its byte array, and that two documents using the same family keep separate managers.
 * The last test opens every sample document and looks for one drawable glyph in each embedded
 * font.
 */
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlres.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/render/embeddedfont.h"
#include "ofd/render/embeddedfontmanage.h"
#include "ofd/render/freetypefont.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"
#include "support/textpagefixture.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <QtTest>

namespace {

// The four font files the tests read; initTestCase fails at once, naming the missing file, when
// any of them is absent.
const QString DejaVuSans = TextPageFixture::DejaVuPath();
const QString DejaVuSansBold = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
const QString DejaVuSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QString NotoSansCjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Only in the regular and only in the bold face of DejaVu Sans.
const uint RegularOnly = 0x1D5A0; // MATHEMATICAL SANS-SERIF CAPITAL A
// These two code points let documentsWithSameFamilyKeepTheirFiles tell which of two same-named
// files answered a character.
const uint BoldOnly = 0x1D5D4;    // MATHEMATICAL SANS-SERIF BOLD CAPITAL A

// Qt's own reading of the same file: the glyph index of a character and its
// outline, unhinted.
QPainterPath qtOutline(const QByteArray& bytes, uint ucs4, float pixelSize, quint32* glyph)
{
    // No hinting, so Qt's points are comparable with the tolerances in sameOutline.
    const QRawFont raw(bytes, pixelSize, QFont::PreferNoHinting);
    const QVector<quint32> indexes = raw.glyphIndexesForString(QString::fromUcs4(&ucs4, 1));
    *glyph = indexes.value(0);
    // value(0) yields glyph 0 when Qt maps nothing, which callers reject with glyph > 0.
    return raw.pathForGlyph(*glyph);
}

// The same contours, element by element. Hinting moves points vertically by
// less than a pixel and leaves them in place horizontally.
bool sameOutline(const QPainterPath& ours, const QPainterPath& qt, QString* why)
{
    // A count mismatch returns before the loop, so elementAt is never asked past the end of either
    // path.
    if (ours.elementCount() != qt.elementCount()) {
        *why = QStringLiteral("%1 elements vs %2").arg(ours.elementCount()).arg(qt.elementCount());
        return false;
    }
    for (int i = 0; i < ours.elementCount(); ++i) {
        const QPainterPath::Element a = ours.elementAt(i);
        const QPainterPath::Element b = qt.elementAt(i);
        // Types must match exactly; x may differ by 0.1 and y by a whole pixel, so a point at
        // (10.05, 20.7) passes against (10.0, 20.0) but (10.2, 20.0) does not.
        if (a.type != b.type || qAbs(a.x - b.x) > 0.1 || qAbs(a.y - b.y) > 1.0) {
            *why = QStringLiteral("element %1: type %2 (%3, %4) vs type %5 (%6, %7)")
                       .arg(i).arg(a.type).arg(a.x).arg(a.y).arg(b.type).arg(b.x).arg(b.y);
            return false;
        }
    }
    return true;
}

// Each of the four edges must lie within tolerance, inclusive: with tolerance 1.0, a left edge of
// 3.0 matches 2.0 but not 1.9.
bool nearRect(const QRectF& a, const QRectF& b, double tolerance)
{
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance
           && qAbs(a.right() - b.right()) <= tolerance
           && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

QString describe(const QRectF& r)
{
    // Used only to build readable failure messages.
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Slots run in declaration order; initTestCase runs before all others.
class TestEmbeddedFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outlineMatchesQt_data();
    void outlineMatchesQt();
    void pixelSizeCache();
    void failuresAreCached_data();
    void failuresAreCached();
    void fontBytesOutliveCaller();
    void freeTypeFontCache();
    void documentsWithSameFamilyKeepTheirFiles();
    void sampleFontsLoad();
};

void TestEmbeddedFont::initTestCase()
{
    for (const QString& path : {DejaVuSans, DejaVuSansBold, DejaVuSerif, NotoSansCjk})
        QVERIFY2(QFile::exists(path), qPrintable(path + " missing: run scripts/install-deps.sh"));
}

// Rows cover TrueType and a CFF face inside a collection, whole sizes and a fractional one, and
// contours with descenders and holes.
void TestEmbeddedFont::outlineMatchesQt_data()
{
    QTest::addColumn<QString>("fontPath");
    QTest::addColumn<uint>("ucs4");
    QTest::addColumn<float>("pixelSize");

    QTest::newRow("TrueType, descender") << DejaVuSans << uint('g') << 48.0f;
    QTest::newRow("TrueType, nested contours") << DejaVuSans << uint('@') << 100.0f;
    // 37.8 is compared with Qt at the whole size RoundPixelSize gives.
    QTest::newRow("TrueType serif, odd size") << DejaVuSerif << uint('Q') << 37.8f;
    QTest::newRow("CFF collection, Han") << NotoSansCjk << 0x6587u << 64.0f;
}

void TestEmbeddedFont::outlineMatchesQt()
{
    QFETCH(QString, fontPath);
    QFETCH(uint, ucs4);
    QFETCH(float, pixelSize);
    const QByteArray bytes = QtHelper::FileReadAllByte(fontPath);
    quint32 glyph = 0;
    // Qt loads whole pixel sizes too.
    const QPainterPath expected =
        qtOutline(bytes, ucs4, EmbeddedFont::RoundPixelSize(pixelSize), &glyph);
    // A zero glyph or empty path means Qt itself could not map the character, which would make the
    // comparison meaningless.
    QVERIFY(glyph > 0 && !expected.isEmpty());

    EmbeddedFontManage fonts;
    // The file path is the cache key; the bytes are only read when the key is new.
    const QSharedPointer<QPainterPath> path = fonts.GetFontPath(fontPath, bytes, glyph, pixelSize);
    QVERIFY(path && !path->isEmpty());
    // Same contours at the same place on the baseline, y downwards.
    QString why;
    QVERIFY2(sameOutline(*path, expected, &why), qPrintable(why));

    // The character map gives the same glyph, and its outline comes from
    // the same cache entry.
    QCOMPARE(fonts.GetGlyphIndex(fontPath, bytes, ucs4), int(glyph));
    QCOMPARE(fonts.GetCharPath(fontPath, bytes, ucs4, pixelSize), path);
}

void TestEmbeddedFont::pixelSizeCache()
{
    const QByteArray bytes = TextPageFixture::DejaVu();
    quint32 glyph = 0;
    // The glyph index does not depend on size, so finding it once at 20 pixels serves all sizes
    // below.
    qtOutline(bytes, 'H', 20, &glyph);
    EmbeddedFontManage fonts;

    QRectF previous;
    // Each size doubles the last, so width and height ratios must be within 0.1 of 2; on the first
    // pass previous is null and no ratio is taken.
    for (float size : {20.0f, 40.0f, 80.0f}) {
        const QSharedPointer<QPainterPath> path = fonts.GetFontPath(DejaVuSans, bytes, glyph, size);
        QVERIFY(path);
        const QRectF box = path->boundingRect();
        if (!previous.isNull()) {
            QVERIFY2(qAbs(box.width() / previous.width() - 2.0) < 0.1, qPrintable(describe(box)));
            QVERIFY2(qAbs(box.height() / previous.height() - 2.0) < 0.1, qPrintable(describe(box)));
        }
        previous = box;
    }

    // Sizes are told apart exactly, though both load at 38 pixels; a size
    // asked for again comes from the cache.
    const EmbeddedFont& face = *fonts.GetPool(DejaVuSans)->GetFont();
    // Three distinct sizes, three loads.
    QCOMPARE(face.GetLoadCount(), 3);
    // 37.795 and 37.8 differ by 0.005 yet get separate entries, each costing a load (3 to 5), with
    // equal outlines since both load at the same whole size.
    const QSharedPointer<QPainterPath> a = fonts.GetFontPath(DejaVuSans, bytes, glyph, 37.795f);
    const QSharedPointer<QPainterPath> b = fonts.GetFontPath(DejaVuSans, bytes, glyph, 37.8f);
    QVERIFY(a && b && a != b);
    QCOMPARE(*a, *b);
    QCOMPARE(face.GetLoadCount(), 5);
    // Repeated sizes, both fractional and whole, return cached pointers and leave the count at 5.
    QCOMPARE(fonts.GetFontPath(DejaVuSans, bytes, glyph, 37.8f), b);
    QVERIFY(fonts.GetFontPath(DejaVuSans, bytes, glyph, 20.0f));
    QCOMPARE(face.GetLoadCount(), 5);
    // A negative size gives no outline.
    QVERIFY(fonts.GetFontPath(DejaVuSans, bytes, glyph, -12.0f).isNull());
}

void TestEmbeddedFont::failuresAreCached_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("glyph");
    QTest::addColumn<bool>("fontOk");

    // One row keeps a valid face with a glyph out of range; the other three never open a face at
    // all.
    QTest::newRow("glyph beyond the face") << TextPageFixture::DejaVu() << 100000u << true;
    QTest::newRow("file that is not a font") << QByteArray("not a font file at all") << 3u << false;
    QTest::newRow("empty file") << QByteArray() << 3u << false;
    QByteArray truncated = TextPageFixture::DejaVu();
    truncated.truncate(600);
    QTest::newRow("truncated font") << truncated << 3u << false;
}

void TestEmbeddedFont::failuresAreCached()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, glyph);
    QFETCH(bool, fontOk);
    // Any package-style path serves as the key; the row's bytes are what decide success.
    const QString file = QStringLiteral("Doc_0/Res/font.ttf");
    EmbeddedFontManage fonts;

    QVERIFY(fonts.GetFontPath(file, bytes, glyph, 24).isNull());
    const QSharedPointer<EmbeddedFontPool> pool = fonts.GetPool(file);
    QVERIFY(pool);
    QCOMPARE(pool->IsFontOK(), fontOk);
    // What failed is remembered, not asked of FreeType at every paint: the
    // glyph's failure where the face opened, the face's failure otherwise.
    const int loads = fontOk ? 1 : 0;
    QCOMPARE(pool->GetFont()->GetLoadCount(), loads);
    QVERIFY(fonts.GetFontPath(file, bytes, glyph, 24).isNull());
    QCOMPARE(fonts.GetPool(file), pool);
    QCOMPARE(pool->GetFont()->GetLoadCount(), loads);
    bool found = false;
    // found is true where the glyph's failure was recorded in the pool, false where no face ever
    // existed to look in.
    QVERIFY(pool->GetPathFromPool(glyph, 24, &found).isNull());
    QCOMPARE(found, fontOk);

    // No Han in DejaVu Sans, no characters at all without a face.
    QCOMPARE(fonts.GetGlyphIndex(file, bytes, 0x4E2D), -1);
    QVERIFY(fonts.GetCharPath(file, bytes, 0x4E2D, 24).isNull());
}

void TestEmbeddedFont::fontBytesOutliveCaller()
{
    // FreeType reads a memory face in place, for as long as the face lives.
    // Overwriting the caller's array afterwards must not reach the face. The
    // arrays overwritten are read afresh and shared with nothing, so the fill
    // writes over the very bytes the face was given.
    const QByteArray pristine = TextPageFixture::DejaVu();
    // The first glyph opens the face from bytes; the second is loaded only after those bytes are
    // zeroed.
    quint32 first = 0;
    quint32 second = 0;
    qtOutline(pristine, 'a', 30, &first);
    const QPainterPath expected = qtOutline(pristine, 'W', 30, &second);
    EmbeddedFontManage reference;
    // The expected outline comes from a separate manager given bytes nobody overwrites.
    const QSharedPointer<QPainterPath> want = reference.GetFontPath(DejaVuSans, pristine, second, 30);

    {
        QByteArray bytes = QtHelper::FileReadAllByte(DejaVuSans);
        EmbeddedFontManage fonts;
        QVERIFY(fonts.GetFontPath(DejaVuSans, bytes, first, 30));
        bytes.fill('\0');
        const QSharedPointer<QPainterPath> later = fonts.GetFontPath(DejaVuSans, bytes, second, 30);
        QVERIFY(later);
        QCOMPARE(*later, *want);
    }
    {
        QByteArray bytes = QtHelper::FileReadAllByte(DejaVuSans);
        FreeTypeFont cache;
        QPainterPath path;
        QRectF box;
        // 0 is success; the same check is repeated for FreeTypeFont, whose faces are keyed by the
        // name "Sans".
        QCOMPARE(cache.DrawCharByGlyphIndex(nullptr, "Sans", bytes, 30, first, &path, &box), 0);
        bytes.fill('\0');
        QCOMPARE(cache.DrawCharByGlyphIndex(nullptr, "Sans", bytes, 30, second, &path, &box), 0);
        QCOMPARE(path, *want);
    }
    // Ties the reference to Qt loosely, so both comparisons above are against a plausible outline.
    QVERIFY(nearRect(want->boundingRect(), expected.boundingRect(), 1.5));
}

void TestEmbeddedFont::freeTypeFontCache()
{
    const QByteArray bytes = TextPageFixture::DejaVu();
    quint32 glyph = 0;
    qtOutline(bytes, 'k', 40, &glyph);
    EmbeddedFontManage reference;
    const QSharedPointer<QPainterPath> want = reference.GetFontPath(DejaVuSans, bytes, glyph, 40);

    FreeTypeFont cache;
    QPainterPath path;
    QRectF box;
    QCOMPARE(cache.DrawCharByGlyphIndex(nullptr, "Sans", bytes, 40, glyph, &path, &box), 0);
    QCOMPARE(path, *want);
    // The control box in whole pixels encloses the outline.
    QVERIFY2(nearRect(box, path.boundingRect(), 1.0),
             qPrintable(describe(box) + " vs " + describe(path.boundingRect())));
    QPainterPath cachedPath;
    QRectF cachedBox;
    // Lookups need name, glyph and size all equal; size 41 misses.
    QVERIFY(cache.GetFreeTypeFontInfo("Sans", glyph, 40, &cachedPath, &cachedBox));
    QCOMPARE(cachedPath, path);
    QCOMPARE(cachedBox, box);
    QVERIFY(!cache.GetFreeTypeFontInfo("Sans", glyph, 41, &cachedPath, &cachedBox));
    // Glyph 7 of font "8Sans" is not glyph 78 of font "Sans".
    QVERIFY(glyph >= 10);
    const QString prefixed = QString::number(glyph % 10) + QStringLiteral("Sans");
    QVERIFY(!cache.GetFreeTypeFontInfo(prefixed, glyph / 10, 40, &cachedPath, &cachedBox));

    // -2 for bytes that do not open, and no face is kept under that name afterwards.
    QCOMPARE(cache.DrawCharByGlyphIndex(nullptr, "Broken", "not a font", 40, glyph, &path, &box), -2);
    QVERIFY(!cache.GetFreeFaceInfo("Broken"));
    // -4, not -2, although the bytes are empty: "Sans" already has a face, so only the
    // out-of-range glyph fails.
    QCOMPARE(cache.DrawCharByGlyphIndex(nullptr, "Sans", QByteArray(), 40, 100000, &path, &box), -4);

    QVERIFY(cache.GetFreeFaceInfo("Sans"));
    // FreeFreetype drops both faces and cached outlines.
    cache.FreeFreetype();
    QVERIFY(!cache.GetFreeFaceInfo("Sans"));
    QVERIFY(!cache.GetFreeTypeFontInfo("Sans", glyph, 40, &cachedPath, &cachedBox));
}

void TestEmbeddedFont::documentsWithSameFamilyKeepTheirFiles()
{
    // Both files call themselves "DejaVu Sans", sit at the same package path
    // in their documents, and cover different characters.
    const QByteArray regular = TextPageFixture::DejaVu();
    const QByteArray bold = QtHelper::FileReadAllByte(DejaVuSansBold);
    // Each package holds one font at the same path, so only the manager's owner distinguishes
    // them.
    const QSharedPointer<OfdFileManage> first = OfdFixture::Open(OfdFixture::FontPackage({regular}));
    const QSharedPointer<OfdFileManage> second = OfdFixture::Open(OfdFixture::FontPackage({bold}));

    struct Case
    {
        QSharedPointer<OfdFileManage> document;
        QByteArray file;
        uint own;
        uint foreign;
    };
    for (const Case& c : {Case{first, regular, RegularOnly, BoldOnly},
                          Case{second, bold, BoldOnly, RegularOnly}}) {
        const QSharedPointer<OfdTypeFont> font = c.document->GetFont(InputFontId(1));
        QVERIFY(font && font->fontData == c.file);
        const QSharedPointer<EmbeddedFontManage> fonts = c.document->GetEmbeddedFontManage();
        QVERIFY(fonts);
        // Each call returns the document's one manager, so its cache persists across lookups.
        QCOMPARE(c.document->GetEmbeddedFontManage(), fonts);

        // Each document draws its own character and not the other file's, which fails if the two
        // shared a cache entry under one key.
        QVERIFY(fonts->GetCharPath(font->FontFile, font->fontData, c.own, 30));
        QVERIFY(fonts->GetCharPath(font->FontFile, font->fontData, c.foreign, 30).isNull());
        quint32 glyph = 0;
        const QPainterPath expected = qtOutline(c.file, 'A', 30, &glyph);
        const QSharedPointer<QPainterPath> a = fonts->GetCharPath(font->FontFile, font->fontData, 'A', 30);
        QVERIFY(a);
        QVERIFY2(nearRect(a->boundingRect(), expected.boundingRect(), 1.0),
                 qPrintable(describe(a->boundingRect()) + " vs " + describe(expected.boundingRect())));
    }
    // The two documents must not share a manager.
    QVERIFY(first->GetEmbeddedFontManage() != second->GetEmbeddedFontManage());
}

void TestEmbeddedFont::sampleFontsLoad()
{
    TAVRO_REQUIRE_SAMPLES();

    QStringList failures;
    int loaded = 0;
    for (const QString& file : TestPaths::SampleOfdFiles()) {
        const QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(file);
        const QString name = TestPaths::SampleName(file);
        // seen deduplicates font files within one document, since several resources may name the
        // same file.
        QSet<QString> seen;
        for (const QSharedPointer<OfdXmlRes>& res : document->GetResManage()->GetResList()) {
            for (const QSharedPointer<OfdTypeFont>& font : res->GetFonts()) {
                if (font->FontFile.isEmpty() || seen.contains(font->FontFile))
                    continue;
                seen.insert(font->FontFile);
                const QString where = name + QLatin1Char(':') + font->FontFile;
                if (font->fontData.isEmpty()) {
                    failures << where + QStringLiteral(" missing from the package");
                    continue;
                }
                const QSharedPointer<EmbeddedFontManage> fonts = document->GetEmbeddedFontManage();
                // Subsets leave the glyphs they do not use empty: look for
                // the first glyph with an outline, up to the first glyph
                // that does not load (the end of the face).
                bool outline = false;
                unsigned glyph = 0;
                // glyph is incremented after every pass, so on exit glyph - 1 is the last index
                // tried; with glyph 0 empty and glyph 1 drawn, the loop ends with glyph at 2.
                for (bool loads = true; loads && !outline; ++glyph) {
                    const QSharedPointer<QPainterPath> path =
                        fonts->GetFontPath(font->FontFile, font->fontData, glyph, 30);
                    loads = !path.isNull();
                    outline = loads && !path->isEmpty();
                }
                // Face failure is checked first, since then no glyph loads and outline is false
                // for that reason alone.
                if (!fonts->GetPool(font->FontFile)->IsFontOK())
                    failures << where + QStringLiteral(" rejected by FreeType");
                else if (!outline)
                    failures << where + QStringLiteral(" has no outline before glyph %1").arg(glyph - 1);
                else
                    ++loaded;
            }
        }
    }
    qInfo() << "embedded font files loaded:" << loaded;
    for (const QString& failure : qAsConst(failures))
        qInfo() << failure;
    QVERIFY(loaded > 0);
    // Comparing to an empty list makes a failing run print every failure rather than a count.
    const QStringList expected = {};
    QCOMPARE(failures, expected);
}

QTEST_MAIN(TestEmbeddedFont)
#include "tst_embeddedfont.moc"
