#ifndef READINGCASES_H
#define READINGCASES_H

#include <QByteArray>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class OfdFileManage;
class OfdTextSearchResult;

// Pages printed as real forms and books print them, fonts not embedded (宋体,
// Courier New and Times New Roman, sizes in millimetres), with the lines
// their text reads as. Each page is a package of its own (one page of 210 x
// 140 mm, but where said).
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
        // over it 0.17 of the size lower; a raised note mark "[9]"; two
        // marks raised 0.7 of their size on one line; words placed by the
        // file in a face whose stand-in draws a wider m and w.
        Form,
        // Three columns of prose on one baseline, then two panels: eight
        // lines of prose on the left, a large title and a footer on the
        // right beside its third and seventh lines.
        Columns,
        // A magazine page (204 x 264 mm) in three columns on one baseline,
        // each line drawn through a composite object of its own, a
        // picture and its caption over the middle one's top, a footer.
        Magazine,
        // A construction permit: a title, a number and a paragraph on the
        // left, a table of labels and values on the right whose rows
        // share baselines with some of the left's lines.
        Permit,
        // An invoice's blocks labelled upright, an object per letter two
        // sizes apart, two letters on rows and rows between them.
        Invoice,
        // A bank receipt whose labels are spread over their cells, one
        // object spaced out or an object per letter, their last letters
        // one under the other; the values on rows a little off theirs, two
        // of them of two lines set about their labels.
        Receipt,
    };
    static const QList<Page> AllPages;
    // A short name for the page ("form", "columns", ...).
    static QString Name(Page page);

    static QMap<QString, QByteArray> Package(Page page);
    static QSharedPointer<OfdFileManage> Open(Page page);
    // The page's text as it reads, line by line.
    static QStringList Lines(Page page);
    // The characters of each hit of a search, in order.
    static QStringList Hits(const QSharedPointer<OfdTextSearchResult>& result);
};

#endif // READINGCASES_H
