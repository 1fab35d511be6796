#include "ofd/model/ofdpathhelper.h"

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
    const QString reference = written.trimmed();
    if (IsStartWithRoot(reference))
        return reference.mid(1);

    QString rest = reference;
    bool up = false;
    if (rest.startsWith(QLatin1String("../"))) {
        rest = rest.mid(3);
        up = true;
    } else if (rest.startsWith(QLatin1String("./"))) {
        rest = rest.mid(2);
    }
    QString part = currentPath.trimmed();
    if (part.isEmpty())
        return rest;

    QString base = GetDirectory(part);
    if (up) {
        const int last = base.lastIndexOf(kSlash);
        base = last < 0 ? QString(QLatin1String("")) : base.left(last);
    }
    return CombinePath(base, rest);
}

QString OfdPathHelper::GetOfdFullPath(const QString& currentPath, const QString& baseLocation,
                                      const QString& reference)
{
    if (baseLocation.trimmed().isEmpty())
        return GetOfdFullPath(currentPath, reference);
    QString base = GetOfdFullPath(currentPath, baseLocation);
    if (!base.endsWith(kSlash))
        base += kSlash;
    return GetOfdFullPath(base, reference);
}
