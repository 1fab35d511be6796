#ifndef PDFFIXTURE_H
#define PDFFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Small PDF files made in code for the PDF tab and converter tests.
namespace PdfFixture {

// A4 in points.
const QSizeF A4Points(595.276, 841.89);

struct OutlineEntry
{
    QString title; // ASCII
    int page = 0;  // 0-based
    QList<OutlineEntry> children;
};

// A PDF written by hand: each page shows its lines (ASCII) in 24-pt
// Helvetica, the first at 100 pt from the top and the next ones 60 pt
// further down each, starting 72 pt from the left; the outline entries lead
// to the top of their pages.
QByteArray TextPdf(const QList<QStringList>& pages, const QList<OutlineEntry>& outline = {},
                   const QSizeF& pageSize = A4Points);

// Text pages drawn through QPdfWriter (A4, 20 mm margins), one line each.
bool WriteQtTextPdf(const QString& path, const QStringList& pageTexts);
// A scan: A4 pages through QPdfWriter, each only a grey picture, no text.
bool WriteScanPdf(const QString& path, int pages);

} // namespace PdfFixture

#endif // PDFFIXTURE_H
