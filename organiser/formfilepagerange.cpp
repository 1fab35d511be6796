/*
 * Binds one file's page choice in the insert dialog to a shared FileRangeInfo. SetData loads the
 * range into the radio buttons and the line edit, and each toggle or text change then writes back
 * into that same object. GetData refreshes the object from the controls and returns it.
 */
#include "organiser/formfilepagerange.h"
#include "ui_formfilepagerange.h"

#include "common/filerangeinfo.h"
#include "common/logcategories.h"

FormFilePageRange::FormFilePageRange(QWidget* parent) : QWidget(parent), ui(new Ui::FormFilePageRange)
{
    ui->setupUi(this);
    connect(ui->radioButtonAll, &QRadioButton::toggled, this, &FormFilePageRange::OnToggled);
    connect(ui->radioButtonSetting, &QRadioButton::toggled, this, &FormFilePageRange::OnToggled);
    connect(ui->lineEditRange, &QLineEdit::textChanged, this, &FormFilePageRange::OnTextEdited);
    // Pages typed are the file's pages to insert.
    connect(ui->lineEditRange, &QLineEdit::textEdited, ui->radioButtonSetting,
            [this] { ui->radioButtonSetting->setChecked(true); });
}

FormFilePageRange::~FormFilePageRange()
{
    delete ui;
}

void FormFilePageRange::SetData(const QSharedPointer<FileRangeInfo>& newRange)
{
    // The range is cleared first, so the handlers fired by the setChecked and setText calls below
    // find no range and change nothing until the new one is in place. A null range leaves the form
    // unbound.
    range.reset();
    if (newRange.isNull())
        return;
    if (newRange->specified)
        ui->radioButtonSetting->setChecked(true);
    else
        ui->radioButtonAll->setChecked(true);
    ui->lineEditRange->setText(newRange->rangeText);
    range = newRange;
}

QSharedPointer<FileRangeInfo> FormFilePageRange::GetData()
{
    if (!range.isNull()) {
        // The controls' state is written into the range once more; the stored text is trimmed.
        range->specified = !ui->radioButtonAll->isChecked();
        range->rangeText = ui->lineEditRange->text().trimmed();
        qCDebug(lcOrganiser) << "FormFilePageRange text GetData: " << range->filePath;
    }
    return range;
}

// This goes through the controls, so a bound range is updated by the handlers just as typing would
// update it.
void FormFilePageRange::SetRangeText(bool specified, const QString& text)
{
    (specified ? ui->radioButtonSetting : ui->radioButtonAll)->setChecked(true);
    ui->lineEditRange->setText(text);
}

void FormFilePageRange::FocusRange()
{
    ui->lineEditRange->setFocus();
    ui->lineEditRange->selectAll();
}

void FormFilePageRange::OnToggled()
{
    if (!range.isNull())
        range->specified = !ui->radioButtonAll->isChecked();
}

void FormFilePageRange::OnTextEdited(const QString& text)
{
    if (range.isNull())
        return;
    // Stored trimmed, so " 2 " is kept as "2".
    range->rangeText = text.trimmed();
    qCDebug(lcOrganiser) << "Page Index:" << range->GetSelectedPageIndex();
}
