/*
 * Checks how a document's custom tag list is read into tag files and trees of tag items, how page
 * references are gathered from those trees, and how the invoice caption table renames tag names.
 * taggedPackage builds an in-memory package whose list mixes valid, duplicated, missing and
 * unparsable entries. treeText and refTexts flatten the results into strings for comparison. Other
 * tests feed hostile and unusual tag files through the same reader, then walk real samples from
 * the root down to the first field.
 */
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/outlinenametransfer.h"
#include "ofd/model/xmlnode.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"

#include <QtTest>

namespace {

// A tag file with three fields under the root: InvoiceNo, Buyer and an empty Note. Buyer holds a
// reference of its own, "70 71" on page 1, between its two child fields. BuyerTaxID's reference
// has no PageRef.
const char* const kTagFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<fp:Invoice xmlns:ofd=\"http://www.ofdspec.org/2016\" xmlns:fp=\"urn:invoice\">"
    "<fp:InvoiceNo><ofd:ObjectRef PageRef=\"1\">64</ofd:ObjectRef></fp:InvoiceNo>"
    "<fp:Buyer>"
    "<fp:BuyerName><ofd:ObjectRef PageRef=\"2\">65</ofd:ObjectRef><ofd:ObjectData>ACME</ofd:ObjectData>"
    "</fp:BuyerName>"
    "<ofd:ObjectRef PageRef=\"1\">70 71</ofd:ObjectRef>"
    "<fp:BuyerTaxID><ofd:ObjectRef>66</ofd:ObjectRef></fp:BuyerTaxID>"
    "</fp:Buyer>"
    "<fp:Note/>"
    "</fp:Invoice>";

// One page; the list names the tag file twice, once without FileLoc, once in
// another letter case, a missing file twice and a file that is no XML twice.
QMap<QString, QByteArray> taggedPackage(bool withList = true)
{
    QMap<QString, QByteArray> entries =
        OfdFixture::Package({QStringLiteral("<ofd:Content/>")}, QString(), QString(),
                            QStringLiteral("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>"));
    if (withList) {
        // Of these eight entries, those without a FileLoc, with the lower-case element name or
        // naming an absent file are dropped. Tag_Invoice.xml and ./Tag_Invoice.xml resolve to one
        // path under Doc_0/Tags, and so do Broken.xml and /Doc_0/Tags/Broken.xml.
        entries[QStringLiteral("Doc_0/Tags/CustomTags.xml")] =
            "<ofd:CustomTags xmlns:ofd=\"http://www.ofdspec.org/2016\">"
            "<ofd:CustomTag TypeID=\"a\"><ofd:FileLoc>Tag_Invoice.xml</ofd:FileLoc></ofd:CustomTag>"
            "<ofd:CustomTag TypeID=\"b\"/>"
            "<ofd:customTag><ofd:FileLoc>Tag_Invoice.xml</ofd:FileLoc></ofd:customTag>"
            "<ofd:CustomTag><ofd:FileLoc>Missing.xml</ofd:FileLoc></ofd:CustomTag>"
            "<ofd:CustomTag><ofd:FileLoc>/Doc_0/Tags/Broken.xml</ofd:FileLoc></ofd:CustomTag>"
            "<ofd:CustomTag><ofd:FileLoc>./Tag_Invoice.xml</ofd:FileLoc></ofd:CustomTag>"
            "<ofd:CustomTag><ofd:FileLoc>Missing.xml</ofd:FileLoc></ofd:CustomTag>"
            "<ofd:CustomTag><ofd:FileLoc>Broken.xml</ofd:FileLoc></ofd:CustomTag>"
            "</ofd:CustomTags>";
    }
    // The tag files are stored even when the list is left out, so a document can name the list,
    // lack it and still contain tag files.
    entries[QStringLiteral("Doc_0/Tags/Tag_Invoice.xml")] = kTagFile;
    entries[QStringLiteral("Doc_0/Tags/Broken.xml")] = "no XML at all <a>";
    return entries;
}

// Renders each reference as page:ids, such as "1:70 71". A reference without PageRef gets an empty
// page.
QStringList refTexts(const QList<QSharedPointer<OfdCustomTagPageRef> >& refs)
{
    QStringList texts;
    for (const QSharedPointer<OfdCustomTagPageRef>& ref : refs)
        texts << ref->pageRef + QLatin1Char(':') + ref->objectId;
    return texts;
}

// An item and its subtree: "name[page:ids|data](child,child)".
QString treeText(const QSharedPointer<OfdXmlCustomTagItem>& item)
{
    // For example, Buyer with a child holding reference 1:65 renders as Buyer(BuyerName[1:65]).
    // Data entries get a | before their text, and an item with neither references nor data gets no
    // brackets.
    QString text = item->GetTagName();
    QStringList own;
    for (const QSharedPointer<OfdCustomTagPageRef>& ref : item->GetObjectRefs())
        own << ref->pageRef + QLatin1Char(':') + ref->objectId;
    for (const QSharedPointer<QString>& data : item->GetObjectData())
        own << QLatin1Char('|') + *data;
    if (!own.isEmpty())
        text += QLatin1Char('[') + own.join(QLatin1Char(' ')) + QLatin1Char(']');
    QStringList children;
    for (const QSharedPointer<OfdXmlCustomTagItem>& child : item->GetChildren())
        children << treeText(child);
    if (!children.isEmpty())
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    return text;
}

} // namespace

// Custom tag files and the captions the custom tags panel shows.
class TestOfdCustomTag : public QObject
{
    Q_OBJECT

private slots:
    void readsTagFilesAndReferences();
    void manyTagsNamingOneFile();
    void documentWithoutTags();
    void emptyPrefixTagFiles_data();
    void emptyPrefixTagFiles();
    void invoiceCaptions_data();
    void invoiceCaptions();
    void sampleInvoiceTags_data();
    void sampleInvoiceTags();
};

void TestOfdCustomTag::readsTagFilesAndReferences()
{
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(taggedPackage());
    const QSharedPointer<OfdXmlCustomTagManage> tags = doc->GetCustomTags();
    QVERIFY(tags);
    // Same file twice under two paths, listed twice and read once; the
    // broken file kept twice without a header; the rest skipped.
    QCOMPARE(tags->GetCustomTags().size(), 4);
    // Indexes 0 and 2 hold the same object: Tag_Invoice.xml and ./Tag_Invoice.xml resolve to one
    // path, which is read once and listed at each mention.
    QCOMPARE(tags->GetCustomTags()[0], tags->GetCustomTags()[2]);
    QCOMPARE(tags->GetCustomTags()[0]->GetCurrentFilePath(), QStringLiteral("Doc_0/Tags/Tag_Invoice.xml"));
    QCOMPARE(tags->GetCustomTags()[1]->GetCurrentFilePath(), QStringLiteral("Doc_0/Tags/Broken.xml"));
    QCOMPARE(tags->GetCustomTags()[3], tags->GetCustomTags()[1]);
    // Broken.xml keeps its place in the list but has no header, because it does not parse.
    QVERIFY(tags->GetCustomTags()[1]->GetCustomTagHeader().isNull());
    // GetFirstCustomTag returns the entry at the head of the list.
    QCOMPARE(tags->GetFirstCustomTag(), tags->GetCustomTags()[0]);

    const QSharedPointer<OfdXmlCustomTagItem> root = tags->GetFirstCustomTag()->GetCustomTagHeader();
    QCOMPARE(root->GetTagName(), QStringLiteral("Invoice"));
    QVERIFY(root->GetParent().isNull());
    // ObjectRef and ObjectData elements do not count as children, so Invoice has three.
    QCOMPARE(root->GetChildren().size(), 3);
    const QSharedPointer<OfdXmlCustomTagItem> buyer = root->GetChildren()[1];
    QCOMPARE(buyer->GetTagName(), QStringLiteral("Buyer"));
    QCOMPARE(buyer->GetParent(), root);
    QCOMPARE(buyer->GetChildren()[0]->GetParent(), buyer);
    // BuyerName keeps ACME as object data alongside its reference.
    QCOMPARE(*buyer->GetChildren()[0]->GetObjectData().value(0), QStringLiteral("ACME"));

    // Own references first, then each child subtree in document order.
    QList<QSharedPointer<OfdCustomTagPageRef> > refs;
    root->GetAllChildPageRef(refs);
    // The walk: Invoice has no references, InvoiceNo gives 1:64, and Buyer gives its own 1:70 71
    // before its children, then BuyerName 2:65 and BuyerTaxID :66. The id text stays unsplit.
    QCOMPARE(refTexts(refs), QStringList({"1:64", "1:70 71", "2:65", ":66"}));
    refs.clear();
    buyer->GetAllChildPageRef(refs);
    QCOMPARE(refTexts(refs), QStringList({"1:70 71", "2:65", ":66"}));
    // The records are the items' own.
    QCOMPARE(refs[0], buyer->GetObjectRefs()[0]);

    // Read afresh on every request.
    const QSharedPointer<OfdXmlCustomTagManage> again = doc->GetCustomTags();
    // Each call builds a new manager and new tag objects rather than returning a cached one.
    QVERIFY(again != tags);
    QCOMPARE(again->GetCustomTags().size(), 4);
    QVERIFY(again->GetFirstCustomTag() != tags->GetFirstCustomTag());
}

void TestOfdCustomTag::manyTagsNamingOneFile()
{
    // The hostile package names a single tag file from 300 list entries.
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(HostileFixture::SharedTagFile(300, 64 * 1024));
    const QSharedPointer<OfdXmlCustomTagManage> tags = doc->GetCustomTags();
    QVERIFY(tags);
    // All 300 entries are kept and share the first tag object, so the file is parsed once, not 300
    // times.
    QCOMPARE(tags->GetCustomTags().size(), 300);
    const QSharedPointer<OfdXmlCustomTag> first = tags->GetFirstCustomTag();
    QVERIFY(first->GetCustomTagHeader());
    for (const QSharedPointer<OfdXmlCustomTag>& tag : tags->GetCustomTags())
        QCOMPARE(tag, first);
    // Every tag shows the whole file and leads to the object it names.
    const QSharedPointer<OfdXmlCustomTagItem> root = first->GetCustomTagHeader();
    QCOMPARE(root->GetTagName(), QStringLiteral("Invoice"));
    QCOMPARE(root->GetChildren().size(), 2);
    // The second field holds more than a thousand children, showing that the whole file is read.
    QVERIFY(root->GetChildren()[1]->GetChildren().size() > 1000);
    QList<QSharedPointer<OfdCustomTagPageRef> > refs;
    // The last entry leads to the same tree, whose only reference is page 1, object 3.
    tags->GetCustomTags().last()->GetCustomTagHeader()->GetAllChildPageRef(refs);
    QCOMPARE(refTexts(refs), QStringList({"1:3"}));
}

void TestOfdCustomTag::documentWithoutTags()
{
    const QSharedPointer<OfdFileManage> missing = OfdFixture::Open(taggedPackage(false));
    // A list that the document names but the package lacks gives null. So does a document with no
    // list, and so does an unopened manager.
    QVERIFY(missing->GetCustomTags().isNull());
    const QSharedPointer<OfdFileManage> none = OfdFixture::Open(OfdFixture::Package({QStringLiteral("<ofd:Content/>")}));
    QVERIFY(none->GetCustomTags().isNull());
    OfdFileManage unopened;
    QVERIFY(unopened.GetCustomTags().isNull());
}

void TestOfdCustomTag::emptyPrefixTagFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("tree");
    // Each row replaces Tag_Invoice.xml and gives the tree that treeText should produce. The empty
    // prefix and xmlns:="" are dropped, and ofd: references are read even though ofd is
    // undeclared.
    QTest::newRow("e-invoice as tax offices write it")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<:eInvoice xmlns:=\"\"><InvoiceCode>"
                      "<ofd:ObjectRef PageRef=\"1\">64</ofd:ObjectRef></InvoiceCode><Buyer><BuyerName>"
                      "<ofd:ObjectRef PageRef=\"1\">65</ofd:ObjectRef></BuyerName></Buyer></:eInvoice>")
        << "eInvoice(InvoiceCode[1:64],Buyer(BuyerName[1:65]))";
    // References without the ofd prefix still count, and a space before > in a start tag is
    // accepted.
    QTest::newRow("unprefixed references, names in Chinese")
        << QByteArray("<:params xmlns:=\"\"><发证机关><ObjectRef PageRef=\"1\">8</ObjectRef></发证机关>"
                      "<发证日期 ><ObjectRef PageRef=\"1\">9</ObjectRef></发证日期></:params>")
        << QString::fromUtf8("params(发证机关[1:8],发证日期[1:9])");
    // A newline and a tab inside the root's start tag, and a space before > in its end tag, are
    // accepted.
    QTest::newRow("white space before the declaration")
        << QByteArray("<:eInvoice\n\txmlns:=\"\" version=\"1.0\"><Note/></:eInvoice >") << "eInvoice(Note)";
    // Comments, CDATA and attribute values are text, not markup.
    QTest::newRow("markup-like text kept")
        << QByteArray("<:eInvoice xmlns:=\"\"><!-- <:x> --><Note a=' xmlns:=\"\" &lt;:y'>"
                      "<ofd:ObjectData><![CDATA[<:kept> xmlns:=\"\"]]></ofd:ObjectData></Note></:eInvoice>")
        << "eInvoice(Note[|<:kept> xmlns:=\"\"])";
}

// The tag files of tax e-invoices are not well-formed XML (an empty prefix
// on the elements, "ofd" undeclared); they read as the elements they name.
void TestOfdCustomTag::emptyPrefixTagFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, tree);
    QMap<QString, QByteArray> entries = taggedPackage();
    // Only the tag file changes. The rest of taggedPackage, list included, stays the same, so the
    // first tag is still this file.
    entries[QStringLiteral("Doc_0/Tags/Tag_Invoice.xml")] = file;
    const QSharedPointer<OfdXmlCustomTagManage> tags = OfdFixture::Open(entries)->GetCustomTags();
    QVERIFY(tags && tags->GetFirstCustomTag());
    const QSharedPointer<OfdXmlCustomTagItem> root = tags->GetFirstCustomTag()->GetCustomTagHeader();
    QVERIFY(root);
    QCOMPARE(treeText(root), tree);
    // The attribute check runs only for the row whose value holds markup-like text, where &lt;
    // must come back decoded as <.
    if (QTest::currentDataTag() == QLatin1String("markup-like text kept"))
        QCOMPARE(root->GetChildren().first()->GetXmlNode()->GetAttr(QStringLiteral("a")),
                 QStringLiteral(" xmlns:=\"\" <:y"));
}

void TestOfdCustomTag::invoiceCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The lookup matches the exact name, so lower-case names, unknown names and the empty string
    // come back unchanged.
    QTest::newRow("buyer name") << "BuyerName" << QString::fromUtf8("购买方名称");
    QTest::newRow("lower case not in table") << "buyername" << "buyername";
    QTest::newRow("root of e-invoices") << "e-invoice" << QString::fromUtf8("电子发票");
    QTest::newRow("amount with words") << "TaxInclusiveTotalAmountWithWords" << QString::fromUtf8("价税合计");
    QTest::newRow("platform code") << "SystemCode" << QString::fromUtf8("平台编码");
    QTest::newRow("unknown") << "Invoice" << "Invoice";
    QTest::newRow("empty") << "" << "";
}

void TestOfdCustomTag::invoiceCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // Called through the base pointer, the invoice captions still apply, while the base class
    // itself returns each name unchanged.
    QSharedPointer<OutlineNameTransfer> invoice = QSharedPointer<OutlineNameTransferInvoice>::create();
    QCOMPARE(invoice->GetCNName(name), caption);
    OutlineNameTransfer plain;
    QCOMPARE(plain.GetCNName(name), name);
}

void TestOfdCustomTag::sampleInvoiceTags_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("path"); // captions down to the first field
    QTest::addColumn<QStringList>("refs"); // the first two
    // Each row gives the captions from the root down the first-child chain, joined with /, and the
    // first two references of the full walk.
    QTest::newRow("e-invoice namespace") << "ofdrw/converter/draw_param_ref.ofd"
                                         << QString::fromUtf8("电子发票/发票/开票类型")
                                         << QStringList{"1:306", "1:307"};
    // Tag files of an empty prefix, as tax offices write them.
    QTest::newRow("empty prefix") << "ofdrw/converter/1.ofd" << QString::fromUtf8("发票/发票代码")
                                  << QStringList{"1:64", "1:65"};
    QTest::newRow("empty prefix, another document") << "ofdrw/layout/keyword2.ofd"
                                                    << QString::fromUtf8("发票/发票代码") << QStringList{"1:64", "1:65"};
    QTest::newRow("empty prefix, unprefixed references") << "ofdrw/converter/testImageOverridePage.ofd"
                                                         << QString::fromUtf8("params/发证机关")
                                                         << QStringList{"1:8", "1:9"};
}

void TestOfdCustomTag::sampleInvoiceTags()
{
    QFETCH(QString, sample);
    QFETCH(QString, path);
    QFETCH(QStringList, refs);
    TAVRO_REQUIRE_SAMPLES();
    const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(TestPaths::SampleFile(sample));
    const QSharedPointer<OfdXmlCustomTagManage> tags = doc->GetCustomTags();
    QVERIFY(tags && tags->GetFirstCustomTag());
    QSharedPointer<OfdXmlCustomTagItem> item = tags->GetFirstCustomTag()->GetCustomTagHeader();
    QVERIFY(item);
    OutlineNameTransferInvoice captions;
    QStringList shown{captions.GetCNName(item->GetTagName())};
    // Follows the first child at each level until it reaches a leaf.
    while (!item->GetChildren().isEmpty()) {
        item = item->GetChildren().first();
        shown << captions.GetCNName(item->GetTagName());
    }
    QCOMPARE(shown.join(QLatin1Char('/')), path);
    QList<QSharedPointer<OfdCustomTagPageRef> > found;
    tags->GetFirstCustomTag()->GetCustomTagHeader()->GetAllChildPageRef(found);
    // At least six references ensure that the first two are a true prefix of a longer walk.
    QVERIFY(found.size() > 5);
    QCOMPARE(refTexts(found.mid(0, 2)), refs);
}

QTEST_GUILESS_MAIN(TestOfdCustomTag)
#include "tst_ofdcustomtag.moc"
