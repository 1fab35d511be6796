#ifndef OFDANNOTOPERS_H
#define OFDANNOTOPERS_H

#include "ofd/render/ofdgraphicsannot.h"
#include "ofd/render/ofdsceneannotopers.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>

class OfdPageScene;

// The selection set of the annotations drawn in one document view: which
// are selected (all on one page at a time), moving them together within the
// page, deleting them, and the serial numbers of the view's items. The items
// belong to their page scenes; the set watches them, so an item whose scene
// was destroyed while the view lives simply drops out of the selection.
class OfdAnnotOpers : public QObject, public OfdSceneAnnotOpers
{
    Q_OBJECT
public:
    explicit OfdAnnotOpers(QObject* parent = nullptr);
    ~OfdAnnotOpers() override;

    // A new item of that kind; null for a kind without an item (0 and
    // values above 14).
    static OfdGraphicsAnnot* CreateAnnotItem(EN_AnnotType kind);

    // 1, 2, 3, ... per view.
    int genId() override { return ++counter; }
    OfdGraphicsAnnot* CreateAnnot(int kind) override { return CreateAnnotItem(EN_AnnotType(kind)); }
    bool isSelect(OfdGraphicsAnnot* item) const override;
    // Additive: toggles the item (an item of another page than the selected
    // ones is refused). Otherwise the item becomes the only one selected (a
    // null item clears the set). True when the selection changed.
    bool select(OfdGraphicsAnnot* item, bool additive) override;
    // Remembers the clamp and the position of every selected item of the scene.
    void StartMove(OfdPageScene* scene, const QRectF& clamp) override;
    // Moves the selected items of the scene by (dx, dy) from where they were
    // at StartMove, the common step shortened so every box stays inside the
    // clamp. Highlight, text-line and link items stay where they are.
    void Move(OfdPageScene* scene, double dx, double dy) override;
    void RemoveSelectedAnnot();

    // The selected items that still exist.
    QSet<OfdGraphicsAnnot*> GetSelection() const;

private:
    static bool IsMovable(OfdGraphicsAnnot* item);
    // Forgets the items destroyed since the last look.
    void Prune();
    int IndexOf(OfdGraphicsAnnot* item) const;

    int counter = 0;
    QList<QPointer<OfdGraphicsAnnot> > selection;
    QRectF clampRect;
};

#endif // OFDANNOTOPERS_H
