#ifndef FORMOFDVIEW_H
#define FORMOFDVIEW_H

#include "organiser/pagemergeparam.h"
#include "view/maintoolbaraction.h"
#include "view/ofdviewstatus.h"
#include "view/wndbuttongroup.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QPointer>
#include <QWidget>

namespace Ui {
class FormOfdView;
}

class FormAnnot;
class FormOfdAttachment;
class FormOfdCustomtag;
class FormOfdOutline;
class FormOfdPageLayer;
class FormOfdThumbnail;
class FormPageManage;
class FormPermissions;
class OfdAnnotOpers;
class OfdFileManageBase;
class OfdFileManageInfoGroup;
class OfdFileReader;
class OfdOuline_Action;
class OfdOuline_ActionEventGoto;
class OfdOutlineElem;
class OfdPageId;
class OfdPageScene;
class OfdViewAnnot;
class OfdViewBase;
class OfdViewConvert;
class OfdViewFile;
class OfdViewMain;
class OfdViewPage;
class OfdViewSign;
class FormSealSelect;
class OfdXmlCustomTagItem;
class OfdXmlPermissions;
class PagesMergeViewBase;
class QPushButton;
class QSplitter;
class ViewHost;

// The side panels of a document tab; the value rides on each left-bar
// button and panel as the property LeftBarTypeName.
enum EN_LeftBarType {
    LeftBarType_None = 0,
    LeftBarType_Thumbnail = 1,
    LeftBarType_Outline = 2,
    LeftBarType_CustomTag = 3,
    LeftBarType_PageLayer = 4,
    LeftBarType_Attachment = 5,
    LeftBarType_Annotation = 6,
    LeftBarType_Permissions = 7,
};

extern const QByteArray LeftBarTypeName;
extern const QString LeftBarGroupName;

// A tab caption for the file at path: its name without the last extension,
// cut to 30 characters and "..." when longer, "*" when modified, one blank
// before and after.
QString GetFileShowName(const QString& path, bool modified);

// The widget of one document tab: the parsed document, the toolbar pages,
// a left bar of side panels made on first use, and a page area showing the
// reading view or, on the Page tab with edit permission, the page organiser.
//
// Creation (the main window): construct, SetOfdFileType, SetMainWnd, Init,
// then OpenOfdFile(path), or SetOfdFileName and OpenOfdFile(reader).
// Commands may turn the event loop (OCR, text waits, dialogs): while
// IsBusy() the tab must not be deleted; close it later.
class FormOfdView : public QWidget
{
    Q_OBJECT
public:
    explicit FormOfdView(QWidget* parent = nullptr);
    ~FormOfdView() override;

    // ---- creation and opening
    void Init();
    void SetTopTab();
    void SetLeftBar();
    // The main window the tab reports to; without one the registered
    // ViewHost, if any.
    void SetMainWnd(ViewHost* host) { mainWnd = host; }
    // Also the view state's; set before Init.
    void SetOfdFileType(EN_OfdFileType type);
    EN_OfdFileType GetOfdFileType() const { return fileType; }
    void SetOfdFileName(const QString& path) { openedPath = path; }
    // False when the file is missing, unreadable or no package: why, when
    // given, receives the cause (OfdOpenProblem), else the user is told the
    // file and the cause.
    bool OpenOfdFile(const QString& path, QString* why = nullptr);
    // A document that parses badly still gives a tab with what was read;
    // one without any page (no OFD.xml, no document, no page listed) is
    // refused the same way, the cause named.
    bool OpenOfdFile(QSharedPointer<OfdFileReader> reader, QString* why = nullptr);
    void AddToFileMangeGroup(QSharedPointer<OfdFileManageBase> document);
    // The file just saved at path is the tab's document from now on: it is
    // read back, so that verification, seals, lists and every name come
    // from what was written; the reader stays on the same page and place at
    // the same zoom, with its panels and the seals placed for signing.
    // A file that does not read back leaves the document shown as it was;
    // a reading view that is busy takes the file once it is idle.
    void ShowSavedFile(const QString& path);
    // Another tab was saved over this tab's file while this one holds
    // changes: it keeps them but holds that file no longer, and its next
    // save asks where to.
    void LetGoOfFile();

    // ---- left bar
    void ShowLeftBar(EN_LeftBarType type);
    // Collapses the bar to its button column, remembering the panel width.
    void HideLeftBar();
    // Splitter sizes keep their total; nothing before the splitter is laid out.
    void ResizeLeftbarWidth(int width);
    void ResizeThumbnail();
    // The panel of that type; null before its first show.
    QObject* GetLeftBarObj(EN_LeftBarType type) const;
    void DealLeftBarBtnClick(QPushButton* button);
    void ShowThumbImage();
    void ShowOutline();
    void ShowCustomTag();
    void ShowPageLayer();
    void ShowAttachment();
    void ShowAnnotation();
    void ShowPermissions();
    QWidget* CreateFormOfdThumbnail();
    QWidget* CreateFormOfdOutline();
    QWidget* CreateFormOfdCustomtag();
    QWidget* CreateFormOfdPageLayer();
    QWidget* CreateFormOfdAttachment();
    QWidget* CreateFormAnnot();
    QWidget* CreateFormPermissions();
    // The thumbnail panel's close button.
    void OnThumbnailClickClose(FormOfdThumbnail* panel);
    // The reading view rebuilt its pages: the thumbnails show the new scenes.
    void OnPageViewChanged(FormPageManage* sender);
    // The thumbnail panel frames the page the reading view shows.
    void FollowReadingPage();
    // The panel shown; LeftBarType_None while collapsed.
    EN_LeftBarType GetShownLeftBar() const { return shownPanel; }
    int GetLeftWidth() const { return leftWidth; }

    // ---- toolbar tabs, page-edit view and full screen
    // Applies the document's permissions to the page that became current
    // and switches between the reading view and the page organiser.
    void OnTabViewChange(OfdViewBase* page);
    void ShowPagesMergeView();
    // Leaving the organiser rebuilds the reading view from its pages.
    void ShowOfdPageView();
    void OnFileMangeChange();
    QSharedPointer<OfdPageMergeInitView> CreateMergeInitView();
    void ShowOfdFullScreen(bool on);

    FormPageManage* GetPageManage() const { return pageManage; }
    PagesMergeViewBase* GetPagesMerge() const { return pagesMerge; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage; }
    QSharedPointer<OfdFileManageInfoGroup> GetFileManageGroup() const { return fileManageGroup; }
    // File, Home, Convert, Annotation, Page, Security; empty before Init.
    QList<OfdViewBase*> GetToolbarPages() const { return viewPages; }

    // ---- queries
    QSharedPointer<OfdViewStatus> GetOfdViewStatus() const { return viewStatus; }
    // The path the document was opened from.
    QString GetOfdFileName() const { return openedPath; }
    // The path of the last successful save; empty before one.
    QString GetSavePath() const { return savePath; }
    // The file that holds the tab's document: where it was last saved, else
    // the file it was opened from; empty for a document that came as bytes
    // (a converted PDF, an OCR result, a download) and was never saved.
    QString GetDocumentFilePath() const;
    // That file holds the document as the tab shows it: there is one, and
    // nothing changed since it was opened or saved.
    bool IsDocumentInFile() const;
    // The tab holds a signed copy (kept in the data folder) of the user's
    // file at path: its first save proposes that file's folder. Until the
    // user saves it, the copy counts as unsaved (closing it asks); a save
    // still writes it byte for byte, its signatures intact.
    void SetSignedFrom(const QString& path);
    // The tab's document was made here from another one (a converted PDF,
    // an OCR result) and is in no file of the user's: it counts as unsaved,
    // so closing it asks, until it is saved.
    void SetMadeHere();
    // The user's own file behind the tab: where it was last saved, else the
    // file it is a signed copy of, else the file it was opened from.
    QString GetUserFilePath() const;
    bool IsFileModify() const;
    // True while the page organiser is in front of the reading view.
    bool IsPagesMergeShown() const;
    // The pages of the reading view, or of the organiser while it is in
    // front; 0 without a reading view.
    int GetTotalPageCount() const;
    int GetCurShowPageIndex() const;
    // GetFileShowName of the save path (else the opened path), " 双层: "
    // before it for a double-layer OCR result.
    QString GetTabShowFileName() const;
    // The save path when there is one; otherwise asks (empty when cancelled).
    QString GetSaveFileName();
    // A command, dialog or wait of this tab is running: deleting the tab now
    // would pull it from under that command. A close is refused meanwhile.
    bool IsBusy() const { return busyDepth > 0; }

    // ---- commands of the toolbar pages
    void DealViewFileAction(QSharedPointer<MainToolbarAction> action);
    bool OnOpenFile();
    bool OnSaveFile();
    // Always asks for the path, also when the tab has been saved before.
    bool OnSaveAsFile();
    void OnCloseFile();
    void OnRecentOpenFile();
    void OnNewFile() {}
    void OnFileProperty() {}
    // Full screen here, everything else in the reading view; then every
    // toolbar page mirrors the view state.
    void DealViewMainAction(QSharedPointer<MainToolbarAction> action);
    void DealViewConvertAction(QSharedPointer<MainToolbarAction> action);
    void DealViewPageAction(QSharedPointer<PageMergeAction> action);
    void DealViewSignAction(QSharedPointer<MainToolbarAction> action);
    void RemoveSelectedAnnot();
    void DealOfdViewTypeChange(EN_OfdViewType oldType, EN_OfdViewType newType);
    void UpdateFormView();
    // Asks the main window to refresh its bottom bar from this tab.
    void UpdateMainWnd(QSharedPointer<MainToolbarAction> action);

    // ---- files and printing
    // Through the page organiser once it exists, else the reading view. On
    // success the path becomes the save path and the title is refreshed.
    bool SaveFile();
    // The same without a dialog, for a document that came by URL. declined
    // (when given) tells a save the user turned down at a question, or was
    // told there is nothing to save, from one that failed; either way
    // nothing was written.
    bool SaveAndUploadFile(const QString& path, bool* declined = nullptr);
    void ConvertToPdf();
    void ConvertToText();
    void ConvertToBmp();
    void ConvertToPng();
    void ConvertToJpg();
    void ConvertToGif();
    void ConvertToTiff();
    void ConvertToSvg();
    // Empty when cancelled or without a reading view.
    QString GetImageSaveFile(const QString& extension);
    void TryConvertToImage(const QString& extension);
    void PrintFile();
    // The seal dialog, made on first use and kept for the tab.
    void OnAddSeal();
    // The seal dialog closed: when accepted, its seals go on the pages.
    void OnSealSelectClose(FormSealSelect* dialog, bool accepted);
    // The seal dialog's search for where keyword seals would go.
    void SearchTextOfSeal(QObject* dialog, const QString& keyword);

    // ---- side panel events
    void OnThumbnailSelectPage(QObject* panel, QSharedPointer<OfdPageScene> pageScene);
    // Runs the Goto reactions of an outline entry's action, in order.
    void EventOutlineAction(QObject* panel, QSharedPointer<OfdOutlineElem> entry,
                            QSharedPointer<OfdOuline_Action> action);
    void DealGotoEvent(QSharedPointer<OfdOutlineElem> entry, OfdOuline_Action* action,
                       OfdOuline_ActionEventGoto* gotoEvent);
    // Zooms when the destination names another rate, then brings the page's
    // Top (millimetres) to the top of the view.
    void DealGotoEvent_XYZ(QSharedPointer<OfdOutlineElem> entry, OfdOuline_Action* action,
                           OfdOuline_ActionEventGoto* gotoEvent);
    // Highlights the objects of a custom tag and everything below it.
    void EventShowCustomtagNode(QObject* panel, QSharedPointer<OfdFileManageBase> document,
                                QSharedPointer<OfdXmlCustomTagItem> tag);
    void OnAnnotChanged(FormPageManage* sender, QSharedPointer<OfdPageId> pageId);

signals:
    // The File page's close: the main window closes the tab.
    void signalCloseFile(FormOfdView* formOfdView);
    // The modified flag changed: the main window refreshes the title.
    void SignalFileModifyStat(FormOfdView* sender);

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Counts a running command; safe when the tab goes meanwhile.
    class BusyScope;

    ViewHost* Host() const;
    // False; the cause goes to why, else to the user with the file's name.
    static bool Refuse(const QString& path, const QString& problem, QString* why);
    // The document's permissions, the defaults when it has none.
    QSharedPointer<OfdXmlPermissions> Permissions() const;
    void TogglePanel(EN_LeftBarType type);
    QWidget* CreatePanel(EN_LeftBarType type);
    // Every panel's close collapses the bar.
    template <class Panel>
    void ConnectClose(Panel* panel);
    // Asks for the path when told to or when the tab has none yet.
    bool SaveToChosenPath(bool alwaysAsk);
    // Writes the tab to path through the organiser or the reading view;
    // the tab's document and names stay as they were.
    bool SaveToPath(const QString& path, bool* declined = nullptr);
    // A save goes through the organiser: it exists and the document changed.
    bool SavesThroughOrganiser() const;
    // That organiser holds no page: true, the user told, before anybody is
    // asked for a name or a destination.
    bool TellsNothingToSave();
    // Null when the package has no page to show.
    QSharedPointer<OfdFileManageBase> ReadDocument(QSharedPointer<OfdFileReader> reader) const;
    // The side panels that exist are made again from the document.
    void RemakePanels();
    QString AskSaveFileName();
    // The package bytes as read while the document was never changed; empty
    // once it was (a save then goes through the merge engine).
    QByteArray UnchangedPackage() const;
    // A save dialog for an export; the suffix is appended unless the name
    // ends in it (case-sensitive). Empty when cancelled or without pages.
    QString AskExportFileName(const QString& caption, const QString& filter, const QString& suffix);

    Ui::FormOfdView* ui;
    int startTimerId = 0;
    int leftWidth = 0;
    QSplitter* splitter = nullptr;
    EN_OfdFileType fileType = OfdFileType_Ofd;
    ViewHost* mainWnd = nullptr;
    QString savePath;
    QString signedFromPath;
    QSharedPointer<OfdAnnotOpers> annotOpers;
    QList<OfdViewBase*> viewPages;
    OfdViewFile* viewFile = nullptr;
    OfdViewMain* viewMain = nullptr;
    OfdViewConvert* viewConvert = nullptr;
    OfdViewAnnot* viewAnnot = nullptr;
    OfdViewPage* viewPage = nullptr;
    OfdViewSign* viewSign = nullptr;
    QPointer<FormSealSelect> sealSelect;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdFileManageInfoGroup> fileManageGroup;
    FormPageManage* pageManage = nullptr;
    PagesMergeViewBase* pagesMerge = nullptr;
    QSharedPointer<OfdViewStatus> viewStatus;
    WndButtonGroup leftBarButtons;
    EN_LeftBarType shownPanel = LeftBarType_None;
    // Made on first show, children of the left bar's stack.
    FormOfdThumbnail* thumbnailPanel = nullptr;
    FormOfdOutline* outlinePanel = nullptr;
    FormOfdCustomtag* customTagPanel = nullptr;
    FormOfdPageLayer* pageLayerPanel = nullptr;
    FormOfdAttachment* attachmentPanel = nullptr;
    FormAnnot* annotPanel = nullptr;
    FormPermissions* permissionsPanel = nullptr;
    QString openedPath;
    // The document was read from the file at openedPath, not given as bytes.
    bool openedFromFile = false;
    int busyDepth = 0;
    bool resizingThumbnail = false;
    bool thumbnailResizePending = false;
};

#endif // FORMOFDVIEW_H
