// tavro-bench-commands [--shots DIR] [--text DIR] [--find TEXT]... [--make-pages N] FILE.ofd...
// Opens each package as a document tab does (offscreen unless a platform is
// set, the reading view 1280 x 800 pixels, one page a row) and times four
// reading-view commands: text extraction ("提取文本", the text of every page,
// building the pages nothing has shown yet), verification ("验章", the
// check of every signature and the text of the result box), conversion
// to PDF ("转为PDF" once its save dialog is answered: every page drawn and
// written into a PDF in a temporary folder) and a search from the search
// field for a word that is nowhere (every page read for it, the "未找到"
// box noted). One line per file:
//   <file> TAB <pages> TAB <extract ms> TAB <characters> TAB <verify ms> TAB <box lines> TAB <pdf ms> TAB <pdf KB> TAB <search ms> TAB <peak RSS KB>
// then
//   files F, median extract ms E, median verify ms V, median pdf ms P, median search ms S, peak RSS KB R
// A package that does not open shows pages -1; a failed PDF shows pdf KB -1.
// --make-pages N first writes an N-page document (40 lines of text, a ruled
// table, a picture and a template per page) and times it too. --shots DIR
// saves the verification box as DIR/<file base>-verify.png (DIR made when
// missing). --text DIR writes each document's text as the text tab of
// "提取文本" holds it (the pages' texts joined by an empty line) to
// DIR/<name>.txt in UTF-8, <name> being the file's path below the folder
// all inputs share, without its suffix and with "_" for "/" (made unique
// when two still meet), DIR made when missing. --find TEXT (again for more
// words) searches each document for the word from the search field, as a
// user does from the first page, after the timed commands, one line each:
//   <file> TAB find TAB <word> TAB <hits> TAB <page of the first hit, 0 if none>
// the hits counted on every page. Exit 0 when every file opened and converted and every file was
// written; 1 when one was not (named on stderr); 2 for a usage error.

#include "bench/benchapp.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/largedocument.h"
#include "support/readingview.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/formtextview.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QSize ViewSize(1280, 800);

struct Totals
{
    int files = 0;
    QList<double> extractMs;
    QList<double> verifyMs;
    QList<double> pdfMs;
    QList<double> searchMs;
};

// The box as the command shows it, drawn into a file; false (the reason on
// stderr) when the file was not written.
bool SaveBox(const QString& text, const QString& path)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("验证结果"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.show();
    QCoreApplication::processEvents();
    return SaveOutputImage(box.grab().toImage(), path);
}

// False when the file did not open, its conversion failed or its box or
// its text was not written; textFile: where its text goes, empty for
// nowhere.
bool RunFile(QTextStream& out, const QString& file, const QString& shotDir, const QString& textFile,
             const QStringList& finds, Totals& totals)
{
    ++totals.files;
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(file))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document->GetPageCount() <= 0) {
        QTextStream(stderr) << file << ": does not open or has no pages\n";
        out << file << "\t-1\t-\t-\t-\t-\t-\t-\t-\t" << PeakRssKb() << '\n';
        out.flush();
        return false;
    }
    ReadingView tab({ReadingView::AllPages(document)}, ViewSize);

    QElapsedTimer timer;
    timer.start();
    const QList<QString> texts = tab.container->GetAllPageText();
    const double extractMs = timer.nsecsElapsed() / 1e6;
    int characters = 0;
    for (const QString& text : texts)
        characters += text.size();
    bool textWritten = true;
    if (!textFile.isEmpty()) {
        FormTextView textTab;
        textTab.SetText(file, texts);
        textWritten = WriteOutputFile(textFile, textTab.GetFileText().toUtf8());
    }

    QString box;
    ViewMessage::SetHook([&box](const QString&, const QString& text, bool) {
        box = text;
        return false;
    });
    timer.restart();
    tab.Act(ActionType_VerifySign);
    const double verifyMs = timer.nsecsElapsed() / 1e6;
    const QString verifyBox = box;

    // A failure's box is noted, not shown: nobody is there to close it.
    QTemporaryDir pdfDir;
    const QString pdf = pdfDir.filePath(QStringLiteral("out.pdf"));
    box.clear();
    timer.restart();
    const bool written = tab.container->SaveToPdf(pdf);
    const double pdfMs = timer.nsecsElapsed() / 1e6;
    if (!written)
        QTextStream(stderr) << file << ": " << box << '\n';

    auto search = QSharedPointer<MainToolbarAction>::create(ActionType_SearchText);
    search->text = QStringLiteral("不在此文件中-tavro");
    timer.restart();
    tab.container->DealAction(search);
    const double searchMs = timer.nsecsElapsed() / 1e6;
    QStringList found;
    for (const QString& word : finds) {
        // Each word afresh, as typed into the field with the first page in
        // view.
        tab.container->ClearSearch();
        tab.container->MoveToPage(0, true);
        auto find = QSharedPointer<MainToolbarAction>::create(ActionType_SearchText);
        find->text = word;
        tab.container->DealAction(find);
        const int first = tab.container->GetSearchHitPage();
        int hits = 0;
        for (int i = 0; i < tab.container->GetPageCount(); ++i)
            hits += tab.container->GetOfdPageByIndex(i)->FindText(word).size();
        found << QStringLiteral("%1\tfind\t%2\t%3\t%4").arg(file, word).arg(hits).arg(first >= 0 ? first + 1 : 0);
    }
    ViewMessage::SetHook(ViewMessage::Hook());

    totals.extractMs.append(extractMs);
    totals.verifyMs.append(verifyMs);
    totals.pdfMs.append(pdfMs);
    totals.searchMs.append(searchMs);
    out << file << '\t' << document->GetPageCount() << '\t' << Ms(extractMs) << '\t' << characters << '\t'
        << Ms(verifyMs) << '\t' << verifyBox.count(QLatin1Char('\n')) + 1 << '\t' << Ms(pdfMs) << '\t'
        << (written ? QFileInfo(pdf).size() / 1024 : -1) << '\t' << Ms(searchMs) << '\t' << PeakRssKb() << '\n';
    for (const QString& line : qAsConst(found))
        out << line << '\n';
    out.flush();
    if (!shotDir.isEmpty()
        && !SaveBox(verifyBox, QDir(shotDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral("-verify.png"))))
        return false;
    return written && textWritten;
}

} // namespace

int main(int argc, char** argv)
{
    QString shotDir;
    QString textDir;
    int makePages = 0;
    QStringList finds;
    ToolArgs args("usage: tavro-bench-commands [--shots DIR] [--text DIR] [--find TEXT]... [--make-pages N] FILE.ofd...\n"
                  "Times text extraction, verification, conversion to PDF and a search in the reading view.\n"
                  "  --shots DIR       save each file's verification box as a picture\n"
                  "  --text DIR        write each file's extracted text to DIR/<name>.txt\n"
                  "  --find TEXT       search each file for TEXT as the search field does (repeatable):\n"
                  "                    <file> TAB find TAB <TEXT> TAB <hits> TAB <page of the first hit, 0 if none>\n"
                  "  --make-pages N    first write an N-page document and time it too\n");
    args.Text("--shots", &shotDir);
    args.Text("--text", &textDir);
    args.Texts("--find", &finds);
    args.Count("--make-pages", 1, 100000, &makePages);
    const int parsed = args.Parse(argc, argv, 0, -1);
    if (parsed >= 0)
        return parsed;
    QStringList files = args.Operands();
    if (files.isEmpty() && makePages == 0)
        return args.UsageError(QStringLiteral("no file given"));

    BenchApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir made;
    if (makePages > 0) {
        const QString path = made.filePath(QStringLiteral("long-%1.ofd").arg(makePages));
        if (!WriteOutputFile(path, LargeDocument::Make(makePages)))
            return 1;
        files.prepend(path);
    }
    if (!MakeOutputFolder(shotDir) || !MakeOutputFolder(textDir))
        return 1;
    const QHash<QString, QString> textNames = OutputNames(files);
    Totals totals;
    bool allOk = true;
    for (const QString& file : qAsConst(files)) {
        const QString textFile =
            textDir.isEmpty() ? QString() : QDir(textDir).filePath(textNames.value(file) + QStringLiteral(".txt"));
        allOk = RunFile(out, file, shotDir, textFile, finds, totals) && allOk;
    }
    out << "files " << totals.files << ", median extract ms " << Ms(Median(totals.extractMs))
        << ", median verify ms " << Ms(Median(totals.verifyMs)) << ", median pdf ms " << Ms(Median(totals.pdfMs))
        << ", median search ms " << Ms(Median(totals.searchMs)) << ", peak RSS KB " << PeakRssKb() << '\n';
    return allOk ? 0 : 1;
}
