/*
 * Drives signing through the view as a user would: Seals picks two of the seal library's seals,
 * Placed builds a placed seal configuration for one of them, SignFromMenu right-clicks a painted
 * preview and picks the signing entry from its context menu, and PreviewCounts reports how many
 * previews each page holds. SignFromMenu works only once a preview is on the page's scene.
 */
#include "support/signingbyhand.h"

#include "ofd/render/ofdpagescene.h"
#include "platform/oes/oesstandinmaker.h"
#include "sign/oessealinfo.h"
#include "sign/ofdgraphicsnewseal.h"
#include "sign/ofdpagesealpreviews.h"
#include "sign/ofdsignkg.h"
#include "support/scenemouse.h"
#include "support/viewmouse.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"

#include <QAction>
#include <QDebug>
#include <QGraphicsView>
#include <QMenu>
#include <QtTest>

QList<QSharedPointer<OES_SealInfoEx> > SigningByHand::Seals()
{
    // A failed Init is only logged; the seals are still asked for, and a seal that is then missing
    // shows as the empty result below.
    OfdSignKg lister;
    QString error;
    if (!lister.Init(error))
        qWarning() << error;
    const QList<QSharedPointer<OES_SealInfoEx> > seals = lister.GetAllSeal()->seals;
    const QStringList ids = OesStandInMaker::SealIds();
    // The seals are matched by index, so the lister's list must be in the order of SealIds.
    // indexOf gives -1 for an absent id and value(-1) a null pointer, so a missing id ends in the
    // empty return.
    const QSharedPointer<OES_SealInfoEx> free = seals.value(ids.indexOf("tavro-2020-01"));
    const QSharedPointer<OES_SealInfoEx> riding = seals.value(ids.indexOf("tavro-2014-01"));
    // The width check confirms that the second seal is the 42 mm one; any other width counts as
    // not listed.
    if (free.isNull() || riding.isNull() || riding->width != 42)
        return {};
    return {free, riding};
}

QSharedPointer<OES_SealConfig> SigningByHand::Placed(const QSharedPointer<OES_SealInfoEx>& seal, int type, int page,
                                                     double x, double y)
{
    // Type, page and coordinates are copied as given, with no range check; the page is 1-based and
    // x, y are in millimetres.
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = seal;
    config->position = QSharedPointer<OES_SealPosition>::create();
    config->position->type = type;
    config->position->page = page;
    config->position->x = x;
    config->position->y = y;
    config->position->placed = true;
    return config;
}

bool SigningByHand::SignFromMenu(FormOfdPage* page, int preview)
{
    const QList<OfdGraphicsNewSeal*> previews = OfdPageSealPreviews::GetSealPreviews(page->GetPageScene().data());
    QGraphicsView* view = page->GetGraphicsView();
    // The preview is hit where its picture shows, once it has been painted.
    if (preview >= previews.size() || view == nullptr
        || !QTest::qWaitFor([&] { return previews.at(preview)->HasPicture(); }))
        return false;
    // The shown rectangle is in scene coordinates; ViewMouse::At maps its centre to viewport
    // pixels, and the press and release go to the viewport, where a QGraphicsView takes mouse
    // events.
    const QPoint at = ViewMouse::At(view, previews.at(preview)->GetShownRect().center());
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    // A null menu means no context menu appeared, which counts as failure.
    QMenu* menu = SceneMouse::OpenMenu();
    if (menu == nullptr)
        return false;
    for (QAction* action : menu->actions()) {
        // Entries are matched by their exact text, and a click at the centre of the entry's
        // geometry triggers it as a user's click would.
        if (action->text() == QStringLiteral("执行签章")) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            return true;
        }
    }
    // With no matching entry, the menu is closed so that it does not stay open for later steps.
    SceneMouse::CloseMenus();
    return false;
}

QString SigningByHand::PreviewCounts(FormPageManage* pages)
{
    // One count per page in index order, joined by spaces: three pages with one preview on the
    // first give "1 0 0".
    QStringList counts;
    for (int i = 0; i < pages->GetPageCount(); ++i)
        counts << QString::number(
            OfdPageSealPreviews::GetSealPreviews(pages->GetOfdPageByIndex(i)->GetPageScene().data()).size());
    return counts.join(QLatin1Char(' '));
}
