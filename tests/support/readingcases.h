#ifndef READINGCASES_H
#define READINGCASES_H

#include <QByteArray>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class OfdFileManage;
class OfdTextSearchResult;

// Pages printed as real forms and books print them, fonts not embedded (宋体
// and Courier New, sizes in millimetres), with the lines their text reads
// as. Each page is a package of its own (one page of 210 x 140 mm).
class ReadingCases
{
public:
    enum Page
    {
        // A form: a label printed downwards as one object (DeltaY) beside
        // three rows and another between that block and the next; a label of
        // an object per letter beside three rows; "年     月     日" with
        // "11" and "01" written over its blanks; words set as objects of
        // their own, with padded and with tight Boundaries, in a face whose
        // stand-in draws wider glyphs; an address with another object drawn
        // over it 0.17 of the size lower; a raised note mark "[9]".
        Form,
        // Three columns of prose on one baseline, then two panels: eight
        // lines of prose on the left, a large title and a footer on the
        // right beside its third and seventh lines.
        Columns,
    };

    static QMap<QString, QByteArray> Package(Page page);
    static QSharedPointer<OfdFileManage> Open(Page page);
    // The page's text as it reads, line by line.
    static QStringList Lines(Page page);
    // The characters of each hit of a search, in order.
    static QStringList Hits(const QSharedPointer<OfdTextSearchResult>& result);
};

#endif // READINGCASES_H
