#ifndef DIALOGEXPORTPAGE_H
#define DIALOGEXPORTPAGE_H

#include <QDialog>
#include <QList>
#include <QString>

namespace Ui {
class DialogExportPage;
}

class QRadioButton;

// What the organiser exports pages to.
enum EN_ExportType {
    ExportType_Pdf = 0,
    ExportType_Txt = 1,
    ExportType_Png = 2,
    ExportType_Jpg = 3,
    ExportType_Bmp = 4,
};

// Which pages: all, the selected ones, or a typed range.
enum EN_PageRangType {
    PageRangType_All = 0,
    PageRangType_Selected = 1,
    PageRangType_Input = 2,
};

// "png", "jpg" or "bmp" for the image types; empty otherwise.
QString GetImageExt(EN_ExportType type);

// "提取": the type and the pages of an export from the page organiser. The
// organiser presets the last choices and its selection and reads back the
// type and the 0-based grid positions to export.
class DialogExportPage : public QDialog
{
    Q_OBJECT
public:
    // No radio button is checked until the setters run.
    explicit DialogExportPage(QWidget* parent = nullptr);
    ~DialogExportPage() override;

    void SetExportType(EN_ExportType type);
    void SetPageRangType(EN_PageRangType type);
    void SetTotalPageCount(int count) { totalPageCount = count; }
    // Relabels "选中" with the positions (shown from 1).
    void SetSelectedPageIndex(const QList<int>& positions);

    // PDF when nothing is checked.
    EN_ExportType GetExportType() const;
    // All pages when nothing is checked.
    EN_PageRangType GetPageRangeType() const;
    // Sorted and distinct for a typed range; the selection in its order.
    QList<int> GetPageIndexToExport() const;

    // For tests: the controls a user sets.
    QRadioButton* GetByExportType(EN_ExportType type) const;
    QRadioButton* GetByPageRangeType(EN_PageRangType type) const;
    void SetPageInputText(const QString& text);
    QString GetSelectedLabel() const;

private:
    Ui::DialogExportPage* ui;
    int totalPageCount = 0;
    QList<int> selectedPositions;
};

#endif // DIALOGEXPORTPAGE_H
