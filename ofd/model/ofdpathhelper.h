#ifndef OFDPATHHELPER_H
#define OFDPATHHELPER_H

#include <QString>

// Package paths: "/" is the only separator, comparison is case-sensitive and
// a package path has no leading "/". A reference inside a part is either
// package-absolute ("/Doc_0/Res/a.png", or "\Doc_0\Res\a.png" as
// producers on Windows write it) or relative to the part's folder
// ("Res/a.png", "./Res/a.png", "../../Doc_0/Res/a.png"). Every "." and ".."
// segment of a reference is resolved, wherever it stands; a reference that
// climbs above the package root names nothing.
class OfdPathHelper
{
public:
    static bool IsStartWithRoot(const QString& path);
    static QString RemoveStartSlash(const QString& path);
    static QString AddStartSlash(const QString& path);
    static QString RemoveEndSlash(const QString& path);
    // The path as producers on Windows mean it when they write "\" for "/".
    static QString WithSlashes(QString path);
    // Everything before the last "/"; the path itself when it has none.
    static QString RemoveLastPathItem(const QString& path);
    // Folder of a part path; a part at the package root gives "". The
    // argument loses its leading "/".
    static QString GetDirectory(QString& path);
    // directory + "/" + name; a name starting with "/" stands alone.
    static QString CombinePath(QString& directory, const QString& name);
    // The path without its "." segments and with each ".." taking the
    // segment before it away; a null string when a ".." has none left.
    static QString ResolveDots(const QString& path);
    // Package path of reference as written in the part at currentPath, its
    // "." and ".." segments resolved; a null string when it climbs above the
    // package root. White space around either (XML layout around a
    // location) is not part of it.
    static QString GetOfdFullPath(const QString& currentPath, const QString& reference);
    // The same with the reference's own blanks at its ends kept: a ZIP
    // entry name may end in one, and a location in an attribute written
    // for such an entry names it so.
    static QString GetOfdFullPathAsWritten(const QString& currentPath, const QString& reference);
    // The same, with reference relative to baseLocation (itself relative to
    // the part) when baseLocation is not blank; null when either climbs
    // above the package root.
    static QString GetOfdFullPath(const QString& currentPath, const QString& baseLocation,
                                  const QString& reference);
};

#endif // OFDPATHHELPER_H
