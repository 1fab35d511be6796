#include "app/appfiledialogs.h"

#include "common/qthelper.h"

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

} // namespace

QString AppFileDialogs::GetSingleOfdFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileName(nullptr, caption(), folder, ofdFilter());
}

QString AppFileDialogs::GetPdfFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileName(nullptr, caption(), folder, pdfFilter());
}

QStringList AppFileDialogs::GetImageFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileNames(nullptr, caption(), folder, imageFilter());
}

QStringList AppFileDialogs::GetOfdFileNameFromDlg(QString folder)
{
    return QFileDialog::getOpenFileNames(nullptr, caption(), folder,
                                         ofdFilter() + QStringLiteral(";;")
                                             + QtHelper::fromString("PDF文件(*pdf)", -1));
}
