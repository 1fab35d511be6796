/*
 * Routes the view's messages and questions to an installed hook, else to parentless boxes when a
 * widget application runs, else to the lcView debug stream.
 */
#include "view/viewmessage.h"
#include "common/logcategories.h"
#include "common/plaintext.h"
#include "ofd/render/ofdpageexport.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace {

ViewMessage::Hook& CurrentHook()
{
    // Built on first use, so it exists whenever any of these functions first runs.
    static ViewMessage::Hook hook;
    return hook;
}

bool HaveDesktop()
{
    // False with no application instance or a non-widget one, where no box could be shown.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A box with one OK button, or the hook, or the debug stream.
void Tell(const QString& title, const QString& text, bool warning)
{
    if (CurrentHook()) {
        // The hook hears a warning as a plain message: question is false and its answer is
        // ignored.
        CurrentHook()(title, text, false);
        return;
    }
    if (!HaveDesktop()) {
        qCDebug(lcView) << "message without a desktop:" << title << text;
        return;
    }
    // Without parent; names and addresses that come from documents show as
    // written.
    PlainText::Ask(nullptr, warning ? QMessageBox::Warning : QMessageBox::Information, title, text);
}

} // namespace

void ViewMessage::SetHook(const Hook& hook)
{
    CurrentHook() = hook;
}

void ViewMessage::Information(const QString& title, const QString& text)
{
    Tell(title, text, false);
}

void ViewMessage::Warning(const QString& title, const QString& text)
{
    Tell(title, text, true);
}

bool ViewMessage::Question(const QString& title, const QString& text)
{
    if (CurrentHook())
        return CurrentHook()(title, text, true);
    if (!HaveDesktop()) {
        qCDebug(lcView) << "question without a desktop:" << title << text;
        // No one could answer, so the question counts as declined.
        return false;
    }
    // No is the default button, so Enter alone declines.
    return PlainText::Ask(nullptr, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No)
           == QMessageBox::Yes;
}

OfdExportAsk& ViewMessage::ExportAsk()
{
    class Ask : public OfdExportAsk
    {
    public:
        bool Question(const QString& title, const QString& text) override { return ViewMessage::Question(title, text); }
        void Inform(const QString& title, const QString& text) override { ViewMessage::Information(title, text); }
    };
    // One shared instance forwards to the static functions, so a hook set here also takes the
    // questions of page exports.
    static Ask ask;
    return ask;
}
