#ifndef VIEWMESSAGE_H
#define VIEWMESSAGE_H

#include <QString>

#include <functional>

class OfdExportAsk;

// The message boxes of the document view: boxes without parent on the
// desktop; a hook takes them instead where nobody could answer (tests,
// tools). Without a hook or a widget application only the debug stream
// hears of them, and questions are answered no.
class ViewMessage
{
public:
    // question: the box asks yes or no; the hook's answer is the user's.
    using Hook = std::function<bool(const QString& title, const QString& text, bool question)>;

    // Null shows boxes again.
    static void SetHook(const Hook& hook);
    // One OK button.
    static void Information(const QString& title, const QString& text);
    // A warning box with one OK button; the hook hears it as a message.
    static void Warning(const QString& title, const QString& text);
    // Yes and No; true for yes.
    static bool Question(const QString& title, const QString& text);
    // The questions and messages of page exports, through these boxes.
    static OfdExportAsk& ExportAsk();
};

#endif // VIEWMESSAGE_H
