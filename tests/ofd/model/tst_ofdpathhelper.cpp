/*
 * Data-driven Qt tests for how OfdPathHelper turns a reference found inside a package part into a
 * package path. resolve passes a part path and a reference to GetOfdFullPath.
 * resolveWithBaseLocation puts a base location between them, with the part fixed at
 * Doc_0/DocumentRes.xml. pieces calls the smaller helpers directly and checks which of them trim
 * their argument in place. In both data tables an empty expected path means the result must be a
 * null QString, not just an empty one.
 */
#include "ofd/model/ofdpathhelper.h"

#include <QtTest>

// References inside parts resolved to package paths.
class TestOfdPathHelper : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void resolveWithBaseLocation_data();
    void resolveWithBaseLocation();
    void pieces();
};

// A relative reference joins the folder of the part, and an absolute one starts at the package
// root. For "dot dot", the part Doc_0/Pages/Page_0/Content.xml sits in Doc_0/Pages/Page_0, the
// ".." steps up to Doc_0/Pages, and Res/a.png is then added after it.
void TestOfdPathHelper::resolve_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("path");
    const QString doc = QStringLiteral("Doc_0/Document.xml");
    QTest::newRow("relative") << doc << "Pages/Page_0/Content.xml" << "Doc_0/Pages/Page_0/Content.xml";
    QTest::newRow("dot slash") << doc << "./Pages/Page_0/Content.xml" << "Doc_0/Pages/Page_0/Content.xml";
    QTest::newRow("dot dot") << "Doc_0/Pages/Page_0/Content.xml" << "../Res/a.png" << "Doc_0/Pages/Res/a.png";
    QTest::newRow("dot dot to the root") << doc << "../a.xml" << "a.xml";
    // Nothing lies above the package root: a path climbing there names
    // nothing (a null path).
    QTest::newRow("dot dot at the root") << "Document.xml" << "../a.xml" << "";
    QTest::newRow("absolute") << doc << "/Doc_0/PublicRes.xml" << "Doc_0/PublicRes.xml";
    // Only one leading slash is taken off, so "//x" keeps the second one and gives "/x".
    QTest::newRow("one slash removed") << doc << "//x" << "/x";
    // An empty part stands for the package root, so a reference resolves as though it were written
    // at the root.
    QTest::newRow("root part") << "" << "Doc_0/Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("root part absolute") << "" << "/Doc_0/Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("root part dot slash") << "" << "./Doc_0/Document.xml" << "Doc_0/Document.xml";
    QTest::newRow("root part dot dot") << "" << "../Doc_0/Document.xml" << "";
    QTest::newRow("part at the root") << "Document.xml" << "Pages/Page_0/Content.xml" << "Pages/Page_0/Content.xml";
    QTest::newRow("part path with slash") << "/Doc_0/Document.xml" << "Res/a.png" << "Doc_0/Res/a.png";
    // An empty reference gives the part's folder with its trailing slash.
    QTest::newRow("empty reference") << doc << "" << "Doc_0/";
    QTest::newRow("dot, then dot dot") << doc << "./../a.xml" << "a.xml";
    QTest::newRow("two folders up") << "Doc_0/Pages/Page_0/Content.xml" << "../../Shared/x.xml" << "Doc_0/Shared/x.xml";
    QTest::newRow("up to the root and down again")
        << "Doc_0/Pages/Page_0/Content.xml" << "../../../Doc_1/Res/a.png" << "Doc_1/Res/a.png";
    QTest::newRow("dots in the middle") << doc << "Res/./fonts/../a.ttf" << "Doc_0/Res/a.ttf";
    QTest::newRow("dots in an absolute path") << doc << "/Doc_0/Pages/../Res/a.png" << "Doc_0/Res/a.png";
    QTest::newRow("a folder by its dots") << doc << "Res/." << "Doc_0/Res/";
    // Only segments that are exactly "." or ".." are steps. Dots inside a longer name are kept as
    // written.
    QTest::newRow("names of dots and more are names") << doc << "..a/.b./a..png" << "Doc_0/..a/.b./a..png";
    QTest::newRow("above the root by two") << "Doc_0/Pages/Page_0/Content.xml" << "../../../../a.xml" << "";
    // Going above the root partway fails even if later segments come back down. Res/.. returns to
    // Doc_0, the next .. reaches the root, and the third .. would go above it.
    QTest::newRow("above the root in the middle") << doc << "Res/../../../Doc_0/a.xml" << "";
    QTest::newRow("absolute, above the root") << doc << "/../a.xml" << "";
    // White space around a location is the XML's layout; inside, it is
    // part of the name.
    QTest::newRow("line breaks around") << "" << "\n  Doc_0/Document.xml\n" << "Doc_0/Document.xml";
    QTest::newRow("white space around, inner kept") << doc << "\t /Doc_0/Res/a b.png  " << "Doc_0/Res/a b.png";
    QTest::newRow("white space before dot slash") << doc << " ./Res/a.png" << "Doc_0/Res/a.png";
    QTest::newRow("part path with white space") << " Doc_0/Document.xml\n" << "Res/a.png" << "Doc_0/Res/a.png";
}

void TestOfdPathHelper::resolve()
{
    QFETCH(QString, part);
    QFETCH(QString, reference);
    QFETCH(QString, path);
    const QString resolved = OfdPathHelper::GetOfdFullPath(part, reference);
    // A QCOMPARE against "" would also pass for an empty non-null string, so a failed resolution
    // is checked with isNull instead.
    if (path.isEmpty())
        QVERIFY2(resolved.isNull(), qPrintable(resolved));
    else
        QCOMPARE(resolved, path);
}

// The base is resolved against the part's folder first, and the reference against the result. For
// "dot dot reference", Res becomes Doc_0/Res, and ../a.ttf then gives Doc_0/a.ttf. An absolute
// reference ignores the base.
void TestOfdPathHelper::resolveWithBaseLocation_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("path");
    QTest::newRow("relative base") << "Res" << "font_1.ttf" << "Doc_0/Res/font_1.ttf";
    QTest::newRow("absolute base") << "/Doc_0/Res/" << "font_1.ttf" << "Doc_0/Res/font_1.ttf";
    QTest::newRow("dot slash base") << "./Res" << "font_1.ttf" << "Doc_0/Res/font_1.ttf";
    QTest::newRow("no base") << "" << "font_1.ttf" << "Doc_0/font_1.ttf";
    QTest::newRow("absolute reference") << "Res" << "/Fonts/a.ttf" << "Fonts/a.ttf";
    QTest::newRow("dot dot reference") << "Res" << "../a.ttf" << "Doc_0/a.ttf";
    // How a conformance sample names its embedded font from PublicRes.xml.
    QTest::newRow("two folders up from the base")
        << "Res" << "../../Doc_0/Res/font_4.ttf" << "Doc_0/Res/font_4.ttf";
    QTest::newRow("reference above the root") << "Res" << "../../../font_4.ttf" << "";
    // A base that climbs above the root makes the whole result null, even when the reference
    // itself is plain.
    QTest::newRow("base above the root") << "../../Res" << "font_1.ttf" << "";
    QTest::newRow("white space around both") << "\n Res \n" << " font_1.ttf\n" << "Doc_0/Res/font_1.ttf";
    // After trimming, a base made only of white space acts like no base at all.
    QTest::newRow("blank base") << "  " << "font_1.ttf" << "Doc_0/font_1.ttf";
}

void TestOfdPathHelper::resolveWithBaseLocation()
{
    QFETCH(QString, base);
    QFETCH(QString, reference);
    QFETCH(QString, path);
    const QString resolved = OfdPathHelper::GetOfdFullPath(QStringLiteral("Doc_0/DocumentRes.xml"), base, reference);
    if (path.isEmpty())
        QVERIFY2(resolved.isNull(), qPrintable(resolved));
    else
        QCOMPARE(resolved, path);
}

// GetDirectory and CombinePath take their path by reference and remove its leading slash in place,
// as the checks on path and dir show. GetDirectory also drops the trailing slash, and a bare file
// name has no folder.
void TestOfdPathHelper::pieces()
{
    QString path = QStringLiteral("Doc_0/Pages/");
    QCOMPARE(OfdPathHelper::GetDirectory(path), QStringLiteral("Doc_0/Pages"));
    path = QStringLiteral("/Doc_0/Document.xml");
    QCOMPARE(OfdPathHelper::GetDirectory(path), QStringLiteral("Doc_0"));
    QCOMPARE(path, QStringLiteral("Doc_0/Document.xml"));
    path = QStringLiteral("OFD.xml");
    QCOMPARE(OfdPathHelper::GetDirectory(path), QString());
    // A path with no slash is returned unchanged, not emptied.
    QCOMPARE(OfdPathHelper::RemoveLastPathItem(QStringLiteral("a")), QStringLiteral("a"));
    QCOMPARE(OfdPathHelper::RemoveLastPathItem(QStringLiteral("a/b/c")), QStringLiteral("a/b"));
    QCOMPARE(OfdPathHelper::AddStartSlash(QStringLiteral("/a")), QStringLiteral("/a"));
    QCOMPARE(OfdPathHelper::AddStartSlash(QStringLiteral("a")), QStringLiteral("/a"));
    // RemoveEndSlash and RemoveStartSlash each remove a single slash, so doubled slashes keep one.
    QCOMPARE(OfdPathHelper::RemoveEndSlash(QStringLiteral("a//")), QStringLiteral("a/"));
    QCOMPARE(OfdPathHelper::RemoveStartSlash(QStringLiteral("//a")), QStringLiteral("/a"));
    QString dir = QStringLiteral("/Doc_0/");
    QCOMPARE(OfdPathHelper::CombinePath(dir, QStringLiteral("a.xml")), QStringLiteral("Doc_0/a.xml"));
    QCOMPARE(dir, QStringLiteral("Doc_0/"));
}

QTEST_APPLESS_MAIN(TestOfdPathHelper)
#include "tst_ofdpathhelper.moc"
