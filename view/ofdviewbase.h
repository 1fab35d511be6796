#ifndef OFDVIEWBASE_H
#define OFDVIEWBASE_H

#include "view/maintoolbaraction.h"
#include "view/ofdviewstatus.h"

#include <QIcon>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class FormOfdView;
class QToolButton;

// Base of the pages of a document tab's toolbar. The tab hands a page itself
// and its view state before InitView, and after every command calls
// UpdateShow with a null action on all pages, so a page reads its checked
// state from the view state, never from the argument.
class OfdViewBase : public QWidget
{
    // For qobject_cast from the tab widget's pages; no signals or slots.
    Q_OBJECT
public:
    explicit OfdViewBase(QWidget* parent = nullptr);
    ~OfdViewBase() override;

    // Not owned; null until set.
    void SetFormOfdView(FormOfdView* view) { formOfdView = view; }
    FormOfdView* GetFormOfdView() const { return formOfdView; }
    void SetViewStatus(const QSharedPointer<OfdViewStatus>& status) { viewStatus = status; }
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return viewStatus; }

    // Builds the page's buttons.
    virtual void InitView();
    // Mirrors the view state in the page's buttons after a command.
    virtual void UpdateShow(QSharedPointer<MainToolbarAction> action);

protected:
    // Asks the main window to refresh its bottom bar (page number, zoom) from
    // the current tab after a command of this page; nothing while the page
    // has no tab or the program no main window.
    void UpdateMainWnd(QSharedPointer<MainToolbarAction> action);
    // The look every toolbar button shares: toolbar font and size, the icon
    // ":/res/ofdview/<icon>" at 32 x 32 with the text under it, enabled.
    static void InitToolButton(QToolButton* button, const QString& icon);
    // The icon ":/res/ofdview/<icon>", read once for every tab's toolbars.
    static QIcon ToolbarIcon(const QString& icon);
    static void SetButtonsEnabled(const QList<QToolButton*>& buttons, bool enabled);

    QSharedPointer<OfdViewStatus> viewStatus;
    FormOfdView* formOfdView = nullptr;
};

#endif // OFDVIEWBASE_H
