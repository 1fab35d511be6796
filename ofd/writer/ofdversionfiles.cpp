/*
 * Reads a document's Versions element into one OfdVersionFiles per Version child, with the package
 * entries of each version's part and of the files its DocRoot and File locations name. A part that
 * parses in full is kept as a copied tree, and its location nodes run parallel to the resolved
 * files. A part that does not parse is searched by its tags instead, unless it is larger than the
 * reader's bound for XML parts; that stops the whole read.
 */
#include "ofd/writer/ofdversionfiles.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"
#include "ofd/writer/ofdunreadablepart.h"
#include "ofd/writer/xmlnodecopy.h"

#include <QDebug>

QString OfdVersionFiles::Entry(OfdFileReader& reader, const QString& part, const QString& location)
{
    // A folder holds nothing to carry.
    const QString written = location.trimmed();
    if (written.isEmpty())
        return QString();
    // The written form goes first, and the slash form only when that finds nothing. The slash
    // form's result is returned whatever it is. A location with no "\" gives two equal forms, so
    // the first pass returns whatever it found.
    for (const QString& each : {written, OfdPathHelper::WithSlashes(written)}) {
        QString entry = reader.EntryName(OfdPathHelper::GetOfdFullPath(part, each));
        // A part at the package root already resolves from the root, so the second lookup would
        // only repeat the first.
        if (entry.isEmpty() && part != QLatin1String("OFD.xml"))
            entry = reader.EntryName(OfdPathHelper::GetOfdFullPath(QStringLiteral("OFD.xml"), each));
        // An entry ending in "/" is a folder entry, which counts as naming nothing.
        if (entry.endsWith(QLatin1Char('/')))
            entry.clear();
        if (!entry.isEmpty() || each == OfdPathHelper::WithSlashes(written))
            return entry;
    }
    return QString();
}

bool OfdVersionFiles::Read(OfdFileReader& reader, const QSharedPointer<XmlNode>& versions,
                           QList<OfdVersionFiles>& read, QString* tooLarge)
{
    if (!versions)
        return true;
    for (const QSharedPointer<XmlNode>& element : versions->GetAllChildByName(QStringLiteral("Version"))) {
        // A location in OFD.xml is relative to the package root.
        OfdVersionFiles version;
        version.element = element;
        version.part = Entry(reader, QStringLiteral("OFD.xml"), element->GetAttr_BaseLoc());
        // A version whose BaseLoc names no entry is still listed, without a tree or files, so the
        // list keeps one item per Version child.
        if (version.part.isEmpty()) {
            read << version;
            continue;
        }
        QStringList locations;
        // Read in full, or not as a tree: what a reader reads before a fault
        // would name the files before it only.
        XmlNodeParse parse;
        OfdXmlStreamReader xml(reader.GetXmlFileContent(version.part));
        parse.ParseXml(xml, false, nullptr);
        const QSharedPointer<XmlNode> part = parse.DetachHeaderNode();
        if (part && !xml.hasError()) {
            version.tree = XmlNodeCopy::CopyAsOfd(part);
            QList<QSharedPointer<XmlNode> > nodes = version.tree->GetAllChildByName(QStringLiteral("DocRoot"));
            if (const QSharedPointer<XmlNode> fileList = version.tree->GetChildByName(QStringLiteral("FileList")))
                nodes += fileList->GetAllChildByName(QStringLiteral("File"));
            for (const QSharedPointer<XmlNode>& node : qAsConst(nodes)) {
                version.nodes << node;
                locations << node->GetText();
            }
        } else {
            // A part that does not parse and is too large is not searched. Versions read before it
            // stay in read.
            if (reader.GetEntrySize(version.part) > OfdFileReader::MaxXmlPartSize) {
                if (tooLarge)
                    *tooLarge = version.part;
                return false;
            }
            locations = OfdUnreadablePart::Scan(reader.GetFileContentFromZip(version.part),
                                                QStringLiteral("(?:DocRoot|File)"))
                            .locations;
            qCDebug(lcWriter) << "versions: the part of version" << element->GetAttr_ID() << "does not parse;"
                              << locations.size() << "files found by their tags";
        }
        for (const QString& location : qAsConst(locations)) {
            const QString entry = Entry(reader, version.part, location);
            // An unresolved location still adds an empty entry, so files stays index for index
            // with nodes.
            if (entry.isEmpty())
                qCDebug(lcWriter) << "versions: version" << element->GetAttr_ID()
                                  << "names a file not in the package:" << location.trimmed();
            version.files << entry;
        }
        read << version;
    }
    return true;
}

QByteArray OfdVersionFiles::Serialised() const
{
    // A part that did not parse has no tree, so it serialises to empty bytes.
    return tree ? XmlNodeCopy::Serialised(tree) : QByteArray();
}
