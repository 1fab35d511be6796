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
// function, in its _data function; every test, in initTestCase) with one
// line naming the samples folder when it holds no sample, or fails it where
// the samples are required.
#define TAVRO_REQUIRE_SAMPLES()                                                                              \
    do {                                                                                                     \
        const QString tavroMissingSamples = TestPaths::MissingSamples();                                     \
        if (!tavroMissingSamples.isEmpty()) {                                                                \
            if (TestPaths::SamplesRequired())                                                                \
                QFAIL(qPrintable(tavroMissingSamples));                                                      \
            QSKIP(qPrintable(tavroMissingSamples));                                                          \
        }                                                                                                    \
    } while (false)

// As TAVRO_REQUIRE_SAMPLES(), for the reading folder.
#define TAVRO_REQUIRE_READING()                                                                              \
    do {                                                                                                     \
        const QString tavroMissingReading = TestPaths::MissingReading();                                     \
        if (!tavroMissingReading.isEmpty()) {                                                                \
            if (TestPaths::SamplesRequired())                                                                \
                QFAIL(qPrintable(tavroMissingReading));                                                      \
            QSKIP(qPrintable(tavroMissingReading));                                                          \
        }                                                                                                    \
    } while (false)

#endif // TESTPATHS_H
