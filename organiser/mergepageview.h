#ifndef MERGEPAGEVIEW_H
#define MERGEPAGEVIEW_H

#include "organiser/pagemergeparam.h"

#include <QImage>
#include <QPixmap>
#include <QSharedPointer>
#include <QWidget>

class FormMergeItem;
class OfdPageScene;
class QAction;
class QMouseEvent;

// The page picture of a thumbnail: the page's scene drawn at the
// thumbnail's zoom and rotation. The picture is made only when the
// organiser sees the thumbnail and goes with the page when the cell is
// given another; the scene's items are built for the picture and dropped
// after it unless somebody else needs them.
class MergePageView : public QWidget
{
    Q_OBJECT
public:
    explicit MergePageView(QWidget* parent = nullptr);
    ~MergePageView() override;

    void SetFormMergeItem(FormMergeItem* item) { owner = item; }
    void SetScene(const QSharedPointer<OfdPageScene>& pageScene);
    QSharedPointer<OfdPageScene> GetPageScene() const { return scene; }
    int GetPageID() const;
    QString GetPageText() const;

    // Makes the picture if there is none, or none of the page as it is now
    // (marks drawn since in the reading view).
    void ShowPageContent();
    // It has a picture of the page as it is now. One made before a change
    // of the page is still shown until the new one is made.
    bool HasPageImage() const;

    void SetPageZoomRate(double zoom);
    // The view's size for that scene, zoom and turn.
    static QSize ViewSize(const QSharedPointer<OfdPageScene>& pageScene, double zoom, int rotation);
    double GetPageZoomRate() const { return zoom; }
    void Rotate(int degrees);
    int GetRotation() const { return rotation; }
    // The page drawn at that zoom, turned as shown.
    QPixmap GetPageImage(float imageZoom);

    // The entries the context menu offers now, as (text, action) pairs.
    QList<QPair<QString, int> > GetMenuEntries() const;

signals:
    void SignalMosueDown(MergePageView* sender, QMouseEvent* mouseEvent);
    void SignalMosueMove(MergePageView* sender, QMouseEvent* mouseEvent);
    void SignalMenuAction(MergePageView* sender, QSharedPointer<PageMenuInfo> menuInfo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowContextMenu(QMouseEvent* event);
    void DealMenuAction(QAction* action);
    QImage RenderAt(double imageZoom) const;

    int grabCount = 0;
    double zoom = 1.0;
    int rotation = 0;
    FormMergeItem* owner = nullptr;
    QSharedPointer<OfdPageScene> scene;
    QImage image;
    // The scene's content revision the picture shows.
    quint64 imageRevision = 0;
};

#endif // MERGEPAGEVIEW_H
