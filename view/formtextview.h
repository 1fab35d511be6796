#ifndef FORMTEXTVIEW_H
#define FORMTEXTVIEW_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class OfdTextExtract;

namespace Ui {
class FormTextView;
}

// A main-window tab with the plain text of an OFD document in an editor,
// saved as a UTF-8 ".txt" file. The main window fills it with SetText from
// an open document's pages (text extraction) or with SetTextExtract from the
// extractor of a package it holds no tab of (an OCR result).
class FormTextView : public QWidget
{
    Q_OBJECT
public:
    explicit FormTextView(QWidget* parent = nullptr);
    ~FormTextView() override;

    // fileName is the source document's path; shows the joined page texts.
    void SetText(const QString& fileName, const QList<QString>& pageTexts);
    // Keeps the extractor, which names the source, and shows the joined
    // text of its pages.
    void SetTextExtract(QSharedPointer<OfdTextExtract> extract);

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
    QSharedPointer<OfdTextExtract> textExtract;
    QString fileName;
    QList<QString> pageTexts;
    QString savedText;
};

#endif // FORMTEXTVIEW_H
