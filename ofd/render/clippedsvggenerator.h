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
class ClippedSvgGenerator : public QSvgGenerator
{
public:
    ClippedSvgGenerator();
    ~ClippedSvgGenerator() override;

protected:
    QPaintEngine* paintEngine() const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine;
};

#endif // CLIPPEDSVGGENERATOR_H
