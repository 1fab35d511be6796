#include "organiser/formpagesmerge.h"
#include "ui_formpagesmerge.h"

#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagesceneviewstate.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const int ThumbColumns = 4;
const double ThumbZoom = 0.5;

// A page drawn from its scene at half size the first time it is painted, so
// that only pages scrolled into view are built.
class MergePageImage : public QWidget
{
public:
    MergePageImage(const QSharedPointer<OfdPageScene>& pageScene, QWidget* parent)
        : QWidget(parent), scene(pageScene)
    {
        QSizeF size(210, 297);
        if (!scene.isNull()) {
            scene->TryCreateScene(false);
            if (scene->GetPageWidthPixel() > 0 && scene->GetPageHeightPixel() > 0)
                size = QSizeF(scene->GetPageWidthPixel(), scene->GetPageHeightPixel());
        }
        setFixedSize(qBound(20, int(size.width() * ThumbZoom), 2000),
                     qBound(20, int(size.height() * ThumbZoom), 2000));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (image.isNull()) {
            image = QPixmap(size());
            image.fill(Qt::white);
            if (!scene.isNull()) {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                OfdPageRender::Render(*scene, &painter, QRectF(QPointF(0, 0), QSizeF(size())), OfdRenderParam());
            }
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, image);
    }

private:
    QSharedPointer<OfdPageScene> scene;
    QPixmap image;
};

} // namespace

FormPagesMerge::FormPagesMerge(QWidget* parent) : PagesMergeViewBase(parent), ui(new Ui::FormPagesMerge)
{
    ui->setupUi(this);
    QtHelper::SetBackgroundcolor(ui->scrollArea, QColor(226, 226, 226));
    QtHelper::SetBackgroundcolor(ui->scrollAreaWidgetContents, QColor(226, 226, 226));
    ui->scrollArea->verticalScrollBar()->setSingleStep(20);
    ui->scrollArea->horizontalScrollBar()->setSingleStep(20);
    ui->scrollArea->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    grid = new QGridLayout();
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(20);
    ui->verticalLayout->addLayout(grid);
    ui->verticalLayout->addStretch(1);
}

FormPagesMerge::~FormPagesMerge()
{
    delete ui;
}

void FormPagesMerge::Install()
{
    PagesMergeViewBase::SetCreator([]() -> PagesMergeViewBase* { return new FormPagesMerge(); });
}

void FormPagesMerge::SetInitView(QSharedPointer<OfdPageMergeInitView> initView)
{
    pages.clear();
    if (initView.isNull())
        return;
    for (int i = 0; i < initView->pageScenes.size(); ++i) {
        const QSharedPointer<OfdPageScene>& scene = initView->pageScenes.at(i);
        MergePage page;
        page.scene = scene;
        if (!scene.isNull() && !scene->GetFileMange().isNull()) {
            page.document = scene->GetFileMange();
            page.pageIndex = scene->GetPageIndex();
        } else {
            page.document = initView->fileManage;
            page.pageIndex = i;
        }
        pages.append(page);
    }
    ShowPages();
}

void FormPagesMerge::ShowPages()
{
    for (int i = 0; i < pages.size(); ++i) {
        auto* cell = new QWidget(ui->scrollAreaWidgetContents);
        auto* layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(new MergePageImage(pages.at(i).scene, cell), 0, Qt::AlignHCenter);
        auto* number = new QLabel(QString::number(i + 1), cell);
        number->setAlignment(Qt::AlignHCenter);
        layout->addWidget(number);
        grid->addWidget(cell, i / ThumbColumns, i % ThumbColumns, Qt::AlignTop | Qt::AlignHCenter);
    }
}

QSharedPointer<OfdFileManageInfoGroup> FormPagesMerge::GetFileManageGroup()
{
    auto group = QSharedPointer<OfdFileManageInfoGroup>::create();
    for (int position = 0; position < pages.size(); ++position) {
        const MergePage& page = pages.at(position);
        if (page.document.isNull())
            continue;
        QSharedPointer<OfdFileManageInfo> info = group->GetFileManageInfo(page.document);
        if (info.isNull()) {
            info = QSharedPointer<OfdFileManageInfo>::create();
            info->SetFileManage(page.document);
            auto indexes = QSharedPointer<OfdPageIndexManage>::create();
            indexes->SetPageCount(page.document->GetPageCount());
            info->SetPageIndex(indexes);
            group->AddFileManageInfo(info);
        }
        info->GetPageIndex()->AddPageIndex(page.pageIndex, position);
        if (!page.scene.isNull())
            info->AddPageScene(page.scene);
    }
    return group;
}

bool FormPagesMerge::PageSave(const QString& path)
{
    if (!PageSaveInner(path))
        return false;
    if (!viewStatus.isNull())
        viewStatus->SetFileModify(false);
    return true;
}

bool FormPagesMerge::PageSaveInner(const QString& path)
{
    auto input = QSharedPointer<OfdMergeInput>::create();
    for (const MergePage& page : qAsConst(pages)) {
        if (page.document.isNull())
            continue;
        auto inputPage = QSharedPointer<OfdMergeInputPage>::create();
        inputPage->sourcePackage = page.document->GetCurFileData();
        inputPage->fileId = page.document->GetFileId();
        inputPage->pageIndex = page.pageIndex;
        input->pages.append(inputPage);
    }
    OfdMergeManage merge;
    merge.SetCreatorCallback(this);
    const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(input);
    if (output.isNull() || output->package.isEmpty()) {
        qDebug() << "organiser save: merge failed" << (output ? output->errorDetail : QString());
        if (!output.isNull() && !output->errorText.isEmpty())
            QMessageBox::information(this, QStringLiteral("错误"), output->errorText, QMessageBox::Ok);
        return false;
    }
    QString reason;
    if (!QtHelper::FileWriteAllByte(path, output->package, &reason)) {
        qDebug() << "organiser save: write failed" << path << reason;
        QMessageBox::information(this, QStringLiteral("错误"), QStringLiteral("保存到文件失败!\n") + reason,
                                 QMessageBox::Ok);
        return false;
    }
    _lastExportPagePath = path;
    return true;
}

// Moving, rotating, inserting and extracting pages come with the
// organiser's own tools.
void FormPagesMerge::DealViewPageAction(QSharedPointer<PageMergeAction> action)
{
    if (!action.isNull())
        qDebug() << "organiser: page command not available yet" << int(action->action);
}

QSharedPointer<OfdPageScene> FormPagesMerge::GetPageScene(int fileId, int pageId)
{
    for (const MergePage& page : qAsConst(pages)) {
        if (!page.scene.isNull() && page.scene->GetFileId() == fileId && page.scene->GetPageID() == pageId)
            return page.scene;
    }
    return QSharedPointer<OfdPageScene>();
}
