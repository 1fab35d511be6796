#include "support/readingcases.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "support/ofdfixture.h"

namespace {

const int Song = 5;
const int Courier = 7;
const int Times = 9;

// How far a character of a string takes along it: Chinese characters and
// full-width signs a size, the others half.
double Width(QChar character, double size)
{
    return character.unicode() > 0x2FFF ? size : size / 2;
}

double Width(const QString& characters, double size)
{
    double width = 0;
    for (QChar character : characters)
        width += Width(character, size);
    return width;
}

// The places of a string's characters after the first, one after another.
QString Steps(const QString& characters, double size)
{
    QStringList steps;
    for (int k = 0; k + 1 < characters.size(); ++k)
        steps << QString::number(Width(characters.at(k), size));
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

    // A line of Chinese as an object of its own set a little spaced out,
    // drawn through a composite object of its own.
    Objects& Composite(double x, double baseline, double size, double step, const QString& characters)
    {
        const double width = step * characters.size();
        const int unit = id++;
        units += QStringLiteral("<ofd:CompositeGraphicUnit ID=\"%1\" Width=\"%2\" Height=\"%3\"><ofd:Content>"
                                "<ofd:TextObject ID=\"%4\" Boundary=\"0 0 %2 %3\" Font=\"%5\" Size=\"%6\">"
                                "<ofd:TextCode X=\"0\" Y=\"%7\" DeltaX=\"g %8 %9\">%10</ofd:TextCode></ofd:TextObject>"
                                "</ofd:Content></ofd:CompositeGraphicUnit>")
                     .arg(unit)
                     .arg(width)
                     .arg(size + 2)
                     .arg(id++)
                     .arg(Song)
                     .arg(size)
                     .arg(size + 1)
                     .arg(characters.size() - 1)
                     .arg(step)
                     .arg(characters.toHtmlEscaped());
        xml += QStringLiteral("<ofd:CompositeObject ID=\"%1\" ResourceID=\"%2\" Boundary=\"%3 %4 %5 %6\"/>")
                   .arg(id++)
                   .arg(unit)
                   .arg(x)
                   .arg(baseline - size - 1)
                   .arg(width)
                   .arg(size + 2);
        return *this;
    }

    // A grey picture's place.
    Objects& Picture(double x, double y, double width, double height)
    {
        xml += QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Fill=\"true\" Stroke=\"false\">"
                              "<ofd:FillColor Value=\"150 150 150\"/><ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %5 L 0 %5 C"
                              "</ofd:AbbreviatedData></ofd:PathObject>")
                   .arg(id++)
                   .arg(x)
                   .arg(y)
                   .arg(width)
                   .arg(height);
        return *this;
    }

    QString xml;
    // The composite units the objects draw.
    QString units;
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
    // A thesis's note marks of size 2.815 raised 1.95 over its text's
    // baseline (of size 4.233), two on the line.
    const double text = 4.233;
    const double mark = 2.815;
    const QStringList runs = {QStringLiteral("Photobook系统"), QStringLiteral("、美国哥伦比亚大学开发的VisualSEEK系统"),
                              QStringLiteral("以及")};
    const QStringList marks = {QStringLiteral("[10]"), QStringLiteral("[11]")};
    double x = 10;
    for (int k = 0; k < runs.size(); ++k) {
        page.Text(x, 84, text, Song, runs.at(k), Steps(runs.at(k), text));
        x += Width(runs.at(k), text);
        if (k < marks.size()) {
            page.Text(x, 84 - 1.95, mark, Courier, marks.at(k), QStringLiteral("g 3 %1").arg(mark / 2));
            x += 2 * mark;
        }
    }
    // A novel's words, each an object, placed 1.86 apart at size 3.687 in a
    // face the system stands in for with a wider m and w; 1.7 between words.
    x = 10;
    for (const QString& word : QStringLiteral("from occasional view of gleam in the").split(QLatin1Char(' '))) {
        page.Text(x, 92, 3.687, Times, word, QStringLiteral("g %1 1.86").arg(word.size() - 1), QString(), 1.86 * word.size());
        x += 1.86 * word.size() + 1.7;
    }
    return page.xml;
}

// A magazine page's three columns of prose, each line an object drawn
// through a composite object of its own (one size, spaced out a little),
// on one baseline; the middle one starts under a picture and its caption.
const double MagazineSize = 3.2;
const double MagazineStep = 3.45;
const int MagazineLines = 20;
const int MagazinePicture = 8;

// Column c's lines as they read.
QStringList MagazineColumn(int c)
{
    static const QString prose[3] = {
        QStringLiteral("当前，随着信息技术的飞速发展，各行各业正在经历深刻的变革，海关工作也不例外。"
                       "面对新形势新任务，我们必须坚持问题导向，不断创新监管方式，提高通关效率，"
                       "降低企业成本，优化口岸营商环境，为稳外贸稳外资作出积极贡献。"
                       "近年来，全国海关深入推进关检业务全面融合，整合申报项目，统一作业系统，"
                       "实现一次申报、一次查验、一次放行，企业获得感明显增强。同时，海关积极推进"
                       "智慧海关建设，运用大数据、云计算、人工智能等新技术，构建智能化监管体系，"
                       "实现对进出口货物的精准布控和高效查验，有效提升了监管效能和服务水平，"
                       "赢得了社会各界的广泛好评和充分肯定。"),
        QStringLiteral("海关总署全面深化改革，推进通关便利化，优化口岸营商环境，提升跨境贸易的效率与质量。"
                       "各直属海关结合本地实际，出台一系列便利措施，支持新业态新模式健康发展，"
                       "跨境电商、市场采购等贸易方式蓬勃兴起，为外贸增长注入新动能。今后，海关将"
                       "进一步简化手续，压缩时间，降低成本，让企业切实享受改革红利，以更加开放的"
                       "姿态迎接世界各地的客商，共同分享中国发展带来的历史机遇，携手共创开放合作的美好未来。"),
        QStringLiteral("室。当前，海关总署全面深化改革，推进通关便利化，深入开展促进跨境贸易便利化专项行动，"
                       "压缩整体通关时间，规范进出口环节收费，提高口岸物流效率。"
                       "与此同时，海关持续加强风险防控，严厉打击走私违法活动，守护国门安全，"
                       "维护公平竞争的市场秩序，为经济社会发展保驾护航，成效显著。"
                       "展望未来，海关将继续深化改革创新，推动高质量发展，加快建设社会主义现代化海关，"
                       "努力在服务构建新发展格局中展现更大作为，为全面建设社会主义现代化国家作出新的更大贡献。"
                       "广大海关干部职工要坚定信心，真抓实干，以优异成绩迎接新的挑战。各级党组织要切实加强领导，"
                       "周密部署，狠抓落实，确保各项改革任务落地见效，让人民群众和市场主体有更多获得感，"
                       "为推动外贸稳规模优结构持续贡献海关力量，奋力书写新时代海关事业高质量发展的崭新篇章，"
                       "决不辜负党和人民群众的殷切期望与重托。")};
    static const int widths[3] = {13, 19, 18};
    const int count = c == 1 ? MagazineLines - MagazinePicture - 2 : MagazineLines;
    QStringList lines;
    for (int k = 0; k < count; ++k)
        lines << prose[c].mid(k * widths[c], widths[c]);
    return lines;
}

QString MagazinePage(QString& units)
{
    Objects page;
    const double left[3] = {17, 65, 134};
    for (int c = 0; c < 3; ++c) {
        const QStringList lines = MagazineColumn(c);
        const int from = MagazineLines - lines.size();
        for (int k = 0; k < lines.size(); ++k)
            page.Composite(left[c], 40 + 5.6 * (from + k), MagazineSize, MagazineStep, lines.at(k));
    }
    page.Picture(65, 34, 66, 5.6 * MagazinePicture);
    const QString caption = QStringLiteral("海关总署大楼");
    page.Text(88, 40 + 5.6 * (MagazinePicture + 0.6), 2.8, Song, caption, Steps(caption, 2.8));
    page.Text(17, 255, 3, Song, QStringLiteral("30"), Steps(QStringLiteral("30"), 3))
        .Text(180, 255, 3, Song, QStringLiteral("2019·3"), Steps(QStringLiteral("2019·3"), 3));
    units = page.units;
    return page.xml;
}

// A construction permit: on the left a title, a number and a paragraph,
// on the right a table of labels and their values, some of whose rows
// share baselines with the left's lines.
const QStringList PermitLeft = {QStringLiteral("中华人民共和国"), QStringLiteral("建筑工程施工许可证"),
                                QStringLiteral("编号410100202012010101"),
                                QStringLiteral("根据《中华人民共和国建筑法》第八条规"),
                                QStringLiteral("定，经审查，本建筑工程符合施工条件，"),
                                QStringLiteral("准予施工。特发此证，请妥善保管本证。"),
                                QStringLiteral("发证机关（盖章）与发证日期见本证背面。")};
const QStringList PermitRows = {QStringLiteral("工程名称"), QStringLiteral("中华监测有限公司保障园区项目"),
                                QStringLiteral("建设规模"), QStringLiteral("4101平方米"),
                                QStringLiteral("建设地址"), QStringLiteral("郑州市金水区"),
                                QStringLiteral("建设单位"), QStringLiteral("中华监测有限公司"),
                                QStringLiteral("设计单位"), QStringLiteral("河南建筑设计院"),
                                QStringLiteral("施工单位"), QStringLiteral("第一建设集团"),
                                QStringLiteral("合同工期"), QStringLiteral("365天")};

QString PermitPage()
{
    Objects page;
    const double sizes[7] = {7, 9, 4, 4, 4, 4, 4};
    const double baselines[7] = {20, 33, 44, 53, 60, 67, 74};
    for (int k = 0; k < PermitLeft.size(); ++k)
        page.Text(10, baselines[k], sizes[k], Song, PermitLeft.at(k), Steps(PermitLeft.at(k), sizes[k]));
    for (int r = 0; r < PermitRows.size() / 2; ++r) {
        const QString& label = PermitRows.at(2 * r);
        const QString& value = PermitRows.at(2 * r + 1);
        page.Text(110, 18 + 9 * r, 4, Song, label, Steps(label, 4)).Text(135, 18 + 9 * r, 4, Song, value, Steps(value, 4));
    }
    return page.xml;
}

// An invoice whose labels its template sets upright an object per letter,
// two sizes apart, 3 mm left of the rows they label: two of a label's
// letters on its block's first and last rows, a row between each two.
const QStringList InvoiceBuyer = {QStringLiteral("名 称：xnswukey"), QStringLiteral("纳税人识别号：91500000MA5U"),
                                  QStringLiteral("地址、电话：重庆市渝北区"), QStringLiteral("开户行及账号：工商银行")};
const QStringList InvoiceCipher = {QStringLiteral("00*675<+4>-9<1*43-42+046<2>5"), QStringLiteral("3-+8<2-/7-304+01102719/2230"),
                                   QStringLiteral("+/94/1362+>6/*-3/085<2>56128"), QStringLiteral("5*65<02<>0002040*72+/537<<8")};
const QStringList InvoiceSeller = {QStringLiteral("名 称：广州某某科技有限公司"), QStringLiteral("纳税人识别号：91440101MA5C"),
                                   QStringLiteral("地址、电话：广州市天河区"), QStringLiteral("开户行及账号：建设银行")};

QString InvoicePage()
{
    Objects page;
    const double size = 3.17;
    const auto label = [&page, size](double x, double top, const QString& letters) {
        for (int k = 0; k < letters.size(); ++k)
            page.Text(x, top + 6.35 * k, size, Song, letters.mid(k, 1), QString());
    };
    const auto rows = [&page, size](double top, const QStringList& lines) {
        for (int k = 0; k < lines.size(); ++k)
            page.Text(12.8, top + 4.233 * k, size, Song, lines.at(k), Steps(lines.at(k), size));
    };
    label(6.6, 32.78, QStringLiteral("购买方"));
    rows(32.78, InvoiceBuyer);
    label(100, 32.78, QStringLiteral("密码区"));
    for (int k = 0; k < InvoiceCipher.size(); ++k) {
        page.Text(106, 33.5 + 4.2 * k, size, Courier, InvoiceCipher.at(k),
                  QStringLiteral("g %1 1.9").arg(InvoiceCipher.at(k).size() - 1));
    }
    label(6.6, 70.78, QStringLiteral("销售方"));
    rows(70.78, InvoiceSeller);
    return page.xml;
}

// A receipt's labels, each spread over a cell 24 mm wide (size 3.5): a
// label of one object spaced out, or of an object per letter.
const QStringList ReceiptLabels = {QStringLiteral("交易类型"), QStringLiteral("摘要"), QStringLiteral("备注"),
                                   QStringLiteral("检验码"), QStringLiteral("受理日期")};
// Their values: the second and third of two lines set about the label's.
const QStringList ReceiptValues = {QStringLiteral("付款"), QStringLiteral("E71P国网河北招标公司到"),
                                   QStringLiteral("E71P联拓恒业科贸有限公司到"), QStringLiteral("2022062113001618802"),
                                   QStringLiteral("2022-06-21")};
const QString ReceiptRest = QStringLiteral("货款");

QString ReceiptPage()
{
    Objects page;
    const double size = 3.5;
    const double cell = 24;
    page.Text(60, 12, 6, Song, QStringLiteral("交易回单"), Steps(QStringLiteral("交易回单"), 6));
    for (int k = 0; k < ReceiptLabels.size(); ++k) {
        const QString& label = ReceiptLabels.at(k);
        const double baseline = 30 + 10 * k;
        const double step = (cell - size) / (label.size() - 1);
        if (label.size() == 2) {
            page.Text(10, baseline, size, Song, label.left(1), QString())
                .Text(10 + cell - size, baseline, size, Song, label.mid(1), QString());
        } else {
            page.Text(10, baseline, size, Song, label, QStringLiteral("g %1 %2").arg(label.size() - 1).arg(step));
        }
        const QString& value = ReceiptValues.at(k);
        if (label.size() == 2) {
            page.Text(36, baseline - 2.2, size, Song, value, Steps(value, size))
                .Text(36, baseline + 1, size, Song, ReceiptRest, Steps(ReceiptRest, size));
        } else {
            page.Text(36, baseline - 0.7, size, Song, value, Steps(value, size));
        }
    }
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

const QList<ReadingCases::Page> ReadingCases::AllPages = {Form, Columns, Magazine, Permit, Invoice, Receipt};

QString ReadingCases::Name(Page page)
{
    switch (page) {
    case Form:
        return QStringLiteral("form");
    case Columns:
        return QStringLiteral("columns");
    case Magazine:
        return QStringLiteral("magazine");
    case Permit:
        return QStringLiteral("permit");
    case Invoice:
        return QStringLiteral("invoice");
    case Receipt:
        return QStringLiteral("receipt");
    }
    return QString();
}

QMap<QString, QByteArray> ReadingCases::Package(Page page)
{
    QString fonts = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
                                   "<ofd:Font ID=\"7\" FontName=\"Courier New\" FamilyName=\"Courier New\"/>"
                                   "<ofd:Font ID=\"9\" FontName=\"Times New Roman\" FamilyName=\"Times New Roman\"/>"
                                   "</ofd:Fonts>");
    QString content;
    QString box = QStringLiteral("0 0 210 140");
    switch (page) {
    case Form:
        content = FormPage();
        break;
    case Columns:
        content = ColumnsPage();
        break;
    case Magazine: {
        box = QStringLiteral("0 0 204 264");
        QString units;
        content = MagazinePage(units);
        fonts += QStringLiteral("<ofd:CompositeGraphicUnits>%1</ofd:CompositeGraphicUnits>").arg(units);
        break;
    }
    case Permit:
        content = PermitPage();
        break;
    case Invoice:
        content = InvoicePage();
        break;
    case Receipt:
        content = ReceiptPage();
        break;
    }
    return OfdFixture::Package({QStringLiteral("<ofd:Area><ofd:PhysicalBox>%1</ofd:PhysicalBox></ofd:Area>"
                                               "<ofd:Content><ofd:Layer ID=\"2\">%2</ofd:Layer></ofd:Content>")
                                    .arg(box, content)},
                               fonts);
}

QSharedPointer<OfdFileManage> ReadingCases::Open(Page page)
{
    return OfdFixture::Open(Package(page));
}

QStringList ReadingCases::Lines(Page page)
{
    switch (page) {
    case Magazine: {
        // Column after column, the caption before the column under it; the
        // footer last.
        QStringList lines = MagazineColumn(0);
        lines << QStringLiteral("海关总署大楼");
        lines += MagazineColumn(1);
        lines += MagazineColumn(2);
        lines << QStringLiteral("30 2019·3");
        return lines;
    }
    case Permit: {
        // The left panel whole, then the table's rows.
        QStringList lines = PermitLeft;
        for (int r = 0; r < PermitRows.size() / 2; ++r)
            lines << PermitRows.at(2 * r) + QLatin1Char(' ') + PermitRows.at(2 * r + 1);
        return lines;
    }
    case Invoice:
        return QStringList{QStringLiteral("购买方")} + InvoiceBuyer + QStringList{QStringLiteral("密码区")} + InvoiceCipher
               + QStringList{QStringLiteral("销售方")} + InvoiceSeller;
    case Receipt:
        // Each label whole before its value; a label of an object per
        // letter on the row of its value's second line.
        return {QStringLiteral("交易回单"), QStringLiteral("交易类型付款"), ReceiptValues.at(1),
                QStringLiteral("摘 要") + ReceiptRest, ReceiptValues.at(2), QStringLiteral("备 注") + ReceiptRest,
                QStringLiteral("检验码 ") + ReceiptValues.at(3), QStringLiteral("受理日期 ") + ReceiptValues.at(4)};
    case Form:
    case Columns:
        break;
    }
    if (page == Form) {
        return {QStringLiteral("购买方"), QStringLiteral("名称：个人"), QStringLiteral("纳税人识别号：123"),
                QStringLiteral("地址电话：北京"), QStringLiteral("密码区"), QStringLiteral("03+<*/-9"),
                QStringLiteral("5*65<02<"), QStringLiteral("+/94/136"), QStringLiteral("付款人"),
                QStringLiteral("户名：张三"), QStringLiteral("账号：6222"), QStringLiteral("开户行：工行"),
                QStringLiteral("2022年 11 月 01 日"), QStringLiteral("walled in, on either hand"),
                QStringLiteral("walled in, on either hand"),
                QStringLiteral("地址：北京市海淀区5号楼7层701室 纸质打印件不能作为报销入账归档依据"),
                QStringLiteral("开发的Virage系统[9]、MIT开发的"),
                QStringLiteral("Photobook系统[10]、美国哥伦比亚大学开发的VisualSEEK系统[11]以及"),
                QStringLiteral("from occasional view of gleam in the")};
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
