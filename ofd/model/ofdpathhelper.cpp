#include "ofd/model/ofdpathhelper.h"

#include <QStringList>

namespace {
const QChar kSlash = QLatin1Char('/');
} // namespace

bool OfdPathHelper::IsStartWithRoot(const QString& path)
{
    return path.startsWith(kSlash);
}

QString OfdPathHelper::RemoveStartSlash(const QString& path)
{
    return IsStartWithRoot(path) ? path.mid(1) : path;
}

QString OfdPathHelper::WithSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString OfdPathHelper::AddStartSlash(const QString& path)
{
    return IsStartWithRoot(path) ? path : kSlash + path;
}

QString OfdPathHelper::RemoveEndSlash(const QString& path)
{
    return path.endsWith(kSlash) ? path.left(path.size() - 1) : path;
}

QString OfdPathHelper::RemoveLastPathItem(const QString& path)
{
    const int last = path.lastIndexOf(kSlash);
    return last < 0 ? path : path.left(last);
}

QString OfdPathHelper::GetDirectory(QString& path)
{
    path = RemoveStartSlash(path);
    if (path.endsWith(kSlash))
        return path.left(path.size() - 1);
    const int last = path.lastIndexOf(kSlash);
    return last < 0 ? QString(QLatin1String("")) : path.left(last);
}

QString OfdPathHelper::CombinePath(QString& directory, const QString& name)
{
    if (IsStartWithRoot(name))
        return name.mid(1);
    directory = RemoveStartSlash(directory);
    if (directory.isEmpty())
        return name;
    if (directory.endsWith(kSlash))
        return directory + name;
    return directory + kSlash + name;
}

QString OfdPathHelper::GetOfdFullPath(const QString& currentPath, const QString& written)
{
    // A location is an URI: white space around it is layout of the XML
    // ("<DocRoot>\n  Doc_0/Document.xml\n</DocRoot>"), not part of the
    // name; spaces inside it are.
    return GetOfdFullPathAsWritten(currentPath, written.trimmed());
}

QString OfdPathHelper::GetOfdFullPathAsWritten(const QString& currentPath, const QString& reference)
{
    // Producers on Windows write locations from the root with "\" too
    // ("\Doc_0\Attachs\a.txt"); the rest of such a name is found as the
    // entries written with "\" are.
    if (IsStartWithRoot(reference) || reference.startsWith(QLatin1Char('\\')))
        return ResolveDots(reference.mid(1));
    QString part = currentPath.trimmed();
    if (part.isEmpty())
        return ResolveDots(reference);
    QString base = GetDirectory(part);
    return ResolveDots(CombinePath(base, reference));
}

QString OfdPathHelper::ResolveDots(const QString& path)
{
    // Most paths have no such segment: a "." or ".." segment is followed by
    // "/" or ends the path.
    if (!path.contains(QLatin1String("./")) && !path.endsWith(QLatin1Char('.')))
        return path;
    const QStringList segments = path.split(kSlash);
    QStringList kept;
    kept.reserve(segments.size());
    for (int i = 0; i < segments.size(); ++i) {
        const QString& segment = segments.at(i);
        const bool last = i == segments.size() - 1;
        if (segment == QLatin1String(".") || segment == QLatin1String("..")) {
            if (segment == QLatin1String("..")) {
                if (kept.isEmpty())
                    return QString();
                kept.removeLast();
            }
            // A folder named by its dots keeps its closing "/".
            if (last)
                kept.append(QString(QLatin1String("")));
            continue;
        }
        kept.append(segment);
    }
    return kept.join(kSlash);
}

QString OfdPathHelper::GetOfdFullPath(const QString& currentPath, const QString& baseLocation,
                                      const QString& reference)
{
    if (baseLocation.trimmed().isEmpty())
        return GetOfdFullPath(currentPath, reference);
    QString base = GetOfdFullPath(currentPath, baseLocation);
    if (base.isNull())
        return QString();
    if (!base.endsWith(kSlash))
        base += kSlash;
    return GetOfdFullPath(base, reference);
}
