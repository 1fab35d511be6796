/*
 * Builds the OFD markup of pages of given sizes and zips it through TextPageFixture and
 * ZipBuilder, and samples the grey level of a rendered page at millimetre positions, so that a
 * test can tell whether a page kept its square and its text.
 */
#include "support/sizedpages.h"

#include "support/textpagefixture.h"
#include "support/zipbuilder.h"

// IDs are derived from n, so each page's are distinct: page 1 gets layer 110, text 111, square
// 112; page 2 gets 120, 121, 122. The square starts 30 mm before each edge, so on a 210 x 297 page
// it spans 180..200 by 267..287, 10 mm from the corner.
QString SizedPages::Page(double width, double height, int n)
{
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>"
                          "<ofd:Content><ofd:Layer ID=\"%3\">")
               .arg(width)
               .arg(height)
               .arg(100 + 10 * n)
           + TextPageFixture::Line(101 + 10 * n, 5, QStringLiteral("Page %1").arg(n))
           + QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 20 20\" Fill=\"true\" Stroke=\"false\">"
                            "<ofd:FillColor Value=\"0 0 0\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C"
                            "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
                 .arg(102 + 10 * n)
                 .arg(width - 30)
                 .arg(height - 30);
}

QStringList SizedPages::Pages(const QList<QSizeF>& sizes)
{
    QStringList pages;
    for (int i = 0; i < sizes.size(); ++i)
        pages << Page(sizes[i].width(), sizes[i].height(), i + 1);
    return pages;
}

QByteArray SizedPages::Package(const QList<QSizeF>& sizes)
{
    return ZipBuilder::ZipMap(TextPageFixture::Package(Pages(sizes)));
}

// Millimetres become pixels by x / 25.4 * dpi, truncated: 190 mm at 36 dpi is pixel 269. Clamping
// keeps a point on or past the edge inside the image.
int SizedPages::GreyAt(const QImage& image, double dpi, double x, double y)
{
    const int px = qBound(0, int(x / 25.4 * dpi), image.width() - 1);
    const int py = qBound(0, int(y / 25.4 * dpi), image.height() - 1);
    return qGray(image.pixel(px, py));
}
