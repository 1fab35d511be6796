// tavro-bench-organiser [--make-pages N] [--export pdf|txt|png] FILE.ofd...
// Opens each package in a document tab as the program does (1400 x 900,
// offscreen unless a platform is set), switches to the Page tab and times:
//   first ms   from the switch until every thumbnail in view has its
//              picture and the organiser has painted once
//   scroll ms  one viewport down (the scroll bar's page step) and the
//              repaint, median over the whole document
//   move ms    the first page selected and moved to the end
//   rotate ms  the thumbnails turned left and laid out again
//   save ms    the organiser's save into a temporary folder (a signed
//              document's question is answered yes)
// One line per file:
//   <file> TAB <pages> TAB <first ms> TAB <scroll ms> TAB <save ms> TAB
//   <peak RSS KB> TAB <move ms> TAB <rotate ms>
// then a line for the drag: synthetic drag-move events of a page over every
// thumbnail in view, the median time one takes to show its drop line, and
// the second page dragged (with the data a press on its thumbnail gives the
// drag) into the organiser of a second tab of the file, the time the drop
// takes until the page is in; then a rectangle drawn on that page as the
// 注释 tool draws it, and the page dragged again: the time the press that
// begins the drag takes (the page written alone with its mark) and the
// time the drop takes:
//   <file> TAB drag TAB <move event ms> TAB <drop ms> TAB <marked press ms>
//   TAB <marked drop ms>
// then a line for coming back from the reading view (主页, then 页面 again):
// the time from the switch until every thumbnail in view has its picture of
// the page as it is, with nothing changed, then with a rectangle drawn on
// the first page in the reading view meanwhile:
//   <file> TAB back TAB <back ms> TAB <back marked ms>
// With --export, every page exported as the organiser's 提取 does it (the
// file dialog answered with a name in a temporary folder):
//   <file> TAB <pages> TAB <type> TAB <export ms> TAB <bytes out>
// then
//   files F, median first ms M, median scroll ms S, peak RSS KB R
// --make-pages N first writes an N-page document (40 lines of text, a ruled
// table, a picture and a template per page) into a temporary folder and
// runs it first. Exit 0 when every file ran and saved; 1 when one did not
// open or save; 2 for a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appparam.h"
#include "common/fontmapping.h"
#include "organiser/dragdatainfo.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"
#include "support/largedocument.h"
#include "ofd/render/ofdpagescene.h"
#include "support/modalanswers.h"
#include "support/scenemouse.h"
#include "view/formofdview.h"
#include "view/ofdviewstatus.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

double Since(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

bool AllVisibleDrawn(FormPagesMerge& organiser)
{
    const QList<FormMergeItem*> visible = organiser.GetVisiblePage();
    if (visible.isEmpty())
        return false;
    for (FormMergeItem* item : visible) {
        if (!item->GetPageView()->HasPageImage())
            return false;
    }
    return true;
}

struct Figures
{
    int pages = 0;
    double first = 0, scroll = 0, save = 0, move = 0, rotate = 0, drag = 0, drop = 0;
    double markedPress = 0, markedDrop = 0;
    double back = 0, backMarked = 0;
    double exportMs = 0;
    qint64 exportBytes = 0;
};

// The second page (or the only one) dragged over the middle and both edges
// of every thumbnail in view; the median time of one move event.
double DragMoveMedian(FormPagesMerge& organiser)
{
    // A document without pages has nothing to drag.
    const int dragged = qMin(1, organiser.GetPageCount() - 1);
    const QSharedPointer<PageItemParam> param = organiser.GetPage(dragged);
    if (param.isNull())
        return 0;
    QMimeData mime;
    DragDataInfo info;
    info.SetFileName(param->fileName);
    info.SetPageIndex(dragged);
    info.SetPageIndexOrigin(param->pageIndex);
    info.SetSender(organiser.GetInstanceId());
    mime.setData(DragDataInfo::DataFormate, info.CreateData());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(1, 1), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&organiser, &enter);
    QList<double> moves;
    QElapsedTimer clock;
    for (FormMergeItem* item : organiser.GetVisiblePage()) {
        const QRect box(item->mapTo(&organiser, QPoint(0, 0)), item->size());
        for (const QPoint& at : {box.center(), QPoint(box.left() + 5, box.center().y()),
                                 QPoint(box.right() - 5, box.center().y())}) {
            QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
            clock.start();
            QApplication::sendEvent(&organiser, &move);
            moves << Since(clock);
        }
    }
    organiser.HideDragLine();
    return Median(moves);
}

// The document tab's toolbar page of that name chosen.
void ChooseTab(FormOfdView& view, const QString& name)
{
    QTabWidget* tabs = view.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).trimmed() == name)
            tabs->setCurrentIndex(i);
    }
}

// The document's tab with its page organiser shown, its first pages drawn;
// null when it does not open or has no organiser.
FormPagesMerge* ShowOrganiser(FormOfdView& view, const QString& path, QString& reason)
{
    view.Init();
    if (!view.OpenOfdFile(path)) {
        reason = QStringLiteral("does not open");
        return nullptr;
    }
    view.resize(1400, 900);
    view.show();
    QApplication::processEvents();
    ChooseTab(view, QStringLiteral("页面"));
    auto* organiser = qobject_cast<FormPagesMerge*>(view.GetPagesMerge());
    if (organiser == nullptr)
        reason = QStringLiteral("no organiser");
    return organiser;
}

// The second page (or the only one) of from dragged onto the right half of
// the first page of into; the time the press that begins the drag takes
// and the time the drop takes. False when no drag began.
bool DragInto(FormPagesMerge& from, FormPagesMerge& into, double& pressMs, double& dropMs)
{
    FormMergeItem* cell = from.ShowCell(qMin(1, from.GetPageCount() - 1));
    FormMergeItem* target = into.ShowCell(0);
    if (cell == nullptr || target == nullptr)
        return false;
    // Without a window system's drag loop the drag ends at once; its data
    // stays with it until the loop runs again.
    QElapsedTimer clock;
    clock.start();
    cell->BeginDrag(QPoint(5, 5));
    pressMs = Since(clock);
    const QList<QDrag*> drags = cell->findChildren<QDrag*>();
    if (drags.isEmpty() || drags.last()->mimeData() == nullptr)
        return false;
    const QMimeData* mime = drags.last()->mimeData();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    const QPoint at = target->mapTo(&into, QPoint(target->width() * 3 / 4, target->height() / 2));
    QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&into, &enter);
    QDragMoveEvent move(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&into, &move);
    QDropEvent drop(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    clock.restart();
    QApplication::sendEvent(&into, &drop);
    dropMs = Since(clock);
    return true;
}

// A rectangle over the middle of the page at that place (by default the
// second page, or the only one), drawn as the 注释 tool draws it.
void DrawRectangle(FormPagesMerge& organiser, int position = 1)
{
    const QSharedPointer<PageItemParam> page = organiser.GetPage(qMin(position, organiser.GetPageCount() - 1));
    OfdPageScene* scene = page->scene.data();
    scene->TryCreateScene(true);
    const QSharedPointer<OfdViewStatus> status = qSharedPointerDynamicCast<OfdViewStatus>(scene->GetViewStatus());
    if (status.isNull())
        return;
    const EN_OfdViewType before = status->GetOfdViewType();
    status->SetOfdViewType(OfdViewType_AnnotRect);
    const QPointF middle = scene->GetPageRect().center();
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, middle, Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, middle + QPointF(20, 15), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, middle + QPointF(40, 30), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, middle + QPointF(40, 30), Qt::LeftButton);
    status->SetOfdViewType(before);
}

// The tab's reading view shown (with a rectangle drawn on its first page
// when marked), then the organiser again: the time from the switch until
// every thumbnail in view has its picture of the page as it is.
double BackFromReading(FormOfdView& view, FormPagesMerge& organiser, bool marked)
{
    ChooseTab(view, QStringLiteral("主页"));
    QApplication::processEvents();
    if (marked)
        DrawRectangle(organiser, 0);
    QElapsedTimer clock;
    clock.start();
    ChooseTab(view, QStringLiteral("页面"));
    while (!AllVisibleDrawn(organiser) && Since(clock) < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    organiser.repaint();
    return Since(clock);
}

// Every page exported as that type into the folder; the bytes written.
bool ExportAll(FormPagesMerge& organiser, const QString& type, const QString& folder, Figures& figures)
{
    const QList<FormPagesMerge::Page> items = organiser.GetPages();
    QDir(folder).mkpath(QStringLiteral("."));
    QElapsedTimer clock;
    clock.start();
    bool written = false;
    QString path = QDir(folder).filePath(QStringLiteral("export.") + type);
    if (type == QLatin1String("pdf"))
        written = organiser.ExportPageToPdfInner(path, items);
    else if (type == QLatin1String("txt"))
        written = organiser.ExportPageToTxtInner(items, path);
    else
        written = organiser.ExportPageToImageInner(path, type, items) == items.size();
    figures.exportMs = Since(clock);
    figures.exportBytes += FolderBytes(folder);
    return written;
}

bool RunOne(const QString& path, const QString& outDir, const QString& exportType, Figures& figures,
            QString& reason)
{
    std::unique_ptr<FormOfdView> view(new FormOfdView);
    QElapsedTimer clock;
    clock.start();
    FormPagesMerge* organiser = ShowOrganiser(*view, path, reason);
    if (organiser == nullptr)
        return false;
    // Every step below works on a page.
    if (organiser->GetPageCount() == 0) {
        reason = QStringLiteral("no pages");
        return false;
    }
    while (!AllVisibleDrawn(*organiser) && Since(clock) < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    organiser->repaint();
    figures.first = Since(clock);
    figures.pages = organiser->GetPageCount();

    QScrollBar* bar = organiser->findChild<QScrollArea*>()->verticalScrollBar();
    QList<double> steps;
    while (bar->value() < bar->maximum()) {
        clock.restart();
        bar->setValue(bar->value() + bar->pageStep());
        organiser->repaint();
        steps << Since(clock);
    }
    figures.scroll = Median(steps);
    bar->setValue(0);
    QApplication::processEvents();
    figures.drag = DragMoveMedian(*organiser);

    if (!exportType.isEmpty()) {
        const QString folder = QDir(outDir).filePath(QStringLiteral("export-") + QFileInfo(path).completeBaseName());
        // What the export would have told the user is the reason of a
        // failure; nobody is there to close a box.
        QStringList told;
        ViewMessage::SetHook([&told](const QString&, const QString& text, bool question) {
            if (!question)
                told << text;
            return true;
        });
        const bool exported = ExportAll(*organiser, exportType, folder, figures);
        ViewMessage::SetHook(ViewMessage::Hook());
        if (!exported) {
            reason = QStringLiteral("export failed: ") + told.join(QStringLiteral("; "));
            return false;
        }
    }

    clock.restart();
    organiser->SelectedMergeItem(0, false);
    organiser->MoveSelectedPage(PageMergeAction_MoveLast);
    QApplication::processEvents();
    figures.move = Since(clock);

    clock.restart();
    organiser->RotationPage(PageMergeAction_RotateLeft);
    while (organiser->HasPendingMessages() && Since(clock) < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    organiser->repaint();
    figures.rotate = Since(clock);

    ModalAnswers answers;
    answers.onModal = [](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
        }
    };
    clock.restart();
    const bool saved = organiser->PageSave(QDir(outDir).filePath(QFileInfo(path).fileName()));
    figures.save = Since(clock);
    if (!saved) {
        reason = QStringLiteral("save failed: ") + answers.messages.join(QStringLiteral("; "));
        return false;
    }

    std::unique_ptr<FormOfdView> second(new FormOfdView);
    FormPagesMerge* into = ShowOrganiser(*second, path, reason);
    if (into == nullptr)
        return false;
    double press = 0;
    DragInto(*organiser, *into, press, figures.drop);
    if (into->GetPageCount() != organiser->GetPageCount() + 1) {
        reason = QStringLiteral("the dragged page did not arrive: ") + answers.messages.join(QStringLiteral("; "));
        return false;
    }
    DrawRectangle(*organiser);
    DragInto(*organiser, *into, figures.markedPress, figures.markedDrop);
    if (into->GetPageCount() != organiser->GetPageCount() + 2) {
        reason = QStringLiteral("the marked page did not arrive: ") + answers.messages.join(QStringLiteral("; "));
        return false;
    }
    figures.back = BackFromReading(*view, *organiser, false);
    figures.backMarked = BackFromReading(*view, *organiser, true);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    int makePages = 0;
    QString exportType;
    ToolArgs args("usage: tavro-bench-organiser [--make-pages N] [--export pdf|txt|png] FILE.ofd...\n"
                  "Opens each file's page organiser, scrolls it, drags over it, moves, rotates and saves, and prints\n"
                  "timings.\n"
                  "  --make-pages N    first write an N-page document and run it too\n"
                  "  --export TYPE     also export every page as pdf, txt or png and time it\n");
    args.Count("--make-pages", 1, 100000, &makePages);
    args.Text("--export", &exportType);
    const int parsed = args.Parse(argc, argv, 0, -1);
    if (parsed >= 0)
        return parsed;
    if (!exportType.isEmpty() && !QStringList{"pdf", "txt", "png"}.contains(exportType))
        return args.UsageError(QStringLiteral("--export takes pdf, txt or png"));
    QStringList files = args.Operands();
    if (files.isEmpty() && makePages == 0)
        return args.UsageError(QStringLiteral("no file given"));

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FontMapping::Install();
    QApplication app(argc, argv);
    qInstallMessageHandler(QuietDebug);
    AppParam::Init();
    FormPagesMerge::Install();
    FormPagesMerge::SetExportAsk(&ViewMessage::ExportAsk());
    ViewMessage::SetHook([](const QString& title, const QString& text, bool) {
        QTextStream(stderr) << "message: " << title << ": " << text << '\n';
        return true;
    });
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTemporaryDir temporary;
    const QString outDir = QDir(temporary.path()).filePath(QStringLiteral("saved"));
    if (!MakeOutputFolder(outDir))
        return 1;
    if (makePages > 0) {
        const QString made = QDir(temporary.path()).filePath(QStringLiteral("long-%1.ofd").arg(makePages));
        if (!WriteOutputFile(made, LargeDocument::Make(makePages)))
            return 1;
        files.prepend(made);
    }

    int failed = 0;
    QList<double> firsts, scrolls;
    for (const QString& file : qAsConst(files)) {
        Figures figures;
        QString reason;
        const bool ok = RunOne(file, outDir, exportType, figures, reason);
        out << file << '\t' << figures.pages << '\t' << Ms(figures.first) << '\t' << Ms(figures.scroll) << '\t'
            << Ms(figures.save) << '\t' << PeakRssKb() << '\t' << Ms(figures.move) << '\t' << Ms(figures.rotate)
            << '\n';
        out << file << "\tdrag\t" << Ms(figures.drag) << '\t' << Ms(figures.drop) << '\t' << Ms(figures.markedPress)
            << '\t' << Ms(figures.markedDrop) << '\n';
        out << file << "\tback\t" << Ms(figures.back) << '\t' << Ms(figures.backMarked) << '\n';
        if (!exportType.isEmpty()) {
            out << file << '\t' << figures.pages << '\t' << exportType << '\t' << Ms(figures.exportMs) << '\t'
                << figures.exportBytes << '\n';
        }
        out.flush();
        if (!ok) {
            ++failed;
            err << file << ": " << reason << '\n';
            err.flush();
            continue;
        }
        firsts << figures.first;
        scrolls << figures.scroll;
    }
    out << "files " << files.size() << ", median first ms " << Ms(Median(firsts)) << ", median scroll ms "
        << Ms(Median(scrolls)) << ", peak RSS KB " << PeakRssKb() << '\n';
    return failed == 0 ? 0 : 1;
}
