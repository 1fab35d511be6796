/*
 * A white panel holding a flat tree with no header, whose rows are FormRecentOpenItem widgets, one
 * for each record from the AppFileRecord store. ShowRecordView clears the tree and rebuilds it
 * from ListedRecords, keeping that list in shownRecords so ShowRecordViewIfChanged can skip a
 * rebuild when nothing changed. Clicking a row opens its file through ViewHost. A row's remove
 * button deletes its record from the store and schedules a rebuild.
 */
#include "app/formrecentopen.h"
#include "app/formrecentopenitem.h"
#include "view/viewhost.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

FormRecentOpen::FormRecentOpen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormRecentOpen"));
    resize(400, 300);
    // The id selector limits the white background to this widget rather than every child, and
    // WA_StyledBackground makes a plain QWidget paint it.
    setStyleSheet(QStringLiteral("QWidget#FormRecentOpen { background-color: white; }"));
    setAttribute(Qt::WA_StyledBackground);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("treeWidgetRecent"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setStyleSheet(QStringLiteral("QTreeView\n{\n\tborder:0;\n\toutline: 0px;\n    background-color: white;\n}\n\n"
                                       "QTreeView::item:selected \n{\n\tbackground-color: rgb(238, 238, 238);\n"
                                       "\tborder:0 solid rgb(238, 238, 238);\t\n}"));
    layout->addWidget(tree);
    connect(tree, &QTreeWidget::itemClicked, this, &FormRecentOpen::treeWidget_ItemClicked);
    // The rows are built with the default recent type; a caller that changes the type afterwards
    // gets matching rows only at the next ShowRecordView.
    ShowRecordView();
}

QList<QSharedPointer<AppFileRecordItem>> FormRecentOpen::ListedRecords() const
{
    QList<QSharedPointer<AppFileRecordItem>> records = AppFileRecord::inst()->GetItems();
    if (formType == FileRecordFavorite) {
        // Pairing remove_if with erase keeps the store's order for the favourites that stay.
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [](const QSharedPointer<AppFileRecordItem>& record) {
                                         return !record->IsFavorite();
                                     }),
                      records.end());
    }
    return records;
}

void FormRecentOpen::ShowRecordView()
{
    tree->clear();
    shownRecords = ListedRecords();
    for (const QSharedPointer<AppFileRecordItem>& record : qAsConst(shownRecords))
        AddRecordItem(record);
}

void FormRecentOpen::ShowRecordViewIfChanged()
{
    // QSharedPointer compares by the object pointed to, so a record edited in place, such as a
    // favourite toggled in the recent list, counts as unchanged.
    if (ListedRecords() != shownRecords)
        ShowRecordView();
}

void FormRecentOpen::AddRecordItem(QSharedPointer<AppFileRecordItem> record)
{
    FormRecentOpenItem* row = new FormRecentOpenItem;
    row->SetFileRecord(record);
    connect(row, &FormRecentOpenItem::signalRemoveItem, this, &FormRecentOpen::RemoveItem);
    connect(row, &FormRecentOpenItem::signalFavoriteChanged, this, &FormRecentOpen::ItemFavoriteChanged);
    QTreeWidgetItem* item = new QTreeWidgetItem(tree);
    // Rows are never drawn as selected; a click still reaches itemClicked.
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    item->setSizeHint(0, row->sizeHint());
    // setItemWidget hands the row to the tree, so tree->clear() in ShowRecordView also destroys
    // the old rows.
    tree->setItemWidget(item, 0, row);
}

void FormRecentOpen::treeWidget_ItemClicked(QTreeWidgetItem* item, int column)
{
    // The row is looked up in the clicked column; an item without a row widget, or a row without a
    // record, opens nothing.
    FormRecentOpenItem* row = qobject_cast<FormRecentOpenItem*>(tree->itemWidget(item, column));
    if (row == nullptr || !row->GetFileRecord())
        return;
    if (ViewHost* host = ViewHost::Get())
        host->OpenOfdFile(row->GetFileRecord()->GetFileFullPath(), QByteArray(), OfdFileType_Ofd, nullptr);
}

void FormRecentOpen::RemoveItem(FormRecentOpenItem* row)
{
    if (row == nullptr || !row->GetFileRecord())
        return;
    AppFileRecord::inst()->RemoveFileRecord(row->GetFileRecord()->GetFileFullPath());
    // The row whose button is being clicked goes with the rebuild: rebuild
    // once the click has returned.
    QMetaObject::invokeMethod(this, [this] { ShowRecordView(); }, Qt::QueuedConnection);
}
