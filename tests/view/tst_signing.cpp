// Signing as the user does it, through the page container's sign command,
// with the seal library stand-in: the signed copy verifies in tavro's own
// verifier and in the independent check script, and tampered copies fail
// in both. Failing runs write nothing and leave the source as it was.

#include "common/appparam.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "sign/dialogsealpin.h"
#include "sign/ofdsignkg.h"
#include "sign/ofdxmlsignature.h"
#include "sign/oessealinfo.h"
#include "sign/ofdgraphicsnewseal.h"
#include "sign/ofdpagesealpreviews.h"
#include "sign/sm3.h"
#include "support/hostilefixture.h"
#include "support/oesstandin.h"
#include "support/ofdfixture.h"
#include "support/packageintegrity.h"
#include "support/pagepixels.h"
#include "support/readingview.h"
#include "support/modalanswers.h"
#include "support/recordinghost.h"
#include "support/scenemouse.h"
#include "support/sealfixture.h"
#include "support/signingbyhand.h"
#include "support/sizedpages.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/maintoolbaraction.h"
#include "view/ofdviewstatus.h"
#include "view/viewmessage.h"

#include <QDir>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

QString TempFolder()
{
    return QtHelper::GetStanderPath() + QStringLiteral("temp");
}

// The main window: notes the files it is asked to open, and for signed
// copies the file they were signed from.
class SigningHost : public RecordingHost
{
public:
    bool OpenOfdFile(const QString& path, const QByteArray&, EN_OfdFileType, FormOfdView*) override
    {
        opened << path;
        return true;
    }
    bool OpenSignedOfdFile(const QString& path, const QString& from, FormOfdView* after) override
    {
        signedFrom << from;
        return OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, after);
    }
    QStringList opened;
    QStringList signedFrom;
};

// A document tab as the main window makes one, opened on the file and shown;
// with signedFrom, the tab of a signed copy of that file.
std::unique_ptr<FormOfdView> OpenTab(const QString& path, const QString& signedFrom = QString())
{
    std::unique_ptr<FormOfdView> tab(new FormOfdView);
    if (!signedFrom.isEmpty())
        tab->SetSignedFrom(signedFrom);
    tab->Init();
    if (!tab->OpenOfdFile(path))
        return nullptr;
    tab->resize(1000, 700);
    tab->show();
    QTest::qWait(50);
    return tab;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three pages with one earlier signature (stamped on page 1) over the
// document's parts and, when coverList, over the signature list too.
QByteArray EarlierSigned(const SealFixtureKey& key, bool coverList)
{
    QMap<QString, QByteArray> entries = SealFixture::Package(3);
    const QString list = QStringLiteral("Doc_0/Signs/Signatures.xml");
    QStringList references{"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"};
    // The list as it stands once it names the signature, then signed.
    SealFixture::AddSignature(entries, key, references);
    if (coverList) {
        entries.remove(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"));
        entries.remove(QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"));
        SealFixture::AddSignature(entries, key, references << list);
    }
    return ZipBuilder::ZipMap(entries);
}

QStringList ResultTexts(const QList<QSharedPointer<OfdSignatureCheckInfo> >& results)
{
    QStringList texts;
    for (const QSharedPointer<OfdSignatureCheckInfo>& result : results)
        texts << result->resultText;
    return texts;
}

const QFileDevice::Permissions AnyoneElse = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther
                                            | QFileDevice::ExeOther;

// The stamps of every signature of the package, "PageRef | Boundary",
// signature by signature.
QStringList Stamps(const QByteArray& package)
{
    OfdFileReader reader;
    QStringList stamps;
    if (!reader.Open(package))
        return stamps;
    for (int i = 0; i < 20; ++i) {
        const QSharedPointer<XmlNode> signature = XmlNode::FromData(
            reader.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_%1/Signature.xml").arg(i)));
        if (!signature)
            continue;
        for (const QSharedPointer<XmlNode>& stamp :
             signature->GetChildByName(QStringLiteral("SignedInfo"))->GetAllChildByName(QStringLiteral("StampAnnot")))
            stamps << stamp->GetAttr("PageRef") + " | " + stamp->GetAttr("Boundary");
    }
    return stamps;
}

// Three A4 pages with a little text, as entries and as a user's file.
QMap<QString, QByteArray> ThreePageEntries()
{
    QStringList pages;
    for (int i = 1; i <= 3; ++i)
        pages << QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\"><ofd:PathObject ID=\"%2\" Boundary=\"20 20 100 50\">"
                                "<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 50 L 0 50 C</ofd:AbbreviatedData>"
                                "</ofd:PathObject></ofd:Layer></ofd:Content>")
                     .arg(10 * i)
                     .arg(10 * i + 1);
    return OfdFixture::Package(pages, QString(), QStringLiteral("<ofd:MaxUnitID>40</ofd:MaxUnitID>"));
}

QByteArray ThreePages()
{
    return ZipBuilder::ZipMap(ThreePageEntries());
}

// A package of two documents: the shown one (the first DocBody: three
// unsigned pages) in shownFolder, and a one-page document in otherFolder
// signed by key over its document and page parts and, with overRoot, over
// OFD.xml as well.
QMap<QString, QByteArray> TwoDocuments(const SealFixtureKey& key, const QString& shownFolder,
                                       const QString& otherFolder, bool overRoot)
{
    QMap<QString, QByteArray> entries;
    const auto move = [&entries](const QMap<QString, QByteArray>& document, const QString& folder) {
        for (auto it = document.cbegin(); it != document.cend(); ++it) {
            if (it.key() != QLatin1String("OFD.xml"))
                entries.insert(folder + it.key().mid(5), it.value());
        }
    };
    move(ThreePageEntries(), shownFolder);
    move(SealFixture::Package(1), otherFolder);
    entries.insert(QStringLiteral("OFD.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" "
                                  "Version=\"1.1\" DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>shown</ofd:DocID>"
                                  "</ofd:DocInfo><ofd:DocRoot>%1/Document.xml</ofd:DocRoot></ofd:DocBody><ofd:DocBody>"
                                  "<ofd:DocInfo><ofd:DocID>other</ofd:DocID></ofd:DocInfo><ofd:DocRoot>%2/Document.xml"
                                  "</ofd:DocRoot><ofd:Signatures>%2/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody>"
                                  "</ofd:OFD>\n")
                       .arg(shownFolder, otherFolder)
                       .toUtf8());
    QStringList references{otherFolder + QStringLiteral("/Document.xml"),
                           otherFolder + QStringLiteral("/Pages/Page_0/Content.xml")};
    if (overRoot)
        references << QStringLiteral("OFD.xml");
    SealFixture::AddSignature(entries, key, references, SealFixtureOptions(), 1, otherFolder);
    return entries;
}

// The independent check: exit code and what it printed.
int CheckScript(const QString& file, QString* output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("python3"), {QStringLiteral(TAVRO_CHECK_SCRIPT), file});
    if (!process.waitForFinished(120000))
        return -1;
    if (output != nullptr)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

QString Verify(const QByteArray& package, QList<QSharedPointer<OfdSignatureCheckInfo> >* results = nullptr)
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    const EN_SignCheckResult result = document->IsCheckSign();
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document);
    if (results != nullptr && list)
        *results = list->GetCheckResults();
    // The words the verify command shows for each outcome.
    switch (result) {
    case SignCheckResult_Passed:
        return QStringLiteral("验证成功！");
    case SignCheckResult_Failed:
        return QStringLiteral("验证失败！");
    case SignCheckResult_Unverifiable:
        return QStringLiteral("无法验证！");
    default:
        return QStringLiteral("文件中没有签章信息！");
    }
}

QString WriteTemp(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    return ZipBuilder::WriteFile(path, bytes) ? path : QString();
}

// The package with entry changed by change.
QByteArray Changed(const QByteArray& package, const std::function<void(QMap<QString, QByteArray>&)>& change)
{
    OfdFileReader reader;
    if (!reader.Open(package))
        return QByteArray();
    QList<ZipBuilder::Entry> entries;
    for (const QString& name : reader.GetFilePathList())
        entries << ZipBuilder::Entry{name, reader.GetFileContent(name)};
    QMap<QString, QByteArray> map;
    for (const ZipBuilder::Entry& entry : entries)
        map.insert(entry.first, entry.second);
    change(map);
    for (ZipBuilder::Entry& entry : entries)
        entry.second = map.value(entry.first);
    return ZipBuilder::Zip(entries);
}

} // namespace

class TestSigning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signThroughTheSignCommand();
    void tamperedCopiesFail_data();
    void tamperedCopiesFail();
    void unseenPreviewSignsWhereItWouldShow();
    void failingRunsWriteNothing_data();
    void failingRunsWriteNothing();
    void signedCopyIsKeptByteForByte();
    void savedTabVerifiesWhatWasWritten();
    void unsavedChangesAreNotSignedUnsaid_data();
    void unsavedChangesAreNotSignedUnsaid();
    void earlierSignaturesOverTheList_data();
    void earlierSignaturesOverTheList();
    void eachSealIsSignedOnce_data();
    void eachSealIsSignedOnce();
    void theShownDocumentOfTwoIsSigned_data();
    void theShownDocumentOfTwoIsSigned();
    void ridingSealLiesOnEveryPage_data();
    void ridingSealLiesOnEveryPage();
    void ridingPreviewShowsWhatIsStamped_data();
    void ridingPreviewShowsWhatIsStamped();
    void filesAreSignedAsTheSavesKeepThem_data();
    void filesAreSignedAsTheSavesKeepThem();

private:
    // Places the free seal (on freePage) and the riding seal on the pages
    // of the container (of a view of the source file when null) and signs;
    // the signed file's path, empty when none was written.
    QString PlaceAndSign(FormPageManage* container = nullptr, int freePage = 2);

    QScopedPointer<OesStandIn> standIn;
    QString source;
    QByteArray sourceBytes;
    QByteArray signedPackage;
    QString answer;
    // The user's answer to every question.
    bool yes = false;
    int pinRequests = 0;
    QStringList messages;
    QScopedPointer<SigningHost> host;
};

void TestSigning::initTestCase()
{
    // The data folder is the program's own, as in the program.
    QtHelper::SetApplicationNames();
    FontMapping::Install();
    AppParam::Init();
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return yes;
    });
    DialogSealPin::SetHook([this](QString& pin) {
        ++pinRequests;
        pin = answer;
        return !answer.isEmpty();
    });
}

void TestSigning::init()
{
    standIn.reset(new OesStandIn);
    QVERIFY2(standIn->IsValid(), qPrintable(standIn->Error()));
    standIn->SelectSealLibrary();
    answer = standIn->Pin();
    yes = false;
    pinRequests = 0;
    messages.clear();
    host.reset(new SigningHost);
    QDir(TempFolder()).removeRecursively();
    sourceBytes = ThreePages();
    source = WriteTemp(standIn->Folder(), QStringLiteral("three pages.ofd"), sourceBytes);
    QVERIFY(!source.isEmpty());
}

void TestSigning::cleanup()
{
    host.reset();
    standIn.reset();
}

QString TestSigning::PlaceAndSign(FormPageManage* container, int freePage)
{
    const QList<QSharedPointer<OES_SealInfoEx> > seals = SigningByHand::Seals();
    if (seals.isEmpty())
        return QString();
    std::unique_ptr<ReadingView> view;
    if (container == nullptr) {
        view.reset(new ReadingView({ReadingView::AllPages(OfdFixture::OpenFile(source))}, QSize(700, 500)));
        container = view->container.get();
    }
    container->AddSeal(SigningByHand::Placed(seals.at(0), SealPositionType_Free, freePage, 60, 80));
    container->AddSeal(SigningByHand::Placed(seals.at(1), SealPositionType_Right, 0, 0, 100));
    container->SignSeal(nullptr);
    return host->opened.value(0);
}

// A free seal on page 2 and a 42 x 42 mm riding seal on the right edge at
// y 100 of three A4 pages, signed with the stand-in: two signatures that
// verify, stamps across the pages, a package every check accepts.
void TestSigning::signThroughTheSignCommand()
{
    const QString path = PlaceAndSign();
    QVERIFY2(!path.isEmpty(), qPrintable(messages.join('\n')));
    QVERIFY(messages.isEmpty());
    QCOMPARE(pinRequests, 1);
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("signedOfd_")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    signedPackage = file.readAll();
    // The source is untouched.
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), sourceBytes);

    QList<QSharedPointer<OfdSignatureCheckInfo> > results;
    QCOMPARE(Verify(signedPackage, &results), QStringLiteral("验证成功！"));
    QCOMPARE(results.size(), 2);
    for (const QSharedPointer<OfdSignatureCheckInfo>& result : results)
        QCOMPARE(result->resultText, QStringLiteral("成功"));

    OfdFileReader reader;
    QVERIFY(reader.Open(signedPackage));
    // Seals are signed in page order: the riding seal's preview lies on the
    // first page, so it is the first signature.
    const QSharedPointer<XmlNode> riding =
        XmlNode::FromData(reader.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")));
    QVERIFY(riding);
    QStringList stamps;
    for (const QSharedPointer<XmlNode>& stamp :
         riding->GetChildByName(QStringLiteral("SignedInfo"))->GetAllChildByName(QStringLiteral("StampAnnot")))
        stamps << stamp->GetAttr("PageRef") + " | " + stamp->GetAttr("Boundary") + " | " + stamp->GetAttr("Clip");
    QCOMPARE(stamps, QStringList({"1 | 196 100 42 42 | 0 0 14 42", "2 | 182 100 42 42 | 14 0 14 42",
                                  "3 | 168 100 42 42 | 28 0 14 42"}));

    QStringList problems;
    QVERIFY2(PackageIntegrity::Check(signedPackage, problems), qPrintable(problems.join('\n')));
    QString output;
    QVERIFY2(CheckScript(path, &output) == 0, qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("signatures 2, problems 0")));
}

void TestSigning::tamperedCopiesFail_data()
{
    QTest::addColumn<QString>("tampering");
    QTest::newRow("a page byte") << "page";
    QTest::newRow("a signed value byte") << "value";
    QTest::newRow("a CheckValue") << "check value";
    QTest::newRow("a page with its new digest written in") << "page and digest";
}

void TestSigning::tamperedCopiesFail()
{
    QFETCH(QString, tampering);
    const QString path = PlaceAndSign();
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    const QString page = QStringLiteral("Doc_0/Pages/Page_1/Content.xml");
    const QString signature = QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml");
    const QByteArray tampered = Changed(good, [&](QMap<QString, QByteArray>& entries) {
        if (tampering == QLatin1String("page") || tampering == QLatin1String("page and digest")) {
            const QByteArray before = entries[page];
            entries[page].replace("100 50", "100 51");
            if (tampering == QLatin1String("page and digest"))
                entries[signature].replace(QString::fromLatin1(sm3_digest(before).toBase64()).toUtf8(),
                                           QString::fromLatin1(sm3_digest(entries[page]).toBase64()).toUtf8());
        } else if (tampering == QLatin1String("value")) {
            QByteArray& value = entries[QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat")];
            value[value.size() - 5] = char(value.at(value.size() - 5) ^ 0x01);
        } else {
            QByteArray& xml = entries[signature];
            const int at = xml.indexOf("<ofd:CheckValue>") + 16;
            xml[at] = xml.at(at) == 'A' ? 'B' : 'A';
        }
    });
    QVERIFY(!tampered.isEmpty() && tampered != good);
    QCOMPARE(Verify(tampered), QStringLiteral("验证失败！"));
    const QString copy = WriteTemp(standIn->Folder(), QStringLiteral("tampered.ofd"), tampered);
    QString output;
    QCOMPARE(CheckScript(copy, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("Sign_0")), qPrintable(output));
}

// A seal placed on a page the user never scrolled to signs where its
// preview will show (centred), not in the page's top-left corner.
void TestSigning::unseenPreviewSignsWhereItWouldShow()
{
    OfdSignKg lister;
    QString error;
    QVERIFY(lister.Init(error));
    const QSharedPointer<OES_SealInfoEx> seal = lister.GetAllSeal()->seals.first();
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(source);
    ReadingView view({ReadingView::AllPages(document)}, QSize(700, 500));
    const QSharedPointer<OES_SealConfig> config = SigningByHand::Placed(seal, SealPositionType_Free, 3, 0, 0);
    config->position->placed = false;
    view.container->AddSeal(config);
    view.container->SignSeal(nullptr);
    QCOMPARE(host->opened.size(), 1);
    QVERIFY(config->position->placed);
    QVERIFY(qAbs(config->position->x - (210 - seal->width) / 2.0) < 1);
    QVERIFY(qAbs(config->position->y - (297 - seal->height) / 2.0) < 1);
}

void TestSigning::failingRunsWriteNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the library refuses") << "fail" << "right" << QStringList{"警告:签章失败！印章服务拒绝签章"};
    QTest::newRow("a wrong PIN") << "" << "000000" << QStringList{"警告:签章失败！口令错误"};
    QTest::newRow("the PIN cancelled: nothing said") << "" << "" << QStringList();
    QTest::newRow("no signed value") << "zero_length" << "right"
                                     << QStringList{"警告:签章失败！印章库没有给出签名值。"};
    QTest::newRow("the library missing") << "no library" << "right" << QStringList{"警告:加载OES DLL失败！路径:"};
}

void TestSigning::failingRunsWriteNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, pin);
    QFETCH(QStringList, expected);
    if (pin != QLatin1String("right"))
        answer = pin;
    if (fault == QLatin1String("no library")) {
        // The seals are listed, then the library is gone before signing.
        QTemporaryDir empty;
        qputenv("OESV2_HOME", QFile::encodeName(empty.path()));
        const QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(source);
        ReadingView view({ReadingView::AllPages(document)}, QSize(700, 500));
        auto seal = QSharedPointer<OES_SealInfoEx>::create();
        seal->width = seal->height = 40;
        view.container->AddSeal(SigningByHand::Placed(seal, SealPositionType_Free, 1, 10, 10));
        messages.clear();
        view.container->SignSeal(nullptr);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(expected.first()) && messages.first().contains(empty.path()),
                 qPrintable(messages.first()));
    } else {
        QVERIFY(standIn->SetSignFault(fault));
        messages.clear();
        QCOMPARE(PlaceAndSign(), QString());
        QCOMPARE(messages, expected);
    }
    QVERIFY(host->opened.isEmpty());
    QVERIFY(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), sourceBytes);
}

// The signed copy opens in a tab of its own, kept in the data folder. Saved
// to a folder of the user's, it is the signed copy byte for byte, written
// without the question about signatures, and verifies. Once the user draws
// on it, a save asks as before, and turned down writes nothing.
void TestSigning::signedCopyIsKeptByteForByte()
{
    std::unique_ptr<FormOfdView> original = OpenTab(source);
    QVERIFY(original);
    const QString signedCopy = PlaceAndSign(original->GetPageManage());
    QVERIFY2(!signedCopy.isEmpty(), qPrintable(messages.join('\n')));
    QCOMPARE(host->signedFrom, QStringList{source});
    // The copies' folder is the user's alone.
    QVERIFY(QtHelper::IsInDataFolder(signedCopy));
    QCOMPARE(QFile::permissions(TempFolder()) & AnyoneElse, QFileDevice::Permissions());
    const QByteArray signedBytes = ReadFile(signedCopy);

    std::unique_ptr<FormOfdView> copy = OpenTab(signedCopy, host->signedFrom.first());
    QVERIFY(copy);
    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath(QStringLiteral("kept.ofd"));
    {
        ModalAnswers answers(kept);
        QVERIFY(copy->SaveFile());
        QCOMPARE(answers.dialogCount, 1);
        // Proposed beside the file that was signed, not in the data folder.
        QCOMPARE(QFileInfo(answers.proposed).absolutePath(), QFileInfo(source).absolutePath());
    }
    QCOMPARE(messages, QStringList());
    QCOMPARE(copy->GetSavePath(), kept);
    QVERIFY(ReadFile(kept) == signedBytes);
    QCOMPARE(Verify(ReadFile(kept)), QStringLiteral("验证成功！"));
    QString output;
    QVERIFY2(CheckScript(kept, &output) == 0, qPrintable(output));
    // The tab is the kept file now, and kept again under another name it
    // still is the signed copy byte for byte.
    const QString keptAgain = elsewhere.filePath(QStringLiteral("kept again.ofd"));
    {
        ModalAnswers answers(keptAgain);
        QVERIFY(copy->OnSaveAsFile());
        QCOMPARE(QFileInfo(answers.proposed).fileName().left(5), QStringLiteral("kept_"));
    }
    QCOMPARE(messages, QStringList());
    QVERIFY(ReadFile(keptAgain) == signedBytes);
    QTest::mouseClick(copy->findChild<QToolButton*>(QStringLiteral("btnCheckSign")), Qt::LeftButton);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("验证结果:验证成功！")), qPrintable(messages.first()));
    messages.clear();

    // A rectangle drawn on the first page.
    copy->GetOfdViewStatus()->SetOfdViewType(OfdViewType_AnnotRect);
    FormOfdPage* page = copy->GetPageManage()->GetOfdPageByIndex(0);
    page->ShowViewReal();
    OfdPageScene* scene = page->GetPageScene().data();
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, QPointF(100, 100), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, QPointF(160, 140), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, QPointF(160, 140), Qt::LeftButton);
    QVERIFY(copy->IsFileModify());
    QVERIFY(!copy->SaveFile());
    QCOMPARE(messages, QStringList{QStringLiteral("警告:保存后文档中的签章将失效，是否继续保存？")});
    QVERIFY(ReadFile(kept) == signedBytes);
    QVERIFY(copy->IsFileModify());
}

// A signed copy drawn on and saved under a new name, the user agreeing that
// its signatures break: the tab is the file it was saved as. Its verify
// command reads what was written and fails as every verifier does; the
// reader stays on the page and zoom, and a seal placed for signing stays.
void TestSigning::savedTabVerifiesWhatWasWritten()
{
    const QList<QSharedPointer<OES_SealInfoEx> > seals = SigningByHand::Seals();
    QVERIFY(!seals.isEmpty());
    std::unique_ptr<FormOfdView> original = OpenTab(source);
    QVERIFY(original);
    const QString signedCopy = PlaceAndSign(original->GetPageManage());
    QVERIFY2(!signedCopy.isEmpty(), qPrintable(messages.join('\n')));
    std::unique_ptr<FormOfdView> copy = OpenTab(signedCopy, source);
    QVERIFY(copy);
    FormPageManage* pages = copy->GetPageManage();
    copy->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, 1.5));
    auto toPage = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
    toPage->param = 2;
    copy->DealViewMainAction(toPage);
    QCOMPARE(copy->GetCurShowPageIndex(), 1);
    pages->AddSeal(SigningByHand::Placed(seals.at(0), SealPositionType_Free, 3, 40, 40));
    QCOMPARE(pages->GetOfdPageByIndex(2)->GetSealConfigGroup()->configs.size(), 1);
    const int scrolled = pages->findChild<QScrollArea*>()->verticalScrollBar()->value();

    copy->GetOfdViewStatus()->SetOfdViewType(OfdViewType_AnnotRect);
    OfdPageScene* scene = pages->GetOfdPageByIndex(1)->GetPageScene().data();
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, QPointF(100, 100), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, QPointF(160, 140), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, QPointF(160, 140), Qt::LeftButton);
    QVERIFY(copy->IsFileModify());

    QTemporaryDir elsewhere;
    const QString saved = elsewhere.filePath(QStringLiteral("drawn on.ofd"));
    yes = true;
    {
        ModalAnswers answers(saved);
        QVERIFY(copy->OnSaveAsFile());
    }
    QCOMPARE(messages, QStringList{QStringLiteral("警告:保存后文档中的签章将失效，是否继续保存？")});
    QCOMPARE(Verify(ReadFile(saved)), QStringLiteral("验证失败！"));
    QVERIFY(ReadFile(signedCopy) != ReadFile(saved));

    messages.clear();
    QTest::mouseClick(copy->findChild<QToolButton*>(QStringLiteral("btnCheckSign")), Qt::LeftButton);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("验证结果:验证失败！")), qPrintable(messages.first()));
    QCOMPARE(copy->GetFileManage()->GetFileFullName(), saved);
    QVERIFY(!copy->IsFileModify());

    // The view where it was; the rectangle is the file's now.
    QCOMPARE(copy->GetOfdViewStatus()->GetPageViewRate(), 1.5);
    QCOMPARE(copy->GetCurShowPageIndex(), 1);
    QCOMPARE(pages->findChild<QScrollArea*>()->verticalScrollBar()->value(), scrolled);
    QCOMPARE(pages->GetOfdPageByIndex(2)->GetSealConfigGroup()->configs.size(), 1);
    const QSharedPointer<OfdPageScene> reread = pages->GetOfdPageByIndex(1)->GetPageScene();
    QVERIFY(reread->GetNewAnnot().isEmpty());
    QCOMPARE(reread->GetAnnotFromFile().size(), 1);
}

void TestSigning::unsavedChangesAreNotSignedUnsaid_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("going on signs the document as last saved") << true;
    QTest::newRow("saving first signs the changes too") << false;
}

// A rectangle drawn and not saved, then a seal signed: the user hears that
// the signed copy holds the document as last saved, and either goes on
// (the copy has no rectangle) or stops, saves and signs again (the copy
// has it).
void TestSigning::unsavedChangesAreNotSignedUnsaid()
{
    QFETCH(bool, goOn);
    const QList<QSharedPointer<OES_SealInfoEx> > seals = SigningByHand::Seals();
    QVERIFY(!seals.isEmpty());
    std::unique_ptr<FormOfdView> tab = OpenTab(source);
    QVERIFY(tab);
    FormPageManage* pages = tab->GetPageManage();
    tab->GetOfdViewStatus()->SetOfdViewType(OfdViewType_AnnotRect);
    OfdPageScene* scene = pages->GetOfdPageByIndex(1)->GetPageScene().data();
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, QPointF(100, 100), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, QPointF(160, 140), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, QPointF(160, 140), Qt::LeftButton);
    QVERIFY(tab->IsFileModify());
    pages->AddSeal(SigningByHand::Placed(seals.at(0), SealPositionType_Free, 2, 60, 80));

    yes = goOn;
    pages->SignSeal(nullptr);
    QCOMPARE(messages, QStringList{QStringLiteral("提示:") + FormPageManage::UnsavedBeforeSigningText});
    if (!goOn) {
        // Nothing signed, nothing asked of the seal library; the seal waits.
        QVERIFY(host->opened.isEmpty());
        QCOMPARE(pinRequests, 0);
        QCOMPARE(pages->GetOfdPageByIndex(1)->GetSealConfigGroup()->configs.size(), 1);
        QTemporaryDir elsewhere;
        const QString saved = elsewhere.filePath(QStringLiteral("drawn on.ofd"));
        {
            ModalAnswers answers(saved);
            QVERIFY(tab->OnSaveAsFile());
        }
        QVERIFY(!tab->IsFileModify());
        messages.clear();
        pages->SignSeal(nullptr);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
    QCOMPARE(host->opened.size(), 1);
    const QByteArray signedCopy = ReadFile(host->opened.first());
    QCOMPARE(Verify(signedCopy), QStringLiteral("验证成功！"));
    const QSharedPointer<OfdPageScene> page2 =
        OfdPageRender::CreateSceneAt(OfdFixture::OpenPackage(signedCopy), 1, false);
    QVERIFY(page2);
    QCOMPARE(page2->GetAnnotFromFile().size(), goOn ? 0 : 1);
}

void TestSigning::earlierSignaturesOverTheList_data()
{
    QTest::addColumn<bool>("coverList");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("results");
    const QStringList question{QStringLiteral("警告:文档中已有签章保护签名列表，加盖新印章后原有签章将失效，是否继续？")};
    QTest::newRow("over the list, no: nothing signed") << true << false << question << QStringList();
    // The earlier signature then fails; the new ones hold.
    QTest::newRow("over the list, yes: signed") << true << true << question
                                                << QStringList{"失败", "成功", "成功"};
    QTest::newRow("over the document only: nothing asked")
        << false << false << QStringList() << QStringList{"成功", "成功", "成功"};
}

void TestSigning::earlierSignaturesOverTheList()
{
    QFETCH(bool, coverList);
    QFETCH(bool, answer);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, results);
    SealFixtureKey key;
    QVERIFY(key.IsValid());
    const QByteArray earlier = EarlierSigned(key, coverList);
    QList<QSharedPointer<OfdSignatureCheckInfo> > before;
    QCOMPARE(Verify(earlier, &before), QStringLiteral("验证成功！"));
    sourceBytes = earlier;
    source = WriteTemp(standIn->Folder(), QStringLiteral("signed before.ofd"), earlier);
    yes = answer;

    const QString path = PlaceAndSign();
    QCOMPARE(messages, asked);
    if (results.isEmpty()) {
        QVERIFY(path.isEmpty());
        QCOMPARE(pinRequests, 0);
        QVERIFY(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
        QVERIFY(ReadFile(source) == earlier);
        return;
    }
    QVERIFY(!path.isEmpty());
    QList<QSharedPointer<OfdSignatureCheckInfo> > after;
    Verify(ReadFile(path), &after);
    QCOMPARE(ResultTexts(after), results);
}

// Signing twice from one tab, through the preview's menu: the previews a
// signed copy took leave the tab, so the second copy carries the second
// seal alone. A run that signs nothing (a wrong PIN, the PIN cancelled, the
// question about earlier signatures turned down) keeps the preview, and
// the next run signs it once.
void TestSigning::eachSealIsSignedOnce_data()
{
    QTest::addColumn<QString>("firstTry");
    QTest::addColumn<QStringList>("firstMessages");
    const QString question = QStringLiteral("警告:文档中已有签章保护签名列表，加盖新印章后原有签章将失效，是否继续？");
    QTest::newRow("signed at the first try") << QString() << QStringList();
    QTest::newRow("a wrong PIN first") << "wrong PIN" << QStringList{"警告:签章失败！口令错误"};
    QTest::newRow("the PIN cancelled first") << "PIN cancelled" << QStringList();
    QTest::newRow("earlier signatures kept first") << "question declined" << QStringList{question};
}

void TestSigning::eachSealIsSignedOnce()
{
    QFETCH(QString, firstTry);
    QFETCH(QStringList, firstMessages);
    const QList<QSharedPointer<OES_SealInfoEx> > seals = SigningByHand::Seals();
    QVERIFY(!seals.isEmpty());
    QStringList earlier;
    if (firstTry == QLatin1String("question declined")) {
        SealFixtureKey key;
        QVERIFY(key.IsValid());
        source = WriteTemp(standIn->Folder(), QStringLiteral("signed before.ofd"), EarlierSigned(key, true));
        earlier << QStringLiteral("1 | 100 50 40 40");
    }
    std::unique_ptr<FormOfdView> tab = OpenTab(source);
    QVERIFY(tab);
    FormPageManage* pages = tab->GetPageManage();
    FormOfdPage* first = pages->GetOfdPageByIndex(0);
    QTRY_VERIFY(first->IsShown() && first->GetGraphicsView() != nullptr);

    pages->AddSeal(SigningByHand::Placed(seals.at(0), SealPositionType_Free, 1, 20, 30));
    const QString sealA = QStringLiteral("1 | 20 30 %1 %2").arg(seals.at(0)->width).arg(seals.at(0)->height);
    if (!firstTry.isEmpty()) {
        answer = firstTry == QLatin1String("wrong PIN") ? QStringLiteral("000000")
                 : firstTry == QLatin1String("PIN cancelled") ? QString()
                                                              : standIn->Pin();
        QVERIFY(SigningByHand::SignFromMenu(first, 0));
        QCOMPARE(messages, firstMessages);
        QVERIFY(host->opened.isEmpty());
        QVERIFY(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(SigningByHand::PreviewCounts(pages), QStringLiteral("1 0 0"));
        answer = standIn->Pin();
        messages.clear();
    }
    // The earlier signatures' question is answered yes from here on.
    yes = true;
    QVERIFY(SigningByHand::SignFromMenu(first, 0));
    QCOMPARE(host->opened.size(), 1);
    QCOMPARE(SigningByHand::PreviewCounts(pages), QStringLiteral("0 0 0"));
    const QByteArray firstCopy = ReadFile(host->opened.at(0));
    QCOMPARE(Stamps(firstCopy), QStringList(earlier) << sealA);

    // A riding seal placed next, signed the same way: the second copy
    // carries it, and the free seal no more.
    pages->AddSeal(SigningByHand::Placed(seals.at(1), SealPositionType_Right, 0, 0, 100));
    QCOMPARE(SigningByHand::PreviewCounts(pages), QStringLiteral("1 0 0"));
    QVERIFY(SigningByHand::SignFromMenu(first, 0));
    QCOMPARE(host->opened.size(), 2);
    QCOMPARE(SigningByHand::PreviewCounts(pages), QStringLiteral("0 0 0"));
    const QByteArray secondCopy = ReadFile(host->opened.at(1));
    QCOMPARE(Stamps(secondCopy),
             QStringList(earlier) << "1 | 196 100 42 42" << "2 | 182 100 42 42" << "3 | 168 100 42 42");
    QCOMPARE(pinRequests, firstTry.isEmpty() || firstTry == QLatin1String("question declined") ? 2 : 3);

    // Both copies verify: the earlier signature over the list fails in
    // them, as it does whenever a seal is added; the new ones hold.
    for (const QByteArray& copy : {firstCopy, secondCopy}) {
        QList<QSharedPointer<OfdSignatureCheckInfo> > results;
        Verify(copy, &results);
        const QStringList expected = earlier.isEmpty() ? QStringList{"成功"} : QStringList{"失败", "成功"};
        QCOMPARE(ResultTexts(results), expected);
    }
    if (earlier.isEmpty()) {
        QString output;
        QVERIFY2(CheckScript(host->opened.at(1), &output) == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("signatures 1, problems 0")), qPrintable(output));
    }
}

void TestSigning::theShownDocumentOfTwoIsSigned_data()
{
    QTest::addColumn<QString>("shownFolder");
    QTest::addColumn<QString>("otherFolder");
    // The other document's signature covers OFD.xml, which the shown one's
    // first signature list is named in; and the user's answer.
    QTest::addColumn<bool>("overRoot");
    QTest::addColumn<bool>("answer");
    QTest::newRow("the second document in Doc_1") << "Doc_0" << "Doc_1" << false << false;
    QTest::newRow("the second document in Doc_0, the shown one in Doc_1") << "Doc_1" << "Doc_0" << false << false;
    QTest::newRow("the second document signs OFD.xml, no: nothing signed") << "Doc_0" << "Doc_1" << true << false;
    QTest::newRow("the second document signs OFD.xml, yes: its signature fails")
        << "Doc_0" << "Doc_1" << true << true;
}

// A package of two documents, the shown one unsigned and the other signed:
// the seals go on the shown document, which then verifies with its seals on
// its pages, and every file of the package but OFD.xml is as it was, the
// other document's signature list among them.
void TestSigning::theShownDocumentOfTwoIsSigned()
{
    QFETCH(QString, shownFolder);
    QFETCH(QString, otherFolder);
    QFETCH(bool, overRoot);
    QFETCH(bool, answer);
    SealFixtureKey key;
    QVERIFY(key.IsValid());
    const QMap<QString, QByteArray> entries = TwoDocuments(key, shownFolder, otherFolder, overRoot);
    sourceBytes = ZipBuilder::ZipMap(entries);
    source = WriteTemp(standIn->Folder(), QStringLiteral("two documents.ofd"), sourceBytes);
    QCOMPARE(Verify(sourceBytes), QStringLiteral("文件中没有签章信息！"));
    bool parsed = false;
    QCOMPARE(OfdFixture::OpenPackage(sourceBytes, 1, &parsed)->IsCheckSign(), SignCheckResult_Passed);
    QVERIFY(parsed);
    yes = answer;

    const QString path = PlaceAndSign();
    const QStringList asked{QStringLiteral("警告:文件中其他文档的签章保护OFD.xml，加盖新印章需要修改OFD.xml，"
                                           "这些签章将失效，是否继续？")};
    QCOMPARE(messages, overRoot ? asked : QStringList());
    if (overRoot && !answer) {
        QVERIFY(path.isEmpty());
        QCOMPARE(pinRequests, 0);
        QVERIFY(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
        return;
    }
    QVERIFY(!path.isEmpty());
    const QByteArray signedPackage = ReadFile(path);

    // The shown document verifies, its seals on its pages.
    QList<QSharedPointer<OfdSignatureCheckInfo> > results;
    QCOMPARE(Verify(signedPackage, &results), QStringLiteral("验证成功！"));
    QCOMPARE(ResultTexts(results), (QStringList{"成功", "成功"}));
    const QSharedPointer<OfdFileManage> shown = OfdFixture::OpenPackage(signedPackage);
    QCOMPARE(shown->GetXmlRoot()->GetSignaturesPath(), shownFolder + QStringLiteral("/Signs/Signatures.xml"));
    const QSharedPointer<OfdFileManage> unsigned_ = OfdFixture::OpenPackage(sourceBytes);
    for (int i = 0; i < 3; ++i) {
        // The riding seal on every page, the free one on the second too.
        QCOMPARE(shown->GetStampAnnotDetail(shown->GetPageId(i)).size(), i == 1 ? 2 : 1);
        const QImage before = OfdPageRender::RenderImage(unsigned_, unsigned_->GetPageId(i), PagePixels::Param(2));
        const QImage after = OfdPageRender::RenderImage(shown, shown->GetPageId(i), PagePixels::Param(2));
        // The riding seal's strip at the right edge, at y 100 mm.
        const QRectF strip(210 - 14, 100, 14, 42);
        QVERIFY2(PagePixels::InkCount(after, strip, 2) > PagePixels::InkCount(before, strip, 2) + 20,
                 qPrintable(QStringLiteral("page %1").arg(i + 1)));
    }

    // Every file but OFD.xml as it was; the other document reads and
    // verifies as before, unless its signature covers OFD.xml.
    OfdFileReader reader;
    QVERIFY(reader.Open(signedPackage));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key() != QLatin1String("OFD.xml"))
            QVERIFY2(reader.GetFileContent(it.key()) == it.value(), qPrintable(it.key()));
    }
    const QSharedPointer<OfdFileManage> other = OfdFixture::OpenPackage(signedPackage, 1, &parsed);
    QVERIFY(parsed);
    QCOMPARE(other->GetPageCount(), 1);
    QCOMPARE(other->IsCheckSign(), overRoot ? SignCheckResult_Failed : SignCheckResult_Passed);
    QStringList problems;
    QVERIFY2(PackageIntegrity::Check(signedPackage, problems), qPrintable(problems.join('\n')));
}

// A 42 x 42 mm riding seal over pages of other sizes than the first's
// (210 x 297, 105 x 148, 74 x 106 and 100 x 100 mm), placed along its edge
// on the first page and perhaps dragged there: every page shows its strip
// whole and flush with the edge, at the place chosen where the page has
// room for the seal there and moved just inside where it has not, and the
// signature verifies in both checks. A preview dragged past the first
// page's end stays on the page, and so does the strip signed there.
void TestSigning::ridingSealLiesOnEveryPage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("along");
    // Then dragged along the edge by that many pixels.
    QTest::addColumn<double>("drag");
    // Where each page's strip lies along its edge.
    QTest::addColumn<QList<double> >("placed");
    const QList<double> downFromTheMiddle{128.46, 106, 64, 58};
    const QList<double> acrossFromTheMiddle{84, 63, 32, 58};
    QTest::newRow("right edge, the first page's middle") << int(SealPositionType_Right) << 128.46 << 0.0
                                                         << downFromTheMiddle;
    QTest::newRow("left edge, the first page's middle") << int(SealPositionType_Left) << 128.46 << 0.0
                                                        << downFromTheMiddle;
    QTest::newRow("top edge, the first page's middle") << int(SealPositionType_Top) << 84.0 << 0.0
                                                       << acrossFromTheMiddle;
    QTest::newRow("bottom edge, the first page's middle") << int(SealPositionType_Bottom) << 84.0 << 0.0
                                                          << acrossFromTheMiddle;
    QTest::newRow("right edge, room on every page") << int(SealPositionType_Right) << 10.0 << 0.0
                                                    << QList<double>{10, 10, 10, 10};
    QTest::newRow("right edge, dragged past the first page's foot")
        << int(SealPositionType_Right) << 128.46 << 10000.0 << QList<double>{255, 106, 64, 58};
    QTest::newRow("bottom edge, dragged past the first page's left side")
        << int(SealPositionType_Bottom) << 84.0 << -10000.0 << QList<double>{0, 0, 0, 0};
}

void TestSigning::ridingSealLiesOnEveryPage()
{
    QFETCH(int, type);
    QFETCH(double, along);
    QFETCH(double, drag);
    QFETCH(QList<double>, placed);
    const QList<QSizeF> sizes{{210, 297}, {105, 148}, {74, 106}, {100, 100}};
    const QString path = WriteTemp(standIn->Folder(), QStringLiteral("four sizes.ofd"), SizedPages::Package(sizes));
    QVERIFY(!path.isEmpty());
    const QList<QSharedPointer<OES_SealInfoEx> > seals = SigningByHand::Seals();
    QVERIFY(!seals.isEmpty());
    const bool upright = type == SealPositionType_Left || type == SealPositionType_Right;
    {
        ReadingView view({ReadingView::AllPages(OfdFixture::OpenFile(path))}, QSize(700, 500));
        const QSharedPointer<OES_SealConfig> config =
            SigningByHand::Placed(seals.at(1), type, 0, upright ? 0 : along, upright ? along : 0);
        view.container->AddSeal(config);
        if (drag != 0) {
            const QList<OfdGraphicsNewSeal*> previews =
                OfdPageSealPreviews::GetSealPreviews(view.Page(0)->GetPageScene().data());
            QCOMPARE(previews.size(), 1);
            previews.first()->MoveSeal(upright ? 0 : float(drag), upright ? float(drag) : 0);
            // The preview shows the seal where the first page's strip goes.
            const double shownAlong = upright ? config->position->y : config->position->x;
            QVERIFY2(qAbs(shownAlong - placed.first()) < 1e-3, qPrintable(QString::number(shownAlong)));
        }
        view.container->SignSeal(nullptr);
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    QCOMPARE(host->opened.size(), 1);
    const QByteArray signedCopy = ReadFile(host->opened.first());
    QCOMPARE(Verify(signedCopy), QStringLiteral("验证成功！"));
    QString output;
    QVERIFY2(CheckScript(host->opened.first(), &output) == 0, qPrintable(output));

    OfdFileReader reader;
    QVERIFY(reader.Open(signedCopy));
    const QSharedPointer<XmlNode> signature =
        XmlNode::FromData(reader.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")));
    QVERIFY(signature);
    const QList<QSharedPointer<XmlNode> > stamps =
        signature->GetChildByName(QStringLiteral("SignedInfo"))->GetAllChildByName(QStringLiteral("StampAnnot"));
    QCOMPARE(stamps.size(), sizes.size());
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(signedCopy);
    const double strip = 42.0 / sizes.size();
    const double pxPerMM = 4;
    for (int i = 0; i < sizes.size(); ++i) {
        // What shows of the seal: the clip, in the boundary's box.
        const QStringList boundary = stamps.at(i)->GetAttr(QStringLiteral("Boundary")).split(QLatin1Char(' '));
        const QStringList clip = stamps.at(i)->GetAttr(QStringLiteral("Clip")).split(QLatin1Char(' '));
        QCOMPARE(boundary.size(), 4);
        QCOMPARE(clip.size(), 4);
        const QRectF shown(boundary.at(0).toDouble() + clip.at(0).toDouble(),
                           boundary.at(1).toDouble() + clip.at(1).toDouble(), clip.at(2).toDouble(),
                           clip.at(3).toDouble());
        const QSizeF page = sizes.at(i);
        const QRectF expected = type == SealPositionType_Right ? QRectF(page.width() - strip, placed.at(i), strip, 42)
                                : type == SealPositionType_Left ? QRectF(0, placed.at(i), strip, 42)
                                : type == SealPositionType_Top  ? QRectF(placed.at(i), 0, 42, strip)
                                                                : QRectF(placed.at(i), page.height() - strip, 42, strip);
        const QString where = QStringLiteral("page %1: %2 %3 %4 %5")
                                  .arg(i + 1)
                                  .arg(shown.x())
                                  .arg(shown.y())
                                  .arg(shown.width())
                                  .arg(shown.height());
        QVERIFY2(qAbs(shown.left() - expected.left()) < 1e-3 && qAbs(shown.top() - expected.top()) < 1e-3
                     && qAbs(shown.right() - expected.right()) < 1e-3
                     && qAbs(shown.bottom() - expected.bottom()) < 1e-3,
                 qPrintable(where));
        // The page shows the strip there, and nothing of the seal elsewhere.
        const QImage image = OfdPageRender::RenderImageAt(document, i, PagePixels::Param(pxPerMM));
        const PagePixels::RedInk red = PagePixels::FindRed(image);
        const QRect inPixels(QRectF(expected.topLeft() * pxPerMM, expected.size() * pxPerMM).toAlignedRect());
        QVERIFY2(red.count > 100 && inPixels.adjusted(-1, -1, 1, 1).contains(red.box),
                 qPrintable(where + QStringLiteral(", red %1 in %2 %3 %4 %5")
                                        .arg(red.count)
                                        .arg(red.box.x())
                                        .arg(red.box.y())
                                        .arg(red.box.width())
                                        .arg(red.box.height())));
    }
}

// A riding seal's preview on the first page shows the strip of the seal
// that the signing stamps there, where it stamps it: its place is the
// signed stamp's Boundary cut to its Clip, and the red the reading view
// shows lies where the signed page draws its red, within half a
// millimetre.
void TestSigning::ridingPreviewShowsWhatIsStamped_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pages");
    QTest::newRow("right edge, two pages") << int(SealPositionType_Right) << 2;
    QTest::newRow("right edge, three pages") << int(SealPositionType_Right) << 3;
    QTest::newRow("left edge, two pages") << int(SealPositionType_Left) << 2;
    QTest::newRow("top edge, two pages") << int(SealPositionType_Top) << 2;
    QTest::newRow("bottom edge, three pages") << int(SealPositionType_Bottom) << 3;
    QTest::newRow("right edge, one page: the whole seal") << int(SealPositionType_Right) << 1;
}

void TestSigning::ridingPreviewShowsWhatIsStamped()
{
    QFETCH(int, type);
    QFETCH(int, pages);
    const QList<QSizeF> sizes = QVector<QSizeF>(pages, QSizeF(210, 297)).toList();
    const QString path = WriteTemp(standIn->Folder(), QStringLiteral("a4 pages.ofd"), SizedPages::Package(sizes));
    QVERIFY(!path.isEmpty());
    const QList<QSharedPointer<OES_SealInfoEx> > seals = SigningByHand::Seals();
    QVERIFY(!seals.isEmpty());
    const double pxPerMM = 4;
    QRectF preview;
    PagePixels::RedInk previewRed;
    {
        ReadingView view({ReadingView::AllPages(OfdFixture::OpenFile(path))}, QSize(700, 500));
        // Placed as the dialog places it: the preview takes its first place.
        auto config = QSharedPointer<OES_SealConfig>::create();
        config->seal = seals.at(1);
        config->position = QSharedPointer<OES_SealPosition>::create();
        config->position->type = type;
        view.container->AddSeal(config);
        const QList<OfdGraphicsNewSeal*> previews =
            OfdPageSealPreviews::GetSealPreviews(view.Page(0)->GetPageScene().data());
        QCOMPARE(previews.size(), 1);
        const QImage shown = PagePixels::OnScreen(*view.Page(0)->GetPageScene(), PagePixels::Param(pxPerMM));
        previewRed = PagePixels::FindRed(shown);
        QVERIFY(config->position->placed);
        preview = previews.first()->GetShownRect();
        OfdConvert::OfdPixelToMM(preview);
        view.container->SignSeal(nullptr);
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    QCOMPARE(host->opened.size(), 1);
    const QByteArray signedCopy = ReadFile(host->opened.first());
    OfdFileReader reader;
    QVERIFY(reader.Open(signedCopy));
    const QSharedPointer<XmlNode> signature =
        XmlNode::FromData(reader.GetFileContent(QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")));
    QVERIFY(signature);
    const QSharedPointer<XmlNode> stamp =
        signature->GetChildByName(QStringLiteral("SignedInfo"))->GetAllChildByName(QStringLiteral("StampAnnot")).first();
    QCOMPARE(stamp->GetAttr(QStringLiteral("PageRef")), QStringLiteral("1"));
    const QStringList boundary = stamp->GetAttr(QStringLiteral("Boundary")).split(QLatin1Char(' '));
    const QStringList clip = stamp->GetAttr(QStringLiteral("Clip")).split(QLatin1Char(' '));
    QCOMPARE(boundary.size(), 4);
    QCOMPARE(clip.size(), 4);
    const QRectF stamped(boundary.at(0).toDouble() + clip.at(0).toDouble(),
                         boundary.at(1).toDouble() + clip.at(1).toDouble(), clip.at(2).toDouble(), clip.at(3).toDouble());
    const auto text = [](const QRectF& r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QVERIFY2(qAbs(preview.left() - stamped.left()) <= 0.5 && qAbs(preview.top() - stamped.top()) <= 0.5
                 && qAbs(preview.right() - stamped.right()) <= 0.5 && qAbs(preview.bottom() - stamped.bottom()) <= 0.5,
             qPrintable(QStringLiteral("preview %1, stamped %2").arg(text(preview), text(stamped))));
    const QImage signedPage =
        OfdPageRender::RenderImageAt(OfdFixture::OpenPackage(signedCopy), 0, PagePixels::Param(pxPerMM));
    const PagePixels::RedInk signedRed = PagePixels::FindRed(signedPage);
    QVERIFY(signedRed.count > 100);
    const QString differs = PagePixels::RedDiffers(signedRed, previewRed, 2);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestSigning::filesAreSignedAsTheSavesKeepThem_data()
{
    QTest::addColumn<QByteArray>("package");
    // The message the sign command shows; empty when it signs.
    QTest::addColumn<QString>("told");
    const QString attachment = QStringLiteral("Doc_0/Attachs/scan.bin");
    const QString value = QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat");
    const QString refused = QStringLiteral("警告:签章失败！文件中的%1无法读取。");
    QTest::newRow("an attachment, a byte flipped")
        << HostileFixture::DamagedEntryPackage(20000, false, attachment, QStringLiteral("flip")) << refused.arg(attachment);
    QTest::newRow("a signed value whose central record says empty")
        << HostileFixture::DamagedEntryPackage(20000, false, value, QStringLiteral("empty central record"))
        << refused.arg(value);
    QTest::newRow("an attachment stored as ..\\..\\..\\evil.txt")
        << ZipBuilder::ZipMap(HostileFixture::AttachmentOutsideThePackage())
        << QStringLiteral("警告:签章失败！文件中的Doc_0\\Attachs\\..\\..\\..\\evil.txt无法原样保存。");
    // An entry name ending in blanks is the entry's name: the signatures
    // name it so, and verify. One of two copies of the same bytes is as
    // good as the other; of other bytes, neither is signed.
    for (const QPair<QString, QByteArray>& row : HostileFixture::EntryNamesToSign())
        QTest::newRow(qPrintable(row.first))
            << row.second
            << (row.first.endsWith(QLatin1String("other bytes"))
                    ? QStringLiteral("警告:签章失败！文件中的Doc_0/Attachs/a.txt出现了多次，内容各不相同。")
                    : QString());
    QTest::newRow("a version naming OFD.xml")
        << ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml"))) << QString();
    QTest::newRow("a version naming OFD.xml and the signature list")
        << ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml and the signature list")))
        << QString();
}

// 添加印章 with a free and a riding seal carries what it does not rewrite as
// the saves do: every file a version names keeps its bytes, an entry whose
// name ends in blanks keeps its name and one stored twice alike goes once;
// a damaged entry, or one stored twice with other bytes, is named and
// nothing is signed over it or written.
void TestSigning::filesAreSignedAsTheSavesKeepThem()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, told);
    QVERIFY(!package.isEmpty());
    sourceBytes = package;
    source = WriteTemp(standIn->Folder(), QStringLiteral("kept.ofd"), package);
    QVERIFY(!source.isEmpty());
    const QString path = PlaceAndSign(nullptr, 1);
    QCOMPARE(messages, told.isEmpty() ? QStringList() : QStringList{told});
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), sourceBytes);
    if (!told.isEmpty()) {
        QCOMPARE(path, QString());
        QVERIFY(QDir(TempFolder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(pinRequests, 0);
        return;
    }
    QVERIFY(!path.isEmpty());
    const QByteArray signedCopy = ReadFile(path);
    QCOMPARE(HostileFixture::LostOfVersions(sourceBytes, signedCopy), QString());
    QList<QSharedPointer<OfdSignatureCheckInfo> > results;
    Verify(signedCopy, &results);
    QCOMPARE(ResultTexts(results).mid(results.size() - 2), QStringList({QStringLiteral("成功"), QStringLiteral("成功")}));
    // The copy's signatures are the two new ones, where the source had none
    // for show: in the independent check too.
    if (results.size() == 2) {
        QString output;
        QVERIFY2(CheckScript(path, &output) == 0, qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("signatures 2, problems 0")));
    }
}

QTEST_MAIN(TestSigning)
#include "tst_signing.moc"
