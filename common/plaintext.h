#ifndef PLAINTEXT_H
#define PLAINTEXT_H

#include <QMessageBox>
#include <QString>

class QWidget;

// Texts that come from documents, file names, addresses or servers, shown as
// they are written. Tooltips, message boxes and labels left to guess take a
// text that looks like markup for rich text: "a<b>c" would show in bold, and
// "<img src=...>" would load whatever file it names (a device read without
// end, a pipe that blocks).
class PlainText
{
public:
    // The text for a tooltip (QToolTip::showText, setToolTip), which always
    // guesses: markup shown as written, its lines kept, none wrapped.
    static QString ToolTip(const QString& text);
    // A modal message box with its text as written; the button pressed (the
    // escape button for a box closed another way).
    static QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton initial = QMessageBox::NoButton);
};

#endif // PLAINTEXT_H
