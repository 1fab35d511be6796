// Text of packages held as bytes, page by page in reading order; bytes that
// are no package are refused (the caller tells the user), a package that does not
// parse has no pages.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextextract.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/pageresfixture.h"
#include "support/testpaths.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

namespace {

int TextObjects(const QSharedPointer<OfdXmlPage>& page)
{
    int count = 0;
    if (page.isNull())
        return count;
    page->ParseFullPage();
    for (const QSharedPointer<OfdPageItem>& item : qAsConst(page->GetPageItemManage()->items))
        count += item->GetItemType() == OfdPageItemType_Text ? 1 : 0;
    return count;
}

// Text objects of the document's pages and of the templates they use.
int TextObjects(const QSharedPointer<OfdFileManage>& document)
{
    int count = 0;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        const int pageId = document->GetPageId(i);
        count += TextObjects(document->GetXmlPage(pageId));
        const QSharedPointer<OfdTemplateInfoGroup> templates = document->GetTemplateInfos(pageId);
        if (templates.isNull())
            continue;
        for (const QSharedPointer<OfdTemplateInfo>& info : templates->GetListTemplateInfo())
            count += TextObjects(document->GetTemplatePage(info->templateId));
    }
    return count;
}

} // namespace

class TestOfdTextExtract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageInReadingOrder();
    void pagesOutOfRangeAreEmpty();
    void textAndSearchPaintNothing();
    void pageResourcesGiveTheirText();
    void refusedBytes_data();
    void refusedBytes();
    void chineseSample();
    void everySampleWithTextGivesText_data();
    void everySampleWithTextGivesText();
};

void TestOfdTextExtract::initTestCase()
{
    QVERIFY2(!TextPageFixture::DejaVu().isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}


// The file lists the second line first; the text reads top to bottom. A
// line hidden in the file is no text of the page; a page without text gives
// an empty text.
void TestOfdTextExtract::everyPageInReadingOrder()
{
    const QString third = QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">")
                          + TextPageFixture::Line(3, 30, QStringLiteral("Hidden"), QStringLiteral("Visible=\"false\""))
                          + TextPageFixture::Line(4, 10, QStringLiteral("Page three"))
                          + QStringLiteral("</ofd:Layer></ofd:Content>");
    OfdTextExtract extract;
    extract.SetFileName(QStringLiteral("/tmp/two lines.ofd"));
    QVERIFY(extract.ParseOfd(ZipBuilder::ZipMap(TextPageFixture::Package({TextPageFixture::TwoLines(), QString(), third}))));
    QCOMPARE(extract.GetFileName(), QStringLiteral("/tmp/two lines.ofd"));
    QCOMPARE(extract.GetPageCount(), 3);

    const QSharedPointer<OfdTextExtractResult> result = extract.GetText();
    QCOMPARE(result->pages.size(), 3);
    const QStringList expected = {"Hello World\r\nSecond line", "", "Page three"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(result->pages.at(i)->pageIndex, i);
        QCOMPARE(result->pages.at(i)->text, expected.at(i));
    }
    // Computed afresh each time, the same again.
    QCOMPARE(extract.GetText()->pages.at(0)->text, expected.at(0));
    QVERIFY(extract.GetText() != result);
}

// Characters exist once the page is built: its text, its search hits and
// their boxes come without a single text item painted, and the boxes are
// where a page image then draws the characters.
void TestOfdTextExtract::textAndSearchPaintNothing()
{
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(TextPageFixture::Package({TextPageFixture::TwoLines()}));
    const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateSceneAt(document, 0);
    QVERIFY(scene);
    QVERIFY(scene->IsBuilt());
    QVERIFY(scene->IsTextLaidOut());
    QCOMPARE(scene->GetPageText(), QStringLiteral("Hello World\r\nSecond line"));
    scene->SearchText(QStringLiteral("second"));
    QVERIFY(scene->GetSearchResult());
    QCOMPARE(scene->GetSearchResult()->items.size(), 1);
    const QList<QSharedPointer<OfdGraphicsTextInfo> > hit = scene->GetSearchResult()->items.first()->hitBoxes;
    QCOMPARE(hit.size(), 6);

    QList<OfdGraphicsText*> texts;
    scene->GetAllGraphicsText(texts);
    QCOMPARE(texts.size(), 2);
    for (OfdGraphicsText* text : qAsConst(texts))
        QVERIFY(!text->HasPainted());

    // The hit's boxes hold the ink of its characters.
    const double pxPerMM = 4;
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param(pxPerMM));
    QRectF hitBox;
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : hit)
        hitBox |= box->sceneRect;
    hitBox = OfdConvert::OfdPixelToMM2(hitBox);
    QVERIFY(PagePixels::DarkCount(image, hitBox, pxPerMM) > 0);
    for (OfdGraphicsText* text : qAsConst(texts))
        QVERIFY(text->HasPainted());
}

void TestOfdTextExtract::pagesOutOfRangeAreEmpty()
{
    OfdTextExtract extract;
    QCOMPARE(extract.GetPageCount(), 0);
    QVERIFY(extract.GetText()->pages.isEmpty());
    QVERIFY(extract.ParseOfd(ZipBuilder::ZipMap(TextPageFixture::Package({TextPageFixture::TwoLines()}))));
    for (int index : {-1, 1}) {
        const QSharedPointer<OfdTextExtractPage> page = extract.GetPageText(index);
        QCOMPARE(page->pageIndex, index);
        QVERIFY(page->text.isEmpty());
    }
}

// Text set in a font only its page declares is the page's text, found by
// a search where it is drawn.
void TestOfdTextExtract::pageResourcesGiveTheirText()
{
    OfdTextExtract extract;
    QVERIFY(extract.ParseOfd(PageResFixture::Zip()));
    const QSharedPointer<OfdTextExtractResult> result = extract.GetText();
    QCOMPARE(result->pages.size(), 2);
    QCOMPARE(result->pages.at(0)->text, QStringLiteral("Own"));
    QCOMPARE(result->pages.at(1)->text, QString());

    const QSharedPointer<OfdPageScene> scene =
        OfdPageRender::CreateSceneAt(OfdFixture::OpenPackage(PageResFixture::Zip()), 0);
    scene->SearchText(QStringLiteral("own"));
    QVERIFY(scene->GetSearchResult());
    QCOMPARE(scene->GetSearchResult()->items.size(), 1);
    QRectF hitBox;
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : scene->GetSearchResult()->items.first()->hitBoxes)
        hitBox |= box->sceneRect;
    QVERIFY(PageResFixture::TextBox().contains(OfdConvert::OfdPixelToMM2(hitBox)));
}

void TestOfdTextExtract::refusedBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no package") << QByteArray("plain text, no package") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("package without its document") << ZipBuilder::ZipMap({{"OFD.xml", "<ofd:OFD/>"}}) << true;
    QTest::newRow("package of other files") << ZipBuilder::ZipMap({{"a.txt", "a"}}) << true;
}

// Only bytes that do not open are refused, silently (the shell tells the
// user); a package
// that opens but does not parse simply has no pages.
void TestOfdTextExtract::refusedBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    OfdTextExtract extract;
    QCOMPARE(extract.ParseOfd(bytes), opens);
    QCOMPARE(extract.GetPageCount(), 0);
    QVERIFY(extract.GetText()->pages.isEmpty());
}

// Chinese text of a real document, each line whole.
void TestOfdTextExtract::chineseSample()
{
    TAVRO_REQUIRE_SAMPLES();
    QFile file(TestPaths::SampleFile(QStringLiteral("easyofd-rust/ofdrw_gen/gen_03_complex_text.ofd")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    OfdTextExtract extract;
    QVERIFY(extract.ParseOfd(file.readAll()));
    const QSharedPointer<OfdTextExtractResult> result = extract.GetText();
    QCOMPARE(result->pages.size(), 1);
    const QStringList lines = result->pages.first()->text.split(QStringLiteral("\r\n"));
    QVERIFY(lines.size() > 2);
    QCOMPARE(lines.at(0), QStringLiteral("粗体文字 斜体文字 下划线"));
    QCOMPARE(lines.at(1), QStringLiteral("文字 红色文字 蓝色粗体"));
}

void TestOfdTextExtract::everySampleWithTextGivesText_data()
{
    QTest::addColumn<QString>("path");
    TAVRO_REQUIRE_SAMPLES();
    for (const QString& path : TestPaths::SampleOfdFiles())
        QTest::newRow(qPrintable(TestPaths::SampleName(path))) << path;
}

// A document with text objects has text, page for page as many pages as it
// has; one without has none.
void TestOfdTextExtract::everySampleWithTextGivesText()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    OfdTextExtract extract;
    QVERIFY(extract.ParseOfd(file.readAll()));
    const QSharedPointer<OfdTextExtractResult> result = extract.GetText();
    QString text;
    for (const QSharedPointer<OfdTextExtractPage>& page : qAsConst(result->pages))
        text += page->text;
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(path);
    QCOMPARE(result->pages.size(), document->GetPageCount());
    QCOMPARE(!text.trimmed().isEmpty(), TextObjects(document) > 0);
}

QTEST_MAIN(TestOfdTextExtract)
#include "tst_ofdtextextract.moc"
