#ifndef PAGELAYERTREEDATA_H
#define PAGELAYERTREEDATA_H

#include <QList>
#include <QSharedPointer>
#include <QStandardItem>
#include <QString>

class OfdStampAnnotDetail;
class OfdTemplateInfo;
class PageLayerInfo;
class QStandardItemModel;

// The rows of the layers panel's tree. The tree has two parts: "所有"
// (page side 0) decides for all pages at once, "页" (page side 1) holds one
// page row per page with that page's rows below it.
enum EN_PageLayerTreeDataType {
    // Grouping rows: "所有", "模板", "印章", "页" and the page rows.
    PageLayerTreeDataType_Group = 0,
    // The page's own content objects.
    PageLayerTreeDataType_Text = 1,
    PageLayerTreeDataType_Template = 2,
    PageLayerTreeDataType_Seal = 3,
    PageLayerTreeDataType_PageAnnot = 4,
};

// What one row stands for. Always lives in a QSharedPointer.
class PageLayerTreeData
{
public:
    virtual ~PageLayerTreeData();
    // EN_PageLayerTreeDataType.
    virtual int GetTreeItemDataType() const { return PageLayerTreeDataType_Group; }

    // The row is a "第 %1 页" row: pressing it selects the page.
    bool pageRow = false;
    bool checkable = false;
    // Expanded when the tree is first shown.
    bool expanded = false;
    // 1: the per-page part; 0: the "所有" part.
    int pageSide = 1;
    QString name;
    QList<QSharedPointer<PageLayerTreeData> > children;
    // Set on page rows and the rows below them.
    QSharedPointer<PageLayerInfo> pageInfo;
};

class PageLayerTreeData_Text : public PageLayerTreeData
{
public:
    int GetTreeItemDataType() const override { return PageLayerTreeDataType_Text; }
};

// A template row, identified by its reference's TemplateID.
class PageLayerTreeData_Template : public PageLayerTreeData
{
public:
    int GetTreeItemDataType() const override { return PageLayerTreeDataType_Template; }
    QSharedPointer<OfdTemplateInfo> templateInfo;
};

// A seal row, identified by its stamp's SignedValue path (one signature).
class PageLayerTreeData_Seal : public PageLayerTreeData
{
public:
    int GetTreeItemDataType() const override { return PageLayerTreeDataType_Seal; }
    QSharedPointer<OfdStampAnnotDetail> seal;
};

class PageLayerTreeData_PageAnnot : public PageLayerTreeData
{
public:
    int GetTreeItemDataType() const override { return PageLayerTreeDataType_PageAnnot; }
};

// The tree item of one row; its check state is the standard item's.
class PageLayerTreeItem : public QStandardItem
{
public:
    enum { Type = QStandardItem::UserType + 34 };
    int type() const override { return Type; }

    // Also makes the data's name the item's text.
    void SetTreeData(const QSharedPointer<PageLayerTreeData>& data);
    QSharedPointer<PageLayerTreeData> GetTreeData() const { return treeData; }
    // The row's kind; group (0) without data.
    int GetDataType() const;
    // The child row as a layer item; null for another kind of item.
    PageLayerTreeItem* ChildItem(int row) const;

private:
    QSharedPointer<PageLayerTreeData> treeData;
};

// Null unless the item is a layer item.
PageLayerTreeItem* ToPageLayerTreeItem(QStandardItem* item);

// The children's summary: partially checked as soon as one child is; else
// unchecked when none is checked (also without children), checked when all
// are, partially checked otherwise.
Qt::CheckState GetChildCheckStat(PageLayerTreeItem* item);
// Sets the item from its children: one partially checked child makes it
// partial; otherwise one distinct state among the children becomes its
// state, two make it partial. An item without children keeps its state.
void AdjustCurCheckStateByChildren(PageLayerTreeItem* item);

// Depth-first from root (root first): the first row of that kind (and for
// templates and seals, of the same TemplateID or SignedValue path). True and
// its state when found; false and Qt::Checked otherwise.
bool GetTreeItemCheckStat_Text(PageLayerTreeItem* root, Qt::CheckState& state);
bool GetTreeItemCheckStat_Annot(PageLayerTreeItem* root, Qt::CheckState& state);
bool GetTreeItemCheckStat_Template(PageLayerTreeItem* root, const QSharedPointer<OfdTemplateInfo>& info,
                                   Qt::CheckState& state);
bool GetTreeItemCheckStat_Seal(PageLayerTreeItem* root, const QSharedPointer<OfdStampAnnotDetail>& seal,
                               Qt::CheckState& state);

// A grouping row whose first child is a text row: a page row (and "所有",
// which callers step over).
bool IsPageTreeDataRoot(const QSharedPointer<PageLayerTreeData>& data);

// Takes every top-level row out of the model and deletes its items.
void DeleteModelItem(QStandardItemModel* model);

#endif // PAGELAYERTREEDATA_H
