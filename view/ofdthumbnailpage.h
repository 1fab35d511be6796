#ifndef OFDTHUMBNAILPAGE_H
#define OFDTHUMBNAILPAGE_H

#include <QGraphicsView>
#include <QSharedPointer>

class OfdPageScene;
class QContextMenuEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

// One page of the thumbnail panel: a small view of the reading view's own
// page scene, so a page is built once for both. Sizing reads only the page
// area; the page's items are built, and the scene attached, on the first
// ShowViewReal. The view paints the scene scaled to thumbnail size. Input
// never reaches the scene: a press frames the thumbnail and asks for its
// page (also when it is framed already), the wheel scrolls the panel.
class OfdThumbnailPage : public QGraphicsView
{
    Q_OBJECT
public:
    explicit OfdThumbnailPage(QWidget* parent = nullptr);

    // The size of a thumbnail of that page at that width (rate 1 for a page
    // without width), as InitViewSize gives it; reads the page area only.
    static QSize ViewSize(const QSharedPointer<OfdPageScene>& scene, double width);

    void SetPageScene(QSharedPointer<OfdPageScene>& pageScene) { scene = pageScene; }
    QSharedPointer<OfdPageScene> GetPageScene() const { return scene; }
    // The scene's 0-based page index in its document; -1 without a scene.
    int GetPageIndex() const;
    // false: the page size only; true: also the items (once per scene,
    // whoever asks first), and the scene is attached.
    void TryCreateScene(bool build);

    // The width (pixels) the thumbnail is to have; a page without width
    // keeps the rate it had.
    void InitViewSize(double width);
    // Builds and attaches the page at the stored width; again only after
    // ReleaseView or when the scene gave its items back.
    void ShowViewReal();
    bool IsShown() const { return shown; }
    // A thumbnail scrolled far from the panel's view lets go of the scene
    // (kept, not attached); the next ShowViewReal attaches it again.
    void ReleaseView();
    void ShowPageView(double rate, double degree);
    void ShowPageView(double rate);
    void ShowPageViewByWidth(double width);
    double GetRate() const { return rate; }

    // The red frame; repaints only when it changes.
    void ShowSelectFlag(bool selected);
    bool IsSelected() const { return selected; }

signals:
    // Pressed: its page is wanted in the reading view.
    void SignalShowSelectFlag(OfdThumbnailPage* page);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double PageWidth() const;
    double PageHeight() const;

    QSharedPointer<OfdPageScene> scene;
    double rate = 1.0;
    double rotation = 0.0;
    bool shown = false;
    double thumbWidth = 0.0;
    bool selected = false;
};

#endif // OFDTHUMBNAILPAGE_H
