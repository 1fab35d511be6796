#ifndef OFDSCENEANNOTOPERS_H
#define OFDSCENEANNOTOPERS_H

#include <QRectF>

class OfdGraphicsAnnot;
class OfdPageScene;

// What a page scene asks of the annotation tools of the view that shows it:
// the items for a drawing gesture and the view's selection set (annot/
// implements it as OfdAnnotOpers). A scene without one draws, selects and
// moves no annotation.
class OfdSceneAnnotOpers
{
public:
    virtual ~OfdSceneAnnotOpers() {}

    // 1, 2, 3, ... per view: the serial of the view's next item.
    virtual int genId() = 0;
    // A new item of that kind (EN_AnnotType); null for a kind without one.
    virtual OfdGraphicsAnnot* CreateAnnot(int kind) = 0;
    virtual bool isSelect(OfdGraphicsAnnot* item) const = 0;
    // True when the selection changed.
    virtual bool select(OfdGraphicsAnnot* item, bool additive) = 0;
    virtual void StartMove(OfdPageScene* scene, const QRectF& clamp) = 0;
    virtual void Move(OfdPageScene* scene, double dx, double dy) = 0;
};

#endif // OFDSCENEANNOTOPERS_H
