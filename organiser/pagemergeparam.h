#ifndef PAGEMERGEPARAM_H
#define PAGEMERGEPARAM_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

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

// The path of the last saved or exported file of the process; its folder is
// where save dialogs propose the next name. Set by every save.
extern QString _lastExportPagePath;

#endif // PAGEMERGEPARAM_H
