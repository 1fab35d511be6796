#ifndef FORMOFDPAGEINFO_H
#define FORMOFDPAGEINFO_H

#include <QSharedPointer>

class FormOfdPage;

// A page of the reading view as the viewport shows it: the widget, its
// display position and the share of the viewport's span it covers.
class FormOfdPageInfo
{
public:
    FormOfdPage* page = nullptr;
    int position = -1;
    float rate = 0;
};

// The share of the span [top, bottom] (contents coordinates) that the page
// widget covers; 0 when it misses the span or the span is empty.
double GetPageToViewRate(FormOfdPage* page, double top, double bottom);

// The display order: least visible first, the later display position first
// among equal shares, so the last entry is the current page.
bool sortPageViewRate(const QSharedPointer<FormOfdPageInfo>& a, const QSharedPointer<FormOfdPageInfo>& b);

#endif // FORMOFDPAGEINFO_H
