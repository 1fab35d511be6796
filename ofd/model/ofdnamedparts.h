#ifndef OFDNAMEDPARTS_H
#define OFDNAMEDPARTS_H

#include <QSet>
#include <QSharedPointer>
#include <QString>

class OfdFileReader;

// How every road that follows a list of part references (opening, saving,
// verifying, the signing's inventory) takes a part named more than once:
// by the same path or another spelling of it, it is the part already read,
// read and kept once, where it is first named. A reference stands for the
// package entry the reader's lookup finds for it, or for its own text when
// none matches, so "/Doc_0/Res.xml", "Res.xml" named from Doc_0 and a
// spelling the lookup takes in other letters are one part.
class OfdNamedParts
{
public:
    // Without a reader, references are compared as written.
    explicit OfdNamedParts(const QSharedPointer<OfdFileReader>& reader) : reader(reader) {}

    // True the first time a part is named; false for a repeat, which is
    // counted, and for an empty path, which names nothing.
    bool IsFirstMention(const QString& path);
    // Whether the part was named before (nothing is counted).
    bool WasNamed(const QString& path) const;
    // Whether the package holds an entry for path (nothing is read).
    bool Exists(const QString& path) const;
    // The distinct parts named so far, and the mentions taken as repeats.
    int Parts() const { return named.size(); }
    int Repeats() const { return repeats; }

private:
    // The entry the reader's lookup finds for path, else path as written.
    QString Key(const QString& path) const;

    QSharedPointer<OfdFileReader> reader;
    QSet<QString> named;
    int repeats = 0;
};

#endif // OFDNAMEDPARTS_H
