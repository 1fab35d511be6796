#ifndef OFDCOLORSHADING_H
#define OFDCOLORSHADING_H

#include "ofd/model/ofdcolorpattern.h"

#include <QGradientStops>
#include <QPointF>

class QPainterPath;

// A gradient colour: the "AxialShd" or "RadialShd" child of a colour (its
// Value is only a stand-in for readers without gradients), drawn with Qt's
// gradients in the filled object's space. The triangle-mesh kinds
// ("GouraudShd", "LaGouraudShd") are recognised and draw nothing, which Qt
// cannot draw directly; painting them black would hide whatever lies
// beneath, so a colour's Value stands in for them when it has one.
class OfdSpecialColor_Shading : public OfdSpecialColor
{
public:
    enum EN_ShadingType { Shading_Axial = 1, Shading_Radial = 2, Shading_Gouraud = 3,
                          Shading_LaGouraud = 4 };
    enum EN_MapType { Map_Direct = 0, Map_Repeat = 1, Map_Reflect = 2 };
    // Bits of "Extend": 1 goes on beyond the start, 2 beyond the end.
    enum EN_Extend { Extend_Start = 1, Extend_End = 2 };
    // A radial shading's circles are kept within this many times the reach
    // of the filled area from its centre (at least MinRadialReach pixels).
    static const double RadialBound;
    static const double MinRadialReach;
    // A run of a shading that repeats or reflects is at least the reach of
    // the area filled, from its centre, divided by this.
    static const double MaxRuns;
    // At most this many runs of a cone that repeats or reflects are drawn
    // across the area (Qt's colour table holds 1024 colours).
    static const double MaxConeRuns;

    OfdSpecialColor_Shading();
    ~OfdSpecialColor_Shading() override;

    // The first shading child of a colour element; null without one.
    static QSharedPointer<XmlNode> GetShadingNode(const QSharedPointer<XmlNode>& colour);
    // Whether that child is one of the triangle-mesh kinds, which draw nothing.
    static bool IsMesh(const QSharedPointer<XmlNode>& shading);

    // colour: the FillColor/StrokeColor element that holds the shading. The
    // segments' colour spaces come from the document (SetFileManage first);
    // without one they read as RGB.
    void ParseXml(QSharedPointer<XmlNode>& colour) override;
    // Fills area with the gradient; the painter comes in the object's
    // coordinates and clipped to the shape.
    void DrawBrush(QPainter* painter, const QRectF& target, const QRectF& area) override;

private:
    void ParseSegments(const QSharedPointer<XmlNode>& shading, int colourSpace, int alpha);
    void DrawAxial(QPainter* painter, const QRectF& area);
    void DrawRadial(QPainter* painter, const QRectF& area);
    // The stops with fully transparent ends where the gradient does not go
    // on (EN_Extend bits of goesOn), reversed when the gradient runs from the
    // end circle to the start.
    QGradientStops GetRadialStops(bool reversed, int goesOn) const;
    // The length of one run of a shading that repeats or reflects (pixels
    // of the painter's logical space; MapUnit, bounded below by the area it
    // fills); 0 for a direct one. fine: the runs are narrower than a device
    // pixel.
    double RunLength(QPainter* painter, const QRectF& area, bool* fine) const;
    QGradient::Spread RunSpread() const;
    // The mean colour of one run.
    QColor MeanColour() const;
    // The colour at that share of a run (0 to 1).
    QColor ColourAt(double position) const;
    // The stops of a gradient over the runs from `from` to `to` (runs from
    // the start circle, repeated or mirrored), from 0 to 1; reversed: from 1
    // to 0.
    QGradientStops GetRunStops(double from, double to, bool reversed) const;
    // A radial shading repeated or reflected, one run every `run` of the way
    // from the start circle (0) to the end circle (1), or its mean colour
    // where the runs are too fine; circles already within limit of the area.
    void DrawRadialRuns(QPainter* painter, const QRectF& area, const QPointF& c0, double r0, const QPointF& c1,
                        double r1, double run, double limit, bool fine);

    int shadingType = 0;
    // Pixels, in the object's space.
    QPointF startPoint;
    QPointF endPoint;
    double startRadius = 0;
    double endRadius = 0;
    int extend = 0;
    int mapType = Map_Direct;
    double mapUnit = 0;
    // The segments' colours at their positions (0 at the start, 1 at the end).
    QGradientStops stops;
};

#endif // OFDCOLORSHADING_H
