/*
 * Turns typed page ranges into page numbers. SplitRangeText cuts the text into digit and non-digit
 * runs. ParseRangeText passes each run that starts with a digit to ParseDigitRang, then sorts the
 * result and drops duplicates. GetSelectedPageIndex applies this to rangeText with pageCount as
 * the bound, or lists every page when none were specified.
 */
#include "common/filerangeinfo.h"

#include <algorithm>

namespace {

// ASCII digits, and decimal digits of other scripts (which then read as 0).
bool IsDigit(QChar c)
{
    if (c.unicode() < 0x80)
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return c.category() == QChar::Number_DecimalDigit;
}

bool StartsWithDigit(const QString& run)
{
    return !run.isEmpty() && IsDigit(run.at(0));
}

int ReadNumber(const QString& run)
{
    for (QChar c : run) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const int value = run.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QList<QString> SplitRangeText(const QString& text)
{
    QList<QString> runs;
    QString run;
    for (QChar c : text) {
        // A run ends where the digit class changes: "1,3-5" gives "1", ",", "3", "-", "5".
        if (!run.isEmpty() && IsDigit(run.at(0)) != IsDigit(c)) {
            runs.append(run);
            run.clear();
        }
        run.append(c);
    }
    runs.append(run);
    return runs;
}

int ParseDigitRang(const QList<QString>& runs, int i, QList<int>& out, int max)
{
    const int a = ReadNumber(runs.at(i));
    // With max 5, "8-3" gives low 3 and high 5, so pages 3 to 5.
    if (i + 2 < runs.size() && StartsWithDigit(runs.at(i + 2)) && runs.at(i + 1).contains(QLatin1Char('-'))) {
        const int b = ReadNumber(runs.at(i + 2));
        const int low = std::max(std::min(a, b), 1);
        const int high = std::min(std::max(a, b), max);
        for (int n = low; n <= high; ++n)
            out.append(n);
        return 3;
    }
    if (a >= 1 && a <= max)
        out.append(a);
    return 1;
}

QList<int> ParseRangeText(const QString& text, int max)
{
    const QList<QString> runs = SplitRangeText(text);
    QList<int> pages;
    for (int i = 0; i < runs.size();) {
        if (!StartsWithDigit(runs.at(i)))
            ++i;
        else
            i += ParseDigitRang(runs, i, pages, max);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

QList<int> FileRangeInfo::GetSelectedPageIndex() const
{
    QList<int> indexes;
    if (specified) {
        for (int page : ParseRangeText(rangeText, pageCount))
            indexes.append(page - 1);
        return indexes;
    }
    for (int i = 0; i < pageCount; ++i)
        indexes.append(i);
    return indexes;
}
