// tavro-bench-panels [--shots DIR] FILE.ofd...
// Opens each package in a reading view (1000 x 800 pixels, offscreen unless
// a platform is set) and the side panels beside it as a document tab makes
// them (300 x 800 pixels each). Times the thumbnail panel from its column
// being made (in a left bar on screen) to its first thumbnails painted,
// then scrolls the column one viewport at a time; times the making of the
// layer, outline and custom tag panels. One line per file:
//   <file> TAB <pages> TAB <thumbnails open ms> TAB <thumbnail scroll ms per
//   viewport (median)> TAB <pages built once the panel opened, the reading
//   view's included> TAB <layers ms> TAB <all pages' content switched off
//   ms> TAB <outline ms> TAB <custom tags ms>
// With TAVRO_BENCH_PHASES set, the thumbnail panel's phases go to stderr.
// then
//   files F, median thumbnails open ms T, median thumbnail scroll ms S
// A package that does not open shows pages -1. --shots DIR saves every
// panel as DIR/<file base>-<panel>.png (thumbnails with the third selected,
// the outline opened, the first custom tag element with data clicked and
// highlighted in the reading view, the first attachment shown) and the
// reading view as DIR/<file base>-view.png, and with the page content of
// all pages switched off as -nobody.png; DIR is made when it is missing.
// With --save-attachments DIR, no panel is timed: every attachment of each
// file is saved into DIR through the attachment panel's 另存为 (a file of
// that name replaced, as the user agreed), one line per attachment:
//   <file> TAB <attachment> TAB <bytes written> TAB <ms> TAB <peak MiB
//   above the opened document while it was written>
// Exit 0 when every file opened and every picture was written (every
// attachment saved); 1 when one was not (named on stderr); 2 for a usage
// error.

#include "bench/benchapp.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "support/readingview.h"
#include "view/formofdattachment.h"
#include "view/formofdcustomtag.h"
#include "view/formofdoutline.h"
#include "view/formofdpagelayer.h"
#include "view/formofdthumbnail.h"
#include "view/formpagemanage.h"
#include "view/formpermissions.h"
#include "view/viewmessage.h"
#include "view/ofdthumbnailpage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextStream>

#include <cstring>

namespace {

const QSize ViewSize(1000, 800);
const QSize PanelSize(300, 800);

template <typename Condition>
void WaitFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// DIR/<base>-<name>.png of the widget when there is a DIR; written stays
// true only while every picture was written.
void Shot(QWidget* panel, const QString& dir, const QString& base, const QString& name, bool& written)
{
    if (dir.isEmpty())
        return;
    panel->repaint();
    const QString path = QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(base, name));
    written = SaveOutputImage(panel->grab().toImage(), path) && written;
}

void Show(QWidget* panel)
{
    panel->resize(PanelSize);
    panel->show();
    WaitFor([panel]() { return panel->isVisible(); });
    QCoreApplication::processEvents();
}

int BuiltCount(const QList<QSharedPointer<OfdPageScene> >& scenes)
{
    int built = 0;
    for (const QSharedPointer<OfdPageScene>& scene : scenes)
        built += scene->IsBuilt() ? 1 : 0;
    return built;
}

struct Totals
{
    int files = 0;
    QList<double> openMs;
    QList<double> scrollMs;
};

// False when the file does not open or a picture was not written.
bool RunFile(QTextStream& out, QTextStream& err, const QString& file, const QString& shots, Totals& totals)
{
    ++totals.files;
    bool written = true;
    const QString base = QFileInfo(file).completeBaseName();
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(file))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document->GetPageCount() <= 0) {
        err << file << ": does not open or has no pages\n";
        out << file << "\t-1\n";
        out.flush();
        return false;
    }
    ReadingView tab({ReadingView::AllPages(document)}, ViewSize);
    WaitFor([&tab]() { return tab.Settled(); });

    // Thumbnails: the column made, then the pages in view painted.
    QElapsedTimer timer;
    timer.start();
    // In a left bar on screen with the document tab's style sheet, the
    // worst case: the column remade while shown.
    QWidget leftBar;
    leftBar.setStyleSheet(QStringLiteral("QWidget{\n\tborder:none;\n}"));
    leftBar.resize(PanelSize);
    FormOfdThumbnail thumbnails(&leftBar);
    thumbnails.resize(PanelSize);
    leftBar.show();
    WaitFor([&leftBar]() { return leftBar.isVisible(); });
    QCoreApplication::processEvents();
    timer.restart();
    QList<QSharedPointer<OfdPageScene> > scenes = tab.container->GetPageSceneGroup();
    thumbnails.CreateView(scenes);
    const double createMs = timer.nsecsElapsed() / 1e6;
    WaitFor([&thumbnails]() { return !thumbnails.IsMessagePending(); });
    if (qEnvironmentVariableIsSet("TAVRO_BENCH_PHASES"))
        err << "column made " << Ms(createMs) << " ms, rendered " << Ms(timer.nsecsElapsed() / 1e6) << " ms, "
            << thumbnails.GetThumbnails().size() << " of " << thumbnails.GetThumbnailCount()
            << " thumbnails with widgets\n";
    for (OfdThumbnailPage* page : thumbnails.GetThumbnails()) {
        if (page->IsShown())
            page->viewport()->repaint();
    }
    const double openMs = timer.nsecsElapsed() / 1e6;
    totals.openMs.append(openMs);
    const int built = BuiltCount(scenes);
    if (thumbnails.GetThumbnailCount() > 2) {
        QObject::connect(&thumbnails, &FormOfdThumbnail::SignalSelectPage, tab.container.get(),
                         [&tab](FormOfdThumbnail*, QSharedPointer<OfdPageScene> scene) {
                             tab.container->OnThumbnailSelectPage(scene);
                         });
        QWidget* third = thumbnails.ShowThumbnail(2)->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(third, &press);
    }
    Shot(&leftBar, shots, base, QStringLiteral("thumbnails"), written);
    QList<double> steps;
    QScrollBar* bar = thumbnails.GetScrollArea()->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        timer.restart();
        bar->setValue(bar->value() + bar->pageStep());
        thumbnails.repaint();
        QCoreApplication::processEvents();
        steps.append(timer.nsecsElapsed() / 1e6);
    }
    totals.scrollMs.append(steps);

    // Layers.
    timer.restart();
    FormOfdPageLayer layers;
    QSharedPointer<OfdFileManageInfoGroup> group = tab.container->GetFileMangeGroup();
    layers.SetFileMangeGroup(group);
    layers.InitPageLayer();
    const double layersMs = timer.nsecsElapsed() / 1e6;
    Show(&layers);
    if (QStandardItemModel* model = layers.GetModel())
        layers.GetTreeView()->expand(model->item(1)->child(0)->index());
    Shot(&layers, shots, base, QStringLiteral("layers"), written);
    // The page content of all pages switched off, as a click on "所有 › 正文"
    // does, and on again.
    double layerApplyMs = 0;
    QObject::connect(&layers, &FormOfdPageLayer::SignalPageLayerStatChanged, tab.container.get(),
                     [&tab](FormOfdPageLayer*, QSharedPointer<PageLayerSelectInfoManage> choice) {
                         tab.container->DealPageLayerStatChanged(choice);
                     });
    if (QStandardItemModel* model = layers.GetModel()) {
        QStandardItem* body = model->item(0)->child(0);
        layers.OnTreeItemClick(body, nullptr);
        timer.restart();
        body->setCheckState(Qt::Unchecked);
        layerApplyMs = timer.nsecsElapsed() / 1e6;
        Shot(tab.container.get(), shots, base, QStringLiteral("nobody"), written);
        body->setCheckState(Qt::Checked);
    }

    // Outline.
    timer.restart();
    FormOfdOutline outline;
    outline.SetOutlineData(document->GetOutline());
    outline.BuildTree();
    const double outlineMs = timer.nsecsElapsed() / 1e6;
    Show(&outline);
    if (outline.GetTree() != nullptr && outline.GetTree()->model()->rowCount() > 0)
        outline.GetTree()->setCurrentIndex(outline.GetTree()->model()->index(0, 0));
    Shot(&outline, shots, base, QStringLiteral("outline"), written);

    // Custom tags: the first element with data clicked.
    timer.restart();
    FormOfdCustomtag tags;
    QSharedPointer<OfdXmlCustomTagManage> tagManage = document->GetCustomTags();
    tags.Parse(tagManage);
    const double tagsMs = timer.nsecsElapsed() / 1e6;
    Show(&tags);
    // As the document tab passes a clicked element on.
    QObject::connect(&tags, &FormOfdCustomtag::SignalShowCustomtagNode, tab.container.get(),
                     [&tab](FormOfdCustomtag*, CustomtagItem* item) {
                         QList<QSharedPointer<OfdCustomTagPageRef> > refs;
                         item->GetCustomTagData()->GetAllChildPageRef(refs);
                         tab.container->ShowCustomtagNode(item->GetFileManage(), refs);
                     });
    if (CustomtagTree* tree = tags.GetTree()) {
        tree->expandAll();
        QStandardItemModel* model = qobject_cast<QStandardItemModel*>(tree->model());
        // Depth-first: the first element with data, else the first that
        // names objects.
        CustomtagItem* withData = nullptr;
        CustomtagItem* withRefs = nullptr;
        QList<QStandardItem*> pending = {model->item(0)};
        while (!pending.isEmpty() && withData == nullptr) {
            auto* tag = static_cast<CustomtagItem*>(pending.takeFirst());
            if (tag == nullptr || tag->GetCustomTagData().isNull())
                continue;
            if (!tag->GetCustomTagData()->GetObjectData().isEmpty())
                withData = tag;
            else if (withRefs == nullptr && !tag->GetCustomTagData()->GetObjectRefs().isEmpty())
                withRefs = tag;
            for (int row = tag->rowCount() - 1; row >= 0; --row)
                pending.prepend(tag->child(row));
        }
        if (CustomtagItem* chosen = withData != nullptr ? withData : withRefs) {
            tree->setCurrentIndex(chosen->index());
            tags.TreeNodeClick(tree, chosen);
        }
    }
    Shot(&tags, shots, base, QStringLiteral("customtags"), written);

    // Attachments and permissions.
    FormOfdAttachment attachments;
    QSharedPointer<OfdAttachmentInfoGroup> attachmentGroup = document->GetAttachmentInfoGroup();
    attachments.SetFileManage(document);
    attachments.Parse(attachmentGroup);
    Show(&attachments);
    if (attachments.GetListWidget()->count() > 0) {
        attachments.GetListWidget()->setCurrentRow(0);
        attachments.ListOfdFileItemSelect(attachments.GetListWidget()->item(0));
    }
    Shot(&attachments, shots, base, QStringLiteral("attachments"), written);
    FormPermissions permissions;
    permissions.SetPermissionsData(document->GetPermissions());
    permissions.ShowPermissions();
    Show(&permissions);
    Shot(&permissions, shots, base, QStringLiteral("permissions"), written);
    // The view where the thumbnail and the custom tag left it.
    Shot(tab.container.get(), shots, base, QStringLiteral("view"), written);

    out << file << '\t' << document->GetPageCount() << '\t' << Ms(openMs) << '\t' << Ms(Median(steps)) << '\t'
        << built << '\t' << Ms(layersMs) << '\t' << Ms(layerApplyMs) << '\t' << Ms(outlineMs) << '\t'
        << Ms(tagsMs) << '\n';
    out.flush();
    return written;
}

// The resident set now, or at its peak since ResetPeakRss, in KB.
long RssKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The peak resident set starts again from what is resident now.
void ResetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// False when the file does not open or an attachment was not saved.
bool SaveAttachments(QTextStream& out, QTextStream& err, const QString& file, const QString& dir)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(file))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed) {
        err << file << ": does not open\n";
        return false;
    }
    FormOfdAttachment attachments;
    QSharedPointer<OfdAttachmentInfoGroup> group = document->GetAttachmentInfoGroup();
    attachments.SetFileManage(document);
    attachments.Parse(group);
    bool saved = true;
    for (int i = 0; i < attachments.GetListWidget()->count(); ++i) {
        const QString name = attachments.GetSaveFileName(i);
        const long before = RssKb("VmRSS:");
        ResetPeakRss();
        QElapsedTimer timer;
        timer.start();
        const bool done = attachments.SaveAttachment(i, dir);
        const double ms = timer.nsecsElapsed() / 1e6;
        const long peak = RssKb("VmHWM:");
        if (!done)
            err << file << ": " << name << " not saved\n";
        saved = done && saved;
        out << file << '\t' << name << '\t' << QFileInfo(QDir(dir).filePath(name)).size() << '\t' << Ms(ms) << '\t'
            << QString::number(qMax(0L, peak - before) / 1024.0, 'f', 1) << '\n';
        out.flush();
    }
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QString shots;
    QString attachmentDir;
    ToolArgs args("usage: tavro-bench-panels [--shots DIR] [--save-attachments DIR] FILE.ofd...\n"
                  "Times the side panels beside a reading view of each file.\n"
                  "  --shots DIR             save every panel and the reading view as pictures\n"
                  "  --save-attachments DIR  instead, save every attachment into DIR and time that\n");
    args.Text("--shots", &shots);
    args.Text("--save-attachments", &attachmentDir);
    const int parsed = args.Parse(argc, argv, 1, -1);
    if (parsed >= 0)
        return parsed;

    BenchApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!MakeOutputFolder(shots))
        return 1;
    if (!attachmentDir.isEmpty()) {
        if (!MakeOutputFolder(attachmentDir))
            return 1;
        // A file of an attachment's name is replaced; what is said goes to stderr.
        ViewMessage::SetHook([&err](const QString& title, const QString& text, bool question) {
            err << title << ": " << text << '\n';
            return question;
        });
        bool allSaved = true;
        for (const QString& file : args.Operands())
            allSaved = SaveAttachments(out, err, file, attachmentDir) && allSaved;
        return allSaved ? 0 : 1;
    }
    Totals totals;
    bool allDone = true;
    for (const QString& file : args.Operands())
        allDone = RunFile(out, err, file, shots, totals) && allDone;
    out << "files " << totals.files << ", median thumbnails open ms " << Ms(Median(totals.openMs))
        << ", median thumbnail scroll ms " << Ms(Median(totals.scrollMs)) << '\n';
    return allDone ? 0 : 1;
}
