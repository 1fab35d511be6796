/*
 * Fills the content part of one page. Init names the root; SetPageArea writes the physical box and
 * reports it to the document writer; each image or OCR text becomes an object in the page's single
 * layer. Object and resource IDs come from the owning creator, so the page must have an owner
 * before content is added. The OCR font is registered once per page and then reused.
 */
#include "ofd/writer/ofdcreatorpage.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatordocument.h"

namespace {
const QString OcrFontName = QStringLiteral("宋体");
const QString AttrId = QStringLiteral("ID");
const QString AttrBoundary = QStringLiteral("Boundary");
} // namespace

OfdCreatorPage::OfdCreatorPage() = default;
OfdCreatorPage::~OfdCreatorPage() = default;

void OfdCreatorPage::Init()
{
    rootNode->SetName(QStringLiteral("Page"));
    SetOfdNameSpace(rootNode);
    rootNode->ResetNodeId();
}

void OfdCreatorPage::SetPageArea(const QRectF& rect)
{
    bool created = false;
    QSharedPointer<XmlNode> area = rootNode->GetOrCreateChildByName(QStringLiteral("Area"), created);
    QSharedPointer<XmlNode> box = area->GetOrCreateChildByName(QStringLiteral("PhysicalBox"), created);
    // Only width and height are used: a 210 by 297 rectangle gives "0 0 210 297" whatever its
    // origin.
    box->SetText(QStringLiteral("0 0 %1 %2").arg(NumberText(rect.width()), NumberText(rect.height())));
    // The document writer keeps the first box it is told of, for a PageArea it is not given.
    if (creator)
        creator->GetDocument()->NotePageBox(box->GetText());
}

QSharedPointer<XmlNode> OfdCreatorPage::GetPageLayerNode()
{
    bool created = false;
    QSharedPointer<XmlNode> content = rootNode->GetOrCreateChildByName(QStringLiteral("Content"), created);
    QSharedPointer<XmlNode> layer = content->GetOrCreateChildByName(QStringLiteral("Layer"), created);
    // A layer is an object of the document like those it holds: it needs an
    // ID of its own, drawn before theirs.
    if (created && creator)
        layer->AddAttr(AttrId, creator->GetNewId());
    return layer;
}

void OfdCreatorPage::AddImage(const QByteArray& data, const QString& format, const QPointF& position,
                              const QSizeF& size)
{
    const QString fileFormat = format.isEmpty() ? QStringLiteral("png") : format;
    QSharedPointer<OfdTypeMultiMedia> media(new OfdTypeMultiMedia);
    media->Type = QStringLiteral("Image");
    media->Format = fileFormat;
    media->MediaFile = QStringLiteral("image.%1").arg(fileFormat);
    media->mediaData = data;
    // The resource is registered first, so its ID comes before the image object's.
    const int resourceId = creator->AddMultiMedia(media);

    QSharedPointer<XmlNode> image = GetPageLayerNode()->AddChildByName(QStringLiteral("ImageObject"), true);
    image->AddAttr(AttrId, creator->GetNewId());
    image->AddAttr(QStringLiteral("ResourceID"), resourceId);
    // The CTM scales the image to the given width and height with no translation; the Boundary
    // places it at position.
    image->AddAttr(QStringLiteral("CTM"), QStringLiteral("%1 0 0 %2 0 0")
                                              .arg(NumberText(size.width()), NumberText(size.height())));
    image->AddAttr(AttrBoundary, QStringLiteral("%1 %2 %3 %4")
                                     .arg(NumberText(position.x()), NumberText(position.y()),
                                          NumberText(size.width()), NumberText(size.height())));
}

int OfdCreatorPage::TryAddOcrFont()
{
    // The font ID is cached per page: later characters reuse it and the scale set with it.
    if (ocrFontId > 0)
        return ocrFontId;
    QSharedPointer<OfdTypeFont> font(new OfdTypeFont);
    font->FamilyName = OcrFontName;
    font->FontName = OcrFontName;
    ocrFontId = creator->AddFont(font);
    ocrTextScale = 4.0;
    return ocrFontId;
}

void OfdCreatorPage::AddOcrChar(const QString& text, const QPointF& position, double width,
                                double height, bool visible)
{
    AddOcrTextCode(text, QRectF(position, QSizeF(width, height)), visible);
}

QSharedPointer<XmlNode> OfdCreatorPage::AddOcrTextCode(const QString& text, const QRectF& box, bool visible)
{
    const int font = TryAddOcrFont();
    // A box 5 high gives s 4.6 and Size "4.140"; the baseline is 1.1 times the millimetre value of
    // s times ocrTextScale, read as pixels.
    const double s = 0.92 * box.height();
    const double baseline = 1.1 * OfdConvert::OfdPixelToMM(s * ocrTextScale);

    QSharedPointer<XmlNode> object = GetPageLayerNode()->AddChildByName(QStringLiteral("TextObject"), true);
    object->AddAttr(AttrId, creator->GetNewId());
    object->AddAttr(QStringLiteral("Size"), FixedText(0.9 * s, 3));
    object->AddAttr(QStringLiteral("Font"), font);
    // The Boundary starts at the box's corner and spans twice its width and height plus 10: a 3 by
    // 5 box at 10, 20 gives "10 20 16 20".
    object->AddAttr(AttrBoundary, QStringLiteral("%1 %2 %3 %4")
                                      .arg(NumberText(box.x()), NumberText(box.y()), NumberText(2 * box.width() + 10),
                                           NumberText(2 * box.height() + 10)));
    if (!visible)
        object->AddAttr(QStringLiteral("Fill"), QStringLiteral("false"));
    QSharedPointer<XmlNode> code = object->AddChild(QStringLiteral("TextCode"), text, true);
    code->AddAttr(QStringLiteral("Y"), FixedText(baseline, 3));
    return code;
}

void OfdCreatorPage::AddOcrWord(const QString& text, const QList<double>& lefts, const QRectF& box, bool visible)
{
    // With no left edges nothing is written, not even the TextObject.
    if (lefts.isEmpty())
        return;
    const QSharedPointer<XmlNode> code = AddOcrTextCode(text, box, visible);
    // X is written only when the first character does not start at the box's left edge, and it
    // holds the offset from that edge.
    if (lefts.first() != box.x())
        code->AddAttr(QStringLiteral("X"), NumberText(lefts.first() - box.x()));
    QStringList steps;
    // DeltaX holds the gap from each left edge to the next: lefts 10, 13 and 16.5 give "3 3.5"; a
    // one-character word gets no DeltaX.
    for (int i = 1; i < lefts.size(); ++i)
        steps.append(NumberText(lefts.at(i) - lefts.at(i - 1)));
    if (!steps.isEmpty())
        code->AddAttr(QStringLiteral("DeltaX"), steps.join(QLatin1Char(' ')));
}
