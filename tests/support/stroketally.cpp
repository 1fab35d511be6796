/*
 * Implements StrokeTally as a QPaintDevice whose private Engine draws nothing and folds each
 * stroke into counters: strokes, patterned strokes, dashes, and an estimate of the raster engine's
 * work. Each draw call is first turned into a QPainterPath and handed to Tally, which reads the
 * pen and transform from the engine's current state. Solid pens count one dash per subpath and add
 * RasterWork; patterned pens count dashes from subpath lengths. OfPage sizes the device from the
 * page and renders the scene onto it once, after which the getters read the engine's counters.
 */
#include "support/stroketally.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdpagerender.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// The work of Qt's raster engine for a stroke of a solid pen (see Work).
double RasterWork(const QPainterPath& path, const QPen& pen, const QTransform& transform)
{
    // Device pixels for a unit along x and along y: the pen keeps its
    // shape where they are alike and square to each other.
    const QPointF x = transform.map(QPointF(1, 0)) - transform.map(QPointF(0, 0));
    const QPointF y = transform.map(QPointF(0, 1)) - transform.map(QPointF(0, 0));
    const double xLength = std::hypot(x.x(), x.y());
    const double yLength = std::hypot(y.x(), y.y());
    // Equal lengths within a relative 1e-6 and a near-zero dot product mean a uniform scale with
    // rotation; a shear or an unequal scale fails the test.
    const bool shapeKept = std::fabs(xLength - yLength) <= 1e-6 * xLength
                           && std::fabs(x.x() * y.x() + x.y() * y.y()) <= 1e-6 * xLength * yLength;
    // The pen width in device pixels, scaled by the square root of the area factor: a pen of 0.5
    // under a 4x scale is 2 pixels wide.
    const double width = pen.widthF() * std::sqrt(std::fabs(transform.determinant()));
    // A path counts as separate lines only when it alternates moveTo and lineTo from its start; an
    // odd element count, a curve or a third point sends it to the outline estimate.
    bool lines = path.elementCount() % 2 == 0;
    for (int i = 0; lines && i < path.elementCount(); ++i)
        lines = path.elementAt(i).type == (i % 2 == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement);
    if (lines && shapeKept && pen.capStyle() != Qt::RoundCap) {
        double rows = 0;
        for (int i = 0; i + 1 < path.elementCount(); i += 2) {
            const QLineF line = transform.map(QLineF(path.elementAt(i), path.elementAt(i + 1)));
            rows += std::fabs(line.dy()) + width + 1;
        }
        return rows;
    }
    // Each subpath's length and the pen's width about it, both sides (a
    // curve's by its control points).
    double outline = 0;
    // previous starts at the origin, but a QPainterPath begins with a moveTo, which adds only the
    // width, so the origin never adds length.
    QPointF previous;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPointF point = transform.map(QPointF(path.elementAt(i)));
        const QPointF step = point - previous;
        outline += 2 * (path.elementAt(i).isMoveTo() ? width : std::hypot(step.x(), step.y()));
        previous = point;
    }
    // The outline is walked once per band of OutlinePool pixels: 600 pixels of outline give
    // ceil(600 / 256) = 3 bands and 1800 work.
    return outline * std::ceil(outline / StrokeTally::OutlinePool);
}

} // namespace

class StrokeTally::Engine : public QPaintEngine
{
public:
    // AllFeatures keeps QPainter from emulating any feature itself, so each call arrives here as
    // drawn; the reported type is the one the constructor was given.
    explicit Engine(Type type) : QPaintEngine(AllFeatures), kind(type) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return kind; }
    // Images, pixmaps and text add nothing; only strokes are tallied.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}

    void drawPath(const QPainterPath& path) override { Tally(path); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QVector<QPointF>(points, points + count)));
        // Only polyline mode stays open; the other modes close the polygon, so the stroke includes
        // the edge back to the first point.
        if (mode != PolylineMode)
            path.closeSubpath();
        Tally(path);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        Tally(path);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        Tally(path);
    }

    // Counters that the StrokeTally getters read; they only grow over the device's life.
    double dashes = 0;
    double work = 0;
    int strokes = 0;
    int patterned = 0;

private:
    const Type kind;

    void Tally(const QPainterPath& path)
    {
        const QPen pen = state->pen();
        // A shape drawn without a pen is a fill only and is not counted as a stroke.
        if (pen.style() == Qt::NoPen)
            return;
        ++strokes;
        if (pen.style() == Qt::SolidLine) {
            for (int i = 0; i < path.elementCount(); ++i)
                dashes += path.elementAt(i).isMoveTo() ? 1 : 0;
            work += RasterWork(path, pen, state->transform());
            return;
        }
        ++patterned;
        // Qt's pattern, in pen widths; a cosmetic pen's in device pixels.
        const double scale = std::sqrt(std::fabs(state->transform().determinant()));
        // A cosmetic pen's width is in device pixels (at least 1), so dividing by the scale brings
        // it back to path units: a 2 pixel cosmetic pen under a 4x scale gives a unit of 0.5.
        const double unit = pen.isCosmetic() ? qMax(1.0, pen.widthF()) / scale : pen.widthF();
        double pattern = 0;
        const QVector<qreal> entries = pen.dashPattern();
        for (qreal entry : entries)
            pattern += entry;
        pattern *= unit;
        // A zero or NaN pattern length stops here, so the division below never sees it.
        if (!(pattern > 0))
            return;
        // Integer division rounds up to whole pairs: 4 entries give 2 pairs, and so do 3.
        const double pairs = (entries.size() + 1) / 2;
        // Subpath by subpath, a dash of each pair of entries per pattern
        // the subpath's length holds, and one more for its last part.
        QPainterPath subpath;
        const auto count = [&]() {
            if (!subpath.isEmpty())
                dashes += std::ceil(subpath.length() / pattern * pairs);
            subpath = QPainterPath();
        };
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                count();
                subpath.moveTo(e);
            } else if (e.isLineTo()) {
                subpath.lineTo(e);
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                subpath.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            }
        }
        // The last subpath has no moveTo after it, so it is counted here.
        count();
    }
};

StrokeTally::StrokeTally(const QSize& pixels, int dpi, QPaintEngine::Type type)
    : engine(new Engine(type)), pixels(pixels), dpi(dpi)
{
}

StrokeTally::~StrokeTally() = default;

QPaintEngine* StrokeTally::paintEngine() const
{
    return engine.get();
}

double StrokeTally::Dashes() const
{
    return engine->dashes;
}

double StrokeTally::Work() const
{
    return engine->work;
}

int StrokeTally::Strokes() const
{
    return engine->strokes;
}

int StrokeTally::PatternedStrokes() const
{
    return engine->patterned;
}

std::unique_ptr<StrokeTally> StrokeTally::OfPage(OfdPageScene& scene, double dpi, QPaintEngine::Type type)
{
    // ImageSize gets a scale of dpi over OfdConvert::Px_PerInch; the device then reports that
    // pixel size, with the dpi truncated to an integer.
    std::unique_ptr<StrokeTally> tally(
        new StrokeTally(OfdPageRender::ImageSize(scene, dpi / OfdConvert::Px_PerInch), int(dpi), type));
    QPainter painter(tally.get());
    OfdPageRender::Render(scene, &painter, QRectF(), OfdRenderParam());
    return tally;
}

int StrokeTally::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return pixels.width();
    case PdmHeight:
        return pixels.height();
    case PdmWidthMM:
        // The millimetre size follows from pixels and dpi: 850 pixels at 96 dpi is 225 mm.
        return qRound(pixels.width() * 25.4 / dpi);
    case PdmHeightMM:
        return qRound(pixels.height() * 25.4 / dpi);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
