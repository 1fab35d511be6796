#ifndef FORMRECENTOPEN_H
#define FORMRECENTOPEN_H

#include "app/appfilerecord.h"

#include <QSharedPointer>
#include <QWidget>

class FormRecentOpenItem;
class QTreeWidget;
class QTreeWidgetItem;

// One list of the start page: every record of the recent-file store, newest
// first (type 0), or only its favourites (type 1). One click on a row opens
// its file through the main window.
class FormRecentOpen : public QWidget
{
public:
    explicit FormRecentOpen(QWidget* parent = nullptr);

    // The rows are not rebuilt here.
    void SetFormType(EN_FileRecordItemType type) { formType = type; }
    EN_FileRecordItemType GetFormType() const { return formType; }
    void ShowRecordView();
    void AddRecordItem(QSharedPointer<AppFileRecordItem> record);
    void treeWidget_ItemClicked(QTreeWidgetItem* item, int column);
    // Takes the row's file out of the store (and so out of both lists).
    void RemoveItem(FormRecentOpenItem* row);
    void ItemFavoriteChanged(FormRecentOpenItem* row) {}

    QTreeWidget* Tree() const { return tree; }

private:
    QTreeWidget* tree;
    EN_FileRecordItemType formType = FileRecordRecent;
};

#endif // FORMRECENTOPEN_H
