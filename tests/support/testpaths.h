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
    // The public sample files, read in place (TAVRO_SAMPLES_DIR, else
    // ../shared/samples beside the source tree). A test that reads them
    // starts with TAVRO_REQUIRE_SAMPLES().
    static QString SamplesDir();
    static bool HasSamples();
    // Empty when the samples are there; else the one line a test that needs
    // them is skipped with, naming the folder.
    static QString MissingSamples();
    // Set (TAVRO_REQUIRE_SAMPLES=1, as CI does) where the samples and
    // schemas must be there: a test that needs them fails instead of
    // skipping.
    static bool SamplesRequired();
    // Every *.ofd under the samples folder, sorted, as absolute paths.
    static QStringList SampleOfdFiles();
    static QString SampleFile(const QString& relative);
    // A sample's path relative to the samples folder, to name test rows and
    // failures by.
    static QString SampleName(const QString& path);
    // Real pages whose reading is watched, read in place like the samples
    // (TAVRO_READING_DIR, else ../shared/reading). A test that reads them
    // starts with TAVRO_REQUIRE_READING().
    static QString ReadingDir();
    static QString ReadingFile(const QString& relative);
    // Empty when the folder holds its files; else the one line a test that
    // needs them is skipped with, naming the folder.
    static QString MissingReading();
    // The OFD format's XML schemas (OFD.xsd, Document.xsd, ...), read in
    // place like the samples (TAVRO_SCHEMA_DIR, else ../shared/ofd-schema).
    static QString SchemaDir();
    static QString SchemaFile(const QString& name);
    static bool HasSchemas();
};

// Skips the test function (the row, in a test function with data; the whole
// function, in its _data function; every test, in initTestCase) with the
// one line `missing` gives (naming a folder of real files that holds none),
// or fails it where the samples are required; nothing when it is empty.
#define TAVRO_REQUIRE_FILES(missing)                                                                         \
    do {                                                                                                     \
        const QString tavroMissingFiles = (missing);                                                         \
        if (!tavroMissingFiles.isEmpty()) {                                                                  \
            if (TestPaths::SamplesRequired())                                                                \
                QFAIL(qPrintable(tavroMissingFiles));                                                        \
            QSKIP(qPrintable(tavroMissingFiles));                                                            \
        }                                                                                                    \
    } while (false)

// The samples folder, and the reading folder.
#define TAVRO_REQUIRE_SAMPLES() TAVRO_REQUIRE_FILES(TestPaths::MissingSamples())
#define TAVRO_REQUIRE_READING() TAVRO_REQUIRE_FILES(TestPaths::MissingReading())

#endif // TESTPATHS_H
