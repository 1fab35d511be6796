#ifndef OFDVIEWMAIN_H
#define OFDVIEWMAIN_H

#include "view/ofdviewbase.h"
#include "view/wndbuttongroup.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

namespace Ui {
class OfdViewMain;
}

class QToolButton;

// The 19 presets of the zoom combo box, "1%" to "6400%".
QList<QString> GetInitZoomValue();
// The rate a zoom text names (1.0 = 100 %): the number before the first "%",
// divided by 100; 0 when it is not a finite number.
double GetZoomValueFromText(const QString& text);

// The Home page of a document tab's toolbar: mouse modes, zoom, size modes,
// full screen, rotation, page layouts, search, seal verification, OCR and
// text extraction. Each click becomes one command record on signalAction,
// which the tab runs at once; afterwards the buttons and the zoom combo box
// mirror the tab's view state. Setup: SetFormOfdView, SetViewStatus, then
// InitView (which puts the view state into single-page continuous layout).
class OfdViewMain : public OfdViewBase
{
    Q_OBJECT
public:
    explicit OfdViewMain(QWidget* parent = nullptr);
    ~OfdViewMain() override;

    void InitView() override;
    // Room a row of the zoom list needs beyond its text: the row's padding,
    // focus frame and the list's frame (pixels).
    static constexpr int ZoomListRowSlack = 40;
    // Reads the view state; the argument is not used.
    void UpdateShow(QSharedPointer<MainToolbarAction> action) override;

    // The document's Export permission: without it the page offers neither
    // text extraction nor OCR, which both carry the document's content out.
    void UpdateExportButtonStatus(bool exportAllowed);

    // Issues the command of a tool button (its "ActionType" property); a
    // disabled button issues nothing.
    void DealBtnClick(QToolButton* button);
    // Issues a search for the trimmed search text, also when it is empty:
    // Return and "查找" always do (the same text again goes to the next
    // hit); leaving the field does only when its text is not the one last
    // searched for.
    void DealSearchText();

signals:
    void signalAction(QSharedPointer<MainToolbarAction> action);

public slots:
    // A rate chosen in the zoom box is applied; once the choice is made
    // (Enter, or a pick from the list) the keys go back to the page, so
    // that End goes to the last page, not to the list's last rate. While
    // characters are typed the box keeps them: "2", "0", "0" is 200 %.
    void OnPageZoomActivated(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GiveKeysToPage();
    void SetBtnProperty();
    void UpdateMouseShape();
    void ShowComboZoomText();
    void SetBtnZoomStatus();
    void SetBtnPageShow();
    QList<QToolButton*> ToolButtons() const;

    Ui::OfdViewMain* ui;
    WndButtonGroup buttonGroup;
    bool comboHasRateItem = false;
    // The zoom box is handling a typed character (its search for a rate).
    bool typingZoom = false;
    // The trimmed text of the last search issued.
    QString searchedText;
    bool exportAllowed = true;
};

#endif // OFDVIEWMAIN_H
