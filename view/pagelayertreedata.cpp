/*
 * Implements the layer tree's items and its check-state helpers. Each PageLayerTreeItem wraps one
 * shared PageLayerTreeData. The helpers reach children through ToPageLayerTreeItem, so an item of
 * another type is skipped along with everything below it. The summary helpers read the children's
 * raw CheckStateRole data. The lookup helpers share one depth-first walk, which stops at the first
 * matching row and reports that item's check state.
 */
#include "view/pagelayertreedata.h"

#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdxmltemplatemanage.h"

#include <QSet>
#include <QStandardItemModel>

#include <functional>

namespace {

// The check state held in the item; 0 when it is no number.
int CheckStateNumber(const QStandardItem* item)
{
    // toInt fails on an unset role, so a child that was never given a check state counts as
    // unchecked.
    bool ok = false;
    const int state = item->data(Qt::CheckStateRole).toInt(&ok);
    return ok ? state : Qt::Unchecked;
}

bool FindRow(PageLayerTreeItem* root, const std::function<bool(const PageLayerTreeData&)>& match,
             Qt::CheckState& state)
{
    // Null is what ChildItem returns for a child of another item type, so that whole branch is
    // left out of the search.
    if (root == nullptr)
        return false;
    const QSharedPointer<PageLayerTreeData> data = root->GetTreeData();
    // A row without data never matches, but its children are still searched.
    if (!data.isNull() && match(*data)) {
        state = root->checkState();
        return true;
    }
    // Pre-order walk: a match deep under row 0 wins over row 1 itself.
    for (int row = 0; row < root->rowCount(); ++row) {
        if (FindRow(root->ChildItem(row), match, state))
            return true;
    }
    return false;
}

bool Search(PageLayerTreeItem* root, const std::function<bool(const PageLayerTreeData&)>& match,
            Qt::CheckState& state)
{
    if (FindRow(root, match, state))
        return true;
    // The caller's state is overwritten on both paths, so its initial value never survives.
    state = Qt::Checked;
    return false;
}

} // namespace

PageLayerTreeData::~PageLayerTreeData() = default;

void PageLayerTreeItem::SetTreeData(const QSharedPointer<PageLayerTreeData>& data)
{
    treeData = data;
    // A null data clears the text instead of leaving the old name.
    setText(data.isNull() ? QString() : data->name);
}

int PageLayerTreeItem::GetDataType() const
{
    // Without data the item reports the same kind as the base class's default, so callers treat it
    // as a grouping row.
    return treeData.isNull() ? PageLayerTreeDataType_Group : treeData->GetTreeItemDataType();
}

PageLayerTreeItem* PageLayerTreeItem::ChildItem(int row) const
{
    return ToPageLayerTreeItem(child(row));
}

PageLayerTreeItem* ToPageLayerTreeItem(QStandardItem* item)
{
    // Checking type() first is what makes the static_cast below valid.
    if (item == nullptr || item->type() != PageLayerTreeItem::Type)
        return nullptr;
    return static_cast<PageLayerTreeItem*>(item);
}

Qt::CheckState GetChildCheckStat(PageLayerTreeItem* item)
{
    if (item == nullptr)
        return Qt::Unchecked;
    int checked = 0;
    for (int row = 0; row < item->rowCount(); ++row) {
        const int state = CheckStateNumber(item->child(row));
        if (state == Qt::PartiallyChecked)
            return Qt::PartiallyChecked;
        if (state == Qt::Checked)
            ++checked;
    }
    // An item without children also ends here, with zero checked.
    if (checked == 0)
        return Qt::Unchecked;
    // Example: children checked, unchecked and checked give checked = 2 of rowCount 3, so the
    // result is PartiallyChecked.
    return checked == item->rowCount() ? Qt::Checked : Qt::PartiallyChecked;
}

void AdjustCurCheckStateByChildren(PageLayerTreeItem* item)
{
    if (item == nullptr)
        return;
    // Distinct states among the children, each read as its raw number.
    QSet<int> states;
    for (int row = 0; row < item->rowCount(); ++row) {
        const int state = CheckStateNumber(item->child(row));
        if (state == Qt::PartiallyChecked) {
            item->setCheckState(Qt::PartiallyChecked);
            return;
        }
        states.insert(state);
    }
    // Example: children checked and checked leave one state, Checked, which the item takes.
    // Checked and unchecked leave two, so the item becomes PartiallyChecked. With no children the
    // set stays empty and nothing changes.
    if (states.size() == 1)
        item->setCheckState(Qt::CheckState(*states.constBegin()));
    else if (states.size() > 1)
        item->setCheckState(Qt::PartiallyChecked);
}

bool GetTreeItemCheckStat_Text(PageLayerTreeItem* root, Qt::CheckState& state)
{
    return Search(root, [](const PageLayerTreeData& data) {
        return data.GetTreeItemDataType() == PageLayerTreeDataType_Text;
    }, state);
}

bool GetTreeItemCheckStat_Annot(PageLayerTreeItem* root, Qt::CheckState& state)
{
    return Search(root, [](const PageLayerTreeData& data) {
        return data.GetTreeItemDataType() == PageLayerTreeDataType_PageAnnot;
    }, state);
}

bool GetTreeItemCheckStat_Template(PageLayerTreeItem* root, const QSharedPointer<OfdTemplateInfo>& info,
                                   Qt::CheckState& state)
{
    return Search(root, [&info](const PageLayerTreeData& data) {
        if (info.isNull() || data.GetTreeItemDataType() != PageLayerTreeDataType_Template)
            return false;
        // The type test above is what makes this downcast valid.
        const auto& row = static_cast<const PageLayerTreeData_Template&>(data);
        // Rows are compared by TemplateID, so among several rows sharing one, the first in the
        // walk decides.
        return !row.templateInfo.isNull() && row.templateInfo->templateId == info->templateId;
    }, state);
}

bool GetTreeItemCheckStat_Seal(PageLayerTreeItem* root, const QSharedPointer<OfdStampAnnotDetail>& seal,
                               Qt::CheckState& state)
{
    return Search(root, [&seal](const PageLayerTreeData& data) {
        if (seal.isNull() || data.GetTreeItemDataType() != PageLayerTreeDataType_Seal)
            return false;
        const auto& row = static_cast<const PageLayerTreeData_Seal&>(data);
        // Seals match by SignedValue path, so the first row of that signature in the walk decides.
        return !row.seal.isNull() && row.seal->signedValuePath == seal->signedValuePath;
    }, state);
}

bool IsPageTreeDataRoot(const QSharedPointer<PageLayerTreeData>& data)
{
    // Only the first child is inspected. Null data, a group without children, or a null first
    // child is not a root.
    return !data.isNull() && data->GetTreeItemDataType() == PageLayerTreeDataType_Group
           && !data->children.isEmpty() && !data->children.first().isNull()
           && data->children.first()->GetTreeItemDataType() == PageLayerTreeDataType_Text;
}

void DeleteModelItem(QStandardItemModel* model)
{
    if (model == nullptr)
        return;
    // Taking row 0 repeatedly works because each take shifts the remaining rows up. The model
    // never holds an item after it has been deleted.
    while (model->rowCount() > 0) {
        // A taken item keeps its children, which it deletes with itself.
        const QList<QStandardItem*> items = model->takeRow(0);
        qDeleteAll(items);
    }
}
