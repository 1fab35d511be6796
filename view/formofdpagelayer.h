#ifndef FORMOFDPAGELAYER_H
#define FORMOFDPAGELAYER_H

#include <QList>
#include <QModelIndex>
#include <QSharedPointer>
#include <QTreeView>
#include <QWidget>

namespace Ui {
class FormOfdPageLayer;
}

class FormHeader;
class OfdFileManageInfo;
class OfdFileManageInfoGroup;
class PageLayerInfo;
class PageLayerInfoManage;
class PageLayerSelectInfo;
class PageLayerSelectInfoManage;
class PageLayerTreeData;
class PageLayerTreeItem;
class QMouseEvent;
class QStandardItem;
class QStandardItemModel;

// The layers panel's tree: announces every press on a row before the view
// handles it (which toggles a check box on release).
class TreeViewPageLayer : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeViewPageLayer(QWidget* parent = nullptr);

signals:
    void SignalItemMouseEvent(QStandardItem* item, QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The left-bar panel "图层": check boxes for the page content ("正文"),
// each template, each signature's seal and the annotations, for all pages
// at once ("所有") and page by page ("页"). Only a change of the row the
// user last pressed counts; it is carried through the tree and published as
// one visibility choice per page. Pressing a page row selects that page.
//
// The tab calls SetFileMangeGroup then InitPageLayer, and again whenever
// its pages change; every rebuild starts with all boxes checked.
class FormOfdPageLayer : public QWidget
{
    Q_OBJECT
public:
    explicit FormOfdPageLayer(QWidget* parent = nullptr);
    ~FormOfdPageLayer() override;

    void SetFileMangeGroup(QSharedPointer<OfdFileManageInfoGroup> group) { fileManageGroup = group; }
    void InitPageLayer();

    TreeViewPageLayer* GetTreeView() const;
    // The tree's model; null before InitPageLayer.
    QStandardItemModel* GetModel() const;
    QSharedPointer<PageLayerInfoManage> GetPageLayerInfoManage() const { return pageLayerInfos; }
    // The choice the tree stands for now, without a current page.
    QSharedPointer<PageLayerSelectInfoManage> CreatePageSelectInfoManage();

public slots:
    // A press on a row: it becomes the row whose changes count.
    void OnTreeItemClick(QStandardItem* item, QMouseEvent* event);

signals:
    void SignalClickClose(FormOfdPageLayer* sender);
    // A page row was pressed.
    void SignalPageLayerSelectChanged(FormOfdPageLayer* sender, QSharedPointer<PageLayerInfo> info);
    // The user changed a box; one record per page.
    void SignalPageLayerStatChanged(FormOfdPageLayer* sender,
                                    QSharedPointer<PageLayerSelectInfoManage> selectInfoManage);

private slots:
    void OnTreeItemChanged(QStandardItem* item);

private:
    void CreatePageLayerData();
    void CreateLayInfo(const QSharedPointer<OfdFileManageInfo>& info);
    QList<QSharedPointer<PageLayerTreeData> > CreateLayerData();
    QSharedPointer<PageLayerTreeData> CreateLayerDataOfAll();
    QSharedPointer<PageLayerTreeData> CreateLayerDataOfPage();
    void CreateLayerDataOfPage(const QSharedPointer<PageLayerInfo>& info,
                               const QSharedPointer<PageLayerTreeData>& pageRow);
    QStandardItemModel* BuilTreeViewModel();
    void BuilTreeViewModel(QStandardItemModel* model, PageLayerTreeItem* parent,
                           const QList<QSharedPointer<PageLayerTreeData> >& rows);
    void DeleteModeData();

    QSharedPointer<PageLayerSelectInfoManage> AdjustTreeItemStat(PageLayerTreeItem* item);
    void AdjustTreeItemStatOfAll(PageLayerTreeItem* item);
    void SetChildCheckState(PageLayerTreeItem* item, Qt::CheckState state);
    // The "页" part follows the "所有" part (where that is not partial).
    void AdjustTreeItemStatByAll();
    void AdjustTreeItemStatByAll(PageLayerTreeItem* allRoot, PageLayerTreeItem* row);
    // The "所有" part summarises the pages.
    void AdjustTreeItemStatByPage(const QSharedPointer<PageLayerSelectInfoManage>& choice);
    void AdjustTreeItemStatByPage(PageLayerTreeItem* row, const QSharedPointer<PageLayerSelectInfoManage>& choice);
    void CreatePageSelectInfoManage(PageLayerTreeItem* row, const QSharedPointer<PageLayerSelectInfoManage>& choice,
                                    QSharedPointer<PageLayerSelectInfo> current);
    void SetPageSelectInfo(PageLayerTreeItem* row, const QSharedPointer<PageLayerTreeData>& data,
                           const QSharedPointer<PageLayerSelectInfo>& record);
    // Model row 0 ("所有") and 1 ("页"); null before a model exists.
    PageLayerTreeItem* AllRoot() const;
    PageLayerTreeItem* PageRoot() const;

    Ui::FormOfdPageLayer* ui;
    PageLayerTreeItem* currentItem = nullptr;
    QList<QModelIndex> expandIndexes;
    QSharedPointer<OfdFileManageInfoGroup> fileManageGroup;
    QSharedPointer<PageLayerInfoManage> pageLayerInfos;
};

#endif // FORMOFDPAGELAYER_H
