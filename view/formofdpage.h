#ifndef FORMOFDPAGE_H
#define FORMOFDPAGE_H

#include "ofd/render/ofdpagescenecallback.h"
#include "view/ofdviewstatus.h"

#include <QGraphicsView>
#include <QPixmap>
#include <QPointF>
#include <QSharedPointer>
#include <QString>

namespace Ui {
class FormOfdPage;
}

class OES_SealConfig;
class OfdAnnotOpers;
class OfdFileManageBase;
class OfdGraphicsAnnot;
class OfdPageScene;
class PageContainerCallback;

// The widget of one page: a graphics view of the page's scene at a zoom rate
// and rotation, sized to the page. The reading view has one per page; the
// same class renders page images and reads page text off-screen. It is the
// only place where page scenes are made.
//
// Setup order: construct, then SetPageType, SetFileMange and SetPageId (for
// reading pages also SetPageMange and SetViewStatus; SetPageScene to reuse a
// scene), InitViewSize last. The scene holds no items until ShowViewReal.
class FormOfdPage : public QGraphicsView, public OfdPageSceneCallback
{
    Q_OBJECT
public:
    explicit FormOfdPage(QWidget* parent = nullptr);
    ~FormOfdPage() override;

    void SetPageType(EN_PageViewType type) { pageType = type; }
    // EN_PageViewType; 0 until SetPageType.
    int GetPageType() const override { return pageType; }
    void SetFileMange(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileMange() const { return fileManage; }
    void SetPageId(int id) { pageId = id; }
    int GetPageId() const { return pageId; }
    // Reading pages: the page container (not owned) and the tab's
    // annotation selection set (not owned, handed to the scene).
    void SetPageMange(PageContainerCallback* container, OfdAnnotOpers* opers);
    void SetViewStatus(const QSharedPointer<OfdViewStatus>& status) { viewStatus = status; }

    void SetPageScene(const QSharedPointer<OfdPageScene>& pageScene) { scene = pageScene; }
    // Null before InitPageScene.
    QSharedPointer<OfdPageScene> GetPageScene() const { return scene; }
    // Makes the scene when there is none and wires it to this widget.
    void InitPageScene();
    // The scene knows the page size (no items yet); the widget takes the
    // page's pixel size at rate 1, unrotated.
    void InitViewSize();
    void TryCreateScene(bool setScene);
    // First call only: builds the scene's items and shows the scene at the
    // stored rate and rotation.
    void ShowViewReal();
    bool IsShown() const { return shown; }

    // False, changing nothing, when both equal the stored ones; otherwise
    // sizes the widget to the turned page at that rate (whole pixels, cut)
    // and applies them to the view.
    bool ShowPageView(double newRate, double newDegree);
    double GetViewRate() const { return rate; }
    double GetViewDegree() const { return degree; }
    // Pixels at rate 1.
    double GetPageRealWidth() const;
    double GetPageRealHeight() const;

    // The page at that zoom, unrotated, as the widget paints it; the stored
    // rate and rotation come back afterwards. Every text item has painted
    // once when it returns, so the page's text can be read.
    QPixmap GetPageImage(float scale);
    // The page's text in reading order; empty without a scene.
    QString GetPageText();

    // Seal previews: placed on, and events handed down to, this page's scene.
    void AddSeal(QSharedPointer<OES_SealConfig> config);
    void DeleteSeal(QSharedPointer<NewSealEventInfo> event);
    void DealNewSealEvent(QSharedPointer<NewSealEventInfo> event);

    // What the scene asks of a reading page; the tab-wide requests go on to
    // the page container (and are dropped without one).
    void DealActionEvent(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) override;
    void ShowActionCursor(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) override;
    void OnCopySelect(OfdPageScene* pageScene) override;
    void SignSeal(OfdPageScene* pageScene, OfdGraphicsNewSeal* preview) override;
    void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event) override;
    void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event) override;
    AnnotLinkParamCallback* GetLinkParamCallback() override;

signals:
    void SignalSelectPageText(FormOfdPage* sender);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(FormOfdPage* sender, OfdGraphicsAnnot* annot);
    void SignalAnnotChanged(FormOfdPage* sender);
    void SignalCopyDoc(FormOfdPage* sender);

private slots:
    void OnSceneSelectText(OfdPageScene* sender);
    void OnSceneDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void OnSceneDrawAnnotEnd(OfdPageScene* sender, OfdGraphicsAnnot* annot);
    void OnSceneAnnotChanged(OfdPageScene* sender);

private:
    Ui::FormOfdPage* ui;
    int pageType = 0;
    bool shown = false;
    double rate = 1.0;
    double degree = 0.0;
    int pageId = -1;
    PageContainerCallback* pageManage = nullptr;
    OfdAnnotOpers* annotOpers = nullptr;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdPageScene> scene;
    QSharedPointer<OfdViewStatus> viewStatus;
};

#endif // FORMOFDPAGE_H
