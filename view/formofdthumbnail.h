#ifndef FORMOFDTHUMBNAIL_H
#define FORMOFDTHUMBNAIL_H

#include "view/msginfo.h"
#include "view/pagecolumnrows.h"

#include <QList>
#include <QSharedPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace Ui {
class FormOfdThumbnail;
}

class FormHeader;
class OfdPageScene;
class OfdThumbnailPage;
class QLabel;
class QScrollArea;
class QSpacerItem;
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
// tab, numbered 1, 2, ... It shows the reading view's own page scenes. The
// column has its full height from the start, every row sized from its page
// area, but widgets (a thumbnail and its number) exist only for the rows
// within a viewport of the visible span; rows further away are bare
// geometry: when the column scrolls, their widgets let their scenes go and
// serve the rows coming into view. A page is built and painted only once its thumbnail is in
// view: after the panel is laid out (a deferred message, retried while the
// panel is hidden) and whenever the column scrolls. Pressing a thumbnail
// frames it and names its scene in SignalSelectPage, also when it is framed
// already; the frame belongs to the row, so a thumbnail made again keeps
// it. The frame follows the page being read (ShowCurrentPage).
class FormOfdThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit FormOfdThumbnail(QWidget* parent = nullptr);
    ~FormOfdThumbnail() override;

    // Drops the selection and the old column, lays out one row per scene
    // at 200 pixels wide, and queues the first render.
    void CreateView(QList<QSharedPointer<OfdPageScene> >& scenes);
    // Resizes every row, lets the column lay out (the event loop runs for
    // 200 ms), then renders those in view.
    void SetPageWidth(int width);

    // Rows of the column: one per scene.
    int GetThumbnailCount() const { return rows.rows.size(); }
    // The thumbnail of that row; null while the row is far from view.
    OfdThumbnailPage* GetThumbnail(int index) const;
    // Where that row's thumbnail sits in the column's content; empty out of
    // range.
    QRect GetThumbnailRect(int index) const;
    // Scrolls the column so that the row's thumbnail is in view and returns
    // it; null out of range.
    OfdThumbnailPage* ShowThumbnail(int index);
    // The thumbnails that exist now (near the view), in column order.
    QList<OfdThumbnailPage*> GetThumbnails() const;
    OfdThumbnailPage* GetSelectedPage() const;
    // The selected row; -1 without a selection.
    int GetSelectedIndex() const { return selectedIndex; }
    // The reading view shows the page of that row: the frame goes to it,
    // and when it moves the column scrolls as little as brings the row into
    // view (at once, or once the panel is shown). Nothing for a row out of
    // range.
    void ShowCurrentPage(int index);
    QScrollArea* GetScrollArea() const;

    // The visible span of the column, in its content's coordinates.
    void GetPageViewPort(double& top, double& bottom) const;
    // The share of [top, bottom] the thumbnail covers; 0 when it only
    // touches it.
    double GetPageToViewRate(OfdThumbnailPage* page, double top, double bottom) const;
    // The visible thumbnails with a share above 0, in render order.
    QList<QSharedPointer<OfdThumbnailPageInfo> > GetSortShowPage() const;
    // True without thumbnails, or when the column is visible.
    bool IsAnyPageVisible() const;
    // Gives widgets to the rows near the view, takes them from rows further
    // than KeepDistanceViewports panel heights away, and shows the
    // thumbnails in view.
    void OnPageViewVary();
    static constexpr int KeepDistanceViewports = 1;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeletePages();
    void CreateViewInner(QList<QSharedPointer<OfdPageScene> >& scenes);
    using Rows = PageColumnRows<OfdThumbnailPage>;
    // Sizes every row for that thumbnail width and stacks the rows.
    void LayoutRows(int width);
    // Makes and drops row widgets to match the span in view.
    void SyncRows();
    void MakeRowWidgets(int index);
    void DropRowWidgets(Rows::Row& row);
    bool IsSameWidth() const { return false; }

    Ui::FormOfdThumbnail* ui;
    // Thumbnails of a new column start this wide.
    int thumbnailWidth = 200;
    QList<QSharedPointer<OfdPageScene> > pageScenes;
    Rows rows;
    // The width every row's thumbnail is sized for.
    int rowWidth = 0;
    // Widgets of rows far from view, hidden, for the rows coming into view.
    QList<OfdThumbnailPage*> sparePages;
    QList<QLabel*> spareNumbers;
    // Holds the column's full height in its layout.
    QSpacerItem* columnSpacer = nullptr;
    QList<QSharedPointer<MsgInfo> > messages;
    int selectedIndex = -1;
    // The frame moved while the panel was hidden: its row comes into view
    // once the panel is shown.
    bool selectedOutOfView = false;
    int timerId = 0;
};

#endif // FORMOFDTHUMBNAIL_H
