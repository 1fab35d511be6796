#ifndef SCHEMACHECK_H
#define SCHEMACHECK_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Validates package parts against the format's schemas with xmllint. Where
// the schema folder is missing nothing is validated and the first check says
// so in one line (where the samples are required, as in CI, every check
// fails instead).
class SchemaCheck
{
public:
    // Empty when the part validates against the schema file (a name such
    // as "Annotation.xsd"); xmllint's words else.
    static QString Errors(const QByteArray& part, const QString& schema);
    // Every page annotation file of the package (the entries whose root is
    // PageAnnot) checked against "Annotation.xsd": one line per fault.
    static QStringList PageAnnotErrors(const QByteArray& package);
    // Every XML part of the package checked against the schema of its root
    // element (OFD, Document, Page, Res, ...): one line per fault; a part
    // whose root has no schema is one too.
    static QStringList PackageErrors(const QByteArray& package);
};

#endif // SCHEMACHECK_H
