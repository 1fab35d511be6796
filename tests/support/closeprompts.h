#ifndef CLOSEPROMPTS_H
#define CLOSEPROMPTS_H

#include "app/dialogclosetip.h"
#include "support/modalanswers.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <functional>

// Plays the user at the main window's close prompts while it lives: presses
// the given buttons, one per prompt ("取消" past the end of the list),
// noting the file name each prompt shows; a save dialog gets the pick
// (cancelled when empty) and message boxes are closed. Header only: the
// tests that use it link the shell.
struct ClosePrompts
{
    static QString Save() { return QStringLiteral("pushButtonSave"); }
    static QString NotSave() { return QStringLiteral("pushButtonNotSave"); }
    static QString Cancel() { return QStringLiteral("pushButtonCancel"); }

    explicit ClosePrompts(const QStringList& buttons, const QString& pick = QString())
        : answers(pick)
        , buttons(buttons)
    {
        answers.onModal = [this](QWidget* modal) {
            DialogCloseTip* tip = dynamic_cast<DialogCloseTip*>(modal);
            if (tip == nullptr || !tip->isVisible())
                return;
            names << tip->findChild<QLabel*>(QStringLiteral("labelFileName"))->text();
            questions << tip->findChild<QLabel*>(QStringLiteral("labelTip"))->text();
            if (onPrompt)
                onPrompt();
            tip->findChild<QPushButton*>(this->buttons.value(names.size() - 1, Cancel()))->click();
        };
    }
    int Prompts() const { return names.size(); }

    ModalAnswers answers;
    QStringList buttons;
    QStringList names;
    // The question each prompt asked.
    QStringList questions;
    // Runs while each prompt is up, before it is answered.
    std::function<void()> onPrompt;
};

#endif // CLOSEPROMPTS_H
