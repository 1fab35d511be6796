#ifndef SIZEDPAGESPDF_H
#define SIZEDPAGESPDF_H

// Reads back a PDF exported from SizedPages pages with Poppler; only tests
// that link Poppler include it.

#include "support/sizedpages.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <poppler-qt5.h>

#include <memory>

// What is wrong with the PDF as an export of pages of those sizes in
// millimetres: a page count or page size (in points) that differs, a
// bottom square not drawn (the page was cut) or no paper beside it, or a
// page without its "Page n" text. Empty when nothing is.
inline QString SizedPagesPdfProblems(const QString& path, const QList<QSizeF>& sizes)
{
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    if (!pdf || pdf->isLocked())
        return QStringLiteral("no readable PDF");
    if (pdf->numPages() != sizes.size())
        return QStringLiteral("%1 pages").arg(pdf->numPages());
    QStringList problems;
    for (int i = 0; i < sizes.size(); ++i) {
        std::unique_ptr<Poppler::Page> page(pdf->page(i));
        const QSizeF points = page->pageSizeF();
        const QSizeF expected = sizes[i] * 72 / 25.4;
        if (qAbs(points.width() - expected.width()) >= 1 || qAbs(points.height() - expected.height()) >= 1)
            problems << QStringLiteral("page %1 is %2 x %3 pt").arg(i + 1).arg(points.width()).arg(points.height());
        const QImage image = page->renderToImage(36, 36);
        const QSizeF mm = sizes[i];
        if (SizedPages::GreyAt(image, 36, mm.width() - 20, mm.height() - 20) >= 80)
            problems << QStringLiteral("page %1 lost its bottom square").arg(i + 1);
        if (SizedPages::GreyAt(image, 36, mm.width() - 5, mm.height() / 2) <= 200)
            problems << QStringLiteral("page %1 has no paper beside the square").arg(i + 1);
        if (!page->text(QRectF()).contains(QStringLiteral("Page %1").arg(i + 1)))
            problems << QStringLiteral("page %1 has lost its text").arg(i + 1);
    }
    return problems.join(QLatin1Char('\n'));
}

#endif // SIZEDPAGESPDF_H
