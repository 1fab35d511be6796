/*
 * Sends an extractor message to the first of three places that applies: a hook set through
 * SetHook, the debug stream when the application has no widgets, or else a parentless information
 * box.
 */
#include "organiser/extractmessage.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace {

ExtractMessage::Hook& CurrentHook()
{
    // A function-local static gives one hook for the whole program, made on first use.
    static ExtractMessage::Hook hook;
    return hook;
}

} // namespace

void ExtractMessage::SetHook(const Hook& hook)
{
    CurrentHook() = hook;
}

void ExtractMessage::Information(const QString& title, const QString& text)
{
    if (CurrentHook()) {
        CurrentHook()(title, text);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        qDebug() << "message without a desktop:" << title << text;
        return;
    }
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}
