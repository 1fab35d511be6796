/*
 * Makes sure the FontAwesome family is available, then draws its glyphs onto labels, buttons and
 * pixmaps. The constructor loads the bundled font file only when the system lacks the family.
 * Every drawing call sets the pixel size on the single shared iconFont before using it, so that
 * font always carries the size of the latest call.
 */
#include "common/iconhelper.h"
#include "common/logcategories.h"
#include "common/appresources.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

// Built on the first call to Instance().
Q_GLOBAL_STATIC(IconHelper, iconHelperInstance)

namespace {
const char* const iconFamily = "FontAwesome";
}

IconHelper::IconHelper()
{
    AppResources::Init();
    QFontDatabase database;
    if (!database.families().contains(QLatin1String(iconFamily))) {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/res/pdf/Font/fontawesome-webfont.ttf"));
        // A failed load gives id -1, whose family list is empty, so this also catches an
        // unreadable resource.
        if (QFontDatabase::applicationFontFamilies(id).isEmpty())
            qCDebug(lcCommon) << "load fontawesome-webfont.ttf error";
    }
    // Checked again after the load; if the family is still absent, iconFont stays a default QFont
    // and glyphs show in that font.
    if (QFontDatabase().families().contains(QLatin1String(iconFamily)))
        iconFont = QFont(QLatin1String(iconFamily));
}

IconHelper* IconHelper::Instance()
{
    return iconHelperInstance();
}

void IconHelper::setIcon(QLabel* label, const QChar& glyph, unsigned int pixelSize)
{
    if (!label)
        return;
    iconFont.setPixelSize(int(pixelSize));
    label->setFont(iconFont);
    label->setText(glyph);
}

void IconHelper::setIcon(QAbstractButton* button, const QChar& glyph, unsigned int pixelSize)
{
    if (!button)
        return;
    iconFont.setPixelSize(int(pixelSize));
    button->setFont(iconFont);
    button->setText(glyph);
}

QPixmap IconHelper::getPixmap(const QColor& color, const QChar& glyph, unsigned int pixelSize,
                              unsigned int width, unsigned int height, int flags)
{
    QPixmap pixmap(static_cast<int>(width), static_cast<int>(height));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(color);
    iconFont.setPixelSize(int(pixelSize));
    painter.setFont(iconFont);
    painter.drawText(pixmap.rect(), flags, glyph);
    painter.end();
    return pixmap;
}
