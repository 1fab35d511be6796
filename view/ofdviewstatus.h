#ifndef OFDVIEWSTATUS_H
#define OFDVIEWSTATUS_H

#include "ofd/render/ofdpagesceneviewstate.h"
#include "view/maintoolbaraction.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

class QCursor;
class QWidget;

// Which zoom button the toolbars show checked.
enum EN_BtnZoomStatus {
    BtnZoomStatus_ActualSize = 0,
    BtnZoomStatus_FitWidth = 1,
    BtnZoomStatus_FitHeight = 2,
    BtnZoomStatus_Free = 3,
};

// Kind of document a tab shows.
enum EN_OfdFileType {
    OfdFileType_Ofd = 0,
    OfdFileType_OcrDoubleLayer = 1,
};

// What the view status asks of the tab's page container: the zoom rate that
// fits the pages to the view's width (action 7) or height (action 8).
class PageScaleRateSource
{
public:
    virtual ~PageScaleRateSource() {}
    virtual double CalScaleRate(EN_ActionType type) = 0;
};

// The view state of one document tab (zoom, rotation, page arrangement,
// mouse mode, file kind, modified flag), shared by the tab, its toolbars, its
// page container and every page widget and scene.
class OfdViewStatus : public QObject, public OfdPageSceneViewState
{
    Q_OBJECT
public:
    OfdViewStatus();
    ~OfdViewStatus() override;

    void SetOfdFileType(EN_OfdFileType type) { fileType = type; }
    EN_OfdFileType GetOfdFileType() const { return fileType; }

    // 1.0 = 100 %.
    void SetPageViewRate(double rate) { pageViewRate = rate; }
    // "NN%" with the fraction cut off.
    QString GetPageViewRateText() const;
    // The rate the action asks for (a fit within 1 % to 6400 %); changes
    // nothing.
    double GetNextRate(QSharedPointer<MainToolbarAction> action) const;

    // Degrees clockwise: 0, 90, 180, 270 or 360.
    void SetPageViewDegree(int degree) { pageViewDegree = degree; }
    int GetPageViewDegree() const { return pageViewDegree; }
    int GetNextRotationDegree(QSharedPointer<MainToolbarAction> action) const;

    void SetPageColumnCount(int count) { columnCount = count; }
    int GetPageColumnCount() const { return columnCount; }
    void SetPageViewSmooth(bool continuous) { pageViewSmooth = continuous; }
    bool IsPageViewSmooth() const { return pageViewSmooth; }
    // Actions 12 to 15 set columns and continuity; others change nothing.
    void SetPageView(QSharedPointer<MainToolbarAction> action);
    void SetPageView(EN_ActionType type);

    void SetDiscreteStartPage(int index) { discreteStartPage = index; }
    int GetDiscreteStartPage() const { return discreteStartPage; }
    void SetVerticalScrollValue(int value) { lastVerticalScrollValue = value; }
    int GetLastVerticalScrollValue() const { return lastVerticalScrollValue; }

    void SetBtnZoomStatus(EN_BtnZoomStatus status) { btnZoomStatus = status; }
    void SetBtnZoomStatus(EN_ActionType type);
    // Actual size whenever the rate is exactly 1.0.
    EN_BtnZoomStatus GetBtnZoomStatus() const;

    // Always announces the change, also when the type stays the same.
    void SetOfdViewType(EN_OfdViewType type);
    // The cursor of the current mouse mode.
    void SetWidgetCursor(QWidget* widget) const;
    static void SetCursor(QWidget* widget, const QCursor& cursor);

    // The modified flag: SetFileModify and IsFileModify, announced by
    // SignalFileModifyStat.

    // The tab's page container; not owned.
    void SetPageManage(PageScaleRateSource* container) { pageManage = container; }
    PageScaleRateSource* GetPageManage() const { return pageManage; }

signals:
    void SignalOfdViewTypeChange(EN_OfdViewType oldType, EN_OfdViewType newType);
    void SignalFileModifyStat(OfdViewStatus* sender);

protected:
    void FileModifyChanged() override { emit SignalFileModifyStat(this); }

private:
    // The rate held to the zoom range; the current rate for one that is no
    // positive number.
    double InRange(double rate) const;

    EN_OfdFileType fileType = OfdFileType_Ofd;
    int pageViewDegree = 0;
    bool pageViewSmooth = true;
    int columnCount = 0;
    int discreteStartPage = -1;
    int lastVerticalScrollValue = 0;
    PageScaleRateSource* pageManage = nullptr;
    EN_BtnZoomStatus btnZoomStatus = BtnZoomStatus_ActualSize;
};

#endif // OFDVIEWSTATUS_H
