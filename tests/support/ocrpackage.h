#ifndef OCRPACKAGE_H
#define OCRPACKAGE_H

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// What an OCR result package holds, read back for the tests: the pages'
// sizes, image objects and text objects as written, and the page texts as
// the program's own text extraction finds them.
class OcrPackage
{
public:
    struct Text
    {
        QString text;
        // x, y, width, height.
        QList<double> boundary;
        double size = 0;
        // Fill is not "false".
        bool visible = true;
    };
    struct Page
    {
        QSizeF size;
        QList<QList<double> > imageBoundaries;
        QList<Text> texts;
    };

    // Empty when the bytes do not open.
    static QList<Page> Read(const QByteArray& package);
    // Each page's text through OfdTextExtract (which paints the page).
    static QStringList PageTexts(const QByteArray& package);
};

#endif // OCRPACKAGE_H
