#ifndef FORMTEXTVIEW_H
#define FORMTEXTVIEW_H

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class FormTextView;
}

// A main-window tab with the plain text of an OFD document (extracted text or
// an OCR result) in an editor, saved as a UTF-8 ".txt" file. The main window
// fills it with SetText; for an OCR result it passes the extractor's file
// name and page texts.
class FormTextView : public QWidget
{
    Q_OBJECT
public:
    explicit FormTextView(QWidget* parent = nullptr);
    ~FormTextView() override;

    // fileName is the source document's path; shows the joined page texts.
    void SetText(const QString& fileName, const QList<QString>& pageTexts);

    // " 文本: " + the source's complete base name + " ".
    QString GetTabShowFileName() const;
    // The source's complete base name + ".txt".
    QString GetTxtFileName() const;
    // Unsaved text in the editor; a tab never saved counts only when its
    // text is not blank.
    bool IsModify() const;
    // Asks for a path on every save and writes the editor's text as UTF-8.
    // False when cancelled or when the write failed: the user has been told,
    // the file is untouched and the tab stays modified.
    bool SaveFile();

    // The page texts joined by "\r\n\r\n"; leading empty pages leave no trace.
    QString GetFileText() const;

private:
    QString GetSaveFileName();

    Ui::FormTextView* ui;
    QString fileName;
    QList<QString> pageTexts;
    QString savedText;
};

#endif // FORMTEXTVIEW_H
