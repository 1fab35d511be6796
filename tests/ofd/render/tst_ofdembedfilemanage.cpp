#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlres.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"
#include "support/textpagefixture.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QLoggingCategory>
#include <QtTest>

namespace {

// Sample fonts, read in place: a subset with a family of its own, and a
// two-glyph subset that calls itself "Arial".
const QString UniqueSample = QStringLiteral("ofdrw/converter/testImageNotFound.ofd");
const QString UniqueFont = QStringLiteral("Doc_0/Res/font_6.ttf");
const QString UniqueFamily = QStringLiteral("JEVMDW+HYe3gj");
const QString ArialSample = QStringLiteral("ofdrw/layout/ano.ofd");
const QString ArialFont = QStringLiteral("Doc_0/Res/font_13132_1.ttf");

const QString FixtureFont = QStringLiteral("Doc_0/Res/font_1.ttf");

QByteArray sampleEntry(const QString& sample, const QString& entry)
{
    OfdFileReader reader;
    reader.Open(TestPaths::SampleFile(sample));
    return reader.GetFileContent(entry);
}

int messageCount = 0;
void countMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++messageCount;
}

bool hasFamily(const QString& family)
{
    return QFontDatabase().families().contains(family, Qt::CaseInsensitive);
}

// A font file without a name of its own: its name table's tag renamed.
// Qt names such a file after its place among the registered files.
QByteArray nameless(QByteArray font)
{
    const int tables = font.size() >= 6 ? (uchar(font.at(4)) << 8) | uchar(font.at(5)) : 0;
    for (int i = 0; i < tables && 12 + 16 * i + 4 <= font.size(); ++i) {
        if (font.mid(12 + 16 * i, 4) == "name")
            font.replace(12 + 16 * i, 4, "xame");
    }
    return font;
}

// A page of a line of digits in that embedded font.
QSharedPointer<OfdFileManage> digitsIn(const QByteArray& font)
{
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">") + TextPageFixture::Line(4, 10, QStringLiteral("0000"))
         + QStringLiteral("</ofd:Layer></ofd:Content>")},
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"F\"><ofd:FontFile>f.ttf</ofd:FontFile>"
                       "</ofd:Font></ofd:Fonts>"));
    entries[QStringLiteral("Doc_0/Res/f.ttf")] = font;
    return OfdFixture::Open(entries);
}

// Where the page of that document places its digits.
QList<QRectF> digitBoxes(const QSharedPointer<OfdFileManage>& document)
{
    const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateSceneAt(document, 0);
    return scene.isNull() ? QList<QRectF>() : scene->FindTextRects(QStringLiteral("0"));
}

} // namespace

class TestOfdEmbedFileManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namelessFaceMeasuredAsItself();
    void ownFamilyRegisteredWhileDocumentLives();
    void bytesAskedFirstStillRegister();
    void familyNotItsOwn_data();
    void familyNotItsOwn();
    void unreadableFiles_data();
    void unreadableFiles();
};

void TestOfdEmbedFileManage::initTestCase()
{
    // The messages this test expects are debug messages of the tavro.*
    // categories, which are off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("tavro.*.debug=true"));
}

void TestOfdEmbedFileManage::ownFamilyRegisteredWhileDocumentLives()
{
    TAVRO_REQUIRE_SAMPLES();
    QVERIFY(!hasFamily(UniqueFamily));
    QSharedPointer<OfdFileManage> first = OfdFixture::OpenFile(TestPaths::SampleFile(UniqueSample));
    const QString family = first->GetFontFromEmbedFile(UniqueFont);
    QCOMPARE(family, UniqueFamily);
    QVERIFY(hasFamily(family));
    QCOMPARE(first->GetFontFromEmbedFile(UniqueFont), family);
    QCOMPARE(first->GetFontFromEmbedFileData(UniqueFont),
             sampleEntry(UniqueSample, UniqueFont));

    // The same file in a second document would make the family ambiguous;
    // that document draws from its own file instead.
    const QSharedPointer<OfdFileManage> second =
        OfdFixture::OpenFile(TestPaths::SampleFile(UniqueSample));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^embedded font family already in use:"));
    QVERIFY(second->GetFontFromEmbedFile(UniqueFont).isEmpty());
    QVERIFY(!second->GetFontFromEmbedFileData(UniqueFont).isEmpty());

    first.reset();
    QVERIFY(!hasFamily(UniqueFamily));
    // What a document was told stays for its lifetime.
    QVERIFY(second->GetFontFromEmbedFile(UniqueFont).isEmpty());
}

// A face without a name of its own takes the name of a place among the
// registered files, which a later file of another document may be given
// once the first is gone: that file is measured as itself, not as the face
// that had its name before.
void TestOfdEmbedFileManage::namelessFaceMeasuredAsItself()
{
    const QByteArray wide = nameless(TextPageFixture::DejaVu());
    const QByteArray narrow = nameless(
        QtHelper::FileReadAllByte(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")));
    QVERIFY(!wide.isEmpty() && !narrow.isEmpty());
    // The narrow face measured while the wide one holds the first free place.
    QSharedPointer<OfdFileManage> first = digitsIn(wide);
    const QList<QRectF> wideBoxes = digitBoxes(first);
    QSharedPointer<OfdFileManage> second = digitsIn(narrow);
    const QList<QRectF> narrowBoxes = digitBoxes(second);
    QCOMPARE(narrowBoxes.size(), 4);
    QVERIFY(narrowBoxes != wideBoxes);
    second.reset();
    first.reset();
    // Then alone, in the place the wide face had.
    QCOMPARE(digitBoxes(digitsIn(narrow)), narrowBoxes);
}

// Asking for a file's bytes first must not stand in for its family later.
void TestOfdEmbedFileManage::bytesAskedFirstStillRegister()
{
    TAVRO_REQUIRE_SAMPLES();
    QVERIFY(!hasFamily(UniqueFamily));
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(TestPaths::SampleFile(UniqueSample));
    QCOMPARE(document->GetFontFromEmbedFileData(UniqueFont), sampleEntry(UniqueSample, UniqueFont));
    QCOMPARE(document->GetFontFromEmbedFile(UniqueFont), UniqueFamily);
    QVERIFY(hasFamily(UniqueFamily));
    QCOMPARE(document->GetFontFromEmbedFileData(UniqueFont), sampleEntry(UniqueSample, UniqueFont));
}

void TestOfdEmbedFileManage::familyNotItsOwn_data()
{
    QTest::addColumn<QByteArray>("font");

    QTest::newRow("installed family") << TextPageFixture::DejaVu();
    QTest::newRow("name the mapping substitutes") << sampleEntry(ArialSample, ArialFont);
}

void TestOfdEmbedFileManage::familyNotItsOwn()
{
    QFETCH(QByteArray, font);
    // The sample's row reads nothing without the samples.
    if (font.isEmpty())
        TAVRO_REQUIRE_SAMPLES();
    QVERIFY(!font.isEmpty());
    const QStringList before = QFontDatabase().families();
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(OfdFixture::FontPackage({font}));

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^embedded font family already in use:"));
    QVERIFY(document->GetFontFromEmbedFile(FixtureFont).isEmpty());
    // Nothing stays registered: other text naming that family is not drawn
    // from this file.
    QCOMPARE(QFontDatabase().families(), before);
    QCOMPARE(document->GetFontFromEmbedFileData(FixtureFont), font);
}

void TestOfdEmbedFileManage::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a font") << QByteArray("not a font") << "^load font file fail: .*font_1.ttf";
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestOfdEmbedFileManage::unreadableFiles()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, message);
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(OfdFixture::FontPackage({font}));

    if (!message.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(message));
    QVERIFY(document->GetFontFromEmbedFile(FixtureFont).isEmpty());
    // Answered from the cache: no second attempt, no second message.
    messageCount = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countMessages);
    const QString again = document->GetFontFromEmbedFile(FixtureFont);
    qInstallMessageHandler(previous);
    QVERIFY(again.isEmpty());
    QCOMPARE(messageCount, 0);
    QVERIFY(document->GetFontFromEmbedFile(QStringLiteral("Doc_0/Res/missing.ttf")).isEmpty());
}

QTEST_MAIN(TestOfdEmbedFileManage)
#include "tst_ofdembedfilemanage.moc"
