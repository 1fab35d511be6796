// tavro-make-sample [--pages N [--lines L] | --certificate] FILE.ofd
// Writes a small two-page OFD document: the document the run script opens
// when it is given none. With --pages N it writes instead a plain text
// document of N pages (one Doc_0, a few lines of Chinese and Latin text on
// each page, every page its own Content.xml), the large package the opening
// benchmarks read. With --lines L every page holds instead L lines of mixed
// Chinese and Latin text (about 60 characters each, 宋体 not embedded, an
// advance given for every character), a ruled border and its page number:
// the text-heavy pages of real documents. With --certificate it writes a
// two-page certificate whose template draws a large JPEG background behind
// about 1 MB of ornament and small print (CertificateDocument), the cold
// image page of the render benchmark.

#include "bench/toolargs.h"
#include "support/certificatedocument.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTextStream>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

const char* const ofdXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.1\" DocType=\"OFD\">\n"
    "  <ofd:DocBody>\n"
    "    <ofd:DocInfo>\n"
    "      <ofd:DocID>6f0c8e1a2b3d4c5e8f9a0b1c2d3e4f50</ofd:DocID>\n"
    "      <ofd:Title>tavro 示例文档</ofd:Title>\n"
    "      <ofd:Author>tavro</ofd:Author>\n"
    "      <ofd:CreationDate>2026-12-12</ofd:CreationDate>\n"
    "    </ofd:DocInfo>\n"
    "    <ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>\n"
    "  </ofd:DocBody>\n"
    "</ofd:OFD>\n";

const char* const documentXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
    "  <ofd:CommonData>\n"
    "    <ofd:MaxUnitID>60</ofd:MaxUnitID>\n"
    "    <ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>\n"
    "    <ofd:PublicRes>PublicRes.xml</ofd:PublicRes>\n"
    "  </ofd:CommonData>\n"
    "  <ofd:Pages>\n"
    "    <ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>\n"
    "    <ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>\n"
    "  </ofd:Pages>\n"
    "  <ofd:Outlines>\n"
    "    <ofd:OutlineElem Title=\"第一页 通知\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
    "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"1\" Left=\"0\" Top=\"0\"/></ofd:Goto>"
    "</ofd:Action></ofd:Actions></ofd:OutlineElem>\n"
    "    <ofd:OutlineElem Title=\"第二页 附表\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
    "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"2\" Left=\"0\" Top=\"0\"/></ofd:Goto>"
    "</ofd:Action></ofd:Actions></ofd:OutlineElem>\n"
    "  </ofd:Outlines>\n"
    "</ofd:Document>\n";

const char* const publicResXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">\n"
    "  <ofd:Fonts>\n"
    "    <ofd:Font ID=\"3\" FontName=\"宋体\" FamilyName=\"宋体\"/>\n"
    "    <ofd:Font ID=\"4\" FontName=\"黑体\" FamilyName=\"黑体\"/>\n"
    "  </ofd:Fonts>\n"
    "  <ofd:ColorSpaces>\n"
    "    <ofd:ColorSpace ID=\"5\" Type=\"RGB\"/>\n"
    "  </ofd:ColorSpaces>\n"
    "</ofd:Res>\n";

// A line of text: one TextCode with an even advance per character (full
// width for Chinese, about half for Latin text).
// IDs 1 to 9 belong to the document and its resources; each page of the
// text document takes ten: its page ID, its layer, then its objects.
int textPageId(int page)
{
    // Each page of the plain text document takes a block of ten IDs from 10: page 0 gets page ID
    // 10, layer 11 and objects from 12; page 3 starts at 40. textPage uses six objects, so 12 to
    // 17 fits in its block.
    return 10 + page * 10;
}

QString textObject(int id, int font, double size, double x, double y, const QString& text,
                   const char* colour = "0 0 0", double advanceRatio = 1.0)
{
    // The advance is an even step per character: size 5 with ratio 0.5 gives 2.5 for every Latin
    // character.
    const double advance = size * advanceRatio;
    const int n = text.size();
    QString delta;
    // DeltaX is written in its g form, a count and then one value, covering the n-1 gaps between
    // characters. A single character has no gap and gets no DeltaX.
    if (n > 1)
        delta = QStringLiteral(" DeltaX=\"g %1 %2\"").arg(n - 1).arg(advance);
    // The boundary is wider than the text by 2 and 1.4 sizes high, and the baseline Y sits one
    // size below its top. The heading of firstPage (14 characters, size 8) gets a box 114 wide and
    // 11.2 high. Escaping keeps characters such as & and < from breaking the XML.
    return QStringLiteral("      <ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Font=\"%6\" Size=\"%7\">\n"
                          "        <ofd:FillColor Value=\"%8\"/>\n"
                          "        <ofd:TextCode X=\"0\" Y=\"%9\"%10>%11</ofd:TextCode>\n"
                          "      </ofd:TextObject>\n")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(advance * n + 2)
        .arg(size * 1.4)
        .arg(font)
        .arg(size)
        .arg(QString::fromLatin1(colour))
        .arg(size)
        .arg(delta)
        .arg(text.toHtmlEscaped());
}

// Wraps the objects in a single Body layer. A non-empty area is placed before Content, giving that
// page its own Area; the two sample pages pass none and both keep the default layer ID 10.
QString page(const QString& body, int layerId = 10, const QString& area = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">\n")
           + area
           + QStringLiteral("  <ofd:Content>\n"
                            "    <ofd:Layer ID=\"%1\" Type=\"Body\">\n")
                 .arg(layerId)
           + body
           + QStringLiteral("    </ofd:Layer>\n  </ofd:Content>\n</ofd:Page>\n");
}

QString firstPage()
{
    QString body;
    body += textObject(11, 4, 8, 45, 30, QStringLiteral("关于试用电子公文阅读器的通知"), "200 0 0");
    // A red rule 160 long under the heading, drawn at 0.5 so its line centres inside the 1-high
    // boundary.
    body += QStringLiteral(
        "      <ofd:PathObject ID=\"12\" Boundary=\"25 45 160 1\" LineWidth=\"0.5\">\n"
        "        <ofd:StrokeColor Value=\"200 0 0\"/>\n"
        "        <ofd:AbbreviatedData>M 0 0.5 L 160 0.5</ofd:AbbreviatedData>\n"
        "      </ofd:PathObject>\n");
    const QStringList lines = {
        QStringLiteral("各有关单位："),
        QStringLiteral("　　为提高公文处理效率，现组织试用新的版式文档阅读器。"),
        QStringLiteral("请各单位在试用中检查页面显示、文字选择与复制、"),
        QStringLiteral("印章验证和打印效果，并于月底前反馈意见。"),
        QStringLiteral("Contact: office@example.org, tel. 010-12345678"),
    };
    // The body lines start at y 60 and step down 10, so the five lines sit at 60 to 100.
    double y = 60;
    int id = 13;
    for (const QString& line : lines) {
        // Only the first character decides the advance. A line opening with an ASCII character is
        // taken as Latin and set at half width throughout.
        const bool latin = line.at(0).unicode() < 0x80;
        body += textObject(id++, 3, 5, 25, y, line, "0 0 0", latin ? 0.5 : 1.0);
        y += 10;
    }
    // The seal is a filled circle of radius 24 centred in its 50 by 50 box. The arc ends at 24.99,
    // just short of its start point 25 1, and C closes the path.
    body += QStringLiteral(
        "      <ofd:PathObject ID=\"20\" Boundary=\"130 150 50 50\" LineWidth=\"1\" Fill=\"true\">\n"
        "        <ofd:FillColor Value=\"255 230 230\"/>\n"
        "        <ofd:StrokeColor Value=\"200 0 0\"/>\n"
        "        <ofd:AbbreviatedData>M 25 1 A 24 24 0 1 1 24.99 1 C</ofd:AbbreviatedData>\n"
        "      </ofd:PathObject>\n");
    // The seal text and the date keep the IDs after the seal, 21 and 22, so page 1 uses IDs 11 to
    // 22.
    body += textObject(21, 4, 5, 145, 171, QStringLiteral("示例印章"), "200 0 0");
    body += textObject(22, 3, 4.5, 125, 210, QStringLiteral("二〇二六年十二月十二日"));
    return page(body);
}

QString secondPage()
{
    QString body;
    body += textObject(30, 4, 6, 80, 25, QStringLiteral("附表 反馈项目"));
    QString grid;
    // Six horizontal rules 12 apart (0 to 60) make five rows. Verticals at 0, 20, 100 and 160 make
    // three columns, which the text x positions 28, 48 and 128 fall inside, as the box starts at x
    // 25.
    for (int r = 0; r <= 5; ++r)
        grid += QStringLiteral("M 0 %1 L 160 %1 ").arg(r * 12);
    for (int c : {0, 20, 100, 160})
        grid += QStringLiteral("M %1 0 L %1 60 ").arg(c);
    body += QStringLiteral(
                "      <ofd:PathObject ID=\"31\" Boundary=\"25 40 160 60\" LineWidth=\"0.35\">\n"
                "        <ofd:AbbreviatedData>%1</ofd:AbbreviatedData>\n"
                "      </ofd:PathObject>\n")
                .arg(grid.trimmed());
    const QStringList rows = {QStringLiteral("项目"), QStringLiteral("页面显示"),
                              QStringLiteral("文字复制"), QStringLiteral("印章验证"),
                              QStringLiteral("打印效果")};
    int id = 32;
    for (int r = 0; r < rows.size(); ++r) {
        // The header row holds full-width Chinese. The numbers 1 to 4 are digits and get half
        // advance.
        const QString number = r == 0 ? QStringLiteral("序号") : QString::number(r);
        body += textObject(id++, 3, 4, 28, 43 + r * 12, number, "0 0 0", r == 0 ? 1.0 : 0.5);
        body += textObject(id++, 3, 4, 48, 43 + r * 12, rows[r]);
    }
    // Only the third column gets a header; its cells stay empty. IDs end at 42, under MaxUnitID
    // 60.
    body += textObject(id++, 3, 4, 128, 43, QStringLiteral("意见"));
    return page(body);
}

// The text-heavy pages take more IDs each: their lines, border and number.
int heavyPageStride(int lines)
{
    // A page uses lines text objects plus its page ID, layer, border and number, which is lines+4
    // IDs, so the stride of lines+10 leaves spare room. With 50 lines the stride is 60 and page 2
    // starts at 130.
    return lines + 10;
}

int heavyPageId(int page, int lines)
{
    return 10 + page * heavyPageStride(lines);
}

QByteArray textDocumentXml(int pages, int lines)
{
    // The ID scheme follows --lines. MaxUnitID is pageId(pages), the first ID of a page past the
    // last one, so it lies above every ID the pages use: with 3 plain pages it is 40.
    const auto pageId = [lines](int page) { return lines > 0 ? heavyPageId(page, lines) : textPageId(page); };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
                                 "  <ofd:CommonData>\n"
                                 "    <ofd:MaxUnitID>%1</ofd:MaxUnitID>\n"
                                 "    <ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>\n"
                                 "    <ofd:PublicRes>PublicRes.xml</ofd:PublicRes>\n"
                                 "  </ofd:CommonData>\n"
                                 "  <ofd:Pages>\n")
                      .arg(pageId(pages));
    // One entry per page. Page_i in BaseLoc must match the Content.xml path main writes for page
    // i.
    for (int i = 0; i < pages; ++i)
        xml += QStringLiteral("    <ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>\n")
                   .arg(pageId(i))
                   .arg(i);
    xml += QStringLiteral("  </ofd:Pages>\n</ofd:Document>\n");
    return xml.toUtf8();
}

// Page i of the text document: its own A4 box (as most producers write it),
// a heading, four lines of Chinese text and a Latin line with the page
// number, each line one text object.
QByteArray textPage(int i)
{
    static const QStringList lines = {
        QStringLiteral("　　为提高公文处理效率，现组织试用新的版式文档阅读器。"),
        QStringLiteral("请各单位在试用中检查页面显示、文字选择与复制、"),
        QStringLiteral("印章验证和打印效果，并于月底前反馈意见。"),
        QStringLiteral("本页为长文档性能测试而生成，内容仅供参考。"),
    };
    // Adding 2 skips the page ID (+0) and the layer (+1, passed to page below).
    int id = textPageId(i) + 2;
    QString body = textObject(id++, 4, 7, 70, 25, QStringLiteral("长文档示例"));
    double y = 45;
    for (const QString& line : lines) {
        body += textObject(id++, 3, 5, 25, y, line);
        y += 10;
    }
    body += textObject(id++, 3, 5, 25, y,
                       QStringLiteral("Page %1: the quick brown fox jumps over the lazy dog.").arg(i + 1),
                       "0 0 0", 0.5);
    return page(body, textPageId(i) + 1,
                QStringLiteral("  <ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>\n"))
        .toUtf8();
}

// Page i of the text-heavy document: `lines` lines of about 60 characters,
// Chinese and Latin mixed, each character's advance given one by one; a
// ruled border round the text block and the page number under it.
QString heavyLine(int id, double y, const QString& text)
{
    // Each character's advance is listed one by one: ASCII gets 1.5, anything else 3. The list
    // holds one value fewer than the characters, since the last advance only adds to the width,
    // and the box is width+1 wide.
    const double size = 3.0;
    QString deltas;
    double width = 0;
    for (int c = 0; c < text.size(); ++c) {
        const double advance = text.at(c).unicode() < 0x80 ? size * 0.5 : size;
        if (c + 1 < text.size())
            deltas += (deltas.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(advance);
        width += advance;
    }
    return QStringLiteral("      <ofd:TextObject ID=\"%1\" Boundary=\"20 %2 %3 5\" Font=\"3\" Size=\"%4\">\n"
                          "        <ofd:TextCode X=\"0\" Y=\"%4\" DeltaX=\"%5\">%6</ofd:TextCode>\n"
                          "      </ofd:TextObject>\n")
        .arg(id)
        .arg(y)
        .arg(width + 1)
        .arg(size)
        .arg(deltas)
        .arg(text.toHtmlEscaped());
}

QByteArray heavyPage(int i, int lines)
{
    static const QString chinese =
        QStringLiteral("为提高公文处理效率现组织试用新的版式文档阅读器请各单位在试用中检查页面显示"
                       "文字选择与复制印章验证和打印效果并于月底前反馈意见本页内容仅供性能测试参考"
                       "根据年度工作安排各部门应当按照统一要求做好文件归档整理与电子化存储相关工作");
    static const QStringList latin = {
        QStringLiteral(" Ref. No. 2026-%1, item %2; "),
        QStringLiteral(" see annex %1.%2 (draft) "),
    };
    int id = heavyPageId(i, lines) + 2;
    QString body;
    const double top = 25;
    // Line spacing is at most 6, shrunk so all lines fit in 245 units below the top. 30 lines give
    // 6, as 245/30 is above the cap; 200 lines give 1.225. qMax keeps a zero count from dividing
    // by zero.
    const double step = qMin(6.0, 245.0 / qMax(1, lines));
    for (int l = 0; l < lines; ++l) {
        // The start is taken modulo size-40, so it always leaves 40 characters to take. The line
        // becomes the first 24 Han characters, a Latin fragment with the page and line numbers,
        // then the last 16.
        const QString han = chinese.mid((l * 7) % (chinese.size() - 40), 40);
        const QString text = han.left(24) + latin.at(l % latin.size()).arg(i + 1).arg(l + 1) + han.mid(24);
        body += heavyLine(id++, top + l * step, text);
    }
    // The border runs from y 20 to 4 below the last line. With 30 lines, bottom is 25+180+4 = 209,
    // the box is 190 high, and the rectangle is 189 high with a second rule 2 under its top.
    const double bottom = top + lines * step + 4;
    body += QStringLiteral(
                "      <ofd:PathObject ID=\"%1\" Boundary=\"15 20 180 %2\" LineWidth=\"0.3\">\n"
                "        <ofd:AbbreviatedData>M 0 0 L 180 0 L 180 %3 L 0 %3 C M 0 2 L 180 2</ofd:AbbreviatedData>\n"
                "      </ofd:PathObject>\n")
                .arg(id++)
                .arg(bottom - 20 + 1)
                .arg(bottom - 20);
    // The page number is centred by eye at x 100, 6 below the border, with its dashes half width
    // like other Latin text.
    body += textObject(id++, 3, 3.5, 100, bottom + 6, QStringLiteral("- %1 -").arg(i + 1), "0 0 0", 0.5);
    return page(body, heavyPageId(i, lines) + 1,
                QStringLiteral("  <ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>\n"))
        .toUtf8();
}

bool addEntry(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    // Each entry opens on the shared zip and must take every byte. Close comes before the zip
    // error check, so a failure while finishing the entry is reported too.
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok && file.getZipError() == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    int pages = 0;
    int lines = 0;
    bool certificate = false;
    ToolArgs args("usage: tavro-make-sample [--pages N [--lines L] | --certificate] FILE.ofd\n"
                  "Writes the sample document to FILE.ofd (its folder made when missing).\n"
                  "  --pages N      write a plain text document of N pages instead\n"
                  "  --lines L      with --pages: L lines of mixed Chinese and Latin text a page,\n"
                  "                 a ruled border and the page number (1 to 200)\n"
                  "  --certificate  write a two-page certificate with a large JPEG\n"
                  "                 background behind a heavy template instead\n");
    args.Count("--pages", 1, 1000000, &pages);
    args.Count("--lines", 1, 200, &lines);
    args.Flag("--certificate", &certificate);
    // Exactly one operand is required. A non-negative result is the exit code for help or a usage
    // error.
    const int parsed = args.Parse(argc, argv, 1, 1);
    if (parsed >= 0)
        return parsed;
    // Since --lines needs --pages and --pages excludes --certificate, --lines together with
    // --certificate is rejected too.
    if (lines > 0 && pages == 0)
        return args.UsageError(QStringLiteral("--lines needs --pages"));
    if (certificate && pages > 0)
        return args.UsageError(QStringLiteral("--pages and --certificate exclude each other"));
    const QString path = args.Operands().first();
    // Uses the offscreen platform unless the caller named one, so the tool runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QByteArray package;
    if (certificate) {
        package = CertificateDocument::Package();
        if (package.isEmpty()) {
            QTextStream(stderr) << "cannot build the package\n";
            return 1;
        }
    } else {
        // The package is built in memory, and the output path is touched only after it is
        // complete.
        QBuffer buffer(&package);
        QuaZip zip(&buffer);
        // Entry names are stored as UTF-8.
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            QTextStream(stderr) << "cannot build the package\n";
            return 1;
        }
        // The root and the resources come first. && stops at the first failed entry, and the later
        // entries are then skipped.
        bool ok = addEntry(zip, QStringLiteral("OFD.xml"), ofdXml)
                  && addEntry(zip, QStringLiteral("Doc_0/PublicRes.xml"), publicResXml);
        if (pages > 0) {
            ok = ok && addEntry(zip, QStringLiteral("Doc_0/Document.xml"), textDocumentXml(pages, lines));
            // The loop stops at the first page that fails to write.
            for (int i = 0; ok && i < pages; ++i)
                ok = addEntry(zip, QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                              lines > 0 ? heavyPage(i, lines) : textPage(i));
        } else {
            ok = ok && addEntry(zip, QStringLiteral("Doc_0/Document.xml"), documentXml)
                 && addEntry(zip, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), firstPage().toUtf8())
                 && addEntry(zip, QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), secondPage().toUtf8());
        }
        // The zip is closed before ok is checked or the buffer is used, since the archive's
        // central directory is written on close.
        zip.close();
        if (!ok) {
            QTextStream(stderr) << "cannot build the package\n";
            return 1;
        }
    }
    // Creates the folder of the path, then writes the package. Either failure exits with 1.
    return MakeFolderOf(path) && WriteOutputFile(path, package) ? 0 : 1;
}
