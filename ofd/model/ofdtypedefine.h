#ifndef OFDTYPEDEFINE_H
#define OFDTYPEDEFINE_H

#include "ofd/model/xmlnode.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdPageItem;
class OfdSpecialColor;
class QPainter;

// The transformation matrix of a page object, clip area or pattern: a point
// (x, y) maps to (a·x + c·y + e, b·x + d·y + f), e and f in millimetres.
// Unset until given six numbers; unset is not the identity, and callers skip
// the transformation then.
class OfdTypeCTM
{
public:
    OfdTypeCTM();
    OfdTypeCTM(const OfdTypeCTM& other);
    OfdTypeCTM& operator=(const OfdTypeCTM& other);
    ~OfdTypeCTM();

    void SetValue(double a, double b, double c, double d, double e, double f);
    // Exactly six numbers set the matrix; any other count leaves it as it was.
    // Six of which one is not finite (or, for the offsets, not finite in
    // pixels) leave it unset and mark it as such.
    void SetValue(const QList<double>& values);
    bool IsValidate() const { return valid; }
    // Written with six numbers, not all of them finite: what the matrix
    // places cannot be placed, and is left out.
    bool IsNotFinite() const { return notFinite; }
    bool IsIdentity() const;
    // a b c d e f in 6 significant digits; "" when unset.
    QString GetCTMText() const;
    // The same for diagnostics; "empty" when unset.
    QString GetMessage() const;

    double a() const { return m[0]; }
    double b() const { return m[1]; }
    double c() const { return m[2]; }
    double d() const { return m[3]; }
    double e() const { return m[4]; }
    double f() const { return m[5]; }

private:
    bool valid = false;
    bool notFinite = false;
    double m[6] = {0, 0, 0, 0, 0, 0};
};

// A colour space resource. Only "RGB", "GRAY" and "CMYK" are understood.
class OfdTypeColorSpace
{
public:
    static const int DefaultBitsPerComponent = 8;

    OfdTypeColorSpace();
    ~OfdTypeColorSpace();

    void ParseXml(const QSharedPointer<XmlNode>& node);
    bool IsRGB() const;
    bool IsGRAY() const;
    bool IsCMYK() const;
    // Components of 1, 2, 4 or 16 bits need scaling to 0..255.
    bool IsNeedAdjustColorValue() const;
    // Appends every input value scaled so the largest code of the bit depth
    // becomes 255.
    void AdjustColorValue(const QList<float>& input, QList<float>& output) const;

    int ID = 0;
    QString Type;
    int BitsPerComponent = DefaultBitsPerComponent;
};

// A "FillColor" or "StrokeColor" element, also the colours of a draw
// parameter: component values as written (before bit-depth scaling), the
// colour space ID and alpha.
class OfdTypeFillColor
{
public:
    OfdTypeFillColor();
    OfdTypeFillColor(const OfdTypeFillColor& other);
    OfdTypeFillColor& operator=(const OfdTypeFillColor& other);
    ~OfdTypeFillColor();

    // The page object whose colour this is, kept weakly; set before parsing.
    // Through it the colour reaches its document. Draw parameter colours
    // have none.
    void SetGraphicUnit(const QSharedPointer<OfdPageItem>& item) { graphicUnit = item; }
    QSharedPointer<OfdPageItem> GetGraphicUnit() const { return graphicUnit.toStrongRef(); }
    // A colour with a "Pattern" child becomes a tiling pattern of the
    // owner's document, one with a gradient child that gradient; either
    // way its Value is not drawn.
    void ParseXml(const QSharedPointer<XmlNode>& node);
    // Whether a colour element names a colour at all: a Value, an Index, a
    // pattern or a gradient. Writers put empty elements ("<ofd:FillColor/>")
    // into templates; those stand for the inherited colour, not black.
    static bool IsGiven(const QSharedPointer<XmlNode>& node);
    // The colour space of that ID as the owner's document has it; null when
    // the owner is gone.
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;
    // The owner's page ID; 0 when the owner is gone.
    int GetPageRefId() const;
    bool IsDrawPattern() const { return !pattern.isNull(); }
    QSharedPointer<OfdSpecialColor> GetPattern() const { return pattern; }
    // Tiles the pattern into the painter (target: the filled object's
    // boundary in page pixels; area: the filled shape's bounds in the
    // object's pixels); nothing without a pattern.
    void DrawPattern(QPainter* painter, const QRectF& target, const QRectF& area);
    // A colour that holds a gradient ("AxialShd", "RadialShd", ...) paints
    // that instead of a plain colour.
    bool IsDrawShading() const { return !shading.isNull(); }
    // Fills area with the gradient, in the same frame as DrawPattern;
    // nothing without a shading.
    void DrawShading(QPainter* painter, const QRectF& target, const QRectF& area);

    // Colour space -2 (which no resource has), black, opaque.
    static QSharedPointer<OfdTypeFillColor> CreateDefaultStrokeColor();
    static const QSharedPointer<OfdTypeFillColor> DefaultColor;

    // -1 in a new colour; after parsing the "ColorSpace" attribute (0 when absent).
    int ColorSpace = -1;
    // 0 to 255 (OfdHelper::ParseAlpha).
    int Alpha = 255;
    QList<float> Value;

private:
    QWeakPointer<OfdPageItem> graphicUnit;
    QSharedPointer<OfdSpecialColor> pattern;
    QSharedPointer<OfdSpecialColor> shading;
};

// One attribute of a draw parameter, name and value as written.
using NameValuePair = NamePair;

// A draw parameter resource: its colours and every attribute as written, in
// document order, for page objects that inherit from it. A parent named by
// "Relative" lends what the child does not set (see Inherit).
class OfdTypeDrawParam
{
public:
    OfdTypeDrawParam();
    ~OfdTypeDrawParam();

    void ParseXml(const QSharedPointer<XmlNode>& node);
    // Value of the first attribute of that exact name; def and found false
    // when there is none.
    QString GetAttrValue(const QString& name, bool& found, const QString& def) const;
    // This draw parameter with the colours and the drawing attributes
    // (LineWidth, Join, Cap, DashOffset, DashPattern, MiterLimit) it lacks
    // taken from parent, itself already merged with its own ancestors: the
    // child's own always win, and the nearest ancestor's before farther ones.
    QSharedPointer<OfdTypeDrawParam> Inherit(const QSharedPointer<OfdTypeDrawParam>& parent) const;

    int ID = 0;
    // The parent draw parameter's ID from "Relative"; 0 without one.
    int Relative = 0;
    QSharedPointer<OfdTypeFillColor> fillColor;
    QSharedPointer<OfdTypeFillColor> strokeColor;
    QList<QSharedPointer<NameValuePair> > attrs;
};

// A font resource. FontFile is the reference as written until the resource
// part resolves it to a package path and reads fontData from it.
class OfdTypeFont
{
public:
    OfdTypeFont();
    ~OfdTypeFont();

    void ParseXml(const QSharedPointer<XmlNode>& node);

    int ID = 0;
    QString FontFile;
    QByteArray fontData;
    QString FamilyName;
    QString FontName;
    bool Serif = false;
    bool Bold = false;
    bool Italic = false;
};

// A multimedia resource (an image). MediaFile is resolved to a package path
// by the resource part; the file itself is read only when an object needs it.
class OfdTypeMultiMedia
{
public:
    OfdTypeMultiMedia();
    ~OfdTypeMultiMedia();

    void ParseXml(const QSharedPointer<XmlNode>& node);
    // Text after the last "." of MediaFile; "" when it has none.
    QString GetFileExt() const;

    int ID = 0;
    QString Type;
    QString Format;
    QString MediaFile;
    // Filled only by package writing for new images.
    QByteArray mediaData;
};

#endif // OFDTYPEDEFINE_H
