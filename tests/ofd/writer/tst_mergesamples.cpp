/*
 * Saves each sample OFD package through the merge, with every page taken in order from that one
 * source, then checks the result. The saved copy must pass the package integrity check and reopen
 * with the same page count and the same non-page content. Each page must keep its physical box and
 * render within pixel tolerance. Its schema-covered parts must validate wherever the source's did.
 * SaveAllPages builds the merge input, DocumentContent reduces outline, attachments, custom tags,
 * permissions and annotation counts to ordered text lines for QCOMPARE, CompareImages judges
 * renders, and SchemaParts pulls the XML parts handed to SchemaCheck.
 */
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdmergemanage.h"

#include "support/largedocument.h"
#include "support/ofdfixture.h"
#include "support/packageintegrity.h"
#include "support/pagepixels.h"
#include "support/schemacheck.h"
#include "support/testpaths.h"

#include <QtTest>

namespace {

// Pages are compared at this resolution; a pixel differs when a channel
// moves by more than ChannelTolerance, and a page may have MaxDifferentShare
// of its pixels differ (edges antialiased the other way round).
const double PxPerMM = 2;
const int ChannelTolerance = 24;
// For scale: a 210 by 297 mm page at 2 px/mm would be 420 by 594, or 249480 pixels, so up to 249
// of them may differ.
const double MaxDifferentShare = 0.001;

// One merge input page per source page, each pointing at the same package bytes and file ID with
// its own index in ascending order, so page i of the output is meant to be page i of the source;
// callers check success, errorDetail and package on the result.
QSharedPointer<OfdMergeOutput> SaveAllPages(const QSharedPointer<OfdFileManage>& document)
{
    QSharedPointer<OfdMergeInput> input(new OfdMergeInput);
    for (int i = 0; i < document->GetPageCount(); ++i) {
        QSharedPointer<OfdMergeInputPage> page(new OfdMergeInputPage);
        page->sourcePackage = document->GetCurFileData();
        page->fileId = document->GetFileId();
        page->pageIndex = i;
        input->pages.append(page);
    }
    OfdMergeManage merge;
    return merge.MergeFile(input);
}

// Depth-first: each entry's line comes before its children's lines, so both order and nesting take
// part in the comparison.
void FlattenOutline(const QSharedPointer<OfdFileManage>& document, const QList<QSharedPointer<OfdOutlineElem> >& entries,
                    int depth, QStringList& out)
{
    for (const QSharedPointer<OfdOutlineElem>& entry : entries) {
        QStringList targets;
        if (entry->actions) {
            for (const QSharedPointer<OfdOuline_Action>& action : entry->actions->actions) {
                for (const QSharedPointer<OfdOuline_ActionEvent>& event : action->events) {
                    // Only goto events add a target; an entry with no goto ends in an empty target
                    // field.
                    const auto go = event.dynamicCast<OfdOuline_ActionEventGoto>();
                    if (go)
                        targets << QString::number(document->GetPageIndex(go->PageID.toInt())) + QLatin1Char('@')
                                       + go->Left + QLatin1Char(',') + go->Top;
                }
            }
        }
        // For example, a second-level entry titled A whose goto points to the page at index 3 with
        // Left 10 and Top 20 gives "1|A|<expanded>|3@10,20".
        out << QStringLiteral("%1|%2|%3|%4").arg(depth).arg(entry->title).arg(entry->expanded).arg(targets.join(QLatin1Char(';')));
        FlattenOutline(document, entry->children, depth + 1, out);
    }
}

// The page's elements with an ID, each described by its name and box.
QHash<QString, QString> ObjectsOfPage(const QSharedPointer<OfdFileManage>& document, int index)
{
    // Fills a hash, so visiting order only matters when two elements share an ID; then the one
    // visited later wins.
    QHash<QString, QString> objects;
    const QSharedPointer<OfdPageInfo> info = document->GetPageInfo(index);
    QList<QSharedPointer<XmlNode> > stack;
    // Without page info the stack starts empty and the map comes back empty.
    if (info)
        stack << XmlNode::FromData(document->GetFileContent(info->contentPath));
    while (!stack.isEmpty()) {
        const QSharedPointer<XmlNode> node = stack.takeLast();
        if (!node)
            continue;
        if (!node->GetAttr_ID().isEmpty())
            objects.insert(node->GetAttr_ID().trimmed(), node->GetName() + QLatin1Char(' ') + node->GetAttr_Boundary());
        // The explicit stack walks every descendant, not only the top-level elements.
        stack << node->GetChildren().toList();
    }
    return objects;
}

// What a user sees of the document besides its pages, in comparable text.
QStringList DocumentContent(const QSharedPointer<OfdFileManage>& document)
{
    // Lines come in a fixed order (outline, attachments, custom tags, permissions, per-page
    // annotation counts), so two results match only when every line matches in sequence.
    QStringList out;
    if (const QSharedPointer<OfdOutline> outline = document->GetOutline())
        FlattenOutline(document, outline->GetRootOutline(), 0, out);
    if (const QSharedPointer<OfdAttachmentInfoGroup> attachments = document->GetAttachmentInfoGroup()) {
        // An attachment is identified by its Name and a hash of its file's bytes, so it matches
        // when its stored location changes but not when its content does.
        for (const QSharedPointer<OfdAttachmentInfo>& attachment : attachments->GetAttachments())
            // Its ID is the package's: a save gives it a new one.
            out << QStringLiteral("attachment %1 %2")
                       .arg(attachment->GetAttrValue(QStringLiteral("Name")))
                       .arg(qHash(document->GetFileContent(attachment->GetFileLoc())));
    }
    if (const QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags()) {
        for (const QSharedPointer<OfdXmlCustomTag>& tag : tags->GetCustomTags()) {
            QList<QSharedPointer<OfdCustomTagPageRef> > refs;
            if (tag->GetCustomTagHeader())
                tag->GetCustomTagHeader()->GetAllChildPageRef(refs);
            // A reference to objects the page does not have names nothing
            // and is not carried; every other names the same objects.
            QStringList pages;
            // Each reference becomes the page index plus the names and boxes of the objects it
            // hits, so renumbered object IDs still compare equal.
            for (const QSharedPointer<OfdCustomTagPageRef>& ref : refs) {
                const int index = document->GetPageIndex(ref->pageRef.toInt());
                const QHash<QString, QString> objects = ObjectsOfPage(document, index);
                QStringList named;
                // With objectId " 5 7" on page index 2 where only 5 exists, this gives "2:"
                // followed by element 5's name and Boundary.
                for (const QString& id : ref->objectId.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    if (objects.contains(id.trimmed()))
                        named << objects.value(id.trimmed());
                }
                if (!named.isEmpty())
                    pages << QString::number(index) + QLatin1Char(':') + named.join(QLatin1Char('/'));
            }
            // The parsed flag makes a lost header show as a difference even when the tag has no
            // references.
            out << QStringLiteral("custom tag parsed %1 refs %2")
                       .arg(!tag->GetCustomTagHeader().isNull())
                       .arg(pages.join(QLatin1Char(',')));
        }
    }
    const QSharedPointer<OfdXmlPermissions> p = document->GetPermissions();
    if (p)
        out << QStringLiteral("permissions %1%2%3%4%5%6 %7 %8 %9")
                   .arg(p->edit).arg(p->annot).arg(p->exportable).arg(p->signature).arg(p->printScreen)
                   .arg(p->printable).arg(p->copies).arg(p->startDate, p->endDate);
    for (int i = 0; i < document->GetPageCount(); ++i) {
        // Annotations are summed over all annotation parts of the page, found through the ID of
        // the page at index i.
        const QSharedPointer<OfdXmlAnnotationManage> parts = document->GetPageAnnotGroup(document->GetPageId(i));
        int annotations = 0;
        if (parts) {
            for (const QSharedPointer<OfdXmlAnnotation>& part : parts->GetAnnotations())
                annotations += part->GetPageAnnot().size();
        }
        // Pages with none are left out, so a page that loses all its annotations shows up as a
        // missing line.
        if (annotations > 0)
            out << QStringLiteral("page %1 annotations %2").arg(i).arg(annotations);
    }
    return out;
}

// The parts of a package a schema covers whole: OFD.xml, the first
// document's Document.xml and its signature list, by schema file name.
QMap<QString, QByteArray> SchemaParts(const QByteArray& package)
{
    // A package that does not open gives an empty map.
    QMap<QString, QByteArray> parts;
    OfdFileReader reader;
    if (!reader.Open(package))
        return parts;
    const QString root = QStringLiteral("OFD.xml");
    // OFD.xml is stored before it is parsed, so it is in the map even when it has no DocBody.
    parts.insert(QStringLiteral("OFD.xsd"), reader.GetFileContent(root));
    const QSharedPointer<XmlNode> ofd = XmlNode::FromData(parts.value(QStringLiteral("OFD.xsd")));
    // A null OFD node carries through as a null body and ends the lookup.
    const QSharedPointer<XmlNode> body = ofd ? ofd->GetChildByName(QStringLiteral("DocBody")) : ofd;
    if (!body)
        return parts;
    for (const QString& name : {QStringLiteral("DocRoot"), QStringLiteral("Signatures")}) {
        if (const QSharedPointer<XmlNode> location = body->GetChildByName(name)) {
            // DocRoot and Signatures hold locations relative to OFD.xml; they are resolved against
            // it and stripped of a leading slash before being read from the package.
            const QString path = OfdPathHelper::GetOfdFullPath(root, location->GetText().trimmed());
            parts.insert(name == QLatin1String("DocRoot") ? QStringLiteral("Document.xsd") : QStringLiteral("Signatures.xsd"),
                         reader.GetFileContent(OfdPathHelper::RemoveStartSlash(path)));
        }
    }
    return parts;
}


// Empty when the two images match within the tolerance.
QString CompareImages(const QImage& a, const QImage& b)
{
    // Differing sizes are reported at once, without any pixel comparison.
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2 became %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    // Converting both to RGB32 lets each scanline be read as QRgb values whatever format the
    // renderer produced; alpha is not compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 different = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // A pixel counts once if any channel moves by more than 24: red 100 against 130
            // differs, 100 against 124 does not.
            if (qAbs(qRed(p[col]) - qRed(q[col])) > ChannelTolerance || qAbs(qGreen(p[col]) - qGreen(q[col])) > ChannelTolerance
                || qAbs(qBlue(p[col]) - qBlue(q[col])) > ChannelTolerance)
                ++different;
        }
    }
    const double share = double(different) / (qint64(x.width()) * x.height());
    // A share of 0.0015 is reported as "0.150% of the pixels differ".
    return share <= MaxDifferentShare ? QString() : QStringLiteral("%1% of the pixels differ").arg(share * 100, 0, 'f', 3);
}

} // namespace

// Every sample saved the way the reading view saves (all pages, one source)
// reopens with its pages, passes the ID-integrity check (element order and
// namespaces included) with every page's boxes as they were, keeps what the
// user sees besides the pages and draws every page the same.
class TestMergeSamples : public QObject
{
    Q_OBJECT

private slots:
    void savedSampleIsTheSameDocument_data();
    void savedSampleIsTheSameDocument();
    void savedPartsValidateWhereTheSourceDid_data();
    void savedPartsValidateWhereTheSourceDid();
    void longDocumentSavesWhole();
};

void TestMergeSamples::savedSampleIsTheSameDocument_data()
{
    QTest::addColumn<QString>("path");
    TAVRO_REQUIRE_SAMPLES();
    // One row per sample file, named after the sample.
    for (const QString& path : TestPaths::SampleOfdFiles())
        QTest::newRow(qPrintable(TestPaths::SampleName(path))) << path;
}

void TestMergeSamples::savedSampleIsTheSameDocument()
{
    QFETCH(QString, path);
    bool parsed = false;
    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenFile(path, &parsed);
    QVERIFY(parsed);
    QVERIFY(original->GetPageCount() > 0);

    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(original);
    QVERIFY2(output->success, qPrintable(output->errorDetail));
    QStringList problems;
    QStringList notes;
    // Notes are printed but never fail the test; only problems do.
    QVERIFY2(PackageIntegrity::CheckSavedCopy(original->GetCurFileData(), output->package, problems, &notes),
             qPrintable(problems.join(QLatin1Char('\n'))));
    for (const QString& note : qAsConst(notes))
        qDebug() << note;

    bool reparsed = false;
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package, 0, &reparsed);
    QVERIFY(reparsed);
    QCOMPARE(saved->GetPageCount(), original->GetPageCount());
    // Both sides are flattened by the same routine, so any lost or altered outline entry,
    // attachment, tag reference, permission or annotation count fails here.
    QCOMPARE(DocumentContent(saved), DocumentContent(original));

    for (int i = 0; i < original->GetPageCount(); ++i) {
        // Boxes are looked up through each package's own ID for page i, so pages are matched by
        // position.
        QCOMPARE(saved->GetPageArea(saved->GetPageId(i), OFD_AreaType_PhysicalBox),
                 original->GetPageArea(original->GetPageId(i), OFD_AreaType_PhysicalBox));
        // Both renders use the same resolution, so their sizes are directly comparable.
        const QImage before = OfdPageRender::RenderImage(original, original->GetPageId(i), PagePixels::Param(PxPerMM));
        const QImage after = OfdPageRender::RenderImage(saved, saved->GetPageId(i), PagePixels::Param(PxPerMM));
        const QString difference = CompareImages(before, after);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(i).arg(difference)));
    }
}

void TestMergeSamples::savedPartsValidateWhereTheSourceDid_data()
{
    // Same rows as the round-trip test, one per sample.
    savedSampleIsTheSameDocument_data();
}

// The parts written afresh follow the format's schema (order, PageArea):
// each validates wherever the source's did. What the source itself writes
// against the schema (dates, elements of its own) is carried as it was.
void TestMergeSamples::savedPartsValidateWhereTheSourceDid()
{
    QFETCH(QString, path);
    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenFile(path);
    QVERIFY(original->GetPageCount() > 0);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(original);
    QVERIFY2(output->success, qPrintable(output->errorDetail));
    const QMap<QString, QByteArray> before = SchemaParts(original->GetCurFileData());
    const QMap<QString, QByteArray> after = SchemaParts(output->package);
    // Only parts that exist in the source and whose source copy validates are checked; a part that
    // already failed before is carried as it was and not judged.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) || !SchemaCheck::Errors(before.value(it.key()), it.key()).isEmpty())
            continue;
        const QString errors = SchemaCheck::Errors(it.value(), it.key());
        QVERIFY2(errors.isEmpty(), qPrintable(it.key() + QLatin1Char(' ') + errors));
    }
}

void TestMergeSamples::longDocumentSavesWhole()
{
    bool parsed = false;
    // A generated 120-page package.
    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenPackage(LargeDocument::Make(120), 0, &parsed);
    QVERIFY(parsed);
    QCOMPARE(original->GetPageCount(), 120);
    const QSharedPointer<OfdMergeOutput> output = SaveAllPages(original);
    QVERIFY2(output->success, qPrintable(output->errorDetail));
    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(original->GetCurFileData(), output->package, problems),
             qPrintable(problems.join(QLatin1Char('\n'))));
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QCOMPARE(saved->GetPageCount(), 120);
    QCOMPARE(DocumentContent(saved), DocumentContent(original));
    // Only the first, a middle and the last page are rendered, to check that pages late in a long
    // document come out the same.
    for (int i : {0, 57, 119}) {
        const QString difference = CompareImages(OfdPageRender::RenderImage(original, original->GetPageId(i), PagePixels::Param(PxPerMM)),
                                                 OfdPageRender::RenderImage(saved, saved->GetPageId(i), PagePixels::Param(PxPerMM)));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

QTEST_MAIN(TestMergeSamples)
#include "tst_mergesamples.moc"
