/*
 * Builds small signed OFD packages in memory, opens them through OfdFixture and checks the stamp
 * records OfdFileManage gives for its signatures. Each record carries the signature index, page
 * ID, page index, stamp ID, boundary and clip. describe flattens every record to one line, so
 * whole lists compare at once. The package from signedPackage covers a signature whose part is
 * absent, a stamp on a page that does not exist and a clipped stamp. Data rows repeat the checks
 * on sample files. For each record found there, the tests also confirm that its SignedValue part
 * has content and that looking up its page returns the same record.
 */
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "sign/ofdxmlsignature.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"

#include <QtTest>

namespace {

// Wraps the given StampAnnot elements in a Signature's SignedInfo, with SignedValue naming
// SignedValue.dat. The tests expect that name to resolve beside the signature part, for example
// Doc_0/Signs/Sign_0/SignedValue.dat.
QByteArray signatureXml(const QString& stamps)
{
    return (QStringLiteral("<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:SignedInfo>")
            + stamps + QStringLiteral("</ofd:SignedInfo><ofd:SignedValue>SignedValue.dat</ofd:SignedValue>"
                                      "</ofd:Signature>"))
        .toUtf8();
}

// Three pages (IDs 1 to 3). Signature 0 stamps pages 1 and 3; the part of
// signature 1 is missing; signature 2 stamps page 3 with a clip, and a page
// the document does not have.
QMap<QString, QByteArray> signedPackage()
{
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Content/>"), QStringLiteral("<ofd:Content/>"), QStringLiteral("<ofd:Content/>")});
    // OFD.xml is overwritten so that the root names Doc_0/Signs/Signatures.xml as its signature
    // list.
    entries[QStringLiteral("OFD.xml")] =
        OfdFixture::RootXml({QStringLiteral("Doc_0/Document.xml")}, QStringLiteral("Doc_0/Signs/Signatures.xml"));
    // Signature 3's BaseLoc is absolute from the package root, while the other two are relative to
    // the Signs folder, so both forms must resolve. No part is added for Sign_1, so it yields no
    // records, but it still takes an index: the third signature is index 2.
    entries[QStringLiteral("Doc_0/Signs/Signatures.xml")] =
        "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:Signature ID=\"1\" BaseLoc=\"Sign_0/Signature.xml\"/>"
        "<ofd:Signature ID=\"2\" BaseLoc=\"Sign_1/Signature.xml\"/>"
        "<ofd:Signature ID=\"3\" BaseLoc=\"/Doc_0/Signs/Sign_2/Signature.xml\"/>"
        "</ofd:Signatures>";
    entries[QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")] = signatureXml(QStringLiteral(
        "<ofd:StampAnnot ID=\"a\" PageRef=\"1\" Boundary=\"10 20 40 40\"/>"
        "<ofd:StampAnnot ID=\"b\" PageRef=\"3\" Boundary=\"11 21 40 40\"/>"));
    // Stamp d names page 7, which the document lacks; it is still listed, with page index -1.
    entries[QStringLiteral("Doc_0/Signs/Sign_2/Signature.xml")] = signatureXml(QStringLiteral(
        "<ofd:StampAnnot ID=\"c\" PageRef=\"3\" Boundary=\"12 22 30 30\" Clip=\"0 0 8 30\"/>"
        "<ofd:StampAnnot ID=\"d\" PageRef=\"7\" Boundary=\"1 1 1 1\"/>"));
    return entries;
}

// "signature:pageId:pageIndex:id:boundary:clip" per record.
QStringList describe(const QList<QSharedPointer<OfdStampAnnotDetail> >& details)
{
    QStringList lines;
    // Unclipped stamps leave the last field empty, which is how expected lines tell them from
    // clipped ones. The three-string arg call fills %4 to %6 in one step.
    for (const QSharedPointer<OfdStampAnnotDetail>& d : details)
        lines << QStringLiteral("%1:%2:%3:%4:%5:%6")
                     .arg(d->signatureIndex)
                     .arg(d->pageId)
                     .arg(d->pageIndex)
                     .arg(d->stampId, d->boundary, d->clip);
    return lines;
}

} // namespace

// The stamp records of a document's signatures, as the layers panel lists them.
class TestOfdStampAnnotDetail : public QObject
{
    Q_OBJECT

private slots:
    void listsStampsByPage();
    void documentWithoutSignatures();
    void signedSamples_data();
    void signedSamples();
};

void TestOfdStampAnnotDetail::listsStampsByPage()
{
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(signedPackage());
    // Records come in signature order, then in stamp order within each signature. The page index
    // is the page's zero-based position, so page ID 3 gives index 2.
    QCOMPARE(describe(doc->GetAllStampAnnotDetail()),
             QStringList({"0:1:0:a:10 20 40 40:", "0:3:2:b:11 21 40 40:", "2:3:2:c:12 22 30 30:0 0 8 30",
                          "2:7:-1:d:1 1 1 1:"}));
    // 0 is no page ID here; it returns every record, the same as GetAllStampAnnotDetail.
    QCOMPARE(describe(doc->GetStampAnnotDetail(0)), describe(doc->GetAllStampAnnotDetail()));
    QCOMPARE(describe(doc->GetStampAnnotDetail(3)),
             QStringList({"0:3:2:b:11 21 40 40:", "2:3:2:c:12 22 30 30:0 0 8 30"}));
    // Page 2 exists but has no stamp, so the result is empty rather than all records.
    QVERIFY(doc->GetStampAnnotDetail(2).isEmpty());

    const QList<QSharedPointer<OfdStampAnnotDetail> > page1 = doc->GetStampAnnotDetail(1);
    QCOMPARE(page1.size(), 1);
    // The SignedValue name is resolved against the folder of the signature part, with no leading
    // slash.
    QCOMPARE(page1[0]->signedValuePath, QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"));
    QCOMPARE(page1[0]->pageRef, QStringLiteral("1"));
    // An absent Clip attribute leaves clip a null string, not only an empty one.
    QVERIFY(page1[0]->clip.isNull());
    // New records on every call.
    QVERIFY(doc->GetStampAnnotDetail(1)[0] != page1[0]);

    // The list already holds a null entry, and the call on this three-signature package still
    // returns 3.
    QList<QSharedPointer<OfdXmlSignature> > signatures{QSharedPointer<OfdXmlSignature>()};
    QCOMPARE(doc->GetSignature(3, signatures), 3);
}

void TestOfdStampAnnotDetail::documentWithoutSignatures()
{
    // A package without a signature list, one whose list part was removed, and a manager that was
    // never opened all give empty lists.
    const QSharedPointer<OfdFileManage> plain = OfdFixture::Open(OfdFixture::Package({QStringLiteral("<ofd:Content/>")}));
    QVERIFY(plain->GetAllStampAnnotDetail().isEmpty());
    QVERIFY(plain->GetStampAnnotDetail(1).isEmpty());
    QMap<QString, QByteArray> missing = signedPackage();
    missing.remove(QStringLiteral("Doc_0/Signs/Signatures.xml"));
    QVERIFY(OfdFixture::Open(missing)->GetAllStampAnnotDetail().isEmpty());
    // A default-constructed manager has no document loaded, yet asking it for stamps must still
    // give an empty list.
    OfdFileManage unopened;
    QVERIFY(unopened.GetAllStampAnnotDetail().isEmpty());
}

void TestOfdStampAnnotDetail::signedSamples_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QStringList>("records");
    // Each row names a sample file and the record lines expected from all of its signatures.
    QTest::newRow("one stamp") << "easyofd-rust/ofdrw_gen/gen_14_digital_sign.ofd"
                               << QStringList({"0:1:0:s002:70 100 40 40:"});
    QTest::newRow("invoice") << "ofdrw/converter/1.ofd" << QStringList({"0:1:0:1:90.00 8.00 30.00 20.00:"});
    QTest::newRow("second page") << "ofdrw/converter/n.ofd"
                                        << QStringList({"0:1021:1:1:122.94 37.0 33.0 33.0:0.0 0.0 33.0 33.0"});
    // A riding seal is one stamp per page. Each step moves the clip 8 to the right and the
    // boundary 8 to the left, so boundary x plus clip x stays 202 and the pieces line up across
    // the pages.
    QTest::newRow("riding seal") << "ofdrw/converter/V4RideRight.ofd"
                                 << QStringList({"0:1:0:s002:202 40 40 40:0 0 8 40",
                                                 "0:21:1:s003:194 40 40 40:8 0 8 40",
                                                 "0:43:2:s004:186 40 40 40:16 0 8 40",
                                                 "0:63:3:s005:178 40 40 40:24 0 8 40",
                                                 "0:83:4:s006:170 40 40 40:32 0 8 40"});
    QTest::newRow("riding seal and seal") << "ofdrw/converter/h.ofd"
                                          << QStringList({"0:1:0:s002:202 128.5 40 40:0 0 8 40",
                                                          "0:21:1:s003:194 128.5 40 40:8 0 8 40",
                                                          "0:43:2:s004:186 128.5 40 40:16 0 8 40",
                                                          "0:63:3:s005:178 128.5 40 40:24 0 8 40",
                                                          "0:83:4:s006:170 128.5 40 40:32 0 8 40",
                                                          "1:1:0:s008:50 50 40 40:"});
    // A signed file whose signatures carry no stamps and a file without a signature list both give
    // no records.
    QTest::newRow("signatures without stamps") << "ofdrw/converter/testImageNotFound.ofd" << QStringList();
    QTest::newRow("signature list missing") << "ofdrw/layout/fptpl.ofd" << QStringList();
}

void TestOfdStampAnnotDetail::signedSamples()
{
    TAVRO_REQUIRE_SAMPLES();
    QFETCH(QString, sample);
    QFETCH(QStringList, records);
    const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(TestPaths::SampleFile(sample));
    const QList<QSharedPointer<OfdStampAnnotDetail> > details = doc->GetAllStampAnnotDetail();
    QCOMPARE(describe(details), records);
    for (const QSharedPointer<OfdStampAnnotDetail>& d : details) {
        // Every record's signedValuePath must name a part with content in the package.
        QVERIFY(!doc->GetFileContent(d->signedValuePath).isEmpty());
        // describe({d}) turns one record into its line, which must appear in the list for the
        // record's own page ID.
        QVERIFY(describe(doc->GetStampAnnotDetail(d->pageId)).contains(describe({d}).first()));
    }
}

// QTEST_GUILESS_MAIN provides a QCoreApplication without a GUI, which is enough for opening
// packages.
QTEST_GUILESS_MAIN(TestOfdStampAnnotDetail)
#include "tst_ofdstampannotdetail.moc"
