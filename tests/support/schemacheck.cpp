#include "support/schemacheck.h"

#include "ofd/model/ofdfilereader.h"
#include "support/testpaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

QString SchemaCheck::Errors(const QByteArray& part, const QString& schema)
{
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
