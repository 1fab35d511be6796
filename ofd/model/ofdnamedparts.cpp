#include "ofd/model/ofdnamedparts.h"

#include "ofd/model/ofdfilereader.h"

bool OfdNamedParts::IsFirstMention(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString entry = reader.isNull() ? QString() : reader->EntryName(path);
    const QString key = entry.isEmpty() ? path : entry;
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
