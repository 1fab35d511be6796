#include "support/pdffixture.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace PdfFixture {

namespace {
QByteArray Escape(const QString& text)
{
    QByteArray out;
    for (char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

QByteArray Num(double value)
{
    return QByteArray::number(value, 'f', 3);
}

// Objects are numbered in the order they are added, from 1.
class PdfBuilder
{
public:
    int Reserve()
    {
        objects.append(QByteArray());
        return objects.size();
    }
    void Set(int id, const QByteArray& body) { objects[id - 1] = body; }
    QByteArray Build(int root) const
    {
        QByteArray out("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        QList<int> offsets;
        for (int i = 0; i < objects.size(); ++i) {
            offsets << out.size();
            out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
        }
        const int xref = out.size();
        out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (int offset : offsets)
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root " + QByteArray::number(root)
               + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    QList<QByteArray> objects;
};

// Writes the entries of one level under parent; returns their ids.
QList<int> AddOutline(PdfBuilder& pdf, const QList<OutlineEntry>& entries, int parent, const QList<int>& pageIds,
                      double pageHeight)
{
    QList<int> ids;
    for (int i = 0; i < entries.size(); ++i)
        ids << pdf.Reserve();
    for (int i = 0; i < entries.size(); ++i) {
        const OutlineEntry& entry = entries.at(i);
        const QList<int> children = AddOutline(pdf, entry.children, ids.at(i), pageIds, pageHeight);
        QByteArray body = "<< /Title (" + Escape(entry.title) + ") /Parent " + QByteArray::number(parent) + " 0 R";
        if (i > 0)
            body += " /Prev " + QByteArray::number(ids.at(i - 1)) + " 0 R";
        if (i + 1 < ids.size())
            body += " /Next " + QByteArray::number(ids.at(i + 1)) + " 0 R";
        if (!children.isEmpty()) {
            body += " /First " + QByteArray::number(children.first()) + " 0 R /Last "
                    + QByteArray::number(children.last()) + " 0 R /Count " + QByteArray::number(children.size());
        }
        body += " /Dest [" + QByteArray::number(pageIds.value(entry.page)) + " 0 R /XYZ 0 " + Num(pageHeight)
                + " 0] >>";
        pdf.Set(ids.at(i), body);
    }
    return ids;
}
} // namespace

namespace {
// A document of pages that draw with Helvetica as /F1: its catalog, page
// tree and font come first, then the pages as they are added.
class PagedPdf
{
public:
    PagedPdf()
    {
        pdf.Set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    }

    // A page of that MediaBox and turn drawing the stream, with these
    // further resources.
    void AddPage(const QByteArray& stream, const QSizeF& size, int rotate = 0,
                 const QByteArray& resources = QByteArray())
    {
        const int page = pdf.Reserve();
        const int content = pdf.Reserve();
        pdf.Set(content, "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream");
        pdf.Set(page, "<< /Type /Page /Parent " + QByteArray::number(pagesId) + " 0 R /MediaBox [0 0 "
                          + Num(size.width()) + " " + Num(size.height()) + "]"
                          + (rotate != 0 ? " /Rotate " + QByteArray::number(rotate) : QByteArray())
                          + " /Resources << /Font << /F1 " + QByteArray::number(font) + " 0 R >>" + resources
                          + " >> /Contents "
                          + QByteArray::number(content) + " 0 R >>");
        pageIds << page;
    }

    // The file, its catalog holding these entries after its pages.
    QByteArray Build(const QByteArray& catalogEntries = QByteArray())
    {
        QByteArray kids;
        for (int id : qAsConst(pageIds))
            kids += QByteArray::number(id) + " 0 R ";
        pdf.Set(pagesId, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageIds.size()) + " >>");
        pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pagesId) + " 0 R" + catalogEntries + " >>");
        return pdf.Build(catalog);
    }

    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int pagesId = pdf.Reserve();
    const int font = pdf.Reserve();
    QList<int> pageIds;
};
} // namespace

QByteArray TextPdf(const QList<QStringList>& pages, const QList<OutlineEntry>& outline, const QSizeF& pageSize)
{
    PagedPdf paged;
    for (const QStringList& lines : pages) {
        QByteArray stream;
        for (int i = 0; i < lines.size(); ++i) {
            const double baseline = pageSize.height() - 100 - 60.0 * i - 24;
            stream += "BT /F1 24 Tf 72 " + Num(baseline) + " Td (" + Escape(lines.at(i)) + ") Tj ET\n";
        }
        paged.AddPage(stream, pageSize);
    }
    QByteArray entries;
    if (!outline.isEmpty()) {
        PdfBuilder& pdf = paged.pdf;
        const int outlines = pdf.Reserve();
        const QList<int> top = AddOutline(pdf, outline, outlines, paged.pageIds, pageSize.height());
        pdf.Set(outlines, "<< /Type /Outlines /First " + QByteArray::number(top.first()) + " 0 R /Last "
                              + QByteArray::number(top.last()) + " 0 R /Count " + QByteArray::number(top.size())
                              + " >>");
        entries = " /Outlines " + QByteArray::number(outlines) + " 0 R /PageMode /UseOutlines";
    }
    return paged.Build(entries);
}

QByteArray ShapedPdf(const QList<ShapedPage>& pages)
{
    PagedPdf paged;
    for (const ShapedPage& page : pages) {
        const double w = page.size.width();
        const double h = page.size.height();
        // Shown turned a quarter clockwise, the unturned page's x runs
        // down and its y right: text running up it reads level.
        const QByteArray place = page.level ? "0 1 -1 0 " + Num(100 + 24) + " " + Num(page.left) + " Tm"
                                            : "72 " + Num(h - 100 - 24) + " Td";
        paged.AddPage("0.8 g 0 0 " + Num(w) + " " + Num(h) + " re f 0 g 0 " + Num(h - 60) + " 60 60 re f 1 0 0 rg "
                          + Num(w - 30) + " 0 30 30 re f 0 g BT /F1 24 Tf " + place + " (" + Escape(page.text)
                          + ") Tj ET\n",
                      page.size, page.rotate);
    }
    return paged.Build();
}

QByteArray ScanPdf(int pages, int damagedPage, Damage damage)
{
    const int width = 60;
    const int height = 80;
    PagedPdf paged;
    for (int i = 0; i < pages; ++i) {
        const QByteArray pixels(width * height * 3, char(90 + 30 * (i % 5)));
        // zlib's stream, without the length qCompress puts before it.
        QByteArray data = qCompress(pixels).mid(4);
        if (i == damagedPage) {
            switch (damage) {
            case Damage::UnknownMethod:
                data[0] = 0;
                data[1] = 0;
                break;
            case Damage::CutShort:
                data.truncate(data.size() / 3);
                break;
            case Damage::Zeroed:
                data = data.left(2) + QByteArray(data.size() - 2, 0);
                break;
            case Damage::None:
                break;
            }
        }
        const int image = paged.pdf.Reserve();
        paged.pdf.Set(image, "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height "
                                 + QByteArray::number(height)
                                 + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "
                                 + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream");
        paged.AddPage("q " + Num(A4Points.width()) + " 0 0 " + Num(A4Points.height()) + " 0 0 cm /Im0 Do Q\n",
                      A4Points, 0, " /XObject << /Im0 " + QByteArray::number(image) + " 0 R >>");
    }
    return paged.Build();
}

bool WriteQtTextPdf(const QString& path, const QStringList& pageTexts)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    for (int i = 0; i < pageTexts.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(60, 100), pageTexts.at(i));
    }
    return painter.end();
}

bool WriteScanPdf(const QString& path, int pages, const QSizeF& pageSize, const QSize& picture)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QImage scan(picture, QImage::Format_RGB32);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        scan.fill(QColor(200 - 20 * (i % 5), 200, 200));
        painter.drawImage(QRectF(QPointF(0, 0), pageSize), scan);
    }
    return painter.end();
}

} // namespace PdfFixture
