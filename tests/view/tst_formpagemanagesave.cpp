// Saving and exporting the reading view: the saved package holds the shown
// pages with what is drawn on them, a failed or refused write leaves every
// target as it was, a signed document is not saved without asking, PDF
// pages keep their pages' sizes, and image exports ask before overwriting.

#include "common/appconfig.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/writer/rivuruded.h"
#include "annot/ofdannotopers.h"
#include "support/filesizelimit.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/packageintegrity.h"
#include "support/paneldocument.h"
#include "support/progresswatch.h"
#include "support/pagepixels.h"
#include "support/readingview.h"
#include "support/scenemouse.h"
#include "support/schemacheck.h"
#include "support/testannot.h"
#include "support/sizedpages.h"
#include "support/sizedpagespdf.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdprint.h"
#include "view/formofdthumbnail.h"
#include "view/formpagemanage.h"
#include "view/ofdviewstatus.h"
#include "view/viewmessage.h"

#include <QImageReader>
#include <QProcess>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <poppler-qt5.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Tests that build a ReadingView over fixture packages, call its container's SaveFile, SaveToPdf,
// SaveToImage, SaveToSvg and SaveToText(Inner), then read back what was written: saved packages
// are reopened and checked for integrity and schema, PDFs are rendered with Poppler and listed
// with pdfimages, and image files are read with QImageReader. A Prompts object hooks ViewMessage
// for its lifetime, records every message and question and gives one fixed answer, so each test
// creates it before the call it watches. The helpers write a package to a temporary folder, open
// it, draw an annotation on the first page's scene and set the view's modified flag, which a
// successful save is expected to clear and a failed one to keep. Tests that change AppConfig's
// PdfExportDpi put the kept value back right after the export, before any check can return early.
// Ns is the namespace attribute spliced into the cut-short page XML below.
const QString Ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");
// The exact question a save of a signed document must ask. It is compared whole against the
// recorded questions, so any change to the view's wording has to be made here as well.
const QString SignedQuestion = QStringLiteral("保存后文档中的签章将失效，是否继续保存？");

// Three pages; one signature stamps page 1.
QByteArray SignedPackage()
{
    // Three pages of 100 by 60 in the text fixture, so the reopened copy of a signed save can be
    // told apart from the one-page unsigned package by its page count.
    QMap<QString, QByteArray> entries = TextPageFixture::Package(SizedPages::Pages({{100, 60}, {100, 60}, {100, 60}}));
    OfdFixture::AddSignature(entries, {1});
    return ZipBuilder::ZipMap(entries);
}

// Two pages, the second's content cut short: it shows blank, and no save
// can copy it.
QByteArray BrokenPackage()
{
    QMap<QString, QByteArray> entries = TextPageFixture::Package(SizedPages::Pages({{100, 60}, {100, 60}}));
    // The second page's Content.xml is replaced by a Page whose Content and Layer elements are
    // opened and never closed. The XML is therefore not well formed, and the save test row built
    // on this package expects SaveFile to fail.
    entries[QStringLiteral("Doc_0/Pages/Page_1/Content.xml")] =
        QStringLiteral("<ofd:Page %1><ofd:Content><ofd:Layer ID=\"5\">").arg(Ns).toUtf8();
    return ZipBuilder::ZipMap(entries);
}

// Opens from bytes in memory, with no file behind it. Tests that save over the opened file use
// OfdFixture::OpenFile instead.
QSharedPointer<OfdFileManageBase> Open(const QByteArray& package)
{
    return OfdFixture::OpenPackage(package);
}

// Every page of each document is placed in the order the documents are given, in one view of 800
// by 600. So Show({a, b}) shows all of a's pages, then all of b's.
std::unique_ptr<ReadingView> Show(const QList<QSharedPointer<OfdFileManageBase> >& documents)
{
    QList<QSharedPointer<OfdFileManageInfo> > entries;
    for (const auto& document : documents)
        entries << ReadingView::AllPages(document);
    return std::unique_ptr<ReadingView>(new ReadingView(entries, QSize(800, 600)));
}

// An annotation drawn on the view's first page, not yet in any file; that
// page's scene.
QSharedPointer<OfdPageScene> DrawOnFirstPage(ReadingView& view, const QSharedPointer<OfdFileManageBase>& document)
{
    // The scene returned when building is what callers verify. A missing or unbuilt scene gives a
    // null pointer, so the caller's QVERIFY fails instead of the test drawing on nothing.
    const QSharedPointer<OfdPageScene> scene = view.Page(0)->GetPageScene();
    if (!scene || !scene->IsBuilt())
        return QSharedPointer<OfdPageScene>();
    TestAnnot* drawn = new TestAnnot;
    // The ID comes from the document's own counter, so it does not collide with an ID already in
    // the package.
    drawn->SetId(document->CreateNextId());
    scene->GetLayerManage()->AddNewAnnot(drawn);
    // The flag is set here directly, so every caller starts from a modified view and can check
    // that a save cleared it.
    view.status->SetFileModify(true);
    return scene;
}

// Returns the problems one per line. An empty string means the package passed, so callers use the
// same value as the condition and as the failure text.
QString Integrity(const QByteArray& package)
{
    QStringList problems;
    PackageIntegrity::Check(package, problems);
    return problems.join(QLatin1Char('\n'));
}

// Gives an empty array both for a file that cannot be opened and for an empty file. Callers treat
// empty as "nothing saved".
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file. The result is true only when the file opened and every
// byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the user was told and asked, answering every question alike.
class Prompts
{
public:
    // Whether a prompt only told the user something or asked them a question. This follows the
    // hook's question flag.
    enum Kind {
        Message,
        Question,
    };
    struct Prompt
    {
        Kind kind;
        QString title;
        QString text;
    };

    // The hook captures this pointer. A Prompts must therefore outlive every operation it watches,
    // which each test ensures by declaring it on the stack before the call.
    Prompts()
    {
        ViewMessage::SetHook([this](const QString& title, const QString& text, bool question) {
            said.append({question ? Question : Message, title, text});
            // Looks at every widget at the moment of each prompt. Once a visible QProgressDialog
            // has been seen, overProgress stays true for the rest of the object's life.
            for (QWidget* widget : QApplication::allWidgets())
                overProgress = overProgress || (qobject_cast<QProgressDialog*>(widget) && widget->isVisible());
            // The names of the watched folder's files are appended flat, one snapshot after
            // another. A name seen at any prompt is therefore in the list.
            if (!watched.isEmpty())
                filesAtPrompt << QDir(watched).entryList(QDir::Files | QDir::Hidden | QDir::System);
            // Every question gets the same answer; tests change answer between calls to answer
            // differently.
            return answer;
        });
    }
    // An empty Hook is installed, so prompts after the object is gone are no longer recorded
    // through a dangling pointer.
    ~Prompts() { ViewMessage::SetHook(ViewMessage::Hook()); }

    // Returns the texts of one kind in the order they were said. It is used for failure output and
    // for exact comparisons.
    QStringList Texts(Kind kind) const
    {
        QStringList texts;
        for (const Prompt& prompt : said) {
            if (prompt.kind == kind)
                texts << prompt.text;
        }
        return texts;
    }

    // True means every question is answered yes unless a test sets it otherwise.
    bool answer = true;
    // Each message and question in the order said, holding its kind, title and text. Tests clear
    // it between calls to count the prompts of one call.
    QList<Prompt> said;
    // Something was said while a progress dialog showed.
    bool overProgress = false;
    // The files in this folder (when set) whenever something was said.
    QString watched;
    // Built by the hook from watched. It stays empty while watched is empty.
    QStringList filesAtPrompt;
};

// The source written at path and opened from there, an annotation drawn
// on its first page (unless draw is false), saved to target by the reading
// view: the saved bytes; empty when it did not save, said anything, or left
// the document modified.
QByteArray SaveDrawnCopy(const QByteArray& source, const QString& path, const QString& target, bool draw = true)
{
    // parsed is filled in by OpenFile. The helper returns early when the parse flag stays false,
    // before any view is built.
    bool parsed = false;
    if (!WriteFile(path, source))
        return QByteArray();
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenFile(path, &parsed);
    if (!parsed)
        return QByteArray();
    std::unique_ptr<ReadingView> view = Show({document});
    if (draw && !DrawOnFirstPage(*view, document))
        return QByteArray();
    Prompts prompts;
    // Any of three things counts as a failure: SaveFile returned false, the view is still marked
    // modified, or anything at all was said. Each makes the helper return empty, which its callers
    // check with one QVERIFY.
    if (!view->container->SaveFile(target) || view->status->IsFileModify() || !prompts.said.isEmpty())
        return QByteArray();
    return ReadFile(target);
}

// The rows of `pdfimages -list` for the PDF's images (soft masks left out):
// page number, pixel size and resolution in pixels per inch. Empty when the
// tool did not run.
struct PdfImage
{
    // One-based page number, as pdfimages prints it.
    int page = 0;
    QSize pixels;
    // Horizontal and vertical resolution; width holds x-ppi and height holds y-ppi.
    QSize ppi;
};

QList<PdfImage> PdfImages(const QString& pdf)
{
    QList<PdfImage> images;
    QProcess process;
    // If the tool cannot start, waitForFinished returns false and the list stays empty. A run over
    // 60 seconds or a nonzero exit also gives an empty list.
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return images;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // simplified() collapses the aligned runs of spaces, so splitting on one space gives one
        // cell per column. The columns are: page, num, type, width, height, colour, comp, bpc,
        // enc, interp, object, ID, x-ppi, y-ppi, and so on.
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        // The header, the dashed separator and the trailing blank line have fewer than 14 cells.
        // Rows whose type is not "image", such as soft masks, are left out as well.
        if (cells.size() < 14 || cells[2] != QLatin1String("image"))
            continue;
        PdfImage image;
        // Cells 3 and 4 give the pixel size and cells 12 and 13 the resolution. For example, a row
        // "1 0 image 1181 709 ... 300 300 ..." becomes page 1, 1181 by 709 pixels at 300 by 300
        // ppi.
        image.page = cells[0].toInt();
        image.pixels = QSize(cells[3].toInt(), cells[4].toInt());
        image.ppi = QSize(cells[12].toInt(), cells[13].toInt());
        images << image;
    }
    return images;
}

// Seal items on the scene.
int SealItems(OfdPageScene& scene)
{
    int seals = 0;
    // Counts the scene's items that are OfdGraphicsItem objects on the seal layer. Items that are
    // not graphics objects give a null pointer and count as nothing.
    for (QGraphicsItem* item : scene.items()) {
        const OfdGraphicsItem* drawn = qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject());
        seals += drawn != nullptr && drawn->GetLayerIndex() == GraphicsLayer_Seal ? 1 : 0;
    }
    return seals;
}

// Samples the grey level at a fraction of the image's width and height. For a 200 by 120 image,
// shares 0.8 and 0.5 read the pixel at (160, 60).
int ImageGrey(const QImage& image, double xShare, double yShare)
{
    return qGray(image.pixel(int(image.width() * xShare), int(image.height() * yShare)));
}

} // namespace

// Each _data slot supplies the rows for the slot of the same name that follows it.
class TestFormPageManageSave : public QObject
{
    Q_OBJECT

private slots:
    void saveOverTheOpenedFileKeepsPagesAndDrawnAnnotations();
    void saveKeepsTheArchiveTypeAndVersions_data();
    void saveKeepsTheArchiveTypeAndVersions();
    void damagedAttachmentListIsSavedAsStored_data();
    void damagedAttachmentListIsSavedAsStored();
    void attachmentsNamedAsProducersWriteThemAreSaved_data();
    void attachmentsNamedAsProducersWriteThemAreSaved();
    void attachmentWithoutItsFileIsLeftOutAndSaid();
    void pagesOfSeveralDocumentsSaveInOrderWithANotice();
    void signedDocumentSavesOnlyWhenTheUserAgrees_data();
    void signedDocumentSavesOnlyWhenTheUserAgrees();
    void failedSaveOrExportLeavesTargetsAsTheyWere_data();
    void failedSaveOrExportLeavesTargetsAsTheyWere();
    void pdfPagesTakeTheirPagesSizes();
    void pdfPageImagesHaveTheExportResolution_data();
    void pdfPageImagesHaveTheExportResolution();
    void imageExportWritesOneFilePerPage_data();
    void imageExportWritesOneFilePerPage();
    void imageExportAsksOnceBeforeOverwriting();
    void textExportSeparatesPages();
    void drawnAnnotationsStayOnTheirPageWhenPagesShareAnId();
    void pagesOfOneIdShowAndExportTheirOwnContent_data();
    void pagesOfOneIdShowAndExportTheirOwnContent();
    void exportsGiveEachPageBackOnceWritten_data();
    void exportsGiveEachPageBackOnceWritten();
    void exportsLeaveTheViewsMarksOut_data();
    void exportsLeaveTheViewsMarksOut();
    void pageResourcePartsAreHeldOnePageAtATime_data();
    void pageResourcePartsAreHeldOnePageAtATime();
};

void TestFormPageManageSave::saveOverTheOpenedFileKeepsPagesAndDrawnAnnotations()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.ofd"));
    // The middle page is 210 by 297 and the others 100 by 60, so the reopened copy shows whether
    // each page kept its own size.
    QVERIFY(WriteFile(path, SizedPages::Package({{100, 60}, {210, 297}, {100, 60}})));
    bool parsed = false;
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenFile(path, &parsed);
    QVERIFY(parsed);
    std::unique_ptr<ReadingView> view = Show({document});
    // Texts are taken before drawing, so the reopened copy can be compared with them later.
    const QStringList texts = view->container->GetAllPageText();
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts[0].contains(QStringLiteral("Page 1")));

    const QSharedPointer<OfdPageScene> scene = DrawOnFirstPage(*view, document);
    QVERIFY(scene);

    Prompts prompts;
    // The save goes over the very file the document was opened from.
    QVERIFY(view->container->SaveFile(path));
    QVERIFY(!view->status->IsFileModify());
    // The path recorded in _lastExportPagePath after the save must be the saved file.
    QCOMPARE(_lastExportPagePath, path);
    QVERIFY2(prompts.said.isEmpty(), qPrintable(prompts.Texts(Prompts::Message).join('\n')));

    // The drawn annotation must be the only Annot in the first annotation file of the saved
    // package.
    const QByteArray saved = ReadFile(path);
    QVERIFY2(Integrity(saved).isEmpty(), qPrintable(Integrity(saved)));
    OfdFileReader reader;
    QVERIFY(reader.Open(saved));
    const QSharedPointer<XmlNode> annotations =
        XmlNode::FromData(reader.GetFileContent(QStringLiteral("Doc_0/Annots/Annotation0.xml")));
    QVERIFY(annotations);
    QCOMPARE(annotations->GetAllChildByName(QStringLiteral("Annot")).size(), 1);

    // Reopening from disk gives the same three pages, with the second still 210 by 297.
    const QSharedPointer<OfdFileManageBase> reopened = OfdFixture::OpenFile(path, &parsed);
    QVERIFY(parsed);
    QCOMPARE(reopened->GetPageCount(), 3);
    QCOMPARE(reopened->GetPageArea(reopened->GetPageId(1), OFD_AreaType_PhysicalBox).size(), QSizeF(210, 297));
    std::unique_ptr<ReadingView> again = Show({reopened});
    // All page text must match what the view showed before the save.
    QCOMPARE(again->container->GetAllPageText(), texts);
    // The saving view goes on showing what it showed.
    QCOMPARE(view->container->GetPageCount(), 3);
    // The saving view keeps the very scene object for its first page; it is not rebuilt by the
    // save.
    QCOMPARE(view->Page(0)->GetPageScene(), scene);
}

void TestFormPageManageSave::saveKeepsTheArchiveTypeAndVersions_data()
{
    // True saves over the opened file; false saves to a separate copy.ofd.
    QTest::addColumn<bool>("overTheFile");
    // False means nothing is drawn, so the save has no annotation to add.
    QTest::addColumn<bool>("draw");
    // Empty: HostileFixture::ArchiveWithVersions; else the spelling of
    // HostileFixture::VersionsOfTheCurrentFiles.
    QTest::addColumn<QString>("versions");
    QTest::newRow("保存") << true << true << QString();
    QTest::newRow("另存为") << false << true << QString();
    // A version naming the current Document.xml and first page.
    QTest::newRow("保存, a version of the current files") << true << true << "/";
    QTest::newRow("另存为, a version of the current files") << false << true << "/";
    // With draw false the helper saves an untouched document, and the last check expects no
    // annotation on the first page.
    QTest::newRow("保存 unchanged (tavro-bench-save), a version of the current files") << true << false << "/";
    QTest::newRow("保存, versions written with \\") << true << true << "\\";
    QTest::newRow("另存为, a version naming OFD.xml") << false << true << "OFD.xml";
    // Written anew to name OFD.xml's copy, the part's bytes as they were
    // go on beside it.
    QTest::newRow("保存, a version naming OFD.xml and its own part") << true << true << "OFD.xml and its own part";
    QTest::newRow("另存为, a version naming OFD.xml and its own part") << false << true << "OFD.xml and its own part";
}

// An archive keeps saying it is one, and every document keeps its versions
// and every byte of each file they name, when a drawn annotation is saved
// over it or to another file, or nothing was changed; the document is as
// it was drawn on.
void TestFormPageManageSave::saveKeepsTheArchiveTypeAndVersions()
{
    QFETCH(bool, overTheFile);
    QFETCH(bool, draw);
    QFETCH(QString, versions);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.ofd"));
    // An empty versions column picks the archive fixture; any other value is passed to the
    // versions fixture as its spelling.
    const QByteArray source = ZipBuilder::ZipMap(versions.isEmpty() ? HostileFixture::ArchiveWithVersions()
                                                                    : HostileFixture::VersionsOfTheCurrentFiles(versions));
    // For the save-as rows, the source stays at path and the save writes copy.ofd beside it.
    const QString target = overTheFile ? path : dir.filePath(QStringLiteral("copy.ofd"));
    const QByteArray saved = SaveDrawnCopy(source, path, target, draw);
    QVERIFY(!saved.isEmpty());
    // Each fixture has its own checker. The archive checker looks only at the saved bytes, and the
    // versions checker compares source with saved.
    const QString lost =
        versions.isEmpty() ? HostileFixture::LostOfArchive(saved) : HostileFixture::LostOfVersions(source, saved);
    QVERIFY2(lost.isEmpty(), qPrintable(lost));
    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, saved, problems), qPrintable(problems.join('\n')));
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(saved);
    // Both the saved copy and the source are opened fresh, and the saved copy must have just as
    // many pages.
    QCOMPARE(reopened->GetPageCount(), OfdFixture::OpenPackage(source)->GetPageCount());
    const QSharedPointer<OfdXmlAnnotationManage> annotations = reopened->GetPageAnnotGroup(reopened->GetPageId(0));
    // The first page has annotations exactly when the row drew one, so an unchanged save adds
    // nothing.
    QCOMPARE(annotations && annotations->AnnotationCount() > 0, draw);
}

void TestFormPageManageSave::damagedAttachmentListIsSavedAsStored_data()
{
    QTest::addColumn<QString>("damage");
    // Each row names the kind of damage the fixture builds into the attachment list.
    QTest::newRow("a reference XML forbids, 保存") << "reference";
    QTest::newRow("garbage halfway, 保存") << "garbage";
}

// 保存 over a document whose attachment list cannot be read in full keeps
// the list and all its files as they were, with what was drawn.
void TestFormPageManageSave::damagedAttachmentListIsSavedAsStored()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attached.ofd"));
    const HostileFixture::Entries entries = HostileFixture::DamagedAttachmentList(damage);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    // The save goes over the opened file.
    const QByteArray saved = SaveDrawnCopy(source, path, path);
    QVERIFY(!saved.isEmpty());
    // LostAttachments compares the fixture's own entries with the saved bytes, so every file of
    // the list is checked, including those the damaged list fails to name.
    const QString lost = HostileFixture::LostAttachments(entries, saved);
    QVERIFY2(lost.isEmpty(), qPrintable(lost));
    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, saved, problems), qPrintable(problems.join('\n')));
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(saved);
    // The reopened copy lists as many attachments as the source does when read the same way.
    QCOMPARE(reopened->GetAttachmentInfoGroup()->GetAttachments().size(),
             OfdFixture::OpenPackage(source)->GetAttachmentInfoGroup()->GetAttachments().size());
    const QSharedPointer<OfdXmlAnnotationManage> annotations = reopened->GetPageAnnotGroup(reopened->GetPageId(0));
    QVERIFY(annotations && annotations->AnnotationCount() > 0);
}

void TestFormPageManageSave::attachmentsNamedAsProducersWriteThemAreSaved_data()
{
    QTest::addColumn<QString>("fileLoc");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("draw");
    // Each pair is the attachment's FileLoc as written in the list, then the zip entry name under
    // which its bytes are stored.
    const QList<QStringList> named{
        {QStringLiteral("\\Doc_0\\Attachs\\b.txt"), QStringLiteral("Doc_0/Attachs/b.txt")},
        {QStringLiteral("\\Doc_0\\Attachs\\b.txt"), QStringLiteral("\\Doc_0\\Attachs\\b.txt")},
        {QStringLiteral("\\abs.txt"), QStringLiteral("\\abs.txt")},
        {QStringLiteral("/Doc_0/Attachs/b.txt"), QStringLiteral("Doc_0/Attachs/b.txt")}};
    for (const QStringList& pair : named) {
        // Each pair gives two rows, a plain save and a save after drawing.
        for (const bool draw : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1 named %2, stored as %3")
                                         .arg(draw ? QStringLiteral("保存 after drawing") : QStringLiteral("保存"),
                                              pair.at(0), pair.at(1))))
                << pair.at(0) << pair.at(1) << draw;
    }
}

// An attachment named from the package root with "\", as producers on
// Windows write it, is the file it means: the saved copy holds it with its
// bytes and lists it, beside the other, whether or not something was drawn.
void TestFormPageManageSave::attachmentsNamedAsProducersWriteThemAreSaved()
{
    QFETCH(QString, fileLoc);
    QFETCH(QString, entry);
    QFETCH(bool, draw);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attached.ofd"));
    const QByteArray source = ZipBuilder::ZipMap(HostileFixture::AttachmentNamed(fileLoc, entry));
    const QByteArray saved = SaveDrawnCopy(source, path, path, draw);
    QVERIFY(!saved.isEmpty());
    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, saved, problems), qPrintable(problems.join('\n')));
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(saved);
    QStringList files;
    // Each attachment becomes "name size", with the size read through its FileLoc in the reopened
    // copy. An attachment whose file did not survive would show size 0.
    for (const QSharedPointer<OfdAttachmentInfo>& info : reopened->GetAttachmentInfoGroup()->GetAttachments())
        files << info->GetShowName() + QLatin1Char(' ') + QString::number(reopened->GetFileContent(info->GetFileLoc()).size());
    QCOMPARE(files, QStringList({QStringLiteral("a.txt 3900"), QFileInfo(entry).fileName().section(QLatin1Char('\\'), -1)
                                                                   + QStringLiteral(" 5200")}));
}

// An attachment whose file the source lacks is not written, and 保存 says
// so; the rest of the document is saved.
void TestFormPageManageSave::attachmentWithoutItsFileIsLeftOutAndSaid()
{
    HostileFixture::Entries entries =
        HostileFixture::AttachmentNamed(QStringLiteral("gone.txt"), QStringLiteral("Doc_0/Attachs/b.txt"));
    // The list still names the attachment, but its file is removed from the package.
    entries.remove(QStringLiteral("Doc_0/Attachs/b.txt"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attached.ofd"));
    QVERIFY(WriteFile(path, ZipBuilder::ZipMap(entries)));
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::OpenFile(path);
    std::unique_ptr<ReadingView> view = Show({document});
    QVERIFY(DrawOnFirstPage(*view, document));
    Prompts prompts;
    QVERIFY(view->container->SaveFile(path));
    // Exactly one prompt, with the text compared whole on the next line.
    QCOMPARE(prompts.said.size(), 1);
    QCOMPARE(prompts.said[0].text, QStringLiteral("文档中缺少附件“gone.txt”的文件，该附件未保存。"));
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(ReadFile(path));
    // Only the attachment whose file was present is listed in the saved copy.
    QCOMPARE(reopened->GetAttachmentInfoGroup()->GetAttachments().size(), 1);
    const QSharedPointer<OfdXmlAnnotationManage> annotations = reopened->GetPageAnnotGroup(reopened->GetPageId(0));
    QVERIFY(annotations && annotations->AnnotationCount() > 0);
}

void TestFormPageManageSave::pagesOfSeveralDocumentsSaveInOrderWithANotice()
{
    // The widths 101, 102 and 201 identify each page after the save.
    const QSharedPointer<OfdFileManageBase> a = Open(SizedPages::Package({{101, 60}, {102, 60}}));
    const QSharedPointer<OfdFileManageBase> b = Open(SizedPages::Package({{201, 60}}));
    // The pairs place a's pages first and third and b's page second, as the widths expected below
    // show: 101, 201, 102.
    std::unique_ptr<ReadingView> view(new ReadingView(
        {ReadingView::Entry(a, {{0, 0}, {1, 2}}), ReadingView::Entry(b, {{0, 1}})}, QSize(800, 600)));
    QCOMPARE(view->container->GetPageCount(), 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("both.ofd"));
    Prompts prompts;
    QVERIFY(view->container->SaveFile(path));
    // Saving pages of two documents into one file gives exactly one plain message, not a question,
    // and the save still succeeds.
    QCOMPARE(prompts.said.size(), 1);
    QCOMPARE(prompts.said[0].kind, Prompts::Message);
    QVERIFY(prompts.said[0].text.contains(QStringLiteral("第一个文件")));

    const QByteArray saved = ReadFile(path);
    QVERIFY2(Integrity(saved).isEmpty(), qPrintable(Integrity(saved)));
    const QSharedPointer<OfdFileManageBase> reopened = Open(saved);
    QList<double> widths;
    for (int i = 0; i < reopened->GetPageCount(); ++i)
        widths << reopened->GetPageArea(reopened->GetPageId(i), OFD_AreaType_PhysicalBox).width();
    // The saved pages follow the view's order, not each document's own order.
    QCOMPARE(widths, (QList<double>{101, 201, 102}));
}

void TestFormPageManageSave::signedDocumentSavesOnlyWhenTheUserAgrees_data()
{
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("saved");
    // With a signed document, answering no leaves the file unwritten; answering yes saves. An
    // unsigned document saves without being asked, whatever the answer.
    QTest::newRow("signed, no") << true << false << false;
    QTest::newRow("signed, yes") << true << true << true;
    QTest::newRow("unsigned") << false << false << true;
}

void TestFormPageManageSave::signedDocumentSavesOnlyWhenTheUserAgrees()
{
    QFETCH(bool, isSigned);
    QFETCH(bool, answer);
    QFETCH(bool, saved);
    std::unique_ptr<ReadingView> view = Show({Open(isSigned ? SignedPackage() : SizedPages::Package({{100, 60}}))});
    view->status->SetFileModify(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("signed.ofd"));
    // "old" is in place so a refused save can be told from a write.
    QVERIFY(WriteFile(path, "old"));

    Prompts prompts;
    prompts.answer = answer;
    QCOMPARE(view->container->SaveFile(path), saved);
    // The question is asked only for the signed package, and then exactly once.
    QCOMPARE(prompts.Texts(Prompts::Question), isSigned ? QStringList{SignedQuestion} : QStringList());
    // The modified flag is cleared only by a save that happened.
    QCOMPARE(view->status->IsFileModify(), !saved);
    const QByteArray bytes = ReadFile(path);
    if (!saved) {
        // A refused save leaves the target's bytes exactly as they were.
        QCOMPARE(bytes, QByteArray("old"));
        return;
    }
    QVERIFY2(Integrity(bytes).isEmpty(), qPrintable(Integrity(bytes)));
    // A signed save keeps all three pages of the signed fixture.
    QCOMPARE(Open(bytes)->GetPageCount(), isSigned ? 3 : 1);
}

void TestFormPageManageSave::failedSaveOrExportLeavesTargetsAsTheyWere_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("package");
    // What the message says after the file's name; empty: no file named.
    QTest::addColumn<QString>("reason");
    // Two pages, so the per-page exports have a second file that could be left behind.
    const QByteArray good = SizedPages::Package({{100, 60}, {100, 60}});
    const QList<QPair<QString, QString> > failures{
        {QStringLiteral("parent is a file"), QStringLiteral("路径中有一项不是文件夹。")},
        {QStringLiteral("target is a folder"), QStringLiteral("同名的文件夹已存在。")},
        {QStringLiteral("short write"), QStringLiteral("文件超过了系统允许的大小。")},
        {QStringLiteral("target is a pipe"), QStringLiteral("目标是一个管道，不是普通文件。")},
        {QStringLiteral("link to a pipe"), QStringLiteral("目标是一个管道，不是普通文件。")},
    };
    // Five operations times five failures give 25 rows, before the bmp and save rows below.
    for (const QString& operation : {QStringLiteral("save"), QStringLiteral("pdf"), QStringLiteral("png"),
                                     QStringLiteral("svg"), QStringLiteral("text")}) {
        for (const auto& failure : failures)
            QTest::newRow(qPrintable(operation + QStringLiteral(", ") + failure.first))
                << operation << failure.first << good << failure.second;
    }
    // The first page's file fits under the limit, the second's does not: the
    // first is not left behind either.
    QTest::newRow("bmp, full after the first page")
        << "bmp" << "short write" << SizedPages::Package({{20, 20}, {150, 150}})
        << QStringLiteral("文件超过了系统允许的大小。");
    // "none" means no setup: the target holds "old" and the broken page alone must make the save
    // fail. No reason is checked.
    QTest::newRow("save, page does not copy") << "save" << "none" << BrokenPackage() << QString();
    // No documents at all, so the view has no pages to save.
    QTest::newRow("save, no pages") << "save" << "none" << QByteArray() << QString();
}

void TestFormPageManageSave::failedSaveOrExportLeavesTargetsAsTheyWere()
{
    QFETCH(QString, operation);
    QFETCH(QString, failure);
    QFETCH(QByteArray, package);
    QFETCH(QString, reason);
    // An empty package column gives a view with no documents.
    std::unique_ptr<ReadingView> view = Show(package.isEmpty() ? QList<QSharedPointer<OfdFileManageBase> >()
                                                               : QList<QSharedPointer<OfdFileManageBase> >{Open(package)});
    view->status->SetFileModify(true);

    // The path handed to the operation, and the first file it would write.
    QTemporaryDir dir;
    // The per-page exports write one file per page, named by page number after the base.
    const bool perPage = operation == QLatin1String("png") || operation == QLatin1String("svg")
                         || operation == QLatin1String("bmp");
    // For example, save writes out.ofd, pdf writes out.pdf and text writes out.text.
    const QString extension = perPage ? operation : operation == QLatin1String("save") ? QStringLiteral("ofd")
                                                                                         : operation;
    QString folder = dir.path();
    // With a regular file named blocker as the folder, every target path runs through a file and
    // cannot be created.
    if (failure == QLatin1String("parent is a file")) {
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("blocker")), "file"));
        folder = dir.filePath(QStringLiteral("blocker"));
    }
    QString path = folder + QStringLiteral("/out.") + extension;
    // Per-page exports are checked at their first page's file, for example out1.png. The others
    // are checked at the path handed over.
    const QString target = perPage ? folder + QStringLiteral("/out1.") + extension : path;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    const bool pipes = failure.endsWith(QLatin1String("pipe"));
    if (failure == QLatin1String("target is a folder")) {
        QVERIFY(QDir().mkpath(target));
    } else if (failure == QLatin1String("target is a pipe")) {
        // A FIFO in place of the target. Opening it for writing would block, so the operation has
        // to refuse it without writing.
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (failure == QLatin1String("link to a pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The target is a symbolic link to a FIFO elsewhere in the temporary folder.
        QVERIFY(QFile::link(pipe, target));
    } else if (failure != QLatin1String("parent is a file")) {
        // Any other failure starts from a target holding "old", so its bytes can be compared
        // afterwards.
        QVERIFY(WriteFile(target, "old"));
    }

    Prompts prompts;
    // Snapshots of this folder at each prompt show whether half-written pages were still there
    // when the user was told.
    prompts.watched = folder;
    // The progress shows from the second page on, and is left alone.
    ProgressWatch watch;
    // A null onShown leaves the progress dialog untouched, so it closes by itself.
    watch.onShown = nullptr;
    int result = 0;
    {
        // The limit lives only inside this block, so reading files back afterwards is not limited.
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == QLatin1String("short write"))
            limit.reset(new FileSizeLimit(operation == QLatin1String("bmp") ? 100000 : 16));
        if (operation == QLatin1String("save"))
            result = view->container->SaveFile(path);
        else if (operation == QLatin1String("pdf"))
            result = view->container->SaveToPdf(path);
        else if (perPage && operation != QLatin1String("svg"))
            result = view->container->SaveToImage(path, operation, 0);
        else if (operation == QLatin1String("svg"))
            result = view->container->SaveToSvg(path);
        else
            result = view->container->SaveToTextInner(path);
    }
    // Every failure returns 0, whether the call returns a bool or a page count.
    QCOMPARE(result, 0);
    // The view stays modified, since nothing was saved.
    QVERIFY(view->status->IsFileModify());
    const QStringList messages = prompts.Texts(Prompts::Message);
    QVERIFY2(!messages.isEmpty(), "the user is not told");
    // The dialog must be gone before the user is told.
    QVERIFY2(!prompts.overProgress, "told while the progress still shows");
    // Pages written before the failure are gone before the user hears of it.
    for (const QString& file : qAsConst(prompts.filesAtPrompt))
        QVERIFY2(!file.contains(QLatin1String(".part")), qPrintable(file));
    // The file and the cause, as a save names them.
    if (!reason.isEmpty()) {
        // The page's own file, where each page has one.
        const QString named = messages.last().section(QStringLiteral("："), 1).section(QLatin1Char('\n'), 0, 0);
        // A per-page export may name whichever page failed, for example out2.bmp in the bmp row,
        // so any out<N>.<ext> in the folder is accepted. The other operations must name the target
        // itself.
        QVERIFY2(perPage ? QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(folder) + "/out\\d+\\." + extension))
                               .match(named)
                               .hasMatch()
                         : named == target,
                 qPrintable(messages.last()));
        // The cause is the message's last line.
        QVERIFY2(messages.last().endsWith(QLatin1Char('\n') + reason), qPrintable(messages.last()));
    }
    if (failure == QLatin1String("target is a folder"))
        QVERIFY(QFileInfo(target).isDir());
    else if (failure == QLatin1String("parent is a file"))
        QCOMPARE(ReadFile(folder), QByteArray("file"));
    else if (pipes)
        QVERIFY(QFileInfo(target).isSymLink() == (failure == QLatin1String("link to a pipe")));
    else
        QCOMPARE(ReadFile(target), QByteArray("old"));
    if (pipes) {
        struct stat status;
        // stat follows links, so in the link row this checks the FIFO behind the link.
        QCOMPARE(stat(QFile::encodeName(target).constData(), &status), 0);
        QVERIFY2(S_ISFIFO(status.st_mode), "the pipe was replaced");
    }
    // Nothing half-written is left beside the target, nor any other page.
    QStringList left{QFileInfo(target).fileName()};
    if (failure == QLatin1String("parent is a file"))
        left.clear();
    else if (failure == QLatin1String("link to a pipe"))
        left << QStringLiteral("pipe");
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), left);
}

void TestFormPageManageSave::pdfPagesTakeTheirPagesSizes()
{
    // The 100 by 1000 page is much taller than the others, so drawing it at another page's size
    // would cut its bottom off.
    const QList<QSizeF> sizes{{100, 60}, {210, 297}, {100, 1000}};
    std::unique_ptr<ReadingView> view = Show({Open(SizedPages::Package(sizes))});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    Prompts prompts;
    QVERIFY(view->container->SaveToPdf(path));
    // A PDF export of plain pages asks and tells nothing.
    QVERIFY(prompts.said.isEmpty());

    // Each page of its own size: the square at the bottom is drawn, not cut
    // off.
    QCOMPARE(SizedPagesPdfProblems(path, sizes), QString());
}

void TestFormPageManageSave::pdfPageImagesHaveTheExportResolution_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("dpi");
    // The setting 0 falls back to the 300 dpi default.
    QTest::newRow("default: sharp on paper") << 0 << 300;
    QTest::newRow("set lower") << 150 << 150;
    // 1200 lies outside the accepted range, so the export uses 300 as well.
    QTest::newRow("out of range keeps the default") << 1200 << 300;
}

// Each page is one image of the page at the export resolution, and the
// page's text is still there to be found over it.
void TestFormPageManageSave::pdfPageImagesHaveTheExportResolution()
{
    QFETCH(int, setting);
    QFETCH(int, dpi);
    // The test is skipped, not failed, where the pdfimages tool is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed: scripts/install-deps.sh installs it");
    const int kept = AppConfig::inst()->PdfExportDpi;
    AppConfig::inst()->PdfExportDpi = setting;
    // Two pages of one size: each still carries its own image.
    const QList<QSizeF> sizes{{100, 60}, {100, 60}, {210, 297}};
    std::unique_ptr<ReadingView> view = Show({Open(SizedPages::Package(sizes))});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sharp.pdf"));
    Prompts prompts;
    const bool written = view->container->SaveToPdf(path);
    // The kept value is put back before the QVERIFY, so a failed export does not leave the changed
    // setting to later tests.
    AppConfig::inst()->PdfExportDpi = kept;
    QVERIFY(written);

    const QList<PdfImage> images = PdfImages(path);
    // One listed image per page, and no more.
    QCOMPARE(images.size(), sizes.size());
    for (int i = 0; i < images.size(); ++i) {
        const PdfImage& image = images[i];
        const QString where = QStringLiteral("page %1: %2 x %3 px at %4 x %5 ppi")
                                  .arg(image.page)
                                  .arg(image.pixels.width())
                                  .arg(image.pixels.height())
                                  .arg(image.ppi.width())
                                  .arg(image.ppi.height());
        QCOMPARE(image.page, i + 1);
        // The resolution may be off by one ppi from rounding.
        QVERIFY2(qAbs(image.ppi.width() - dpi) <= 1 && qAbs(image.ppi.height() - dpi) <= 1, qPrintable(where));
        // The expected pixels are millimetres / 25.4 * dpi, within 2. For example, 100 mm at 300
        // dpi is 1181.1 pixels, and 297 mm at 150 dpi is 1753.9.
        QVERIFY2(qAbs(image.pixels.width() - sizes[i].width() / 25.4 * dpi) <= 2, qPrintable(where));
        QVERIFY2(qAbs(image.pixels.height() - sizes[i].height() / 25.4 * dpi) <= 2, qPrintable(where));
    }
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    QVERIFY(pdf);
    QList<QImage> drawn;
    for (int i = 0; i < sizes.size(); ++i) {
        std::unique_ptr<Poppler::Page> page(pdf->page(i));
        // An empty rectangle asks Poppler for the whole page's text, which must still hold "Page
        // N".
        const QString text = page->text(QRectF());
        QVERIFY2(text.contains(QStringLiteral("Page %1").arg(i + 1)), qPrintable(text));
        // Each page is rendered at 100 dpi for the comparison below.
        drawn << page->renderToImage(100, 100);
    }
    // The first two pages share a size, so equal renders would mean the second reused the first
    // page's image.
    QVERIFY2(drawn[0] != drawn[1], "the second page shows the first page's image");
}

void TestFormPageManageSave::imageExportWritesOneFilePerPage_data()
{
    QTest::addColumn<QString>("format");
    // The format name QImageReader reports; a jpg file reads as "jpeg".
    QTest::addColumn<QByteArray>("readAs");
    QTest::newRow("png") << "png" << QByteArray("png");
    QTest::newRow("jpg") << "jpg" << QByteArray("jpeg");
    QTest::newRow("bmp") << "bmp" << QByteArray("bmp");
    QTest::newRow("tiff") << "tiff" << QByteArray("tiff");
    // Written by giflib: Qt reads GIF but does not write it.
    QTest::newRow("gif") << "gif" << QByteArray("gif");
    QTest::newRow("svg") << "svg" << QByteArray("svg");
}

void TestFormPageManageSave::imageExportWritesOneFilePerPage()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, readAs);
    // A landscape, a portrait and a landscape page, so each file's orientation can be checked.
    const QList<QSizeF> sizes{{100, 60}, {60, 100}, {100, 60}};
    std::unique_ptr<ReadingView> view = Show({Open(SizedPages::Package(sizes))});
    // One row at a time: the pages out of the row are covered on screen.
    view->Act(ActionType_OnePageDiscrete);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("report.") + format);
    Prompts prompts;
    // The SVG export has its own call; the other formats go through SaveToImage from page offset
    // 0.
    const int written = format == QLatin1String("svg") ? view->container->SaveToSvg(path)
                                                       : view->container->SaveToImage(path, format, 0);
    // The call leaves path as the base without its extension.
    QCOMPARE(path, dir.filePath(QStringLiteral("report")));
    QVERIFY(prompts.Texts(Prompts::Question).isEmpty());
    // One file per page, with nothing asked or said, and nothing else in the folder.
    QCOMPARE(written, 3);
    QVERIFY(prompts.said.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Files are named base, then one-based page number, then format: report1.png, report2.png,
        // and so on.
        const QString file = dir.filePath(QStringLiteral("report%1.%2").arg(i + 1).arg(format));
        QImageReader reader(file);
        QCOMPARE(reader.format(), readAs);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(file));
        // Portrait or landscape as the page, text at the top, the square at the bottom right.
        QCOMPARE(image.width() > image.height(), sizes[i].width() > sizes[i].height());
        // Samples 20 mm in from the bottom right corner. For a 100 by 60 page that is at shares
        // 0.8 and 0.667, and the pixel must be dark.
        QVERIFY2(ImageGrey(image, (sizes[i].width() - 20) / sizes[i].width(),
                           (sizes[i].height() - 20) / sizes[i].height()) < 80,
                 qPrintable(file));
        // Near the right edge at mid height the page must be light, not the dark square.
        QVERIFY(ImageGrey(image, 0.97, 0.5) > 200);
    }
}

void TestFormPageManageSave::imageExportAsksOnceBeforeOverwriting()
{
    std::unique_ptr<ReadingView> view = Show({Open(SizedPages::Package({{100, 60}, {100, 60}, {100, 60}}))});
    QTemporaryDir dir;
    // report2 and report3 exist before the export; report1 does not.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("report2.png")), "mine"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("report3.png")), "mine too"));

    Prompts prompts;
    prompts.answer = false;
    QString path = dir.filePath(QStringLiteral("report.png"));
    // Answering no writes nothing and returns 0. One question is asked, naming the first existing
    // file, and report1 is not written either.
    QCOMPARE(view->container->SaveToImage(path, QStringLiteral("png"), 0), 0);
    QCOMPARE(prompts.Texts(Prompts::Question).size(), 1);
    QVERIFY(prompts.Texts(Prompts::Question)[0].contains(QStringLiteral("report2.png")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("report1.png"))));
    QCOMPARE(ReadFile(dir.filePath(QStringLiteral("report2.png"))), QByteArray("mine"));

    prompts.said.clear();
    prompts.answer = true;
    // The path is set again each time, because the previous call replaced it with the base.
    path = dir.filePath(QStringLiteral("report.png"));
    QCOMPARE(view->container->SaveToImage(path, QStringLiteral("png"), 0), 3);
    // Answering yes writes all three pages, still after a single question.
    QCOMPARE(prompts.Texts(Prompts::Question).size(), 1);
    QCOMPARE(QImageReader(dir.filePath(QStringLiteral("report3.png"))).format(), QByteArray("png"));

    // Numbers follow the offset; files of other numbers are not the export's.
    prompts.said.clear();
    path = dir.filePath(QStringLiteral("report.png"));
    // Offset 3 numbers the pages 4 to 6. None of those files exist, so nothing is asked, even
    // though report1 to report3 do exist.
    QCOMPARE(view->container->SaveToImage(path, QStringLiteral("png"), 3), 3);
    QVERIFY(prompts.said.isEmpty());
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("report6.png"))));

    // A page's name that is a link to a file: the file is overwritten where
    // it lies, and the link stays.
    const QString linked = dir.filePath(QStringLiteral("kept/page.png"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("kept"))) && WriteFile(linked, "mine"));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("report1.png"))));
    // report1.png becomes a link to kept/page.png.
    QVERIFY(QFile::link(linked, dir.filePath(QStringLiteral("report1.png"))));
    prompts.said.clear();
    path = dir.filePath(QStringLiteral("report.png"));
    QCOMPARE(view->container->SaveToImage(path, QStringLiteral("png"), 0), 3);
    QCOMPARE(prompts.Texts(Prompts::Question).size(), 1);
    // After the overwrite the name is still a link. The PNG was written into the linked file, and
    // no other file appeared beside it.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("report1.png"))).isSymLink());
    QCOMPARE(QImageReader(linked).format(), QByteArray("png"));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("kept"))).entryList(QDir::Files | QDir::Hidden), QStringList{"page.png"});
}

void TestFormPageManageSave::textExportSeparatesPages()
{
    std::unique_ptr<ReadingView> view = Show({Open(SizedPages::Package({{100, 60}, {100, 60}}))});
    const QStringList texts = view->container->GetAllPageText();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("pages.txt"));
    // The return value is the number of pages written.
    QCOMPARE(view->container->SaveToText(path), 2);
    // Each page's text is followed by CRLF, a separator line carrying the page's number, and CRLF.
    // A further CRLF comes before the next page's text.
    QCOMPARE(QString::fromUtf8(ReadFile(path)),
             texts[0] + QStringLiteral("\r\n------------第 1 页---------------\r\n") + QStringLiteral("\r\n") + texts[1]
                 + QStringLiteral("\r\n------------第 2 页---------------\r\n"));
    QVERIFY(texts[1].contains(QStringLiteral("Page 2")));
}

// Two pages of one page ID: what is drawn on the first is saved with the
// first alone (the save gives each page an ID of its own).
void TestFormPageManageSave::drawnAnnotationsStayOnTheirPageWhenPagesShareAnId()
{
    OfdAnnotOpers opers;
    const QSharedPointer<OfdFileManageBase> document = Open(ZipBuilder::ZipMap(HostileFixture::PagesOfOneId()));
    // The view is built with an operations object so mouse drags on the scene create annotations.
    ReadingView view({ReadingView::AllPages(document)}, QSize(900, 700), &opers);
    QCOMPARE(view.container->GetPageCount(), 2);
    // The rectangle-annotation mode makes each press, move and release below draw one rectangle.
    view.status->SetOfdViewType(OfdViewType_AnnotRect);
    OfdPageScene* first = view.Page(0)->GetPageScene().data();
    QVERIFY(first && first->IsBuilt());
    for (int i = 0; i < 5; ++i) {
        // Five 30 by 30 drags start at x = 100, 140, 180, 220 and 260 at y = 300, so they do not
        // overlap.
        const QPointF from(100 + 40 * i, 300);
        SceneMouse::Send(first, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
        SceneMouse::Send(first, QEvent::GraphicsSceneMouseMove, from + QPointF(30, 30), Qt::LeftButton);
        SceneMouse::Send(first, QEvent::GraphicsSceneMouseRelease, from + QPointF(30, 30), Qt::LeftButton);
    }
    QCOMPARE(first->GetLayerManage()->GetNewAnnots().size(), 5);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one-id.ofd"));
    Prompts prompts;
    QVERIFY(view.container->SaveFile(path));
    const QByteArray saved = ReadFile(path);
    QVERIFY2(Integrity(saved).isEmpty(), qPrintable(Integrity(saved)));
    // Besides passing integrity, the saved package must validate against the schema.
    const QStringList invalid = SchemaCheck::PackageErrors(saved);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    const QSharedPointer<OfdFileManageBase> reopened = Open(saved);
    const QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(reopened);
    QCOMPARE(scenes.size(), 2);
    // All five drawn annotations belong to the first page and none to the second.
    QCOMPARE(scenes[0]->GetAnnotFromFile().size(), 5);
    QCOMPARE(scenes[1]->GetAnnotFromFile().size(), 0);
    // Each page is saved with its own content (the save gives them IDs of
    // their own): page 2 keeps its blue square, never a copy of page 1.
    QVERIFY(reopened->GetPageId(0) != reopened->GetPageId(1));
    const QStringList colours{QStringLiteral("red"), QStringLiteral("blue")};
    for (int i = 0; i < 2; ++i) {
        // Each page is rendered at scale 2, and the colour 20 units in must be red on the first
        // page and blue on the second.
        const QImage page = OfdPageRender::RenderImage(reopened, reopened->GetPageId(i), PagePixels::Param(2));
        QCOMPARE(PagePixels::NameAt(page, 20, 20, 2), colours[i]);
    }
}

void TestFormPageManageSave::pagesOfOneIdShowAndExportTheirOwnContent_data()
{
    QTest::addColumn<QString>("road");
    // The image row takes page images from the view; png exports files; pdf exports and renders;
    // save saves and reopens.
    QTest::newRow("page images") << "image";
    QTest::newRow("png") << "png";
    QTest::newRow("pdf") << "pdf";
    QTest::newRow("saved and reopened") << "save";
}

// Two pages of one page ID, each naming a part of its own: each page shows,
// exports and saves what its own Page element names (a red square, then a
// blue one). The annotation list's entry and the seal stamp for that ID are
// the first page's alone.
void TestFormPageManageSave::pagesOfOneIdShowAndExportTheirOwnContent()
{
    QFETCH(QString, road);
    std::unique_ptr<ReadingView> view = Show({Open(ZipBuilder::ZipMap(HostileFixture::PagesOfOneId(true)))});
    QCOMPARE(view->container->GetPageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QSharedPointer<OfdPageScene> scene = view->Page(i)->GetPageScene();
        // Building is forced, so annotations and seals are read even for a page out of view.
        scene->TryCreateScene(true);
        QCOMPARE(scene->GetPageIndex(), i);
        // Only the first page carries the shared ID's annotation and seal.
        QCOMPARE(scene->GetAnnotFromFile().size(), 1 - i);
        QCOMPARE(SealItems(*scene), 1 - i);
    }

    QTemporaryDir dir;
    Prompts prompts;
    QList<QImage> images;
    // Pixels per millimetre in the images gathered below, used to find the sampled points.
    double pxPerMM = OfdConvert::PxOfOneMM;
    if (road == QLatin1String("image")) {
        for (int i = 0; i < 2; ++i)
            images << view->container->GetPageImage(i, 2).toImage();
        // The view's images are at scale 2, so the scale doubles.
        pxPerMM *= 2;
    } else if (road == QLatin1String("png")) {
        QString path = dir.filePath(QStringLiteral("page.png"));
        // The call replaces path with its base, so page files are read as base plus number plus
        // ".png".
        QCOMPARE(view->container->SaveToImage(path, road, 0), 2);
        for (int i = 0; i < 2; ++i)
            images << QImage(path + QString::number(i + 1) + QStringLiteral(".png"));
    } else if (road == QLatin1String("pdf")) {
        const QString path = dir.filePath(QStringLiteral("pages.pdf"));
        const int kept = AppConfig::inst()->PdfExportDpi;
        // At 72 dpi export and 72 dpi render, one millimetre is 72 / 25.4 pixels.
        AppConfig::inst()->PdfExportDpi = 72;
        QVERIFY(view->container->SaveToPdf(path));
        AppConfig::inst()->PdfExportDpi = kept;
        std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
        QVERIFY(pdf && pdf->numPages() == 2);
        for (int i = 0; i < 2; ++i)
            images << std::unique_ptr<Poppler::Page>(pdf->page(i))->renderToImage(72, 72);
        pxPerMM = 72 / 25.4;
    } else {
        const QString path = dir.filePath(QStringLiteral("saved.ofd"));
        QVERIFY(view->container->SaveFile(path));
        const QSharedPointer<OfdFileManageBase> saved = Open(ReadFile(path));
        QCOMPARE(saved->GetPageCount(), 2);
        for (int i = 0; i < 2; ++i) {
            images << OfdPageRender::RenderImageAt(saved, i, PagePixels::Param(pxPerMM));
            const QSharedPointer<OfdXmlAnnotationManage> files = saved->GetPageAnnotGroup(saved->GetPageId(i));
            // In the reopened copy the annotation file belongs only to the first page's ID.
            QCOMPARE(files ? files->AnnotationCount() : 0, 1 - i);
        }
    }
    QCOMPARE(images.size(), 2);
    const QStringList squares{QStringLiteral("red"), QStringLiteral("blue")};
    const QStringList annotation{QStringLiteral("blue"), QStringLiteral("white")};
    for (int i = 0; i < 2; ++i) {
        // At 20 mm each page shows its own square, red then blue.
        QCOMPARE(PagePixels::NameAt(images[i], 20, 20, pxPerMM), squares[i]);
        // At (56, 44) mm the first page shows the blue annotation and the second page only white.
        QCOMPARE(PagePixels::NameAt(images[i], 56, 44, pxPerMM), annotation[i]);
    }
}

void TestFormPageManageSave::exportsGiveEachPageBackOnceWritten_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("pdf") << "pdf";
    QTest::newRow("png") << "png";
    QTest::newRow("svg") << "svg";
    QTest::newRow("txt") << "txt";
    // What copying the document and extracting its text take.
    QTest::newRow("every page's text") << "";
}

// Each page is built for the export (or for its text) as it is written and
// given back after: the pages out of view are not all held at once, however
// many there are and however large their one content part is.
void TestFormPageManageSave::exportsGiveEachPageBackOnceWritten()
{
    QFETCH(QString, format);
    // Forty pages cannot all fit the 800 by 600 view, so some are never built by showing them.
    const int count = 40;
    std::unique_ptr<ReadingView> view = Show({Open(ZipBuilder::ZipMap(HostileFixture::PagePartNamedOften(count, 200)))});
    QCOMPARE(view->container->GetPageCount(), count);
    // Counts the view's pages whose scenes are built right now.
    const auto built = [&view]() {
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += view->Page(i)->GetPageScene()->IsBuilt() ? 1 : 0;
        return n;
    };
    const int inView = built();
    QVERIFY(inView < count);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("pages.") + format);
    Prompts prompts;
    const int kept = AppConfig::inst()->PdfExportDpi;
    // A low PDF resolution keeps the 40-page export quick; it is restored right after the export.
    AppConfig::inst()->PdfExportDpi = 72;
    if (format == QLatin1String("pdf"))
        QVERIFY(view->container->SaveToPdf(path));
    else if (format == QLatin1String("png"))
        QCOMPARE(view->container->SaveToImage(path, format, 0), count);
    else if (format == QLatin1String("svg"))
        QCOMPARE(view->container->SaveToSvg(path), count);
    else if (format == QLatin1String("txt"))
        QCOMPARE(view->container->SaveToText(path), count);
    else
        QCOMPARE(view->container->GetAllPageText().size(), count);
    AppConfig::inst()->PdfExportDpi = kept;
    QVERIFY2(prompts.said.isEmpty(), qPrintable(prompts.Texts(Prompts::Message).join('\n')));
    // Exactly as many pages are built after the export as before it. So each page built for the
    // export was released once written.
    QCOMPARE(built(), inView);
}

void TestFormPageManageSave::exportsLeaveTheViewsMarksOut_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("mark");
    // The custom-tag mark is tried with png, pdf and svg.
    for (const char* format : {"png", "pdf", "svg"})
        QTest::newRow(qPrintable(QStringLiteral("%1, a custom tag").arg(QLatin1String(format))))
            << QString::fromLatin1(format) << "tag";
    // Search hits are tried with pdf and svg only.
    for (const char* format : {"pdf", "svg"})
        QTest::newRow(qPrintable(QStringLiteral("%1, search hits").arg(QLatin1String(format))))
            << QString::fromLatin1(format) << "search";
    // The unsigned seal preview is tried with png, pdf and svg.
    for (const char* format : {"png", "pdf", "svg"})
        QTest::newRow(qPrintable(QStringLiteral("%1, a seal not signed").arg(QLatin1String(format))))
            << QString::fromLatin1(format) << "seal";
}

// A custom tag clicked in its panel, the search's hits and a seal placed
// but not signed mark the reading view; the exported pages show the
// document as it is, and the view keeps its marks.
void TestFormPageManageSave::exportsLeaveTheViewsMarksOut()
{
    QFETCH(QString, format);
    QFETCH(QString, mark);
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    // A 600 by 300 view over the panel fixture; the checks use its second page.
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    const QSharedPointer<OfdPageScene> scene = view.Page(1)->GetPageScene();
    QVERIFY(scene);
    // What page 2 shows on screen, captured from its scene.
    auto onScreen = [&]() { return PagePixels::OnScreen(*scene); };
    QTemporaryDir dir;
    Prompts prompts;
    int exports = 0;
    // Page 2 as exported.
    auto exported = [&]() {
        // Each call writes a new numbered file, so the before and after exports never overwrite
        // each other.
        QString path = dir.filePath(QStringLiteral("out%1.%2").arg(++exports).arg(format));
        if (format == QLatin1String("pdf")) {
            if (!view.container->SaveToPdf(path))
                return QImage();
            std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
            // The PDF's second page is rendered at 96 dpi. A failed load gives a null image, which
            // the QVERIFY below catches.
            return pdf ? std::unique_ptr<Poppler::Page>(pdf->page(1))->renderToImage(96, 96) : QImage();
        }
        const QString base = OfdPageExport::WithoutExtension(path);
        if (format == QLatin1String("svg")) {
            view.container->SaveToSvg(path);
            // The second page's SVG is drawn on white at the scene's size, for comparison as an
            // image.
            QSvgRenderer svg(base + QStringLiteral("2.svg"));
            QImage image(scene->sceneRect().size().toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            svg.render(&painter);
            return image;
        }
        view.container->SaveToImage(path, format, 0);
        // Other formats are read back from the second page's file, base + "2." + format.
        return QImage(base + QStringLiteral("2.") + format);
    };

    const QImage plain = onScreen();
    const QImage before = exported();
    QVERIFY(!before.isNull());
    if (mark == QLatin1String("tag")) {
        QList<QSharedPointer<OfdCustomTagPageRef> > refs;
        document->GetCustomTags()->GetFirstCustomTag()->GetCustomTagHeader()->GetAllChildPageRef(refs);
        // Shows the first custom tag's page references, as clicking it in its panel would.
        view.container->ShowCustomtagNode(document, refs);
    } else if (mark == QLatin1String("seal")) {
        // Puts a seal preview on the second page without signing.
        view.AddSealPreview(1);
    } else {
        view.container->DealTextSearch(QStringLiteral("Body"));
    }
    // QTRY_VERIFY waits until the mark appears on screen, before anything is exported.
    QTRY_VERIFY(onScreen() != plain);
    const QImage marked = onScreen();
    const QImage after = exported();
    QVERIFY(prompts.said.isEmpty());
    // The export with marks shown is identical to the one without them.
    QVERIFY(after == before);
    // The view still shows its marks.
    QVERIFY(onScreen() == marked);
}

void TestFormPageManageSave::pageResourcePartsAreHeldOnePageAtATime_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("reading view, page after page") << "view";
    QTest::newRow("thumbnails") << "thumbnails";
    QTest::newRow("print") << "print";
    QTest::newRow("save") << "save";
}

// Pages that each name a resource part of their own (as large as a page
// content can be) hold it while they are read and built: a road through
// every page holds one part at a time, the last read, kept for the next page
// that names it. A save reads the package itself: it holds one page's part
// of its own at a time, and none of the view's meanwhile.
void TestFormPageManageSave::pageResourcePartsAreHeldOnePageAtATime()
{
    QFETCH(QString, road);
    const int count = 5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.ofd"));
    // Five pages, each naming a resource part of its own, built by the fixture with 4000 as its
    // size argument.
    QVERIFY(WriteFile(path, ZipBuilder::ZipMap(HostileFixture::PagesOfLargeOwnResources(count, 4000))));
    bool parsed = false;
    const QSharedPointer<OfdFileManageBase> opened = OfdFixture::OpenFile(path, &parsed);
    // The held-part counters belong to OfdFileManage, so the opened document is cast to it and
    // verified.
    const QSharedPointer<OfdFileManage> document = opened.dynamicCast<OfdFileManage>();
    QVERIFY(parsed && document);
    std::unique_ptr<ReadingView> view = Show({opened});
    QList<QSharedPointer<OfdPageScene> > scenes = view->container->GetPageSceneGroup();
    QCOMPARE(scenes.size(), count);
    // Indices of every scene seen built at any point, so a page built and then released still
    // counts as visited.
    QSet<int> built;
    const auto seeBuilt = [&scenes, &built]() {
        for (int i = 0; i < scenes.size(); ++i) {
            if (scenes.at(i)->IsBuilt())
                built.insert(i);
        }
    };
    Prompts prompts;
    if (road == QLatin1String("view")) {
        QScrollBar* bar = view->Bar();
        // Scrolls one page step at a time until the bar reaches its maximum, waiting for the view
        // to settle after each step.
        for (seeBuilt(); bar->value() < bar->maximum(); seeBuilt()) {
            bar->setValue(bar->value() + bar->pageStep());
            QTRY_VERIFY(view->Settled());
        }
    } else if (road == QLatin1String("thumbnails")) {
        FormOfdThumbnail panel;
        panel.resize(300, 800);
        panel.CreateView(scenes);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Waits until the panel has handled its pending messages, at the start and after each
        // scroll step.
        QTRY_VERIFY(!panel.IsMessagePending());
        QScrollBar* bar = panel.GetScrollArea()->verticalScrollBar();
        for (seeBuilt(); bar->value() < bar->maximum(); seeBuilt()) {
            bar->setValue(bar->value() + bar->pageStep());
            QTRY_VERIFY(!panel.IsMessagePending());
        }
    } else if (road == QLatin1String("print")) {
        // An empty printer list means the dialog prints to the PDF file set below.
        FormOfdPrint::SetPrinterList([] { return QStringList(); });
        FormOfdPrint dialog;
        dialog.SetOfdView(scenes);
        dialog.Init();
        const QString pdf = dir.filePath(QStringLiteral("own.pdf"));
        dialog.SetOutputFileName(pdf);
        dialog.PrintOfd();
        // The printer list hook is cleared, so later tests see the real printers.
        FormOfdPrint::SetPrinterList(nullptr);
        std::unique_ptr<Poppler::Document> printed(Poppler::Document::load(pdf));
        QVERIFY(printed);
        QCOMPARE(printed->numPages(), count);
        seeBuilt();
    } else {
        // The save's high mark is reset, so MostHeld reflects only this save.
        OfdSourceResPart::ResetMostHeld();
        QVERIFY(view->container->SaveFile(dir.filePath(QStringLiteral("saved.ofd"))));
        // The save held at most one of its own parts at a time, and none of the document's parts
        // are held afterwards.
        QCOMPARE(OfdSourceResPart::MostHeld(), 1);
        QCOMPARE(document->GetPageResPartsHeld(), 0);
        // The save builds no scene, so page 0 is entered by hand to meet the count of one checked
        // below.
        built.insert(0);
    }
    QVERIFY2(prompts.said.isEmpty(), qPrintable(prompts.Texts(Prompts::Message).join('\n')));
    // Every road but the save must have built every page at some point.
    QCOMPARE(built.size(), road == QLatin1String("save") ? 1 : count);
    // However the pages were visited, the document never held more than one page's part at once.
    QCOMPARE(document->GetMostPageResPartsHeld(), 1);
}

// QTEST_MAIN supplies main() and the application object the view and its widgets need.
QTEST_MAIN(TestFormPageManageSave)
#include "tst_formpagemanagesave.moc"
