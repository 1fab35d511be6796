#ifndef OFDANNOTDATA_H
#define OFDANNOTDATA_H

#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdFileManageBase;
class OfdPageId;

// One annotation as the annotation panel lists it. The id is the one the
// page scene gave the annotation (the document's item counter), not the ID
// written in the file.
class OfdAnnotDataItem
{
public:
    void SetAnnotId(int id) { annotId = id; }
    int GetAnnotId() const { return annotId; }
    void SetAnnotCreator(const QString& text) { creator = text; }
    // "未知" when no creator is known.
    QString GetAnnotCreator() const;
    void SetLastModDate(const QString& text) { lastModDate = text; }
    QString GetLastModDate() const { return lastModDate; }
    void SetAnnotType(const QString& text) { type = text; }
    QString GetAnnotType() const { return type; }
    void SetAnnotSubtype(const QString& text) { subtype = text; }
    // The type when no subtype was given (a null string); an empty subtype
    // stays empty.
    QString GetAnnotSubtype() const;
    void SetVisible(bool value) { visible = value; }
    bool IsVisible() const { return visible; }

private:
    int annotId = -1;
    QString creator;
    QString lastModDate;
    QString type;
    QString subtype;
    bool visible = true;
};

// The listed annotations of one page, in the order its scene gives them.
class OfdAnnotDataPage
{
public:
    QSharedPointer<OfdFileManageBase> fileManage;
    // 0-based position among the pages the tab shows; set by the page container.
    int pageIndex = 0;

    void SetPageId(int id) { pageId = id; }
    int GetPageId() const { return pageId; }
    // The page's identity across the tab's views: {document, page ID}.
    QSharedPointer<OfdPageId> ToPageId() const;
    QList<QSharedPointer<OfdAnnotDataItem> >& GetItems() { return items; }
    bool IsEmpty() const { return items.isEmpty(); }
    void AddItem(const QSharedPointer<OfdAnnotDataItem>& item) { items.append(item); }
    void AddItem(const QList<QSharedPointer<OfdAnnotDataItem> >& list) { items.append(list); }

private:
    int pageId = -1;
    QList<QSharedPointer<OfdAnnotDataItem> > items;
};

// The annotation rows of a tab for the annotation panel, page by page in
// display order.
class OfdAnnotData
{
public:
    void AddPage(const QSharedPointer<OfdAnnotDataPage>& page) { pages.append(page); }
    // Removes the first entry holding that very record.
    void RemovePage(const QSharedPointer<OfdAnnotDataPage>& page);
    const QList<QSharedPointer<OfdAnnotDataPage> >& GetPages() const { return pages; }
    bool IsEmpty() const { return pages.isEmpty(); }

private:
    QList<QSharedPointer<OfdAnnotDataPage> > pages;
};

// A request of the annotation panel: show or hide (0), locate (1) or delete
// (2) one annotation, or every annotation of the page when item is null.
class AnnotItemChangeInfo
{
public:
    enum { Action_Visible = 0, Action_Locate = 1, Action_Delete = 2 };

    QSharedPointer<OfdAnnotDataPage> page;
    QSharedPointer<OfdAnnotDataItem> item;
    bool checked = false;
    int action = Action_Visible;
};

#endif // OFDANNOTDATA_H
