/*
 * Shows pages one row at a time. Pages and the column count come from the FormPageManage given by
 * SetPageManage, which therefore must come before any other call. ShowDiscretePage runs the steps
 * in order: it sets the covers, finds the row's tallest page, stores the row start in the view
 * status and then scrolls. Row arithmetic is left to PageArrangement.
 */
#include "view/discretepagemanage.h"

#include "common/appparam.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/pagearrangement.h"

int DiscretePageManage::Columns() const
{
    // A column count below 1 is treated as 1, so every row holds at least one page.
    return qMax(1, pageManage->GetPageColumnCount());
}

int DiscretePageManage::GetStartPageIndex(int index) const
{
    return PageArrangement::RowStart(index, Columns());
}

void DiscretePageManage::SetDiscretePageCover(int index)
{
    const int start = GetStartPageIndex(index);
    // end is one past the row: with 3 columns and a start of 6, pages 6, 7 and 8 are uncovered.
    const int end = start + Columns();
    const QList<FormOfdPage*> pages = pageManage->GetPages();
    for (int i = 0; i < pages.size(); ++i) {
        FormOfdPage* page = pages.at(i);
        if (i >= start && i < end) {
            page->ShowViewReal();
            page->SetShowCover(false);
        } else {
            page->SetShowCover(true);
        }
    }
}

FormOfdPage* DiscretePageManage::GetMaxHeightPage(int index, int& found) const
{
    const QList<FormOfdPage*> pages = pageManage->GetPages();
    QList<double> heights;
    heights.reserve(pages.size());
    for (FormOfdPage* page : pages)
        heights.append(page->GetPageRealHeight());
    found = PageArrangement::TallestInRow(heights, index, pageManage->GetPageColumnCount());
    // A negative position means no page was found; found keeps that value and null is returned.
    return found < 0 ? nullptr : pages.at(found);
}

void DiscretePageManage::ShowDiscretePage(int index, bool forward)
{
    SetDiscretePageCover(index);
    int tallest = -1;
    FormOfdPage* page = GetMaxHeightPage(index, tallest);
    // When no page is found, the covers stay as just set and nothing is scrolled.
    if (page == nullptr)
        return;
    pageManage->GetViewStatus()->SetDiscreteStartPage(GetStartPageIndex(index));
    const int offset = PageArrangement::RowOffset(page->height(), pageManage->GetViewPort().height(), forward,
                                                  AppParam::DiscretePagePadding);
    // The scroll targets the tallest page, the page whose height the offset was computed from.
    pageManage->ScrollToPage(tallest, 0, offset);
}
