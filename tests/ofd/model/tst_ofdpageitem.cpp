/*
 * Qt Test cases for how OFD page objects are parsed from page XML and how their actions behave,
 * including the link checks that decide whether a URI may open. Most cases build a one-page
 * package from a content fragment and the shared resources in kDrawParams, open it, parse the
 * whole page and inspect the resulting items. The caller keeps the opened document in an out
 * parameter, because items reach the document, its colour spaces and its media only while it is
 * alive. Action cases replace the view with RecordingCallback and compare the strings it logs.
 * Link cases judge addresses against a temporary tree of files made by LinkFiles.
 */
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdactioncallback.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdcolorpattern.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdtypetextcode.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/xmlnode.h"
#include "support/ofdfixture.h"

#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Resources shared by every parsed page: draw parameter 3 sets every stroke field, 4 has a
// LineWidth that is present but empty, colour space 6 is GRAY, and multimedia 9 names img.png.
const QString kDrawParams = QStringLiteral(
    "<ofd:DrawParams>"
    "<ofd:DrawParam ID=\"3\" LineWidth=\"1\" Join=\"Round\" DashPattern=\"4 2\">"
    "<ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor Value=\"0 0 255\"/></ofd:DrawParam>"
    "<ofd:DrawParam ID=\"4\" LineWidth=\"\"/>"
    // Chains through "Relative": 11 -> 10 -> 3; 12 and 13 name each other;
    // 14 names a parent that does not exist.
    "<ofd:DrawParam ID=\"10\" Relative=\"3\"><ofd:FillColor Value=\"0 255 0\"/></ofd:DrawParam>"
    "<ofd:DrawParam ID=\"11\" Relative=\"10\" LineWidth=\"0.5\"/>"
    "<ofd:DrawParam ID=\"12\" Relative=\"13\" LineWidth=\"2\"/>"
    "<ofd:DrawParam ID=\"13\" Relative=\"12\" Join=\"Bevel\" LineWidth=\"3\"/>"
    "<ofd:DrawParam ID=\"14\" Relative=\"99\" Join=\"Bevel\"/>"
    "</ofd:DrawParams>"
    "<ofd:ColorSpaces><ofd:ColorSpace ID=\"6\" Type=\"GRAY\"/></ofd:ColorSpaces>"
    "<ofd:MultiMedias><ofd:MultiMedia ID=\"9\" Type=\"Image\"><ofd:MediaFile>img.png</ofd:MediaFile>"
    "</ofd:MultiMedia></ofd:MultiMedias>");

// The objects of a one-layer page; the layer may name a draw parameter.
QList<QSharedPointer<OfdPageItem> > parse(QSharedPointer<OfdFileManage>& document,
                                          const QString& objects,
                                          const QString& layerAttrs = QString())
{
    // The layer gets ID 1 and takes any extra attributes, such as DrawParam, before the objects
    // are placed inside it.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Content><ofd:Layer ID=\"1\" %1>%2</ofd:Layer></ofd:Content>")
             .arg(layerAttrs, objects)},
        kDrawParams);
    // The bytes for the file that multimedia 9 names, so the image test can compare the data it
    // loads against "PNGDATA".
    entries[QStringLiteral("Doc_0/Res/img.png")] = "PNGDATA";
    // The document goes out through the reference parameter so the caller holds it; once it is
    // released, items no longer find its colour spaces or media.
    document = OfdFixture::Open(entries);
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    // Objects exist only after the full page is parsed; before that the item list of the page's
    // manager is not filled.
    page->ParseFullPage();
    return page->GetPageItemManage()->items;
}

QSharedPointer<OfdPageItem> parseOne(QSharedPointer<OfdFileManage>& document, const QString& object,
                                     const QString& layerAttrs = QString())
{
    const QList<QSharedPointer<OfdPageItem> > items = parse(document, object, layerAttrs);
    // An empty fragment, or one that yields no object, gives a null pointer rather than an
    // out-of-range access.
    return items.isEmpty() ? QSharedPointer<OfdPageItem>() : items.first();
}

// Records what actions ask of the view.
class RecordingCallback : public OfdActionCallback
{
public:
    void ScrollToPage(int pageId, double left, double top, double zoom) override
    {
        // One line per request, with numbers printed by QString::arg, so a test can compare the
        // whole log in call order.
        calls << QStringLiteral("scroll %1 %2 %3 %4").arg(pageId).arg(left).arg(top).arg(zoom);
    }
    void OpenAttachFile(int attachId, bool newWindow) override
    {
        calls << QStringLiteral("attach %1 %2").arg(attachId).arg(newWindow);
    }
    // Logs the question, then runs whileAsking before answering, so a test can change the linked
    // file while the user is being asked.
    bool ConfirmOpenUri(const QString& question) override
    {
        calls << QStringLiteral("confirm ") + question;
        if (whileAsking)
            whileAsking();
        // The answer comes from the confirm field, which is false unless the test sets it.
        return confirm;
    }
    void RefuseOpenUri(const QString& text) override { calls << QStringLiteral("refuse ") + text; }
    // Relative links are resolved against this folder; left empty, the action has no folder to
    // resolve them in.
    QString LinkFolder() const override { return folder; }

    QStringList calls;
    bool confirm = false;
    QString folder;
    // Runs inside ConfirmOpenUri, between the question and the answer.
    std::function<void()> whileAsking;
};

// Files links lead to: a document, programs that say so only by what they
// are, one that says so by its name, a folder.
struct LinkFiles
{
    // Each file tests one way of telling a program from a document: report.pdf has a PDF header,
    // notes.txt is a shell script by its first line, photo.png starts with an ELF header, readme
    // is a desktop launcher, tool.txt is text with the owner's execute bit, setup.sh has a
    // script's name, and link.pdf is a symbolic link to /bin/sh.
    LinkFiles()
    {
        const QString root = dir.path();
        // docs/sub gives the folder case a path that exists but is not a file.
        QDir().mkpath(root + QStringLiteral("/docs/sub"));
        write(QStringLiteral("docs/report.pdf"), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        write(QStringLiteral("docs/notes.txt"), "#!/bin/sh\necho hello\n");
        write(QStringLiteral("docs/photo.png"), QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0'));
        write(QStringLiteral("docs/readme"), "[Desktop Entry]\nType=Application\nName=Readme\nExec=xterm\n");
        write(QStringLiteral("docs/tool.txt"), "just text\n");
        QFile::setPermissions(path(QStringLiteral("docs/tool.txt")),
                              QFile::permissions(path(QStringLiteral("docs/tool.txt"))) | QFileDevice::ExeOwner);
        write(QStringLiteral("docs/setup.sh"), "echo hello\n");
        QFile::link(QStringLiteral("/bin/sh"), path(QStringLiteral("docs/link.pdf")));
    }
    // Links resolved, as the judgement names files.
    QString path(const QString& name) const
    {
        // The temporary root itself may sit behind a symbolic link, so the canonical path is used
        // for expected values that are compared with the judge's resolved paths. An empty name
        // gives the root itself, which linkTargets uses to fill in "<dir>".
        const QString root = QDir(dir.path()).canonicalPath();
        return name.isEmpty() ? root : root + QLatin1Char('/') + name;
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        // The path is built from the canonical root, so the file lands in the same tree that the
        // judge resolves.
        QFile file(path(name));
        // On failure QVERIFY returns from write only, and the test function that called it is
        // marked failed.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // Removed with all its files when the LinkFiles object is destroyed, so each data row of
    // linkTargets starts from a fresh tree.
    QTemporaryDir dir;
};

// Wraps the action XML in a path object with a 1 by 1 boundary, the only object on the page, and
// returns that object.
QSharedPointer<OfdPageItem> objectWithActions(QSharedPointer<OfdFileManage>& document,
                                              const QString& actions)
{
    return parseOne(document, QStringLiteral("<ofd:PathObject ID=\"1\" Boundary=\"0 0 1 1\">"
                                             "<ofd:Actions>%1</ofd:Actions></ofd:PathObject>")
                                  .arg(actions));
}

QSharedPointer<OfdActionEventInfo> click()
{
    // A click event; ParseEvent maps a missing or unknown Event attribute to the same code.
    return QSharedPointer<OfdActionEventInfo>::create(OfdActionEventInfo::Event_Click);
}

} // namespace

class TestOfdPageItem : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test function.
    void initTestCase() { OfdConvert::Init(); }
    // Runs after every test function, so the hook from uriAction, whose lambda refers to a local
    // list in that test, is never left set for later tests.
    void cleanup() { OfdActionReact_URI::SetOpenUrlHook(nullptr); }
    void createPageItem();
    void baseAttributes_data();
    void baseAttributes();
    void objectsOfOneBlockAreWiredAlike();
    void pathStrokeInheritsFromDrawParam_data();
    void pathStrokeInheritsFromDrawParam();
    void drawParamChainsAnswerAlikeInAnyOrder_data();
    void drawParamChainsAnswerAlikeInAnyOrder();
    void fillRule_data();
    void fillRule();
    void colours();
    void textObject();
    void imageObject();
    void patternColour();
    void actionEvents_data();
    void actionEvents();
    void clickRunsOnlyClickActions();
    void gotoAndAttachment();
    void linkTargets_data();
    void linkTargets();
    void uriAction();
};

void TestOfdPageItem::createPageItem()
{
    // The factory maps the three element names to type codes 1, 2 and 3.
    QCOMPARE(OfdPageItem::CreatePageItem(QStringLiteral("TextObject"))->GetItemType(), 1);
    QCOMPARE(OfdPageItem::CreatePageItem(QStringLiteral("PathObject"))->GetItemType(), 2);
    QCOMPARE(OfdPageItem::CreatePageItem(QStringLiteral("ImageObject"))->GetItemType(), 3);
    // Matching is case-sensitive, and names outside the three, such as CompositeObject, give a
    // null pointer.
    QVERIFY(OfdPageItem::CreatePageItem(QStringLiteral("textobject")).isNull());
    QVERIFY(OfdPageItem::CreatePageItem(QStringLiteral("CompositeObject")).isNull());
}

// Each row lists the attributes on an image object and what the getters should return; for an
// attribute that is left out, the expected value is the default.
void TestOfdPageItem::baseAttributes_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<int>("id");
    QTest::addColumn<QRectF>("boundary");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("ctm");
    QTest::newRow("all given") << "ID=\"12\" Boundary=\"1 2 3 4\" Visible=\"TRUE\" CTM=\"1 0 0 1 5 6\""
                               << 12 << QRectF(1, 2, 3, 4) << true << "1 0 0 1 5 6";
    // Only the upper- or lower-case words for true read as visible, so "yes" gives false, while an
    // empty value keeps the default of true.
    QTest::newRow("visible yes") << "Visible=\"yes\"" << 0 << QRectF() << false << "";
    QTest::newRow("empty visible") << "Visible=\"\"" << 0 << QRectF() << true << "";
    // A Boundary needs four numbers, so three leave an empty rectangle, and an ID that is not a
    // number reads as 0.
    QTest::newRow("three numbers") << "Boundary=\"1 2 3\" ID=\"x\"" << 0 << QRectF() << true << "";
    QTest::newRow("empty ctm") << "CTM=\"\"" << 0 << QRectF() << true << "";
}

void TestOfdPageItem::baseAttributes()
{
    QFETCH(QString, attrs);
    QFETCH(int, id);
    QFETCH(QRectF, boundary);
    QFETCH(bool, visible);
    QFETCH(QString, ctm);
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItem> item =
        parseOne(document, QStringLiteral("<ofd:ImageObject %1/>").arg(attrs));
    QCOMPARE(item->GetID(), id);
    QCOMPARE(item->GetBoundary(), boundary);
    QCOMPARE(item->IsVisible(), visible);
    QCOMPARE(item->GetCTM().GetCTMText(), ctm);
    // The CTM counts as valid exactly when its text is not empty, so a CTM="" attribute gives an
    // invalid matrix.
    QCOMPARE(item->GetCTM().IsValidate(), !ctm.isEmpty());
}

// The objects of one block share one wiring: re-wiring one of them must
// leave the others as they were.
void TestOfdPageItem::objectsOfOneBlockAreWiredAlike()
{
    QSharedPointer<OfdFileManage> document;
    const QList<QSharedPointer<OfdPageItem> > items = parse(
        document, QStringLiteral("<ofd:ImageObject ID=\"1\"/><ofd:PathObject ID=\"2\"/>"
                                 "<ofd:TextObject ID=\"3\"/>"));
    QCOMPARE(items.size(), 3);
    for (const QSharedPointer<OfdPageItem>& item : items) {
        // The document is compared through its base class, because items keep the file manager as
        // OfdFileManageBase.
        QCOMPARE(item->GetFileManage(), QSharedPointer<OfdFileManageBase>(document));
        QVERIFY(item->GetPageBlock());
        QCOMPARE(item->GetPageBlock(), items[0]->GetPageBlock());
        QCOMPARE(item->GetPageType(), int(OfdPageType_Page));
        // GetCurrent gives back the item itself, not a copy.
        QCOMPARE(item->GetCurrent(), item);
    }
    // Any page type other than Page will do; the test only needs a change it can see.
    const int otherType = OfdPageType_Page + 1;
    items[1]->SetPageType(otherType);
    items[1]->SetFileManage(QSharedPointer<OfdFileManageBase>());
    QCOMPARE(items[1]->GetPageType(), otherType);
    QVERIFY(items[1]->GetFileManage().isNull());
    // Clearing the file manager of one item does not clear the page block it belongs to.
    QVERIFY(items[1]->GetPageBlock());
    for (int i : {0, 2}) {
        QCOMPARE(items[i]->GetPageType(), int(OfdPageType_Page));
        QCOMPARE(items[i]->GetFileManage(), QSharedPointer<OfdFileManageBase>(document));
    }
}

// Each row gives the attributes of the path object and of its layer. An attribute the object
// itself gives wins over its draw parameter chain, and that chain wins over the layer's draw
// parameter. Without any of these the width is 0.353, the join is Miter and there is no dash.
void TestOfdPageItem::pathStrokeInheritsFromDrawParam_data()
{
    QTest::addColumn<QString>("objectAttrs");
    QTest::addColumn<QString>("layerAttrs");
    QTest::addColumn<double>("lineWidth");
    QTest::addColumn<QString>("join");
    QTest::addColumn<QList<float> >("dash");
    QTest::newRow("defaults") << "" << "" << 0.353 << "Miter" << QList<float>();
    QTest::newRow("own draw param") << "DrawParam=\"3\"" << "" << 1.0 << "Round"
                                    << QList<float>{4, 2};
    // An empty attribute on the object counts as absent, so the width falls back to the 1 from
    // draw parameter 3.
    QTest::newRow("empty own width uses draw param") << "DrawParam=\"3\" LineWidth=\"\"" << ""
                                                     << 1.0 << "Round" << QList<float>{4, 2};
    // The double space in "1  2 3" does not produce an empty entry.
    QTest::newRow("own values win") << "DrawParam=\"3\" LineWidth=\"0.5\" Join=\"Bevel\" DashPattern=\"1  2 3\""
                                    << "" << 0.5 << "Bevel" << QList<float>{1, 2, 3};
    QTest::newRow("tab and line break split a list") << "DashPattern=\"1&#9;2&#10;3\"" << "" << 0.353
                                                     << "Miter" << QList<float>{1, 2, 3};
    QTest::newRow("layer draw param") << "" << "DrawParam=\"3\"" << 1.0 << "Round"
                                      << QList<float>{4, 2};
    // The object's own draw parameter 4 replaces the layer's 3 entirely, so Round and the dash
    // from 3 are lost. The empty LineWidth on a draw parameter reads as 0, not as absent.
    QTest::newRow("present empty width") << "DrawParam=\"4\"" << "DrawParam=\"3\"" << 0.0 << "Miter"
                                         << QList<float>();
    QTest::newRow("parent lends what the child lacks") << "DrawParam=\"10\"" << "" << 1.0 << "Round"
                                                       << QList<float>{4, 2};
    // Traced: 11 gives its own width 0.5, 10 has no join or dash, so Round and 4 2 come from 3.
    QTest::newRow("grandparent too, the nearer wins") << "DrawParam=\"11\"" << "" << 0.5 << "Round"
                                                      << QList<float>{4, 2};
    QTest::newRow("layer draw param with a parent") << "" << "DrawParam=\"10\"" << 1.0 << "Round"
                                                    << QList<float>{4, 2};
    // Traced: 12 gives width 2 and Bevel comes from 13; 13 names 12 again, so the walk stops
    // there.
    QTest::newRow("a cycle ends the chain") << "DrawParam=\"12\"" << "" << 2.0 << "Bevel" << QList<float>();
    // Parameter 14 gives Bevel, and the parent 99 is not found, so the width falls back to the
    // default 0.353.
    QTest::newRow("a missing parent ends the chain") << "DrawParam=\"14\"" << "" << 0.353 << "Bevel"
                                                     << QList<float>();
}

void TestOfdPageItem::pathStrokeInheritsFromDrawParam()
{
    QFETCH(QString, objectAttrs);
    QFETCH(QString, layerAttrs);
    QFETCH(double, lineWidth);
    QFETCH(QString, join);
    QFETCH(QList<float>, dash);
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItemPath> path =
        parseOne(document, QStringLiteral("<ofd:PathObject %1/>").arg(objectAttrs), layerAttrs)
            .dynamicCast<OfdPageItemPath>();
    QVERIFY(path);
    QCOMPARE(path->GetLineWidth(), lineWidth);
    QCOMPARE(path->GetJoin(), join);
    QCOMPARE(path->GetDashPattern(), dash);
    // The cap, the miter limit and the stroke and fill flags come out the same in every row.
    QCOMPARE(path->GetCap(), QStringLiteral("Butt"));
    QCOMPARE(path->GetMiterLimit(), 4.234000205993652);
    QVERIFY(path->IsStroke());
    QVERIFY(!path->IsFill());
}

namespace {

// A merged draw parameter in a word: its LineWidth, Join and Cap ("-" for
// none) and its fill colour.
QString describedParam(const QSharedPointer<OfdTypeDrawParam>& param)
{
    // A missing parameter gives "none", as for ID 99 in the data rows.
    if (param.isNull())
        return QStringLiteral("none");
    QStringList words;
    for (const char* name : {"LineWidth", "Join", "Cap"}) {
        bool found = false;
        // The found flag is not read; an attribute that is missing reads as the default "-".
        // Example: merged parameter 3 in the first row gives "3 Bevel Square 0,0,255".
        words << param->GetAttrValue(QLatin1String(name), found, QStringLiteral("-"));
    }
    QStringList fill;
    // The fill is shown as its numbers joined with commas, or "-" when there is no fill colour.
    if (param->fillColor)
        for (float value : param->fillColor->Value)
            fill << QString::number(value);
    words << (fill.isEmpty() ? QStringLiteral("-") : fill.join(QLatin1Char(',')));
    return words.join(QLatin1Char(' '));
}

} // namespace

void TestOfdPageItem::drawParamChainsAnswerAlikeInAnyOrder_data()
{
    QTest::addColumn<QString>("params");
    // "ID: LineWidth Join Cap fill", for every ID asked.
    QTest::addColumn<QStringList>("expected");
    // Traced for 2: LineWidth 3 and Cap Square come from 3, while its own Join Round and its own
    // red fill win over those of 3.
    QTest::newRow("a chain, the nearest wins")
        << "<ofd:DrawParam ID=\"1\" Relative=\"2\" LineWidth=\"1\"/>"
           "<ofd:DrawParam ID=\"2\" Relative=\"3\" Join=\"Round\"><ofd:FillColor Value=\"255 0 0\"/></ofd:DrawParam>"
           "<ofd:DrawParam ID=\"3\" LineWidth=\"3\" Join=\"Bevel\" Cap=\"Square\">"
           "<ofd:FillColor Value=\"0 0 255\"/></ofd:DrawParam>"
        << QStringList{"1: 1 Round Square 255,0,0", "2: 3 Round Square 255,0,0", "3: 3 Bevel Square 0,0,255"};
    // 1 leads into the loop 2 -> 3 -> 4 -> 2; each member of the loop takes
    // from the others, nearest first, and from nothing outside it.
    QTest::newRow("a loop entered from outside")
        << "<ofd:DrawParam ID=\"1\" Relative=\"2\"/>"
           "<ofd:DrawParam ID=\"2\" Relative=\"3\" LineWidth=\"2\" Cap=\"Square\"/>"
           "<ofd:DrawParam ID=\"3\" Relative=\"4\" Join=\"Round\"><ofd:FillColor Value=\"255 0 0\"/></ofd:DrawParam>"
           "<ofd:DrawParam ID=\"4\" Relative=\"2\" LineWidth=\"4\" Cap=\"Round\">"
           "<ofd:FillColor Value=\"0 255 0\"/></ofd:DrawParam>"
        << QStringList{"1: 2 Round Square 255,0,0", "2: 2 Round Square 255,0,0", "3: 4 Round Round 255,0,0",
                       "4: 4 Round Round 0,255,0"};
    // 5 names itself, so it holds only its own width; 6 adds its own Round to what it takes from
    // 5.
    QTest::newRow("a loop of one, and a child of it")
        << "<ofd:DrawParam ID=\"5\" Relative=\"5\" LineWidth=\"5\"/>"
           "<ofd:DrawParam ID=\"6\" Relative=\"5\" Join=\"Round\"/>"
        << QStringList{"5: 5 - - -", "6: 5 Round - -"};
    // 2 has Join Round, and its parent 99 does not exist, so its width stays "-".
    QTest::newRow("a missing parent ends the chain, a missing ID answers none")
        << "<ofd:DrawParam ID=\"1\" Relative=\"2\" LineWidth=\"1\"/>"
           "<ofd:DrawParam ID=\"2\" Relative=\"99\" Join=\"Round\"/>"
        << QStringList{"1: 1 Round - -", "2: - Round - -", "99: none"};
}

// Merged parameters do not depend on which of a chain was asked first,
// and hold each attribute once.
void TestOfdPageItem::drawParamChainsAnswerAlikeInAnyOrder()
{
    QFETCH(QString, params);
    QFETCH(QStringList, expected);
    QList<int> ids;
    for (const QString& line : expected)
        ids << line.section(QLatin1Char(':'), 0, 0).toInt();
    for (bool backwards : {false, true}) {
        // A fresh document for each direction, so merged parameters kept from the forward pass
        // cannot shape the backward one.
        const QSharedPointer<OfdFileManage> document = OfdFixture::Open(
            OfdFixture::Package({QString()}, QStringLiteral("<ofd:DrawParams>%1</ofd:DrawParams>").arg(params)));
        QStringList seen;
        for (int i = 0; i < ids.size(); ++i) {
            // Going backwards asks the last ID first, which enters a chain or a loop from the
            // other end.
            const int id = ids.at(backwards ? ids.size() - 1 - i : i);
            // GetDrawParam is called with 1 as its second argument here, as it is in the colours
            // test.
            const QSharedPointer<OfdTypeDrawParam> param = document->GetDrawParam(id, 1);
            seen << QString::number(id) + QStringLiteral(": ") + describedParam(param);
            // Each attribute once, however long the chain.
            QSet<QString> names;
            for (const QSharedPointer<NameValuePair>& pair : param ? param->attrs : QList<QSharedPointer<NameValuePair> >())
                names << pair->name;
            // A set of names only as large as the list would mean an attribute was added twice
            // while merging along the chain.
            QCOMPARE(names.size(), param ? param->attrs.size() : 0);
        }
        if (backwards)
            std::reverse(seen.begin(), seen.end());
        QCOMPARE(seen, expected);
    }
}

void TestOfdPageItem::fillRule_data()
{
    QTest::addColumn<QString>("attr");
    QTest::addColumn<bool>("evenOdd");
    // Only the exact text "Even-Odd" selects even-odd; the "NoneZero" spelling, an empty value and
    // a missing attribute all give non-zero.
    QTest::newRow("standard NonZero") << "Rule=\"NonZero\"" << false;
    QTest::newRow("NoneZero") << "Rule=\"NoneZero\"" << false;
    QTest::newRow("absent") << "" << false;
    QTest::newRow("Even-Odd") << "Rule=\"Even-Odd\"" << true;
    QTest::newRow("empty") << "Rule=\"\"" << false;
}

void TestOfdPageItem::fillRule()
{
    QFETCH(QString, attr);
    QFETCH(bool, evenOdd);
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItemPath> path =
        parseOne(document, QStringLiteral("<ofd:PathObject Fill=\"true\" %1/>").arg(attr))
            .dynamicCast<OfdPageItemPath>();
    // The rule is read from a path with Fill set to true, and no null check is made, because every
    // row yields a path.
    QCOMPARE(path->IsEvenOddRule(), evenOdd);
}

void TestOfdPageItem::colours()
{
    QSharedPointer<OfdFileManage> document;
    const QList<QSharedPointer<OfdPageItem> > items = parse(
        document,
        QStringLiteral("<ofd:PathObject DrawParam=\"3\"><ofd:FillColor ColorSpace=\"6\" Value=\"128\"/>"
                       "<ofd:AbbreviatedData>M 0 0 L 10 0</ofd:AbbreviatedData></ofd:PathObject>"
                       "<ofd:TextObject DrawParam=\"3\"/><ofd:TextObject/>"));
    // The path has its own fill colour, in colour space 6 with the single value 128, and also
    // names draw parameter 3.
    const QSharedPointer<OfdPageItemPath> path = items[0].dynamicCast<OfdPageItemPath>();
    const QSharedPointer<OfdTypeDrawParam> param = document->GetDrawParam(3, 1);
    // Own fill colour, stroke colour shared from the draw parameter.
    QVERIFY(path->GetFillColor() != param->fillColor);
    QCOMPARE(path->GetStrokeColor(), param->strokeColor);
    // The fill colour points back to the item it colours and to the page whose reference ID is 1.
    QCOMPARE(path->GetFillColor()->GetGraphicUnit(), items[0]);
    QCOMPARE(path->GetFillColor()->GetPageRefId(), 1);
    QCOMPARE(path->GetFillColor()->GetColorSpace(6)->Type, QStringLiteral("GRAY"));
    QCOMPARE(path->GetFillColorSpace()->Type, QStringLiteral("GRAY"));
    // "M 0 0 L 10 0" gives two path items, and the 10 of the line is converted from millimetres to
    // pixels.
    QCOMPARE(path->GetPathData().GetItems().size(), 2);
    QCOMPARE(path->GetPathData().GetItems()[1]->valuesQt.first(), OfdConvert::OfdMMToPixel(10));

    // A text object with no colours of its own shares both colour pointers of draw parameter 3.
    const QSharedPointer<OfdPageItemText> shared = items[1].dynamicCast<OfdPageItemText>();
    QCOMPARE(shared->GetFillColor(), param->fillColor);
    QCOMPARE(shared->GetStrokeColor(), param->strokeColor);
    const QSharedPointer<OfdPageItemText> plain = items[2].dynamicCast<OfdPageItemText>();
    // Without a draw parameter or colours of its own, a text object has no colours at all.
    QVERIFY(plain->GetFillColor().isNull());
    QVERIFY(plain->GetStrokeColor().isNull());

    // A child draw parameter's own colour wins; the one it lacks comes from
    // its parent, and the merged parameter is the same object every time.
    const QSharedPointer<OfdTypeDrawParam> child = document->GetDrawParam(11, 1);
    // A repeated query gives the same merged object back, not a new merge.
    QCOMPARE(child, document->GetDrawParam(11, 1));
    // 11 has no fill colour, so it takes green from 10, which hides the red of 3.
    QCOMPARE(child->fillColor->Value, QList<float>({0, 255, 0}));
    // The stroke colour comes from 3 through 10, and it is the same object that 3 itself holds.
    QCOMPARE(child->strokeColor, param->strokeColor);

    // Once the document is gone the colour finds no colour space.
    const QSharedPointer<OfdTypeFillColor> fill = path->GetFillColor();
    document.clear();
    QVERIFY(fill->GetColorSpace(6).isNull());
}

void TestOfdPageItem::textObject()
{
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItemText> text =
        parseOne(document,
                 QStringLiteral("<ofd:TextObject ID=\"2\" Font=\"5\" Size=\"3.5\" Stroke=\"TRUE\" "
                                "Fill=\"false\" Weight=\"700\" Italic=\"true\" DrawParam=\"3\">"
                                "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"1\" GlyphCount=\"1\">"
                                "<ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform>"
                                "<ofd:TextCode X=\"1\" Y=\"2\" DeltaX=\"3\">AB</ofd:TextCode>"
                                "<ofd:CGTransform CodePosition=\"1\" CodeCount=\"1\" GlyphCount=\"2\">"
                                "<ofd:Glyphs>8 9</ofd:Glyphs></ofd:CGTransform>"
                                "<ofd:TextCode X=\"10\" Y=\"2\">C</ofd:TextCode></ofd:TextObject>"),
                 QStringLiteral("DrawParam=\"4\""))
            .dynamicCast<OfdPageItemText>();
    QVERIFY(text);
    // Font 5 is stored as an ID, but no font resource is declared for it, so GetFont at the end
    // gives null.
    QCOMPARE(text->GetFontId(), 5);
    QCOMPARE(text->GetSize(), 3.5f);
    QVERIFY(text->IsStroke());
    QVERIFY(!text->IsFill());
    QCOMPARE(text->GetWeight(), 700);
    QVERIFY(text->IsItalic());
    // Both CGTransforms are kept, each for its own characters.
    QCOMPARE(text->GetCGTransform()->GetCGTransforms().size(), 2);
    QCOMPARE(text->GetCGTransform()->GetGlyphIndex(0), 7);
    QCOMPARE(text->GetCGTransform()->GetGlyphIndex(1), 8);
    QCOMPARE(text->GetGlyphCount(), 3);
    QCOMPARE(text->GetGlyphText(), QStringLiteral("7 8 9"));
    // The text of both TextCode elements is joined in order: "AB" then "C".
    QCOMPARE(text->GetTextCodes()->GetText(), QStringLiteral("ABC"));
    // This is the layer's draw parameter 4, not the object's own 3.
    QCOMPARE(text->GetParentDrawParam(), QStringLiteral("4"));
    QVERIFY(text->GetFont().isNull());
}

void TestOfdPageItem::imageObject()
{
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItemImage> image =
        parseOne(document, QStringLiteral("<ofd:ImageObject ID=\"3\" ResourceID=\"9\" Alpha=\"100\"/>"))
            .dynamicCast<OfdPageItemImage>();
    QCOMPARE(image->GetAlpha(), 100);
    // Resource 9 leads to img.png, whose bytes were added to the package in parse.
    QCOMPARE(image->GetMultiMediaData(), QByteArray("PNGDATA"));
    QCOMPARE(image->GetDebugInfo(), QStringLiteral("image id=3"));
    document.clear();
    // The image holds no strong reference to the document, so once the document is released, media
    // lookups give null and empty data.
    QVERIFY(image->GetMultiMedia().isNull());
    QVERIFY(image->GetMultiMediaData().isEmpty());
}

void TestOfdPageItem::patternColour()
{
    // Width is 10 and XStep is 5, while Height is 4 and YStep is 8, so the two step checks below
    // cover a step smaller than the cell and one larger than it.
    const QString cell = QStringLiteral(
        "<ofd:Pattern Width=\"10\" Height=\"4\" XStep=\"5\" YStep=\"8\" ReflectMethod=\"Column\" "
        "RelativeTo=\"Page\" CTM=\"1 0 0 1 2 3\"><ofd:CellContent>"
        "<ofd:PathObject ID=\"77\" Boundary=\"0 0 1 1\"/><ofd:PathObject ID=\"78\"/>"
        "</ofd:CellContent></ofd:Pattern>");
    QSharedPointer<OfdFileManage> document;
    const QList<QSharedPointer<OfdPageItem> > items = parse(
        document,
        QStringLiteral("<ofd:PathObject><ofd:FillColor>%1</ofd:FillColor></ofd:PathObject>"
                       "<ofd:PathObject><ofd:FillColor Value=\"1 2 3\">%1</ofd:FillColor></ofd:PathObject>"
                       "<ofd:PathObject><ofd:FillColor ColorSpace=\"6\">%1</ofd:FillColor></ofd:PathObject>")
            .arg(cell));
    // The first object's fill colour has no Value and no ColorSpace, only the pattern.
    const QSharedPointer<OfdTypeFillColor> fill = items[0].dynamicCast<OfdPageItemPath>()->GetFillColor();
    QVERIFY(fill->IsDrawPattern());
    // A Value or colour space beside the pattern is a stand-in: the pattern
    // is drawn.
    QVERIFY(items[1].dynamicCast<OfdPageItemPath>()->GetFillColor()->IsDrawPattern());
    QVERIFY(items[2].dynamicCast<OfdPageItemPath>()->GetFillColor()->IsDrawPattern());

    const QSharedPointer<OfdSpecialColor_Pattern> pattern =
        fill->GetPattern().dynamicCast<OfdSpecialColor_Pattern>();
    QVERIFY(pattern);
    // A step smaller than the cell reads as the cell size, so XStep 5 with Width 10 gives 10 mm,
    // while YStep 8 is above Height 4 and stays 8 mm.
    QCOMPARE(pattern->GetXStep(), OfdConvert::OfdMMToPixel(10));
    QCOMPARE(pattern->GetYStep(), OfdConvert::OfdMMToPixel(8));
    QCOMPARE(pattern->GetReflectMethod(), int(OfdSpecialColor_Pattern::Reflect_Column));
    // RelativeTo="Page" gives 0 from the relative-to-object getter.
    QCOMPARE(pattern->GetRelativeToObject(), 0);
    QCOMPARE(pattern->GetCTM()->GetCTMText(), QStringLiteral("1 0 0 1 2 3"));
    const QList<QSharedPointer<OfdPageItem> > cellObjects = pattern->GetCellObjects()->items;
    QCOMPARE(cellObjects.size(), 2);
    QCOMPARE(cellObjects[0]->GetID(), 77);
    // Objects in a cell take the document's current pointer as their file manager, but the page
    // reference ID stays 0, since they belong to no page.
    QCOMPARE(cellObjects[0]->GetFileManage(), document->GetCurrentPtr());
    QCOMPARE(cellObjects[0]->GetPageRefId(), 0);
    // Matching is case-sensitive: lower-case "column" does not give Reflect_Column and reads as 0.
    QCOMPARE(ToEnumReflectMethod(QStringLiteral("column")), 0);

    // A unit whose pattern cell uses the unit again ends, its innermost cell empty.
    const QString selfReference = QStringLiteral(
        "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"20\"><ofd:Content>"
        "<ofd:PathObject ID=\"21\"><ofd:FillColor><ofd:Pattern Width=\"5\" Height=\"5\">"
        "<ofd:CellContent><ofd:CompositeObject ResourceID=\"20\"/></ofd:CellContent>"
        "</ofd:Pattern></ofd:FillColor></ofd:PathObject>"
        "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
    // The page holds only a reference to unit 20, and the pattern cell of that unit references 20
    // again.
    document = OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Content><ofd:Layer><ofd:CompositeObject ResourceID=\"20\"/>"
                        "</ofd:Layer></ofd:Content>")},
        selfReference));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    page->ParseFullPage();
    // The composite object gives a single item, which the loop below treats as a path.
    QCOMPARE(page->GetPageItemManage()->GetCount(), 1);
    int depth = 0;
    // Follows the first object of each nested cell, counting the levels; the item is reset at each
    // step, so the walk ends at the first level with no pattern or an empty cell.
    for (QSharedPointer<OfdPageItem> item = page->GetPageItemManage()->items[0]; item;) {
        const QSharedPointer<OfdSpecialColor_Pattern> nested =
            item.dynamicCast<OfdPageItemPath>()->GetFillColor()->GetPattern()
                .dynamicCast<OfdSpecialColor_Pattern>();
        item.reset();
        if (nested && nested->GetCellObjects() && nested->GetCellObjects()->GetCount() > 0) {
            item = nested->GetCellObjects()->items[0];
            ++depth;
        }
    }
    // The nesting stops after MaxCellNesting levels of cells, rather than recursing without end.
    QCOMPARE(depth, OfdSpecialColor_Pattern::MaxCellNesting);
    QCOMPARE(ToEnumReflectMethod(QStringLiteral("RowAndColumn")), 3);
}

void TestOfdPageItem::actionEvents_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("code");
    // Only the exact upper-case DO and PO give 0 and 1; anything else, including lower case and an
    // empty value, gives the click code 2.
    QTest::newRow("DO") << "DO" << 0;
    QTest::newRow("PO") << "PO" << 1;
    QTest::newRow("CLICK") << "CLICK" << 2;
    QTest::newRow("lower-case click") << "click" << 2;
    QTest::newRow("empty") << "" << 2;
    QTest::newRow("lower-case do") << "do" << 2;
}

void TestOfdPageItem::actionEvents()
{
    QFETCH(QString, event);
    QFETCH(int, code);
    QCOMPARE(OfdAction::ParseEvent(event), code);
}

void TestOfdPageItem::clickRunsOnlyClickActions()
{
    const QString gotoPage = QStringLiteral("<ofd:Action Event=\"%1\"><ofd:Goto><ofd:Dest Type=\"XYZ\" "
                                            "PageID=\"%2\" Top=\"0\"/></ofd:Goto></ofd:Action>");
    QSharedPointer<OfdFileManage> document;
    // An action with the DO event only: a click finds nothing to run, while a query with event
    // code 0 does find it.
    QSharedPointer<OfdPageItem> item = objectWithActions(document, gotoPage.arg("DO").arg(1));
    RecordingCallback callback;
    QVERIFY(!item->HaveAction(click()));
    QVERIFY(item->HaveAction(QSharedPointer<OfdActionEventInfo>::create(0)));
    item->DoAction(click(), &callback);
    QVERIFY(callback.calls.isEmpty());

    // Actions are run in document order, and only those whose event parses as a click: the CLICK
    // one and the one with an empty Event, which scroll to pages 2 and 5.
    item = objectWithActions(document, gotoPage.arg("CLICK").arg(2) + gotoPage.arg("DO").arg(3)
                                           + gotoPage.arg("PO").arg(4) + gotoPage.arg("").arg(5));
    QVERIFY(item->HaveAction(click()));
    item->DoAction(click(), &callback);
    // Top is 0, and Left and Zoom are not given, so both scrolls carry 0 0 0.
    QCOMPARE(callback.calls, (QStringList{"scroll 2 0 0 0", "scroll 5 0 0 0"}));

    // Without actions nothing happens.
    item = parseOne(document, QStringLiteral("<ofd:PathObject/>"));
    QVERIFY(!item->HaveAction(click()));
    item->DoAction(click(), &callback);
    // The log is not cleared, so the size of 2 shows that the object without actions added no
    // call.
    QCOMPARE(callback.calls.size(), 2);
}

void TestOfdPageItem::gotoAndAttachment()
{
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItem> item = objectWithActions(
        document,
        QStringLiteral(
            "<ofd:Action Event=\"CLICK\"><ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"7\" Left=\"10\" "
            "Top=\"20\" Zoom=\"1.5\"/></ofd:Goto></ofd:Action>"
            "<ofd:Action Event=\"CLICK\"><ofd:Goto><ofd:Dest Type=\"Fit\" PageID=\"8\"/></ofd:Goto></ofd:Action>"
            "<ofd:Action Event=\"CLICK\"><ofd:GotoA AttachID=\"12\"/></ofd:Action>"
            "<ofd:Action Event=\"CLICK\"><ofd:GotoA AttachID=\"13\" NewWindow=\"false\"/></ofd:Action>"
            "<ofd:Action Event=\"CLICK\"><ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"9\"/></ofd:Goto>"
            "<ofd:Sound/></ofd:Action>"));
    // All five actions are kept, but the fifth, which holds a Sound beside its Goto, has no react
    // at all.
    QCOMPARE(item->GetActions()->GetActions().size(), 5);
    QVERIFY(item->GetActions()->GetActions()[4]->GetReact().isNull());
    RecordingCallback callback;
    item->DoAction(click(), &callback);
    // Traced: Left 10 and Top 20 are converted from millimetres to pixels and the zoom passes as
    // given. The Fit destination for page 8 and the fifth action add no call. AttachID 12 without
    // NewWindow logs 1, and the explicit false logs 0.
    QCOMPARE(callback.calls,
             (QStringList{QStringLiteral("scroll 7 %1 %2 1.5")
                              .arg(OfdConvert::OfdMMToPixel(10))
                              .arg(OfdConvert::OfdMMToPixel(20)),
                          "attach 12 1", "attach 13 0"}));
    // No view to call: nothing happens, nothing breaks.
    item->DoAction(click(), nullptr);
}

void TestOfdPageItem::linkTargets_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<int>("verdict");
    // Ask: the file it leads to ("<dir>" the fixture's folder).
    QTest::addColumn<QString>("file");
    // Refuse: the start of why.
    QTest::addColumn<QString>("reason");

    // The three verdicts: open at once, ask the user first, refuse with a reason.
    const int open = OfdLinkTarget::Link_Open;
    const int ask = OfdLinkTarget::Link_Ask;
    const int refuse = OfdLinkTarget::Link_Refuse;
    const QString none;
    const QString report = QStringLiteral("<dir>/docs/report.pdf");
    const QString scheme = QStringLiteral("只能打开网页地址（http、https）、邮件地址（mailto）和本机文件");
    const QString program = QStringLiteral("链接指向本机的程序或脚本");

    QTest::newRow("https") << "https://example.com/a?b=1" << false << open << none << none;
    QTest::newRow("http upper case") << "HTTP://example.com/" << false << open << none << none;
    QTest::newRow("mailto") << "mailto:someone@example.com" << false << open << none << none;
    QTest::newRow("web address without a host") << "http:///a" << false << refuse << none
                                                << QStringLiteral("链接的地址无效");
    QTest::newRow("script") << "javascript:alert(document.cookie)" << false << refuse << none << scheme;
    QTest::newRow("tavro address") << "tavro://http://example.com/a.ofd" << false << refuse << none << scheme;
    QTest::newRow("ftp") << "ftp://example.com/a.txt" << false << refuse << none << scheme;
    QTest::newRow("custom scheme") << "myapp://run?x=1" << false << refuse << none << scheme;
    // Traced: the prefix has 23 characters and 10 << 20 is 10485760, so the reason quotes 10485783
    // characters against the 8192 limit.
    QTest::newRow("too long") << "http://example.invalid/" + QString(10 << 20, 'a') << false << refuse << none
                              << QStringLiteral("地址过长（10485783 个字符，最多 8192 个）");
    // A blank address is refused with an empty reason.
    QTest::newRow("blank") << "  " << false << refuse << none << none;

    QTest::newRow("file URL of a document") << "file://<dir>/docs/report.pdf" << false << ask << report << none;
    QTest::newRow("absolute path") << "<dir>/docs/report.pdf" << false << ask << report << none;
    // With inFolder set, the base is the docs folder, so report.pdf resolves to the file in it;
    // without a folder, the same relative path is refused.
    QTest::newRow("relative path, from the document's folder") << "report.pdf" << true << ask << report << none;
    QTest::newRow("relative path climbing out") << "../../../../../../../../etc/passwd" << true << ask
                                                << "/etc/passwd" << none;
    QTest::newRow("relative path of a document in no folder")
        << "report.pdf" << false << refuse << none << QStringLiteral("链接是相对路径");
    // A "file:" URL's relative path starts where a plain one does.
    QTest::newRow("relative file URL, from the document's folder") << "file:report.pdf" << true << ask << report
                                                                   << none;
    QTest::newRow("relative file URL of a document in no folder")
        << "file:report.pdf" << false << refuse << none << QStringLiteral("链接是相对路径");
    // "localhost" as the host counts as this machine, while any other host is refused and named in
    // the reason.
    QTest::newRow("file URL of this machine by name") << "file://localhost<dir>/docs/report.pdf" << false << ask
                                                      << report << none;
    QTest::newRow("file URL of another machine") << "file://example.com<dir>/docs/report.pdf" << false << refuse
                                                 << none << QStringLiteral("链接指向其他计算机（example.com）上的文件");
    QTest::newRow("missing file") << "file://<dir>/docs/gone.pdf" << false << refuse << none
                                  << QStringLiteral("链接指向的文件不存在");
    QTest::newRow("folder") << "<dir>/docs/sub" << false << refuse << none << QStringLiteral("链接指向的不是文件");

    // Each of these is refused for what the file is or holds, whatever its name says: by its first
    // line, its header, its launcher entry, its mode bit, its .sh name, or the program at the end
    // of a link.
    QTest::newRow("script by its first line") << "notes.txt" << true << refuse << none << program;
    QTest::newRow("program by its content") << "photo.png" << true << refuse << none << program;
    QTest::newRow("launcher by its content") << "readme" << true << refuse << none << program;
    QTest::newRow("program by its mode") << "tool.txt" << true << refuse << none << program;
    QTest::newRow("script by its name") << "setup.sh" << true << refuse << none << program;
    QTest::newRow("program behind a link") << "link.pdf" << true << refuse << none << program;
    QTest::newRow("program by file URL") << "file:///bin/sh" << false << refuse << none << program;
}

// Web and mail addresses open; a local file is offered when it is a file
// that is no program, judged by what it is; everything else is refused with
// why.
void TestOfdPageItem::linkTargets()
{
    QFETCH(QString, address);
    QFETCH(bool, inFolder);
    QFETCH(int, verdict);
    QFETCH(QString, file);
    QFETCH(QString, reason);

    // A new file tree for each row, since QTemporaryDir gives a fresh folder.
    const LinkFiles files;
    const QString root = files.path(QString());
    // "<dir>" is replaced with the canonical root, so expected paths match the resolved paths the
    // judge reports.
    address.replace(QStringLiteral("<dir>"), root);
    file.replace(QStringLiteral("<dir>"), root);
    const OfdLinkTarget target =
        OfdLinkTarget::Judge(address, inFolder ? files.path(QStringLiteral("docs")) : QString());
    QCOMPARE(target.verdict, verdict);
    QCOMPARE(target.file, file);
    // The reason is compared by its start, so a row need not spell out the tail of the text; the
    // next check makes an empty expected reason require an empty one.
    QVERIFY2(target.reason.startsWith(reason), qPrintable(target.reason));
    QCOMPARE(target.reason.isEmpty(), reason.isEmpty());
    if (verdict == OfdLinkTarget::Link_Ask)
        QCOMPARE(target.url, QUrl::fromLocalFile(file));
    if (verdict == OfdLinkTarget::Link_Open)
        QCOMPARE(target.url, QUrl(address, QUrl::TolerantMode));
    if (verdict == OfdLinkTarget::Link_Refuse)
        QVERIFY(target.url.isEmpty());
    // However long the address, what the user is told names its start.
    QVERIFY(target.RefusalText().size() < 1000);
}

void TestOfdPageItem::uriAction()
{
    const LinkFiles files;
    const QString report = files.path(QStringLiteral("docs/report.pdf"));
    QList<QUrl> opened;
    // The hook records each URL instead of launching it, and reports success.
    OfdActionReact_URI::SetOpenUrlHook([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // No Event attribute is given, so every one of the four actions runs on a click.
    const QString uriAction = QStringLiteral("<ofd:Action><ofd:URI URI=\"%1\"/></ofd:Action>");
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItem> item =
        objectWithActions(document, uriAction.arg("https://example.com/x") + uriAction.arg("myapp://run")
                                        + uriAction.arg("report.pdf") + uriAction.arg("  "));
    RecordingCallback callback;
    // The callback's folder is what relative links resolve against, so report.pdf here means
    // docs/report.pdf.
    callback.folder = files.path(QStringLiteral("docs"));
    const QString refusal = QStringLiteral(
        "refuse 不能打开链接：myapp://run\n只能打开网页地址（http、https）、邮件地址（mailto）和本机文件，不能打开“myapp:”地址。");
    const QString question =
        QStringLiteral("confirm 是否打开链接：report.pdf？\n它指向本机文件：") + report;
    // With confirm false: the web address opens with no question, myapp is refused with the scheme
    // reason, report.pdf is asked about and declined, and the blank address leaves no trace.
    item->DoAction(click(), &callback);
    QCOMPARE(opened, QList<QUrl>{QUrl("https://example.com/x")});
    // A blank address is refused without a word.
    QCOMPARE(callback.calls, (QStringList{refusal, question}));

    callback.confirm = true;
    callback.calls.clear();
    opened.clear();
    item->DoAction(click(), &callback);
    // Once the user agrees, the local file opens through its file URL, after the web address.
    QCOMPARE(opened, (QList<QUrl>{QUrl("https://example.com/x"), QUrl::fromLocalFile(report)}));
    QCOMPARE(callback.calls, (QStringList{refusal, question}));

    // The file turned into a script while the question was up: it is
    // refused after all.
    callback.calls.clear();
    opened.clear();
    // Runs while the question is up and turns report.pdf into a shell script.
    callback.whileAsking = [&files] { files.write(QStringLiteral("docs/report.pdf"), "#!/bin/sh\nrm -rf ~\n"); };
    item->DoAction(click(), &callback);
    QCOMPARE(opened, QList<QUrl>{QUrl("https://example.com/x")});
    // The question is logged, then the file is judged again after the answer, so the third call is
    // the refusal of report.pdf as a program.
    QCOMPARE(callback.calls.size(), 3);
    QVERIFY2(callback.calls.last().startsWith(QStringLiteral("refuse 不能打开链接：report.pdf\n链接指向本机的程序或脚本")),
             qPrintable(callback.calls.last()));

    // Without a view to ask or tell, only the web address opens.
    opened.clear();
    // With no callback there is no folder for report.pdf and no one to ask, and the myapp link is
    // dropped without a log, so only the web address opens.
    item->DoAction(click(), nullptr);
    QCOMPARE(opened, QList<QUrl>{QUrl("https://example.com/x")});
}

// Generates main(), which runs every private slot in order, with initTestCase first and cleanup
// after each test.
QTEST_MAIN(TestOfdPageItem)
#include "tst_ofdpageitem.moc"
