#ifndef OFDVIEWCONVERT_H
#define OFDVIEWCONVERT_H

#include "view/ofdviewbuttonrow.h"

namespace Ui {
class OfdViewConvert;
}

// The Convert page of a document tab's toolbar: export to PDF, text, BMP,
// PNG, JPG, GIF, TIFF and SVG, commands 33 to 40 in the property
// "ActionType". The tab disables it for a document that does not permit
// export.
class OfdViewConvert : public OfdViewButtonRow
{
    Q_OBJECT
public:
    explicit OfdViewConvert(QWidget* parent = nullptr);
    ~OfdViewConvert() override;

    void InitView() override;

private:
    Ui::OfdViewConvert* ui;
};

#endif // OFDVIEWCONVERT_H
