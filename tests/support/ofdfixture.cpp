/*
 * Builds small OFD packages in memory for tests, as maps from entry path to bytes, and opens them.
 * The XML helpers wrap inner markup in a root element declaring the ofd namespace. Package and
 * FontPackage assemble a single document, Doc_0, from these helpers, and AddSignature adds one
 * seal signature to such a map. Open zips a map with ZipBuilder; like OpenPackage and OpenFile, it
 * hands an OfdFileReader to OfdFileManage::OpenDocument. LetterCaseSpellings makes case variants
 * of a path.
 */
#include "support/ofdfixture.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/zipbuilder.h"

#include <QRegularExpression>

#include <algorithm>

QByteArray OfdFixture::RootXml(const QStringList& docRoots, const QString& signatures)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\">");
    // Each root gets its own DocBody with DocID d0, d1 and so on; the signatures path goes into
    // the first one only.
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

QByteArray OfdFixture::PageXml(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">")
            + inner + QStringLiteral("</ofd:Page>"))
        .toUtf8();
}

QByteArray OfdFixture::ResXml(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">")
            + inner + QStringLiteral("</ofd:Res>"))
        .toUtf8();
}

QMap<QString, QByteArray> OfdFixture::Package(const QStringList& pageInners, const QString& resInner,
                                              const QString& commonExtra, const QString& documentExtra)
{
    QMap<QString, QByteArray> entries;
    entries[QStringLiteral("OFD.xml")] = RootXml({QStringLiteral("Doc_0/Document.xml")});
    // In the format's order: a MaxUnitID among the extras comes first.
    QString extra = commonExtra;
    // Static, so the pattern is built once for all calls.
    static const QRegularExpression maxUnitId(QStringLiteral("<ofd:MaxUnitID>[^<]*</ofd:MaxUnitID>"));
    const QRegularExpressionMatch max = maxUnitId.match(extra);
    // Every MaxUnitID element leaves the extras, but only the first match is placed at the front
    // of CommonData; with none, captured() is empty and nothing is inserted.
    extra.remove(maxUnitId);
    // The page area is always 0 0 210 297. DocumentRes follows when there are resources, then the
    // remaining extras.
    QString common = QStringLiteral("<ofd:CommonData>%1<ofd:PageArea><ofd:PhysicalBox>0 0 210 297"
                                    "</ofd:PhysicalBox></ofd:PageArea>")
                         .arg(max.captured());
    if (!resInner.isEmpty()) {
        common += QStringLiteral("<ofd:DocumentRes>Res.xml</ofd:DocumentRes>");
        // Res.xml exists only when resInner is non-empty, so a package without resources has no
        // DocumentRes reference.
        entries[QStringLiteral("Doc_0/Res.xml")] = ResXml(resInner);
    }
    common += extra + QStringLiteral("</ofd:CommonData>");
    QString pages = QStringLiteral("<ofd:Pages>");
    for (int i = 0; i < pageInners.size(); ++i) {
        const QString path = QStringLiteral("Pages/Page_%1/Content.xml").arg(i);
        // Page IDs start at 1 while folders start at 0: the second page is ID 2, stored at
        // Pages/Page_1/Content.xml.
        pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"%2\"/>").arg(i + 1).arg(path);
        entries[QStringLiteral("Doc_0/") + path] = PageXml(pageInners[i]);
    }
    pages += QStringLiteral("</ofd:Pages>");
    // documentExtra comes after Pages, so markup the format places after the page list belongs
    // there.
    entries[QStringLiteral("Doc_0/Document.xml")] = DocumentXml(common + pages + documentExtra);
    return entries;
}

void OfdFixture::AddSignature(QMap<QString, QByteArray>& entries, const QList<int>& stampedPageIds)
{
    const QString ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");
    // Replaces the OFD.xml that Package wrote with one naming the signatures file.
    entries[QStringLiteral("OFD.xml")] =
        RootXml({QStringLiteral("Doc_0/Document.xml")}, QStringLiteral("Doc_0/Signs/Signatures.xml"));
    entries[QStringLiteral("Doc_0/Signs/Signatures.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures %1><ofd:MaxSignId>1</ofd:MaxSignId>"
        "<ofd:Signature ID=\"1\" Type=\"Seal\" BaseLoc=\"Sign_0/Signature.xml\"/></ofd:Signatures>").arg(ns).toUtf8();
    QString stamps;
    // One StampAnnot per listed page ID, numbered from 1 in list order. For example, {1, 3} puts
    // annotation 1 on page 1 and annotation 2 on page 3; a repeated ID gives that page two stamps.
    for (int i = 0; i < stampedPageIds.size(); ++i)
        stamps += QStringLiteral("<ofd:StampAnnot ID=\"%1\" PageRef=\"%2\" Boundary=\"0 0 10 10\"/>")
                      .arg(i + 1)
                      .arg(stampedPageIds[i]);
    // The signature names Seal.esl and SignedValue.dat relative to its own folder; both are
    // written just below with fixed bytes.
    entries[QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signature %1><ofd:SignedInfo><ofd:Provider ProviderName=\"p\"/>"
        "<ofd:References CheckMethod=\"SM3\"><ofd:Reference FileRef=\"/Doc_0/Document.xml\"><ofd:CheckValue>AAAA"
        "</ofd:CheckValue></ofd:Reference></ofd:References>%2"
        "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>"
        "<ofd:SignedValue>SignedValue.dat</ofd:SignedValue></ofd:Signature>").arg(ns, stamps).toUtf8();
    entries[QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat")] = QByteArray("signed value");
    entries[QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl")] = QByteArray("seal");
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
    return OfdFileManage::OpenDocument(reader, index, ok);
}

QSharedPointer<OfdFileManage> OfdFixture::OpenFile(const QString& path, bool* ok)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(path);
    return OfdFileManage::OpenDocument(reader, 0, ok);
}

QMap<QString, QByteArray> OfdFixture::FontPackage(const QList<QByteArray>& fontFiles)
{
    QMap<QString, QByteArray> entries;
    entries[QStringLiteral("OFD.xml")] = RootXml({QStringLiteral("Doc_0/Document.xml")});
    // MaxUnitID 20 and no pages: this document only carries fonts, through PublicRes.xml.
    entries[QStringLiteral("Doc_0/Document.xml")] = DocumentXml(QStringLiteral(
        "<ofd:CommonData><ofd:MaxUnitID>20</ofd:MaxUnitID>"
        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages/>"));
    QString fonts;
    for (int i = 0; i < fontFiles.size(); ++i) {
        // Font IDs and file names count from 1: fontFiles[0] becomes font ID 1, stored at
        // Doc_0/Res/font_1.ttf, under the Res BaseLoc that ResXml sets.
        fonts += QStringLiteral("<ofd:Font ID=\"%1\" FontName=\"F%1\"><ofd:FontFile>font_%1.ttf"
                                "</ofd:FontFile></ofd:Font>")
                     .arg(i + 1);
        entries[QStringLiteral("Doc_0/Res/font_%1.ttf").arg(i + 1)] = fontFiles[i];
    }
    entries[QStringLiteral("Doc_0/PublicRes.xml")] =
        ResXml(QStringLiteral("<ofd:Fonts>") + fonts + QStringLiteral("</ofd:Fonts>"));
    return entries;
}

QStringList OfdFixture::LetterCaseSpellings(const QString& path, int count)
{
    // Spelling n capitalises the letters whose bits are set in n.
    const QString lower = path.toLower();
    const int letters = int(std::count_if(lower.begin(), lower.end(), [](QChar c) { return c.isLetter(); }));
    QStringList spellings;
    // Stops after count spellings or after all 2^letters combinations, with the exponent capped at
    // 30 so the shift stays in range. For example, "a/b.x" has three letters, so it yields at most
    // 8 spellings.
    for (qint64 n = 0; spellings.size() < count && n < (qint64(1) << qMin(letters, 30)); ++n) {
        QString spelling = lower;
        int letter = 0;
        for (QChar& c : spelling) {
            // Letters are counted over letters only, since the increment runs only for a letter.
            // Letter k is capitalised when bit k of n is set, so for "a/b" n = 2 gives "a/B", and
            // n = 0 leaves it all lower case.
            if (c.isLetter() && (n >> letter++ & 1))
                c = c.toUpper();
        }
        spellings.append(spelling);
    }
    return spellings;
}
