#include "app/appfiledialogs.h"

#include "common/qthelper.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QString caption()
{
    return QtHelper::fromString("文件对话框！", -1);
}

// Patterns are separated by spaces inside one filter, as the dialog expects.
QString ofdFilter()
{
    return QtHelper::fromString("OFD文件(*ofd)", -1);
}

QString pdfFilter()
{
    return QtHelper::fromString("PDF文件(*.pdf)", -1);
}

QString imageFilter()
{
    return QtHelper::fromString("图片文件(*.png *.jpg *.bmp)", -1);
}

// The window the dialog stands over. A dialog of the desktop's own (a
// GTK or portal dialog that Qt may use in place of its own) knows no other
// window of the program: without one, raising the window, as a launch that
// hands files over does, or a click on it would hide the dialog behind it
// while it still holds the window's input.
QWidget* owner()
{
    return QApplication::activeWindow();
}

} // namespace

QString AppFileDialogs::GetSingleOfdFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileName(owner(), caption(), folder, ofdFilter());
}

QString AppFileDialogs::GetPdfFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileName(owner(), caption(), folder, pdfFilter());
}

QStringList AppFileDialogs::GetImageFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileNames(owner(), caption(), folder, imageFilter());
}

QStringList AppFileDialogs::GetOfdFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileNames(owner(), caption(), folder,
                                         ofdFilter() + QStringLiteral(";;")
                                             + QtHelper::fromString("PDF文件(*pdf)", -1));
}
