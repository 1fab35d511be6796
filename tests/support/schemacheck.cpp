#include "support/schemacheck.h"

#include "ofd/model/ofdfilereader.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Empty when the schemas are there or may be missing; the fault else. Says
// once that nothing is validated.
QString MissingSchemas()
{
    if (TestPaths::HasSchemas())
        return QString();
    const QString missing =
        QStringLiteral("no OFD schemas in %1 (set TAVRO_SCHEMA_DIR to the folder of the format's schemas)")
            .arg(QDir::toNativeSeparators(TestPaths::SchemaDir()));
    if (TestPaths::SamplesRequired())
        return missing;
    static bool told = false;
    if (!told)
        qInfo("%s: written parts are not validated", qPrintable(missing));
    told = true;
    return QString();
}
} // namespace

QString SchemaCheck::Errors(const QByteArray& part, const QString& schema)
{
    if (!TestPaths::HasSchemas())
        return MissingSchemas();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("part.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(part) != part.size())
        return QStringLiteral("cannot write the part");
    file.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                              TestPaths::SchemaFile(schema), file.fileName()});
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run");
    return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
}

QStringList SchemaCheck::PageAnnotErrors(const QByteArray& package)
{
    QStringList errors;
    OfdFileReader reader;
    if (!reader.Open(package))
        return {QStringLiteral("the package does not open")};
    for (const QString& path : reader.GetFilePathList()) {
        const QByteArray part = reader.GetFileContent(path);
        if (!part.contains("PageAnnot"))
            continue;
        const QString problems = Errors(part, QStringLiteral("Annotation.xsd"));
        if (!problems.isEmpty())
            errors << path + QStringLiteral(": ") + problems.trimmed();
    }
    return errors;
}
