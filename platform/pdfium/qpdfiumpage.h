#ifndef QPDFIUMPAGE_H
#define QPDFIUMPAGE_H

#include <QImage>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class QPdfiumPageData;

// One page of a QPdfium document, a cheap handle that shares the document.
// Sizes and rectangles are in PDF points with the origin at the page's top
// left. A page that does not exist (index out of range, document not
// loaded) answers 0 x 0, a null image and no text.
class QPdfiumPage
{
public:
    QPdfiumPage();
    explicit QPdfiumPage(const QSharedPointer<QPdfiumPageData>& data);

    bool isValid() const;
    int pageIndex() const;
    qreal width() const;
    qreal height() const;
    // The page rendered at scale pixels per point (1.0 is 72 dpi), white
    // behind; a null image for a scale that is not positive or an image
    // larger than the renderer allows.
    QImage image(qreal scale = 1.0) const;
    // The page's whole text.
    QString text() const;
    // The text of the characters whose centre lies inside rect.
    QString text(const QRectF& rect) const;
    // The boxes of count characters from start, in the text's reading order
    // (count -1: to the end). Blanks between words have no box.
    QVector<QRectF> getTextRects(int start = 0, int count = -1) const;

private:
    QSharedPointer<QPdfiumPageData> d;
};

#endif // QPDFIUMPAGE_H
