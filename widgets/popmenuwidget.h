#ifndef POPMENUWIDGET_H
#define POPMENUWIDGET_H

#include <QMenu>

// The hover pop-up of a MenuButton: a frameless, translucent menu with a
// soft shadow that hides itself when the mouse leaves it.
class PopMenuWidget : public QMenu
{
    Q_OBJECT

public:
    explicit PopMenuWidget(QWidget* parent = nullptr);

    void showAndRaise();
    // Whether the cursor is over the shown pop-up or the 10 pixels left of
    // it, the gap between the button and the pop-up.
    bool mouseIsIn() const;

signals:
    void moveOut();

protected:
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

#endif // POPMENUWIDGET_H
