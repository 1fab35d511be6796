/*
 * Validates OFD package parts by writing each one to a temporary file and running xmllint against
 * a schema file chosen through TestPaths. PackageErrors and PageAnnotErrors open a package with
 * OfdFileReader, pick the parts to check and name a schema for each, then call Errors per part.
 * Errors returns MissingSchemas' verdict at once when the schema folder is absent.
 */
#include "support/schemacheck.h"

#include "ofd/model/ofdfilereader.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {
// The local name of the part's root element; empty when it is no XML.
QString RootName(const QByteArray& part)
{
    // Declarations, comments and processing instructions are skipped. A part with no start
    // element, or one that fails to parse before reaching it, ends the loop and yields an empty
    // name.
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.name().toString();
    }
    return QString();
}
} // namespace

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
    // The static flag prints the note once per process, however many checks run.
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
    // The folder and the part file inside it are removed when dir leaves scope, which is after
    // xmllint has finished.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("part.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(part) != part.size())
        return QStringLiteral("cannot write the part");
    file.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                              TestPaths::SchemaFile(schema), file.fileName()});
    // Waits up to one minute. A program that cannot start or hangs gives this message, never an
    // empty, passing result.
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run");
    // Exit code zero counts as valid whatever xmllint prints; otherwise its standard error carries
    // the faults.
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
        // The choice is a plain byte search for PageAnnot anywhere in the part, not a parse of its
        // root.
        if (!part.contains("PageAnnot"))
            continue;
        const QString problems = Errors(part, QStringLiteral("Annotation.xsd"));
        if (!problems.isEmpty())
            errors << path + QStringLiteral(": ") + problems.trimmed();
    }
    return errors;
}

QStringList SchemaCheck::PackageErrors(const QByteArray& package)
{
    // The table is keyed by the root's local name, so the namespace prefix does not matter.
    // DocVersion maps to Version.xsd and PageAnnot to Annotation.xsd.
    static const QHash<QString, QString> schemas{
        {QStringLiteral("OFD"), QStringLiteral("OFD.xsd")},
        {QStringLiteral("Document"), QStringLiteral("Document.xsd")},
        {QStringLiteral("Page"), QStringLiteral("Page.xsd")},
        {QStringLiteral("Res"), QStringLiteral("Res.xsd")},
        {QStringLiteral("Annotations"), QStringLiteral("Annotations.xsd")},
        {QStringLiteral("PageAnnot"), QStringLiteral("Annotation.xsd")},
        {QStringLiteral("Attachments"), QStringLiteral("Attachments.xsd")},
        {QStringLiteral("CustomTags"), QStringLiteral("CustomTags.xsd")},
        {QStringLiteral("Extensions"), QStringLiteral("Extensions.xsd")},
        {QStringLiteral("Signatures"), QStringLiteral("Signatures.xsd")},
        {QStringLiteral("Signature"), QStringLiteral("Signature.xsd")},
        {QStringLiteral("DocVersion"), QStringLiteral("Version.xsd")},
    };
    QStringList errors;
    OfdFileReader reader;
    if (!reader.Open(package))
        return {QStringLiteral("the package does not open")};
    for (const QString& path : reader.GetFilePathList()) {
        // Only entries ending in .xml, in any letter case, are checked; others such as
        // SignedValue.dat are passed over.
        if (!path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        const QByteArray part = reader.GetFileContent(path);
        const QString root = RootName(part);
        // An unknown root, or the empty name of a part that does not parse, is reported as a fault
        // instead of being skipped.
        if (!schemas.contains(root)) {
            errors << path + QStringLiteral(": no schema for the root \"") + root + QLatin1Char('"');
            continue;
        }
        const QString problems = Errors(part, schemas.value(root));
        if (!problems.isEmpty())
            errors << path + QStringLiteral(": ") + problems.trimmed();
    }
    return errors;
}
