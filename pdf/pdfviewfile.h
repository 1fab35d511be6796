#ifndef PDFVIEWFILE_H
#define PDFVIEWFILE_H

#include <QByteArray>
#include <QWidget>

namespace Ui {
class PdfViewFile;
}
class QToolButton;

// The File page of a PDF tab's ribbon: seven buttons whose clicks become
// action codes for the shell (the code is the button's "BtnActionType").
// Only open, close and recent files are enabled: a PDF is read-only here.
class PdfViewFile : public QWidget
{
    Q_OBJECT
public:
    enum Action
    {
        Action_Create = 0,
        Action_Open = 1,
        Action_Save = 2,
        Action_SaveAs = 3,
        Action_Close = 4,
        Action_DocProperty = 5,
        Action_RecentOpen = 6
    };
    static const QByteArray BtnActionType;

    explicit PdfViewFile(QWidget* parent = nullptr);
    ~PdfViewFile() override;

    void DealBtnClick(QToolButton* button);

signals:
    void signalAction(int action);

private:
    void InitView();
    void SetBtnProperty();

    Ui::PdfViewFile* ui;
};

#endif // PDFVIEWFILE_H
