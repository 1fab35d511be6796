#include "support/readingcases.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "support/ofdfixture.h"

namespace {

const int Song = 5;
const int Courier = 7;

// The places of a string's characters after the first, one after another:
// Chinese characters and full-width signs a size wide, the others half.
QString Steps(const QString& characters, double size)
{
    QStringList steps;
    for (int k = 0; k + 1 < characters.size(); ++k)
        steps << QString::number(characters.at(k).unicode() > 0x2FFF ? size : size / 2);
    return steps.join(QLatin1Char(' '));
}

// The objects of a page, numbered as they come.
class Objects
{
public:
    // One object: its characters from (x, baseline) on, the next ones
    // deltaX along and deltaY down (each a list, or "" for none); its
    // Boundary reaches pad beyond its text on either side.
    Objects& Text(double x, double baseline, double size, int font, const QString& characters,
                  const QString& deltaX, const QString& deltaY = QString(), double width = 0, double pad = 0)
    {
        QString deltas;
        if (!deltaX.isEmpty())
            deltas += QStringLiteral(" DeltaX=\"%1\"").arg(deltaX);
        if (!deltaY.isEmpty())
            deltas += QStringLiteral(" DeltaY=\"%1\"").arg(deltaY);
        const double reach = width > 0 ? width : 100;
        xml += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Font=\"%6\" Size=\"%7\">"
                              "<ofd:TextCode X=\"%8\" Y=\"%9\"%10>%11</ofd:TextCode></ofd:TextObject>")
                   .arg(id++)
                   .arg(x - pad)
                   .arg(baseline - size - 1)
                   .arg(reach + 2 * pad)
                   .arg(size + 2 + (deltaY.isEmpty() ? 0 : 20))
                   .arg(font)
                   .arg(size)
                   .arg(pad)
                   .arg(size + 1)
                   .arg(deltas, characters.toHtmlEscaped());
        return *this;
    }

    // Words each an object of its own, in Courier New of size 3 set 0.45
    // of the size wide (the stand-in face draws them 0.6 wide), 0.3 of the
    // size apart; each Boundary reaching pad beyond its word.
    Objects& Words(double baseline, const QString& words, double pad)
    {
        const double size = 3;
        const double step = 0.45 * size;
        double x = 10;
        for (const QString& word : words.split(QLatin1Char(' '))) {
            const QString deltaX =
                word.size() > 1 ? QStringLiteral("g %1 %2").arg(word.size() - 1).arg(step) : QString();
            Text(x, baseline, size, Courier, word, deltaX, QString(), step * word.size(), pad);
            x += step * word.size() + 0.3 * size;
        }
        return *this;
    }

    QString xml;
    int id = 10;
};

QString FormPage()
{
    Objects page;
    // The buyer's block with its label set downwards (one object), the
    // cipher's block beside it labelled alike, and a payer's block with
    // its label of an object per letter; the labels' letters spaced to
    // span their blocks, off the rows.
    page.Text(5, 14, 4, Song, QStringLiteral("购买方"), QString(), QStringLiteral("6 6"))
        .Text(12, 12.5, 4, Song, QStringLiteral("名称：个人"), Steps(QStringLiteral("名称：个人"), 4))
        .Text(12, 19, 4, Song, QStringLiteral("纳税人识别号：123"), Steps(QStringLiteral("纳税人识别号：123"), 4))
        .Text(12, 26, 4, Song, QStringLiteral("地址电话：北京"), Steps(QStringLiteral("地址电话：北京"), 4))
        .Text(60, 14, 4, Song, QStringLiteral("密码区"), QString(), QStringLiteral("6 6"))
        .Text(67, 12.5, 4, Courier, QStringLiteral("03+<*/-9"), QStringLiteral("g 7 2.4"))
        .Text(67, 19, 4, Courier, QStringLiteral("5*65<02<"), QStringLiteral("g 7 2.4"))
        .Text(67, 26, 4, Courier, QStringLiteral("+/94/136"), QStringLiteral("g 7 2.4"))
        .Text(110, 14, 4, Song, QStringLiteral("付"), QString())
        .Text(110, 20.5, 4, Song, QStringLiteral("款"), QString())
        .Text(110, 27, 4, Song, QStringLiteral("人"), QString())
        .Text(117, 12, 4, Song, QStringLiteral("户名：张三"), Steps(QStringLiteral("户名：张三"), 4))
        .Text(117, 20.5, 4, Song, QStringLiteral("账号：6222"), Steps(QStringLiteral("账号：6222"), 4))
        .Text(117, 29, 4, Song, QStringLiteral("开户行：工行"), Steps(QStringLiteral("开户行：工行"), 4));
    // A date whose day and month another object writes over its blanks.
    const QString date = QStringLiteral("2022年     月     日");
    page.Text(10, 40, 4, Song, date, Steps(date, 4))
        .Text(24, 40, 4, Song, QStringLiteral("11"), QStringLiteral("2"))
        .Text(38, 40, 4, Song, QStringLiteral("01"), QStringLiteral("2"));
    const QString words = QStringLiteral("walled in, on either hand");
    page.Words(50, words, 0.55).Words(56, words, 0);
    const QString address = QStringLiteral("地址：北京市海淀区5号楼7层701室");
    const QString notice = QStringLiteral("纸质打印件不能作为报销入账归档依据");
    page.Text(10, 66, 4, Song, address, Steps(address, 4)).Text(30, 66.68, 4, Song, notice, Steps(notice, 4));
    const QString before = QStringLiteral("开发的Virage系统");
    const QString after = QStringLiteral("、MIT开发的");
    page.Text(10, 76, 4, Song, before, Steps(before, 4))
        .Text(42, 74.2, 2.4, Courier, QStringLiteral("[9]"), QStringLiteral("g 2 1.44"))
        .Text(46.32, 76, 4, Song, after, Steps(after, 4));
    return page.xml;
}

// The three columns of prose, each line by line.
QList<QStringList> ProseColumns()
{
    return {{QStringLiteral("当前，随着信息技术的"), QStringLiteral("飞速发展，各行各业正"),
             QStringLiteral("在经历深刻的变革，我"), QStringLiteral("们需要不断学习新知。")},
            {QStringLiteral("海关总署全面深化改革"), QStringLiteral("推进通关便利化，优化"),
             QStringLiteral("口岸营商环境，提升跨"), QStringLiteral("境贸易的效率与质量。")},
            {QStringLiteral("春天来了，万物复苏，"), QStringLiteral("田野里一片生机勃勃，"),
             QStringLiteral("农民们忙着播种希望，"), QStringLiteral("孩子们在草地上奔跑。")}};
}

QString ColumnsPage()
{
    Objects page;
    const QList<QStringList> columns = ProseColumns();
    for (int c = 0; c < columns.size(); ++c) {
        for (int k = 0; k < columns.at(c).size(); ++k)
            page.Text(10 + 65 * c, 20 + 6 * k, 4, Song, columns.at(c).at(k), QStringLiteral("g 9 4"));
    }
    const QString ordinals = QStringLiteral("一二三四五六七八");
    for (int k = 0; k < ordinals.size(); ++k) {
        page.Text(10, 60 + 6 * k, 3.5, Song, ordinals.at(k) + QStringLiteral("、探矿权人应依法勘查。"),
                  QStringLiteral("g 11 3.5"));
    }
    page.Text(100, 72, 8, Song, QStringLiteral("矿产资源勘查许可证"), QStringLiteral("g 8 8"))
        .Text(110, 96, 3.5, Song, QStringLiteral("中华人民共和国自然资源部印制"), QStringLiteral("g 13 3.5"));
    return page.xml;
}

} // namespace

QMap<QString, QByteArray> ReadingCases::Package(Page page)
{
    const QString fonts = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
                                         "<ofd:Font ID=\"7\" FontName=\"Courier New\" FamilyName=\"Courier New\"/>"
                                         "</ofd:Fonts>");
    const QString content = page == Form ? FormPage() : ColumnsPage();
    return OfdFixture::Package({QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox></ofd:Area>"
                                               "<ofd:Content><ofd:Layer ID=\"2\">%1</ofd:Layer></ofd:Content>")
                                    .arg(content)},
                               fonts);
}

QSharedPointer<OfdFileManage> ReadingCases::Open(Page page)
{
    return OfdFixture::Open(Package(page));
}

QStringList ReadingCases::Lines(Page page)
{
    if (page == Form) {
        return {QStringLiteral("购买方"), QStringLiteral("名称：个人"), QStringLiteral("纳税人识别号：123"),
                QStringLiteral("地址电话：北京"), QStringLiteral("密码区"), QStringLiteral("03+<*/-9"),
                QStringLiteral("5*65<02<"), QStringLiteral("+/94/136"), QStringLiteral("付款人"),
                QStringLiteral("户名：张三"), QStringLiteral("账号：6222"), QStringLiteral("开户行：工行"),
                QStringLiteral("2022年 11 月 01 日"), QStringLiteral("walled in, on either hand"),
                QStringLiteral("walled in, on either hand"),
                QStringLiteral("地址：北京市海淀区5号楼7层701室 纸质打印件不能作为报销入账归档依据"),
                QStringLiteral("开发的Virage系统[9]、MIT开发的")};
    }
    // Column after column.
    QStringList lines;
    for (const QStringList& column : ProseColumns())
        lines += column;
    for (QChar ordinal : QStringLiteral("一二三四五六七八"))
        lines << ordinal + QStringLiteral("、探矿权人应依法勘查。");
    lines << QStringLiteral("矿产资源勘查许可证") << QStringLiteral("中华人民共和国自然资源部印制");
    return lines;
}

QStringList ReadingCases::Hits(const QSharedPointer<OfdTextSearchResult>& result)
{
    QStringList hits;
    if (result.isNull())
        return hits;
    for (const QSharedPointer<OfdTextSearchResultItem>& hit : result->items) {
        QString characters;
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : hit->hitBoxes)
            characters += box->text;
        hits << characters;
    }
    return hits;
}
