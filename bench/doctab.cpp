// tavro-bench-doctab [--runs N] [--shot DIR] [--panels DIR] FILE...
// Times what a document tab does when a document opens and on every
// toolbar-tab change:
//   tab open        constructor, Init and OpenOfdFile of FILE (not shown)
//   page tab first  the first visit of the Page tab: the organiser is made
//                   from the reading view's scenes
//   page tab back   leaving the organiser: the reading view is rebuilt
//   UpdateFormView  the refresh of the six toolbar pages after a command
//   tab save        writing the tab's document to a file of a temporary
//                   folder
//   saved read back the tab taking that file as its document: read back,
//                   pages, organiser and panels made again, the view kept
// One line each: <name> <file> TAB median TAB min TAB max (milliseconds),
// over --runs N runs (default 10). With --shot DIR it also writes, for the
// first FILE, DIR/doctab-home.png (after one "放大"), DIR/doctab-leftbar.png
// (the thumbnail bar open), DIR/doctab-organiser.png (the Page tab) and
// DIR/doctab-toolbars.png (the six toolbar pages), DIR/doctab-page1.png to
// DIR/doctab-page6.png (the tab with each of them) and DIR/doctab-noedit.png
// (the Page tab of a document without Edit permission), grabbed from a
// shown tab. With --panels DIR it opens, for every FILE, each left-bar
// panel in turn, times its first show ("panel <name>", one run) and writes
// DIR/panel-<file>-<name>.png; then, as a user would, clicks the last
// thumbnail, the first custom tag and unchecks the body layer of all pages
// (DIR/panel-<file>-thumbclick.png, -tagclick.png, -bodyoff.png). Missing
// folders are made. A message the tab would show goes to stderr instead.
// Exit 0 when it ran; 1 when a file did not open or a picture was not
// written; 2 for a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appparam.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "organiser/formpagesmerge.h"
#include "support/ofdfixture.h"
#include "support/zipbuilder.h"
#include "view/formofdcustomtag.h"
#include "view/formofdpagelayer.h"
#include "view/formofdthumbnail.h"
#include "view/formofdview.h"
#include "view/ofdthumbnailpage.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

void report(const QString& name, const QString& file, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << name << ' ' << QFileInfo(file).fileName() << '\t' << QString::number(Median(ms), 'f', 3)
                        << '\t' << QString::number(ms.first(), 'f', 3) << '\t' << QString::number(ms.last(), 'f', 3)
                        << '\n';
}

double elapsed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

std::unique_ptr<FormOfdView> openTab(const QString& path)
{
    std::unique_ptr<FormOfdView> view(new FormOfdView);
    view->Init();
    if (!view->OpenOfdFile(path))
        return nullptr;
    return view;
}

void chooseTab(FormOfdView& view, const QString& word)
{
    QTabWidget* tabs = view.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).trimmed() == word)
            tabs->setCurrentIndex(i);
    }
}

bool grab(FormOfdView& view, const QString& file)
{
    QtHelper::DelayAsyn(400);
    return SaveOutputImage(view.grab().toImage(), file);
}

// A tab on the screen, laid out; null when the file does not open.
std::unique_ptr<FormOfdView> openShown(const QString& path)
{
    std::unique_ptr<FormOfdView> view = openTab(path);
    if (!view)
        return nullptr;
    view->resize(1400, 900);
    view->show();
    QtHelper::DelayAsyn(300);
    return view;
}

bool shots(const QString& path, const QString& dir)
{
    std::unique_ptr<FormOfdView> view = openShown(path);
    if (!view)
        return false;
    view->findChild<QToolButton*>(QStringLiteral("btnZoomIn"))->click();
    bool ok = grab(*view, dir + QStringLiteral("/doctab-home.png"));
    view->findChild<QPushButton*>(QStringLiteral("btnThumb"))->click();
    ok = grab(*view, dir + QStringLiteral("/doctab-leftbar.png")) && ok;
    chooseTab(*view, QStringLiteral("页面"));
    ok = grab(*view, dir + QStringLiteral("/doctab-organiser.png")) && ok;

    // Every toolbar page, one under the other; and the whole tab with each.
    QTabWidget* tabs = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QImage pages(tabs->width(), tabs->height() * tabs->count(), QImage::Format_RGB32);
    pages.fill(Qt::white);
    QPainter painter(&pages);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QtHelper::DelayAsyn(100);
        painter.drawPixmap(0, i * tabs->height(), tabs->grab());
        ok = grab(*view, dir + QStringLiteral("/doctab-page%1.png").arg(i + 1)) && ok;
    }
    painter.end();
    ok = SaveOutputImage(pages, dir + QStringLiteral("/doctab-toolbars.png")) && ok;

    QTemporaryDir temp;
    const QString locked = temp.filePath(QStringLiteral("locked.ofd"));
    const QString page = QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"30 30 150 80\" Fill=\"true\">"
        "<ofd:FillColor Value=\"239 111 12\"/><ofd:AbbreviatedData>M 0 0 L 150 0 L 150 80 L 0 80 C"
        "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>");
    if (!WriteOutputFile(locked, ZipBuilder::ZipMap(OfdFixture::Package(
                                     {page}, QString(), QString(),
                                     QStringLiteral("<ofd:Permissions><ofd:Edit>false</ofd:Edit></ofd:Permissions>")))))
        return false;
    std::unique_ptr<FormOfdView> lockedView = openTab(locked);
    if (!lockedView)
        return false;
    lockedView->resize(1400, 900);
    lockedView->show();
    chooseTab(*lockedView, QStringLiteral("页面"));
    return grab(*lockedView, dir + QStringLiteral("/doctab-noedit.png")) && ok;
}

void click(QWidget* widget, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

bool panelShots(const QString& path, const QString& dir)
{
    std::unique_ptr<FormOfdView> view = openShown(path);
    if (!view)
        return false;
    static const char* const panels[][2] = {{"btnThumb", "thumbnails"},   {"btnOutline", "outline"},
                                            {"btnCustomFlag", "customtags"}, {"btnPageLayer", "layers"},
                                            {"btnAttachment", "attachments"}, {"btnAnnotation", "annotations"},
                                            {"btnPermissions", "permissions"}};
    bool ok = true;
    const QString stem = QFileInfo(path).completeBaseName();
    for (const auto& panel : panels) {
        QPushButton* button = view->findChild<QPushButton*>(QLatin1String(panel[0]));
        const QString name = QLatin1String(panel[1]);
        report(QStringLiteral("panel ") + name, path, {elapsed([&]() { button->click(); })});
        ok = grab(*view, QStringLiteral("%1/panel-%2-%3.png").arg(dir, stem, name)) && ok;
    }
    auto shot = [&](const char* name) {
        return grab(*view, QStringLiteral("%1/panel-%2-%3.png").arg(dir, stem, QLatin1String(name)));
    };
    if (auto* thumbnails = qobject_cast<FormOfdThumbnail*>(view->GetLeftBarObj(LeftBarType_Thumbnail))) {
        view->findChild<QPushButton*>(QStringLiteral("btnThumb"))->click();
        if (!thumbnails->GetThumbnails().isEmpty()) {
            OfdThumbnailPage* last = thumbnails->GetThumbnails().last();
            thumbnails->GetScrollArea()->ensureWidgetVisible(last);
            click(last->viewport(), last->viewport()->rect().center());
        }
        ok = shot("thumbclick") && ok;
    }
    if (auto* tags = qobject_cast<FormOfdCustomtag*>(view->GetLeftBarObj(LeftBarType_CustomTag))) {
        view->findChild<QPushButton*>(QStringLiteral("btnCustomFlag"))->click();
        if (CustomtagTree* tree = tags->GetTree()) {
            tree->expandAll();
            const QModelIndex first = tree->model()->index(0, 0, tree->model()->index(0, 0));
            if (first.isValid())
                click(tree->viewport(), tree->visualRect(first).center());
        }
        ok = shot("tagclick") && ok;
    }
    if (auto* layers = qobject_cast<FormOfdPageLayer*>(view->GetLeftBarObj(LeftBarType_PageLayer))) {
        view->findChild<QPushButton*>(QStringLiteral("btnPageLayer"))->click();
        if (QStandardItem* body = layers->GetModel() ? layers->GetModel()->item(0)->child(0) : nullptr) {
            layers->OnTreeItemClick(body, nullptr);
            body->setCheckState(Qt::Unchecked);
        }
        ok = shot("bodyoff") && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    QString shotDir;
    QString panelDir;
    ToolArgs args("usage: tavro-bench-doctab [--runs N] [--shot DIR] [--panels DIR] FILE...\n"
                  "Times opening each file in a document tab and its toolbar-tab changes.\n"
                  "  --runs N      runs per file (default 10)\n"
                  "  --shot DIR    grab the tab, its left bar, organiser and toolbar pages\n"
                  "  --panels DIR  open every left-bar panel of each file and grab it\n");
    args.Count("--runs", 1, 1000000, &runs);
    args.Text("--shot", &shotDir);
    args.Text("--panels", &panelDir);
    const int parsed = args.Parse(argc, argv, 1, -1);
    if (parsed >= 0)
        return parsed;
    const QStringList files = args.Operands();

    FontMapping::Install();
    QApplication app(argc, argv);
    qInstallMessageHandler(QuietDebug);
    AppParam::Init();
    FormPagesMerge::Install();
    // Nobody is there to close a box: what the tab would tell goes to stderr.
    ViewMessage::SetHook([](const QString& title, const QString& text, bool) {
        QTextStream(stderr) << "message: " << title << ": " << text << '\n';
        return false;
    });
    if (!MakeOutputFolder(shotDir) || !MakeOutputFolder(panelDir))
        return 1;

    QTemporaryDir saves;
    const QString target = saves.filePath(QStringLiteral("saved.ofd"));
    for (const QString& file : files) {
        QList<double> open, first, back, refresh, save, reread;
        for (int run = 0; run < runs; ++run) {
            std::unique_ptr<FormOfdView> view;
            open << elapsed([&]() { view = openTab(file); });
            if (!view) {
                QTextStream(stderr) << file << ": does not open\n";
                return 1;
            }
            first << elapsed([&]() { chooseTab(*view, QStringLiteral("页面")); });
            back << elapsed([&]() { chooseTab(*view, QStringLiteral("主页")); });
            refresh << elapsed([&]() { view->UpdateFormView(); });
            bool saved = false;
            save << elapsed([&]() { saved = view->SaveAndUploadFile(target); });
            if (!saved) {
                QTextStream(stderr) << file << ": does not save\n";
                return 1;
            }
            reread << elapsed([&]() { view->ShowSavedFile(target); });
        }
        report(QStringLiteral("tab open"), file, open);
        report(QStringLiteral("page tab first"), file, first);
        report(QStringLiteral("page tab back"), file, back);
        report(QStringLiteral("UpdateFormView"), file, refresh);
        report(QStringLiteral("tab save"), file, save);
        report(QStringLiteral("saved read back"), file, reread);
    }
    bool ok = true;
    if (!panelDir.isEmpty()) {
        for (const QString& file : files)
            ok = panelShots(file, panelDir) && ok;
    }
    if (!shotDir.isEmpty())
        ok = shots(files.first(), shotDir) && ok;
    if (!ok)
        QTextStream(stderr) << "some pictures were not written\n";
    return ok ? 0 : 1;
}
