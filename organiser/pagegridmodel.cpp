/*
 * Holds the organiser's pages as a vector of entries, each a shared page record, a selection flag
 * and a rotation, and does every reordering, insertion and removal on that vector. Positions are
 * indexes into the vector. A page's mergeIndex mirrors its position only after Renumber, and
 * IndexOf relies on that for its fast path. Whole entries are moved, so selection and rotation
 * stay with their page.
 */
#include "organiser/pagegridmodel.h"

#include <QSet>

#include <algorithm>

PageGridModel::Entry PageGridModel::NewEntry(const Page& page)
{
    Entry entry;
    entry.page = page;
    return entry;
}

QList<PageGridModel::Page> PageGridModel::Pages() const
{
    QList<Page> pages;
    pages.reserve(entries.size());
    for (const Entry& entry : entries)
        pages.append(entry.page);
    return pages;
}

QList<PageGridModel::Page> PageGridModel::PagesAt(const QList<int>& positions) const
{
    QList<Page> pages;
    for (int position : positions) {
        if (Has(position))
            pages.append(entries.at(position).page);
    }
    return pages;
}

// Records are matched by pointer identity, not by content.
int PageGridModel::IndexOf(const PageItemParam* page) const
{
    if (page == nullptr)
        return -1;
    // The numbering is right except between a change and its renumbering.
    if (Has(page->mergeIndex) && entries.at(page->mergeIndex).page.data() == page)
        return page->mergeIndex;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).page.data() == page)
            return i;
    }
    return -1;
}

void PageGridModel::SetSelected(int position, bool selected)
{
    if (Has(position))
        entries[position].selected = selected;
}

void PageGridModel::Select(int position, bool keepOthers)
{
    if (!Has(position))
        return;
    if (!keepOthers) {
        for (Entry& entry : entries)
            entry.selected = false;
    }
    entries[position].selected = true;
}

QList<int> PageGridModel::SelectedPositions() const
{
    QList<int> positions;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).selected)
            positions.append(i);
    }
    return positions;
}

QList<PageGridModel::Page> PageGridModel::SelectedPages() const
{
    return PagesAt(SelectedPositions());
}

void PageGridModel::SetAllRotations(int degrees)
{
    for (Entry& entry : entries)
        entry.rotation = degrees;
}

bool PageGridModel::MoveSelection(int action)
{
    const QList<int> positions = SelectedPositions();
    if (positions.isEmpty())
        return false;
    const int count = entries.size();
    // A selection with gaps is never a no-op, even at an edge, because gathering it into one block
    // changes the order.
    const bool contiguous = positions.last() - positions.first() + 1 == positions.size();
    QVector<Entry> selected;
    QVector<Entry> rest;
    // Both lists keep their relative order, and at is an index into rest.
    for (const Entry& entry : qAsConst(entries))
        (entry.selected ? selected : rest).append(entry);
    int at = 0;
    switch (action) {
    case PageMergeAction_MoveFirst:
        if (positions.first() == 0 && contiguous)
            return false;
        at = 0;
        break;
    case PageMergeAction_MoveUp:
        if (positions.first() - 1 < 0 && contiguous)
            return false;
        // Example: selected {2,3} of six gives at 1, and rest {0,1,4,5} becomes {0,2,3,1,4,5}.
        at = qMax(positions.first() - 1, 0);
        break;
    case PageMergeAction_MoveDown:
        if (positions.last() == count - 1 && contiguous)
            return false;
        // Example: selected {2,3} of six gives at 3, and rest {0,1,4,5} becomes {0,1,4,2,3,5}.
        at = positions.last() + 2 - selected.size();
        break;
    case PageMergeAction_MoveLast:
        if (positions.last() == count - 1 && contiguous)
            return false;
        at = rest.size();
        break;
    default:
        return false;
    }
    // Keeps at within rest, for example selected {1,5} of six moved down gives 5, bounded to 4, so
    // the block is appended.
    at = qBound(0, at, rest.size());
    for (int i = 0; i < selected.size(); ++i)
        rest.insert(at + i, selected.at(i));
    entries = rest;
    return true;
}

bool PageGridModel::MovePage(int from, int to, bool before)
{
    if (!Has(from) || !Has(to) || from == to)
        return false;
    const Entry moving = entries.takeAt(from);
    // takeAt shifts every later position down by one. Example: from 1 to 4 with before set inserts
    // at 3, right before the page that was at 4.
    const int target = to > from ? to - 1 : to;
    entries.insert(target + (before ? 0 : 1), moving);
    return true;
}

void PageGridModel::Insert(const FileInsertInfo& info, const QList<Page>& pages)
{
    const int count = entries.size();
    int at = count;
    // An empty grid always inserts at 0. For side 1 an anchor out of range appends, otherwise the
    // pages go after the anchor. For any other side an anchor past the end appends, a negative
    // anchor means before the last page (count 5 gives 4), and otherwise before the anchor.
    if (count > 0) {
        if (info.side == 1)
            at = (info.anchor < 0 || info.anchor >= count) ? count : info.anchor + 1;
        else if (info.anchor >= count)
            at = count;
        else
            at = info.anchor < 0 ? count - 1 : info.anchor;
    }
    QVector<Entry> added;
    added.reserve(pages.size());
    for (const Page& page : pages)
        added.append(NewEntry(page));
    // Makes room with default entries, then copies the new ones over them in a single bulk insert.
    entries.insert(at, added.size(), Entry());
    std::copy(added.cbegin(), added.cend(), entries.begin() + at);
}

void PageGridModel::Append(const QList<Page>& pages)
{
    FileInsertInfo info;
    info.side = 1;
    info.anchor = -1;
    Insert(info, pages);
}

void PageGridModel::Remove(const QList<Page>& pages)
{
    if (pages.isEmpty())
        return;
    // Removal is by pointer identity, pages not in the grid are ignored, and the remaining pages
    // keep their order.
    QSet<const PageItemParam*> going;
    for (const Page& page : pages)
        going.insert(page.data());
    QVector<Entry> kept;
    kept.reserve(entries.size());
    for (const Entry& entry : qAsConst(entries)) {
        if (!going.contains(entry.page.data()))
            kept.append(entry);
    }
    entries = kept;
}

void PageGridModel::Renumber()
{
    // Writes into the shared records, so every holder of a page sees its new index.
    for (int i = 0; i < entries.size(); ++i)
        entries[i].page->mergeIndex = i;
}
