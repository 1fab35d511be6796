#ifndef STROKETALLY_H
#define STROKETALLY_H

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <memory>

class OfdPageScene;

// A paint device that draws nothing and counts the dashes the strokes
// painted on it would make: what Qt's engines do dash by dash, reckoned
// from each stroked path's length and its pen's pattern (each subpath
// starting the pattern afresh), or, for a solid pen, its subpaths (dashes
// laid out before they reach Qt), as a device of that size in pixels at
// that resolution would. Its engine is of the type given: one that writes
// patterns out (Pdf) is handed patterns, others dashes already laid out,
// Raster as for Qt's raster engine (a page image, the view).
//
// It also reckons the work Qt's raster engine would do for those strokes
// (Work): a path of straight lines (each subpath a line, a moveTo and a
// lineTo) of a pen with flat or square caps, under a transform that keeps
// the pen's shape, it draws line by line, each line's work the rows of
// pixels it covers; anything else it strokes as one outline, which its
// antialiasing rasterizer walks whole once for each band of rows whose
// cells its pool of 8 KB holds (about OutlinePool pixels of outline): the
// outline's pixels (its subpaths' lengths and the pen's width about them)
// times the bands.
class StrokeTally : public QPaintDevice
{
public:
    StrokeTally(const QSize& pixels, int dpi, QPaintEngine::Type type = QPaintEngine::User);
    ~StrokeTally() override;

    QPaintEngine* paintEngine() const override;

    // Dashes of every dashed stroke so far.
    double Dashes() const;
    // The raster engine's work for the strokes so far, in pixels.
    double Work() const;
    static constexpr double OutlinePool = 256;
    // Strokes drawn, dashed or not, and those drawn with a pen's pattern.
    int Strokes() const;
    int PatternedStrokes() const;

    // The page drawn (OfdPageRender::Render) onto a tally of its size at
    // that resolution.
    static std::unique_ptr<StrokeTally> OfPage(OfdPageScene& scene, double dpi,
                                               QPaintEngine::Type type = QPaintEngine::User);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine;
    QSize pixels;
    int dpi;
};

#endif // STROKETALLY_H
