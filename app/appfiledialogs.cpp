#include "app/appfiledialogs.h"

#include "common/qthelper.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

namespace {

QString caption()
{
    return QtHelper::fromString("文件对话框！", -1);
}

// Patterns are separated by spaces inside one filter, as the dialog expects.
QString ofdFilter()
{
    return QtHelper::fromString("OFD文件(*.ofd)", -1);
}

QString pdfFilter()
{
    return QtHelper::fromString("PDF文件(*.pdf)", -1);
}

// Both kinds a document may be, offered first: one of each can then be
// picked with the mouse.
QString documentFilter()
{
    return QtHelper::fromString("OFD和PDF文件(*.ofd *.pdf)", -1);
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

// The names in the dialog's name field, as the dialog reads them: several
// each in double quotes, else the whole text as one. None from a dialog of
// the desktop's own, which hands back all it was given.
QStringList typedNames(const QFileDialog& dialog)
{
    const QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = edit != nullptr ? edit->text() : QString();
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        const QStringList tokens = text.split(QLatin1Char('"'));
        for (int i = 1; i < tokens.size(); i += 2)
            names << tokens.at(i);
    } else {
        names << text;
    }
    names.removeAll(QString());
    return names;
}

// The file a name in the field stands for. The dialog writes the names of
// the files its list selects into the field (when the field is not being
// typed in): such a name is that selected file, wherever it is; any other
// is a path in the dialog's folder.
QString typedFile(const QString& name, const QDir& folder, const QStringList& selected)
{
    for (const QString& file : selected) {
        if (QFileInfo(file).fileName() == name)
            return file;
    }
    QString path = name;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(folder.absoluteFilePath(path));
}

// Several files, each that was chosen. The dialog hands back only the files
// its list selects once the names typed match some in it: a name its filter
// hides from the list is left out, unsaid. Every typed name is taken, in the
// order typed, then what was selected besides.
QStringList chooseFiles(const QString& folder, const QStringList& filters)
{
    // The window it stands over may go while it is up, and the dialog with it.
    QPointer<QFileDialog> dialog(new QFileDialog(owner(), caption(), folder));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(filters);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog.isNull())
        return QStringList();
    dialog->deleteLater();
    if (!accepted)
        return QStringList();
    QStringList selected;
    for (const QString& file : dialog->selectedFiles()) {
        if (!file.isEmpty())
            selected << QDir::cleanPath(file);
    }
    QStringList files;
    for (const QString& name : typedNames(*dialog)) {
        const QString file = typedFile(name, dialog->directory(), selected);
        if (!files.contains(file))
            files << file;
    }
    for (const QString& file : qAsConst(selected)) {
        if (!files.contains(file))
            files << file;
    }
    return files;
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
    return chooseFiles(folder, {imageFilter()});
}

QStringList AppFileDialogs::GetOfdFileNameFromDlg(QString folder)
{
    return chooseFiles(folder, {ofdFilter(), pdfFilter()});
}

QStringList AppFileDialogs::GetDocumentFileNamesFromDlg(QString folder)
{
    return chooseFiles(folder, {documentFilter(), ofdFilter(), pdfFilter()});
}
