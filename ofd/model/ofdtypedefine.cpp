/*
 * Parses the resource and style elements of a page into plain value types: transformation
 * matrices, colour spaces, fill and stroke colours, draw parameters, fonts and multimedia entries.
 * Each ParseXml reads the attributes and children of one XmlNode and does nothing on a null node.
 * A fill colour reaches its document's file manager, page resources and item limit only through
 * the page object given by SetGraphicUnit, so that call must come before ParseXml for patterns and
 * gradients to resolve. Draw parameters keep their attributes as written, and Inherit later folds
 * a parent's colours and line attributes into a new merged parameter.
 */
#include "ofd/model/ofdtypedefine.h"
#include "common/logcategories.h"

#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdcolorpattern.h"
#include "ofd/model/ofdcolorshading.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpageblock.h"

#include <QDebug>
#include <QStringList>

#include <cmath>

// ---- OfdTypeCTM

OfdTypeCTM::OfdTypeCTM() = default;
OfdTypeCTM::OfdTypeCTM(const OfdTypeCTM& other) = default;
OfdTypeCTM& OfdTypeCTM::operator=(const OfdTypeCTM& other) = default;
OfdTypeCTM::~OfdTypeCTM() = default;

void OfdTypeCTM::SetValue(double a, double b, double c, double d, double e, double f)
{
    // Stored in the order a b c d e f, the order that a() to f() and GetCTMText read back.
    m[0] = a;
    m[1] = b;
    m[2] = c;
    m[3] = d;
    m[4] = e;
    m[5] = f;
    // notFinite is cleared here, so a matrix that the list overload marked not finite becomes
    // usable again once six good numbers arrive.
    valid = true;
    notFinite = false;
}

void OfdTypeCTM::SetValue(const QList<double>& values)
{
    // A wrong count returns before valid or notFinite is touched, so a matrix set earlier keeps
    // its numbers and its state.
    if (values.size() != 6) {
        if (QtHelper::IsShowDebugMessage)
            qCDebug(lcModel) << "OfdTypeCTM::SetValue size not 6!";
        return;
    }
    for (int i = 0; i < 6; ++i) {
        // The four scale and shear entries only need to be finite; the offsets e and f are in
        // millimetres and must also stay finite once converted to pixels. On failure the old
        // numbers stay in m, but valid is false, so nothing reads them as a matrix.
        if (!(i < 4 ? std::isfinite(values[i]) : OfdConvert::IsFiniteInPixels(values[i]))) {
            valid = false;
            notFinite = true;
            return;
        }
    }
    SetValue(values[0], values[1], values[2], values[3], values[4], values[5]);
}

bool OfdTypeCTM::IsIdentity() const
{
    // An unset matrix is never the identity, even though its stored numbers are zeros.
    return valid && m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
}

QString OfdTypeCTM::GetCTMText() const
{
    if (!valid)
        return QString(QLatin1String(""));
    return OfdHelper::NumberListText({m[0], m[1], m[2], m[3], m[4], m[5]});
}

QString OfdTypeCTM::GetMessage() const
{
    return valid ? GetCTMText() : QStringLiteral("empty");
}

// ---- OfdTypeColorSpace

OfdTypeColorSpace::OfdTypeColorSpace() = default;
OfdTypeColorSpace::~OfdTypeColorSpace() = default;

void OfdTypeColorSpace::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    // A missing ID reads 0.
    ID = node->GetAttr_Int(OfdXmlName::ID, 0);
    Type = node->GetAttr(OfdXmlName::Type);
    BitsPerComponent = node->GetAttr_Int(OfdXmlName::BitsPerComponent, DefaultBitsPerComponent);
    // An explicit 0 is treated like a missing attribute and gives 8 bits.
    if (BitsPerComponent == 0)
        BitsPerComponent = DefaultBitsPerComponent;
}

bool OfdTypeColorSpace::IsRGB() const
{
    return Type == OfdXmlName::RGB;
}

bool OfdTypeColorSpace::IsGRAY() const
{
    return Type == OfdXmlName::GRAY;
}

bool OfdTypeColorSpace::IsCMYK() const
{
    return Type == OfdXmlName::CMYK;
}

bool OfdTypeColorSpace::IsNeedAdjustColorValue() const
{
    return BitsPerComponent == 1 || BitsPerComponent == 2 || BitsPerComponent == 4
           || BitsPerComponent == 16;
}

void OfdTypeColorSpace::AdjustColorValue(const QList<float>& input, QList<float>& output) const
{
    // Output is appended to, not cleared, so a caller passes an empty list to get a fresh result.
    // Each factor maps the top code of its depth to 255: 1 bit 1→255, 2 bits 3→255 (×85), 4 bits
    // 15→255 (×17), 16 bits 65535→255 (÷257). Any other depth, 8 included, passes values through
    // unchanged.
    for (float v : input) {
        switch (BitsPerComponent) {
        case 1:
            output.append(v * 255.0f);
            break;
        case 2:
            output.append(v * 85.0f);
            break;
        case 4:
            output.append(v * 17.0f);
            break;
        case 16:
            output.append(v / 257.0f);
            break;
        default:
            output.append(v);
            break;
        }
    }
}

// ---- OfdTypeFillColor

const QSharedPointer<OfdTypeFillColor> OfdTypeFillColor::DefaultColor =
    OfdTypeFillColor::CreateDefaultStrokeColor();

OfdTypeFillColor::OfdTypeFillColor() = default;

// Only the colour space, alpha and values are copied; the owner, pattern and shading stay empty in
// the copy.
OfdTypeFillColor::OfdTypeFillColor(const OfdTypeFillColor& other)
    : ColorSpace(other.ColorSpace), Alpha(other.Alpha), Value(other.Value)
{
}

OfdTypeFillColor& OfdTypeFillColor::operator=(const OfdTypeFillColor& other)
{
    ColorSpace = other.ColorSpace;
    Alpha = other.Alpha;
    Value = other.Value;
    return *this;
}

OfdTypeFillColor::~OfdTypeFillColor() = default;

void OfdTypeFillColor::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    // An absent ColorSpace gives 0, which differs from the -1 of a colour that was never parsed.
    ColorSpace = node->GetAttr_Int(OfdXmlName::ColorSpace, 0);
    OfdHelper::ParseColorValue(node->GetAttr(OfdXmlName::Value), Value);
    Alpha = OfdHelper::ParseAlpha(node->GetAttr(OfdXmlName::Alpha));
    // A pattern or gradient child is the colour; writers add a Value (often
    // black) beside it for readers that draw neither, and a colour space for
    // that Value. A mesh gradient, which is not drawn, leaves that Value in
    // its place.
    const QSharedPointer<XmlNode> shadingNode = OfdSpecialColor_Shading::GetShadingNode(node);
    // The pattern test comes first, so a colour with both a Pattern child and a gradient child
    // becomes a pattern only.
    if (node->IsHaveChildName(OfdXmlName::Pattern)) {
        // With no owner the pattern is still built, but without a file manager, page resources or
        // item limit.
        const QSharedPointer<OfdPageItem> owner = GetGraphicUnit();
        QSharedPointer<OfdSpecialColor_Pattern> tiling =
            QSharedPointer<OfdSpecialColor_Pattern>::create();
        tiling->SetFileManage(owner.isNull() ? QSharedPointer<OfdFileManageBase>()
                                             : owner->GetFileManage());
        if (!owner.isNull())
            tiling->SetPageRes(owner->GetPageRes());
        const QSharedPointer<OfdXmlPageBlock> block =
            owner.isNull() ? QSharedPointer<OfdXmlPageBlock>() : owner->GetPageBlock();
        if (!block.isNull())
            tiling->SetItemLimit(block->GetItemLimit());
        QSharedPointer<XmlNode> element = node;
        tiling->ParseXml(element);
        pattern = tiling;
    } else if (!shadingNode.isNull() && (Value.isEmpty() || !OfdSpecialColor_Shading::IsMesh(shadingNode))) {
        const QSharedPointer<OfdPageItem> owner = GetGraphicUnit();
        QSharedPointer<OfdSpecialColor_Shading> gradient = QSharedPointer<OfdSpecialColor_Shading>::create();
        gradient->SetFileManage(owner.isNull() ? QSharedPointer<OfdFileManageBase>()
                                               : owner->GetFileManage());
        if (!owner.isNull())
            gradient->SetPageRes(owner->GetPageRes());
        QSharedPointer<XmlNode> element = node;
        gradient->ParseXml(element);
        shading = gradient;
    }
}

bool OfdTypeFillColor::IsGiven(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return false;
    // Attributes that hold only white space count as absent; this is what lets a draw parameter
    // skip template placeholders.
    return !node->GetAttr(OfdXmlName::Value).trimmed().isEmpty()
           || !node->GetAttr(QStringLiteral("Index")).trimmed().isEmpty()
           || node->IsHaveChildName(OfdXmlName::Pattern)
           || !OfdSpecialColor_Shading::GetShadingNode(node).isNull();
}

QSharedPointer<OfdTypeColorSpace> OfdTypeFillColor::GetColorSpace(int id) const
{
    const QSharedPointer<OfdPageItem> owner = GetGraphicUnit();
    return owner.isNull() ? QSharedPointer<OfdTypeColorSpace>() : owner->GetColorSpace(id);
}

int OfdTypeFillColor::GetPageRefId() const
{
    const QSharedPointer<OfdPageItem> owner = GetGraphicUnit();
    return owner.isNull() ? 0 : owner->GetPageRefId();
}

void OfdTypeFillColor::DrawPattern(QPainter* painter, const QRectF& target, const QRectF& area)
{
    if (!pattern.isNull())
        pattern->DrawBrush(painter, target, area);
}

void OfdTypeFillColor::DrawShading(QPainter* painter, const QRectF& target, const QRectF& area)
{
    if (!shading.isNull())
        shading->DrawBrush(painter, target, area);
}

// Builds the object held in the static DefaultColor, which every user of DefaultColor then shares;
// its Value has three zero components.
QSharedPointer<OfdTypeFillColor> OfdTypeFillColor::CreateDefaultStrokeColor()
{
    QSharedPointer<OfdTypeFillColor> color = QSharedPointer<OfdTypeFillColor>::create();
    color->ColorSpace = -2;
    color->Value = {0, 0, 0};
    color->Alpha = 255;
    return color;
}

// ---- OfdTypeDrawParam

OfdTypeDrawParam::OfdTypeDrawParam() = default;
OfdTypeDrawParam::~OfdTypeDrawParam() = default;

void OfdTypeDrawParam::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    ID = node->GetAttr_Int(OfdXmlName::ID, 0);
    Relative = node->GetAttr_Int(OfdXmlName::Relative, 0);
    // Attributes are appended, so parsing twice keeps both sets, and GetAttrValue returns the
    // first match.
    attrs.append(node->GetAttrs());
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        // Content is tested before the name, so an empty FillColor or StrokeColor leaves the
        // pointer null and Inherit later takes the parent's. A second given colour of the same
        // kind replaces the first. These colours get no graphic unit, so a pattern inside one is
        // parsed without an owner.
        if (!OfdTypeFillColor::IsGiven(child)) {
            // An empty colour leaves the one of the parent draw parameter.
            continue;
        } else if (child->GetName() == OfdXmlName::FillColor) {
            fillColor = QSharedPointer<OfdTypeFillColor>::create();
            fillColor->ParseXml(child);
        } else if (child->GetName() == OfdXmlName::StrokeColor) {
            strokeColor = QSharedPointer<OfdTypeFillColor>::create();
            strokeColor->ParseXml(child);
        }
    }
}

QString OfdTypeDrawParam::GetAttrValue(const QString& name, bool& found, const QString& def) const
{
    const QSharedPointer<NameValuePair> pair = FindNamePair(attrs, name);
    found = !pair.isNull();
    return found ? pair->value : def;
}

namespace {

// The attributes a page object takes from its draw parameter, and so the
// ones a parent lends; -1 for any other name.
int LentAttributeIndex(const QString& name)
{
    // The index is each name's bit in Inherit's mask; the six names fit in an unsigned.
    static const QStringList lent = {QStringLiteral("LineWidth"), QStringLiteral("Join"),
                                     QStringLiteral("Cap"),       QStringLiteral("DashOffset"),
                                     QStringLiteral("DashPattern"), QStringLiteral("MiterLimit")};
    return lent.indexOf(name);
}

} // namespace

QSharedPointer<OfdTypeDrawParam> OfdTypeDrawParam::Inherit(const QSharedPointer<OfdTypeDrawParam>& parent) const
{
    QSharedPointer<OfdTypeDrawParam> merged = QSharedPointer<OfdTypeDrawParam>::create();
    merged->ID = ID;
    merged->Relative = Relative;
    merged->attrs = attrs;
    // The colour pointers are shared between child and merged parameter, not copied.
    merged->fillColor = fillColor;
    merged->strokeColor = strokeColor;
    if (parent.isNull())
        return merged;
    // A missing colour takes the parent's; because the parent is merged already, that colour may
    // come from a farther ancestor.
    if (merged->fillColor.isNull())
        merged->fillColor = parent->fillColor;
    if (merged->strokeColor.isNull())
        merged->strokeColor = parent->strokeColor;
    // Each lent attribute once, the first the parent has (its own before
    // what it took from its ancestors), and none the child sets itself: a
    // merged parameter stays as small as the child whatever its chain.
    unsigned taken = 0;
    // Example: child {LineWidth 0.5, Foo 1}, parent {Cap Round, LineWidth 1, Cap Butt}. The child
    // marks LineWidth; the parent then adds Cap Round and skips its LineWidth and its second Cap.
    // The merged list is {LineWidth 0.5, Foo 1, Cap Round}. Attributes with other names never come
    // from the parent, and duplicates the child has itself all stay.
    for (const QSharedPointer<NameValuePair>& pair : attrs) {
        const int index = LentAttributeIndex(pair->name);
        if (index >= 0)
            taken |= 1u << index;
    }
    for (const QSharedPointer<NameValuePair>& pair : parent->attrs) {
        const int index = LentAttributeIndex(pair->name);
        if (index < 0 || (taken & (1u << index)) != 0)
            continue;
        taken |= 1u << index;
        merged->attrs.append(pair);
    }
    return merged;
}

// ---- OfdTypeFont

OfdTypeFont::OfdTypeFont() = default;
OfdTypeFont::~OfdTypeFont() = default;

void OfdTypeFont::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    ID = node->GetAttr_Int(OfdXmlName::ID, 0);
    FamilyName = node->GetAttr(OfdXmlName::FamilyName);
    FontName = node->GetAttr(OfdXmlName::FontName);
    Serif = node->GetAttr_Bool(OfdXmlName::Serif, false);
    Bold = node->GetAttr_Bool(OfdXmlName::Bold, false);
    Italic = node->GetAttr_Bool(OfdXmlName::Italic, false);
    const QSharedPointer<XmlNode> file = node->GetChildByName(OfdXmlName::FontFile);
    // Without a FontFile child, FontFile stays empty.
    if (!file.isNull())
        FontFile = file->GetText().trimmed();
}

// ---- OfdTypeMultiMedia

OfdTypeMultiMedia::OfdTypeMultiMedia() = default;
OfdTypeMultiMedia::~OfdTypeMultiMedia() = default;

void OfdTypeMultiMedia::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    ID = node->GetAttr_Int(OfdXmlName::ID, 0);
    Type = node->GetAttr(OfdXmlName::Type);
    Format = node->GetAttr(OfdXmlName::Format);
    const QSharedPointer<XmlNode> file = node->GetChildByName(OfdXmlName::MediaFile);
    if (!file.isNull())
        MediaFile = file->GetText().trimmed();
}

QString OfdTypeMultiMedia::GetFileExt() const
{
    // Example: "res/img.v2.png" gives "png", and "x." gives "".
    const int dot = MediaFile.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString(QLatin1String("")) : MediaFile.mid(dot + 1);
}
