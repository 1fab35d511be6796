/*
 * Resolves the folders tests read from: each one comes from its environment variable when that is
 * set and non-empty, else from the default compiled in. Samples, reading pages and schemas are
 * read in place, and the Has and Missing checks look inside those folders so that
 * TAVRO_REQUIRE_FILES can skip or fail a test.
 */
#include "testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
QString fromEnvOr(const char* name, const char* fallback)
{
    const QByteArray value = qgetenv(name);
    // An unset variable and one set to an empty string both fall back; the variable's bytes are
    // decoded in the locale's encoding, the compiled default as UTF-8.
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromLocal8Bit(value);
}
} // namespace

QString TestPaths::DataDir()
{
    return fromEnvOr("TAVRO_TEST_DATA_DIR", TAVRO_TEST_DATA_DIR_DEFAULT);
}

QString TestPaths::DataFile(const QString& relative)
{
    return QDir(DataDir()).absoluteFilePath(relative);
}

QString TestPaths::SamplesDir()
{
    return QDir::cleanPath(fromEnvOr("TAVRO_SAMPLES_DIR", TAVRO_SAMPLES_DIR_DEFAULT));
}

bool TestPaths::HasSamples()
{
    return !SampleOfdFiles().isEmpty();
}

QString TestPaths::MissingSamples()
{
    if (HasSamples())
        return QString();
    return QStringLiteral("no OFD samples in %1 (set TAVRO_SAMPLES_DIR to the folder of the public samples)")
        .arg(QDir::toNativeSeparators(SamplesDir()));
}

bool TestPaths::SamplesRequired()
{
    // Any non-empty value counts, so TAVRO_REQUIRE_SAMPLES=0 also makes missing files fail the
    // test.
    return !qEnvironmentVariableIsEmpty("TAVRO_REQUIRE_SAMPLES");
}

QStringList TestPaths::SampleOfdFiles()
{
    QStringList files;
    QDirIterator it(SamplesDir(), QStringList() << QStringLiteral("*.ofd"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QFileInfo(it.next()).absoluteFilePath();
    // Sorted so that test rows come in the same order on every run, whatever order the directory
    // lists them in.
    files.sort();
    return files;
}

QString TestPaths::SampleFile(const QString& relative)
{
    return QDir(SamplesDir()).absoluteFilePath(relative);
}

QString TestPaths::SampleName(const QString& path)
{
    // A path outside the samples folder comes back with leading ../ parts rather than failing.
    return QDir(SamplesDir()).relativeFilePath(path);
}

QString TestPaths::ReadingDir()
{
    return QDir::cleanPath(fromEnvOr("TAVRO_READING_DIR", TAVRO_READING_DIR_DEFAULT));
}

QString TestPaths::ReadingFile(const QString& relative)
{
    return QDir(ReadingDir()).absoluteFilePath(relative);
}

QString TestPaths::MissingReading()
{
    // Only whether one *.ofd exists matters here, so nothing past the first match is walked.
    QDirIterator it(ReadingDir(), QStringList() << QStringLiteral("*.ofd"), QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        return QString();
    return QStringLiteral("no OFD files in %1 (set TAVRO_READING_DIR to the folder of the reading's real pages)")
        .arg(QDir::toNativeSeparators(ReadingDir()));
}

QString TestPaths::SchemaDir()
{
    return QDir::cleanPath(fromEnvOr("TAVRO_SCHEMA_DIR", TAVRO_SCHEMA_DIR_DEFAULT));
}

QString TestPaths::SchemaFile(const QString& name)
{
    return QDir(SchemaDir()).absoluteFilePath(name);
}

bool TestPaths::HasSchemas()
{
    return QFileInfo(SchemaFile(QStringLiteral("OFD.xsd"))).isFile();
}
