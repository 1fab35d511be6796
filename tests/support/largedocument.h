#ifndef LARGEDOCUMENT_H
#define LARGEDOCUMENT_H

#include <QByteArray>

// A long document like an everyday one, for timing saves: every A4 page has
// 40 lines of text in two fonts, a ruled table drawn with a draw parameter,
// a picture and a template header; an outline entry per ten pages and an
// annotation on every hundredth page.
class LargeDocument
{
public:
    static QByteArray Make(int pages);
};

#endif // LARGEDOCUMENT_H
