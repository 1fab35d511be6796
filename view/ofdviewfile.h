#ifndef OFDVIEWFILE_H
#define OFDVIEWFILE_H

#include "view/ofdviewbuttonrow.h"

namespace Ui {
class OfdViewFile;
}

// The File page of a document tab's toolbar: new, open, save, save as,
// close, properties and recent files, commands 26 to 32 in the property
// "BtnActionType". Save has no visible button: the tab saves through
// "另存为" and the main window.
class OfdViewFile : public OfdViewButtonRow
{
    Q_OBJECT
public:
    explicit OfdViewFile(QWidget* parent = nullptr);
    ~OfdViewFile() override;

    void InitView() override;

private:
    Ui::OfdViewFile* ui;
};

#endif // OFDVIEWFILE_H
