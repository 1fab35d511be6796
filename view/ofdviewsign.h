#ifndef OFDVIEWSIGN_H
#define OFDVIEWSIGN_H

#include "view/ofdviewbuttonrow.h"

namespace Ui {
class OfdViewSign;
}

// The Security page of a document tab's toolbar: "添加印章" (command 41 in
// the property "BtnActionType"), which opens the seal selection dialog. The
// tab disables it for a document that does not permit signing.
class OfdViewSign : public OfdViewButtonRow
{
    Q_OBJECT
public:
    explicit OfdViewSign(QWidget* parent = nullptr);
    ~OfdViewSign() override;

    void InitView() override;

private:
    Ui::OfdViewSign* ui;
};

#endif // OFDVIEWSIGN_H
