/*
 * Checks how a document's attachment list is read and how an attachment is opened on the desktop.
 * attachedPackage builds packages in memory from attachment() elements, and OfdFixture opens them.
 * The tests then query the cached attachment group, single attachments by ID and the bytes they
 * point at. Opening goes through OfdDesktopOpen::OpenAttachFile: DesktopWatch swaps its desktop
 * hook for a recorder, and a confirm callback passed with each call plays the user. The last tests
 * look at where the copied file lands and at the local check for program files.
 */
#include "common/qthelper.h"
#include "ofd/model/ofddesktopopen.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmlattachments.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One page and an attachment list at "Doc_0/Attachs/Attachments.xml" with
// the given elements; files maps package paths to attached bytes.
QMap<QString, QByteArray> attachedPackage(const QString& list, const QMap<QString, QByteArray>& files)
{
    // The element points at Attachs/Attachments.xml, and the list is stored at
    // Doc_0/Attachs/Attachments.xml below so that this reference finds it from the document
    // folder.
    QMap<QString, QByteArray> entries =
        OfdFixture::Package({QStringLiteral("<ofd:Content/>")}, QString(), QString(),
                            QStringLiteral("<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>"));
    // Wraps the given elements in a root that declares the ofd namespace. The caller's text goes
    // in verbatim, so malformed or oddly cased elements reach the parser unchanged.
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] =
        (QStringLiteral("<ofd:Attachments xmlns:ofd=\"http://www.ofdspec.org/2016\">") + list
         + QStringLiteral("</ofd:Attachments>"))
            .toUtf8();
    // Attached files are added last, so a file whose key matches a fixture entry replaces that
    // entry.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        entries[it.key()] = it.value();
    return entries;
}

// Builds one Attachment element whose Name is "a" plus the ID, so ID 3 gives Name="a3". extra is
// raw attribute text placed inside the start tag.
QString attachment(int id, const QString& fileLoc, const QString& extra = QString())
{
    // The path is HTML-escaped so that characters such as & or < stay text. %2 and %3 are filled
    // in one arg call, so a % marker inside the path or extra is not replaced a second time.
    return QStringLiteral("<ofd:Attachment ID=\"%1\" Name=\"a%1\" %3><ofd:FileLoc>%2</ofd:FileLoc>"
                          "</ofd:Attachment>")
        .arg(id)
        .arg(fileLoc.toHtmlEscaped(), extra);
}

// Records what would have been handed to the desktop.
struct DesktopWatch
{
    // Installing the hook replaces whatever hook was set. The lambda keeps this pointer, so the
    // watch must stay alive for as long as anything can open a file.
    DesktopWatch()
    {
        OfdDesktopOpen::SetOpenFileHook([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    // Resetting to an empty hook on destruction keeps later tests from calling into a destroyed
    // watch.
    ~DesktopWatch() { OfdDesktopOpen::SetOpenFileHook(OfdDesktopOpen::OpenFileHook()); }
    // Each path handed to the hook, in call order.
    QStringList opened;
};

} // namespace

// The attachment list of a document and the guarded opening of attachments.
class TestOfdAttachments : public QObject
{
    Q_OBJECT

private slots:
    void readsTheList();
    void documentWithoutAttachments();
    void samplesCarryTheirFiles_data();
    void samplesCarryTheirFiles();
    void opensOnlyAfterTheUserAgrees();
    void neverOpensPrograms_data();
    void neverOpensPrograms();
    void namesStayInThePrivateFolder_data();
    void namesStayInThePrivateFolder();
    void localProgramCheck_data();
    void localProgramCheck();
};

void TestOfdAttachments::readsTheList()
{
    // Five elements, of which four count: two with ID 3, one with the non-numeric ID x7 and no
    // FileLoc, and one with a parent-relative path. The lower-case attachment element is not read.
    // The first element carries both Format and format, which shows that attribute names match by
    // exact case.
    const QString list = attachment(3, QStringLiteral("data.xml"),
                                    QStringLiteral("Format=\"xml\" CreationDate=\"2020-07-23\" Size=\"2.3\" "
                                                   "format=\"lower\""))
        + attachment(3, QStringLiteral("/Doc_0/Res/other.bin"))
        + QStringLiteral("<ofd:Attachment ID=\"x7\" Name=\"noloc\"/>")
        + QStringLiteral("<ofd:attachment ID=\"9\"><ofd:FileLoc>data.xml</ofd:FileLoc></ofd:attachment>")
        + attachment(5, QStringLiteral("../Res/up.txt"));
    // 1500 bytes is 1024 + 476, so the size line reads 1K 476B.
    QByteArray data(1500, 'd');
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(attachedPackage(
        list, {{QStringLiteral("Doc_0/Attachs/data.xml"), data},
               {QStringLiteral("Doc_0/Res/other.bin"), "other"},
               {QStringLiteral("Doc_0/Res/up.txt"), "up"}}));
    const QSharedPointer<OfdAttachmentInfoGroup> group = doc->GetAttachmentInfoGroup();
    QCOMPARE(group->GetAttachments().size(), 4);
    // A second call returns the same pointer, so the list is parsed once per document.
    QCOMPARE(doc->GetAttachmentInfoGroup(), group); // read once

    // Lookup by ID returns the first element with that ID, not the later duplicate.
    const QSharedPointer<OfdAttachmentInfo> first = doc->GetAttachmentInfo(3);
    QCOMPARE(first, group->GetAttachments()[0]); // the first of one ID
    QCOMPARE(first->GetAttrValue(QStringLiteral("Name")), QStringLiteral("a3"));
    // Size comes back as the raw attribute text. It does not feed the size shown in the message,
    // which uses the byte count passed in.
    QCOMPARE(first->GetAttrValue(QStringLiteral("Size")), QStringLiteral("2.3"));
    QCOMPARE(first->GetAttrValue(QStringLiteral("Format")), QStringLiteral("xml"));
    QVERIFY(first->GetAttrValue(QStringLiteral("Usage")).isEmpty());
    // The relative FileLoc is resolved against the folder of the list, Doc_0/Attachs.
    QCOMPARE(first->GetFileLoc(), QStringLiteral("Doc_0/Attachs/data.xml"));
    QCOMPARE(doc->GetFileContent(first->GetFileLoc()), data);
    // Each line ends in CRLF, in the order format, creation date, size, path. The 1500 bytes split
    // into one whole K and 476 remaining bytes.
    QCOMPARE(first->GetShowMessage(data.size()),
             QString::fromUtf8("格式: xml\r\n创建日期: 2020-07-23\r\n文件大小: 1K 476B\r\n"
                               "文件路径: Doc_0/Attachs/data.xml\r\n"));

    // A leading slash makes the path start at the package root, and the path is kept without the
    // slash.
    QCOMPARE(group->GetAttachments()[1]->GetFileLoc(), QStringLiteral("Doc_0/Res/other.bin"));
    // ID x7 does not read as a number, so this attachment is found under ID 0.
    const QSharedPointer<OfdAttachmentInfo> noLoc = doc->GetAttachmentInfo(0);
    QCOMPARE(noLoc->GetAttrValue(QStringLiteral("Name")), QStringLiteral("noloc"));
    QVERIFY(noLoc->GetFileLoc().isEmpty());
    // With no attributes and a size of 0, the labels still appear, followed by empty values and
    // 0B.
    QCOMPARE(noLoc->GetShowMessage(0),
             QString::fromUtf8("格式: \r\n创建日期: \r\n文件大小: 0B\r\n文件路径: \r\n"));
    // ../Res/up.txt climbs from Doc_0/Attachs to Doc_0/Res.
    QCOMPARE(doc->GetFileContent(doc->GetAttachmentInfo(5)->GetFileLoc()), QByteArray("up"));
    // The lower-case element with ID 9 was skipped, so the lookup returns a null pointer.
    QVERIFY(doc->GetAttachmentInfo(9).isNull());
}

void TestOfdAttachments::documentWithoutAttachments()
{
    const QSharedPointer<OfdFileManage> plain = OfdFixture::Open(OfdFixture::Package({QStringLiteral("<ofd:Content/>")}));
    // A document with no attachment list still returns a group, only an empty one, so callers need
    // no null check.
    QVERIFY(plain->GetAttachmentInfoGroup());
    QVERIFY(plain->GetAttachmentInfoGroup()->IsEmpty());
    QVERIFY(plain->GetAttachmentInfo(0).isNull());
    QMap<QString, QByteArray> broken = attachedPackage(attachment(1, QStringLiteral("a.txt")), {});
    // Truncated XML in the list leaves the group empty rather than making the open fail.
    broken[QStringLiteral("Doc_0/Attachs/Attachments.xml")] = "<ofd:Attachments><ofd:Attach";
    QVERIFY(OfdFixture::Open(broken)->GetAttachmentInfoGroup()->IsEmpty());
    // A manager that never opened a file also returns an empty group.
    OfdFileManage unopened;
    QVERIFY(unopened.GetAttachmentInfoGroup()->IsEmpty());
}

void TestOfdAttachments::samplesCarryTheirFiles_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("fileLoc");
    QTest::addColumn<int>("bytes");
    // Samples with one attachment each. bytes is the size of the attached entry in the package,
    // and size is the Size attribute as written.
    QTest::newRow("absolute FileLoc") << "ofdrw/layout/AddAttachment.ofd" << 1 << "Gao" << "35.638671875"
                                      << "Doc_0/Res/eg_tulip.jpg" << 36494;
    QTest::newRow("relative list path") << "ofdrw/layout/AddAttachment_relativepathversion.ofd" << 1 << "Gao"
                                        << "35.638671875" << "Doc_0/Res/eg_tulip.jpg" << 36494;
    QTest::newRow("text file") << "easyofd-rust/ofdrw_gen/gen_12_attachment.ofd" << 1 << "test_attachment"
                               << "0.0468" << "Doc_0/Res/_attachment.txt" << 48;
    QTest::newRow("invoice data") << "ofdrw/converter/1.ofd" << 98 << "original_invoice" << "2.3467"
                                  << "Doc_0/Attachs/original_invoice.xml" << 2403;
    QTest::newRow("no page container") << "ofdrw/layout/no_page_container.ofd" << 119 << "original_invoice"
                                       << "2.4922" << "Doc_0/Attachs/original_invoice.xml" << 2552;
}

void TestOfdAttachments::samplesCarryTheirFiles()
{
    TAVRO_REQUIRE_SAMPLES();
    QFETCH(QString, sample);
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, fileLoc);
    QFETCH(int, bytes);
    const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(TestPaths::SampleFile(sample));
    QCOMPARE(doc->GetAttachmentInfoGroup()->GetAttachments().size(), 1);
    const QSharedPointer<OfdAttachmentInfo> info = doc->GetAttachmentInfo(id);
    QVERIFY(info);
    QCOMPARE(info->GetAttrValue(QStringLiteral("Name")), name);
    QCOMPARE(info->GetAttrValue(QStringLiteral("Size")), size);
    QCOMPARE(info->GetFileLoc(), fileLoc);
    // Reading the resolved path back out of the package shows that FileLoc names a real entry.
    QCOMPARE(doc->GetFileContent(info->GetFileLoc()).size(), bytes);
}

void TestOfdAttachments::opensOnlyAfterTheUserAgrees()
{
    DesktopWatch desktop;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(attachedPackage(
        attachment(1, QStringLiteral("report.txt")), {{QStringLiteral("Doc_0/Attachs/report.txt"), "hello"}}));
    // Collects every question put to the user, so the test can check what was asked and when.
    QStringList asked;
    const auto no = [&asked](const QString& question) { asked << question; return false; };
    const auto yes = [&asked](const QString& question) { asked << question; return true; };

    QCOMPARE(OfdDesktopOpen::OpenAttachFile(doc, 1, no), int(OfdDesktopOpen::AttachOpen_Declined));
    // The question names the file from FileLoc, report.txt, and not the Name attribute a1.
    QCOMPARE(asked, QStringList({QString::fromUtf8("是否打开附件“report.txt”？")}));
    // Nobody to ask: nothing opens.
    QCOMPARE(OfdDesktopOpen::OpenAttachFile(doc, 1, OfdDesktopOpen::ConfirmHook()),
             int(OfdDesktopOpen::AttachOpen_Declined));
    // Neither declined call reached the desktop.
    QVERIFY(desktop.opened.isEmpty());

    QString path;
    // Once the user agrees, the attachment bytes are written to a file. Its path comes back
    // through the last argument and is handed to the desktop hook exactly once.
    QCOMPARE(OfdDesktopOpen::OpenAttachFile(doc, 1, yes, &path), int(OfdDesktopOpen::AttachOpen_Opened));
    QCOMPARE(desktop.opened, QStringList({path}));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("report.txt"));
    QCOMPARE(QtHelper::FileReadAllByte(path), QByteArray("hello"));

    // Unknown IDs and missing documents ask nothing.
    asked.clear();
    // NotFound is decided before the confirm hook runs, which the emptied question list then
    // proves.
    QCOMPARE(OfdDesktopOpen::OpenAttachFile(doc, 2, yes), int(OfdDesktopOpen::AttachOpen_NotFound));
    QCOMPARE(OfdDesktopOpen::OpenAttachFile(QSharedPointer<OfdFileManageBase>(), 1, yes),
             int(OfdDesktopOpen::AttachOpen_NotFound));
    QVERIFY(asked.isEmpty());
}

void TestOfdAttachments::neverOpensPrograms_data()
{
    QTest::addColumn<QString>("fileLoc");
    QTest::addColumn<QByteArray>("bytes");
    // The rows cover program extensions in any letter case, and contents that read as programs
    // behind a harmless name or no extension, so the refusal depends on both the name and the
    // bytes.
    QTest::newRow("desktop launcher") << "run.desktop" << QByteArray("[Desktop Entry]\nExec=sh -c id\n");
    QTest::newRow("launcher in capitals") << "RUN.DESKTOP" << QByteArray("[Desktop Entry]\n");
    QTest::newRow("shell script") << "setup.sh" << QByteArray("echo hi\n");
    QTest::newRow("python script") << "tool.py" << QByteArray("print(1)\n");
    QTest::newRow("windows program") << "invoice.exe" << QByteArray("MZ");
    QTest::newRow("script without extension") << "invoice" << QByteArray("#!/bin/sh\nid\n");
    QTest::newRow("program named like a document") << "invoice.pdf" << QByteArray("\x7f" "ELF\x02\x01\x01");
    QTest::newRow("launcher named as text") << "readme.txt" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh -c id\n");
}

void TestOfdAttachments::neverOpensPrograms()
{
    QFETCH(QString, fileLoc);
    QFETCH(QByteArray, bytes);
    DesktopWatch desktop;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(
        attachedPackage(attachment(1, fileLoc), {{QStringLiteral("Doc_0/Attachs/") + fileLoc, bytes}}));
    int asked = 0;
    const auto yes = [&asked](const QString&) { ++asked; return true; };
    // The refusal comes before any question: asked stays 0 and nothing reaches the desktop.
    QCOMPARE(OfdDesktopOpen::OpenAttachFile(doc, 1, yes), int(OfdDesktopOpen::AttachOpen_Refused));
    QCOMPARE(asked, 0);
    QVERIFY(desktop.opened.isEmpty());
}

void TestOfdAttachments::namesStayInThePrivateFolder_data()
{
    QTest::addColumn<QString>("fileLoc");
    QTest::addColumn<QString>("expectedName");
    // Each location points outside the package folder. Only its last component survives as the
    // written name, and backslashes count as separators too.
    QTest::newRow("parent folder") << "../x" << "x";
    QTest::newRow("absolute path") << "/etc/x" << "x";
    QTest::newRow("backslashes") << "..\\..\\x" << "x";
}

void TestOfdAttachments::namesStayInThePrivateFolder()
{
    QFETCH(QString, fileLoc);
    QFETCH(QString, expectedName);
    DesktopWatch desktop;
    QMap<QString, QByteArray> entries = attachedPackage(attachment(1, fileLoc), {});
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries);
    // Whatever the path resolves to in the package, give it bytes.
    const QString loc = doc->GetAttachmentInfo(1)->GetFileLoc();
    // The resolved key differs from row to row, so the package is opened once to learn it and then
    // rebuilt with bytes at that key.
    entries[loc] = "payload";
    const QSharedPointer<OfdFileManage> withBytes = OfdFixture::Open(entries);

    QString path;
    QCOMPARE(OfdDesktopOpen::OpenAttachFile(withBytes, 1, [](const QString&) { return true; }, &path),
             int(OfdDesktopOpen::AttachOpen_Opened));
    const QFileInfo written(path);
    QCOMPARE(written.fileName(), expectedName);
    // Inside a private folder of its own under the system temporary folder.
    const QDir folder = written.dir();
    // The folder name starts with tavro-, and its parent, compared as absolute paths, is the
    // system temporary folder.
    QVERIFY(folder.dirName().startsWith(QLatin1String("tavro-")));
    QCOMPARE(QFileInfo(folder.absolutePath()).dir().absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QCOMPARE(QtHelper::FileReadAllByte(path), QByteArray("payload"));
    // Nothing was written at the absolute location named in the row.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/etc/x")));
    QCOMPARE(desktop.opened, QStringList({path}));
}

void TestOfdAttachments::localProgramCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("program");
    // executable sets the owner's execute bit before the check, and program is the expected
    // answer.
    QTest::newRow("text") << "notes.txt" << QByteArray("plain") << false << false;
    // The same text file as the row above, but the execute bit alone makes it a program.
    QTest::newRow("executable bit") << "notes.txt" << QByteArray("plain") << true << true;
    QTest::newRow("launcher") << "app.desktop" << QByteArray("[Desktop Entry]") << false << true;
    QTest::newRow("shebang") << "notes" << QByteArray("#!/usr/bin/env python3") << false << true;
    QTest::newRow("image") << "photo.jpg" << QByteArray("\xff\xd8\xff") << false << false;
}

void TestOfdAttachments::localProgramCheck()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, executable);
    QFETCH(bool, program);
    // The temporary folder and its file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(QtHelper::FileWriteAllByte(path, bytes));
    if (executable)
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
    QCOMPARE(OfdDesktopOpen::IsLocalProgram(path), program);
    QVERIFY(!OfdDesktopOpen::IsLocalProgram(dir.path())); // a folder is no program
}

// Runs without a GUI application object, since none of these tests needs one.
QTEST_GUILESS_MAIN(TestOfdAttachments)
#include "tst_ofdattachments.moc"
