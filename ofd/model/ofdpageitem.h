#ifndef OFDPAGEITEM_H
#define OFDPAGEITEM_H

#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdtypeabbreviateddata.h"
#include "ofd/model/ofdtypedefine.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

#include <memory>

class OfdLaterEntry;
class OfdActionCallback;
class OfdActionEventInfo;
class OfdActionManage;
class OfdFileManageBase;
class OfdGraphicsItemParent;
class OfdTypeCGTransformManage;
class OfdTypeTextCodeManage;
class OfdXmlPageBlock;
class OfdXmlPageLayer;
class OfdXmlResManage;
class XmlNode;

// One drawable element of page content ("TextObject", "PathObject",
// "ImageObject"), parsed once and then only read by the renderer, the image
// extraction and the actions. Links to the document and to the holding block
// are weak: once they are gone lookups answer null, empty or 0.
//
// The creator wires the object before it parses, in this order: page type,
// SetCurrent, SetFileManage, SetPageBlock, SetGraphicsItemParent, ParseXml.
class OfdPageItem
{
public:
    static const QString PageItem_ID;
    static const QString PageItem_Boundary;
    static const QString PageItem_CTM;
    static const QString Join_Miter;
    static const QString Join_Round;
    static const QString Join_Bevel;
    static const QString Cap_Butt;
    static const QString Cap_Round;
    static const QString Cap_Square;
    // 4.234 held in single precision.
    static const double MiterLimitDefault;

    OfdPageItem();
    virtual ~OfdPageItem();

    // EN_OfdPageItemType; 0 for the base.
    virtual int GetItemType() const { return OfdPageItemType_None; }
    virtual void ParseXml(QSharedPointer<XmlNode>& node);

    // A text, path or image object for that element name (exact case); null
    // for any other name.
    static QSharedPointer<OfdPageItem> CreatePageItem(const QString& name);

    // ---- wiring
    void SetCurrent(const QSharedPointer<OfdPageItem>& self) { current = self; }
    QSharedPointer<OfdPageItem> GetCurrent() const { return current.toStrongRef(); }
    void SetPageType(int type);
    int GetPageType() const { return wiring->pageType; }
    void SetFileManage(const QSharedPointer<OfdFileManageBase>& document);
    QSharedPointer<OfdFileManageBase> GetFileManage() const;
    void SetPageBlock(const QSharedPointer<OfdXmlPageBlock>& block);
    QSharedPointer<OfdXmlPageBlock> GetPageBlock() const;
    // The group of the composite object that holds the object; null at the
    // top of a layer.
    void SetGraphicsItemParent(const QSharedPointer<OfdGraphicsItemParent>& group);
    QSharedPointer<OfdGraphicsItemParent> GetGraphicsItemParent() const { return wiring->graphicsParent; }
    // The resources of the object's page when the page names resource parts
    // of its own (OfdXmlPage::GetPageRes); null: the document's alone.
    void SetPageRes(const QSharedPointer<OfdXmlResManage>& resources);
    QSharedPointer<OfdXmlResManage> GetPageRes() const { return wiring->pageRes; }
    // Takes other's page type, document, block, group and resources at
    // once: the objects of one block share them instead of a copy each.
    void ShareWiring(const OfdPageItem& other) { wiring = other.wiring; }

    // ---- what the element says
    QSharedPointer<XmlNode> GetXmlNode() const { return node; }
    int GetID() const { return id; }
    // Millimetres; empty unless the attribute has exactly four numbers.
    QRectF GetBoundary() const { return boundary; }
    // Unset when the element has no CTM.
    const OfdTypeCTM& GetCTM() const;
    bool IsVisible() const { return visible; }
    // A number that places the object (its Boundary, CTM, path data or
    // text positions) is not finite: nothing of it can be placed, and the
    // page leaves it out on every road.
    bool IsNotFinite() const { return notFinite; }
    // "Alpha": how much the whole graphic unit shows, 0 (nothing) to 255
    // (all), whatever it draws; 255 when absent or malformed
    // (OfdHelper::ParseAlpha).
    int GetAlpha() const { return alpha; }
    QString GetXmlAttr(const QString& name) const;
    QSharedPointer<XmlNode> GetClipsNode() const;

    // ---- lookups through the block and the document
    // The page ID the holding block reports; 0 when it is gone.
    int GetPageRefId() const;
    QSharedPointer<OfdXmlPageLayer> GetPageLayer() const;
    // The object's own DrawParam, else the holding layer's; empty without.
    QString GetDrawParamID() const;
    QSharedPointer<OfdTypeDrawParam> GetDrawParam() const;
    // EN_ColorType of the resolved draw parameter; null without.
    QSharedPointer<OfdTypeFillColor> GetDrawParamColor(int type) const;
    // Null when the document is gone.
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;

    // ---- actions
    QSharedPointer<OfdActionManage> GetActions() const;
    bool HaveAction(QSharedPointer<OfdActionEventInfo> event) const;
    // Runs the object's actions for that event only.
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback);
    // What those actions do, for the user (OfdActionManage::Describe);
    // empty without any.
    QString DescribeAction(QSharedPointer<OfdActionEventInfo> event) const;

    // ---- attributes inherited from a draw parameter: the element's own
    // non-empty attribute, else the draw parameter's attribute when present
    // (even empty), else the default (found false).
    static QString GetItemAttr(const QSharedPointer<XmlNode>& node,
                               const QSharedPointer<OfdTypeDrawParam>& drawParam,
                               const QString& name, const QString& def, bool& found);
    static QString GetItemAttr(const QSharedPointer<XmlNode>& node,
                               const QSharedPointer<OfdTypeDrawParam>& drawParam,
                               const QString& name, const QString& def);
    static float GetFloatFromAttr(const QSharedPointer<XmlNode>& node,
                                  const QSharedPointer<OfdTypeDrawParam>& drawParam,
                                  const QString& name, float def);
    static double GetDoubleFromAttr(const QSharedPointer<XmlNode>& node,
                                    const QSharedPointer<OfdTypeDrawParam>& drawParam,
                                    const QString& name, double def);
    static double GetDoubleFromAttr(const QSharedPointer<XmlNode>& node,
                                    const QSharedPointer<OfdTypeDrawParam>& drawParam,
                                    const QString& name, double def, bool& found);
    // Append the found list's numbers (split at any XML white space); the count.
    static int GetListFloatFromAttr(const QSharedPointer<XmlNode>& node,
                                    const QSharedPointer<OfdTypeDrawParam>& drawParam,
                                    const QString& name, QList<float>& values);
    static int GetListDoubleFromAttr(const QSharedPointer<XmlNode>& node,
                                     const QSharedPointer<OfdTypeDrawParam>& drawParam,
                                     const QString& name, QList<double>& values);

protected:
    // A new colour owned by this object, parsed from the element; null for
    // an element that names no colour, so that the draw parameter's applies.
    QSharedPointer<OfdTypeFillColor> ParseColor(const QSharedPointer<XmlNode>& element);

    // What the creator wires, shared by the objects of one block and copied
    // when one of them is wired otherwise.
    struct Wiring : QSharedData
    {
        int pageType = OfdPageType_Page;
        QWeakPointer<OfdXmlPageBlock> pageBlock;
        QWeakPointer<OfdFileManageBase> fileManage;
        QSharedPointer<OfdGraphicsItemParent> graphicsParent;
        QSharedPointer<OfdXmlResManage> pageRes;
    };
    // Nothing wired yet: one record every new object starts from, copied by
    // its first setter (most objects take another's wiring instead).
    static QSharedDataPointer<Wiring> Unwired();

    // What few objects have: made only for those.
    struct Rare
    {
        std::unique_ptr<OfdTypeCTM> ctm;
        QSharedPointer<OfdActionManage> actions;
        QString drawParam;
    };
    Rare& MakeRare();

    // A page holds hundreds of thousands of objects: the fields are ordered
    // to pack, and the rare ones live apart.
    QWeakPointer<OfdPageItem> current;
    QSharedPointer<XmlNode> node;
    QSharedDataPointer<Wiring> wiring;
    std::unique_ptr<Rare> rare;
    QRectF boundary;
    int id = 0;
    bool visible = true;
    bool notFinite = false;
    quint8 alpha = 255;
};

// A "TextObject". Fill, Stroke, Italic, Weight, CharDirection, Font and Size
// come from the element only; its colours from its own FillColor and
// StrokeColor, else from its draw parameter's.
class OfdPageItemText : public OfdPageItem
{
public:
    OfdPageItemText();
    ~OfdPageItemText() override;

    int GetItemType() const override { return OfdPageItemType_Text; }
    void ParseXml(QSharedPointer<XmlNode>& node) override;

    // Null when the object names no font or the document is gone.
    QSharedPointer<OfdTypeFont> GetFont() const;
    // The holding layer's "DrawParam" text; empty without a layer.
    QString GetParentDrawParam() const;

    int GetFontId() const { return font; }
    // Millimetres.
    float GetSize() const { return size; }
    bool IsFill() const { return fill; }
    bool IsStroke() const { return stroke; }
    bool IsItalic() const { return italic; }
    int GetWeight() const { return weight; }
    int GetCharDirection() const { return charDirection; }
    // The "Glyphs" texts of all CGTransforms, joined by spaces.
    QString GetGlyphText() const;
    // The glyphs of all CGTransforms.
    int GetGlyphCount() const;
    // Every CGTransform of the object; null without any.
    QSharedPointer<OfdTypeCGTransformManage> GetCGTransform() const { return cgTransform; }
    QSharedPointer<OfdTypeFillColor> GetFillColor() const { return fillColor; }
    QSharedPointer<OfdTypeFillColor> GetStrokeColor() const { return strokeColor; }
    // Null without any TextCode.
    QSharedPointer<OfdTypeTextCodeManage> GetTextCodes() const { return textCodes; }

private:
    int font = 0;
    float size = 0;
    int weight = 400;
    int charDirection = 0;
    bool fill = true;
    bool stroke = false;
    bool italic = false;
    QSharedPointer<OfdTypeCGTransformManage> cgTransform;
    QSharedPointer<OfdTypeFillColor> fillColor;
    QSharedPointer<OfdTypeFillColor> strokeColor;
    QSharedPointer<OfdTypeTextCodeManage> textCodes;
};

// A "PathObject". Line width, dash offset and pattern, join, cap and miter
// limit inherit from the draw parameter; the other attributes come from the
// element only.
class OfdPageItemPath : public OfdPageItem
{
public:
    static const QString PageItem_LineWidth;
    static const QString PageItem_Stroke;
    static const QString PageItem_Fill;
    static const QString PageItem_Rule;
    static const QString Path_Rule_NoneZero;
    static const QString Path_Rule_NonZero;
    static const QString Path_Rule_Even_Odd;

    OfdPageItemPath();
    ~OfdPageItemPath() override;

    int GetItemType() const override { return OfdPageItemType_Path; }
    void ParseXml(QSharedPointer<XmlNode>& node) override;

    bool IsStroke() const { return stroke; }
    bool IsFill() const { return fill; }
    // Millimetres.
    double GetLineWidth() const { return lineWidth; }
    QString GetJoin() const { return join; }
    QString GetCap() const { return cap; }
    double GetMiterLimit() const { return miterLimit; }
    // The object or its draw parameter gives a MiterLimit.
    bool IsHaveMiterLimit() const { return haveMiterLimit; }
    double GetDashOffset() const { return dashOffset; }
    bool IsHaveDashPattern() const { return !dashPattern.isEmpty(); }
    QList<float> GetDashPattern() const { return dashPattern; }
    // Only "Even-Odd" fills odd-even; "NonZero" (the standard's spelling),
    // "NoneZero", an absent Rule and anything else fill by winding.
    bool IsEvenOddRule() const { return rule == Path_Rule_Even_Odd; }
    QSharedPointer<OfdTypeFillColor> GetFillColor() const { return fillColor; }
    QSharedPointer<OfdTypeFillColor> GetStrokeColor() const { return strokeColor; }
    const OfdTypeAbbreviatedData& GetPathData() const { return pathData; }
    // Asked only when that colour exists.
    QSharedPointer<OfdTypeColorSpace> GetFillColorSpace() const;
    QSharedPointer<OfdTypeColorSpace> GetStrokeColorSpace() const;

private:
    bool stroke = true;
    bool fill = false;
    double lineWidth;
    QString join;
    QString cap;
    double miterLimit;
    bool haveMiterLimit = false;
    double dashOffset = 0;
    QList<float> dashPattern;
    // As written ("NoneZero" when absent).
    QString rule;
    QSharedPointer<OfdTypeFillColor> fillColor;
    QSharedPointer<OfdTypeFillColor> strokeColor;
    OfdTypeAbbreviatedData pathData;
};

// An "ImageObject": a multimedia resource drawn into its Boundary.
class OfdPageItemImage : public OfdPageItem
{
public:
    OfdPageItemImage();
    ~OfdPageItemImage() override;

    int GetItemType() const override { return OfdPageItemType_Image; }
    void ParseXml(QSharedPointer<XmlNode>& node) override;

    // Null when the resource is unknown or the document is gone.
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia() const;
    // The media file's bytes; empty without the resource or the file.
    QByteArray GetMultiMediaData() const;
    // The same, to be read later on any thread.
    OfdLaterEntry GetMultiMediaDataLater() const;
    QString GetDebugInfo() const;

private:
    int resourceId = 0;
};

#endif // OFDPAGEITEM_H
