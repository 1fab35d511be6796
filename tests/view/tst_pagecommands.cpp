// The reading view's commands and callbacks: which commands bring the
// current page back, page jumps, destinations, verification, OCR with its
// long wait, text extraction, whole-document copy, attachments and Escape.

#include "common/addresslimit.h"
#include "common/appconfig.h"
#include "common/appparam.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ocr/ofdocrmanagebase.h"
#include "ocr/ofdocrmanagetzhttp.h"
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofddesktopopen.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdsignaturelist.h"
#include "ofd/model/ofdxmlattachments.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/readingcases.h"
#include "support/readingview.h"
#include "support/scenemouse.h"
#include "support/sealfixture.h"
#include "support/testpaths.h"
#include "support/textpagefixture.h"
#include "support/viewmouse.h"
#include "view/formofdpage.h"
#include <QGraphicsView>
#include "view/formpagemanage.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "view/ofdviewstatus.h"
#include "view/viewhost.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// Small pages (100 x 60 mm) whose two lines say which page they are; page
// numbers in blank stay without text.
QStringList NamedPageInners(int pages, const QList<int>& blank = QList<int>())
{
    QStringList inners;
    for (int i = 1; i <= pages; ++i) {
        QString layer;
        if (!blank.contains(i)) {
            layer = TextPageFixture::Line(3, 10, QStringLiteral("Page %1 top").arg(i))
                    + TextPageFixture::Line(4, 30, QStringLiteral("Page %1 end").arg(i));
        }
        inners << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                                 "<ofd:Content><ofd:Layer ID=\"2\">%1</ofd:Layer></ofd:Content>")
                      .arg(layer);
    }
    return inners;
}

QSharedPointer<OfdFileManageBase> NamedPages(int pages, const QList<int>& blank = QList<int>())
{
    return TextPageFixture::Open(NamedPageInners(pages, blank));
}

// A 100 x 60 mm page with a blue square at 10..30 x 45..55 mm whose click
// opens the address.
QString LinkPage(const QString& uri)
{
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                          "<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"6\" Boundary=\"10 45 20 10\" "
                          "Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"0 0 255\"/><ofd:Actions>"
                          "<ofd:Action Event=\"CLICK\"><ofd:URI URI=\"%1\"/></ofd:Action></ofd:Actions>"
                          "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 10 L 0 10 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject></ofd:Layer></ofd:Content>")
        .arg(uri.toHtmlEscaped());
}

// A 200 x 40 mm page set as VAT e-invoices are, in 宋体 (not embedded) of
// 4 mm, Chinese characters 4 mm apart and digits 2: the title and, far
// right, the invoice code; the goods row, a text object per cell, the
// quantity's right edge 3.5 mm short of the unit price; a Chinese line of
// one object, then a date of an object per part, nearly touching.
QString InvoicePage()
{
    const auto text = [](int id, double x, double top, const QString& characters, const QString& deltaX) {
        return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 80 6\" Font=\"6\" Size=\"4\">"
                              "<ofd:TextCode X=\"0\" Y=\"4.5\" DeltaX=\"%4\">%5</ofd:TextCode></ofd:TextObject>")
            .arg(id)
            .arg(x)
            .arg(top)
            .arg(deltaX, characters);
    };
    const QString layer =
        text(3, 10, 5, QStringLiteral("电子专用发票"), QStringLiteral("g 5 4"))
        + text(4, 120, 5, QStringLiteral("发票代码：111000000028"), QStringLiteral("g 5 4 g 11 2"))
        + text(5, 10, 15, QStringLiteral("*劳务*网络设备"), QStringLiteral("2 4 4 2 4 4 4"))
        + text(6, 70, 15, QStringLiteral("台"), QString()) + text(7, 88, 15, QStringLiteral("3"), QString())
        + text(8, 93.5, 15, QStringLiteral("11000"), QStringLiteral("g 4 2"))
        + text(9, 120, 15, QStringLiteral("33000.00"), QStringLiteral("g 7 2"))
        + text(10, 150, 15, QStringLiteral("1%"), QStringLiteral("2"))
        + text(11, 170, 15, QStringLiteral("330.00"), QStringLiteral("g 5 2"))
        + text(12, 10, 25, QStringLiteral("价税合计（大写）叁万叁仟叁佰叁拾圆整"), QStringLiteral("g 17 4"))
        + text(13, 110, 25, QStringLiteral("开票日期："), QStringLiteral("g 4 4"))
        + text(14, 130.5, 25, QStringLiteral("2020"), QStringLiteral("g 3 2"))
        + text(15, 139, 25, QStringLiteral("年"), QString());
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 200 40</ofd:PhysicalBox></ofd:Area>"
                          "<ofd:Content><ofd:Layer ID=\"2\">%1</ofd:Layer></ofd:Content>")
        .arg(layer);
}

// A 210 x 140 mm page of lines as real documents print them, fonts not
// embedded (宋体 5, 楷体 6, Courier New 7), sizes in millimetres:
// - a header set in points (CTM 0.3528): a round seal's ring of
//   "全国统一发票监制章" (9 pt), each character an object turned its own
//   way, from -64 to 64 degrees about (105, 22) mm at a radius of 12 mm;
//   the title across it (14 pt); at right "发票代码:" and "发票号码:" (9
//   pt) with their values, lines 4.9 mm apart;
// - English words, each an object of its own, 0.25 to 0.5 of the size
//   apart (3 mm);
// - a standard's line of Latin objects 0.45 of the size apart, and a
//   Chinese line of objects set with the same room;
// - a word drawn twice at one place, the second 0.05 mm off; a template's
//   label that the page draws again over it;
// - a seller's block: the template's labels (楷体 3.175) on baselines 117.5
//   and 122 mm, a letter of the block's title set downwards 1.7 mm above
//   each, and the page's values (宋体 2.65) 0.6 mm higher.
// The page's content (first) and the template's.
QStringList PrintedLinesPage()
{
    QString page;
    QString tpl;
    int id = 10;
    // One object: its characters from (x, baseline) on, step apart.
    const auto line = [&id](double x, double baseline, const QString& characters, double size, int font,
                            double step, const QString& ctm = QString(), double scale = 1) {
        const QString deltaX = characters.size() > 1 ? QStringLiteral(" DeltaX=\"g %1 %2\"")
                                                           .arg(characters.size() - 1)
                                                           .arg(step / scale)
                                                     : QString();
        return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 90 12\" Font=\"%4\" Size=\"%5\"%6>"
                              "<ofd:TextCode X=\"0\" Y=\"%7\"%8>%9</ofd:TextCode></ofd:TextObject>")
            .arg(id++)
            .arg(x)
            .arg(baseline - 6)
            .arg(font)
            .arg(size / scale)
            .arg(ctm.isEmpty() ? QString() : QStringLiteral(" CTM=\"%1\"").arg(ctm))
            .arg(6 / scale)
            .arg(deltaX, characters);
    };
    const double pt = 0.3528;
    const QString points = QStringLiteral("%1 0 0 %1 0 0").arg(pt);
    const QString ring = QStringLiteral("全国统一发票监制章");
    for (int k = 0; k < ring.size(); ++k) {
        const double turn = (-64 + 128.0 * k / (ring.size() - 1)) * M_PI / 180;
        const QPointF along(std::cos(turn), std::sin(turn));
        const QPointF origin = QPointF(105 + 12 * std::sin(turn), 22 - 12 * std::cos(turn)) - along * (9 * pt / 2);
        // The character's point 5 mm into its Boundary either way.
        const double a = along.x() * pt, b = along.y() * pt, c = -along.y() * pt, d = along.x() * pt;
        const double det = a * d - b * c;
        page += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 10 10\" Font=\"5\" Size=\"9\" "
                               "CTM=\"%4 %5 %6 %7 0 0\"><ofd:TextCode X=\"%8\" Y=\"%9\">%10</ofd:TextCode>"
                               "</ofd:TextObject>")
                    .arg(id++)
                    .arg(origin.x() - 5)
                    .arg(origin.y() - 5)
                    .arg(a)
                    .arg(b)
                    .arg(c)
                    .arg(d)
                    .arg((d * 5 - c * 5) / det)
                    .arg((a * 5 - b * 5) / det)
                    .arg(ring.at(k));
    }
    page += line(80, 24, QStringLiteral("湖北增值税电子普通发票"), 14 * pt, 5, 14 * pt, points, pt);
    page += line(150, 13, QStringLiteral("发票代码:"), 9 * pt, 5, 9 * pt, points, pt)
            + line(166, 13, QStringLiteral("000000000000"), 9 * pt, 7, 5.4 * pt, points, pt)
            + line(150, 17.9, QStringLiteral("发票号码:"), 9 * pt, 5, 9 * pt, points, pt)
            + line(166, 17.9, QStringLiteral("00000000"), 9 * pt, 7, 5.4 * pt, points, pt);
    double x = 10;
    const QStringList words = QStringLiteral("The road was straight, level, and monotonous.").split(QLatin1Char(' '));
    for (int k = 0; k < words.size(); ++k) {
        page += line(x, 40, words.at(k), 3, 7, 1.8);
        x += 1.8 * words.at(k).size() + 3 * QList<double>{0.25, 0.3, 0.4, 0.5}.at(k % 4);
    }
    page += line(10, 48, QStringLiteral("（"), 3, 5, 3) + line(13, 48, QStringLiteral("GB/T"), 3, 7, 1.8)
            + line(21.55, 48, QStringLiteral("33190-2016"), 3, 7, 1.8)
            + QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"39.55 42 40 12\" Font=\"5\" Size=\"3\">"
                             "<ofd:TextCode X=\"0\" Y=\"6\" DeltaX=\"3 3 3 3 1.5 1.5 1.5\">），简称OFD（"
                             "</ofd:TextCode></ofd:TextObject>")
                  .arg(id++)
            + line(59.05, 48, QStringLiteral("Open"), 3, 7, 1.8)
            + line(67.6, 48, QStringLiteral("Fixed-Layout"), 3, 7, 1.8)
            + line(90.55, 48, QStringLiteral("Document"), 3, 7, 1.8) + line(104.95, 48, QStringLiteral("）"), 3, 5, 3);
    page += line(10, 55, QStringLiteral("电子文件"), 3, 5, 3) + line(23.35, 55, QStringLiteral("存储与"), 3, 5, 3)
            + line(33.7, 55, QStringLiteral("交换格式"), 3, 5, 3);
    page += line(10, 62, QStringLiteral("Shanghaihongqiao"), 3, 7, 1.8)
            + line(10.05, 62, QStringLiteral("Shanghaihongqiao"), 3, 7, 1.8);
    tpl += line(10, 68, QStringLiteral("建筑工程施工许可证附件"), 3, 5, 3);
    page += line(10, 68, QStringLiteral("建筑工程施工许可证附件"), 3, 5, 3);
    const QStringList labels = {QStringLiteral("售"), QStringLiteral("地址、电话："), QStringLiteral("方"),
                                QStringLiteral("开户行及账号：")};
    const QStringList values = {QStringLiteral("柳翁东路54-56号15869627302"), QStringLiteral("农业银行6228430339450457372")};
    for (int row = 0; row < 2; ++row) {
        const double baseline = 117.5 + row * 4.5;
        tpl += line(5, baseline - 1.7, labels.at(2 * row), 3.175, 6, 3.175)
               + line(12, baseline, labels.at(2 * row + 1), 3.175, 6, 3.175);
        // Chinese characters a size apart, Latin ones and digits half that.
        QStringList steps;
        for (int k = 0; k + 1 < values.at(row).size(); ++k)
            steps << QString::number(values.at(row).at(k).unicode() > 0x7F ? 2.65 : 1.325);
        page += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"36 %2 90 12\" Font=\"5\" Size=\"2.65\">"
                               "<ofd:TextCode X=\"0\" Y=\"6\" DeltaX=\"%3\">%4</ofd:TextCode></ofd:TextObject>")
                    .arg(id++)
                    .arg(baseline - 0.6 - 6)
                    .arg(steps.join(QLatin1Char(' ')), values.at(row));
    }
    const QString layer = QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\">%2</ofd:Layer></ofd:Content>");
    return {QStringLiteral("<ofd:Template TemplateID=\"7\"/><ofd:Area><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox>"
                           "</ofd:Area>")
                + layer.arg(2).arg(page),
            layer.arg(3).arg(tpl)};
}

// That page, opened.
QSharedPointer<OfdFileManage> OpenPrintedLinesPage()
{
    const QStringList parts = PrintedLinesPage();
    const QString fonts = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
                                         "<ofd:Font ID=\"6\" FontName=\"楷体\" FamilyName=\"楷体\"/>"
                                         "<ofd:Font ID=\"7\" FontName=\"Courier New\" FamilyName=\"Courier New\"/>"
                                         "</ofd:Fonts>");
    QMap<QString, QByteArray> entries = OfdFixture::Package({parts.at(0)}, fonts,
                                                            QStringLiteral("<ofd:TemplatePage ID=\"7\" BaseLoc=\"Tpl_7.xml\"/>"));
    entries[QStringLiteral("Doc_0/Tpl_7.xml")] = OfdFixture::PageXml(parts.at(1));
    return OfdFixture::Open(entries);
}

// Every box and question of the view; questions get `answer`.
struct Messages
{
    Messages()
    {
        ViewMessage::SetHook([this](const QString& title, const QString& text, bool question) {
            shown << title + QLatin1Char('|') + text;
            questions += question ? 1 : 0;
            return answer;
        });
    }
    ~Messages() { ViewMessage::SetHook(ViewMessage::Hook()); }

    QStringList shown;
    int questions = 0;
    bool answer = false;
};

// The main window as the view sees it: every request written down.
class FakeHost : public ViewHost
{
public:
    FakeHost() { ViewHost::Set(this); }

    bool OpenOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                     FormOfdView*) override
    {
        calls << QStringLiteral("open %1 %2 %3").arg(path, QString::fromUtf8(bytes)).arg(int(fileType));
        return openSucceeds;
    }
    void OpenOfdFromDlg() override {}
    void ShowOfdText(const QString& name, const QList<QString>& pageTexts, FormOfdView*) override
    {
        calls << QStringLiteral("text tab %1").arg(name);
        texts = pageTexts;
    }
    void ShowOfdText(const QString& name, const QByteArray& package) override
    {
        calls << QStringLiteral("ocr text %1 %2").arg(name, QString::fromUtf8(package));
    }
    void PostMessage(QSharedPointer<MsgInfo>) override {}
    void PostCloseView(QWidget*) override { calls << QStringLiteral("close"); }
    void UpdateTabName(FormOfdView*) override {}
    void SaveFile() override {}
    void ShowFirstView() override {}

    QStringList calls;
    QList<QString> texts;
    bool openSucceeds = true;
};

// The text of the view's first page as a road out gives it: "复制选中" (all
// of it dragged over), "复制本页", "复制文档", "提取文本" or "转为文本".
QString TextByRoad(ReadingView& view, const QString& road)
{
    FormOfdPage* page = view.Page(0);
    if (!QTest::qWaitFor([page] { return page->IsShown() && page->IsTextLaidOut(); }, 5000))
        return QStringLiteral("the page was not laid out");
    FakeHost host;
    QGuiApplication::clipboard()->clear();
    if (road == QStringLiteral("复制选中")) {
        const QRectF scene = page->GetMadePageScene()->sceneRect();
        ViewMouse::Drag(page->GetGraphicsView(), scene.topLeft() + QPointF(2, 2), scene.bottomRight() - QPointF(2, 2));
        view.container->OnCopySelect(page);
        return QGuiApplication::clipboard()->text();
    }
    if (road == QStringLiteral("复制本页")) {
        page->GetMadePageScene()->ActionCopyPageClick();
        return QGuiApplication::clipboard()->text();
    }
    if (road == QStringLiteral("复制文档")) {
        view.container->OnCopyDoc();
        return QGuiApplication::clipboard()->text();
    }
    if (road == QStringLiteral("提取文本")) {
        view.Act(ActionType_ExtractText);
        return host.texts.size() == 1 ? host.texts.first() : QStringLiteral("%1 page texts").arg(host.texts.size());
    }
    // The page's text, then the line that ends each page.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("page.txt"));
    if (view.container->SaveToText(path) != 1)
        return QStringLiteral("转为文本 wrote nothing");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("转为文本 wrote no file");
    QString text = QString::fromUtf8(file.readAll());
    const QString end = QStringLiteral("\r\n------------第 1 页---------------\r\n");
    if (!text.endsWith(end))
        return QStringLiteral("转为文本 wrote no page's end: ") + text;
    text.chop(end.size());
    return text;
}

// What pdftotext reads from the first page of a PDF (raw: in the order the
// page's text is drawn, else as poppler lays the page out); null when the
// tool is missing.
QString PdfToText(const QString& pdf, bool raw)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QString();
    QStringList args{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1")};
    if (raw)
        args << QStringLiteral("-raw");
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    if (!tool.waitForFinished(60000))
        return QStringLiteral("pdftotext did not finish");
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The non-empty lines of a text, each with its runs of white space made one
// space.
QStringList Normalised(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n\\f]+")))) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    return lines;
}

// The hits on the view's first page of a search from the search field, as
// their characters; the boxes shown (none expected) in shown.
QStringList SearchFieldHits(ReadingView& view, const QString& keyword, QStringList& shown)
{
    FormOfdPage* page = view.Page(0);
    if (!QTest::qWaitFor([page] { return page->IsShown() && page->IsTextLaidOut(); }, 5000))
        return {QStringLiteral("the page was not laid out")};
    Messages messages;
    auto search = QSharedPointer<MainToolbarAction>::create(ActionType_SearchText);
    search->text = keyword;
    view.container->DealAction(search);
    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    if (!QTest::qWaitFor([scene] { return !scene->GetSearchResult().isNull(); }, 5000))
        return {QStringLiteral("no search result")};
    shown = messages.shown;
    return ReadingCases::Hits(scene->GetSearchResult());
}

// The screen's resolution the scenes are laid out at, as the program takes
// it at start-up, for as long as it lives; 96 dpi again after.
class ScreenResolution
{
public:
    explicit ScreenResolution(double dpi) { Set(dpi); }
    ~ScreenResolution() { Set(96); }

private:
    static void Set(double dpi)
    {
        OfdConvert::Px_PerInch = dpi;
        OfdConvert::PxOfOneMM = dpi / OfdConvert::MM_PerInch;
        OfdConvert::MMOfOnePx = OfdConvert::MM_PerInch / dpi;
    }
};

// The characters the reading of the first page is given, one a line: the
// character, its object (numbered as they come) and place there, its box
// and where the page places it; then the page's text as 复制本页 copies it.
QStringList ReadingInput(int page)
{
    ReadingView view({ReadingView::AllPages(ReadingCases::Open(ReadingCases::Page(page)))}, QSize(900, 700));
    FormOfdPage* shown = view.Page(0);
    if (!QTest::qWaitFor([shown] { return shown->IsShown() && shown->IsTextLaidOut(); }, 5000))
        return {QStringLiteral("the page was not laid out")};
    QList<OfdGraphicsText*> texts;
    shown->GetMadePageScene()->GetAllGraphicsText(texts);
    QStringList lines;
    QHash<const void*, int> objects;
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    for (OfdGraphicsText* text : qAsConst(texts)) {
        if (!text->IsVisible())
            continue;
        QList<QSharedPointer<TextPositionInfo> > chars;
        text->GetAllTextInfo(chars);
        for (const QSharedPointer<TextPositionInfo>& info : qAsConst(chars)) {
            const ReadingChar c = ReadingOf(*info);
            const int object = objects.value(c.item, objects.size());
            objects.insert(c.item, object);
            const CharPlacement& p = c.placement;
            lines << QStringList{QString(c.character), QString::number(object), QString::number(c.index),
                                 number(c.rect.x()), number(c.rect.y()), number(c.rect.width()),
                                 number(c.rect.height()), number(p.origin.x()), number(p.origin.y()),
                                 number(p.direction.x()), number(p.direction.y()), number(p.advance),
                                 number(p.size)}
                         .join(QLatin1Char(' '));
        }
    }
    QGuiApplication::clipboard()->clear();
    shown->GetMadePageScene()->ActionCopyPageClick();
    return lines << QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
}

// An OCR back end that is over after `finishAfter` polls that said no
// (never when negative) and then answers as told.
class FakeOcr : public OfdOcrManageBase
{
public:
    bool OcrPackage(const QString& name, const QByteArray& package, QString& err) override
    {
        Q_UNUSED(name)
        Q_UNUSED(package)
        if (!startError.isEmpty())
            err = startError;
        return startError.isEmpty();
    }
    bool IsOver() override
    {
        ++polls;
        if (onPoll)
            onPoll(polls);
        return finishAfter >= 0 && polls > finishAfter;
    }
    bool IsOK(QString& err) override
    {
        ++judged;
        if (!resultError.isEmpty())
            err = resultError;
        return resultError.isEmpty();
    }
    QByteArray GetNewOfdFile() override { return package; }

    QString startError;
    QString resultError;
    QByteArray package = "PKG";
    int finishAfter = 0;
    int polls = 0;
    int judged = 0;
    std::function<void(int)> onPoll;
};

// The view with a fake back end the test keeps an eye on, and short waits.
struct OcrView
{
    explicit OcrView(QSharedPointer<OfdFileManageBase> document = NamedPages(2))
        : view({ReadingView::AllPages(document)}, QSize(600, 400))
    {
        FormPageManage::CommandWaits waits;
        waits.stepMs = 1;
        waits.ocrPolls = 40;
        view.container->SetCommandWaits(waits);
        view.container->SetOcrManageFactory([this]() {
            ++made;
            QSharedPointer<FakeOcr> fake(new FakeOcr);
            ocr = fake.data();
            setUp(*fake);
            return fake.staticCast<OfdOcrManageBase>();
        });
    }
    void Run() { view.Act(ActionType_Ocr); }

    ReadingView view;
    std::function<void(FakeOcr&)> setUp = [](FakeOcr&) {};
    QPointer<FakeOcr> ocr;
    int made = 0;
};

// Two pages, each signed by a signature of its own with its stamp on it.
QMap<QString, QByteArray> TwoPagesSignedEach(const SealFixtureKey& key)
{
    QMap<QString, QByteArray> entries = SealFixture::Package(2);
    SealFixture::AddSignature(entries, key, {"Doc_0/Pages/Page_0/Content.xml"}, SealFixtureOptions(), 1);
    SealFixture::AddSignature(entries, key, {"Doc_0/Pages/Page_1/Content.xml"}, SealFixtureOptions(), 2);
    return entries;
}

} // namespace

class TestPageCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void commandsThatBringTheCurrentPageBack_data();
    void commandsThatBringTheCurrentPageBack();
    void pageJumpsStayInTheDocument_data();
    void pageJumpsStayInTheDocument();
    void homeAndEndShowTheFirstAndLastRow_data();
    void homeAndEndShowTheFirstAndLastRow();
    void destinationTopFollowsTheZoom_data();
    void destinationTopFollowsTheZoom();
    void verifyShowsOneLinePerSignature_data();
    void verifyShowsOneLinePerSignature();
    void verifyListsEachSignatureOnceAndTellsOfUnreadOnes_data();
    void verifyListsEachSignatureOnceAndTellsOfUnreadOnes();
    void ocrResultGoesWhereTheSettingsSay_data();
    void ocrResultGoesWhereTheSettingsSay();
    void ocrFailuresShowOneMessage_data();
    void ocrFailuresShowOneMessage();
    void closingTheTabDuringTheOcrWait();
    void extractTextOpensATextTabOfEveryPage();
    void copyDocumentSkipsPagesWithoutText();
    void copiedTextKeepsTableCellsApartOnEveryRoad_data();
    void copiedTextKeepsTableCellsApartOnEveryRoad();
    void copiedTextReadsAsThePagePrintsIt_data();
    void copiedTextReadsAsThePagePrintsIt();
    void searchFindsWhatThePagePrints_data();
    void searchFindsWhatThePagePrints();
    void formsAndColumnsReadAsPrintedOnEveryRoad_data();
    void formsAndColumnsReadAsPrintedOnEveryRoad();
    void searchFindsWhatFormsAndColumnsPrint_data();
    void searchFindsWhatFormsAndColumnsPrint();
    void formsReadAlikeAtEveryResolution_data();
    void formsReadAlikeAtEveryResolution();
    void pdfTextReadsAsCopyingDoes_data();
    void pdfTextReadsAsCopyingDoes();
    void textReadsAlikeWhateverWasViewedBefore();
    void attachmentsOpenOnlyWithConsent_data();
    void attachmentsOpenOnlyWithConsent();
    void linksOpenOnlyWebMailAndFiles_data();
    void linksOpenOnlyWebMailAndFiles();
    void pageStaysPutAfterTheLinkQuestion();
    void escapeLeavesFullScreen();
};

void TestPageCommands::initTestCase()
{
    // The OCR command reloads the settings: never the user's own file, nor
    // the one other tests write while this one runs.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("tst_pagecommands"));
    QFile::remove(AppConfig::ConfigFilePath());
    // The cursors the pages show over links.
    AppParam::Init();
    // Installed faces for the names documents give, as the program starts.
    FontMapping::Install();
}

void TestPageCommands::init()
{
    QVERIFY(!QFile::exists(AppConfig::ConfigFilePath()));
}

// Which commands re-show the current page afterwards, and the mouse modes
// the classification itself sets.
void TestPageCommands::commandsThatBringTheCurrentPageBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<int>("mode");

    const int keep = -1;
    QTest::newRow("none") << int(ActionType_None) << 0 << 1 << true << keep;
    QTest::newRow("hand") << int(ActionType_Hand) << 0 << 1 << false << int(OfdViewType_Hand);
    QTest::newRow("text select") << int(ActionType_TextSelect) << 0 << 1 << false << int(OfdViewType_Text);
    QTest::newRow("annotation mode") << int(ActionType_AnnotMode) << 5 << 1 << false << 5;
    for (int type = ActionType_ZoomIn; type <= ActionType_FitHeight; ++type)
        QTest::addRow("zoom %d", type) << type << 0 << 1 << true << keep;
    QTest::newRow("full screen") << int(ActionType_FullScreen) << 0 << 1 << false << keep;
    QTest::newRow("rotate right") << int(ActionType_RotateRight) << 0 << 1 << true << keep;
    QTest::newRow("rotate left") << int(ActionType_RotateLeft) << 0 << 1 << true << keep;
    QTest::newRow("one page a row, one row") << int(ActionType_OnePageDiscrete) << 0 << 1 << true << keep;
    QTest::newRow("one column, already") << int(ActionType_OnePageContinuous) << 0 << 1 << false << keep;
    QTest::newRow("one column from two") << int(ActionType_OnePageContinuous) << 0 << 2 << true << keep;
    QTest::newRow("two pages a row, one row") << int(ActionType_TwoPagesDiscrete) << 0 << 2 << true << keep;
    QTest::newRow("two columns, already") << int(ActionType_TwoPagesContinuous) << 0 << 2 << false << keep;
    QTest::newRow("two columns from one") << int(ActionType_TwoPagesContinuous) << 0 << 1 << true << keep;
    for (int type = ActionType_SearchText; type <= ActionType_GotoPage; ++type)
        QTest::addRow("own positioning %d", type) << type << 0 << 1 << false << keep;
    QTest::newRow("save") << int(ActionType_Save) << 0 << 1 << true << keep;
    QTest::newRow("add seal") << int(ActionType_AddSeal) << 0 << 1 << true << keep;
}

void TestPageCommands::commandsThatBringTheCurrentPageBack()
{
    QFETCH(int, type);
    QFETCH(int, param);
    QFETCH(int, columns);
    QFETCH(bool, adjust);
    QFETCH(int, mode);

    ReadingView view({ReadingView::AllPages(NamedPages(3))}, QSize(600, 400));
    view.Act(columns == 2 ? ActionType_TwoPagesContinuous : ActionType_OnePageContinuous);
    view.status->SetOfdViewType(OfdViewType_SelectAnnot);
    QSharedPointer<MainToolbarAction> action = QSharedPointer<MainToolbarAction>::create(EN_ActionType(type));
    action->param = param;
    QCOMPARE(view.container->IsAdjustPageIndex(action), adjust);
    QCOMPARE(int(view.status->GetOfdViewType()), mode < 0 ? int(OfdViewType_SelectAnnot) : mode);
}

// Jumps land inside the page list whatever the row or number asked for.
void TestPageCommands::pageJumpsStayInTheDocument_data()
{
    QTest::addColumn<bool>("twoPerRow");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("expected");

    QTest::newRow("first") << false << 3 << int(ActionType_FirstPage) << 0 << 0;
    QTest::newRow("previous") << false << 3 << int(ActionType_PreviousRow) << 0 << 2;
    QTest::newRow("previous on the first") << false << 0 << int(ActionType_PreviousRow) << 0 << 0;
    QTest::newRow("next") << false << 3 << int(ActionType_NextRow) << 0 << 4;
    QTest::newRow("next on the last") << false << 6 << int(ActionType_NextRow) << 0 << 6;
    QTest::newRow("last") << false << 1 << int(ActionType_LastPage) << 0 << 6;
    QTest::newRow("number 5") << false << 0 << int(ActionType_GotoPage) << 5 << 4;
    QTest::newRow("number 0") << false << 3 << int(ActionType_GotoPage) << 0 << 0;
    QTest::newRow("negative number") << false << 3 << int(ActionType_GotoPage) << -4 << 0;
    QTest::newRow("past the end") << false << 0 << int(ActionType_GotoPage) << 99 << 6;
    // Rows of two: row starts 0, 2, 4, 6.
    QTest::newRow("rows: previous") << true << 3 << int(ActionType_PreviousRow) << 0 << 0;
    QTest::newRow("rows: previous on the first") << true << 1 << int(ActionType_PreviousRow) << 0 << 0;
    QTest::newRow("rows: next") << true << 2 << int(ActionType_NextRow) << 0 << 4;
    QTest::newRow("rows: next past the end") << true << 6 << int(ActionType_NextRow) << 0 << 6;
    QTest::newRow("rows: number inside a row") << true << 0 << int(ActionType_GotoPage) << 4 << 2;
    QTest::newRow("rows: past the end") << true << 0 << int(ActionType_GotoPage) << 99 << 6;
}

void TestPageCommands::pageJumpsStayInTheDocument()
{
    QFETCH(bool, twoPerRow);
    QFETCH(int, from);
    QFETCH(int, type);
    QFETCH(int, param);
    QFETCH(int, expected);

    // Pages taller than the viewport: the page at the top is the current one.
    ReadingView view({ReadingView::AllPages(NamedPages(7))}, QSize(900, 200));
    // One row at a time, the row shown is the status's start page.
    if (twoPerRow)
        view.Act(ActionType_TwoPagesDiscrete);
    auto shown = [&view, twoPerRow]() {
        return twoPerRow ? view.status->GetDiscreteStartPage() : view.container->GetCurShowPageIndex();
    };
    view.container->MoveToPage(from, true);
    QCOMPARE(shown(), twoPerRow ? from / 2 * 2 : from);
    QSharedPointer<MainToolbarAction> action = QSharedPointer<MainToolbarAction>::create(EN_ActionType(type));
    action->param = param;
    view.container->DealAction(action);
    QCOMPARE(shown(), expected);
}

// One row of two pages at a time: Home and End show the first and the last
// row, whether the page or the margin has the focus.
void TestPageCommands::homeAndEndShowTheFirstAndLastRow_data()
{
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("page: Home") << true << int(Qt::Key_Home) << 0;
    QTest::newRow("page: End") << true << int(Qt::Key_End) << 38;
    QTest::newRow("margin: Home") << false << int(Qt::Key_Home) << 0;
    QTest::newRow("margin: End") << false << int(Qt::Key_End) << 38;
}

void TestPageCommands::homeAndEndShowTheFirstAndLastRow()
{
    QFETCH(bool, onPage);
    QFETCH(int, key);
    QFETCH(int, expected);
    // Pages taller than the viewport: a row scrolls within itself.
    ReadingView view({ReadingView::AllPages(NamedPages(40))}, QSize(900, 200));
    view.Act(ActionType_TwoPagesDiscrete);
    view.container->MoveToPage(4, true);
    QCOMPARE(view.status->GetDiscreteStartPage(), 4);
    QTRY_VERIFY(view.container->GetOfdPageByIndex(4)->GetGraphicsView() != nullptr);
    QWidget* target = onPage ? static_cast<QWidget*>(view.container->GetOfdPageByIndex(4)->GetGraphicsView())
                             : view.container->GetOfdPageByIndex(4)->parentWidget();
    // As after a click: the target holds the focus.
    view.container->window()->activateWindow();
    target->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(view.status->GetDiscreteStartPage(), expected);
    QTest::qWait(300);
    QCOMPARE(view.status->GetDiscreteStartPage(), expected);
    // And back: End then Home, Home then End.
    const int other = key == Qt::Key_Home ? Qt::Key_End : Qt::Key_Home;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(other));
    QTest::qWait(300);
    QCOMPARE(view.status->GetDiscreteStartPage(), other == Qt::Key_Home ? 0 : 38);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTest::qWait(300);
    QCOMPARE(view.status->GetDiscreteStartPage(), expected);
}

// A click on the red square goes to page 2, 5 mm below its top: 5 mm as
// the page shows at the current zoom.
void TestPageCommands::destinationTopFollowsTheZoom_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("200%") << 2.0;
    QTest::newRow("50%") << 0.5;
}

void TestPageCommands::destinationTopFollowsTheZoom()
{
    QFETCH(double, rate);
    QStringList inners;
    for (int i = 0; i < 12; ++i)
        inners << TextPageFixture::TwoLines();
    ReadingView view({ReadingView::AllPages(TextPageFixture::Open(inners))}, QSize(900, 400));
    view.Act(ActionType_ZoomRate, rate);
    QTRY_VERIFY(view.Settled());
    view.status->SetOfdViewType(OfdViewType_Hand);

    FormOfdPage* first = view.Page(0);
    first->ShowViewReal();
    QGraphicsScene* scene = first->GetPageScene().data();
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, SceneMouse::Mm(20, 50), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, SceneMouse::Mm(20, 50), Qt::LeftButton);
    const int expected = view.Page(1)->y() + qRound(OfdConvert::OfdMMToPixel(5.0) * rate);
    QVERIFY(expected < view.Bar()->maximum());
    QCOMPARE(view.Bar()->value(), expected);

    // A page the tab does not show: nothing moves.
    view.container->ScrollToPage(99, 0, 40, 0);
    QCOMPARE(view.Bar()->value(), expected);
}

// The box titled "验证结果": the overall message, then a line per signature.
void TestPageCommands::verifyShowsOneLinePerSignature_data()
{
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("second");
    QTest::newRow("both hold") << false << QStringLiteral("验证成功！") << QStringLiteral("验证:成功");
    // What failed follows the result: the page changed since signing.
    QTest::newRow("second page changed") << true << QStringLiteral("验证失败！")
                                         << QStringLiteral("验证:失败（文件已被修改：Doc_0/Pages/Page_1/Content.xml）");
    // What could not be checked follows the result.
    QTest::newRow("second signed with RSA") << false << QStringLiteral("无法验证！")
                                            << QStringLiteral("验证:无法验证（不支持的签名算法：sha1WithRSAEncryption）");
}

void TestPageCommands::verifyShowsOneLinePerSignature()
{
    QFETCH(bool, tampered);
    QFETCH(QString, summary);
    QFETCH(QString, second);

    SealFixtureKey key;
    QVERIFY(key.IsValid());
    QMap<QString, QByteArray> entries = TwoPagesSignedEach(key);
    if (QTest::currentDataTag() == QLatin1String("second signed with RSA")) {
        entries = SealFixture::Package(2);
        const SealFixtureKey rsa(SealFixtureKey::Rsa);
        SealFixture::AddSignature(entries, key, {"Doc_0/Pages/Page_0/Content.xml"}, SealFixtureOptions(), 1);
        SealFixture::AddSignature(entries, rsa, {"Doc_0/Pages/Page_1/Content.xml"},
                                  SealFixture::RsaSignerOptions(key, rsa), 2);
    }
    if (tampered) {
        const QString page = QStringLiteral("Doc_0/Pages/Page_1/Content.xml");
        entries[page] = SealFixture::ChangedOnce(entries.value(page), "L 100 0", "L 101 0");
        QVERIFY(!entries.value(page).isEmpty());
    }
    ReadingView view({ReadingView::AllPages(OfdFixture::Open(entries))}, QSize(600, 400));
    Messages messages;
    view.Act(ActionType_VerifySign);

    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().startsWith(QStringLiteral("验证结果|")));
    const QStringList lines = messages.shown.first().section(QLatin1Char('|'), 1).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), summary);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("1. 验证:成功 ")) && lines.at(1).contains(QStringLiteral("第1页")),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("2. ") + second + QLatin1Char(' '))
                 && lines.at(2).contains(QStringLiteral("第2页")),
             qPrintable(lines.at(2)));

    // An unsigned document says so and lists nothing.
    ReadingView plain({ReadingView::AllPages(NamedPages(1))}, QSize(600, 400));
    plain.Act(ActionType_VerifySign);
    QCOMPARE(messages.shown.last(), QStringLiteral("验证结果|文件中没有签章信息！"));
}

// A signature part the list names again is one signature, listed once; past
// the signatures a document may list the rest cannot be verified, and the
// box says why.
void TestPageCommands::verifyListsEachSignatureOnceAndTellsOfUnreadOnes_data()
{
    QTest::addColumn<int>("maxSignatures");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("the first signature named again")
        << OfdSignatureList::MaxSignatures()
        << QStringList{QStringLiteral("验证成功！"), QStringLiteral("1. 验证:成功"), QStringLiteral("2. 验证:成功")};
    QTest::newRow("two signatures where one may be listed")
        << 1
        << QStringList{QStringLiteral("无法验证！"),
                       QStringLiteral("文件列出的签章超过1个，其余的签章没有读取，无法验证。"),
                       QStringLiteral("1. 验证:成功")};
}

void TestPageCommands::verifyListsEachSignatureOnceAndTellsOfUnreadOnes()
{
    QFETCH(int, maxSignatures);
    QFETCH(QStringList, lines);
    SealFixtureKey key;
    QVERIFY(key.IsValid());
    QMap<QString, QByteArray> entries = TwoPagesSignedEach(key);
    QByteArray& list = entries["Doc_0/Signs/Signatures.xml"];
    list.replace("</ofd:Signatures>", "<ofd:Signature ID=\"3\" BaseLoc=\"Sign_0/Signature.xml\"/></ofd:Signatures>");

    const int usual = OfdSignatureList::MaxSignatures();
    OfdSignatureList::SetMaxSignatures(maxSignatures);
    if (maxSignatures < 2)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^signature list names more than")));
    ReadingView view({ReadingView::AllPages(OfdFixture::Open(entries))}, QSize(600, 400));
    OfdSignatureList::SetMaxSignatures(usual);
    Messages messages;
    view.Act(ActionType_VerifySign);

    QCOMPARE(messages.shown.size(), 1);
    QStringList shown = messages.shown.first().section(QLatin1Char('|'), 1).split(QLatin1Char('\n'));
    // Each signature's line up to its result.
    for (QString& line : shown) {
        if (line.contains(QStringLiteral("验证:")))
            line = line.section(QLatin1Char(' '), 0, 1);
    }
    QCOMPARE(shown, lines);
}

// A finished run: the new package opens in a tab of its own, or its text is
// shown, or both, the new tab last so that it is in front. (This container
// has no tab, so none is asked to close.)
void TestPageCommands::ocrResultGoesWhereTheSettingsSay_data()
{
    QTest::addColumn<bool>("openOfd");
    QTest::addColumn<bool>("openText");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("calls");

    const QString name = QStringLiteral("scan.ofd");
    const QString open = QStringLiteral("open scan.ofd PKG 1");
    const QString text = QStringLiteral("ocr text scan.ofd PKG");
    QTest::newRow("new tab") << true << false << true << QStringList{open};
    QTest::newRow("text") << false << true << true << QStringList{text};
    QTest::newRow("both") << true << true << true << QStringList{text, open};
    QTest::newRow("neither: text") << false << false << true << QStringList{text};
    QTest::newRow("tab did not open: this one stays") << true << false << false << QStringList{open};
}

void TestPageCommands::ocrResultGoesWhereTheSettingsSay()
{
    QFETCH(bool, openOfd);
    QFETCH(bool, openText);
    QFETCH(bool, opens);
    QFETCH(QStringList, calls);

    QMap<QString, QByteArray> entries = TextPageFixture::Package(NamedPageInners(1));
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    document->GetFileReader()->SetFileName(QStringLiteral("scan.ofd"));
    QCOMPARE(document->GetFileFullName(), QStringLiteral("scan.ofd"));
    AppConfig::inst()->OpenOcrOfd = openOfd;
    AppConfig::inst()->OpenOcrText = openText;

    OcrView ocr(document);
    ocr.setUp = [](FakeOcr& fake) { fake.finishAfter = 3; };
    FakeHost host;
    host.openSucceeds = opens;
    Messages messages;
    ocr.Run();

    QVERIFY(ocr.ocr.isNull()); // gone with the command
    QCOMPARE(ocr.made, 1);
    QCOMPARE(host.calls, calls);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!ocr.view.container->IsBusy());
}

void TestPageCommands::ocrFailuresShowOneMessage_data()
{
    QTest::addColumn<QString>("startError");
    QTest::addColumn<QString>("resultError");
    QTest::addColumn<int>("finishAfter");
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("polls");
    QTest::addColumn<QString>("message");

    QTest::newRow("cannot start") << QStringLiteral("解析ofd文件失败！") << QString() << 0 << QByteArray("PKG")
                                  << 0 << QStringLiteral("OCR识别失败!解析ofd文件失败！");
    QTest::newRow("over at once, failed") << QString() << QStringLiteral("网络错误") << 0 << QByteArray("PKG")
                                          << 1 << QStringLiteral("OCR识别失败!网络错误");
    // 40 waits and one last look, then the back end judges itself.
    QTest::newRow("never over") << QString() << QStringLiteral("超时未返回！") << -1 << QByteArray("PKG") << 41
                                << QStringLiteral("OCR识别失败!超时未返回！");
    // Empty bytes would open the source file again and close this tab.
    QTest::newRow("no package") << QString() << QString() << 2 << QByteArray() << 3
                                << QStringLiteral("OCR识别失败!");
}

void TestPageCommands::ocrFailuresShowOneMessage()
{
    QFETCH(QString, startError);
    QFETCH(QString, resultError);
    QFETCH(int, finishAfter);
    QFETCH(QByteArray, package);
    QFETCH(int, polls);
    QFETCH(QString, message);

    OcrView ocr;
    int judged = -1;
    int counted = -1;
    ocr.setUp = [&](FakeOcr& fake) {
        fake.startError = startError;
        fake.resultError = resultError;
        fake.finishAfter = finishAfter;
        fake.package = package;
        QObject::connect(&fake, &QObject::destroyed, [&fake, &judged, &counted]() {
            judged = fake.judged;
            counted = fake.polls;
        });
    };
    FakeHost host;
    Messages messages;
    ocr.Run();

    QCOMPARE(messages.shown, QStringList{QStringLiteral("警告|") + message});
    QCOMPARE(counted, polls);
    QCOMPARE(judged, startError.isEmpty() ? 1 : 0);
    QVERIFY(host.calls.isEmpty());
}

// The tab goes while the run is still being waited for: the wait ends, the
// container is not touched again, and the back end goes with the command.
// A second OCR command meanwhile is refused.
void TestPageCommands::closingTheTabDuringTheOcrWait()
{
    OcrView ocr;
    QWidget* tab = new QWidget;
    QPointer<FormPageManage> container = ocr.view.container.release();
    container->setParent(tab);
    QList<bool> busy;
    ocr.setUp = [&](FakeOcr& fake) {
        fake.finishAfter = -1;
        fake.onPoll = [&, tab](int poll) {
            busy << (container && container->IsBusy());
            if (poll == 2 && container)
                container->DealAction(QSharedPointer<MainToolbarAction>::create(ActionType_Ocr));
            // As the main window would: from a timer while the wait runs.
            if (poll == 3)
                QTimer::singleShot(0, tab, [tab]() { tab->deleteLater(); });
        };
    };
    FakeHost host;
    Messages messages;

    // The command runs from the event loop, as a toolbar click does.
    QEventLoop loop;
    bool returned = false;
    QTimer::singleShot(0, [&]() {
        container->DealAction(QSharedPointer<MainToolbarAction>::create(ActionType_Ocr));
        returned = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();

    QVERIFY(returned);
    QVERIFY(container.isNull());
    QVERIFY(ocr.ocr.isNull());
    QCOMPARE(ocr.made, 1);
    QVERIFY(busy.size() >= 3 && busy.size() < 40);
    QVERIFY(!busy.contains(false));
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(host.calls.isEmpty());
}

void TestPageCommands::extractTextOpensATextTabOfEveryPage()
{
    QSharedPointer<OfdFileManage> document = TextPageFixture::Open(NamedPageInners(3));
    document->GetFileReader()->SetFileName(QStringLiteral("three.ofd"));
    // Only the first page comes into view: the others are built for the text.
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 200));
    FakeHost host;
    view.Act(ActionType_ExtractText);

    QCOMPARE(host.calls, QStringList{QStringLiteral("text tab three.ofd")});
    QCOMPARE(host.texts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(host.texts.at(i).contains(QStringLiteral("Page %1 top").arg(i + 1))
                     && host.texts.at(i).contains(QStringLiteral("Page %1 end").arg(i + 1)),
                 qPrintable(host.texts.at(i)));
    }
    QVERIFY(!view.container->IsBusy());
}

void TestPageCommands::copyDocumentSkipsPagesWithoutText()
{
    ReadingView view({ReadingView::AllPages(NamedPages(3, {2}))}, QSize(600, 200));
    const QList<QString> texts = view.container->GetAllPageText();
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts.at(1).isEmpty());
    QGuiApplication::clipboard()->clear();
    view.container->OnCopyDoc();
    QCOMPARE(QGuiApplication::clipboard()->text(), texts.at(0) + QStringLiteral("\r\n\r\n") + texts.at(2));
}

void TestPageCommands::copiedTextKeepsTableCellsApartOnEveryRoad_data()
{
    QTest::addColumn<QString>("road");
    for (const char* road : {"复制选中", "复制本页", "复制文档", "提取文本", "转为文本"})
        QTest::newRow(road) << QString::fromUtf8(road);
}

// Every way out of the page's text keeps an invoice's cells apart with a
// space, as they stand apart on the page, and Chinese and the parts of a
// date that touch joined.
void TestPageCommands::copiedTextKeepsTableCellsApartOnEveryRoad()
{
    QFETCH(QString, road);
    const QString fonts = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"6\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
                                         "</ofd:Fonts>");
    ReadingView view({ReadingView::AllPages(OfdFixture::Open(OfdFixture::Package({InvoicePage()}, fonts)))},
                     QSize(900, 400));
    const QString text = TextByRoad(view, road);
    const QStringList lines = {QStringLiteral("电子专用发票 发票代码：111000000028"),
                               QStringLiteral("*劳务*网络设备 台 3 11000 33000.00 1% 330.00"),
                               QStringLiteral("价税合计（大写）叁万叁仟叁佰叁拾圆整 开票日期：2020年")};
    QVERIFY2(text.contains(lines.join(QStringLiteral("\r\n"))), qPrintable(text));
}

void TestPageCommands::copiedTextReadsAsThePagePrintsIt_data()
{
    copiedTextKeepsTableCellsApartOnEveryRoad_data();
}

// Every way out of a page's text reads it as the page prints it: lines set
// in points under a CTM apart, the ring of a seal on its own and around,
// words set as objects apart, a word or a label drawn twice over itself
// once, a label and its smaller value from page and template on one line,
// the letters of the block's title set downwards a line of their own.
void TestPageCommands::copiedTextReadsAsThePagePrintsIt()
{
    QFETCH(QString, road);
    ReadingView view({ReadingView::AllPages(OpenPrintedLinesPage())}, QSize(900, 700));
    const QString text = TextByRoad(view, road);
    const QStringList lines = {QStringLiteral("全国统一发票监制章"),
                               QStringLiteral("发票代码: 000000000000"),
                               QStringLiteral("发票号码: 00000000"),
                               QStringLiteral("湖北增值税电子普通发票"),
                               QStringLiteral("The road was straight, level, and monotonous."),
                               QStringLiteral("（GB/T 33190-2016），简称OFD（Open Fixed-Layout Document）"),
                               QStringLiteral("电子文件存储与交换格式"),
                               QStringLiteral("Shanghaihongqiao"),
                               QStringLiteral("建筑工程施工许可证附件"),
                               QStringLiteral("售方"),
                               QStringLiteral("地址、电话： 柳翁东路54-56号15869627302"),
                               QStringLiteral("开户行及账号：农业银行6228430339450457372")};
    QCOMPARE(text.split(QStringLiteral("\r\n")), lines);
}

void TestPageCommands::searchFindsWhatThePagePrints_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("found");
    QTest::newRow("a line in points") << QStringLiteral("发票代码") << QStringLiteral("发票代码");
    QTest::newRow("the next line in points") << QStringLiteral("发票号码") << QStringLiteral("发票号码");
    QTest::newRow("the title a ring crosses") << QStringLiteral("湖北增值税") << QStringLiteral("湖北增值税");
    QTest::newRow("the ring") << QStringLiteral("全国统一发票监制章") << QStringLiteral("全国统一发票监制章");
    QTest::newRow("words apart") << QStringLiteral("The road was") << QStringLiteral("Theroadwas");
    QTest::newRow("Latin objects apart") << QStringLiteral("Open Fixed-Layout") << QStringLiteral("OpenFixed-Layout");
    QTest::newRow("the same without the space") << QStringLiteral("OpenFixed-Layout")
                                                << QStringLiteral("OpenFixed-Layout");
    QTest::newRow("a word drawn twice") << QStringLiteral("Shanghai") << QStringLiteral("Shanghai");
    QTest::newRow("a label drawn twice") << QStringLiteral("施工许可证") << QStringLiteral("施工许可证");
    QTest::newRow("a label and its value") << QStringLiteral("地址、电话：柳翁东路")
                                           << QStringLiteral("地址、电话：柳翁东路");
}

// Search from the search field finds what the page prints, once, as copying
// gives it: a space where copying has one, the characters drawn twice once.
void TestPageCommands::searchFindsWhatThePagePrints()
{
    QFETCH(QString, keyword);
    QFETCH(QString, found);
    ReadingView view({ReadingView::AllPages(OpenPrintedLinesPage())}, QSize(900, 700));
    QStringList shown;
    QCOMPARE(SearchFieldHits(view, keyword, shown), QStringList{found});
    QCOMPARE(shown, QStringList());
}

void TestPageCommands::formsAndColumnsReadAsPrintedOnEveryRoad_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("road");
    for (const ReadingCases::Page page : ReadingCases::AllPages) {
        for (const char* road : {"复制选中", "复制本页", "复制文档", "提取文本", "转为文本"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(ReadingCases::Name(page), QString::fromUtf8(road))))
                << int(page) << QString::fromUtf8(road);
        }
    }
}

// Every way out of a page's text reads a form and columns as printed: a
// label set downwards, as one object or an object per letter, a line of
// its own before the block it labels, however far apart its letters; values
// written over blanks whole in their place; words apart whatever their
// Boundaries and faces; an object drawn over another apart from it, each
// whole; raised marks in their line; columns of prose, with a picture over
// one, and panels one after the other.
void TestPageCommands::formsAndColumnsReadAsPrintedOnEveryRoad()
{
    QFETCH(int, page);
    QFETCH(QString, road);
    ReadingView view({ReadingView::AllPages(ReadingCases::Open(ReadingCases::Page(page)))}, QSize(900, 700));
    QCOMPARE(TextByRoad(view, road).split(QStringLiteral("\r\n")), ReadingCases::Lines(ReadingCases::Page(page)));
}

void TestPageCommands::searchFindsWhatFormsAndColumnsPrint_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("found");
    const int form = ReadingCases::Form;
    QTest::newRow("a label of one object") << form << QStringLiteral("购买方") << QStringList{QStringLiteral("购买方")};
    QTest::newRow("a label between two blocks") << form << QStringLiteral("密码区") << QStringList{QStringLiteral("密码区")};
    QTest::newRow("a label of an object per letter") << form << QStringLiteral("付款人")
                                                     << QStringList{QStringLiteral("付款人")};
    QTest::newRow("a date written over blanks") << form << QStringLiteral("2022年11月01日")
                                                << QStringList{QStringLiteral("2022年11月01日")};
    QTest::newRow("words apart, padded and tight")
        << form << QStringLiteral("walled in") << QStringList{QStringLiteral("walledin"), QStringLiteral("walledin")};
    QTest::newRow("an object drawn over another") << form << QStringLiteral("纸质打印件不能作为报销入账归档依据")
                                                  << QStringList{QStringLiteral("纸质打印件不能作为报销入账归档依据")};
    QTest::newRow("the object under it") << form << QStringLiteral("5号楼7层701室")
                                         << QStringList{QStringLiteral("5号楼7层701室")};
    QTest::newRow("a raised mark") << form << QStringLiteral("Virage系统[9]、MIT")
                                   << QStringList{QStringLiteral("Virage系统[9]、MIT")};
    QTest::newRow("two raised marks") << form << QStringLiteral("VisualSEEK系统[11]以及")
                                      << QStringList{QStringLiteral("VisualSEEK系统[11]以及")};
    QTest::newRow("words after a wide letter") << form << QStringLiteral("from occasional")
                                               << QStringList{QStringLiteral("fromoccasional")};
    const int columns = ReadingCases::Columns;
    QTest::newRow("across a line's end in a column") << columns << QStringLiteral("信息技术的飞速发展")
                                                     << QStringList{QStringLiteral("信息技术的飞速发展")};
    QTest::newRow("across a line's end in the next column") << columns << QStringLiteral("提升跨境贸易")
                                                            << QStringList{QStringLiteral("提升跨境贸易")};
    QTest::newRow("a panel's title") << columns << QStringLiteral("勘查许可证中华")
                                     << QStringList{QStringLiteral("勘查许可证中华")};
    const int magazine = ReadingCases::Magazine;
    QTest::newRow("across a line's end beside a picture") << magazine << QStringLiteral("信息技术的飞速发展")
                                                           << QStringList{QStringLiteral("信息技术的飞速发展")};
    QTest::newRow("the left column's end, then the caption") << magazine << QStringLiteral("好评和充分海关总署大楼")
                                                             << QStringList{QStringLiteral("好评和充分海关总署大楼")};
    const int permit = ReadingCases::Permit;
    QTest::newRow("a paragraph beside a table") << permit << QStringLiteral("第八条规定，经审查")
                                                << QStringList{QStringLiteral("第八条规定，经审查")};
    const int invoice = ReadingCases::Invoice;
    QTest::newRow("a label of letters two sizes apart") << invoice << QStringLiteral("购买方")
                                                        << QStringList{QStringLiteral("购买方")};
    QTest::newRow("the label beside it") << invoice << QStringLiteral("密码区") << QStringList{QStringLiteral("密码区")};
    QTest::newRow("the seller's label") << invoice << QStringLiteral("销售方") << QStringList{QStringLiteral("销售方")};
    const int receipt = ReadingCases::Receipt;
    QTest::newRow("a label spaced out over its cell") << receipt << QStringLiteral("交易类型")
                                                      << QStringList{QStringLiteral("交易类型")};
    QTest::newRow("labels spaced out, then their values")
        << receipt << QStringLiteral("检验码 2022062113001618802 受理日期")
        << QStringList{QStringLiteral("检验码2022062113001618802受理日期")};
    QTest::newRow("a label of an object per letter, then its value") << receipt << QStringLiteral("摘 要货款")
                                                                     << QStringList{QStringLiteral("摘要货款")};
}

// Search from the search field finds what a form and columns print, as
// copying reads them.
void TestPageCommands::searchFindsWhatFormsAndColumnsPrint()
{
    QFETCH(int, page);
    QFETCH(QString, keyword);
    QFETCH(QStringList, found);
    ReadingView view({ReadingView::AllPages(ReadingCases::Open(ReadingCases::Page(page)))}, QSize(900, 700));
    QStringList shown;
    QCOMPARE(SearchFieldHits(view, keyword, shown), found);
    QCOMPARE(shown, QStringList());
}

void TestPageCommands::formsReadAlikeAtEveryResolution_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("dpi");
    for (const ReadingCases::Page page : ReadingCases::AllPages) {
        for (const double dpi : {72.0, 100.0, 144.0}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 dpi").arg(ReadingCases::Name(page)).arg(dpi)))
                << int(page) << dpi;
        }
    }
}

// A page laid out for a screen of another resolution than 96 dpi (its
// scene in that many pixels to the inch, its fonts in other whole pixels)
// gives the reading the same characters, and so reads the same: the text
// the window copies is the one the tools give.
void TestPageCommands::formsReadAlikeAtEveryResolution()
{
    QFETCH(int, page);
    QFETCH(double, dpi);
    const QStringList at96 = ReadingInput(page);
    const ScreenResolution screen(dpi);
    QCOMPARE(ReadingInput(page), at96);
}

void TestPageCommands::pdfTextReadsAsCopyingDoes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("laidOut");
    // Poppler lays a page out its own way (a line's far apart words in
    // blocks of their own, its stacked labels where it likes): the words it
    // reads whole.
    QTest::newRow("form") << int(ReadingCases::Form)
                          << QStringList{QStringLiteral("walled in, on either hand"),
                                         QStringLiteral("地址：北京市海淀区5号楼7层701室 纸质打印件不能作为报销入账归档依据"),
                                         QStringLiteral("开发的Virage系统[9]、MIT开发的"), QStringLiteral("购买方"),
                                         QStringLiteral("付款人")};
    QTest::newRow("columns") << int(ReadingCases::Columns) << QStringList{QStringLiteral("当前，随着信息技术的")};
    QTest::newRow("permit") << int(ReadingCases::Permit) << QStringList{QStringLiteral("建筑工程施工许可证")};
    QTest::newRow("invoice") << int(ReadingCases::Invoice) << QStringList{QStringLiteral("纳税人识别号：91500000MA5U")};
    QTest::newRow("printed lines") << -1
                                   << QStringList{QStringLiteral("The road was straight, level, and monotonous."),
                                                  QStringLiteral("Shanghaihongqiao"), QStringLiteral("全国统一发票监制章")};
    QTest::newRow("a watermark turned across two lines")
        << -2 << QStringList{QStringLiteral("保密资料"), QStringLiteral("第一行文字"), QStringLiteral("第二行文字")};
}

// 转为PDF writes the page's text as copying reads it: read back in the
// order it is drawn (pdftotext -raw), line for line; laid out by poppler,
// with its words apart and the words drawn twice once.
void TestPageCommands::pdfTextReadsAsCopyingDoes()
{
    QFETCH(int, page);
    QFETCH(QStringList, laidOut);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
    // Two lines and, across them, a word turned 45 degrees.
    const QString turned = QStringLiteral(
        "<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer ID=\"2\">"
        "<ofd:TextObject ID=\"3\" Boundary=\"10 10 80 10\" Font=\"6\" Size=\"5\"><ofd:TextCode X=\"0\" Y=\"6\" "
        "DeltaX=\"g 4 5\">第一行文字</ofd:TextCode></ofd:TextObject>"
        "<ofd:TextObject ID=\"4\" Boundary=\"10 30 80 10\" Font=\"6\" Size=\"5\"><ofd:TextCode X=\"0\" Y=\"6\" "
        "DeltaX=\"g 4 5\">第二行文字</ofd:TextCode></ofd:TextObject>"
        "<ofd:TextObject ID=\"5\" Boundary=\"30 0 40 40\" Font=\"6\" Size=\"6\" CTM=\"0.7071 0.7071 -0.7071 0.7071 10 5\">"
        "<ofd:TextCode X=\"0\" Y=\"6\" DeltaX=\"g 3 6\">保密资料</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content>");
    const QString song = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"6\" FontName=\"宋体\" FamilyName=\"宋体\"/></ofd:Fonts>");
    const QSharedPointer<OfdFileManage> document =
        page == -1   ? OpenPrintedLinesPage()
        : page == -2 ? OfdFixture::Open(OfdFixture::Package({turned}, song))
                     : ReadingCases::Open(ReadingCases::Page(page));
    ReadingView view({ReadingView::AllPages(document)}, QSize(900, 700));
    const QString copied = TextByRoad(view, QStringLiteral("复制本页"));
    Messages messages;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    QVERIFY(view.container->SaveToPdf(pdf));
    QCOMPARE(Normalised(PdfToText(pdf, true)), Normalised(copied));
    const QStringList poppler = Normalised(PdfToText(pdf, false));
    for (const QString& line : laidOut)
        QVERIFY2(poppler.contains(line), qPrintable(line + QStringLiteral(" / ") + poppler.join(QLatin1Char('|'))));
    QVERIFY2(!poppler.join(QLatin1Char(' ')).contains(QStringLiteral("Shanghaii")), qPrintable(poppler.join(QLatin1Char('|'))));
}

// An attachment opens through the desktop only once the user agreed, as a
// copy under its own base name; programs are never offered, and the user
// is told why. A desktop that cannot open the copy is reported.
// A document's text is the same whatever documents were viewed before it
// in the program: a web page whose faces the file names in its own way
// (one without a name of its own) is viewed after a manual whose faces,
// and the faces it drew what they lack in, went with its tab.
void TestPageCommands::textReadsAlikeWhateverWasViewedBefore()
{
    TAVRO_REQUIRE_SAMPLES();
    TAVRO_REQUIRE_READING();
    const auto textOf = [](const QString& path) {
        const QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(path);
        if (document.isNull())
            return QString();
        ReadingView view({ReadingView::AllPages(document)}, QSize(600, 400));
        return view.container->GetAllPageText().join(QStringLiteral("\n"));
    };
    QVERIFY(!textOf(TestPaths::SampleFile(QStringLiteral("ofdrw/layout/ano.ofd"))).isEmpty());
    const QString page = textOf(TestPaths::ReadingFile(QStringLiteral("vue2-ts-demo/test.ofd")));
    for (const QString& words : {QStringLiteral("办业务就跟串门一样便利啦！”6月11"), QStringLiteral("by www.people.com.cn.")})
        QVERIFY2(page.contains(words), qPrintable(page));
}

void TestPageCommands::attachmentsOpenOnlyWithConsent_data()
{
    QTest::addColumn<QString>("fileLoc");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("told");

    QTest::newRow("agreed") << QStringLiteral("data.txt") << true << true << 1 << true << QString();
    QTest::newRow("declined") << QStringLiteral("data.txt") << false << true << 1 << false << QString();
    QTest::newRow("program") << QStringLiteral("setup.sh") << true << true << 0 << false
                             << QString::fromUtf8("警告|附件“setup.sh”是程序或脚本，为安全起见不予打开！");
    QTest::newRow("agreed, the desktop cannot open it")
        << QStringLiteral("data.txt") << true << false << 1 << true
        << QString::fromUtf8("警告|打开附件“data.txt”失败！");
}

void TestPageCommands::attachmentsOpenOnlyWithConsent()
{
    QFETCH(QString, fileLoc);
    QFETCH(bool, answer);
    QFETCH(bool, desktopOpens);
    QFETCH(int, questions);
    QFETCH(bool, opened);
    QFETCH(QString, told);

    QMap<QString, QByteArray> entries =
        OfdFixture::Package(NamedPageInners(1), QString(), QString(),
                            QStringLiteral("<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>"));
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] =
        QStringLiteral("<ofd:Attachments xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                       "<ofd:Attachment ID=\"7\" Name=\"a\"><ofd:FileLoc>%1</ofd:FileLoc></ofd:Attachment>"
                       "</ofd:Attachments>")
            .arg(fileLoc)
            .toUtf8();
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    const QString stored = document->GetAttachmentInfo(7)->GetFileLoc();
    entries[stored] = "attached";
    ReadingView view({ReadingView::AllPages(OfdFixture::Open(entries))}, QSize(600, 400));
    QCOMPARE(view.container->GetAttachmentFilePath(), QList<QString>{stored});

    QStringList handed;
    OfdDesktopOpen::SetOpenFileHook([&handed, desktopOpens](const QString& path) {
        handed << path;
        return desktopOpens;
    });
    Messages messages;
    messages.answer = answer;
    view.container->OpenAttachFile(7, true);

    QCOMPARE(messages.questions, questions);
    QCOMPARE(messages.shown.size() - messages.questions, told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QCOMPARE(messages.shown.last(), told);
    // No such attachment: nothing is asked or opened, and the user hears so.
    view.container->OpenAttachFile(8, true);
    OfdDesktopOpen::SetOpenFileHook(OfdDesktopOpen::OpenFileHook());
    QCOMPARE(messages.questions, questions);
    QCOMPARE(messages.shown.last(), QString::fromUtf8("警告|文档中没有此附件，无法打开！"));
    QCOMPARE(handed.size(), opened ? 1 : 0);
    if (opened) {
        const QFileInfo copy(handed.first());
        QCOMPARE(copy.fileName(), QFileInfo(stored).fileName());
        QFile file(copy.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("attached"));
        QVERIFY(!copy.isExecutable());
    }
}

// A click in hand mode on a link: web and mail addresses open at once; a
// local file that is no program (judged by what it is) opens after the user
// said 是 to a question that shows it as written; anything else is refused
// and the user told why. However long the address, a log line quotes only
// its start.
void TestPageCommands::linksOpenOnlyWebMailAndFiles_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    // The start of the reason the user is told; empty: nothing told.
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("opened");

    const QString none;
    const QString file = QStringLiteral("file://<dir>/report <b>final.pdf");
    const QString scheme = QStringLiteral("只能打开网页地址（http、https）、邮件地址（mailto）和本机文件");
    const QString program = QStringLiteral("链接指向本机的程序或脚本");
    QTest::newRow("https opens") << QStringLiteral("https://example.com/a?b=1&c=2") << false << false << none << true;
    QTest::newRow("http opens") << QStringLiteral("HTTP://example.com/") << false << false << none << true;
    QTest::newRow("mailto opens") << QStringLiteral("mailto:someone@example.com") << false << false << none << true;
    QTest::newRow("file, yes") << file << true << true << none << true;
    QTest::newRow("file, no") << file << false << true << none << false;
    QTest::newRow("file of this machine by name, yes")
        << QStringLiteral("file://localhost<dir>/report%20%3Cb%3Efinal.pdf") << true << true << none << true;
    // The document is in no folder: there is nowhere a relative one starts.
    QTest::newRow("relative file URL of a document in no folder")
        << QStringLiteral("file:report%20%3Cb%3Efinal.pdf") << true << false << QStringLiteral("链接是相对路径") << false;
    QTest::newRow("script named as a document") << QStringLiteral("file://<dir>/notes.pdf") << true << false
                                                << program << false;
    QTest::newRow("program path") << QStringLiteral("/bin/sh") << true << false << program << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.com/pub/a.txt") << true << false << scheme << false;
    QTest::newRow("script address") << QStringLiteral("javascript:alert(document.cookie)") << true << false << scheme
                                    << false;
    QTest::newRow("tavro address") << QStringLiteral("tavro://http://example.com/a.ofd") << true << false << scheme
                                   << false;
    QTest::newRow("custom scheme") << QStringLiteral("myapp://run?task=1&then=2") << true << false << scheme << false;
    QTest::newRow("relative path of a document in no folder")
        << QStringLiteral("../../../../etc/passwd") << true << false << QStringLiteral("链接是相对路径") << false;
    QTest::newRow("10 MB address") << QStringLiteral("http://example.invalid/") + QString(10 << 20, 'a') << true
                                   << false << QStringLiteral("地址过长") << false;
    QTest::newRow("no address") << QStringLiteral("  ") << true << false << none << false;
}

void TestPageCommands::linksOpenOnlyWebMailAndFiles()
{
    QFETCH(QString, uri);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QString, told);
    QFETCH(bool, opened);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    for (const auto& file : {qMakePair(QStringLiteral("report <b>final.pdf"), QByteArray("%PDF-1.4\n")),
                             qMakePair(QStringLiteral("notes.pdf"), QByteArray("#!/bin/sh\necho hello\n"))}) {
        QFile written(root + QLatin1Char('/') + file.first);
        QVERIFY2(written.open(QIODevice::WriteOnly), qPrintable(written.fileName() + written.errorString()));
        QCOMPARE(written.write(file.second), qint64(file.second.size()));
    }
    uri.replace(QStringLiteral("<dir>"), root);

    ReadingView view({ReadingView::AllPages(TextPageFixture::Open({LinkPage(uri)}))}, QSize(600, 400));
    QTRY_VERIFY(view.Settled());
    view.status->SetOfdViewType(OfdViewType_Hand);
    QTRY_VERIFY(view.Page(0)->GetGraphicsView() != nullptr);
    QGraphicsView* pageView = view.Page(0)->GetGraphicsView();

    QList<QUrl> handed;
    OfdActionReact_URI::SetOpenUrlHook([&handed](const QUrl& url) {
        handed << url;
        return true;
    });
    // The user at the real boxes.
    QStringList questions;
    QStringList messages;
    ModalAnswers answers;
    answers.onModal = [&](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || !box->isVisible())
            return;
        QCOMPARE(box->textFormat(), Qt::PlainText);
        if (box->button(QMessageBox::Yes) == nullptr) {
            messages << box->text();
            return;
        }
        questions << box->text();
        box->button(answer ? QMessageBox::Yes : QMessageBox::No)->click();
    };
    // Every line the program logs, debug lines included.
    static int longestLogLine;
    longestLogLine = 0;
    QLoggingCategory::setFilterRules(QStringLiteral("tavro.*=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            longestLogLine = qMax(longestLogLine, text.size());
        });
    QTest::mouseClick(pageView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pageView->mapFromScene(SceneMouse::Mm(20, 50)));
    QTRY_COMPARE(messages.size(), told.isEmpty() ? 0 : 1);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    OfdActionReact_URI::SetOpenUrlHook(nullptr);

    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY2(questions.first().startsWith(QStringLiteral("是否打开链接：") + uri.trimmed() + QStringLiteral("？")),
                 qPrintable(questions.first()));
    if (!told.isEmpty()) {
        const QStringList lines = messages.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("不能打开链接：") + AddressLimit::Quoted(uri.trimmed()));
        QVERIFY2(lines.last().startsWith(told), qPrintable(lines.last()));
    }
    // The one file any row opens.
    const QUrl expected = uri.startsWith(QLatin1String("file:"))
                              ? QUrl::fromLocalFile(root + QStringLiteral("/report <b>final.pdf"))
                              : QUrl(uri.trimmed(), QUrl::TolerantMode);
    QCOMPARE(handed, opened ? QList<QUrl>{expected} : QList<QUrl>());
    QVERIFY2(longestLogLine < 1000, qPrintable(QString::number(longestLogLine)));
}

// The question box takes the release of the press that opened it: moving
// the mouse afterwards, no button held, must not drag the page.
void TestPageCommands::pageStaysPutAfterTheLinkQuestion()
{
    const QString page = LinkPage(QStringLiteral("ftp://example.com/a.txt"));
    ReadingView view({ReadingView::AllPages(TextPageFixture::Open({page, page}))}, QSize(600, 150));
    QTRY_VERIFY(view.Settled());
    view.status->SetOfdViewType(OfdViewType_Hand);
    view.Page(0)->ShowViewReal();
    QGraphicsScene* scene = view.Page(0)->GetPageScene().data();
    const int before = view.Bar()->value();
    QVERIFY(before < view.Bar()->maximum());

    ModalAnswers answers;
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, SceneMouse::Mm(20, 50), Qt::LeftButton);
    QCOMPARE(answers.messages.size(), 1);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, SceneMouse::Mm(20, 5), Qt::NoButton);
    QCOMPARE(view.Bar()->value(), before);
}

void TestPageCommands::escapeLeavesFullScreen()
{
    ReadingView view({ReadingView::AllPages(NamedPages(1))}, QSize(600, 400));
    QSignalSpy leave(view.container.get(), &FormPageManage::SignalLeaveFullScreen);
    QTest::keyClick(view.container.get(), Qt::Key_Escape);
    QCOMPARE(leave.count(), 0);
    view.container->showFullScreen();
    QTest::keyClick(view.container.get(), Qt::Key_Escape);
    QCOMPARE(leave.count(), 1);
    QTest::keyClick(view.container.get(), Qt::Key_A);
    QCOMPARE(leave.count(), 1);
}

QTEST_MAIN(TestPageCommands)
#include "tst_pagecommands.moc"
