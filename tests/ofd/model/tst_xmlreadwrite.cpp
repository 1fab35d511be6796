/*
 * Checks how XML bytes become XmlNode trees and how CreateXml writes them back. It covers
 * namespace binding, first-level filtering, text runs, escaping, the exact written layout, broken
 * and overly deep input, long inputs in several encodings, golden files, and the multi-threaded
 * reader. That reader (ReadTree and XmlTreeGrowing) must produce the same tree as the one-thread
 * FromData. The helpers flatten a tree into comparable lines (describe) and list elements with
 * their namespace URIs as a namespace-aware reader sees them (namespacesOf). The sample-package
 * tests rely on sampleXmlParts and run only when the sample packages are present.
 */
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"

#include "support/testpaths.h"

#include <QTextCodec>
#include <QLoggingCategory>
#include <functional>
#include <QtTest>

using NodePtr = QSharedPointer<XmlNode>;

namespace {
// This is the URI the writer binds to the "ofd" prefix, and the one an undeclared "ofd" prefix is
// read as.
const QString ofdUri = QStringLiteral("http://www.ofdspec.org/2016");
// CreateXml(true) opens with this declaration, ending in CR LF like every written line.
const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

QString write(const QByteArray& xml)
{
    NodePtr root = XmlNode::FromData(xml);
    // A failed parse gives an empty string, so the comparison fails instead of dereferencing null.
    return root ? root->CreateXml(true) : QString();
}

// Each element as "local name=namespace URI" in document order, read as a
// namespace-aware reader reads it (ofdDeclared: one that takes an undeclared
// "ofd" as the OFD namespace, as the program does); the reader's error when
// it fails.
QStringList namespacesOf(const QByteArray& xml, bool ofdDeclared = false)
{
    QXmlStreamReader plain(xml);
    OfdXmlStreamReader program(xml);
    QXmlStreamReader& reader = ofdDeclared ? program : plain;
    QStringList elements;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            elements << reader.name().toString() + QLatin1Char('=') + reader.namespaceUri().toString();
    }
    if (reader.hasError())
        return {QStringLiteral("error: ") + reader.errorString()};
    return elements;
}

// Every XML part of the sample packages that holds anything, with where it
// is from; empty when the samples cannot be read.
QList<QPair<QString, QByteArray> > sampleXmlParts()
{
    QList<QPair<QString, QByteArray> > parts;
    if (!TestPaths::HasSamples())
        return parts;
    for (const QString& file : TestPaths::SampleOfdFiles()) {
        OfdFileReader reader;
        // One package that cannot be opened empties the whole result, so the callers see no
        // samples at all.
        if (!reader.Open(file))
            return {};
        for (const QString& entry : reader.GetFilePathList()) {
            // Entries that are not .xml read as empty and are dropped along with empty XML parts.
            const QByteArray bytes = entry.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)
                                         ? reader.GetFileContent(entry)
                                         : QByteArray();
            if (!bytes.isEmpty())
                parts.append({file + QStringLiteral(" : ") + entry, bytes});
        }
    }
    return parts;
}

// Everything a node keeps, one line a node in document order, with whether
// it is linked to its parent and to itself as the parser links them.
void describe(const NodePtr& node, QStringList& out)
{
    // Each line has the form "id prefix:name{uri}", followed by the attributes, the namespace
    // declarations and, when set, the text. For example: "0:0 ofd:Page{uri} ID=[1]".
    QString line = node->GetNodeId() + QLatin1Char(' ') + node->GetNameSpace() + QLatin1Char(':')
                   + node->GetName() + QLatin1Char('{') + node->GetNameSpaceUrl() + QLatin1Char('}');
    for (const NamePair& pair : node->Attributes())
        line += QLatin1Char(' ') + pair.name + QStringLiteral("=[") + pair.value + QLatin1Char(']');
    for (const QSharedPointer<NamePair>& pair : node->GetNameSpaceAttrs())
        line += QStringLiteral(" xmlns:") + pair->name + QStringLiteral("=[") + pair->value + QLatin1Char(']');
    // A null text is left out, while an empty one is written as "text=[]", so the two cases stay
    // distinct.
    if (!node->GetText().isNull())
        line += QStringLiteral(" text=[") + node->GetText() + QLatin1Char(']');
    if (node->GetCurrent() != node)
        line += QStringLiteral(" (self link lost)");
    out << line;
    for (const NodePtr& child : node->GetChildren()) {
        // The marker goes just before the child's own line, so the position of a broken link shows
        // in the comparison.
        if (child->GetParent() != node)
            out << QStringLiteral("(parent link lost)");
        describe(child, out);
    }
}

QStringList describe(const NodePtr& root)
{
    QStringList out;
    // A null root gives an empty list, which the threaded test rejects before comparing.
    if (root)
        describe(root, out);
    return out;
}

// n children of the layer of a page, made by child(i), between the given
// start of the page and its end.
QByteArray layerPage(const QByteArray& start, int n, const std::function<QByteArray(int)>& child,
                     const QByteArray& end = "</ofd:Layer></ofd:Content></ofd:Page>")
{
    QByteArray xml = start;
    for (int i = 0; i < n; ++i)
        xml += child(i);
    // The default end closes the Layer, Content and Page that pageStart opens.
    return xml + end;
}

const QByteArray pageStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                             "<ofd:Layer ID=\"1\">\r\n";

QByteArray pathObject(int i)
{
    // IDs start at 2 because the Layer already uses 1, and the path data varies with i so that no
    // two children are alike.
    return "<ofd:PathObject ID=\"" + QByteArray::number(i + 2) + "\" Boundary=\"0 0 10 10\">"
           "<ofd:AbbreviatedData>M 0 0 L " + QByteArray::number(i) + " 1 C</ofd:AbbreviatedData>"
           "</ofd:PathObject>\r\n";
}
} // namespace

class TestXmlReadWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void undeclaredOfdPrefixParses();
    void defaultNamespaceIsWrittenWithOfdPrefix();
    void namespacesAreDeclaredWhereTheyAreUsed_data();
    void namespacesAreDeclaredWhereTheyAreUsed();
    void movedNodesKeepTheirNamespace();
    void firstLevelFilter();
    void textKeepsFirstRunBeforeChildren();
    void escaping_data();
    void escaping();
    void forbiddenCharactersNeverReachTheFile();
    void writtenForm();
    void plainTextOnlyForTheCalledNode();
    void staleNodeIdsDriveIndentation();
    void brokenInputKeepsWhatWasRead();
    void deepNestingIsCut();
    void manyDistinctValuesReadBackIntact();
    void longPartsReadIntact_data();
    void longPartsReadIntact();
    void goldenFiles_data();
    void goldenFiles();
    void everySamplePartRoundTrips();
    void threadedReadGivesTheSameTree_data();
    void threadedReadGivesTheSameTree();
    void everySamplePartReadsAlikeOnThreads();
};

void TestXmlReadWrite::initTestCase()
{
    // The messages this test expects are debug messages of the tavro.*
    // categories, which are off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("tavro.*.debug=true"));
}

void TestXmlReadWrite::undeclaredOfdPrefixParses()
{
    // No xmlns is given for "ofd", yet both elements must end up in the OFD namespace.
    NodePtr root = XmlNode::FromData(QByteArrayLiteral("<ofd:OFD Version=\"1.0\"><ofd:DocBody/></ofd:OFD>"));
    QVERIFY(root);
    QCOMPARE(root->GetName(), QStringLiteral("OFD"));
    QCOMPARE(root->GetNameSpaceUrl(), ofdUri);
    QCOMPARE(root->GetChildByName(QStringLiteral("DocBody"))->GetNameSpaceUrl(), ofdUri);
    // Empty or whitespace-only input yields no tree at all.
    QVERIFY(XmlNode::FromData(QByteArray()).isNull());
    QVERIFY(XmlNode::FromData(QByteArrayLiteral("   ")).isNull());
}

void TestXmlReadWrite::defaultNamespaceIsWrittenWithOfdPrefix()
{
    const QString out = write("<OFD xmlns=\"http://www.ofdspec.org/2016\" DocType=\"OFD\">"
                              "<DocBody><DocRoot>Doc_0/Document.xml</DocRoot></DocBody></OFD>");
    // The default namespace is rewritten under the "ofd" prefix and declared only on the root. A
    // start tag is indented by depth, while the end tag of an element with children starts at
    // column 0.
    QCOMPARE(out, header
                      + "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" DocType=\"OFD\">\r\n"
                        "\t<ofd:DocBody>\r\n"
                        "\t\t<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>\r\n"
                        "</ofd:DocBody>\r\n"
                        "</ofd:OFD>\r\n");
}

void TestXmlReadWrite::namespacesAreDeclaredWhereTheyAreUsed_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("siblings of another namespace")
        << QByteArray("<ofd:DocInfo xmlns:ofd=\"http://www.ofdspec.org/2016\"><x:A xmlns:x=\"urn:x\"/>"
                      "<x:B xmlns:x=\"urn:x\"/></ofd:DocInfo>");
    QTest::newRow("declared in a subtree, used after it")
        << QByteArray("<ofd:R xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:S><x:A xmlns:x=\"urn:x\"/></ofd:S>"
                      "<x:B xmlns:x=\"urn:x\"><x:C/></x:B></ofd:R>");
    // Here "a" means urn:2 inside C but urn:1 again on E, so the writer must not carry C's binding
    // over to its sibling.
    QTest::newRow("a prefix bound anew in a child")
        << QByteArray("<a:R xmlns:a=\"urn:1\"><a:C xmlns:a=\"urn:2\"><a:D/></a:C><a:E/></a:R>");
    QTest::newRow("the older OFD URI under another prefix")
        << QByteArray("<p:OFD xmlns:p=\"http://www.ofdspec.org\"><p:DocBody><p:DocInfo><p:DocID>1</p:DocID>"
                      "<q:Extra xmlns:q=\"urn:q\"/></p:DocInfo><p:DocRoot>a</p:DocRoot></p:DocBody></p:OFD>");
    QTest::newRow("the ofd prefix on another URI, then on the OFD one")
        << QByteArray("<ofd:R xmlns:ofd=\"urn:other\"><ofd:A/><ofd:S xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                      "<ofd:B/></ofd:S><ofd:C/></ofd:R>");
    QTest::newRow("a default namespace inside a prefixed one")
        << QByteArray("<ofd:R xmlns:ofd=\"http://www.ofdspec.org/2016\"><T xmlns=\"urn:t\"><U/></T><ofd:V/></ofd:R>");
}

// What is written reads, with namespaces processed, as the same elements in
// the same namespaces: no prefix unbound, none bound to another URI.
void TestXmlReadWrite::namespacesAreDeclaredWhereTheyAreUsed()
{
    QFETCH(QByteArray, xml);
    const QStringList before = namespacesOf(xml);
    // The input itself must read cleanly before the written form can be compared with it.
    QVERIFY2(!before.value(0).startsWith(QStringLiteral("error")), qPrintable(before.value(0)));
    const QByteArray out = write(xml).toUtf8();
    QCOMPARE(namespacesOf(out), before);
}

// Nodes moved under another parent (a copied DocInfo's children) or made
// here lose the declarations their old ancestors made; the writer declares
// what each needs, once per scope.
void TestXmlReadWrite::movedNodesKeepTheirNamespace()
{
    const NodePtr source = XmlNode::FromData(
        "<ofd:DocInfo xmlns:ofd=\"http://www.ofdspec.org/2016\" xmlns:x=\"urn:x\"><x:A/><x:B><x:C/></x:B></ofd:DocInfo>");
    NodePtr root = XmlNode::Create(QStringLiteral("DocInfo"));
    // The root is made here with no namespace, so it and DocID are written under "ofd".
    root->AddChild(QStringLiteral("DocID"), QStringLiteral("1"), true);
    for (const NodePtr& child : source->GetChildren())
        root->AddChild(child, true);
    const QByteArray out = root->CreateXml(true).toUtf8();
    QCOMPARE(namespacesOf(out), QStringList({"DocInfo=" + ofdUri, "DocID=" + ofdUri, "A=urn:x", "B=urn:x",
                                             "C=urn:x"}));
    // A and B are siblings, so each needs its own declaration, while C inherits B's. That makes
    // two in all.
    QCOMPARE(out.count("xmlns:x="), 2);
}

void TestXmlReadWrite::firstLevelFilter()
{
    const QByteArray page = "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                            "<ofd:Template TemplateID=\"2\"/>"
                            "<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>"
                            "<ofd:Content><ofd:Layer><ofd:TextObject/></ofd:Layer></ofd:Content>"
                            "</ofd:Page>";
    // Only first-level children named Area or Template are read, and each of them is read in full.
    // Content is skipped.
    NodePtr root = XmlNode::FromData(page, QStringLiteral("Area"), QStringLiteral("Template"));
    QCOMPARE(root->GetChildCount(), 2);
    QVERIFY(!root->IsHaveChildName(QStringLiteral("Content")));
    QCOMPARE(root->GetChildByName(QStringLiteral("Area"), QStringLiteral("PhysicalBox"))->GetText(),
             QStringLiteral("0 0 210 297"));

    // A single null name keeps no first-level child, so only the root remains.
    NodePtr alone = XmlNode::FromData(page, QString());
    QCOMPARE(alone->GetName(), QStringLiteral("Page"));
    QCOMPARE(alone->GetChildCount(), 0);
}

void TestXmlReadWrite::textKeepsFirstRunBeforeChildren()
{
    NodePtr root = XmlNode::FromData("<a>\n  <b>one<!-- c -->two</b>\n  <c>x<d/>y</c></a>");
    // A node's text is the first run of characters before its first child or comment: the root's
    // newline and spaces, "one" before the comment, and "x" before d.
    QCOMPARE(root->GetText(), QStringLiteral("\n  "));
    QCOMPARE(root->GetChildByName(QStringLiteral("b"))->GetText(), QStringLiteral("one"));
    QCOMPARE(root->GetChildByName(QStringLiteral("c"))->GetText(), QStringLiteral("x"));
    // The text of an element with children is never written.
    const QString out = root->CreateXml(true);
    QVERIFY(!out.contains(QStringLiteral("\n  ")));
    QVERIFY(!out.contains(QStringLiteral(">x")));
    QVERIFY(out.contains(QStringLiteral("<ofd:b>one</ofd:b>")));

    XmlNodeParse old;
    QXmlStreamReader reader(QByteArrayLiteral("<a><b>one<!-- c -->two</b></a>"));
    // The older parser keeps the last run instead, so b's text comes out as "two".
    old.ParseXml_obsolete(reader, true, QString());
    QCOMPARE(old.DetachHeaderNode()->GetChildByName(QStringLiteral("b"))->GetText(), QStringLiteral("two"));
}

void TestXmlReadWrite::escaping_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("asText");
    QTest::addColumn<QString>("asAttr");
    QTest::newRow("plain") << "abc 中文" << "abc 中文" << "abc 中文";
    // In text, as well as in attributes, &, < and > are escaped, and so is the double quote. The
    // apostrophe is left as it is.
    QTest::newRow("amp lt") << "a&b<c>" << "a&amp;b&lt;c&gt;" << "a&amp;b&lt;c&gt;";
    QTest::newRow("quote") << "say \"x\"" << "say &quot;x&quot;" << "say &quot;x&quot;";
    QTest::newRow("apostrophe") << "it's" << "it's" << "it's";
    // Line breaks survive in text. In attributes, newline, tab and CR become character references
    // so that a reader keeps them. In text, only CR is encoded.
    QTest::newRow("line break") << "a\nb" << "a\nb" << "a&#10;b";
    QTest::newRow("tab and cr") << "a\tb\rc" << "a\tb&#13;c" << "a&#9;b&#13;c";
    // Control characters that XML does not allow are dropped rather than encoded.
    QTest::newRow("controls dropped") << QString::fromUtf8("a\x01\x0b\x1f" "b") << "ab" << "ab";
    QTest::newRow("lone surrogate") << (QString(QChar(0xD800)) + "x") << "x" << "x";
    QTest::newRow("noncharacter") << (QString(QChar(0xFFFF)) + "x") << "x" << "x";
    // A valid surrogate pair, a four-byte UTF-8 character, is kept whole, while a lone surrogate
    // is dropped.
    QTest::newRow("pair kept") << QString::fromUtf8("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80")
                               << QString::fromUtf8("\xF0\x9F\x98\x80");
}

void TestXmlReadWrite::escaping()
{
    QFETCH(QString, value);
    QTEST(XmlStringEscape(value), "asText");
    QTEST(XmlAttrEscape(value), "asAttr");
}

void TestXmlReadWrite::forbiddenCharactersNeverReachTheFile()
{
    // Text from OCR or the clipboard may carry anything; what is written must
    // parse again and keep the attribute value's line structure.
    NodePtr root = XmlNode::Create(QStringLiteral("Annot"));
    root->SetNameSpaceUrl(ofdUri);
    // The trailing 0x02 cannot appear in XML and is dropped, while the newline and tab must come
    // back unchanged.
    root->AddAttr(QStringLiteral("Remark"), QString::fromUtf8("line1\nline2\tend\x02"));
    // The explicit length 5 keeps the embedded NUL in the string. The NUL must be dropped and the
    // < escaped.
    root->AddChild(QStringLiteral("Text"), QString::fromUtf8("a\0" "b<c", 5), true);
    root->ResetNodeId();
    const QString xml = root->CreateXml(true);
    NodePtr again = XmlNode::FromData(xml.toUtf8());
    QVERIFY(again);
    QCOMPARE(again->GetAttr(QStringLiteral("Remark")), QStringLiteral("line1\nline2\tend"));
    QCOMPARE(again->GetChildByName(QStringLiteral("Text"))->GetText(), QStringLiteral("ab<c"));
}

void TestXmlReadWrite::writtenForm()
{
    NodePtr root = XmlNode::Create(QStringLiteral("Root"));
    root->SetNameSpaceUrl(ofdUri);
    NodePtr mid = root->AddChildByName(QStringLiteral("Mid"), true);
    NodePtr leaf = mid->AddChild(QStringLiteral("Leaf"), QStringLiteral("t&t"), true);
    // The int overload writes the bare number.
    leaf->AddAttr(QStringLiteral("ID"), 3);
    // A childless element with no text is still written as a start and end tag pair, not as a
    // self-closing tag.
    mid->AddChildByName(QStringLiteral("Empty"), true);
    // Indentation follows node ids, so the tree is numbered before writing.
    root->ResetNodeId();
    QCOMPARE(root->CreateXml(true),
             header
                 + "<ofd:Root xmlns:ofd=\"http://www.ofdspec.org/2016\">\r\n"
                   "\t<ofd:Mid>\r\n"
                   "\t\t<ofd:Leaf ID=\"3\">t&amp;t</ofd:Leaf>\r\n"
                   "\t\t<ofd:Empty></ofd:Empty>\r\n"
                   "</ofd:Mid>\r\n"
                   "</ofd:Root>\r\n");
}

void TestXmlReadWrite::plainTextOnlyForTheCalledNode()
{
    const QByteArray xml = "<ofd:R xmlns:ofd=\"http://www.ofdspec.org/2016\" A=\"x&amp;y\"><ofd:C B=\"p&amp;q\"/></ofd:R>";
    // Only the attributes of the element called on are unescaped. The child's value keeps its
    // &amp;, and FormateXml keeps escaping throughout.
    const QString plain = XmlNodeParse::FormateXmlToPlainTxt(xml);
    QVERIFY(plain.contains(QStringLiteral("A=\"x&y\"")));
    QVERIFY(plain.contains(QStringLiteral("B=\"p&amp;q\"")));
    QVERIFY(XmlNodeParse::FormateXml(xml).contains(QStringLiteral("A=\"x&amp;y\"")));
    // Empty input gives an empty string.
    QCOMPARE(XmlNodeParse::FormateXml(QByteArray()), QString());
}

void TestXmlReadWrite::staleNodeIdsDriveIndentation()
{
    NodePtr root = XmlNode::Create(QStringLiteral("Root"));
    root->ResetNodeId();
    NodePtr sub = XmlNode::Create(QStringLiteral("Sub"));
    NodePtr inner = sub->AddChildByName(QStringLiteral("Inner"), false);
    // This gives Sub the id "3:0" and numbers Inner at depth 4. Adding Sub with false keeps both
    // ids.
    sub->SetNodeId(3, 0); // brought along from elsewhere
    root->AddChild(sub, false);
    const QString out = root->CreateXml(true);
    // Three and four tabs come from the stale depths, not from Sub's real place in the tree.
    QVERIFY(out.contains(QStringLiteral("\t\t\t<ofd:Sub>\r\n\t\t\t\t<ofd:Inner>")));
    Q_UNUSED(inner);
}

void TestXmlReadWrite::brokenInputKeepsWhatWasRead()
{
    // The parser logs the reader's error and still returns what it built up to that point.
    QTest::ignoreMessage(QtDebugMsg, "warning: QXmlStreamReader::Invalid");
    NodePtr root = XmlNode::FromData("<a><b>1</b><c><d>2</d><e>tr");
    QVERIFY(root);
    // Only b and c were completed at root level. Numbering was still done, as d's id shows.
    QCOMPARE(root->GetChildCount(), 2);
    QCOMPARE(root->GetChildByName(QStringLiteral("c"), QStringLiteral("d"))->GetText(), QStringLiteral("2"));
    QCOMPARE(root->GetChildByName(QStringLiteral("c"), QStringLiteral("d"))->GetNodeId(),
             QStringLiteral("0:0*1:1*2:0"));
}

// The parser shares short names and values through a table of its own;
// past its capacity and across its growth every value must still read as
// written, names and values that collide included.
void TestXmlReadWrite::manyDistinctValuesReadBackIntact()
{
    const int count = 20000;
    QByteArray xml = "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">";
    // There are 37 element names, decimal and base-36 values that all differ, and 101 texts
    // repeating, which together give many repeats and many distinct strings.
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<ofd:E%1 V=\"%2\" W=\"%3\">t%4</ofd:E%1>")
                   .arg(i % 37).arg(i).arg(QString::number(i, 36)).arg(i % 101).toUtf8();
    xml += "</ofd:Page>";
    const NodePtr root = XmlNode::FromData(xml);
    QVERIFY(root);
    QCOMPARE(root->GetChildCount(), count);
    for (int i = 0; i < count; ++i) {
        const NodePtr e = root->GetChildren().at(i);
        QCOMPARE(e->GetName(), QStringLiteral("E%1").arg(i % 37));
        QCOMPARE(e->GetAttr(QStringLiteral("V")), QString::number(i));
        QCOMPARE(e->GetAttr(QStringLiteral("W")), QString::number(i, 36));
        QCOMPARE(e->GetText(), QStringLiteral("t%1").arg(i % 101));
    }
}

// A part is read a piece at a time: characters that straddle two pieces,
// in whatever encoding the part declares, and texts and values longer than
// the reader's own buffers arrive whole.
void TestXmlReadWrite::longPartsReadIntact_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("UTF-8") << QByteArray("UTF-8");
    QTest::newRow("GB18030") << QByteArray("GB18030");
    QTest::newRow("UTF-16") << QByteArray("UTF-16");
}

void TestXmlReadWrite::longPartsReadIntact()
{
    QFETCH(QByteArray, encoding);
    QStringList texts;
    // The prolog declares the encoding that the codec below produces, so the parser must follow
    // it.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<ofd:Page xmlns:ofd=\"%2\">")
                      .arg(QString::fromLatin1(encoding), ofdUri);
    for (int i = 0; i < 600; ++i) {
        // Lengths that put every byte of a multi-byte character on a piece boundary.
        const QString text = QString(i % 7 + 1, QLatin1Char('a')) + QString(i % 150 + 1, QChar(0x8BC1))
                             + QString::number(i);
        texts << text;
        xml += QStringLiteral("<ofd:T V=\"%1\">%1</ofd:T>\n").arg(text);
    }
    xml += QStringLiteral("</ofd:Page>");
    QTextCodec* codec = QTextCodec::codecForName(encoding);
    QVERIFY(codec);
    const QByteArray bytes = codec->fromUnicode(xml);
    // At least eight 8192-byte pieces are needed, so the reader refills its buffer many times.
    QVERIFY(bytes.size() > 8 * 8192);
    const NodePtr root = XmlNode::FromData(bytes);
    QVERIFY(root);
    QCOMPARE(root->GetChildCount(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const NodePtr node = root->GetChildren().at(i);
        QCOMPARE(node->GetText(), texts.at(i));
        QCOMPARE(node->GetAttr(QStringLiteral("V")), texts.at(i));
    }
}

void TestXmlReadWrite::deepNestingIsCut()
{
    QByteArray xml;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        xml += "<n>";
    for (int i = 0; i < depth; ++i)
        xml += "</n>";
    // The parser logs once and keeps the levels up to its limit.
    QTest::ignoreMessage(QtDebugMsg, "warning: XML nested too deeply");
    NodePtr root = XmlNode::FromData(xml);
    QVERIFY(root);
    // Counting starts at 1 for the root, so levels equals the number of nested elements kept.
    int levels = 1;
    for (NodePtr n = root; n->GetChildCount() > 0; n = n->GetChildren().first())
        ++levels;
    QCOMPARE(levels, XmlNodeParse::MaxDepth);
    // The cut tree must still write out in full.
    QVERIFY(!root->CreateXml(true).isEmpty());
}

void TestXmlReadWrite::goldenFiles_data()
{
    QTest::addColumn<QString>("name");
    const QStringList inputs = QDir(TestPaths::DataFile(QStringLiteral("xml")))
                                   .entryList(QStringList() << QStringLiteral("*.in.xml"), QDir::Files);
    QVERIFY(!inputs.isEmpty());
    for (const QString& in : inputs) {
        // Each test row is named after the input file without ".in.xml", and its expected output
        // is the matching ".out.xml".
        const QString name = in.left(in.size() - int(strlen(".in.xml")));
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestXmlReadWrite::goldenFiles()
{
    QFETCH(QString, name);
    QFile in(TestPaths::DataFile(QStringLiteral("xml/%1.in.xml").arg(name)));
    QFile expected(TestPaths::DataFile(QStringLiteral("xml/%1.out.xml").arg(name)));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    const QByteArray out = write(in.readAll()).toUtf8();
    QCOMPARE(QString::fromUtf8(out), QString::fromUtf8(expected.readAll()));
}

void TestXmlReadWrite::everySamplePartRoundTrips()
{
    TAVRO_REQUIRE_SAMPLES();
    const QList<QPair<QString, QByteArray> > samples = sampleXmlParts();
    int parts = 0;
    for (const QPair<QString, QByteArray>& part : samples) {
        const QString& where = part.first;
        const QByteArray& bytes = part.second;
        NodePtr root = XmlNode::FromData(bytes);
        // A null tree is accepted only if a plain stream reader also fails on the same bytes.
        if (!root) {
            // Only a part that is not XML at all may give no tree.
            QXmlStreamReader check(bytes);
            while (!check.atEnd())
                check.readNext();
            QVERIFY2(check.hasError(), qPrintable(where));
            continue;
        }
        // The written form is stable: reading it back and writing again
        // changes nothing. A root outside any namespace gains the "ofd"
        // declaration on its first trip, so compare from the second.
        const QString once = root->CreateXml(true);
        // Read as the program reads it (an undeclared "ofd" is the OFD
        // namespace), the part is written so that any reader takes it.
        if (!namespacesOf(bytes, true).value(0).startsWith(QStringLiteral("error")))
            QVERIFY2(!namespacesOf(once.toUtf8()).value(0).startsWith(QStringLiteral("error")), qPrintable(where));
        // This is the second trip through the reader and writer.
        const QString twice = write(once.toUtf8());
        if (root->IsHaveNameSpaceUrl())
            QVERIFY2(once == twice, qPrintable(where));
        else
            QVERIFY2(twice == write(twice.toUtf8()), qPrintable(where));
        ++parts;
    }
    // The samples must yield enough XML parts for the test to mean something.
    QVERIFY(parts > 300);
}

void TestXmlReadWrite::threadedReadGivesTheSameTree_data()
{
    QTest::addColumn<QByteArray>("xml");
    // This column says whether ReadTree is expected to split the part. The rows marked false are
    // inputs in another encoding, and inputs that are cut short, declare a DTD, or go wrong in one
    // child.
    QTest::addColumn<bool>("split");

    QTest::newRow("plain layer") << layerPage(pageStart, 40, pathObject) << true;
    QTest::newRow("namespaces declared on inner elements")
        << layerPage("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                     "<Layer xmlns=\"urn:default\" xmlns:y=\"urn:y\">",
                     30,
                     [](int i) -> QByteArray {
                         if (i % 3 == 0)
                             return "<x:Obj xmlns:x=\"urn:x" + QByteArray::number(i) + "\" x:A=\"1\"><x:In/></x:Obj>";
                         if (i % 3 == 1)
                             return "<y:Obj y:B=\"2\"><Plain/></y:Obj>";
                         return "<ofd:Obj><z:Q xmlns:z=\"urn:z\"/></ofd:Obj>";
                     },
                     "</Layer></ofd:Content></ofd:Page>")
        << true;
    QTest::newRow("comments, CDATA and PIs between children")
        << layerPage(pageStart, 30,
                     [](int i) {
                         return pathObject(i) + "<!-- <ofd:PathObject> - " + QByteArray::number(i)
                                + " --><![CDATA[<b>]]]]><?pi <x> ?>";
                     })
        << true;
    QTest::newRow("text before, between and after children")
        << layerPage(pageStart + "lead &amp; more", 25, [](int i) { return "mid" + QByteArray::number(i) + pathObject(i); },
                     "tail</ofd:Layer></ofd:Content></ofd:Page>")
        << true;
    QTest::newRow("text only after the children")
        << layerPage(pageStart.left(pageStart.size() - 2), 25, pathObject, "tail</ofd:Layer></ofd:Content></ofd:Page>")
        << true;
    QTest::newRow("markup characters in attribute values")
        << layerPage(pageStart, 25,
                     [](int i) {
                         return "<ofd:T V=\"a>b/>" + QByteArray::number(i) + "\" W='say \"x/>\"'>t&gt;&#x41;</ofd:T>";
                     })
        << true;
    QTest::newRow("long multi-byte texts")
        << layerPage(pageStart, 300,
                     [](int i) {
                         const QString text = QString(i % 7 + 1, QLatin1Char('a')) + QString(i % 150 + 1, QChar(0x8BC1));
                         return "<ofd:T V=\"" + text.toUtf8() + "\">" + text.toUtf8() + "</ofd:T>\n";
                     })
        << true;
    // The part starts with a UTF-8 byte order mark and has no XML declaration, yet it can still be
    // split.
    QTest::newRow("byte order mark, no declaration")
        << layerPage("\xEF\xBB\xBF" + pageStart.mid(pageStart.indexOf("<ofd:Page")), 20, pathObject) << true;
    QTest::newRow("the root's own children")
        << layerPage("<a>", 20, [](int i) { return "<b i=\"" + QByteArray::number(i) + "\"/>"; }, "</a>") << true;

    const QString text = QString::fromUtf8(layerPage(pageStart, 20, [](int i) {
        return "<ofd:T>\xE8\xAF\x81\xE4\xB9\xA6 " + QByteArray::number(i) + "</ofd:T>";
    }));
    for (const char* encoding : {"GB18030", "UTF-16"}) {
        QString declared = text;
        // pageStart names UTF-8 once, in its declaration, so this swaps in the target encoding
        // before converting the text.
        declared.replace(QStringLiteral("UTF-8"), QString::fromLatin1(encoding));
        QTest::newRow(encoding) << QTextCodec::codecForName(encoding)->fromUnicode(declared) << false;
    }
    const QByteArray whole = layerPage(pageStart, 20, pathObject);
    // Keeping two thirds of the bytes cuts the part off in the middle of an element.
    QTest::newRow("cut short") << whole.left(whole.size() * 2 / 3) << false;
    QTest::newRow("document type declaration")
        << layerPage("<!DOCTYPE ofd:Page [<!ENTITY e \"entity\">]>\n" + pageStart.mid(pageStart.indexOf("<ofd:Page")),
                     20, [](int i) { return "<ofd:T>&e;" + QByteArray::number(i) + "</ofd:T>"; })
        << false;
    QTest::newRow("mismatched end tag in one child")
        << layerPage(pageStart, 20, [](int i) { return i == 11 ? QByteArray("<ofd:T></ofd:U>") : pathObject(i); })
        << false;
    QTest::newRow("undeclared prefix in one child")
        << layerPage(pageStart, 20, [](int i) { return i == 15 ? QByteArray("<q:T/>") : pathObject(i); }) << false;
    QTest::newRow("junk after the root") << layerPage(pageStart, 20, pathObject) + "<again/>" << false;
    QTest::newRow("one child nested too deeply")
        << layerPage(pageStart, 20,
                     [](int i) {
                         // Child 9 opens MaxDepth further levels below Layer, which is already
                         // three deep, so the depth limit is reached inside one child.
                         return i == 9 ? QByteArray("<n>").repeated(XmlNodeParse::MaxDepth) + QByteArray("</n>").repeated(XmlNodeParse::MaxDepth)
                                       : pathObject(i);
                     })
        << false;
}

// Read in pieces on several threads, a part gives the tree the one-thread
// read gives, node for node; a part that is unusual or faulty anywhere is
// read on one thread.
void TestXmlReadWrite::threadedReadGivesTheSameTree()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, split);
    // The one-thread FromData read is the reference that every threaded read must match line for
    // line.
    const QStringList expected = describe(XmlNode::FromData(xml));
    QVERIFY(!expected.isEmpty());
    for (int pieces : {2, 3, 4}) {
        bool wasSplit = false;
        // A minimum size of 0 lets a part of any size be split, and the part is cut into 2, 3 and
        // 4 pieces in turn.
        const NodePtr tree = XmlNodeParse::ReadTree(xml, 0, pieces, &wasSplit);
        QCOMPARE(wasSplit, split);
        QCOMPARE(describe(tree), expected);
        QCOMPARE(tree->CreateXml(true), XmlNode::FromData(xml)->CreateXml(true));
    }
    // Read while its bytes arrive, a piece at a time, into the array that
    // holds them all in the end.
    for (int piece : {1, 7, 100, 4096}) {
        // The array has the full length from the start and is filled a piece at a time. Arrived is
        // given the whole array, its size and the count of bytes filled so far.
        QByteArray arriving(xml.size(), '\0');
        XmlTreeGrowing growing(100);
        for (int available = 0; available < xml.size();) {
            const int more = qMin(piece, xml.size() - available);
            memcpy(arriving.data() + available, xml.constData() + available, size_t(more));
            available += more;
            growing.Arrived(arriving.constData(), arriving.size(), available);
        }
        bool wasSplit = false;
        const NodePtr tree = growing.Finish(arriving, &wasSplit);
        QCOMPARE(wasSplit, split);
        QCOMPARE(describe(tree), expected);
    }
    // Small parts are read on one thread.
    bool wasSplit = true;
    // With a minimum size one byte above the part's size, the part is not split.
    XmlNodeParse::ReadTree(xml, xml.size() + 1, 4, &wasSplit);
    QVERIFY(!wasSplit);
}

void TestXmlReadWrite::everySamplePartReadsAlikeOnThreads()
{
    TAVRO_REQUIRE_SAMPLES();
    const QList<QPair<QString, QByteArray> > samples = sampleXmlParts();
    QVERIFY(!samples.isEmpty());
    int split = 0;
    for (const QPair<QString, QByteArray>& part : samples) {
        bool wasSplit = false;
        // Each sample part is read in three pieces and compared with the one-thread read of the
        // same bytes.
        const QStringList threaded = describe(XmlNodeParse::ReadTree(part.second, 0, 3, &wasSplit));
        QVERIFY2(threaded == describe(XmlNode::FromData(part.second)), qPrintable(part.first));
        split += wasSplit ? 1 : 0;
    }
    // More than 100 parts must actually have been split, so the comparison covers the threaded
    // path.
    QVERIFY(split > 100);
}

QTEST_MAIN(TestXmlReadWrite)
#include "tst_xmlreadwrite.moc"
