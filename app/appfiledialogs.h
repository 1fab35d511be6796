#ifndef APPFILEDIALOGS_H
#define APPFILEDIALOGS_H

#include <QString>
#include <QStringList>

// The shell's open-file dialogs: modal, without a parent, captioned
// "文件对话框！", starting in folder; empty results when the user cancels.
class AppFileDialogs
{
public:
    static QString GetSingleOfdFileNameFromDlg(QString folder);
    static QString GetPdfFileNameFromDlg(QString folder);
    static QStringList GetImageFileNameFromDlg(QString folder);
    // OFD files, or PDF files through the second filter.
    static QStringList GetOfdFileNameFromDlg(QString folder);
};

#endif // APPFILEDIALOGS_H
