#ifndef DIALOGFILEMERGE_H
#define DIALOGFILEMERGE_H

#include "organiser/pagemergeparam.h"

#include <QDialog>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace Ui {
class DialogFileMerge;
}

class FileRangeInfo;
class FormFilePageRange;

// One file of the insert-pages dialog: its range of pages (all pages until
// the user narrows it), size, page count and absolute path.
class TableMergeFileItem
{
public:
    // Reads the file; a file that is not an OFD package has 0 pages, an
    // unreadable one also size 0.
    bool SetFile(const QString& path);
    QString GetShortFileName() const;
    // "%1M %2K %3B".
    QString GetFileSizeDes() const;
    static QString FileSizeText(qint64 size);
    int GetPageCount() const { return pageCount; }
    QSharedPointer<FileRangeInfo> GetRangeData() const { return range; }
    QString GetPath() const { return path; }

private:
    QSharedPointer<FileRangeInfo> range;
    qint64 size = 0;
    int pageCount = 0;
    QString path;
};

// "插入页面": the files whose pages go into the organiser, each with its
// pages, and where they go.
class DialogFileMerge : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFileMerge(QWidget* parent = nullptr);
    ~DialogFileMerge() override;

    void AddFiles(const QStringList& paths);
    void AddFileFromDlg();
    void AddFileToTable(const QString& path);
    // The 0-based position shown (1-based) as "指定页".
    void SetCurrentPageIndex(int index);
    QSharedPointer<FileInsertInfo> GetFileInsertInfo() const;
    QList<QSharedPointer<FileRangeInfo> > GetFileRangeInfo() const;

    // For tests: the table's rows and editors, and the controls a user sets.
    int GetFileCount() const { return files.size(); }
    QString GetCellText(int row, int column) const;
    FormFilePageRange* GetRangeEditor(int row) const;
    int GetSelectedRow() const { return selectedRow; }
    void SetTableFileSelected(int row);
    void MoveDownTableFile(bool down);
    void RemoveTableFileItem();
    // 0 first page, 1 last page, 2 the page typed.
    void SetInsertPlace(int place, bool before, const QString& pageText = QString());
    QString GetPageNumText() const;
    bool IsInsertAfter() const;
    bool IsSpecifiedPageChecked() const;

private:
    // 确定: accepted unless a file's typed pages name none of its pages,
    // which is said, the dialog left open.
    void Confirm();
    void SaveCurrentSelectedItem();
    void ShowTableMergeFile();
    void AddFileToTable(const QSharedPointer<TableMergeFileItem>& file);
    void OnTableFileSelectedChanged();

    Ui::DialogFileMerge* ui;
    int currentPageIndex = 0;
    int selectedRow = -1;
    QList<QSharedPointer<TableMergeFileItem> > files;
};

#endif // DIALOGFILEMERGE_H
