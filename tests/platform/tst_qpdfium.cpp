// The PDF document interface over the system's PDF library: load results,
// page sizes and images, text and character boxes, the outline.

#include "platform/pdfium/qpdfium.h"
#include "support/pdffixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestQPdfium : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadStatus_data();
    void loadStatus();
    void failedLoadLeavesNothingOfTheLastFile();
    void pageSizeAndImageAtScale_data();
    void pageSizeAndImageAtScale();
    void textAndCharacterBoxes();
    void wholeTextOfATurnedPage_data();
    void wholeTextOfATurnedPage();
    void textInsideRectangle();
    void outlineHasZeroBasedTargetsAndChildren();
    void pagesOutOfRangeAreEmpty();

private:
    // Writes bytes into the temporary folder under the given name and returns the full path. It
    // returns an empty string when the file cannot be opened or the write is short, and callers
    // test for that empty string.
    QString Write(const QString& name, const QByteArray& bytes);
    // Holds every file the tests write; QTemporaryDir removes it, with its contents, when the test
    // object is destroyed.
    QTemporaryDir folder;
    // Path of the two-page fixture written once in initTestCase. Page 0 holds "First line" and
    // "Second line", page 1 holds "Page two", and both pages are 612 by 792 points.
    QString textPdf;
};

QString TestQPdfium::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestQPdfium::initTestCase()
{
    QVERIFY(folder.isValid());
    // The empty braces give the fixture no outline.
    textPdf = Write(QStringLiteral("text.pdf"),
                    PdfFixture::TextPdf({{QStringLiteral("First line"), QStringLiteral("Second line")},
                                         {QStringLiteral("Page two")}},
                                        {}, QSizeF(612, 792)));
    QVERIFY(!textPdf.isEmpty());
}

void TestQPdfium::loadStatus_data()
{
    // status is the loadFile result as an int, and pages is the page count expected after the
    // load.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pages");
    const QByteArray good = PdfFixture::TextPdf({{QStringLiteral("a")}, {QStringLiteral("b")}});
    QTest::newRow("loads") << good << int(QPdfium::Success) << 2;
    // Every bad input must give FileError and leave no pages.
    QTest::newRow("not a PDF") << QByteArray("PK\x03\x04 this is a zip") << int(QPdfium::FileError) << 0;
    QTest::newRow("empty file") << QByteArray() << int(QPdfium::FileError) << 0;
    // The first 20 octets keep the header but nothing after it.
    QTest::newRow("cut after the header") << good.left(20) << int(QPdfium::FileError) << 0;
}

void TestQPdfium::loadStatus()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, pages);
    const QString path = Write(QStringLiteral("load.pdf"), bytes);
    // The hash taken before loading proves that loadFile leaves the file's bytes as they were.
    const QByteArray before = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);

    QPdfium pdf;
    QCOMPARE(pdf.loadFile(path, QString()), status);
    QCOMPARE(pdf.isValid(), status == QPdfium::Success);
    QCOMPARE(pdf.pageCount(), pages);
    // The file name is kept only after a successful load.
    QCOMPARE(pdf.filename(), status == QPdfium::Success ? path : QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
}

void TestQPdfium::failedLoadLeavesNothingOfTheLastFile()
{
    QPdfium pdf;
    QCOMPARE(pdf.loadFile(textPdf, QString()), int(QPdfium::Success));
    // missing.pdf is never written, so this load fails right after a good one.
    QCOMPARE(pdf.loadFile(folder.filePath(QStringLiteral("missing.pdf")), QString()), int(QPdfium::FileError));
    QCOMPARE(pdf.pageCount(), 0);
    QVERIFY(pdf.filename().isEmpty());
    QList<QPdfium::PdfDirectory> outline;
    pdf.getDirectory(outline);
    QVERIFY(outline.isEmpty());
}

void TestQPdfium::pageSizeAndImageAtScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("image");
    QTest::newRow("one pixel per point") << 1.0 << QSize(612, 792);
    // 150 dpi over 72 points per inch is about 2.0833 pixels per point, so 612 × 2.0833 = 1275 and
    // 792 × 2.0833 = 1650.
    QTest::newRow("150 dpi") << 150.0 / 72.0 << QSize(1275, 1650);
    // 612 × 0.1 = 61.2 and 792 × 0.1 = 79.2, which gives 61 by 79.
    QTest::newRow("a tenth") << 0.1 << QSize(61, 79);
    QTest::newRow("zero") << 0.0 << QSize();
    QTest::newRow("negative") << -1.0 << QSize();
    // At scale 100 the image would be 61200 by 79200 pixels, and the row expects a null image.
    QTest::newRow("beyond the image limit") << 100.0 << QSize();
}

void TestQPdfium::pageSizeAndImageAtScale()
{
    QFETCH(double, scale);
    QFETCH(QSize, image);
    QPdfium pdf;
    QCOMPARE(pdf.loadFile(textPdf, QString()), int(QPdfium::Success));
    const QPdfiumPage page = pdf.page(0);
    QCOMPARE(page.width(), 612.0);
    QCOMPARE(page.height(), 792.0);
    const QImage rendered = page.image(scale);
    // An invalid size marks rows whose image must be null.
    if (!image.isValid()) {
        QVERIFY(rendered.isNull());
        return;
    }
    // Rounding of the page edge may differ by one pixel.
    QVERIFY2(qAbs(rendered.width() - image.width()) <= 1, qPrintable(QString::number(rendered.width())));
    QVERIFY2(qAbs(rendered.height() - image.height()) <= 1, qPrintable(QString::number(rendered.height())));
    // Only scales of 1 and up are checked for drawn text.
    if (scale < 1)
        return;
    // Text is drawn: some pixel is dark.
    bool dark = false;
    // Every second pixel of every second row is sampled. A gray level below 100 counts as dark,
    // and the scan stops at the first dark pixel.
    for (int y = 0; y < rendered.height() && !dark; y += 2) {
        for (int x = 0; x < rendered.width() && !dark; x += 2)
            dark = qGray(rendered.pixel(x, y)) < 100;
    }
    QVERIFY(dark);
}

void TestQPdfium::textAndCharacterBoxes()
{
    QPdfium pdf;
    QCOMPARE(pdf.loadFile(textPdf, QString()), int(QPdfium::Success));
    const QPdfiumPage page = pdf.page(0);
    QVERIFY(page.text().contains(QStringLiteral("First line")));
    QVERIFY(page.text().contains(QStringLiteral("Second line")));

    // Blanks between words have no box: "Firstline" + "Secondline".
    const QVector<QRectF> boxes = page.getTextRects(0, -1);
    // 9 boxes for "Firstline" plus 10 for "Secondline" make 19.
    QCOMPARE(boxes.size(), 19);
    // Top-left origin: the first line lies 100 pt below the top, the second
    // 60 pt lower; characters of a line go left to right.
    QVERIFY(boxes.first().top() > 90 && boxes.first().top() < 110);
    QVERIFY(qAbs(boxes.first().left() - 72) < 2);
    // Box 9 is the S of "Second", the first box of the second line.
    QVERIFY(boxes.at(9).top() > boxes.at(0).top() + 50);
    for (int i = 1; i < 9; ++i)
        QVERIFY(boxes.at(i).left() >= boxes.at(i - 1).left());

    // Start 9 with count 3 gives the same slice as mid(9, 3). A count past the end, 18 plus 10, is
    // cut at the last box, and a negative start gives nothing.
    QCOMPARE(page.getTextRects(9, 3), boxes.mid(9, 3));
    QCOMPARE(page.getTextRects(18, 10), boxes.mid(18));
    QVERIFY(page.getTextRects(-1, 2).isEmpty());
}

void TestQPdfium::wholeTextOfATurnedPage_data()
{
    // rotate is the page turn in degrees, level marks text set upright as the page is shown, and
    // left is the x at which the text begins.
    QTest::addColumn<int>("rotate");
    QTest::addColumn<bool>("level");
    QTest::addColumn<double>("left");
    QTest::newRow("upright") << 0 << false << 72.0;
    QTest::newRow("turned a quarter, its text turned with it") << 90 << false << 72.0;
    QTest::newRow("turned a quarter, its text level as shown") << 90 << true << 72.0;
    QTest::newRow("turned a quarter, its text level at the right") << 90 << true << 640.0;
    QTest::newRow("upside down") << 180 << false << 72.0;
    QTest::newRow("turned three quarters") << 270 << false << 72.0;
}

// The whole text of a page, however the page is turned and its text set:
// what tells a PDF with text from a scan.
void TestQPdfium::wholeTextOfATurnedPage()
{
    QFETCH(int, rotate);
    QFETCH(bool, level);
    QFETCH(double, left);
    const QString path =
        Write(QStringLiteral("turned %1.pdf").arg(QTest::currentDataTag()),
              PdfFixture::ShapedPdf({{PdfFixture::A4Points, rotate, QStringLiteral("Turned text"), level, left}}));
    QPdfium pdf;
    QCOMPARE(pdf.loadFile(path, QString()), int(QPdfium::Success));
    // simplified() folds whatever spacing or line breaks the extraction puts between the words.
    QCOMPARE(pdf.page(0).text().simplified(), QStringLiteral("Turned text"));
}

void TestQPdfium::textInsideRectangle()
{
    QPdfium pdf;
    QCOMPARE(pdf.loadFile(textPdf, QString()), int(QPdfium::Success));
    const QPdfiumPage page = pdf.page(0);
    const QVector<QRectF> boxes = page.getTextRects(0, -1);
    // "line" of the first line: the boxes of its four characters.
    const QRectF word = boxes.at(5).united(boxes.at(8));
    QCOMPARE(page.text(word).trimmed(), QStringLiteral("line"));
    // The same rectangle given from its bottom right.
    QCOMPARE(page.text(QRectF(word.bottomRight(), word.topLeft())).trimmed(), QStringLiteral("line"));
    // The top-left 50 by 50 points lie above and to the left of the text, which starts near x 72
    // and y 100.
    QVERIFY(page.text(QRectF(0, 0, 50, 50)).isEmpty());
}

void TestQPdfium::outlineHasZeroBasedTargetsAndChildren()
{
    // Each entry gives a title, a zero-based target page and its children; with three pages, the
    // targets run from 0 to 2.
    const QList<PdfFixture::OutlineEntry> outline = {
        {QStringLiteral("Chapter 1"), 0, {{QStringLiteral("Part a"), 1, {}}, {QStringLiteral("Part b"), 2, {}}}},
        {QStringLiteral("Chapter 2"), 2, {}},
    };
    const QString path = Write(QStringLiteral("outline.pdf"),
                               PdfFixture::TextPdf({{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}},
                                                   outline));
    QPdfium pdf;
    QCOMPARE(pdf.loadFile(path, QString()), int(QPdfium::Success));
    QList<QPdfium::PdfDirectory> read;
    pdf.getDirectory(read);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).title, QStringLiteral("Chapter 1"));
    QCOMPARE(read.at(0).pageIndex, 0);
    QCOMPARE(read.at(0).children.size(), 2);
    QCOMPARE(read.at(0).children.at(1).title, QStringLiteral("Part b"));
    QCOMPARE(read.at(0).children.at(1).pageIndex, 2);
    QCOMPARE(read.at(1).title, QStringLiteral("Chapter 2"));
    QCOMPARE(read.at(1).pageIndex, 2);
    QVERIFY(read.at(1).children.isEmpty());

    QPdfium plain;
    QCOMPARE(plain.loadFile(textPdf, QString()), int(QPdfium::Success));
    // read still holds the two entries from above. getDirectory leaves it empty for a file without
    // an outline, so it clears the list before filling it.
    plain.getDirectory(read);
    QVERIFY(read.isEmpty());
}

void TestQPdfium::pagesOutOfRangeAreEmpty()
{
    QPdfium pdf;
    QCOMPARE(pdf.loadFile(textPdf, QString()), int(QPdfium::Success));
    // textPdf has pages 0 and 1, so -1, 2 and 100 all fall outside it.
    for (int index : {-1, 2, 100}) {
        const QPdfiumPage page = pdf.page(index);
        QVERIFY(!page.isValid());
        QCOMPARE(page.width(), 0.0);
        QVERIFY(page.image(1.0).isNull());
        QVERIFY(page.text().isEmpty());
        // With no arguments, getTextRects must also give nothing.
        QVERIFY(page.getTextRects().isEmpty());
    }
    QPdfium empty;
    // A document that was never loaded has no page 0.
    QVERIFY(!empty.page(0).isValid());
}

QTEST_GUILESS_MAIN(TestQPdfium)
#include "tst_qpdfium.moc"
