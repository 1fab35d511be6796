#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "view/msginfo.h"
#include "view/ofdviewstatus.h"
#include "view/sliderratechanage.h"
#include "view/viewhost.h"
#include "view/wndbuttongroup.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QNetworkReply>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QTimer;

namespace Ui {
class MainWindow;
}

class FormFirstPage;
class FormOfdView;
class FormTextView;
class Pdf2ofd;
class PdfReadWidget;
class FramelessHelper;
class RirareOcr;
class SingleApplication;
class UrlDocumentTransfer;
class UrlTransferUi;
struct OcrOutputParam;
struct TZ_PostNetResult;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The page number in the bottom bar's page field, for OFD and PDF tabs
// alike: "12 / 40" and " 12 " give 12; digits past any page count give
// INT_MAX (the last page); anything else before the first "/" (letters
// after the digits, a sign, nothing) and 0 are no page number and give 0.
int ParsePageNum(const QString& text);

// The one top-level window: a frameless, maximised window whose tabs hold
// the start page (always first), the documents and text tabs, and a "+" tab
// (always last) that opens the file dialog. Every road to a document ends in
// OpenOfdFile. Below the tabs a bottom bar shows and drives the current
// document's page, zoom and page layout.
//
// Tabs are closed through one path that asks to save a modified document and
// never deletes a tab while a command of it is running: such a close waits
// for the 100 ms timer until the tab is idle.
class MainWindow : public QMainWindow, public ViewHost
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- opening (ViewHost)
    // path + empty bytes opens the file (recorded in the recent list once it
    // opened; a tab already showing it becomes current, is recorded again
    // and the result is false); bytes open a package named path without
    // touching the recent list. False when nothing was opened; the user has
    // been told why, and a file that did not open is not recorded.
    bool OpenOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                     FormOfdView* after) override;
    bool OpenSignedOfdFile(const QString& path, const QString& signedFrom, FormOfdView* after) override;
    bool OpenMadeOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                         FormOfdView* after) override;
    void OpenOfdFromDlg() override;
    void ShowOfdText(const QString& name, const QList<QString>& pageTexts, FormOfdView* after) override;
    void ShowOfdText(const QString& name, const QByteArray& package) override;
    void PostMessage(QSharedPointer<MsgInfo> msg) override;
    void PostCloseView(QWidget* view) override;
    // The window's timer runs while a message or a close waits.
    bool IsTimerRunning() const { return timerId != 0; }
    void UpdateTabName(FormOfdView* view) override;
    // Asks before a tab writes over a file another tab holds.
    bool MaySaveOver(FormOfdView* view, const QString& path) override;
    // The saved tab alone holds its file: another tab that held it closes
    // when it has no changes, else keeps them and lets go of the file.
    void DocumentSaved(FormOfdView* view) override;
    void SaveFile() override;
    void ShowFirstView() override;

    // A command-line or handed-over argument list {program, argument...},
    // each argument in order: a path or a "file:" URL opens the file; a
    // "tavro://" URL puts the window in URL mode and downloads its
    // document. Files that did not open are named, each with why, in one
    // message once all were tried. False when there is nothing to open or
    // nothing opened.
    bool PretreatOpenOfd(const QStringList& arguments);
    // Opens the files in order, each in a tab of its own (the open dialog,
    // a drop); those that did not open are named, each with why, in one
    // message at the end. False when none opened.
    bool OpenFiles(const QStringList& paths);
    // A later launch's arguments, as PretreatOpenOfd takes them: opened as
    // soon as the window is free (no long work, dialog or menu running in
    // it), in the order they came; until then they wait.
    void TakeHandover(const QStringList& arguments);
    // Later launches hand their arguments to this window, which comes up
    // for each.
    void ListenForLaunches(SingleApplication& channel);
    // Handed-over argument lists not yet opened.
    int WaitingHandovers() const { return handovers.size(); }
    // As the window is about to end: true when handed-over files are to
    // open in it. Besides those waiting, a launch the channel answered as
    // taken has ended as if its files opened: the event loop runs until its
    // arguments are here (none of them opens meanwhile), or it stays counted.
    // Later launches are no longer answered (each opens a window of its
    // own) unless the window stays.
    bool HandoversToCome();
    // Once the event loop has ended: true when handed-over files are to
    // come (HandoversToCome: they came between an accepted close and the
    // loop's end). The window is then to be shown and the loop run again for
    // them, as a window the user keeps: an end a URL transfer asked for is
    // dropped.
    bool KeepForHandovers();

    // Where a tab's document comes from, beyond its path and bytes.
    enum class DocumentOrigin {
        // The file at the path, or bytes given as they are (a download).
        Given,
        // Made here from another document (a converted PDF, an OCR
        // result): in no file of the user's, so unsaved until saved.
        Made,
        // A signed copy of the file at signedFrom (SetSignedFrom).
        SignedCopy,
    };
    bool OpenOfdFileInner(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                          FormOfdView* after, DocumentOrigin origin = DocumentOrigin::Given,
                          const QString& signedFrom = QString());
    // A PDF that does not load is refused (the user told); one without text
    // may become an image-only OFD when the user agrees; any other opens in a
    // PDF tab.
    bool DealPdfFile(const QString& path, const QByteArray& bytes);
    bool OpenPdfFileInner(const QString& path, const QByteArray& bytes);
    // The converter's loaded PDF as an OFD tab under the PDF's name with
    // ".ofd"; nothing is written to disk.
    bool OpenConvertedPdf(Pdf2ofd& converter);

    // ---- tabs
    bool ShowFileTab(const QString& fullPath);
    // The first tab whose document is the file at this path (read from it
    // or saved to it, by whatever path; a tab of bytes bearing its name is
    // not), or the PDF tab of it; -1 when none.
    int GetTabIndexByFileName(const QString& fullPath) const;
    // The document tabs other than view that hold the file at path.
    QList<FormOfdView*> OtherTabsOfFile(const FormOfdView* view, const QString& path) const;
    // -1 when the widget is no tab page.
    int GetTabWidgetIndex(QWidget* widget) const;
    FormOfdView* GetCurOfdView() const;
    FormTextView* GetCurTextView() const;
    PdfReadWidget* GetCurPdfView() const;
    FormFirstPage* GetFirstPage() const { return firstPage; }
    void UpdateRecentFileView();
    // A file opened from disk (full path) goes to the top of the recent
    // list, which is saved and shown (once a request to open files ends).
    void RecordOpenedFile(const QString& fullPath);
    // The tabs in order, start page and "+" included.
    int TabCount() const;
    QWidget* TabWidgetAt(int index) const;

    // ---- closing
    // Closes one tab by its kind, asking to save a modified document;
    // cancelled when the user chose "取消" or the tab is busy (its close is
    // then retried by the timer).
    void TryCloseWidget(int index, bool& cancelled);
    void CloseOfdFile(FormOfdView* view);

    // ---- bottom bar (the current tab's page, zoom and layout)
    void UpdateFormView();
    void ShowFromView(FormOfdView* view);
    void EnableOfdView(bool enable);
    // Greys the title strip's buttons that cannot act in the current tab.
    void EnableTitleStrip();
    void SetZoomBtn(FormOfdView* view);
    void SetPageShow(FormOfdView* view);
    void DealBtnClick(QPushButton* button);
    void OnPostMessage(QSharedPointer<MsgInfo> msg);
    // The bar's controls, in the bar's order (15), and its push buttons (12).
    QList<QWidget*> GetOfdViewWidget() const;
    QList<QPushButton*> GetOfdViewBtn() const;
    QLineEdit* PageNumEdit() const;
    QLineEdit* ScaleEdit() const;
    QScrollBar* ZoomScrollBar() const;

    // ---- window controls
    void DealWndSizeChange();

    // ---- URL documents ("tavro://" arguments, download and upload)
    // The URL transfers of this window; made on first use.
    UrlDocumentTransfer* UrlTransfer();
    // Replaces the transfer dialogs (tests); before the first transfer.
    void SetUrlTransferUi(QSharedPointer<UrlTransferUi> ui);
    // A tab holds the URL document: the one its "tavro://" argument opened
    // or a successor of it. Once none does, the window is an ordinary one.
    bool IsUrlMode() const override;
    // The tab holds the URL document (see IsUrlMode).
    bool IsUrlTab(const FormOfdView* view) const;
    // The process's exit code: the one a URL transfer ended the process
    // with, else normalCode.
    int ExitCode(int normalCode) const;
    // Closes the document tab at index on the next tick, as its close
    // button would.
    void CloseFirstWidget(int index);

    // ---- start page conversion and OCR commands
    bool OpenImageToOfdFromDlg();
    bool OpenPdfToOfdFromDlg();
    bool OpenOfdToOcrFromDlg();
    // The replies of an OCR run over the file; empty when it failed (the
    // user has been told) or the window went during the wait.
    QList<QSharedPointer<TZ_PostNetResult>> GetOcrResult(const QString& path);
    // Replaces the OCR client (tests); null makes a new one on next use.
    void SetOcrClient(QSharedPointer<RirareOcr> client);
    // How often and how many times an OCR run is polled.
    void SetOcrPoll(int intervalMs, int maxPolls);

public slots:
    void on_tabWidget_tabCloseRequested(int index);
    void on_tabBarNewFileClicked(int index);
    void on_tabBarCurrentChanged(int index);
    void ScrollToPageNum();
    void PageZoomScroll(int value);
    void onBtnMax();
    // A PDF tab's file actions: open, close the tab, start page.
    void onPdfAction(int type);
    void OnPostResult(QNetworkReply::NetworkError error, QSharedPointer<OcrOutputParam> output);

protected:
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One request to open files: failures while it runs are told together
    // when it ends; a request inside another adds to the outer one.
    class OpenRequest;
    // The request running (the outermost); null between requests.
    OpenRequest* openRequest = nullptr;
    // A file did not open: told with the request's others, or at once.
    void ReportOpenFailure(const QString& path, const QString& why);
    // Another document was refused: told once, when the request ends, or
    // at once.
    void ReportRefusal();
    // The window runs nothing a file opened now would land inside: no long
    // work, no modal dialog or menu, no command of a tab, no other open.
    bool IsFreeToOpen() const;
    // One command-line or handed-over argument (the program's path first):
    // PretreatOpenOfd's for each.
    bool OpenOneArgument(const QString& program, const QString& text);
    void RunHandovers();
    QList<QStringList> handovers;
    QPointer<SingleApplication> launchChannel;

    void SetupTabs();
    void ConnectTitleStrip();
    void SetBtnProperty();
    void SetSizeAdjust();
    void InsertTab(QWidget* page, int index, const QString& text);
    // Index for a new tab: after `after`'s tab, else just before "+".
    int InsertIndex(FormOfdView* after) const;
    void ConnectOfdView(FormOfdView* view);
    void RemoveTab(int index);
    // Asks about the tab's unsaved changes and saves them when the user
    // says so; nothing is closed. False when the tab must stay: "取消", a
    // save that did not happen, or a command of the tab still running (its
    // close is then retried by the timer).
    bool ConfirmClose(QWidget* page);
    bool ConfirmOfdClose(FormOfdView* view);
    bool ConfirmTextClose(FormTextView* view);
    // The bottom bar for a PDF tab: page navigation only.
    void EnablePdfView(PdfReadWidget* pdf);
    void ShowPdfPageCode(PdfReadWidget* pdf);
    void DealPdfBtnClick(PdfReadWidget* pdf, int type);
    void ScrollPdfToPageNum(PdfReadWidget* pdf);
    void RunDeferredCloses();
    void RunMessages();
    void ShowAbout();
    void PrintCurrent();
    // URL documents
    bool OpenUrlArgument(const QStringList& arguments);
    // A URL-mode window holds one document: true (the user told) when
    // another would open. A tab opening its own successor (`after`: its
    // signed copy, its OCR result) is not refused: it closes once that opened.
    bool RefusesAnotherDocument(FormOfdView* after);
    // The window holds documents, so it takes no URL document: true, the
    // user told (once for a whole open request, when it ends).
    bool RefusesUrlDocument();
    void TellRefusal();
    // The window holds a document that is not the URL document: one handed
    // over while a URL transfer ran.
    bool HoldsOtherDocuments() const;
    // Saves the tab: a tab of the URL document with an upload address
    // uploads, any other is written to its file. True once saved (sent).
    bool SaveView(FormOfdView* view);
    bool SaveAndUpload(FormOfdView* view);
    // The window holds the URL document no more (its tabs closed, or the
    // argument opened none): URL mode ends with its addresses.
    void ReleaseUrlDocument();
    void EndProcess(int exitCode);
    void CloseForExit();
    // Where a save of a document with an upload address is written before
    // it is sent: a file of the data folder, removed once sent or failed.
    static QString UploadCopyPath();
    void RemoveUploadCopy();
    // OCR results: written under the data folder's "temp" folder and opened.
    bool OpenOcrPackage(const QString& baseName, const QByteArray& bytes);
    // A page dragged over a tab's header: that tab comes to the front when
    // the drag rests on it for a moment, so the page can be dropped into
    // its organiser.
    void HoverTabWithPage(const QPoint& windowPos);
    // The files of a drop open once the drop is over, each in its tab,
    // before (when given) run first; what does not open, addresses of the
    // web among them, is named in one message. False when the drop holds no
    // file to open.
    bool OpenDrop(const QList<QUrl>& urls, const std::function<void()>& before);
    // The tab whose pages that window shows full screen; null for any other
    // window.
    QWidget* FullScreenTabOf(QWidget* window) const;
    // Pages shown full screen go back into their tabs, the current tab's
    // with the keyboard: the window is coming forward (a launch, a drop,
    // the user or a message brought it) and must not show a tab whose
    // pages stand behind it in a window of their own.
    void EndFullScreen();

    Ui::MainWindow* ui;
    QList<int> tabHistory;
    FormFirstPage* firstPage = nullptr;
    QList<QSharedPointer<MsgInfo>> messages;
    WndButtonGroup buttonGroup;
    SliderRateChanage zoomMapping;
    QList<QPointer<QWidget>> deferredCloses;
    FramelessHelper* frameless = nullptr;
    int timerId = 0;
    void WakeTimer();
    // False while the window itself moves the zoom slider.
    bool zoomSliderIsUser = true;
    // The page field as the window last wrote it (a tab's page code). The
    // field loses its focus when the tab changes, still holding the code of
    // the tab left: it goes to a page only when it holds something else.
    QString pageFieldShown;
    void SetPageField(const QString& text);
    static QString PageCode(int index, int count);
    QSharedPointer<UrlTransferUi> urlUi;
    UrlDocumentTransfer* urlTransfer = nullptr;
    // The tabs holding the URL document: the one its download or path
    // opened and the successors opened from them (its signed copy, its OCR
    // result). Only these upload their saves.
    QList<QPointer<FormOfdView>> urlTabs;
    // The tab OpenOfdFileInner made last.
    QPointer<FormOfdView> lastOpenedTab;
    // Set when a URL transfer ends the process; -1 otherwise.
    int urlExitCode = -1;
    QSharedPointer<RirareOcr> ocrClient;
    int ocrPollMs = 100;
    int ocrPollLimit = 6000;
    QTimer* tabHoverTimer = nullptr;
    int tabHoverIndex = -1;
};

#endif // MAINWINDOW_H
