// tavro-bench-annot [--count N] [--kind KIND] FILE.ofd...
// KIND: line, arrow, rect, ellipse, pen, polyline, cloud, text, highlight.
// Opens each package as a document tab does (its first document parsed and
// shown in a reading view, offscreen unless a platform is set), draws N
// annotations of the kind on page 1 through the page scene's mouse
// handling, rebuilds the annotation panel, saves through the reading view's
// save and reopens the saved package. One line per file:
//   <file> TAB <annotations> TAB <draw ms> TAB <panel ms> TAB <save ms> TAB <bytes out>
// then
//   files F, failed X, median save ms M
// annotations counts the drawn annotations found in the reopened package
// (highlights over no text leave the page and are not counted as drawn).
// A file that does not open, whose save fails, whose saved package fails the
// check of a saved copy (tavro-bench-save --check's: what the save carries
// as the source has it is judged against the source) or does not hold the N
// annotations counts as failed; its reason goes to stderr. Exit 0 when every file passed, 1 when one failed, 2 for a
// usage error.

#include "annot/ofdannotopers.h"
#include "annot/ofdgraphicsannottext.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "support/packageintegrity.h"
#include "support/readingview.h"
#include "support/scenemouse.h"
#include "view/formannot.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdviewstatus.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

namespace {

const QSize ViewSize(1280, 800);

struct Kind
{
    QString name;
    EN_OfdViewType mode;
};

const QList<Kind> Kinds = {
    {QStringLiteral("line"), OfdViewType_AnnotLine},
    {QStringLiteral("arrow"), OfdViewType_AnnotArrow},
    {QStringLiteral("rect"), OfdViewType_AnnotRect},
    {QStringLiteral("ellipse"), OfdViewType_AnnotEllipse},
    {QStringLiteral("pen"), OfdViewType_AnnotPen},
    {QStringLiteral("polyline"), OfdViewType_AnnotPolyline},
    {QStringLiteral("cloud"), OfdViewType_AnnotCloud},
    {QStringLiteral("text"), OfdViewType_AnnotTextBox},
    {QStringLiteral("highlight"), OfdViewType_AnnotHighlight},
};

struct Options
{
    int count = 100;
    QString kind = QStringLiteral("rect");
    QStringList files;
};

void Click(QGraphicsScene* scene, const QPointF& p)
{
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, p, Qt::NoButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, p, Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton);
}

// The click and the double-click that end a point-list drawing.
void DoubleClick(QGraphicsScene* scene, const QPointF& p)
{
    Click(scene, p);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseDoubleClick, p, Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton);
}

// One annotation of the mode, spread over the page so they differ: a drag
// for the two-point kinds, the free text (then typed) and the highlight
// (over a band of the page, the line of text there), a 50-point stroke for
// freehand, three clicks for polyline and cloud.
void DrawOne(OfdPageScene* scene, EN_OfdViewType mode, int i, const QRectF& page, ReadingView& tab)
{
    tab.status->SetOfdViewType(mode);
    const double w = std::max(page.width() - 60, 10.0), h = std::max(page.height() - 60, 10.0);
    const QPointF from(10 + std::fmod(i * 37.0, w), 10 + std::fmod(i * 53.0, h));
    const QPointF to = from + QPointF(40, 25);
    switch (mode) {
    case OfdViewType_AnnotPen:
        SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
        for (int k = 1; k < 49; ++k)
            SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, from + QPointF(k, (k % 7) * 2), Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, from + QPointF(49, 0), Qt::LeftButton);
        DoubleClick(scene, from + QPointF(49, 0));
        return;
    case OfdViewType_AnnotPolyline:
    case OfdViewType_AnnotCloud:
        Click(scene, from);
        Click(scene, from + QPointF(40, 0));
        DoubleClick(scene, to);
        return;
    case OfdViewType_AnnotHighlight: {
        const double top = std::fmod(i * 20.0, std::max(page.height() - 20, 20.0));
        SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, QPointF(0, top), Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, QPointF(page.width(), top + 20), Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, QPointF(page.width(), top + 20), Qt::LeftButton);
        return;
    }
    default:
        break;
    }
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, (from + to) / 2, Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton);
    if (mode == OfdViewType_AnnotTextBox) {
        auto* text = qobject_cast<OfdGraphicsAnnotText*>(scene->GetLayerManage()->GetNewAnnots().last());
        if (text != nullptr && text->GetTextItem() != nullptr)
            text->GetTextItem()->setPlainText(QStringLiteral("注释 %1").arg(i));
    }
}

QSharedPointer<OfdFileManage> OpenFile(const QString& path)
{
    QSharedPointer<OfdFileReader> reader(new OfdFileReader);
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(path))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document.isNull() || document->GetPageCount() == 0)
        return QSharedPointer<OfdFileManage>();
    return document;
}

// Every "Annot" element of the document's annotation files.
int CountAnnots(const QSharedPointer<OfdFileManage>& document)
{
    int total = 0;
    if (document.isNull())
        return total;
    for (const QSharedPointer<OfdPageScene>& scene : ReadingView::Scenes(document))
        total += scene->GetAnnotFromFile().size();
    return total;
}

bool RunOne(const QString& path, const Options& options, EN_OfdViewType mode, const QString& outDir,
            QTextStream& out, QString& reason, double& saveMs)
{
    const QSharedPointer<OfdFileManage> document = OpenFile(path);
    if (document.isNull()) {
        reason = QStringLiteral("does not open, does not parse or has no pages");
        return false;
    }
    OfdAnnotOpers opers;
    ReadingView tab({ReadingView::AllPages(document)}, ViewSize, &opers);
    FormOfdPage* first = tab.Page(0);
    const QSharedPointer<OfdPageScene> scene = first ? first->GetPageScene() : QSharedPointer<OfdPageScene>();
    if (scene.isNull()) {
        reason = QStringLiteral("page 1 has no scene");
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < options.count; ++i)
        DrawOne(scene.data(), mode, i, scene->sceneRect(), tab);
    const double drawMs = timer.nsecsElapsed() / 1e6;
    // Highlights over no text leave the page: those that stay are expected.
    const int drawn = scene->GetLayerManage()->GetNewAnnots().size();

    FormAnnot panel;
    panel.SetFormPageManage(tab.container.get());
    timer.restart();
    panel.UpdateAnnotView();
    const double panelMs = timer.nsecsElapsed() / 1e6;

    QStringList told;
    ViewMessage::SetHook([&told](const QString&, const QString& text, bool question) {
        if (!question)
            told << text;
        return true;
    });
    const QString target = QDir(outDir).filePath(QFileInfo(path).fileName());
    timer.restart();
    const bool saved = tab.container->SaveFile(target);
    saveMs = timer.nsecsElapsed() / 1e6;
    ViewMessage::SetHook(ViewMessage::Hook());
    const QByteArray written = saved ? QtHelper::FileReadAllByte(target) : QByteArray();

    // The drawn annotations in the reopened package, less those the source had.
    const int found = saved ? CountAnnots(OpenFile(target)) - CountAnnots(document) : 0;
    out << path << '\t' << found << '\t' << QString::number(drawMs, 'f', 1) << '\t'
        << QString::number(panelMs, 'f', 1) << '\t' << QString::number(saveMs, 'f', 1) << '\t' << written.size()
        << '\n';
    out.flush();
    if (!saved) {
        reason = told.join(QStringLiteral("; "));
        return false;
    }
    QStringList problems;
    if (!PackageIntegrity::CheckSavedCopy(document->GetCurFileData(), written, problems)) {
        reason = problems.join(QStringLiteral("; "));
        return false;
    }
    if (found != drawn || drawn == 0) {
        reason = QStringLiteral("%1 annotations drawn, %2 saved").arg(drawn).arg(found);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    ToolArgs args("usage: tavro-bench-annot [--count N] [--kind KIND] FILE.ofd...\n"
                  "Draws annotations on page 1 of each file, lists them, saves, reopens, prints timings.\n"
                  "  --count N     annotations to draw (default 100)\n"
                  "  --kind KIND   line, arrow, rect, ellipse, pen, polyline, cloud, text or\n"
                  "                highlight (default rect)\n");
    args.Count("--count", 1, 100000, &options.count);
    args.Text("--kind", &options.kind);
    const int parsed = args.Parse(argc, argv, 1, -1);
    if (parsed >= 0)
        return parsed;
    options.files = args.Operands();
    EN_OfdViewType mode = OfdViewType_Hand;
    for (const Kind& kind : Kinds) {
        if (kind.name == options.kind)
            mode = kind.mode;
    }
    if (mode == OfdViewType_Hand)
        return args.UsageError(QStringLiteral("unknown kind ") + options.kind);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTemporaryDir temporary;

    int failed = 0;
    QList<double> times;
    for (const QString& file : qAsConst(options.files)) {
        QString reason;
        double ms = 0;
        if (RunOne(file, options, mode, temporary.path(), out, reason, ms)) {
            times.append(ms);
        } else {
            ++failed;
            err << file << ": " << reason << '\n';
            err.flush();
        }
    }
    out << "files " << options.files.size() << ", failed " << failed << ", median save ms "
        << QString::number(Median(times), 'f', 1) << '\n';
    return failed == 0 ? 0 : 1;
}
