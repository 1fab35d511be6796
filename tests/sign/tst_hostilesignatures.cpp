// Packages and signed values that once made signing or verifying go wrong,
// the signing twin of the hostile tables of rendering and saving: signing
// wrote signatures its own copy did not verify, read parts past the reader's
// bounds and refused pages the reader finds; verifying took signed values
// that are not what they say. Signing goes as the sign command does it, with
// the seal library stand-in, and every signed copy is checked by tavro's
// verifier and by the independent script.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdsignaturelist.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "platform/oes/oesstandinmaker.h"
#include "sign/ans1bernodereader.h"
#include "sign/dialogsealpin.h"
#include "sign/ofdpackagesignatures.h"
#include "sign/ofdsignatureseal.h"
#include "sign/ofdsignaturereference.h"
#include "sign/ofdsignedvalue.h"
#include "sign/ofdsignkg.h"
#include "sign/ofdxmlsignature.h"
#include "sign/oessealinfo.h"
#include "sign/signofdfilemanage.h"
#include "sign/sm3.h"
#include "support/derbuilder.h"
#include "support/hostilefixture.h"
#include "support/oesstandin.h"
#include "support/ofdfixture.h"
#include "support/sealfixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QProcess>
#include <QtTest>

#include <functional>

namespace {

struct SignRun
{
    int status = -1;
    QString error;
    QByteArray package;
};

// The independent check: exit code and what it printed.
int CheckScript(const QString& file, QString* output)
{
    QProcess process;
    process.start(QStringLiteral("python3"), {QStringLiteral(TAVRO_CHECK_SCRIPT), file});
    if (!process.waitForFinished(120000))
        return -1;
    *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

// Each signature's result text ("成功" or "失败") as the verify command has them.
QStringList Results(const QByteArray& package,
                    QList<QSharedPointer<OfdSignatureCheckInfo> >* records = nullptr)
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    document->IsCheckSign();
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document);
    QStringList texts;
    if (!list)
        return texts;
    for (const QSharedPointer<OfdSignatureCheckInfo>& result : list->GetCheckResults())
        texts << result->resultText;
    if (records)
        *records = list->GetCheckResults();
    return texts;
}

QString Hash(const QByteArray& bytes)
{
    return QString::fromLatin1(sm3_digest(bytes).toBase64());
}

// The parts of a signed value of GB/T 38540-2020 as they are encoded, to be
// put together again, changed.
struct ValueParts
{
    QByteArray toSign;
    QByteArray cert;
    QByteArray signature;

    explicit ValueParts(const QByteArray& value)
    {
        Ans1Reader reader;
        reader.OpenData(value);
        toSign = reader.GetNode(OfdSignItemId_2020::ToSign)->GetDataTotal();
        cert = reader.GetNode(OfdSignItemId_2020::Cert)->GetValuePart();
        signature = reader.GetNode(OfdSignItemId_2020::SignData)->GetValuePart().mid(1);
    }
    QByteArray Wrap(const QByteArray& certElement, const QByteArray& algorithm, const QByteArray& signatureElement) const
    {
        return DerBuilder::Sequence({toSign, certElement, algorithm, signatureElement});
    }
    QByteArray Wrap() const { return Wrap(DerBuilder::OctetString(cert), Sm2(), DerBuilder::BitString(signature)); }
    static QByteArray Sm2() { return DerBuilder::Oid(QStringLiteral("1.2.156.10197.1.501")); }
};

// A DER signature SEQUENCE { r, s } with r's element changed.
QByteArray WithR(const QByteArray& der, const std::function<QByteArray(const QByteArray&)>& change)
{
    Ans1Reader reader;
    reader.OpenData(der);
    const QByteArray r = reader.GetNode(QStringLiteral("0.0*1.0"))->GetDataTotal();
    const QByteArray s = reader.GetNode(QStringLiteral("0.0*1.1"))->GetDataTotal();
    return DerBuilder::Sequence({change(r), s});
}

using ValueChange = std::function<QByteArray(const QByteArray&)>;

// The seal library whose signed values come back with the last byte of
// their SM2 signature changed, as a library at fault might give them.
class SpoilingSigner : public OfdSignKg
{
public:
    int Sign(QSharedPointer<SignInfoInput> input, QByteArray& value) override
    {
        const int status = OfdSignKg::Sign(input, value);
        if (status == 0 && !value.isEmpty())
            value[value.size() - 1] = char(value.at(value.size() - 1) ^ 0x01);
        return status;
    }
};

} // namespace

Q_DECLARE_METATYPE(ValueChange)

class TestHostileSignatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signedCopyVerifies_data();
    void signedCopyVerifies();
    void entryTheReaderRefusesRefusesSigning_data();
    void entryTheReaderRefusesRefusesSigning();
    void entryStoredTwiceIsSignedOnceOrNamed_data();
    void entryStoredTwiceIsSignedOnceOrNamed();
    void copyWhoseNewSignatureFailsIsNotHandedOver();
    void entriesGoOnAsStoredOrRefuseSigning_data();
    void entriesGoOnAsStoredOrRefuseSigning();
    void versionFilesKeepTheirBytes_data();
    void versionFilesKeepTheirBytes();
    void entryNamedWithBackslashesIsSignedWhereItMeans();
    void earlierSignaturesHoldWhereAVersionNamesTheList_data();
    void earlierSignaturesHoldWhereAVersionNamesTheList();
    void attachmentNamedOutsideThePackageRefusesSigning_data();
    void attachmentNamedOutsideThePackageRefusesSigning();
    void pagesOfOneIdTakeNoSeal_data();
    void pagesOfOneIdTakeNoSeal();
    void valuesThatAreNotWhatTheySayFail_data();
    void valuesThatAreNotWhatTheySayFail();
    void oneBitVariantsOfSampleValuesFail_data();
    void oneBitVariantsOfSampleValuesFail();
    // Signature lists and the signing's inventory.
    void signaturePartNamedOftenIsReadOnce();
    void signaturesPastTheBoundAreLeftUnread_data();
    void signaturesPastTheBoundAreLeftUnread();
    void entryNamedOftenIsDigestedOnce_data();
    void entryNamedOftenIsDigestedOnce();
    void signatureOfManyDocumentsIsCheckedOnce_data();
    void signatureOfManyDocumentsIsCheckedOnce();
    void entryNamingNoPartIsVisited_data();
    void entryNamingNoPartIsVisited();

private:
    // One seal of the stand-in, free on each of the pages given (from 1) or
    // riding, signed.
    // Seals of the stand-in's seals of those IDs, each placed on every page
    // given, in one signing run.
    SignRun Sign(const QByteArray& package, const QList<int>& pages = {1}, int type = SealPositionType_Free,
                 const QStringList& sealIds = {QStringLiteral("tavro-2020-01")});

    QScopedPointer<OesStandIn> standIn;
    QScopedPointer<SealFixtureKey> key;
    int pinRequests = 0;
    // Sign with a SpoilingSigner.
    bool spoilValues = false;
    const qint64 usualMaxEntrySize = OfdFileReader::MaxEntrySize();
    const int usualMaxSignatures = OfdSignatureList::MaxSignatures();
};

void TestHostileSignatures::initTestCase()
{
    DialogSealPin::SetHook([this](QString& pin) {
        ++pinRequests;
        pin = standIn ? standIn->Pin() : QString();
        return !pin.isEmpty();
    });
    key.reset(new SealFixtureKey);
    QVERIFY(key->IsValid());
}

void TestHostileSignatures::init()
{
    standIn.reset(new OesStandIn);
    QVERIFY2(standIn->IsValid(), qPrintable(standIn->Error()));
    pinRequests = 0;
    spoilValues = false;
}

void TestHostileSignatures::cleanup()
{
    standIn.reset();
    OfdFileReader::SetMaxEntrySize(usualMaxEntrySize);
    OfdSignatureList::SetMaxSignatures(usualMaxSignatures);
}

SignRun TestHostileSignatures::Sign(const QByteArray& package, const QList<int>& pages, int type,
                                    const QStringList& sealIds)
{
    SignRun run;
    const QSharedPointer<OfdSignKg> signer =
        spoilValues ? QSharedPointer<OfdSignKg>(new SpoilingSigner) : QSharedPointer<OfdSignKg>::create();
    QString error;
    if (!signer->Init(error)) {
        run.error = error;
        return run;
    }
    const QList<QSharedPointer<OES_SealInfoEx> > seals = signer->GetAllSeal()->seals;
    QList<QSharedPointer<OES_SealConfig> > configs;
    for (const QString& sealId : sealIds) {
    for (const int page : pages) {
        auto config = QSharedPointer<OES_SealConfig>::create();
        config->seal = seals.value(OesStandInMaker::SealIds().indexOf(sealId));
        config->position = QSharedPointer<OES_SealPosition>::create();
        config->position->type = type;
        config->position->page = page;
        config->position->x = 60;
        config->position->y = 80;
        config->position->placed = true;
        configs << config;
    }
    }
    auto reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(package);
    SignOfdFileManage manage;
    manage.SetSigner(signer);
    manage.SetFileReader(reader);
    run.status = manage.SetSignInfo(configs);
    run.error = manage.GetErrorText();
    run.package = manage.GetSignedOfdFile();
    return run;
}

namespace {

// One page whose OFD.xml names its document, and the signature list when
// one is given, as written there; the list, when named, holds no signature
// yet.
HostileFixture::Entries WrittenLocations(const QString& docRoot, const QString& signatures)
{
    HostileFixture::Entries entries =
        OfdFixture::Package({QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\"/></ofd:Content>")});
    entries[QStringLiteral("OFD.xml")] = OfdFixture::RootXml({docRoot}, signatures);
    if (!signatures.isEmpty())
        entries[QStringLiteral("Doc_0/Signs/Signatures.xml")] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
            "<ofd:MaxSignId>s7</ofd:MaxSignId></ofd:Signatures>";
    return entries;
}

} // namespace

void TestHostileSignatures::signedCopyVerifies_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::addColumn<QList<int> >("pages");
    QTest::newRow("a folder entry holding 10 bytes") << HostileFixture::FolderEntryWithData(10) << QList<int>{1};
    QTest::newRow("an entry whose name holds a NUL") << HostileFixture::EntryNameWithNul() << QList<int>{1};
    QTest::newRow("page parts stored in capitals") << HostileFixture::PagesStoredInCapitals() << QList<int>{1, 2};
    // The inventory reads a resource part once, as the document is opened.
    QTest::newRow("a PublicRes part named 300 times")
        << HostileFixture::ResourcePartNamedOften(QStringLiteral("PublicRes"), 300, 2000) << QList<int>{1};
    // The root stays the root.
    for (const QString& namer : HostileFixture::RootNamers())
        QTest::newRow(qPrintable(QStringLiteral("OFD.xml named by: ") + namer))
            << HostileFixture::RootNamedBy(namer) << QList<int>{1};
    // Each page is a page of signing's, whatever part it names.
    QTest::newRow("one content part named by 5 pages: seals on pages 1 and 4")
        << HostileFixture::PagePartNamedOften(5, 20) << QList<int>{1, 4};
    // A ZIP entry name may end in blanks: the signature names the entry so,
    // and the verifier finds it so.
    HostileFixture::Entries unnamed =
        HostileFixture::AttachmentNamed(QStringLiteral("b.txt"), QStringLiteral("Doc_0/Attachs/b.txt"));
    unnamed.insert(QStringLiteral("Doc_0/Res/unnamed.bin "), QByteArray(100, 'u'));
    QTest::newRow("an entry no part names, its name ending in a blank") << unnamed << QList<int>{1};
    QTest::newRow("an attachment stored and named with three blanks after its name")
        << HostileFixture::AttachmentNamed(QStringLiteral("trail.txt   "), QStringLiteral("Doc_0/Attachs/trail.txt   "))
        << QList<int>{1};
    // Locations resolve as the reader resolves them, and the signature
    // lands in the list the document names.
    for (const QString& folder : {QStringLiteral("./Doc_0"), QStringLiteral("X/../Doc_0")}) {
        QTest::newRow(qPrintable(QStringLiteral("DocRoot %1/Document.xml").arg(folder)))
            << WrittenLocations(folder + QStringLiteral("/Document.xml"), QString()) << QList<int>{1};
        QTest::newRow(qPrintable(QStringLiteral("Signatures %1/Signs/Signatures.xml").arg(folder)))
            << WrittenLocations(QStringLiteral("Doc_0/Document.xml"), folder + QStringLiteral("/Signs/Signatures.xml"))
            << QList<int>{1};
        QTest::newRow(qPrintable(QStringLiteral("both in %1").arg(folder)))
            << WrittenLocations(folder + QStringLiteral("/Document.xml"), folder + QStringLiteral("/Signs/Signatures.xml"))
            << QList<int>{1};
    }
}

// The signed copy verifies in both verifiers, with its stamps on the pages
// the seal was placed on (their page IDs are their numbers) and shown there
// only, and carries every file of the source that a package can hold with
// its bytes (OFD.xml, which now names the signature list, aside).
void TestHostileSignatures::signedCopyVerifies()
{
    QFETCH(HostileFixture::Entries, entries);
    QFETCH(QList<int>, pages);
    const SignRun run = Sign(ZipBuilder::ZipMap(entries), pages);
    QVERIFY2(run.status == SignStatus_OK, qPrintable(run.error));
    QCOMPARE(pinRequests, 1);

    QCOMPARE(Results(run.package), QStringList{QStringLiteral("成功")});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("signed.ofd"));
    QVERIFY(ZipBuilder::WriteFile(path, run.package));
    QString output;
    QVERIFY2(CheckScript(path, &output) == 0, qPrintable(output));

    OfdFileReader copy;
    QVERIFY(copy.Open(run.package));
    const QSharedPointer<XmlNode> signature =
        XmlNode::FromData(copy.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")));
    QVERIFY(signature);
    QStringList pageRefs;
    for (const QSharedPointer<XmlNode>& stamp : signature->GetChildByName(QStringLiteral("SignedInfo"))
                                                     ->GetAllChildByName(QStringLiteral("StampAnnot")))
        pageRefs << stamp->GetAttr(QStringLiteral("PageRef"));
    QStringList placed;
    for (const int page : pages)
        placed << QString::number(page);
    QCOMPARE(pageRefs, placed);
    // The page scenes draw the seal on those pages and no other.
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(run.package);
    QStringList shown;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        QList<OfdGraphicsItem*> seals;
        document->CreateSealItems(document->GetPageId(i), seals);
        if (!seals.isEmpty())
            shown << QString::number(i + 1);
        qDeleteAll(seals);
    }
    QCOMPARE(shown, placed);
    // The signature is the one entry of the list the document names, which
    // OFD.xml names as the source wrote it.
    const QString list = QStringLiteral("Doc_0/Signs/Signatures.xml");
    const QSharedPointer<XmlNode> listRoot = XmlNode::FromData(copy.GetFileContent(list));
    QVERIFY(listRoot);
    QCOMPARE(listRoot->GetAllChildByName(QStringLiteral("Signature")).size(), 1);
    const QSharedPointer<XmlNode> sourceRoot = XmlNode::FromData(entries.value(QStringLiteral("OFD.xml")));
    const QSharedPointer<XmlNode> copyRoot = XmlNode::FromData(copy.GetFileContent(QStringLiteral("OFD.xml")));
    const QSharedPointer<XmlNode> named =
        sourceRoot->GetChildByName(QStringLiteral("DocBody"))->GetChildByName(QStringLiteral("Signatures"));
    if (named)
        QCOMPARE(copyRoot->GetChildByName(QStringLiteral("DocBody"))->GetChildByName(QStringLiteral("Signatures"))->GetText(),
                 named->GetText());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const bool file = !it.key().endsWith(QLatin1Char('/')) && !it.key().contains(QChar(0));
        if (file && it.key() != QLatin1String("OFD.xml") && it.key() != list)
            QCOMPARE(copy.GetFileContentInner(it.key()), it.value());
    }
}

void TestHostileSignatures::entryTheReaderRefusesRefusesSigning_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::addColumn<qint64>("maxEntrySize");
    QTest::addColumn<QString>("error");
    const qint64 usual = OfdFileReader::MaxEntrySize();
    const QString page2 = QStringLiteral("签章失败！第2页的内容过大或过于复杂，无法读取。");
    QTest::newRow("a page part past the XML part size")
        << HostileFixture::LargeSecondPage(int(OfdFileReader::MaxXmlPartSize)) << usual << page2;
    QTest::newRow("an element of 200,000 attributes") << HostileFixture::ManyAttributesOnSecondPage(200000)
                                                      << usual << page2;
    QTest::newRow("an attachment past the entry size")
        << HostileFixture::SharedAttachmentFile(1, 64 * 1024) << qint64(32 * 1024)
        << QStringLiteral("签章失败！文件中的Doc_0/Attachs/report.bin过大或过于复杂，无法读取。");
}

// An entry the reader refuses, it cannot show; signing it would sign what
// nobody can see, at the cost the reader's bounds are there to spare. The
// run stops before the PIN, says why and writes nothing.
void TestHostileSignatures::entryTheReaderRefusesRefusesSigning()
{
    QFETCH(HostileFixture::Entries, entries);
    QFETCH(qint64, maxEntrySize);
    QFETCH(QString, error);
    OfdFileReader::SetMaxEntrySize(maxEntrySize);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large, refused|XML part refused")));
    const SignRun run = Sign(ZipBuilder::ZipMap(entries));
    QCOMPARE(run.status, int(SignStatus_BadPackage));
    QCOMPARE(run.error, error);
    QVERIFY(run.package.isEmpty());
    QCOMPARE(pinRequests, 0);
}

void TestHostileSignatures::entryStoredTwiceIsSignedOnceOrNamed_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    QTest::newRow("two entries of one name, the same bytes") << "same bytes" << QString();
    QTest::newRow("one entry the central directory lists twice") << "listed twice" << QString();
    QTest::newRow("two entries of one name, other bytes")
        << "other bytes" << QStringLiteral("签章失败！文件中的Doc_0/Attachs/a.txt出现了多次，内容各不相同。");
}

// A name the archive holds twice with the same bytes loses nothing to one
// copy: the signed copy holds it once, signed, and verifies in both
// verifiers. With other bytes, which one the document means is not known:
// the run stops before the PIN and names the entry, as for a damaged one.
void TestHostileSignatures::entryStoredTwiceIsSignedOnceOrNamed()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    const QByteArray source = HostileFixture::AttachmentStoredTwice(how);
    QVERIFY(!source.isEmpty());
    const SignRun run = Sign(source);
    if (!error.isEmpty()) {
        QCOMPARE(run.status, int(SignStatus_BadPackage));
        QCOMPARE(run.error, error);
        QVERIFY(run.package.isEmpty());
        QCOMPARE(pinRequests, 0);
        return;
    }
    QVERIFY2(run.status == SignStatus_OK, qPrintable(run.error));
    QCOMPARE(Results(run.package), QStringList{QStringLiteral("成功")});
    OfdFileReader copy;
    QVERIFY(copy.Open(run.package));
    QCOMPARE(copy.GetFilePathList().count(QStringLiteral("Doc_0/Attachs/a.txt")), 1);
    QCOMPARE(copy.GetFileContent(QStringLiteral("Doc_0/Attachs/a.txt")), QByteArray(3900, 'a'));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("signed.ofd"));
    QVERIFY(ZipBuilder::WriteFile(path, run.package));
    QString output;
    QVERIFY2(CheckScript(path, &output) == 0, qPrintable(output));
}

// Signing never hands over a copy whose own new signature fails there: a
// seal library that gives a value its signature does not verify has the
// run refused, with why, and nothing signed.
void TestHostileSignatures::copyWhoseNewSignatureFailsIsNotHandedOver()
{
    spoilValues = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("a new signature of the signed copy fails")));
    const SignRun run = Sign(ZipBuilder::ZipMap(
        HostileFixture::AttachmentNamed(QStringLiteral("b.txt"), QStringLiteral("Doc_0/Attachs/b.txt"))));
    QCOMPARE(run.status, int(SignStatus_WriteFailed));
    QCOMPARE(run.error, QStringLiteral("签章失败！签章后的文件中新的签章无法通过验证：签名值验证失败"));
    QVERIFY(run.package.isEmpty());
}

namespace {

// The seal kinds the window places: 单页签 (a free seal on page 1) and
// 骑缝章 (riding on the right edge).
void AddForEachSealKind(const QString& name, const std::function<void(QTestData&)>& columns)
{
    for (const int type : {int(SealPositionType_Free), int(SealPositionType_Right)}) {
        QTestData& row = QTest::newRow(qPrintable(
            (type == SealPositionType_Free ? QStringLiteral("单页签: ") : QStringLiteral("骑缝章: ")) + name));
        row << type;
        columns(row);
    }
}

// "<name> crc <CRC-32> size <size>" of every entry as the archive records
// it, and "<name> <SM3>" of its bytes.
QStringList StoredRecords(const QByteArray& package, const QStringList& names)
{
    OfdFileReader reader;
    reader.Open(package);
    QStringList records;
    for (const QString& name : names) {
        OfdFileReader::StoredEntry stored;
        if (!reader.GetStoredEntry(name, stored)) {
            records << name + QStringLiteral(" not stored");
            continue;
        }
        const QByteArray bytes = reader.GetFileContentFromZip(name);
        records << QStringLiteral("%1 crc %2 size %3 intact %4 %5")
                       .arg(name)
                       .arg(stored.crc, 8, 16, QLatin1Char('0'))
                       .arg(stored.size)
                       .arg(reader.IsEntryIntact(name, bytes))
                       .arg(Hash(bytes));
    }
    return records;
}

} // namespace

void TestHostileSignatures::entriesGoOnAsStoredOrRefuseSigning_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<quint64>("value");
    const QString attachment = QStringLiteral("Doc_0/Attachs/scan.bin");
    const QString picture = QStringLiteral("Doc_0/Res/picture.jpg");
    const QString value = QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat");
    const QString empty = QStringLiteral("empty central record");
    const auto add = [](const QString& name, bool stored, const QString& entry, const QString& damage,
                        quint64 size) {
        AddForEachSealKind(name, [&](QTestData& row) { row << stored << entry << damage << size; });
    };
    // Files of every kind a save carries (an attachment, a picture, a
    // cover, versions, another document, a tag file, an earlier
    // signature), deflated or stored as producers store pictures.
    add(QStringLiteral("nothing damaged"), false, QString(), QString(), 0);
    add(QStringLiteral("nothing damaged, every entry stored"), true, QString(), QString(), 0);
    // Bytes that fail their CRC: read, they are other bytes, or fewer.
    add(QStringLiteral("an attachment, a byte of its deflated data flipped"), false, attachment, "flip", 0);
    add(QStringLiteral("an attachment, a byte of its stored data flipped"), true, attachment, "flip", 0);
    add(QStringLiteral("the picture, a byte flipped"), false, picture, "flip", 0);
    add(QStringLiteral("the signed value of an earlier signature, a byte flipped"), false, value, "flip", 0);
    add(QStringLiteral("a custom tag file, a byte flipped"), false, QStringLiteral("Doc_0/Tags/tag.xml"), "flip", 0);
    // Sizes the central directory declares over other data.
    add(QStringLiteral("an attachment, the central directory declaring 0 bytes"), false, attachment, "central sizes", 0);
    add(QStringLiteral("the picture, a zip64 extra field declaring fewer bytes"), true, picture, "zip64 size", 100);
    // Read as empty, as the central record says, which its local records
    // do not.
    add(QStringLiteral("an attachment, a stream whose central record says empty"), false, attachment, empty, 0);
    add(QStringLiteral("the picture, a stored stream whose central record says empty"), true, picture, empty, 0);
    add(QStringLiteral("the signed value, a stream whose central record says empty"), false, value, empty, 0);
}

// A signature vouches for the bytes of every file it covers. The files it
// does not rewrite go on with the CRC-32, size and bytes the source
// records for them, and the new signature verifies; over what the reader
// makes of a damaged entry (other bytes, cut or none, which the signed copy
// would pack as sound) it would vouch for a file nobody had: the run stops
// before the PIN, names the entry and writes nothing.
void TestHostileSignatures::entriesGoOnAsStoredOrRefuseSigning()
{
    QFETCH(int, type);
    QFETCH(bool, stored);
    QFETCH(QString, entry);
    QFETCH(QString, damage);
    QFETCH(quint64, value);
    const QByteArray source = HostileFixture::DamagedEntryPackage(20000, stored, entry, damage, value);
    QVERIFY(!source.isEmpty());
    const SignRun run = Sign(source, {1}, type);
    if (!damage.isEmpty()) {
        QCOMPARE(run.error, QStringLiteral("签章失败！文件中的%1无法读取。").arg(entry));
        QCOMPARE(run.status, int(SignStatus_BadPackage));
        QVERIFY(run.package.isEmpty());
        QCOMPARE(pinRequests, 0);
        return;
    }
    QVERIFY2(run.status == SignStatus_OK, qPrintable(run.error));
    // The earlier signature is one for show, which verifies not.
    QCOMPARE(Results(run.package).value(1), QStringLiteral("成功"));
    OfdFileReader reader;
    QVERIFY(reader.Open(source));
    QStringList names = reader.GetFilePathList();
    names.removeAll(QStringLiteral("Doc_0/Signs/Signatures.xml"));
    QCOMPARE(StoredRecords(run.package, names), StoredRecords(source, names));
}

void TestHostileSignatures::versionFilesKeepTheirBytes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("spelling");
    // The signing names the first signature list in OFD.xml: the version's
    // OFD.xml goes on as it was under a new name its part then names.
    AddForEachSealKind(QStringLiteral("a version naming OFD.xml"), [](QTestData& row) { row << "OFD.xml"; });
    // The signing extends the list: the version's list goes on so.
    AddForEachSealKind(QStringLiteral("a version naming OFD.xml and the signature list"),
                       [](QTestData& row) { row << "OFD.xml and the signature list"; });
}

// Every file a version names keeps its bytes, where the signing writes
// those files anew, as where a save does; the signature verifies over
// them and over the version's part that names them now.
void TestHostileSignatures::versionFilesKeepTheirBytes()
{
    QFETCH(int, type);
    QFETCH(QString, spelling);
    const QByteArray source = ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(spelling));
    const SignRun run = Sign(source, {1}, type);
    QVERIFY2(run.status == SignStatus_OK, qPrintable(run.error));
    QCOMPARE(HostileFixture::LostOfVersions(source, run.package), QString());
    QCOMPARE(Results(run.package).last(), QStringLiteral("成功"));
}

// An entry named with "\", as producers on Windows store names, is the
// file the package means: the signed copy holds it under that path, which
// the signature covers and the attachment list finds.
void TestHostileSignatures::entryNamedWithBackslashesIsSignedWhereItMeans()
{
    const HostileFixture::Entries entries = HostileFixture::AttachmentUnderBackslashName();
    const QByteArray bytes = entries.value(QStringLiteral("Doc_0\\Attachs\\original_invoice.xml"));
    const SignRun run = Sign(ZipBuilder::ZipMap(entries));
    QVERIFY2(run.status == SignStatus_OK, qPrintable(run.error));
    QCOMPARE(Results(run.package), QStringList{QStringLiteral("成功")});
    OfdFileReader copy;
    QVERIFY(copy.Open(run.package));
    const QString path = QStringLiteral("Doc_0/Attachs/original_invoice.xml");
    QVERIFY(copy.GetFileContentInner(path) == bytes);
    QCOMPARE(QStringList(copy.GetFilePathList()).filter(QStringLiteral("\\")), QStringList());
    QVERIFY(copy.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"))
                .contains("FileRef=\"/" + path.toUtf8() + "\""));
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(run.package);
    const QList<QSharedPointer<OfdAttachmentInfo> > attachments = document->GetAttachmentInfoGroup()->GetAttachments();
    QCOMPARE(attachments.size(), 1);
    QVERIFY(document->GetFileContent(attachments.first()->GetFileLoc()) == bytes);
}

void TestHostileSignatures::earlierSignaturesHoldWhereAVersionNamesTheList_data()
{
    QTest::addColumn<QString>("spelling");
    // Seals of one run, then of a second.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    const QStringList one{QStringLiteral("tavro-2020-01")};
    const QStringList two{QStringLiteral("tavro-2020-01"), QStringLiteral("tavro-2014-01")};
    // The first signing makes the list, which the second extends.
    QTest::newRow("the list absent at the first signing") << "the signature list, absent" << one << one;
    QTest::newRow("the list absent, two seals in a run, then a third")
        << "the signature list, absent" << two << QStringList{QStringLiteral("tavro-2020-02")};
    // The first signing keeps the list's bytes as its version had them.
    QTest::newRow("the list present at the first signing") << "the signature list, present" << one << one;
    QTest::newRow("the list present, two seals in a run, then a third")
        << "the signature list, present" << two << QStringList{QStringLiteral("tavro-2020-02")};
}

// A version names the signature list, which each signing extends. The
// version's part that an earlier signature covers stays as it is, and the
// list's old bytes go on beside it: every signature verifies, in tavro and
// in the independent check, after each run, and no file a version named
// loses its bytes.
void TestHostileSignatures::earlierSignaturesHoldWhereAVersionNamesTheList()
{
    QFETCH(QString, spelling);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    const QByteArray source = ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(spelling));
    QByteArray package = source;
    int signatures = 0;
    for (const QStringList& seals : {first, second}) {
        const SignRun run = Sign(package, {1}, SealPositionType_Free, seals);
        QVERIFY2(run.status == SignStatus_OK, qPrintable(run.error));
        signatures += seals.size();
        QCOMPARE(Results(run.package), QStringList(QVector<QString>(signatures, QStringLiteral("成功")).toList()));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("signed.ofd"));
        QVERIFY(ZipBuilder::WriteFile(path, run.package));
        QString output;
        QVERIFY2(CheckScript(path, &output) == 0, qPrintable(output));
        QCOMPARE(HostileFixture::LostOfVersions(source, run.package), QString());
        // The list as the run found it is still in the package where the
        // version named it.
        OfdFileReader before;
        OfdFileReader after;
        QVERIFY(before.Open(package) && after.Open(run.package));
        const QByteArray list = before.GetFileContent(QStringLiteral("Doc_0/Signs/Signatures.xml"));
        bool kept = list.isEmpty()
                    || !before.GetFileContent(QStringLiteral("Doc_0/Versions/Version_1.xml"))
                            .contains("Doc_0/Signs/Signatures.xml<");
        for (const QString& entry : after.GetFilePathList())
            kept = kept || after.GetFileContent(entry) == list;
        QVERIFY(kept);
        package = run.package;
    }
    QCOMPARE(pinRequests, 2);
}

void TestHostileSignatures::attachmentNamedOutsideThePackageRefusesSigning_data()
{
    QTest::addColumn<int>("type");
    AddForEachSealKind(QStringLiteral("an attachment stored as ..\\..\\..\\evil.txt"), [](QTestData&) {});
}

// An attachment stored under a name that leads out of the package (which
// the reader finds, and a save carries inside it) has no place in the
// signed copy under its name: the run stops before the PIN, naming it,
// and writes nothing; never a copy without it that says it is signed.
void TestHostileSignatures::attachmentNamedOutsideThePackageRefusesSigning()
{
    QFETCH(int, type);
    const HostileFixture::Entries entries = HostileFixture::AttachmentOutsideThePackage();
    const QByteArray source = ZipBuilder::ZipMap(entries);
    // What the signing would have to keep: the reader shows it.
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(source);
    const QList<QSharedPointer<OfdAttachmentInfo> > attachments = document->GetAttachmentInfoGroup()->GetAttachments();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(document->GetFileContent(attachments.first()->GetFileLoc()), QByteArray("evil!\n"));
    const SignRun run = Sign(source, {1}, type);
    QCOMPARE(run.status, int(SignStatus_BadPackage));
    QCOMPARE(run.error, QStringLiteral("签章失败！文件中的Doc_0\\Attachs\\..\\..\\..\\evil.txt无法原样保存。"));
    QVERIFY(run.package.isEmpty());
    QCOMPARE(pinRequests, 0);
}

void TestHostileSignatures::pagesOfOneIdTakeNoSeal_data()
{
    QTest::addColumn<QList<int> >("pages");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("error");
    const QString sameId = QStringLiteral("签章失败！第%1页与第%2页的页面标识相同，无法确定印章所在的页。");
    QTest::newRow("a seal on page 2") << QList<int>{2} << int(SealPositionType_Free) << sameId.arg(2).arg(1);
    QTest::newRow("a seal on page 1") << QList<int>{1} << int(SealPositionType_Free) << sameId.arg(1).arg(2);
    QTest::newRow("a riding seal") << QList<int>{1} << int(SealPositionType_Right) << sameId.arg(1).arg(2);
}

// Two pages of one page ID: a stamp names its page by that ID, so a seal
// placed on either would show on both, and a riding seal's strips each on
// both. Such a seal is refused before the PIN is asked for.
void TestHostileSignatures::pagesOfOneIdTakeNoSeal()
{
    QFETCH(QList<int>, pages);
    QFETCH(int, type);
    QFETCH(QString, error);
    const SignRun run = Sign(ZipBuilder::ZipMap(HostileFixture::PagesOfOneId()), pages, type);
    QCOMPARE(run.status, int(SignStatus_NoPage));
    QCOMPARE(run.error, error);
    QVERIFY(run.package.isEmpty());
    QCOMPARE(pinRequests, 0);
}

void TestHostileSignatures::valuesThatAreNotWhatTheySayFail_data()
{
    QTest::addColumn<ValueChange>("change");
    QTest::addColumn<int>("state");
    typedef DerBuilder D;
    const int failed = SignCheck_Failed;
    QTest::newRow("as signed") << ValueChange([](const QByteArray& value) { return value; }) << int(SignCheck_OK);
    QTest::newRow("put together again") << ValueChange([](const QByteArray& value) { return ValueParts(value).Wrap(); })
                                        << int(SignCheck_OK);
    for (const char tag : {'\x31', '\x10', '\x70', '\xb0'})
        QTest::newRow(qPrintable(QStringLiteral("outer SEQUENCE tagged %1").arg(quint8(tag), 2, 16, QLatin1Char('0'))))
            << ValueChange([tag](QByteArray value) { return value.replace(0, 1, QByteArray(1, tag)); }) << failed;
    QTest::newRow("a byte after the value") << ValueChange([](const QByteArray& value) { return value + '\0'; })
                                            << failed;
    QTest::newRow("the outer length with a leading zero octet") << ValueChange([](const QByteArray& value) {
        Ans1Reader reader;
        reader.OpenData(value);
        const QSharedPointer<Ans1BerNodeReader> root = reader.GetHeader();
        const int header = int(root->GetTotalLength() - root->GetValueLength());
        return QByteArray(1, '\x30') + char(0x80 + header - 1) + '\0' + value.mid(2);
    }) << failed;
    QTest::newRow("the certificate in a constructed OCTET STRING") << ValueChange([](const QByteArray& value) {
        const ValueParts parts(value);
        return parts.Wrap(D::Tlv(0x24, parts.cert), ValueParts::Sm2(), D::BitString(parts.signature));
    }) << failed;
    // Not checked as SM2, and not shown as a signature this reader cannot
    // check either: no RSA signature is made with an SM2 key.
    QTest::newRow("an RSA algorithm over an SM2 key") << ValueChange([](const QByteArray& value) {
        const ValueParts parts(value);
        return parts.Wrap(D::OctetString(parts.cert), D::Oid(QStringLiteral("1.2.840.113549.1.1.11")),
                          D::BitString(parts.signature));
    }) << failed;
    QTest::newRow("unused bits in the signature") << ValueChange([](const QByteArray& value) {
        const ValueParts parts(value);
        return parts.Wrap(D::OctetString(parts.cert), ValueParts::Sm2(), D::BitString(parts.signature, 1));
    }) << int(SignCheck_OK); // as makers write them: the same signature
    auto signature = [](const std::function<QByteArray(const QByteArray&)>& change) {
        return ValueChange([change](const QByteArray& value) {
            const ValueParts parts(value);
            return parts.Wrap(D::OctetString(parts.cert), ValueParts::Sm2(), D::BitString(change(parts.signature)));
        });
    };
    QTest::newRow("the signature in a SET") << signature([](QByteArray der) { return der.replace(0, 1, "\x31"); })
                                            << failed;
    QTest::newRow("the signature's length in the long form") << signature([](const QByteArray& der) {
        return QByteArray("\x30\x81", 2) + der.mid(1);
    }) << failed;
    QTest::newRow("r as a BIT STRING") << signature([](const QByteArray& der) {
        return WithR(der, [](QByteArray r) { return r.replace(0, 1, "\x03"); });
    }) << failed;
    QTest::newRow("r with junk octets before it") << signature([](const QByteArray& der) {
        return WithR(der, [](const QByteArray& r) {
            Ans1Reader reader;
            reader.OpenData(r);
            return D::UnsignedInteger(QByteArray("\x7f\x7f") + reader.GetHeader()->GetValuePart());
        });
    }) << failed;
    QTest::newRow("a byte after the signature") << signature([](const QByteArray& der) { return der + '\0'; })
                                                << failed;
}

// A signed package whose signed value is changed where its signature does
// not reach: the content is the signed one, but the value is not the one
// signed, and an exact verifier refuses it. So does tavro's.
void TestHostileSignatures::valuesThatAreNotWhatTheySayFail()
{
    QFETCH(ValueChange, change);
    QFETCH(int, state);
    QMap<QString, QByteArray> entries = SealFixture::SignedPackage(*key);
    QByteArray& value = entries[QString::fromLatin1(SealFixture::SignedValuePath)];
    value = change(value);
    QList<QSharedPointer<OfdSignatureCheckInfo> > records;
    const QStringList results = Results(ZipBuilder::ZipMap(entries), &records);
    QCOMPARE(results, QStringList{state == SignCheck_OK ? QStringLiteral("成功") : QStringLiteral("失败")});
    QCOMPARE(int(records.first()->signedValue), state);
    QCOMPARE(int(records.first()->references), int(SignCheck_OK));
    QCOMPARE(records.first()->standard, 2);
}

void TestHostileSignatures::oneBitVariantsOfSampleValuesFail_data()
{
    QTest::addColumn<QString>("sample");
    QTest::newRow("a tax invoice's (8,206 bytes)") << "ofdrw/converter/SignScaleError.ofd";
    QTest::newRow("one of ofdrw's (17,726 bytes)") << "ofdrw/converter/V4RideRight.ofd";
}

// Every one-bit change of a sample's signed value outside the signed
// structure, and a byte after it, leaves no valid signature: neither a
// signed value that verifies under a signer the seal lists.
void TestHostileSignatures::oneBitVariantsOfSampleValuesFail()
{
    QFETCH(QString, sample);
    TAVRO_REQUIRE_SAMPLES();
    OfdFileReader reader;
    QVERIFY(reader.Open(TestPaths::SampleFile(sample)));
    const QByteArray signatureXml = reader.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"));
    const QByteArray original = reader.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"));
    QVERIFY(!signatureXml.isEmpty() && !original.isEmpty());
    OfdSignatureSeal seal;
    auto valid = [&](const QByteArray& value) {
        OfdSignedValue signedValue;
        signedValue.SetOriginDocDataHash(Hash(signatureXml));
        signedValue.ParseData(value);
        return signedValue.IsParseOK() && seal.CheckSignerListed(signedValue.GetCertData()) == SignCheck_OK;
    };
    {
        OfdSignedValue signedValue;
        signedValue.SetOriginDocDataHash(Hash(signatureXml));
        signedValue.ParseData(original);
        seal.ParseSeal(signedValue.GetSealData());
    }
    QVERIFY(valid(original));

    Ans1Reader der;
    der.OpenData(original);
    const QSharedPointer<Ans1BerNodeReader> toSign = der.GetNode(OfdSignItemId_2020::ToSign);
    const int signedFrom = int(toSign->GetValueOffset() + toSign->GetValueLength() - toSign->GetTotalLength());
    const int signedTo = int(toSign->GetValueOffset() + toSign->GetValueLength());
    // The signature's unused-bits octet: makers write any count there, and
    // the signature stays the same.
    const int unusedBits = int(der.GetNode(OfdSignItemId_2020::SignData)->GetValueOffset());
    QStringList found;
    for (int at = 0; at < original.size(); ++at) {
        if (at == signedFrom)
            at = signedTo;
        if (at == unusedBits)
            continue;
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray variant = original;
            variant[at] = char(variant.at(at) ^ (1 << bit));
            if (valid(variant))
                found << QStringLiteral("byte %1 bit %2").arg(at).arg(bit);
        }
    }
    if (valid(original + '\0'))
        found << QStringLiteral("a byte after the value");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
}

// One signature part named by 2,000 entries of the list is one signature:
// read, verified, listed and stamped once, under its first entry. Signing
// the package adds one more, and both verify.
void TestHostileSignatures::signaturePartNamedOftenIsReadOnce()
{
    const QByteArray package =
        ZipBuilder::ZipMap(HostileFixture::SignatureNamedOften(SealFixture::SignedPackage(*key), 2000));
    QList<QSharedPointer<OfdSignatureCheckInfo> > records;
    QCOMPARE(Results(package, &records), QStringList{QStringLiteral("成功")});
    QCOMPARE(records.first()->signatureIndex, 0);
    QCOMPARE(OfdFixture::OpenPackage(package)->GetAllStampAnnotDetail().size(), 1);

    const SignRun run = Sign(package);
    QVERIFY2(run.status == SignStatus_OK, qPrintable(run.error));
    QCOMPARE(Results(run.package, &records), QStringList({QStringLiteral("成功"), QStringLiteral("成功")}));
    QCOMPARE(records.last()->signatureIndex, 2000);
}

void TestHostileSignatures::signaturesPastTheBoundAreLeftUnread_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("as many as a document may list") << 4;
    QTest::newRow("one more") << 5;
}

// A document lists at most MaxSignatures signatures: those past it are not
// read, so the document cannot pass the check (it cannot be verified), and a
// new signature, which
// would not be read back, is refused before the PIN.
void TestHostileSignatures::signaturesPastTheBoundAreLeftUnread()
{
    QFETCH(int, count);
    OfdSignatureList::SetMaxSignatures(4);
    QMap<QString, QByteArray> entries = SealFixture::Package(1);
    for (int i = 0; i < count; ++i)
        SealFixture::AddSignature(entries, *key, {QStringLiteral("Doc_0/Document.xml")});
    const QByteArray package = ZipBuilder::ZipMap(entries);
    if (count > 4)
        QTest::ignoreMessage(QtWarningMsg, "signature list names more than 4 signatures: the rest are not read");
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document);
    QList<QSharedPointer<OfdXmlSignature> > read;
    QCOMPARE(list->GetAllSignature(read), 4);
    QCOMPARE(list->HasUnreadSignatures(), count > 4);
    // Those left unread were not checked: the document is not shown as
    // altered, nor as verified.
    QCOMPARE(document->IsCheckSign(), count > 4 ? SignCheckResult_Unverifiable : SignCheckResult_Passed);
    QCOMPARE(list->GetCheckResults().size(), 4);

    const SignRun run = Sign(package);
    QCOMPARE(run.status, int(SignStatus_BadPackage));
    QCOMPARE(run.error, QStringLiteral("签章失败！文件中已有4个签章，不能再添加。"));
    QVERIFY(run.package.isEmpty());
    QCOMPARE(pinRequests, 0);
}

void TestHostileSignatures::entryNamedOftenIsDigestedOnce_data()
{
    QTest::addColumn<int>("signatures");
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("spellings");
    QTest::addColumn<bool>("tampered");
    QTest::newRow("named by 200 references") << 1 << 200 << 1 << false;
    QTest::newRow("named in 40 letter cases") << 1 << 40 << 40 << false;
    QTest::newRow("named once by 50 signatures") << 50 << 1 << 1 << false;
    QTest::newRow("tampered, named 20 times in 5 letter cases by 3 signatures") << 3 << 20 << 5 << true;
}

// An entry that many references name, however they spell it, is read and
// digested once for every one of them, and an entry too large to keep is
// not kept by the reader; a change to it still fails every reference.
void TestHostileSignatures::entryNamedOftenIsDigestedOnce()
{
    QFETCH(int, signatures);
    QFETCH(int, names);
    QFETCH(int, spellings);
    QFETCH(bool, tampered);
    const QString entry = QLatin1String(SealFixture::LargeEntryPath);
    QMap<QString, QByteArray> entries = SealFixture::LargeEntryNamedOften(
        *key, int(OfdFileReader::MaxCachedEntrySize) + 1, signatures, names,
        OfdFixture::LetterCaseSpellings(QLatin1Char('/') + entry, spellings));
    if (tampered)
        entries[entry][1000] = 'x';
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    QCOMPARE(document->IsCheckSign(), tampered ? SignCheckResult_Failed : SignCheckResult_Passed);
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document);
    QCOMPARE(list->GetCheckResults().size(), signatures);
    QCOMPARE(list->GetReferenceDigests()->DigestCount(), 1);
    QVERIFY(document->GetFileReader()->CachedBytes() < OfdFileReader::MaxCachedEntrySize);

    QList<QSharedPointer<OfdXmlSignature> > read;
    list->GetAllSignature(read);
    for (const QSharedPointer<OfdXmlSignature>& signature : read) {
        QCOMPARE(signature->GetReferences()->GetReferences().size(), names);
        for (const QSharedPointer<OfdSignatureReference>& reference : signature->GetReferences()->GetReferences())
            QCOMPARE(reference->state, int(tampered ? OfdSignatureReference::DigestDiffers
                                                    : OfdSignatureReference::DigestMatches));
    }
}

void TestHostileSignatures::signatureOfManyDocumentsIsCheckedOnce_data()
{
    QTest::addColumn<int>("bodies");
    // The part a second list names, for the second body; empty: every body
    // names the first list.
    QTest::addColumn<QString>("secondList");
    QTest::addColumn<int>("signatures");
    QTest::newRow("one list named by 50 bodies") << 50 << QString() << 1;
    QTest::newRow("a second list naming the same signature part") << 2 << "Sign_0/Signature.xml" << 1;
    QTest::newRow("a second list of a signature of its own") << 2 << "Sign_1/Signature.xml" << 2;
}

// A check of every document of a package takes each signature part once,
// however many bodies name its list or however many lists name it, and the
// signature checked verifies.
void TestHostileSignatures::signatureOfManyDocumentsIsCheckedOnce()
{
    QFETCH(int, bodies);
    QFETCH(QString, secondList);
    QFETCH(int, signatures);
    const QString entry = QLatin1Char('/') + QLatin1String(SealFixture::LargeEntryPath);
    QMap<QString, QByteArray> entries = HostileFixture::SignatureListOfManyBodies(
        SealFixture::LargeEntryNamedOften(*key, 4096, 1, 1, {entry}), bodies - 1);
    if (!secondList.isEmpty()) {
        QByteArray& root = entries[QStringLiteral("OFD.xml")];
        const QByteArray list = "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>";
        root.replace(root.lastIndexOf(list), list.size(), "<ofd:Signatures>Doc_0/Signs/Second.xml</ofd:Signatures>");
        entries[QStringLiteral("Doc_0/Signs/Second.xml")] =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures "
                           "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Signature ID=\"1\" BaseLoc=\"%1\"/>"
                           "</ofd:Signatures>")
                .arg(secondList)
                .toUtf8();
        entries[QStringLiteral("Doc_0/Signs/Sign_1/Signature.xml")] =
            entries.value(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"));
    }
    auto reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(ZipBuilder::ZipMap(entries)));
    QStringList results;
    QVERIFY(OfdPackageSignatures::ForEach(reader, [&results](const OfdPackageSignatures::Entry& read) {
        OfdXmlSignatureManage list;
        list.SetCurrentFileIndex(read.document->GetCurrentFileIndex());
        list.SetCurrentFilePath(read.listPath);
        list.SetFileManage(read.document);
        list.ParseSignature(read.element, read.index);
        QList<QSharedPointer<OfdXmlSignature> > parsed;
        list.GetAllSignature(parsed);
        results << (parsed.isEmpty() ? QStringLiteral("none") : parsed.first()->GetCheckInfo()->resultText);
    }));
    QCOMPARE(results.size(), signatures);
    QCOMPARE(results.first(), QStringLiteral("成功"));
}

void TestHostileSignatures::entryNamingNoPartIsVisited_data()
{
    // The BaseLoc of each entry of the list, and those visited, in order.
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("visited");
    const QString part = QStringLiteral("Sign_0/Signature.xml");
    const QString above = QStringLiteral("../../../../Sign_0/Signature.xml");
    const QString missing = QStringLiteral("Sign_9/Signature.xml");
    QTest::newRow("a part above the package root") << QStringList{part, above} << QStringList{part, above};
    QTest::newRow("two parts above the package root")
        << QStringList{above, above + QStringLiteral("x")} << QStringList{above, above + QStringLiteral("x")};
    QTest::newRow("a missing part") << QStringList{missing} << QStringList{missing};
    QTest::newRow("a part named twice") << QStringList{part, QStringLiteral("/Doc_0/Signs/") + part} << QStringList{part};
}

// A check of the whole package visits every entry of a list once for each
// part it names: one that names no part at all is no repeat, and fails as
// a part that cannot be read.
void TestHostileSignatures::entryNamingNoPartIsVisited()
{
    QFETCH(QStringList, named);
    QFETCH(QStringList, visited);
    QMap<QString, QByteArray> entries = OfdFixture::Package({QString()});
    OfdFixture::AddSignature(entries, {1});
    QString list;
    for (int i = 0; i < named.size(); ++i)
        list += QStringLiteral("<ofd:Signature ID=\"%1\" BaseLoc=\"%2\"/>").arg(i + 1).arg(named.at(i));
    QByteArray& listPart = entries[QStringLiteral("Doc_0/Signs/Signatures.xml")];
    const int from = listPart.indexOf("<ofd:Signature ");
    listPart.replace(from, listPart.indexOf("</ofd:Signatures>") - from, list.toUtf8());
    auto reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(ZipBuilder::ZipMap(entries)));
    QStringList seen;
    QVERIFY(OfdPackageSignatures::ForEach(reader, [&seen](const OfdPackageSignatures::Entry& entry) {
        seen << entry.element->GetAttr_BaseLoc();
    }));
    QCOMPARE(seen, visited);
}

QTEST_MAIN(TestHostileSignatures)
#include "tst_hostilesignatures.moc"
