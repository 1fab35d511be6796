#include "common/plaintext.h"

QString PlainText::ToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Escaped inside a paragraph that keeps its spaces and line breaks and
    // does not wrap, as a tooltip shows a text it takes for plain.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

QMessageBox::StandardButton PlainText::Ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton initial)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(initial);
    box.exec();
    return box.standardButton(box.clickedButton());
}
