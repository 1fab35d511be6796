#ifndef QPDFIUMPAGE_H
#define QPDFIUMPAGE_H

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class QPdfiumPageData;

// One page of a QPdfium document, a cheap handle that shares the document.
// Sizes and rectangles are in PDF points with the origin at the page's top
// left. A page that does not exist (index out of range, document not
// loaded) answers 0 x 0, a null image and no text.
class QPdfiumPage
{
public:
    // The most pixels a page image may have: larger ones are refused rather
    // than left to fail inside the renderer (400 MB as 32-bit colour).
    static constexpr double MaxImagePixels = 100.0 * 1000 * 1000;
    // The largest scale up to scale at which a page of that size (points)
    // renders to an image of at most maxPixels pixels, its sides rounded up.
    static qreal ScaleWithin(const QSizeF& size, qreal scale, double maxPixels = MaxImagePixels);

    QPdfiumPage();
    explicit QPdfiumPage(const QSharedPointer<QPdfiumPageData>& data);

    bool isValid() const;
    int pageIndex() const;
    qreal width() const;
    qreal height() const;
    // How far the page is turned clockwise as it is shown (its /Rotate):
    // 0, 90, 180 or 270 degrees. Sizes, images and text boxes are those of
    // the turned page.
    int turn() const;
    // The page rendered at scale pixels per point (1.0 is 72 dpi), white
    // behind; a null image for a scale that is not positive or an image of
    // more than MaxImagePixels. complaints: what the library said while it
    // drew the page, empty when it drew it whole; a page drawn with
    // complaints lacks what could not be read (a damaged image stream
    // draws nothing).
    QImage image(qreal scale = 1.0, QStringList* complaints = nullptr) const;
    // The page's whole text.
    QString text() const;
    // The text of the characters whose centre lies inside rect.
    QString text(const QRectF& rect) const;
    // The boxes of count characters from start, in the text's reading order
    // (count -1: to the end). Blanks between words have no box.
    QVector<QRectF> getTextRects(int start = 0, int count = -1) const;

    // One character of the page's text.
    struct TextChar
    {
        QRectF box;
        QString text;       // one character (two code units beyond the basic plane)
        int word = -1;      // the word it belongs to, counted in reading order
        bool spaceAfter = false; // the last of a word that a blank follows
    };
    // Every character of the page's text, in reading order, as
    // getTextRects gives their boxes.
    QVector<TextChar> textChars() const;

private:
    QSharedPointer<QPdfiumPageData> d;
};

#endif // QPDFIUMPAGE_H
