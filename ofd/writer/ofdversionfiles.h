#ifndef OFDVERSIONFILES_H
#define OFDVERSIONFILES_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class OfdFileReader;
class XmlNode;

// One version a document lists (a Version element of its Versions) and the
// files it names, as the package holds them: what every road that writes a
// package keeps byte for byte.
class OfdVersionFiles
{
public:
    // The Version element, in the tree the caller gave.
    QSharedPointer<XmlNode> element;
    // The entry of its part; empty when its BaseLoc names none.
    QString part;
    // The part read in full, copied for writing (XmlNodeCopy::CopyAsOfd);
    // null when no XML reader reads it in full.
    QSharedPointer<XmlNode> tree;
    // The part's DocRoot and File elements (in tree), whose locations name
    // files; empty without a tree.
    QList<QSharedPointer<XmlNode> > nodes;
    // The entry each location names, in order (parallel to nodes when
    // there is a tree); empty where one names nothing.
    QStringList files;

    // The versions the Versions element lists, one per Version child. A
    // part that does not read as XML in full still names its files: they
    // are found by their tags, past its fault too. False, with that part's
    // entry in tooLarge, when such a part is too large to search.
    static bool Read(OfdFileReader& reader, const QSharedPointer<XmlNode>& versions, QList<OfdVersionFiles>& read,
                     QString* tooLarge);
    // The entry a location written in part names: relative to the part or,
    // as producers also write them, from the package root; "\" as written,
    // then as "/" (OfdPathHelper::WithSlashes). Empty when none, or a folder.
    static QString Entry(OfdFileReader& reader, const QString& part, const QString& location);
    // The part's tree as written, with the OFD namespace.
    QByteArray Serialised() const;
};

#endif // OFDVERSIONFILES_H
