#ifndef OFDPACKAGESIGNATURES_H
#define OFDPACKAGESIGNATURES_H

#include <QSharedPointer>
#include <QString>

#include <functional>

class OfdFileManage;
class OfdFileReader;
class XmlNode;

// The signatures of every document of a package, as a check of the whole
// package takes them. A signature part is one signature, however many
// document bodies name the list that names it and however many lists name
// it: it is visited once, under the first body and entry that name it. A
// document is opened only for a body whose list no earlier body named.
class OfdPackageSignatures
{
public:
    // A signature list's entry to read: its Signature element and position
    // among the list's Signature elements, the list's package path and the
    // document of the first body that names the list.
    struct Entry
    {
        QSharedPointer<OfdFileManage> document;
        QString listPath;
        QSharedPointer<XmlNode> element;
        int index = 0;
    };
    using Visit = std::function<void(const Entry& entry)>;

    // Bodies in the order of OFD.xml, each list's entries in list order.
    // False when the package has no OFD.xml the model reads.
    static bool ForEach(const QSharedPointer<OfdFileReader>& reader, const Visit& visit);
};

#endif // OFDPACKAGESIGNATURES_H
