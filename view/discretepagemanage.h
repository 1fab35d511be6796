#ifndef DISCRETEPAGEMANAGE_H
#define DISCRETEPAGEMANAGE_H

class FormOfdPage;
class FormPageManage;

// One row of pages at a time: the pages of the shown row are uncovered and
// centred in the viewport (or start 60 pixels below its top when taller),
// every other page is covered. The row of page i is
// [i - i mod columns, that + columns).
class DiscretePageManage
{
public:
    void SetPageManage(FormPageManage* container) { pageManage = container; }

    int GetStartPageIndex(int index) const;
    // Brings the pages of index's row to display and uncovers them; covers
    // all others.
    void SetDiscretePageCover(int index);
    // The tallest page of index's row at zoom 1 (index itself with one
    // column), its position in `found`; null when index is outside.
    FormOfdPage* GetMaxHeightPage(int index, int& found) const;
    // Shows index's row and remembers its start in the view status.
    void ShowDiscretePage(int index, bool forward);

private:
    int Columns() const;

    FormPageManage* pageManage = nullptr;
};

#endif // DISCRETEPAGEMANAGE_H
