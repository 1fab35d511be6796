/*
 * Keeps the source path and the page texts, shows the texts joined in the editor, and writes the
 * editor's text to a file the user picks. savedText holds what was last written, and IsModify
 * compares the editor against it. SetText drops any held extractor, so only SetTextExtract leaves
 * one held, by setting it after SetText.
 */
#include "view/formtextview.h"
#include "common/logcategories.h"
#include "ui_formtextview.h"

#include "common/plaintext.h"
#include "common/qthelper.h"
#include "ofd/render/ofdtextextract.h"

#include <QDateTime>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

FormTextView::FormTextView(QWidget* parent) : QWidget(parent), ui(new Ui::FormTextView)
{
    ui->setupUi(this);
}

FormTextView::~FormTextView()
{
    delete ui;
}

void FormTextView::SetText(const QString& name, const QList<QString>& texts)
{
    // Cleared so that a tab refilled by SetText holds no extractor from an earlier SetTextExtract.
    textExtract.clear();
    fileName = name;
    pageTexts = texts;
    ui->plainTextEdit->setPlainText(GetFileText());
}

void FormTextView::SetTextExtract(QSharedPointer<OfdTextExtract> extract)
{
    // Taken once: the extractor lays every page out again on each call.
    QList<QString> texts;
    // A null extractor gives an empty name and no pages, which clears the editor.
    if (!extract.isNull()) {
        const QSharedPointer<OfdTextExtractResult> text = extract->GetText();
        for (const QSharedPointer<OfdTextExtractPage>& page : qAsConst(text->pages))
            texts << page->text;
    }
    SetText(extract.isNull() ? QString() : extract->GetFileName(), texts);
    // Set after SetText, because SetText clears it.
    textExtract = extract;
}

QString FormTextView::GetFileText() const
{
    QString result;
    // Empty pages inside the list still add separators: pages "a", "" and "b" give
    // "a\r\n\r\n\r\n\r\nb".
    for (const QString& text : pageTexts) {
        if (result.isEmpty())
            result = text;
        else
            result += QStringLiteral("\r\n\r\n") + text;
    }
    return result;
}

QString FormTextView::GetTabShowFileName() const
{
    return QStringLiteral(" 文本: ") + QFileInfo(fileName).completeBaseName() + QStringLiteral(" ");
}

QString FormTextView::GetTxtFileName() const
{
    return QFileInfo(fileName).completeBaseName() + QStringLiteral(".txt");
}

bool FormTextView::IsModify() const
{
    const QString text = ui->plainTextEdit->toPlainText();
    // After a save, any difference counts, even whitespace: saved "abc" against "abc " is
    // modified. Saving an empty editor leaves savedText empty, so the blank rule applies again.
    if (!savedText.isEmpty())
        return text != savedText;
    return !text.trimmed().isEmpty();
}

QString FormTextView::GetSaveFileName()
{
    const QFileInfo source(fileName);
    // Proposes the source's folder and base name, with "_", the 14-digit current time and ".txt",
    // so "a" gives a name like "a_" plus digits plus ".txt".
    const QString proposed = source.absolutePath() + QStringLiteral("/") + source.completeBaseName()
        + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMddhhmmss"))
        + QStringLiteral(".txt");
    return QFileDialog::getSaveFileName(this, QStringLiteral("保存文本文件"), proposed,
                                        QStringLiteral("txt(*.txt)"));
}

bool FormTextView::SaveFile()
{
    // The dialogs turn the event loop; the tab may be closed meanwhile.
    QPointer<FormTextView> self(this);
    const QString path = GetSaveFileName();
    // self is checked after the dialog returns, and an empty path means the user cancelled.
    if (!self || path.isEmpty())
        return false;
    const QString text = ui->plainTextEdit->toPlainText();
    QString reason;
    if (!QtHelper::FileWriteText(path, text, &reason)) {
        // FileWriteText's reason is logged and shown after the fixed message.
        qCDebug(lcView) << "text tab: write failed" << path << reason;
        PlainText::Ask(this, QMessageBox::Information, QStringLiteral("错误"), QStringLiteral("保存到文件失败!\n") + reason);
        return false;
    }
    // Recorded only after a successful write, because IsModify compares against it.
    savedText = text;
    return true;
}
