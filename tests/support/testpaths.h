#ifndef TESTPATHS_H
#define TESTPATHS_H

#include <QString>
#include <QStringList>

// Where tests find their data. The environment (set by CTest) wins over the
// paths compiled in.
class TestPaths
{
public:
    // tests/data of the source tree.
    static QString DataDir();
    static QString DataFile(const QString& relative);
    // The public sample files, read in place. Tests that use them must fail,
    // not skip, when the folder is missing: check HasSamples() with QVERIFY2.
    static QString SamplesDir();
    static bool HasSamples();
    // Every *.ofd under the samples folder, sorted, as absolute paths.
    static QStringList SampleOfdFiles();
    static QString SampleFile(const QString& relative);
    // A sample's path relative to the samples folder, to name test rows and
    // failures by.
    static QString SampleName(const QString& path);
    // The OFD format's XML schemas (OFD.xsd, Document.xsd, ...), read in
    // place like the samples.
    static QString SchemaFile(const QString& name);
};

#endif // TESTPATHS_H
