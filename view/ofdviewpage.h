#ifndef OFDVIEWPAGE_H
#define OFDVIEWPAGE_H

#include "organiser/pagemergeparam.h"
#include "view/ofdviewbase.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>

namespace Ui {
class OfdViewPage;
}

class QToolButton;

// The Page page of a document tab's toolbar: the page organiser's commands
// (insert pages from a file, extract, rotate, move) and save. The tab
// disables it for a document that does not permit editing, and "提取" for
// one that does not permit export.
class OfdViewPage : public OfdViewBase
{
    Q_OBJECT
public:
    // Name of the property carrying a button's EN_PageMergeAction.
    static const QByteArray ViewPageActionName;

    explicit OfdViewPage(QWidget* parent = nullptr);
    ~OfdViewPage() override;

    void InitView() override;
    // Emits the button's command; a disabled button emits nothing.
    void DealBtnClick(QToolButton* button);
    void UpdateButtonStatus(bool enabled);
    // "提取" alone, for a document that forbids export.
    void SetExtractEnabled(bool enabled);

signals:
    void signalAction(OfdViewPage* sender, QSharedPointer<PageMergeAction> action);

private:
    QList<QToolButton*> ToolButtons() const;

    Ui::OfdViewPage* ui;
};

#endif // OFDVIEWPAGE_H
