#ifndef TABBUTTON_H
#define TABBUTTON_H

#include <QPushButton>
#include <QString>

class QPropertyAnimation;

// A tab-like button: its title is elided to the room left by the icon and
// the close button, whose full text is the tool tip; the close button can
// show on hover and while the tab is checked.
class TabButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int tabwidth READ tabWidthValue WRITE setTabWidth)

public:
    explicit TabButton(QWidget* parent = nullptr);

    int tabWidthValue() const;
    void setTabWidth(int width);
    // Animates the width from the current one to width.
    void setTabButtonWidth(int width);
    void setButtonText(const QString& text);
    // Turns on showing the close button on hover and while checked.
    void setCloseBtnVisible(bool visible);
    void closeBtnVisible();

signals:
    void signalClosebtnClicked();

protected:
    void checkStateSet() override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initControl();

    bool closeOnHover = false;
    int tabWidth = 0;
    QPushButton* closeButton = nullptr;
    // Owned by the button as its parent.
    QPropertyAnimation* widthAnimation = nullptr;
    QString buttonText;
};

#endif // TABBUTTON_H
