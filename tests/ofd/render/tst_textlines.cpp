// Reading order and search over character boxes alone: lines rebuilt from
// the rectangles whatever order the characters come in, text safe for the
// clipboard, case-insensitive hits that never overlap, and the centres of
// seals placed on a keyword.

#include "ofd/render/boundingrectmanage.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "ofd/render/textreading.h"
#include "ofd/render/textselecttextmanage.h"

#include <QRandomGenerator>
#include <QTransform>
#include <QtTest>

#include <cmath>

namespace {

// A character 10 wide and 10 high per column, one line per row.
QRectF cell(int column, int row, double height = 10)
{
    return QRectF(column * 10, row * 20, 10, height);
}

QSharedPointer<TextPositionInfo> position(QChar character, const QRectF& rect)
{
    QSharedPointer<TextPositionInfo> info(new TextPositionInfo);
    info->character = character;
    info->rect = rect;
    return info;
}

QSharedPointer<OfdGraphicsTextInfo> box(const QString& text, const QRectF& rect)
{
    QSharedPointer<OfdGraphicsTextInfo> info(new OfdGraphicsTextInfo);
    info->text = text;
    info->rect = rect;
    info->sceneRect = rect;
    return info;
}

// One box per character of each line, rows top to bottom.
OfdTextSearchManage searchOf(const QStringList& lines)
{
    OfdTextSearchManage search;
    for (int row = 0; row < lines.size(); ++row) {
        for (int column = 0; column < lines.at(row).size(); ++column) {
            QSharedPointer<OfdGraphicsTextInfo> one = box(lines.at(row).mid(column, 1), cell(column, row));
            search.AddTextInfo(one);
        }
    }
    search.InitText();
    return search;
}

// The hits as "row:column" of their first box and their characters.
QStringList describe(const QSharedPointer<OfdTextSearchResult>& result)
{
    QStringList out;
    for (const QSharedPointer<OfdTextSearchResultItem>& item : result->items) {
        QString text;
        for (const QSharedPointer<OfdGraphicsTextInfo>& one : item->hitBoxes)
            text += one->text;
        const QRectF first = item->hitBoxes.first()->sceneRect;
        out << QStringLiteral("%1:%2 %3").arg(int(first.y() / 20)).arg(int(first.x() / 10)).arg(text);
    }
    return out;
}

// A run of text as one item draws it: its characters from x on, each in a
// box of that width (its height 10, a line of its own per row) and step
// apart.
struct Run
{
    QString text;
    double x;
    double width;
    double step;
    int row = 0;
};

// The runs' characters copied; each run an item of its own.
QString copied(const QList<Run>& runs)
{
    static const char items[16] = {};
    TextCopyManage copy;
    for (int r = 0; r < runs.size(); ++r) {
        const Run& run = runs.at(r);
        for (int i = 0; i < run.text.size(); ++i) {
            QSharedPointer<TextPositionInfo> info =
                position(run.text.at(i), QRectF(run.x + i * run.step, run.row * 20, run.width, 10));
            info->item = &items[r];
            info->index = i;
            copy.AddText(info);
        }
    }
    return copy.GetCopyText();
}

// A run of text as the page places it: its characters from the baseline
// point (x, y) on, size high and step apart along the angle its
// text runs at (degrees, y downwards) and drop apart across it (an object
// that sets its letters downwards), each in the cell a stand-in face
// would give it: its glyph's advance wide (the step, unless given), 1.4
// sizes high about the baseline, turned with the text. A run is an object
// of its own, or goes on the object of an earlier run (its index): an
// object whose text the page places piece by piece, or over lines.
struct Placed
{
    QString text;
    double x;
    double y;
    double size = 10;
    double step = 10;
    double angle = 0;
    double drop = 0;
    double advance = -1;
    int object = -1;
};

// The object each run is drawn by (the index of the run that starts it),
// and where in that object's text the run's characters start.
QVector<QPair<int, int> > objectsOf(const QList<Placed>& runs)
{
    QVector<QPair<int, int> > objects;
    QHash<int, int> length;
    for (int r = 0; r < runs.size(); ++r) {
        const int object = runs.at(r).object >= 0 && runs.at(r).object < r ? objects.at(runs.at(r).object).first : r;
        objects.append(qMakePair(object, length.value(object)));
        length[object] += runs.at(r).text.size();
    }
    return objects;
}

QList<QSharedPointer<OfdGraphicsTextInfo> > placedBoxes(const QList<Placed>& runs)
{
    QList<QSharedPointer<OfdGraphicsTextInfo> > boxes;
    const QVector<QPair<int, int> > objects = objectsOf(runs);
    for (int r = 0; r < runs.size(); ++r) {
        const Placed& run = runs.at(r);
        QTransform turn;
        turn.rotate(run.angle);
        const QPointF along = turn.map(QPointF(1, 0));
        const QPointF down = turn.map(QPointF(0, 1));
        const double advance = run.advance >= 0 ? run.advance : run.step;
        for (int i = 0; i < run.text.size(); ++i) {
            const QPointF origin = QPointF(run.x, run.y) + along * (i * run.step) + down * (i * run.drop);
            const QTransform frame = turn * QTransform::fromTranslate(origin.x(), origin.y());
            QSharedPointer<OfdGraphicsTextInfo> one(new OfdGraphicsTextInfo);
            one->text = run.text.mid(i, 1);
            one->sceneRect = frame.mapRect(QRectF(0, -1.1 * run.size, advance, 1.4 * run.size));
            one->rect = one->sceneRect;
            one->index = objects.at(r).second + i;
            one->placement.origin = origin;
            one->placement.direction = along;
            one->placement.advance = advance;
            one->placement.size = run.size;
            boxes << one;
        }
    }
    return boxes;
}

// The runs' characters copied; each run an item of its own.
QString placedCopy(const QList<Placed>& runs)
{
    static const char items[64] = {};
    const QList<QSharedPointer<OfdGraphicsTextInfo> > boxes = placedBoxes(runs);
    const QVector<QPair<int, int> > objects = objectsOf(runs);
    TextCopyManage copy;
    int k = 0;
    for (int r = 0; r < runs.size(); ++r) {
        for (int i = 0; i < runs.at(r).text.size(); ++i, ++k) {
            const OfdGraphicsTextInfo& box = *boxes.at(k);
            QSharedPointer<TextPositionInfo> info(new TextPositionInfo);
            info->character = box.text.at(0);
            info->rect = box.sceneRect;
            info->item = &items[objects.at(r).first % 64];
            info->index = box.index;
            info->placement = box.placement;
            copy.AddText(info);
        }
    }
    return copy.GetCopyText();
}

// A character placed by the page: its baseline point, the angle its text
// runs at, its size and advance; its box is its cell about the baseline.
ReadingChar placedChar(QChar character, int item, int index, const QPointF& origin, double angle, double size,
                       double advance)
{
    static const char items[64] = {};
    ReadingChar one;
    one.character = character;
    one.item = &items[item % 64];
    one.index = index;
    const QTransform turn = QTransform().rotate(angle);
    one.placement.origin = origin;
    one.placement.direction = turn.map(QPointF(1, 0));
    one.placement.size = size;
    one.placement.advance = advance;
    one.rect = (turn * QTransform::fromTranslate(origin.x(), origin.y())).mapRect(QRectF(0, -size, advance, 1.3 * size));
    return one;
}

// Pages crowded to slow the reading down: their characters (count of
// them, the layout one of CrowdedLayout) from a few letters, so that
// characters alike crowd each other from the smallest count on.
enum class Crowded
{
    OnePointTurnedHalf,
    BoxBesideARing,
    StackedRings,
    TinyRowsAndOneHuge,
    StacksEverywhere,
    NarrowColumns,
    ColumnsOnOneBaseline,
    Staircase,
};

QVector<ReadingChar> crowdedPage(Crowded layout, int count)
{
    QVector<ReadingChar> chars;
    chars.reserve(count + 24);
    // Letters along a ring about (300, 300), tops outwards.
    const auto ring = [&chars](int item, int k, double radius) {
        const double angle = -150 + 300.0 * k / 23;
        const double radians = angle * M_PI / 180;
        const QPointF middle(300 + radius * std::sin(radians), 300 - radius * std::cos(radians));
        chars << placedChar(QChar(0x56FD + k), item, k, middle - QPointF(std::cos(radians), std::sin(radians)) * 4,
                            angle, 8, 8);
    };
    for (int i = 0; i < count; ++i) {
        const QChar letter(0x4E00 + i % 20);
        switch (layout) {
        case Crowded::OnePointTurnedHalf:
            chars << placedChar(QLatin1Char('A' + i % 20), i < count / 2 ? 0 : 1, i, QPointF(100, 100),
                                i < count / 2 ? 0 : 10, 10, 6);
            break;
        case Crowded::BoxBesideARing:
            if (i < 24)
                ring(2 + i, i, 40);
            else
                chars << placedChar(letter, 1, i, QPointF(330, 300), 0, 8, 8);
            break;
        case Crowded::StackedRings:
            // Each a little wider than the one before, round and round.
            ring(i / 24, i % 24, 40 + (i / 24) % 40 * 0.9);
            break;
        case Crowded::TinyRowsAndOneHuge:
            if (i == 0)
                chars << placedChar(QLatin1Char('X'), 0, 0, QPointF(10, 500), 0, 1e30, 6e29);
            else
                chars << placedChar(QLatin1Char('a' + i % 20), 1 + i / 4, i % 4,
                                    QPointF(10 + (i % 4) * 0.6, 10 + (i / 4) * 1.2), 0, 1, 0.6);
            break;
        case Crowded::StacksEverywhere:
            // Columns of letters, each an object, off their neighbours' rows.
            chars << placedChar(letter, i, 0, QPointF(10 + (i / 40) * 30, 10 + (i % 40) * 18 + (i / 40) % 7 * 2.3),
                                0, 10, 10);
            break;
        case Crowded::NarrowColumns:
            // Pieces of prose side by side, three lines of them.
            chars << placedChar(letter, i / 12, i % 12,
                                QPointF(10 + (i / 36) * 150 + (i % 12) * 10, 10 + (i / 12) % 3 * 14), 0, 10, 10);
            break;
        case Crowded::ColumnsOnOneBaseline:
            // Eight columns of prose, a size apart, on and on down.
            chars << placedChar(letter, i / 12, i % 12,
                                QPointF(10 + (i / 12) % 8 * 130 + (i % 12) * 10, 10 + (i / 96) * 14), 0, 10, 10);
            break;
        case Crowded::Staircase:
            // Lines of a small letter on the left, each a little further
            // right than the one above, and one far right: every line
            // narrows the wide white band between them a little.
            if (i % 2 == 0)
                chars << placedChar(letter, i, 0, QPointF(10 + 2 * (i / 2), 10 + 12 * (i / 2)), 0, 2, 1.2);
            else
                chars << placedChar(letter, i, 0, QPointF(100000, 10 + 12 * (i / 2)), 0, 10, 6);
            break;
        }
    }
    return chars;
}

} // namespace

Q_DECLARE_METATYPE(Crowded)
Q_DECLARE_METATYPE(QList<Run>)
Q_DECLARE_METATYPE(QList<Placed>)

class TestTextLines : public QObject
{
    Q_OBJECT

private slots:
    void intersectRate_data();
    void intersectRate();
    void copyTextReadingOrder();
    void copyTextEqualKeysKeepDrawingOrder();
    void copyTextLineDecidedByFirstCharacter();
    void copyTextLeavesOutForbiddenCharacters();
    void copyTextKeepsApartWhatStandsApart_data();
    void copyTextKeepsApartWhatStandsApart();
    void copyTextReadsAsThePageSetsIt_data();
    void copyTextReadsAsThePageSetsIt();
    void wordSpacesFollowTheFilesPlaces_data();
    void wordSpacesFollowTheFilesPlaces();
    void readingFarAndHugeCharacters_data();
    void readingFarAndHugeCharacters();
    void readingCrowdedCharactersGrowsAsNLogN_data();
    void readingCrowdedCharactersGrowsAsNLogN();
    void searchFindsWhatCopyingGives_data();
    void searchFindsWhatCopyingGives();
    void search_data();
    void search();
    void searchReadsLinesInOrder();
    void emptyKeywordGivesNoResult();
    void sealCentres();
};

void TestTextLines::intersectRate_data()
{
    QTest::addColumn<double>("aTop");
    QTest::addColumn<double>("aBottom");
    QTest::addColumn<double>("bTop");
    QTest::addColumn<double>("bBottom");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("sameLine");
    QTest::newRow("touching") << 0.0 << 10.0 << 10.0 << 20.0 << 0.0 << false;
    QTest::newRow("apart") << 0.0 << 10.0 << 11.0 << 20.0 << 0.0 << false;
    QTest::newRow("inside") << 0.0 << 10.0 << 2.0 << 8.0 << 1.0 << true;
    QTest::newRow("around") << 2.0 << 8.0 << 0.0 << 10.0 << 1.0 << true;
    QTest::newRow("half of the smaller") << 0.0 << 10.0 << 5.0 << 25.0 << 0.5 << false;
    QTest::newRow("bound inclusive") << 0.0 << 10.0 << 4.0 << 14.0 << 0.6 << true;
}

void TestTextLines::intersectRate()
{
    QFETCH(double, aTop);
    QFETCH(double, aBottom);
    QFETCH(double, bTop);
    QFETCH(double, bBottom);
    QFETCH(double, rate);
    QFETCH(bool, sameLine);
    const QRectF a(0, aTop, 5, aBottom - aTop);
    const QRectF b(7, bTop, 5, bBottom - bTop);
    QCOMPARE(GetIntersectRate(a, b), rate);
    QCOMPARE(GetIntersectRate(b, a), rate);
    QCOMPARE(IsSameLine(a, b), sameLine);
}

void TestTextLines::copyTextReadingOrder()
{
    // Second line first, each line right to left: only the rectangles count.
    TextCopyManage copy;
    const QString second = QStringLiteral("def");
    const QString first = QStringLiteral("abc");
    for (int column = 2; column >= 0; --column) {
        QSharedPointer<TextPositionInfo> info = position(second.at(column), cell(column, 1));
        copy.AddText(info);
    }
    for (int column = 2; column >= 0; --column) {
        QSharedPointer<TextPositionInfo> info = position(first.at(column), cell(column, 0));
        copy.AddText(info);
    }
    QCOMPARE(copy.GetCopyText(), QStringLiteral("abc\r\ndef"));
    QCOMPARE(TextCopyManage().GetCopyText(), QString());
}

void TestTextLines::copyTextEqualKeysKeepDrawingOrder()
{
    // Many characters sharing their top (one line) and pairs sharing their
    // whole box (the halves of a surrogate pair): a sort that is not a
    // strict order crashes or shuffles them.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QList<QSharedPointer<TextPositionInfo> > chars;
    QString expected;
    for (int column = 0; column < 300; ++column) {
        if (column % 3 == 0) {
            chars << position(emoji.at(0), cell(column, 0)) << position(emoji.at(1), cell(column, 0));
            expected += emoji;
        } else {
            const QChar letter(QLatin1Char('a' + column % 26));
            chars << position(letter, cell(column, 0));
            expected += letter;
        }
    }
    // Shuffle whole cells, keeping each pair's halves in drawing order.
    QList<QList<QSharedPointer<TextPositionInfo> > > cells;
    for (int i = 0; i < chars.size(); ++i) {
        if (i + 1 < chars.size() && chars.at(i)->rect == chars.at(i + 1)->rect) {
            cells.append({chars.at(i), chars.at(i + 1)});
            ++i;
        } else {
            cells.append({chars.at(i)});
        }
    }
    QRandomGenerator random(7);
    for (int i = cells.size() - 1; i > 0; --i)
        cells.swapItemsAt(i, int(random.bounded(i + 1)));
    TextCopyManage copy;
    for (QList<QSharedPointer<TextPositionInfo> >& one : cells)
        copy.AddText(one);
    QCOMPARE(copy.GetCopyText(), expected);
}

void TestTextLines::copyTextLineDecidedByFirstCharacter()
{
    // Each character drifts 3 down: the third still overlaps the first by
    // 0.6 and joins its line, the fourth does not.
    TextCopyManage copy;
    const QString text = QStringLiteral("abcd");
    for (int column = 0; column < 4; ++column) {
        QSharedPointer<TextPositionInfo> info =
            position(text.at(column), QRectF(column * 10, column * 2, 10, 10));
        copy.AddText(info);
    }
    QCOMPARE(copy.GetCopyText(), QStringLiteral("abc\r\nd"));
}

void TestTextLines::copyTextLeavesOutForbiddenCharacters()
{
    // A box without a character gives NUL; a control character, a lone
    // surrogate and U+FFFF cannot go into XML either.
    const QList<QChar> chars = {QLatin1Char('a'), QChar(0), QChar(0x01), QChar(0xD800), QChar(0xFFFF),
                                QLatin1Char('\t'), QLatin1Char('b')};
    TextCopyManage copy;
    for (int column = 0; column < chars.size(); ++column) {
        QSharedPointer<TextPositionInfo> info = position(chars.at(column), cell(column, 0));
        copy.AddText(info);
    }
    QCOMPARE(copy.GetCopyText(), QStringLiteral("a\tb"));
}

void TestTextLines::copyTextKeepsApartWhatStandsApart_data()
{
    QTest::addColumn<QList<Run> >("runs");
    QTest::addColumn<QString>("expected");
    // Lines 10 high: Chinese characters 10 wide, Latin ones and digits 5.
    QTest::newRow("a Chinese sentence") << QList<Run>{{QStringLiteral("价税合计（大写）"), 0, 10, 10}}
                                        << QStringLiteral("价税合计（大写）");
    QTest::newRow("Chinese set with a little spacing")
        << QList<Run>{{QStringLiteral("中华人民共和国"), 0, 10, 12}} << QStringLiteral("中华人民共和国");
    // As scans made searchable set the characters they recognised.
    QTest::newRow("Chinese an object per character with room between")
        << QList<Run>{{QStringLiteral("天"), 0, 7, 7}, {QStringLiteral("地"), 13, 7, 7},
                      {QStringLiteral("玄"), 26, 7, 7}, {QStringLiteral("黄"), 39, 7, 7}}
        << QStringLiteral("天地玄黄");
    QTest::newRow("Chinese one character per object")
        << QList<Run>{{QStringLiteral("电"), 0, 10, 10}, {QStringLiteral("子"), 10, 10, 10},
                      {QStringLiteral("发"), 20, 10, 10}, {QStringLiteral("票"), 30, 10, 10}}
        << QStringLiteral("电子发票");
    // The little room typesetting leaves between Chinese and Latin.
    QTest::newRow("digits beside Chinese, each an object of its own")
        << QList<Run>{{QStringLiteral("2020"), 0, 5, 5}, {QStringLiteral("年"), 22, 10, 10},
                      {QStringLiteral("06"), 34, 5, 5}, {QStringLiteral("月"), 46, 10, 10}}
        << QStringLiteral("2020年06月");
    QTest::newRow("a word split into objects")
        << QList<Run>{{QStringLiteral("Hel"), 0, 5, 5}, {QStringLiteral("lo"), 15, 5, 5}} << QStringLiteral("Hello");
    // Glyphs of a stand-in face narrower than the file's advances.
    QTest::newRow("one object's characters a little apart")
        << QList<Run>{{QStringLiteral("98°45′53″"), 0, 4, 9}} << QStringLiteral("98°45′53″");
    QTest::newRow("the cells of an invoice's goods row")
        << QList<Run>{{QStringLiteral("*劳务*网络设备"), 0, 10, 10}, {QStringLiteral("台"), 120, 10, 10},
                      {QStringLiteral("3"), 175, 5, 5}, {QStringLiteral("11000"), 186, 5, 5},
                      {QStringLiteral("33000.00"), 240, 5, 5}, {QStringLiteral("1%"), 300, 5, 5},
                      {QStringLiteral("330.00"), 330, 5, 5}}
        << QStringLiteral("*劳务*网络设备 台 3 11000 33000.00 1% 330.00");
    QTest::newRow("a title and a code far right")
        << QList<Run>{{QStringLiteral("电子专用发票"), 0, 10, 10}, {QStringLiteral("发票代码：111"), 200, 10, 10}}
        << QStringLiteral("电子专用发票 发票代码：111");
    QTest::newRow("one object's characters spread over cells")
        << QList<Run>{{QStringLiteral("台3"), 0, 10, 60}} << QStringLiteral("台 3");
    QTest::newRow("a space of the file's own is not doubled")
        << QList<Run>{{QStringLiteral("A B"), 0, 5, 20}} << QStringLiteral("A B");
    QTest::newRow("a figure written over a blank line")
        << QList<Run>{{QStringLiteral("____"), 0, 30, 30}, {QStringLiteral("12"), 40, 5, 5},
                      {QStringLiteral("元"), 121, 10, 10}}
        << QStringLiteral("__12__元");
    QTest::newRow("a line starting far right")
        << QList<Run>{{QStringLiteral("甲"), 0, 10, 10}, {QStringLiteral("乙"), 100, 10, 10, 1}}
        << QStringLiteral("甲\r\n乙");
}

// Two characters of a line that stand visibly apart (the cells of a table,
// a field far from its title) are kept apart by a space; characters that
// touch, or nearly (Chinese, digits beside it, a word in parts, a stand-in
// face's narrower glyphs), stay joined.
void TestTextLines::copyTextKeepsApartWhatStandsApart()
{
    QFETCH(QList<Run>, runs);
    QFETCH(QString, expected);
    QCOMPARE(copied(runs), expected);
}

void TestTextLines::copyTextReadsAsThePageSetsIt_data()
{
    QTest::addColumn<QList<Placed> >("runs");
    QTest::addColumn<QString>("expected");
    // Sizes of 10; Latin letters 6 wide.
    // Spaces: words of their own 0.25 to 0.5 sizes apart read as words, a
    // word split into objects stays one; Chinese set with that room stays
    // joined, a section's number 0.45 apart from its title does not.
    QTest::newRow("words set as objects of their own")
        << QList<Placed>{{QStringLiteral("The"), 0, 20, 10, 6}, {QStringLiteral("road"), 20.5, 20, 10, 6},
                         {QStringLiteral("was"), 47.5, 20, 10, 6}, {QStringLiteral("straight,"), 69.5, 20, 10, 6},
                         {QStringLiteral("level."), 128.5, 20, 10, 6}}
        << QStringLiteral("The road was straight, level.");
    QTest::newRow("a word split into objects")
        << QList<Placed>{{QStringLiteral("Hel"), 0, 20, 10, 6}, {QStringLiteral("lo"), 18.5, 20, 10, 6}}
        << QStringLiteral("Hello");
    QTest::newRow("Latin objects and Chinese ones 0.45 apart")
        << QList<Placed>{{QStringLiteral("GB/T"), 0, 20, 10, 6}, {QStringLiteral("33190"), 28.5, 20, 10, 6},
                         {QStringLiteral("电子文件"), 0, 40}, {QStringLiteral("存储"), 44.5, 40},
                         {QStringLiteral("2.1"), 0, 60, 10, 6}, {QStringLiteral("概述"), 22.5, 60},
                         {QStringLiteral("2020"), 0, 80, 10, 6}, {QStringLiteral("年"), 26, 80}}
        << QStringLiteral("GB/T 33190\r\n电子文件存储\r\n2.1 概述\r\n2020年");
    // Lines by their baselines and sizes: a label and a smaller value set a
    // little higher are one line, even with the letters of a label set
    // downwards beside them, between two lines (a line of their own, read
    // before the block they label); two lines beside a taller title stay
    // two; lines set solid stay apart.
    QTest::newRow("a label and a smaller value, a letter between lines")
        << QList<Placed>{{QStringLiteral("售"), -20, 93.5, 12, 12}, {QStringLiteral("地址："), 0, 100, 12, 12},
                         {QStringLiteral("柳翁东路"), 37, 97.7}, {QStringLiteral("方"), -20, 111.5, 12, 12},
                         {QStringLiteral("账号："), 0, 118, 12, 12}, {QStringLiteral("农业银行"), 37, 117.6}}
        << QStringLiteral("售方\r\n地址：柳翁东路\r\n账号：农业银行");
    QTest::newRow("two lines beside a taller title")
        << QList<Placed>{{QStringLiteral("发票"), 0, 30, 20, 20}, {QStringLiteral("代码1"), 60, 20, 8, 8},
                         {QStringLiteral("号码2"), 60, 29, 8, 8}}
        << QStringLiteral("代码1\r\n发票 号码2");
    QTest::newRow("lines set solid")
        << QList<Placed>{{QStringLiteral("上行"), 0, 20}, {QStringLiteral("下行"), 0, 30}}
        << QStringLiteral("上行\r\n下行");
    // A word drawn again over itself a little off reads once; letters side
    // by side do not, nor the characters one object draws at one place.
    QTest::newRow("a word printed twice on itself")
        << QList<Placed>{{QStringLiteral("Shanghai"), 0, 20, 10, 6}, {QStringLiteral("Shanghai"), 0.4, 20, 10, 6},
                         {QStringLiteral("ill"), 0, 40, 10, 2.5}}
        << QStringLiteral("Shanghai\r\nill");
    // As made searchable scans put a string the service read in one box.
    QTest::newRow("one object's characters at one place")
        << QList<Placed>{{QStringLiteral("100"), 0, 20, 10, 0}} << QStringLiteral("100");
    // Characters along a circle about (100, 50), each an object turned its
    // own way and drawn last to first; the one at the top upright. Tops
    // outwards they read clockwise, inwards the other way; a line they
    // cross is not woven into them.
    const auto arc = [](const QString& text, double from, double to, bool topsOut) {
        QList<Placed> runs;
        for (int k = text.size() - 1; k >= 0; --k) {
            const double angle = from + (to - from) * k / (text.size() - 1);
            const double radians = angle * M_PI / 180;
            const double radius = topsOut ? 40 : 30;
            const QPointF middle(100 + radius * std::sin(radians), 50 - radius * std::cos(radians) * (topsOut ? 1 : -1));
            const double turn = topsOut ? angle : -angle;
            const QPointF along(std::cos(turn * M_PI / 180), std::sin(turn * M_PI / 180));
            const QPointF origin = middle - along * 4;
            runs << Placed{text.mid(k, 1), origin.x(), origin.y(), 8, 8, turn};
        }
        return runs;
    };
    QTest::newRow("a ring, tops outwards, across a line")
        << arc(QStringLiteral("全国统一发票监制章"), -70, 70, true)
               + QList<Placed>{{QStringLiteral("湖北增值税电子普通发票"), 45, 28, 10, 10}}
        << QStringLiteral("全国统一发票监制章\r\n湖北增值税电子普通发票");
    QTest::newRow("a ring's lower arc, tops inwards")
        << arc(QStringLiteral("国家税务局"), -40, 40, false) << QStringLiteral("国家税务局");
    // Turned text reads along its own line; characters each turned on
    // their own place in a row read as the row.
    QTest::newRow("a watermark turned across two lines")
        << QList<Placed>{{QStringLiteral("第一行字"), 0, 20}, {QStringLiteral("第二行字"), 0, 40},
                         {QStringLiteral("保密资料"), 5, 0, 10, 10, 45}}
        << QStringLiteral("保密资料\r\n第一行字\r\n第二行字");
    QTest::newRow("a row of characters each turned on its place")
        << QList<Placed>{{QStringLiteral("一"), 0, 20, 10, 10, -90}, {QStringLiteral("二"), 14, 20, 10, 10, -90},
                         {QStringLiteral("三"), 28, 20, 10, 10, -90}, {QStringLiteral("四"), 42, 20, 10, 10, -90}}
        << QStringLiteral("一二三四");
    // A form's label printed downwards beside the block it labels, as one
    // object (a TextCode with DeltaY) or an object per letter, its letters
    // spaced to span the block: a line of its own, read before the block,
    // which stays apart from the block beside it. The letters of a table's
    // column, each on its row, stay in their rows.
    QTest::newRow("a label set downwards in one object beside three rows")
        << QList<Placed>{{QStringLiteral("购买方"), 0, 20, 10, 0, 0, 15}, {QStringLiteral("名称：个人"), 20, 16},
                         {QStringLiteral("纳税人识别号：1"), 20, 33}, {QStringLiteral("地址电话：2"), 20, 50},
                         {QStringLiteral("密码区"), 120, 20, 10, 0, 0, 15}, {QStringLiteral("03+<*/-9"), 140, 16, 10, 6},
                         {QStringLiteral("5*65<02<"), 140, 33, 10, 6}, {QStringLiteral("+/94/136"), 140, 50, 10, 6}}
        << QStringLiteral("购买方\r\n名称：个人\r\n纳税人识别号：1\r\n地址电话：2\r\n密码区\r\n03+<*/-9\r\n5*65<02<\r\n"
                          "+/94/136");
    QTest::newRow("labels of an object per letter beside two blocks")
        << QList<Placed>{{QStringLiteral("付"), 0, 20}, {QStringLiteral("款"), 0, 32}, {QStringLiteral("人"), 0, 44},
                         {QStringLiteral("户名：甲"), 15, 14}, {QStringLiteral("账号：1"), 15, 31},
                         {QStringLiteral("开户行：乙"), 15, 50}, {QStringLiteral("收"), 100, 20}, {QStringLiteral("款"), 100, 32},
                         {QStringLiteral("人"), 100, 44}, {QStringLiteral("户名：丙"), 115, 14}, {QStringLiteral("账号：2"), 115, 31},
                         {QStringLiteral("开户行：丁"), 115, 50}}
        << QStringLiteral("付款人\r\n户名：甲\r\n账号：1\r\n开户行：乙\r\n收款人\r\n户名：丙\r\n账号：2\r\n开户行：丁");
    QTest::newRow("a table's column of one letter per cell")
        << QList<Placed>{{QStringLiteral("甲"), 0, 20}, {QStringLiteral("个"), 60, 20}, {QStringLiteral("3"), 90, 20, 10, 5},
                         {QStringLiteral("乙"), 0, 35}, {QStringLiteral("个"), 60, 35}, {QStringLiteral("4"), 90, 35, 10, 5},
                         {QStringLiteral("丙"), 0, 50}, {QStringLiteral("台"), 60, 50}, {QStringLiteral("5"), 90, 50, 10, 5}}
        << QStringLiteral("甲 个 3\r\n乙 个 4\r\n丙 台 5");
    // A value another object writes over an object's blanks comes in
    // their place, whole; a blank that another object only touches stays.
    QTest::newRow("values written over blanks")
        << QList<Placed>{{QStringLiteral("年   月   日"), 0, 20}, {QStringLiteral("11"), 20, 20, 10, 5},
                         {QStringLiteral("01"), 60, 20, 10, 5}}
        << QStringLiteral("年 11 月 01 日");
    QTest::newRow("digits with the words written over their blanks")
        << QList<Placed>{{QStringLiteral("2024    11    07"), 0, 20, 10, 5}, {QStringLiteral("年"), 25, 20},
                         {QStringLiteral("月"), 55, 20}, {QStringLiteral("日"), 80, 20}}
        << QStringLiteral("2024 年 11 月 07日");
    QTest::newRow("a blank of its own a value starts on")
        << QList<Placed>{{QStringLiteral("〔2〕"), 0, 20}, {QStringLiteral(" "), 30, 20, 10, 8},
                         {QStringLiteral("24"), 34, 20, 10, 5}}
        << QStringLiteral("〔2〕 24");
    // Gaps are measured to where the glyphs end: the last glyph of a word
    // that a stand-in face draws wider than the file's places (which a
    // padded Boundary leaves unnarrowed) is read as narrow as the others.
    QTest::newRow("words whose glyphs are wider than their places")
        << QList<Placed>{{QStringLiteral("walled"), 0, 20, 10, 4.5, 0, 0, 6}, {QStringLiteral("in,"), 30, 20, 10, 4.5, 0, 0, 6},
                         {QStringLiteral("on"), 46.5, 20, 10, 4.5, 0, 0, 6}}
        << QStringLiteral("walled in, on");
    // Two objects drawn over one another each read whole, apart.
    QTest::newRow("an object drawn over another")
        << QList<Placed>{{QStringLiteral("地址北京市海淀区"), 0, 20}, {QStringLiteral("纸质打印件"), 15, 21.7}}
        << QStringLiteral("地址北京市海淀区 纸质打印件");
    QTest::newRow("a copy drawn a little off")
        << QList<Placed>{{QStringLiteral("gz-SIGN"), 0, 20, 10, 6}, {QStringLiteral("gz-SIGN"), 3, 22, 10, 6}}
        << QStringLiteral("gz-SIGN gz-SIGN");
    // A raised mark within the line's height belongs to the line.
    QTest::newRow("a raised note mark")
        << QList<Placed>{{QStringLiteral("系统"), 0, 20}, {QStringLiteral("[9]"), 20, 15.5, 6, 3.6},
                         {QStringLiteral("、MIT"), 30.8, 20, 10, 6}}
        << QStringLiteral("系统[9]、MIT");
    // Columns of prose on one baseline, and two panels, are read one after
    // the other.
    const auto prose = [](const QString& letters, double x, double y, double size = 10) {
        QList<Placed> lines;
        for (int k = 0; k < letters.size(); ++k)
            lines << Placed{QString(12, letters.at(k)), x, y + 14 * k, size, size};
        return lines;
    };
    const auto read = [](const QString& letters) {
        QStringList lines;
        for (QChar letter : letters)
            lines << QString(12, letter);
        return lines;
    };
    QTest::newRow("three columns")
        << prose(QStringLiteral("甲乙丙丁"), 0, 20) + prose(QStringLiteral("子丑寅卯"), 140, 20)
               + prose(QStringLiteral("春夏秋冬"), 280, 20)
        << read(QStringLiteral("甲乙丙丁子丑寅卯春夏秋冬")).join(QStringLiteral("\r\n"));
    QTest::newRow("two panels")
        << prose(QStringLiteral("一二三四五六七八"), 0, 20)
               + QList<Placed>{{QStringLiteral("许可证"), 200, 48, 20, 20}, {QStringLiteral("印制"), 220, 104}}
        << (read(QStringLiteral("一二三四五六七八")) << QStringLiteral("许可证") << QStringLiteral("印制"))
               .join(QStringLiteral("\r\n"));
    // A magazine's three columns on one baseline, a gutter a little over a
    // size wide between them, the middle one under a picture and its
    // caption, and the page's footer under them all.
    const auto column = [](const QString& letters, double x, int width, int fromRow) {
        QList<Placed> lines;
        for (int k = 0; k < letters.size(); ++k)
            lines << Placed{QString(width, letters.at(k)), x, 20.0 + 17 * (fromRow + k)};
        return lines;
    };
    const auto columnLines = [](const QString& letters, int width) {
        QStringList lines;
        for (QChar letter : letters)
            lines << QString(width, letter);
        return lines;
    };
    const QList<Placed> footer = {{QStringLiteral("30"), 0, 140, 8, 4}, {QStringLiteral("2019·3"), 470, 140, 8, 4}};
    QTest::newRow("three columns, a picture over the middle one's top")
        << column(QStringLiteral("甲乙丙丁戊己"), 0, 13, 0) + column(QStringLiteral("春夏秋冬风雨"), 342, 18, 0)
               + QList<Placed>{{QStringLiteral("海关总署大楼"), 200, 62.5, 8, 8}}
               + column(QStringLiteral("子丑寅"), 141, 19, 3) + footer
        << (columnLines(QStringLiteral("甲乙丙丁戊己"), 13) << QStringLiteral("海关总署大楼")
            << columnLines(QStringLiteral("子丑寅"), 19) << columnLines(QStringLiteral("春夏秋冬风雨"), 18)
            << QStringLiteral("30 2019·3"))
               .join(QStringLiteral("\r\n"));
    QTest::newRow("three columns a little over a size apart")
        << column(QStringLiteral("甲乙丙丁戊己"), 0, 13, 0) + column(QStringLiteral("子丑寅卯辰巳"), 141, 19, 0)
               + column(QStringLiteral("春夏秋冬风雨"), 342, 18, 0) + footer
        << (columnLines(QStringLiteral("甲乙丙丁戊己"), 13) + columnLines(QStringLiteral("子丑寅卯辰巳"), 19)
            + columnLines(QStringLiteral("春夏秋冬风雨"), 18) << QStringLiteral("30 2019·3"))
               .join(QStringLiteral("\r\n"));
    // A permit: on the left a title, a number and a paragraph, on the right
    // a table of labels and values whose rows share baselines with some of
    // the left's lines.
    QTest::newRow("a title panel beside a table of labels and values")
        << QList<Placed>{{QStringLiteral("中华人民共和国"), 20, 40, 16, 16},
                         {QStringLiteral("建筑工程施工许可证"), 20, 70, 20, 20},
                         {QStringLiteral("编号410100202012010101"), 20, 95, 10, 5},
                         {QStringLiteral("根据《中华人民共和国建筑法》第八条"), 20, 115},
                         {QStringLiteral("规定，经审查，本建筑工程符合施工"), 20, 130},
                         {QStringLiteral("条件，准予施工。特发此证。"), 20, 145},
                         {QStringLiteral("发证机关（盖章）"), 20, 160},
                         {QStringLiteral("工程名称"), 250, 36}, {QStringLiteral("中华监测有限公司保障园区项目"), 310, 36},
                         {QStringLiteral("建设规模"), 250, 56}, {QStringLiteral("4101平方米"), 310, 56, 10, 5},
                         {QStringLiteral("建设地址"), 250, 76}, {QStringLiteral("郑州市金水区"), 310, 76},
                         {QStringLiteral("建设单位"), 250, 96}, {QStringLiteral("中华监测有限公司"), 310, 96},
                         {QStringLiteral("设计单位"), 250, 116}, {QStringLiteral("河南建筑设计院"), 310, 116},
                         {QStringLiteral("施工单位"), 250, 136}, {QStringLiteral("第一建设集团"), 310, 136},
                         {QStringLiteral("合同工期"), 250, 156}, {QStringLiteral("365天"), 310, 156, 10, 5}}
        << QStringList{QStringLiteral("中华人民共和国"), QStringLiteral("建筑工程施工许可证"),
                       QStringLiteral("编号410100202012010101"), QStringLiteral("根据《中华人民共和国建筑法》第八条"),
                       QStringLiteral("规定，经审查，本建筑工程符合施工"), QStringLiteral("条件，准予施工。特发此证。"),
                       QStringLiteral("发证机关（盖章）"), QStringLiteral("工程名称 中华监测有限公司保障园区项目"),
                       QStringLiteral("建设规模 4101平方米"), QStringLiteral("建设地址 郑州市金水区"),
                       QStringLiteral("建设单位 中华监测有限公司"), QStringLiteral("设计单位 河南建筑设计院"),
                       QStringLiteral("施工单位 第一建设集团"), QStringLiteral("合同工期 365天")}
               .join(QStringLiteral("\r\n"));
    // An invoice's labels set upright, an object per letter two sizes
    // apart, two of them on the baselines of the rows they label and a
    // row between each two.
    QList<Placed> invoice;
    const QString labels[2] = {QStringLiteral("购买方"), QStringLiteral("密码区")};
    for (int k = 0; k < 3; ++k) {
        invoice << Placed{labels[0].mid(k, 1), 66, 327.8 + 63.5 * k, 31.7, 31.7}
                << Placed{labels[1].mid(k, 1), 900, 327.8 + 63.5 * k, 31.7, 31.7};
    }
    const QStringList buyer = {QStringLiteral("名 称：个人"), QStringLiteral("纳税人识别号：91500102"),
                               QStringLiteral("地址、电话：北京"), QStringLiteral("开户行及账号：工行")};
    const QStringList cipher = {QStringLiteral("00*675<+4>"), QStringLiteral("-9<1*43-42"), QStringLiteral("+046<2>561"),
                                QStringLiteral("3-+8<2-/7-")};
    for (int k = 0; k < 4; ++k) {
        invoice << Placed{buyer.at(k), 128, 327.8 + 42.33 * k, 31.7, 31.7}
                << Placed{cipher.at(k), 960, 335.0 + 42 * k, 31.7, 19};
    }
    QTest::newRow("upright labels two sizes apart beside rows")
        << invoice
        << (QStringList{labels[0]} + buyer + QStringList{labels[1]} + cipher).join(QStringLiteral("\r\n"));
    // A table whose cells of two and three lines are centred on their
    // rows: a cell of lines beside the single line of its row reads after
    // that line, the rows in order, the page number after them all.
    QTest::newRow("a table with centred cells of several lines")
        << QList<Placed>{{QStringLiteral("序号"), 0, 20}, {QStringLiteral("编号"), 40, 20},
                         {QStringLiteral("项目名称"), 100, 20}, {QStringLiteral("申报地区或单位"), 200, 20},
                         {QStringLiteral("168"), 0, 70, 10, 5}, {QStringLiteral("Ⅷ-55"), 40, 70, 10, 5},
                         {QStringLiteral("古琴斫制技艺"), 95, 70}, {QStringLiteral("上海市收藏协会上海"), 195, 57},
                         {QStringLiteral("音乐学院上海七弦"), 200, 70}, {QStringLiteral("古琴文化发展基金会"), 195, 83},
                         {QStringLiteral("169"), 0, 115, 10, 5}, {QStringLiteral("Ⅷ-56"), 40, 115, 10, 5},
                         {QStringLiteral("漆器制作技艺"), 95, 115}, {QStringLiteral("闵行区"), 235, 115},
                         {QStringLiteral("171"), 0, 160, 10, 5}, {QStringLiteral("Ⅷ-58"), 40, 160, 10, 5},
                         {QStringLiteral("王宝和蟹宴"), 100, 153.5}, {QStringLiteral("烹饪技艺"), 105, 166.5},
                         {QStringLiteral("黄浦区"), 235, 160}, {QStringLiteral("172"), 0, 205, 10, 5},
                         {QStringLiteral("Ⅷ-59"), 40, 205, 10, 5}, {QStringLiteral("永青假发制作技艺"), 85, 205},
                         {QStringLiteral("黄浦区"), 235, 205}, {QStringLiteral("—4—"), 10, 240}}
        << QStringList{QStringLiteral("序号 编号 项目名称 申报地区或单位"), QStringLiteral("168 Ⅷ-55 古琴斫制技艺"),
                       QStringLiteral("上海市收藏协会上海"), QStringLiteral("音乐学院上海七弦"),
                       QStringLiteral("古琴文化发展基金会"), QStringLiteral("169 Ⅷ-56 漆器制作技艺 闵行区"),
                       QStringLiteral("171 Ⅷ-58"), QStringLiteral("王宝和蟹宴"), QStringLiteral("烹饪技艺"),
                       QStringLiteral("黄浦区"), QStringLiteral("172 Ⅷ-59 永青假发制作技艺 黄浦区"), QStringLiteral("—4—")}
               .join(QStringLiteral("\r\n"));
    // A receipt's labels spread over their cells, their last letters one
    // under the other: one object spaced out, or an object per letter; each
    // reads as the word it is.
    QTest::newRow("labels spaced out over their cells")
        << QList<Placed>{{QStringLiteral("交易回单"), 100, 10, 14, 14},
                         {QStringLiteral("交易类型"), 0, 40, 10, 16},
                         {QStringLiteral("付款"), 80, 39},
                         {QStringLiteral("摘"), 0, 70},
                         {QStringLiteral("要"), 48, 70},
                         {QStringLiteral("E71P国网河北招标公司北京到"), 80, 64},
                         {QStringLiteral("货款"), 80, 76},
                         {QStringLiteral("备"), 0, 100},
                         {QStringLiteral("注"), 48, 100},
                         {QStringLiteral("检验码"), 0, 130, 10, 24},
                         {QStringLiteral("2022062113001618802"), 80, 129, 10, 5},
                         {QStringLiteral("受理日期"), 0, 160, 10, 16},
                         {QStringLiteral("2022-06-21"), 80, 159, 10, 5}}
        << QStringList{QStringLiteral("交易回单"), QStringLiteral("交易类型 付款"), QStringLiteral("摘要"),
                       QStringLiteral("E71P国网河北招标公司北京到"), QStringLiteral("货款"), QStringLiteral("备注"),
                       QStringLiteral("检验码 2022062113001618802"), QStringLiteral("受理日期 2022-06-21")}
               .join(QStringLiteral("\r\n"));
    // A title over a table whose header has cells of two lines, whose
    // first row a cell of five lines beside a column of prose.
    QTest::newRow("a title over a table")
        << QList<Placed>{{QStringLiteral("附表1"), 0, 10},
                         {QStringLiteral("2015年安全生产月活动项目"), 160, 30, 14, 14},
                         {QStringLiteral("序"), 0, 60},
                         {QStringLiteral("号"), 0, 73},
                         {QStringLiteral("活动项目"), 25, 66.5},
                         {QStringLiteral("具体内容及要求"), 170, 66.5},
                         {QStringLiteral("主办部门"), 330, 66.5},
                         {QStringLiteral("活动"), 400, 60},
                         {QStringLiteral("时间"), 400, 73},
                         {QStringLiteral("1.将总书记重要讲话纳入各级思想教育理论学习内容"), 90, 100},
                         {QStringLiteral("习近平总书记"), 25, 107},
                         {QStringLiteral("组织中心组专题学习通过党支部班组学习等形式开"), 90, 113},
                         {QStringLiteral("安全生产重要"), 25, 120},
                         {QStringLiteral("运用宣传栏网络等载体进行宣贯营造浓厚氛围"), 90, 126},
                         {QStringLiteral("1"), 0, 133, 10, 5},
                         {QStringLiteral("讲话和依法治"), 25, 133},
                         {QStringLiteral("2.充分利用公司系统工会信息网班组园地微信等"), 90, 139},
                         {QStringLiteral("安监部"), 330, 133},
                         {QStringLiteral("6月"), 400, 133},
                         {QStringLiteral("安精神宣贯学"), 25, 146},
                         {QStringLiteral("习贯彻习近平总书记安全生产重要讲话和依法治安"), 90, 152}}
        << QStringList{QStringLiteral("附表1"), QStringLiteral("2015年安全生产月活动项目"), QStringLiteral("序号"),
                       QStringLiteral("活动项目 具体内容及要求 主办部门"), QStringLiteral("活动"), QStringLiteral("时间"),
                       QStringLiteral("1.将总书记重要讲话纳入各级思想教育理论学习内容"), QStringLiteral("习近平总书记"),
                       QStringLiteral("组织中心组专题学习通过党支部班组学习等形式开"), QStringLiteral("安全生产重要"),
                       QStringLiteral("运用宣传栏网络等载体进行宣贯营造浓厚氛围"), QStringLiteral("1 讲话和依法治 安监部 6月"),
                       QStringLiteral("2.充分利用公司系统工会信息网班组园地微信等"), QStringLiteral("安精神宣贯学"),
                       QStringLiteral("习贯彻习近平总书记安全生产重要讲话和依法治安")}
               .join(QStringLiteral("\r\n"));
    // A permit's title panel, drawn first, its text far from the white
    // band beside the table of labels and values on its right; some of
    // its lines on the baselines of the table's rows.
    QTest::newRow("a title panel far from the band beside a table")
        << QList<Placed>{{QStringLiteral("中华人民共和国"), 60, 43, 18, 18},
                         {QStringLiteral("建筑工程施工许可证"), 20, 84, 28, 28},
                         {QStringLiteral("编号420000202012394121"), 120, 110, 12, 7},
                         {QStringLiteral("根据中华人民共和国建筑法第八条规定经审"), 40, 160, 14, 14},
                         {QStringLiteral("查本建筑工程符合施工条件准予施工"), 20, 178, 14, 14},
                         {QStringLiteral("特发此证"), 50, 210, 14, 14},
                         {QStringLiteral("建设单位"), 400, 20},
                         {QStringLiteral("中华安保有限公司"), 480, 22, 11, 11},
                         {QStringLiteral("工程名称"), 400, 40},
                         {QStringLiteral("中华监测有限公司保障园区项目"), 460, 42, 11, 11},
                         {QStringLiteral("建设地址"), 400, 60},
                         {QStringLiteral("某某省某某市某某区某某路001号"), 460, 60, 10, 7},
                         {QStringLiteral("建设规模"), 400, 80},
                         {QStringLiteral("4101平方米"), 500, 82, 11, 6},
                         {QStringLiteral("参建单位"), 480, 110, 12, 12},
                         {QStringLiteral("勘察单位"), 400, 130},
                         {QStringLiteral("中华设计有限公司"), 450, 132, 11, 11},
                         {QStringLiteral("设计单位"), 400, 150},
                         {QStringLiteral("中华勘探有限公司"), 450, 152, 11, 11},
                         {QStringLiteral("施工单位"), 400, 175},
                         {QStringLiteral("中华建设有限公司"), 450, 177, 11, 11},
                         {QStringLiteral("监理单位"), 400, 200},
                         {QStringLiteral("中华监测有限公司"), 450, 202, 11, 11}}
        << QStringList{QStringLiteral("中华人民共和国"), QStringLiteral("建筑工程施工许可证"),
                       QStringLiteral("编号420000202012394121"), QStringLiteral("根据中华人民共和国建筑法第八条规定经审"),
                       QStringLiteral("查本建筑工程符合施工条件准予施工"), QStringLiteral("特发此证"),
                       QStringLiteral("建设单位 中华安保有限公司"), QStringLiteral("工程名称 中华监测有限公司保障园区项目"),
                       QStringLiteral("建设地址 某某省某某市某某区某某路001号"), QStringLiteral("建设规模 4101平方米"),
                       QStringLiteral("参建单位"), QStringLiteral("勘察单位中华设计有限公司"),
                       QStringLiteral("设计单位中华勘探有限公司"), QStringLiteral("施工单位中华建设有限公司"),
                       QStringLiteral("监理单位中华监测有限公司")}
               .join(QStringLiteral("\r\n"));
    // The same panels, the title panel's last lines far below the rest,
    // under a picture, and the table's rows going on below a tall empty
    // cell: nothing on the page stands between the two in height, while
    // the band runs on down between the panels. Each panel reads whole.
    QTest::newRow("a panel's last lines far below it beside a table that goes on")
        << QList<Placed>{{QStringLiteral("中华人民共和国"), 30, 30, 14, 14},
                         {QStringLiteral("建筑工程施工许可证"), 10, 53, 18, 18},
                         {QStringLiteral("编号4200001"), 60, 73},
                         {QStringLiteral("根据建筑法第八条规定经审查本建筑工程"), 20, 93},
                         {QStringLiteral("符合施工条件准予施工"), 0, 108},
                         {QStringLiteral("特发此证"), 20, 128},
                         {QStringLiteral("发证机关某某省住房和城乡建设厅"), 50, 220},
                         {QStringLiteral("发证日期"), 50, 238},
                         {QStringLiteral("2020年10月9日"), 90, 238, 10, 6},
                         {QStringLiteral("建设单位"), 260, 20},
                         {QStringLiteral("中华安保有限公司"), 320, 20},
                         {QStringLiteral("工程名称"), 260, 40},
                         {QStringLiteral("中华监测有限公司保障园区项目"), 320, 40},
                         {QStringLiteral("建设规模"), 260, 60},
                         {QStringLiteral("4101平方米"), 320, 60},
                         {QStringLiteral("勘察单位"), 260, 80},
                         {QStringLiteral("中华设计有限公司"), 320, 80},
                         {QStringLiteral("设计单位"), 260, 100},
                         {QStringLiteral("中华勘探有限公司"), 320, 100},
                         {QStringLiteral("施工单位"), 260, 120},
                         {QStringLiteral("中华建设有限公司"), 320, 120},
                         {QStringLiteral("监理单位"), 260, 140},
                         {QStringLiteral("中华监测有限公司"), 320, 140},
                         {QStringLiteral("备注"), 270, 195},
                         {QStringLiteral("注意事项："), 260, 212},
                         {QStringLiteral("一、本证放置施工现场"), 260, 225},
                         {QStringLiteral("二、未经发证机关许可"), 260, 238},
                         {QStringLiteral("三、可以对本证进行查验"), 260, 251},
                         {QStringLiteral("四、逾期应办理延期手续"), 260, 264},
                         {QStringLiteral("五、应当报告发证机关"), 260, 277}}
        << QStringList{QStringLiteral("中华人民共和国"), QStringLiteral("建筑工程施工许可证"),
                       QStringLiteral("编号4200001"), QStringLiteral("根据建筑法第八条规定经审查本建筑工程"),
                       QStringLiteral("符合施工条件准予施工"), QStringLiteral("特发此证"),
                       QStringLiteral("发证机关某某省住房和城乡建设厅"), QStringLiteral("发证日期2020年10月9日"),
                       QStringLiteral("建设单位 中华安保有限公司"), QStringLiteral("工程名称 中华监测有限公司保障园区项目"),
                       QStringLiteral("建设规模 4101平方米"), QStringLiteral("勘察单位 中华设计有限公司"),
                       QStringLiteral("设计单位 中华勘探有限公司"), QStringLiteral("施工单位 中华建设有限公司"),
                       QStringLiteral("监理单位 中华监测有限公司"), QStringLiteral("备注"), QStringLiteral("注意事项："),
                       QStringLiteral("一、本证放置施工现场"), QStringLiteral("二、未经发证机关许可"),
                       QStringLiteral("三、可以对本证进行查验"), QStringLiteral("四、逾期应办理延期手续"),
                       QStringLiteral("五、应当报告发证机关")}
               .join(QStringLiteral("\r\n"));
    // A table's row whose cell of three lines has a cell of two lines
    // between it and the single lines of the row's last cells: those read
    // with the row's middle line, not after the row.
    QTest::newRow("a row's single cells beyond a cell of two lines")
        << QList<Placed>{{QStringLiteral("具体内容及要求"), 150, 55},
                         {QStringLiteral("主办部门"), 370, 55},
                         {QStringLiteral("协办部门"), 430, 55},
                         {QStringLiteral("时间"), 490, 55},
                         {QStringLiteral("7"), 0, 80, 10, 5},
                         {QStringLiteral("安全培训"), 25, 80},
                         {QStringLiteral("拍摄接地线验电器使用视频培训教材下发系统单位学"), 90, 80},
                         {QStringLiteral("安监部"), 370, 80},
                         {QStringLiteral("人资部"), 430, 80},
                         {QStringLiteral("6月"), 490, 80},
                         {QStringLiteral("开展主题为扩面提质强基础文化引领增素质的活动"), 90, 100},
                         {QStringLiteral("安全文化建设"), 25, 107.5},
                         {QStringLiteral("政工部"), 370, 107.5},
                         {QStringLiteral("8"), 0, 115, 10, 5},
                         {QStringLiteral("杯竞赛活动着重深化安全文化建设以安全事故为题"), 90, 115},
                         {QStringLiteral("安监部"), 430, 115},
                         {QStringLiteral("6月"), 490, 115},
                         {QStringLiteral("活动"), 35, 122.5},
                         {QStringLiteral("工会"), 375, 122.5},
                         {QStringLiteral("组织员工及家属创作安全作品大力营造安全文化"), 90, 130},
                         {QStringLiteral("－7－"), 200, 170}}
        << QStringList{QStringLiteral("具体内容及要求 主办部门 协办部门 时间"),
                       QStringLiteral("7 安全培训 拍摄接地线验电器使用视频培训教材下发系统单位学 安监部 人资部 6月"),
                       QStringLiteral("开展主题为扩面提质强基础文化引领增素质的活动"), QStringLiteral("安全文化建设 政工部"),
                       QStringLiteral("8 杯竞赛活动着重深化安全文化建设以安全事故为题 安监部 6月"),
                       QStringLiteral("活动 工会"), QStringLiteral("组织员工及家属创作安全作品大力营造安全文化"),
                       QStringLiteral("－7－")}
               .join(QStringLiteral("\r\n"));
    // An article beside a sidebar that ends above the article's last
    // lines, set further and further apart: a byline at the column's edge,
    // a link under it as far below, then a block far below them all.
    QList<Placed> article;
    const QString articleLetters = QStringLiteral("甲乙丙丁戊己");
    for (int k = 0; k < articleLetters.size(); ++k)
        article << Placed{QString(40, articleLetters.at(k)), 0, 66.0 + 24 * k};
    QList<Placed> sidebar{{QStringLiteral("热门排行"), 460, 72}};
    const QString sidebarLetters = QStringLiteral("子丑寅卯");
    for (int k = 0; k < sidebarLetters.size(); ++k)
        sidebar << Placed{QString::number(k + 1) + QString(12, sidebarLetters.at(k)), 460, 97.0 + 25 * k};
    QStringList articleRead;
    for (QChar letter : articleLetters)
        articleRead << QString(40, letter);
    QStringList sidebarRead{QStringLiteral("热门排行")};
    for (int k = 0; k < sidebarLetters.size(); ++k)
        sidebarRead << QString::number(k + 1) + QString(12, sidebarLetters.at(k));
    QTest::newRow("an article's last lines spaced out below a sidebar's end")
        << article + sidebar
               + QList<Placed>{{QStringLiteral("(责编：毛思远)"), 320, 224}, {QStringLiteral("分享让更多人看到"), 280, 259},
                               {QStringLiteral("客户端下载"), 0, 312}}
        << (articleRead + QStringList{QStringLiteral("(责编：毛思远)"), QStringLiteral("分享让更多人看到")} + sidebarRead
            + QStringList{QStringLiteral("客户端下载")})
               .join(QStringLiteral("\r\n"));
    // An upright label of an object per letter beside its block, the next
    // row's first letter under its last at the same step.
    QTest::newRow("an upright label over a row's first letter")
        << QList<Placed>{{QStringLiteral("销"), 26, 413.7, 12, 12},
                         {QStringLiteral("售"), 26, 437.7, 12, 12},
                         {QStringLiteral("方"), 26, 461.7, 12, 12},
                         {QStringLiteral("名 称："), 51, 408.7, 12, 12},
                         {QStringLiteral("广州森林视觉文化传媒有限公司"), 136, 410, 12, 12},
                         {QStringLiteral("纳税人识别号：91440106MA"), 51, 427.1, 12, 12},
                         {QStringLiteral("地址、电话：广州市天河区"), 51, 444.1, 12, 12},
                         {QStringLiteral("开户行及账号：中国银行"), 51, 461.7, 12, 12},
                         {QStringLiteral("收款人：江建强"), 27, 484.7, 12, 12}}
        << QStringList{QStringLiteral("销售方"), QStringLiteral("名 称： 广州森林视觉文化传媒有限公司"),
                       QStringLiteral("纳税人识别号：91440106MA"), QStringLiteral("地址、电话：广州市天河区"),
                       QStringLiteral("开户行及账号：中国银行"), QStringLiteral("收款人：江建强")}
               .join(QStringLiteral("\r\n"));
    // Note marks raised 0.7 of their size, two on one row.
    QTest::newRow("raised marks on one row")
        << QList<Placed>{{QStringLiteral("基于内容的图像检索"), 0, 20, 42.33, 42.33},
                         {QStringLiteral("检索系统"), 0, 80, 42.33, 42.33},
                         {QStringLiteral("[10]"), 169.3, 60.5, 28.15, 14.07},
                         {QStringLiteral("、美国的系统"), 225.6, 80, 42.33, 42.33},
                         {QStringLiteral("[11]"), 479.6, 60.5, 28.15, 14.07},
                         {QStringLiteral("以及"), 535.9, 80, 42.33, 42.33},
                         {QStringLiteral("下一行的文字"), 0, 140, 42.33, 42.33}}
        << QStringLiteral("基于内容的图像检索\r\n检索系统[10]、美国的系统[11]以及\r\n下一行的文字");
    // A form whose labels the page's template draws after the values, in a
    // larger size, level with their values within a line but off their
    // baselines: each row reads label then value, and a label level with
    // the first of its value's two lines reads with that line.
    QTest::newRow("a form's labels level with their values, off their baselines")
        << QList<Placed>{{QStringLiteral("余额对账流程户"), 165, 160.93, 12, 12},
                         {QStringLiteral("北京海淀支行"), 165, 227.89, 12, 12},
                         {QStringLiteral("中国建设银行北京新华支行"), 535, 228.89, 12, 12},
                         {QStringLiteral("CNY"), 176, 258.36, 12, 6},
                         {QStringLiteral("100.00"), 204, 258.36, 12, 6},
                         {QStringLiteral("人民币"), 167, 279.35, 12, 12},
                         {QStringLiteral("壹佰元整"), 204, 279.85, 12, 12},
                         {QStringLiteral("建行落地，折扣1"), 166, 301.32, 12, 12},
                         {QStringLiteral("6411900001"), 166, 313.3, 12, 6},
                         {QStringLiteral("户名"), 113, 161.35, 13.93, 13.92},
                         {QStringLiteral("行名"), 113, 224.07, 13.93, 13.92},
                         {QStringLiteral("行名"), 481.9, 224.07, 13.93, 13.92},
                         {QStringLiteral("金额"), 82.7, 255.43, 13.93, 13.92},
                         {QStringLiteral("金额大写"), 68.6, 279.27, 13.93, 13.92},
                         {QStringLiteral("用途"), 82.7, 307.27, 13.93, 13.92}}
        << QStringList{QStringLiteral("户名 余额对账流程户"), QStringLiteral("行名 北京海淀支行 行名 中国建设银行北京新华支行"),
                       QStringLiteral("金额 CNY 100.00"), QStringLiteral("金额大写 人民币壹佰元整"),
                       QStringLiteral("用途 建行落地，折扣1"), QStringLiteral("6411900001")}
               .join(QStringLiteral("\r\n"));
    // A framed receipt's rows beside two labels set upright in the right
    // margin, each in brackets turned upright, a character per object:
    // the rows in order, each label a line of its own.
    QTest::newRow("upright labels in brackets in a table's margin")
        << QList<Placed>{{QStringLiteral("凭证种类"), 49, 167.65, 13.35, 13.35},
                         {QStringLiteral("电子转账凭证"), 122.3, 167.65, 13.35, 13.35},
                         {QStringLiteral("凭证号码"), 390, 167.65, 13.35, 13.35},
                         {QStringLiteral("521470357435"), 463.3, 167.65, 13.35, 6.68},
                         {QStringLiteral("结算方式"), 49, 186, 13.35, 13.35},
                         {QStringLiteral("汇划"), 122.3, 186, 13.35, 13.35},
                         {QStringLiteral("用途"), 396.7, 186, 13.35, 13.35},
                         {QStringLiteral("2605110474财务处报出租车费"), 462.3, 184.9, 10.65, 5.33},
                         {QStringLiteral("支付凭证号: 202652140045902710"), 34.3, 204.35, 13.35, 13.35},
                         {QStringLiteral("打印柜员：Z1WLPT01"), 375.3, 204.35, 13.35, 13.35},
                         {QStringLiteral("预算单位: 12100000400018162G"), 34.3, 219.7, 13.35, 13.35},
                         {QStringLiteral("打印机构：中国建设银行"), 375.3, 219.7, 13.35, 13.35},
                         {QStringLiteral("资金性质: 111一般公共预算资金"), 34.3, 235.05, 13.35, 13.35},
                         {QStringLiteral("打印卡号："), 375.3, 235.05, 13.35, 13.35},
                         {QStringLiteral("预算科目: 2050205高等教育"), 34.3, 250.4, 13.35, 13.35},
                         {QStringLiteral("︵"), 720.5, 121.55, 13.35, 13.35},
                         {QStringLiteral("借"), 720.5, 134.9, 13.35, 13.35},
                         {QStringLiteral("方"), 720.5, 148.25, 13.35, 13.35},
                         {QStringLiteral("回"), 720.5, 161.6, 13.35, 13.35},
                         {QStringLiteral("单"), 720.5, 174.95, 13.35, 13.35},
                         {QStringLiteral("︶"), 720.5, 188.3, 13.35, 13.35},
                         {QStringLiteral("︵"), 720.5, 201.65, 13.35, 13.35},
                         {QStringLiteral("付"), 720.5, 215, 13.35, 13.35},
                         {QStringLiteral("款"), 720.5, 228.35, 13.35, 13.35},
                         {QStringLiteral("人"), 720.5, 241.7, 13.35, 13.35},
                         {QStringLiteral("回"), 720.5, 255.05, 13.35, 13.35},
                         {QStringLiteral("单"), 720.5, 268.4, 13.35, 13.35},
                         {QStringLiteral("︶"), 720.5, 281.75, 13.35, 13.35}}
        << QStringList{QStringLiteral("凭证种类 电子转账凭证 凭证号码 521470357435"),
                       QStringLiteral("结算方式 汇划 用途 2605110474财务处报出租车费"),
                       QStringLiteral("支付凭证号: 202652140045902710 打印柜员：Z1WLPT01"),
                       QStringLiteral("预算单位: 12100000400018162G 打印机构：中国建设银行"),
                       QStringLiteral("资金性质: 111一般公共预算资金 打印卡号："), QStringLiteral("预算科目: 2050205高等教育"),
                       QStringLiteral("︵借方回单︶"), QStringLiteral("︵付款人回单︶")}
               .join(QStringLiteral("\r\n"));
    // A statement whose rows have cells of two lines, their single cells
    // centred on them: each row reads whole, its cells' second lines after
    // it.
    QTest::newRow("a statement's rows with wrapped cells")
        << QList<Placed>{{QStringLiteral("202108157549660"), 691.7, 358.82, 12.02, 6.01},
                         {QStringLiteral("024300000000001"), 691.7, 370.82, 12.02, 6.01},
                         {QStringLiteral("转账业务"), 608.5, 364.72, 12.02, 12.02},
                         {QStringLiteral("1234567890"), 540.5, 364.72, 12.02, 6.01},
                         {QStringLiteral("OPQ公司"), 457.3, 364.72, 12.02, 6.01},
                         {QStringLiteral("62XX000300030"), 370.4, 358.82, 12.02, 6.01},
                         {QStringLiteral("003"), 370.4, 370.82, 12.02, 6.01},
                         {QStringLiteral("95601.54"), 314.8, 364.72, 12.02, 6.01},
                         {QStringLiteral("156.22"), 262.5, 364.72, 12.02, 6.01},
                         {QStringLiteral("贷方"), 203.4, 364.72, 12.02, 12.02},
                         {QStringLiteral("15:34:24"), 134.7, 364.72, 12.02, 6.01},
                         {QStringLiteral("2021-08-15"), 60.7, 364.72, 12.02, 6.01},
                         {QStringLiteral("2"), 34.8, 364.72, 12.02, 6.01},
                         {QStringLiteral("202108039029660"), 691.7, 315.09, 12.02, 6.01},
                         {QStringLiteral("024300000000001"), 691.7, 327.09, 12.02, 6.01},
                         {QStringLiteral("转账业务"), 608.5, 320.99, 12.02, 12.02},
                         {QStringLiteral("0987654321"), 540.5, 320.99, 12.02, 6.01},
                         {QStringLiteral("DEF公司"), 457.3, 320.99, 12.02, 6.01},
                         {QStringLiteral("62XX000200020"), 370.4, 315.09, 12.02, 6.01},
                         {QStringLiteral("002"), 370.4, 327.09, 12.02, 6.01},
                         {QStringLiteral("95445.32"), 314.8, 320.99, 12.02, 6.01},
                         {QStringLiteral("15177.33"), 250.5, 320.99, 12.02, 6.01},
                         {QStringLiteral("借方"), 203.4, 320.99, 12.02, 12.02},
                         {QStringLiteral("08:34:23"), 134.7, 320.99, 12.02, 6.01},
                         {QStringLiteral("2021-08-03"), 60.7, 320.99, 12.02, 6.01},
                         {QStringLiteral("1"), 34.8, 320.99, 12.02, 6.01},
                         {QStringLiteral("流水号"), 734.9, 284.01, 12.02, 12.02},
                         {QStringLiteral("摘要"), 634.3, 284.01, 12.02, 12.02},
                         {QStringLiteral("凭证号"), 552.7, 284.01, 12.02, 12.02},
                         {QStringLiteral("对方名称"), 471.1, 284.01, 12.02, 12.02},
                         {QStringLiteral("对方账号"), 392, 284.01, 12.02, 12.02},
                         {QStringLiteral("账号余额"), 322, 284.01, 12.02, 12.02},
                         {QStringLiteral("交易金额"), 256, 284.01, 12.02, 12.02},
                         {QStringLiteral("借/贷"), 200.4, 284.01, 12.02, 12.02},
                         {QStringLiteral("交易时间"), 134.7, 284.01, 12.02, 12.02},
                         {QStringLiteral("交易日期"), 66.7, 284.01, 12.02, 12.02},
                         {QStringLiteral("序号"), 25.8, 284.01, 12.02, 12.02}}
        << QStringList{QStringLiteral("序号 交易日期 交易时间 借/贷 交易金额 账号余额 对方账号 对方名称 凭证号 摘要 流水号"),
                       QStringLiteral("1 2021-08-03 08:34:23 借方 15177.33 95445.32 62XX000200020 DEF公司 0987654321 转账业务 202108039029660"),
                       QStringLiteral("002 024300000000001"),
                       QStringLiteral("2 2021-08-15 15:34:24 贷方 156.22 95601.54 62XX000300030 OPQ公司 1234567890 转账业务 202108157549660"),
                       QStringLiteral("003 024300000000001")}
               .join(QStringLiteral("\r\n"));
    // A table under its title whose first column holds short keys, far from
    // the column of their descriptions, some of which run on over lines:
    // the title, the header, then the rows, each key first.
    QTest::newRow("a titled table whose first column holds keys")
        << QList<Placed>{{QStringLiteral("示），默认值为上述值的全部叠加"), 210, 321, 14, 14},
                         {QStringLiteral("面）/annots（注释）/seals（签章）"), 210, 300, 14, 14},
                         {QStringLiteral("layer"), 120, 300, 14, 3, 0, 0, 3.11},
                         {QStringLiteral("导出内容的图层，可取值为"), 210, 279, 14, 14},
                         {QStringLiteral("图片的存放位置，不可省略。"), 210, 258, 14, 14},
                         {QStringLiteral("dir"), 120, 258, 14, 7, 0, 0, 7.79},
                         {QStringLiteral("图片的格式，可取值为"), 210, 237, 14, 14},
                         {QStringLiteral("format"), 120, 237, 14, 7, 0, 0, 3.89},
                         {QStringLiteral("图片的分辨率，可取值为"), 210, 216, 14, 14},
                         {QStringLiteral("dpi"), 120, 216, 14, 7, 0, 0, 7.79},
                         {QStringLiteral("备注"), 618, 195, 14, 14},
                         {QStringLiteral("具体要求"), 364, 195, 14, 14},
                         {QStringLiteral("操作符参数"), 123, 195, 14, 14},
                         {QStringLiteral("导出命令的参数"), 365, 174, 13, 13},
                         {QStringLiteral("表3"), 335, 174, 13, 17, 0, 0, 7.24}}
        << QStringList{QStringLiteral("表3 导出命令的参数"), QStringLiteral("操作符参数 具体要求 备注"),
                       QStringLiteral("dpi 图片的分辨率，可取值为"), QStringLiteral("format 图片的格式，可取值为"),
                       QStringLiteral("dir 图片的存放位置，不可省略。"), QStringLiteral("导出内容的图层，可取值为"),
                       QStringLiteral("layer 面）/annots（注释）/seals（签章）"), QStringLiteral("示），默认值为上述值的全部叠加")}
               .join(QStringLiteral("\r\n"));
    // An invoice's totals: labels down the left, the amounts far right on
    // two of their rows, the date below: the totals read on their rows.
    QTest::newRow("totals far from their labels")
        << QList<Placed>{{QStringLiteral("2020年03月27日"), 619.8, 1062.54, 12.02, 6.01, 0, 0, 6.71},
                         {QStringLiteral("¥600.00"), 730.8, 1008.87, 12.02, 6.01, 0, 0, 6.61},
                         {QStringLiteral("¥10000.00"), 563.9, 1008.87, 12.02, 6.01, 0, 0, 6.61},
                         {QStringLiteral("¥132.00"), 730.8, 955.96, 12.02, 6.01, 0, 0, 6.61},
                         {QStringLiteral("¥2200.00"), 569.9, 955.96, 12.02, 6.01, 0, 0, 6.61},
                         {QStringLiteral("备注"), 22.7, 1036.47, 12, 12},
                         {QStringLiteral("折扣"), 22.7, 981.67, 12, 12},
                         {QStringLiteral("总计"), 22.7, 1008.13, 12, 12},
                         {QStringLiteral("小计"), 22.7, 955.22, 12, 12},
                         {QStringLiteral("开票日期："), 557.5, 1062.93, 12, 12}}
        << QStringList{QStringLiteral("小计 ¥2200.00 ¥132.00"), QStringLiteral("折扣"),
                       QStringLiteral("总计 ¥10000.00 ¥600.00"), QStringLiteral("备注"),
                       QStringLiteral("开票日期：2020年03月27日")}
               .join(QStringLiteral("\r\n"));
    // A buyer's block and a block of cipher lines beside it, their labels
    // set upright, above a goods table whose header's cells stand apart,
    // two of them a narrow gap apart below the band between the blocks:
    // the header reads whole after both blocks.
    QTest::newRow("a table's header under two blocks")
        << QList<Placed>{{QStringLiteral("中国工商银行股份有限公司贵阳省政府支行 "), 136.06, 189.82},
                         {QStringLiteral("2402012219200041549"), 331.06, 189.82, 10, 5, 0, 0, 5.58, 0},
                         {QStringLiteral("贵州省黔南布依族苗族自治州都匀市龙山大道伯爵国际花园"), 136.06, 164.03},
                         {QStringLiteral("13"), 396.06, 164.03, 10, 5, 0, 0, 5.57, 2},
                         {QStringLiteral("栋"), 406.06, 164.03, 10, 10, 0, 0, 10, 2},
                         {QStringLiteral("1"), 416.06, 164.03, 10, 5, 0, 0, 4.71, 2},
                         {QStringLiteral("层"), 421.06, 164.03, 10, 10, 0, 0, 10, 2},
                         {QStringLiteral("1"), 431.06, 164.03, 10, 5, 0, 0, 4.71, 2},
                         {QStringLiteral("号"), 436.06, 164.03, 10, 10, 0, 0, 10, 2},
                         {QStringLiteral(" 13908546986"), 136.06, 174.03, 10, 5, 0, 0, 5.58, 2},
                         {QStringLiteral("007136</-512<*7/2<-847-+<06+"), 491.31, 134.76, 16, 9.45, 0, 0, 9.6},
                         {QStringLiteral("8+>2-6*76<3<<729<79>71498+-*"), 491.31, 151.77, 16, 9.45, 0, 0, 9.6, 10},
                         {QStringLiteral("<+/>*+2240<4953<072768-7747*"), 491.31, 168.78, 16, 9.45, 0, 0, 9.6, 10},
                         {QStringLiteral("-0/107+<0>+26601>9<31+*7/2--"), 491.31, 185.78, 16, 9.45, 0, 0, 9.6, 10},
                         {QStringLiteral("税额"), 699.3, 210.65, 12, 26.34, 0, 0, 12},
                         {QStringLiteral("税率"), 630.1, 210.65, 12, 12},
                         {QStringLiteral("金额"), 547, 210.65, 12, 25.32, 0, 0, 12},
                         {QStringLiteral("单价"), 455.5, 210.65, 12, 20.03, 0, 0, 12},
                         {QStringLiteral("数量"), 375.4, 210.65, 12, 23.81, 0, 0, 12},
                         {QStringLiteral("单位"), 323.2, 210.65, 12, 12},
                         {QStringLiteral("规格型号"), 242, 210.65, 12, 12},
                         {QStringLiteral("项目名称"), 94.6, 210.65, 12, 12},
                         {QStringLiteral("密码区"), 454.94, 134.74, 12, 0, 0, 24, 12}}
        << QStringList{QStringLiteral("贵州省黔南布依族苗族自治州都匀市龙山大道伯爵国际花园13栋1层1号"), QStringLiteral(" 13908546986"),
                       QStringLiteral("中国工商银行股份有限公司贵阳省政府支行 2402012219200041549"), QStringLiteral("密码区"),
                       QStringLiteral("007136</-512<*7/2<-847-+<06+"),
                       QStringLiteral("8+>2-6*76<3<<729<79>71498+-*"),
                       QStringLiteral("<+/>*+2240<4953<072768-7747*"),
                       QStringLiteral("-0/107+<0>+26601>9<31+*7/2--"), QStringLiteral("项目名称 规格型号 单位 数量 单价 金额 税率 税额")}
               .join(QStringLiteral("\r\n"));
    // A test page's rulers: one along the top, one down the left side, and
    // texts set level with two of its marks: the top ruler reads whole,
    // no text joined to a mark.
    QTest::newRow("a ruler along the top over one down the side")
        << QList<Placed>{{QStringLiteral("正常"), 75.6, 453.54, 18.9, 18, 0, 0, 18.9},
                         {QStringLiteral("字体平移 X10 Y15"), 491.3, 245.67, 18.9, 18, 0, 0, 18.9},
                         {QStringLiteral("字体旋转"), 75.6, 188.98, 15.12, 15, 0, 0, 15.12},
                         {QStringLiteral("120"), 18.9, 457.32, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("110"), 18.9, 419.52, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("100"), 18.9, 381.73, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("90"), 18.9, 343.94, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("80"), 18.9, 306.14, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("70"), 18.9, 268.34, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("60"), 18.9, 230.55, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("50"), 18.9, 192.76, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("40"), 18.9, 154.96, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("30"), 18.9, 117.17, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("20"), 18.9, 79.37, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("10"), 18.9, 41.58, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("0"), 18.9, 3.78, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("210"), 793.7, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("200"), 755.9, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("190"), 718.1, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("180"), 680.3, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("170"), 642.5, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("160"), 604.7, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("150"), 566.9, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("140"), 529.1, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("130"), 491.3, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("120"), 453.5, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("110"), 415.7, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("100"), 378, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("90"), 340.2, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("80"), 302.4, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("70"), 264.6, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("60"), 226.8, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("50"), 189, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("40"), 151.2, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("30"), 113.4, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("20"), 75.6, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("10"), 37.8, 15.12, 13.98, 7, 0, 0, 7.8},
                         {QStringLiteral("0"), 0, 15.12, 13.98, 7, 0, 0, 7.8}}
        << QStringList{QStringLiteral("0"),
                       QStringLiteral("0 10 20 30 40 50 60 70 80 90 100 110 120 130 140 150 160 170 180 190 200 210"),
                       QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"),
                       QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("80"),
                       QStringLiteral("90"), QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("120"),
                       QStringLiteral("字体旋转"), QStringLiteral("正常"), QStringLiteral("字体平移 X10 Y15")}
               .join(QStringLiteral("\r\n"));
    // A table of contents whose chapter numbers stand a little off their
    // titles' baselines, each chapter's sections under its title: each
    // number reads with its title, in its place.
    QTest::newRow("a table of contents' chapter numbers off their titles' baselines")
        << QList<Placed>{{QStringLiteral("3"), 135, 104, 16, 8, 0, 0, 8.9},
                         {QStringLiteral("命令行要求"), 157, 100, 15, 15},
                         {QStringLiteral("……………………………4"), 240, 100, 15, 15},
                         {QStringLiteral("3.1 打开……………………4"), 157, 130, 15, 8},
                         {QStringLiteral("3.2 打开并另存为……5"), 157, 160, 15, 8},
                         {QStringLiteral("3.3 打开并导出图片……5"), 157, 190, 15, 8},
                         {QStringLiteral("3.4 打开并导出文本……6"), 157, 220, 15, 8},
                         {QStringLiteral("4"), 135, 254, 16, 8, 0, 0, 8.9},
                         {QStringLiteral("常用快捷键"), 157, 250, 15, 15},
                         {QStringLiteral("……………………………16"), 240, 250, 15, 15},
                         {QStringLiteral("4.1 文件功能…………16"), 157, 280, 15, 8},
                         {QStringLiteral("4.2 编辑功能…………17"), 157, 310, 15, 8},
                         {QStringLiteral("5"), 135, 344, 16, 8, 0, 0, 8.9},
                         {QStringLiteral("附录"), 157, 340, 15, 15},
                         {QStringLiteral("……………………………18"), 240, 340, 15, 15},
                         {QStringLiteral("5.1 术语…………18"), 157, 370, 15, 8}}
        << QStringList{QStringLiteral("3 命令行要求 ……………………………4"), QStringLiteral("3.1 打开……………………4"),
                       QStringLiteral("3.2 打开并另存为……5"), QStringLiteral("3.3 打开并导出图片……5"),
                       QStringLiteral("3.4 打开并导出文本……6"), QStringLiteral("4 常用快捷键 ……………………………16"),
                       QStringLiteral("4.1 文件功能…………16"), QStringLiteral("4.2 编辑功能…………17"),
                       QStringLiteral("5 附录 ……………………………18"), QStringLiteral("5.1 术语…………18")}
               .join(QStringLiteral("\r\n"));
}

// Lines are built from where the page draws each character, after every
// transform: its baseline, size and direction.
void TestTextLines::copyTextReadsAsThePageSetsIt()
{
    QFETCH(QList<Placed>, runs);
    QFETCH(QString, expected);
    QCOMPARE(placedCopy(runs), expected);
}

void TestTextLines::wordSpacesFollowTheFilesPlaces_data()
{
    QTest::addColumn<bool>("standIn");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("expected");
    // A novel drawn in a stand-in face: each word an object whose glyphs
    // the file places 1.86 apart (size 3.687), the next word 1.7 (0.46 of
    // the size) after the places end.
    QTest::newRow("words ending in a wide letter")
        << true
        << QStringList{QStringLiteral("from"), QStringLiteral("occasional"), QStringLiteral("view"), QStringLiteral("of"),
                       QStringLiteral("gleam"), QStringLiteral("in"), QStringLiteral("the")}
        << QStringLiteral("from occasional view of gleam in the");
    // The rest of a word set as an object of its own where the file's
    // places end.
    QTest::newRow("a word split into objects")
        << true << QStringList{QStringLiteral("fro"), QStringLiteral("+m")} << QStringLiteral("from");
    // A thesis in the face it was set in, its glyphs placed at their
    // advances, words cut into objects at kerning pairs: the rest starts
    // a little inside the last glyph ("+"); a word space a quarter of the
    // size.
    QTest::newRow("words cut at kerning pairs")
        << false
        << QStringList{QStringLiteral("the"), QStringLiteral("developm"), QStringLiteral("+ent"), QStringLiteral("of"),
                       QStringLiteral("m"), QStringLiteral("+ultim"), QStringLiteral("+edia"), QStringLiteral("betw"),
                       QStringLiteral("+een"), QStringLiteral("T"), QStringLiteral("+o")}
        << QStringLiteral("the development of multimedia between To");
}

// Where the file places an object's glyphs, its last glyph reaches as far
// as the face it was set in draws it: a stand-in face's wide m or w, wider
// than the file's places as most of its glyphs are, is not read into the
// space after the word, while the rest of a word that starts within the
// file's own face's last glyph joins it.
void TestTextLines::wordSpacesFollowTheFilesPlaces()
{
    QFETCH(bool, standIn);
    QFETCH(QStringList, words);
    QFETCH(QString, expected);
    const double size = 3.687;
    const double step = 1.86;
    // The stand-in face's advances, in sizes, as the novel's page gives
    // them: most wider than the places the file gives its glyphs. The
    // thesis's own face's (a Times).
    const QHash<QChar, double> standInWidths = {
        {QLatin1Char('a'), 0.557}, {QLatin1Char('c'), 0.538}, {QLatin1Char('e'), 0.546}, {QLatin1Char('f'), 0.388},
        {QLatin1Char('g'), 0.566}, {QLatin1Char('h'), 0.663}, {QLatin1Char('i'), 0.332}, {QLatin1Char('l'), 0.334},
        {QLatin1Char('m'), 0.974}, {QLatin1Char('n'), 0.661}, {QLatin1Char('o'), 0.596}, {QLatin1Char('r'), 0.462},
        {QLatin1Char('s'), 0.473}, {QLatin1Char('t'), 0.367}, {QLatin1Char('v'), 0.548}, {QLatin1Char('w'), 0.838}};
    const QHash<QChar, double> ownWidths = {
        {QLatin1Char('T'), 0.611}, {QLatin1Char('a'), 0.444}, {QLatin1Char('b'), 0.5},   {QLatin1Char('d'), 0.5},
        {QLatin1Char('e'), 0.444}, {QLatin1Char('f'), 0.333}, {QLatin1Char('h'), 0.5},   {QLatin1Char('i'), 0.278},
        {QLatin1Char('l'), 0.278}, {QLatin1Char('m'), 0.778}, {QLatin1Char('n'), 0.5},   {QLatin1Char('o'), 0.5},
        {QLatin1Char('p'), 0.5},   {QLatin1Char('t'), 0.278}, {QLatin1Char('u'), 0.5},   {QLatin1Char('v'), 0.5},
        {QLatin1Char('w'), 0.722}};
    const QHash<QChar, double>& widths = standIn ? standInWidths : ownWidths;
    QVector<ReadingChar> chars;
    double x = 10;
    for (int w = 0; w < words.size(); ++w) {
        // "+": set where the word before's places end, in the file's own
        // face a little within its last glyph.
        QString word = words.at(w);
        if (word.startsWith(QLatin1Char('+')))
            word = word.mid(1);
        else if (w > 0)
            x += standIn ? 1.7 : 0.25 * size;
        if (!standIn && w > 0 && words.at(w).startsWith(QLatin1Char('+')))
            x -= 0.008 * size;
        for (int i = 0; i < word.size(); ++i) {
            const double advance = widths.value(word.at(i)) * size;
            chars << placedChar(word.at(i), w, i, QPointF(x, 50), 0, size, advance);
            x += standIn ? step : advance;
        }
    }
    const TextReading reading = ReadText(chars);
    QString read;
    for (int k = 0; k < reading.order.size(); ++k)
        read += QString(reading.before.at(k) == ReadingBreak::Space ? QStringLiteral(" ") : QString())
                + chars.at(reading.order.at(k)).character;
    QCOMPARE(read, expected);
}

void TestTextLines::readingFarAndHugeCharacters_data()
{
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<double>("size");
    QTest::newRow("far along") << QPointF(1e30, 50) << 10.0;
    QTest::newRow("far down") << QPointF(50, -1e300) << 10.0;
    QTest::newRow("huge") << QPointF(50, 50) << 1e15;
    QTest::newRow("huge and far") << QPointF(-1e300, 1e300) << 1e300;
}

// Characters turned a little from one another (as a seal's ring sets them)
// beside one far off or huge are all read, whatever the search for curves
// makes of the distance.
void TestTextLines::readingFarAndHugeCharacters()
{
    QFETCH(QPointF, origin);
    QFETCH(double, size);
    QVector<ReadingChar> chars;
    for (int k = 0; k < 3; ++k)
        chars << placedChar(QChar(0x56FD + k), k, 0, QPointF(20 + 9 * k, 30 + k), 10 * k, 8, 8);
    chars << placedChar(QLatin1Char('X'), 3, 0, origin, 15, size, size);
    const TextReading reading = ReadText(chars);
    QVector<int> order = reading.order;
    std::sort(order.begin(), order.end());
    QCOMPARE(order, (QVector<int>{0, 1, 2, 3}));
}

void TestTextLines::readingCrowdedCharactersGrowsAsNLogN_data()
{
    QTest::addColumn<Crowded>("layout");
    QTest::newRow("at one point, half turned 10 degrees") << Crowded::OnePointTurnedHalf;
    QTest::newRow("a box at one place beside a ring") << Crowded::BoxBesideARing;
    QTest::newRow("rings stacked on one another") << Crowded::StackedRings;
    QTest::newRow("rows of tiny characters and one of size 1e30") << Crowded::TinyRowsAndOneHuge;
    QTest::newRow("letters stacked everywhere") << Crowded::StacksEverywhere;
    QTest::newRow("narrow columns of prose") << Crowded::NarrowColumns;
    QTest::newRow("columns of prose on one baseline") << Crowded::ColumnsOnOneBaseline;
    QTest::newRow("a white band narrowed a little by every line") << Crowded::Staircase;
}

// However many characters crowd one place, and whatever their sizes, the
// reading compares each with a bounded number of others: the comparisons
// grow as n log n (about 2.1 times per doubling at these counts; 4 times
// for a reading that compares every pair).
void TestTextLines::readingCrowdedCharactersGrowsAsNLogN()
{
    QFETCH(Crowded, layout);
    QList<qint64> comparisons;
    for (int count : {10000, 20000, 40000}) {
        const TextReading reading = ReadText(crowdedPage(layout, count));
        QVERIFY(!reading.order.isEmpty());
        comparisons << reading.comparisons;
        qInfo("%d characters: %lld comparisons", count, reading.comparisons);
        QVERIFY2(reading.comparisons <= 40 * count * std::log2(count),
                 qPrintable(QStringLiteral("%1 comparisons for %2 characters").arg(reading.comparisons).arg(count)));
    }
    for (int k = 1; k < comparisons.size(); ++k) {
        QVERIFY2(comparisons.at(k) <= 2.6 * comparisons.at(k - 1),
                 qPrintable(QStringLiteral("%1 then %2 comparisons").arg(comparisons.at(k - 1)).arg(comparisons.at(k))));
    }
}

void TestTextLines::searchFindsWhatCopyingGives_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("hits");
    // Copied: "The road was\r\nstraight  on\r\nShanghai" (with a space of
    // the file's own doubling the gap before "on").
    QTest::newRow("words apart") << QStringLiteral("the ROAD was") << QStringList{QStringLiteral("Theroadwas")};
    QTest::newRow("the gaps passed over") << QStringLiteral("roadwas") << QStringList{QStringLiteral("roadwas")};
    QTest::newRow("across a line's end") << QStringLiteral("was straight")
                                         << QStringList{QStringLiteral("wasstraight")};
    QTest::newRow("a space of the file's own") << QStringLiteral("straight on")
                                               << QStringList{QStringLiteral("straight on")};
    QTest::newRow("no space where the words touch") << QStringLiteral("ro ad") << QStringList();
    QTest::newRow("a word printed twice, found once") << QStringLiteral("Shanghai")
                                                      << QStringList{QStringLiteral("Shanghai")};
    // Labels spaced out, "校 验 码" and "金  额" by blanks of the file's own
    // (no-break ones too), "交 易 类 型" an object per letter over its cell:
    // found as the words they are; Latin letters a blank of the file's own
    // apart are not one word.
    QTest::newRow("letters a blank of the file's own apart") << QStringLiteral("校验码")
                                                             << QStringList{QStringLiteral("校 验 码")};
    QTest::newRow("letters no-break spaces apart") << QStringLiteral("金额")
                                                   << QStringList{QStringLiteral("金\u00A0\u00A0额")};
    QTest::newRow("letters spread over their cell") << QStringLiteral("交易类型")
                                                    << QStringList{QStringLiteral("交易类型")};
    QTest::newRow("Latin words a blank apart") << QStringLiteral("straighton") << QStringList();
}

// Search reads the page as copying does: the same order, the same
// characters, and white space in the keyword where copying has a space or
// a line's end.
void TestTextLines::searchFindsWhatCopyingGives()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, hits);
    const QList<Placed> runs = {{QStringLiteral("The"), 0, 20, 10, 6},        {QStringLiteral("road"), 20.5, 20, 10, 6},
                                {QStringLiteral("was"), 47.5, 20, 10, 6},     {QStringLiteral("straight "), 0, 40, 10, 6},
                                {QStringLiteral("on"), 56, 40, 10, 6},        {QStringLiteral("Shanghai"), 0, 60, 10, 6},
                                {QStringLiteral("Shanghai"), 0.4, 60, 10, 6},  {QStringLiteral("校 验 码"), 0, 80},
                                {QStringLiteral("金\u00A0\u00A0额"), 0, 100},     {QStringLiteral("交"), 0, 120},
                                {QStringLiteral("易"), 30, 120},              {QStringLiteral("类"), 60, 120},
                                {QStringLiteral("型"), 90, 120}};
    OfdTextSearchManage search;
    QList<QSharedPointer<OfdGraphicsTextInfo> > boxes = placedBoxes(runs);
    search.AddTextInfo(boxes);
    search.InitText();
    const QSharedPointer<OfdTextSearchResult> result = search.GetSearch(keyword);
    QStringList found;
    for (const QSharedPointer<OfdTextSearchResultItem>& item : result->items) {
        QString text;
        for (const QSharedPointer<OfdGraphicsTextInfo>& one : item->hitBoxes)
            text += one->text;
        found << text;
    }
    QCOMPARE(found, hits);
}

void TestTextLines::search_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("hits");
    QTest::newRow("later start") << QStringList{QStringLiteral("aab")} << QStringLiteral("ab")
                                 << QStringList{QStringLiteral("0:1 ab")};
    QTest::newRow("retry after a failed start") << QStringList{QStringLiteral("aaab")} << QStringLiteral("aab")
                                                << QStringList{QStringLiteral("0:1 aab")};
    QTest::newRow("no overlap") << QStringList{QStringLiteral("aaa")} << QStringLiteral("aa")
                                << QStringList{QStringLiteral("0:0 aa")};
    QTest::newRow("one character, any case") << QStringList{QStringLiteral("aAb")} << QStringLiteral("A")
                                             << QStringList{QStringLiteral("0:0 a"), QStringLiteral("0:1 A")};
    QTest::newRow("mixed case") << QStringList{QStringLiteral("xaBx")} << QStringLiteral("Ab")
                                << QStringList{QStringLiteral("0:1 aB")};
    QTest::newRow("across a line end") << QStringList{QStringLiteral("xxab"), QStringLiteral("cd")}
                                       << QStringLiteral("abc")
                                       << QStringList{QStringLiteral("0:2 abc")};
    QTest::newRow("Chinese") << QStringList{QStringLiteral("电子发票"), QStringLiteral("发票号码")}
                             << QStringLiteral("发票")
                             << QStringList{QStringLiteral("0:2 发票"), QStringLiteral("1:0 发票")};
    QTest::newRow("no text") << QStringList() << QStringLiteral("a") << QStringList();
}

void TestTextLines::search()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, keyword);
    QFETCH(QStringList, hits);
    const QSharedPointer<OfdTextSearchResult> result = searchOf(lines).GetSearch(keyword);
    QVERIFY(!result.isNull());
    QCOMPARE(describe(result), hits);
}

void TestTextLines::searchReadsLinesInOrder()
{
    // Boxes given bottom line first and right to left; one box taller than
    // its neighbours defines nothing for the line below it.
    OfdTextSearchManage search;
    const QString lower = QStringLiteral("cd");
    const QString upper = QStringLiteral("ab");
    for (int column = 1; column >= 0; --column) {
        QSharedPointer<OfdGraphicsTextInfo> one = box(lower.mid(column, 1), cell(column, 1));
        search.AddTextInfo(one);
    }
    for (int column = 1; column >= 0; --column) {
        QSharedPointer<OfdGraphicsTextInfo> one = box(upper.mid(column, 1), cell(column, 0, column == 0 ? 15 : 10));
        search.AddTextInfo(one);
    }
    search.InitText();
    QString order;
    for (const QSharedPointer<OfdGraphicsTextInfo>& one : search.GetOrderedBoxes())
        order += one->text;
    QCOMPARE(order, QStringLiteral("abcd"));
    QCOMPARE(describe(search.GetSearch(QStringLiteral("BC"))), QStringList{QStringLiteral("0:1 bc")});
}

void TestTextLines::emptyKeywordGivesNoResult()
{
    QVERIFY(searchOf({QStringLiteral("abc")}).GetSearch(QString()).isNull());
}

void TestTextLines::sealCentres()
{
    OfdTextSearchResultItem adjacent;
    adjacent.hitBoxes << box(QStringLiteral("a"), QRectF(20, 0, 10, 10)) << box(QStringLiteral("b"), QRectF(0, 0, 10, 10))
                      << box(QStringLiteral("c"), QRectF(10, 0, 10, 10));
    QCOMPARE(adjacent.GetSealCenterPosition(50), QList<QPointF>{QPointF(15, 5)});

    // Broken over two lines: the rest of the word starts at the left margin.
    OfdTextSearchResultItem broken;
    broken.hitBoxes << box(QStringLiteral("a"), QRectF(180, 0, 10, 10)) << box(QStringLiteral("b"), QRectF(190, 0, 10, 10))
                    << box(QStringLiteral("c"), QRectF(0, 20, 10, 10));
    QCOMPARE(broken.GetSealCenterPosition(50), (QList<QPointF>{QPointF(5, 25), QPointF(190, 5)}));

    // A first box without width is replaced by the next and adds no centre.
    OfdTextSearchResultItem thin;
    thin.hitBoxes << box(QStringLiteral("a"), QRectF(0, 0, 0, 10)) << box(QStringLiteral("b"), QRectF(100, 0, 10, 10));
    QCOMPARE(thin.GetSealCenterPosition(50), QList<QPointF>{QPointF(105, 5)});
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
