// The document tab: how it is built, how a document is opened into it, the
// left bar, the switch between the reading view and the page organiser with
// the document's permissions applied, and full-screen reading.

#include "view/formofdview.h"
#include "common/logcategories.h"
#include "view/formsealselect.h"
#include "ui_formofdview.h"

#include "annot/ofdannotopers.h"
#include "common/appresources.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdopenproblem.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerinfo.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "organiser/pagesmergeviewbase.h"
#include "view/formofdattachment.h"
#include "view/formofdcustomtag.h"
#include "view/formofdoutline.h"
#include "view/formofdpagelayer.h"
#include "view/formofdthumbnail.h"
#include "view/formpagemanage.h"
#include "view/formpermissions.h"
#include "view/ofdpageid.h"
#include "view/ofdviewannot.h"
#include "view/formannot.h"
#include "view/ofdviewconvert.h"
#include "view/ofdviewfile.h"
#include "view/ofdviewmain.h"
#include "view/ofdviewpage.h"
#include "view/ofdviewsign.h"
#include "view/viewhost.h"
#include "view/viewmessage.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTimerEvent>

// Each left-bar button and each panel carries its EN_LeftBarType under this property; buttons get
// 1 to 7 in list order, so that order has to match the enum values DealLeftBarBtnClick compares
// against.
const QByteArray LeftBarTypeName("LeftBarTypeName");
// The group the seven left-bar buttons are registered under; HideLeftBar unchecks all of them by
// this name.
const QString LeftBarGroupName(QStringLiteral("LeftBarGroupName"));

namespace {

// Collapsed, the left area is the button column alone.
const int LeftBarCollapsedWidth = 26;
// How often a saved file waits to be read back while the reading view is busy.
const int SavedFileRetryMs = 100;

} // namespace

// completeBaseName drops only the last suffix; a base name over 30 characters keeps 30 and gets
// "...". With "report.ofd" modified the result is " report* ", spaces on both sides.
QString GetFileShowName(const QString& path, bool modified)
{
    QString name = QFileInfo(path).completeBaseName();
    if (name.size() > 30)
        name = name.left(30) + QStringLiteral("...");
    if (modified)
        name += QLatin1Char('*');
    return QLatin1Char(' ') + name + QLatin1Char(' ');
}

// annotOpers and viewStatus are deleted with deleteLater, so they outlive the tab until the event
// loop runs.
FormOfdView::FormOfdView(QWidget* parent)
    : QWidget(parent), ui(new Ui::FormOfdView),
      annotOpers(new OfdAnnotOpers(), &QObject::deleteLater),
      fileManageGroup(QSharedPointer<OfdFileManageInfoGroup>::create()),
      viewStatus(new OfdViewStatus(), &QObject::deleteLater)
{
    AppResources::Init();
    ui->setupUi(this);
    // Closing the tab frees it; closeEvent refuses while a command still runs.
    setAttribute(Qt::WA_DeleteOnClose);

    // Direct connections: a status change reaches the tab and its own signal at once, within the
    // emitting call.
    connect(viewStatus.data(), &OfdViewStatus::SignalFileModifyStat, this,
            [this](OfdViewStatus*) { emit SignalFileModifyStat(this); }, Qt::DirectConnection);
    connect(viewStatus.data(), &OfdViewStatus::SignalOfdViewTypeChange, this,
            &FormOfdView::DealOfdViewTypeChange, Qt::DirectConnection);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui->tabWidget->setAttribute(Qt::WA_StyledBackground);

    // The splitter holds the left bar and the page area; neither side can be collapsed to nothing
    // by dragging.
    splitter = new QSplitter(this);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(3);
    splitter->addWidget(ui->areaBottom_Left);
    splitter->addWidget(ui->areaBottom_Right);
    ui->horizontalLayout_2->addWidget(splitter);
    // A drag records the left width the user chose, which ShowLeftBar and ResizeThumbnail use
    // later.
    connect(splitter, &QSplitter::splitterMoved, this, [this](int, int) {
        leftWidth = splitter->sizes().value(0);
        ResizeThumbnail();
    });

    // A one-shot collapse of the left bar once the splitter has sizes; timerEvent stops it after
    // its first tick.
    startTimerId = startTimer(20);
}

FormOfdView::~FormOfdView()
{
    // The views below hold plain pointers to this tab and its annotation
    // set, which go before the Qt children would: take the views down first.
    viewStatus->disconnect(this);
    // The seal dialog has no parent; it may still be running its own loop.
    if (!sealSelect.isNull()) {
        // Cut off from the tab before it goes, so the dialog can no longer reach a deleted tab.
        sealSelect->SetFormOfdView(nullptr);
        sealSelect->deleteLater();
    }
    // pageManage may have no parent while full screen, so it is deleted here in either state; ui
    // goes last.
    delete pagesMerge;
    delete pageManage;
    delete ui;
}

void FormOfdView::Init()
{
    SetTopTab();
    SetLeftBar();
}

void FormOfdView::SetTopTab()
{
    // Each toolbar page gets the tab and the shared viewStatus before InitView, so it starts with
    // the tab's state.
    viewFile = new OfdViewFile(this);
    viewFile->SetFormOfdView(this);
    viewFile->SetViewStatus(viewStatus);
    viewFile->InitView();
    ui->tabWidget->addTab(viewFile, QStringLiteral("     文件    "));
    connect(viewFile, &OfdViewFile::signalAction, this, &FormOfdView::DealViewFileAction,
            Qt::DirectConnection);

    viewMain = new OfdViewMain(this);
    viewMain->SetFormOfdView(this);
    viewMain->SetViewStatus(viewStatus);
    viewMain->InitView();
    ui->tabWidget->addTab(viewMain, QStringLiteral("     主页    "));
    // An empty action refreshes the page's buttons without applying anything.
    viewMain->UpdateShow(QSharedPointer<MainToolbarAction>());
    connect(viewMain, &OfdViewMain::signalAction, this, &FormOfdView::DealViewMainAction,
            Qt::DirectConnection);

    viewConvert = new OfdViewConvert(this);
    viewConvert->InitView();
    ui->tabWidget->addTab(viewConvert, QStringLiteral("     转换    "));
    connect(viewConvert, &OfdViewConvert::signalAction, this, &FormOfdView::DealViewConvertAction,
            Qt::DirectConnection);

    viewAnnot = new OfdViewAnnot(this);
    viewAnnot->SetFormOfdView(this);
    viewAnnot->SetViewStatus(viewStatus);
    viewAnnot->InitView();
    ui->tabWidget->addTab(viewAnnot, QStringLiteral("     注释    "));
    viewAnnot->UpdateShow(QSharedPointer<MainToolbarAction>());
    connect(viewAnnot, &OfdViewAnnot::signalRemove, this, [this](OfdViewAnnot*) { RemoveSelectedAnnot(); },
            Qt::DirectConnection);
    connect(viewAnnot, &OfdViewAnnot::signalAction, this,
            [this](OfdViewAnnot*, QSharedPointer<MainToolbarAction> action) { DealViewMainAction(action); },
            Qt::DirectConnection);

    viewPage = new OfdViewPage(this);
    viewPage->InitView();
    ui->tabWidget->addTab(viewPage, QStringLiteral("     页面    "));
    connect(viewPage, &OfdViewPage::signalAction, this,
            [this](OfdViewPage*, QSharedPointer<PageMergeAction> action) { DealViewPageAction(action); },
            Qt::DirectConnection);

    // Made without a parent; the tab widget adopts it.
    viewSign = new OfdViewSign();
    viewSign->InitView();
    ui->tabWidget->addTab(viewSign, QStringLiteral("     安全    "));
    connect(viewSign, &OfdViewSign::signalAction, this, &FormOfdView::DealViewSignAction,
            Qt::DirectConnection);

    // The toolbar pages in tab order.
    viewPages = {viewFile, viewMain, viewConvert, viewAnnot, viewPage, viewSign};

    // Home is made current before currentChanged is connected, so the start runs no
    // OnTabViewChange.
    ui->tabWidget->setCurrentIndex(1);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { OnTabViewChange(qobject_cast<OfdViewBase*>(ui->tabWidget->widget(index))); },
            Qt::DirectConnection);
}

void FormOfdView::SetLeftBar()
{
    const QList<QPushButton*> buttons = {ui->btnThumb,      ui->btnOutline,    ui->btnCustomFlag,
                                         ui->btnPageLayer,  ui->btnAttachment, ui->btnAnnotation,
                                         ui->btnPermissions};
    // Tool tips in the same order as the buttons.
    static const char* const toolTips[] = {"缩略图", "大纲", "标引", "图层", "附件", "注释", "权限"};
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons.at(i);
        leftBarButtons.AddButton(button, LeftBarGroupName);
        connect(button, &QPushButton::clicked, this, [this, button]() { DealLeftBarBtnClick(button); },
                Qt::DirectConnection);
        button->setProperty(LeftBarTypeName.constData(), i + 1);
        button->setToolTip(QString::fromUtf8(toolTips[i]));
    }
    ui->scrollAreaLeftBar->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->scrollAreaLeftBar->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
}

void FormOfdView::SetOfdFileType(EN_OfdFileType type)
{
    // Kept here and in viewStatus, which the toolbar pages read.
    fileType = type;
    viewStatus->SetOfdFileType(type);
}

bool FormOfdView::Refuse(const QString& path, const QString& problem, QString* why)
{
    // With why, the problem goes to the caller and no dialog appears; otherwise the user is told.
    // Always false, so callers can return its result.
    if (why != nullptr)
        *why = problem;
    else
        ViewMessage::Information(QStringLiteral("警告"), OfdOpenFailures::TextFor(path, problem));
    return false;
}

bool FormOfdView::OpenOfdFile(const QString& path, QString* why)
{
    // The path is checked before any byte is read; a file that fails to open is refused for what
    // its bytes show.
    const QString problem = OfdOpenProblem::OfFile(path);
    if (!problem.isEmpty())
        return Refuse(path, problem, why);
    // openedPath is set before reading, so it holds this path even when the reader then fails.
    openedPath = path;
    auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(path))
        return Refuse(path, OfdOpenProblem::OfBytes(reader->GetCurFileData()), why);
    openedFromFile = true;
    return OpenOfdFile(reader, why);
}

QSharedPointer<OfdFileManageBase> FormOfdView::ReadDocument(QSharedPointer<OfdFileReader> reader) const
{
    // The document gets a handle to itself and shows the package's first document, index 0.
    QSharedPointer<OfdFileManage> document = QSharedPointer<OfdFileManage>::create();
    QSharedPointer<OfdFileManageBase> handle = document;
    document->SetCurrentPtr(handle);
    document->SetCurrentFileIndex(0);
    document->SetFileReader(reader);
    // A part parse is only logged; what was read is still shown when it has pages.
    if (!document->ParseFile())
        qCDebug(lcView) << "document tab: package parsed in part" << reader->GetFileFullName();
    // A package without its OFD.xml, its document or any page has nothing
    // to show.
    if (document->GetPageCount() <= 0) {
        qCWarning(lcView) << "document tab: no page to show in" << reader->GetFileFullName();
        return QSharedPointer<OfdFileManageBase>();
    }
    return handle;
}

bool FormOfdView::OpenOfdFile(QSharedPointer<OfdFileReader> reader, QString* why)
{
    // A package without a page leaves fileManage null and is refused for what the package shows.
    fileManage = ReadDocument(reader);
    // Refused as other unreadable files are.
    if (fileManage.isNull())
        return Refuse(reader->GetFileFullName(), OfdOpenProblem::OfPackage(*reader), why);

    AddToFileMangeGroup(fileManage);

    // Made without a parent; the stacked widget below takes it, and the destructor deletes it in
    // any state.
    pageManage = new FormPageManage();
    pageManage->SetOfdView(this, annotOpers.data());
    pageManage->SetViewStatus(viewStatus);
    connect(pageManage, &FormPageManage::SignalPageIndexChanged, this,
            [this](FormPageManage*) {
                FollowReadingPage();
                UpdateMainWnd(QSharedPointer<MainToolbarAction>());
            },
            Qt::DirectConnection);
    connect(pageManage, &FormPageManage::SignalAnnotChanged, this, &FormOfdView::OnAnnotChanged,
            Qt::DirectConnection);
    pageManage->SetFileMange(fileManage);
    pageManage->SetFileMangeGroup(fileManageGroup);
    // The reading view gets its document and group before its pages are shown.
    pageManage->ShowPages(false);

    pageManage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->stackedWidgetPage->addWidget(pageManage);
    ui->stackedWidgetPage->setCurrentWidget(pageManage);

    // The Home page is current from the start, so no tab change applies
    // this one: text extraction and OCR carry the content out.
    if (viewMain)
        viewMain->UpdateExportButtonStatus(Permissions()->exportable);

    // The left bar starts collapsed, all buttons unchecked.
    HideLeftBar();
    // Told once the tab shows: the reader shows the first document of a
    // package; a save keeps the others as they are.
    const int documents = fileManage->GetOfdFileCount();
    if (documents > 1) {
        qCInfo(lcView) << "document tab: the package holds" << documents << "documents, the first is shown";
        // Queued with delay 0, the note appears once control returns to the event loop, after the
        // tab shows; this as context drops it if the tab goes first.
        QTimer::singleShot(0, this, [documents] {
            ViewMessage::Information(QStringLiteral("提示"),
                                     QStringLiteral("文件中有%1个文档，只显示第一个；保存时其余文档原样保留。").arg(documents));
        });
    }
    return true;
}

void FormOfdView::ShowSavedFile(const QString& path)
{
    // Whatever happens below, the tab is that file now.
    savePath = path;
    // The tab is tied to the saved file from here on, even when reading it back fails below.
    openedPath = path;
    openedFromFile = true;
    signedFromPath.clear();
    if (pageManage != nullptr && pageManage->IsBusy()) {
        // A command of the reading view waits with its pages: they are made
        // anew once it is over, unless the tab was saved elsewhere meanwhile.
        QTimer::singleShot(SavedFileRetryMs, this, [this, path] {
            if (savePath == path)
                ShowSavedFile(path);
        });
        return;
    }

    auto reader = QSharedPointer<OfdFileReader>::create();
    const QSharedPointer<OfdFileManageBase> document =
        reader->Open(path) ? ReadDocument(reader) : QSharedPointer<OfdFileManageBase>();
    // A file that does not read back, or a tab without a reading view, keeps the pages it shows.
    if (document.isNull() || pageManage == nullptr) {
        qCWarning(lcView) << "document tab: the saved file does not read back, the tab keeps what it showed" << path;
        return;
    }

    // The items the selection holds go with the pages.
    annotOpers->select(nullptr, false);
    fileManage = document;
    // A fresh group: AddToFileMangeGroup appends, so reusing the old group would keep the old
    // document beside the new one.
    fileManageGroup = QSharedPointer<OfdFileManageInfoGroup>::create();
    AddToFileMangeGroup(fileManage);
    pageManage->ShowDocument(fileManage, fileManageGroup);
    // The organiser holds the pages as they were before the save: one is
    // made again from the file, in front when it was.
    if (pagesMerge != nullptr) {
        const bool shown = IsPagesMergeShown();
        ui->stackedWidgetPage->removeWidget(pagesMerge);
        pagesMerge->hide();
        // Removed from the stack and hidden at once, freed later by the event loop.
        pagesMerge->deleteLater();
        pagesMerge = nullptr;
        if (shown)
            ShowPagesMergeView();
    }
    // Panels show the new document's outline, tags, layers, attachments, annotations and
    // permissions.
    RemakePanels();
    if (viewMain)
        viewMain->UpdateExportButtonStatus(Permissions()->exportable);
    viewStatus->SetFileReread();
}

// The tab no longer refers to a file on disk; openedPath stays for its name.
void FormOfdView::LetGoOfFile()
{
    savePath.clear();
    openedFromFile = false;
    signedFromPath.clear();
}

void FormOfdView::RemakePanels()
{
    // The shown panel is remembered before the panels are remade, so the same one can be brought
    // to front again.
    const EN_LeftBarType shown = shownPanel;
    // Only panels that were made before are remade; the loop relies on the enum values from
    // thumbnail to permissions being contiguous.
    for (int type = LeftBarType_Thumbnail; type <= LeftBarType_Permissions; ++type) {
        QWidget* panel = qobject_cast<QWidget*>(GetLeftBarObj(EN_LeftBarType(type)));
        if (panel == nullptr)
            continue;
        ui->stackedWidgetLeftBar->removeWidget(panel);
        panel->hide();
        // Reparented to null so it leaves the stacked widget's children at once and GetLeftBarObj
        // no longer finds it.
        panel->setParent(nullptr);
        panel->deleteLater();
        QWidget* fresh = CreatePanel(EN_LeftBarType(type));
        ui->stackedWidgetLeftBar->addWidget(fresh);
        fresh->setProperty(LeftBarTypeName.constData(), type);
        fresh->show();
    }
    if (shown != LeftBarType_None)
        ShowLeftBar(shown);
    if (shown == LeftBarType_Thumbnail)
        ResizeThumbnail();
}

void FormOfdView::AddToFileMangeGroup(QSharedPointer<OfdFileManageBase> document)
{
    auto pages = QSharedPointer<OfdPageIndexManage>::create();
    // Every page of the document, 0 to count - 1, is listed.
    pages->SetPageCount(document->GetPageCount());
    pages->AddAllPageIndex();
    auto info = QSharedPointer<OfdFileManageInfo>::create();
    info->SetFileManage(document);
    info->SetPageIndex(pages);
    fileManageGroup->AddFileManageInfo(info);
}

QSharedPointer<OfdXmlPermissions> FormOfdView::Permissions() const
{
    QSharedPointer<OfdXmlPermissions> permissions;
    if (!fileManage.isNull())
        permissions = fileManage->GetPermissions();
    // Never null: a document without permissions, or no document, gets a fresh default object.
    return permissions.isNull() ? QSharedPointer<OfdXmlPermissions>::create() : permissions;
}

ViewHost* FormOfdView::Host() const
{
    // Falls back to the program-wide host when no main window was set.
    return mainWnd != nullptr ? mainWnd : ViewHost::Get();
}

// ---- left bar

void FormOfdView::ShowLeftBar(EN_LeftBarType type)
{
    shownPanel = type;
    if (QWidget* panel = qobject_cast<QWidget*>(GetLeftBarObj(type)))
        ui->stackedWidgetLeftBar->setCurrentWidget(panel);
    ui->leftBarView->show();
    // A width of 0 becomes 350 and one below 150 becomes 150; a remembered 90 opens at 150.
    int width = leftWidth;
    if (width == 0)
        width = 350;
    else if (width < 150)
        width = 150;
    leftWidth = width;
    ResizeLeftbarWidth(width);
}

void FormOfdView::HideLeftBar()
{
    leftBarButtons.SetAllCheck(LeftBarGroupName, false);
    shownPanel = LeftBarType_None;
    ui->leftBarView->hide();
    // The current width is kept before collapsing, so the next ShowLeftBar reopens at it.
    leftWidth = splitter->sizes().value(0);
    ResizeLeftbarWidth(LeftBarCollapsedWidth);
}

void FormOfdView::ResizeLeftbarWidth(int width)
{
    const QList<int> sizes = splitter->sizes();
    // An unlaid-out splitter reports zero sizes; setting sizes then would be meaningless, so
    // nothing is done.
    if (sizes.size() < 2 || (sizes.at(0) == 0 && sizes.at(1) == 0))
        return;
    // The right side takes the rest: with 1000 in all and width 350, sizes become 350 and 650.
    splitter->setSizes({width, sizes.at(0) + sizes.at(1) - width});
}

void FormOfdView::ResizeThumbnail()
{
    if (shownPanel != LeftBarType_Thumbnail || thumbnailPanel == nullptr)
        return;
    // Resizing waits for the column to lay out, and a splitter drag keeps
    // moving meanwhile: the moves that come during the wait are taken up
    // by one more round instead of nesting waits.
    if (resizingThumbnail) {
        thumbnailResizePending = true;
        return;
    }
    QPointer<FormOfdView> self(this);
    resizingThumbnail = true;
    // busyDepth makes IsBusy true during the waits, so closeEvent refuses to close the tab
    // meanwhile.
    ++busyDepth;
    do {
        thumbnailResizePending = false;
        // Room for the number column and the scroll bar beside the pages.
        thumbnailPanel->SetPageWidth(qMax(leftWidth - 130, 50));
        // SetPageWidth runs the event loop; when the tab is gone, nothing of it is touched.
        if (self.isNull())
            return;
    } while (thumbnailResizePending && shownPanel == LeftBarType_Thumbnail);
    --busyDepth;
    resizingThumbnail = false;
}

QObject* FormOfdView::GetLeftBarObj(EN_LeftBarType type) const
{
    // Children without the property, such as the stack's layout, are skipped; the first match is
    // returned.
    for (QObject* child : ui->stackedWidgetLeftBar->children()) {
        const QVariant value = child->property(LeftBarTypeName.constData());
        if (value.isValid() && value.toInt() == type)
            return child;
    }
    return nullptr;
}

void FormOfdView::DealLeftBarBtnClick(QPushButton* button)
{
    // The pressed button is checked before its panel opens.
    leftBarButtons.SetCheck(button);
    const int type = button->property(LeftBarTypeName.constData()).toInt();
    switch (type) {
    case LeftBarType_Thumbnail:
        ShowThumbImage();
        break;
    case LeftBarType_Outline:
        ShowOutline();
        break;
    case LeftBarType_CustomTag:
        ShowCustomTag();
        break;
    case LeftBarType_PageLayer:
        ShowPageLayer();
        break;
    case LeftBarType_Attachment:
        ShowAttachment();
        break;
    case LeftBarType_Annotation:
        ShowAnnotation();
        break;
    case LeftBarType_Permissions:
        ShowPermissions();
        break;
    default:
        if (ui->leftBarView->isVisible())
            HideLeftBar();
        break;
    }
}

void FormOfdView::TogglePanel(EN_LeftBarType type)
{
    // Panels are made on first use and stay in the stack afterwards.
    if (GetLeftBarObj(type) == nullptr) {
        QWidget* panel = CreatePanel(type);
        ui->stackedWidgetLeftBar->addWidget(panel);
        panel->setProperty(LeftBarTypeName.constData(), int(type));
        panel->show();
    }
    // A second click on the shown panel hides the bar.
    if (shownPanel == type)
        HideLeftBar();
    else
        ShowLeftBar(type);
}

void FormOfdView::ShowThumbImage()
{
    // Both captured before TogglePanel changes the panel and shownPanel.
    const bool creating = thumbnailPanel == nullptr;
    const bool showing = shownPanel != LeftBarType_Thumbnail;
    TogglePanel(LeftBarType_Thumbnail);
    // The reading view's page changes reach the column only once, when the panel is first made.
    if (creating && pageManage != nullptr)
        connect(pageManage, &FormPageManage::SignalPageViewChanged, this, &FormOfdView::OnPageViewChanged);
    // Sized only when the panel has just opened; a closing panel is not resized.
    if (showing)
        ResizeThumbnail();
}

void FormOfdView::OnThumbnailClickClose(FormOfdThumbnail* panel)
{
    Q_UNUSED(panel)
    HideLeftBar();
}

void FormOfdView::OnPageViewChanged(FormPageManage* sender)
{
    Q_UNUSED(sender)
    if (thumbnailPanel == nullptr || pageManage == nullptr)
        return;
    // The column is remade from the reading view's scenes and framed at the page being read.
    QList<QSharedPointer<OfdPageScene> > scenes = pageManage->GetPageSceneGroup();
    thumbnailPanel->CreateView(scenes);
    FollowReadingPage();
    if (shownPanel == LeftBarType_Thumbnail) {
        // Shown again, the column lays out anew at the panel's width.
        thumbnailPanel->hide();
        thumbnailPanel->show();
        ResizeThumbnail();
    }
}

void FormOfdView::ShowOutline()
{
    TogglePanel(LeftBarType_Outline);
}

void FormOfdView::ShowCustomTag()
{
    TogglePanel(LeftBarType_CustomTag);
}

void FormOfdView::ShowPageLayer()
{
    TogglePanel(LeftBarType_PageLayer);
}

void FormOfdView::ShowAttachment()
{
    TogglePanel(LeftBarType_Attachment);
}

void FormOfdView::ShowAnnotation()
{
    const bool existed = annotPanel != nullptr;
    TogglePanel(LeftBarType_Annotation);
    // A new panel was filled by CreateFormAnnot; one that existed is refreshed each time it opens.
    if (existed && annotPanel != nullptr && shownPanel == LeftBarType_Annotation)
        annotPanel->InitViewShow();
}

void FormOfdView::ShowPermissions()
{
    TogglePanel(LeftBarType_Permissions);
}

QWidget* FormOfdView::CreatePanel(EN_LeftBarType type)
{
    switch (type) {
    case LeftBarType_Thumbnail:
        return CreateFormOfdThumbnail();
    case LeftBarType_Outline:
        return CreateFormOfdOutline();
    case LeftBarType_CustomTag:
        return CreateFormOfdCustomtag();
    case LeftBarType_PageLayer:
        return CreateFormOfdPageLayer();
    case LeftBarType_Attachment:
        return CreateFormOfdAttachment();
    case LeftBarType_Annotation:
        return CreateFormAnnot();
    default:
        // Any other type makes the permissions panel.
        return CreateFormPermissions();
    }
}

template <class Panel>
void FormOfdView::ConnectClose(Panel* panel)
{
    // Panel must have a SignalClickClose carrying the panel; closing any such panel hides the bar.
    connect(panel, &Panel::SignalClickClose, this, [this](Panel*) { HideLeftBar(); }, Qt::DirectConnection);
}

QWidget* FormOfdView::CreateFormOfdThumbnail()
{
    thumbnailPanel = new FormOfdThumbnail(this);
    connect(thumbnailPanel, &FormOfdThumbnail::SignalClickClose, this, &FormOfdView::OnThumbnailClickClose,
            Qt::DirectConnection);
    // Default connection, unlike the others here.
    connect(thumbnailPanel, &FormOfdThumbnail::SignalSelectPage, this, &FormOfdView::OnThumbnailSelectPage);
    if (pageManage != nullptr) {
        QList<QSharedPointer<OfdPageScene> > scenes = pageManage->GetPageSceneGroup();
        thumbnailPanel->CreateView(scenes);
        // The new column is framed at the page being read.
        FollowReadingPage();
    }
    return thumbnailPanel;
}

void FormOfdView::FollowReadingPage()
{
    if (thumbnailPanel != nullptr && pageManage != nullptr)
        thumbnailPanel->ShowCurrentPage(pageManage->GetCurShowPageIndex());
}

QWidget* FormOfdView::CreateFormOfdOutline()
{
    outlinePanel = new FormOfdOutline(this);
    ConnectClose(outlinePanel);
    connect(outlinePanel, &FormOfdOutline::signalOutlineAction, this,
            [this](FormOfdOutline* panel, OfdOutlineItem* item, QSharedPointer<OfdOuline_Action> action) {
                // A null item gives an empty outline element.
                EventOutlineAction(panel, item != nullptr ? item->GetOutlineData() : QSharedPointer<OfdOutlineElem>(),
                                   action);
            });
    if (!fileManage.isNull())
        outlinePanel->SetOutlineData(fileManage->GetOutline());
    outlinePanel->BuildTree();
    return outlinePanel;
}

QWidget* FormOfdView::CreateFormOfdCustomtag()
{
    customTagPanel = new FormOfdCustomtag(this);
    ConnectClose(customTagPanel);
    connect(customTagPanel, &FormOfdCustomtag::SignalShowCustomtagNode, this,
            [this](FormOfdCustomtag* panel, CustomtagItem* item) {
                if (item != nullptr)
                    EventShowCustomtagNode(panel, item->GetFileManage(), item->GetCustomTagData());
            });
    if (!fileManage.isNull()) {
        QSharedPointer<OfdXmlCustomTagManage> tags = fileManage->GetCustomTags();
        // A document without tags leaves the panel empty.
        if (!tags.isNull())
            customTagPanel->Parse(tags);
    }
    return customTagPanel;
}

QWidget* FormOfdView::CreateFormOfdPageLayer()
{
    pageLayerPanel = new FormOfdPageLayer(this);
    ConnectClose(pageLayerPanel);
    pageLayerPanel->SetFileMangeGroup(fileManageGroup);
    pageLayerPanel->InitPageLayer();
    connect(pageLayerPanel, &FormOfdPageLayer::SignalPageLayerSelectChanged, this,
            [this](FormOfdPageLayer*, QSharedPointer<PageLayerInfo> info) {
                if (pageManage != nullptr)
                    pageManage->DealPageLayerSelectChanged(info);
            },
            Qt::DirectConnection);
    connect(pageLayerPanel, &FormOfdPageLayer::SignalPageLayerStatChanged, this,
            [this](FormOfdPageLayer*, QSharedPointer<PageLayerSelectInfoManage> choice) {
                if (pageManage != nullptr)
                    pageManage->DealPageLayerStatChanged(choice);
            },
            Qt::DirectConnection);
    return pageLayerPanel;
}

QWidget* FormOfdView::CreateFormOfdAttachment()
{
    attachmentPanel = new FormOfdAttachment(this);
    ConnectClose(attachmentPanel);
    if (!fileManage.isNull()) {
        QSharedPointer<OfdAttachmentInfoGroup> group = fileManage->GetAttachmentInfoGroup();
        if (!group.isNull()) {
            attachmentPanel->SetFileManage(fileManage);
            attachmentPanel->Parse(group);
        }
    }
    return attachmentPanel;
}

QWidget* FormOfdView::CreateFormAnnot()
{
    annotPanel = new FormAnnot(this);
    ConnectClose(annotPanel);
    annotPanel->SetFileManageGroup(fileManageGroup);
    annotPanel->SetFormPageManage(pageManage);
    if (pageManage != nullptr) {
        // Annotation check changes reach the reading view at once.
        connect(annotPanel, &FormAnnot::SignalAnnotCheckChanged, pageManage, &FormPageManage::DealAnnotItemChanged,
                Qt::DirectConnection);
        annotPanel->UpdateAnnotView();
    }
    return annotPanel;
}

QWidget* FormOfdView::CreateFormPermissions()
{
    permissionsPanel = new FormPermissions(this);
    ConnectClose(permissionsPanel);
    if (!fileManage.isNull()) {
        // A document without permissions leaves the panel empty.
        permissionsPanel->SetPermissionsData(fileManage->GetPermissions());
        permissionsPanel->ShowPermissions();
    }
    return permissionsPanel;
}

void FormOfdView::closeEvent(QCloseEvent* event)
{
    // The tab deletes itself on close; a running command still uses it.
    if (IsBusy()) {
        qCDebug(lcView) << "document tab: close refused while a command runs";
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FormOfdView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != startTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    // The splitter has sizes by now, so the bar can collapse to its button column.
    ResizeLeftbarWidth(LeftBarCollapsedWidth);
    killTimer(startTimerId);
    startTimerId = 0;
    // The keys page through the document at once; nor does a caret blink
    // in some field of the window, waking the program twice a second.
    if (pageManage != nullptr && isVisible())
        pageManage->TakeFocus();
}

// ---- toolbar tabs, page-edit view and full screen

void FormOfdView::OnTabViewChange(OfdViewBase* page)
{
    // Without a document permissions stays null and no toolbar page is disabled.
    QSharedPointer<OfdXmlPermissions> permissions;
    if (!fileManage.isNull())
        permissions = Permissions();
    if (page == viewAnnot && permissions && !permissions->annot)
        viewAnnot->UpdateButtonStatus(false);
    if (page == viewConvert && permissions && !permissions->exportable)
        viewConvert->UpdateButtonStatus(false);
    // Placing seals is signing, which the document allows or not by its
    // Signature flag.
    if (page == viewSign && permissions && !permissions->signature)
        viewSign->UpdateButtonStatus(false);
    if (page == viewPage) {
        // Editing allowed opens the organiser, with extraction only when export is allowed;
        // otherwise the page buttons are disabled and the reading view stays.
        if (permissions && permissions->edit) {
            viewPage->SetExtractEnabled(permissions->exportable);
            ShowPagesMergeView();
        } else {
            viewPage->UpdateButtonStatus(false);
        }
        // The organiser stays in front; the code below would bring the reading view back.
        return;
    }

    // Any other tab brings back the reading view, with the organiser's result taken over.
    ShowOfdPageView();
    if (pageManage != nullptr)
        pageManage->EndAnnotDraw();
    // Tools other than hand or text are reset to hand on leaving the page tab.
    if (!viewStatus->IsOfdViewType_Hand() && !viewStatus->IsOfdViewType_Text()) {
        viewStatus->SetOfdViewType(OfdViewType_Hand);
        UpdateFormView();
    }
}

void FormOfdView::ShowPagesMergeView()
{
    if (pagesMerge == nullptr) {
        pagesMerge = PagesMergeViewBase::Create();
        // Without an organiser the reading view stays as it is.
        if (pagesMerge == nullptr) {
            qCDebug(lcView) << "document tab: no page organiser in this program";
            return;
        }
        pagesMerge->SetViewStatus(viewStatus);
        // The bottom bar counts the organiser's pages while it is in front.
        connect(pagesMerge, &PagesMergeViewBase::SignalPageCountChanged, this,
                [this](PagesMergeViewBase*) { UpdateMainWnd(QSharedPointer<MainToolbarAction>()); });
        // In its place first: thumbnails made under their final parents
        // take the style sheets once, not again when the organiser moves.
        ui->stackedWidgetPage->addWidget(pagesMerge);
        pagesMerge->SetInitView(CreateMergeInitView());
    }
    // The left bar is hidden while the organiser is in front and shown again by ShowOfdPageView.
    ui->areaBottom_Left->hide();
    ui->stackedWidgetPage->setCurrentWidget(pagesMerge);
    UpdateMainWnd(QSharedPointer<MainToolbarAction>());
}

bool FormOfdView::IsPagesMergeShown() const
{
    return pagesMerge != nullptr && ui->stackedWidgetPage->currentWidget() == pagesMerge;
}

QSharedPointer<OfdPageMergeInitView> FormOfdView::CreateMergeInitView()
{
    auto initView = QSharedPointer<OfdPageMergeInitView>::create();
    // The organiser starts from the file's path and bytes, the document, and every scene of the
    // reading view in order.
    initView->fileName = openedPath;
    if (!fileManage.isNull())
        initView->fileData = fileManage->GetCurFileData();
    initView->fileManage = fileManage;
    if (pageManage != nullptr) {
        for (int i = 0; i < pageManage->GetPageCount(); ++i)
            initView->pageScenes.append(pageManage->GetPageScene(i));
    }
    return initView;
}

void FormOfdView::ShowOfdPageView()
{
    if (IsPagesMergeShown()) {
        // The organiser's group, possibly rearranged, goes to the reading view, which shows its
        // pages anew.
        const QSharedPointer<OfdFileManageInfoGroup> group = pagesMerge->GetFileManageGroup();
        if (pageManage != nullptr) {
            pageManage->SetFileMangeGroup(group);
            pageManage->ShowPages(true);
        }
        // Compared before the assignment, so the panels are refreshed only when the organiser
        // changed the group.
        const bool same = !group.isNull() && fileManageGroup->IsEqual(group.data());
        if (!group.isNull())
            fileManageGroup = group;
        if (!same)
            OnFileMangeChange();
    }
    ui->areaBottom_Left->show();
    if (pageManage != nullptr)
        ui->stackedWidgetPage->setCurrentWidget(pageManage);
}

void FormOfdView::OnFileMangeChange()
{
    if (annotPanel != nullptr) {
        annotPanel->SetFileManageGroup(fileManageGroup);
        annotPanel->UpdateAnnotView();
    }
    if (pageLayerPanel != nullptr) {
        pageLayerPanel->SetFileMangeGroup(fileManageGroup);
        pageLayerPanel->InitPageLayer();
    }
}

void FormOfdView::ShowOfdFullScreen(bool on)
{
    if (pageManage == nullptr)
        return;
    // The reading view is full screen exactly when it has no parent, which the branches below keep
    // true.
    const bool fullScreen = pageManage->parentWidget() == nullptr;
    if (on && !fullScreen) {
        ui->stackedWidgetPage->removeWidget(pageManage);
        // Leaving the stacked widget makes it a top-level window of its own.
        pageManage->setParent(nullptr);
        // A window of its own now: named as the document's tab, for the
        // task bar and the window switcher.
        pageManage->setWindowTitle(GetTabShowFileName().trimmed());
        pageManage->showFullScreen();
    } else if (!on && fullScreen) {
        // Put back in the stack and in front before it leaves full screen.
        ui->stackedWidgetPage->addWidget(pageManage);
        ui->stackedWidgetPage->setCurrentWidget(pageManage);
        pageManage->showNormal();
        // Before the window is active again: it gives the keyboard to its
        // first field otherwise, the bottom bar's page field.
        pageManage->TakeFocus();
        QtHelper::ActivateWindowOf(this);
    }
}
