#ifndef MENUBUTTON_H
#define MENUBUTTON_H

#include <QPushButton>

class PopMenuWidget;

// A push button with a fold-out mark that shows its pop-up menu beside
// itself while hovered.
class MenuButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget* parent = nullptr);
    ~MenuButton() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A top-level window of its own, deleted with the button.
    PopMenuWidget* popMenu;
};

#endif // MENUBUTTON_H
