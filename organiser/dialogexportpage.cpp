/*
 * Implements the organiser's export dialog. It has radio buttons for the export type and the page
 * range, a field for a typed range, and the organiser's selection stored as 0-based positions. The
 * setters check buttons and relabel the "选中" option. The getters read the checked buttons back.
 * GetPageIndexToExport turns the chosen range into positions, using totalPageCount for the all and
 * typed cases, so SetTotalPageCount must be called before it. OK accepts, while close and cancel
 * both reject.
 */
#include "organiser/dialogexportpage.h"
#include "ui_dialogexportpage.h"

#include "common/filerangeinfo.h"
#include "widgets/framelesshelper.h"

// The PDF and text types fall to the default and give a null QString.
QString GetImageExt(EN_ExportType type)
{
    switch (type) {
    case ExportType_Png:
        return QStringLiteral("png");
    case ExportType_Jpg:
        return QStringLiteral("jpg");
    case ExportType_Bmp:
        return QStringLiteral("bmp");
    default:
        return QString();
    }
}

DialogExportPage::DialogExportPage(QWidget* parent) : QDialog(parent), ui(new Ui::DialogExportPage)
{
    ui->setupUi(this);
    // With no frame the window has no title bar, so FramelessHelper is what makes it movable.
    setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint);
    FramelessHelper::MakeMovable(this, 35);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    // A range typed is the range chosen.
    connect(ui->lineEditPageInput, &QLineEdit::textEdited, ui->radioPageInput,
            [this] { ui->radioPageInput->setChecked(true); });
    // Enter in the range field exports, never closes as ✕.
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonOK->setDefault(true);
}

DialogExportPage::~DialogExportPage()
{
    delete ui;
}

QRadioButton* DialogExportPage::GetByExportType(EN_ExportType type) const
{
    switch (type) {
    case ExportType_Pdf:
        return ui->radioTypePdf;
    case ExportType_Txt:
        return ui->radioTypeTxt;
    case ExportType_Png:
        return ui->radioTypePng;
    case ExportType_Jpg:
        return ui->radioTypeJpg;
    case ExportType_Bmp:
        return ui->radioTypeBmp;
    }
    // This is reached only for a value outside the enum. The setters then check nothing.
    return nullptr;
}

QRadioButton* DialogExportPage::GetByPageRangeType(EN_PageRangType type) const
{
    switch (type) {
    case PageRangType_All:
        return ui->radioPageAll;
    case PageRangType_Selected:
        return ui->radioPageSelected;
    case PageRangType_Input:
        return ui->radioPageInput;
    }
    return nullptr;
}

void DialogExportPage::SetExportType(EN_ExportType type)
{
    if (QRadioButton* button = GetByExportType(type))
        button->setChecked(true);
}

void DialogExportPage::SetPageRangType(EN_PageRangType type)
{
    if (QRadioButton* button = GetByPageRangeType(type))
        button->setChecked(true);
}

void DialogExportPage::SetSelectedPageIndex(const QList<int>& positions)
{
    selectedPositions = positions;
    // An empty selection is still stored, so the selected range then exports no pages.
    if (positions.isEmpty()) {
        ui->radioPageSelected->setText(QStringLiteral("选中 (当前没有选中项)"));
        return;
    }
    QStringList numbers;
    // Positions are shown 1-based, so {0, 2} is labelled 选中(1,3).
    for (int position : positions)
        numbers << QString::number(position + 1);
    ui->radioPageSelected->setText(QStringLiteral("选中(") + numbers.join(QLatin1Char(',')) + QLatin1Char(')'));
}

void DialogExportPage::SetPageInputText(const QString& text)
{
    ui->lineEditPageInput->setText(text);
}

QString DialogExportPage::GetSelectedLabel() const
{
    return ui->radioPageSelected->text();
}

EN_ExportType DialogExportPage::GetExportType() const
{
    if (ui->radioTypePdf->isChecked())
        return ExportType_Pdf;
    if (ui->radioTypePng->isChecked())
        return ExportType_Png;
    if (ui->radioTypeJpg->isChecked())
        return ExportType_Jpg;
    if (ui->radioTypeBmp->isChecked())
        return ExportType_Bmp;
    if (ui->radioTypeTxt->isChecked())
        return ExportType_Txt;
    return ExportType_Pdf;
}

EN_PageRangType DialogExportPage::GetPageRangeType() const
{
    if (ui->radioPageSelected->isChecked())
        return PageRangType_Selected;
    if (ui->radioPageInput->isChecked())
        return PageRangType_Input;
    return PageRangType_All;
}

QList<int> DialogExportPage::GetPageIndexToExport() const
{
    QList<int> positions;
    switch (GetPageRangeType()) {
    case PageRangType_Selected:
        // This is returned in the order given to SetSelectedPageIndex and is not checked against
        // totalPageCount.
        return selectedPositions;
    case PageRangType_Input: {
        // Parsing the typed text is left to FileRangeInfo. specified marks the range as typed, and
        // pageCount passes the total, which is 0 if SetTotalPageCount was never called.
        FileRangeInfo range;
        range.specified = true;
        range.pageCount = totalPageCount;
        range.rangeText = ui->lineEditPageInput->text();
        return range.GetSelectedPageIndex();
    }
    default:
        // A total of 3 yields {0, 1, 2}; a total of 0 or less yields an empty list.
        for (int i = 0; i < totalPageCount; ++i)
            positions << i;
        return positions;
    }
}
