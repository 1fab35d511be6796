#ifndef FILERANGEINFO_H
#define FILERANGEINFO_H

#include <QByteArray>
#include <QList>
#include <QString>

// The pages of one file that a user chose by typing a page range, as the
// insert-pages and export dialogs, page drops and the multi-page seal
// choice describe them.
class FileRangeInfo
{
public:
    QString filePath;
    // The whole package read from filePath.
    QByteArray fileData;
    // Pages of the file's first document: the upper bound of every range.
    int pageCount = 0;
    // False: every page; true: the pages rangeText selects.
    bool specified = false;
    QString rangeText;

    // 0-based page indexes in the parser's order.
    QList<int> GetSelectedPageIndex() const;
};

// Page numbers typed as free text, such as "1,3-5 8": sorted, distinct,
// between 1 and max. Any non-digit separates numbers; a separator holding a
// "-" joins its two neighbours into a range (ends in either order, clamped
// to 1..max). A "-" never makes a number negative, and a number too large
// for an int, or written with other digits than 0 to 9, reads as 0. Never
// fails: text without a usable number selects no page.
QList<int> ParseRangeText(const QString& text, int max);
// The text cut into alternating runs of digits and non-digits (at least one
// run, empty for an empty text).
QList<QString> SplitRangeText(const QString& text);
// Reads the lone number or range that starts at run i into out; the runs
// consumed (1 or 3).
int ParseDigitRang(const QList<QString>& runs, int i, QList<int>& out, int max);

#endif // FILERANGEINFO_H
