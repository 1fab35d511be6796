#ifndef OFDVIEWBUTTONROW_H
#define OFDVIEWBUTTONROW_H

#include "view/ofdviewbase.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class QToolButton;

// A toolbar page of plain command buttons: each carries its EN_ActionType in
// a dynamic property, and a click emits one command record. The pages keep
// no checked state and do not refresh after a command.
class OfdViewButtonRow : public OfdViewBase
{
    Q_OBJECT
public:
    // propertyName: the property the buttons carry their command in.
    explicit OfdViewButtonRow(const QByteArray& propertyName, QWidget* parent = nullptr);
    ~OfdViewButtonRow() override;

    // Emits the button's command; a disabled button emits nothing.
    void DealBtnClick(QToolButton* button);
    void UpdateButtonStatus(bool enabled);
    QList<QToolButton*> GetToolButtons() const { return toolButtons; }

signals:
    void signalAction(QSharedPointer<MainToolbarAction> action);

protected:
    // Gives each button its command and its icon (":/res/ofdview/<icon>"),
    // the toolbar look, and its click; the lists run in parallel.
    void InitButtons(const QList<QToolButton*>& buttons, const QList<EN_ActionType>& actions,
                     const QStringList& icons);

private:
    QByteArray actionProperty;
    QList<QToolButton*> toolButtons;
};

#endif // OFDVIEWBUTTONROW_H
