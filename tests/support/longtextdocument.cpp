/*
 * Builds a small OFD package as a zip, written with QuaZip into a memory buffer. Each page carries
 * a Chinese first and last line in font 1 and five Latin lines in font 2, DejaVu Sans, whose file
 * is read from the system and embedded. PageLines supplies the text so that tests can compare it
 * with what is extracted. Package returns an empty array when the font cannot be read or any zip
 * step fails.
 */
#include "support/longtextdocument.h"

#include <QBuffer>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// Package needs this file; if it cannot be opened, the result is empty.
const char* const DejaVuPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int LatinLines = 5;

QByteArray Xml(const QString& body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body).toUtf8();
}

// Writes one zip entry and returns true only when every byte was written and the entry closed with
// no zip error.
bool AddEntry(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.getZipError() == 0;
}

// One line 190 mm wide at `top`, every character in a cell `cell` mm wide.
QString TextObject(int id, int font, double top, double size, double cell, const QString& text)
{
    // The box is 1.4 x size tall and the baseline sits 1.1 x size down. The g-form DeltaX repeats
    // `cell` for the gaps between characters, one fewer than the length and at least 1; for
    // example, 10 characters give "g 9 2.4".
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"10 %2 190 %3\" Font=\"%4\" Size=\"%5\">"
                          "<ofd:FillColor Value=\"0 0 0\"/>"
                          "<ofd:TextCode X=\"0\" Y=\"%6\" DeltaX=\"g %7 %8\">%9</ofd:TextCode></ofd:TextObject>")
        .arg(id)
        .arg(top)
        .arg(size * 1.4)
        .arg(font)
        .arg(size)
        .arg(size * 1.1)
        .arg(qMax(1, text.size() - 1))
        .arg(cell)
        .arg(text.toHtmlEscaped());
}

QString PageContent(int index)
{
    const QStringList lines = LongTextDocument::PageLines(index);
    QString objects;
    double top = 20;
    for (int i = 0; i < lines.size(); ++i) {
        // The first and last lines are Chinese: font 1, 6 mm, 6 mm cells and a 14 mm step. The
        // Latin lines use font 2 at 4 mm with 2.4 mm cells and a 9 mm step.
        const bool chinese = i == 0 || i == lines.size() - 1;
        objects += chinese ? TextObject(i + 1, 1, top, 6, 6, lines.at(i))
                           : TextObject(i + 1, 2, top, 4, 2.4, lines.at(i));
        top += chinese ? 14 : 9;
    }
    // The layer takes the ID after the last text object (8 with seven lines), so no ID repeats
    // within the page.
    return QStringLiteral("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                          "<ofd:Layer ID=\"%1\">%2</ofd:Layer></ofd:Content></ofd:Page>")
        .arg(lines.size() + 1)
        .arg(objects);
}

} // namespace

// Seven lines per page: a Chinese heading with the 1-based page number, LatinLines numbered Latin
// lines, and a Chinese closing line.
QStringList LongTextDocument::PageLines(int index)
{
    QStringList lines;
    lines << QStringLiteral("第%1页 长文档：中文与拉丁文字").arg(index + 1);
    for (int i = 0; i < LatinLines; ++i)
        lines << QStringLiteral("Page %1, line %2: the quick brown fox jumps over the lazy dog.")
                     .arg(index + 1)
                     .arg(i + 1);
    lines << QStringLiteral("本页结束，请继续阅读下一页。");
    return lines;
}

QByteArray LongTextDocument::Package(int pages)
{
    QFile font(QString::fromLatin1(DejaVuPath));
    if (!font.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray fontBytes = font.readAll();

    QString pageList;
    // Page i gets ID 100 + i and the path Pages/Page_i, so MaxUnitID of pages + 100 lies above
    // every page ID.
    for (int i = 0; i < pages; ++i)
        pageList += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(i + 100).arg(i);
    const QString ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");
    const QByteArray ofd = Xml(QStringLiteral("<ofd:OFD %1 Version=\"1.1\" DocType=\"OFD\"><ofd:DocBody>"
                                              "<ofd:DocInfo><ofd:DocID>0a0b0c0d</ofd:DocID></ofd:DocInfo>"
                                              "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                              "</ofd:DocBody></ofd:OFD>")
                                   .arg(ns));
    const QByteArray document = Xml(QStringLiteral("<ofd:Document %1><ofd:CommonData>"
                                                   "<ofd:MaxUnitID>%2</ofd:MaxUnitID>"
                                                   "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
                                                   "</ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                                                   "</ofd:CommonData><ofd:Pages>%3</ofd:Pages></ofd:Document>")
                                        .arg(ns)
                                        .arg(pages + 100)
                                        .arg(pageList));
    const QByteArray res = Xml(QStringLiteral("<ofd:Res %1 BaseLoc=\"Res\"><ofd:Fonts>"
                                              "<ofd:Font ID=\"1\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
                                              "<ofd:Font ID=\"2\" FontName=\"DejaVu Sans\">"
                                              "<ofd:FontFile>dejavu.ttf</ofd:FontFile></ofd:Font>"
                                              "</ofd:Fonts></ofd:Res>")
                                   .arg(ns));

    QByteArray out;
    QBuffer buffer(&out);
    // QuaZip writes into the QBuffer over `out`, so the bytes collect in `out`.
    QuaZip zip(&buffer);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    // The && chain stops at the first failed entry, and pages are written only while ok holds.
    bool ok = AddEntry(zip, QStringLiteral("OFD.xml"), ofd)
              && AddEntry(zip, QStringLiteral("Doc_0/Document.xml"), document)
              && AddEntry(zip, QStringLiteral("Doc_0/PublicRes.xml"), res)
              && AddEntry(zip, QStringLiteral("Doc_0/Res/dejavu.ttf"), fontBytes);
    for (int i = 0; ok && i < pages; ++i)
        ok = AddEntry(zip, QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i), Xml(PageContent(i)));
    // Closing writes the zip's central directory, so `out` is complete only after it; a failed
    // entry still yields an empty array.
    zip.close();
    return ok ? out : QByteArray();
}
