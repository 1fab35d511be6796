#ifndef OFDCOLORPATTERN_H
#define OFDCOLORPATTERN_H

#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QTransform>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdGraphicsItem;
class OfdPageItemLimit;
class OfdPageItemManage;
class OfdTypeCTM;
class OfdXmlResManage;
class QPainter;
class XmlNode;

// A colour that is not one value: made by its OfdTypeFillColor, which hands
// drawing on to it. The base draws nothing.
class OfdSpecialColor
{
public:
    OfdSpecialColor();
    virtual ~OfdSpecialColor();

    virtual void ParseXml(QSharedPointer<XmlNode>& colour);
    virtual void DrawBrush(QPainter* painter, const QRectF& target, const QRectF& area);

    void SetFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage.toStrongRef(); }
    // The resources of the page the colour is on when it names parts of its
    // own (OfdPageItem::GetPageRes); null: the document's alone.
    void SetPageRes(const QSharedPointer<OfdXmlResManage>& resources) { pageRes = resources; }

protected:
    QWeakPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdXmlResManage> pageRes;
};

// A tiling pattern: the "CellContent" of the colour's "Pattern" child,
// repeated with a step, optionally mirrored, aligned to the page and
// transformed. Lengths are pixels, converted once while parsing.
class OfdSpecialColor_Pattern : public OfdSpecialColor
{
public:
    enum EN_ReflectMethod { Reflect_Normal = 0, Reflect_Column = 1, Reflect_Row = 2,
                            Reflect_RowAndColumn = 3 };
    // A cell may hold objects filled with patterns again, also through
    // composite units that lead back to the same pattern; cells nested deeper
    // than this are left empty.
    static const int MaxCellNesting = 4;
    // Tiles one paint draws at most, cells of nested patterns included: a
    // small step over a large area must not stall the view.
    static const int MaxTilesPerPaint = 10000;

    OfdSpecialColor_Pattern();
    ~OfdSpecialColor_Pattern() override;

    // colour: the FillColor/StrokeColor element that holds the "Pattern".
    void ParseXml(QSharedPointer<XmlNode>& colour) override;
    void ParsePatternAttr(QSharedPointer<XmlNode>& pattern);
    void ParseCellContent(QSharedPointer<XmlNode>& cell);

    // Tiles the cell items over the painter, which comes in the filled
    // object's coordinates and clipped to its shape. target: the object's
    // Boundary in page pixels; area: the shape's bounds in the object's
    // pixels. Only tiles that meet the painted area are drawn, at most
    // MaxTilesPerPaint; a step under one pixel draws nothing. Leaves the
    // painter's transform combined with the page alignment and the CTM.
    void DrawBrush(QPainter* painter, const QRectF& target, const QRectF& area) override;
    // Aligns the tiles to the page origin.
    void SetPageRelativeTo(QPainter* painter, const QRectF& target);
    // Widens the tile ranges by the CTM's translation in steps and combines
    // the CTM into the painter.
    void SetCTM(QPainter* painter, int& columnFrom, int& rowFrom, int& columnTo, int& rowTo);
    // Moves the painter to tile (column, row), mirrored as the reflect
    // method asks.
    void SetPainterTranslate(QPainter* painter, int column, int row);
    // The transform SetPainterTranslate combines.
    QTransform GetTileTransform(int column, int row) const;

    // The cell's objects count against the cap of the page that uses the
    // pattern; without one the cell has a cap of its own.
    void SetItemLimit(const QSharedPointer<OfdPageItemLimit>& limit) { itemLimit = limit; }
    // The cell's page objects, parsed like page content outside any page;
    // null without "CellContent".
    QSharedPointer<OfdPageItemManage> GetCellObjects() const { return cellObjects; }
    // One item per cell object that has one, in the same order; they belong
    // to no scene and go with the pattern.
    QList<QSharedPointer<OfdGraphicsItem> > GetCellItems() const { return cellItems; }
    double GetWidth() const { return width; }
    double GetHeight() const { return height; }
    // At least the cell size.
    double GetXStep() const { return xStep; }
    double GetYStep() const { return yStep; }
    int GetReflectMethod() const { return reflectMethod; }
    // 0 when the tiles align to the page ("RelativeTo" "Page"), else 1.
    int GetRelativeToObject() const { return relativeToObject; }
    // Null when the pattern has no CTM.
    QSharedPointer<OfdTypeCTM> GetCTM() const { return ctm; }

private:
    // Where the cell items can draw, in cell pixels: their clips' bounds.
    // Null when an item is not bounded by a clip.
    QRectF GetCellExtent();

    QSharedPointer<OfdPageItemManage> cellObjects;
    QList<QSharedPointer<OfdGraphicsItem> > cellItems;
    bool cellExtentKnown = false;
    QRectF cellExtent;
    QSharedPointer<OfdPageItemLimit> itemLimit;
    double width = 0;
    double height = 0;
    double xStep = 0;
    double yStep = 0;
    int reflectMethod = Reflect_Normal;
    int relativeToObject = 1;
    QSharedPointer<OfdTypeCTM> ctm;
};

// "Normal" 0, "Column" 1, "Row" 2, "RowAndColumn" 3; anything else 0.
int ToEnumReflectMethod(const QString& text);

#endif // OFDCOLORPATTERN_H
