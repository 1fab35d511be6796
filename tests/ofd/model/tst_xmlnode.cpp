/*
 * Exercises the in-memory XmlNode tree: building it with Create and AddChildByName, the positional
 * ids that numbering gives, attribute storage with its typed readers and writers, lookups by name,
 * id and ID attribute, GetOrCreateNode, removal, and how parent links behave when owners go away.
 * Each id is its parent's id plus "*depth:index", with "0:0" at the root. Ids appear only after
 * ResetNodeId or SetNodeId, or when AddChildByName is passed true under an already numbered
 * parent. Every slot builds its own small tree, so no state is shared between tests.
 */
#include "ofd/model/xmlnode.h"

#include <QtTest>

using NodePtr = QSharedPointer<XmlNode>;

class TestXmlNode : public QObject
{
    Q_OBJECT

private slots:
    void numberingFollowsPosition();
    void qualifiedName_data();
    void qualifiedName();
    void typedAttributeGetters_data();
    void typedAttributeGetters();
    void attributeWritersKeepOrderAndFormat();
    void attributeRemovalKeepsTheRest_data();
    void attributeRemovalKeepsTheRest();
    void childLookups();
    void nameSearchHonoursLevel();
    void idLookups();
    void getOrCreateNodeFillsTheGap();
    void getOrCreateNodeDoesNotConfusePrefixes();
    void idsStayAsTheyWereGiven();
    void removal();
    void nodeWithoutSelfLinkCannotParent();
};

void TestXmlNode::numberingFollowsPosition()
{
    NodePtr root = XmlNode::Create(QStringLiteral("Root"));
    NodePtr a = root->AddChildByName(QStringLiteral("A"), false);
    NodePtr b = root->AddChildByName(QStringLiteral("B"), false);
    // All four nodes are added with false, so none of them has an id until the ResetNodeId call
    // below.
    NodePtr a1 = a->AddChildByName(QStringLiteral("A1"), false);
    QCOMPARE(a->GetNodeId(), QString()); // not numbered yet
    QCOMPARE(a->GetNodeLevel(), -1);
    // ResetNodeId numbers the whole subtree in one pass. For example, a1 is child 0 of a (depth
    // 1), which is child 0 of the root, so a1 gets "0:0*1:0*2:0".
    root->ResetNodeId();
    QCOMPARE(root->GetNodeId(), QStringLiteral("0:0"));
    QCOMPARE(a->GetNodeId(), QStringLiteral("0:0*1:0"));
    QCOMPARE(a1->GetNodeId(), QStringLiteral("0:0*1:0*2:0"));
    QCOMPARE(b->GetNodeId(), QStringLiteral("0:0*1:1"));
    QCOMPARE(b->GetNodeLevel(), 1);
    QCOMPARE(a1->GetParent(), a);

    // Passing true numbers the new child straight away from its parent's id and its position. C is
    // the root's third child, so its segment is "1:2".
    NodePtr c = root->AddChildByName(QStringLiteral("C"), true);
    QCOMPARE(c->GetNodeId(), QStringLiteral("0:0*1:2"));

    // Loose is never numbered, so its own id stays empty.
    NodePtr loose = XmlNode::Create(QStringLiteral("Loose"));
    NodePtr child = loose->AddChildByName(QStringLiteral("X"), true);
    QCOMPARE(child->GetNodeLevel(), 0); // depth 0 under an unnumbered node

    // Both start at -1, so the check below can show that a failed parse leaves the out-parameters
    // untouched.
    int depth = -1, index = -1;
    NodePtr bad = XmlNode::Create();
    // The last segment "1:2:3" has three fields instead of depth:index, so GetNodeInfo rejects the
    // whole id.
    bad->SetNodeId(QStringLiteral("0:0*1:2:3"));
    QVERIFY(!bad->GetNodeInfo(depth, index));
    QCOMPARE(depth, -1);
}

void TestXmlNode::qualifiedName_data()
{
    QTest::addColumn<QString>("qname");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    // The prefix is whatever comes before the first colon.
    QTest::newRow("prefixed") << "x:Page" << "x" << "Page";
    // With no colon the prefix falls back to "ofd".
    QTest::newRow("plain") << "Page" << "ofd" << "Page";
    // Only the first colon splits, so the rest, colons included, stays as the local name.
    QTest::newRow("two colons") << "a:b:c" << "a" << "b:c";
}

void TestXmlNode::qualifiedName()
{
    QFETCH(QString, qname);
    NodePtr node = XmlNode::Create();
    node->SetQualifiedName(qname);
    QTEST(node->GetNameSpace(), "prefix");
    QTEST(node->GetName(), "name");
}

void TestXmlNode::typedAttributeGetters_data()
{
    QTest::addColumn<QString>("value"); // null: attribute absent
    QTest::addColumn<bool>("boolDefTrue");
    QTest::addColumn<int>("intDef7");
    QTest::addColumn<double>("doubleDef2");
    // Only a missing attribute yields the passed defaults (true, 7, 2.0). A value that is present
    // but does not parse gives false, 0 and 0.0 instead, as the empty row shows.
    QTest::newRow("absent") << QString() << true << 7 << 2.0;
    QTest::newRow("empty") << QString(QLatin1String("")) << false << 0 << 0.0;
    QTest::newRow("false") << "false" << false << 0 << 0.0;
    // "True" reads as true regardless of case, but "1" and " true" (with a leading space) both
    // read as false.
    QTest::newRow("True") << "True" << true << 0 << 0.0;
    QTest::newRow("0") << "0" << false << 0 << 0.0;
    QTest::newRow("1") << "1" << false << 1 << 1.0;
    QTest::newRow("leading space") << " true" << false << 0 << 0.0;
    QTest::newRow("number") << "12.5" << false << 0 << 12.5;
    QTest::newRow("negative") << "-5" << false << -5 << -5.0;
    QTest::newRow("leading zeros") << "007" << false << 7 << 7.0;
    QTest::newRow("nine digits") << "123456789" << false << 123456789 << 123456789.0;
    // This is one past the largest int. The int reader falls back to 0, while the double reader
    // keeps the exact value.
    QTest::newRow("beyond int") << "2147483648" << false << 0 << 2147483648.0;
    QTest::newRow("plus sign") << "+3" << false << 3 << 3.0;
    QTest::newRow("sign alone") << "-" << false << 0 << 0.0;
}

void TestXmlNode::typedAttributeGetters()
{
    QFETCH(QString, value);
    NodePtr node = XmlNode::Create(QStringLiteral("N"));
    // A null value leaves the attribute out altogether, so the absent row exercises the
    // missing-attribute path rather than an empty value.
    if (!value.isNull())
        node->AddAttr(QStringLiteral("V"), value);
    QTEST(node->GetAttr_Bool(QStringLiteral("V"), true), "boolDefTrue");
    QTEST(node->GetAttr_Int(QStringLiteral("V"), 7), "intDef7");
    QTEST(node->GetAttr_Double(QStringLiteral("V"), 2.0), "doubleDef2");
    // GetAttr returns a null string for a missing attribute but a non-null empty string for an
    // empty one, and only the missing case takes the default.
    QCOMPARE(node->GetAttr(QStringLiteral("V")).isNull(), value.isNull());
    QCOMPARE(node->GetAttr(QStringLiteral("V"), QStringLiteral("def")),
             value.isNull() ? QStringLiteral("def") : value);
}

void TestXmlNode::attributeWritersKeepOrderAndFormat()
{
    NodePtr node = XmlNode::Create(QStringLiteral("N"));
    node->AddAttr(QStringLiteral("A"), QStringLiteral("1"));
    // Floats are written with six significant digits and no trailing zeros: 0.353 stays as it is,
    // 210.0 becomes "210" and 15000000 becomes "1.5e+07".
    node->AddAttr(QStringLiteral("B"), 0.353f);
    node->AddAttr(QStringLiteral("C"), 210.0f);
    node->AddAttr(QStringLiteral("D"), 15000000.0f);
    node->AddAttrBool(QStringLiteral("E"), false);
    // A null value is skipped, so F never appears in the list.
    node->AddAttrIfNotEmpty(QStringLiteral("F"), QString());
    node->AddAttrDateTime(QStringLiteral("G"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    // SetAttr on an existing name replaces the value in place and keeps A first. On a new name (H,
    // I) it appends.
    node->SetAttr(QStringLiteral("A"), QStringLiteral("changed"));
    // Precision 3 rounds 1.23456789 to "1.235". Precision 0 on the next line falls back to six
    // significant digits, giving "1.23457".
    node->SetAttr(QStringLiteral("H"), 1.23456789, 3);
    node->SetAttr(QStringLiteral("I"), 1.23456789, 0);
    // AddAttr does not check for an existing name, so a second A is appended at the end.
    node->AddAttr(QStringLiteral("A"), QStringLiteral("second A"));

    QStringList names, values;
    for (const auto& a : node->GetAttrs()) {
        names << a->name;
        values << a->value;
    }
    QCOMPARE(names, QStringList({"A", "B", "C", "D", "E", "G", "H", "I", "A"}));
    QCOMPARE(values, QStringList({"changed", "0.353", "210", "1.5e+07", "false",
                                  "2024-01-02 03:04:05", "1.235", "1.23457", "second A"}));
    QCOMPARE(node->GetAttr(QStringLiteral("A")), QStringLiteral("changed")); // first wins
}

void TestXmlNode::attributeRemovalKeepsTheRest_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << QStringList{"A"} << QStringList{"B", "C", "D"};
    QTest::newRow("middle") << QStringList{"C"} << QStringList{"A", "B", "D"};
    QTest::newRow("last") << QStringList{"D"} << QStringList{"A", "B", "C"};
    QTest::newRow("all, out of order") << QStringList{"B", "D", "A", "C"} << QStringList{};
    QTest::newRow("absent") << QStringList{"X"} << QStringList{"A", "B", "C", "D"};
}

void TestXmlNode::attributeRemovalKeepsTheRest()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, left);
    const QStringList all{"A", "B", "C", "D"};
    NodePtr node = XmlNode::Create(QStringLiteral("N"));
    for (const QString& name : all)
        node->AddAttr(name, name.toLower() + QStringLiteral(" value"));
    // Attributes() is taken here, before any removal, so the last check can show that this list is
    // separate from the node's.
    const XmlAttributes before = node->Attributes();
    for (const QString& name : removed)
        QCOMPARE(node->RemoveAttr(name), all.contains(name));
    // E is added after the removals, so it must land after the survivors and not in a freed slot.
    node->AddAttr(QStringLiteral("E"), QStringLiteral("e value"));

    auto listed = [](const XmlAttributes& attrs) {
        QStringList out;
        for (const NamePair& pair : attrs)
            out << pair.name + QLatin1Char('=') + pair.value;
        return out;
    };
    QStringList expected;
    // Survivors keep their original order, followed by E. For example, the "middle" row expects A,
    // B, D, E.
    for (const QString& name : left + QStringList{"E"})
        expected << name + QLatin1Char('=') + name.toLower() + QStringLiteral(" value");
    QCOMPARE(listed(node->Attributes()), expected);
    for (const QString& name : removed)
        QVERIFY(node->GetAttr(name).isNull());
    // A copy taken before the edits keeps what it had.
    QStringList beforeExpected;
    for (const QString& name : all)
        beforeExpected << name + QLatin1Char('=') + name.toLower() + QStringLiteral(" value");
    QCOMPARE(listed(before), beforeExpected);
}

void TestXmlNode::childLookups()
{
    NodePtr root = XmlNode::Create(QStringLiteral("Document"));
    root->ResetNodeId();
    NodePtr common1 = root->AddChildByName(QStringLiteral("CommonData"), true);
    NodePtr common2 = root->AddChildByName(QStringLiteral("CommonData"), true);
    common2->AddChildByName(QStringLiteral("PageArea"), true);
    // The two-name form follows only the first CommonData child. PageArea exists only under the
    // second one, so nothing is found until common1 gets its own PageArea.
    QVERIFY(root->GetChildByName(QStringLiteral("CommonData"), QStringLiteral("PageArea")).isNull());
    NodePtr area = common1->AddChildByName(QStringLiteral("PageArea"), true);
    QCOMPARE(root->GetChildByName(QStringLiteral("CommonData"), QStringLiteral("PageArea")), area);

    NodePtr pages = root->AddChildByName(QStringLiteral("Pages"), true);
    for (int i = 0; i < 3; ++i) {
        NodePtr page = pages->AddChildByName(QStringLiteral("Page"), true);
        page->AddAttr(QStringLiteral("ID"), QString::number(10 + i));
    }
    // The list already holds two nodes, and GetAllChildByName appends to it rather than clearing
    // it. It returns the resulting size: 2 + 3 = 5.
    QList<NodePtr> list{XmlNode::Create(), XmlNode::Create()};
    QCOMPARE(pages->GetAllChildByName(QStringLiteral("Page"), list), 5);
    // Pages is the root's third child (after two CommonData), and ID 11 belongs to its second
    // Page, giving "0:0*1:2*2:1".
    QCOMPARE(pages->GetChildByAttrId(QStringLiteral("Page"), QStringLiteral("11"))->GetNodeId(),
             QStringLiteral("0:0*1:2*2:1"));
    // An empty name matches a child of any name, so only the ID decides.
    QCOMPARE(pages->GetChildByAttrId(QString(), QStringLiteral("12"))->GetAttr_ID(), QStringLiteral("12"));
    QVERIFY(pages->GetChildByAttrId(QStringLiteral("Page"), QStringLiteral("13")).isNull());
    // The root has no child called "page". The Page nodes sit one level down, under Pages.
    QVERIFY(!root->IsHaveChildName(QStringLiteral("page")));

    bool created = true;
    QCOMPARE(root->GetOrCreateChildByName(QStringLiteral("Pages"), created), pages);
    QVERIFY(!created);
    // Outlines is created as the root's fourth child and numbered at once, which gives "1:3".
    NodePtr outlines = root->GetOrCreateChildByName(QStringLiteral("Outlines"), created);
    QVERIFY(created);
    QCOMPARE(outlines->GetNodeId(), QStringLiteral("0:0*1:3"));

    NodePtr title = root->SetChild(QStringLiteral("Title"), QStringLiteral("A"));
    // A null text finds the existing Title and leaves its text alone. A non-null text, as in the
    // next call, overwrites it on the same node.
    QCOMPARE(root->SetChild(QStringLiteral("Title"), QString()), title);
    QCOMPARE(title->GetText(), QStringLiteral("A"));
    root->SetChild(QStringLiteral("Title"), QStringLiteral("B"));
    QCOMPARE(title->GetText(), QStringLiteral("B"));
}

void TestXmlNode::nameSearchHonoursLevel()
{
    NodePtr root = XmlNode::Create(QStringLiteral("Root"));
    NodePtr wrapper = root->AddChildByName(QStringLiteral("Wrapper"), false);
    NodePtr deep = wrapper->AddChildByName(QStringLiteral("Page"), false);
    root->ResetNodeId();
    // CreateNext looks only at direct children. At this point Page exists only as a grandchild,
    // under Wrapper.
    QVERIFY(root->GetNodeByName(QStringLiteral("Page"), XmlNodeSearchLevel::CreateNext()).isNull());
    // CreateNext2 reaches one level further down, so it finds the Page under Wrapper.
    QCOMPARE(root->GetNodeByName(QStringLiteral("Page"), XmlNodeSearchLevel::CreateNext2()), deep);
    QCOMPARE(root->GetNodeByName(QStringLiteral("Page"), XmlNodeSearchLevel::CreateInfinity()), deep);
    NodePtr direct = root->AddChildByName(QStringLiteral("Page"), true);
    QCOMPARE(root->GetNodeByName(QStringLiteral("Page"), XmlNodeSearchLevel::CreateNext()), direct);
    QCOMPARE(root->GetNodeByName(QStringLiteral("Page"), XmlNodeSearchLevel::CreateInfinity()), deep); // pre-order
    // Level -1 tests only the node it is called on, so Root matches itself and Wrapper is not
    // found.
    QCOMPARE(root->GetNodeByName(QStringLiteral("Root"), XmlNodeSearchLevel(-1)), root);
    QVERIFY(root->GetNodeByName(QStringLiteral("Wrapper"), XmlNodeSearchLevel(-1)).isNull());

    deep->AddAttr(QStringLiteral("ID"), QStringLiteral("5"));
    // GetNodeByAttrId matches on both the element name and its ID attribute, anywhere in the
    // subtree.
    QCOMPARE(root->GetNodeByAttrId(QStringLiteral("Page"), QStringLiteral("5")), deep);
}

void TestXmlNode::idLookups()
{
    NodePtr root = XmlNode::Create(QStringLiteral("Root"));
    NodePtr a = root->AddChildByName(QStringLiteral("A"), true);
    NodePtr b = root->AddChildByName(QStringLiteral("B"), true);
    NodePtr b0 = b->AddChildByName(QStringLiteral("X"), true);
    NodePtr b1 = b->AddChildByName(QStringLiteral("Y"), true);
    root->ResetNodeId();
    QCOMPARE(root->GetNodeById(QStringLiteral("0:0*1:1")), b);
    // With an index, the lookup returns that child of the node found by id. b has two children, so
    // index 1 gives b1 and index 2 gives null.
    QCOMPARE(root->GetNodeById(QStringLiteral("0:0*1:1"), 1), b1);
    QVERIFY(root->GetNodeById(QStringLiteral("0:0*1:1"), 2).isNull());
    QCOMPARE(root->GetNodeById(QStringLiteral("0:0*1:1"), QStringLiteral("X")), b0);
    QVERIFY(root->GetNodeById(QStringLiteral("0:0*1:7")).isNull());

    QList<NodePtr> list;
    // GetNode appends to the list. Passing -1 collects every child of the node with that id, while
    // 0 collects only the first one.
    root->GetNode(list, QStringLiteral("0:0*1:1"), -1);
    QCOMPARE(list, QList<NodePtr>({b0, b1}));
    list.clear();
    root->GetNode(list, QStringLiteral("0:0*1:1"), 0);
    QCOMPARE(list, QList<NodePtr>({b0}));
    // a is kept only so that b sits at index 1.
    Q_UNUSED(a);
}

void TestXmlNode::getOrCreateNodeFillsTheGap()
{
    NodePtr root = XmlNode::Create(QStringLiteral("OFD"));
    root->ResetNodeId();
    root->AddChildByName(QStringLiteral("DocBody"), true);
    bool created = false;
    // The root has only child 0 (DocBody). Asking for "1:2" creates a filler child at index 1 and
    // then the requested one at index 2, so the root ends with three children.
    NodePtr made = root->GetOrCreateNode(QStringLiteral("0:0*1:2"), created);
    QVERIFY(created);
    QCOMPARE(root->GetChildCount(), 3);
    QCOMPARE(root->GetChildren().at(1)->GetNodeId(), QStringLiteral("0:0*1:1"));
    QCOMPARE(made->GetNodeId(), QStringLiteral("0:0*1:2"));
    QCOMPARE(made->GetParent(), root);
    // A second request for the same id finds the node made before and sets created to false.
    QCOMPARE(root->GetOrCreateNode(QStringLiteral("0:0*1:2"), created), made);
    QVERIFY(!created);

    // The same gap filling happens one level down: made gets a child 2:0 before 2:1.
    NodePtr deep = root->GetOrCreateNode(QStringLiteral("0:0*1:2*2:1"), created);
    QVERIFY(created);
    QCOMPARE(made->GetChildCount(), 2);
    QCOMPARE(deep->GetNodeId(), QStringLiteral("0:0*1:2*2:1"));
    // The first segment "9:9" is not the root's id, so nothing is created and the result is null.
    QVERIFY(root->GetOrCreateNode(QStringLiteral("9:9*1:0"), created).isNull());
    QCOMPARE(root->GetOrCreateNode(QStringLiteral("0:0"), created), root);
}

void TestXmlNode::getOrCreateNodeDoesNotConfusePrefixes()
{
    NodePtr root = XmlNode::Create(QStringLiteral("R"));
    root->ResetNodeId();
    // Eleven children (C0 to C10), each with one child G. "0:0*1:1" is a text prefix of
    // "0:0*1:10", so a plain prefix match would stop at C1.
    for (int i = 0; i <= 10; ++i)
        root->AddChildByName(QStringLiteral("C%1").arg(i), true)->AddChildByName(QStringLiteral("G"), true);
    bool created = true;
    NodePtr hit = root->GetOrCreateNode(QStringLiteral("0:0*1:10"), created);
    QVERIFY(!created);
    QCOMPARE(hit->GetName(), QStringLiteral("C10"));
    hit = root->GetOrCreateNode(QStringLiteral("0:0*1:10*2:0"), created);
    QVERIFY(!created);
    QCOMPARE(hit->GetParent()->GetName(), QStringLiteral("C10"));
}

// An id is the text it was when given: what happens around a node later
// (its parent renamed, itself moved or removed, its parents gone) leaves it.
void TestXmlNode::idsStayAsTheyWereGiven()
{
    NodePtr root = XmlNode::Create(QStringLiteral("R"));
    NodePtr a = root->AddChildByName(QStringLiteral("A"), false);
    NodePtr a0 = a->AddChildByName(QStringLiteral("A0"), false);
    NodePtr a00 = a0->AddChildByName(QStringLiteral("A00"), false);
    NodePtr b = root->AddChildByName(QStringLiteral("B"), false);
    NodePtr b0 = b->AddChildByName(QStringLiteral("B0"), false);
    NodePtr c = root->AddChildByName(QStringLiteral("C"), false);
    root->ResetNodeId();

    // The string form of SetNodeId changes only this node. Its descendants keep the ids they were
    // given, and lookups by id match the stored text.
    a->SetNodeId(QStringLiteral("renamed"));
    QCOMPARE(a->GetNodeId(), QStringLiteral("renamed"));
    QCOMPARE(a0->GetNodeId(), QStringLiteral("0:0*1:0*2:0"));
    QCOMPARE(a00->GetNodeId(), QStringLiteral("0:0*1:0*2:0*3:0"));
    QCOMPARE(root->GetNodeById(QStringLiteral("renamed")), a);
    QCOMPARE(root->GetNodeById(QStringLiteral("0:0*1:0*2:0*3:0")), a00);
    QList<NodePtr> found;
    // GetNode looks up a0 by its still unchanged id and lists its only child.
    root->GetNode(found, QStringLiteral("0:0*1:0*2:0"), -1);
    QCOMPARE(found, QList<NodePtr>{a00});

    // Moved under c, still listed under b: numbering either reaches it, and
    // it takes its id after c's.
    c->AddChild(b0, false);
    QCOMPARE(b0->GetNodeId(), QStringLiteral("0:0*1:1*2:0"));
    root->SetNodeId(QStringLiteral("top"));
    QCOMPARE(b->GetNodeId(), QStringLiteral("0:0*1:1"));
    // SetNodeId(depth, index) builds the id from the parent's current id ("top") and renumbers the
    // subtree below at depth + 1. So b0, now parented to c, becomes "top*4:7*5:0".
    c->SetNodeId(4, 7);
    QCOMPARE(c->GetNodeId(), QStringLiteral("top*4:7"));
    QCOMPARE(b0->GetNodeId(), QStringLiteral("top*4:7*5:0"));
    // b still lists b0, so renumbering b reaches it as child 0 at depth 2. The prefix, however,
    // comes from b0's parent link, which points to c, giving "top*4:7*2:0".
    b->SetNodeId(1, 1);
    QCOMPARE(b->GetNodeId(), QStringLiteral("top*1:1"));
    QCOMPARE(b0->GetNodeId(), QStringLiteral("top*4:7*2:0"));

    // Removed, then the old parent renumbered.
    QCOMPARE(root->RemoveChildByName(QStringLiteral("B")), b);
    // After b is gone, a and c are children 0 and 1, so c becomes "1:1". b, no longer reached,
    // keeps "top*1:1".
    root->ResetNodeId();
    QCOMPARE(b->GetNodeId(), QStringLiteral("top*1:1"));
    QCOMPARE(c->GetNodeId(), QStringLiteral("0:0*1:1"));
    QCOMPARE(b0->GetNodeId(), QStringLiteral("0:0*1:1*2:0"));
    QVERIFY(c->RemoveFromParent());
    // The root has no parent, so its id is just "2:2". a's chain renumbers to depths 3, 4 and 5,
    // while c, already removed, is left as it was.
    root->SetNodeId(2, 2);
    QCOMPARE(c->GetNodeId(), QStringLiteral("0:0*1:1"));
    QCOMPARE(b0->GetNodeId(), QStringLiteral("0:0*1:1*2:0"));
    bool created = true;
    QCOMPARE(root->GetOrCreateNode(QStringLiteral("2:2*3:0*4:0*5:0"), created), a00);
    QVERIFY(!created);

    // Kept alone while every node above it goes.
    NodePtr kept = a00;
    a.reset();
    a0.reset();
    a00.reset();
    // These are the last outside references above a00. Once they are dropped, only kept holds the
    // node.
    root.reset();
    QVERIFY(kept->GetParent().isNull());
    QCOMPARE(kept->GetNodeId(), QStringLiteral("2:2*3:0*4:0*5:0"));
    // The level comes from the last segment of the id ("5:0"), even though no ancestor is left.
    QCOMPARE(kept->GetNodeLevel(), 5);

    // Listed under r before its parent y is: numbering r reads y's id as it
    // was, y being numbered after it.
    NodePtr r = XmlNode::Create(QStringLiteral("R"));
    NodePtr x = r->AddChildByName(QStringLiteral("X"), false);
    NodePtr y = r->AddChildByName(QStringLiteral("Y"), false);
    r->ResetNodeId();
    y->AddChild(x, false);
    // Removing x from y's list leaves x's parent link pointing at y, while x is still listed under
    // r.
    QCOMPARE(y->RemoveChildByName(QStringLiteral("X")), x);
    QCOMPARE(x->GetParent(), y);
    r->SetNodeId(3, 3);
    QCOMPARE(y->GetNodeId(), QStringLiteral("3:3*4:1"));
    // x is visited first, as r's child 0 at depth 4, and takes y's id before y is renumbered:
    // "0:0*1:1" + "*4:0".
    QCOMPARE(x->GetNodeId(), QStringLiteral("0:0*1:1*4:0"));
}

void TestXmlNode::removal()
{
    NodePtr root = XmlNode::Create(QStringLiteral("R"));
    NodePtr a = root->AddChildByName(QStringLiteral("A"), true);
    NodePtr b = root->AddChildByName(QStringLiteral("B"), true);
    QCOMPARE(root->RemoveChildByName(QStringLiteral("A")), a);
    // Once A is gone, the same removal by name finds nothing and returns null.
    QVERIFY(root->RemoveChildByName(QStringLiteral("A")).isNull());
    QVERIFY(b->RemoveFromParent());
    // The first call already detached b, so a second call, like one on a node that never had a
    // parent, returns false.
    QVERIFY(!b->RemoveFromParent());
    QCOMPARE(root->GetChildCount(), 0);
    NodePtr orphan = XmlNode::Create();
    QVERIFY(!orphan->RemoveFromParent());

    // A child kept alone outlives its parent; its parent link goes null.
    NodePtr keep;
    {
        NodePtr parent = XmlNode::Create(QStringLiteral("P"));
        keep = parent->AddChildByName(QStringLiteral("K"), true);
        keep->AddChildByName(QStringLiteral("KK"), true);
    }
    QVERIFY(keep->GetParent().isNull());
    QCOMPARE(keep->GetChildCount(), 1);
}

void TestXmlNode::nodeWithoutSelfLinkCannotParent()
{
    // Built with new instead of Create, the node lacks the link to itself that Create sets up. So
    // it cannot give children a parent link, and it cannot return itself from a search.
    NodePtr raw(new XmlNode);
    raw->SetName(QStringLiteral("Raw"));
    NodePtr child = raw->AddChildByName(QStringLiteral("C"), false);
    QVERIFY(child->GetParent().isNull());
    QVERIFY(raw->GetNodeByName(QStringLiteral("Raw"), XmlNodeSearchLevel::CreateInfinity()).isNull());
    // With no qualified name set, the prefix defaults to "ofd".
    QCOMPARE(raw->GetNameSpace(), QStringLiteral("ofd"));
}

QTEST_MAIN(TestXmlNode)
#include "tst_xmlnode.moc"
