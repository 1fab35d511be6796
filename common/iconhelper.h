#ifndef ICONHELPER_H
#define ICONHELPER_H

#include <QChar>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>

class QAbstractButton;
class QLabel;

// Draws glyphs of the icon font ("FontAwesome", shipped as a resource) on
// labels, buttons and pixmaps. One per process, made on first use; null
// once it has been destroyed at exit.
class IconHelper : public QObject
{
    Q_OBJECT

public:
    IconHelper();
    static IconHelper* Instance();

    void setIcon(QLabel* label, const QChar& glyph, unsigned int pixelSize);
    void setIcon(QAbstractButton* button, const QChar& glyph, unsigned int pixelSize);
    // A transparent width x height pixmap with the glyph in the colour,
    // placed by the Qt alignment flags.
    QPixmap getPixmap(const QColor& color, const QChar& glyph, unsigned int pixelSize,
                      unsigned int width, unsigned int height, int flags);

    QFont iconFont;
};

#endif // ICONHELPER_H
