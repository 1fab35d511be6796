/*
 * Builds the layer panel's tree and turns check changes on it into a show/hide choice for the
 * pages. InitPageLayer gathers a layer description for each page of every document in the group,
 * then builds a two-root model: the "所有" root applies to the whole tab (text, a template group, a
 * seal group, annotations) and the "页" root has one row per page, each with its own text,
 * template, seal and annotation rows. A press on a row makes it the current row, and a press on a
 * page row also selects that page. When the current row's check state changes, the other side of
 * the tree is brought in line with it. The panel then emits a choice built from the page-side
 * rows.
 */
#include "view/formofdpagelayer.h"
#include "ui_formofdpagelayer.h"

#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/render/pagelayerinfo.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "view/formheader.h"
#include "view/pagelayertreedata.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>

namespace {

// Creates the row as its derived type T and fills the fields every row shares. pageSide is 0 for
// rows under "所有" and 1 for rows under "页". Rows on the "所有" side carry a null pageInfo.
template <class T>
QSharedPointer<PageLayerTreeData> MakeRow(const QString& name, int pageSide, bool checkable, bool expanded,
                                          const QSharedPointer<PageLayerInfo>& pageInfo)
{
    QSharedPointer<T> row = QSharedPointer<T>::create();
    row->name = name;
    row->pageSide = pageSide;
    row->checkable = checkable;
    row->expanded = expanded;
    row->pageInfo = pageInfo;
    return row;
}

// Labels are 1-based: a template whose index is 0 is shown as "模板 1". The staticCast is sound
// because MakeRow created a PageLayerTreeData_Template.
QSharedPointer<PageLayerTreeData> TemplateRow(const QSharedPointer<OfdTemplateInfo>& info, int pageSide,
                                              const QSharedPointer<PageLayerInfo>& pageInfo)
{
    QSharedPointer<PageLayerTreeData> row = MakeRow<PageLayerTreeData_Template>(
        QtHelper::fromString("模板 %1").arg(info->index + 1), pageSide, true, false, pageInfo);
    row.staticCast<PageLayerTreeData_Template>()->templateInfo = info;
    return row;
}

// Numbered from signatureIndex + 1, so signature 0 shows as "印章 1".
QSharedPointer<PageLayerTreeData> SealRow(const QSharedPointer<OfdStampAnnotDetail>& seal, int pageSide,
                                          const QSharedPointer<PageLayerInfo>& pageInfo)
{
    QSharedPointer<PageLayerTreeData> row = MakeRow<PageLayerTreeData_Seal>(
        QtHelper::fromString("印章 %1").arg(seal->signatureIndex + 1), pageSide, true, false, pageInfo);
    row.staticCast<PageLayerTreeData_Seal>()->seal = seal;
    return row;
}

} // namespace

// ---- tree view

TreeViewPageLayer::TreeViewPageLayer(QWidget* parent) : QTreeView(parent)
{
}

// The signal goes out before the base class handles the press. This lets the panel record the
// pressed row before any check change that the press causes reaches OnTreeItemChanged. Presses on
// empty space, or on a model that is not a QStandardItemModel, are not reported.
void TreeViewPageLayer::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    QStandardItemModel* itemModel = qobject_cast<QStandardItemModel*>(model());
    if (index.isValid() && itemModel != nullptr)
        emit SignalItemMouseEvent(itemModel->itemFromIndex(index), event);
    QTreeView::mousePressEvent(event);
}

// ---- panel

FormOfdPageLayer::FormOfdPageLayer(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::FormOfdPageLayer),
      pageLayerInfos(QSharedPointer<PageLayerInfoManage>::create())
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(QtHelper::fromString("图层"));
    ui->treeView->setHeaderHidden(true);
    ui->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->treeView->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->treeView->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    // The header's close is passed on directly, naming this panel as the sender.
    connect(ui->formHeader, &FormHeader::SignalClickClose, this,
            [this](FormHeader*) { emit SignalClickClose(this); }, Qt::DirectConnection);
    connect(ui->treeView, &TreeViewPageLayer::SignalItemMouseEvent, this, &FormOfdPageLayer::OnTreeItemClick);
}

FormOfdPageLayer::~FormOfdPageLayer()
{
    // Runs before ui is deleted, because it reaches the tree view through ui.
    DeleteModeData();
    delete ui;
}

TreeViewPageLayer* FormOfdPageLayer::GetTreeView() const
{
    return ui->treeView;
}

QStandardItemModel* FormOfdPageLayer::GetModel() const
{
    return qobject_cast<QStandardItemModel*>(ui->treeView->model());
}

void FormOfdPageLayer::InitPageLayer()
{
    // The descriptions must be rebuilt first, because the tree rows point into them.
    // DeleteModeData then empties expandIndexes, and building the new model fills it again.
    CreatePageLayerData();
    ui->treeView->setHeaderHidden(true);
    DeleteModeData();
    QStandardItemModel* model = BuilTreeViewModel();
    ui->treeView->setModel(model);
    // Expanding works only once the model is on the view, since the indexes belong to that model.
    for (const QModelIndex& index : qAsConst(expandIndexes))
        ui->treeView->expand(index);
    // Connected after the model is built. The setCheckState calls made while building therefore
    // reach no handler.
    connect(model, &QStandardItemModel::itemChanged, this, &FormOfdPageLayer::OnTreeItemChanged);
}

// Sets the view's model to null before deleting the model, so the view never holds a deleted
// model. The model is also disconnected from the panel so its signals stop arriving while its
// items go.
void FormOfdPageLayer::DeleteModeData()
{
    // The pressed row goes with the model.
    currentItem = nullptr;
    expandIndexes.clear();
    QStandardItemModel* model = GetModel();
    if (model == nullptr)
        return;
    ui->treeView->setModel(nullptr);
    model->disconnect(this);
    DeleteModelItem(model);
    delete model;
}

// ---- page descriptions and tree data

void FormOfdPageLayer::CreatePageLayerData()
{
    // A fresh manager each time, so descriptions from an earlier build never mix in. Without a
    // file group it stays empty and the tree gets only its fixed rows.
    pageLayerInfos = QSharedPointer<PageLayerInfoManage>::create();
    if (fileManageGroup.isNull())
        return;
    for (const QSharedPointer<OfdFileManageInfo>& info : fileManageGroup->GetFileManageInfoGroup())
        CreateLayInfo(info);
    pageLayerInfos->AdjustPage();
}

void FormOfdPageLayer::CreateLayInfo(const QSharedPointer<OfdFileManageInfo>& info)
{
    const QSharedPointer<OfdFileManageBase> document = info->GetFileManage();
    // A document without a manager or a page index adds no pages.
    if (document.isNull() || info->GetPageIndex().isNull())
        return;
    for (const QSharedPointer<OfdPageIndex>& index : info->GetPageIndex()->GetPageIndex()) {
        QSharedPointer<PageLayerInfo> layer = QSharedPointer<PageLayerInfo>::create();
        // Templates, seals and annotations are all looked up by the page ID, which comes from the
        // index entry's page index.
        const int pageId = document->GetPageId(index->pageIndex);
        layer->pageIndex = index;
        layer->SetPageID(pageId);
        layer->SetFileMange(document);
        layer->SetTemplateInfo(document->GetTemplateInfos(pageId));
        layer->AddStamAnnot(document->GetStampAnnotDetail(pageId));
        layer->SetPageAnnot(document->GetPageAnnotGroup(pageId));
        pageLayerInfos->AddPageLayerInfo(layer);
    }
}

QList<QSharedPointer<PageLayerTreeData> > FormOfdPageLayer::CreateLayerData()
{
    // The order is relied on: AllRoot reads model row 0 and PageRoot reads model row 1.
    return {CreateLayerDataOfAll(), CreateLayerDataOfPage()};
}

QSharedPointer<PageLayerTreeData> FormOfdPageLayer::CreateLayerDataOfAll()
{
    const QSharedPointer<PageLayerInfo> none;
    QSharedPointer<PageLayerTreeData> root =
        MakeRow<PageLayerTreeData>(QtHelper::fromString("所有"), 0, false, true, none);
    // The text row is always present. The template group, seal group and annotation row appear
    // only when some page has them.
    root->children.append(MakeRow<PageLayerTreeData_Text>(QtHelper::fromString("正文"), 0, true, false, none));

    const QSharedPointer<OfdTemplateInfoGroup> templates = pageLayerInfos->GetOfdFileTemplateInfoGroup();
    if (templates->GetCount() > 0) {
        QSharedPointer<PageLayerTreeData> group =
            MakeRow<PageLayerTreeData>(QtHelper::fromString("模板"), 0, true, true, none);
        for (const QSharedPointer<OfdTemplateInfo>& info : templates->GetListTemplateInfo())
            group->children.append(TemplateRow(info, 0, none));
        root->children.append(group);
    }
    const QList<QSharedPointer<OfdStampAnnotDetail> > seals = pageLayerInfos->GetAllSeal();
    if (!seals.isEmpty()) {
        QSharedPointer<PageLayerTreeData> group =
            MakeRow<PageLayerTreeData>(QtHelper::fromString("印章"), 0, true, true, none);
        for (const QSharedPointer<OfdStampAnnotDetail>& seal : seals)
            group->children.append(SealRow(seal, 0, none));
        root->children.append(group);
    }
    if (pageLayerInfos->HavePageAnnot())
        root->children.append(MakeRow<PageLayerTreeData_PageAnnot>(QtHelper::fromString("注释"), 0, true, false, none));
    return root;
}

QSharedPointer<PageLayerTreeData> FormOfdPageLayer::CreateLayerDataOfPage()
{
    QSharedPointer<PageLayerTreeData> root =
        MakeRow<PageLayerTreeData>(QtHelper::fromString("页"), 1, false, true, QSharedPointer<PageLayerInfo>());
    // Counts pages 1-based in the manager's order: the first page is "第 1 页". pageRow marks the
    // rows whose press selects the page.
    int number = 0;
    for (const QSharedPointer<PageLayerInfo>& info : pageLayerInfos->GetPageLayerInfoGroup()) {
        QSharedPointer<PageLayerTreeData> pageRow =
            MakeRow<PageLayerTreeData>(QtHelper::fromString("第 %1 页").arg(++number), 1, false, false, info);
        pageRow->pageRow = true;
        CreateLayerDataOfPage(info, pageRow);
        root->children.append(pageRow);
    }
    return root;
}

void FormOfdPageLayer::CreateLayerDataOfPage(const QSharedPointer<PageLayerInfo>& info,
                                             const QSharedPointer<PageLayerTreeData>& pageRow)
{
    // Each child carries the page's description, so a check change on it knows which page it
    // belongs to.
    pageRow->children.append(MakeRow<PageLayerTreeData_Text>(QtHelper::fromString("正文"), 1, true, false, info));
    const QSharedPointer<OfdTemplateInfoGroup> templates = info->GetTemplateInfo();
    if (!templates.isNull()) {
        for (const QSharedPointer<OfdTemplateInfo>& ref : templates->GetListTemplateInfo())
            pageRow->children.append(TemplateRow(ref, 1, info));
    }
    for (const QSharedPointer<OfdStampAnnotDetail>& seal : info->GetAllSeal())
        pageRow->children.append(SealRow(seal, 1, info));
    if (info->HavePageAnnot())
        pageRow->children.append(MakeRow<PageLayerTreeData_PageAnnot>(QtHelper::fromString("注释"), 1, true, false, info));
}

QStandardItemModel* FormOfdPageLayer::BuilTreeViewModel()
{
    // The model has no parent. DeleteModeData deletes it.
    QStandardItemModel* model = new QStandardItemModel;
    model->setHorizontalHeaderLabels({QtHelper::fromString("图层")});
    BuilTreeViewModel(model, nullptr, CreateLayerData());
    return model;
}

void FormOfdPageLayer::BuilTreeViewModel(QStandardItemModel* model, PageLayerTreeItem* parent,
                                         const QList<QSharedPointer<PageLayerTreeData> >& rows)
{
    for (const QSharedPointer<PageLayerTreeData>& data : rows) {
        PageLayerTreeItem* item = new PageLayerTreeItem;
        item->setCheckable(data->checkable);
        // Every checkable row starts checked, so all layers start shown. Roots and page rows have
        // no check box.
        if (data->checkable)
            item->setCheckState(Qt::Checked);
        item->setEditable(false);
        item->SetTreeData(data);
        if (parent != nullptr)
            parent->appendRow(item);
        else
            model->appendRow(item);
        // The index is taken after the item has been appended. Before that the item has no valid
        // index. It stays valid only while this model is unchanged.
        if (data->expanded)
            expandIndexes.append(item->index());
        BuilTreeViewModel(model, item, data->children);
    }
}

// Null before the first InitPageLayer and after DeleteModeData.
PageLayerTreeItem* FormOfdPageLayer::AllRoot() const
{
    QStandardItemModel* model = GetModel();
    return model == nullptr ? nullptr : ToPageLayerTreeItem(model->item(0));
}

PageLayerTreeItem* FormOfdPageLayer::PageRoot() const
{
    QStandardItemModel* model = GetModel();
    return model == nullptr ? nullptr : ToPageLayerTreeItem(model->item(1));
}

// ---- the user's presses and changes

void FormOfdPageLayer::OnTreeItemClick(QStandardItem* item, QMouseEvent* event)
{
    Q_UNUSED(event)
    PageLayerTreeItem* layerItem = ToPageLayerTreeItem(item);
    if (layerItem == nullptr)
        return;
    // Any row becomes the current row, even one that is not checkable. Only page rows announce a
    // page selection.
    currentItem = layerItem;
    const QSharedPointer<PageLayerTreeData> data = layerItem->GetTreeData();
    if (!data.isNull() && data->pageRow)
        emit SignalPageLayerSelectChanged(this, data->pageInfo);
}

void FormOfdPageLayer::OnTreeItemChanged(QStandardItem* item)
{
    // The panel's own changes to other rows come back here too.
    if (currentItem == nullptr || item != currentItem)
        return;
    const QSharedPointer<PageLayerSelectInfoManage> choice = AdjustTreeItemStat(currentItem);
    emit SignalPageLayerStatChanged(this, choice);
}

QSharedPointer<PageLayerSelectInfoManage> FormOfdPageLayer::AdjustTreeItemStat(PageLayerTreeItem* item)
{
    const QSharedPointer<PageLayerTreeData> data = item->GetTreeData();
    // For a page-side row, the choice is built from the page rows with the row's page marked as
    // current. The "所有" rows are then set from that choice.
    if (!data.isNull() && data->pageSide == 1) {
        const QSharedPointer<PageLayerSelectInfoManage> choice = CreatePageSelectInfoManage();
        if (!data->pageInfo.isNull())
            choice->SetCurrentSelectPage(data->pageInfo->GetFileMange(), data->pageInfo->GetPageID());
        AdjustTreeItemStatByPage(choice);
        return choice;
    }
    // For a "所有" row, the change spreads within that side first and then onto the page rows. The
    // choice is built only after that, because it reads the page rows.
    AdjustTreeItemStatOfAll(item);
    AdjustTreeItemStatByAll();
    return CreatePageSelectInfoManage();
}

void FormOfdPageLayer::AdjustTreeItemStatOfAll(PageLayerTreeItem* item)
{
    // A group's state goes to every row under it. A template or seal row makes its group recompute
    // from its children. Text and annotation rows affect nothing on this side.
    switch (item->GetDataType()) {
    case PageLayerTreeDataType_Group:
        SetChildCheckState(item, item->checkState());
        break;
    case PageLayerTreeDataType_Template:
    case PageLayerTreeDataType_Seal:
        AdjustCurCheckStateByChildren(ToPageLayerTreeItem(item->parent()));
        break;
    default:
        break;
    }
}

// Recurses to every depth. Children that are not PageLayerTreeItems are skipped.
void FormOfdPageLayer::SetChildCheckState(PageLayerTreeItem* item, Qt::CheckState state)
{
    for (int row = 0; row < item->rowCount(); ++row) {
        PageLayerTreeItem* child = item->ChildItem(row);
        if (child == nullptr)
            continue;
        child->setCheckState(state);
        SetChildCheckState(child, state);
    }
}

void FormOfdPageLayer::AdjustTreeItemStatByAll()
{
    PageLayerTreeItem* allRoot = AllRoot();
    PageLayerTreeItem* pageRoot = PageRoot();
    if (allRoot != nullptr && pageRoot != nullptr)
        AdjustTreeItemStatByAll(allRoot, pageRoot);
}

// Each page-side row takes the state of the matching "所有" row: templates are matched by their info
// and seals by their seal. For example, unchecking "印章 1" under "所有" unchecks that seal's row on
// every page.
void FormOfdPageLayer::AdjustTreeItemStatByAll(PageLayerTreeItem* allRoot, PageLayerTreeItem* row)
{
    const QSharedPointer<PageLayerTreeData> data = row->GetTreeData();
    Qt::CheckState state = Qt::Checked;
    bool found = false;
    switch (row->GetDataType()) {
    case PageLayerTreeDataType_Text:
        found = GetTreeItemCheckStat_Text(allRoot, state);
        break;
    case PageLayerTreeDataType_Template:
        found = GetTreeItemCheckStat_Template(allRoot, data.staticCast<PageLayerTreeData_Template>()->templateInfo,
                                              state);
        break;
    case PageLayerTreeDataType_Seal:
        found = GetTreeItemCheckStat_Seal(allRoot, data.staticCast<PageLayerTreeData_Seal>()->seal, state);
        break;
    case PageLayerTreeDataType_PageAnnot:
        found = GetTreeItemCheckStat_Annot(allRoot, state);
        break;
    default:
        break;
    }
    // A partial row of "所有" says the pages differ: they keep their own.
    if (found && state != Qt::PartiallyChecked)
        row->setCheckState(state);
    // The walk covers every row under the "页" root, including the root and the page rows. For
    // those, nothing matches and only their children change.
    for (int i = 0; i < row->rowCount(); ++i) {
        if (PageLayerTreeItem* child = row->ChildItem(i))
            AdjustTreeItemStatByAll(allRoot, child);
    }
}

// The "所有" rows are set first. Each group is then given a state derived from its children, which
// is why it has to come after them. Rows without children (text, annotations) keep the state the
// choice gave them.
void FormOfdPageLayer::AdjustTreeItemStatByPage(const QSharedPointer<PageLayerSelectInfoManage>& choice)
{
    PageLayerTreeItem* allRoot = AllRoot();
    if (allRoot == nullptr)
        return;
    AdjustTreeItemStatByPage(allRoot, choice);
    for (int row = 0; row < allRoot->rowCount(); ++row) {
        PageLayerTreeItem* group = allRoot->ChildItem(row);
        if (group != nullptr && group->rowCount() > 0)
            group->setCheckState(GetChildCheckStat(group));
    }
}

void FormOfdPageLayer::AdjustTreeItemStatByPage(PageLayerTreeItem* row,
                                                const QSharedPointer<PageLayerSelectInfoManage>& choice)
{
    const QSharedPointer<PageLayerTreeData> data = row->GetTreeData();
    switch (row->GetDataType()) {
    case PageLayerTreeDataType_Text:
        // The choice returns an int that is read as a Qt::CheckState.
        row->setCheckState(Qt::CheckState(choice->GetTextCheckStat()));
        break;
    case PageLayerTreeDataType_Template: {
        const QSharedPointer<OfdTemplateInfo> info = data.staticCast<PageLayerTreeData_Template>()->templateInfo;
        // Rows without a template or seal keep their state.
        if (!info.isNull())
            row->setCheckState(Qt::CheckState(choice->GetTemplateCheckStat(info->templateId)));
        break;
    }
    case PageLayerTreeDataType_Seal: {
        const QSharedPointer<OfdStampAnnotDetail> seal = data.staticCast<PageLayerTreeData_Seal>()->seal;
        if (!seal.isNull())
            row->setCheckState(Qt::CheckState(choice->GetSealCheckStat(seal->signedValuePath)));
        break;
    }
    case PageLayerTreeDataType_PageAnnot:
        row->setCheckState(Qt::CheckState(choice->GetAnnotCheckStat()));
        break;
    default:
        break;
    }
    for (int i = 0; i < row->rowCount(); ++i) {
        if (PageLayerTreeItem* child = row->ChildItem(i))
            AdjustTreeItemStatByPage(child, choice);
    }
}

// ---- the choice the tree stands for

QSharedPointer<PageLayerSelectInfoManage> FormOfdPageLayer::CreatePageSelectInfoManage()
{
    // Without a "页" root the choice stays empty.
    const QSharedPointer<PageLayerSelectInfoManage> choice = QSharedPointer<PageLayerSelectInfoManage>::create();
    if (PageLayerTreeItem* pageRoot = PageRoot())
        CreatePageSelectInfoManage(pageRoot, choice, QSharedPointer<PageLayerSelectInfo>());
    return choice;
}

// current is passed by value, so a record started at a page row reaches only that row's subtree.
// Rows visited before any record has started add nothing. IsPageTreeDataRoot decides which rows
// start a record.
void FormOfdPageLayer::CreatePageSelectInfoManage(PageLayerTreeItem* row,
                                                  const QSharedPointer<PageLayerSelectInfoManage>& choice,
                                                  QSharedPointer<PageLayerSelectInfo> current)
{
    const QSharedPointer<PageLayerTreeData> data = row->GetTreeData();
    if (IsPageTreeDataRoot(data)) {
        current = QSharedPointer<PageLayerSelectInfo>::create();
        if (!data->pageInfo.isNull()) {
            current->pageId = data->pageInfo->GetPageID();
            current->fileManage = data->pageInfo->GetFileMange();
        }
        choice->AddPageSelectInfo(current);
    } else if (!current.isNull()) {
        SetPageSelectInfo(row, data, current);
    }
    for (int i = 0; i < row->rowCount(); ++i) {
        if (PageLayerTreeItem* child = row->ChildItem(i))
            CreatePageSelectInfoManage(child, choice, current);
    }
}

void FormOfdPageLayer::SetPageSelectInfo(PageLayerTreeItem* row, const QSharedPointer<PageLayerTreeData>& data,
                                         const QSharedPointer<PageLayerSelectInfo>& record)
{
    // Text and annotations count as shown only when fully checked. A partially checked template or
    // seal goes into neither list.
    const Qt::CheckState state = row->checkState();
    switch (row->GetDataType()) {
    case PageLayerTreeDataType_Text:
        record->textChecked = state == Qt::Checked;
        break;
    case PageLayerTreeDataType_Template: {
        const QSharedPointer<OfdTemplateInfo> info = data.staticCast<PageLayerTreeData_Template>()->templateInfo;
        if (state == Qt::Checked)
            record->checkedTemplates.append(info);
        else if (state == Qt::Unchecked)
            record->uncheckedTemplates.append(info);
        break;
    }
    case PageLayerTreeDataType_Seal: {
        const QSharedPointer<OfdStampAnnotDetail> seal = data.staticCast<PageLayerTreeData_Seal>()->seal;
        if (state == Qt::Checked)
            record->checkedSeals.append(seal);
        else if (state == Qt::Unchecked)
            record->uncheckedSeals.append(seal);
        break;
    }
    case PageLayerTreeDataType_PageAnnot:
        // haveAnnot is set only on a page that has an annotation row.
        record->haveAnnot = true;
        record->annotChecked = state == Qt::Checked;
        break;
    default:
        break;
    }
}
