/*
 * Implements the insert-pages dialog. It shows a table of files whose pages go into the organiser.
 * Each row holds the file's number, name, size and page count, plus a FormFilePageRange editor
 * given that file's FileRangeInfo. Further controls choose before or after, and the first, last or
 * a typed page. The files list is the source of truth: every add, move or remove changes it, and
 * ShowTableMergeFile rebuilds all rows from it, restoring the selection through selectedRow.
 * Confirm accepts unless some file with pages has a typed range that selects none. The caller then
 * reads GetFileInsertInfo and the shared range objects from GetFileRangeInfo.
 */
#include "organiser/dialogfilemerge.h"
#include "ui_dialogfilemerge.h"

#include "common/filerangeinfo.h"
#include "common/plaintext.h"
#include "common/qthelper.h"
#include "ofd/model/ofdhelper.h"
#include "organiser/formfilepagerange.h"
#include "organiser/pagesmergeviewbase.h"
#include "widgets/framelesshelper.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidgetItem>

namespace {
// GetFileInsertInfo and IsInsertAfter compare the combo box text against these strings, so the box
// must hold exactly them.
const QString _insertTypeABefore = QStringLiteral("之前");
const QString _insertTypeAfter = QStringLiteral("之后");
} // namespace

// ---- one file

bool TableMergeFileItem::SetFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    // path stores the absolute path, while the range keeps filePath as it was passed.
    path = info.absoluteFilePath();
    size = info.exists() ? info.size() : 0;
    const QByteArray bytes = QtHelper::FileReadAllByte(filePath);
    // An empty read counts as size 0 and 0 pages, even when the file exists.
    if (bytes.isEmpty())
        size = 0;
    // The page count comes from parsing the bytes. The range keeps those bytes together with the
    // path and page count.
    pageCount = bytes.isEmpty() ? 0 : OfdHelper::GetOfdFileCount(bytes, 0);
    range = QSharedPointer<FileRangeInfo>::create();
    range->filePath = filePath;
    range->fileData = bytes;
    range->pageCount = pageCount;
    // This always returns true, even for an unreadable file, whose failure shows only as 0 pages.
    return true;
}

QString TableMergeFileItem::GetShortFileName() const
{
    return QtHelper::GetFileName(path);
}

QString TableMergeFileItem::FileSizeText(qint64 bytes)
{
    // For example, 1,050,000 bytes: 1,050,000 / 1,048,576 = 1, the remainder 1,424 / 1,024 = 1,
    // and 1,050,000 % 1,024 = 400, giving "1M 1K 400B".
    return QStringLiteral("%1M %2K %3B").arg(bytes / 1048576).arg((bytes % 1048576) / 1024).arg(bytes % 1024);
}

QString TableMergeFileItem::GetFileSizeDes() const
{
    return FileSizeText(size);
}

// ---- the dialog

DialogFileMerge::DialogFileMerge(QWidget* parent) : QDialog(parent), ui(new Ui::DialogFileMerge)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    FramelessHelper::MakeMovable(this, 35);

    QHeaderView* header = ui->tableWidget->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Column 0 (the row number) and column 4 (the range editor) fit their content; the others
    // stretch.
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    ui->tableWidget->verticalHeader()->setVisible(false);
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->setShowGrid(false);
    ui->comboBoxInsertType->clear();
    ui->comboBoxInsertType->addItem(_insertTypeABefore);
    ui->comboBoxInsertType->addItem(_insertTypeAfter);
    // After is the default side.
    ui->comboBoxInsertType->setCurrentText(_insertTypeAfter);

    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonOK, &QPushButton::clicked, this, &DialogFileMerge::Confirm);
    // The up button is MoveDownTableFile(false).
    connect(ui->pushButtonFileUp, &QPushButton::clicked, this, [this]() { MoveDownTableFile(false); });
    connect(ui->pushButtonFileDown, &QPushButton::clicked, this, [this]() { MoveDownTableFile(true); });
    connect(ui->pushButtonFileAdd, &QPushButton::clicked, this, &DialogFileMerge::AddFileFromDlg);
    connect(ui->pushButtonFileDel, &QPushButton::clicked, this, &DialogFileMerge::RemoveTableFileItem);
    connect(ui->tableWidget, &QTableWidget::itemSelectionChanged, this, &DialogFileMerge::OnTableFileSelectedChanged);
    // A page typed is the place chosen.
    connect(ui->lineEditPageNum, &QLineEdit::textEdited, ui->radioButtonSetting,
            [this] { ui->radioButtonSetting->setChecked(true); });
    // Enter in a field (the page to insert at, a file's pages) inserts: it
    // never closes as ✕ nor moves a file, which a button that came first
    // would do as the dialog's default.
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonOK->setDefault(true);
}

DialogFileMerge::~DialogFileMerge()
{
    delete ui;
}

void DialogFileMerge::Confirm()
{
    // Pages typed for a file that name none of its pages: said, and the
    // dialog stays for them to be typed again. (A file that has no pages
    // at all is named once the insert is tried.)
    QStringList names;
    // This is the first row with a bad range, so its editor can be focused after the message.
    int first = -1;
    for (int row = 0; row < files.size(); ++row) {
        const QSharedPointer<TableMergeFileItem>& file = files.at(row);
        const QSharedPointer<FileRangeInfo> range = file->GetRangeData();
        // Files with 0 pages are skipped. A range is checked only when specified, that is, typed.
        if (file->GetPageCount() > 0 && range->specified && range->GetSelectedPageIndex().isEmpty()) {
            names << file->GetShortFileName();
            if (first < 0)
                first = row;
        }
    }
    if (names.isEmpty()) {
        accept();
        return;
    }
    // self is checked after Ask, so the editor is reached only if the dialog still exists.
    const QPointer<DialogFileMerge> self(this);
    PlainText::Ask(this, QMessageBox::Information, QStringLiteral("错误"),
                   QStringLiteral("没有可插入的页面。") + QLatin1Char('\n') + names.join(QLatin1Char('\n')));
    if (!self.isNull() && GetRangeEditor(first) != nullptr)
        GetRangeEditor(first)->FocusRange();
}

void DialogFileMerge::SaveCurrentSelectedItem()
{
    const QList<QTableWidgetItem*> selected = ui->tableWidget->selectedItems();
    // With nothing selected this saves row 0, so after adding files the first row is selected.
    selectedRow = selected.isEmpty() ? 0 : selected.first()->row();
}

void DialogFileMerge::AddFiles(const QStringList& paths)
{
    SaveCurrentSelectedItem();
    // Every path becomes a row, including unreadable ones, which show 0 pages.
    for (const QString& path : paths) {
        auto file = QSharedPointer<TableMergeFileItem>::create();
        file->SetFile(path);
        files.append(file);
    }
    ShowTableMergeFile();
}

void DialogFileMerge::AddFileFromDlg()
{
    const QStringList paths = PagesMergeViewBase::ChooseOfdFiles();
    if (!paths.isEmpty())
        AddFiles(paths);
}

void DialogFileMerge::AddFileToTable(const QString& path)
{
    AddFiles(QStringList{path});
}

void DialogFileMerge::ShowTableMergeFile()
{
    // keep is read first because selectedRow is reset to -1 below. If keep is out of range,
    // selectedRow stays -1.
    const int keep = selectedRow;
    // Signals are blocked so that clearing rows does not fire OnTableFileSelectedChanged and
    // overwrite selectedRow mid-rebuild.
    const QSignalBlocker blocker(ui->tableWidget);
    ui->tableWidget->clearContents();
    ui->tableWidget->setRowCount(0);
    for (const QSharedPointer<TableMergeFileItem>& file : qAsConst(files))
        AddFileToTable(file);
    selectedRow = -1;
    if (keep >= 0 && keep < files.size())
        SetTableFileSelected(keep);
}

void DialogFileMerge::AddFileToTable(const QSharedPointer<TableMergeFileItem>& file)
{
    const int row = ui->tableWidget->rowCount();
    ui->tableWidget->insertRow(row);
    // Column 0 is the 1-based row number, which is renumbered on every rebuild.
    const QStringList texts = {QString::number(row + 1), file->GetShortFileName(), file->GetFileSizeDes(),
                               QString::number(file->GetPageCount())};
    for (int column = 0; column < texts.size(); ++column) {
        auto* cell = new QTableWidgetItem(texts.at(column));
        cell->setTextAlignment(Qt::AlignCenter);
        ui->tableWidget->setItem(row, column, cell);
    }
    // The editor is created without a parent; setCellWidget gives the table ownership of it.
    auto* editor = new FormFilePageRange();
    editor->SetData(file->GetRangeData());
    ui->tableWidget->setCellWidget(row, 4, editor);
}

void DialogFileMerge::SetTableFileSelected(int row)
{
    if (row < 0 || row >= ui->tableWidget->rowCount())
        return;
    selectedRow = row;
    {
        // selectRow would emit itemSelectionChanged. Blocking it keeps OnTableFileSelectedChanged
        // from calling back in.
        const QSignalBlocker blocker(ui->tableWidget);
        ui->tableWidget->selectRow(row);
    }
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r) {
        // Only columns 0 to 3 hold items, which are painted by hand: blue with white text for the
        // chosen row. Column 4 is the editor widget.
        for (int column = 0; column < 4; ++column) {
            QTableWidgetItem* cell = ui->tableWidget->item(r, column);
            if (cell == nullptr)
                continue;
            cell->setBackground(r == row ? QColor(0, 120, 215) : QColor(Qt::white));
            cell->setForeground(r == row ? QColor(Qt::white) : QColor(Qt::black));
        }
    }
    ui->tableWidget->setFocus();
}

void DialogFileMerge::OnTableFileSelectedChanged()
{
    const QList<QTableWidgetItem*> selected = ui->tableWidget->selectedItems();
    // This is -1 when nothing is selected. SetTableFileSelected then returns early, leaving
    // selectedRow at -1.
    const int row = selected.isEmpty() ? -1 : selected.first()->row();
    if (row != selectedRow) {
        selectedRow = row;
        SetTableFileSelected(row);
    }
}

void DialogFileMerge::MoveDownTableFile(bool down)
{
    ui->tableWidget->setFocus();
    // A move needs two files and a valid selection. Moving row 0 up or the last row down stops at
    // the next check.
    if (files.size() < 2 || selectedRow < 0 || selectedRow >= files.size())
        return;
    const int other = down ? selectedRow + 1 : selectedRow - 1;
    if (other < 0 || other >= files.size())
        return;
    // The selection follows the moved file: with row 1 selected, moving down swaps rows 1 and 2
    // and sets selectedRow to 2, which the rebuild reselects.
    files.swapItemsAt(selectedRow, other);
    selectedRow = other;
    ShowTableMergeFile();
}

void DialogFileMerge::RemoveTableFileItem()
{
    if (selectedRow < 0 || selectedRow >= files.size())
        return;
    files.removeAt(selectedRow);
    // After a removal the first row is selected, or none if the list is now empty, because
    // ShowTableMergeFile skips an out-of-range row.
    selectedRow = 0;
    ShowTableMergeFile();
    ui->tableWidget->setFocus();
}

void DialogFileMerge::SetCurrentPageIndex(int index)
{
    // Negative indexes clamp to 0, and index 4 shows "5".
    currentPageIndex = qMax(0, index);
    ui->lineEditPageNum->setText(QString::number(currentPageIndex + 1));
}

void DialogFileMerge::SetInsertPlace(int place, bool before, const QString& pageText)
{
    ui->comboBoxInsertType->setCurrentText(before ? _insertTypeABefore : _insertTypeAfter);
    if (place == 0)
        ui->radioButtonFirst->setChecked(true);
    else if (place == 1)
        ui->radioButtonLast->setChecked(true);
    else {
        ui->radioButtonSetting->setChecked(true);
        // A null pageText leaves the field as it is, while an empty one clears it.
        if (!pageText.isNull())
            ui->lineEditPageNum->setText(pageText);
    }
}

QString DialogFileMerge::GetPageNumText() const
{
    return ui->lineEditPageNum->text();
}

bool DialogFileMerge::IsInsertAfter() const
{
    return ui->comboBoxInsertType->currentText() == _insertTypeAfter;
}

bool DialogFileMerge::IsSpecifiedPageChecked() const
{
    return ui->radioButtonSetting->isChecked();
}

QSharedPointer<FileInsertInfo> DialogFileMerge::GetFileInsertInfo() const
{
    auto info = QSharedPointer<FileInsertInfo>::create();
    // side is 0 for before and 1 for after.
    info->side = ui->comboBoxInsertType->currentText() == _insertTypeABefore ? 0 : 1;
    // anchor is 0 for the first page and -1 for the last. Otherwise it is the typed 1-based page
    // minus one, so typing 3 gives 2.
    if (ui->radioButtonFirst->isChecked())
        info->anchor = 0;
    else if (ui->radioButtonLast->isChecked())
        info->anchor = -1;
    else
        info->anchor = ui->lineEditPageNum->text().trimmed().toInt() - 1;
    return info;
}

QList<QSharedPointer<FileRangeInfo> > DialogFileMerge::GetFileRangeInfo() const
{
    QList<QSharedPointer<FileRangeInfo> > ranges;
    // The ranges follow the table's current row order.
    for (const QSharedPointer<TableMergeFileItem>& file : files)
        ranges.append(file->GetRangeData());
    return ranges;
}

QString DialogFileMerge::GetCellText(int row, int column) const
{
    const QTableWidgetItem* cell = ui->tableWidget->item(row, column);
    return cell == nullptr ? QString() : cell->text();
}

FormFilePageRange* DialogFileMerge::GetRangeEditor(int row) const
{
    // This returns null when the row has no FormFilePageRange, including when the row is out of
    // range.
    return qobject_cast<FormFilePageRange*>(ui->tableWidget->cellWidget(row, 4));
}
