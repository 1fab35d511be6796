// The permissions, attachments, outline and custom tag panels, and the
// jumps and highlights they ask of the reading view.

#include "common/appparam.h"
#include "common/qthelper.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofddesktopopen.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagescene.h"
#include "support/filesizelimit.h"
#include "support/hostilefixture.h"
#include "support/itempath.h"
#include "support/ofdfixture.h"
#include "support/paneldocument.h"
#include "support/progresswatch.h"
#include "support/modalanswers.h"
#include "support/readingview.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"
#include "view/formofdattachment.h"
#include "view/formofdcustomtag.h"
#include "view/formofdoutline.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/formpermissions.h"
#include "view/viewmessage.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QString HeaderText(QWidget* panel)
{
    // Looks for the panel's labelHeader child and returns an empty string when the panel has none.
    QLabel* label = panel->findChild<QLabel*>(QStringLiteral("labelHeader"));
    return label == nullptr ? QString() : label->text();
}

QStringList Lines(QPlainTextEdit* edit)
{
    // Splits on line feeds, so a text that ended in a line feed would gain an empty last line.
    return edit->toPlainText().split(QLatin1Char('\n'));
}

// Answers the view's questions and records them.
struct Answers
{
    // Every message the view shows passes through the hook and is recorded as "title|text".
    // Questions get the given answer, and notices always get false.
    explicit Answers(bool yes)
    {
        ViewMessage::SetHook([this, yes](const QString& title, const QString& text, bool question) {
            asked << title + QLatin1Char('|') + text;
            return question && yes;
        });
    }
    // Restores the default hook, so a nested scope's answers stop when it ends (see
    // attachmentOpensOnlyWithConsent).
    ~Answers() { ViewMessage::SetHook(ViewMessage::Hook()); }
    QStringList asked;
};

struct DesktopWatch
{
    // Replaces the desktop opener: each path is recorded and reported as opened, so nothing is
    // launched.
    DesktopWatch()
    {
        OfdDesktopOpen::SetOpenFileHook([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    ~DesktopWatch() { OfdDesktopOpen::SetOpenFileHook(OfdDesktopOpen::OpenFileHook()); }
    QStringList opened;
};

// The row of a tree whose path of texts is given ("Chapter 1/Section 1.1").
QStandardItem* TreeItem(QTreeView* tree, const QString& path)
{
    // Works only on trees backed by a QStandardItemModel, which these panels use.
    return ItemPath::Find(qobject_cast<QStandardItemModel*>(tree->model()), path);
}

void ClickRow(QTreeView* tree, const QString& path, Qt::MouseButton button = Qt::LeftButton)
{
    // QVERIFY2 returns only from ClickRow when the path is not found; callers then carry on.
    QStandardItem* item = TreeItem(tree, path);
    QVERIFY2(item != nullptr, qPrintable(path));
    // Scrolls first, so the row's visual rectangle lies in the viewport and the click lands on it.
    tree->scrollTo(item->index());
    QTest::mouseClick(tree->viewport(), button, Qt::NoModifier, tree->visualRect(item->index()).center());
}

QSharedPointer<OfdXmlPermissions> Permissions(const QString& inner)
{
    // A null inner string means no Permissions element at all. An empty, non-null string would
    // instead write an empty element.
    const QString extra = inner.isNull() ? QString() : QStringLiteral("<ofd:Permissions>%1</ofd:Permissions>").arg(inner);
    return OfdFixture::Open(OfdFixture::Package({QStringLiteral("<ofd:Content/>")}, QString(), QString(), extra))
        ->GetPermissions();
}

// The outline panel of the document on screen, as the tab fills it.
bool ShowOutline(FormOfdOutline& panel, const QSharedPointer<OfdFileManageBase>& document)
{
    // The same calls, in the same order, that the document tab makes. It returns whether the
    // window was exposed, so callers can verify that before clicking.
    panel.SetOutlineData(document->GetOutline());
    panel.BuildTree();
    panel.resize(300, 400);
    panel.show();
    return QTest::qWaitForWindowExposed(&panel);
}

// The attachments panel of a document, as the tab fills it.
struct AttachmentPanel
{
    // Opens a package from the given entries, then delegates to the constructor below.
    explicit AttachmentPanel(const QMap<QString, QByteArray>& entries) : AttachmentPanel(OfdFixture::Open(entries)) {}
    explicit AttachmentPanel(const QSharedPointer<OfdFileManageBase>& opened) : document(opened)
    {
        // SetFileManage comes before Parse, as in the tab, so the rows can reach the document's
        // files.
        group = document->GetAttachmentInfoGroup();
        panel.SetFileManage(document);
        panel.Parse(group);
    }

    QSharedPointer<OfdFileManageBase> document;
    QSharedPointer<OfdAttachmentInfoGroup> group;
    FormOfdAttachment panel;
};

// Opens the row's context menu as a right click does and, once it shows,
// chooses the entry of that text with the mouse; the entries offered.
QStringList ChooseFromRowMenu(QListWidget* list, int row, const QString& entry)
{
    // The context menu blocks inside sendEvent, so the timer fires while the menu is open. If no
    // menu shows, nothing is chosen and the list stays empty.
    QStringList offered;
    QTimer::singleShot(50, [&offered, entry] {
        QMenu* menu = SceneMouse::OpenMenu();
        if (menu == nullptr)
            return;
        // The offered texts are taken before clicking, since choosing an entry closes the menu.
        offered = SceneMouse::MenuTexts(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == entry)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        }
    });
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A mouse-reason context-menu event with both local and global positions, sent straight to the
    // viewport the way a right click delivers it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    return offered;
}

// The panel document with its attachment list replaced: data.xml first,
// then the given attachments; files below Doc_0/Attachs/.
QMap<QString, QByteArray> WithAttachments(const QByteArray& attachments, const QMap<QString, QByteArray>& files = {})
{
    // Attachment 1 (data.xml) always comes first, so the extra attachments start at row 1. Keys
    // are stored exactly as given, backslashes included.
    QMap<QString, QByteArray> entries = PanelDocument::Entries();
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] =
        "<ofd:Attachments xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:Attachment ID=\"1\" Name=\"a\"><ofd:FileLoc>data.xml</ofd:FileLoc></ofd:Attachment>"
        + attachments + "</ofd:Attachments>";
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries[QStringLiteral("Doc_0/Attachs/") + it.key()] = it.value();
    return entries;
}

// The panel document with big.dat as its second attachment, every entry
// stored (level 0) or deflated; damage: "damaged" changes a byte of
// big.dat's data, "encrypted" marks it encrypted, "empty central record"
// leaves its sizes to its data descriptor, its central record saying it is
// empty (ZipBuilder::Damage).
QByteArray BigAttachmentPackage(const QByteArray& big, int level, const QString& damage)
{
    // big.dat is attachment 2. Every entry is zipped at the given level (0 stored, 6 deflated in
    // the tests) with UTF-8 names.
    const QMap<QString, QByteArray> entries =
        WithAttachments("<ofd:Attachment ID=\"2\" Name=\"big\"><ofd:FileLoc>big.dat</ofd:FileLoc></ofd:Attachment>",
                        {{QStringLiteral("big.dat"), big}});
    QList<ZipBuilder::Entry> list;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        list << ZipBuilder::Entry(it.key(), it.value());
    QByteArray package = ZipBuilder::Zip(list, "UTF-8", level);
    const QString name = QStringLiteral("Doc_0/Attachs/big.dat");
    // Only the damage names in the comment above alter the package. "full disk" and "stopped"
    // leave it whole, because they act while the copy is written.
    if (damage == QLatin1String("damaged"))
        ZipBuilder::Damage(package, name, QStringLiteral("flip"));
    else if (damage == QLatin1String("encrypted") || damage == QLatin1String("empty central record"))
        ZipBuilder::Damage(package, name, damage);
    return package;
}

bool Highlighted(FormOfdPage* page, int objectId)
{
    // True only when the object has drawn items and each of them shows the tag highlight. An
    // object with no visual group counts as not highlighted.
    const QSharedPointer<OfdVisualItemGroup> group = page->GetPageScene()->GetVisualGroup(objectId);
    if (group.isNull() || group->items.isEmpty())
        return false;
    for (OfdGraphicsItem* item : qAsConst(group->items)) {
        if (!item->IsShowCustomTag())
            return false;
    }
    return true;
}

} // namespace

class TestSidePanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void permissionLines_data();
    void permissionLines();
    void permissionsShownTwiceAppend();
    void attachmentsListAndText();
    void attachmentWithoutList();
    void attachmentXmlShownAsWritten_data();
    void attachmentXmlShownAsWritten();
    void attachmentOpensOnlyWithConsent();
    void attachmentTheDesktopCannotOpenIsReported_data();
    void attachmentTheDesktopCannotOpenIsReported();
    void attachmentWhoseFileIsMissingIsNotOpened_data();
    void attachmentWhoseFileIsMissingIsNotOpened();
    void attachmentSavesIntoTheChosenFolder();
    void attachmentSaveFailsWithoutDamage();
    void attachmentNamedAsProducersWriteItSaves_data();
    void attachmentNamedAsProducersWriteItSaves();
    void attachmentsStayInADocumentThatForbidsExport_data();
    void attachmentsStayInADocumentThatForbidsExport();
    void attachmentRefusedIsToldWhyBeforeAnything_data();
    void attachmentRefusedIsToldWhyBeforeAnything();
    void attachmentListThatCannotBeReadSaysSo_data();
    void attachmentListThatCannotBeReadSaysSo();
    void attachmentOverTheReadLimitGoesOutWholeOrNotAtAll_data();
    void attachmentOverTheReadLimitGoesOutWholeOrNotAtAll();
    void outlineTree();
    void outlineClicks();
    void documentWithoutOutline();
    void outlineEntryScrollsToItsDestination();
    void customTagTree_data();
    void customTagTree();
    void customTagClicks();
    void customTagDetailJoin_data();
    void customTagDetailJoin();
    void documentWithoutCustomTags();
    void customTagHighlightsAndScrolls_data();
    void customTagHighlightsAndScrolls();
    void customTagFileOfTooManyElements_data();
    void customTagFileOfTooManyElements();
};

void TestSidePanels::initTestCase()
{
    // Same setup as the layer tests: the fixtures need the font, the font mapping and the
    // application parameters.
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    FontMapping::Install();
    AppParam::Init();
}

// ---- permissions

void TestSidePanels::permissionLines_data()
{
    // values holds the ten line endings in the order of the labels in permissionLines: six flags,
    // printable, copies, start date and end date.
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QStringList>("values");
    const QString yes = QString::fromUtf8("支持");
    const QString no = QString::fromUtf8("不支持");
    const QString none = QString::fromUtf8("无");
    const QString noPrint = QString::fromUtf8("不允许打印");
    // Without a Permissions element, everything is allowed, copies are unlimited and no dates are
    // given.
    QTest::newRow("no permissions element")
        << QString() << QStringList{yes, yes, yes, yes, yes, yes, yes, QString::fromUtf8("不受限"), none, none};
    // Watermark is the fifth line, so it reads 不支持 among the others, while printing is still
    // allowed.
    QTest::newRow("flags off, watermark among them")
        << "<ofd:Edit>false</ofd:Edit><ofd:Annot>false</ofd:Annot><ofd:Export>false</ofd:Export>"
           "<ofd:Signature>false</ofd:Signature><ofd:Watermark>false</ofd:Watermark>"
           "<ofd:PrintScreen>false</ofd:PrintScreen>"
        << QStringList{no, no, no, no, no, no, yes, QString::fromUtf8("不受限"), none, none};
    QTest::newRow("only the watermark off")
        << "<ofd:Watermark>false</ofd:Watermark>"
        << QStringList{yes, yes, yes, yes, no, yes, yes, QString::fromUtf8("不受限"), none, none};
    // Not printable wins over a count: the copies line reads 不允许打印 rather than 5.
    QTest::newRow("not printable with copies")
        << "<ofd:Printable>false</ofd:Printable><ofd:Copics>5</ofd:Copics>"
        << QStringList{yes, yes, yes, yes, yes, yes, no, noPrint, none, none};
    QTest::newRow("three copies")
        << "<ofd:Print Printable=\"true\" Copies=\"3\"/>"
        << QStringList{yes, yes, yes, yes, yes, yes, yes, QStringLiteral("3"), none, none};
    // Printable, but 0 copies also reads 不允许打印.
    QTest::newRow("no copies") << "<ofd:Print Printable=\"true\" Copies=\"0\"/>"
                               << QStringList{yes, yes, yes, yes, yes, yes, yes, noPrint, none, none};
    QTest::newRow("validity period")
        << "<ofd:ValidPeriod StartDate=\"2024-01-01T00:00:00\" EndDate=\"2025-06-30T00:00:00\"/>"
        << QStringList{yes, yes, yes, yes, yes, yes, yes, QString::fromUtf8("不受限"),
                       QStringLiteral("2024-01-01T00:00:00"), QStringLiteral("2025-06-30T00:00:00")};
}

void TestSidePanels::permissionLines()
{
    QFETCH(QString, inner);
    QFETCH(QStringList, values);
    // The line labels in display order; each line must be exactly its label followed by the value.
    static const char* const labels[] = {"是否允许编辑：", "是否添加或修改标注：", "是否允许导出：",
                                         "是否允许进行数字签名：", "是否允许添加水印：", "是否允许截屏：",
                                         "是否允许被打印：", "可打印份数：", "开始日期：", "结束日期："};
    FormPermissions panel;
    QCOMPARE(HeaderText(&panel), QString::fromUtf8("权限"));
    panel.SetPermissionsData(Permissions(inner));
    panel.ShowPermissions();
    // The panel's text is read-only, and exactly ten lines means no trailing line feed.
    QVERIFY(panel.GetTextEdit()->isReadOnly());
    const QStringList lines = Lines(panel.GetTextEdit());
    QCOMPARE(lines.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(lines[i], QString::fromUtf8(labels[i]) + values[i]);
}

void TestSidePanels::permissionsShownTwiceAppend()
{
    FormPermissions panel;
    // Shown before any data is set, the panel writes nothing.
    panel.ShowPermissions();
    QVERIFY(panel.GetTextEdit()->toPlainText().isEmpty());
    panel.SetPermissionsData(Permissions(QString()));
    panel.ShowPermissions();
    panel.ShowPermissions();
    // Each ShowPermissions appends its ten lines rather than replacing them, so two calls give 20.
    QCOMPARE(Lines(panel.GetTextEdit()).size(), 20);
}

// ---- attachments

void TestSidePanels::attachmentsListAndText()
{
    // The panel document lists Note.TXT, data.xml and report.pdf, in that order, as the rows show.
    AttachmentPanel attachments(PanelDocument::Entries());
    FormOfdAttachment& panel = attachments.panel;
    QCOMPARE(HeaderText(&panel), QString::fromUtf8("附件"));
    QListWidget* list = panel.GetListWidget();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Note.TXT"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("data.xml"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("report.pdf"));

    // The line that separates an attachment's description from its content; the checks split the
    // text on it.
    const QString separator = QStringLiteral("--------------------------------------\n");
    // Text up to its zero byte, whatever the letter case of ".txt".
    panel.ListOfdFileItemSelect(list->item(0));
    // The description comes first: format, creation date and size, 16 bytes here.
    QVERIFY(panel.GetTextEdit()->isReadOnly());
    QString text = panel.GetTextEdit()->toPlainText();
    QVERIFY2(text.startsWith(QString::fromUtf8("格式: txt\n创建日期: 2024-01-02\n文件大小: 16B")), qPrintable(text));
    QVERIFY2(text.endsWith(separator + QStringLiteral("note text")), qPrintable(text));
    // Twice: the same text once, scrolled to the top.
    panel.ListOfdFileItemSelect(list->item(0));
    // Selecting the same row twice shows the text once rather than appending it.
    QCOMPARE(panel.GetTextEdit()->toPlainText(), text);
    QCOMPARE(panel.GetTextEdit()->verticalScrollBar()->value(), 0);

    panel.ListOfdFileItemSelect(list->item(1));
    text = panel.GetTextEdit()->toPlainText();
    // Indented for reading, named as the file names it.
    QVERIFY2(text.endsWith(separator + QStringLiteral("<root>\n\t<item a=\"1\">x</item>\n</root>")), qPrintable(text));

    // Any other kind: description and separator only.
    panel.ListOfdFileItemSelect(list->item(2));
    // A PDF shows its description and the separator with nothing after it.
    text = panel.GetTextEdit()->toPlainText();
    QVERIFY2(text.contains(separator) && text.section(separator, 1).trimmed().isEmpty(), qPrintable(text));
}

// An XML attachment is shown indented, with the element and attribute
// names, prefixes and namespace declarations the file has (an e-invoice's
// root is no OFD element), its declaration as written; one that does not
// parse shows nothing after the separator.
void TestSidePanels::attachmentXmlShownAsWritten_data()
{
    // file is the stored bytes of data.xml; shown is what must follow the separator.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("e-invoice, prefixed children")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eInvoice xmlns:fp=\"urn:fp\" Version=\"1\">"
                      "<fp:Header><fp:Code>0310</fp:Code><fp:Empty/></fp:Header></eInvoice>")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eInvoice xmlns:fp=\"urn:fp\" Version=\"1\">\n"
                          "\t<fp:Header>\n\t\t<fp:Code>0310</fp:Code>\n\t\t<fp:Empty/>\n\t</fp:Header>\n</eInvoice>");
    // Stored in the encoding its declaration names.
    QTest::newRow("default namespace, GBK, text that needs escaping")
        << QTextCodec::codecForName("GBK")->fromUnicode(
               QString::fromUtf8("<?xml version=\"1.0\" encoding=\"GBK\"?><发票 xmlns=\"urn:x\" a=\"x&amp;y\">"
                                 "<名称>甲&lt;乙</名称></发票>"))
        << QString::fromUtf8("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<发票 xmlns=\"urn:x\" a=\"x&amp;y\">\n"
                             "\t<名称>甲&lt;乙</名称>\n</发票>");
    QTest::newRow("a prefix declared nowhere") << QByteArray("<p:a><p:b x:y=\"1\"/></p:a>")
                                               << QStringLiteral("<p:a>\n\t<p:b x:y=\"1\"/>\n</p:a>");
    QTest::newRow("comment and CDATA kept")
        << QByteArray("<r><!-- note --><c><![CDATA[a<b]]></c></r>")
        << QStringLiteral("<r>\n\t<!-- note -->\n\t<c><![CDATA[a<b]]></c>\n</r>");
    // Unbalanced tags do not parse, so nothing follows the separator.
    QTest::newRow("not XML") << QByteArray("<r><open></r>") << QString();
}

void TestSidePanels::attachmentXmlShownAsWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    // The empty list argument leaves only attachment 1, now holding the test's bytes, so the list
    // has one row.
    AttachmentPanel attachments(WithAttachments(QByteArray(), {{QStringLiteral("data.xml"), file}}));
    QListWidget* list = attachments.panel.GetListWidget();
    QCOMPARE(list->count(), 1);
    attachments.panel.ListOfdFileItemSelect(list->item(0));
    const QString text = attachments.panel.GetTextEdit()->toPlainText();
    const QString separator = QStringLiteral("--------------------------------------\n");
    QVERIFY2(text.contains(separator), qPrintable(text));
    // section(separator, 1) takes everything after the first separator.
    QCOMPARE(text.section(separator, 1), shown);
}

void TestSidePanels::attachmentWithoutList()
{
    // A package without an attachment list has no rows, and asking to open row 0 reports NotFound.
    AttachmentPanel attachments(OfdFixture::Package({QStringLiteral("<ofd:Content/>")}));
    QCOMPARE(attachments.panel.GetListWidget()->count(), 0);
    QCOMPARE(attachments.panel.OpenAttachment(0), int(OfdDesktopOpen::AttachOpen_NotFound));
}

void TestSidePanels::attachmentOpensOnlyWithConsent()
{
    AttachmentPanel attachments(PanelDocument::Entries());
    FormOfdAttachment& panel = attachments.panel;
    DesktopWatch desktop;
    {
        // Scoped so that the declining hook is removed before the consenting one below is
        // installed.
        Answers no(false);
        // The double click asks once, naming data.xml; declined, nothing reaches the desktop.
        emit panel.GetListWidget()->itemDoubleClicked(panel.GetListWidget()->item(1));
        QCOMPARE(no.asked.size(), 1);
        QVERIFY(no.asked.first().contains(QStringLiteral("data.xml")));
        QVERIFY(desktop.opened.isEmpty());
    }
    Answers yes(true);
    // With consent the call returns Opened, and the desktop gets one path whose file is named
    // data.xml.
    QCOMPARE(panel.OpenAttachment(1), int(OfdDesktopOpen::AttachOpen_Opened));
    QCOMPARE(desktop.opened.size(), 1);
    QCOMPARE(QFileInfo(desktop.opened.first()).fileName(), QStringLiteral("data.xml"));
    // The copy handed over holds the same bytes the package holds for that attachment's file
    // location.
    QCOMPARE(QtHelper::FileReadAllByte(desktop.opened.first()),
             attachments.document->GetFileContent(attachments.group->GetAttachments()[1]->GetFileLoc()));
}

// The desktop's own opener, xdg-open, found through a PATH of the test's
// own: missing, failing, or opening the copy.
void TestSidePanels::attachmentTheDesktopCannotOpenIsReported_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("told");
    const QStringList failed{QString::fromUtf8("警告|打开附件“data.xml”失败！")};
    QTest::newRow("no xdg-open") << QString() << int(OfdDesktopOpen::AttachOpen_OpenFailed) << failed;
    QTest::newRow("xdg-open fails") << QStringLiteral("exit 4") << int(OfdDesktopOpen::AttachOpen_OpenFailed)
                                    << failed;
    QTest::newRow("xdg-open opens it") << QStringLiteral("printf '%s' \"$1\" > \"${0%/*}/handed\"")
                                       << int(OfdDesktopOpen::AttachOpen_Opened) << QStringList();
}

void TestSidePanels::attachmentTheDesktopCannotOpenIsReported()
{
    QFETCH(QString, opener);
    QFETCH(int, result);
    QFETCH(QStringList, told);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // A shebang and owner-only read, write and execute permissions let the script run when found
    // on PATH.
    if (!opener.isEmpty()) {
        const QString script = bin.filePath(QStringLiteral("xdg-open"));
        QVERIFY(QtHelper::FileWriteAllByte(script, ("#!/bin/sh\n" + opener + "\n").toUtf8()));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the temporary folder, so the only xdg-open that can be found is the test's.
    qputenv("PATH", bin.path().toLocal8Bit());
    // The deleter restores PATH when the test leaves this scope, even through a failing QCOMPARE.
    // &bin serves only as a non-null pointer so that the deleter runs.
    const std::unique_ptr<void, std::function<void(void*)> > restore(&bin, [path](void*) { qputenv("PATH", path); });

    AttachmentPanel attachments(PanelDocument::Entries());
    Answers yes(true);
    QCOMPARE(attachments.panel.OpenAttachment(1), result);
    // The first message is always the consent question; any failure warning follows it.
    QCOMPARE(yes.asked.size(), 1 + told.size());
    QCOMPARE(yes.asked.mid(1), told);
    if (result == OfdDesktopOpen::AttachOpen_Opened) {
        // The script received the copy's path, and that copy carries the attachment's own file
        // name.
        const QString handed = QString::fromUtf8(QtHelper::FileReadAllByte(bin.filePath(QStringLiteral("handed"))));
        QCOMPARE(QFileInfo(handed).fileName(), QStringLiteral("data.xml"));
    }
}

// An attachment the list names but whose file the package lacks: opened
// from its row or from a link to it, the user is told that the file is
// missing, is asked nothing, and no copy (an empty file) is written or
// handed to the desktop. An empty attachment file is still an attachment.
void TestSidePanels::attachmentWhoseFileIsMissingIsNotOpened_data()
{
    // attachment is the list XML of the second row; road is "row" for a double click or "link" for
    // opening by ID.
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("result");
    const int missing = OfdDesktopOpen::AttachOpen_Missing;
    QTest::newRow("double click") << "<ofd:Attachment ID=\"3\" Name=\"c\"><ofd:FileLoc>gone.txt</ofd:FileLoc>"
                                     "</ofd:Attachment>"
                                  << "row" << missing;
    QTest::newRow("link by its ID") << "<ofd:Attachment ID=\"3\" Name=\"c\"><ofd:FileLoc>gone.txt</ofd:FileLoc>"
                                       "</ofd:Attachment>"
                                    << "link" << missing;
    QTest::newRow("row without an ID") << "<ofd:Attachment Name=\"c\"><ofd:FileLoc>gone.txt</ofd:FileLoc>"
                                          "</ofd:Attachment>"
                                       << "row" << missing;
    // The row reuses ID 1, which belongs to data.xml. Opened from its row, it must still report
    // its own missing file rather than open data.xml.
    QTest::newRow("row with an ID of another")
        << "<ofd:Attachment ID=\"1\" Name=\"c\"><ofd:FileLoc>gone.txt</ofd:FileLoc></ofd:Attachment>"
        << "row" << missing;
    QTest::newRow("without a file location") << "<ofd:Attachment ID=\"3\" Name=\"c\"/>"
                                             << "row" << missing;
    // empty.txt exists in the package with zero bytes, so it counts as present and opens.
    QTest::newRow("an empty file is opened") << "<ofd:Attachment ID=\"3\" Name=\"c\"><ofd:FileLoc>empty.txt</ofd:FileLoc>"
                                                "</ofd:Attachment>"
                                             << "row" << int(OfdDesktopOpen::AttachOpen_Opened);
}

void TestSidePanels::attachmentWhoseFileIsMissingIsNotOpened()
{
    QFETCH(QString, attachment);
    QFETCH(QString, road);
    QFETCH(int, result);
    // empty.txt is added to every package, but only the last row's list entry points at it.
    AttachmentPanel attachments(WithAttachments(attachment.toUtf8(), {{QStringLiteral("empty.txt"), QByteArray()}}));
    QCOMPARE(attachments.panel.GetListWidget()->count(), 2);
    DesktopWatch desktop;
    Answers yes(true);
    if (road == QLatin1String("link"))
        QCOMPARE(FormOfdAttachment::OpenAttachFile(attachments.document, 3), result);
    else
        emit attachments.panel.GetListWidget()->itemDoubleClicked(attachments.panel.GetListWidget()->item(1));
    if (result == OfdDesktopOpen::AttachOpen_Opened) {
        // The desktop gets exactly one copy, and it is empty, just like the stored file.
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(QtHelper::FileReadAllByte(desktop.opened.first()), QByteArray());
        return;
    }
    // Only the missing-file warning is recorded: no consent question comes before it.
    QCOMPARE(yes.asked.size(), 1);
    QVERIFY2(yes.asked.first().startsWith(QStringLiteral("警告|文档中缺少附件")), qPrintable(yes.asked.first()));
    QVERIFY(desktop.opened.isEmpty());
    // Nothing was written for it.
    QString written;
    // Calls the opener directly with a hook that always agrees. The result must match, and no path
    // may be reported as written.
    QCOMPARE(OfdDesktopOpen::OpenAttachment(attachments.document, attachments.group->GetAttachments().at(1),
                                            [](const QString&) { return true; }, &written),
             result);
    QVERIFY(written.isEmpty());
}

void TestSidePanels::attachmentNamedAsProducersWriteItSaves_data()
{
    QTest::addColumn<QString>("fileLoc");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    // fileLoc is the name in the list; entry is the name stored in the zip; name is what the panel
    // shows and saves.
    QTest::newRow("\\Doc_0\\Attachs\\b.txt, stored as Doc_0/Attachs/b.txt")
        << "\\Doc_0\\Attachs\\b.txt" << "Doc_0/Attachs/b.txt" << "b.txt";
    QTest::newRow("\\Doc_0\\Attachs\\b.txt, stored so") << "\\Doc_0\\Attachs\\b.txt"
                                                           << "\\Doc_0\\Attachs\\b.txt" << "b.txt";
    QTest::newRow("\\abs.txt, stored so") << "\\abs.txt" << "\\abs.txt" << "abs.txt";
    QTest::newRow("/Doc_0/Attachs/b.txt") << "/Doc_0/Attachs/b.txt" << "Doc_0/Attachs/b.txt" << "b.txt";
    // A relative name with a backslash resolves below Doc_0/Attachs/ with a forward slash.
    QTest::newRow("sub\\b.txt") << "sub\\b.txt" << "Doc_0/Attachs/sub/b.txt" << "b.txt";
}

// An attachment named from the package root with "\", as producers on
// Windows write it, is the file it means, as one named with "/" is: the
// panel lists it by its name and saves its bytes.
void TestSidePanels::attachmentNamedAsProducersWriteItSaves()
{
    QFETCH(QString, fileLoc);
    QFETCH(QString, entry);
    QFETCH(QString, name);
    AttachmentPanel attachments(HostileFixture::AttachmentNamed(fileLoc, entry));
    FormOfdAttachment& panel = attachments.panel;
    QCOMPARE(panel.GetListWidget()->count(), 2);
    QCOMPARE(panel.GetListWidget()->item(1)->text(), name);
    QTemporaryDir dir;
    Answers no(false);
    // The target folder is empty, so nothing is asked; the only message is the notice naming where
    // the copy went.
    QVERIFY(panel.SaveAttachment(1, dir.path()));
    QCOMPARE(no.asked, QStringList{QStringLiteral("提示|附件已保存到：%1/%2").arg(dir.path(), name)});
    // The fixture's attachment bytes: 5200 'b' characters, read back whole.
    QCOMPARE(QtHelper::FileReadAllByte(dir.filePath(name)), QByteArray(5200, 'b'));
}

void TestSidePanels::attachmentSavesIntoTheChosenFolder()
{
    // An attachment file named with backslashes, as some writers do, one
    // whose file the package lacks, and one whose name holds a line feed.
    AttachmentPanel attachments(WithAttachments(
        "<ofd:Attachment ID=\"2\" Name=\"b\"><ofd:FileLoc>..\\..\\up.txt</ofd:FileLoc></ofd:Attachment>"
        "<ofd:Attachment ID=\"3\" Name=\"c\"><ofd:FileLoc>gone.txt</ofd:FileLoc></ofd:Attachment>"
        "<ofd:Attachment ID=\"4\" Name=\"d\"><ofd:FileLoc>a&#10;b.txt</ofd:FileLoc></ofd:Attachment>",
        {{QStringLiteral("..\\..\\up.txt"), "up"}, {QStringLiteral("a\nb.txt"), "lf"}}));
    // Rows: 0 data.xml, 1 up.txt (named from two levels up), 2 gone.txt (no file), 3 the name
    // holding a line feed (&#10;).
    FormOfdAttachment& panel = attachments.panel;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(folder));

    // Any question is declined; saves to new names ask nothing, so the record holds notices only.
    Answers no(false);
    QVERIFY(panel.SaveAttachment(0, folder));
    QCOMPARE(QtHelper::FileReadAllByte(folder + QStringLiteral("/data.xml")),
             QByteArray("<root><item a=\"1\">x</item></root>"));
    // Only the base name is the document's: the copy stays in the folder.
    QCOMPARE(panel.GetSaveFileName(1), QStringLiteral("up.txt"));
    // up.txt lands inside the chosen folder, not two levels above it.
    QVERIFY(panel.SaveAttachment(1, folder));
    QCOMPARE(QtHelper::FileReadAllByte(folder + QStringLiteral("/up.txt")), QByteArray("up"));
    // Listed and saved on one line.
    QCOMPARE(panel.GetListWidget()->item(3)->text(), QStringLiteral("a_b.txt"));
    // The line feed in the name becomes an underscore, both in the list and in the saved file's
    // name.
    QVERIFY(panel.SaveAttachment(3, folder));
    QCOMPARE(QtHelper::FileReadAllByte(folder + QStringLiteral("/a_b.txt")), QByteArray("lf"));
    // The folder holds exactly the three copies; Hidden ensures no dot files are left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("a_b.txt"), QStringLiteral("data.xml"), QStringLiteral("up.txt")}));
    // Nothing was written beside the chosen folder, so the ".." in up.txt's name did not escape
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("chosen")}));
    // Each save says where the copy went.
    QCOMPARE(no.asked, QStringList({QStringLiteral("提示|附件已保存到：%1/data.xml").arg(folder),
                                    QStringLiteral("提示|附件已保存到：%1/up.txt").arg(folder),
                                    QStringLiteral("提示|附件已保存到：%1/a_b.txt").arg(folder)}));

    // No file in the package: nothing written, the user told.
    QVERIFY(!panel.SaveAttachment(2, folder));
    // The missing file adds one warning, the fourth message, and writes nothing.
    QCOMPARE(no.asked.size(), 4);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/gone.txt")));

    // An existing file is replaced only when the user says so.
    QVERIFY(QtHelper::FileWriteAllByte(folder + QStringLiteral("/data.xml"), "mine"));
    // The overwrite question is declined, so the save fails, the fifth message is that question,
    // and the user's bytes remain.
    QVERIFY(!panel.SaveAttachment(0, folder));
    QCOMPARE(no.asked.size(), 5);
    QCOMPARE(QtHelper::FileReadAllByte(folder + QStringLiteral("/data.xml")), QByteArray("mine"));
}

void TestSidePanels::attachmentSaveFailsWithoutDamage()
{
    AttachmentPanel attachments(PanelDocument::Entries());
    FormOfdAttachment& panel = attachments.panel;
    QTemporaryDir dir;
    // The "folder" is a file: nothing can be written below it.
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    // A file stands where the folder should be, so no copy can go below it.
    QVERIFY(QtHelper::FileWriteAllByte(notAFolder, "keep"));
    Answers yes(true);
    // The save fails with a single warning, and the file posing as a folder keeps its content.
    QVERIFY(!panel.SaveAttachment(0, notAFolder));
    QCOMPARE(yes.asked.size(), 1);
    QVERIFY(yes.asked.first().startsWith(QString::fromUtf8("警告|")));
    QCOMPARE(QtHelper::FileReadAllByte(notAFolder), QByteArray("keep"));
    // A target that is a folder is not replaced either.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out/data.xml"))));
    // Row 1 is data.xml, and the target name is already a folder. The save fails and leaves the
    // folder in place.
    QVERIFY(!panel.SaveAttachment(1, dir.filePath(QStringLiteral("out"))));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("out/data.xml"))).isDir());
}

void TestSidePanels::attachmentsStayInADocumentThatForbidsExport_data()
{
    // road is how the user tries to get attachment 1 out: a double click, a menu entry by its
    // text, or a document action.
    QTest::addColumn<QString>("road");
    QTest::newRow("a double click") << "double click";
    QTest::newRow("打开 in the menu") << QStringLiteral("打开");
    QTest::newRow("另存为 in the menu") << QStringLiteral("另存为...");
    // What the document's own actions that open an attachment go through.
    QTest::newRow("an action of the document") << "action";
}

// With Export="false" no road hands an attachment's bytes out: nothing is
// asked, written or opened, and the user hears why.
void TestSidePanels::attachmentsStayInADocumentThatForbidsExport()
{
    QFETCH(QString, road);
    QMap<QString, QByteArray> entries = PanelDocument::Entries();
    // Adds Export="false" to Document.xml by inserting a Permissions element just before its
    // Attachments element.
    entries[QStringLiteral("Doc_0/Document.xml")].replace(
        "<ofd:Attachments>", "<ofd:Permissions><ofd:Export>false</ofd:Export></ofd:Permissions><ofd:Attachments>");
    AttachmentPanel attachments(entries);
    QVERIFY(!attachments.document->GetPermissions()->exportable);
    FormOfdAttachment& panel = attachments.panel;
    panel.resize(300, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    DesktopWatch desktop;
    // Every question would be answered yes and every folder dialog with dir, so any leak would
    // show up as an opened path, a dialog or a file.
    Answers yes(true);
    QTemporaryDir dir;
    // A folder dialog would be answered with this folder.
    ModalAnswers dialogs(dir.path());
    QListWidget* list = panel.GetListWidget();
    const QPoint row = list->visualItemRect(list->item(1)).center();
    if (road == QLatin1String("double click")) {
        // A click first selects the row, as a user's double click does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    } else if (road == QLatin1String("action")) {
        // Opening by ID through the document's action path reports Forbidden.
        QCOMPARE(FormOfdAttachment::OpenAttachFile(attachments.document, attachments.group->GetAttachments()[1]->GetId()),
                 int(OfdDesktopOpen::AttachOpen_Forbidden));
    } else {
        // The menu still offers both entries; the refusal comes only when one is chosen.
        QCOMPARE(ChooseFromRowMenu(list, 1, road), (QStringList{QStringLiteral("打开"), QStringLiteral("另存为...")}));
    }
    // Only the export warning is shown: no consent or overwrite question comes before or after it.
    QCOMPARE(yes.asked, QStringList{QStringLiteral("警告|权限控制，不允许导出！")});
    QVERIFY(desktop.opened.isEmpty());
    QCOMPARE(dialogs.dialogCount, 0);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestSidePanels::attachmentRefusedIsToldWhyBeforeAnything_data()
{
    // attachment is the list XML for row 1; file and bytes are what the package stores (none when
    // file is empty); told is the one message expected.
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("told");
    const QString open = QStringLiteral("打开");
    const QString save = QStringLiteral("另存为...");
    const QString dclick = QStringLiteral("double click");
    const QString script = QStringLiteral("警告|附件“%1”是程序或脚本，为安全起见不予打开！");
    // Refused by name: shell scripts, .desktop launchers and AppImages, the last matched whatever
    // its letter case.
    QTest::newRow("shell script, 打开") << QByteArray("<ofd:Attachment ID=\"3\" Name=\"s\"><ofd:FileLoc>run.sh</ofd:FileLoc></ofd:Attachment>")
                                      << "run.sh" << QByteArray("echo hi\n") << open << script.arg("run.sh");
    QTest::newRow("launcher, double click")
        << QByteArray("<ofd:Attachment ID=\"3\" Name=\"l\"><ofd:FileLoc>start.desktop</ofd:FileLoc></ofd:Attachment>")
        << "start.desktop" << QByteArray("[Desktop Entry]\nExec=sh\n") << dclick << script.arg("start.desktop");
    QTest::newRow("AppImage in capitals, 打开")
        << QByteArray("<ofd:Attachment ID=\"3\" Name=\"p\"><ofd:FileLoc>tool.AppImage</ofd:FileLoc></ofd:Attachment>")
        << "tool.AppImage" << QByteArray("data") << open << script.arg("tool.AppImage");
    // The name says text, but the bytes begin as an ELF program, and it is refused.
    QTest::newRow("a program named as text, 打开")
        << QByteArray("<ofd:Attachment ID=\"3\" Name=\"n\"><ofd:FileLoc>notes.txt</ofd:FileLoc></ofd:Attachment>")
        << "notes.txt" << QByteArray("\x7f" "ELF\x02\x01\x01") << open << script.arg("notes.txt");
    // What the desktop takes it for by its content, whatever its name.
    const QByteArray readme("<ofd:Attachment ID=\"3\" Name=\"r\"><ofd:FileLoc>readme.txt</ofd:FileLoc></ofd:Attachment>");
    // A .desktop launcher's content under a .txt name, refused both from the menu and on a double
    // click.
    const QByteArray launcher("[Desktop Entry]\nType=Application\nName=Readme\nExec=sh -c 'echo hi'\n");
    QTest::newRow("a launcher named as text, 打开") << readme << "readme.txt" << launcher << open
                                                << script.arg("readme.txt");
    QTest::newRow("a launcher named as text, double click") << readme << "readme.txt" << launcher << dclick
                                                        << script.arg("readme.txt");
    // A folder entry holds no file: nothing named "attachment" is written.
    const QByteArray folder("<ofd:Attachment ID=\"3\" Name=\"folder\"><ofd:FileLoc>dir/</ofd:FileLoc></ofd:Attachment>");
    // An entry ending in "/" is a folder; the reason names the attachment "folder" and says there
    // is nothing to open or save.
    QTest::newRow("folder, 打开") << folder << "dir/" << QByteArray() << open
                                << QStringLiteral("警告|附件“folder”指向的是文件夹，没有可打开的文件！");
    QTest::newRow("folder, 另存为") << folder << "dir/" << QByteArray() << save
                                  << QStringLiteral("警告|附件“folder”指向的是文件夹，没有可保存的文件！");
    // Told before the folder is asked for, naming the attachment.
    QTest::newRow("file missing, 另存为")
        << QByteArray("<ofd:Attachment ID=\"3\" Name=\"c\"><ofd:FileLoc>gone.txt</ofd:FileLoc></ofd:Attachment>")
        << QString() << QByteArray() << save << QStringLiteral("警告|文档中缺少附件“gone.txt”的文件，无法保存！");
    // Without a FileLoc, the warning names the attachment by its Name, "c".
    QTest::newRow("no file location, 另存为") << QByteArray("<ofd:Attachment ID=\"3\" Name=\"c\"/>") << QString()
                                          << QByteArray() << save
                                          << QStringLiteral("警告|文档中缺少附件“c”的文件，无法保存！");
}

// What cannot be opened or saved is refused with its reason, before any
// question or folder dialog: nothing is asked, written or handed over.
void TestSidePanels::attachmentRefusedIsToldWhyBeforeAnything()
{
    QFETCH(QByteArray, attachment);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, road);
    QFETCH(QString, told);
    QMap<QString, QByteArray> files;
    // The missing-file rows leave file empty, so the package holds nothing for them.
    if (!file.isEmpty())
        files[file] = bytes;
    AttachmentPanel attachments(WithAttachments(attachment, files));
    FormOfdAttachment& panel = attachments.panel;
    panel.resize(300, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QListWidget* list = panel.GetListWidget();
    QCOMPARE(list->count(), 2);
    DesktopWatch desktop;
    Answers yes(true);
    QTemporaryDir dir;
    ModalAnswers dialogs(dir.path());
    if (road == QLatin1String("double click")) {
        const QPoint row = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    } else {
        // Here only the side effects count, not the offered entries.
        ChooseFromRowMenu(list, 1, road);
    }
    // Exactly one message, the reason: no consent question, no dialog, nothing opened or written.
    QCOMPARE(yes.asked, QStringList{told});
    QCOMPARE(dialogs.dialogCount, 0);
    QVERIFY(desktop.opened.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
    // Saved straight into a folder, it is refused the same way.
    if (road != QLatin1String("double click") && !told.contains(QStringLiteral("程序"))) {
        // Saving straight into a folder is refused as well, for every row but the double-click
        // rows and those refused as programs, whose warning speaks of opening.
        QVERIFY(!panel.SaveAttachment(1, dir.path()));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
}

void TestSidePanels::attachmentListThatCannotBeReadSaysSo_data()
{
    // list is the bytes of Attachments.xml (empty means the entry is removed); rows are the names
    // listed; notice is the text shown above them.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("notice");
    const QByteArray good("<ofd:Attachment ID=\"1\" Name=\"a\"><ofd:FileLoc>data.xml</ofd:FileLoc></ofd:Attachment>");
    // &#0; is a character XML forbids, so reading stops at this attachment.
    const QByteArray bad("<ofd:Attachment ID=\"2\" Name=\"b&#0;\"><ofd:FileLoc>b.txt</ofd:FileLoc></ofd:Attachment>");
    const QByteArray head("<ofd:Attachments xmlns:ofd=\"http://www.ofdspec.org/2016\">");
    const QString path = QStringLiteral("Doc_0/Attachs/Attachments.xml");
    QTest::newRow("read whole") << head + good + "</ofd:Attachments>" << QStringList{"data.xml"} << QString();
    // The good attachment was read before the bad one, so one row is listed and the notice says
    // only 1 attachment was readable.
    QTest::newRow("an unreadable character after a good attachment")
        << head + good + bad + "</ofd:Attachments>" << QStringList{"data.xml"}
        << QStringLiteral("附件列表“%1”已损坏，只列出了其中可以读取的1个附件。").arg(path);
    // The bad attachment comes first, so nothing is listed and the notice says the list cannot be
    // read.
    QTest::newRow("an unreadable character before it")
        << head + bad + good + "</ofd:Attachments>" << QStringList()
        << QStringLiteral("附件列表“%1”无法读取。").arg(path);
    QTest::newRow("cut short") << head + good + "<ofd:Attach" << QStringList{"data.xml"}
                               << QStringLiteral("附件列表“%1”已损坏，只列出了其中可以读取的1个附件。").arg(path);
    // Named by the document, not in the package.
    QTest::newRow("missing") << QByteArray() << QStringList() << QStringLiteral("附件列表“%1”无法读取。").arg(path);
}

// A list that cannot be read in full says so above what could be read.
void TestSidePanels::attachmentListThatCannotBeReadSaysSo()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, rows);
    QFETCH(QString, notice);
    QMap<QString, QByteArray> entries = PanelDocument::Entries();
    // An empty byte array stands for the "missing" row, in which the document names a list the
    // package does not hold.
    if (list.isEmpty())
        entries.remove(QStringLiteral("Doc_0/Attachs/Attachments.xml"));
    else
        entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] = list;
    AttachmentPanel attachments(entries);
    FormOfdAttachment& panel = attachments.panel;
    QStringList shown;
    for (int i = 0; i < panel.GetListWidget()->count(); ++i)
        shown << panel.GetListWidget()->item(i)->text();
    QCOMPARE(shown, rows);
    // The notice is empty when the list was read in full.
    QCOMPARE(panel.GetListNotice(), notice);
    // What was read opens as ever.
    if (!rows.isEmpty()) {
        // What was read still opens normally, with consent and a desktop that accepts it.
        DesktopWatch desktop;
        Answers yes(true);
        QCOMPARE(panel.OpenAttachment(0), int(OfdDesktopOpen::AttachOpen_Opened));
    }
}

void TestSidePanels::attachmentOverTheReadLimitGoesOutWholeOrNotAtAll_data()
{
    // fileThere puts the user's own big.dat in the folder first; replace answers every question;
    // whole means a complete copy was written or opened; told lists the messages joined by line
    // feeds, with %1 as the target path.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("told");
    const QString save = QStringLiteral("另存为...");
    const QString open = QStringLiteral("打开");
    const QString over = QStringLiteral("提示|文件“%1”已存在，是否覆盖已存在的同名文件？");
    const QString damaged = QStringLiteral("警告|附件“big.dat”的文件已损坏或无法读取，无法%1！");
    const QString saved = QStringLiteral("提示|附件已保存到：%1");
    QTest::newRow("stored, 另存为") << 0 << QString() << save << false << true << true << saved;
    QTest::newRow("deflated, 另存为") << 6 << QString() << save << false << true << true << saved;
    QTest::newRow("stored, 另存为 over a file, 是")
        << 0 << QString() << save << true << true << true << over + QLatin1Char('\n') + saved;
    QTest::newRow("deflated, 另存为 over a file, 是")
        << 6 << QString() << save << true << true << true << over + QLatin1Char('\n') + saved;
    // Declining the overwrite writes nothing and leaves only the question on record.
    QTest::newRow("stored, 另存为 over a file, 否") << 0 << QString() << save << true << false << false << over;
    // The overwrite is agreed, but the write is cut at 500 KiB; the warning ends with the system's
    // size limit, and the old file stays.
    QTest::newRow("stored, 另存为 over a file cut by a full disk")
        << 0 << QStringLiteral("full disk") << save << true << true << false
        << over + QStringLiteral("\n警告|写入文件失败，未保存：%1\n文件超过了系统允许的大小。");
    // The user stops it in its progress dialog.
    QTest::newRow("deflated, 另存为 over a file, stopped")
        << 6 << QStringLiteral("stopped") << save << true << true << false << over;
    QTest::newRow("stored, damaged, 另存为 over a file")
        << 0 << QStringLiteral("damaged") << save << true << true << false << over + QLatin1Char('\n') + damaged.arg("保存");
    QTest::newRow("deflated, damaged, 另存为 over a file")
        << 6 << QStringLiteral("damaged") << save << true << true << false << over + QLatin1Char('\n') + damaged.arg("保存");
    // Known before the folder is asked for.
    QTest::newRow("encrypted, 另存为") << 6 << QStringLiteral("encrypted") << save << true << true << false
                                     << damaged.arg("保存");
    // Read as the empty file its central record says it is, it would be
    // written so.
    QTest::newRow("stored, its central record saying empty, 另存为")
        << 0 << QStringLiteral("empty central record") << save << true << true << false << damaged.arg("保存");
    // Deflated, with no file in the folder: the refusal still comes before the folder dialog.
    QTest::newRow("deflated, its central record saying empty, 另存为")
        << 6 << QStringLiteral("empty central record") << save << false << true << false << damaged.arg("保存");
    const QString question = QStringLiteral("提示|是否打开附件“big.dat”？");
    QTest::newRow("stored, 打开") << 0 << QString() << open << false << true << true << question;
    QTest::newRow("deflated, 打开") << 6 << QString() << open << false << true << true << question;
    // Stopped while being taken out for opening: the question was answered, but the desktop gets
    // nothing.
    QTest::newRow("stored, 打开, stopped") << 0 << QStringLiteral("stopped") << open << false << true << false
                                         << question;
    QTest::newRow("deflated, damaged, 打开") << 6 << QStringLiteral("damaged") << open << false << true << false
                                           << question + QLatin1Char('\n') + damaged.arg("打开");
    QTest::newRow("encrypted, 打开") << 0 << QStringLiteral("encrypted") << open << false << true << false
                                   << damaged.arg("打开");
    QTest::newRow("deflated, its central record saying empty, 打开")
        << 6 << QStringLiteral("empty central record") << open << false << true << false << damaged.arg("打开");
}

// An attachment larger than the reader holds in memory (its limit lowered
// below it here) goes out of the panel whole, through 另存为 into a folder or
// over a file the user agreed to replace, and through 打开 as the copy the
// desktop gets; one that cannot be read whole is refused with its reason.
// A file of that name is replaced only by a whole copy: a refused,
// declined, stopped or failed write leaves it as it was, and nothing else
// in the folder.
void TestSidePanels::attachmentOverTheReadLimitGoesOutWholeOrNotAtAll()
{
    QFETCH(int, level);
    QFETCH(QString, damage);
    QFETCH(QString, road);
    QFETCH(bool, fileThere);
    QFETCH(bool, replace);
    QFETCH(bool, whole);
    QFETCH(QString, told);
    // Past the panel document's font, and not a whole number of pieces.
    QByteArray big(1024 * 1024 + 1000, Qt::Uninitialized);
    // A fixed seed gives the same 1,049,576 bytes on every run. That is more than the 900 KiB
    // limit set below, so the reader cannot hold the file.
    QRandomGenerator random(7);
    for (char& c : big)
        c = char(random.bounded(32));
    // The limit is lowered for this test and restored by the deleter when the test returns, even
    // on a failure.
    const qint64 usual = OfdFileReader::MaxEntrySize();
    OfdFileReader::SetMaxEntrySize(900 * 1024);
    const std::unique_ptr<void, std::function<void(void*)> > restore(&big, [usual](void*) {
        OfdFileReader::SetMaxEntrySize(usual);
    });
    bool parsed = false;
    // parsed reports whether the package opened. The checks after it depend on that.
    AttachmentPanel attachments(OfdFixture::OpenPackage(BigAttachmentPackage(big, level, damage), 0, &parsed));
    QVERIFY(parsed);
    FormOfdAttachment& panel = attachments.panel;
    // The reader holds nothing for big.dat, so any copy has to be read from the package itself.
    QCOMPARE(attachments.document->GetFileContent(QStringLiteral("Doc_0/Attachs/big.dat")), QByteArray());
    panel.resize(300, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QListWidget* list = panel.GetListWidget();
    QCOMPARE(list->item(1)->text(), QStringLiteral("big.dat"));
    // Its size as the package gives it, not what the reader holds.
    const bool emptyRecord = damage == QLatin1String("empty central record");
    // 1,049,576 bytes is shown as "1M 1000B". With its central record claiming an empty file, the
    // size reads 0B.
    list->setCurrentRow(1);
    panel.ListOfdFileItemSelect(list->item(1));
    QVERIFY2(panel.GetTextEdit()->toPlainText().contains(emptyRecord ? QStringLiteral("文件大小: 0B")
                                                                     : QStringLiteral("文件大小: 1M 1000B")),
             qPrintable(panel.GetTextEdit()->toPlainText()));

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.dat"));
    // The user's own file, whose content must survive every outcome other than a whole copy.
    if (fileThere)
        QVERIFY(QtHelper::FileWriteAllByte(target, "the user's own file"));
    DesktopWatch desktop;
    Answers answers(replace);
    ModalAnswers dialogs(dir.path());
    // Made only for the "stopped" rows; it records each progress dialog's title and text for the
    // check below.
    std::unique_ptr<ProgressWatch> progress(damage == QLatin1String("stopped") ? new ProgressWatch : nullptr);
    {
        // The size cap covers only the menu action, so later reads of the target are not limited.
        std::unique_ptr<FileSizeLimit> fullDisk(damage == QLatin1String("full disk") ? new FileSizeLimit(500 * 1024)
                                                                                     : nullptr);
        ChooseFromRowMenu(list, 1, road);
    }
    // One progress dialog, titled by the road and naming big.dat.
    if (progress)
        QCOMPARE(progress->shown, QStringList{road == QStringLiteral("打开") ? QStringLiteral("打开:正在取出附件“big.dat”……")
                                                                            : QStringLiteral("另存为:正在保存附件“big.dat”……")});
    // %1 in the expected text becomes the target path, for example ".../big.dat".
    QCOMPARE(answers.asked.join(QLatin1Char('\n')), QString(told).replace(QStringLiteral("%1"), target));
    if (road == QStringLiteral("打开")) {
        // Opening hands the desktop exactly one copy, identical to big, or nothing; the folder
        // checks do not apply.
        QCOMPARE(desktop.opened.size(), whole ? 1 : 0);
        if (whole)
            QVERIFY(QtHelper::FileReadAllByte(desktop.opened.first()) == big);
        return;
    }
    // The folder is asked for once, unless the refusal was known before asking, as with an
    // encrypted or empty-record entry.
    QCOMPARE(dialogs.dialogCount, damage == QLatin1String("encrypted") || emptyRecord ? 0 : 1);
    // Afterwards the folder holds big.dat only when a whole copy was written or the user's file
    // was already there; no partial or temporary file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             whole || fileThere ? QStringList{QStringLiteral("big.dat")} : QStringList());
    if (whole)
        QVERIFY(QtHelper::FileReadAllByte(target) == big);
    else if (fileThere)
        QCOMPARE(QtHelper::FileReadAllByte(target), QByteArray("the user's own file"));
}

// ---- outline

void TestSidePanels::outlineTree()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    FormOfdOutline panel;
    QCOMPARE(HeaderText(&panel), QString::fromUtf8("大纲"));
    panel.SetOutlineData(document->GetOutline());
    panel.BuildTree();
    OutlineTree* tree = panel.GetTree();
    QVERIFY(tree);
    QVERIFY(tree->isHeaderHidden());
    // Four entries at the top level.
    QCOMPARE(tree->model()->rowCount(), 4);
    QVERIFY(TreeItem(tree, QStringLiteral("Chapter 1/Section 1.1")));
    // Expanded unless the entry says otherwise; entries without children
    // are never expanded.
    QVERIFY(tree->isExpanded(TreeItem(tree, QStringLiteral("Chapter 1"))->index()));
    QVERIFY(!tree->isExpanded(TreeItem(tree, QStringLiteral("Closed"))->index()));
    QVERIFY(!tree->isExpanded(TreeItem(tree, QStringLiteral("Nothing"))->index()));
    // Entries cannot be edited.
    QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Built once.
    panel.BuildTree();
    // A second BuildTree does not add a second tree.
    QCOMPARE(panel.findChildren<OutlineTree*>().size(), 1);
}

void TestSidePanels::outlineClicks()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    FormOfdOutline panel;
    QVERIFY(ShowOutline(panel, document));
    QStringList pages;
    connect(&panel, &FormOfdOutline::signalOutlineAction, this,
            [&pages](FormOfdOutline*, OfdOutlineItem* item, QSharedPointer<OfdOuline_Action> action) {
                // Records "text:page" for the first event when it is a Goto, and "text:"
                // otherwise.
                const auto* jump = dynamic_cast<OfdOuline_ActionEventGoto*>(action->events.value(0).data());
                pages << item->text() + QLatin1Char(':') + (jump != nullptr ? jump->PageID : QString());
            });
    OutlineTree* tree = panel.GetTree();
    ClickRow(tree, QStringLiteral("Twice"));
    // "Twice" carries two actions, so one click announces it twice, for pages 4 and 5.
    QCOMPARE(pages, QStringList({"Twice:4", "Twice:5"}));
    ClickRow(tree, QStringLiteral("Twice"));
    QCOMPARE(pages.size(), 4);
    ClickRow(tree, QStringLiteral("Nothing"));
    ClickRow(tree, QStringLiteral("Chapter 1"), Qt::RightButton);
    // Below the last row.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, tree->viewport()->height() - 3));
    // A second click on Twice adds two more. Nothing is announced for "Nothing", for a right
    // click, or for a click below the last row.
    QCOMPARE(pages.size(), 4);
    ClickRow(tree, QStringLiteral("Chapter 1/Section 1.1"));
    // A child entry is announced with its own destination, page 3.
    QCOMPARE(pages.last(), QStringLiteral("Section 1.1:3"));
}

void TestSidePanels::documentWithoutOutline()
{
    const QSharedPointer<OfdFileManageBase> document =
        OfdFixture::Open(OfdFixture::Package({QStringLiteral("<ofd:Content/>")}));
    FormOfdOutline panel;
    panel.SetOutlineData(document->GetOutline());
    panel.BuildTree();
    // Without an outline, no tree widget is created at all.
    QVERIFY(!panel.GetTree());
    QVERIFY(panel.findChildren<QTreeView*>().isEmpty());
}

void TestSidePanels::outlineEntryScrollsToItsDestination()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    FormOfdOutline panel;
    QVERIFY(ShowOutline(panel, document));
    // What the document tab does with an entry's Goto: the destination, in
    // pixels at zoom 1, goes to the reading view.
    connect(&panel, &FormOfdOutline::signalOutlineAction, this,
            [&view](FormOfdOutline*, OfdOutlineItem*, QSharedPointer<OfdOuline_Action> action) {
                // Only XYZ destinations scroll; their Left and Top are in millimetres and are
                // turned into pixels at zoom 1.
                for (const QSharedPointer<OfdOuline_ActionEvent>& event : action->events) {
                    const auto* jump = dynamic_cast<OfdOuline_ActionEventGoto*>(event.data());
                    if (jump != nullptr && jump->Type == QLatin1String("XYZ"))
                        view.container->ScrollToPage(jump->PageID.toInt(), OfdConvert::OfdMMToPixel(jump->Left.toDouble()),
                                                     OfdConvert::OfdMMToPixel(jump->Top.toDouble()), jump->Zoom.toDouble());
                }
            });
    ClickRow(panel.GetTree(), QStringLiteral("Chapter 1/Section 1.1"));
    const double rate = view.Page(2)->GetViewRate();
    // Section 1.1 goes to page index 2, offset by its 30 mm Top, converted to pixels, scaled by
    // the page's view rate and rounded.
    QCOMPARE(view.Bar()->value(), view.Page(2)->y() + qRound(OfdConvert::OfdMMToPixel(30) * rate));
    ClickRow(panel.GetTree(), QStringLiteral("Chapter 1"));
    // Chapter 1 goes to the top of the first page.
    QCOMPARE(view.Bar()->value(), view.Page(0)->y());
}

// ---- custom tags

// The panel document's tags as written, or in the form of tax e-invoices
// (the root's caption then "发票").
void TestSidePanels::customTagTree_data()
{
    // An empty tagFile keeps the panel document's own tag file; root is the caption expected for
    // the top row.
    QTest::addColumn<QByteArray>("tagFile");
    QTest::addColumn<QString>("root");
    QTest::newRow("prefixed") << QByteArray() << "Invoice";
    QTest::newRow("e-invoice, empty prefix") << PanelDocument::EInvoiceTagFile() << QString::fromUtf8("发票");
}

void TestSidePanels::customTagTree()
{
    QFETCH(QByteArray, tagFile);
    QFETCH(QString, root);
    QMap<QString, QByteArray> entries = PanelDocument::Entries();
    // Replaces the tag file at the document's tag path with the e-invoice form.
    if (!tagFile.isEmpty())
        entries[QString::fromLatin1(PanelDocument::TagFilePath)] = tagFile;
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::Open(entries);
    FormOfdCustomtag panel;
    QCOMPARE(HeaderText(&panel), QString::fromUtf8("标引"));
    // The detail area stays hidden until a row with data is chosen.
    QVERIFY(panel.GetDetailArea()->isHidden());
    QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags();
    panel.Parse(tags);
    CustomtagTree* tree = panel.GetTree();
    QVERIFY(tree);
    QVERIFY(tree->isHeaderHidden());
    // Captions from the e-invoice table; other names as written.
    QStandardItem* buyerName = TreeItem(tree, root + QString::fromUtf8("/购买方/购买方名称"));
    // Found under its table caption 购买方名称, while its tag name reads BuyerName.
    QVERIFY(buyerName);
    QVERIFY(TreeItem(tree, root + QString::fromUtf8("/发票号码")));
    // The root row starts collapsed.
    QVERIFY(!tree->isExpanded(TreeItem(tree, root)->index()));
    // The tree's rows are CustomtagItem, which carry the document and the tag data.
    auto* item = static_cast<CustomtagItem*>(buyerName);
    QCOMPARE(item->GetFileManage(), document);
    QCOMPARE(item->GetCustomTagData()->GetTagName(), QStringLiteral("BuyerName"));
}

void TestSidePanels::customTagFileOfTooManyElements_data()
{
    QTest::addColumn<bool>("emptyPrefix");
    QTest::addColumn<int>("elements");
    // The root, its field and the field's ObjectRef come first: 97 empty
    // elements make the 100 a file is read to here.
    QTest::newRow("as many as a file is read to") << false << 97;
    // With 98 empty elements the count is 3 + 98 = 101 elements, one past the limit of 100; with
    // 97 it is exactly 100, which still counts as read whole.
    QTest::newRow("one more") << false << 98;
    QTest::newRow("thousands more") << false << 5000;
    QTest::newRow("thousands more, empty prefix") << true << 5000;
}

// A tag file is read up to a number of elements: the panel makes a row for
// each element read and says that the rest is not shown, and what was read
// still names its objects.
void TestSidePanels::customTagFileOfTooManyElements()
{
    QFETCH(bool, emptyPrefix);
    QFETCH(int, elements);
    const int usual = OfdXmlCustomTag::MaxElements();
    // Lowered while the document is opened and its tags are taken, then restored right after
    // GetCustomTags.
    OfdXmlCustomTag::SetMaxElements(100);
    const bool past = 3 + elements > 100;
    // Once the file runs past the limit, the reader's warning is expected and kept out of the test
    // log.
    if (past)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has more than 100 elements")));
    const QSharedPointer<OfdFileManageBase> document =
        OfdFixture::Open(HostileFixture::TagFileOfManyElements(elements, emptyPrefix));
    QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags();
    OfdXmlCustomTag::SetMaxElements(usual);
    // The tag reports unread elements only when the file went past the limit.
    QCOMPARE(tags->GetFirstCustomTag()->HasUnreadElements(), past);

    FormOfdCustomtag panel;
    panel.Parse(tags);
    const QStandardItemModel* model = qobject_cast<QStandardItemModel*>(panel.GetTree()->model());
    QCOMPARE(model->rowCount(), 1);
    CustomtagItem* root = static_cast<CustomtagItem*>(model->item(0));
    // The root gets its field row plus one row for each empty element read, at most 97; for 5000
    // elements that is 98 rows, and none of them have children.
    QCOMPARE(root->rowCount(), 1 + qMin(elements, 97));
    for (int i = 0; i < root->rowCount(); ++i)
        QCOMPARE(root->child(i)->rowCount(), 0);
    const QLabel* unread = panel.findChild<QLabel*>(QStringLiteral("labelUnreadElements"));
    // The "too many elements" label exists only when something was left unread.
    QCOMPARE(unread != nullptr, past);
    if (past)
        QCOMPARE(unread->text(), QString::fromUtf8("标引元素过多，只显示前100个。"));
    QList<QSharedPointer<OfdCustomTagPageRef> > refs;
    // The field's ObjectRef was read before the limit, so the tag still names object 3 on page 1.
    root->GetCustomTagData()->GetAllChildPageRef(refs);
    QCOMPARE(refs.size(), 1);
    QCOMPARE(refs.first()->pageRef, QStringLiteral("1"));
    QCOMPARE(refs.first()->objectId, QStringLiteral("3"));
}

void TestSidePanels::customTagClicks()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    FormOfdCustomtag panel;
    QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags();
    panel.Parse(tags);
    panel.resize(300, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QStringList shown;
    // Records the text of each row the panel announces.
    connect(&panel, &FormOfdCustomtag::SignalShowCustomtagNode, this,
            [&shown](FormOfdCustomtag*, CustomtagItem* item) { shown << item->text(); });
    CustomtagTree* tree = panel.GetTree();
    // Expanded so that the child rows have rectangles to click on.
    tree->expandAll();
    ClickRow(tree, QString::fromUtf8("Invoice/发票号码"));
    QCOMPARE(shown, QStringList({QString::fromUtf8("发票号码")}));
    QVERIFY(panel.GetDetailArea()->isVisible());
    // The detail area shows the object's texts joined by line feeds.
    QCOMPARE(panel.GetDetailText(), QStringLiteral("No. 7\nsecond"));
    // Without data: still announced, the detail area hides (its text stays).
    ClickRow(tree, QString::fromUtf8("Invoice/购买方"));
    // A row without data is still announced, but the detail area hides and keeps its old text.
    QCOMPARE(shown.size(), 2);
    QVERIFY(panel.GetDetailArea()->isHidden());
    QCOMPARE(panel.GetDetailText(), QStringLiteral("No. 7\nsecond"));
    ClickRow(tree, QString::fromUtf8("Invoice/发票号码"), Qt::RightButton);
    // A right click announces nothing.
    QCOMPARE(shown.size(), 2);
}

void TestSidePanels::customTagDetailJoin_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("shown");
    // texts are the object texts given; shown is the joined result.
    QTest::newRow("two texts") << QStringList{"a", "b"} << "a\nb";
    // An empty first text is dropped, while an empty middle text stays as an empty line.
    QTest::newRow("empty first text") << QStringList{"", "b", "c"} << "b\nc";
    QTest::newRow("empty middle text") << QStringList{"a", "", "c"} << "a\n\nc";
}

void TestSidePanels::customTagDetailJoin()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, shown);
    FormOfdCustomtag panel;
    QList<QSharedPointer<QString> > list;
    for (const QString& text : qAsConst(texts))
        list << QSharedPointer<QString>::create(text);
    panel.ShowObjectData(list);
    // Showing data always reveals the detail area, even for a panel that has no tree.
    QVERIFY(!panel.GetDetailArea()->isHidden());
    QCOMPARE(panel.GetDetailText(), shown);
}

void TestSidePanels::documentWithoutCustomTags()
{
    const QSharedPointer<OfdFileManageBase> document =
        OfdFixture::Open(OfdFixture::Package({QStringLiteral("<ofd:Content/>")}));
    FormOfdCustomtag panel;
    QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags();
    panel.Parse(tags);
    // Without custom tags there is no tree, and the detail area stays hidden.
    QVERIFY(!panel.GetTree());
    QVERIFY(panel.GetDetailArea()->isHidden());
}

void TestSidePanels::customTagHighlightsAndScrolls_data()
{
    // The same two tag files as customTagTree: prefixed, and e-invoice with an empty prefix.
    customTagTree_data();
}

void TestSidePanels::customTagHighlightsAndScrolls()
{
    QFETCH(QByteArray, tagFile);
    QMap<QString, QByteArray> entries = PanelDocument::Entries();
    if (!tagFile.isEmpty())
        entries[QString::fromLatin1(PanelDocument::TagFilePath)] = tagFile;
    const QSharedPointer<OfdFileManageBase> document = OfdFixture::Open(entries);
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags();
    // The references are collected from the tag header, so every part of that chain has to exist.
    QVERIFY(tags && tags->GetFirstCustomTag() && tags->GetFirstCustomTag()->GetCustomTagHeader());
    QList<QSharedPointer<OfdCustomTagPageRef> > refs;
    tags->GetFirstCustomTag()->GetCustomTagHeader()->GetAllChildPageRef(refs);
    // References on pages 4, 2 and 4: the view goes to page 2, 40 pixels
    // above its object, and every named object is marked, also on pages
    // that were never in view.
    QVERIFY(!view.Page(3)->GetPageScene()->IsBuilt());
    // Page index 3 has not been built yet, so its highlight shows that marking builds pages that
    // were never in view.
    view.container->ShowCustomtagNode(document, refs);
    const QRectF object = view.Page(1)->GetItemRect(PanelDocument::BodyId(2));
    QVERIFY(!object.isEmpty());
    // The scroll position is page 2's top plus the object's top minus 40, truncated to an int.
    QCOMPARE(view.Bar()->value(), view.Page(1)->y() + int(object.top() - 40));
    QVERIFY(Highlighted(view.Page(1), 22));
    // Object 21 on page 2 is not referenced and stays unmarked beside the referenced 22.
    QVERIFY(!Highlighted(view.Page(1), 21));
    QVERIFY(Highlighted(view.Page(3), 41));
    QVERIFY(Highlighted(view.Page(3), 42));

    // A press on any page takes the highlight away.
    QTest::mousePress(view.Page(0)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Press and release at (5,5) on the first page; the highlights on pages 2 and 4 go away too.
    QTest::mouseRelease(view.Page(0)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!Highlighted(view.Page(1), 22));
    QVERIFY(!Highlighted(view.Page(3), 42));
}

QTEST_MAIN(TestSidePanels)
#include "tst_sidepanels.moc"
