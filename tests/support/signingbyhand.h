#ifndef SIGNINGBYHAND_H
#define SIGNINGBYHAND_H

#include <QList>
#include <QSharedPointer>
#include <QString>

class FormOfdPage;
class FormPageManage;
class OES_SealConfig;
class OES_SealInfoEx;

// Signing as the user does it in a shown document tab, with the seal
// library stand-in (OesStandIn) selected. Compiled into the tests that use
// it, which link the view and the signing code.
class SigningByHand
{
public:
    // The stand-in's seals the tests place: the free one (GB/T 38540-2020),
    // then the 42 x 42 mm one used as a riding seal (GM/T 0031-2014); empty
    // when the library does not list them.
    static QList<QSharedPointer<OES_SealInfoEx> > Seals();
    // A configuration placed at x, y millimetres on the 1-based page.
    static QSharedPointer<OES_SealConfig> Placed(const QSharedPointer<OES_SealInfoEx>& seal, int type, int page,
                                                 double x, double y);
    // A right click on the page's preview (once it has been painted), then
    // "执行签章" clicked in its menu. False when there was no such preview
    // or menu entry.
    static bool SignFromMenu(FormOfdPage* page, int preview);
    // The seal previews on each page of the container: "1 0 0".
    static QString PreviewCounts(FormPageManage* pages);
};

#endif // SIGNINGBYHAND_H
