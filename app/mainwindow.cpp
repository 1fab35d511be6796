#include "app/mainwindow.h"
#include "app/appaboutbj.h"
#include "app/appfiledialogs.h"
#include "app/appfilerecord.h"
#include "app/appinfo.h"
#include "app/formfirstpage.h"
#include "app/openargument.h"
#include "app/urldocumentargs.h"
#include "app/singleapplication.h"
#include "common/appconfig.h"
#include "common/applog.h"
#include "common/appresources.h"
#include "common/logcategories.h"
#include "common/workprogress.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdopenproblem.h"
#include "ofd/render/ofdtextextract.h"
#include "organiser/dragdatainfo.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "ui_mainwindow.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/formtextview.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

const QString startTabTitle = QStringLiteral("       开始       ");
const int historyLimit = 20;
// How long a dragged page rests on a tab's header before the tab comes to
// the front.
const int TabHoverMs = 600;

bool IsOpenableName(const QString& name)
{
    return name.endsWith(QLatin1String(".ofd"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// Files dragged in from outside, a document's among them: the window's
// to open, wherever they are dropped on it.
bool IsDocumentDrag(const QMimeData* data)
{
    if (data == nullptr || data->hasFormat(DragDataInfo::DataFormate))
        return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && IsOpenableName(url.fileName(QUrl::FullyDecoded)))
            return true;
    }
    return false;
}

// A tab's title shows a file name as it is: an "&" in it is no shortcut
// marker.
QString TabTitle(const QString& name)
{
    QString title = name;
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Files opened in one go (several named on the command line, by a launch,
// in the open dialog or by a drop): quick ones show nothing; past a moment
// a progress dialog with 取消 stands over the window, which keeps painting
// and shows each tab as it opens. Input the user gave meanwhile is not
// applied once the files are open: over the dialog the window takes none,
// and what came before the dialog showed, or when it never did, is taken
// in and dropped at the end, as it would land on whatever has come under
// the pointer since.
class OpenProgress
{
public:
    OpenProgress(QWidget* window, int count)
    {
        if (count > 1)
            dialog.reset(new WorkProgressDialog(window, QStringLiteral("打开文件"), QStringLiteral("正在打开文件……")));
    }
    ~OpenProgress() { Finish(); }
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;

    // Before the file at done of count; false once the user cancelled or
    // the window went.
    bool Next(int done, int count) { return !dialog || dialog->Step(done, count); }
    bool Stopped() const { return dialog && dialog->Stopped(); }
    // The dialog goes and the input given meanwhile with it; before the
    // window tells anything.
    void Finish()
    {
        if (!dialog)
            return;
        dialog.reset();
        WorkProgressDialog::DropStaleInput();
    }

private:
    std::unique_ptr<WorkProgressDialog> dialog;
};

// One text for every path to the same file: "." and ".." taken out, and
// symbolic links followed where the file exists. Empty stays empty.
QString FileIdentity(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    // Set first: code run while the window is built may already ask for it.
    ViewHost::Set(this);
    AppResources::Init();
    ui->setupUi(this);
    setWindowTitle(AppInfo::ProductName());
    ui->labelAppName->setText(AppInfo::ProductName() + QLatin1Char(' ') + AppInfo::Version());
    ui->labelCompanyName->setText(QStringLiteral("  %1 %2").arg(AppInfo::ProductName(), AppInfo::Version()));

    AppConfig::inst()->LoadFromFile();
    AppConfig::inst()->SaveToFile();
    // Before the start page exists: it lists the records at once.
    AppFileRecord::inst()->LoadFromFile();

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);

    SetupTabs();
    ConnectTitleStrip();

    zoomMapping.sliderMin = ui->horizontalScrollBarScale->minimum();
    zoomMapping.sliderMax = ui->horizontalScrollBarScale->maximum();
    zoomMapping.rateMax = 64;
    zoomMapping.rateMin = 0.01;
    connect(ui->horizontalScrollBarScale, &QScrollBar::valueChanged, this, &MainWindow::PageZoomScroll);
    connect(ui->lineEditPageNum, &QLineEdit::editingFinished, this, [this] {
        if (ui->lineEditPageNum->text() == pageFieldShown)
            return;
        // Enter and the focus leaving both finish one edit; the field then
        // names the page read again.
        pageFieldShown = ui->lineEditPageNum->text();
        ui->lineEditPageNum->setModified(false);
        ScrollToPageNum();
    });
    // Once a typed page is shown, the keys go back to the pages: End, Home
    // and the arrows then turn pages instead of moving the field's caret.
    connect(ui->lineEditPageNum, &QLineEdit::returnPressed, this, [this] {
        if (PdfReadWidget* pdf = GetCurPdfView())
            pdf->focusPages();
        else if (FormOfdView* view = GetCurOfdView(); view != nullptr && view->GetPageManage() != nullptr)
            view->GetPageManage()->TakeFocus();
    });

    SetSizeAdjust();
    SetBtnProperty();
    EnableOfdView(false);
    setAcceptDrops(true);
    qApp->installEventFilter(this);
    tabHoverTimer = new QTimer(this);
    tabHoverTimer->setSingleShot(true);
    tabHoverTimer->setInterval(TabHoverMs);
    connect(tabHoverTimer, &QTimer::timeout, this, [this] {
        if (tabHoverIndex >= 0 && tabHoverIndex < ui->tabWidget->count() - 1)
            ui->tabWidget->setCurrentIndex(tabHoverIndex);
        tabHoverIndex = -1;
    });
}

MainWindow::~MainWindow()
{
    // The page field loses the focus while the window goes and would
    // finish its edit on a window already half gone.
    ui->lineEditPageNum->disconnect(this);
    // Tabs go before the window's own state: a closing view may still post.
    while (ui->tabWidget->count() > 0) {
        QWidget* page = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        delete page;
    }
    // Quit during an upload: its copy of the document goes with the window.
    if (urlTransfer != nullptr)
        RemoveUploadCopy();
    delete ui;
}

void MainWindow::SetupTabs()
{
    QTabBar* bar = ui->tabWidget->tabBar();
    bar->setTabsClosable(true);
    ui->tabWidget->setAttribute(Qt::WA_StyledBackground);

    firstPage = new FormFirstPage(this);
    ui->tabWidget->insertTab(0, firstPage, startTabTitle);
    ui->tabWidget->setCurrentIndex(0);
    for (int i = 0; i < 2; ++i) {
        if (QWidget* button = bar->tabButton(i, QTabBar::RightSide)) {
            bar->setTabButton(i, QTabBar::RightSide, nullptr);
            button->deleteLater();
        }
    }

    connect(bar, &QTabBar::tabCloseRequested, this, &MainWindow::on_tabWidget_tabCloseRequested);
    connect(ui->tabWidget, &QTabWidget::tabBarClicked, this, &MainWindow::on_tabBarNewFileClicked);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &MainWindow::on_tabBarCurrentChanged);
}

void MainWindow::ConnectTitleStrip()
{
    connect(ui->btnFileOpen, &QPushButton::clicked, this, &MainWindow::OpenOfdFromDlg);
    connect(ui->btnFilePrint, &QPushButton::clicked, this, &MainWindow::PrintCurrent);
    connect(ui->btnFileSave, &QPushButton::clicked, this, &MainWindow::SaveFile);
    connect(ui->btnHelp, &QPushButton::clicked, this, &MainWindow::ShowAbout);
    // The settings window is not built yet: say so rather than do nothing.
    connect(ui->btnSetting, &QPushButton::clicked, this, [] {
        ViewMessage::Information(QStringLiteral("提示"), QStringLiteral("暂不支持此功能"));
    });
    connect(ui->btnMin, &QPushButton::clicked, this, &MainWindow::showMinimized);
    connect(ui->btnNormal, &QPushButton::clicked, this, &MainWindow::DealWndSizeChange);
    connect(ui->btnClose, &QPushButton::clicked, this, &MainWindow::close);
}

void MainWindow::ShowAbout()
{
    AppAboutBj about;
    about.exec();
}

void MainWindow::PrintCurrent()
{
    if (FormOfdView* view = GetCurOfdView())
        view->PrintFile();
}

// ---------------------------------------------------------------- opening

class MainWindow::OpenRequest
{
public:
    explicit OpenRequest(MainWindow* window) : window(window), outer(window->openRequest == nullptr)
    {
        if (outer)
            window->openRequest = this;
    }
    ~OpenRequest() { Release(); }
    OpenRequest(const OpenRequest&) = delete;
    OpenRequest& operator=(const OpenRequest&) = delete;

    // The request is over: the window's refusal to open another document
    // told once, its failures in one message.
    void Tell()
    {
        if (!outer)
            return;
        Release();
        if (refused && !window.isNull())
            window->TellRefusal();
        if (failures.IsEmpty())
            return;
        if (failures.Count() > OfdOpenFailures::ListedLimit) {
            // The log has them all: a window started from the desktop has
            // no standard error anybody reads.
            const QString heading = QStringLiteral("%1 files did not open; the message names the first %2 of them:")
                                        .arg(failures.Count())
                                        .arg(OfdOpenFailures::ListedLimit);
            const QString listing = failures.Listing();
            qCWarning(lcApp).noquote() << heading + QLatin1Char('\n') + listing;
            AppLog::Log(heading);
            for (const QString& line : listing.split(QLatin1Char('\n')))
                AppLog::Log(line);
        }
        ViewMessage::Information(QStringLiteral("警告"), failures.Text());
    }

    OfdOpenFailures failures;
    // A file was refused while the request ran.
    bool refused = false;
    // Files were opened: the recent list is written and shown once, as the
    // request ends, not for each of many.
    bool recentChanged = false;

private:
    void Release()
    {
        // The window may have gone while a question of an open was up.
        if (outer && !window.isNull()) {
            window->openRequest = nullptr;
            if (recentChanged) {
                AppFileRecord::inst()->SaveToFile();
                window->UpdateRecentFileView();
            }
        }
        outer = false;
    }

    QPointer<MainWindow> window;
    bool outer;
};

void MainWindow::ReportOpenFailure(const QString& path, const QString& why)
{
    qCInfo(lcApp) << "not opened:" << path << why;
    if (openRequest != nullptr)
        openRequest->failures.Add(path, why);
    else
        ViewMessage::Information(QStringLiteral("警告"), OfdOpenFailures::TextFor(path, why));
}

void MainWindow::ReportRefusal()
{
    if (openRequest != nullptr)
        openRequest->refused = true;
    else
        TellRefusal();
}

bool MainWindow::OpenOneArgument(const QString& program, const QString& text)
{
    const QStringList one{program, text};
    const OpenArgument argument = OpenArgument::Parse(one);
    switch (argument.kind) {
    case OpenArgument::LocalFile:
        return OpenOfdFile(argument.text, QByteArray(), OfdFileType_Ofd, nullptr);
    case OpenArgument::TavroUrl:
        return OpenUrlArgument(one);
    case OpenArgument::Refused:
        ReportOpenFailure(argument.text, argument.why);
        return false;
    case OpenArgument::None:
        break;
    }
    return false;
}

bool MainWindow::PretreatOpenOfd(const QStringList& arguments)
{
    QPointer<MainWindow> self(this);
    OpenRequest request(this);
    bool opened = false;
    {
        const int count = arguments.size() - 1;
        OpenProgress progress(this, count);
        for (int i = 1; i < arguments.size() && progress.Next(i - 1, count) && !self.isNull(); ++i)
            opened = OpenOneArgument(arguments.first(), arguments.at(i)) || opened;
    }
    if (!self.isNull())
        request.Tell();
    return opened;
}

bool MainWindow::OpenFiles(const QStringList& paths)
{
    QPointer<MainWindow> self(this);
    OpenRequest request(this);
    bool opened = false;
    {
        OpenProgress progress(this, paths.size());
        for (int i = 0; i < paths.size() && progress.Next(i, paths.size()) && !self.isNull(); ++i)
            opened = OpenOfdFile(paths.at(i), QByteArray(), OfdFileType_Ofd, nullptr) || opened;
    }
    if (!self.isNull())
        request.Tell();
    return opened;
}

void MainWindow::TakeHandover(const QStringList& arguments)
{
    handovers.append(arguments);
    // Opened from the event loop, not from inside whatever delivered it;
    // the timer tries again while the window is not free.
    QTimer::singleShot(0, this, &MainWindow::RunHandovers);
    WakeTimer();
}

void MainWindow::ListenForLaunches(SingleApplication& channel)
{
    launchChannel = &channel;
    channel.SetMainWindow(this);
    connect(&channel, &SingleApplication::signalRaisingWindow, this, &MainWindow::EndFullScreen);
    connect(&channel, &SingleApplication::signalOpenArguments, this, &MainWindow::TakeHandover);
}

bool MainWindow::IsFreeToOpen() const
{
    if (LongWork::Running() || QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
        return false;
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        const FormOfdView* view = qobject_cast<FormOfdView*>(ui->tabWidget->widget(i));
        if (view != nullptr && (view->IsBusy() || (view->GetPageManage() != nullptr && view->GetPageManage()->IsBusy())))
            return false;
    }
    return true;
}

void MainWindow::RunHandovers()
{
    if (handovers.isEmpty() || !IsFreeToOpen())
        return;
    QPointer<MainWindow> self(this);
    // Everything that waited is one request, with one message for all that
    // failed, and one progress; files handed over while it runs join it,
    // after those before them.
    OpenRequest request(this);
    {
        const LongWork opening;
        const auto waiting = [this] {
            int count = 0;
            for (const QStringList& arguments : qAsConst(handovers))
                count += qMax(0, arguments.size() - 1);
            return count;
        };
        int done = 0;
        OpenProgress progress(this, waiting());
        while (!self.isNull() && !handovers.isEmpty()) {
            const QStringList arguments = handovers.takeFirst();
            for (int i = 1; i < arguments.size(); ++i) {
                if (!progress.Next(done, done + arguments.size() - i + waiting()))
                    break;
                if (self.isNull())
                    return;
                OpenOneArgument(arguments.first(), arguments.at(i));
                ++done;
            }
            if (progress.Stopped()) {
                if (!self.isNull()) {
                    qCInfo(lcApp) << "opening handed-over files cancelled:" << waiting() << "more not opened";
                    handovers.clear();
                }
                break;
            }
        }
    }
    if (self.isNull())
        return;
    request.Tell();
}

bool MainWindow::HandoversToCome()
{
    if (launchChannel.isNull())
        return !handovers.isEmpty();
    // From here on a launch is not answered: it finds no window and opens
    // one of its own. Those answered before are waited for.
    launchChannel->StopListening();
    bool toCome = false;
    if (launchChannel->AnsweredHandovers() > 0 && !launchChannel->SettleHandovers()) {
        qCInfo(lcApp) << "a launch answered as taken has not handed its files on yet: the window waits for them";
        toCome = true;
    }
    toCome = toCome || !handovers.isEmpty();
    if (toCome)
        launchChannel->ResumeListening();
    return toCome;
}

bool MainWindow::KeepForHandovers()
{
    if (!HandoversToCome())
        return false;
    qCInfo(lcApp) << "files were handed over as the window closed: it stays for them";
    urlExitCode = -1;
    WakeTimer();
    return true;
}

bool MainWindow::OpenOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                             FormOfdView* after)
{
    if (RefusesAnotherDocument(after))
        return false;
    if (!bytes.isEmpty())
        return OpenOfdFileInner(path, bytes, fileType, after);
    const QString full = QtHelper::GetFileFullPath(path);
    if (ShowFileTab(full)) {
        RecordOpenedFile(full);
        return false;
    }
    const QString problem = OfdOpenProblem::OfFile(full);
    if (!problem.isEmpty()) {
        ReportOpenFailure(full, problem);
        return false;
    }
    // A PDF is known by its content, whatever its name says.
    if (OfdOpenProblem::Sniff(OfdOpenProblem::Head(full)) == OfdOpenProblem::Content::Pdf)
        return DealPdfFile(full, bytes);
    return OpenOfdFileInner(path, bytes, fileType, after);
}

bool MainWindow::OpenSignedOfdFile(const QString& path, const QString& signedFrom, FormOfdView* after)
{
    if (RefusesAnotherDocument(after))
        return false;
    return OpenOfdFileInner(path, QByteArray(), OfdFileType_Ofd, after, DocumentOrigin::SignedCopy, signedFrom);
}

bool MainWindow::OpenMadeOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                                 FormOfdView* after)
{
    if (RefusesAnotherDocument(after))
        return false;
    return OpenOfdFileInner(path, bytes, fileType, after, DocumentOrigin::Made);
}

bool MainWindow::OpenOfdFileInner(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                                  FormOfdView* after, DocumentOrigin origin, const QString& signedFrom)
{
    // Bytes downloaded under their address keep it as their name: it is no
    // path under the working folder.
    const QString full = !bytes.isEmpty() && UrlDocumentArgs::IsAddress(path) ? path : QtHelper::GetFileFullPath(path);
    if (bytes.isEmpty() && ShowFileTab(full)) {
        RecordOpenedFile(full);
        return false;
    }

    const int index = InsertIndex(after);
    // Owned here until it is a tab; the open may show a message box and
    // must not leave a half-made view behind.
    QScopedPointer<FormOfdView> view(new FormOfdView(this));
    view->SetOfdFileType(fileType);
    view->SetMainWnd(this);
    if (origin == DocumentOrigin::SignedCopy)
        view->SetSignedFrom(signedFrom);
    else if (origin == DocumentOrigin::Made)
        view->SetMadeHere();
    view->Init();
    bool opened = false;
    QString why;
    if (!bytes.isEmpty()) {
        QSharedPointer<OfdFileReader> reader(new OfdFileReader);
        // Named as given: bytes may come under an address, not a path.
        if (!reader->Open(bytes)) {
            ReportOpenFailure(path, OfdOpenProblem::OfBytes(bytes));
            return false;
        }
        reader->SetFileName(full);
        view->SetOfdFileName(full);
        opened = view->OpenOfdFile(reader, &why);
    } else {
        opened = view->OpenOfdFile(full, &why);
    }
    if (!opened) {
        ReportOpenFailure(bytes.isEmpty() ? full : path, why);
        return false;
    }

    FormOfdView* tab = view.take();
    InsertTab(tab, qMin(index, ui->tabWidget->count() - 1), tab->GetTabShowFileName());
    ConnectOfdView(tab);
    lastOpenedTab = tab;
    // The URL document's successor holds it too: its signed copy is what
    // the user goes on with once the signed tab has closed.
    if (IsUrlTab(after))
        urlTabs.append(tab);
    // Only a file that opened is remembered: one that failed would only
    // fail again from the list.
    if (bytes.isEmpty())
        RecordOpenedFile(full);
    else
        UpdateRecentFileView();
    return true;
}

void MainWindow::ConnectOfdView(FormOfdView* view)
{
    connect(view, &FormOfdView::signalCloseFile, view, [this, view] { CloseOfdFile(view); });
    connect(view, &FormOfdView::SignalFileModifyStat, view, [this, view] { UpdateTabName(view); });
    // Escape in full screen comes from the reading view; the tab puts it back.
    if (FormPageManage* pages = view->GetPageManage()) {
        connect(pages, &FormPageManage::SignalLeaveFullScreen, view, [view] { view->ShowOfdFullScreen(false); });
        // Full screen, the reading view is a window of its own, where files
        // are dropped as anywhere on this one (eventFilter).
        pages->setAcceptDrops(true);
    }
}

int MainWindow::InsertIndex(FormOfdView* after) const
{
    const int afterIndex = after != nullptr ? GetTabWidgetIndex(after) : -1;
    if (afterIndex > 0)
        return afterIndex + 1;
    return ui->tabWidget->count() - 1;
}

void MainWindow::InsertTab(QWidget* page, int index, const QString& text)
{
    ui->tabWidget->insertTab(index, page, TabTitle(text));
    ui->tabWidget->setCurrentIndex(index);
}

void MainWindow::OpenOfdFromDlg()
{
    OpenFiles(AppFileDialogs::GetDocumentFileNamesFromDlg(AppFileRecord::inst()->GetOfdFileDir()));
}

void MainWindow::ShowOfdText(const QString& name, const QList<QString>& pageTexts, FormOfdView* after)
{
    FormTextView* view = new FormTextView(this);
    view->SetText(name, pageTexts);
    InsertTab(view, InsertIndex(after), view->GetTabShowFileName());
}

void MainWindow::ShowOfdText(const QString& name, const QByteArray& package)
{
    QSharedPointer<OfdTextExtract> extract(new OfdTextExtract);
    extract->SetFileName(name);
    if (!extract->ParseOfd(package)) {
        ViewMessage::Information(QStringLiteral("警告"), QStringLiteral("打开文件失败！"));
        return;
    }
    FormTextView* view = new FormTextView(this);
    view->SetTextExtract(extract);
    InsertTab(view, ui->tabWidget->count() - 1, view->GetTabShowFileName());
}

void MainWindow::UpdateTabName(FormOfdView* view)
{
    const int index = GetTabWidgetIndex(view);
    if (index >= 0)
        ui->tabWidget->setTabText(index, TabTitle(view->GetTabShowFileName()));
}

void MainWindow::ShowFirstView()
{
    ui->tabWidget->setCurrentIndex(0);
}

void MainWindow::UpdateRecentFileView()
{
    firstPage->UpdateRecentFileView();
}

void MainWindow::RecordOpenedFile(const QString& fullPath)
{
    AppFileRecord::inst()->AddFileRecord(fullPath);
    if (openRequest != nullptr) {
        openRequest->recentChanged = true;
        return;
    }
    AppFileRecord::inst()->SaveToFile();
    UpdateRecentFileView();
}

// ---------------------------------------------------------------- tabs

bool MainWindow::ShowFileTab(const QString& fullPath)
{
    const int index = GetTabIndexByFileName(fullPath);
    if (index < 0)
        return false;
    ui->tabWidget->setCurrentIndex(index);
    return true;
}

int MainWindow::GetTabIndexByFileName(const QString& fullPath) const
{
    const QString wanted = FileIdentity(fullPath);
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        // A tab whose document came as bytes (a converted PDF, an OCR
        // result) is no file's tab, whatever name it shows.
        FormOfdView* view = qobject_cast<FormOfdView*>(ui->tabWidget->widget(i));
        if (view != nullptr && FileIdentity(view->GetDocumentFilePath()) == wanted)
            return i;
        PdfReadWidget* pdf = qobject_cast<PdfReadWidget*>(ui->tabWidget->widget(i));
        if (pdf != nullptr && FileIdentity(pdf->getPdfFileName()) == wanted)
            return i;
    }
    return -1;
}

QList<FormOfdView*> MainWindow::OtherTabsOfFile(const FormOfdView* view, const QString& path) const
{
    QList<FormOfdView*> others;
    const QString wanted = FileIdentity(path);
    if (wanted.isEmpty())
        return others;
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        FormOfdView* other = qobject_cast<FormOfdView*>(ui->tabWidget->widget(i));
        if (other != nullptr && other != view && FileIdentity(other->GetDocumentFilePath()) == wanted)
            others << other;
    }
    return others;
}

int MainWindow::GetTabWidgetIndex(QWidget* widget) const
{
    return widget == nullptr ? -1 : ui->tabWidget->indexOf(widget);
}

FormOfdView* MainWindow::GetCurOfdView() const
{
    return qobject_cast<FormOfdView*>(ui->tabWidget->currentWidget());
}

FormTextView* MainWindow::GetCurTextView() const
{
    return qobject_cast<FormTextView*>(ui->tabWidget->currentWidget());
}

int MainWindow::TabCount() const
{
    return ui->tabWidget->count();
}

QWidget* MainWindow::TabWidgetAt(int index) const
{
    return ui->tabWidget->widget(index);
}

void MainWindow::on_tabBarNewFileClicked(int index)
{
    if (index == ui->tabWidget->count() - 1)
        OpenOfdFromDlg();
}

void MainWindow::on_tabBarCurrentChanged(int index)
{
    const int plus = ui->tabWidget->count() - 1;
    if (index == plus) {
        // "+" is a button, never a page to stay on: back to where the user was.
        const int back = tabHistory.isEmpty() ? 0 : tabHistory.last();
        ui->tabWidget->setCurrentIndex(back < plus ? back : 0);
        return;
    }
    tabHistory.append(index);
    while (tabHistory.size() > historyLimit)
        tabHistory.removeFirst();
    // A number typed into the page field and not entered was for the tab
    // left: the field names the new tab's page, and Enter then moves no
    // document.
    ui->lineEditPageNum->setModified(false);
    UpdateFormView();
}

// ---------------------------------------------------------------- drag and drop

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // A page of an organiser is never dropped on the window, but it may
    // rest on a tab's header.
    if (event->mimeData()->hasFormat(DragDataInfo::DataFormate)) {
        event->accept();
        HoverTabWithPage(event->pos());
        return;
    }
    // Taken when it holds a document's file among others.
    if (IsDocumentDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && watched != this
        && watched->isWidgetType() && IsDocumentDrag(static_cast<QDropEvent*>(event)->mimeData())) {
        QWidget* window = static_cast<QWidget*>(watched)->window();
        // Widgets of the window that take drops of their own (a page's view,
        // a text field) would take the files and drop nothing: the drag
        // passes them by, up to the window, as it does where nothing takes
        // drops.
        if (window == this && type == QEvent::DragEnter) {
            event->ignore();
            return true;
        }
        // A tab's pages shown full screen, a window of their own: the files
        // open as they would on this window, which comes back to show them.
        if (window != this && FullScreenTabOf(window) != nullptr) {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->acceptProposedAction();
            if (type == QEvent::Drop) {
                const QMimeData* data = drop->mimeData();
                OpenDrop(data->urls(), [this] {
                    EndFullScreen();
                    raise();
                    activateWindow();
                });
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* MainWindow::FullScreenTabOf(QWidget* window) const
{
    if (window == nullptr || window == this)
        return nullptr;
    for (int i = 1; i + 1 < ui->tabWidget->count(); ++i) {
        QWidget* tab = ui->tabWidget->widget(i);
        if (auto* view = qobject_cast<FormOfdView*>(tab)) {
            if (view->GetPageManage() == window && window->isWindow())
                return view;
        } else if (auto* pdf = qobject_cast<PdfReadWidget*>(tab)) {
            if (pdf->isFullScreenShown() && pdf->pageList() == window)
                return pdf;
        }
    }
    return nullptr;
}

void MainWindow::EndFullScreen()
{
    // Each tab gives its pages the keyboard as it takes them back, and does
    // nothing where they are in it already.
    for (int i = 1; i + 1 < ui->tabWidget->count(); ++i) {
        QWidget* tab = ui->tabWidget->widget(i);
        if (auto* view = qobject_cast<FormOfdView*>(tab))
            view->ShowOfdFullScreen(false);
        else if (auto* pdf = qobject_cast<PdfReadWidget*>(tab))
            pdf->setFullScreen(false);
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    // However the window became the one the user works in while pages were
    // shown full screen (the window switcher, a message's end), the tab
    // shows them again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        EndFullScreen();
    QMainWindow::changeEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(DragDataInfo::DataFormate)) {
        QMainWindow::dragMoveEvent(event);
        return;
    }
    HoverTabWithPage(event->pos());
    event->ignore();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    tabHoverTimer->stop();
    tabHoverIndex = -1;
    QMainWindow::dragLeaveEvent(event);
}

void MainWindow::HoverTabWithPage(const QPoint& windowPos)
{
    QTabBar* bar = ui->tabWidget->tabBar();
    const QPoint at = bar->mapFrom(this, windowPos);
    int index = bar->rect().contains(at) ? bar->tabAt(at) : -1;
    // Not "+", which is a button, nor the tab in front.
    if (index == ui->tabWidget->count() - 1 || index == ui->tabWidget->currentIndex())
        index = -1;
    if (index == tabHoverIndex)
        return;
    tabHoverIndex = index;
    if (index < 0)
        tabHoverTimer->stop();
    else
        tabHoverTimer->start();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    tabHoverTimer->stop();
    tabHoverIndex = -1;
    if (OpenDrop(event->mimeData()->urls(), nullptr))
        event->acceptProposedAction();
}

bool MainWindow::OpenDrop(const QList<QUrl>& urls, const std::function<void()>& before)
{
    // Every file of the drop, in its order; one that is no document is
    // named with the others that did not open, and so is an address of the
    // web (a link dragged from a browser with the files).
    QStringList paths;
    QStringList addresses;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            if (!url.toLocalFile().isEmpty())
                paths << url.toLocalFile();
        } else if (url.isValid() && !url.isEmpty()) {
            addresses << UrlDocumentArgs::WithoutSecrets(url.toString());
        }
    }
    if (paths.isEmpty())
        return false;
    // Opened once the drop is over: the source of the drag waits for it,
    // and an open may ask questions.
    QTimer::singleShot(0, this, [this, paths, addresses, before] {
        if (before)
            before();
        QPointer<MainWindow> self(this);
        OpenRequest request(this);
        for (const QString& address : addresses)
            ReportOpenFailure(address, QStringLiteral("网络地址不能拖入打开，请先下载到本机"));
        OpenFiles(paths);
        if (!self.isNull())
            request.Tell();
    });
    return true;
}
