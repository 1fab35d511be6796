#ifndef STYLEPEWIDGET_H
#define STYLEPEWIDGET_H

#include <QWidget>

// A plain widget whose style sheet background, border and border image are
// painted (a bare QWidget subclass ignores them).
class StylePEWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StylePEWidget(QWidget* parent = nullptr);
    // Paints the style's widget primitive of any widget, so that its style
    // sheet background shows.
    static void drawStyledBackground(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#endif // STYLEPEWIDGET_H
