// Packages that once made signing go wrong, the signing twin of the hostile
// tables of rendering and saving: signing wrote signatures its own copy did
// not verify, read parts past the reader's bounds and refused pages the
// reader finds.
// Signing goes as the sign command does it, with the seal library stand-in,
// and every signed copy is checked by tavro's verifier and by the
// independent script.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/xmlnode.h"
#include "platform/oes/oesstandinmaker.h"
#include "sign/dialogsealpin.h"
#include "sign/ofdsignkg.h"
#include "sign/ofdxmlsignature.h"
#include "sign/oessealinfo.h"
#include "sign/signofdfilemanage.h"
#include "support/hostilefixture.h"
#include "support/oesstandin.h"
#include "support/ofdfixture.h"
#include "support/zipbuilder.h"

#include <QProcess>
#include <QtTest>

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
QStringList Results(const QByteArray& package)
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    document->IsCheckSign();
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document);
    QStringList texts;
    if (!list)
        return texts;
    for (const QSharedPointer<OfdSignatureCheckInfo>& result : list->GetCheckResults())
        texts << result->resultText;
    return texts;
}
} // namespace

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

private:
    // A free seal of the stand-in on the first page, signed.
    SignRun Sign(const QByteArray& package);

    QScopedPointer<OesStandIn> standIn;
    int pinRequests = 0;
    const qint64 usualMaxEntrySize = OfdFileReader::MaxEntrySize();
};

void TestHostileSignatures::initTestCase()
{
    DialogSealPin::SetHook([this](QString& pin) {
        ++pinRequests;
        pin = standIn ? standIn->Pin() : QString();
        return !pin.isEmpty();
    });
}

void TestHostileSignatures::init()
{
    standIn.reset(new OesStandIn);
    QVERIFY2(standIn->IsValid(), qPrintable(standIn->Error()));
    pinRequests = 0;
}

void TestHostileSignatures::cleanup()
{
    standIn.reset();
    OfdFileReader::SetMaxEntrySize(usualMaxEntrySize);
}

SignRun TestHostileSignatures::Sign(const QByteArray& package)
{
    SignRun run;
    auto signer = QSharedPointer<OfdSignKg>::create();
    QString error;
    if (!signer->Init(error)) {
        run.error = error;
        return run;
    }
    const QList<QSharedPointer<OES_SealInfoEx> > seals = signer->GetAllSeal()->seals;
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = seals.value(OesStandInMaker::SealIds().indexOf(QStringLiteral("tavro-2020-01")));
    config->position = QSharedPointer<OES_SealPosition>::create();
    config->position->type = SealPositionType_Free;
    config->position->page = 1;
    config->position->x = 60;
    config->position->y = 80;
    config->position->placed = true;
    auto reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(package);
    SignOfdFileManage manage;
    manage.SetSigner(signer);
    manage.SetFileReader(reader);
    run.status = manage.SetSignInfo({config});
    run.error = manage.GetErrorText();
    run.package = manage.GetSignedOfdFile();
    return run;
}

void TestHostileSignatures::signedCopyVerifies_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::newRow("a folder entry holding 10 bytes") << HostileFixture::FolderEntryWithData(10);
    QTest::newRow("an entry whose name holds a NUL") << HostileFixture::EntryNameWithNul();
    QTest::newRow("page parts stored in capitals") << HostileFixture::PagesStoredInCapitals();
}

// The signed copy verifies in both verifiers, with its stamp on the first
// page, and carries every file of the source that a package can hold with
// its bytes (OFD.xml, which now names the signature list, aside).
void TestHostileSignatures::signedCopyVerifies()
{
    QFETCH(HostileFixture::Entries, entries);
    const SignRun run = Sign(ZipBuilder::ZipMap(entries));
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
    QCOMPARE(signature->GetNodeByName(QStringLiteral("StampAnnot"), XmlNodeSearchLevel::CreateInfinity())
                 ->GetAttr(QStringLiteral("PageRef")),
             QStringLiteral("1"));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const bool file = !it.key().endsWith(QLatin1Char('/')) && !it.key().contains(QChar(0));
        if (file && it.key() != QLatin1String("OFD.xml"))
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

QTEST_MAIN(TestHostileSignatures)
#include "tst_hostilesignatures.moc"
