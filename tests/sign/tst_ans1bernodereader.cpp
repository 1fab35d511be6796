/*
 * Checks the BER reader and the typed objects built on it. Ans1Reader::OpenData parses a blob into
 * a tree of nodes named by "depth.index" steps joined with "*", so "0.0*1.2" is the third child of
 * the root. IsDataOK tells whether the whole blob parsed, and GetNode returns a node or null.
 * Asn1Object::CreateObject turns one node into an integer, object identifier, time, string or bit
 * string object, and into null for other kinds. DerBuilder builds the test encodings, and
 * LocalZone is given each time row's zone before that row's time is read.
 */
#include "sign/ans1bernodereader.h"
#include "sign/asn1object.h"

#include "support/derbuilder.h"
#include "support/localzone.h"

#include <QtTest>

class TestAns1BerNodeReader : public QObject
{
    Q_OBJECT

private slots:
    void treeShapeAndErrors_data();
    void treeShapeAndErrors();
    void nestingDepthIsCapped_data();
    void nestingDepthIsCapped();
    void encodingsOfNodes();
    void integerValues_data();
    void integerValues();
    void objectIdentifiers_data();
    void objectIdentifiers();
    void timesAreReadInTheirZone_data();
    void timesAreReadInTheirZone();
    void stringsAndBitStrings();
    void unsupportedKindsGiveNoObject_data();
    void unsupportedKindsGiveNoObject();
};

// sound is the expected IsDataOK. Every id in present must be found and must report that same id,
// and no id in absent may be found. Nodes read before an error stay reachable.
void TestAns1BerNodeReader::treeShapeAndErrors_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Even an empty or one-octet blob gives a root node 0.0, with no children.
    QTest::newRow("empty blob")
        << QByteArray() << false << QStringList{"0.0"} << QStringList{"0.0*1.0"};
    QTest::newRow("one octet") << QByteArray::fromHex("30") << false << QStringList{"0.0"}
                               << QStringList{"0.0*1.0"};
    // 30 09 is a SEQUENCE of nine octets: three INTEGERs of three octets each.
    QTest::newRow("three integers")
        << QByteArray::fromHex("3009 020101 020102 020103") << true
        << QStringList{"0.0", "0.0*1.0", "0.0*1.2"} << QStringList{"0.0*1.3", "0.0*1.0*2.0"};
    // A SEQUENCE of ten octets holds INTEGER 1 and a SEQUENCE of five octets. That one holds a
    // SEQUENCE of three octets around INTEGER 7, which is node 0.0*1.1*2.0*3.0.
    QTest::newRow("nested sequences")
        << QByteArray::fromHex("300a 0201 01 3005 3003 020107") << true
        << QStringList{"0.0*1.1", "0.0*1.1*2.0", "0.0*1.1*2.0*3.0"}
        << QStringList{"0.0*1.1*2.1", "0.0*1.2"};
    // The root ends after its five value octets, so ffff is not read as a sibling.
    QTest::newRow("octets after the root are ignored")
        << QByteArray::fromHex("3003 020101 ffff") << true << QStringList{"0.0*1.0"}
        << QStringList{"0.0*1.1"};
    // 04 05 asks for five octets where only one, aa, is left. The element still becomes node
    // 0.0*1.2, but the blob is unsound.
    QTest::newRow("last element runs past the blob")
        << QByteArray::fromHex("3009 020101 020102 0405 aa") << false
        << QStringList{"0.0*1.0", "0.0*1.1", "0.0*1.2"} << QStringList{"0.0*1.3"};
    // The OCTET STRING claims two octets where its SEQUENCE has one left: the
    // octet it would borrow is the start of the next element. Nothing after
    // it is read.
    QTest::newRow("element runs past its parent")
        << QByteArray::fromHex("3009 3003 04 02 aabb 020105") << false
        << QStringList{"0.0*1.0"} << QStringList{"0.0*1.1"};
    // 85 announces five length octets, more than the reader takes, so the root gets no children.
    QTest::newRow("five length octets")
        << QByteArray::fromHex("3085 0000000003 020101") << false << QStringList{"0.0"}
        << QStringList{"0.0*1.0"};
    // Four length octets with the top bit set: a length beyond 2^31.
    QTest::newRow("huge length inside a sequence")
        << QByteArray::fromHex("3008 0484 fffffff0 aabb") << false << QStringList{"0.0*1.0"}
        << QStringList{"0.0*1.1"};
    // 80000001 is past 2^31, and the root's contents are not walked.
    QTest::newRow("huge length of the root")
        << QByteArray::fromHex("3084 80000001 020101") << false << QStringList{"0.0"}
        << QStringList{"0.0*1.0"};
    // 04 82 says two length octets follow, yet the blob ends there; the INTEGER before it stays
    // node 1.1.
    QTest::newRow("length octets past the end")
        << QByteArray::fromHex("3005 020101 0482") << false << QStringList{"0.0*1.1"}
        << QStringList{"0.0*1.2"};
    // An element header of one octet at the end of its parent cannot be
    // read; the walk of the parent ends there.
    QTest::newRow("unreadable last header")
        << QByteArray::fromHex("3004 020101 05") << false << QStringList{"0.0*1.0", "0.0*1.1"}
        << QStringList{"0.0*1.2"};
    // 04 80 is read as an empty OCTET STRING and 020105 becomes its sibling, so the blob counts as
    // sound.
    QTest::newRow("indefinite length reads as empty")
        << QByteArray::fromHex("3005 0480 020105") << true << QStringList{"0.0*1.0", "0.0*1.1"}
        << QStringList{"0.0*1.2"};
    // A0 is the constructed context tag [0]; unlike a SEQUENCE, its contents are not walked as
    // children.
    QTest::newRow("explicit context tag is a leaf")
        << QByteArray::fromHex("3007 a003 020101 0500") << true
        << QStringList{"0.0*1.0", "0.0*1.1"} << QStringList{"0.0*1.0*2.0"};
    // 31 is SET, which is walked like a SEQUENCE.
    QTest::newRow("a SET is descended")
        << QByteArray::fromHex("3105 3103 020101") << true << QStringList{"0.0*1.0*2.0"}
        << QStringList{"0.0*1.1"};
}

void TestAns1BerNodeReader::treeShapeAndErrors()
{
    QFETCH(QByteArray, blob);
    QFETCH(bool, sound);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    Ans1Reader reader;
    // OpenData returns true in every row, even for empty or unsound blobs; errors show only
    // through IsDataOK.
    QVERIFY(reader.OpenData(blob));
    QCOMPARE(reader.IsDataOK(), sound);
    for (const QString& id : present) {
        const QSharedPointer<Ans1BerNodeReader> node = reader.GetNode(id);
        QVERIFY2(node, qPrintable(id));
        QCOMPARE(node->GetNodeId(), id);
    }
    for (const QString& id : absent)
        QVERIFY2(!reader.GetNode(id), qPrintable(id));
}

void TestAns1BerNodeReader::nestingDepthIsCapped_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("sound");
    // Exactly MaxDepth nested SEQUENCEs parse, and one more makes the blob unsound.
    QTest::newRow("deep but allowed") << Ans1BerNodeReader::MaxDepth << true;
    QTest::newRow("one level too deep") << Ans1BerNodeReader::MaxDepth + 1 << false;
    QTest::newRow("far too deep") << 5000 << false;
}

void TestAns1BerNodeReader::nestingDepthIsCapped()
{
    QFETCH(int, levels);
    QFETCH(bool, sound);
    // levels SEQUENCEs inside each other around one INTEGER.
    QByteArray blob = DerBuilder::Integer(1);
    for (int i = 0; i < levels; ++i)
        blob = DerBuilder::Sequence({blob});
    Ans1Reader reader;
    reader.OpenData(blob);
    QCOMPARE(reader.IsDataOK(), sound);
    QString deepest = QStringLiteral("0.0");
    // Builds the id of the innermost node that must be reachable. For 3 levels it is
    // 0.0*1.0*2.0*3.0, the INTEGER. Past MaxDepth the id stops at depth MaxDepth, and that node
    // must still exist.
    for (int depth = 1; depth <= qMin(levels, Ans1BerNodeReader::MaxDepth); ++depth)
        deepest += QStringLiteral("*%1.0").arg(depth);
    QVERIFY(reader.GetNode(deepest));
}

void TestAns1BerNodeReader::encodingsOfNodes()
{
    // 30 81 06 gives the length in long form with one length octet, 06, so the header takes three
    // octets and the value starts at offset 3.
    const QByteArray blob = QByteArray::fromHex("3081 06 020101 0401ab");
    Ans1Reader reader;
    reader.OpenData(blob);
    QVERIFY(reader.IsDataOK());
    const QSharedPointer<Ans1BerNodeReader> root = reader.GetNode("0.0");
    // GetDataTotal is the whole element with its header; GetValuePart is only its contents.
    QCOMPARE(root->GetDataTotal(), blob);
    QCOMPARE(root->GetValuePart(), blob.mid(3));
    const QSharedPointer<Ans1BerNodeReader> octets = reader.GetNode("0.0*1.1");
    QCOMPARE(octets->GetTagNumber(), 4);
    QCOMPARE(octets->GetDataTotal(), QByteArray::fromHex("0401ab"));
    QCOMPARE(octets->GetValuePart(), QByteArray::fromHex("ab"));
    // GetParent returns the same shared node as GetNode("0.0").
    QCOMPARE(octets->GetParent(), root);

    // A node in error hands out what the blob holds of it, no more.
    reader.OpenData(QByteArray::fromHex("0405 aabb"));
    QVERIFY(!reader.IsDataOK());
    // The OCTET STRING claims five octets but only two are there, and GetValuePart returns those
    // two.
    QCOMPARE(reader.GetNode("0.0")->GetValuePart(), QByteArray::fromHex("aabb"));
}

void TestAns1BerNodeReader::integerValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("00 FF") << QByteArray::fromHex("00ff") << 255;
    // 01 80 reads as 1 × 256 + 128 = 384.
    QTest::newRow("01 80") << QByteArray::fromHex("0180") << 384;
    // Of five octets, only the last four make the int: 0x02030405.
    QTest::newRow("only the last four octets") << QByteArray::fromHex("0102030405") << 0x02030405;
    QTest::newRow("largest int") << QByteArray::fromHex("7fffffff") << 2147483647;
    // ff is taken as the unsigned 255, not as -1.
    QTest::newRow("negative reads as its octets") << QByteArray::fromHex("ff") << 255;
}

void TestAns1BerNodeReader::integerValues()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    Ans1Reader reader;
    // Tlv(0x02, ...) wraps the octets as an INTEGER element.
    reader.OpenData(DerBuilder::Tlv(0x02, value));
    const QSharedPointer<Asn1Object> object = Asn1Object::CreateObject(reader.GetNode("0.0"));
    QVERIFY(dynamic_cast<Asn1Object_Integer*>(object.data()));
    QCOMPARE(object->ToInt(), expected);
    QCOMPARE(object->ToString(), QString::number(expected));
}

void TestAns1BerNodeReader::objectIdentifiers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    // OID arcs are read in base 128. 2a = 42 = 40 × 1 + 2 gives 1.2; 81 1c gives 1 × 128 + 28 =
    // 156; cf 55 gives 79 × 128 + 85 = 10197; 01 gives 1; 83 11 gives 3 × 128 + 17 = 401.
    QTest::newRow("SM3") << QByteArray::fromHex("2a811ccf55018311") << "1.2.156.10197.1.401";
    QTest::newRow("SM2 with SM3") << QByteArray::fromHex("2a811ccf55018375")
                                  << "1.2.156.10197.1.501";
    // 88 37 is 8 × 128 + 55 = 1079. From 80 up the first arc is 2, and the second is 1079 - 80 =
    // 999.
    QTest::newRow("first arc 2") << QByteArray::fromHex("8837") << "2.999";
    // 9 is below 40, so the arcs are 0 and 9.
    QTest::newRow("first arc 0") << QByteArray::fromHex("09") << "0.9";
    // 81 has its continuation bit set with no octet after it, so that unfinished arc is dropped.
    QTest::newRow("open at the end is dropped") << QByteArray::fromHex("2a81") << "1.2";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestAns1BerNodeReader::objectIdentifiers()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // The free function and the object built from the node must give the same text.
    QCOMPARE(MakeOidStringFromBytes(value), expected);
    Ans1Reader reader;
    reader.OpenData(DerBuilder::Tlv(0x06, value));
    const QSharedPointer<Asn1Object> object = Asn1Object::CreateObject(reader.GetNode("0.0"));
    QVERIFY(dynamic_cast<Asn1Object_ObjectIdentifier*>(object.data()));
    QCOMPARE(object->ToString(), expected);
}

void TestAns1BerNodeReader::timesAreReadInTheirZone_data()
{
    // Tag 24 is GeneralizedTime and tag 23 is UTCTime. expected holds the local time as text, and
    // an empty expected marks a time that must not parse.
    QTest::addColumn<quint8>("tag");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");

    // A "Z" time is UTC, shown in the zone of the machine.
    QTest::newRow("generalized Z at UTC+8")
        << quint8(24) << QByteArray("20200102030405Z") << QByteArray("CST-8")
        << "2020-01-02 11:04:05";
    QTest::newRow("generalized Z at UTC")
        << quint8(24) << QByteArray("20200102030405Z") << QByteArray("UTC0")
        << "2020-01-02 03:04:05";
    // 03:04:05Z at UTC-5 is 22:04:05 on the day before.
    QTest::newRow("generalized Z at UTC-5")
        << quint8(24) << QByteArray("20200102030405Z") << QByteArray("EST5")
        << "2020-01-01 22:04:05";
    // Without a zone: China Standard Time, whatever the reader's zone.
    QTest::newRow("generalized without zone at UTC+8")
        << quint8(24) << QByteArray("20200102030405") << QByteArray("CST-8")
        << "2020-01-02 03:04:05";
    // Read as UTC+8, 03:04:05 is 19:04:05 UTC on the day before.
    QTest::newRow("generalized without zone at UTC")
        << quint8(24) << QByteArray("20200102030405") << QByteArray("UTC0")
        << "2020-01-01 19:04:05";
    // +0100 means one hour ahead of UTC, so the time shows as 02:04:05 at UTC.
    QTest::newRow("generalized with an offset")
        << quint8(24) << QByteArray("20200102030405+0100") << QByteArray("UTC0")
        << "2020-01-02 02:04:05";
    // The two-digit year 99 is read as 2099, and 23:59:59Z plus eight hours reaches 2100-01-01
    // 07:59:59.
    QTest::newRow("UTC time crossing the century")
        << quint8(23) << QByteArray("991231235959Z") << QByteArray("CST-8")
        << "2100-01-01 07:59:59";
    // The fraction of a second is dropped from the text.
    QTest::newRow("fraction of a second") << quint8(24) << QByteArray("20200102030405.5Z")
                                          << QByteArray("UTC0") << "2020-01-02 03:04:05";
    // A point with no digits after it, an offset of 25 hours, February 30 and a non-digit each
    // make the time invalid.
    QTest::newRow("fraction without digits") << quint8(24) << QByteArray("20200102030405.Z")
                                             << QByteArray("UTC0") << "";
    QTest::newRow("offset out of range") << quint8(24) << QByteArray("20200102030405+2500")
                                         << QByteArray("UTC0") << "";
    QTest::newRow("no such date") << quint8(24) << QByteArray("20200230030405Z")
                                  << QByteArray("UTC0") << "";
    QTest::newRow("not digits") << quint8(23) << QByteArray("2001+2030405")
                                << QByteArray("UTC0") << "";
}

void TestAns1BerNodeReader::timesAreReadInTheirZone()
{
    QFETCH(quint8, tag);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    LocalZone localZone(zone);
    Ans1Reader reader;
    reader.OpenData(DerBuilder::Tlv(tag, text));
    const QSharedPointer<Asn1Object> object = Asn1Object::CreateObject(reader.GetNode("0.0"));
    QVERIFY(dynamic_cast<Asn1Object_Time*>(object.data()));
    QCOMPARE(object->ToString(), expected);
    // ToDateTime is valid exactly when ToString is not empty.
    QCOMPARE(object->ToDateTime().isValid(), !expected.isEmpty());
}

void TestAns1BerNodeReader::stringsAndBitStrings()
{
    Ans1Reader reader;
    // 印章 takes six UTF-8 octets; with the zero octet and the four of "rest", the string holds
    // eleven.
    reader.OpenData(DerBuilder::Sequence({
        DerBuilder::Tlv(0x0C, QByteArray("印章\0rest", 11)), // UTF-8 up to the zero octet
        DerBuilder::Ia5String("ES"),
        DerBuilder::Tlv(0x03, QByteArray::fromHex("07")), // one octet: taken as the bytes
        DerBuilder::BitString(QByteArray::fromHex("abcd"), 3),
        DerBuilder::OctetString(QByteArray::fromHex("0001")),
    }));
    // The five elements are nodes 0.0*1.0 to 0.0*1.4.
    QVERIFY(reader.IsDataOK());
    // The text stops at the zero octet, so "rest" is not part of it.
    QCOMPARE(Asn1Object::CreateObject(reader.GetNode("0.0*1.0"))->ToString(),
             QStringLiteral("印章"));
    QCOMPARE(Asn1Object::CreateObject(reader.GetNode("0.0*1.1"))->ToString(),
             QStringLiteral("ES"));
    QCOMPARE(Asn1Object::CreateObject(reader.GetNode("0.0*1.2"))->ToByteArray(),
             QByteArray::fromHex("07"));
    const QSharedPointer<Asn1Object> bits = Asn1Object::CreateObject(reader.GetNode("0.0*1.3"));
    // ToByteArray gives the octets of the bits without the unused-bit count, which is kept in
    // unusedBits.
    QCOMPARE(bits->ToByteArray(), QByteArray::fromHex("abcd"));
    QCOMPARE(bits.dynamicCast<Asn1Object_BitString>()->unusedBits, 3);
    QCOMPARE(Asn1Object::CreateObject(reader.GetNode("0.0*1.4"))->ToByteArray(),
             QByteArray::fromHex("0001"));
}

void TestAns1BerNodeReader::unsupportedKindsGiveNoObject_data()
{
    QTest::addColumn<QByteArray>("blob");
    // In each row the reader finds the node, but CreateObject turns it into null.
    QTest::newRow("BOOLEAN") << QByteArray::fromHex("0101ff");
    QTest::newRow("NULL") << QByteArray::fromHex("0500");
    QTest::newRow("PrintableString") << QByteArray::fromHex("13024553");
    QTest::newRow("context [2] primitive") << QByteArray::fromHex("820101");
    // 42 has the application class and number 2, the number that INTEGER has in the universal
    // class; the class keeps it from being read as an INTEGER.
    QTest::newRow("application INTEGER number") << QByteArray::fromHex("420101");
    QTest::newRow("SEQUENCE") << QByteArray::fromHex("3000");
}

void TestAns1BerNodeReader::unsupportedKindsGiveNoObject()
{
    QFETCH(QByteArray, blob);
    Ans1Reader reader;
    reader.OpenData(blob);
    QVERIFY(reader.GetNode("0.0"));
    QVERIFY(!Asn1Object::CreateObject(reader.GetNode("0.0")));
    // A null node pointer also gives a null object.
    QVERIFY(!Asn1Object::CreateObject(QSharedPointer<Ans1BerNodeReader>()));
}

QTEST_APPLESS_MAIN(TestAns1BerNodeReader)
#include "tst_ans1bernodereader.moc"
