#ifndef SHOWNTEXT_H
#define SHOWNTEXT_H

#include <QString>
#include <Qt>

// What a widget shows of a text in a format (a label's textFormat(), a
// message box's; tooltips always guess, Qt::AutoText): markup it takes for
// rich text is rendered, so "a<b>c" shows as "ac". Nothing it names (an
// image) is loaded.
class ShownText
{
public:
    static QString Of(Qt::TextFormat format, const QString& text);
    static QString OfToolTip(const QString& text) { return Of(Qt::AutoText, text); }
};

#endif // SHOWNTEXT_H
