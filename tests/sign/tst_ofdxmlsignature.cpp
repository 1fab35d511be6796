/*
 * Builds a small OFD package in memory and opens it through OfdFixture, then checks how
 * OfdXmlSignatureManage lists its signatures and how each OfdXmlSignature reports stamps and
 * resolved paths. The package has two pages with IDs 1 and 3, a signature list of three entries
 * and two signature parts. Every test calls package() afresh, so an edit in one test never reaches
 * another. The tests expect an entry whose part is absent to be dropped while the others keep
 * their list index, and a part that does not parse to stay listed with no stamps.
 */
#include "ofd/model/ofdfilemanage.h"
#include "sign/ofdxmlsignature.h"
#include "support/ofdfixture.h"

#include <QtTest>

namespace {

// Spliced into every root element through %1 so that the ofd prefix is bound when the parts are
// parsed.
const QString kNs = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");

// The arguments fill the placeholders in order: kNs to %1, the stamps inside SignedInfo after
// Provider to %2, and rest (here the SignedValue element) after SignedInfo to %3.
QByteArray signatureXml(const QString& stamps, const QString& rest = QString())
{
    return QStringLiteral("<ofd:Signature %1><ofd:SignedInfo>"
                          "<ofd:Provider ProviderName=\"p\"/>%2</ofd:SignedInfo>%3</ofd:Signature>")
        .arg(kNs, stamps, rest)
        .toUtf8();
}

// Every stamp gets the same Boundary, which stampsAndPaths reads back from the first stamp.
QString stamp(const QString& id, const QString& page)
{
    return QStringLiteral("<ofd:StampAnnot ID=\"%1\" PageRef=\"%2\" Boundary=\"10 20 40 40\"/>")
        .arg(id, page);
}

// Three signature entries (the second's part is missing) on pages with IDs 1 and 3.
QMap<QString, QByteArray> package()
{
    QMap<QString, QByteArray> entries;
    entries[QStringLiteral("OFD.xml")] =
        OfdFixture::RootXml({QStringLiteral("Doc_0/Document.xml")}, QStringLiteral("/Doc_0/Signs/Signatures.xml"));
    entries[QStringLiteral("Doc_0/Document.xml")] = OfdFixture::DocumentXml(QStringLiteral(
        "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
        "<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_1/Content.xml\"/></ofd:Pages>"));
    // s1 and s2 give BaseLoc relative to the Signs folder and s3 gives an absolute one. No Sign_1
    // part is ever added, so s2 is the entry whose part is missing.
    entries[QStringLiteral("Doc_0/Signs/Signatures.xml")] =
        QStringLiteral("<ofd:Signatures %1><ofd:MaxSignId>3</ofd:MaxSignId>"
                       "<ofd:Signature ID=\"s1\" BaseLoc=\"Sign_0/Signature.xml\"/>"
                       "<ofd:Signature ID=\"s2\" BaseLoc=\"Sign_1/Signature.xml\"/>"
                       "<ofd:Signature ID=\"s3\" BaseLoc=\"/Doc_0/Signs/Sign_2/Signature.xml\"/>"
                       "</ofd:Signatures>")
            .arg(kNs)
            .toUtf8();
    // s1 stamps page 1 (a) and page 3 (b) and has a Seal with a relative BaseLoc and a relative
    // SignedValue.
    entries[QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")] = signatureXml(
        stamp(QStringLiteral("a"), QStringLiteral("1")) + stamp(QStringLiteral("b"), QStringLiteral("3"))
            + QStringLiteral("<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal>"),
        QStringLiteral("<ofd:SignedValue>SignedValue.dat</ofd:SignedValue>"));
    // s3 stamps page 3 (c), and d has PageRef "x", which is not a page number. It has no Seal
    // element and gives its SignedValue as an absolute path.
    entries[QStringLiteral("Doc_0/Signs/Sign_2/Signature.xml")] = signatureXml(
        stamp(QStringLiteral("c"), QStringLiteral("3")) + stamp(QStringLiteral("d"), QStringLiteral("x")),
        QStringLiteral("<ofd:SignedValue>/Doc_0/Signs/Sign_2/SignedValue.dat</ofd:SignedValue>"));
    return entries;
}

// Returns the IDs appended after the placeholder, or a sentinel list if GetStampAnnot's returned
// count differs from the number appended. For example, first on page 3 gives [placeholder, b], a
// return of 1 and {"b"}.
QStringList stampIds(const QSharedPointer<OfdXmlSignature>& signature, int pageId)
{
    QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
    // The placeholder occupies index 0, so the IDs are read from index 1.
    stamps.append(QSharedPointer<OfdSignatureStampAnnot>::create()); // appended to, not cleared
    const int added = signature->GetStampAnnot(pageId, stamps);
    QStringList ids;
    for (int i = 1; i < stamps.size(); ++i)
        ids << stamps[i]->ID;
    return added == ids.size() ? ids : QStringList{QStringLiteral("count mismatch")};
}

} // namespace

// The signature list and signature parts as the document model reads them.
class TestOfdXmlSignature : public QObject
{
    Q_OBJECT

private slots:
    void listSkipsMissingParts();
    void signaturesByPage_data();
    void signaturesByPage();
    void stampsAndPaths();
    void unreadableParts();
};

void TestOfdXmlSignature::listSkipsMissingParts()
{
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(package());
    QList<QSharedPointer<OfdXmlSignature> > all;
    QVERIFY(OfdXmlSignatureManage::Of(doc));
    // Two, not three, because s2's part is absent from the package.
    QCOMPARE(OfdXmlSignatureManage::Of(doc)->GetAllSignature(all), 2);
    QCOMPARE(all[0]->GetSignatureIndex(), 0);
    QCOMPARE(all[0]->GetSignatureId(), QStringLiteral("s1"));
    // The index is the entry's position in the signature list: s3 keeps 2 and is not renumbered to
    // 1 after s2 is dropped.
    QCOMPARE(all[1]->GetSignatureIndex(), 2);
    // The absolute BaseLoc comes back without its leading slash, in the same form as the package
    // entry names.
    QCOMPARE(all[1]->GetCurrentFilePath(), QStringLiteral("Doc_0/Signs/Sign_2/Signature.xml"));
    // The part's bytes are kept exactly as stored.
    QCOMPARE(all[1]->GetRawData(), package().value(QStringLiteral("Doc_0/Signs/Sign_2/Signature.xml")));
}

void TestOfdXmlSignature::signaturesByPage_data()
{
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QStringList>("signatures");
    QTest::newRow("page 1") << 1 << QStringList({"s1"});
    // Page 3 carries stamp b of s1 and stamp c of s3.
    QTest::newRow("page 3") << 3 << QStringList({"s1", "s3"});
    // No page in the document has ID 2, so no stamp refers to it.
    QTest::newRow("no stamp") << 2 << QStringList();
    // Page ID 0 asks for every signature that has at least one stamp.
    QTest::newRow("every signature with a stamp") << 0 << QStringList({"s1", "s3"});
    QTest::newRow("negative as 0") << -1 << QStringList({"s1", "s3"});
}

void TestOfdXmlSignature::signaturesByPage()
{
    QFETCH(int, pageId);
    QFETCH(QStringList, signatures);
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(package());
    QList<QSharedPointer<OfdXmlSignature> > found;
    found.append(QSharedPointer<OfdXmlSignature>::create()); // appended to, not cleared
    // Unlike GetStampAnnot, GetSignature is expected to return the list's full size, placeholder
    // included. For page 3 that is placeholder, s1 and s3, so 3.
    QCOMPARE(doc->GetSignature(pageId, found), signatures.size() + 1);
    QStringList ids;
    for (int i = 1; i < found.size(); ++i)
        ids << found[i]->GetSignatureId();
    QCOMPARE(ids, signatures);
}

void TestOfdXmlSignature::stampsAndPaths()
{
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(package());
    QList<QSharedPointer<OfdXmlSignature> > all;
    OfdXmlSignatureManage::Of(doc)->GetAllSignature(all);
    const QSharedPointer<OfdXmlSignature> first = all[0];
    const QSharedPointer<OfdXmlSignature> third = all[1];

    QCOMPARE(stampIds(first, 0), QStringList({"a", "b"}));
    // Only b of s1's two stamps refers to page 3.
    QCOMPARE(stampIds(first, 3), QStringList({"b"}));
    // A PageRef that is no number is listed only when all stamps are asked for.
    QCOMPARE(stampIds(third, 0), QStringList({"c", "d"}));
    // d's PageRef "x" does not equal 3, so it is left out.
    QCOMPARE(stampIds(third, 3), QStringList({"c"}));
    QVERIFY(!third->IsShowInPage(1));

    QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
    // The list starts empty here, so stamps[0] is a, the only stamp on page 1.
    first->GetStampAnnot(1, stamps);
    QCOMPARE(stamps[0]->Boundary, QStringLiteral("10 20 40 40"));
    QCOMPARE(stamps[0]->PageRef, QStringLiteral("1"));
    // The stamp markup has no Clip, so the field stays null.
    QVERIFY(stamps[0]->Clip.isNull());

    // A relative SignedValue and Seal BaseLoc resolve against the folder of the signature part.
    QCOMPARE(first->GetSignedValuePath(), QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"));
    QCOMPARE(first->GetSignatureSealPath(), QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl"));
    // The absolute SignedValue path loses its leading slash.
    QCOMPARE(third->GetSignedValuePath(), QStringLiteral("Doc_0/Signs/Sign_2/SignedValue.dat"));
    // s3 has no Seal element, so no seal path is derived.
    QVERIFY(third->GetSignatureSealPath().isEmpty());
}

void TestOfdXmlSignature::unreadableParts()
{
    // A Signatures reference to a missing part: an empty list, the document opens.
    QMap<QString, QByteArray> entries = package();
    entries.remove(QStringLiteral("Doc_0/Signs/Signatures.xml"));
    bool ok = false;
    // The third argument is not documented here; ok reports whether the document opened.
    QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries, 0, &ok);
    QVERIFY(ok);
    QVERIFY(OfdXmlSignatureManage::Of(doc));
    QList<QSharedPointer<OfdXmlSignature> > found;
    // GetSignature counts what is in found after the call, so 0 also proves found is still empty.
    QCOMPARE(doc->GetSignature(0, found), 0);

    // A signature part that does not parse stays in the list without stamps.
    entries = package();
    // Only s1's part is replaced; s3 stays readable.
    entries[QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")] = "not xml";
    doc = OfdFixture::Open(entries);
    // found is empty from the earlier call, so found[0] is s1 and found[1] is s3.
    QCOMPARE(OfdXmlSignatureManage::Of(doc)->GetAllSignature(found), 2);
    QCOMPARE(stampIds(found[0], 0), QStringList());
    // Without a parsed SignedValue element no path can be resolved.
    QVERIFY(found[0]->GetSignedValuePath().isEmpty());
}

QTEST_APPLESS_MAIN(TestOfdXmlSignature)
#include "tst_ofdxmlsignature.moc"
