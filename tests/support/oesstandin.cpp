/*
 * Prepares a signing setup for a test inside its own temporary folder. The constructor draws a
 * random PIN, from 100000 to 999998, and has OesStandInMaker write the material and configuration.
 * It then sets one environment variable to the configuration and another to the library home, and
 * makes the folder the working directory. An empty config path marks failure, with error set. The
 * other methods rewrite files made there.
 */
#include "oesstandin.h"

#include "platform/oes/oesstandinmaker.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

OesStandIn::OesStandIn(const QString& signFault)
{
    if (!folder.isValid()) {
        error = QStringLiteral("no temporary folder");
        return;
    }
    pin = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    config = OesStandInMaker::Make(folder.path(), pin, signFault, &error);
    if (config.isEmpty())
        return;
    qputenv("TAVRO_OES_CONFIG", QFile::encodeName(config));
    qputenv("OESV2_HOME", QFile::encodeName(LibraryHome()));
    QDir::setCurrent(folder.path());
}

QString OesStandIn::LibraryHome()
{
    return QStringLiteral(TAVRO_OES_HOME);
}

void OesStandIn::SelectSealLibrary() const
{
    QFile file(QStringLiteral("SealConfig.txt"));
    if (file.open(QIODevice::WriteOnly))
        file.write("SignType=KingGrid\n");
}

bool OesStandIn::FilterConfig(bool (*keep)(const QString& line)) const
{
    QFile file(config);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();
    QByteArray kept;
    for (const QString& line : lines) {
        if (keep(line))
            kept += line.toUtf8() + '\n';
    }
    // Reopening for writing truncates, so the file holds only the kept lines; a short write
    // returns false.
    return file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size();
}

bool OesStandIn::SetSignFault(const QString& fault) const
{
    if (!FilterConfig([](const QString& line) { return !line.startsWith(QLatin1String("sign_fault=")); }))
        return false;
    if (fault.isEmpty())
        return true;
    QFile file(config);
    return file.open(QIODevice::Append) && file.write("sign_fault=" + fault.toUtf8() + '\n') > 0;
}
