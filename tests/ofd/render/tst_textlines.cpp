// Reading order and search over character boxes alone: lines rebuilt from
// the rectangles whatever order the characters come in, text safe for the
// clipboard, case-insensitive hits that never overlap, and the centres of
// seals placed on a keyword.

#include "ofd/render/boundingrectmanage.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "ofd/render/textselecttextmanage.h"

#include <QRandomGenerator>
#include <QtTest>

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

} // namespace

Q_DECLARE_METATYPE(QList<Run>)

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
