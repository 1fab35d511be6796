#ifndef PAGESMERGEVIEWBASE_H
#define PAGESMERGEVIEWBASE_H

#include "organiser/pagemergeparam.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class OfdFileManageInfoGroup;
class QDateTime;
class OfdPageSceneViewState;

// What the document tab needs of its page-edit view (the page organiser,
// which registers how it is made; tests register stand-ins). The tab shows
// it in place of the reading view, takes its page group back when the user
// leaves, and saves through it once it exists.
class PagesMergeViewBase : public QWidget
{
    Q_OBJECT
public:
    using Creator = PagesMergeViewBase* (*)();

    explicit PagesMergeViewBase(QWidget* parent = nullptr);
    ~PagesMergeViewBase() override;

    // The one way page-edit views are made; the organiser registers it at
    // start-up. Null unregisters.
    static void SetCreator(Creator creator);
    // A new parentless page-edit view; null when none is registered.
    static PagesMergeViewBase* Create();

    // The shell's dialog for OFD files to insert, starting in the folder of
    // the last opened file; registered at start-up. Without one (tests,
    // tools) no file is chosen.
    using FileChooser = std::function<QStringList()>;
    static void SetOfdFileChooser(const FileChooser& chooser);
    static QStringList ChooseOfdFiles();

    // The tab's view state, whose modified flag the page-edit view sets and
    // clears.
    virtual void SetViewStatus(QSharedPointer<OfdPageSceneViewState> status) = 0;
    // One page per scene of the record, in its order.
    virtual void SetInitView(QSharedPointer<OfdPageMergeInitView> initView) = 0;
    // A new group describing the pages in their current order, with their
    // scenes.
    virtual QSharedPointer<OfdFileManageInfoGroup> GetFileManageGroup() = 0;
    // Writes the pages into the file; clears the modified flag on success.
    virtual bool PageSave(const QString& path) = 0;
    // Page toolbar commands 0 to 7.
    virtual void DealViewPageAction(QSharedPointer<PageMergeAction> action) = 0;
    // The number of pages the document has here now.
    virtual int GetPageCount() const = 0;

    // A proposed path for a save or export dialog: name (its last extension
    // removed) in the folder of lastPath when there is one, followed by the
    // current date and time as "_yyyyMMddhhmmss".
    static QString GetExportDlgInitPath(const QString& lastPath, const QString& name);
    // The same at that time.
    static QString GetExportDlgInitPath(const QString& lastPath, const QString& name, const QDateTime& time);

signals:
    // Pages were added or taken out.
    void SignalPageCountChanged(PagesMergeViewBase* sender);

private:
    static Creator creator;
};

#endif // PAGESMERGEVIEWBASE_H
