#ifndef DIALOGWAIT_H
#define DIALOGWAIT_H

#include <QDateTime>
#include <QDialog>

namespace Ui {
class DialogWait;
}

// "正在处理！" with the whole seconds since the dialog was made, refreshed
// every 100 ms until it is destroyed.
class DialogWait : public QDialog
{
    Q_OBJECT

public:
    explicit DialogWait(QWidget* parent = nullptr);
    ~DialogWait() override;

    void ShowTimeInfo();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Ui::DialogWait* ui;
    QDateTime startTime;
};

#endif // DIALOGWAIT_H
