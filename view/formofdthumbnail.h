#ifndef FORMOFDTHUMBNAIL_H
#define FORMOFDTHUMBNAIL_H

#include "view/msginfo.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class FormOfdThumbnail;
}

class FormHeader;
class OfdPageScene;
class OfdThumbnailPage;
class QLayout;
class QScrollArea;
class QTimerEvent;

// A thumbnail in view and the share of the column's visible height it
// covers (0 to 1); position is its place in the column.
class OfdThumbnailPageInfo
{
public:
    OfdThumbnailPage* page = nullptr;
    float share = 0;
    int position = 0;
};

// The order in which visible thumbnails are rendered, the most visible last:
// ascending share; equal shares by sortPageIndex. A strict weak ordering.
bool sortPageViewRate(const QSharedPointer<OfdThumbnailPageInfo>& a, const QSharedPointer<OfdThumbnailPageInfo>& b);
// Descending page index in the document, then descending place in the
// column, so the lowest index comes last.
bool sortPageIndex(const QSharedPointer<OfdThumbnailPageInfo>& a, const QSharedPointer<OfdThumbnailPageInfo>& b);

// The left-bar panel "缩略图": a column with one small view per page of the
// tab, numbered 1, 2, ... It shows the reading view's own page scenes. All
// thumbnails are sized when the column is built, but a page is built and
// painted only once its thumbnail is in view: after the panel is laid out
// (a deferred message, retried while the panel is hidden) and whenever the
// column scrolls. Pressing a thumbnail selects it and names its scene in
// SignalSelectPage; the panel does not follow the reading view.
class FormOfdThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit FormOfdThumbnail(QWidget* parent = nullptr);
    ~FormOfdThumbnail() override;

    // Drops the selection and the old column, builds one thumbnail per
    // scene at 200 pixels wide, and queues the first render.
    void CreateView(QList<QSharedPointer<OfdPageScene> >& scenes);
    // Resizes every thumbnail, lets the column lay out (the event loop runs
    // for 200 ms), then renders those in view.
    void SetPageWidth(int width);

    const QList<OfdThumbnailPage*>& GetThumbnails() const { return thumbnails; }
    OfdThumbnailPage* GetSelectedPage() const { return selectedPage; }
    QScrollArea* GetScrollArea() const;

    // The visible span of the column, in its content's coordinates.
    void GetPageViewPort(double& top, double& bottom) const;
    // The share of [top, bottom] the thumbnail covers; 0 when it only
    // touches it.
    double GetPageToViewRate(OfdThumbnailPage* page, double top, double bottom) const;
    // The visible thumbnails with a share above 0, in render order.
    QList<QSharedPointer<OfdThumbnailPageInfo> > GetSortShowPage() const;
    // True without thumbnails, or when one of them is visible.
    bool IsAnyPageVisible() const;
    // Shows the thumbnails in view; those more than ReleaseDistanceViewports
    // panel heights away let their scenes go (OfdThumbnailPage::ReleaseView).
    void OnPageViewVary();
    static constexpr int ReleaseDistanceViewports = 2;

    void PostMessage(EN_WndMsgType type, int delay, const QString& text);
    void DealPostMessage(MsgInfo& msg);
    bool IsMessagePending() const { return !messages.isEmpty(); }
    bool IsTimerRunning() const { return timerId != 0; }

public slots:
    void OnClickClose(FormHeader* header);
    void OnPageShowSelectFlag(OfdThumbnailPage* page);
    void VerticalScrollBarValueChanged(int value);

signals:
    void SignalSelectPage(FormOfdThumbnail* sender, QSharedPointer<OfdPageScene> pageScene);
    void SignalClickClose(FormOfdThumbnail* sender);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void ClearLayout(QLayout* layout, bool deleteThumbnails);
    void DeletePages();
    void CreateViewInner(QList<QSharedPointer<OfdPageScene> >& scenes);
    bool IsSameWidth() const { return false; }

    Ui::FormOfdThumbnail* ui;
    // Thumbnails of a new column start this wide.
    int thumbnailWidth = 200;
    QList<QSharedPointer<OfdPageScene> > pageScenes;
    QList<OfdThumbnailPage*> thumbnails;
    QList<QSharedPointer<MsgInfo> > messages;
    OfdThumbnailPage* selectedPage = nullptr;
    int timerId = 0;
};

#endif // FORMOFDTHUMBNAIL_H
