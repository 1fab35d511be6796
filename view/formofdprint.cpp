#include "view/formofdprint.h"
#include "ui_formofdprint.h"

#include "common/logcategories.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "view/formofdpage.h"
#include "view/formofdpageinfo.h"
#include "view/pagearrangement.h"
#include "view/queuesettings.h"
#include "view/viewmessage.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPointer>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

QString _printerName;

namespace {

// Preview pages are this wide; their height follows the page.
const double PreviewWidth = 550;
// Pages built with the dialog; the others wait until they scroll into view.
const int PagesBuiltAtOnce = 4;
// Preview pages stand this far in; their numbers further.
const int PageLeft = 25;
const int NumberLeft = 300;

// The sheet orientation a preview page prints on: landscape for a page
// wider than tall.
QPageLayout::Orientation PageOrientation(const QSharedPointer<OfdPageScene>& scene)
{
    if (scene.isNull())
        return QPageLayout::Portrait;
    const QRectF area = scene->sceneRect();
    return area.width() > area.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Where a page of that size lies on a printable area of that size: scaled
// uniformly to fit and centred. Empty when either has no area.
QRectF CentredTarget(const QSizeF& page, const QSizeF& paper)
{
    if (!(page.width() > 0) || !(page.height() > 0) || paper.isEmpty())
        return QRectF();
    const QSizeF fitted = page.scaled(paper, Qt::KeepAspectRatio);
    return QRectF(QPointF((paper.width() - fitted.width()) / 2, (paper.height() - fitted.height()) / 2), fitted);
}

FormOfdPrint::PrinterList& printerList()
{
    static FormOfdPrint::PrinterList list;
    return list;
}

QStringList InstalledPrinters()
{
    const FormOfdPrint::PrinterList& list = printerList();
    return list ? list() : QPrinterInfo::availablePrinterNames();
}

FormOfdPrint::QueueCheck& queueCheck()
{
    static FormOfdPrint::QueueCheck check;
    return check;
}

// A queue set to refuse jobs (cupsreject) says so; a printer the print
// system does not know is left to the print engine.
bool QueueTakesJobs(const QString& printer)
{
    const FormOfdPrint::QueueCheck& check = queueCheck();
    if (check)
        return check(printer);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toLocal8Bit().constData(), nullptr);
    if (dest == nullptr)
        return true;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool takes = accepting == nullptr || qstrcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    return takes;
}

// Hands the whole job in the file to the print system with the user's
// settings for the queue, as lp sends them; the print system makes the
// copies and applies the queue's own defaults. The job's number, 0 when
// the queue did not take it.
int SubmitJob(const QString& printer, const QueueSettings& settings, const QString& file, const QString& title,
              int copies, bool collate)
{
    cups_option_t* options = nullptr;
    int count = settings.AddTo(0, &options);
    // The dialog's copies win, one too: a setting of more copies must not
    // print more than the dialog (and the document's limit) allow.
    count = cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    if (copies > 1)
        count = cupsAddOption("Collate", collate ? "True" : "False", count, &options);
    // The queue itself: an instance is only a set of defaults.
    const int job = cupsPrintFile(printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit().constData(),
                                  QFile::encodeName(file).constData(),
                                  title.toLocal8Bit().constData(), count, options);
    cupsFreeOptions(count, options);
    return job;
}

// A print into a file that could not be written, and why.
QString CannotWriteText(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入文件“%1”，打印失败！\n%2").arg(path, reason);
}

// A printer that did not start or finish the job.
QString CannotUseText(const QString& printer)
{
    return QStringLiteral("无法使用打印机“%1”，打印失败！").arg(printer);
}

// The copies printed of each page (by its index in its document) of the
// documents that limit them, per document object while it lives.
struct PrintedCopies
{
    QWeakPointer<OfdFileManageBase> document;
    QHash<int, int> pages;
};

QList<PrintedCopies>& printedCopies()
{
    static QList<PrintedCopies> list;
    return list;
}

// The record of that document; null when it has none and none is to be made.
// A closed document's record matches no document, open or opened later.
QHash<int, int>* PrintedPages(const QSharedPointer<OfdFileManageBase>& document, bool make)
{
    QList<PrintedCopies>& list = printedCopies();
    for (PrintedCopies& entry : list) {
        if (entry.document == document)
            return &entry.pages;
    }
    if (!make)
        return nullptr;
    list.append(PrintedCopies{document.toWeakRef(), {}});
    return &list.last().pages;
}

// The document's limit of copies; 0 when it sets none.
int CopyLimit(const QSharedPointer<OfdFileManageBase>& document)
{
    const QSharedPointer<OfdXmlPermissions> permissions =
        document.isNull() ? QSharedPointer<OfdXmlPermissions>() : document->GetPermissions();
    return permissions.isNull() ? 0 : qMax(0, permissions->copies);
}

} // namespace

void FormOfdPrint::SetPrinterList(const PrinterList& list)
{
    printerList() = list;
}

void FormOfdPrint::SetQueueCheck(const QueueCheck& check)
{
    queueCheck() = check;
}

FormOfdPrint::FormOfdPrint(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::FormOfdPrint)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("OFD文件打印"));
    ui->scrollArea->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FormOfdPrint::VerticalScrollBarValueChanged);
}

FormOfdPrint::~FormOfdPrint()
{
    delete ui;
}

void FormOfdPrint::SetOfdView(QList<QSharedPointer<OfdPageScene> >& scenes)
{
    pageScenes = scenes;
}

void FormOfdPrint::Init()
{
    CreateOfdView();
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &FormOfdPrint::PrintOfd);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &FormOfdPrint::reject);
    InitPrinters();

    for (int i = 1; i <= 100; ++i)
        ui->comboBoxCopyCount->addItem(QString::number(i));
    ui->comboBoxCopyCount->setCurrentIndex(0);
    ui->radioButtonPageRangAll->setChecked(true);

    for (int i = 1; i <= rows.rows.size(); ++i) {
        ui->comboBoxPageStart->addItem(QString::number(i));
        ui->comboBoxPageEnd->addItem(QString::number(i));
    }
    ui->comboBoxPageStart->setCurrentIndex(0);
    ui->comboBoxPageEnd->setCurrentIndex(ui->comboBoxPageEnd->count() - 1);
    // A page chosen for either end of the range chooses the range.
    for (QComboBox* end : {ui->comboBoxPageStart, ui->comboBoxPageEnd})
        connect(end, QOverload<int>::of(&QComboBox::activated), ui->radioButtonRangeSet,
                [this] { ui->radioButtonRangeSet->setChecked(true); });

    connect(ui->checkBoxPrintPageNum, &QCheckBox::stateChanged, this,
            [this](int state) { ShowPageNum(state == Qt::Checked); });
    connect(ui->checkBoxPrintByPageIndex, &QCheckBox::stateChanged, this,
            [this](int state) { ShowPrintType(state == Qt::Checked); });
    ShowPrintType(ui->checkBoxPrintByPageIndex->isChecked());
}

void FormOfdPrint::CreateOfdView()
{
    // The page 25 pixels in, its number 300 pixels in below it.
    rows.Reset(pageScenes);
    shownRows.fill(false, rows.rows.size());
    const int height = rows.Stack(ui->scrollAreaWidgetContents, PageLeft,
                                  qMax(0, ui->verticalLayoutOfdView->spacing()),
                                  [](const QSharedPointer<OfdPageScene>& scene) {
                                      scene->TryCreateScene(false);
                                      const double pageWidth = scene->GetPageWidthPixel();
                                      const double rate = pageWidth != 0 ? PreviewWidth / pageWidth : 1.0;
                                      return QSize(PageArrangement::ToWidgetExtent(pageWidth * rate),
                                                   PageArrangement::ToWidgetExtent(scene->GetPageHeightPixel() * rate));
                                  });
    ui->verticalLayoutOfdView->addItem(
        new QSpacerItem(PageLeft + int(PreviewWidth), height, QSizePolicy::Minimum, QSizePolicy::Fixed));
    ui->verticalLayoutOfdView->addStretch();
    ui->scrollArea->viewport()->installEventFilter(this);

    if (!rows.rows.isEmpty()) {
        selectedPosition = 0;
        ShowCurPageIndex(0);
    }
    for (int i = 0; i < rows.rows.size() && i < PagesBuiltAtOnce; ++i)
        ShowRowReal(i);
    SyncRows();
}

FormOfdPage* FormOfdPrint::MakePage(int position, bool show)
{
    const Rows::Row& row = rows.rows.at(position);
    FormOfdPage* page = new FormOfdPage(ui->scrollAreaWidgetContents);
    page->SetPageType(PageViewType_PrintPreview);
    page->SetFileMange(row.scene->GetFileMange());
    page->SetPageScene(row.scene);
    page->SetPageId(row.scene->GetPageID());
    page->SetPageIndex(row.scene->GetPageIndex());
    page->InitViewSize();
    page->ShowPageViewByWidth(PreviewWidth);
    page->ShowSelectFlag(position == selectedPosition);
    page->ShowPageNum(pageNumbers);
    if (shownRows.at(position))
        page->ShowViewReal();
    page->move(row.pageRect.topLeft());
    if (show)
        page->show();
    return page;
}

void FormOfdPrint::MakeRowWidgets(int position)
{
    Rows::Row& row = rows.rows[position];
    row.page = MakePage(position, true);
    connect(row.page, &FormOfdPage::SignalPageMousePress, this, &FormOfdPrint::OnShowSelectFlag);
    row.number = new QLabel(QString::number(position + 1), ui->scrollAreaWidgetContents);
    row.number->setGeometry(NumberLeft, row.numberTop, row.number->sizeHint().width(), rows.numberHeight);
    row.number->show();
}

void FormOfdPrint::DropRowWidgets(Rows::Row& row)
{
    if (row.page != nullptr) {
        // The page may be inside its own press handler.
        row.page->disconnect(this);
        FormOfdPage::HandOnFocus(row.page);
        row.page->hide();
        row.page->deleteLater();
        row.page = nullptr;
    }
    delete row.number;
    row.number = nullptr;
}

void FormOfdPrint::SyncRows()
{
    const QRect view = GetPageViewPort();
    rows.Sync(view.top(), view.top() + view.height() - 1, qMax(1, view.height()),
              [this](int position) { MakeRowWidgets(position); }, [this](Rows::Row& row) { DropRowWidgets(row); });
}

void FormOfdPrint::ShowRowReal(int position)
{
    shownRows[position] = true;
    Rows::Row& row = rows.rows[position];
    if (row.page != nullptr)
        row.page->ShowViewReal();
    else
        row.scene->TryCreateScene(true);
}

FormOfdPage* FormOfdPrint::GetPreviewPage(int position) const
{
    return rows.PageAt(position);
}

QRect FormOfdPrint::GetPreviewRect(int position) const
{
    return rows.RectAt(position);
}

FormOfdPage* FormOfdPrint::ShowPreviewPage(int position)
{
    if (!rows.Has(position))
        return nullptr;
    rows.ScrollTo(ui->scrollArea, ui->verticalLayoutOfdView, position);
    SyncRows();
    return rows.PageAt(position);
}

QList<FormOfdPage*> FormOfdPrint::GetPreviewPages() const
{
    return rows.Pages();
}

bool FormOfdPrint::IsPreviewShown(int position) const
{
    return rows.Has(position) && shownRows.at(position);
}

bool FormOfdPrint::eventFilter(QObject* watched, QEvent* event)
{
    // A taller view reaches more rows.
    if (watched == ui->scrollArea->viewport() && event->type() == QEvent::Resize)
        SyncRows();
    return QDialog::eventFilter(watched, event);
}

void FormOfdPrint::InitPrinters()
{
    const QStringList printers = InstalledPrinters();
    ui->comboBoxPrinterName->addItems(printers);
    int current = -1;
    if (!_printerName.isEmpty())
        current = printers.indexOf(_printerName);
    if (current < 0)
        current = printers.indexOf(QPrinterInfo::defaultPrinterName());
    if (current >= 0)
        ui->comboBoxPrinterName->setCurrentIndex(current);
}

// ---- labels and preview

void FormOfdPrint::ShowPrintType(bool collate)
{
    ui->labelPrintType->setText(collate ? QStringLiteral("1, 2, 3 ...;  1, 2, 3 ...")
                                        : QStringLiteral("1, 1; 2, 2; 3, 3; ..."));
}

void FormOfdPrint::ShowCurPageIndex(int position)
{
    ui->radioButtonPageRangeCur->setText(QStringLiteral("当前选中页(第%1页)").arg(position + 1));
}

void FormOfdPrint::ShowPageNum(bool show)
{
    pageNumbers = show;
    for (FormOfdPage* page : GetPreviewPages())
        page->ShowPageNum(show);
}

void FormOfdPrint::OnShowSelectFlag(FormOfdPage* page, QMouseEvent* event)
{
    Q_UNUSED(event)
    const int position = rows.IndexOf(page);
    if (position < 0)
        return;
    if (FormOfdPage* previous = GetSelectedPage()) {
        if (previous != page)
            previous->ShowSelectFlag(false);
    }
    page->ShowSelectFlag(true);
    page->update();
    selectedPosition = position;
    ShowCurPageIndex(position);
}

QRect FormOfdPrint::GetPageViewPort() const
{
    return QRect(ui->scrollArea->horizontalScrollBar()->value(), ui->scrollArea->verticalScrollBar()->value(),
                 ui->scrollArea->width(), ui->scrollArea->height());
}

QList<FormOfdPage*> FormOfdPrint::GetSortShowPage() const
{
    QList<FormOfdPage*> due;
    const QRect band = GetPageViewPort();
    for (FormOfdPage* page : GetPreviewPages()) {
        if (page->isVisible() && GetPageToViewRate(page, band.top(), band.bottom()) > 0)
            due.append(page);
    }
    return due;
}

void FormOfdPrint::VerticalScrollBarValueChanged(int value)
{
    Q_UNUSED(value)
    ShowDuePages();
}

void FormOfdPrint::ShowDuePages()
{
    SyncRows();
    for (FormOfdPage* page : GetSortShowPage())
        ShowRowReal(rows.IndexOf(page));
}

// A taller dialog shows more pages without any scrolling; they are built once
// the layout has placed them.
void FormOfdPrint::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    QTimer::singleShot(0, this, &FormOfdPrint::ShowDuePages);
}

// ---- printing

void FormOfdPrint::GetPageToPrint(QHash<int, int>& pages)
{
    const int count = rows.rows.size();
    if (ui->radioButtonPageRangAll->isChecked()) {
        for (int i = 0; i < count; ++i)
            pages.insert(i, 0);
    } else if (ui->radioButtonRangeSet->isChecked()) {
        const int start = ui->comboBoxPageStart->currentText().toInt();
        const int end = ui->comboBoxPageEnd->currentText().toInt();
        for (int i = qMax(1, qMin(start, end)); i <= qMin(count, qMax(start, end)); ++i)
            pages.insert(i - 1, 0);
    } else if (ui->radioButtonPageRangeCur->isChecked()) {
        if (selectedPosition >= 0)
            pages.insert(selectedPosition, 0);
    }
}

QList<FormOfdPrint::LimitedPage> FormOfdPrint::LimitedPages(const QHash<int, int>& pages) const
{
    QList<LimitedPage> limited;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        const QSharedPointer<OfdPageScene> scene = rows.rows.at(it.key()).scene;
        const QSharedPointer<OfdFileManageBase> document = scene.isNull() ? QSharedPointer<OfdFileManageBase>()
                                                                          : scene->GetFileMange();
        const int limit = CopyLimit(document);
        if (limit > 0)
            limited.append(LimitedPage{document, scene->GetPageIndex(), limit});
    }
    return limited;
}

int FormOfdPrint::CopiesToPrint(const QList<LimitedPage>& limited)
{
    // Digits only: "1x" is no count, nor is "+2" or "0".
    const QString typed = ui->comboBoxCopyCount->currentText().trimmed();
    bool number = !typed.isEmpty();
    for (const QChar c : typed)
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int copies = number ? typed.toInt(&number) : 0;
    if (!number || copies <= 0) {
        qCDebug(lcView) << "print: no count of copies:" << typed;
        ViewMessage::Information(QStringLiteral("警告"),
                                 QStringLiteral("打印份数“%1”无效，请输入大于0的整数！").arg(typed));
        return 0;
    }
    // The page with the fewest copies left sets how many may be printed.
    int limit = 0;
    int printed = 0;
    int left = std::numeric_limits<int>::max();
    for (const LimitedPage& page : limited) {
        const QHash<int, int>* counts = PrintedPages(page.document, false);
        const int pagePrinted = counts == nullptr ? 0 : counts->value(page.pageIndex);
        if (page.limit - pagePrinted < left) {
            limit = page.limit;
            printed = pagePrinted;
            left = qMax(0, page.limit - pagePrinted);
        }
    }
    if (limit > 0 && copies > left) {
        // Refused: nothing is printed. The box offers what is left.
        QString text;
        if (left == 0)
            text = QStringLiteral("权限控制，最多允许打印%1份，已打印%1份，不能再打印！").arg(limit);
        else if (printed == 0)
            text = QStringLiteral("权限控制，最多允许打印%1份！").arg(limit);
        else
            text = QStringLiteral("权限控制，最多允许打印%1份，已打印%2份，还可打印%3份！").arg(limit).arg(printed).arg(left);
        qCDebug(lcView) << "print: refused," << copies << "copies asked," << left << "left of" << limit;
        ViewMessage::Information(QStringLiteral("警告"), text);
        if (left > 0)
            ui->comboBoxCopyCount->setEditText(QString::number(left));
        return 0;
    }
    if (copies > LargeCopyCount
        && !ViewMessage::Question(QStringLiteral("提示"), QStringLiteral("确定要打印%1份吗？").arg(copies)))
        return 0;
    return copies;
}

void FormOfdPrint::CountPrinted(const QList<LimitedPage>& limited, int copies)
{
    // The counts of documents closed since go first.
    QList<PrintedCopies>& list = printedCopies();
    list.erase(std::remove_if(list.begin(), list.end(), [](const PrintedCopies& entry) { return entry.document.isNull(); }),
               list.end());
    for (const LimitedPage& page : limited)
        (*PrintedPages(page.document, true))[page.pageIndex] += copies;
}

void FormOfdPrint::PrintOfd()
{
    const QString chosen = ui->comboBoxPrinterName->currentText();
    if (chosen.isEmpty() && outputFileName.isEmpty()) {
        qCDebug(lcView) << "print: no printer installed";
        ViewMessage::Information(QStringLiteral("警告"), QStringLiteral("没有可用的打印机，无法打印！"));
        return;
    }
    QHash<int, int> pages;
    GetPageToPrint(pages);
    if (pages.isEmpty())
        return;
    // Asked before the job starts: a job once begun puts out at least one
    // sheet, even a blank one.
    const QList<LimitedPage> limited = LimitedPages(pages);
    const int copies = CopiesToPrint(limited);
    if (copies <= 0)
        return;
    const QString refused = QStringLiteral("打印机“%1”拒绝接收打印任务，打印失败！");
    const bool toQueue = outputFileName.isEmpty();
    if (toQueue && !QueueTakesJobs(chosen)) {
        qCWarning(lcView) << "print: the queue takes no jobs:" << chosen;
        ViewMessage::Information(QStringLiteral("错误"), refused.arg(chosen));
        return;
    }

    const QPrinterInfo device = toQueue ? QPrinterInfo::printerInfo(chosen) : QPrinterInfo();
    QPrinter printer(device, QPrinter::ScreenResolution);
    // A job for a queue is written into a file of ours and handed to the
    // print system once it is whole: a print stopped part way sends
    // nothing.
    QTemporaryFile spool;
    std::unique_ptr<QueueSettings> settings;
    if (toQueue) {
        settings.reset(new QueueSettings(chosen));
        // A printer removed since the dialog listed it leaves the printer
        // on the default printer or on none.
        if (printer.printerName() != chosen) {
            qCWarning(lcView) << "print: printer no longer installed:" << chosen;
            ViewMessage::Information(QStringLiteral("错误"), CannotUseText(chosen));
            return;
        }
        _printerName = printer.printerName();
        // The pages are laid out on the sheet the queue prints on unless
        // told otherwise (its driver's default, with the user's settings):
        // the print engine starts on A4 whatever the printer.
        if (device.defaultPageSize().isValid())
            printer.setPageSize(device.defaultPageSize());
        // Not the device's colour mode (grey for a raw queue): colour unless
        // the user chose grey.
        printer.setColorMode(settings->Colour());
        // The print system's engine with the printer's paper and margins,
        // writing into the file (whose name must not end in ".pdf", which
        // would change the engine).
        // A temporary folder that is gone has no path.
        const QString folder = QDir::tempPath();
        spool.setFileTemplate(folder + QStringLiteral("/tavro-print-XXXXXX"));
        if (folder.isEmpty() || !spool.open()) {
            qCWarning(lcView) << "print: no file for the job in the temporary folder" << spool.errorString();
            ViewMessage::Information(QStringLiteral("错误"), CannotUseText(chosen));
            return;
        }
        spool.close();
        printer.setOutputFileName(spool.fileName());
    } else {
        // The print engine opens the file itself: a pipe would block it,
        // and a device would take the job.
        const QString problem = QtHelper::WriteTargetProblem(outputFileName);
        if (!problem.isEmpty()) {
            qCWarning(lcView) << "print: no ordinary file at" << outputFileName;
            ViewMessage::Information(QStringLiteral("错误"), CannotWriteText(outputFileName, problem));
            return;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFileName);
    }
    const QString target = toQueue ? _printerName : outputFileName;
    // The first sheet's orientation; later sheets set theirs as they come.
    QString title;
    for (int i = 0; i < rows.rows.size(); ++i) {
        if (pages.contains(i)) {
            const QSharedPointer<OfdPageScene>& scene = rows.rows.at(i).scene;
            printer.setPageOrientation(PageOrientation(scene));
            const QSharedPointer<OfdFileManageBase> document = scene.isNull() ? nullptr : scene->GetFileMange();
            if (document && document->GetFileReader())
                title = document->GetFileReader()->GetFileShortName();
            break;
        }
    }
    QPainter painter;
    errno = 0;
    if (!painter.begin(&printer)) {
        const int error = errno;
        qCWarning(lcView) << "printer cannot start a job:" << target;
        ViewMessage::Information(QStringLiteral("错误"),
                                 toQueue ? CannotUseText(target)
                                         : CannotWriteText(outputFileName, QtHelper::WriteFailureReason(outputFileName, error, true)));
        return;
    }

    // A print system makes the copies itself; into a file they are sheets
    // of their own.
    const bool collate = ui->checkBoxPrintByPageIndex->isChecked();
    const int drawnCopies = toQueue ? 1 : copies;
    const int passes = collate ? drawnCopies : 1;
    const int repeats = collate ? 1 : drawnCopies;
    const int sheets = pages.size() * drawnCopies;
    // The event loop runs while the progress shows: the dialog may go.
    const QPointer<FormOfdPrint> self(this);
    WorkProgressDialog progress(this, QStringLiteral("打印"), QStringLiteral("正在打印……"));
    bool first = true;
    bool ok = true;
    bool stopped = false;
    int done = 0;
    for (int pass = 0; ok && !stopped && pass < passes; ++pass) {
        for (int i = 0; ok && !stopped && i < rows.rows.size(); ++i) {
            if (!pages.contains(i))
                continue;
            for (int r = 0; ok && r < repeats; ++r) {
                if (!progress.Step(done, sheets) || self.isNull()) {
                    stopped = true;
                    break;
                }
                ok = PrintPage(printer, painter, i, first);
                first = false;
                ++done;
            }
        }
    }
    // The file is complete as the painter ends.
    const bool ended = painter.end();
    if (stopped) {
        qCDebug(lcView) << "print: stopped after" << done << "of" << sheets << "sheets";
        progress.Finish();
        WorkProgressDialog::DropStaleInput();
        // Nothing went to the printer; what was written into a file goes.
        if (!toQueue)
            QFile::remove(outputFileName);
        return;
    }
    const bool whole = ok && ended;
    const int job = toQueue && whole ? SubmitJob(target, *settings, spool.fileName(), title, copies, collate) : 0;
    // A 取消 that came while the job went out is too late to stop it.
    const bool tooLate = progress.CancelledAtTheEnd();
    progress.Finish();
    WorkProgressDialog::DropStaleInput();
    if (toQueue && whole && job == 0) {
        qCWarning(lcView) << "print: the queue refused the job:" << target << cupsLastErrorString();
        ViewMessage::Information(QStringLiteral("错误"), refused.arg(target));
        return;
    }
    // What went out counts against the limit, even a file cut short; a job
    // not whole never leaves for the queue.
    if (job != 0 || !toQueue)
        CountPrinted(limited, copies);
    if (!whole)
        ViewMessage::Information(QStringLiteral("错误"), CannotUseText(target));
    else if (tooLate)
        ViewMessage::Information(QStringLiteral("提示"), QStringLiteral("打印任务已发送，无法取消！"));
}

bool FormOfdPrint::PrintPage(QPrinter& printer, QPainter& painter, int position, bool first)
{
    const QSharedPointer<OfdPageScene> scene = rows.rows.at(position).scene;
    // Each sheet takes the orientation of its page: a wide page goes on a
    // landscape sheet instead of shrinking onto a portrait one. The first
    // sheet's was set before the job began.
    if (!first) {
        printer.setPageOrientation(PageOrientation(scene));
        if (!printer.newPage()) {
            qCWarning(lcView) << "printer refused a new page:" << printer.printerName();
            return false;
        }
    }
    ShowRowReal(position);
    painter.save();
    // The sheet's printable area in device pixels, whatever the previous
    // sheet's orientation left in the painter.
    const QRect sheet(0, 0, printer.width(), printer.height());
    painter.setViewport(sheet);
    painter.setWindow(sheet);
    // The page's scene itself, not a preview widget: a page far from the
    // preview's view has none. Scaled uniformly to the printable area and
    // centred on it, as the preview shows the page.
    if (!scene.isNull()) {
        const QRectF target = CentredTarget(scene->sceneRect().size(), sheet.size());
        if (!target.isEmpty())
            OfdPageRender::Render(*scene, &painter, target, OfdRenderParam());
    }
    if (pageNumbers) {
        // The number as the preview page draws it; a page far from view
        // lends a page made for the sheet.
        std::unique_ptr<FormOfdPage> stand;
        FormOfdPage* page = rows.PageAt(position);
        if (page == nullptr) {
            stand.reset(MakePage(position, false));
            page = stand.get();
        }
        page->DrawPageNum(painter);
    }
    painter.restore();
    return true;
}
