// tavro-bench-commands [--shots DIR] [--make-pages N] FILE.ofd...
// Opens each package as a document tab does (offscreen unless a platform is
// set, the reading view 1280 x 800 pixels, one page a row) and times three
// reading-view commands: text extraction ("提取文本", the text of every page,
// building the pages nothing has shown yet), verification ("验章", the
// check of every signature and the text of the result box) and conversion
// to PDF ("转为PDF" once its save dialog is answered: every page drawn and
// written into a PDF in a temporary folder). One line per file:
//   <file> TAB <pages> TAB <extract ms> TAB <characters> TAB <verify ms> TAB <box lines> TAB <pdf ms> TAB <pdf KB> TAB <peak RSS KB>
// then
//   files F, median extract ms E, median verify ms V, median pdf ms P, peak RSS KB R
// A package that does not open shows pages -1; a failed PDF shows pdf KB -1.
// --make-pages N first writes an N-page document (40 lines of text, a ruled
// table, a picture and a template per page) and times it too. --shots DIR
// saves the verification box as DIR/<file base>-verify.png. Exit 0 when it
// ran; 2 for a usage error.

#include "bench/benchapp.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/largedocument.h"
#include "support/readingview.h"
#include "view/formpagemanage.h"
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
};

// The box as the command shows it, drawn into a file.
void SaveBox(const QString& text, const QString& path)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("验证结果"), text, QMessageBox::Ok);
    box.show();
    QCoreApplication::processEvents();
    if (!box.grab().save(path))
        QTextStream(stderr) << "cannot write " << path << '\n';
}

void RunFile(QTextStream& out, const QString& file, const QString& shotDir, Totals& totals)
{
    ++totals.files;
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(file))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document->GetPageCount() <= 0) {
        out << file << "\t-1\t-\t-\t-\t-\t-\t-\t" << PeakRssKb() << '\n';
        out.flush();
        return;
    }
    ReadingView tab({ReadingView::AllPages(document)}, ViewSize);

    QElapsedTimer timer;
    timer.start();
    const QList<QString> texts = tab.container->GetAllPageText();
    const double extractMs = timer.nsecsElapsed() / 1e6;
    int characters = 0;
    for (const QString& text : texts)
        characters += text.size();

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
    ViewMessage::SetHook(ViewMessage::Hook());
    if (!written)
        QTextStream(stderr) << file << ": " << box << '\n';

    totals.extractMs.append(extractMs);
    totals.verifyMs.append(verifyMs);
    totals.pdfMs.append(pdfMs);
    out << file << '\t' << document->GetPageCount() << '\t' << Ms(extractMs) << '\t' << characters << '\t'
        << Ms(verifyMs) << '\t' << verifyBox.count(QLatin1Char('\n')) + 1 << '\t' << Ms(pdfMs) << '\t'
        << (written ? QFileInfo(pdf).size() / 1024 : -1) << '\t' << PeakRssKb() << '\n';
    out.flush();
    if (!shotDir.isEmpty())
        SaveBox(verifyBox, QDir(shotDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral("-verify.png")));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);

    QTextStream out(stdout);
    const QStringList args = app.arguments();
    QStringList files;
    QString shotDir;
    int makePages = 0;
    bool usage = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--shots") && i + 1 < args.size()) {
            shotDir = args.at(++i);
        } else if (args.at(i) == QLatin1String("--make-pages") && i + 1 < args.size()) {
            makePages = args.at(++i).toInt();
            usage = usage || makePages < 1;
        } else if (args.at(i).startsWith(QLatin1String("--"))) {
            usage = true;
        } else {
            files.append(args.at(i));
        }
    }
    if (usage || (files.isEmpty() && makePages == 0)) {
        QTextStream(stderr) << "usage: tavro-bench-commands [--shots DIR] [--make-pages N] FILE.ofd...\n";
        return 2;
    }
    QTemporaryDir made;
    if (makePages > 0) {
        const QString path = made.filePath(QStringLiteral("long-%1.ofd").arg(makePages));
        if (!QtHelper::FileWriteAllByte(path, LargeDocument::Make(makePages))) {
            QTextStream(stderr) << "cannot write " << path << '\n';
            return 2;
        }
        files.prepend(path);
    }
    if (!shotDir.isEmpty() && !QDir().mkpath(shotDir)) {
        QTextStream(stderr) << "cannot create " << shotDir << '\n';
        return 2;
    }
    Totals totals;
    for (const QString& file : qAsConst(files))
        RunFile(out, file, shotDir, totals);
    out << "files " << totals.files << ", median extract ms " << Ms(Median(totals.extractMs))
        << ", median verify ms " << Ms(Median(totals.verifyMs)) << ", median pdf ms " << Ms(Median(totals.pdfMs))
        << ", peak RSS KB " << PeakRssKb() << '\n';
    return 0;
}
