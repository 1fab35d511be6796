#ifndef FORMANNOT_H
#define FORMANNOT_H

#include "ofd/render/ofdannotdata.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QStandardItem>
#include <QTreeView>
#include <QWidget>

namespace Ui {
class FormAnnot;
}

class FormPageManage;
class OfdFileManageInfoGroup;
class OfdPageId;
class QMouseEvent;
class QStandardItemModel;

// One row of the annotation panel: a page (level 1), or one of the three
// rows of an annotation under it: creator (2), date (3), subtype (4).
class TreeAnnotItem : public QStandardItem
{
public:
    enum { Type = QStandardItem::UserType + 41 };
    enum { Level_Page = 1, Level_Annot = 2, Level_Date = 3, Level_Subtype = 4 };

    TreeAnnotItem(int level, const QSharedPointer<OfdAnnotDataPage>& page,
                  const QSharedPointer<OfdAnnotDataItem>& annot = QSharedPointer<OfdAnnotDataItem>());
    ~TreeAnnotItem() override;
    int type() const override { return Type; }

    int level;
    QSharedPointer<OfdAnnotDataItem> annot;
    QSharedPointer<OfdAnnotDataPage> page;
};

// The panel's tree; tells of every press on a row before handling it.
class TreeViewAnnot : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeViewAnnot(QWidget* parent = nullptr);

signals:
    void SignalItemMouseEvent(QStandardItem* item, QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The "注释" page of the left bar: the annotations of the shown pages, page
// by page, with check boxes to show and hide them, a click that brings the
// page into view and a context menu that deletes. It reads the records the
// page container builds and sends its requests back as AnnotItemChangeInfo.
class FormAnnot : public QWidget
{
    Q_OBJECT
public:
    explicit FormAnnot(QWidget* parent = nullptr);
    ~FormAnnot() override;

    void SetFileManageGroup(QSharedPointer<OfdFileManageInfoGroup> group) { fileManageGroup = group; }
    void SetFormPageManage(FormPageManage* container) { pageManage = container; }

    // Every page rebuilt from the page container.
    void UpdateAnnotView();
    // A page's annotations changed: rebuilt now when the panel shows, else
    // when it is next shown.
    void OnAnnotChanged(QSharedPointer<OfdPageId> pageId);
    void InitViewShow();
    void UpdateAnnotViewByPage(QSharedPointer<OfdPageId> pageId);

    TreeViewAnnot* GetTreeView() const;
    QStandardItemModel* GetModel() const;
    // The context menu open now; null when none is.
    QMenu* GetContextMenu() const { return contextMenu; }

signals:
    void SignalClickClose(FormAnnot* sender);
    void SignalAnnotCheckChanged(QSharedPointer<AnnotItemChangeInfo> change);

public slots:
    void OnItemMouseEvent(QStandardItem* item, QMouseEvent* event);
    void OnTreeItemClick(QStandardItem* item, QMouseEvent* event);
    void OnTreeItemChanged(QStandardItem* item);
    void ActionDeleteAnnotClick();

private:
    void ShowAnnot();
    void DeleteTreeMode();
    static void DeleteModelItem(QStandardItemModel* model);
    QStandardItemModel* BuilTreeViewModel();
    QStandardItem* BuildTreeOfPage(QSharedPointer<OfdAnnotDataPage> page);
    void BuilTreeViewModelOfPage(QSharedPointer<OfdAnnotDataPage> page, QStandardItem* pageRow);
    void ShowItemContextMenu(TreeAnnotItem* item, QMouseEvent* event);
    static void SetChildCheckStat(QStandardItem* row, Qt::CheckState state);
    void UpdateAnnotChangedView();
    // Takes out the rows of every page of that ID; the places (pageIndex)
    // of those that were expanded.
    QSet<int> DeleteTreePage(const QSharedPointer<OfdPageId>& pageId);
    // Where the row of the page at that place of the tab goes.
    int GetPageRowIndex(int pageIndex) const;
    void Emit(const QSharedPointer<OfdAnnotDataPage>& page, const QSharedPointer<OfdAnnotDataItem>& annot,
              bool checked, int action);

    Ui::FormAnnot* ui;
    QList<QSharedPointer<OfdPageId> > changedPages;
    TreeAnnotItem* currentRow = nullptr;
    // The context row's records (the row itself may be rebuilt meanwhile).
    QSharedPointer<OfdAnnotDataPage> contextPage;
    QSharedPointer<OfdAnnotDataItem> contextAnnot;
    QPointer<QMenu> contextMenu;
    FormPageManage* pageManage = nullptr;
    QSharedPointer<OfdFileManageInfoGroup> fileManageGroup;
    QSharedPointer<OfdAnnotData> data;
};

#endif // FORMANNOT_H
