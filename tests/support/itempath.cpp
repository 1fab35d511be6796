/*
 * Walks an item model one "/"-separated name at a time, from the top-level rows down through each
 * match's children, and returns the last match, or null as soon as a level has no row with that
 * exact text.
 */
#include "support/itempath.h"

#include <QStandardItemModel>
#include <QStringList>

QStandardItem* ItemPath::Find(QStandardItemModel* model, const QString& path)
{
    if (model == nullptr)
        return nullptr;
    QStandardItem* at = nullptr;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        QStandardItem* next = nullptr;
        // A null `at` stands for the top level, so the model's own rows are searched before any
        // item's children.
        const int rows = at == nullptr ? model->rowCount() : at->rowCount();
        for (int row = 0; row < rows && next == nullptr; ++row) {
            QStandardItem* candidate = at == nullptr ? model->item(row) : at->child(row);
            if (candidate->text() == name)
                next = candidate;
        }
        if (next == nullptr)
            return nullptr;
        at = next;
    }
    return at;
}
