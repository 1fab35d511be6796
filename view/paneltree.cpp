/*
 * Shared setup and click handling for the side panels' item trees, both working through the tree's
 * own model and selection model.
 */
#include "view/paneltree.h"

#include "common/qthelper.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

void PanelTree::Setup(QTreeView* tree)
{
    tree->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    tree->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    // Items cannot be edited in place.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setHeaderHidden(true);
}

QStandardItem* PanelTree::LeftClickedItem(QTreeView* tree, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return nullptr;
    // Only a QStandardItemModel can map the index back to an item, so a tree with any other model
    // yields null.
    QStandardItemModel* model = qobject_cast<QStandardItemModel*>(tree->model());
    const QModelIndex index = tree->indexAt(event->pos());
    if (model == nullptr || !index.isValid() || tree->selectionModel() == nullptr)
        return nullptr;
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return nullptr;
    QStandardItem* item = model->itemFromIndex(index);
    // The pressed item is returned only when it is also the item of the last selected index. Any
    // other press gives null.
    return item == model->itemFromIndex(selected.last()) ? item : nullptr;
}
