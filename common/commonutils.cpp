/*
 * Stand-alone helpers for widgets and files; apart from the static colorBackGround, no call keeps
 * state between calls. The stylesheet loader is the one whose steps must come in order: it
 * registers the resources, reads a template from them and fills its placeholders with a colour and
 * shades derived from that colour.
 */
#include "common/commonutils.h"
#include "common/appresources.h"
#include "common/qthelper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextCodec>
#include <QWidget>

QColor CommonUtils::colorBackGround = QColor(22, 154, 218);

namespace {
// A lighter shade: saturation down by 20, value up by 30, both kept in range.
int lessSaturation(int s)
{
    // For example, 15 gives 0 and 100 gives 80.
    return s < 21 ? 0 : s - 20;
}

int moreValue(int v)
{
    // For example, 240 gives 255 and 200 gives 230.
    return v > 225 ? 255 : v + 30;
}
}

void CommonUtils::loadStyleSheet(QWidget* widget, const QString& name, const QColor& color,
                                 bool append)
{
    if (!widget)
        return;
    // Resources are registered before the lookup below; if the open fails, the widget keeps its
    // current sheet.
    AppResources::Init();
    QFile file(QStringLiteral(":/res/pdf/QSS/") + name + QStringLiteral(".css"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(file.readAll());
    // With append, the template text follows the widget's existing sheet.
    if (append)
        text = widget->styleSheet() + text;

    int h = 0, s = 0, v = 0, a = 0;
    color.getHsv(&h, &s, &v, &a);
    // Each shade builds on the one before. For example, saturation 200 and value 180 give light1
    // at 180/210, light2 at 160/210 and light3 at 160/240, fully opaque.
    const QColor light1 = QColor::fromHsv(h, lessSaturation(s), moreValue(v), a);
    light1.getHsv(&h, &s, &v);
    const QColor light2 = QColor::fromHsv(h, lessSaturation(s), v, a);
    light2.getHsv(&h, &s, &v);
    const QColor light3 = QColor::fromHsv(h, s, moreValue(v), 255);

    // Placeholders %1 to %7 take red, green and blue as numbers, then the three shades and the
    // colour itself as #rrggbb; each arg() fills the lowest-numbered marker left.
    text = text.arg(color.red())
               .arg(color.green())
               .arg(color.blue())
               .arg(light1.name())
               .arg(light2.name())
               .arg(light3.name())
               .arg(color.name());
    widget->setStyleSheet(text);
}

QString CommonUtils::getTempPath()
{
    return QDir::tempPath();
}

QString CommonUtils::getUuid()
{
    return QtHelper::getUuid();
}

QString CommonUtils::strToUtf8Unicode(const QString& text)
{
    // The text goes through the UTF-8 codec, or is kept as it is when that codec is absent, and is
    // then cut at its first NUL, so "ab", NUL, "cd" gives "ab".
    QTextCodec* codec = QTextCodec::codecForName("UTF-8");
    QString result = codec ? codec->toUnicode(text.toUtf8()) : text;
    const int nul = result.indexOf(QChar(0));
    if (nul >= 0)
        result.truncate(nul);
    return result;
}

void CommonUtils::activeWindow(QWidget* window)
{
    if (!window)
        return;
    // A minimised window is restored first, since show() alone would leave it minimised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

QString CommonUtils::replaceNoExistFileName(const QString& folder, const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    // A name with no suffix gets no dot, so "notes" becomes "notes(1)"; completeBaseName keeps
    // inner dots, so "a.tar.gz" becomes "a.tar(1).gz".
    const QString ext = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    // Hidden entries count as taken: handing one out would let the caller
    // overwrite it.
    const QStringList taken = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden
                                                     | QDir::System | QDir::NoDotAndDotDot);

    QString candidate = fileName;
    // The plain name is tried first, then name(1) up to name(199); when all of them are taken, the
    // result is an empty string.
    for (int i = 1; i <= 200; ++i) {
        if (!taken.contains(candidate, Qt::CaseSensitive))
            return folder + QStringLiteral("/") + candidate;
        candidate = base + QStringLiteral("(") + QString::number(i) + QStringLiteral(")") + ext;
    }
    return QString();
}

QString CommonUtils::getFileMD5(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData reads the whole file; a failed read gives an empty string, as an unopened file does.
    // A digest is 32 uppercase hex characters.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QPixmap CommonUtils::getRoundImage(const QPixmap& source, QPixmap mask, QSize size)
{
    // With a size, the mask is scaled to fit inside it with its proportions kept; with QSize(0,
    // 0), the mask's own size is used.
    if (size != QSize(0, 0))
        mask = mask.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else
        size = mask.size();

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, mask);
    // SourceIn keeps the source only where the mask is painted, with the mask's alpha, which cuts
    // the mask's shape out of the source.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The source also keeps its proportions, so a source shaped differently from the size leaves
    // transparent strips at the right or the bottom.
    painter.drawPixmap(0, 0, source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The painter is ended before the image becomes a pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}
