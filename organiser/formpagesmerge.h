#ifndef FORMPAGESMERGE_H
#define FORMPAGESMERGE_H

#include "ofd/writer/ofdmergemanage.h"
#include "organiser/pagesmergeviewbase.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

namespace Ui {
class FormPagesMerge;
}

class OfdFileManageBase;
class OfdPageScene;
class QGridLayout;

// The page-edit view of a document tab: every page as a thumbnail, four to
// a row, in the order the tab showed them; saving writes these pages, with
// the annotations of their live scenes, into a new package.
class FormPagesMerge : public PagesMergeViewBase, public IOfdCreatorCallback
{
    Q_OBJECT
public:
    explicit FormPagesMerge(QWidget* parent = nullptr);
    ~FormPagesMerge() override;

    // Makes document tabs create this class as their page-edit view; called
    // once at start-up.
    static void Install();

    void SetViewStatus(QSharedPointer<OfdPageSceneViewState> status) override { viewStatus = status; }
    void SetInitView(QSharedPointer<OfdPageMergeInitView> initView) override;
    QSharedPointer<OfdFileManageInfoGroup> GetFileManageGroup() override;
    // False, after telling the user, when the merge or the write fails; the
    // file is then untouched and the modified flag stays.
    bool PageSave(const QString& path) override;
    void DealViewPageAction(QSharedPointer<PageMergeAction> action) override;
    // The scene of the page of that document (file id) and page ID; null
    // when the organiser holds no such page.
    QSharedPointer<OfdPageScene> GetPageScene(int fileId, int pageId) override;
    int GetPageCount() const { return pages.size(); }

private:
    // One page of the organiser: its document, its index there and its scene
    // (null when the tab had none for it).
    struct MergePage
    {
        QSharedPointer<OfdFileManageBase> document;
        int pageIndex = 0;
        QSharedPointer<OfdPageScene> scene;
    };

    bool PageSaveInner(const QString& path);
    void ShowPages();

    Ui::FormPagesMerge* ui;
    QGridLayout* grid = nullptr;
    QSharedPointer<OfdPageSceneViewState> viewStatus;
    QList<MergePage> pages;
};

#endif // FORMPAGESMERGE_H
