/*
 * Annotation panel that lists each page holding annotations as a checkable top-level row. Under
 * each page row sit three child rows per annotation: creator (checkable), date and subtype.
 * Presses, check changes and the context menu's delete action become AnnotItemChangeInfo requests
 * sent through SignalAnnotCheckChanged; the panel never changes annotations itself.
 * UpdateAnnotView rebuilds the model whole, while UpdateAnnotViewByPage removes one page ID's rows
 * and reinserts fresh ones in page order. currentRow, set on each press, gates the menu and check
 * handling and is cleared whenever its rows are deleted.
 */
#include "view/formannot.h"
#include "ui_formannot.h"

#include "common/logcategories.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdannotdata.h"
#include "view/formheader.h"
#include "view/formpagemanage.h"
#include "view/ofdpageid.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>

// ---- rows

TreeAnnotItem::TreeAnnotItem(int level, const QSharedPointer<OfdAnnotDataPage>& page,
                             const QSharedPointer<OfdAnnotDataItem>& annot)
    : level(level), annot(annot), page(page)
{
    // Rows are not editable, so their text cannot be turned into an editor.
    setEditable(false);
}

TreeAnnotItem::~TreeAnnotItem() = default;

TreeViewAnnot::TreeViewAnnot(QWidget* parent) : QTreeView(parent) {}

void TreeViewAnnot::mousePressEvent(QMouseEvent* event)
{
    // The signal goes out before QTreeView's own press handling, and only for a valid index of a
    // QStandardItemModel.
    const QModelIndex index = indexAt(event->pos());
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (index.isValid() && standard != nullptr)
        emit SignalItemMouseEvent(standard->itemFromIndex(index), event);
    QTreeView::mousePressEvent(event);
}

// ---- the panel

FormAnnot::FormAnnot(QWidget* parent) : QWidget(parent), ui(new Ui::FormAnnot)
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(QStringLiteral("注释"));
    // The two slots run in the order they are connected. OnTreeItemClick first sets currentRow and
    // asks for a locate, and then OnItemMouseEvent may show the context menu.
    connect(ui->treeView, &TreeViewAnnot::SignalItemMouseEvent, this, &FormAnnot::OnTreeItemClick,
            Qt::DirectConnection);
    connect(ui->treeView, &TreeViewAnnot::SignalItemMouseEvent, this, &FormAnnot::OnItemMouseEvent,
            Qt::UniqueConnection);
    connect(ui->formHeader, &FormHeader::SignalClickClose, this, [this](FormHeader*) { emit SignalClickClose(this); });
}

FormAnnot::~FormAnnot()
{
    if (!contextMenu.isNull())
        contextMenu->deleteLater();
    DeleteTreeMode();
    delete ui;
}

TreeViewAnnot* FormAnnot::GetTreeView() const
{
    return ui->treeView;
}

QStandardItemModel* FormAnnot::GetModel() const
{
    return qobject_cast<QStandardItemModel*>(ui->treeView->model());
}

void FormAnnot::UpdateAnnotView()
{
    if (pageManage == nullptr)
        return;
    // A full rebuild covers every queued page, so the queue is dropped.
    changedPages.clear();
    // Annotation data asked for with a null page ID is kept in data and builds the whole tree.
    data = pageManage->CreateOfdAnnotData(QSharedPointer<OfdPageId>());
    ShowAnnot();
}

void FormAnnot::ShowAnnot()
{
    DeleteTreeMode();
    ui->treeView->setHeaderHidden(true);
    QStandardItemModel* model = BuilTreeViewModel();
    ui->treeView->setModel(model);
    // Each new model gets its own itemChanged connection; the old connection went with the deleted
    // model.
    connect(model, &QStandardItemModel::itemChanged, this, &FormAnnot::OnTreeItemChanged);
}

void FormAnnot::DeleteTreeMode()
{
    QStandardItemModel* model = GetModel();
    if (model == nullptr)
        return;
    // currentRow points into the model, so it is cleared before the items are deleted. The view is
    // detached first so that it never holds the deleted model.
    currentRow = nullptr;
    ui->treeView->setModel(nullptr);
    DeleteModelItem(model);
    delete model;
}

void FormAnnot::DeleteModelItem(QStandardItemModel* model)
{
    while (model->rowCount() > 0) {
        const QList<QStandardItem*> row = model->takeRow(0);
        qDeleteAll(row);
    }
}

QStandardItemModel* FormAnnot::BuilTreeViewModel()
{
    // The model is parented to the panel, and DeleteTreeMode deletes it. Pages that are null or
    // empty get no row.
    auto* model = new QStandardItemModel(this);
    model->setHorizontalHeaderLabels({QStringLiteral("注释")});
    if (!data.isNull()) {
        for (const QSharedPointer<OfdAnnotDataPage>& page : data->GetPages()) {
            if (!page.isNull() && !page->IsEmpty())
                model->appendRow(BuildTreeOfPage(page));
        }
    }
    return model;
}

QStandardItem* FormAnnot::BuildTreeOfPage(QSharedPointer<OfdAnnotDataPage> page)
{
    auto* row = new TreeAnnotItem(TreeAnnotItem::Level_Page, page);
    // pageIndex counts from 0 and the label from 1, so index 0 reads 第 1 页.
    row->setText(QStringLiteral("第 %1 页").arg(page->pageIndex + 1));
    row->setCheckable(true);
    row->setCheckState(Qt::Checked);
    BuilTreeViewModelOfPage(page, row);
    return row;
}

void FormAnnot::BuilTreeViewModelOfPage(QSharedPointer<OfdAnnotDataPage> page, QStandardItem* pageRow)
{
    for (const QSharedPointer<OfdAnnotDataItem>& annot : page->GetItems()) {
        // Each annotation adds three sibling rows under the page, all pointing at the same
        // annotation. Only the creator row is checkable, and it starts from the annotation's
        // visibility.
        auto* creator = new TreeAnnotItem(TreeAnnotItem::Level_Annot, page, annot);
        creator->setText(annot->GetAnnotCreator());
        QFont bold = creator->font();
        bold.setWeight(75);
        creator->setFont(bold);
        creator->setSizeHint(QSize(0, 40));
        creator->setCheckable(true);
        creator->setCheckState(annot->IsVisible() ? Qt::Checked : Qt::Unchecked);
        auto* date = new TreeAnnotItem(TreeAnnotItem::Level_Date, page, annot);
        date->setText(annot->GetLastModDate());
        date->setForeground(QColor(60, 60, 60));
        auto* subtype = new TreeAnnotItem(TreeAnnotItem::Level_Subtype, page, annot);
        subtype->setText(annot->GetAnnotSubtype());
        subtype->setForeground(QColor(60, 60, 60));
        pageRow->appendRow(creator);
        pageRow->appendRow(date);
        pageRow->appendRow(subtype);
    }
}

void FormAnnot::Emit(const QSharedPointer<OfdAnnotDataPage>& page, const QSharedPointer<OfdAnnotDataItem>& annot,
                     bool checked, int action)
{
    // Locate and delete requests send checked as false; only visibility requests carry a real
    // value.
    QSharedPointer<AnnotItemChangeInfo> change(new AnnotItemChangeInfo);
    change->page = page;
    change->item = annot;
    change->checked = checked;
    change->action = action;
    emit SignalAnnotCheckChanged(change);
}

void FormAnnot::OnTreeItemClick(QStandardItem* item, QMouseEvent* event)
{
    Q_UNUSED(event)
    if (item == nullptr || item->type() != TreeAnnotItem::Type)
        return;
    auto* row = static_cast<TreeAnnotItem*>(item);
    currentRow = row;
    const QSharedPointer<OfdAnnotDataItem> annot =
        row->level == TreeAnnotItem::Level_Page ? QSharedPointer<OfdAnnotDataItem>() : row->annot;
    Emit(row->page, annot, false, AnnotItemChangeInfo::Action_Locate);
}

void FormAnnot::OnItemMouseEvent(QStandardItem* item, QMouseEvent* event)
{
    // The locate request may have rebuilt the tree; only a row still in the
    // model is looked at.
    if (item == nullptr || item != currentRow)
        return;
    ShowItemContextMenu(currentRow, event);
}

void FormAnnot::ShowItemContextMenu(TreeAnnotItem* item, QMouseEvent* event)
{
    if (event == nullptr || event->button() != Qt::RightButton)
        return;
    // Date and subtype rows get no menu.
    if (item->level != TreeAnnotItem::Level_Page && item->level != TreeAnnotItem::Level_Annot)
        return;
    // The page and annotation are kept rather than the row, because the row can be deleted before
    // the action fires.
    contextPage = item->page;
    contextAnnot = item->level == TreeAnnotItem::Level_Page ? QSharedPointer<OfdAnnotDataItem>() : item->annot;
    if (!contextMenu.isNull())
        contextMenu->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* action = menu->addAction(item->level == TreeAnnotItem::Level_Page ? QStringLiteral("删除该页所有批注")
                                                                                 : QStringLiteral("删除批注"));
    // A document that forbids changing its annotations shows them, no more.
    action->setEnabled(!contextPage.isNull() && OfdXmlPermissions::AllowsAnnot(contextPage->fileManage));
    connect(action, &QAction::triggered, this, &FormAnnot::ActionDeleteAnnotClick);
    contextMenu = menu;
    menu->popup(event->globalPos());
    event->accept();
}

void FormAnnot::ActionDeleteAnnotClick()
{
    // The page is held in a local so it stays alive through the emit, whatever becomes of
    // contextPage.
    const QSharedPointer<OfdAnnotDataPage> page = contextPage;
    if (page.isNull())
        return;
    // A refusal is said in a message box, during which the tab may go.
    const QPointer<FormAnnot> alive(this);
    Emit(page, contextAnnot, false, AnnotItemChangeInfo::Action_Delete);
    if (alive.isNull())
        return;
    // The page's rows are rebuilt from fresh data.
    UpdateAnnotViewByPage(page->ToPageId());
}

void FormAnnot::OnTreeItemChanged(QStandardItem* item)
{
    // itemChanged also fires while rows are built and when SetChildCheckStat updates children.
    // Comparing with currentRow keeps only changes to the row that was last pressed.
    if (item == nullptr || item != currentRow)
        return;
    auto* row = static_cast<TreeAnnotItem*>(item);
    if (row->level != TreeAnnotItem::Level_Page && row->level != TreeAnnotItem::Level_Annot)
        return;
    // A partly checked state counts as checked.
    const bool checked = row->checkState() != Qt::Unchecked;
    if (row->level == TreeAnnotItem::Level_Page)
        SetChildCheckStat(row, row->checkState());
    const QSharedPointer<OfdAnnotDataItem> annot =
        row->level == TreeAnnotItem::Level_Page ? QSharedPointer<OfdAnnotDataItem>() : row->annot;
    Emit(row->page, annot, checked, AnnotItemChangeInfo::Action_Visible);
}

void FormAnnot::SetChildCheckStat(QStandardItem* row, Qt::CheckState state)
{
    for (int i = 0; i < row->rowCount(); ++i) {
        auto* child = static_cast<TreeAnnotItem*>(row->child(i));
        if (child != nullptr && child->type() == TreeAnnotItem::Type && child->level == TreeAnnotItem::Level_Annot)
            child->setCheckState(state);
    }
}

void FormAnnot::OnAnnotChanged(QSharedPointer<OfdPageId> pageId)
{
    if (pageId.isNull())
        return;
    // A page already queued, as judged by IsSamePage, is not added twice. A hidden panel only
    // queues, and InitViewShow applies the queue later.
    bool queued = false;
    for (const QSharedPointer<OfdPageId>& entry : qAsConst(changedPages))
        queued = queued || entry->IsSamePage(*pageId);
    if (!queued)
        changedPages.append(pageId);
    if (isVisible())
        UpdateAnnotChangedView();
}

void FormAnnot::InitViewShow()
{
    UpdateAnnotChangedView();
}

void FormAnnot::UpdateAnnotChangedView()
{
    // The queue is copied and cleared before the updates, so each page is handled once and
    // anything queued meanwhile is kept for the next pass.
    const QList<QSharedPointer<OfdPageId> > pages = changedPages;
    changedPages.clear();
    for (const QSharedPointer<OfdPageId>& page : pages)
        UpdateAnnotViewByPage(page);
}

void FormAnnot::UpdateAnnotViewByPage(QSharedPointer<OfdPageId> pageId)
{
    if (pageManage == nullptr || pageId.isNull())
        return;
    // With no model yet, the whole tree is built first so that rows can be inserted into it.
    if (GetModel() == nullptr)
        ShowAnnot();
    const QSharedPointer<OfdAnnotData> fresh = pageManage->CreateOfdAnnotData(pageId);
    // Every page of the ID is listed again (a page and the copies made of
    // it share one), each in its place.
    const QSet<int> expanded = DeleteTreePage(pageId);
    // Null fresh data leaves the page's rows removed.
    if (fresh.isNull())
        return;
    QStandardItemModel* model = GetModel();
    for (const QSharedPointer<OfdAnnotDataPage>& page : fresh->GetPages()) {
        // Fresh data may hold other pages; only non-empty pages of this ID get rows.
        if (page.isNull() || page->IsEmpty() || !page->ToPageId()->IsSamePage(*pageId))
            continue;
        QStandardItem* row = BuildTreeOfPage(page);
        model->insertRow(GetPageRowIndex(page->pageIndex), row);
        // Expansion is restored per page index, so each copy that was expanded is expanded again.
        if (expanded.contains(page->pageIndex))
            ui->treeView->expand(row->index());
    }
}

QSet<int> FormAnnot::DeleteTreePage(const QSharedPointer<OfdPageId>& pageId)
{
    QSet<int> expanded;
    QStandardItemModel* model = GetModel();
    if (model == nullptr)
        return expanded;
    // Walking backwards keeps the indexes of rows not yet visited valid as rows are taken.
    for (int i = model->rowCount() - 1; i >= 0; --i) {
        auto* row = static_cast<TreeAnnotItem*>(model->item(i));
        if (row == nullptr || row->type() != TreeAnnotItem::Type || row->page.isNull())
            continue;
        // Rows match on page ID and file, so every copy sharing the ID is removed.
        if (row->page->GetPageId() != pageId->pageId || row->page->fileManage != pageId->fileManage)
            continue;
        if (ui->treeView->isExpanded(row->index()))
            expanded.insert(row->page->pageIndex);
        // currentRow is cleared when it is this page row or one of its children, before they are
        // deleted.
        if (currentRow != nullptr && (currentRow == row || currentRow->parent() == row))
            currentRow = nullptr;
        const QList<QStandardItem*> taken = model->takeRow(i);
        qDeleteAll(taken);
    }
    return expanded;
}

int FormAnnot::GetPageRowIndex(int pageIndex) const
{
    QStandardItemModel* model = GetModel();
    if (model == nullptr)
        return 0;
    // Rows stay in page order. With rows for pages 0, 2 and 5, page 3 goes in at row 2, before
    // page 5. A page with an equal index goes before the existing row, and a page past all rows
    // goes at the end.
    for (int i = 0; i < model->rowCount(); ++i) {
        auto* row = static_cast<TreeAnnotItem*>(model->item(i));
        if (row == nullptr || row->type() != TreeAnnotItem::Type || row->page.isNull())
            continue;
        if (row->page->pageIndex >= pageIndex)
            return i;
    }
    return model->rowCount();
}
