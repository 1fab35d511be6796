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
    // Rebuilds the rows only when the store's records for this list differ
    // from the rows shown (other records, or in another order).
    void ShowRecordViewIfChanged();
    void AddRecordItem(QSharedPointer<AppFileRecordItem> record);
    void treeWidget_ItemClicked(QTreeWidgetItem* item, int column);
    // Takes the row's file out of the store (and so out of both lists).
    void RemoveItem(FormRecentOpenItem* row);
    void ItemFavoriteChanged(FormRecentOpenItem* row) {}

    QTreeWidget* Tree() const { return tree; }

private:
    // The store's records this list shows, in order.
    QList<QSharedPointer<AppFileRecordItem>> ListedRecords() const;

    QTreeWidget* tree;
    EN_FileRecordItemType formType = FileRecordRecent;
    QList<QSharedPointer<AppFileRecordItem>> shownRecords;
};

#endif // FORMRECENTOPEN_H
