// tavro-bench-commands [--shots DIR] FILE.ofd...
// Opens each package as a document tab does (offscreen unless a platform is
// set, the reading view 1280 x 800 pixels, one page a row) and times two
// reading-view commands: text extraction ("提取文本", the text of every page,
// building the pages nothing has shown yet) and verification ("验章", the
// check of every signature and the text of the result box). One line per
// file:
//   <file> TAB <pages> TAB <extract ms> TAB <characters> TAB <verify ms> TAB <box lines> TAB <peak RSS KB>
// then
//   files F, median extract ms E, median verify ms V, peak RSS KB R
// A package that does not open shows pages -1. --shots DIR saves the
// verification box as DIR/<file base>-verify.png. Exit 0 when it ran; 2 for
// a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "common/appparam.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/readingview.h"
#include "view/formpagemanage.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextStream>

namespace {

const QSize ViewSize(1280, 800);

struct Totals
{
    int files = 0;
    QList<double> extractMs;
    QList<double> verifyMs;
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
        out << file << "\t-1\t-\t-\t-\t-\t" << PeakRssKb() << '\n';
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
    ViewMessage::SetHook(ViewMessage::Hook());

    totals.extractMs.append(extractMs);
    totals.verifyMs.append(verifyMs);
    out << file << '\t' << document->GetPageCount() << '\t' << Ms(extractMs) << '\t' << characters << '\t'
        << Ms(verifyMs) << '\t' << box.count(QLatin1Char('\n')) + 1 << '\t' << PeakRssKb() << '\n';
    out.flush();
    if (!shotDir.isEmpty())
        SaveBox(box, QDir(shotDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral("-verify.png")));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FontMapping::Install();
    QApplication app(argc, argv);
    AppParam::Init();
    qInstallMessageHandler(QuietDebug);

    QTextStream out(stdout);
    QStringList files = app.arguments().mid(1);
    QString shotDir;
    if (files.size() >= 2 && files.first() == QLatin1String("--shots")) {
        shotDir = files.at(1);
        files = files.mid(2);
    }
    if (files.isEmpty() || files.first().startsWith(QLatin1String("--"))) {
        QTextStream(stderr) << "usage: tavro-bench-commands [--shots DIR] FILE.ofd...\n";
        return 2;
    }
    if (!shotDir.isEmpty() && !QDir().mkpath(shotDir)) {
        QTextStream(stderr) << "cannot create " << shotDir << '\n';
        return 2;
    }
    Totals totals;
    for (const QString& file : qAsConst(files))
        RunFile(out, file, shotDir, totals);
    out << "files " << totals.files << ", median extract ms " << Ms(Median(totals.extractMs))
        << ", median verify ms " << Ms(Median(totals.verifyMs)) << ", peak RSS KB " << PeakRssKb() << '\n';
    return 0;
}
