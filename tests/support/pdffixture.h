#ifndef PDFFIXTURE_H
#define PDFFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QSize>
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

struct ShapedPage
{
    QSizeF size;     // MediaBox, points
    int rotate = 0;  // /Rotate
    QString text;    // ASCII
    // The text set turned back against a /Rotate of 90, so that it reads
    // level as the page is shown (left pt from the shown page's left, its
    // top 100 pt from the shown top).
    bool level = false;
    double left = 72;
};

// Pages of their own sizes and turns, each light grey with a black 60-pt
// square at the top left and a red 30-pt square at the bottom right of its
// unturned page, and its text in 24-pt Helvetica 72 pt from the left with
// its top 100 pt from the top (of the page shown, where it is level): how
// a page is turned shows in its picture.
QByteArray ShapedPdf(const QList<ShapedPage>& pages);

// How the picture stream of a scanned page is damaged.
enum class Damage
{
    None,
    UnknownMethod, // its compression header names no method the reader knows
    CutShort,      // it ends a third of the way in
    Zeroed         // its data after the header is zero bytes
};

// A scan written by hand: A4 pages, each a grey picture (a shade of its own,
// deflated) filling it, no text; the picture of the damaged page (0-based)
// damaged so.
QByteArray ScanPdf(int pages, int damagedPage = -1, Damage damage = Damage::None);

// Text pages drawn through QPdfWriter (A4, 20 mm margins), one line each.
bool WriteQtTextPdf(const QString& path, const QStringList& pageTexts);
// A scan: pages through QPdfWriter (A4 in whole points unless given, in
// points), each only a grey picture of that many pixels filling it, no text.
bool WriteScanPdf(const QString& path, int pages, const QSizeF& pageSize = QSizeF(595, 842),
                  const QSize& picture = QSize(120, 170));

} // namespace PdfFixture

#endif // PDFFIXTURE_H
