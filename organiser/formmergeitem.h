#ifndef FORMMERGEITEM_H
#define FORMMERGEITEM_H

#include "organiser/pagemergeparam.h"

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QSharedPointer>
#include <QWidget>

namespace Ui {
class FormPageItem;
}

class FormPagesMerge;
class MergePageView;
class QMouseEvent;

// One cell of the organiser's grid: the page picture, "第 n 页" for its
// position and the file and page it comes from, and a frame when the page
// is selected. The organiser keeps cells only for the rows near the view
// and gives a cell another page when its row scrolls away; what the cell
// shows (its page, selection and turn) is the organiser's, never its own.
class FormMergeItem : public QWidget
{
    Q_OBJECT
public:
    // What sizes a cell besides its page: the fonts of its labels and the
    // height of their row.
    struct Metrics
    {
        QFont nameFont;
        QFont fileFont;
        int labelHeight = 0;
    };

    explicit FormMergeItem(QWidget* parent = nullptr);
    ~FormMergeItem() override;

    void SetPagesMerge(FormPagesMerge* merge) { pagesMerge = merge; }
    // Shows that page (null: none; the picture goes with the page).
    void SetPageParam(const QSharedPointer<PageItemParam>& param);
    QSharedPointer<PageItemParam> GetPageParam() const { return pageParam; }
    // Shows the page's position again after a renumbering.
    void ShowPageTip();

    int GetIndexOfMergeFile() const { return pageParam.isNull() ? -1 : pageParam->mergeIndex; }
    int GetFileID() const { return pageParam.isNull() ? 0 : pageParam->fileId; }
    int GetPageID() const;
    QSharedPointer<OfdPageScene> GetPageScene() const;
    MergePageView* GetPageView() const { return pageView; }

    void SetPageZoomRate(double zoom);
    void SetRotationDegree(int degrees);
    int GetRotationDegree() const;
    // Builds the picture when the organiser sees this cell.
    void OnPageVisible();
    // Asks the organiser for this page's picture.
    void RequestRender();

    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }
    bool IsPageInClipboard() const;

    QString GetNameText() const;
    QString GetFileNameText() const;
    static QString NameText(const PageItemParam& param);
    static QString FileNameText(const PageItemParam& param);

    // This cell's fonts, as its style gives them.
    Metrics GetMetrics() const;
    // The size a cell takes for a page picture of that size and these
    // labels: what its own layout asks for.
    static QSize CellSize(const QSize& pageView, const QString& name, const QString& fileName, const Metrics& metrics);

    // Drags this page (position, file and page in it); returns when the
    // drag has ended.
    void BeginDrag(const QPoint& hotSpot);

signals:
    void SignalMosueDown(FormMergeItem* sender, QMouseEvent* mouseEvent);
    void SignalMenuAction(FormMergeItem* sender, QSharedPointer<PageMenuInfo> menuInfo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnPress(QMouseEvent* event, const QPoint& at);
    void OnMove(QMouseEvent* event);

    Ui::FormPageItem* ui;
    bool selected = false;
    FormPagesMerge* pagesMerge = nullptr;
    double zoom = 1.0;
    MergePageView* pageView = nullptr;
    QSharedPointer<PageItemParam> pageParam;
    // 1 while a left press may still begin a drag.
    int pressState = 0;
    QPoint pressPoint;
};

// The drag picture: every pixel brighter than near black half transparent.
QImage AdjustGragImage(QImage& image);

#endif // FORMMERGEITEM_H
