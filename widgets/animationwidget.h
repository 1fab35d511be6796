#ifndef ANIMATIONWIDGET_H
#define ANIMATIONWIDGET_H

#include <QColor>
#include <QWidget>

class QPropertyAnimation;

// A strip (such as the marker under the current tab) that slides and
// changes width with short animations and wears the "TabButton" skin.
class AnimationWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int widgetwidth READ widgetWidthValue WRITE setWidgetWidth)
    Q_PROPERTY(int widgetmove READ widgetPosx WRITE setWidgetPosx)

public:
    explicit AnimationWidget(QWidget* parent = nullptr);

    int widgetWidthValue() const;
    void setWidgetWidth(int width);
    int widgetPosx() const;
    void setWidgetPosx(int x);
    void setWidgetButtonWidth(int width, bool animate);
    void setWidgetMoveForx(int x);
    void setAutoResizeAnimation(bool enable);

public slots:
    void onSignalSkinChanged(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initControl();

    int widgetWidth = 0;
    int posX = 0;
    bool autoResizeAnimation = false;
    // Owned by the widget as their parent.
    QPropertyAnimation* widthAnimation = nullptr;
    QPropertyAnimation* moveAnimation = nullptr;
};

#endif // ANIMATIONWIDGET_H
