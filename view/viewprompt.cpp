/*
 * Sends each prompt to the hook if one is set, else to a parentless message box when a
 * QApplication runs, else only to qDebug.
 */
#include "view/viewprompt.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace {

ViewPrompt::Hook& CurrentHook()
{
    static ViewPrompt::Hook hook;
    return hook;
}

bool HasDesktop()
{
    // A core-only or GUI-only application gives false here, since no widget box could open.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void ViewPrompt::SetHook(const Hook& hook)
{
    CurrentHook() = hook;
}

void ViewPrompt::Inform(const QString& title, const QString& text)
{
    if (CurrentHook()) {
        // For a plain message the hook's return value is ignored.
        CurrentHook()(Message, title, text);
        return;
    }
    if (!HasDesktop()) {
        qDebug() << "message without a desktop:" << title << text;
        return;
    }
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

bool ViewPrompt::Ask(const QString& title, const QString& text)
{
    if (CurrentHook())
        return CurrentHook()(Question, title, text);
    if (!HasDesktop()) {
        qDebug() << "question without a desktop, answered no:" << title << text;
        return false;
    }
    // No is the default button, so Enter alone answers no.
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}
