#ifndef PAGEFILEITEM_H
#define PAGEFILEITEM_H

#include <QWidget>

class QTreeWidgetItem;

// An entry of the start page's navigation tree; it knows the tree item that
// carries it and shows a marker while its list is the one shown.
class PageFileItem : public QWidget
{
    Q_OBJECT
public:
    explicit PageFileItem(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetTreeWidgetItem(QTreeWidgetItem* item) { treeItem = item; }
    // Null until set.
    QTreeWidgetItem* GetTreeWidgetItem() const { return treeItem; }
    virtual void showCurFlag(bool show) = 0;

private:
    QTreeWidgetItem* treeItem = nullptr;
};

#endif // PAGEFILEITEM_H
