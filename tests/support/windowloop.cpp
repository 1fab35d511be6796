/*
 * RunWindowLoop keeps two timers alive for as long as run lasts: one asks over every 20 ms and
 * ends the current loop when it answers true, the other ends a loop every 20 s regardless.
 * DropFiles sends a drag enter and, only if the widget takes it, the drop.
 */
#include "support/windowloop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

int RunWindowLoop(const std::function<int()>& run, const std::function<bool()>& over)
{
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (over())
            QCoreApplication::exit(0);
    });
    watch.start();
    QTimer lost;
    lost.setInterval(20000);
    // Not single-shot, so a loop run again later is ended too; the exit code is the same 0 a
    // normal end gives.
    QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    lost.start();
    return run();
}

bool DropFiles(QWidget* widget, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return true;
}
