#ifndef MODALANSWERS_H
#define MODALANSWERS_H

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Plays the user at the modal windows a test's code opens while this object
// lives: answers every file dialog with the pick (cancels it when the pick
// is empty) and closes every message box, noting what each showed. Polls
// without blocking; a window still open after ten seconds is closed so that
// a failing test cannot hang (a progress dialog is left to its work).
class ModalAnswers
{
public:
    explicit ModalAnswers(const QString& pick = QString());
    ~ModalAnswers();

    void SetPick(const QString& newPick) { pick = newPick; }

    // Called with each modal window before it is answered.
    std::function<void(QWidget*)> onModal;
    // Of the last file dialog.
    QString caption;
    QString proposed;
    QString filter;
    int dialogCount = 0;
    // "title:text" of each message box, in order, the text as the box shows
    // it (markup it takes for rich text rendered, see ShownText).
    QStringList messages;
    // The format each box took its text in.
    QList<Qt::TextFormat> formats;

private:
    void Poll();

    QString pick;
    QTimer timer;
    QElapsedTimer clock;
};

#endif // MODALANSWERS_H
