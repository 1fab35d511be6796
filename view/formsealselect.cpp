/*
 * Builds the seal-placing dialog. The constructor gets the signer and lists its seals. A click on
 * the list sets selectedSeal and shows its picture. Checkboxes and their fields say how to place
 * the seal, and typing into a field ticks its way while clearing the ways the user never ticked,
 * as tracked in chosen. Close checks the page range, then accepts or rejects and passes the dialog
 * to the view. GetSelectedSeal rebuilds result from the boxes, with one configuration per page or
 * per way, and group ids link the configurations of one placement.
 */
#include "view/formsealselect.h"
#include "ui_formsealselect.h"

#include "common/filerangeinfo.h"
#include "sign/ofdsignbase.h"
#include "sign/oessealinfo.h"
#include "view/formofdview.h"
#include "view/viewmessage.h"
#include "widgets/framelesshelper.h"

#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QStandardItemModel>
#include <QTime>

FormSealSelect::FormSealSelect(QWidget* parent)
    : QDialog(parent), ui(new Ui::FormSealSelect)
{
    ui->setupUi(this);
    // The helper moves the window when its top 50 pixels are dragged and keeps its size fixed.
    auto* frameless = new FramelessHelper(this);
    frameless->activateOn(this);
    frameless->setTitleHeight(50);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(false);

    // Both the ✕ button and cancel reject; only OK meets the page-range check in Close.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, [this] { Close(false); });
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, [this] { Close(false); });
    connect(ui->pushButtonOK, &QPushButton::clicked, this, [this] { Close(true); });
    connect(ui->btnTextSearch, &QPushButton::clicked, this, [this] {
        // The search is handed to the view along with this dialog and the trimmed keyword; without
        // a view, the button does nothing.
        if (ofdView != nullptr)
            ofdView->SearchTextOfSeal(this, ui->editTextSearch->text().trimmed());
    });
    connect(ui->listViewSeal, &QListView::clicked, this, &FormSealSelect::slotlistViewForCheckin);
    // A box the user ticks or clears is the user's choice; one ticked
    // before (the single page the dialog starts with) is not.
    for (QCheckBox* box : PlacementBoxes()) {
        // clicked is emitted only by user clicks, never by setChecked, so the ticks and clears
        // that Choose makes in code never reach chosen this way.
        connect(box, &QCheckBox::clicked, this, [this, box](bool ticked) {
            if (ticked)
                chosen.insert(box);
            else
                chosen.remove(box);
        });
    }
    // A page chosen, pages or a keyword typed, choose the way of placing
    // they belong to.
    connect(ui->comboBoxSignPage, QOverload<int>::of(&QComboBox::activated), ui->checkSingleSign,
            [this] { Choose(ui->checkSingleSign); });
    // textEdited, unlike textChanged, fires only when the user types, so text set in code ticks no
    // way.
    connect(ui->editManyPage, &QLineEdit::textEdited, ui->checkManyPageSign,
            [this] { Choose(ui->checkManyPageSign); });
    connect(ui->editTextSearch, &QLineEdit::textEdited, ui->checkTextSearch,
            [this] { Choose(ui->checkTextSearch); });
    // Enter in a field confirms, never closes as ✕; in the keyword's field
    // it searches (eventFilter).
    ui->pushButtonClose->setAutoDefault(false);
    // With OK as the default button, Enter in any field except the keyword's confirms the dialog.
    ui->pushButtonOK->setDefault(true);
    ui->editTextSearch->installEventFilter(this);

    signer = OfdSignManage::GetSigner();
    QString error;
    // A null signer or a failed Init leaves sealGroup null; ShowSeal still runs and shows an empty
    // list.
    if (!signer.isNull() && signer->Init(error))
        sealGroup = signer->GetAllSeal();
    else
        ViewMessage::Warning(QStringLiteral("警告"), error);
    ShowSeal();
}

FormSealSelect::~FormSealSelect()
{
    delete ui;
}

bool FormSealSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->editTextSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Return and keypad Enter click search and are consumed, so the default OK button
        // never receives them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui->btnTextSearch->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QList<QCheckBox*> FormSealSelect::PlacementBoxes() const
{
    // The riding-seal box has no field wired to Choose here, so only a click ticks it.
    return {ui->checkSingleSign, ui->checkManyPageSign, ui->checkTextSearch, ui->checkRideSign};
}

void FormSealSelect::Choose(QCheckBox* box)
{
    // For example, the dialog opens with the single page ticked but not chosen; typing pages ticks
    // and chooses the page range and clears the single page, while a box the user clicked earlier
    // stays ticked.
    box->setChecked(true);
    chosen.insert(box);
    // What the user typed is what is placed: a way ticked only because the
    // dialog started so places nothing besides it.
    for (QCheckBox* other : PlacementBoxes()) {
        if (other != box && !chosen.contains(other))
            other->setChecked(false);
    }
}

void FormSealSelect::Close(bool accepted)
{
    // Pages typed that name no page of the document: said, nothing placed,
    // the dialog stays for the pages to be typed again.
    if (accepted && ui->checkManyPageSign->isChecked()
        && ParseRangeText(ui->editManyPage->text().trimmed(), pageCount).isEmpty()) {
        // The message runs the event loop: the view may close the dialog.
        const QPointer<FormSealSelect> self(this);
        // The message runs the event loop; the QPointer becomes null if the dialog is deleted
        // meanwhile, so no ui member is touched afterwards.
        ViewMessage::Information(QStringLiteral("错误"), QStringLiteral("没有可签章的页面。"));
        if (self.isNull())
            return;
        ui->editManyPage->setFocus();
        ui->editManyPage->selectAll();
        return;
    }
    // accept and reject hide the dialog first, so the view is told only after the dialog has
    // closed.
    if (accepted)
        accept();
    else
        reject();
    if (ofdView != nullptr)
        ofdView->OnSealSelectClose(this, accepted);
}

void FormSealSelect::SetPageCount(int count)
{
    // pageCount later bounds ParseRangeText, so this must run before OK can check a range.
    pageCount = count;
    for (int i = 1; i <= count; ++i)
        ui->comboBoxSignPage->addItem(QString::number(i));
    ui->comboBoxSignPage->setCurrentIndex(0);
}

void FormSealSelect::ShowSeal()
{
    // Rows read "n: name" with n counted from one, and slotlistViewForCheckin parses n back to
    // index seals, so the row format and the parse must change together. The first row is then
    // selected, so a seal is picked whenever one exists.
    model = new QStandardItemModel(this);
    if (!sealGroup.isNull()) {
        for (int i = 0; i < sealGroup->seals.size(); ++i) {
            auto* row = new QStandardItem(QStringLiteral("%1: %2").arg(i + 1).arg(sealGroup->seals.at(i)->sealName));
            row->setEditable(false);
            model->appendRow(row);
        }
    }
    ui->listViewSeal->setModel(model);
    if (model->rowCount() > 0) {
        const QModelIndex first = model->index(0, 0);
        ui->listViewSeal->setCurrentIndex(first);
        slotlistViewForCheckin(first);
    }
}

void FormSealSelect::slotlistViewForCheckin(const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // The row "3: X" gives number 3 and seals.at(2). Text without a colon, or a number outside 1
    // to size, keeps the earlier selection.
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || sealGroup.isNull())
        return;
    bool ok = false;
    const int number = text.left(colon).toInt(&ok);
    if (!ok || number < 1 || number > sealGroup->seals.size())
        return;
    selectedSeal = sealGroup->seals.at(number - 1);
    // Data that does not decode clears the label; otherwise the picture is scaled to fit 200×200
    // and keeps its aspect ratio.
    const QImage picture = QImage::fromData(selectedSeal->pictureData);
    ui->labelSealImage->setPixmap(
        picture.isNull() ? QPixmap() : QPixmap::fromImage(picture.scaled(200, 200, Qt::KeepAspectRatio)));
}

QString FormSealSelect::CreateSealGroupId()
{
    // Two ids made at the same time of day, such as 10:15:30, come out as "1015301" and "1015302".
    ++groupCounter;
    lastGroupId = QTime::currentTime().toString(QStringLiteral("hhmmss")) + QString::number(groupCounter);
    return lastGroupId;
}

QSharedPointer<OES_SealConfig> FormSealSelect::NewConfig(int type, int page, const QString& groupId) const
{
    // Every configuration shares the one selectedSeal, and each gets its own position.
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = selectedSeal;
    config->position = QSharedPointer<OES_SealPosition>::create();
    config->position->type = type;
    config->position->page = page;
    config->position->groupId = groupId;
    return config;
}

void FormSealSelect::SetConfigSeal()
{
    // Reset first, so a call without a seal returns null rather than the previous list. With a
    // seal, the list is empty when no way is ticked.
    result.reset();
    if (selectedSeal.isNull())
        return;
    result.reset(new QList<QSharedPointer<OES_SealConfig> >);
    if (ui->checkSingleSign->isChecked()) {
        bool ok = false;
        int page = ui->comboBoxSignPage->currentText().trimmed().toInt(&ok);
        if (!ok || page < 1)
            page = 1;
        result->append(NewConfig(SealPositionType_Free, page, QString()));
    }
    if (ui->checkManyPageSign->isChecked()) {
        const QList<int> pages = ParseRangeText(ui->editManyPage->text().trimmed(), pageCount);
        // Only two or more pages get a group id and the link flag. One page gives a single
        // unlinked configuration with an empty id; pages 1, 2 and 3 give three linked
        // configurations that share one id.
        const QString groupId = pages.size() > 1 ? CreateSealGroupId() : QString();
        for (int page : pages) {
            const QSharedPointer<OES_SealConfig> config = NewConfig(SealPositionType_Free, page, groupId);
            config->position->link = pages.size() > 1;
            result->append(config);
        }
    }
    if (ui->checkRideSign->isChecked()) {
        // Right is the fallback when no edge button is checked. A riding seal carries page 0 and
        // always gets a fresh group id.
        int type = SealPositionType_Right;
        if (ui->radioLeft->isChecked())
            type = SealPositionType_Left;
        else if (ui->radioRight->isChecked())
            type = SealPositionType_Right;
        else if (ui->radioTop->isChecked())
            type = SealPositionType_Top;
        else if (ui->radioBottom->isChecked())
            type = SealPositionType_Bottom;
        result->append(NewConfig(type, 0, CreateSealGroupId()));
    }
    if (ui->checkTextSearch->isChecked()) {
        const QString groupId = CreateSealGroupId();
        const QString keyword = ui->editTextSearch->text().trimmed();
        // An empty keyword adds nothing. Otherwise the configuration carries page 0 and the
        // keyword in searchText.
        if (!keyword.isEmpty()) {
            const QSharedPointer<OES_SealConfig> config = NewConfig(SealPositionType_Keyword, 0, groupId);
            config->position->searchText = keyword;
            result->append(config);
        }
    }
}

QSharedPointer<QList<QSharedPointer<OES_SealConfig> > > FormSealSelect::GetSelectedSeal()
{
    // Rebuilt on each call from the widgets as they are at that moment.
    SetConfigSeal();
    return result;
}
