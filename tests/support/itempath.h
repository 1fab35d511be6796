#ifndef ITEMPATH_H
#define ITEMPATH_H

#include <QString>

class QStandardItem;
class QStandardItemModel;

// A row of an item model found by the texts from the top, "/" between
// levels ("所有/模板/模板 1"); the first match on every level.
class ItemPath
{
public:
    // Null when some level has no such row.
    static QStandardItem* Find(QStandardItemModel* model, const QString& path);
};

#endif // ITEMPATH_H
