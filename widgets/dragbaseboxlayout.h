#ifndef DRAGBASEBOXLAYOUT_H
#define DRAGBASEBOXLAYOUT_H

#include <QPointer>
#include <QWidget>

class QImage;
class QMimeData;

// The drop indicator: a plain widget made so that creating it sends its
// container no child event.
class InvisibleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit InvisibleWidget(QWidget* parent = nullptr);
};

// A container whose child widgets, laid out in a row or a column, can be
// reordered by dragging them. Only children with the dynamic property
// "candrag" set to true take part; the others stay where they are.
class DragBaseBoxLayout : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int margin READ margin WRITE setMargin)

public:
    enum Indicator { IndicatorLeft = 0, IndicatorTop = 1, IndicatorRight = 2, IndicatorBottom = 3 };

    explicit DragBaseBoxLayout(QWidget* parent = nullptr);
    ~DragBaseBoxLayout() override;

    void addWidget(QWidget* widget);
    // The visible item whose centre is nearest (Manhattan distance) to pos,
    // the lower index on a tie; -1 without items.
    int findItemAt(const QPoint& pos) const;
    // Places the indicator for the item nearest to pos; the widget is not used.
    void highlightWidget(QWidget* widget, const QPoint& pos);
    void showIndicator(Indicator indicator, const QRect& rect, const QPalette& palette);
    void hideIndicator(Indicator indicator);
    int margin() const;
    void setMargin(int value);
    // Gives every pixel of a 32-bit image the alpha, keeping its colour bytes.
    static void setImageTransparency(QImage& image, int alpha);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void startDrag();
    // True for a drag this container started: only then is there a widget
    // to size the indicator by and to insert.
    bool acceptsDrag(const QMimeData* mime) const;
    void hideAllIndicators();
    // Starts an indicator update over item index: -1 hides every indicator
    // and gives false; otherwise dropIndex = index and all indicators but
    // the one to show are hidden.
    bool beginIndicator(int index, Indicator shown);
    // Puts the dragged widget into the layout at index and shows it: where
    // it was dropped, or back where it was taken from.
    void restoreDraggedWidget(int index);
    QRect extendedItemGeometry(int index, Qt::Orientation orientation) const;

    // The row or column places the indicator for pos over item index (-1
    // hides it) and sets dropIndex.
    virtual void adjustIndicator(const QPoint& pos, int index) = 0;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    int dropSide = IndicatorLeft;
    int dragMargins[4] = {0, 0, 0, 0};
    QString mimeType;
    QPointer<QWidget> dragWidget;
    QPointer<InvisibleWidget> indicators[4];
    int dropIndex = -1;
    int dragIndex = -1;
    int marginValue = 0;
    bool restorePending = false;
};

#endif // DRAGBASEBOXLAYOUT_H
