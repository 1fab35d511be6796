// Real pages whose text has been read wrong by one version of the reading
// or another, read in place from the reading folder beside the samples,
// each checked for what a reader sees on it: lines read whole and in
// order, words kept whole or apart, words found by search.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// What a page must read as.
enum class Check
{
    // These lines, whole, in this order (others may stand between).
    LinesInOrder,
    // These lines, whole, one right after the other.
    LinesInARow,
    // These lines, whole, in this order, their blanks as they read.
    LinesAsRead,
    // The page's text holds each of these.
    Holds,
    // The page's text holds none of these.
    HoldsNone,
    // Search finds each of these on the page.
    Found,
};

} // namespace

Q_DECLARE_METATYPE(Check)

class TestReadingFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesReadAsPrinted_data();
    void pagesReadAsPrinted();
};

void TestReadingFiles::initTestCase()
{
    TAVRO_REQUIRE_READING();
}

void TestReadingFiles::pagesReadAsPrinted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<Check>("check");
    QTest::addColumn<QStringList>("texts");
    const auto row = [](const char* name, const QString& file, int page, Check check, const QStringList& texts) {
        QTest::newRow(name) << file << page << check << texts;
    };
    // A magazine in three columns, a photo and its caption over the middle
    // one's top: each column whole, left first, the caption its own line
    // before the middle column, the footer last.
    row("magazine: columns around a picture", QStringLiteral("ofdrw/y.ofd"), 0, Check::LinesInOrder,
        {QStringLiteral("局批准为“全国示范数字档案室”，"), QStringLiteral("成为全国首家获此称号的机关档案室。"),
         QStringLiteral("三大趋势，迎来机遇"), QStringLiteral("指明了发展方向。因此，顺应数字化、规"),
         QStringLiteral("海关总署大楼"), QStringLiteral("范化、智能化的发展趋势，建设海关数字"),
         QStringLiteral("案的主要形态时，就必须建设数字档案"), QStringLiteral("室。当前，海关总署全面深化改革"),
         QStringLiteral("除信息孤岛，构建服务整合、业务协同和"), QStringLiteral("30 2019·3")});
    row("magazine: a column's last line in its place", QStringLiteral("ofdrw/y.ofd"), 2, Check::LinesInARow,
        {QStringLiteral("为适应海关信息化发展需求，海关"), QStringLiteral("各类业务系统不断研发升级，海关数字档")});
    row("magazine: the editor's line alone", QStringLiteral("ofdrw/y.ofd"), 2, Check::LinesInARow,
        {QStringLiteral("责任编辑：李俊豪"), QStringLiteral("32 2019·3")});
    // A permit: the title panel whole, its last lines far below the rest
    // too, then the table beside it and the notes under that.
    row("permit: a panel, then the table", QStringLiteral("ofdrw/zsbk.ofd"), 0, Check::LinesInOrder,
        {QStringLiteral("中华人民共和国"), QStringLiteral("建筑工程施工许可证"), QStringLiteral("编号420000202012394121"),
         QStringLiteral("特发此证"), QStringLiteral("发证机关某某省住房和城乡建设厅"),
         QStringLiteral("发证日期2020年10月9日"), QStringLiteral("建设单位 中华安保有限公司"),
         QStringLiteral("工程名称 中华监测有限公司保障园区项目"), QStringLiteral("建设规模 4101平方米"),
         QStringLiteral("注意事项：")});
    // E-invoices: upright labels their own lines before the rows they
    // label, found by search.
    row("invoice: the seller's upright label", QStringLiteral("FileTransform/test.ofd"), 0, Check::LinesInARow,
        {QStringLiteral("销售方"), QStringLiteral("名 称：广州森林视觉文化传媒有限公司")});
    row("invoice: the buyer's upright label", QStringLiteral("FileTransform/test.ofd"), 0, Check::LinesInARow,
        {QStringLiteral("购买方"), QStringLiteral("名 称：广东邮电职业技术学院")});
    row("invoice: search finds the labels", QStringLiteral("FileTransform/test.ofd"), 0, Check::Found,
        {QStringLiteral("销售方"), QStringLiteral("购买方")});
    for (const char* name : {"ofds/专用发票_1.ofd", "ofds/专用发票_2.ofd"}) {
        const QString file = QString::fromUtf8(name);
        row(qPrintable(file + QStringLiteral(": labels two sizes apart")), file, 0, Check::LinesInOrder,
            {QStringLiteral("购买方"), QStringLiteral("密码区")});
        row(qPrintable(file + QStringLiteral(": search finds them")), file, 0, Check::Found,
            {QStringLiteral("购买方"), QStringLiteral("密码区")});
    }
    // A novel of a word per object in a stand-in face; a thesis whose
    // words are cut into objects at kerning pairs, with raised note marks.
    row("novel: words apart", QStringLiteral("SignClient/5.ofd"), 0, Check::Holds,
        {QStringLiteral("from occasional"), QStringLiteral("view of corn"), QStringLiteral("gleam of stagnant")});
    row("thesis: words whole", QStringLiteral("ofdtoimage-jni/2M.ofd"), 3, Check::Holds,
        {QStringLiteral("development of multimedia"), QStringLiteral("image"), QStringLiteral("between"),
         QStringLiteral("semantic"), QStringLiteral("framework")});
    row("thesis: no space within a word", QStringLiteral("ofdtoimage-jni/2M.ofd"), 3, Check::HoldsNone,
        {QStringLiteral("developm ent"), QStringLiteral("m ultim"), QStringLiteral("im age"), QStringLiteral("betw een"),
         QStringLiteral("sem antic"), QStringLiteral("fram ework")});
    row("thesis: a word of capitals whole", QStringLiteral("ofdtoimage-jni/2M.ofd"), 7, Check::Holds,
        {QStringLiteral("TSVM-HMM")});
    row("thesis: note marks in their line", QStringLiteral("ofdtoimage-jni/2M.ofd"), 11, Check::Holds,
        {QStringLiteral("Photobook系统[10]、美国"), QStringLiteral("VisualSEEK系统[11]以及")});
    // A notice's table with cells of several lines centred on their rows:
    // rows whole and in order, the page number after the table.
    row("notice: a table's rows whole", QStringLiteral("libofd/sample0.ofd"), 3, Check::LinesInOrder,
        {QStringLiteral("序号 编号 项目名称 申报地区或单位"), QStringLiteral("169 桒- 56 漆器制作技艺 闵行区"),
         QStringLiteral("170 桒- 57 木牛流马制作技艺 长宁区"), QStringLiteral("173 桒- 60 兰花栽培技艺 浦东新区"),
         QStringLiteral("— 4 —")});
    // A notice's table whose row has a cell of three lines, then a cell of
    // two, then cells of one line: those read with the row's middle line.
    row("notice: a row's single cells with its middle line", QStringLiteral("libofd/sample1.ofd"), 6,
        Check::LinesInOrder,
        {QStringLiteral("8 杯”竞赛活动，着重深化安全文化建设，以安全事故为题材创作文艺作品， 安监部 6月"),
         QStringLiteral("组织员工及家属创作安全作品，大力营造安全文化氛围。"), QStringLiteral("－7－")});
    // A notice's table under its title: the title first, the header
    // before the first row.
    row("notice: a title over a table", QStringLiteral("libofd/sample1.ofd"), 5, Check::LinesInOrder,
        {QStringLiteral("附表１"), QStringLiteral("2015年“安全生产月”活动项目"), QStringLiteral("序号"),
         QStringLiteral("活动项目 具体内容及要求 主办部门 协办部门"), QStringLiteral("1 讲话和依法治 安监部 政工部、工会 6月")});
    // Bank receipts whose labels are spread over their cells.
    for (const char* name : {"ofd-go/gh11.ofd", "ofd-go/DZHD_000413.ofd"}) {
        const QString file = QString::fromUtf8(name);
        const bool paid = file.contains(QStringLiteral("gh11"));
        row(qPrintable(file + QStringLiteral(": labels whole before their values")), file, 0, Check::LinesInOrder,
            {QStringLiteral("交易回单"), paid ? QStringLiteral("交易类型付款") : QStringLiteral("交易类型收款"),
             paid ? QStringLiteral("受理日期 2022-06-21") : QStringLiteral("受理日期 2022-05-25")});
        row(qPrintable(file + QStringLiteral(": search finds the labels")), file, 0, Check::Found,
            {QStringLiteral("交易类型"), QStringLiteral("检验码"), QStringLiteral("受理日期")});
    }
    // Labels spread over their cells, an object per letter, read as the
    // words they are, with no blank inside.
    row("receipt: labels spread over their cells read whole", QStringLiteral("ofd-go/gh11.ofd"), 0, Check::LinesAsRead,
        {QStringLiteral("摘要"), QStringLiteral("备注")});
    // An e-invoice's upright label beside the note it labels.
    row("invoice: an upright label beside its note", QStringLiteral("ofd-online/t.ofd"), 0, Check::LinesInARow,
        {QStringLiteral("说明"), QStringLiteral("仅供电子报销入账查阅和电子归档使用，")});
    // An e-invoice's labels printed a character to a cell, or spaced out
    // by blanks: found by search.
    row("invoice: search finds spaced-out labels", QStringLiteral("ofd-online/t.ofd"), 0, Check::Found,
        {QStringLiteral("校验码"), QStringLiteral("收款人"), QStringLiteral("复核"), QStringLiteral("开票人"),
         QStringLiteral("金额"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("税额")});
    // A framed bank receipt with two labels set upright in brackets in its
    // right margin: the rows in printed order, each label a line of its
    // own; labels spaced out by blanks found by search.
    row("bank receipt: rows in order beside the margin labels", QStringLiteral("ofd.js/26050100800_00002.ofd"), 0,
        Check::LinesInOrder,
        {QStringLiteral("凭证种类 电子转账凭证 凭证号码 521470357435"),
         QStringLiteral("结算方式 汇划 用\u00A0途 2605110474(0100800)财务处李俊婕报出租车费"),
         QStringLiteral("支付凭证号: 202652140045902710 打印柜员：Z1WLPT01"),
         QStringLiteral("预算单位: 12100000400018162G中国农业大学 打印机构：中国建设银行"),
         QStringLiteral("资金性质: 111一般公共预算资金 打印卡号："), QStringLiteral("预算科目: 2050205高等教育")});
    row("bank receipt: the margin labels their own lines", QStringLiteral("ofd.js/26050100800_00002.ofd"), 0,
        Check::LinesInOrder, {QStringLiteral("︵借方回单︶"), QStringLiteral("︵付款人回单︶")});
    row("bank receipt: search finds spaced-out labels", QStringLiteral("ofd.js/26050100800_00002.ofd"), 0,
        Check::Found, {QStringLiteral("账号"), QStringLiteral("用途")});
    // A bank notice whose labels the page's template draws, level with
    // their values but off their baselines: each row label then value.
    row("bank notice: labels with their values", QStringLiteral("ofd-go/notice_20200622.ofd"), 0,
        Check::LinesInOrder,
        {QStringLiteral("回单编号：202006229013100000510000000001 签发日期：20200622"),
         QStringLiteral("户名 余额对账流程户4人民币 户名 网电十一"), QStringLiteral("账号 35030188011164119"),
         QStringLiteral("账号 9003022102010123"), QStringLiteral("行名 北京海淀支行 行名 中国建设银行北京新华支行"),
         QStringLiteral("金额 CNY 100.00"), QStringLiteral("金额大写 人民币壹佰元整"),
         QStringLiteral("用途 建行落地，折扣1 代理3503018801116411900001350301880111"),
         QStringLiteral("入账日期：20200622 入账柜员：901310 入账流水：901310000051"),
         QStringLiteral("原始凭证： 交易码：7729 渠道：485")});
    // A bank statement whose rows have cells of two lines: each row whole.
    row("bank statement: rows whole", QStringLiteral("ofd-go/bkrs_issuer_20220309.ofd"), 0, Check::LinesInOrder,
        {QStringLiteral("1 2021-08-03 08:34:23 借方 15177.33 95445.32 62XX000200020 DEF公司 0987654321 转账业务 "
                        "202108039029660"),
         QStringLiteral("2 2021-08-15 15:34:24 贷方 156.22 95601.54 62XX000300030 OPQ公司 1234567890 转账业务 "
                        "202108157549660")});
    // A titled table whose first column holds keys: the title, the header,
    // the rows each with its key.
    row("outline: a table's title, header and keyed rows", QStringLiteral("libofd/2.ofd"), 7, Check::LinesInARow,
        {QStringLiteral("表3 导出命令的参数"), QStringLiteral("操作符参数 具体要求 备注"),
         QStringLiteral("dpi 图片的分辨率，可取值为96/200/300，默认值是96 一级")});
    // An invoice's goods list: the totals on their rows.
    row("invoice list: totals on their rows", QStringLiteral("ofds/测试发票-含清单页.ofd"), 4, Check::LinesInARow,
        {QStringLiteral("小计 ¥2200.00 ¥132.00"), QStringLiteral("折扣"), QStringLiteral("总计 ¥10000.00 ¥600.00"),
         QStringLiteral("备注")});
    // A VAT invoice: the goods table's header whole after the cipher area.
    row("VAT invoice: the header after the cipher area", QStringLiteral("easyofd/增值税电子专票5.ofd"), 0,
        Check::LinesInARow,
        {QStringLiteral("-0/107+<0>+26601>9<31+*7/2--"), QStringLiteral("项目名称 规格型号 单位 数量 单价 金额 税率 税额")});
    // A test page's rulers: the top one whole, no text joined to a mark of
    // the one down the side.
    row("rulers: the top one whole", QStringLiteral("easyofd-java/TextRotate.ofd"), 0, Check::LinesInOrder,
        {QStringLiteral("0 10 20 30 40 50 60 70 80 90 100 110 120 130 140 150 160 170 180 190 200 210"),
         QStringLiteral("50"), QStringLiteral("120")});
    row("rulers: texts apart from the marks", QStringLiteral("easyofd-java/TextRotate.ofd"), 0, Check::LinesInOrder,
        {QStringLiteral("字体旋转"), QStringLiteral("正常"), QStringLiteral("字体平移 X10 Y15")});
    // A web page printed: the navigation row whole, the sidebar after the
    // article.
    row("web page: the navigation row whole", QStringLiteral("vue2-ts-demo/test.ofd"), 0, Check::LinesInOrder,
        {QStringLiteral("首页 党政 要闻 观点 互动 可视化 地方 民文 English 合作网站 举报专区 登录"),
         QStringLiteral("农村特殊群体人员的增值服务。（黄效明）"), QStringLiteral("热门排行")});
    // The article's last lines, set apart below the sidebar's end, close
    // the article before the sidebar is read.
    row("web page: the article's last lines before the sidebar", QStringLiteral("vue2-ts-demo/test.ofd"), 0,
        Check::LinesInOrder,
        {QStringLiteral("(责编：毛思远、帅筠)"), QStringLiteral("分享让更多人看到"), QStringLiteral("热门排行"),
         QStringLiteral("10 坚持农业农村优先发展 牢牢守住粮食安全…"), QStringLiteral("客户端下载")});
}

// Each page reads as a reader sees it printed.
void TestReadingFiles::pagesReadAsPrinted()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(Check, check);
    QFETCH(QStringList, texts);
    QFile in(TestPaths::ReadingFile(file));
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(in.fileName()));
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(in.readAll()));
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenDocument(reader, 0);
    QVERIFY(!document.isNull());
    QVERIFY(page < document->GetPageCount());
    const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateSceneAt(document, page);
    QVERIFY(!scene.isNull());
    const QString text = scene->GetPageText();
    // Lines as they read, their characters: whether a narrow gap reads as
    // a space depends on the stand-in face the system has at hand.
    const auto bare = [](QString line) { return line.remove(QRegularExpression(QStringLiteral("\\s"))); };
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (check != Check::LinesAsRead) {
        for (QString& line : lines)
            line = bare(line);
    }
    if (check == Check::LinesInOrder || check == Check::LinesInARow) {
        for (QString& line : texts)
            line = bare(line);
    }
    switch (check) {
    case Check::LinesInOrder:
    case Check::LinesAsRead: {
        int next = 0;
        for (const QString& line : lines) {
            if (next < texts.size() && line == texts.at(next))
                ++next;
        }
        QVERIFY2(next == texts.size(), qPrintable(QStringLiteral("no line \"%1\" in its place in:\n%2")
                                                      .arg(texts.value(next), text)));
        break;
    }
    case Check::LinesInARow: {
        const int at = lines.indexOf(texts.first());
        QVERIFY2(at >= 0 && lines.mid(at, texts.size()) == texts, qPrintable(text));
        break;
    }
    case Check::Holds:
        for (const QString& words : texts)
            QVERIFY2(text.contains(words), qPrintable(words));
        break;
    case Check::HoldsNone:
        for (const QString& words : texts)
            QVERIFY2(!text.contains(words), qPrintable(words));
        break;
    case Check::Found:
        for (const QString& word : texts)
            QVERIFY2(!scene->FindTextRects(word).isEmpty(), qPrintable(word));
        break;
    }
}

QTEST_MAIN(TestReadingFiles)
#include "tst_readingfiles.moc"
