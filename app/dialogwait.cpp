/*
 * Shows the whole seconds spent while work runs, refreshing the label from a coarse 100 ms timer
 * started in the constructor.
 */
#include "app/dialogwait.h"
#include "ui_dialogwait.h"

DialogWait::DialogWait(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DialogWait)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::BypassWindowManagerHint
                   | Qt::CustomizeWindowHint);
    // No start time yet: the first text reads 0 seconds.
    ShowTimeInfo();
    startTime = QDateTime::currentDateTime();
    startTimer(100, Qt::CoarseTimer);
}

DialogWait::~DialogWait()
{
    delete ui;
}

void DialogWait::ShowTimeInfo()
{
    // secsTo truncates, so 1.9 seconds reads 1, and an invalid start time reads 0.
    const qint64 seconds = startTime.isValid() ? startTime.secsTo(QDateTime::currentDateTime()) : 0;
    ui->labelTimeSpan->setText(QStringLiteral("已耗时: %1 秒").arg(seconds));
}

void DialogWait::timerEvent(QTimerEvent*)
{
    ShowTimeInfo();
}
