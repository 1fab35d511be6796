/*
 * Brings a document's tab to the front, selects its ribbon's page tab, then waits until the
 * organiser shows its first page cell.
 */
#include "support/organisertab.h"

#include "app/mainwindow.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "view/formofdview.h"

#include <QTabWidget>
#include <QtTest>

FormPagesMerge* OrganiserTab::Show(MainWindow& window, FormOfdView* view)
{
    window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(window.GetTabWidgetIndex(view));
    QTabWidget* ribbon = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        // Titles are compared trimmed; if several match, the last stays selected.
        if (ribbon->tabText(i).trimmed() == QStringLiteral("页面"))
            ribbon->setCurrentIndex(i);
    }
    auto* organiser = qobject_cast<FormPagesMerge*>(view->GetPagesMerge());
    // qWaitFor keeps the event loop running until the organiser and cell 0 are visible; a
    // timed-out wait returns null.
    const bool shown = organiser != nullptr && QTest::qWaitFor([organiser] {
        return organiser->isVisible() && organiser->GetCell(0) != nullptr && organiser->GetCell(0)->isVisible();
    });
    return shown ? organiser : nullptr;
}
