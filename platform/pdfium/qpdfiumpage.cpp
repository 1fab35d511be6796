/*
 * Implements page handles over a Poppler page: its geometry and orientation, rendering within a
 * pixel limit, and text with a box for each character. Each accessor first checks isValid, so a
 * default-made handle, or one whose page failed to load, answers with zero sizes, a null image or
 * empty text. Rendering collects the library's messages through a LibraryComplaints that lives on
 * the stack only for the render call. getTextRects takes its boxes from textChars, so the two
 * agree in order and count.
 */
#include "platform/pdfium/qpdfiumpage.h"
#include "platform/pdfium/qpdfiumdata.h"

#include <poppler-qt5.h>

#include <cmath>
#include <memory>

qreal QPdfiumPage::ScaleWithin(const QSizeF& size, qreal scale, double maxPixels)
{
    const auto pixels = [&size](qreal s) { return std::ceil(size.width() * s) * std::ceil(size.height() * s); };
    const double area = size.width() * size.height();
    // A zero, negative or NaN area or scale fails the positive tests and is returned unchanged, as
    // is a scale that already fits.
    if (!(area > 0) || !(scale > 0) || pixels(scale) <= maxPixels)
        return scale;
    // Starts from the scale at which the unrounded area is exactly maxPixels, then shrinks it in
    // 0.1% steps until the rounded-up sides fit. Example: a 1000 x 1000 point page at scale 20
    // needs 4e8 pixels against 1e8, so within is sqrt(1e8 / 1e6) = 10, which gives 10000 x 10000 =
    // 1e8 pixels and fits at once.
    qreal within = std::sqrt(maxPixels / area);
    while (within > 0 && pixels(within) > maxPixels)
        within *= 0.999;
    return within;
}

QPdfiumPage::QPdfiumPage() = default;

QPdfiumPage::QPdfiumPage(const QSharedPointer<QPdfiumPageData>& data)
    : d(data)
{
}

bool QPdfiumPage::isValid() const
{
    return d && d->page;
}

int QPdfiumPage::pageIndex() const
{
    return isValid() ? d->index : -1;
}

qreal QPdfiumPage::width() const
{
    return isValid() ? d->page->pageSizeF().width() : 0.0;
}

qreal QPdfiumPage::height() const
{
    return isValid() ? d->page->pageSizeF().height() : 0.0;
}

int QPdfiumPage::turn() const
{
    if (!isValid())
        return 0;
    switch (d->page->orientation()) {
    case Poppler::Page::Landscape:
        return 90;
    case Poppler::Page::UpsideDown:
        return 180;
    case Poppler::Page::Seascape:
        return 270;
    default:
        return 0;
    }
}

QImage QPdfiumPage::image(qreal scale, QStringList* complaints) const
{
    if (complaints != nullptr)
        complaints->clear();
    if (!isValid() || !(scale > 0))
        return QImage();
    const QSizeF size = d->page->pageSizeF() * scale;
    // The unrounded size is checked here, so a scale from ScaleWithin with the default limit,
    // which counts rounded-up sides, passes this test.
    if (size.width() * size.height() > MaxImagePixels)
        return QImage();
    // Only messages the library sends while this object lives, which is during the render, land in
    // heard.
    LibraryComplaints heard;
    // Poppler takes the resolution in dots per inch and a point is 1/72 inch, so scale 2 renders
    // at 144 dpi.
    const QImage image = d->page->renderToImage(72.0 * scale, 72.0 * scale);
    if (complaints != nullptr)
        *complaints = heard.messages;
    return image;
}

QString QPdfiumPage::text() const
{
    // The library's own whole-page choice is the unturned page's box laid
    // over the turned page's text, which misses text on a page turned a
    // quarter: the box asked for is the page as shown.
    return isValid() ? d->page->text(QRectF(QPointF(0, 0), d->page->pageSizeF())) : QString();
}

QString QPdfiumPage::text(const QRectF& rect) const
{
    if (!isValid() || rect.normalized().isEmpty())
        return QString();
    return d->page->text(rect.normalized());
}

QVector<QRectF> QPdfiumPage::getTextRects(int start, int count) const
{
    QVector<QRectF> boxes;
    if (start < 0)
        return boxes;
    const QVector<TextChar> chars = textChars();
    // A count of 0 gives nothing, -1 runs to the last character, and a start past the end gives an
    // empty list.
    for (int i = start; i < chars.size() && (count < 0 || boxes.size() < count); ++i)
        boxes.append(chars.at(i).box);
    return boxes;
}

QVector<QPdfiumPage::TextChar> QPdfiumPage::textChars() const
{
    QVector<TextChar> chars;
    if (!isValid())
        return chars;
    // textList hands the caller ownership of the boxes it returns; qDeleteAll releases them once
    // the characters are copied out.
    const QList<Poppler::TextBox*> words = d->page->textList();
    for (int w = 0; w < words.size(); ++w) {
        const Poppler::TextBox* word = words.at(w);
        // A box for each character, one beyond the basic plane included.
        const QVector<uint> points = word->text().toUcs4();
        for (int i = 0; i < points.size(); ++i) {
            TextChar c;
            c.box = word->charBoundingBox(i);
            c.text = QString::fromUcs4(&points.at(i), 1);
            c.word = w;
            // Only the last character of a word can carry the blank that follows the word.
            c.spaceAfter = i == points.size() - 1 && word->hasSpaceAfter();
            chars.append(c);
        }
    }
    qDeleteAll(words);
    return chars;
}
