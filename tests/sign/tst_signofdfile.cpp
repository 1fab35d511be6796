// The signing engine on packages built in code: where the new parts go,
// the IDs they take, the stamps of free and riding seals, the files the
// signature covers, and the runs that must sign nothing.

#include "ofd/model/ofdfilereader.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdsignbase.h"
#include "sign/samesealgroup.h"
#include "sign/signofdfile.h"
#include "sign/signofdfilemanage.h"
#include "sign/sm3.h"
#include "sign/ofdsignaturereference.h"
#include "sign/ofdxmlsignature.h"
#include "support/ofdfixture.h"
#include "support/schemacheck.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QtTest>

// Drives SignOfdFileManage over OFD packages built in memory by the fixture helpers and
// ZipBuilder, with FixedSigner as the signer so that every value it returns and every call it
// receives can be checked. Each test builds entries or a ZIP and runs SignPackage. That helper
// opens the package in a reader, hands the signer and reader to the manager, calls SetSignInfo
// with the seal configurations, and reopens the signed bytes for inspection. Elements and Text
// flatten the resulting XML into strings, so signature lists, stamp annotations and references
// compare as plain string lists. Each *_data table feeds the slot of the same name without the
// suffix.
typedef QMap<QString, QByteArray> Entries;

namespace {

// Signs with a fixed value, or fails with a status of the test's choosing.
class FixedSigner : public OfdSignBase
{
public:
    // Init always succeeds and GetAllSeal returns an empty group, so the engine only ever sees the
    // seals passed in as configurations.
    bool Init(QString&) override { return true; }
    QSharedPointer<OES_SealInfoGroup> GetAllSeal() override { return QSharedPointer<OES_SealInfoGroup>::create(); }
    // Reports one fixed method identifier with status 0.
    int GetSignMethod(QString& method) override
    {
        method = QStringLiteral("1.2.156.10197.1.501");
        return 0;
    }
    int PrepareSign() override
    {
        // Records the call before returning prepareStatus, so a test can set SignStatus_Cancelled
        // and check that no time is asked for afterwards.
        calls << QStringLiteral("prepare");
        return prepareStatus;
    }
    // A later second at every call.
    int GetSignDateTime(QString& time) override
    {
        calls << QStringLiteral("time");
        // The seconds field is the number of "time" entries in calls so far, zero-padded to two
        // digits: the first call ends in :01 and the second in :02. Each signature in one run
        // therefore gets a distinct time that tests can match against its part.
        time = QStringLiteral("2026-01-01 00:00:%1").arg(calls.count(QStringLiteral("time")), 2, 10, QLatin1Char('0'));
        return 0;
    }
    int Sign(QSharedPointer<SignInfoInput> input, QByteArray& value) override
    {
        calls << QStringLiteral("sign");
        // The input is stored before the failure check, so a failing call still shows in inputs.
        // With failAt 0 the first call already fails (size 1 > 0); with failAt 1 the first
        // succeeds and the second fails.
        inputs << *input;
        if (failAt >= 0 && inputs.size() > failAt)
            return status;
        // The value names the seal: seal "a" gives "value of a", which tests expect verbatim in
        // SignedValue.dat.
        value = "value of " + input->sealId.toUtf8();
        return 0;
    }
    // Never exercised by these tests; always answers 0.
    int Verify(QSharedPointer<VerifyInfoInput>) override { return 0; }
    // The manager is expected to report this text as its error when Sign fails.
    QString GetErrorText() const override { return QStringLiteral("印章已过期"); }
    // Its values cover nothing.
    bool SignsVerifiably() const override { return false; }

    QList<SignInfoInput> inputs;
    // prepare, time and sign, in the order called.
    QStringList calls;
    // 0 lets signing go on past the PIN step.
    int prepareStatus = 0;
    // The call (from 0) from which Sign fails with status.
    int failAt = -1;
    // Default failure status; runsThatSignNothing replaces it with SignStatus_Cancelled for its
    // cancelled row.
    int status = 0x0A000005;
};

// Builds one configuration with a square seal of side size, marked as placed. For free seals page
// is 1-based; riding seals in these tests pass 0. Empty data means the seal has no seal file.
QSharedPointer<OES_SealConfig> Seal(const QString& id, int type, int page, double x = 50, double y = 100,
                                    int size = 42, const QByteArray& data = QByteArray())
{
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = QSharedPointer<OES_SealInfoEx>::create();
    config->seal->sealId = id;
    config->seal->sealData = data;
    config->seal->width = size;
    config->seal->height = size;
    config->position = QSharedPointer<OES_SealPosition>::create();
    config->position->type = type;
    config->position->page = page;
    config->position->x = x;
    config->position->y = y;
    config->position->placed = true;
    return config;
}

// Three blank pages from the fixture with no signature list, the starting package for most tests.
Entries ThreePages()
{
    return OfdFixture::Package({QString(), QString(), QString()});
}

// Outcome of one signing run: the manager's status and error text, the signed bytes, and a reader
// over them.
struct Run
{
    // Stays -1 until SetSignInfo returns.
    int status = -1;
    QString error;
    QByteArray package;
    // Null when the run produced no package.
    QSharedPointer<OfdFileReader> output;

    // Missing output yields empty bytes, so File and Xml can be called after failed runs without a
    // check.
    QByteArray File(const QString& path) const { return output ? output->GetFileContent(path) : QByteArray(); }
    QSharedPointer<XmlNode> Xml(const QString& path) const { return XmlNode::FromData(File(path)); }
};

// The signer and reader must be set before SetSignInfo, which does all the signing. The signed
// bytes are fetched afterwards and reopened only if nonempty, so output stays null after a failed
// run.
Run SignPackage(const QByteArray& package, const QList<QSharedPointer<OES_SealConfig> >& configs,
                const QSharedPointer<OfdSignBase>& signer)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(package);
    SignOfdFileManage manage;
    manage.SetSigner(signer);
    manage.SetFileReader(reader);
    Run run;
    run.status = manage.SetSignInfo(configs);
    run.error = manage.GetErrorText();
    run.package = manage.GetSignedOfdFile();
    if (!run.package.isEmpty()) {
        run.output = QSharedPointer<OfdFileReader>::create();
        run.output->Open(run.package);
    }
    return run;
}

// Zips the map, whose entries come in key order, and signs it. A fresh FixedSigner is used when
// the test does not inspect the signer.
Run SignEntries(const Entries& entries, const QList<QSharedPointer<OES_SealConfig> >& configs,
                const QSharedPointer<OfdSignBase>& signer = QSharedPointer<FixedSigner>::create())
{
    return SignPackage(ZipBuilder::ZipMap(entries), configs, signer);
}

// "name attr=value ..." of every element named name, in document order.
QStringList Elements(const QSharedPointer<XmlNode>& root, const QString& name, const QStringList& attributes)
{
    QStringList found;
    if (root.isNull())
        return found;
    QList<QSharedPointer<XmlNode> > pending{root};
    while (!pending.isEmpty()) {
        const QSharedPointer<XmlNode> node = pending.takeFirst();
        if (node->GetName() == name) {
            // With an empty attribute list each match yields an empty string, which tests use just
            // to count elements.
            QStringList parts;
            for (const QString& attribute : attributes)
                parts << attribute + QLatin1Char('=') + node->GetAttr(attribute);
            found << parts.join(QLatin1Char(' '));
        }
        QList<QSharedPointer<XmlNode> > children;
        for (const QSharedPointer<XmlNode>& child : node->GetChildren())
            children << child;
        // Children go in front of the nodes still pending, giving a depth-first preorder: a node's
        // whole subtree is listed before its later siblings.
        pending = children + pending;
    }
    return found;
}

// Searches the whole tree for the first element named name. "(none)" marks both a null root and an
// absent element, so a test can assert absence with one comparison.
QString Text(const QSharedPointer<XmlNode>& root, const QString& name)
{
    const QSharedPointer<XmlNode> node =
        root.isNull() ? root : root->GetNodeByName(name, XmlNodeSearchLevel::CreateInfinity());
    return node.isNull() ? QStringLiteral("(none)") : node->GetText();
}

// Writes a signature list by hand. "none" leaves MaxSignId out, and entries get IDs 1, 2, ... with
// BaseLoc as given; ("s9", one path) yields MaxSignId s9 and a single Signature with ID 1.
QByteArray SignatureList(const QString& maxSignId, const QStringList& baseLocs)
{
    QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">";
    if (maxSignId != QLatin1String("none"))
        list += "<ofd:MaxSignId>" + maxSignId.toUtf8() + "</ofd:MaxSignId>";
    for (int i = 0; i < baseLocs.size(); ++i)
        list += "<ofd:Signature ID=\"" + QByteArray::number(i + 1) + "\" BaseLoc=\"" + baseLocs.at(i).toUtf8() + "\"/>";
    return list + "</ofd:Signatures>\n";
}

// A package whose OFD.xml names a signature list with those entries, each
// signature part present.
Entries Listed(const QString& maxSignId, const QStringList& folders)
{
    Entries entries = ThreePages();
    // OFD.xml is rewritten so that its document body names the list file.
    entries["OFD.xml"] = OfdFixture::RootXml({"Doc_0/Document.xml"}, "Doc_0/Signs/Signatures.xml");
    QStringList baseLocs;
    for (const QString& folder : folders) {
        baseLocs << QStringLiteral("/Doc_0/Signs/%1/Signature.xml").arg(folder);
        // Each listed part is a minimal signature with an empty SignedInfo, enough for the part to
        // exist.
        entries[QStringLiteral("Doc_0/Signs/%1/Signature.xml").arg(folder)] =
            "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:SignedInfo/></ofd:Signature>";
    }
    entries["Doc_0/Signs/Signatures.xml"] = SignatureList(maxSignId, baseLocs);
    return entries;
}

} // namespace

// QTest runs each private slot as a test function.
class TestSignOfdFile : public QObject
{
    Q_OBJECT

private slots:
    void idsAndNames_data();
    void idsAndNames();
    void oneSealOnPagesOneAndThree();
    void groups_data();
    void groups();
    void ridingStamps_data();
    void ridingStamps();
    void referencesCoverThePackage();
    void laterSignaturesCoverEarlierOnes();
    void signatureFollowsTheSchema();
    void signTimeIsTakenAfterThePin();
    void runsThatSignNothing_data();
    void runsThatSignNothing();
    void boxNumbers_data();
    void boxNumbers();
};

// The new signature takes the stored MaxSignId's number plus one, and its single stamp takes the
// next number, which becomes the stored maximum. A missing MaxSignId, or one that is not s
// followed by a number (x, sA), starts over at s1. The folder is one past the highest Sign_ number
// listed, so Sign_0 and Sign_2 lead to Sign_3, not the gap Sign_1.
void TestSignOfdFile::idsAndNames_data()
{
    QTest::addColumn<QString>("maxSignId");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("signatureId");
    QTest::addColumn<QString>("baseLoc");
    QTest::addColumn<QString>("storedMax");
    // One free seal: the entry's ID, then one stamp ID after it.
    QTest::newRow("MaxSignId s9: s10") << "s9" << QStringList{"Sign_0"} << "s10"
                                       << "/Doc_0/Signs/Sign_1/Signature.xml" << "s11";
    QTest::newRow("MaxSignId x: s1") << "x" << QStringList{"Sign_0"} << "s1" << "/Doc_0/Signs/Sign_1/Signature.xml"
                                     << "s2";
    QTest::newRow("MaxSignId sA: s1") << "sA" << QStringList() << "s1" << "/Doc_0/Signs/Sign_0/Signature.xml" << "s2";
    QTest::newRow("no MaxSignId: s1, and one is added") << "none" << QStringList() << "s1"
                                                         << "/Doc_0/Signs/Sign_0/Signature.xml" << "s2";
    QTest::newRow("Sign_0 and Sign_2 listed: Sign_3") << "s2" << QStringList{"Sign_0", "Sign_2"} << "s3"
                                                      << "/Doc_0/Signs/Sign_3/Signature.xml" << "s4";
}

void TestSignOfdFile::idsAndNames()
{
    QFETCH(QString, maxSignId);
    QFETCH(QStringList, folders);
    QFETCH(QString, signatureId);
    QFETCH(QString, baseLoc);
    QFETCH(QString, storedMax);
    const Run run = SignEntries(Listed(maxSignId, folders), {Seal("a", SealPositionType_Free, 1)});
    QCOMPARE(run.status, 0);
    const QSharedPointer<XmlNode> list = run.Xml(QStringLiteral("Doc_0/Signs/Signatures.xml"));
    // .last() because the new signature is appended after any entries already listed.
    QCOMPARE(Elements(list, "Signature", {"ID", "BaseLoc", "Type"}).last(),
             QStringLiteral("ID=%1 BaseLoc=%2 Type=Seal").arg(signatureId, baseLoc));
    QCOMPARE(Text(list, "MaxSignId"), storedMax);
    // The part named by the new BaseLoc must exist in the output.
    QVERIFY(!run.File(baseLoc).isEmpty());
}

// One seal placed on pages 1 and 3 of a package without signatures.
void TestSignOfdFile::oneSealOnPagesOneAndThree()
{
    const Entries entries = ThreePages();
    auto signer = QSharedPointer<FixedSigner>::create();
    // Both configurations carry seal "a" with empty data, so they form one group: one signature
    // with two stamps.
    const Run run = SignEntries(entries, {Seal("a", SealPositionType_Free, 1, 10, 20, 40),
                                          Seal("a", SealPositionType_Free, 3, 30.5, 40.25, 40)},
                                signer);
    QCOMPARE(run.status, 0);
    // OFD.xml now names the new list.
    QCOMPARE(Text(run.Xml("OFD.xml"), "Signatures"), QStringLiteral("/Doc_0/Signs/Signatures.xml"));
    const QSharedPointer<XmlNode> list = run.Xml(QStringLiteral("Doc_0/Signs/Signatures.xml"));
    // The signature takes s2 and its stamps s3 and s4, in the order of their configurations.
    QCOMPARE(Elements(list, "Signature", {"ID", "Type", "BaseLoc"}),
             QStringList{"ID=s2 Type=Seal BaseLoc=/Doc_0/Signs/Sign_0/Signature.xml"});
    // The list keeps the last ID handed out, the stamps' included.
    QCOMPARE(Text(list, "MaxSignId"), QStringLiteral("s4"));
    const QSharedPointer<XmlNode> signature = run.Xml(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"));
    // Boundary is x, y, width, height with the seal's size; free stamps carry an empty Clip.
    QCOMPARE(Elements(signature, "StampAnnot", {"PageRef", "ID", "Boundary", "Clip"}),
             QStringList({"PageRef=1 ID=s3 Boundary=10 20 40 40 Clip=", "PageRef=3 ID=s4 Boundary=30.5 40.25 40 40 Clip="}));
    QCOMPARE(Text(signature, "SignedValue"), QStringLiteral("/Doc_0/Signs/Sign_0/SignedValue.dat"));
    QCOMPARE(run.File("Doc_0/Signs/Sign_0/SignedValue.dat"), QByteArray("value of a"));
    // What the signer was given.
    QCOMPARE(signer->inputs.size(), 1);
    const SignInfoInput& input = signer->inputs.first();
    QCOMPARE(input.sealId, QStringLiteral("a"));
    // docProperty is the part's path without the leading slash. The digest is the SM3 of the part
    // as finally written, so the part must not change after it is hashed.
    QCOMPARE(input.docProperty, QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"));
    QCOMPARE(input.digest, sm3_digest(run.File("Doc_0/Signs/Sign_0/Signature.xml")));
    QVERIFY(input.pin.isEmpty());
    // A seal without seal data has no seal file.
    QVERIFY(run.File("Doc_0/Signs/Sign_0/Seal.esl").isEmpty());
    QCOMPARE(Text(signature, "Seal"), QStringLiteral("(none)"));
}

// Grouping is by seal ID and seal data together, is case-sensitive, and keeps the order in which
// groups are first seen.
void TestSignOfdFile::groups_data()
{
    QTest::addColumn<QStringList>("seals");
    QTest::addColumn<QStringList>("groups");
    // id:data per configuration; each group lists its members' indexes.
    QTest::newRow("one seal twice: one group") << QStringList{"a:1", "a:1"} << QStringList{"0 1"};
    QTest::newRow("same id, other data: two groups") << QStringList{"a:1", "a:2"} << QStringList{"0", "1"};
    QTest::newRow("groups in the order of their first member")
        << QStringList{"b:", "a:", "b:"} << QStringList{"0 2", "1"};
    QTest::newRow("ids differ in letter case") << QStringList{"a:", "A:"} << QStringList{"0", "1"};
}

void TestSignOfdFile::groups()
{
    QFETCH(QStringList, seals);
    QFETCH(QStringList, groups);
    QList<QSharedPointer<OES_SealConfig> > configs;
    for (const QString& seal : seals) {
        // "a:" splits into the ID "a" and empty data.
        const QStringList parts = seal.split(QLatin1Char(':'));
        configs << Seal(parts.at(0), SealPositionType_Free, 1, 0, 0, 40, parts.at(1).toUtf8());
    }
    QStringList got;
    for (const QSharedPointer<SameSealGroup>& group : SignOfdFileManage::ClassifySeal(configs)) {
        QStringList members;
        for (const QSharedPointer<OES_SealConfig>& config : group->GetSealList())
            members << QString::number(configs.indexOf(config));
        got << members.join(QLatin1Char(' '));
    }
    QCOMPARE(got, groups);
    // Each group is one signature, each with its seal file.
    const Run run = SignEntries(ThreePages(), configs);
    QCOMPARE(run.status, 0);
    // The empty attribute list makes Elements return one empty string per Signature, so only the
    // count is compared.
    QCOMPARE(Elements(run.Xml("Doc_0/Signs/Signatures.xml"), "Signature", {}).size(), groups.size());
}

void TestSignOfdFile::ridingStamps_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("stamps");
    // On the right edge the 42 mm seal is cut into three 14 mm strips (42 / 3). Page 1 shows clip
    // offset 0 with the box at x = 210 - 14 = 196. Page 2 shows offset 14 at 182, and page 3
    // offset 28 at 168. The box slides one strip left per page while y stays 100.
    const QStringList right{"PageRef=1 Boundary=196 100 42 42 Clip=0 0 14 42",
                            "PageRef=2 Boundary=182 100 42 42 Clip=14 0 14 42",
                            "PageRef=3 Boundary=168 100 42 42 Clip=28 0 14 42"};
    QTest::newRow("right edge") << ThreePages() << int(SealPositionType_Right) << right;
    // On the left edge the box starts at 0 and moves one strip further off the page each time, to
    // -14 and -28.
    QTest::newRow("left edge") << ThreePages() << int(SealPositionType_Left)
                               << QStringList{"PageRef=1 Boundary=0 100 42 42 Clip=0 0 14 42",
                                              "PageRef=2 Boundary=-14 100 42 42 Clip=14 0 14 42",
                                              "PageRef=3 Boundary=-28 100 42 42 Clip=28 0 14 42"};
    // Top and bottom cut horizontally, with clips 42 wide and 14 tall, and x stays 50. Bottom
    // boxes start at 297 - 14 = 283 and rise by 14 per page.
    QTest::newRow("top edge") << ThreePages() << int(SealPositionType_Top)
                              << QStringList{"PageRef=1 Boundary=50 0 42 42 Clip=0 0 42 14",
                                             "PageRef=2 Boundary=50 -14 42 42 Clip=0 14 42 14",
                                             "PageRef=3 Boundary=50 -28 42 42 Clip=0 28 42 14"};
    QTest::newRow("bottom edge") << ThreePages() << int(SealPositionType_Bottom)
                                 << QStringList{"PageRef=1 Boundary=50 283 42 42 Clip=0 0 42 14",
                                                "PageRef=2 Boundary=50 269 42 42 Clip=0 14 42 14",
                                                "PageRef=3 Boundary=50 255 42 42 Clip=0 28 42 14"};
    // A strip for every page the document lists, and for no other.
    Entries onePart = ThreePages();
    QByteArray& document = onePart["Doc_0/Document.xml"];
    // All three page entries now point at one content file. There must still be three strips, so
    // strips follow page entries and not distinct content parts.
    document.replace("Pages/Page_1/Content.xml", "Pages/Page_0/Content.xml");
    document.replace("Pages/Page_2/Content.xml", "Pages/Page_0/Content.xml");
    QTest::newRow("right edge, the three pages of one content part") << onePart << int(SealPositionType_Right) << right;
    // The seals' pages are those of the document shown, the first.
    Entries twoDocuments = ThreePages();
    twoDocuments["OFD.xml"] = OfdFixture::RootXml({"Doc_0/Document.xml", "Doc_1/Document.xml"});
    const Entries first = ThreePages();
    // mid(6) drops the "Doc_0/" prefix, so every Doc_0 part is copied into Doc_1 and the second
    // document also has three pages.
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("Doc_0/")))
            twoDocuments[QStringLiteral("Doc_1/") + it.key().mid(6)] = it.value();
    }
    QTest::newRow("right edge, a second document of three pages") << twoDocuments << int(SealPositionType_Right)
                                                                  << right;
}

// A 42 x 42 mm riding seal at x 50, y 100 over three A4 pages.
void TestSignOfdFile::ridingStamps()
{
    QFETCH(Entries, entries);
    QFETCH(int, type);
    QFETCH(QStringList, stamps);
    // Page 0 for the riding seal; each strip's box is derived from x 50 and y 100.
    const Run run = SignEntries(entries, {Seal("r", type, 0, 50, 100, 42)});
    QCOMPARE(run.status, 0);
    QCOMPARE(Elements(run.Xml("Doc_0/Signs/Sign_0/Signature.xml"), "StampAnnot", {"PageRef", "Boundary", "Clip"}),
             stamps);
}

// Every non-empty file but the signature list is referenced with its SM3,
// in ZIP order, the seal file last; folders and empty files are not, and
// every entry of the input is in the output with its bytes.
void TestSignOfdFile::referencesCoverThePackage()
{
    // A list rather than a map, so the ZIP keeps this insertion order and the explicit folder
    // entry.
    QList<ZipBuilder::Entry> entries;
    const Entries pages = ThreePages();
    for (auto it = pages.constBegin(); it != pages.constEnd(); ++it)
        entries << ZipBuilder::Entry{it.key(), it.value()};
    // A folder entry, an empty file and a non-empty file that no part refers to, to show which
    // entries get references.
    entries << ZipBuilder::Entry{"Doc_0/Extra/", QByteArray()} << ZipBuilder::Entry{"Doc_0/Extra/empty.txt", QByteArray()}
            << ZipBuilder::Entry{"Doc_0/Extra/notes.txt", "unreferenced"};
    const Run run = SignPackage(ZipBuilder::Zip(entries), {Seal("a", SealPositionType_Free, 2, 0, 0, 40, "SEAL")},
                                QSharedPointer<FixedSigner>::create());
    QCOMPARE(run.status, 0);
    const QSharedPointer<XmlNode> signature = run.Xml(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"));
    QStringList expected;
    for (const ZipBuilder::Entry& entry : entries) {
        if (entry.second.isEmpty())
            continue;
        // Signing rewrites OFD.xml to name the new list, so its expected digest is taken from the
        // output bytes.
        const QByteArray bytes = entry.first == QLatin1String("OFD.xml") ? run.File("OFD.xml") : entry.second;
        expected << QStringLiteral("FileRef=/%1").arg(entry.first) + " " + QString::fromLatin1(sm3_digest(bytes).toBase64());
    }
    // The seal file, holding the seal data "SEAL", is expected as the last reference, under the
    // new signature's folder.
    expected << QStringLiteral("FileRef=/Doc_0/Signs/Sign_0/Seal.esl ") + QString::fromLatin1(sm3_digest("SEAL").toBase64());
    QStringList got;
    for (const QSharedPointer<XmlNode>& reference :
         signature->GetNodeByName("References", XmlNodeSearchLevel::CreateInfinity())->GetAllChildByName("Reference"))
        got << "FileRef=" + reference->GetAttr("FileRef") + " " + reference->GetChildByName("CheckValue")->GetText();
    QCOMPARE(got, expected);
    QCOMPARE(run.File("Doc_0/Signs/Sign_0/Seal.esl"), QByteArray("SEAL"));
    for (const ZipBuilder::Entry& entry : entries) {
        // Folder entries and the rewritten OFD.xml are skipped; every other input entry must come
        // back byte for byte, empty ones included.
        if (!entry.first.endsWith(QLatin1Char('/')) && entry.first != QLatin1String("OFD.xml"))
            QCOMPARE(run.File(entry.first), entry.second);
    }
    // No entry name twice.
    const QStringList names = run.output->GetFilePathList();
    // Any name appearing twice would make the set smaller than the list.
    QCOMPARE(names.size(), QSet<QString>(names.begin(), names.end()).size());
}

// Two seals: the second signature is made on the first one's output and
// covers its part, signed value and seal file.
void TestSignOfdFile::laterSignaturesCoverEarlierOnes()
{
    // Different IDs and data give two groups, hence two signatures made one after the other.
    const Run run = SignEntries(ThreePages(), {Seal("a", SealPositionType_Free, 1, 0, 0, 40, "SEAL A"),
                                               Seal("b", SealPositionType_Free, 2, 0, 0, 40, "SEAL B")});
    QCOMPARE(run.status, 0);
    const QSharedPointer<XmlNode> list = run.Xml(QStringLiteral("Doc_0/Signs/Signatures.xml"));
    // s3 went to the first signature's stamp, so the second signature starts at s4.
    QCOMPARE(Elements(list, "Signature", {"ID", "BaseLoc"}),
             QStringList({"ID=s2 BaseLoc=/Doc_0/Signs/Sign_0/Signature.xml",
                          "ID=s4 BaseLoc=/Doc_0/Signs/Sign_1/Signature.xml"}));
    const QStringList references =
        Elements(run.Xml(QStringLiteral("Doc_0/Signs/Sign_1/Signature.xml")), "Reference", {"FileRef"});
    for (const char* file : {"Seal.esl", "Signature.xml", "SignedValue.dat"})
        QVERIFY2(references.contains(QStringLiteral("FileRef=/Doc_0/Signs/Sign_0/%1").arg(file)), file);
    // The list is left out even though it already exists when the second signature is made.
    QVERIFY(!references.contains(QStringLiteral("FileRef=/Doc_0/Signs/Signatures.xml")));
    QCOMPARE(references.last(), QStringLiteral("FileRef=/Doc_0/Signs/Sign_1/Seal.esl"));
}

// SignedInfo holds Provider, SignatureMethod, SignatureDateTime, References,
// the stamps and Seal in the schema's order. The one value the schema does
// not know is CheckMethod's: the SM3 object identifier where the schema
// lists only MD5 and SHA1. Parts in the earlier order (Seal before
// References) still read.
void TestSignOfdFile::signatureFollowsTheSchema()
{
    // Same ID and data, so there is one signature with a free stamp on page 2 and three riding
    // strips.
    const Run run = SignEntries(ThreePages(), {Seal("a", SealPositionType_Free, 2, 10, 20, 40, "SEAL"),
                                               Seal("a", SealPositionType_Right, 0, 0, 100, 40, "SEAL")});
    QCOMPARE(run.status, 0);
    const QString path = QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml");
    const QByteArray part = run.File(path);
    const QSharedPointer<XmlNode> root = run.Xml(path);
    QVERIFY(root);
    const QSharedPointer<XmlNode> signedInfo = root->GetChildByName(QStringLiteral("SignedInfo"));
    QVERIFY(signedInfo);
    QStringList children;
    for (const QSharedPointer<XmlNode>& child : signedInfo->GetChildren())
        children << child->GetName();
    // Repeated StampAnnot names collapse, so only the order of element kinds is compared.
    children.removeDuplicates();
    QCOMPARE(children, QStringList({"Provider", "SignatureMethod", "SignatureDateTime", "References", "StampAnnot",
                                    "Seal"}));
    // Without the schemas nothing is validated (the check says so once).
    if (TestPaths::HasSchemas()) {
        const QString errors = SchemaCheck::Errors(part, QStringLiteral("Signature.xsd"));
        // Only CheckMethod is reported against the schema; swapping its value to SHA1 must then
        // leave no errors at all.
        QVERIFY(errors.contains(QStringLiteral("CheckMethod")));
        QByteArray known = part;
        known.replace("CheckMethod=\"1.2.156.10197.1.401\"", "CheckMethod=\"SHA1\"");
        QCOMPARE(SchemaCheck::Errors(known, QStringLiteral("Signature.xsd")), QString());
    }

    // The earlier order: Seal right after SignatureDateTime.
    const int sealAt = part.indexOf("<ofd:Seal>");
    // sealEnd points just past the closing tag, so mid and remove take the whole Seal element.
    const int sealEnd = part.indexOf("</ofd:Seal>") + int(qstrlen("</ofd:Seal>"));
    QVERIFY(sealAt > 0 && sealEnd > sealAt);
    QByteArray earlier = part;
    const QByteArray seal = earlier.mid(sealAt, sealEnd - sealAt);
    earlier.remove(sealAt, sealEnd - sealAt);
    // The Seal element is reinserted in front of References, right after SignatureDateTime.
    earlier.insert(earlier.indexOf("<ofd:References"), seal);
    // Both orders must parse to the same seal path, reference count and stamps.
    for (const QByteArray& bytes : {part, earlier}) {
        OfdXmlSignature signature;
        signature.SetCurrentFilePath(path);
        QVERIFY(signature.PasrseXml(bytes));
        QCOMPARE(signature.GetSignatureSealPath(), QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl"));
        QVERIFY(signature.GetReferences());
        QCOMPARE(signature.GetReferences()->GetReferences().size(),
                 Elements(run.Xml(path), "Reference", {}).size());
        QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
        // The call returns 4 for both orders: one free stamp plus three riding strips.
        QCOMPARE(signature.GetStampAnnot(0, stamps), 4);
    }
}

// The PIN comes before the sign time, for every seal, and the time in the
// signature part is the time the signer was given.
void TestSignOfdFile::signTimeIsTakenAfterThePin()
{
    auto signer = QSharedPointer<FixedSigner>::create();
    const Run run = SignEntries(ThreePages(), {Seal("a", SealPositionType_Free, 1), Seal("b", SealPositionType_Free, 2)},
                                signer);
    QCOMPARE(run.status, 0);
    // Each seal gets its own prepare, time and sign, in that order; a time taken before the PIN
    // would show up here.
    QCOMPARE(signer->calls, QStringList({"prepare", "time", "sign", "prepare", "time", "sign"}));
    QCOMPARE(signer->inputs.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QSharedPointer<XmlNode> part = run.Xml(QStringLiteral("Doc_0/Signs/Sign_%1/Signature.xml").arg(i));
        // The signDateTime handed to the signer must equal the part's SignatureDateTime, and it
        // differs per seal through the signer's counter.
        QCOMPARE(Text(part, "SignatureDateTime"), signer->inputs.at(i).signDateTime);
    }

    // The PIN cancelled: no time taken, nothing signed, nothing said.
    auto cancelled = QSharedPointer<FixedSigner>::create();
    cancelled->prepareStatus = SignStatus_Cancelled;
    // A cancelled PIN gives the cancel status with an empty error text and no package, and calls
    // stops at prepare.
    const Run none = SignEntries(ThreePages(), {Seal("a", SealPositionType_Free, 1)}, cancelled);
    QCOMPARE(none.status, int(SignStatus_Cancelled));
    QCOMPARE(none.error, QString());
    QVERIFY(none.package.isEmpty());
    QCOMPARE(cancelled->calls, QStringList{"prepare"});
}

void TestSignOfdFile::runsThatSignNothing_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // Every row signs "a" on page and "b" on page 1. failAt is the Sign call, counted from 0, from
    // which the signer fails; -1 means it never fails.
    QTest::newRow("a free seal on page 0") << "three pages" << 0 << -1 << int(SignStatus_NoPage)
                                           << "签章失败！印章所在的第0页不存在。";
    QTest::newRow("a free seal past the last page")
        << "three pages" << 4 << -1 << int(SignStatus_NoPage) << "签章失败！印章所在的第4页不存在。";
    QTest::newRow("the signer fails: its reason") << "three pages" << 1 << 0 << 0x0A000005 << "印章已过期";
    // A failure on the second seal must also discard the first seal's finished signature: no
    // package at all.
    QTest::newRow("the second seal's signature fails: nothing at all")
        << "three pages" << 1 << 1 << 0x0A000005 << "印章已过期";
    // failAt 0 together with a signer status of SignStatus_Cancelled, which must leave the error
    // text empty.
    QTest::newRow("the PIN cancelled: nothing said") << "three pages" << 1 << 0 << int(SignStatus_Cancelled) << "";
    QTest::newRow("no OFD.xml") << "no root" << 1 << -1 << int(SignStatus_BadPackage) << "签章失败！文件中没有OFD.xml。";
    QTest::newRow("OFD.xml that does not parse")
        << "bad root" << 1 << -1 << int(SignStatus_BadPackage) << "签章失败！OFD.xml无法使用。";
    QTest::newRow("a signature list that does not parse")
        << "bad list" << 1 << -1 << int(SignStatus_BadPackage) << "签章失败！签名列表无法使用。";
    QTest::newRow("the new list's name is taken by another file")
        << "list name taken" << 1 << -1 << int(SignStatus_BadPackage)
        << "签章失败！签名列表的文件名已被占用：Doc_0/Signs/Signatures.xml";
    // Signing into it would change what the other document shows and signs.
    QTest::newRow("the list another document names too")
        << "shared list" << 1 << -1 << int(SignStatus_BadPackage)
        << "签章失败！本文档的签名列表也属于文件中的其他文档，签章会改变其他文档。";
}

void TestSignOfdFile::runsThatSignNothing()
{
    QFETCH(QString, package);
    QFETCH(int, page);
    QFETCH(int, failAt);
    QFETCH(int, status);
    QFETCH(QString, error);
    Entries entries = ThreePages();
    if (package == QLatin1String("no root"))
        entries.remove("OFD.xml");
    if (package == QLatin1String("bad root"))
        entries["OFD.xml"] = "<ofd:OFD";
    if (package == QLatin1String("bad list")) {
        // Listed with no folders still names a list in OFD.xml; the list is then replaced by bytes
        // that do not parse.
        entries = Listed("s1", {});
        entries["Doc_0/Signs/Signatures.xml"] = "not xml";
    }
    if (package == QLatin1String("shared list")) {
        entries = Listed("s1", {});
        // RootXml names Doc_0/Document.xml in two bodies. The replace adds a Signatures element to
        // the last DocBody, so both bodies claim the same list.
        entries["OFD.xml"] = OfdFixture::RootXml({"Doc_0/Document.xml", "Doc_0/Document.xml"}, "Doc_0/Signs/Signatures.xml");
        entries["OFD.xml"].replace("</ofd:DocBody></ofd:OFD>",
                                   "<ofd:Signatures>/Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody></ofd:OFD>");
    }
    // OFD.xml names no list, but the path a new list would take is already occupied by another
    // file.
    if (package == QLatin1String("list name taken"))
        entries["Doc_0/Signs/Signatures.xml"] = "a file that is no list";
    auto signer = QSharedPointer<FixedSigner>::create();
    signer->failAt = failAt;
    // Only the cancelled row turns the signer's failure status into SignStatus_Cancelled; the
    // other rows keep the default.
    if (status == SignStatus_Cancelled)
        signer->status = SignStatus_Cancelled;
    const Run run = SignEntries(entries,
                                {Seal("a", SealPositionType_Free, page), Seal("b", SealPositionType_Free, 1)}, signer);
    QCOMPARE(run.status, status);
    QCOMPARE(run.error, error);
    QVERIFY(run.package.isEmpty());
    // A seal that cannot land is found before the PIN is asked for.
    if (status == SignStatus_NoPage)
        QCOMPARE(signer->calls, QStringList());
}

void TestSignOfdFile::boxNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // BoxText is expected to write numbers with up to six significant digits and no trailing
    // zeros; 12.3456789 becomes 12.3457.
    QTest::newRow("whole") << 40.0 << "40";
    QTest::newRow("six significant digits") << 12.3456789 << "12.3457";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -14.0 << "-14";
    // 42.0 / 3 is not exact in binary, yet the text must be 14, the riding strip width seen in
    // ridingStamps.
    QTest::newRow("single precision first") << 42.0 / 3 << "14";
}

void TestSignOfdFile::boxNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // Only the first number varies; the three trailing zeros show a single space between the four
    // values.
    QCOMPARE(SignOfdFile::BoxText(value, 0, 0, 0), text + QStringLiteral(" 0 0 0"));
}

QTEST_MAIN(TestSignOfdFile)
#include "tst_signofdfile.moc"
