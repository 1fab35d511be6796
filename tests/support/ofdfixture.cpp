#include "support/ofdfixture.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/zipbuilder.h"

namespace {

QSharedPointer<OfdFileManage> openReader(const QSharedPointer<OfdFileReader>& reader, int index,
                                         bool* ok)
{
    QSharedPointer<OfdFileManage> document = QSharedPointer<OfdFileManage>::create();
    document->SetCurrentPtr(document);
    document->SetCurrentFileIndex(index);
    document->SetFileReader(reader);
    const bool parsed = document->ParseFile();
    if (ok)
        *ok = parsed;
    return document;
}

} // namespace

QByteArray OfdFixture::RootXml(const QStringList& docRoots, const QString& signatures)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\">");
    for (int i = 0; i < docRoots.size(); ++i) {
        xml += QStringLiteral("<ofd:DocBody><ofd:DocInfo><ofd:DocID>d%1</ofd:DocID></ofd:DocInfo>"
                              "<ofd:DocRoot>%2</ofd:DocRoot>")
                   .arg(i)
                   .arg(docRoots[i]);
        if (i == 0 && !signatures.isEmpty())
            xml += QStringLiteral("<ofd:Signatures>%1</ofd:Signatures>").arg(signatures);
        xml += QStringLiteral("</ofd:DocBody>");
    }
    xml += QStringLiteral("</ofd:OFD>");
    return xml.toUtf8();
}

QByteArray OfdFixture::DocumentXml(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">")
            + inner + QStringLiteral("</ofd:Document>"))
        .toUtf8();
}

QSharedPointer<OfdFileManage> OfdFixture::Open(const QMap<QString, QByteArray>& entries, int index,
                                               bool* ok)
{
    return OpenPackage(ZipBuilder::ZipMap(entries), index, ok);
}

QSharedPointer<OfdFileManage> OfdFixture::OpenPackage(const QByteArray& package, int index, bool* ok)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(package);
    return openReader(reader, index, ok);
}

QSharedPointer<OfdFileManage> OfdFixture::OpenFile(const QString& path, bool* ok)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(path);
    return openReader(reader, 0, ok);
}
