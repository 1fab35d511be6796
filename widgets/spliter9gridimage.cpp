/*
 * Keeps a loaded image with its nine source pieces and draws each piece into the matching piece of
 * the target, split the same way, so only the middle row and column stretch. Both splits come from
 * splitRect. The target's corner is the first source piece's bottom-right, which equals the corner
 * given to setImage because that piece starts at the origin.
 */
#include "widgets/spliter9gridimage.h"

#include <QPainter>

void Spliter9GridImage::setImage(const QString& path, QPoint corner)
{
    QImage loaded;
    if (!loaded.load(path))
        return;
    image = loaded;
    splitRect(QRect(QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)), corner,
              sourceRects, 9);
}

void Spliter9GridImage::draw(QPainter* painter, QRect target, int)
{
    // sourceRects[0] stays a null QRect until a split has succeeded, so nothing is drawn before
    // that.
    if (!painter || image.isNull() || sourceRects[0].isNull())
        return;
    QRect targetRects[9];
    if (!splitRect(target, sourceRects[0].bottomRight(), targetRects, 9))
        return;
    for (int i = 0; i < 9; ++i) {
        const QRect& s = sourceRects[i];
        const QRect& t = targetRects[i];
        painter->drawImage(QRectF(t.x(), t.y(), t.right() - t.left() + 1, t.bottom() - t.top() + 1),
                           image,
                           QRectF(s.x(), s.y(), s.right() - s.left() + 1, s.bottom() - s.top() + 1),
                           Qt::AutoColor);
    }
}

bool Spliter9GridImage::splitRect(const QRect& rect, QPoint corner, QRect* out, int count)
{
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int width = rect.right() - rect.left() + 1;
    const int height = rect.bottom() - rect.top() + 1;
    const int cx = corner.x();
    const int cy = corner.y();
    if (!out || count != 9 || cx <= 0 || cy <= 0 || cx >= width / 2 || cy >= height / 2)
        return false;

    // Example: left 0, width 100 and corner 10 give the columns 0 to 10, 11 to 90 and 91 to 100.
    const int columns[3][2] = {
        {x1, x1 + cx}, {x1 + cx + 1, x1 + width - cx}, {x1 + width - cx + 1, x1 + width}};
    const int rows[3][2] = {
        {y1, y1 + cy}, {y1 + cy + 1, y1 + height - cy}, {y1 + height - cy + 1, y1 + height}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            out[3 * row + column] = QRect(QPoint(columns[column][0], rows[row][0]),
                                          QPoint(columns[column][1], rows[row][1]));
    }
    return true;
}
