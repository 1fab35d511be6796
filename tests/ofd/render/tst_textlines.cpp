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

} // namespace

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
