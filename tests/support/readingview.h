#ifndef READINGVIEW_H
#define READINGVIEW_H

#include "view/maintoolbaraction.h"

#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QSize>

#include <memory>

class FormOfdPage;
class FormPageManage;
class OfdAnnotOpers;
class OfdFileManageBase;
class OfdFileManageInfo;
class OfdPageScene;
class OfdViewStatus;
class QScrollBar;

// A reading view set up as the document tab sets it up: shown at the given
// size in one continuous column (the Home toolbar's first command), the
// pages in view built. Used by the view's tests and its benchmark.
class ReadingView
{
public:
    // (page index in its document, place in the tab)
    using Placement = QList<QPair<int, int> >;
    static QSharedPointer<OfdFileManageInfo> Entry(const QSharedPointer<OfdFileManageBase>& document,
                                                   const Placement& pages);
    // Every page at its own place.
    static QSharedPointer<OfdFileManageInfo> AllPages(const QSharedPointer<OfdFileManageBase>& document);
    // Scenes of every page, as the reading view makes them but without one.
    static QList<QSharedPointer<OfdPageScene> > Scenes(const QSharedPointer<OfdFileManageBase>& document);

    // With opers, the pages draw and select annotations through that set
    // as a document tab's do.
    ReadingView(const QList<QSharedPointer<OfdFileManageInfo> >& entries, const QSize& size,
                OfdAnnotOpers* opers = nullptr);
    ~ReadingView();

    // A command of the tab's toolbars.
    void Act(EN_ActionType type, double value = 0);
    FormOfdPage* Page(int index) const;
    QScrollBar* Bar() const;
    // No deferred scroll or page rebuild is waiting.
    bool Settled() const;
    // A seal chosen but not signed on the page at that index: a preview of a
    // plain red seal, 30 x 30 mm, placed in the middle of the page.
    void AddSealPreview(int index);

    QSharedPointer<OfdViewStatus> status;
    std::unique_ptr<FormPageManage> container;
};

#endif // READINGVIEW_H
