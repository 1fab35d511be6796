#include "ofd/render/clippedsvggenerator.h"

#include "common/logcategories.h"

#include <QBuffer>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include <QRegularExpression>

#include <cmath>
#include <new>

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

// Nine digits by default; Qt's engine writes six, which shapes used again
// keep, as it wrote them.
QByteArray SvgNumber(double value, int digits = 9)
{
    return std::isfinite(value) ? QByteArray::number(value, 'g', digits) : QByteArray("0");
}

// The path as the "d" of an SVG path.
QByteArray SvgPathData(const QPainterPath& path, int digits = 9)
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
        data += SvgNumber(e.x, digits) + ' ' + SvgNumber(e.y, digits);
    }
    return data;
}

// A hash of the path's elements as they are (fill rule included): equal
// paths hash alike.
quint64 ShapeHash(const QPainterPath& path)
{
    quint64 hash = 1469598103934665603ULL ^ quint64(path.fillRule());
    const auto mix = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ULL;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const int type = e.type;
        mix(&type, sizeof type);
        mix(&e.x, sizeof e.x);
        mix(&e.y, sizeof e.y);
    }
    return hash;
}

// The root element's width and height set to that size in millimetres.
void WithMillimetres(QByteArray& head, const QSizeF& millimetres)
{
    const int tag = head.indexOf("<svg");
    const int end = tag < 0 ? -1 : head.indexOf('>', tag);
    if (end < 0 || !millimetres.isValid())
        return;
    static const QRegularExpression sides(QStringLiteral("\\s(width|height)=\"[^\"]*\""));
    QString root = QString::fromUtf8(head.mid(tag, end - tag));
    root.remove(sides);
    root.insert(4, QStringLiteral(" width=\"%1mm\" height=\"%2mm\"")
                       .arg(QString::number(millimetres.width(), 'g', 8),
                            QString::number(millimetres.height(), 'g', 8)));
    head.replace(tag, end - tag, root.toUtf8());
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

    ~Engine() override { Drop(); }

    bool begin(QPaintDevice*) override
    {
        Drop();
        clips.clear();
        clipEnabled = false;
        shapeElements = 0;
        shapeIds = 0;
        stretches = 0;
        spreads = false;
        streaming = false;
        failed = false;
        outOfMemory = false;
        return Guarded([this] { return Start({}, false); });
    }

    bool end() override
    {
        const bool written = Guarded([this] {
            Finish();
            if (failed || head.isEmpty())
                return false;
            if (streaming)
                return Write("</svg>\n");
            // Clip paths and gradients that repeat are SVG 1.1, not of the
            // tiny profile the generator declares.
            QByteArray whole = Head(!clipIds.isEmpty() || spreads);
            whole += "<defs>\n" + defs + "</defs>\n" + body + "</svg>\n";
            defs.clear();
            body.clear();
            return Write(whole);
        });
        Drop();
        return written && !failed;
    }

    bool OutOfMemory() const { return outOfMemory; }

    Type type() const override { return QPaintEngine::SVG; }

    void updateState(const QPaintEngineState& changed) override
    {
        Guarded([&] {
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
            return true;
        });
    }

    void drawPath(const QPainterPath& path) override
    {
        Guarded([&] {
            if (!DrawnAsUse(path) && Prepare(Drawn(path.controlPointRect(), true), 48 + 36 * path.elementCount()))
                stretch->painter.drawPath(path);
            return true;
        });
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        Guarded([&] {
            if (!Prepare(Drawn(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect(), true),
                         48 + 24 * count))
                return true;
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
            return true;
        });
    }

    void drawRects(const QRectF* rects, int count) override
    {
        Guarded([&] {
            QRectF all;
            for (int i = 0; i < count; ++i)
                all |= rects[i].normalized();
            if (Prepare(Drawn(all, true), 80 * count))
                stretch->painter.drawRects(rects, count);
            return true;
        });
    }

    void drawLines(const QLineF* lines, int count) override
    {
        Guarded([&] {
            QRectF all;
            for (int i = 0; i < count; ++i)
                all |= QRectF(lines[i].p1(), lines[i].p2()).normalized();
            if (Prepare(Drawn(all, true), 80 * count))
                stretch->painter.drawLines(lines, count);
            return true;
        });
    }

    void drawEllipse(const QRectF& rect) override
    {
        Guarded([&] {
            if (Prepare(Drawn(rect.normalized(), true), 80))
                stretch->painter.drawEllipse(rect);
            return true;
        });
    }

    void drawPoints(const QPointF* points, int count) override
    {
        Guarded([&] {
            if (Prepare(Drawn(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect(), true),
                        80 * count))
                stretch->painter.drawPoints(points, count);
            return true;
        });
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        Guarded([&] {
            if (Prepare(Drawn(rect.normalized(), false), ImageBytes(pixmap.size())))
                stretch->painter.drawPixmap(rect, pixmap, source);
            return true;
        });
    }

    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override
    {
        Guarded([&] {
            if (Prepare(Drawn(rect.normalized(), false), ImageBytes(pixmap.size())))
                stretch->painter.drawTiledPixmap(rect, pixmap, offset);
            return true;
        });
    }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        Guarded([&] {
            if (Prepare(Drawn(rect.normalized(), false), ImageBytes(image.size())))
                stretch->painter.drawImage(rect, image, source, flags);
            return true;
        });
    }

    void drawTextItem(const QPointF& at, const QTextItem& text) override
    {
        Guarded([&] {
            // A text item tells its extent only when drawn as text: glyph
            // runs come with none, and may be cut by any clip.
            const double high = text.ascent() + text.descent();
            const bool known = high > 0 && text.width() > 0;
            // The line's cell, with room for glyphs that reach past it.
            const QRectF cell(at.x() - high, at.y() - text.ascent() - high, text.width() + 2 * high, 3 * high);
            // Written as text, or as the glyphs' outlines.
            const int bytes = 600 + 2000 * qMax(1, text.text().size());
            if (Prepare(known ? Drawn(cell, true) : QRectF(), bytes, known))
                stretch->painter.drawTextItem(at, text);
            return true;
        });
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

    // A stretch of drawing under one set of clips: written by Qt's engine,
    // or, for shapes used again, by this one.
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
        // Uses of defined shapes, not Qt's.
        bool uses = false;
        QByteArray written;
        // About how much it has written so far.
        qint64 size = 0;

        Stretch() : buffer(&bytes) {}
    };

    // A shape filled before, by its hash.
    struct Shape
    {
        QPainterPath path;
        // Its definition once written, else 0.
        int id = 0;
    };

    // Shapes used again are written to the precision of Qt's engine.
    static constexpr int ShapeDigits = 6;
    // Shapes of more elements are not looked for again: glyphs have fewer.
    static constexpr int MaxShapeElements = 4096;
    // Elements of the shapes kept to be found again, in all.
    static constexpr qint64 MaxShapeStore = 1 << 20;

    static qint64 ImageBytes(const QSize& size)
    {
        // Base64 of a PNG at most about as large as the pixels.
        return 200 + qint64(size.width()) * size.height() * 4;
    }

    // Runs a step; memory that runs out stops the drawing. False when the
    // step or the drawing failed.
    template <typename Step>
    bool Guarded(Step step)
    {
        if (failed)
            return false;
        try {
            return step();
        } catch (const std::bad_alloc&) {
            qCWarning(lcRender) << "SVG: out of memory, the drawing stops";
            failed = true;
            outOfMemory = true;
            Drop();
            return false;
        }
    }

    // Lets go of what the drawing holds (after a failure, what memory the
    // stretch's end takes is there again).
    void Drop()
    {
        clipIds.clear();
        head.clear();
        defs.clear();
        body.clear();
        newDefs.clear();
        shapes.clear();
        if (stretch == nullptr)
            return;
        stretch->bytes.clear();
        stretch->written.clear();
        if (stretch->painter.isActive()) {
            try {
                stretch->painter.end();
            } catch (const std::bad_alloc&) {
                // Its painter would try again as it goes, and fail where
                // nothing can catch it: the stretch is left to the process.
                qCWarning(lcRender) << "SVG: a stretch cannot end for lack of memory";
                Stretch* left = stretch.release();
                Q_UNUSED(left)
                return;
            }
        }
        stretch.reset();
    }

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

    // A shape filled with a plain colour and no outline that was filled
    // before: written as a use of its definition (made now, the second
    // time it is filled). False when it is to be drawn as usual.
    bool DrawnAsUse(const QPainterPath& path)
    {
        const QBrush& brush = state->brush();
        const int count = path.elementCount();
        if (state->pen().style() != Qt::NoPen || brush.style() != Qt::SolidPattern || !brush.transform().isIdentity()
            || state->compositionMode() != QPainter::CompositionMode_SourceOver || state->opacity() < 1 || count < 2
            || count > MaxShapeElements)
            return false;
        const QTransform& transform = state->transform();
        if (!transform.isAffine())
            return false;
        QVector<Shape>& alike = shapes[ShapeHash(path)];
        Shape* shape = nullptr;
        for (Shape& candidate : alike) {
            if (candidate.path == path) {
                shape = &candidate;
                break;
            }
        }
        if (shape == nullptr) {
            if (shapeElements + count <= MaxShapeStore) {
                alike.append({path, 0});
                shapeElements += count;
            } else if (alike.isEmpty()) {
                shapes.remove(ShapeHash(path));
            }
            return false;
        }
        if (shape->id == 0) {
            shape->id = ++shapeIds;
            newDefs += "<path id=\"shape" + QByteArray::number(shape->id) + "\" fill-rule=\""
                       + (path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero") + "\" d=\""
                       + SvgPathData(path, ShapeDigits) + "\"/>\n";
        }
        const QColor color = brush.color();
        const QByteArray use = "<use xlink:href=\"#shape" + QByteArray::number(shape->id) + "\" fill=\""
                               + color.name().toLatin1() + "\" fill-opacity=\"" + SvgNumber(color.alphaF(), ShapeDigits)
                               + "\" stroke=\"none\" transform=\"matrix(" + SvgNumber(transform.m11(), ShapeDigits) + ','
                               + SvgNumber(transform.m12(), ShapeDigits) + ',' + SvgNumber(transform.m21(), ShapeDigits)
                               + ',' + SvgNumber(transform.m22(), ShapeDigits) + ','
                               + SvgNumber(transform.dx(), ShapeDigits) + ',' + SvgNumber(transform.dy(), ShapeDigits)
                               + ")\"/>\n";
        // A use that no clip leaves is written nowhere, as Qt's would be.
        if (Prepare(Drawn(path.controlPointRect(), false), use.size(), true, true))
            stretch->written += use;
        return true;
    }

    // Readies the stretch for a drawing that may colour that device
    // rectangle (known: else any clip may cut it) and writes about `bytes`:
    // one whose clips are those that cut into it, Qt's own or, for uses,
    // this engine's. False when a clip leaves none of it.
    bool Prepare(const QRectF& drawn, qint64 bytes, bool known = true, bool uses = false)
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
        const QGradient* gradient = uses ? nullptr : state->brush().gradient();
        if (gradient == nullptr && !uses)
            gradient = state->pen().brush().gradient();
        if (stretch == nullptr || cutting != stretch->clips || uses != stretch->uses
            || stretch->size + bytes > StretchBytes
            || (gradient != nullptr && stretch->hasGradients && stretch->spread != gradient->spread())) {
            Finish();
            if (!Start(cutting, uses))
                return false;
        }
        stretch->size += bytes;
        if (uses)
            return true;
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
        newDefs += "<clipPath id=\"clip" + QByteArray::number(clip.id) + "\" clipPathUnits=\"userSpaceOnUse\">\n"
                   + "<path d=\"" + data + "\" clip-rule=\""
                   + (clip.path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero") + "\"/>\n</clipPath>\n";
        return clip.id;
    }

    bool Start(const QVector<int>& cutting, bool uses)
    {
        stretch.reset(new Stretch);
        stretch->clips = cutting;
        stretch->uses = uses;
        if (uses)
            return true;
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

    // Ends the stretch and puts out what it wrote, in its clips' groups.
    void Finish()
    {
        if (stretch == nullptr)
            return;
        QByteArray stretchDefs;
        QByteArray stretchBody;
        if (stretch->uses) {
            stretchBody = stretch->written;
        } else {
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
            stretchDefs = out.mid(defsAt + 6, defsEnd - defsAt - 6);
            stretchBody = out.mid(defsEnd + 7, svgEnd - defsEnd - 7);
            if (stretch->spread != QGradient::PadSpread) {
                const QByteArray method =
                    stretch->spread == QGradient::RepeatSpread ? "spreadMethod=\"repeat\" " : "spreadMethod=\"reflect\" ";
                stretchDefs.replace("<linearGradient ", "<linearGradient " + method);
                stretchDefs.replace("<radialGradient ", "<radialGradient " + method);
                spreads = true;
            }
            PrefixNames(stretchDefs, stretchBody, 's' + QByteArray::number(++stretches) + '_');
        }
        QByteArray part;
        for (int id : qAsConst(stretch->clips))
            part += "<g clip-path=\"url(#clip" + QByteArray::number(id) + ")\">";
        part += stretchBody;
        for (int i = 0; i < stretch->clips.size(); ++i)
            part += "</g>";
        part += '\n';
        stretch.reset();
        Put(stretchDefs, part);
    }

    // The document's beginning, declaring SVG 1.1 where asked, of the
    // millimetres asked for.
    QByteArray Head(bool full) const
    {
        QByteArray start = head;
        if (full)
            start.replace(" version=\"1.2\" baseProfile=\"tiny\"", " version=\"1.1\"");
        WithMillimetres(start, owner.millimetres);
        return start;
    }

    // A part of the document after those put out before: held while the
    // document is small, written once it is not.
    void Put(const QByteArray& partDefs, const QByteArray& part)
    {
        newDefs += partDefs;
        if (!streaming) {
            defs += newDefs;
            body += part;
            newDefs.clear();
            if (defs.size() + body.size() <= StreamAbove || head.isEmpty())
                return;
            // Clips and gradients that repeat may come later.
            QByteArray start = Head(true);
            start += "<defs>\n" + defs + "</defs>\n";
            defs.clear();
            streaming = true;
            if (!Write(start) || !Write(body))
                failed = true;
            body.clear();
            return;
        }
        if (!newDefs.isEmpty() && !Write("<defs>\n" + newDefs + "</defs>\n"))
            failed = true;
        newDefs.clear();
        if (!Write(part))
            failed = true;
    }

    bool Write(const QByteArray& bytes)
    {
        QIODevice* device = owner.outputDevice();
        if (device == nullptr || (!device->isOpen() && !device->open(QIODevice::WriteOnly | QIODevice::Text))) {
            qCDebug(lcRender) << "SVG output cannot be opened";
            return false;
        }
        return device->write(bytes) == bytes.size();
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
    // The document's beginning, up to its definitions.
    QByteArray head;
    // While the document is held: its definitions and body.
    QByteArray defs;
    QByteArray body;
    // Definitions made for the part being drawn.
    QByteArray newDefs;
    // The document goes to the output as it is made.
    bool streaming = false;
    QHash<quint64, QVector<Shape> > shapes;
    qint64 shapeElements = 0;
    int shapeIds = 0;
    int stretches = 0;
    // A gradient that goes on beyond its ends other than by its end colours
    // was written.
    bool spreads = false;
    bool failed = false;
    bool outOfMemory = false;
};

ClippedSvgGenerator::ClippedSvgGenerator() : engine(new Engine(*this)) {}

ClippedSvgGenerator::~ClippedSvgGenerator() = default;

void ClippedSvgGenerator::SetMillimetres(const QSizeF& size)
{
    millimetres = size;
}

bool ClippedSvgGenerator::OutOfMemory() const
{
    return engine->OutOfMemory();
}

QPaintEngine* ClippedSvgGenerator::paintEngine() const
{
    return engine.get();
}
