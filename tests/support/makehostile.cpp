// tavro-make-hostile DIR
// Writes the packages of HostileFixture at full size into DIR, one per
// cause, for tavro-bench-render (the save-* ones for tavro-bench-save, the
// verify-* ones for tavro-bench-verify, the sign-* ones for
// tavro-bench-sign); the JPEG background page also at
// 96 dpi of a scanned A4 form. DIR is made when it is missing.

#include "bench/toolargs.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/sealfixture.h"
#include "support/zipbuilder.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>

// Exits with 0 after every package is written, 2 for a wrong command line, and 1 when the folder,
// the signing key or any file write fails. A failure stops at that package, and files already
// written stay in place.
int main(int argc, char** argv)
{
    // A write past the file size limit fails and is named (WriteOutputFile).
    IgnoreFileSizeSignal();
    // The tools' convention, read before the application object exists.
    const char* usage = "usage: tavro-make-hostile DIR\n"
                        "Writes the hostile packages into DIR (made when it is missing), one per cause:\n"
                        "  save-*    for tavro-bench-save\n"
                        "  verify-*  for tavro-bench-verify\n"
                        "  sign-*    for tavro-bench-sign\n"
                        "  the rest  for tavro-bench-render\n";
    // Help is recognised only as the sole argument. It goes to standard output with exit status 0.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    // Any other argument count, or a single argument starting with '-', counts as misuse. A folder
    // whose name begins with '-' has to be given with a path prefix such as "./-x".
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    // Without a display the tool falls back to the offscreen platform. A value the caller already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // The argument is decoded with the system's 8-bit encoding, so non-ASCII folder names survive.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
    if (!QDir().mkpath(dir.path())) {
        err << "cannot create the folder " << dir.path() << '\n';
        return 1;
    }
    // Each pair is an output name without ".ofd" and the entries of one package. The numbers in a
    // name follow the fixture's arguments: "links-50000-one-spot" is Links(50000, true). Every
    // package here is built in memory before any file is written.
    const QList<QPair<QString, HostileFixture::Entries> > packages = {
        {QStringLiteral("1-stacked-texts-150000"), HostileFixture::StackedTexts(150000)},
        {QStringLiteral("1-stacked-paths-20000"), HostileFixture::StackedPaths(20000)},
        {QStringLiteral("1-self-composite-5"), HostileFixture::SelfReferencingComposite(5)},
        {QStringLiteral("1-self-composite-12"), HostileFixture::SelfReferencingComposite(12)},
        {QStringLiteral("1-stacked-annotations-50000"), HostileFixture::StackedAnnotations(50000)},
        {QStringLiteral("1-annotation-file-5000-times"), HostileFixture::RepeatedAnnotationFile(5000)},
        {QStringLiteral("highlights-5000-separate"), HostileFixture::SeparateHighlights(5000)},
        {QStringLiteral("links-50000-one-spot"), HostileFixture::Links(50000, true)},
        {QStringLiteral("links-50000-apart"), HostileFixture::Links(50000, false)},
        {QStringLiteral("2-long-text-1m"), HostileFixture::LongText(1000000)},
        {QStringLiteral("2-long-text-10m"), HostileFixture::LongText(10000000)},
        {QStringLiteral("3-glyphs-200000"), HostileFixture::ManyGlyphs(200000)},
        {QStringLiteral("font-names-of-2000-styles-30"), HostileFixture::StyledFontNames(30, 2000)},
        {QStringLiteral("font-names-of-2000-styles-300"), HostileFixture::StyledFontNames(300, 2000)},
        {QStringLiteral("6-page-5000mm"), HostileFixture::PageOfBox(QStringLiteral("0 0 5000 5000"))},
        {QStringLiteral("6-page-7000mm"), HostileFixture::PageOfBox(QStringLiteral("0 0 7000 7000"))},
        {QStringLiteral("6-page-1e308"), HostileFixture::PageOfBox(QStringLiteral("0 0 1e308 1e308"))},
        {QStringLiteral("6-page-nan"), HostileFixture::PageOfBox(QStringLiteral("0 0 nan nan"))},
        {QStringLiteral("jpeg-background-3508x2408"), HostileFixture::JpegBackground(QSize(3508, 2408))},
        {QStringLiteral("save-attachment-20mib-named-300-times"),
         HostileFixture::SharedAttachmentFile(300, 20 * 1024 * 1024)},
        {QStringLiteral("tag-file-64kib-named-300-times"), HostileFixture::SharedTagFile(300, 64 * 1024)},
        {QStringLiteral("save-tag-file-20mib-named-300-times"), HostileFixture::SharedTagFile(300, 20 * 1024 * 1024)},
        {QStringLiteral("tag-file-of-3000000-empty-elements"), HostileFixture::TagFileOfManyElements(3000000, false)},
        {QStringLiteral("tag-file-of-3000000-empty-prefix-elements"),
         HostileFixture::TagFileOfManyElements(3000000, true)},
        {QStringLiteral("tag-file-of-300000-empty-elements"), HostileFixture::TagFileOfManyElements(300000, false)},
        {QStringLiteral("save-foreign-docinfo"), HostileFixture::ForeignDocInfo()},
        {QStringLiteral("save-annotation-list-100001-attributes"), HostileFixture::AnnotationListOfManyAttributes(100001)},
        {QStringLiteral("save-tag-file-511mib"), HostileFixture::SharedTagFile(1, 511 * 1024 * 1024)},
        {QStringLiteral("save-tag-file-513mib"), HostileFixture::SharedTagFile(1, 513 * 1024 * 1024)},
        {QStringLiteral("save-attachment-513mib"), HostileFixture::SharedAttachmentFile(1, 513 * 1024 * 1024)},
        {QStringLiteral("save-older-namespace"), HostileFixture::OlderNamespace()},
        {QStringLiteral("save-attachment-list-forbidden-reference"), HostileFixture::DamagedAttachmentList(QStringLiteral("reference"))},
        {QStringLiteral("save-attachment-list-garbage-halfway"), HostileFixture::DamagedAttachmentList(QStringLiteral("garbage"))},
        {QStringLiteral("save-attachment-list-utf8-declared-utf16"),
         HostileFixture::DamagedAttachmentList(QStringLiteral("declared UTF-16"))},
        {QStringLiteral("save-attachment-list-garbage-in-utf32"),
         HostileFixture::DamagedAttachmentList(QStringLiteral("garbage in UTF-32"))},
        {QStringLiteral("save-attachment-under-an-absolute-name"), HostileFixture::AttachmentUnderAbsoluteName()},
        {QStringLiteral("save-attachment-under-a-backslash-name"), HostileFixture::AttachmentUnderBackslashName()},
        {QStringLiteral("save-attachment-list-utf32-behind-utf8-mark"),
         HostileFixture::DamagedAttachmentList(QStringLiteral("UTF-32LE behind a UTF-8 mark"))},
        {QStringLiteral("save-attachment-list-utf32-behind-utf16-mark"),
         HostileFixture::DamagedAttachmentList(QStringLiteral("UTF-32BE behind a UTF-16 mark"))},
        {QStringLiteral("save-attachment-list-utf32-stray-byte"),
         HostileFixture::DamagedAttachmentList(QStringLiteral("UTF-32LE, a stray byte after the tenth"))},
        {QStringLiteral("save-versions-of-the-current-files"), HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("/"))},
        {QStringLiteral("save-versions-written-with-backslashes"),
         HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("\\"))},
        {QStringLiteral("save-version-naming-ofd-xml"), HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml"))},
        {QStringLiteral("sign-version-naming-ofd-xml-and-the-signature-list"),
         HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml and the signature list"))},
        {QStringLiteral("sign-attachment-under-a-backslash-name"), HostileFixture::AttachmentUnderBackslashName()},
        {QStringLiteral("sign-attachment-outside-the-package"), HostileFixture::AttachmentOutsideThePackage()},
        {QStringLiteral("sign-version-naming-the-signature-list"),
         HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("the signature list, absent"))},
        {QStringLiteral("save-version-naming-ofd-xml-and-its-own-part"),
         HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml and its own part"))},
        {QStringLiteral("save-attachment-list-of-300000-locations-garbage-early"),
         HostileFixture::LongDamagedAttachmentList(300000, 50)},
        {QStringLiteral("save-version-naming-ofd-xml-where-ofd-2-is-taken"),
         HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml, OFD_2.xml taken"))},
        {QStringLiteral("save-drawparam-chain-20000"), HostileFixture::DrawParamChain(20000)},
        {QStringLiteral("save-composite-chain-20000"), HostileFixture::CompositeChain(20000)},
        {QStringLiteral("save-page-part-300mib"), HostileFixture::LargeSecondPage(300 * 1024 * 1024)},
        {QStringLiteral("attributes-200000-on-a-page"), HostileFixture::ManyAttributesOnSecondPage(200000)},
        {QStringLiteral("verify-signature-list-200000-attributes"),
         HostileFixture::SignatureListOfManyAttributes(200000)},
        {QStringLiteral("attributes-200000-in-document"), HostileFixture::ManyAttributesInDocument(200000)},
        {QStringLiteral("attributes-200-on-5000-elements"), HostileFixture::ManyElementsOfManyAttributes(5000, 200)},
        {QStringLiteral("jpeg-claiming-20000-drawn-1e308"), HostileFixture::JpegClaimingHugeSize(20000, 0, QStringLiteral("1e308"))},
        {QStringLiteral("jpeg-claiming-20000-drawn-5m-3-times"), HostileFixture::JpegClaimingHugeSize(20000, 3, QStringLiteral("1"))},
        {QStringLiteral("no-page-area"), HostileFixture::NoPageArea()},
        {QStringLiteral("text-ctm-nan"), HostileFixture::TextOfMatrix(QStringLiteral("0 1 1 0 nan nan"))},
        {QStringLiteral("clip-area-boundary-nan"),
         HostileFixture::SquareAndText(HostileFixture::ClippedSquare(HostileFixture::ClipArea(QString(), QStringLiteral("nan 0 10 10"))))},
        {QStringLiteral("clip-area-ctm-nan"),
         HostileFixture::SquareAndText(HostileFixture::ClippedSquare(HostileFixture::ClipArea(QStringLiteral("nan 0 0 nan 0 0"), QStringLiteral("0 0 10 10"))))},
        {QStringLiteral("clip-area-ctm-inf"),
         HostileFixture::SquareAndText(HostileFixture::ClippedSquare(HostileFixture::ClipArea(QStringLiteral("inf 0 0 inf 0 0"), QStringLiteral("0 0 10 10"))))},
        {QStringLiteral("clip-area-ctm-offset-nan"),
         HostileFixture::SquareAndText(HostileFixture::ClippedSquare(HostileFixture::ClipArea(QStringLiteral("1 0 0 1 nan nan"), QStringLiteral("0 0 10 10"))))},
        {QStringLiteral("radial-radius-1e50"),
         HostileFixture::SquareAndText(HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"50 0\" StartRadius=\"1e50\" EndRadius=\"1e50\"")))},
        {QStringLiteral("radial-radius-1e300"),
         HostileFixture::SquareAndText(HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"50 0\" StartRadius=\"1e300\" EndRadius=\"1e300\"")))},
        {QStringLiteral("radial-nearly-flat-cone"),
         HostileFixture::SquareAndText(HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"100 0\" StartRadius=\"10\" EndRadius=\"109.9999999999999\" Extend=\"1\"")))},
        {QStringLiteral("radial-cone-over-arc-to-3e9"),
         HostileFixture::SquareAndText(HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"50 0\" StartRadius=\"10\" EndRadius=\"20\" Extend=\"3\""), QStringLiteral("M 0 0 A 50 50 0 0 1 3e9 0 L 0 100 C")))},
        {QStringLiteral("radial-repeated-every-1e-5"),
         HostileFixture::SquareAndText(HostileFixture::RadialSquare(QStringLiteral("StartPoint=\"50 50\" EndPoint=\"50 50\" StartRadius=\"0\" EndRadius=\"50\" MapType=\"Repeat\" MapUnit=\"1e-5\" Extend=\"3\"")))},
        {QStringLiteral("text-sheared-1e3"),
         HostileFixture::SquareAndText(HostileFixture::TextOfCtm(QStringLiteral("1 0 1e3 1 0 0")), HostileFixture::TextResources())},
        {QStringLiteral("text-sheared-3e9"),
         HostileFixture::SquareAndText(HostileFixture::TextOfCtm(QStringLiteral("1 0 3e9 1 0 0")), HostileFixture::TextResources())},
        {QStringLiteral("text-composite-sheared-1e3"),
         HostileFixture::SquareAndText(HostileFixture::CompositeOfCtm(QStringLiteral("1 0 1e3 1 0 0")), HostileFixture::TextResources())},
        {QStringLiteral("dash-offset-nan"),
         HostileFixture::SquareAndText(HostileFixture::DashedLine(QStringLiteral("M 0 5 L 100 5"), QStringLiteral("nan")))},
        {QStringLiteral("dash-offset-1e30"),
         HostileFixture::SquareAndText(HostileFixture::DashedLine(QStringLiteral("M 0 5 L 100 5"), QStringLiteral("1e30")))},
        {QStringLiteral("dash-out-to-1e30-and-back"),
         HostileFixture::SquareAndText(HostileFixture::DashedLine(QStringLiteral("M 0 5 L 1e30 5 L 0 6")))},
        {QStringLiteral("dash-1000-tiny-round-line"),
         HostileFixture::SquareAndText(HostileFixture::TinyDashes(1000, 0.001, QStringLiteral("Round"), false))},
        {QStringLiteral("dash-1000-tiny-square-line"),
         HostileFixture::SquareAndText(HostileFixture::TinyDashes(1000, 0.001, QStringLiteral("Square"), false))},
        {QStringLiteral("dash-1000-tiny-butt-line"),
         HostileFixture::SquareAndText(HostileFixture::TinyDashes(1000, 0.001, QStringLiteral("Butt"), false))},
        {QStringLiteral("dash-10000-tiny-round-curve"),
         HostileFixture::SquareAndText(HostileFixture::TinyDashes(10000, 0.001, QStringLiteral("Round"), true))},
        {QStringLiteral("text-crowded-20000"), HostileFixture::CrowdedText(20000)},
        {QStringLiteral("text-crowded-40000"), HostileFixture::CrowdedText(40000)},
        {QStringLiteral("text-crowded-80000"), HostileFixture::CrowdedText(80000)},
        {QStringLiteral("text-crowded-160000"), HostileFixture::CrowdedText(160000)},
        {QStringLiteral("no-package-root"), HostileFixture::NoPackageRoot()},
        {QStringLiteral("no-pages"), HostileFixture::NoPages()},
        {QStringLiteral("publicres-5000-params-named-2000-times"),
         HostileFixture::ResourcePartNamedOften(QStringLiteral("PublicRes"), 2000, 5000)},
        {QStringLiteral("documentres-5000-params-named-2000-times"),
         HostileFixture::ResourcePartNamedOften(QStringLiteral("DocumentRes"), 2000, 5000)},
        {QStringLiteral("template-of-1000-paths-named-2000-times"), HostileFixture::TemplatePartNamedOften(2000, 1000)},
        {QStringLiteral("drawparam-loop-5000-over-1000-page-parts"), HostileFixture::DrawParamLoop(5000, 1000)},
        {QStringLiteral("drawparam-loop-5000-in-publicres"), HostileFixture::DrawParamLoop(5000, 0)},
        {QStringLiteral("5-pages-of-50mib-own-resources"),
         HostileFixture::PagesOfLargeOwnResources(5, 50 * 1024 * 1024)},
    };
    // The fixed list is copied into a growable one, so the generated and signed packages below can
    // be added before writing.
    QList<QPair<QString, HostileFixture::Entries> > all = packages;
    // Each place gives one package, named with the place appended to "save-nested-100000-".
    for (const QString& place : HostileFixture::NestingPlaces())
        all.append({QStringLiteral("save-nested-100000-") + place, HostileFixture::DeepNesting(place, 100000)});
    // Signature lists and the signing's inventory: one signature verified
    // at full cost, named 10,000 times; more signatures than a document may
    // list; the package root named as another kind of file.
    const SealFixtureKey key;
    // All the signed packages below depend on this key. Without it the tool stops before writing
    // anything, with exit status 1.
    if (!key.IsValid()) {
        err << "cannot make a signing key\n";
        return 1;
    }
    // One package signed with the key is made first, then the fixture names its signature 10,000
    // times.
    all.append({QStringLiteral("verify-signature-named-10000-times"),
                HostileFixture::SignatureNamedOften(SealFixture::SignedPackage(key), 10000)});
    // The count is in the name: 1200 signatures in one package.
    all.append({QStringLiteral("verify-1200-signatures"), HostileFixture::ManySignatures(1200)});
    // Signatures whose seal pictures are stored as OFD, one picture for all
    // or one each; the same with a PNG picture, for comparison.
    SealFixtureSealOptions ofdSeal;
    // ofdSeal is reused for every seal below. Only its picture changes, so the seals differ in the
    // picture alone.
    ofdSeal.pictureType = QStringLiteral("ofd");
    ofdSeal.picture = HostileFixture::OfdSealPicture();
    // This seal, with the fixture's default OFD picture, is the one shared by all signatures in
    // the first two packages.
    const QByteArray oneOfdSeal = SealFixture::Seal(ofdSeal, key);
    QList<QByteArray> ofdSeals;
    // Indices 0 to 998 give 999 pictures, one seal each, for the package of distinct pictures.
    for (int i = 0; i < 999; ++i) {
        ofdSeal.picture = HostileFixture::OfdSealPicture(i);
        ofdSeals << SealFixture::Seal(ofdSeal, key);
    }
    // The same one-seal list serves both 200 and 999 signatures, so only the signature count
    // differs between these two packages.
    all.append({QStringLiteral("seal-ofd-picture-200-signatures"), HostileFixture::ManySealedSignatures(200, {oneOfdSeal})});
    all.append({QStringLiteral("seal-ofd-picture-999-signatures"), HostileFixture::ManySealedSignatures(999, {oneOfdSeal})});
    all.append({QStringLiteral("seal-ofd-pictures-999-distinct"), HostileFixture::ManySealedSignatures(999, ofdSeals)});
    // The PNG seal, built through the overload taking a number, gives a comparison at 200
    // signatures.
    all.append({QStringLiteral("seal-png-picture-200-signatures"),
                HostileFixture::ManySealedSignatures(200, {SealFixture::Seal(2, key)})});
    // Stamps of no finite size over a seal whose picture cannot be shown.
    SealFixtureSealOptions noPicture;
    // The picture bytes are plain text rather than an image. All other seal options keep their
    // defaults.
    noPicture.picture = "not a picture";
    // Each boundary builds a fresh one-signature package. Its Boundary attribute is then rewritten
    // in the signature XML. If that exact text is absent, QByteArray::replace changes nothing.
    for (const char* boundary : {"1e308 1e308", "nan nan"}) {
        HostileFixture::Entries entries = HostileFixture::ManySealedSignatures(1, {SealFixture::Seal(noPicture, key)});
        entries[QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")].replace("Boundary=\"5 5 40 40\"",
                                                                           QByteArray("Boundary=\"0 0 ") + boundary + '"');
        // Spaces in the boundary become hyphens in the name, so "nan nan" gives
        // "seal-stamp-0-0-nan-nan".
        all.append({QStringLiteral("seal-stamp-0-0-%1").arg(QString::fromLatin1(boundary).replace(' ', '-')), entries});
    }
    // Large PNG pictures, distinct, each drawn a few centimetres across.
    SealFixtureSealOptions pngSeal;
    // Each of the 200 seals gets its own 4096-sized PNG picture, varied by the index 0 to 199.
    QList<QByteArray> largePngSeals;
    for (int i = 0; i < 200; ++i) {
        pngSeal.picture = HostileFixture::LargePngSealPicture(4096, i);
        largePngSeals << SealFixture::Seal(pngSeal, key);
    }
    all.append({QStringLiteral("seal-png-pictures-200-distinct-4096"),
                HostileFixture::ManySealedSignatures(200, largePngSeals)});
    // A 64 MiB entry named by many references, in many spellings, by many
    // signatures (each verifies).
    const int entryBytes = 64 * 1024 * 1024;
    // The leading '/' makes the entry path absolute inside the package.
    const QString entry = QLatin1Char('/') + QLatin1String(SealFixture::LargeEntryPath);
    // In the package names, the third argument counts signatures and the fourth counts references.
    // Here it is one signature with 200 references.
    all.append({QStringLiteral("verify-entry-64mib-named-by-200-references"),
                SealFixture::LargeEntryNamedOften(key, entryBytes, 1, 200, {entry})});
    // The same absolute path is written in 40 letter-case spellings, one per reference.
    all.append({QStringLiteral("verify-entry-64mib-named-in-40-spellings"),
                SealFixture::LargeEntryNamedOften(key, entryBytes, 1, 40, OfdFixture::LetterCaseSpellings(entry, 40))});
    // This one turns the counts around: 1000 signatures with one reference each.
    all.append({QStringLiteral("verify-entry-64mib-named-by-1000-signatures"),
                SealFixture::LargeEntryNamedOften(key, entryBytes, 1000, 1, {entry})});
    // One signature list, of one signature over a large entry, named by
    // every one of many document bodies.
    all.append({QStringLiteral("verify-signature-list-of-1001-bodies-1mib"),
                HostileFixture::SignatureListOfManyBodies(
                    SealFixture::LargeEntryNamedOften(key, 1024 * 1024, 1, 1, {entry}), 1000)});
    // The names count one body more than the argument, so 1000 gives "1001-bodies" and 5000 gives
    // "5001-bodies".
    all.append({QStringLiteral("verify-signature-list-of-5001-bodies-64mib"),
                HostileFixture::SignatureListOfManyBodies(
                    SealFixture::LargeEntryNamedOften(key, entryBytes, 1, 1, {entry}), 5000)});
    // namer is copied because QString::replace works in place. Spaces become hyphens in the file
    // name.
    for (const QString& namer : HostileFixture::RootNamers())
        all.append({QStringLiteral("sign-root-named-by-") + QString(namer).replace(QLatin1Char(' '), QLatin1Char('-')),
                    HostileFixture::RootNamedBy(namer)});
    // Pages sharing one content part or one page ID; a JBIG2 header
    // announcing a page no arithmetic on its size may take.
    all.append({QStringLiteral("save-page-part-named-by-501-pages"), HostileFixture::PagePartNamedOften(501, 8700)});
    // The counts are in the names: the page part named by 501 pages, and two pages that share one
    // ID.
    all.append({QStringLiteral("save-two-pages-of-one-id"), HostileFixture::PagesOfOneId()});
    all.append({QStringLiteral("save-tag-file-of-1000000-references"), HostileFixture::TagFileOfReferences(1000000)});
    // 0x7fffffff is 2147483647, the largest 32-bit signed int, as the file name says.
    all.append({QStringLiteral("jbig2-claiming-2147483647-wide"), HostileFixture::Jbig2ClaimingSize(0x7fffffff, 16)});
    // Every entry map is zipped and written as "<name>.ofd". qAsConst keeps the range-for over
    // this non-const list from detaching it.
    for (const auto& package : qAsConst(all)) {
        const QString path = dir.filePath(package.first + QStringLiteral(".ofd"));
        // The first write that fails ends the tool with status 1, and later packages are not
        // written.
        if (!WriteOutputFile(path, ZipBuilder::ZipMap(package.second)))
            return 1;
    }
    // Packages whose archive itself is damaged: an attachment of 204,803
    // bytes and a picture, with what a save must carry as stored or refuse.
    const QString attachment = QStringLiteral("Doc_0/Attachs/scan.bin");
    // These paths are inside the package: one attachment and one picture under Doc_0.
    const QString picture = QStringLiteral("Doc_0/Res/picture.jpg");
    // These fixtures return finished archive bytes rather than entry maps, so they are written
    // without ZipMap. A trailing number, where given, is the size the name states: 68267 for the
    // zip64 size and 0 for the central sizes.
    const QList<QPair<QString, QByteArray> > damaged = {
        {QStringLiteral("save-attachment-byte-flipped"),
         HostileFixture::DamagedEntryPackage(204803, false, attachment, QStringLiteral("flip"))},
        {QStringLiteral("save-attachment-zip64-size-68267"),
         HostileFixture::DamagedEntryPackage(204803, false, attachment, QStringLiteral("zip64 size"), 68267)},
        {QStringLiteral("save-attachment-central-size-0"),
         HostileFixture::DamagedEntryPackage(204803, false, attachment, QStringLiteral("central sizes"), 0)},
        {QStringLiteral("save-picture-byte-flipped"),
         HostileFixture::DamagedEntryPackage(204803, false, picture, QStringLiteral("flip"))},
        {QStringLiteral("save-attachment-central-record-empty"),
         HostileFixture::DamagedEntryPackage(204803, false, attachment, QStringLiteral("empty central record"))},
        {QStringLiteral("save-picture-central-record-empty"),
         HostileFixture::DamagedEntryPackage(204803, true, picture, QStringLiteral("empty central record"))},
        {QStringLiteral("save-signed-value-central-record-empty"),
         HostileFixture::DamagedEntryPackage(204803, false, QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"),
                                             QStringLiteral("empty central record"))},
    };
    // The damaged packages are written the same way, and a failed write again ends the tool with
    // status 1.
    for (const auto& package : damaged) {
        if (!WriteOutputFile(dir.filePath(package.first + QStringLiteral(".ofd")), package.second))
            return 1;
    }
    // Reached only when every package has been written.
    return 0;
}
