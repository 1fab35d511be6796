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

protected:
    void paintEvent(QPaintEvent* event) override;
};

#endif // STYLEPEWIDGET_H
