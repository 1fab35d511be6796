#ifndef PAGEGRIDMODEL_H
#define PAGEGRIDMODEL_H

#include "organiser/pagemergeparam.h"

#include <QList>
#include <QSharedPointer>
#include <QVector>

// The organiser's pages in grid order, which is the order the document
// gets, each with whether it is selected and how far its thumbnail is
// turned. Everything the user does to pages (select, move, insert, take
// out) happens here; the grid's cells only show a stretch of it. A page
// record is in the grid at most once.
class PageGridModel
{
public:
    using Page = QSharedPointer<PageItemParam>;

    int Count() const { return entries.size(); }
    bool Has(int position) const { return position >= 0 && position < entries.size(); }
    // Null out of range.
    Page At(int position) const { return Has(position) ? entries.at(position).page : Page(); }
    QList<Page> Pages() const;
    QList<Page> PagesAt(const QList<int>& positions) const;
    // The position of that record; -1 when it is not in the grid.
    int IndexOf(const PageItemParam* page) const;

    bool IsSelected(int position) const { return Has(position) && entries.at(position).selected; }
    void SetSelected(int position, bool selected);
    // Selects the page, alone or (keepOthers) besides the pages selected.
    void Select(int position, bool keepOthers);
    QList<int> SelectedPositions() const;
    QList<Page> SelectedPages() const;

    // The turn of a thumbnail; new pages come unturned.
    int Rotation(int position) const { return Has(position) ? entries.at(position).rotation : 0; }
    void SetAllRotations(int degrees);

    // The Page toolbar's moves of the selection (front, forward, back,
    // end) as one block; false when the order stays as it was.
    bool MoveSelection(int action);
    // The page at from goes just before (or after) the page now at to.
    bool MovePage(int from, int to, bool before);
    // New pages, in their order, by the insertion rule: after (side 1) or
    // before (side 0) the page at anchor; -1 names the last page, an
    // anchor beyond the grid appends.
    void Insert(const FileInsertInfo& info, const QList<Page>& pages);
    void Append(const QList<Page>& pages);
    // Takes these pages out of the grid.
    void Remove(const QList<Page>& pages);
    // Gives every page its grid position.
    void Renumber();

private:
    struct Entry
    {
        Page page;
        bool selected = false;
        int rotation = 0;
    };
    static Entry NewEntry(const Page& page);

    QVector<Entry> entries;
};

#endif // PAGEGRIDMODEL_H
