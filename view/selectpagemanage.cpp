/*
 * Tracks the run of pages one text drag covers. When a page reports a new selection, the old run
 * is cleared and the sender's drag rectangle, in screen coordinates, is offered to the
 * neighbouring pages on each side until one takes nothing. The run is held as QPointers, so later
 * reads skip pages deleted since.
 */
#include "view/selectpagemanage.h"

#include "view/formofdpage.h"
#include "view/formpagemanage.h"

#include <QClipboard>
#include <QGuiApplication>

void SelectPageManage::OnSelectPageText(FormOfdPage* sender)
{
    // The sender is spared because its fresh selection is the one being extended.
    for (const QPointer<FormOfdPage>& page : qAsConst(selectPages)) {
        if (!page.isNull() && page != sender)
            page->ClearSelectText();
    }
    selectPages.clear();
    if (pageManage == nullptr || sender == nullptr)
        return;
    QRectF rect = sender->GetSelectRectOfScreen();
    // Example: with the sender at index 3, where pages 2 and 1 take the rectangle and page 0 does
    // not, the run starts 1, 2, 3 and then continues forward from 4.
    const int position = pageManage->GetPageIndex(sender);
    // The run ends at the first neighbour the rectangle does not reach.
    for (int i = position - 1; i >= 0; --i) {
        FormOfdPage* page = pageManage->GetOfdPageByIndex(i);
        if (!page->SelectText(rect))
            break;
        // Prepending while walking back keeps the run in display order.
        selectPages.prepend(page);
    }
    selectPages.append(sender);
    // A negative index means the sender is not in the container, so the run is the sender alone;
    // the backward loop did not run either.
    if (position < 0)
        return;
    for (int i = position + 1; i < pageManage->GetPageCount(); ++i) {
        FormOfdPage* page = pageManage->GetOfdPageByIndex(i);
        if (!page->SelectText(rect))
            break;
        selectPages.append(page);
    }
}

void SelectPageManage::ClearAllSelectText()
{
    for (const QPointer<FormOfdPage>& page : qAsConst(selectPages)) {
        if (!page.isNull())
            page->ClearSelectText();
    }
    selectPages.clear();
}

QString SelectPageManage::GetSelectText(FormOfdPage* page) const
{
    Q_UNUSED(page)
    QStringList texts;
    for (const QPointer<FormOfdPage>& selected : selectPages) {
        if (selected.isNull())
            continue;
        const QString text = selected->GetCopyText();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Empty page texts were skipped, so no blank lines appear between pages.
    return texts.join(QStringLiteral("\r\n"));
}

void SelectPageManage::OnCopySelect(FormOfdPage* page)
{
    // Nothing selected: what the clipboard holds stays there.
    const QString text = GetSelectText(page);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QList<FormOfdPage*> SelectPageManage::GetSelectPages() const
{
    QList<FormOfdPage*> list;
    for (const QPointer<FormOfdPage>& page : selectPages) {
        if (!page.isNull())
            list.append(page);
    }
    return list;
}
