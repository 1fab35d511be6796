#ifndef SIZEDPAGES_H
#define SIZEDPAGES_H

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Pages of given sizes whose edges show when they are cut: each has "Page n"
// at its top and a 20 mm black square 10 mm from its bottom right corner.
class SizedPages
{
public:
    // The elements inside ofd:Page of page n, width × height mm.
    static QString Page(double width, double height, int n);
    static QStringList Pages(const QList<QSizeF>& sizes);
    // A package of those pages, numbered from 1.
    static QByteArray Package(const QList<QSizeF>& sizes);
    // The grey level of the image, rendered at dpi, at that point in mm
    // (clamped to the image).
    static int GreyAt(const QImage& image, double dpi, double x, double y);
};

#endif // SIZEDPAGES_H
