// tavro-bench-print [--runs N] [--pages N] [--shot DIR] [--pdf OUT.pdf] [FILE.ofd]
// Times the print dialog on a document opened in the reading view (FILE, or
// a text document of N A4 pages, default 50):
//   dialog open        construction and Init: the preview, the first four
//                      pages built (the reading view's scenes are fresh, so
//                      their building is counted)
//   print to PDF       every page printed into a PDF file, per page
// One line each: <name> TAB median TAB min TAB max (milliseconds) over --runs
// N runs (default 5), then the PDF's size; --pdf keeps the PDF there, once it
// is whole (one cut short is never left there). With --shot DIR it also writes
// DIR/print-dialog.png (the dialog as it opens) and
// DIR/print-dialog-selected.png (page 3 selected, page numbers on, range
// chosen, scrolled down), grabbed from the shown dialog; missing folders are
// made. Exit 0 when it ran; 1 when the document did not open or a file was
// not written; 2 for a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/longtextdocument.h"
#include "support/readingview.h"
#include "view/formofdpage.h"
#include "view/formofdprint.h"
#include "view/viewmessage.h"
#include "view/formpagemanage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

void report(const QString& name, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << name << '\t' << Ms(Median(ms)) << '\t' << Ms(ms.first()) << '\t' << Ms(ms.last()) << '\n';
}

QSharedPointer<OfdFileManageBase> open(const QByteArray& package, const QString& name)
{
    QSharedPointer<OfdFileReader> reader(new OfdFileReader);
    if (!reader->Open(package))
        return QSharedPointer<OfdFileManageBase>();
    reader->SetFileName(name);
    QSharedPointer<OfdFileManage> document(new OfdFileManage);
    document->SetCurrentPtr(document);
    document->SetFileReader(reader);
    if (!document->ParseFile())
        return QSharedPointer<OfdFileManageBase>();
    return document;
}

// A fresh reading view each time, so no scene is built before the dialog.
std::unique_ptr<ReadingView> show(const QSharedPointer<OfdFileManageBase>& document)
{
    return std::unique_ptr<ReadingView>(new ReadingView({ReadingView::AllPages(document)}, QSize(1280, 800)));
}

bool shots(const QSharedPointer<OfdFileManageBase>& document, const QString& dir)
{
    std::unique_ptr<ReadingView> view = show(document);
    QList<QSharedPointer<OfdPageScene> > scenes = view->container->GetPageSceneGroup();
    FormOfdPrint dialog;
    dialog.SetOfdView(scenes);
    dialog.Init();
    dialog.show();
    QTest::qWait(300);
    bool ok = SaveOutputImage(dialog.grab().toImage(), dir + QStringLiteral("/print-dialog.png"));

    const int count = dialog.GetPreviewCount();
    if (FormOfdPage* third = dialog.ShowPreviewPage(2))
        QTest::mouseClick(third->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxPrintPageNum"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxPrintByPageIndex"))->setChecked(true);
    dialog.findChild<QRadioButton*>(QStringLiteral("radioButtonRangeSet"))->setChecked(true);
    dialog.findChild<QComboBox*>(QStringLiteral("comboBoxPageEnd"))->setCurrentIndex(qMin(4, count - 1));
    QScrollBar* bar = dialog.findChild<QScrollArea*>(QStringLiteral("scrollArea"))->verticalScrollBar();
    bar->setValue(count >= 3 ? dialog.GetPreviewRect(2).y() - 40 : 0);
    QTest::qWait(300);
    ok = SaveOutputImage(dialog.grab().toImage(), dir + QStringLiteral("/print-dialog-selected.png")) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    int pageCount = 50;
    QString shotDir;
    QString keep;
    ToolArgs args("usage: tavro-bench-print [--runs N] [--pages N] [--shot DIR] [--pdf OUT.pdf] [FILE.ofd]\n"
                  "Times the print dialog and printing into a PDF, on FILE or a text document.\n"
                  "  --runs N       runs (default 5)\n"
                  "  --pages N      pages of the text document without FILE (default 50)\n"
                  "  --shot DIR     grab the dialog as it opens and with a page selected\n"
                  "  --pdf OUT.pdf  keep the printed PDF there (only a whole one)\n");
    args.Count("--runs", 1, 1000000, &runs);
    args.Count("--pages", 1, 100000, &pageCount);
    args.Text("--shot", &shotDir);
    args.Text("--pdf", &keep);
    const int parsed = args.Parse(argc, argv, 0, 1);
    if (parsed >= 0)
        return parsed;
    const QString file = args.Operands().value(0);

    qInstallMessageHandler(QuietDebug);
    FontMapping::Install();
    QApplication app(argc, argv);
    if (!MakeOutputFolder(shotDir) || (!keep.isEmpty() && (!MakeFolderOf(keep) || !OutputMayBeWritten(keep))))
        return 1;
    // What the dialog says goes to standard error and ends the run: no tool
    // waits on a message box.
    QString said;
    ViewMessage::SetHook([&said](const QString& title, const QString& text, bool) {
        if (said.isEmpty())
            said = title + QStringLiteral(": ") + text;
        return false;
    });

    QByteArray package;
    if (file.isEmpty()) {
        package = LongTextDocument::Package(pageCount);
    } else {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            package = in.readAll();
    }
    const QSharedPointer<OfdFileManageBase> document = open(package, file.isEmpty() ? QStringLiteral("long.ofd") : file);
    if (document.isNull() || document->GetPageCount() == 0) {
        QTextStream(stderr) << (file.isEmpty() ? QStringLiteral("the text document") : file)
                            << ": does not open or has no pages\n";
        return 1;
    }

    QList<double> openMs;
    QList<double> printMs;
    // Printed where nothing is kept: a PDF cut short (no room, the file
    // size limit) goes with the folder, and --pdf gets only a whole one.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const QString shown = keep.isEmpty() ? pdf : keep;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<ReadingView> view = show(document);
        QList<QSharedPointer<OfdPageScene> > scenes = view->container->GetPageSceneGroup();
        QElapsedTimer clock;
        clock.start();
        FormOfdPrint dialog;
        dialog.SetOfdView(scenes);
        dialog.Init();
        openMs << clock.nsecsElapsed() / 1e6;
        dialog.SetOutputFileName(pdf);
        clock.restart();
        dialog.PrintOfd();
        printMs << clock.nsecsElapsed() / 1e6 / scenes.size();
        if (!said.isEmpty()) {
            QTextStream(stderr) << "cannot print into " << shown << ": " << said << '\n';
            return 1;
        }
    }
    QTextStream(stdout) << "pages\t" << document->GetPageCount() << '\n';
    report(QStringLiteral("dialog open"), openMs);
    report(QStringLiteral("print to PDF per page"), printMs);
    QTextStream(stdout) << "PDF bytes\t" << QFileInfo(pdf).size() << '\n';
    // The printer says nothing of a write that failed (no room, the file
    // size limit): a PDF cut short lacks its end mark.
    QFile printed(pdf);
    if (!printed.open(QIODevice::ReadOnly) || printed.size() < 8 || !printed.seek(printed.size() - 8)
        || !printed.read(8).contains("%%EOF")) {
        QTextStream(stderr) << "cannot write " << shown << ": missing or cut short\n";
        return 1;
    }
    if (!keep.isEmpty()) {
        // The file just read: it reads again from its start.
        printed.seek(0);
        if (!WriteOutputFile(keep, printed.readAll()))
            return 1;
    }
    if (!shotDir.isEmpty() && !shots(document, shotDir)) {
        QTextStream(stderr) << "the dialog pictures were not written\n";
        return 1;
    }
    return 0;
}
