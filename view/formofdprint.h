#ifndef FORMOFDPRINT_H
#define FORMOFDPRINT_H

#include "view/pagecolumnrows.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace Ui {
class FormOfdPrint;
}

class FormOfdPage;
class OfdFileManageBase;
class OfdPageScene;
class QMouseEvent;
class QPainter;
class QPrinter;

// The printer last printed to in this run of the program; the next print
// dialog preselects it while it is still installed.
extern QString _printerName;

// The modal print dialog of a document tab: printer, page range, copies,
// collation and page numbers on the left, a preview of every page on the
// right. The preview pages show the reading view's own scenes, so what is
// printed is what the reading view shows; pages are built when they first
// scroll into view, or when they are printed. The preview column has its
// full height from the start, but page widgets and numbers exist only for
// the rows within a viewport of the visible part.
//
// Use (the document tab, after its permission check):
//   FormOfdPrint dialog(tab);
//   dialog.SetOfdView(scenes);   // the reading view's page scenes, in order
//   dialog.Init();
//   dialog.exec();
// "打印" prints and leaves the dialog open; "取消" closes it.
class FormOfdPrint : public QDialog
{
    Q_OBJECT
public:
    explicit FormOfdPrint(QWidget* parent = nullptr);
    ~FormOfdPrint() override;

    void SetOfdView(QList<QSharedPointer<OfdPageScene> >& scenes);
    // Builds the preview (the first four pages at once) and fills the
    // controls; call once, after SetOfdView.
    void Init();

    // Prints with the current settings. Without a printer, or with nothing
    // to print, no job starts. A page of a document that limits its copies
    // is printed at most that many times per document object (a tab's
    // document until it is closed or saved, a save reading the file back),
    // over every print of every dialog: more copies than are left print nothing
    // (the user is told how many are left). Very many copies are printed
    // only when the user agrees. A printer that cannot start the job, or
    // whose queue refuses it, is reported. A job goes out as lp sends it:
    // with the user's settings for the queue (QueueSettings), drawn in
    // colour unless the user chose grey there, the queue's own defaults left
    // to the print system; each page is drawn once: the print system makes
    // the copies. A long print shows its progress
    // with 取消, which stops it before anything reaches the printer (or
    // says that the job has gone); input given meanwhile is never applied
    // once the print is through.
    void PrintOfd();
    // Prints into this PDF file instead of the chosen printer (tools, and
    // tests where no print service runs); empty prints to the printer.
    void SetOutputFileName(const QString& path) { outputFileName = path; }

    // The 0-based preview positions the range controls choose (value 0 each).
    void GetPageToPrint(QHash<int, int>& pages);

    void ShowPrintType(bool collate);
    void ShowCurPageIndex(int position);
    void ShowPageNum(bool show);

    // The visible part of the preview in content coordinates.
    QRect GetPageViewPort() const;
    // The preview pages the visible band reaches.
    QList<FormOfdPage*> GetSortShowPage() const;

    // Preview rows: one per scene.
    int GetPreviewCount() const { return rows.rows.size(); }
    // The preview page of that row; null while the row is far from view.
    FormOfdPage* GetPreviewPage(int position) const;
    // Where that row's page sits in the preview's content; empty out of
    // range.
    QRect GetPreviewRect(int position) const;
    // Scrolls the preview so that the row's page is in view and returns it;
    // null out of range.
    FormOfdPage* ShowPreviewPage(int position);
    // The preview pages that exist now (near the view), in order.
    QList<FormOfdPage*> GetPreviewPages() const;
    // True once the row's page was built for the preview or for printing.
    bool IsPreviewShown(int position) const;
    FormOfdPage* GetSelectedPage() const { return GetPreviewPage(selectedPosition); }
    // The selected row; -1 without pages.
    int GetSelectedPosition() const { return selectedPosition; }

    // More copies than this are printed only after the user agreed.
    static const int LargeCopyCount = 100;

    // The names of the installed printers, as the printer box lists them.
    using PrinterList = std::function<QStringList()>;
    // Where the dialogs made from now on take the installed printers from
    // (tests stand in for a machine's printers with it); null: the print
    // system's list.
    static void SetPrinterList(const PrinterList& list);
    // Whether the named printer's queue takes jobs now (a queue can be set
    // to refuse them); tests stand in for the print system with it. Null:
    // the print system's answer, yes when it does not know the printer.
    using QueueCheck = std::function<bool(const QString& printer)>;
    static void SetQueueCheck(const QueueCheck& check);

public slots:
    void VerticalScrollBarValueChanged(int value);
    void OnShowSelectFlag(FormOfdPage* page, QMouseEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Rows = PageColumnRows<FormOfdPage>;

    void CreateOfdView();
    // Gives widgets to the rows near the view, drops those of rows further.
    void SyncRows();
    // A preview page for the row, shown in the column when asked.
    FormOfdPage* MakePage(int position, bool show);
    void MakeRowWidgets(int position);
    void DropRowWidgets(Rows::Row& row);
    // Builds and shows the row's page, with or without a widget.
    void ShowRowReal(int position);
    void InitPrinters();
    // A page to print whose document limits its copies: the document, the
    // page's index in it and the limit.
    struct LimitedPage
    {
        QSharedPointer<OfdFileManageBase> document;
        int pageIndex;
        int limit;
    };
    // The limited pages among these rows, in the order of the hash.
    QList<LimitedPage> LimitedPages(const QHash<int, int>& pages) const;
    // The number of copies to print after the documents' limits and the user
    // had their say; 0 prints nothing.
    int CopiesToPrint(const QList<LimitedPage>& limited);
    // Counts the copies of these pages against their documents' limits.
    static void CountPrinted(const QList<LimitedPage>& limited, int copies);
    bool PrintPage(QPrinter& printer, QPainter& painter, int position, bool first);
    void ShowDuePages();

    Ui::FormOfdPrint* ui;
    QList<QSharedPointer<OfdPageScene> > pageScenes;
    Rows rows;
    // Per row: the page was shown (built) for the preview or for printing.
    QVector<bool> shownRows;
    int selectedPosition = -1;
    bool pageNumbers = false;
    QString outputFileName;
};

#endif // FORMOFDPRINT_H
