#ifndef SPLITER9GRIDIMAGE_H
#define SPLITER9GRIDIMAGE_H

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

// Draws an image stretched to any rectangle while its corners keep their
// size (nine-grid drawing).
class Spliter9GridImage
{
public:
    // Loads the image and cuts it into nine pieces around corners of the
    // given size; an unreadable file or an unusable corner changes nothing.
    void setImage(const QString& path, QPoint corner);
    // A target not larger than twice the corner in either direction draws
    // nothing. The last argument is not used.
    void draw(QPainter* painter, QRect target, int alpha);
    // Cuts rect into nine pieces, row by row, around corners of size corner:
    // the left and top pieces are corner + 1 pixels, the right and bottom
    // ones corner pixels reaching one pixel past rect. False, with out
    // untouched, unless count is 9 and the corner is positive and below half
    // the rectangle's size.
    static bool splitRect(const QRect& rect, QPoint corner, QRect* out, int count);

    QImage image;
    QRect sourceRects[9];
};

#endif // SPLITER9GRIDIMAGE_H
