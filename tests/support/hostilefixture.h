#ifndef HOSTILEFIXTURE_H
#define HOSTILEFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

// Small packages that make a reader spend without bound unless it stops
// somewhere: thousands of objects on one spot, self-referencing composite
// units, one text object of a million characters, one character of
// 200,000 glyphs, pages kilometres wide. Each is a page (ID 1) of one
// document; sizes are parameters so tests can stay quick and benchmarks
// can use the full ones.
class HostileFixture
{
public:
    using Entries = QMap<QString, QByteArray>;

    // count text objects of "Hello" in installed DejaVu Sans, all at one spot.
    static Entries StackedTexts(int count);
    // count identical filled rectangles at one spot.
    static Entries StackedPaths(int count);
    // A composite unit holding one path and `references` uses of itself.
    static Entries SelfReferencingComposite(int references);
    // count annotations, one path each, all with one Boundary.
    static Entries StackedAnnotations(int count);
    // An annotation list naming one page's file `times` times.
    static Entries RepeatedAnnotationFile(int times);
    // count yellow highlight annotations on an A4 page, 50 to a row, each
    // apart from the others.
    static Entries SeparateHighlights(int count);
    // count Link annotations as documents carry them: each appearance an
    // unpainted area (a path neither filled nor stroked) whose click opens
    // an address. At one spot (10 10 30 8 mm), or on a grid over the A4
    // page, 20 to a row.
    static Entries Links(int count, bool oneSpot);
    // One text object of `characters` characters.
    static Entries LongText(int characters);
    // `characters` TextCodes of one character each on a grid over the A4
    // page, a text object a row (Latin letters and digits in DejaVu Sans,
    // every seventh a Chinese character).
    static Entries CrowdedText(int characters);
    // `fonts` fonts by name (no file), "F<k>" followed by " Bold" `words`
    // times, each drawing one line of text.
    static Entries StyledFontNames(int fonts, int words);
    // One character drawn by `glyphs` glyphs of the embedded DejaVu Sans.
    static Entries ManyGlyphs(int glyphs);
    // A page whose PhysicalBox is the text given (e.g. "0 0 5000 5000"), a
    // red square near its origin.
    static Entries PageOfBox(const QString& box);
    // An A4 landscape page whose template background is a JPEG of that
    // size (a scanned form), with a line of text on top.
    static Entries JpegBackground(const QSize& pixels);

    // A red square drawn with the first of `links` draw parameters, each
    // Relative to the next.
    static Entries DrawParamChain(int links);
    // A red square and a composite object of the first of `units` composite
    // units, each holding the next.
    static Entries CompositeChain(int units);
    // Two pages: the red square, then a page part of more than `bytes`
    // bytes (spaces inside its root).
    static Entries LargeSecondPage(int bytes);
    // Two pages: the red square, then a page whose one path object has
    // `attributes` attributes.
    static Entries ManyAttributesOnSecondPage(int attributes);
    // Two pages: the red square, then a page whose actions nest `levels`
    // elements deep.
    static Entries DeepActionsOnSecondPage(int levels);
    // Two pages: the red square, then `elements` path objects of
    // `attributes` attributes each.
    static Entries ManyElementsOfManyAttributes(int elements, int attributes);
    // Two pages (the red square, then a blank one) signed once, whose
    // signature list's root has `attributes` attributes.
    static Entries SignatureListOfManyAttributes(int attributes);
    // A Document.xml whose root has `attributes` attributes.
    static Entries ManyAttributesInDocument(int attributes);
    // The red square whose annotation list's root has `attributes`
    // attributes (the reader refuses the list; a save writes its own).
    static Entries AnnotationListOfManyAttributes(int attributes);
    // The red square with files of `bytes` bytes each in every place a
    // save carries files as they are: an attachment, the cover, a version's
    // part and a file of it, a version whose files are named from the
    // package root (note.bin of that size), a file of another document
    // (Doc_1); and a custom tag file and a seal of that size when asked.
    static Entries CarriedFilesOfSize(int bytes, bool tagFile, bool seal);
    // The red square and a link that opens attachment 1015, with 20
    // attachments (IDs 1000 to 1019), each of its own file
    // Doc_0/Attachs/file-N.bin named from the list
    // Doc_0/Attachs/Attachments.xml, whose list the reader cannot read in
    // full: "reference" (the first one's Name holds "&#1;", which XML 1.0
    // forbids), "garbage" (bytes no XML reader takes after the 10th),
    // "declared UTF-16" (UTF-8 bytes whose declaration says UTF-16) or
    // "garbage in UTF-32" (the garbage, all in UTF-32, little endian with
    // its byte order mark, as it declares), or declared UTF-32 and written
    // "UTF-32LE" or "UTF-32BE" with a wrong byte order mark or a stray
    // byte: "UTF-32LE behind a UTF-8 mark", "... behind a UTF-16 mark" (of
    // its byte order) or "UTF-32LE, a stray byte after the tenth" (with
    // its own mark; "UTF-32BE" alike).
    // besideResources: the files in Doc_0/Res named from the root, the list
    // Doc_0/Attachments.xml, as some producers write them.
    static Entries DamagedAttachmentList(const QString& damage, bool besideResources = false);
    // What a saved copy of a DamagedAttachmentList source lost of its list
    // and files, each of which must be there byte for byte under its own
    // name; empty when nothing.
    static QString LostAttachments(const Entries& source, const QByteArray& saved);
    // The red square with two attachments: b.bin (15 bytes), listed first
    // and stored under the absolute ZIP name /Doc_0/Attachs/b.bin, as some
    // producers store entries, then a.bin (2 bytes).
    static Entries AttachmentUnderAbsoluteName();
    // The red square with one attachment, original_invoice.xml (an XML
    // file of some 2,400 bytes), stored under the ZIP name
    // "Doc_0\Attachs\original_invoice.xml", as producers on Windows
    // write names.
    static Entries AttachmentUnderBackslashName();
    // The red square with one attachment, evil.txt (6 bytes), stored under
    // the ZIP name "Doc_0\Attachs\..\..\..\evil.txt" and named by the
    // list as "..\..\..\evil.txt": a name outside the package.
    static Entries AttachmentOutsideThePackage();
    // The red square with two attachments: a.txt (3,900 bytes, stored as
    // Doc_0/Attachs/a.txt) and one named by the list as fileLoc and
    // stored under the ZIP name entry (5,200 bytes), as producers write
    // them: "\Doc_0\Attachs\b.txt" for Doc_0/Attachs/b.txt, "trail.txt   "
    // for "Doc_0/Attachs/trail.txt   ", names of hundreds of bytes.
    static Entries AttachmentNamed(const QString& fileLoc, const QString& entry);
    // The same with a.txt stored twice: "same bytes" (two entries),
    // "listed twice" (one entry its central directory lists twice, as a
    // real signed file lists its seal) or "other bytes" (the second entry
    // 5,200 bytes of its own).
    static QByteArray AttachmentStoredTwice(const QString& how);
    // Packages whose entries signing must name as they are stored, by a
    // row name: an entry no part names whose name ends in a blank, an
    // attachment stored and named with blanks after its name, and the
    // three AttachmentStoredTwice (the one of other bytes, which signing
    // refuses, named "... other bytes").
    static QList<QPair<QString, QByteArray> > EntryNamesToSign();
    // The red square with an attachment list of that many attachments,
    // file-N.bin each, that no XML reader reads past the first; present of
    // their files are in the package, spread over the list.
    static Entries LongDamagedAttachmentList(int locations, int present);
    // CarriedFilesOfSize of small files in a package whose OFD.xml says it
    // is an archive (DocType OFD-A).
    static Entries ArchiveWithVersions();
    // What a saved copy of ArchiveWithVersions lost of it: its DocType, its
    // list of versions, their parts and files byte for byte (those of v1
    // named from the package root), and whether OFD.xml and the versions'
    // parts pass the schema; empty when nothing.
    static QString LostOfArchive(const QByteArray& saved);
    // Two pages, a red square and a blue one, whose OFD.xml lists two
    // versions: v1, whose part Doc_0/Versions/Version_1.xml names its own
    // file Doc_0/Versions/V1/Page_0.xml, the current Doc_0/Document.xml and
    // the current first page Doc_0/Pages/Page_0/Content.xml, all from the
    // package root; and v0, the current one, whose part names
    // ../Document.xml. spelling: "/" as said; "\\" every location in
    // OFD.xml and in the parts written with "\" (as producers on Windows
    // write them); "one \\" only v1's own file so; "OFD.xml" v1 naming
    // OFD.xml too; "OFD.xml and its own part" v1 naming OFD.xml and its
    // own part Doc_0/Versions/Version_1.xml; "the signature list, absent"
    // v1 naming the signature list Doc_0/Signs/Signatures.xml, which the
    // package does not hold, "the signature list, present" that list,
    // named in OFD.xml and holding no signature; "OFD.xml and the
    // signature list" v1 naming OFD.xml and
    // the signature list Doc_0/Signs/Signatures.xml of a signature
    // stamping page 1 (as OfdFixture::AddSignature, which verifies not);
    // "unreadable part" v1's part no XML reader reads past
    // its first file, "OFD.xml, unreadable part" both; "stored \\" v1's
    // own file stored under a name with "\"; "OFD.xml, OFD_2.xml taken" v1
    // naming OFD.xml and a file OFD_2.xml at the root, the name a copy of
    // OFD.xml would take.
    static Entries VersionsOfTheCurrentFiles(const QString& spelling);
    // What a saved copy lost of the versions of source: each version of
    // the list (by ID, in order), and, for the i-th location each saved
    // version's part names, a file holding the bytes of the file the i-th
    // location of its part in the source named (relative to the part, or
    // from the package root; "\" read as "/" where a name as written finds
    // nothing); and whether OFD.xml (as OFD) and every version part the
    // save wrote (one it carried as it was is the source's) pass the
    // schema. Empty when nothing.
    static QString LostOfVersions(const QByteArray& source, const QByteArray& saved);
    // CarriedFilesOfSize(bytes, true, true) (an attachment, the cover, the
    // versions, another document's file, a tag file and a seal; the
    // attachment and v1's note.bin of bytes that do not deflate) with a
    // picture on the page, Doc_0/Res/picture.jpg, zipped deflated (or each
    // entry stored, as producers store pictures), then the entry named
    // damaged as ZipBuilder::Damage makes it; empty when it is not found.
    static QByteArray DamagedEntryPackage(int bytes, bool stored, const QString& entry, const QString& damage,
                                          quint64 value = 0);
    // A JPEG of a few kilobytes whose header announces `side` x `side`
    // pixels, drawn once with the CTM scale `hugeScale` (1e308: no finite
    // size), `wide` times 5 m wide, and the red square on top.
    static Entries JpegClaimingHugeSize(int side, int wide, const QString& hugeScale);
    // The red square on a page without an Area in a document without a
    // PageArea.
    static Entries NoPageArea();
    // The red square, a text object of "Hello" drawn with that CTM (e.g.
    // "0 1 1 0 nan nan") and one of "World" below it without a CTM.
    static Entries TextOfMatrix(const QString& ctm);
    // The red square, the objects given and a text object of "World" below
    // them (DejaVu Sans, font 5), with those resources besides the font.
    static Entries SquareAndText(const QString& objects, const QString& resources = QString());
    // A blue text object for SquareAndText at (10, 40), of "A" and "B" on
    // baselines 1 mm apart in 宋体 (a font by name, font 11 of
    // TextResources; Size 5), drawn with that CTM (e.g. "1 0 3e9 1 0 0";
    // none when empty).
    static QString TextOfCtm(const QString& ctm);
    // The resources TextOfCtm and CompositeOfCtm need besides SquareAndText's:
    // the font and a composite unit (ID 20) holding TextOfCtm without a
    // CTM; and a composite object at (10, 40) drawing it with that CTM.
    static QString TextResources();
    static QString CompositeOfCtm(const QString& ctm);
    // A blue line dashed "4 2" and 1 mm wide, of that path data, within a
    // box at (10, 40) 100 mm wide and 10 mm high; with that DashOffset
    // unless empty.
    static QString DashedLine(const QString& data, const QString& offset = QString());
    // A blue line 100 mm wide across the page below the red square, 200 mm
    // long (or a curve of it), with the cap given ("Round", "Square",
    // "Butt") and a DashPattern of `entries` numbers of `entryMm` each.
    static QString TinyDashes(int entries, double entryMm, const QString& cap, bool curve);
    // A DashPattern of `count` entries of `entry` after `lead`.
    static QString Repeated(int count, const QString& entry, const QString& lead = QString());
    // Path data of lines from x = 5 to 195 mm at those heights, a subpath
    // each.
    static QString Rules(const QList<double>& heights);
    // A blue square 40 mm across at (50, 10) clipped by one Clip of two
    // areas: a square 20 mm across at its origin and the area given (none
    // when empty), e.g. one whose CTM is "nan 0 0 nan 0 0".
    static QString ClippedSquare(const QString& secondArea);
    // An area of a 10 mm square at (25, 25), outside the other area of
    // ClippedSquare, with that Area CTM and Path Boundary.
    static QString ClipArea(const QString& ctm, const QString& boundary);
    // A square 100 mm across at (50, 10) filled with a radial shading from
    // green to blue of those attributes (StartPoint, EndPoint, radii, Extend);
    // or, with path data, that path so filled.
    static QString RadialSquare(const QString& attributes, const QString& data = QString());
    // The red square's package without its OFD.xml.
    static Entries NoPackageRoot();
    // A package whose document lists no page.
    static Entries NoPages();
    // The red square, filled by the first of `params` draw parameters of one
    // resource part that Document.xml names `times` times as `element`
    // ("PublicRes" or "DocumentRes").
    static Entries ResourcePartNamedOften(const QString& element, int times, int params);
    // The red square on a page over `times` template pages, each of its own
    // ID but all of one content part of `objects` paths.
    static Entries TemplatePartNamedOften(int times, int objects);
    // A page of `params` small squares, each drawn with a draw parameter of
    // its own (thin, in the stroke colour of the first); the parameters are
    // chained by Relative, each to the next and the last back to the first.
    // With `parts` above 0 they are spread over that many resource parts
    // the page names itself, each by one path, and only the link that
    // closes the loop is in PublicRes; with 0 all are in PublicRes.
    static Entries DrawParamLoop(int params, int parts);
    // `pages` pages, each naming a resource part of its own of about
    // `bytes` bytes of draw parameters, one of which strokes the page's
    // square: red, then green, blue, ... page by page.
    static Entries PagesOfLargeOwnResources(int pages, int bytes);

    // `levels` elements nested in one place of a document of the red square
    // (page 1) and a second page: "page" (page blocks on page 2), "area"
    // and "actions" (page 2's), "template" (page blocks in the content of
    // a template of page 2), "composite" (page blocks in a composite unit
    // page 2 draws), "annotation" (page blocks in an annotation's
    // appearance on page 1), "outline" (outline entries), "tag" (the
    // elements of a custom tag file) or "docinfo" (OFD.xml's DocInfo).
    static Entries DeepNesting(const QString& place, int levels);
    // Names DeepNesting knows.
    static QStringList NestingPlaces();

    // A JPEG of that size with some structure (bands of colour and text).
    static QByteArray Jpeg(const QSize& pixels);

    // ---- saves
    // count attachments whose FileLoc all name one file of `bytes` bytes.
    static Entries SharedAttachmentFile(int count, int bytes);
    // count custom tags whose FileLoc all name one tag file of about
    // `bytes` bytes.
    static Entries SharedTagFile(int count, int bytes);
    // One custom tag whose file holds count references to the page's one
    // object, the bytes given between its declaration and its root.
    static Entries TagFileOfReferences(int count, const QByteArray& afterDeclaration = QByteArray());
    // A custom tag file of a field naming the square (object 3 of page 1),
    // then `elements` empty elements, all under its root: "t:" elements, or
    // elements of the empty prefix as tax e-invoices write them ("<:E/>").
    static Entries TagFileOfManyElements(int elements, bool emptyPrefix);
    // A DocInfo whose elements of another namespace rely on a declaration
    // made on the DocInfo itself.
    static Entries ForeignDocInfo();
    // Every part in the older OFD namespace URI under the prefix "p": a red
    // square drawn with a draw parameter and a colour space, text in a font
    // by name and an image.
    static Entries OlderNamespace();

    // ---- signing
    // The red square and a folder entry "Doc_0/Res/" holding `bytes` bytes.
    static Entries FolderEntryWithData(int bytes);
    // The red square and a file whose name holds a NUL.
    static Entries EntryNameWithNul();
    // Two pages, the red square and a blue one, whose parts are stored in
    // capitals ("DOC_0/PAGES/PAGE_0/CONTENT.XML") while Document.xml names
    // them as usual.
    static Entries PagesStoredInCapitals();

    // ---- signature lists and the signing's inventory
    // The signed package given, whose signature list names the signature
    // part "Doc_0/Signs/Sign_0/Signature.xml" `times` times, by two
    // spellings of its path in turn, each entry with an ID of its own.
    static Entries SignatureNamedOften(Entries signedPackage, int times);
    // The signed package given, whose OFD.xml repeats its DocBody `times`
    // times more: every body names the one document and its one signature
    // list, each under a DocID of its own.
    static Entries SignatureListOfManyBodies(Entries signedPackage, int times);
    // The red square, signed for show `count` times (as
    // OfdFixture::AddSignature: nothing verifies), each signature a part of
    // its own with a stamp on page 1.
    static Entries ManySignatures(int count);
    // A seal picture stored as OFD as seal makers draw one: a red ring, a
    // five-pointed star turned by `variant` degrees (so variants are
    // distinct pictures) and a name around the top in a font by name.
    static QByteArray OfdSealPicture(int variant = 0);
    // A PNG seal picture of side x side pixels (a red ring and star on
    // transparency, with some grain so it packs as scanned seals do); each
    // variant carries a text chunk of its own, so variants are distinct
    // pictures of the same pixels.
    static QByteArray LargePngSealPicture(int side, int variant = 0);
    // The red square, signed for show `count` times as ManySignatures, each
    // with one 40 mm stamp on page 1 (on a grid, cycling) and the seal file
    // seals[i % seals.size()] (SESeal structures).
    static Entries ManySealedSignatures(int count, const QList<QByteArray>& seals);
    // The red square, whose package root is named "/OFD.xml" by one of
    // RootNamers(): an attachment, a custom tag, an annotation file, a
    // MediaFile or a FontFile.
    static Entries RootNamedBy(const QString& namer);
    static QStringList RootNamers();

    // ---- pages that share what should be their own
    // `pages` pages of their own IDs whose Page elements all name one
    // content part: the red square and `objects` blue squares below it.
    static Entries PagePartNamedOften(int pages, int objects);
    // Two pages of one page ID, each in a part of its own: a red square on
    // page 1, a blue one on page 2. Annotated, the annotation list names
    // that ID once, for a blue triangle above the diagonal of 40 40 20 20
    // (Annot ID 100), and a signature has a stamp on it.
    static Entries PagesOfOneId(bool annotated = false);
    // The red square over a JBIG2 image (drawn 50 mm wide at 100, 100)
    // whose page information announces width x height pixels.
    static Entries Jbig2ClaimingSize(quint32 width, quint32 height);
};

#endif // HOSTILEFIXTURE_H
