#ifndef LONGTEXTDOCUMENT_H
#define LONGTEXTDOCUMENT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// A long text document for the reading view's tests and benchmark: one
// Doc_0 of A4 pages, each with a Chinese heading and closing line in a
// mapped font ("宋体", no file) and Latin lines in DejaVu Sans, embedded.
// Built with nothing but the ZIP library, so the benchmark can use it too.
class LongTextDocument
{
public:
    // The lines of page `index` (0-based), top to bottom.
    static QStringList PageLines(int index);
    // The package of `pages` pages; empty when DejaVu Sans is missing.
    static QByteArray Package(int pages);
};

#endif // LONGTEXTDOCUMENT_H
