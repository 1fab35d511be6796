#ifndef CLIPPEDSVGGENERATOR_H
#define CLIPPEDSVGGENERATOR_H

#include <QSvgGenerator>

#include <memory>

// An SVG generator that keeps the painter's clips, which Qt 5's own SVG
// paint engine leaves out (everything comes out unclipped). What is drawn
// goes through Qt's engine as before, stretch by stretch: each stretch of
// drawing that one set of clips cuts is written by a generator of its own
// and put in groups cut by those clips ("clipPath" elements, one group per
// clip, so that they narrow each other as on screen). A clip that holds
// the whole of what is drawn cuts nothing and is left out; what lies
// wholly outside a clip is not written at all. Gradients that repeat or
// reflect beyond their ends are written so (Qt's engine leaves that out:
// they come out stopping at their end colours). Set it up as a
// QSvgGenerator (size, view box, resolution, title, output).
//
// A page of hundreds of thousands of drawings is not held whole: stretches
// end after about StretchBytes of output, and past StreamAbove the document
// goes to the output as it is made, each part's definitions before it
// (such a document declares SVG 1.1, as any clipped one). A shape filled
// with a plain colour for the second time or more (a glyph's outline,
// mostly) is written once, as a definition, and used where it is drawn.
// Memory that runs out is caught: the drawing stops, end() fails and
// OutOfMemory() tells.
class ClippedSvgGenerator : public QSvgGenerator
{
public:
    static constexpr int StretchBytes = 1 << 20;
    static constexpr int StreamAbove = 4 << 20;

    ClippedSvgGenerator();
    ~ClippedSvgGenerator() override;

    // The width and height the document states, in millimetres; without
    // one, those of QSvgGenerator (its size at its resolution).
    void SetMillimetres(const QSizeF& size);
    bool OutOfMemory() const;

protected:
    QPaintEngine* paintEngine() const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine;
    QSizeF millimetres;
};

#endif // CLIPPEDSVGGENERATOR_H
