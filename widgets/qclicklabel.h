#ifndef QCLICKLABEL_H
#define QCLICKLABEL_H

#include <QLabel>

class CShadow;

// A label that reports left clicks and shows a soft shadow while hovered.
class QClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit QClickLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CShadow* shadow;
};

#endif // QCLICKLABEL_H
