/*
 * Builds and drives the read-only element tree of the "标引" panel. Parse hands the manager's first
 * custom tag file to BuildTree, which creates the one CustomtagTree and gives it a model from
 * CreateTreeModel. In that model the root CustomtagItem adds a row for each child element,
 * recursing down the file, and each row is captioned through the shared caption table. A left
 * press on a row reaches TreeNodeClick, which asks the tab to show that element and fills the
 * detail area with the element's ObjectData texts.
 */
#include "view/formofdcustomtag.h"
#include "ui_formofdcustomtag.h"

#include "common/qthelper.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/outlinenametransfer.h"
#include "view/formheader.h"
#include "view/paneltree.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>

// ---- item

CustomtagItem::CustomtagItem() = default;

void CustomtagItem::SetCustomtagItemData(QSharedPointer<OfdXmlCustomTagItem>& element)
{
    customTagData = element;
    if (element.isNull())
        return;
    SetTreeNodeName(element);
    // Each child gets this row's caption table and document before its own data is set, so these
    // must already be set here.
    for (QSharedPointer<OfdXmlCustomTagItem> child : element->GetChildren()) {
        CustomtagItem* item = new CustomtagItem;
        item->SetNameTransfer(nameTransfer);
        item->SetFileManage(fileManage);
        item->SetCustomtagItemData(child);
        appendRow(item);
    }
}

// Expects a non-null element; SetCustomtagItemData calls it only after its own null check.
void CustomtagItem::SetTreeNodeName(QSharedPointer<OfdXmlCustomTagItem>& element)
{
    const QString name = element->GetTagName();
    setText(nameTransfer.isNull() ? name : nameTransfer->GetCNName(name));
}

// ---- tree

CustomtagTree::CustomtagTree(QWidget* parent) : QTreeView(parent)
{
}

CustomtagTree::~CustomtagTree()
{
    // The model has no parent: the tree is its only holder.
    QAbstractItemModel* itemModel = model();
    // The view is detached from the model first, so it no longer refers to the model while the
    // model is deleted.
    setModel(nullptr);
    delete itemModel;
}

void CustomtagTree::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the press has already updated the selection when the pressed
    // row is looked up.
    QTreeView::mousePressEvent(event);
    QStandardItem* item = PanelTree::LeftClickedItem(this, event);
    // Only rows of CustomtagItem's type are reported, which makes the static_cast below valid.
    if (item != nullptr && item->type() == CustomtagItem::Type)
        emit LeftClicked(this, static_cast<CustomtagItem*>(item));
}

// ---- panel

FormOfdCustomtag::FormOfdCustomtag(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::FormOfdCustomtag),
      nameTransfer(new OutlineNameTransferInvoice)
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(QtHelper::fromString("标引"));
    connect(ui->formHeader, &FormHeader::SignalClickClose, this,
            [this](FormHeader*) { emit SignalClickClose(this); }, Qt::DirectConnection);
    ui->widgetCustomData->hide();
}

FormOfdCustomtag::~FormOfdCustomtag()
{
    delete ui;
}

QWidget* FormOfdCustomtag::GetDetailArea() const
{
    return ui->widgetCustomData;
}

QString FormOfdCustomtag::GetDetailText() const
{
    return ui->plainTextEditCustomData->toPlainText();
}

void FormOfdCustomtag::Parse(QSharedPointer<OfdXmlCustomTagManage>& manage)
{
    if (manage.isNull())
        return;
    QSharedPointer<OfdXmlCustomTag> file = manage->GetFirstCustomTag();
    if (!file.isNull())
        BuildTree(file);
}

void FormOfdCustomtag::BuildTree(QSharedPointer<OfdXmlCustomTag>& file)
{
    // The panel holds at most one tree, so a later call keeps the first tree and ignores the new
    // file.
    if (tree != nullptr)
        return;
    tree = new CustomtagTree(this);
    PanelTree::Setup(tree);
    tree->setModel(CreateTreeModel(file));
    connect(tree, &CustomtagTree::LeftClicked, this, &FormOfdCustomtag::TreeNodeClick);
    if (!file.isNull() && file->HasUnreadElements()) {
        // Over the tree, where it is seen before the rows are looked for.
        QLabel* unread =
            new QLabel(QStringLiteral("标引元素过多，只显示前%1个。").arg(file->GetElementsRead()), this);
        unread->setObjectName(QStringLiteral("labelUnreadElements"));
        unread->setWordWrap(true);
        ui->verticalLayout_2->addWidget(unread);
    }
    ui->verticalLayout_2->addWidget(tree);
}

QStandardItemModel* FormOfdCustomtag::CreateTreeModel(QSharedPointer<OfdXmlCustomTag>& file)
{
    // The model has no parent; the CustomtagTree that receives it deletes it in its destructor.
    QStandardItemModel* model = new QStandardItemModel;
    model->setHorizontalHeaderLabels({QtHelper::fromString("标引")});
    QSharedPointer<OfdXmlCustomTagItem> root;
    if (!file.isNull())
        root = file->GetCustomTagHeader();
    // A file without a header element still yields a model, with the column label and no rows.
    if (root.isNull())
        return model;
    CustomtagItem* item = new CustomtagItem;
    // The caption table and document must be set before SetCustomtagItemData, because it passes
    // both on to every child row as it creates them.
    item->SetNameTransfer(nameTransfer);
    item->SetFileManage(file->GetFileManage());
    item->SetCustomtagItemData(root);
    model->appendRow(item);
    return model;
}

void FormOfdCustomtag::TreeNodeClick(CustomtagTree* sender, CustomtagItem* item)
{
    Q_UNUSED(sender)
    if (item == nullptr)
        return;
    emit SignalShowCustomtagNode(this, item);
    const QSharedPointer<OfdXmlCustomTagItem> element = item->GetCustomTagData();
    // A row without an element passes an empty list, which hides the detail area.
    ShowObjectData(element.isNull() ? QList<QSharedPointer<QString> >() : element->GetObjectData());
}

void FormOfdCustomtag::ShowObjectData(const QList<QSharedPointer<QString> >& list)
{
    if (list.isEmpty()) {
        ui->widgetCustomData->hide();
        return;
    }
    ui->widgetCustomData->show();
    QString result;
    // Leading empty or null texts are dropped, but later ones still add a separator. For example,
    // texts "", "a", null and "b" give "a\r\n\r\nb".
    for (const QSharedPointer<QString>& text : list) {
        const QString next = text.isNull() ? QString() : *text;
        if (result.isEmpty())
            result = next;
        else
            result += QStringLiteral("\r\n") + next;
    }
    ui->plainTextEditCustomData->setPlainText(result);
}
