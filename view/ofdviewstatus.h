#ifndef OFDVIEWSTATUS_H
#define OFDVIEWSTATUS_H

#include "view/maintoolbaraction.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

class QBrush;
class QCursor;
class QWidget;

// Mouse mode of a document tab; 4 to 17 draw annotations.
enum EN_OfdViewType {
    OfdViewType_Hand = 0,
    OfdViewType_Text = 1,
    OfdViewType_SelectAnnot = 2,
    OfdViewType_DeleteAnnot = 3,
    OfdViewType_AnnotLine = 4,
    OfdViewType_AnnotArrow = 5,
    OfdViewType_AnnotRect = 6,
    OfdViewType_AnnotEllipse = 7,
    OfdViewType_AnnotPen = 8,
    OfdViewType_AnnotCloud = 9,
    OfdViewType_AnnotPolyline = 10,
    OfdViewType_AnnotPolygon = 11,
    OfdViewType_AnnotSquiggly = 12,
    OfdViewType_AnnotLink = 13,
    OfdViewType_AnnotTextBox = 14,
    OfdViewType_AnnotHighlight = 15,
    OfdViewType_AnnotUnderline = 16,
    OfdViewType_AnnotStrikeOut = 17,
};

// The kind of a page widget: which view a page scene serves.
enum EN_PageViewType {
    PageViewType_Reading = 1,
    PageViewType_OffScreen = 2,
    PageViewType_PrintPreview = 4,
};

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
class OfdViewStatus : public QObject
{
    Q_OBJECT
public:
    // Process-wide brushes for selected text, search hits and highlighted
    // custom tags; made at start-up, never replaced or freed.
    static QBrush* TextSelectBrush;
    static QBrush* TextSearchBrush;
    static QBrush* CustomTagBrush;

    OfdViewStatus();
    ~OfdViewStatus() override;

    void SetOfdFileType(EN_OfdFileType type) { fileType = type; }
    EN_OfdFileType GetOfdFileType() const { return fileType; }

    // 1.0 = 100 %.
    void SetPageViewRate(double rate) { pageViewRate = rate; }
    double GetPageViewRate() const { return pageViewRate; }
    // "NN%" with the fraction cut off.
    QString GetPageViewRateText() const;
    // The rate the action asks for; changes nothing.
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
    EN_OfdViewType GetOfdViewType() const { return viewType; }
    bool IsOfdViewType_Hand() const { return viewType == OfdViewType_Hand; }
    bool IsOfdViewType_Text() const { return viewType == OfdViewType_Text; }
    bool IsOfdViewType_Select() const { return viewType == OfdViewType_SelectAnnot; }
    bool IsOfdViewType_Annot() const;
    // The cursor of the current mouse mode.
    void SetWidgetCursor(QWidget* widget) const;
    static void SetCursor(QWidget* widget, const QCursor& cursor);

    // Announces only a change.
    void SetFileModify(bool modified);
    bool IsFileModify() const { return fileModify; }

    // The tab's page container; not owned.
    void SetPageManage(PageScaleRateSource* container) { pageManage = container; }
    PageScaleRateSource* GetPageManage() const { return pageManage; }

signals:
    void SignalOfdViewTypeChange(EN_OfdViewType oldType, EN_OfdViewType newType);
    void SignalFileModifyStat(OfdViewStatus* sender);

private:
    EN_OfdFileType fileType = OfdFileType_Ofd;
    double pageViewRate = 1.0;
    int pageViewDegree = 0;
    bool pageViewSmooth = true;
    int columnCount = 0;
    int discreteStartPage = -1;
    int lastVerticalScrollValue = 0;
    PageScaleRateSource* pageManage = nullptr;
    EN_BtnZoomStatus btnZoomStatus = BtnZoomStatus_ActualSize;
    EN_OfdViewType viewType = OfdViewType_Text;
    bool fileModify = false;
};

QBrush* CreatTextSelectBrush();
QBrush* CreatTextSearchBrush();
QBrush* CreatCustomTagBrush();

#endif // OFDVIEWSTATUS_H
