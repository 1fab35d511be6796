#ifndef BENCH_MEDIAN_H
#define BENCH_MEDIAN_H

#include <QList>

#include <algorithm>

// The middle value of the timings, or the mean of the two middle ones; 0 for
// none.
inline double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 == 1 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

#endif // BENCH_MEDIAN_H
