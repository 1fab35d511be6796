#ifndef PDFREADWIDGET_H
#define PDFREADWIDGET_H

#include "platform/pdfium/qpdfium.h"

#include <QList>
#include <QMainWindow>
#include <QScopedPointer>
#include <QSizeF>

namespace Ui {
class PdfReadWidget;
}
class ImageItemDelegate;
class ImageItemModel;
class PdfImageListView;
class PdfViewFile;
class PdfViewMain;
class QAbstractButton;
class QPropertyAnimation;
class QTreeWidgetItem;

// The tab of one PDF file: a ribbon (File and Home), a left bar with the
// outline and the page list. Read-only: the PDF is never written. File
// actions go to the shell as codes (signalAction); the page being read
// (PdfImageListView::readingRow) is reported through signalPageCode.
class PdfReadWidget : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(int dirwidth READ dirWidth WRITE setDirWidgetWidth)
public:
    static const int DirOpenWidth = 300;
    static const int DirClosedWidth = 40;
    static const int DirAnimationMs = 300;

    explicit PdfReadWidget(QWidget* parent = nullptr);
    ~PdfReadWidget() override;

    // False, with an empty tab, when the file does not load; why, when
    // given, receives the cause in the user's words.
    bool openPdfFile(const QString& path, QString* why = nullptr);
    QString getPdfFileName() const;
    // " name ", the complete base name cut to 30 characters and "...".
    QString GetFileShowName() const;
    static QString ShowNameFor(const QString& path);
    int GetTotalPageCount() const;
    // 0-based; -1 before any page was painted.
    int GetCurShowPageIndex() const;
    // Below 0: the first page at the top; at or past the end: the last
    // page at the bottom; otherwise that page at the top.
    void scrollToPage(int index);
    // The page list takes the keys (after a page number was typed elsewhere).
    void focusPages();

    // Zoom that fits the width (height) of the page shown at the middle
    // (the first before any was shown) into the page list, held to the
    // zooms pages are drawn at (a page too wide to fit at the smallest does
    // not fit); 1 when the document has no page size.
    double getScaleFitWidth() const;
    double getScaleFitHeight() const;
    double getScaleFitSize() const;
    void setFullScreen(bool full);
    bool isFullScreenShown() const;
    // Whether some page has text; shows the conversion button when none has.
    bool IsHaveText();
    // Asks for a target and writes the tab's PDF there as an image-only OFD;
    // false when cancelled or failed (the user has been told why).
    bool Pdf2Ofd();
    void updateScaledControl(double scale);

    int dirWidth() const { return dirwidth; }
    void setDirWidgetWidth(int width);

    PdfImageListView* pageList() const;
    ImageItemDelegate* pageDelegate() const { return delegate; }
    ImageItemModel* pageModel() const { return model; }
    PdfViewMain* viewMain() const { return mainBar; }
    PdfViewFile* viewFile() const { return fileBar; }
    QPdfium* pdfium() const { return document.data(); }
    QWidget* leftBar() const;
    class QTreeWidget* outlineTree() const;

signals:
    void signalPdfFileName(QString name);
    void signalGetDirectory(QList<QPdfium::PdfDirectory> directorylst);
    void signalAction(int action);
    void signalPageCode(int curpage, int totalpage);

public slots:
    void onChangedImagePage(int curpage, int totalpage);
    void onExplainFunClicked(QAbstractButton* btn);
    void onGetDirectory(const QList<QPdfium::PdfDirectory>& directory);
    void onItemClicked(QTreeWidgetItem* item, int column);
    void onDirectorybtnClicked(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initDirectoryTree(const QList<QPdfium::PdfDirectory>& directory);
    void addDirectoryItems(const QList<QPdfium::PdfDirectory>& entries, QTreeWidgetItem* parent);
    void connectToolbars();
    // The size of the page the fits are for.
    QSizeF fitPageSize() const;

    Ui::PdfReadWidget* ui;
    int dirwidth = DirOpenWidth;
    QPropertyAnimation* dirAnimation = nullptr;
    QScopedPointer<QPdfium> document;
    ImageItemModel* model = nullptr;
    ImageItemDelegate* delegate = nullptr;
    int curPage = 0;
    int totalPage = 0;
    PdfViewFile* fileBar = nullptr;
    PdfViewMain* mainBar = nullptr;
    bool fullScreen = false;
};

#endif // PDFREADWIDGET_H
