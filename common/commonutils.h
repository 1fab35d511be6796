#ifndef COMMONUTILS_H
#define COMMONUTILS_H

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// Static helpers of the widget kit: skinned style sheets, names, files and
// shaped images, plus the current skin colour.
class CommonUtils
{
public:
    // The current skin colour; the skinned controls start with it.
    static QColor colorBackGround;

    // Loads ":/res/pdf/QSS/<name>.css" and fills its %1..%7 placeholders
    // with the colour's red, green, blue, three lighter shades and the
    // colour itself. A missing template leaves the style sheet as it is.
    static void loadStyleSheet(QWidget* widget, const QString& name, const QColor& color,
                               bool append);
    static QString getTempPath();
    static QString getUuid();
    // The text through UTF-8 and back, ending at its first NUL character.
    static QString strToUtf8Unicode(const QString& text);
    static void activeWindow(QWidget* window);
    // folder + "/" + the first of fileName, base(1).ext ... base(199).ext
    // that the folder does not hold (hidden entries count too); an empty
    // string when all are taken, so the caller never overwrites a file.
    static QString replaceNoExistFileName(const QString& folder, const QString& fileName);
    // Upper-case hexadecimal MD5 of the whole file; empty when unreadable.
    static QString getFileMD5(const QString& path);
    // The source shown only where the mask is opaque, both scaled to fit
    // size (the mask's own size when size is 0 x 0).
    static QPixmap getRoundImage(const QPixmap& source, QPixmap mask, QSize size);
};

#endif // COMMONUTILS_H
