#include "ofd/render/clippedsvggenerator.h"

#include "common/logcategories.h"

#include <QBuffer>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include <cmath>

namespace {

// What Qt's own SVG paint engine declares it can draw: the painter then
// hands this engine what it would hand that one.
QPaintEngine::PaintEngineFeatures SvgFeatures()
{
    static const QPaintEngine::PaintEngineFeatures features = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QSvgGenerator probe;
        probe.setOutputDevice(&buffer);
        QPainter painter(&probe);
        QPaintEngine::PaintEngineFeatures found;
        for (int bit = 0; bit < 32; ++bit) {
            const QPaintEngine::PaintEngineFeatures one(1u << bit);
            if (painter.paintEngine() != nullptr && painter.paintEngine()->hasFeature(one))
                found |= one;
        }
        return found;
    }();
    return features;
}

// The path's points when it is a rectangle along the axes.
bool AxisRectangle(const QPainterPath& path, QRectF& rect)
{
    const int count = path.elementCount();
    if (count < 4 || count > 5 || !path.elementAt(0).isMoveTo())
        return false;
    for (int i = 1; i < count; ++i) {
        if (!path.elementAt(i).isLineTo())
            return false;
    }
    if (count == 5 && QPointF(path.elementAt(4)) != QPointF(path.elementAt(0)))
        return false;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = path.elementAt(i);
        const QPointF b = path.elementAt((i + 1) % 4);
        if (a.x() != b.x() && a.y() != b.y())
            return false;
    }
    rect = path.boundingRect();
    return true;
}

QByteArray SvgNumber(double value)
{
    return std::isfinite(value) ? QByteArray::number(value, 'g', 9) : QByteArray("0");
}

// The path as the "d" of an SVG path.
QByteArray SvgPathData(const QPainterPath& path)
{
    QByteArray data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            data += 'M';
            break;
        case QPainterPath::LineToElement:
            data += 'L';
            break;
        case QPainterPath::CurveToElement:
            data += 'C';
            break;
        case QPainterPath::CurveToDataElement:
            data += ' ';
            break;
        }
        data += SvgNumber(e.x) + ' ' + SvgNumber(e.y);
    }
    return data;
}

// Every generator names its gradients and patterns alike: each stretch's
// get a prefix of their own, where they are defined and where the groups
// holding the painter's state use them (not in text that was drawn).
void PrefixNames(QByteArray& defs, QByteArray& body, const QByteArray& prefix)
{
    if (!defs.contains("id=\""))
        return;
    defs.replace("id=\"", "id=\"" + prefix);
    defs.replace("url(#", "url(#" + prefix);
    int at = 0;
    while ((at = body.indexOf("url(#", at)) >= 0) {
        const int line = body.lastIndexOf('\n', at) + 1;
        if (body.mid(line, 3) == "<g ")
            body.insert(at + 5, prefix);
        at += 5;
    }
}

} // namespace

class ClippedSvgGenerator::Engine : public QPaintEngine
{
public:
    explicit Engine(ClippedSvgGenerator& owner) : QPaintEngine(SvgFeatures()), owner(owner) {}

    bool begin(QPaintDevice*) override
    {
        clips.clear();
        clipEnabled = false;
        clipIds.clear();
        head.clear();
        defs.clear();
        body.clear();
        stretches = 0;
        spreads = false;
        failed = false;
        return Start({});
    }

    bool end() override
    {
        Finish();
        if (failed || head.isEmpty())
            return false;
        // Clip paths and gradients that repeat are SVG 1.1, not of the tiny
        // profile the generator declares.
        if (!clipIds.isEmpty() || spreads)
            head.replace(" version=\"1.2\" baseProfile=\"tiny\"", " version=\"1.1\"");
        QIODevice* device = owner.outputDevice();
        if (device == nullptr || (!device->isOpen() && !device->open(QIODevice::WriteOnly | QIODevice::Text))) {
            qCDebug(lcRender) << "SVG output cannot be opened";
            return false;
        }
        const QByteArray whole = head + "<defs>\n" + defs + "</defs>\n" + body + "</svg>\n";
        return device->write(whole) == whole.size();
    }

    Type type() const override { return QPaintEngine::SVG; }

    void updateState(const QPaintEngineState& changed) override
    {
        const DirtyFlags flags = changed.state();
        pending |= flags & ~DirtyFlags(DirtyClipPath | DirtyClipRegion | DirtyClipEnabled);
        if (flags & DirtyClipEnabled)
            clipEnabled = changed.isClipEnabled();
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath path;
            if (flags & DirtyClipPath)
                path = changed.clipPath();
            else
                path.addRegion(changed.clipRegion());
            // The clip's coordinates are those of the matrix it was set
            // under (a restore replays each with its own).
            AddClip(changed.clipOperation(), changed.transform().map(path));
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        if (Prepare(Drawn(path.controlPointRect(), true)))
            stretch->painter.drawPath(path);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (!Prepare(Drawn(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect(), true)))
            return;
        QPainter& painter = stretch->painter;
        switch (mode) {
        case PolylineMode:
            painter.drawPolyline(points, count);
            break;
        case ConvexMode:
            painter.drawConvexPolygon(points, count);
            break;
        case WindingMode:
            painter.drawPolygon(points, count, Qt::WindingFill);
            break;
        case OddEvenMode:
            painter.drawPolygon(points, count, Qt::OddEvenFill);
            break;
        }
    }

    void drawRects(const QRectF* rects, int count) override
    {
        QRectF all;
        for (int i = 0; i < count; ++i)
            all |= rects[i].normalized();
        if (Prepare(Drawn(all, true)))
            stretch->painter.drawRects(rects, count);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        QRectF all;
        for (int i = 0; i < count; ++i)
            all |= QRectF(lines[i].p1(), lines[i].p2()).normalized();
        if (Prepare(Drawn(all, true)))
            stretch->painter.drawLines(lines, count);
    }

    void drawEllipse(const QRectF& rect) override
    {
        if (Prepare(Drawn(rect.normalized(), true)))
            stretch->painter.drawEllipse(rect);
    }

    void drawPoints(const QPointF* points, int count) override
    {
        if (Prepare(Drawn(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect(), true)))
            stretch->painter.drawPoints(points, count);
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        if (Prepare(Drawn(rect.normalized(), false)))
            stretch->painter.drawPixmap(rect, pixmap, source);
    }

    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override
    {
        if (Prepare(Drawn(rect.normalized(), false)))
            stretch->painter.drawTiledPixmap(rect, pixmap, offset);
    }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        if (Prepare(Drawn(rect.normalized(), false)))
            stretch->painter.drawImage(rect, image, source, flags);
    }

    void drawTextItem(const QPointF& at, const QTextItem& text) override
    {
        // A text item tells its extent only when drawn as text: glyph runs
        // come with none, and may be cut by any clip.
        const double high = text.ascent() + text.descent();
        const bool known = high > 0 && text.width() > 0;
        // The line's cell, with room for glyphs that reach past it.
        const QRectF cell(at.x() - high, at.y() - text.ascent() - high, text.width() + 2 * high, 3 * high);
        if (Prepare(known ? Drawn(cell, true) : QRectF(), known))
            stretch->painter.drawTextItem(at, text);
    }

private:
    // One clip, in the device's coordinates; the clips in force narrow each
    // other in turn.
    struct Clip
    {
        QPainterPath path;
        QRectF bounds;
        bool rectangle = false;
        // Its clip path element once written, else 0.
        int id = 0;

        bool Holds(const QRectF& drawn) const
        {
            return rectangle ? bounds.contains(drawn) : path.contains(drawn);
        }
    };

    // A stretch of drawing under one set of clips, written by Qt's engine.
    struct Stretch
    {
        QByteArray bytes;
        QBuffer buffer;
        QSvgGenerator generator;
        QPainter painter;
        QVector<int> clips;
        // Its gradients go on beyond their ends that way.
        bool hasGradients = false;
        QGradient::Spread spread = QGradient::PadSpread;

        Stretch() : buffer(&bytes) {}
    };

    static Clip MakeClip(const QPainterPath& path)
    {
        Clip clip;
        clip.path = path;
        clip.rectangle = AxisRectangle(path, clip.bounds);
        if (!clip.rectangle)
            clip.bounds = path.boundingRect();
        return clip;
    }

    void AddClip(Qt::ClipOperation operation, const QPainterPath& path)
    {
        switch (operation) {
        case Qt::NoClip:
            clips.clear();
            break;
        case Qt::ReplaceClip:
            clips = {MakeClip(path)};
            break;
        case Qt::IntersectClip:
            clips.append(MakeClip(path));
            break;
        }
    }

    // The device rectangle that a drawing of that rectangle (painter
    // coordinates) may colour, its pen's reach with it when stroked.
    QRectF Drawn(const QRectF& rect, bool stroked) const
    {
        QRectF reach = rect;
        double devicePad = 0;
        const QPen& pen = state->pen();
        if (stroked && pen.style() != Qt::NoPen) {
            if (pen.isCosmetic()) {
                devicePad = qMax(1.0, pen.widthF());
            } else {
                const bool mitre = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
                const double pad = pen.widthF() * (mitre ? qMax(1.0, pen.miterLimit()) : 1.0);
                reach.adjust(-pad, -pad, pad, pad);
            }
        }
        return state->transform().mapRect(reach).adjusted(-devicePad, -devicePad, devicePad, devicePad);
    }

    // Readies the stretch for a drawing that may colour that device
    // rectangle (known: else any clip may cut it): one whose clips are
    // those that cut into it. False when a clip leaves none of it.
    bool Prepare(const QRectF& drawn, bool known = true)
    {
        QVector<int> cutting;
        if (clipEnabled) {
            for (Clip& clip : clips) {
                if (known && !clip.bounds.intersects(drawn))
                    return false;
                if (known && clip.Holds(drawn))
                    continue;
                cutting.append(ClipId(clip));
            }
        }
        // Qt's engine writes every gradient as if it stopped at its ends:
        // a stretch holds gradients of one way of going on beyond them,
        // which its gradients are then told.
        const QGradient* gradient = state->brush().gradient();
        if (gradient == nullptr)
            gradient = state->pen().brush().gradient();
        if (stretch == nullptr || cutting != stretch->clips
            || (gradient != nullptr && stretch->hasGradients && stretch->spread != gradient->spread())) {
            Finish();
            if (!Start(cutting))
                return false;
        }
        if (gradient != nullptr) {
            stretch->hasGradients = true;
            stretch->spread = gradient->spread();
        }
        Sync();
        return true;
    }

    int ClipId(Clip& clip)
    {
        if (clip.id > 0)
            return clip.id;
        const QByteArray data = SvgPathData(clip.path);
        clip.id = clipIds.value(data);
        if (clip.id > 0)
            return clip.id;
        clip.id = clipIds.size() + 1;
        clipIds.insert(data, clip.id);
        defs += "<clipPath id=\"clip" + QByteArray::number(clip.id) + "\" clipPathUnits=\"userSpaceOnUse\">\n"
                + "<path d=\"" + data + "\" clip-rule=\""
                + (clip.path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero") + "\"/>\n</clipPath>\n";
        return clip.id;
    }

    bool Start(const QVector<int>& cutting)
    {
        stretch.reset(new Stretch);
        stretch->clips = cutting;
        QSvgGenerator& generator = stretch->generator;
        generator.setOutputDevice(&stretch->buffer);
        generator.setSize(owner.size());
        generator.setViewBox(owner.viewBoxF());
        generator.setResolution(owner.resolution());
        generator.setTitle(owner.title());
        generator.setDescription(owner.description());
        if (!stretch->painter.begin(&generator)) {
            qCDebug(lcRender) << "SVG stretch cannot be drawn";
            failed = true;
            stretch.reset();
            return false;
        }
        // The new painter knows nothing of the state yet.
        pending = AllDirty;
        return true;
    }

    // Ends the stretch and keeps what it wrote, in its clips' groups.
    void Finish()
    {
        if (stretch == nullptr)
            return;
        stretch->painter.end();
        const QByteArray& out = stretch->bytes;
        const int defsAt = out.indexOf("<defs>");
        const int defsEnd = defsAt < 0 ? -1 : out.indexOf("</defs>", defsAt);
        const int svgEnd = out.lastIndexOf("</svg>");
        if (defsEnd < 0 || svgEnd < defsEnd) {
            qCDebug(lcRender) << "SVG stretch not understood";
            failed = true;
            stretch.reset();
            return;
        }
        if (head.isEmpty())
            head = out.left(defsAt);
        QByteArray stretchDefs = out.mid(defsAt + 6, defsEnd - defsAt - 6);
        QByteArray stretchBody = out.mid(defsEnd + 7, svgEnd - defsEnd - 7);
        if (stretch->spread != QGradient::PadSpread) {
            const QByteArray method =
                stretch->spread == QGradient::RepeatSpread ? "spreadMethod=\"repeat\" " : "spreadMethod=\"reflect\" ";
            stretchDefs.replace("<linearGradient ", "<linearGradient " + method);
            stretchDefs.replace("<radialGradient ", "<radialGradient " + method);
            spreads = true;
        }
        PrefixNames(stretchDefs, stretchBody, 's' + QByteArray::number(++stretches) + '_');
        defs += stretchDefs;
        for (int id : qAsConst(stretch->clips))
            body += "<g clip-path=\"url(#clip" + QByteArray::number(id) + ")\">";
        body += stretchBody;
        for (int i = 0; i < stretch->clips.size(); ++i)
            body += "</g>";
        body += '\n';
        stretch.reset();
    }

    // Gives the stretch's painter the state that changed since it last drew.
    void Sync()
    {
        QPainter& painter = stretch->painter;
        const QPaintEngineState& now = *state;
        if (pending & DirtyTransform)
            painter.setTransform(now.transform());
        if (pending & DirtyPen)
            painter.setPen(now.pen());
        if (pending & DirtyBrush)
            painter.setBrush(now.brush());
        if (pending & DirtyBrushOrigin)
            painter.setBrushOrigin(now.brushOrigin());
        if (pending & DirtyFont)
            painter.setFont(now.font());
        if (pending & DirtyBackground)
            painter.setBackground(now.backgroundBrush());
        if (pending & DirtyBackgroundMode)
            painter.setBackgroundMode(now.backgroundMode());
        if (pending & DirtyHints) {
            painter.setRenderHints(painter.renderHints(), false);
            painter.setRenderHints(now.renderHints(), true);
        }
        if (pending & DirtyCompositionMode)
            painter.setCompositionMode(now.compositionMode());
        if (pending & DirtyOpacity)
            painter.setOpacity(now.opacity());
        pending = DirtyFlags();
    }

    ClippedSvgGenerator& owner;
    QVector<Clip> clips;
    bool clipEnabled = false;
    DirtyFlags pending;
    std::unique_ptr<Stretch> stretch;
    // Clip path elements written, by their path data.
    QHash<QByteArray, int> clipIds;
    QByteArray head;
    QByteArray defs;
    QByteArray body;
    int stretches = 0;
    // A gradient that goes on beyond its ends other than by its end colours
    // was written.
    bool spreads = false;
    bool failed = false;
};

ClippedSvgGenerator::ClippedSvgGenerator() : engine(new Engine(*this)) {}

ClippedSvgGenerator::~ClippedSvgGenerator() = default;

QPaintEngine* ClippedSvgGenerator::paintEngine() const
{
    return engine.get();
}
