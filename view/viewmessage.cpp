#include "view/viewmessage.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace {

ViewMessage::Hook& CurrentHook()
{
    static ViewMessage::Hook hook;
    return hook;
}

bool HaveDesktop()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void ViewMessage::SetHook(const Hook& hook)
{
    CurrentHook() = hook;
}

void ViewMessage::Information(const QString& title, const QString& text)
{
    if (CurrentHook()) {
        CurrentHook()(title, text, false);
        return;
    }
    if (!HaveDesktop()) {
        qDebug() << "message without a desktop:" << title << text;
        return;
    }
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

void ViewMessage::Warning(const QString& title, const QString& text)
{
    if (CurrentHook()) {
        CurrentHook()(title, text, false);
        return;
    }
    if (!HaveDesktop()) {
        qDebug() << "warning without a desktop:" << title << text;
        return;
    }
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

bool ViewMessage::Question(const QString& title, const QString& text)
{
    if (CurrentHook())
        return CurrentHook()(title, text, true);
    if (!HaveDesktop()) {
        qDebug() << "question without a desktop:" << title << text;
        return false;
    }
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}
