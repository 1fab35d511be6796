/*
 * Builds the drawable objects of a page's content from their XML elements. CreatePageItem picks
 * text, path or image by element name. The shared ParseXml reads ID, boundary, visibility, alpha,
 * DrawParam, CTM and actions, and each subclass then reads its own attributes and children. An
 * item's links to the document, page block, page resources and graphics parent live in a Wiring
 * that must be set before ParseXml, because parsing already looks up the draw parameter through
 * them. Attributes are looked up on the element first and then on the draw parameter; resources
 * are looked up in the page resources first and then in the document.
 */
#include "ofd/model/ofdpageitem.h"

#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdtypetextcode.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmlres.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitemparent.h"

#include <type_traits>

namespace {

// Appends the numbers of a list attribute (a null text when it was not found
// appends nothing), split like every other list of the format. Returns the
// pieces read.
template <typename T>
int appendNumbers(const QString& text, QList<T>& values)
{
    const QStringList parts = OfdHelper::SplitList(text);
    for (const QString& part : parts) {
        // Chosen at compile time by T. A token that is no number appends 0 and is still counted.
        if (std::is_same<T, float>::value)
            values.append(part.toFloat());
        else
            values.append(part.toDouble());
    }
    return parts.size();
}

} // namespace

const QString OfdPageItem::PageItem_ID = QStringLiteral("ID");
const QString OfdPageItem::PageItem_Boundary = QStringLiteral("Boundary");
const QString OfdPageItem::PageItem_CTM = QStringLiteral("CTM");
const QString OfdPageItem::Join_Miter = QStringLiteral("Miter");
const QString OfdPageItem::Join_Round = QStringLiteral("Round");
const QString OfdPageItem::Join_Bevel = QStringLiteral("Bevel");
const QString OfdPageItem::Cap_Butt = QStringLiteral("Butt");
const QString OfdPageItem::Cap_Round = QStringLiteral("Round");
const QString OfdPageItem::Cap_Square = QStringLiteral("Square");
// This is 4.234 rounded to single precision and then widened, not the nearest double to 4.234.
const double OfdPageItem::MiterLimitDefault = static_cast<double>(4.234f);

const QString OfdPageItemPath::PageItem_LineWidth = QStringLiteral("LineWidth");
const QString OfdPageItemPath::PageItem_Stroke = QStringLiteral("Stroke");
const QString OfdPageItemPath::PageItem_Fill = QStringLiteral("Fill");
const QString OfdPageItemPath::PageItem_Rule = QStringLiteral("Rule");
const QString OfdPageItemPath::Path_Rule_NoneZero = QStringLiteral("NoneZero");
const QString OfdPageItemPath::Path_Rule_NonZero = QStringLiteral("NonZero");
const QString OfdPageItemPath::Path_Rule_Even_Odd = QStringLiteral("Even-Odd");

// ---- OfdPageItem

QSharedDataPointer<OfdPageItem::Wiring> OfdPageItem::Unwired()
{
    // One Wiring is shared by every item that was never wired. A setter's non-const access
    // detaches a private copy of it, so unwired items cost no allocation each.
    static const QSharedDataPointer<Wiring> unwired(new Wiring);
    return unwired;
}

OfdPageItem::OfdPageItem() : wiring(Unwired())
{
}

OfdPageItem::~OfdPageItem() = default;

QSharedPointer<OfdPageItem> OfdPageItem::CreatePageItem(const QString& name)
{
    // Names are compared exactly; any other element gives a null pointer.
    if (name == QLatin1String("TextObject"))
        return QSharedPointer<OfdPageItemText>::create();
    if (name == QLatin1String("PathObject"))
        return QSharedPointer<OfdPageItemPath>::create();
    if (name == QLatin1String("ImageObject"))
        return QSharedPointer<OfdPageItemImage>::create();
    return QSharedPointer<OfdPageItem>();
}

void OfdPageItem::SetPageType(int type)
{
    wiring->pageType = type;
}

void OfdPageItem::SetFileManage(const QSharedPointer<OfdFileManageBase>& document)
{
    wiring->fileManage = document;
}

QSharedPointer<OfdFileManageBase> OfdPageItem::GetFileManage() const
{
    // Null once the document is gone, since the link is weak and is only promoted here.
    return wiring->fileManage.toStrongRef();
}

void OfdPageItem::SetPageBlock(const QSharedPointer<OfdXmlPageBlock>& block)
{
    wiring->pageBlock = block;
}

void OfdPageItem::SetPageRes(const QSharedPointer<OfdXmlResManage>& resources)
{
    wiring->pageRes = resources;
}

QSharedPointer<OfdXmlPageBlock> OfdPageItem::GetPageBlock() const
{
    return wiring->pageBlock.toStrongRef();
}

void OfdPageItem::SetGraphicsItemParent(const QSharedPointer<OfdGraphicsItemParent>& group)
{
    wiring->graphicsParent = group;
}

const OfdTypeCTM& OfdPageItem::GetCTM() const
{
    // A shared unset matrix keeps the returned reference valid for items that have no CTM.
    static const OfdTypeCTM unset;
    return rare && rare->ctm ? *rare->ctm : unset;
}

OfdPageItem::Rare& OfdPageItem::MakeRare()
{
    // Rare holds what few items carry (DrawParam, CTM, actions) and is made only on first need.
    if (!rare)
        rare.reset(new Rare);
    return *rare;
}

QSharedPointer<OfdActionManage> OfdPageItem::GetActions() const
{
    return rare ? rare->actions : QSharedPointer<OfdActionManage>();
}

void OfdPageItem::ParseXml(QSharedPointer<XmlNode>& element)
{
    // Kept so that GetXmlAttr and GetClipsNode can read the element later.
    node = element;
    if (node.isNull())
        return;
    id = node->GetAttr_Int(PageItem_ID, 0);
    boundary = OfdHelper::PasrseRect(node->GetAttr(PageItem_Boundary));
    // notFinite collects any non-finite number in the boundary, the CTM and, in subclasses, the
    // text codes or the path data.
    notFinite = !OfdHelper::IsFiniteRect(boundary);
    visible = OfdHelper::ParseBoolAttr(node->GetAttr(QStringLiteral("Visible")), true);
    // ParseAlpha stays within 0 to 255, so the narrowing cast keeps the value.
    alpha = quint8(OfdHelper::ParseAlpha(node->GetAttr(OfdXmlName::Alpha)));
    const QString drawParamText = node->GetAttr(OfdXmlName::DrawParam);
    // The value is also written when Rare already exists, so a re-parse clears an earlier value
    // without making Rare for items that never had one.
    if (!drawParamText.isEmpty() || rare)
        MakeRare().drawParam = drawParamText;
    const QString ctmText = node->GetAttr(PageItem_CTM);
    if (!ctmText.isEmpty()) {
        OfdTypeCTM parsed;
        OfdHelper::GetCTMFromText(ctmText, parsed);
        // Only a matrix that passes IsValidate is kept, but its non-finite numbers still mark the
        // item when the matrix is dropped.
        if (parsed.IsValidate())
            MakeRare().ctm.reset(new OfdTypeCTM(parsed));
        notFinite = notFinite || parsed.IsNotFinite();
    }
    QSharedPointer<XmlNode> actionsNode = node->GetChildByName(QStringLiteral("Actions"));
    if (!actionsNode.isNull()) {
        // Stored before parsing; the manager then reads the Actions child.
        QSharedPointer<OfdActionManage> actions = QSharedPointer<OfdActionManage>::create();
        MakeRare().actions = actions;
        actions->ParseXml(actionsNode);
    }
}

QString OfdPageItem::GetXmlAttr(const QString& name) const
{
    return node.isNull() ? QString() : node->GetAttr(name);
}

QSharedPointer<XmlNode> OfdPageItem::GetClipsNode() const
{
    return node.isNull() ? QSharedPointer<XmlNode>() : node->GetChildByName(OfdXmlName::Clips);
}

int OfdPageItem::GetPageRefId() const
{
    const QSharedPointer<OfdXmlPageBlock> block = GetPageBlock();
    // 0 when the item has no page block.
    return block.isNull() ? 0 : block->GetPageRefId();
}

QSharedPointer<OfdXmlPageLayer> OfdPageItem::GetPageLayer() const
{
    const QSharedPointer<OfdXmlPageBlock> block = GetPageBlock();
    return block.isNull() ? QSharedPointer<OfdXmlPageLayer>() : block->GetParentLayer();
}

QString OfdPageItem::GetDrawParamID() const
{
    // The item's own DrawParam wins; without one, the page block's is used.
    if (rare && !rare->drawParam.isEmpty())
        return rare->drawParam;
    const QSharedPointer<OfdXmlPageBlock> block = GetPageBlock();
    return block.isNull() ? QString() : block->GetDrawParamID();
}

QSharedPointer<OfdTypeDrawParam> OfdPageItem::GetDrawParam() const
{
    const QString drawParamId = GetDrawParamID();
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (drawParamId.isEmpty() || document.isNull())
        return QSharedPointer<OfdTypeDrawParam>();
    const QSharedPointer<OfdXmlResManage>& pageRes = wiring->pageRes;
    // When page resources are wired they answer instead of the document, and both get the page's
    // reference id. An ID text that is no number looks up 0.
    return pageRes.isNull() ? document->GetDrawParam(drawParamId.toInt(), GetPageRefId())
                            : pageRes->GetDrawParam(drawParamId.toInt(), GetPageRefId());
}

QSharedPointer<OfdTypeFillColor> OfdPageItem::GetDrawParamColor(int type) const
{
    const QSharedPointer<OfdTypeDrawParam> param = GetDrawParam();
    if (param.isNull())
        return QSharedPointer<OfdTypeFillColor>();
    if (type == ColorType_Fill)
        return param->fillColor;
    if (type == ColorType_Stroke)
        return param->strokeColor;
    // A type other than fill or stroke has no colour.
    return QSharedPointer<OfdTypeFillColor>();
}

QSharedPointer<OfdTypeColorSpace> OfdPageItem::GetColorSpace(int spaceId) const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    // A null document gives no space, even when the page resources hold it.
    if (document.isNull())
        return QSharedPointer<OfdTypeColorSpace>();
    const QSharedPointer<OfdTypeColorSpace> own =
        wiring->pageRes.isNull() ? QSharedPointer<OfdTypeColorSpace>() : wiring->pageRes->GetColorSpace(spaceId);
    // Without one the document's default answers.
    return own.isNull() ? document->GetColorSpace(spaceId) : own;
}

bool OfdPageItem::HaveAction(QSharedPointer<OfdActionEventInfo> event) const
{
    const QSharedPointer<OfdActionManage> actions = GetActions();
    // Without actions the item reports none, does nothing and describes nothing.
    return !actions.isNull() && actions->HaveAction(event);
}

void OfdPageItem::DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback)
{
    const QSharedPointer<OfdActionManage> actions = GetActions();
    if (!actions.isNull())
        actions->DoAction(event, callback);
}

QString OfdPageItem::DescribeAction(QSharedPointer<OfdActionEventInfo> event) const
{
    const QSharedPointer<OfdActionManage> actions = GetActions();
    return actions.isNull() ? QString() : actions->Describe(event, GetFileManage());
}

QSharedPointer<OfdTypeFillColor> OfdPageItem::ParseColor(const QSharedPointer<XmlNode>& element)
{
    // No colour is given in the element, so no object is made and the caller's colour can fall
    // back to the draw parameter's.
    if (!OfdTypeFillColor::IsGiven(element))
        return QSharedPointer<OfdTypeFillColor>();
    QSharedPointer<OfdTypeFillColor> color = QSharedPointer<OfdTypeFillColor>::create();
    // The colour is told its owning item before it reads the element.
    color->SetGraphicUnit(GetCurrent());
    color->ParseXml(element);
    return color;
}

QString OfdPageItem::GetItemAttr(const QSharedPointer<XmlNode>& element,
                                 const QSharedPointer<OfdTypeDrawParam>& param,
                                 const QString& name, const QString& def, bool& found)
{
    if (!element.isNull()) {
        const QString own = element->GetAttr(name);
        // An empty attribute counts as absent and falls through to the draw parameter. Example:
        // LineWidth="" on the element and 0.5 in the draw parameter give 0.5 with found true.
        if (!own.isEmpty()) {
            found = true;
            return own;
        }
    }
    if (!param.isNull()) {
        const QString inherited = param->GetAttrValue(name, found, def);
        if (found)
            return inherited;
    }
    // Whenever def is returned, found is false.
    found = false;
    return def;
}

QString OfdPageItem::GetItemAttr(const QSharedPointer<XmlNode>& element,
                                 const QSharedPointer<OfdTypeDrawParam>& param,
                                 const QString& name, const QString& def)
{
    bool found = false;
    return GetItemAttr(element, param, name, def, found);
}

float OfdPageItem::GetFloatFromAttr(const QSharedPointer<XmlNode>& element,
                                    const QSharedPointer<OfdTypeDrawParam>& param,
                                    const QString& name, float def)
{
    bool found = false;
    const QString text = GetItemAttr(element, param, name, QString(), found);
    // When the attribute is found but its text is no number, the result is 0, not def.
    return found ? text.toFloat() : def;
}

double OfdPageItem::GetDoubleFromAttr(const QSharedPointer<XmlNode>& element,
                                      const QSharedPointer<OfdTypeDrawParam>& param,
                                      const QString& name, double def)
{
    bool found = false;
    return GetDoubleFromAttr(element, param, name, def, found);
}

double OfdPageItem::GetDoubleFromAttr(const QSharedPointer<XmlNode>& element,
                                      const QSharedPointer<OfdTypeDrawParam>& param,
                                      const QString& name, double def, bool& found)
{
    const QString text = GetItemAttr(element, param, name, QString(), found);
    return found ? text.toDouble() : def;
}

int OfdPageItem::GetListFloatFromAttr(const QSharedPointer<XmlNode>& element,
                                      const QSharedPointer<OfdTypeDrawParam>& param,
                                      const QString& name, QList<float>& values)
{
    // Appends to values; the count includes tokens read as 0.
    return appendNumbers(GetItemAttr(element, param, name, QString()), values);
}

int OfdPageItem::GetListDoubleFromAttr(const QSharedPointer<XmlNode>& element,
                                       const QSharedPointer<OfdTypeDrawParam>& param,
                                       const QString& name, QList<double>& values)
{
    return appendNumbers(GetItemAttr(element, param, name, QString()), values);
}

// ---- OfdPageItemText

OfdPageItemText::OfdPageItemText() = default;
OfdPageItemText::~OfdPageItemText() = default;

void OfdPageItemText::ParseXml(QSharedPointer<XmlNode>& element)
{
    // The base sets node, so a null element leaves every default in place.
    OfdPageItem::ParseXml(element);
    if (node.isNull())
        return;
    // By default text fills and does not stroke, the reverse of a path; weight defaults to 400.
    fill = node->GetAttr_Bool(OfdXmlName::Fill, true);
    stroke = node->GetAttr_Bool(QStringLiteral("Stroke"), false);
    italic = node->GetAttr_Bool(OfdXmlName::Italic, false);
    weight = node->GetAttr_Int(QStringLiteral("Weight"), 400);
    charDirection = node->GetAttr_Int(QStringLiteral("CharDirection"), 0);
    font = node->GetAttr_Int(OfdXmlName::Font, 0);
    size = node->GetAttr_Float(OfdXmlName::Size, 0);

    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        const QString name = child->GetName();
        // A later FillColor or StrokeColor child replaces an earlier one, while every TextCode is
        // merged into one manager in order.
        if (name == OfdXmlName::FillColor) {
            fillColor = ParseColor(child);
        } else if (name == OfdXmlName::StrokeColor) {
            strokeColor = ParseColor(child);
        } else if (name == OfdXmlName::TextCode) {
            if (textCodes.isNull())
                textCodes = QSharedPointer<OfdTypeTextCodeManage>::create();
            textCodes->ParseXml(child);
            notFinite = notFinite || !textCodes->IsFinite();
        } else if (name == OfdXmlName::CGTransform) {
            // Each element maps its own run of characters; files with one
            // element per cluster need all of them.
            if (cgTransform.isNull())
                cgTransform = QSharedPointer<OfdTypeCGTransformManage>::create();
            cgTransform->ParseXml(child);
        }
    }

    // Colours the element does not give come from the draw parameter, which is only found when the
    // wiring was set before this call.
    const QSharedPointer<OfdTypeDrawParam> param = GetDrawParam();
    if (!param.isNull()) {
        if (fillColor.isNull())
            fillColor = param->fillColor;
        if (strokeColor.isNull())
            strokeColor = param->strokeColor;
    }
}

QString OfdPageItemText::GetGlyphText() const
{
    return cgTransform.isNull() ? QString() : cgTransform->GetGlyphText();
}

int OfdPageItemText::GetGlyphCount() const
{
    return cgTransform.isNull() ? 0 : cgTransform->GetGlyphCount();
}

QSharedPointer<OfdTypeFont> OfdPageItemText::GetFont() const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    // A font of 0 means the text names no font.
    if (font == 0 || document.isNull())
        return QSharedPointer<OfdTypeFont>();
    const QSharedPointer<OfdXmlResManage> pageRes = GetPageRes();
    // Page resources answer first, else the document.
    return pageRes.isNull() ? document->GetFont(InputFontId(font)) : pageRes->GetFont(InputFontId(font));
}

QString OfdPageItemText::GetParentDrawParam() const
{
    const QSharedPointer<OfdXmlPageLayer> layer = GetPageLayer();
    // The DrawParam text of the layer that holds this item's block; empty without a layer.
    return layer.isNull() ? QString() : layer->drawParam;
}

// ---- OfdPageItemPath

OfdPageItemPath::OfdPageItemPath()
    : lineWidth(OfdParam::LineWidth),
      join(Join_Miter),
      cap(Cap_Butt),
      miterLimit(MiterLimitDefault),
      rule(Path_Rule_NoneZero)
{
}

OfdPageItemPath::~OfdPageItemPath() = default;

void OfdPageItemPath::ParseXml(QSharedPointer<XmlNode>& element)
{
    OfdPageItem::ParseXml(element);
    if (node.isNull())
        return;
    // Fetched once. LineWidth, the dash values, Join, Cap and MiterLimit fall back to it, while
    // Stroke, Fill and Rule come from the element only.
    const QSharedPointer<OfdTypeDrawParam> param = GetDrawParam();

    lineWidth = GetDoubleFromAttr(node, param, PageItem_LineWidth, OfdParam::LineWidth);
    dashOffset = GetDoubleFromAttr(node, param, QStringLiteral("DashOffset"), 0);
    GetListFloatFromAttr(node, param, QStringLiteral("DashPattern"), dashPattern);
    join = GetItemAttr(node, param, QStringLiteral("Join"), Join_Miter);
    cap = GetItemAttr(node, param, QStringLiteral("Cap"), Cap_Butt);
    // haveMiterLimit records whether either source gave a MiterLimit.
    miterLimit = GetDoubleFromAttr(node, param, QStringLiteral("MiterLimit"), MiterLimitDefault,
                                   haveMiterLimit);

    // By default a path strokes and does not fill.
    stroke = node->GetAttr_Bool(PageItem_Stroke, true);
    fill = node->GetAttr_Bool(PageItem_Fill, false);
    // The rule text is kept as written, with NoneZero as the default.
    rule = node->GetAttr(PageItem_Rule, Path_Rule_NoneZero);

    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        const QString name = child->GetName();
        if (name == OfdXmlName::AbbreviatedData) {
            // Reading gives the pixel numbers too.
            pathData.ParseXml(child);
            notFinite = notFinite || !pathData.IsFinite();
        } else if (name == OfdXmlName::FillColor) {
            fillColor = ParseColor(child);
        } else if (name == OfdXmlName::StrokeColor) {
            strokeColor = ParseColor(child);
        }
    }

    // As for text, colours the element did not give fall back to the draw parameter.
    if (!param.isNull()) {
        if (fillColor.isNull())
            fillColor = param->fillColor;
        if (strokeColor.isNull())
            strokeColor = param->strokeColor;
    }
}

QSharedPointer<OfdTypeColorSpace> OfdPageItemPath::GetFillColorSpace() const
{
    // The colour's ColorSpace id is resolved as GetColorSpace resolves it; null without a colour.
    return fillColor.isNull() ? QSharedPointer<OfdTypeColorSpace>()
                              : GetColorSpace(fillColor->ColorSpace);
}

QSharedPointer<OfdTypeColorSpace> OfdPageItemPath::GetStrokeColorSpace() const
{
    return strokeColor.isNull() ? QSharedPointer<OfdTypeColorSpace>()
                                : GetColorSpace(strokeColor->ColorSpace);
}

// ---- OfdPageItemImage

OfdPageItemImage::OfdPageItemImage() = default;
OfdPageItemImage::~OfdPageItemImage() = default;

void OfdPageItemImage::ParseXml(QSharedPointer<XmlNode>& element)
{
    OfdPageItem::ParseXml(element);
    if (node.isNull())
        return;
    // 0 when ResourceID is absent.
    resourceId = node->GetAttr_Int(OfdXmlName::ResourceID, 0);
}

QSharedPointer<OfdTypeMultiMedia> OfdPageItemImage::GetMultiMedia() const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (document.isNull())
        return QSharedPointer<OfdTypeMultiMedia>();
    const QSharedPointer<OfdXmlResManage> pageRes = GetPageRes();
    // Page resources answer first, else the document, both scoped by the page's reference id.
    return pageRes.isNull() ? document->GetMultiMedia(resourceId, GetPageRefId())
                            : pageRes->GetMultiMedia(resourceId, GetPageRefId());
}

QByteArray OfdPageItemImage::GetMultiMediaData() const
{
    const QSharedPointer<OfdTypeMultiMedia> media = GetMultiMedia();
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (media.isNull() || document.isNull())
        return QByteArray();
    // Reads the whole media file at once; GetMultiMediaDataLater gives a deferred entry instead.
    return document->GetFileContent(media->MediaFile);
}

OfdLaterEntry OfdPageItemImage::GetMultiMediaDataLater() const
{
    const QSharedPointer<OfdTypeMultiMedia> media = GetMultiMedia();
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (media.isNull() || document.isNull())
        return OfdLaterEntry();
    // An empty OfdLaterEntry when there is no media or no document.
    return document->GetFileContentLater(media->MediaFile);
}

QString OfdPageItemImage::GetDebugInfo() const
{
    return QStringLiteral("image id=%1").arg(id);
}
