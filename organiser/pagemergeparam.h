#ifndef PAGEMERGEPARAM_H
#define PAGEMERGEPARAM_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>

class FormMergeItem;
class OfdFileManageBase;
class OfdPageScene;

// Commands of the Page toolbar: 0 to 7 are the page organiser's own, 8 asks
// the document tab to save.
enum EN_PageMergeAction {
    PageMergeAction_Extract = 0,
    PageMergeAction_InsertFile = 1,
    PageMergeAction_RotateLeft = 2,
    PageMergeAction_RotateRight = 3,
    PageMergeAction_MoveFirst = 4,
    PageMergeAction_MoveUp = 5,
    PageMergeAction_MoveDown = 6,
    PageMergeAction_MoveLast = 7,
    PageMergeAction_Save = 8,
};

// One command of the Page toolbar.
class PageMergeAction
{
public:
    EN_PageMergeAction action = PageMergeAction_Extract;
};

// What the document tab hands the page organiser when it first shows it:
// the document as the tab opened it and the reading view's page scenes in
// display order, so that drawn annotations travel with the pages.
class OfdPageMergeInitView
{
public:
    QString fileName;
    QByteArray fileData;
    QSharedPointer<OfdFileManageBase> fileManage;
    // Left empty by the tab.
    QList<QString> extraFiles;
    QList<QSharedPointer<OfdPageScene> > pageScenes;
};

// Where pages inserted into the organiser go: after (1) or before (0) the
// thumbnail at anchor, a 0-based grid position; -1 names the last page.
class FileInsertInfo
{
public:
    int side = 1;
    int anchor = -1;
};

// Requests of the organiser's 10 ms queue.
enum EN_PageMessageType {
    PageMessageType_ShowVisible = 0,
    PageMessageType_AdjustSize = 1,
};

// One queued request: handled once delay milliseconds have passed since
// time.
class PageMessageInfo
{
public:
    int type = PageMessageType_ShowVisible;
    QDateTime time;
    int delay = 0;
};

// One page of the organiser: the document it comes from (file id, path,
// package bytes, the opened document and the page's scene), its index
// there and its position in the organiser.
class PageItemParam
{
public:
    // The page's index in the file it is named after: its index in the
    // package, unless the package holds it alone (a page dragged in with
    // annotations not yet saved).
    int PageInFile() const { return filePage >= 0 ? filePage : pageIndex; }

    int fileId = 0;
    QString fileName;
    QByteArray fileData;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdPageScene> scene;
    int pageIndex = 0;
    int mergeIndex = 0;
    int filePage = -1;
};

// Entries of a thumbnail's context menu.
enum EN_MenuActionType {
    MenuActionType_Copy = 0,
    MenuActionType_Cut = 1,
    MenuActionType_PasteAfter = 2,
    MenuActionType_PasteBefore = 3,
    MenuActionType_PasteReplace = 4,
    MenuActionType_Delete = 5,
};

// The entry chosen in a thumbnail's context menu and that thumbnail.
class PageMenuInfo
{
public:
    int action = MenuActionType_Copy;
    FormMergeItem* item = nullptr;
};

// The path of the last saved or exported file of the process; its folder is
// where save dialogs propose the next name. Set by every save.
extern QString _lastExportPagePath;
// The type (EN_ExportType) and kind of range (EN_PageRangType) of the last
// export from an organiser of the process: PDF and all pages at start.
extern int _lastExportType;
extern int _lastPageRangType;

#endif // PAGEMERGEPARAM_H
