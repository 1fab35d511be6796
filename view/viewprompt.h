#ifndef VIEWPROMPT_H
#define VIEWPROMPT_H

#include <QString>

#include <functional>

// The messages and questions the reading view puts to the user while it
// saves and exports. On the desktop they are message boxes without parent;
// a hook takes them instead wherever no one could answer a box (tests,
// tools).
class ViewPrompt
{
public:
    enum Kind {
        Message,
        Question,
    };
    // For a question the hook's answer is the user's: true for yes.
    using Hook = std::function<bool(Kind kind, const QString& title, const QString& text)>;

    // Null shows boxes again.
    static void SetHook(const Hook& hook);
    // A box with one Ok button, or the hook. Without a widget application
    // only the debug stream hears of it.
    static void Inform(const QString& title, const QString& text);
    // Yes and No, No the default, or the hook. Without a widget application
    // and without a hook the answer is no.
    static bool Ask(const QString& title, const QString& text);
};

#endif // VIEWPROMPT_H
