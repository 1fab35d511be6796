/*
 * Decides whether a part reference names a part already seen. Each reference is reduced to a key:
 * the reader's entry name for it, or its own text when there is none. A set of those keys tells
 * first mentions from repeats.
 */
#include "ofd/model/ofdnamedparts.h"

#include "ofd/model/ofdfilereader.h"

QString OfdNamedParts::Key(const QString& path) const
{
    const QString entry = reader.isNull() ? QString() : reader->EntryName(path);
    return entry.isEmpty() ? path : entry;
}

bool OfdNamedParts::WasNamed(const QString& path) const
{
    return !path.isEmpty() && named.contains(Key(path));
}

bool OfdNamedParts::IsFirstMention(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString key = Key(path);
    if (named.contains(key)) {
        ++repeats;
        return false;
    }
    named.insert(key);
    return true;
}

bool OfdNamedParts::Exists(const QString& path) const
{
    return !reader.isNull() && !reader->EntryName(path).isEmpty();
}
