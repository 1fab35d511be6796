#ifndef APPABOUTBJ_H
#define APPABOUTBJ_H

#include <QDialog>

namespace Ui {
class AppAboutBj;
}
class QMouseEvent;

// The about box: logo, the program's name and version, what it does and
// its rights notice. Dragged by any point of its surface.
class AppAboutBj : public QDialog
{
    Q_OBJECT

public:
    explicit AppAboutBj(QWidget* parent = nullptr);
    ~AppAboutBj() override;

public slots:
    void BtnOK();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui::AppAboutBj* ui;
    bool dragging = false;
    int pressX = 0;
    int pressY = 0;
};

#endif // APPABOUTBJ_H
