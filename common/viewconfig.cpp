/*
 * Applies the shared compact look to a toolbar button: a small font and a size fitted to its
 * caption.
 */
#include "common/viewconfig.h"

#include <QFontMetrics>
#include <QToolButton>

namespace {
// Not installed on Linux; the start-up font table substitutes a local face.
const char* const toolbarFontFamily = "Microsoft YaHei";
}

ViewConfig::ViewConfig() {}

void ViewConfig::SetToolbarFont(QToolButton* button)
{
    if (!button)
        return;
    QFont font = button->font();
    font.setPointSize(8);
    font.setFamily(QString::fromLatin1(toolbarFontFamily));
    button->setFont(font);
    button->setMinimumSize(80, 56);
    button->setMaximumSize(80, 56);
    QFontMetrics metrics(font);
    // Height is the font's line height plus 44 and width the caption's advance plus 12: a 14-pixel
    // line gives a height of 58.
    button->setFixedHeight(metrics.height() + 44);
    button->setFixedWidth(metrics.horizontalAdvance(button->text()) + 12);
}
