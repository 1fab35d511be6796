// tavro-bench-toolbars [--runs N] [--pages N] [--shot DIR]
// Times what the document tab's toolbar and the text tab do on every
// command or open:
//   home toolbar build   constructor, InitView and the first UpdateShow
//   home UpdateShow      the refresh after every command (per call)
//   text tab fill        SetText with N pages of 3000 characters (default 500)
//   text tab IsModify    the close prompt's test on that text
//   text tab write       the UTF-8 write through the atomic file writer
// One line each: <name> TAB median TAB min TAB max (milliseconds), over
// --runs N runs (default 20). With --shot DIR it also writes
// DIR/home-toolbar.png (the Home page under its tab, with a panel header)
// and DIR/text-tab.png, grabbed from the widgets once they are shown (DIR
// made when missing). Exit 0 when it ran; 1 when a file was not written;
// 2 for a usage error.

#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "view/formheader.h"
#include "view/formtextview.h"
#include "view/ofdviewmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

void report(const QString& name, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << name << '\t' << QString::number(Median(ms), 'f', 3) << '\t'
                        << QString::number(ms.first(), 'f', 3) << '\t'
                        << QString::number(ms.last(), 'f', 3) << '\n';
}

QList<double> timeRuns(int runs, const std::function<void()>& work)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms << clock.nsecsElapsed() / 1e6;
    }
    return ms;
}

QList<QString> pageTexts(int pages)
{
    const QString line = QStringLiteral("电子文件版式文档 OFD text extraction line 0123456789\n");
    QString page;
    while (page.size() < 3000)
        page += line;
    page.truncate(3000);
    QList<QString> texts;
    for (int i = 0; i < pages; ++i)
        texts << page;
    return texts;
}

bool shots(const QString& dir)
{
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QTabWidget* tabs = new QTabWidget(&window);
    tabs->setFixedHeight(110);
    tabs->setStyleSheet(QStringLiteral(
        "QTabWidget::pane{background:white;border:none;}"
        "QTabBar::tab{height:30px;background:white;font:75 13pt \"微软雅黑\";border:none;}"
        "QTabBar::tab:selected{color:rgb(239,111,12);font:87 13pt \"微软雅黑\";"
        "border-bottom:3px solid rgb(239,111,12);}"));
    auto status = QSharedPointer<OfdViewStatus>::create();
    OfdViewMain* home = new OfdViewMain;
    home->SetViewStatus(status);
    home->InitView();
    home->UpdateShow(QSharedPointer<MainToolbarAction>());
    tabs->addTab(new QWidget, QStringLiteral("     文件    "));
    tabs->addTab(home, QStringLiteral("     主页    "));
    tabs->setCurrentIndex(1);
    layout->addWidget(tabs);
    FormHeader* header = new FormHeader(&window);
    header->SetHeader(QStringLiteral("缩略图"));
    header->setFixedWidth(350);
    layout->addWidget(header);
    layout->addStretch();
    window.resize(1500, 200);
    window.show();
    QtHelper::DelayAsyn(300);
    bool ok = SaveOutputImage(window.grab().toImage(), dir + QStringLiteral("/home-toolbar.png"));

    FormTextView text;
    text.SetText(QStringLiteral("/tmp/报告.ofd"),
                 {QString(), QStringLiteral("第一页：电子文件版式文档。\nOFD text, page one."),
                  QString(), QStringLiteral("第三页")});
    text.resize(837, 400);
    text.show();
    QtHelper::DelayAsyn(300);
    ok = SaveOutputImage(text.grab().toImage(), dir + QStringLiteral("/text-tab.png")) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 20;
    int pages = 500;
    QString shotDir;
    ToolArgs args("usage: tavro-bench-toolbars [--runs N] [--pages N] [--shot DIR]\n"
                  "Times the Home toolbar and the text tab.\n"
                  "  --runs N    runs (default 20)\n"
                  "  --pages N   pages of text in the text tab (default 500)\n"
                  "  --shot DIR  grab the Home toolbar and the text tab\n");
    args.Count("--runs", 1, 1000000, &runs);
    args.Count("--pages", 1, 100000, &pages);
    args.Text("--shot", &shotDir);
    const int parsed = args.Parse(argc, argv, 0, 0);
    if (parsed >= 0)
        return parsed;

    FontMapping::Install();
    QApplication app(argc, argv);
    if (!MakeOutputFolder(shotDir))
        return 1;

    auto status = QSharedPointer<OfdViewStatus>::create();
    report(QStringLiteral("home toolbar build"), timeRuns(runs, [&]() {
               OfdViewMain page;
               page.SetViewStatus(status);
               page.InitView();
               page.UpdateShow(QSharedPointer<MainToolbarAction>());
           }));
    OfdViewMain page;
    page.SetViewStatus(status);
    page.InitView();
    report(QStringLiteral("home UpdateShow"), timeRuns(runs, [&]() {
               status->SetPageViewRate(status->GetPageViewRate() + 0.1);
               page.UpdateShow(QSharedPointer<MainToolbarAction>());
           }));

    const QList<QString> texts = pageTexts(pages);
    FormTextView text;
    report(QStringLiteral("text tab fill"), timeRuns(runs, [&]() { text.SetText(QStringLiteral("a.ofd"), texts); }));
    report(QStringLiteral("text tab IsModify"), timeRuns(runs, [&]() { text.IsModify(); }));
    QTemporaryDir dir;
    const QString joined = text.GetFileText();
    const QString written = dir.filePath(QStringLiteral("a.txt"));
    QString reason;
    bool wrote = true;
    report(QStringLiteral("text tab write"), timeRuns(runs, [&]() {
               wrote = QtHelper::FileWriteText(written, joined, &reason) && wrote;
           }));
    if (!wrote) {
        QTextStream(stderr) << "cannot write " << written << ": " << reason << '\n';
        return 1;
    }

    if (!shotDir.isEmpty() && !shots(shotDir)) {
        QTextStream(stderr) << "the pictures were not written to " << shotDir << '\n';
        return 1;
    }
    return 0;
}
