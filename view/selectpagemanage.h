#ifndef SELECTPAGEMANAGE_H
#define SELECTPAGEMANAGE_H

#include <QList>
#include <QPointer>
#include <QString>

class FormOfdPage;
class FormPageManage;

// A text selection dragged across the pages of a reading view: the run of
// neighbouring pages that the drag rectangle meets, in display order.
class SelectPageManage
{
public:
    void SetFormPageManage(FormPageManage* container) { pageManage = container; }

    // The pages before and after the sender that the sender's drag rectangle
    // meets select their text under it; the previous run is cleared first.
    void OnSelectPageText(FormOfdPage* sender);
    void ClearAllSelectText();
    // The selected texts of the run, the empty ones left out, joined with
    // "\r\n".
    QString GetSelectText(FormOfdPage* page) const;
    // That text onto the clipboard.
    void OnCopySelect(FormOfdPage* page);
    // The run, in display order; pages deleted since are left out.
    QList<FormOfdPage*> GetSelectPages() const;

private:
    FormPageManage* pageManage = nullptr;
    QList<QPointer<FormOfdPage> > selectPages;
};

#endif // SELECTPAGEMANAGE_H
