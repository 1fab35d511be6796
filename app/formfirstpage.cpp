/*
 * Builds the start page. It hides the conversion and trace buttons, puts two navigation entries
 * (recent and favourite) into the tree as item widgets, and shows one of two FormRecentOpen lists
 * in the right-hand layout. A click on a tree item marks its entry and swaps which list sits in
 * that layout, rebuilding the chosen one from the store. The list left out of the layout is only
 * hidden and kept. When the page is shown, the visible list is rebuilt only if its records differ
 * from the rows it shows.
 */
#include "app/formfirstpage.h"
#include "app/filerecentopen.h"
#include "app/formrecentopen.h"
#include "ui_formfirstpage.h"
#include "view/viewhost.h"

#include <QTreeWidgetItem>

FormFirstPage::FormFirstPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::FormFirstPage)
{
    // A white page under the tabs' orange pane: the form's style sheet
    // paints it.
    setAttribute(Qt::WA_StyledBackground);
    ui->setupUi(this);
    // Conversion, OCR and tracing are not offered on the start page.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->btnImageToOfd), static_cast<QWidget*>(ui->btnPdfToOfd),
                            static_cast<QWidget*>(ui->btnOfdToOcr), static_cast<QWidget*>(ui->btnShowTrace),
                            static_cast<QWidget*>(ui->btnClearTrace)})
        hidden->hide();

    // Only the recent list goes into the layout at first, and adding it gives it a parent;
    // favoriteList stays parentless until its entry is first clicked.
    recentList = new FormRecentOpen;
    recentList->SetFormType(FileRecordRecent);
    ui->verticalLayout_DetailInfo->addWidget(recentList);
    favoriteList = new FormRecentOpen;
    favoriteList->SetFormType(FileRecordFavorite);
    favoriteList->hide();

    // Each entry widget sits on its own tree item and remembers that item, so both
    // SetFileItemSelected overloads can map between entry and item.
    recentEntry = new FileRecentOpen;
    favoriteEntry = new FileFavorite;
    for (PageFileItem* entry : {static_cast<PageFileItem*>(recentEntry), static_cast<PageFileItem*>(favoriteEntry)}) {
        QTreeWidgetItem* item = new QTreeWidgetItem(ui->treeWidget);
        item->setSizeHint(0, entry->sizeHint());
        ui->treeWidget->setItemWidget(item, 0, entry);
        entry->SetTreeWidgetItem(item);
        entries << entry;
    }
    // This overload sets only the tree selection and the marker; the recent list is already in the
    // layout, so nothing is swapped here.
    SetFileItemSelected(recentEntry);

    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &FormFirstPage::treeWidget_ItemClicked);
    connect(ui->btnOpenFile, &QPushButton::clicked, this, [] {
        if (ViewHost* host = ViewHost::Get())
            host->OpenOfdFromDlg();
    });
}

FormFirstPage::~FormFirstPage()
{
    // The list not shown has no parent.
    if (favoriteList->parent() == nullptr)
        delete favoriteList;
    if (recentList->parent() == nullptr)
        delete recentList;
    delete ui;
}

void FormFirstPage::UpdateRecentFileView()
{
    recentList->ShowRecordView();
}

void FormFirstPage::UpdateFavoriteFileView()
{
    favoriteList->ShowRecordView();
}

void FormFirstPage::SetFileItemSelected(PageFileItem* current)
{
    for (PageFileItem* entry : qAsConst(entries)) {
        if (QTreeWidgetItem* item = entry->GetTreeWidgetItem())
            item->setSelected(entry == current);
        entry->showCurFlag(entry == current);
    }
}

void FormFirstPage::SetFileItemSelected(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    for (PageFileItem* entry : qAsConst(entries))
        entry->showCurFlag(entry->GetTreeWidgetItem() == item);

    // For an item that belongs to neither entry, every marker is cleared above and the lists stay
    // as they are.
    FormRecentOpen* shown = item == recentEntry->GetTreeWidgetItem() ? recentList
                            : item == favoriteEntry->GetTreeWidgetItem() ? favoriteList
                                                                          : nullptr;
    if (shown == nullptr)
        return;
    FormRecentOpen* other = shown == recentList ? favoriteList : recentList;
    // The list shown so far stays alive, parented to the right area.
    delete ui->verticalLayout_DetailInfo->takeAt(0);
    ui->verticalLayout_DetailInfo->addWidget(shown);
    other->hide();
    shown->show();
    // The list is rebuilt fully on every switch, so favourites toggled in the other list show up
    // here.
    shown->ShowRecordView();
}

void FormFirstPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opening or removing files meanwhile, or marking favourites in the
    // other list, may have changed what the list shown should hold.
    for (FormRecentOpen* list : {recentList, favoriteList}) {
        // Only the list that is not hidden is checked; the hidden one is rebuilt anyway when its
        // entry is next clicked.
        if (list->isVisibleTo(this))
            list->ShowRecordViewIfChanged();
    }
}

void FormFirstPage::treeWidget_ItemClicked(QTreeWidgetItem* item, int column)
{
    SetFileItemSelected(item);
}
