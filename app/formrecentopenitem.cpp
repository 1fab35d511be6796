/*
 * A row widget for one file record: SetFileRecord stores the shared record and fills in the name,
 * the folder and the favourite picture from it. The remove button only emits signalRemoveItem with
 * the row, leaving the removal to the list. The favourite button toggles the record in the store,
 * redraws from the record and then emits signalFavoriteChanged.
 */
#include "app/formrecentopenitem.h"
#include "app/appfilerecord.h"
#include "ui_formrecentopenitem.h"

const QString NameFavorite = QStringLiteral("favorite.png");
const QString NamefavoriteSelect = QStringLiteral("favoriteSelect.png");

FormRecentOpenItem::FormRecentOpenItem(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::FormRecentOpenItem)
{
    ui->setupUi(this);
    connect(ui->pushButtonRemove, &QPushButton::clicked, this, [this] { emit signalRemoveItem(this); });
    connect(ui->pushButtonFavorite, &QPushButton::clicked, this, &FormRecentOpenItem::ToggleFavorite);
}

FormRecentOpenItem::~FormRecentOpenItem()
{
    delete ui;
}

void FormRecentOpenItem::SetFileRecord(QSharedPointer<AppFileRecordItem> newRecord)
{
    record = newRecord;
    UpdateView();
}

void FormRecentOpenItem::UpdateView()
{
    if (!record)
        return;
    ui->labelFileName->setText(record->GetFileName());
    ui->labelFilePath->setText(record->GetFilePath());
    ShowFavoriteView(record->IsFavorite());
}

void FormRecentOpenItem::ShowFavoriteView(bool favorite)
{
    // "favoriteSelect.png" does not contain "favorite.png": applying the same
    // state twice changes nothing.
    QString style = ui->pushButtonFavorite->styleSheet();
    // If the sheet names neither picture, replace finds nothing and the button keeps its look.
    if (favorite)
        style.replace(NameFavorite, NamefavoriteSelect);
    else
        style.replace(NamefavoriteSelect, NameFavorite);
    ui->pushButtonFavorite->setStyleSheet(style);
}

void FormRecentOpenItem::ToggleFavorite()
{
    if (!record)
        return;
    // The picture is read back from the record after the store toggles it, and the signal comes
    // last, so a listener sees the new state.
    AppFileRecord::inst()->ToggleFavorite(record);
    ShowFavoriteView(record->IsFavorite());
    emit signalFavoriteChanged(this);
}
