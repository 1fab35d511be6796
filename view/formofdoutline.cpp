/*
 * Builds the outline panel: once SetOutlineData has handed it an outline, BuildTree makes a single
 * OutlineTree whose model holds one OfdOutlineItem per root entry, and each item adds rows for its
 * own children recursively. After the model is set, ExpandNode walks the items depth-first through
 * GetNextItem and opens those whose entry is marked expanded. A left press on an outline item
 * makes the tree emit LeftClicked, and TreeNodeClick re-emits each of that entry's actions, in
 * order, as signalOutlineAction.
 */
#include "view/formofdoutline.h"
#include "ui_formofdoutline.h"

#include "common/qthelper.h"
#include "ofd/model/ofdoutline.h"
#include "view/formheader.h"
#include "view/paneltree.h"

#include <QMouseEvent>
#include <QStandardItemModel>

// ---- item

OfdOutlineItem::OfdOutlineItem() = default;

// The entry is kept even when null, so GetOutlineData gives it back. Recursion builds the whole
// subtree, and appendRow gives each child item to this one.
void OfdOutlineItem::SetOutlineData(QSharedPointer<OfdOutlineElem>& entry)
{
    outlineData = entry;
    if (entry.isNull())
        return;
    setText(entry->title);
    for (QSharedPointer<OfdOutlineElem> child : entry->children) {
        OfdOutlineItem* item = new OfdOutlineItem;
        item->SetOutlineData(child);
        appendRow(item);
    }
}

bool OfdOutlineItem::IsExpanded() const
{
    return !outlineData.isNull() && outlineData->expanded;
}

// ---- tree

OutlineTree::OutlineTree(QWidget* parent) : QTreeView(parent)
{
}

OutlineTree::~OutlineTree()
{
    // The model has no parent: the tree is its only holder.
    QAbstractItemModel* itemModel = model();
    // The view lets go of the model before it is deleted, so it never holds a deleted model.
    setModel(nullptr);
    delete itemModel;
}

QStandardItem* OutlineTree::GetNextItem(QStandardItem* item) const
{
    // A child comes first, so the walk is depth-first.
    if (item->rowCount() > 0)
        return item->child(0);
    // Up until an ancestor has a next sibling.
    for (QStandardItem* at = item; at != nullptr; at = at->parent()) {
        QStandardItem* parentItem = at->parent();
        if (parentItem != nullptr) {
            // Example: the last of three children (row 2) fails here, so the loop climbs to its
            // parent and tries that parent's next sibling.
            if (at->row() + 1 < parentItem->rowCount())
                return parentItem->child(at->row() + 1);
        } else if (at->model() != nullptr && at->row() + 1 < at->model()->rowCount()) {
            return at->model()->item(at->row() + 1);
        }
    }
    return nullptr;
}

void OutlineTree::ExpandNode()
{
    QStandardItemModel* itemModel = qobject_cast<QStandardItemModel*>(model());
    if (itemModel == nullptr)
        return;
    for (QStandardItem* item = itemModel->item(0); item != nullptr; item = GetNextItem(item)) {
        // The type check guards the static_cast, since the model may hold other kinds of item.
        if (item->type() == OfdOutlineItem::Type && static_cast<OfdOutlineItem*>(item)->IsExpanded()
            && item->rowCount() > 0)
            expand(item->index());
    }
}

void OutlineTree::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, so the selection is up to date when the clicked item
    // is looked up.
    QTreeView::mousePressEvent(event);
    QStandardItem* item = PanelTree::LeftClickedItem(this, event);
    if (item != nullptr && item->type() == OfdOutlineItem::Type)
        emit LeftClicked(this, static_cast<OfdOutlineItem*>(item));
}

// ---- panel

FormOfdOutline::FormOfdOutline(QWidget* parent) : QWidget(parent), ui(new Ui::FormOfdOutline)
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(QtHelper::fromString("大纲"));
    connect(ui->formHeader, &FormHeader::SignalClickClose, this,
            [this](FormHeader*) { emit SignalClickClose(this); }, Qt::DirectConnection);
}

FormOfdOutline::~FormOfdOutline()
{
    delete ui;
}

void FormOfdOutline::BuildTree()
{
    // A second call does nothing, even if the outline has changed.
    if (tree != nullptr)
        return;
    if (outline.isNull()) {
        // Without an outline, the stretch keeps the header at the top.
        ui->verticalLayout->addStretch(1);
        return;
    }
    tree = new OutlineTree(this);
    PanelTree::Setup(tree);
    // The tree now holds the parentless model and deletes it in its destructor.
    tree->setModel(CreateTreeModel());
    // This must follow setModel, or there are no items to walk.
    tree->ExpandNode();
    connect(tree, &OutlineTree::LeftClicked, this, &FormOfdOutline::TreeNodeClick);
    ui->verticalLayout->addWidget(tree);
}

QStandardItemModel* FormOfdOutline::CreateTreeModel()
{
    QStandardItemModel* model = new QStandardItemModel;
    model->setHorizontalHeaderLabels({QtHelper::fromString("大纲")});
    if (outline.isNull())
        return model;
    for (QSharedPointer<OfdOutlineElem> entry : outline->GetRootOutline()) {
        OfdOutlineItem* item = new OfdOutlineItem;
        item->SetOutlineData(entry);
        model->appendRow(item);
    }
    return model;
}

void FormOfdOutline::TreeNodeClick(OutlineTree* sender, OfdOutlineItem* item)
{
    Q_UNUSED(sender)
    if (item == nullptr)
        return;
    const QSharedPointer<OfdOutlineElem> entry = item->GetOutlineData();
    // An entry without actions gives no signal.
    if (entry.isNull() || entry->actions.isNull())
        return;
    for (const QSharedPointer<OfdOuline_Action>& action : entry->actions->actions)
        emit signalOutlineAction(this, item, action);
}
