/*
 * Runs the OFD model over the sample packages, each opened through OfdFixture. Every page and
 * template is fully parsed, and its parsed object counts are compared with the elements written in
 * its content XML. Named samples then pin exact values: text positions and attributes, line widths
 * taken from draw parameters, the graphics layers of a page and its template, lazy parsing on
 * open, and rendering of an image stored under another letter case. initTestCase runs
 * TAVRO_REQUIRE_SAMPLES before any of these.
 */
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdtypetextcode.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/testpaths.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Tally of page objects by kind. operator== and toString let QCOMPARE compare two tallies and
// print both when they differ.
struct ObjectCount
{
    int text = 0;
    int path = 0;
    int image = 0;
    bool operator==(const ObjectCount& o) const
    {
        return text == o.text && path == o.path && image == o.image;
    }
};

// QTest looks up this overload for failure messages. QTest::toString returns a new[]-allocated
// string that the test framework frees.
char* toString(const ObjectCount& c)
{
    return QTest::toString(QStringLiteral("text %1 path %2 image %3").arg(c.text).arg(c.path).arg(c.image));
}

ObjectCount countParsed(const QSharedPointer<OfdXmlPage>& page)
{
    ObjectCount count;
    const QSharedPointer<OfdPageItemManage> objects = page->GetPageItemManage();
    for (const QSharedPointer<OfdPageItem>& item : objects->items) {
        // Each bool adds 1 only for its own type, so items of any other type are counted nowhere.
        count.text += item->GetItemType() == OfdPageItemType_Text;
        count.path += item->GetItemType() == OfdPageItemType_Path;
        count.image += item->GetItemType() == OfdPageItemType_Image;
    }
    return count;
}

// The drawable elements a content part writes, counted in its text outside
// comments. None of the samples put composite objects or patterns in page
// content, so every such element is one page object.
ObjectCount countWritten(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Comments are removed first so that commented-out elements do not count. The non-greedy
    // pattern with DotMatchesEverything ends each comment at its first "-->", even across lines.
    text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                   QRegularExpression::DotMatchesEverythingOption));
    auto count = [&text](const char* name) {
        // Matches only opening tags, with an optional namespace prefix, whose name is followed by
        // white space, "/" or ">". "<ofd:TextObject ID=" counts, while "<ofd:TextObjects" and
        // "</ofd:TextObject>" do not.
        return int(text.count(QRegularExpression(
            QStringLiteral("<(\\w+:)?%1[\\s/>]").arg(QLatin1String(name)))));
    };
    ObjectCount result;
    result.text = count("TextObject");
    result.path = count("PathObject");
    result.image = count("ImageObject");
    return result;
}

QSharedPointer<OfdFileManage> openSample(const QString& relative)
{
    bool ok = false;
    QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(TestPaths::SampleFile(relative), &ok);
    // Returns a null pointer when opening fails, so callers can QVERIFY the document.
    return ok ? document : QSharedPointer<OfdFileManage>();
}

// Linear search that returns the first item with the id, or a null pointer if none has it.
QSharedPointer<OfdPageItem> objectById(const QSharedPointer<OfdXmlPage>& page, int id)
{
    const QSharedPointer<OfdPageItemManage> objects = page->GetPageItemManage();
    for (const QSharedPointer<OfdPageItem>& item : objects->items) {
        if (item->GetID() == id)
            return item;
    }
    return QSharedPointer<OfdPageItem>();
}

} // namespace

class TestOfdSamples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageParses_data();
    void everyPageParses();
    void textObjectValues();
    void inheritedLineWidth();
    void templateStacking();
    void openingTheLargestSampleParsesNoPage();
    void imagesStoredInAnotherCaseDraw();
};

void TestOfdSamples::initTestCase()
{
    TAVRO_REQUIRE_SAMPLES();
}

void TestOfdSamples::everyPageParses_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : TestPaths::SampleOfdFiles())
        QTest::newRow(qPrintable(TestPaths::SampleName(file))) << file;
}

void TestOfdSamples::everyPageParses()
{
    QFETCH(QString, file);
    bool ok = false;
    QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(file, &ok);
    QVERIFY(ok);
    QVERIFY(document->GetPageCount() > 0);
    for (int i = 0; i < document->GetPageCount(); ++i) {
        // Each page id must map back to the index it came from, and each physical box must have a
        // positive size. After a full parse the page must hold exactly one layer group.
        const int pageId = document->GetPageId(i);
        QCOMPARE(document->GetPageIndex(pageId), i);
        const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(pageId);
        QVERIFY(page);
        const QRectF box = document->GetPageArea(pageId, OFD_AreaType_PhysicalBox);
        QVERIFY2(box.width() > 0 && box.height() > 0, qPrintable(QString::number(i)));
        page->ParseFullPage();
        QCOMPARE(page->GetLayerGroupList().size(), 1);
        QCOMPARE(countParsed(page),
                 countWritten(document->GetFileContent(page->GetPageInfo()->contentPath)));

        const QSharedPointer<OfdTemplateInfoGroup> templates = document->GetTemplateInfos(pageId);
        // A page without a template group is skipped, as is any template whose page cannot be
        // loaded.
        for (int k = 0; !templates.isNull() && k < templates->GetCount(); ++k) {
            const QSharedPointer<OfdTemplateInfo> info = templates->GetListTemplateInfo()[k];
            const QSharedPointer<OfdXmlPage> tpl = document->GetTemplatePage(info->templateId);
            if (tpl.isNull())
                continue;
            tpl->ParseFullPage();
            QCOMPARE(countParsed(tpl),
                     countWritten(document->GetTemplatePageData(info->templateId)));
        }
    }
}

void TestOfdSamples::textObjectValues()
{
    QSharedPointer<OfdFileManage> document = openSample(QStringLiteral("ofdrw/converter/signout.ofd"));
    QVERIFY(document);
    const int pageId = document->GetPageId(0);
    // The expected numbers go through float first, so they equal the float nearest 210.0121 rather
    // than the double.
    QCOMPARE(document->GetPageArea(pageId, OFD_AreaType_PhysicalBox),
             QRectF(0, 0, double(210.0121f), double(297.0071f)));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(pageId);
    page->ParseFullPage();

    const QSharedPointer<OfdPageItemText> first = page->GetPageItemManage()->items[0]
                                                      .dynamicCast<OfdPageItemText>();
    QVERIFY(first);
    QCOMPARE(first->GetID(), 4);
    QCOMPARE(first->GetBoundary(), QRectF(double(70.3511f), double(27.1334f), double(11.951f), double(6.9332f)));
    QCOMPARE(first->GetCTM().GetCTMText(), QStringLiteral("0.3528 0 0 0.3528 0 0"));
    QCOMPARE(first->GetFontId(), 3);
    QCOMPARE(first->GetSize(), 22.0f);
    QVERIFY(first->IsStroke());
    QCOMPARE(first->GetTextCodes()->GetText(), QStringLiteral("XX"));
    QCOMPARE(first->GetGlyphText(), QStringLiteral("57 57"));

    // Positions of "市政府文件处理": X 0, DeltaX 22 22 22 21 22 22.
    const QSharedPointer<OfdPageItemText> title = objectById(page, 7).dynamicCast<OfdPageItemText>();
    QVERIFY(title);
    QList<double> xs;
    QString chars;
    double x = 0;
    double y = 0;
    // GetChar fills ch, x and y for each index. The x values are running sums of DeltaX: 0, 22,
    // 44, 66, then 66+21=87, 109 and 131. y keeps the last character's value.
    for (int i = 0; i < title->GetTextCodes()->GetCharCount(); ++i) {
        QChar ch;
        QVERIFY(title->GetTextCodes()->GetChar(i, ch, x, y));
        chars += ch;
        xs << x;
    }
    QCOMPARE(chars, QStringLiteral("市政府文件处理"));
    QCOMPARE(xs, (QList<double>{0, 22, 44, 66, 87, 109, 131}));
    QCOMPARE(y, 20.9586);

    const QSharedPointer<OfdPageItemPath> rule = objectById(page, 12).dynamicCast<OfdPageItemPath>();
    QVERIFY(rule);
    QCOMPARE(rule->GetCTM().f(), 260.6711);
    QVERIFY(rule->IsFill());
    QVERIFY(!rule->IsStroke());
    QCOMPARE(rule->GetFillColor()->Value, (QList<float>{0, 0, 0}));
}

void TestOfdSamples::inheritedLineWidth()
{
    QSharedPointer<OfdFileManage> document = openSample(QStringLiteral("ofdrw/converter/n.ofd"));
    QVERIFY(document);
    const QSharedPointer<OfdXmlPage> first = document->GetXmlPage(document->GetPageId(0));
    const QSharedPointer<OfdXmlPage> second = document->GetXmlPage(document->GetPageId(1));
    first->ParseFullPage();
    second->ParseFullPage();
    // Neither path writes a LineWidth: each takes its draw parameter's.
    const QSharedPointer<OfdPageItemPath> wide = objectById(first, 1005).dynamicCast<OfdPageItemPath>();
    const QSharedPointer<OfdPageItemPath> thin = objectById(second, 1024).dynamicCast<OfdPageItemPath>();
    QVERIFY(wide && thin);
    // The attribute itself is absent, yet GetLineWidth still returns 1.0.
    QVERIFY(wide->GetXmlAttr(OfdPageItemPath::PageItem_LineWidth).isNull());
    QCOMPARE(wide->GetLineWidth(), 1.0);
    QCOMPARE(thin->GetLineWidth(), 0.35);
}

void TestOfdSamples::templateStacking()
{
    QSharedPointer<OfdFileManage> document = openSample(QStringLiteral("fapiao-print/sample.ofd"));
    QVERIFY(document);
    // The page id is the one in the package (61), not the index 0.
    QCOMPARE(document->GetPageId(0), 61);
    QCOMPARE(document->GetPageArea(61, OFD_AreaType_PhysicalBox), QRectF(0, 0, 210, 140));
    const QSharedPointer<OfdTemplateInfoGroup> infos = document->GetTemplateInfos(61);
    QCOMPARE(infos->GetCount(), 1);
    QCOMPARE(infos->GetListTemplateInfo()[0]->templateId, 1);
    QCOMPARE(infos->GetListTemplateInfo()[0]->index, 0);

    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(61);
    page->ParseFullPage();
    const QSharedPointer<OfdXmlPageLayer> pageLayer = page->GetLayerGroupList()[0]->GetLayers()[0];
    // Main page content must land on the page body layer.
    QCOMPARE(OfdPageInfo::GetGraphicsLayerIndex(EN_OfdPageType(pageLayer->GetPageType()),
                                                pageLayer->type),
             int(GraphicsLayer_PageBody));

    const QSharedPointer<OfdXmlPage> tpl = document->GetTemplatePage(1);
    QVERIFY(tpl);
    tpl->ParseFullPage();
    const QList<QSharedPointer<OfdXmlPageLayer> > layers = tpl->GetLayerGroupList()[0]->GetLayers();
    // The template contributes two layers, and both must map to the template body layer rather
    // than the page body.
    QCOMPARE(layers.size(), 2);
    for (const QSharedPointer<OfdXmlPageLayer>& layer : layers) {
        QCOMPARE(OfdPageInfo::GetGraphicsLayerIndex(EN_OfdPageType(layer->GetPageType()), layer->type),
                 int(GraphicsLayer_TemplateBody));
    }
    // The second template layer names draw parameter 4. Path 15 in the template must report width
    // 0.54 and a Bevel join.
    QCOMPARE(layers[1]->drawParam, QStringLiteral("4"));
    const QSharedPointer<OfdPageItemPath> frame =
        objectById(tpl, 15).dynamicCast<OfdPageItemPath>();
    QVERIFY(frame);
    QCOMPARE(frame->GetLineWidth(), 0.54);
    QCOMPARE(frame->GetJoin(), QStringLiteral("Bevel"));
}

void TestOfdSamples::openingTheLargestSampleParsesNoPage()
{
    QString largest;
    qint64 size = -1;
    // Picks the sample with the largest file size, keeping the first one found on a tie.
    for (const QString& file : TestPaths::SampleOfdFiles()) {
        if (QFileInfo(file).size() > size) {
            size = QFileInfo(file).size();
            largest = file;
        }
    }
    bool ok = false;
    QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(largest, &ok);
    QVERIFY(ok);
    QVERIFY(document->GetPageCount() > 1);
    for (int i = 0; i < document->GetPageCount(); ++i) {
        const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(document->GetPageId(i));
        // Opening a document must only do the initial parse of each page, leaving no layers or
        // objects.
        QVERIFY(page->IsInitParsed());
        QVERIFY(!page->IsFullParsed());
        QVERIFY(page->GetLayerGroupList().isEmpty());
        QCOMPARE(page->GetPageItemManage()->GetCount(), 0);
    }
    const QSharedPointer<OfdXmlPage> first = document->GetXmlPage(document->GetPageId(0));
    first->ParseFullPage();
    QVERIFY(first->GetPageItemManage()->GetCount() > 0);
    // Fully parsing one page must not parse its neighbour.
    QVERIFY(!document->GetXmlPage(document->GetPageId(1))->IsFullParsed());
}

// The package names its resource folder "Doc_0" and stores it as "DOC_0".
void TestOfdSamples::imagesStoredInAnotherCaseDraw()
{
    bool ok = false;
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::OpenFile(TestPaths::SampleFile(QStringLiteral("ofdrw/converter/containsJPEG.ofd")), &ok);
    QVERIFY(ok);
    QCOMPARE(document->GetPageCount(), 2);
    for (int i = 0; i < document->GetPageCount(); ++i) {
        const QImage image = OfdPageRender::RenderImage(document, document->GetPageId(i), PagePixels::Param(1));
        // The picture fills 145 x 109 mm from (31.7, 25.6).
        QVERIFY2(PagePixels::InkCount(image, QRectF(40, 35, 120, 80), 1) > 120 * 80 / 2,
                 qPrintable(QString::number(i)));
    }
}

QTEST_MAIN(TestOfdSamples)
#include "tst_ofdsamples.moc"
