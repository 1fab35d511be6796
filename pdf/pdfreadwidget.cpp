/*
 * Builds and runs the tab of one PDF file. The constructor sets the page list up over an
 * ImageItemModel and ImageItemDelegate that read the tab's own QPdfium document, then connects the
 * ribbon's tool, zoom, conversion and full-screen signals to the list and to this widget.
 * openPdfFile loads a file into that document, sets the model's page count, hands the document to
 * the delegate and the list, and emits the outline, which comes back through onGetDirectory to
 * fill the tree in the left bar. The delegate reports the page being read through a queued signal,
 * which this widget passes on as signalPageCode. The left bar's width is the dirwidth property,
 * which an animation moves between the open and closed widths.
 */
#include "pdf/pdfreadwidget.h"
#include "ui_pdfreadwidget.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/plaintext.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "pdf/imageitemdelegate.h"
#include "pdf/imageitemmodel.h"
#include "pdf/pdf2ofd.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfviewfile.h"
#include "pdf/pdfviewmain.h"

#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace {
// A base name longer than this is cut in ShowNameFor: a 35-character name keeps its first 30
// characters and gets "..." added.
const int showNameLimit = 30;
// The outline panel (ui->widget) is laid out at this x and width inside the left bar each time the
// bar is resized (eventFilter).
const int outlinePanelX = 40;
const int outlinePanelWidth = 260;
} // namespace

PdfReadWidget::PdfReadWidget(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::PdfReadWidget)
    , document(new QPdfium)
{
    ui->setupUi(this);

    // The animation drives the dirwidth property, so each frame goes through setDirWidgetWidth and
    // fixes the left bar's width.
    dirAnimation = new QPropertyAnimation(this, "dirwidth", this);
    dirAnimation->setEasingCurve(QEasingCurve::Linear);
    dirAnimation->setDuration(DirAnimationMs);
    // The outline that openPdfFile emits comes back to this widget here to build the tree.
    connect(this, &PdfReadWidget::signalGetDirectory, this, &PdfReadWidget::onGetDirectory);

    // The button lets mouse events through to the widgets beneath it.
    ui->moveBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the left bar's Resize is acted on in eventFilter; events of the other two are passed on
    // untouched.
    for (QWidget* watched : {ui->lefyWidget, ui->widget, static_cast<QWidget*>(ui->treeWidget)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    connect(ui->directorybtn, &QPushButton::clicked, this, &PdfReadWidget::onDirectorybtnClicked);
    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &PdfReadWidget::onItemClicked);
    // The bar starts open, matching dirwidth's initial value.
    setDirWidgetWidth(DirOpenWidth);

    PdfImageListView* list = ui->listView;
    // Model and delegate are children of the list, so they are deleted with it in the destructor.
    model = new ImageItemModel(list);
    delegate = new ImageItemDelegate(list);
    list->setModel(model);
    list->setPdf(document.data());
    list->setItemDelegate(delegate);
    list->setSpacing(8);
    list->setViewMode(QListView::ListMode);
    list->setResizeMode(QListView::Fixed);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setDragEnabled(false);
    // Dragging near an edge does not scroll the list, and with NoSelection a click selects no
    // item, which leaves presses to the hand and text tools.
    list->setAutoScroll(false);
    list->setModelColumn(0);
    list->setBatchSize(20);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->verticalScrollBar()->setSingleStep(20);
    list->horizontalScrollBar()->setSingleStep(20);
    // Queued, so signalPageCode is emitted from the event loop rather than from inside the
    // delegate's own call.
    connect(delegate, &ImageItemDelegate::signalChangedImagePage, this, &PdfReadWidget::onChangedImagePage,
            Qt::QueuedConnection);

    fileBar = new PdfViewFile(this);
    mainBar = new PdfViewMain(this);
    ui->tabWidget->addTab(fileBar, QStringLiteral("     文件    "));
    ui->tabWidget->addTab(mainBar, QStringLiteral("     主页    "));
    ui->tabWidget->setCurrentWidget(mainBar);

    ui->moveBtn->hide();
    ui->imagebtn->hide();
    ui->wordbtn->hide();
    // connectToolbars uses fileBar, mainBar and the list, so it runs only after all three exist.
    connectToolbars();
}

PdfReadWidget::~PdfReadWidget()
{
    // The page list is not a child while it is shown full screen, and its
    // delegate must not outlive the document it paints.
    delete ui->listView;
    // ui goes after the list, whose deletion above still reads ui->listView.
    delete ui;
}

void PdfReadWidget::connectToolbars()
{
    // File actions reach the shell unchanged, as codes.
    connect(fileBar, &PdfViewFile::signalAction, this, &PdfReadWidget::signalAction);
    PdfImageListView* list = ui->listView;
    // The list is the context object: these connections end when the list is destroyed.
    connect(mainBar, &PdfViewMain::signalSetDragMoveType, list,
            [list] { list->setToolBarType(PdfImageListView::ToolBarType_Hand); });
    connect(mainBar, &PdfViewMain::signalSetArrowTool, list,
            [list] { list->setToolBarType(PdfImageListView::ToolBarType_Text); });
    connect(mainBar, &PdfViewMain::signalZoomChanged, this, &PdfReadWidget::updateScaledControl);
    connect(mainBar, &PdfViewMain::singnalPdf2Ofd, this, &PdfReadWidget::Pdf2Ofd);
    connect(mainBar, &PdfViewMain::signalFullScreen, this, [this] { setFullScreen(true); });
    // Escape in the list (signalCancelFullScreen) puts it back into the tab.
    connect(list, &PdfImageListView::signalCancelFullScreen, this, [this] { setFullScreen(false); });
}

bool PdfReadWidget::openPdfFile(const QString& path, QString* why)
{
    // An empty path loads nothing and leaves why untouched.
    if (path.isEmpty())
        return false;
    // Loaded without a password.
    const int status = document->loadFile(path, QString());
    if (why != nullptr)
        *why = Pdf2ofd::LoadProblemOf(status, path);
    if (status != QPdfium::Success)
        qCWarning(lcPdf) << "PDF did not load, status" << status;
    // A failed load still goes on: model, delegate, list and outline are reset from what the
    // document now holds, so the tab is emptied rather than left on an older file.
    QList<QPdfium::PdfDirectory> outline;
    document->getDirectory(outline);
    model->setPageCount(document->pageCount());
    delegate->setPdfium(document.data());
    ui->listView->setPdf(document.data());
    emit signalPdfFileName(document->filename());
    emit signalGetDirectory(outline);
    // Updates the conversion button for the new file.
    IsHaveText();
    return status == QPdfium::Success;
}

QString PdfReadWidget::getPdfFileName() const
{
    return document->filename();
}

QString PdfReadWidget::ShowNameFor(const QString& path)
{
    QString name = QtHelper::GetFileBaseName(path);
    if (name.length() > showNameLimit)
        name = name.left(showNameLimit) + QStringLiteral("...");
    // Padded with a blank on each side.
    return QLatin1Char(' ') + name + QLatin1Char(' ');
}

QString PdfReadWidget::GetFileShowName() const
{
    return ShowNameFor(document->filename());
}

int PdfReadWidget::GetTotalPageCount() const
{
    return delegate->getPageCount();
}

int PdfReadWidget::GetCurShowPageIndex() const
{
    return delegate->getCurrentPage();
}

void PdfReadWidget::scrollToPage(int index)
{
    const int count = model->rowCount();
    // With no rows there is nothing to scroll to.
    if (count <= 0)
        return;
    if (index < 0)
        ui->listView->setCusScrollTo(model->index(0, 0), QAbstractItemView::PositionAtTop);
    else if (index >= count) {
        ui->listView->setCusScrollTo(model->index(count - 1, 0), QAbstractItemView::PositionAtBottom);
        // The list shows the top of a page taller than itself even when
        // asked for its bottom; the end of the document is the end of the
        // last page.
        QScrollBar* bar = ui->listView->verticalScrollBar();
        bar->setValue(bar->maximum());
        // setValue moved the view after setCusScrollTo, so the last page is noted again as the
        // page being read at this new scroll position.
        ui->listView->notePlacedRow(count - 1);
    }
    else
        ui->listView->setCusScrollTo(model->index(index, 0), QAbstractItemView::PositionAtTop);
}

QSizeF PdfReadWidget::fitPageSize() const
{
    // Pages differ in size: the page the user reads is the one to fit.
    const int current = delegate->getCurrentPage();
    // getCurrentPage is -1 before any page was painted; page 0 is used then.
    return delegate->getPageSize(current >= 0 ? current : 0);
}

double PdfReadWidget::getScaleFitWidth() const
{
    const double width = fitPageSize().width();
    // Example: a list 834 px wide and a page 800 points wide give (834 - 34) / 800 = 1.0, which
    // ScaleInUse then holds to a zoom pages are drawn at.
    return width > 0 ? ImageItemDelegate::ScaleInUse((ui->listView->width() - 34) / width) : 1.0;
}

double PdfReadWidget::getScaleFitHeight() const
{
    const double height = fitPageSize().height();
    return height > 0 ? ImageItemDelegate::ScaleInUse((ui->listView->height() - 14) / height) : 1.0;
}

double PdfReadWidget::getScaleFitSize() const
{
    // The smaller of the two fits the whole page both ways.
    return qMin(getScaleFitWidth(), getScaleFitHeight());
}

void PdfReadWidget::setFullScreen(bool full)
{
    PdfImageListView* list = ui->listView;
    // Asking for the current state does nothing, so repeated requests cannot reparent the list
    // twice.
    if (full == fullScreen)
        return;
    fullScreen = full;
    if (full) {
        // Without a parent the list becomes its own top-level window over everything; it takes
        // focus so that Escape reaches its keyPressEvent.
        list->setParent(nullptr);
        list->setWindowFlags(Qt::SubWindow | Qt::WindowStaysOnTopHint);
        list->showFullScreen();
        list->activateWindow();
        list->setFocus();
    } else {
        // Adding it back to the layout makes it a child of the tab again.
        ui->horizontalLayout->addWidget(list);
        list->showNormal();
        QtHelper::ActivateWindowOf(this);
        list->setFocus();
    }
}

void PdfReadWidget::focusPages()
{
    ui->listView->setFocus();
}

bool PdfReadWidget::isFullScreenShown() const
{
    return fullScreen;
}

bool PdfReadWidget::IsHaveText()
{
    const bool hasText = Pdf2ofd::DocumentHasText(*document);
    // The conversion button is shown only when no page has text.
    mainBar->showButton(!hasText);
    return hasText;
}

bool PdfReadWidget::Pdf2Ofd()
{
    const QString pdfPath = document->filename();
    if (pdfPath.isEmpty())
        return false;
    // The dialog proposes the PDF's path without its extension.
    QString target = QFileDialog::getSaveFileName(this, QStringLiteral("将PDF转换为OFD"), QtHelper::RemoveFileExt(pdfPath),
                                                  QStringLiteral("OFD(*.ofd)"));
    if (target.isEmpty())
        return false;
    if (!target.endsWith(QLatin1String(".ofd")))
        target += QLatin1String(".ofd");
    // The event loop runs while the progress shows; the tab may go meanwhile.
    const QPointer<PdfReadWidget> self(this);
    QByteArray bytes;
    QList<int> lost;
    QList<int> damaged;
    bool stopped = false;
    {
        // The progress dialog is scoped so that it has closed before any message box below.
        WorkProgressDialog progress(this, Pdf2ofd::ProgressTitle(), Pdf2ofd::ProgressLabel());
        bytes = Pdf2ofd::ConvertDocument(*document, AppConfig::inst()->GetPdfToOfdDpi(), &progress, &lost, &damaged);
        stopped = progress.Stopped();
    }
    // Cancelled: nothing written, nothing to tell.
    if (self.isNull() || stopped)
        return false;
    // An empty result is taken as a failed conversion.
    if (bytes.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("错误"), QStringLiteral("PDF转换OFD失败！"));
        return false;
    }
    // Written through a temporary file: a failed write leaves any file that
    // was there as it was.
    QString reason;
    if (!QtHelper::FileWriteAllByte(target, bytes, &reason)) {
        PlainText::Ask(this, QMessageBox::Warning, QStringLiteral("错误"),
                       QStringLiteral("保存到文件失败!") + target + QLatin1Char('\n') + reason);
        return false;
    }
    // The new file is not opened: the user is told where it went, and of
    // any page that is blank or damaged in it.
    const QString written = QStringLiteral("已转换为OFD文件：") + QDir::toNativeSeparators(target);
    // LostPagesNote is empty when no page was lost or damaged; the user then gets an information
    // box, otherwise a warning.
    const QString note = Pdf2ofd::LostPagesNote(lost, damaged);
    if (note.isEmpty())
        PlainText::Ask(this, QMessageBox::Information, QStringLiteral("提示"), written);
    else
        PlainText::Ask(this, QMessageBox::Warning, QStringLiteral("警告"), written + QLatin1Char('\n') + note);
    return true;
}

void PdfReadWidget::updateScaledControl(double scale)
{
    ui->listView->setPageScale(scale);
}

void PdfReadWidget::setDirWidgetWidth(int width)
{
    dirwidth = width;
    // A fixed width sets both minimum and maximum, so the layout cannot resize the bar away from
    // each animation frame.
    ui->lefyWidget->setFixedWidth(width);
}

PdfImageListView* PdfReadWidget::pageList() const
{
    return ui->listView;
}

QWidget* PdfReadWidget::leftBar() const
{
    return ui->lefyWidget;
}

QTreeWidget* PdfReadWidget::outlineTree() const
{
    return ui->treeWidget;
}

void PdfReadWidget::onChangedImagePage(int curpage, int totalpage)
{
    curPage = curpage;
    totalPage = totalpage;
    emit signalPageCode(curpage, totalpage);
}

void PdfReadWidget::onExplainFunClicked(QAbstractButton*)
{
}

void PdfReadWidget::onGetDirectory(const QList<QPdfium::PdfDirectory>& directory)
{
    initDirectoryTree(directory);
}

void PdfReadWidget::initDirectoryTree(const QList<QPdfium::PdfDirectory>& directory)
{
    ui->treeWidget->clear();
    // The tree is cleared first, so opening another file replaces the outline instead of adding to
    // it.
    addDirectoryItems(directory, nullptr);
    if (QTreeWidgetItem* first = ui->treeWidget->topLevelItem(0))
        first->setExpanded(true);
}

void PdfReadWidget::addDirectoryItems(const QList<QPdfium::PdfDirectory>& entries, QTreeWidgetItem* parent)
{
    for (const QPdfium::PdfDirectory& entry : entries) {
        // Entries without a parent become top-level items of the tree.
        QTreeWidgetItem* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->treeWidget);
        item->setText(0, entry.title);
        // The 0-based page index is kept under UserRole for onItemClicked.
        item->setData(0, Qt::UserRole, entry.pageIndex);
        addDirectoryItems(entry.children, item);
        // The entries after this one at its own level.
        addDirectoryItems(entry.siblings, parent);
    }
}

void PdfReadWidget::onItemClicked(QTreeWidgetItem* item, int)
{
    if (item == nullptr)
        return;
    const int page = item->data(0, Qt::UserRole).toInt();
    // An outline entry pointing outside the model's rows, such as -1, is ignored.
    if (page < 0 || page >= model->rowCount())
        return;
    ui->listView->setCusScrollTo(model->index(page, 0), QAbstractItemView::PositionAtTop);
}

void PdfReadWidget::onDirectorybtnClicked(bool checked)
{
    // Stopping first lets a click during an animation restart from the bar's current width toward
    // the new end.
    dirAnimation->stop();
    dirAnimation->setStartValue(ui->lefyWidget->width());
    dirAnimation->setEndValue(checked ? DirOpenWidth : DirClosedWidth);
    dirAnimation->start();
}

bool PdfReadWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The outline panel keeps its x and width and takes the bar's full height.
    if (watched == ui->lefyWidget && event->type() == QEvent::Resize)
        ui->widget->setGeometry(outlinePanelX, 0, outlinePanelWidth, ui->lefyWidget->height());
    // The event is not consumed; it still reaches the watched widget.
    return QMainWindow::eventFilter(watched, event);
}
