/*
 * Checks the tab that shows a document's text. It covers how FormTextView joins page texts into
 * one body, how it names the tab and the .txt file from the source path, and how it tracks whether
 * the editor differs from what was last saved. It also covers filling the tab from an
 * OfdTextExtract and saving through a file dialog. Each test builds a view with SetText or
 * SetTextExtract, then reads GetFileText, the editor, the names and IsModify, while ModalAnswers
 * answers the save dialog and records what it and any message box were given.
 */
#include "ofd/render/ofdtextextract.h"
#include "support/modalanswers.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"
#include "view/formtextview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the text the user sees. Its line ends are plain \n, while GetFileText keeps \r\n, so the
// tests compare the two separately.
QString editorText(FormTextView& view)
{
    return view.findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"))->toPlainText();
}

// Writes into the editor as a user's edit would, so IsModify can be checked against the text the
// view last counted as saved.
void setEditorText(FormTextView& view, const QString& text)
{
    view.findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"))->setPlainText(text);
}

// The extractor of a package of those pages, as an OCR result comes.
QSharedPointer<OfdTextExtract> extractorOf(const QString& name, const QStringList& pageInners)
{
    QSharedPointer<OfdTextExtract> extract(new OfdTextExtract);
    extract->SetFileName(name);
    // The fixture pages are packed into an in-memory zip and parsed. A parse failure gives a null
    // pointer, which the caller checks with isNull before using it.
    if (!extract->ParseOfd(ZipBuilder::ZipMap(TextPageFixture::Package(pageInners))))
        return QSharedPointer<OfdTextExtract>();
    return extract;
}

} // namespace

class TestFormTextView : public QObject
{
    Q_OBJECT

private slots:
    void pageTextsJoin_data();
    void pageTextsJoin();
    void namesComeFromTheSource();
    void blankTextIsNotModified();
    void extractorFillsTheTabAsPageTextsDo();
    void saveWritesUtf8AndMarksSaved();
    void cancelledSaveWritesNothing();
    void failedWriteIsReportedAndKeepsTheTabModified();
};

void TestFormTextView::pageTextsJoin_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("joined");
    // A \r\n\r\n separator goes before each page that follows the first text, empty pages
    // included, while empty pages before any text add nothing.
    QTest::newRow("two pages") << QStringList{"a", "b"} << "a\r\n\r\nb";
    QTest::newRow("leading empty pages leave no trace") << QStringList{"", "", "a"} << "a";
    // Traced: the two leading "" are dropped, then a, separator, the empty page, separator, b,
    // which gives four CRLF pairs in a row.
    QTest::newRow("an empty page after text adds a separator")
        << QStringList{"", "a", "", "b"} << "a\r\n\r\n\r\n\r\nb";
    QTest::newRow("trailing empty page") << QStringList{"a", ""} << "a\r\n\r\n";
    QTest::newRow("no pages") << QStringList{} << "";
}

void TestFormTextView::pageTextsJoin()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, joined);
    FormTextView view;
    view.SetText(QStringLiteral("/tmp/report.ofd"), pages);
    QCOMPARE(view.GetFileText(), joined);
    QString shown = joined;
    // The editor shows the same body with each \r\n as \n, so its expected text is derived from
    // the file text.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(editorText(view), shown);
}

void TestFormTextView::namesComeFromTheSource()
{
    FormTextView view;
    view.SetText(QStringLiteral("/some/folder/report.final.ofd"), {QStringLiteral("x")});
    // Only the last suffix is dropped from report.final.ofd, so the inner dot survives in both the
    // padded tab title and the .txt name.
    QCOMPARE(view.GetTabShowFileName(), QStringLiteral(" 文本: report.final "));
    QCOMPARE(view.GetTxtFileName(), QStringLiteral("report.final.txt"));
}

void TestFormTextView::blankTextIsNotModified()
{
    FormTextView view;
    // Pages of only spaces, tabs and newlines count as no text, so this tab starts unmodified,
    // unlike the never-saved tabs with real text below.
    view.SetText(QStringLiteral("/tmp/report.ofd"), {QStringLiteral("  "), QStringLiteral("\n \t")});
    QVERIFY(!view.IsModify());
    setEditorText(view, QStringLiteral("text"));
    QVERIFY(view.IsModify());
}

// An OCR result's tab takes its name and text from the extractor it holds:
// the same text a tab given those page texts shows.
void TestFormTextView::extractorFillsTheTabAsPageTextsDo()
{
    // Empty content at positions 0 and 2 and fixture text at 1 and 3, so both the leading and the
    // inner empty-page rules apply.
    const QSharedPointer<OfdTextExtract> extract = extractorOf(
        QStringLiteral("/scans/invoice.2024.ofd"),
        {QStringLiteral("<ofd:Content/>"), TextPageFixture::TwoLines(), QStringLiteral("<ofd:Content/>"),
         TextPageFixture::TwoLines(false)});
    QVERIFY(!extract.isNull());
    QList<QString> pages;
    const QSharedPointer<OfdTextExtractResult> text = extract->GetText();
    for (const QSharedPointer<OfdTextExtractPage>& page : text->pages)
        pages << page->text;
    QCOMPARE(pages.size(), 4);
    QVERIFY2(pages.at(1).contains(QStringLiteral("Hello World")), qPrintable(pages.at(1)));

    FormTextView byExtractor;
    byExtractor.SetTextExtract(extract);
    FormTextView byTexts;
    byTexts.SetText(QStringLiteral("/scans/invoice.2024.ofd"), pages);
    QCOMPARE(editorText(byExtractor), editorText(byTexts));
    QVERIFY(byExtractor.GetFileText().startsWith(pages.at(1)));
    QCOMPARE(byExtractor.GetFileText(), byTexts.GetFileText());
    QCOMPARE(byExtractor.GetTabShowFileName(), QStringLiteral(" 文本: invoice.2024 "));
    QCOMPARE(byExtractor.GetTxtFileName(), QStringLiteral("invoice.2024.txt"));
    // Never saved, as any text tab.
    QVERIFY(byExtractor.IsModify());
}

void TestFormTextView::saveWritesUtf8AndMarksSaved()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("报告.ofd"));
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    FormTextView view;
    view.SetText(source, {QStringLiteral("第一页 text"), QStringLiteral("第二页")});
    QVERIFY(view.IsModify());

    ModalAnswers answers(target);
    QVERIFY(view.SaveFile());
    QCOMPARE(answers.caption, QStringLiteral("保存文本文件"));
    // The proposed name sits beside the source: its base name, an underscore, fourteen digits and
    // .txt.
    const QRegularExpression proposed(QRegularExpression::escape(dir.filePath(QStringLiteral("报告")))
                                      + QStringLiteral("_\\d{14}\\.txt"));
    QVERIFY2(proposed.match(answers.proposed).hasMatch(), qPrintable(answers.proposed));
    QVERIFY(answers.messages.isEmpty());

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the editor's form of the text, with \n line ends and one blank line between
    // pages, encoded as UTF-8.
    QCOMPARE(file.readAll(), QStringLiteral("第一页 text\n\n第二页").toUtf8());
    QVERIFY(!view.IsModify());

    // Editing and restoring the text counts as saved again.
    setEditorText(view, QStringLiteral("changed"));
    QVERIFY(view.IsModify());
    setEditorText(view, QStringLiteral("第一页 text\n\n第二页"));
    QVERIFY(!view.IsModify());
}

void TestFormTextView::cancelledSaveWritesNothing()
{
    QTemporaryDir dir;
    FormTextView view;
    view.SetText(dir.filePath(QStringLiteral("a.ofd")), {QStringLiteral("text")});
    // Given no path, ModalAnswers answers the dialog as cancelled, so SaveFile returns false.
    ModalAnswers answers;
    QVERIFY(!view.SaveFile());
    // A name was still proposed, but no message box followed and nothing was written, so the
    // folder stays empty.
    QVERIFY(!answers.proposed.isEmpty());
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(view.IsModify());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestFormTextView::failedWriteIsReportedAndKeepsTheTabModified()
{
    QTemporaryDir dir;
    // A folder where the file should go: no file can be written there.
    const QString target = dir.filePath(QStringLiteral("taken.txt"));
    QVERIFY(QDir().mkdir(target));
    FormTextView view;
    view.SetText(dir.filePath(QStringLiteral("a.ofd")), {QStringLiteral("text")});
    ModalAnswers answers(target);
    QVERIFY(!view.SaveFile());
    // The box names the cause.
    QCOMPARE(answers.messages, QStringList{QStringLiteral("错误:保存到文件失败!\n同名的文件夹已存在。")});
    // A failed write leaves the tab modified, and the folder in the way is left as it was.
    QVERIFY(view.IsModify());
    QVERIFY(QFileInfo(target).isDir());
}

QTEST_MAIN(TestFormTextView)
#include "tst_formtextview.moc"
