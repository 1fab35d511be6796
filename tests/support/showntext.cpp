#include "support/showntext.h"

#include <QTextDocument>

QString ShownText::Of(Qt::TextFormat format, const QString& text)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    // Read into a document without laying it out: an image it names is
    // never asked for.
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}
