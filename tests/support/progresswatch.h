#ifndef PROGRESSWATCH_H
#define PROGRESSWATCH_H

#include <QObject>
#include <QStringList>

#include <functional>

class QProgressDialog;

// Plays the user at the progress dialogs of long work while it lives: the
// dialogs show at once (no delay), and when one shows, its title and label
// are noted and, once the work gives the event loop its turn, the reaction
// runs: by default a click on its "取消".
class ProgressWatch : public QObject
{
public:
    ProgressWatch();
    ~ProgressWatch() override;

    std::function<void(QProgressDialog*)> onShown;
    // "title:label" of each dialog shown, in order.
    QStringList shown;
    // Its value when the reaction ran.
    int valueAtReaction = -1;
    int maximumAtReaction = -1;

    static void ClickCancel(QProgressDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int delayBefore;
};

#endif // PROGRESSWATCH_H
