#ifndef SCANFIXTURE_H
#define SCANFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>

// Image-only OFD packages, as a scanner makes them, for the OCR tests and
// benchmark: A4 pages, each with one image object over the whole page whose
// picture is a MultiMedia resource of the document.
class ScanFixture
{
public:
    struct Page
    {
        // Empty: the page holds no object at all.
        QByteArray image;
        // The resource's MediaFile below "Doc_0/Res/" ("page_<n>.png" when empty).
        QString mediaFile;
        // Image objects showing the picture.
        int imageObjects = 1;
        // Further page objects after the images, as they stand in the layer.
        QString extraObjects;
        // The page's own PhysicalBox in millimetres; empty: the document's A4.
        QSizeF area;
    };

    // A picture of that size, filled with a shade of grey and a darker band
    // whose place depends on `mark`, so that pages differ.
    static QByteArray Png(int width, int height, int mark = 0);
    static QByteArray Jpeg(int width, int height, int mark = 0);
    // A scanned text page: lines of dark word blocks on white, about as large
    // as a real scan's PNG.
    static QByteArray ScanPng(int width, int height, int seed);

    // `count` pages with PNG pictures of width x height, each marked by its
    // index.
    static QList<Page> Pages(int count, int width = 100, int height = 200);
    static QMap<QString, QByteArray> Package(const QList<Page>& pages);
    // Package zipped.
    static QByteArray Zip(const QList<Page>& pages);
};

#endif // SCANFIXTURE_H
