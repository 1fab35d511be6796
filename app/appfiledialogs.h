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
    // The dialogs of several files hand back every name typed into them,
    // also one their filter does not list.
    // OFD files, or PDF files through the second filter.
    static QStringList GetOfdFileNameFromDlg(QString folder);
    // The documents to open: OFD and PDF files together, or either kind.
    static QStringList GetDocumentFileNamesFromDlg(QString folder);
};

#endif // APPFILEDIALOGS_H
