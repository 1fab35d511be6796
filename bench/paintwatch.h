#ifndef BENCH_PAINTWATCH_H
#define BENCH_PAINTWATCH_H

#include <QEvent>
#include <QObject>

// Notes that a widget has been painted: install it as the widget's (or its
// viewport's) event filter and wait for `painted`.
class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }

    bool painted = false;
};

#endif // BENCH_PAINTWATCH_H
