#ifndef FORMMERGEITEM_H
#define FORMMERGEITEM_H

#include "organiser/formdropline.h"
#include "organiser/pagemergeparam.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

namespace Ui {
class FormPageItem;
}

class FormPagesMerge;
class MergePageView;
class QMouseEvent;

// One cell of the organiser's grid: the page picture, "第 n 页" for its
// position and the file and page it comes from, a frame when selected, and
// the drop lines on either side.
class FormMergeItem : public QWidget
{
    Q_OBJECT
public:
    explicit FormMergeItem(QWidget* parent = nullptr);
    ~FormMergeItem() override;

    void SetPagesMerge(FormPagesMerge* merge) { pagesMerge = merge; }
    void SetPageParam(const QSharedPointer<PageItemParam>& param);
    QSharedPointer<PageItemParam> GetPageParam() const { return pageParam; }

    void SetMergeIndex(int index);
    int GetIndexOfMergeFile() const { return pageParam.isNull() ? -1 : pageParam->mergeIndex; }
    int GetFileID() const { return pageParam.isNull() ? 0 : pageParam->fileId; }
    int GetPageID() const;
    QSharedPointer<OfdPageScene> GetPageScene() const;
    QString GetPageText() const;
    MergePageView* GetPageView() const { return pageView; }

    void SetPageZoomRate(double zoom);
    void SetRotationDegree(int degrees);
    int GetRotationDegree() const;
    QPixmap GetPageImage(double zoom);
    // Builds the picture when the organiser sees this thumbnail.
    void OnPageVisible();
    void ReleasePageImage();
    // Asks the organiser for this page's picture.
    void RequestRender();

    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }
    bool IsPageInClipboard() const;
    // A new thumbnail of the same page, child of the same organiser.
    FormMergeItem* Copy() const;

    QString GetNameText() const;
    QString GetFileNameText() const;

    void SetLeftLine(FormDropLine* line) { leftLine = line; }
    void SetRightLine(FormDropLine* line) { rightLine = line; }
    void ShowLeftLine(bool show);
    void ShowRightLine(bool show);
    bool IsLeftLineVisible() const;
    bool IsRightLineVisible() const;
    bool IsLineVisbile() const { return IsLeftLineVisible() || IsRightLineVisible(); }
    bool IsLeftLine(FormDropLine* line) const { return line != nullptr && leftLine == line; }
    bool IsRightLine(FormDropLine* line) const { return line != nullptr && rightLine == line; }
    bool IsContainLine(FormDropLine* line) const { return IsLeftLine(line) || IsRightLine(line); }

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
    void ShowPageTip();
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
    QPointer<FormDropLine> leftLine;
    QPointer<FormDropLine> rightLine;
};

// The drag picture: every pixel brighter than near black half transparent.
QImage AdjustGragImage(QImage& image);

#endif // FORMMERGEITEM_H
