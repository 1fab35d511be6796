#include "view/formofdattachment.h"
#include "common/logcategories.h"
#include "ui_formofdattachment.h"

#include "common/qthelper.h"
#include "ofd/model/ofddesktopopen.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/model/xmlnodeparse.h"
#include "view/formheader.h"
#include "view/viewmessage.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>

namespace {

// The list rows carry their attachment's place in the group.
const int AttachIndexRole = Qt::UserRole;

int AttachIndex(const QListWidgetItem* item)
{
    return item == nullptr ? -1 : item->data(AttachIndexRole).toInt();
}

} // namespace

FormOfdAttachment::FormOfdAttachment(QWidget* parent) : QWidget(parent), ui(new Ui::FormOfdAttachment)
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(QtHelper::fromString("附件"));
    connect(ui->formHeader, &FormHeader::SignalClickClose, this,
            [this](FormHeader*) { emit SignalClickClose(this); }, Qt::DirectConnection);
    connect(ui->listOfdFileItem, &QListWidget::itemClicked, this, &FormOfdAttachment::ListOfdFileItemSelect);
    connect(ui->listOfdFileItem, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OpenAttachment(AttachIndex(item)); });
    ui->listOfdFileItem->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->listOfdFileItem, &QListWidget::customContextMenuRequested, this, &FormOfdAttachment::ShowItemMenu);
}

FormOfdAttachment::~FormOfdAttachment()
{
    delete ui;
}

QListWidget* FormOfdAttachment::GetListWidget() const
{
    return ui->listOfdFileItem;
}

QPlainTextEdit* FormOfdAttachment::GetTextEdit() const
{
    return ui->ofdFileText;
}

void FormOfdAttachment::Parse(QSharedPointer<OfdAttachmentInfoGroup>& group)
{
    attachmentGroup = group;
    if (group.isNull())
        return;
    const QList<QSharedPointer<OfdAttachmentInfo> >& attachments = group->GetAttachments();
    for (int i = 0; i < attachments.size(); ++i) {
        QListWidgetItem* item = new QListWidgetItem(QFileInfo(attachments.at(i)->GetFileLoc()).fileName());
        item->setData(AttachIndexRole, i);
        ui->listOfdFileItem->addItem(item);
    }
}

QString FormOfdAttachment::GetShowText(QSharedPointer<OfdAttachmentInfo>& info)
{
    if (info.isNull())
        return QString();
    const QString path = info->GetFileLoc();
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    const QByteArray bytes = document.isNull() ? QByteArray() : document->GetFileContent(path);
    QString text = info->GetShowMessage(bytes.size());
    text += QStringLiteral("--------------------------------------\r\n");
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".xml"))) {
        text += XmlNodeParse::FormateXmlToPlainTxt(bytes);
    } else if (lower.endsWith(QLatin1String(".txt"))) {
        const int end = bytes.indexOf('\0');
        text += QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    }
    return text;
}

void FormOfdAttachment::ListOfdFileItemSelect(QListWidgetItem* item)
{
    ui->ofdFileText->setReadOnly(true);
    if (item == nullptr)
        return;
    QSharedPointer<OfdAttachmentInfo> info = GetAttachment(AttachIndex(item));
    ui->ofdFileText->clear();
    ui->ofdFileText->appendPlainText(GetShowText(info));
    ui->ofdFileText->verticalScrollBar()->setValue(0);
}

QSharedPointer<OfdAttachmentInfo> FormOfdAttachment::GetAttachment(int index) const
{
    if (attachmentGroup.isNull() || index < 0 || index >= attachmentGroup->GetAttachments().size())
        return QSharedPointer<OfdAttachmentInfo>();
    return attachmentGroup->GetAttachments().at(index);
}

int FormOfdAttachment::OpenAttachment(int index)
{
    // The row's own attachment: its ID may be missing or shared.
    return OpenAttachFile(fileManage.toStrongRef(), GetAttachment(index));
}

int FormOfdAttachment::OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document, int attachId)
{
    return OpenAttachFile(document, document.isNull() ? QSharedPointer<OfdAttachmentInfo>()
                                                      : document->GetAttachmentInfo(attachId));
}

int FormOfdAttachment::OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document,
                                      const QSharedPointer<OfdAttachmentInfo>& info)
{
    // The question keeps the event loop running: the document is held here
    // for the whole call, whatever happens to its panel or view meanwhile.
    const QSharedPointer<OfdFileManageBase> held = document;
    const int result = OfdDesktopOpen::OpenAttachment(held, info, [](const QString& question) {
        return ViewMessage::Question(QtHelper::fromString("提示"), question);
    });
    if (result == OfdDesktopOpen::AttachOpen_Opened)
        return result;
    qCDebug(lcView) << "attachment not opened, result" << result;
    QString name = info.isNull() ? QString() : QtHelper::GetFileName(info->GetFileLoc());
    if (name.isEmpty() && !info.isNull())
        name = info->GetAttrValue(QStringLiteral("Name"));
    if (result == OfdDesktopOpen::AttachOpen_Forbidden)
        ViewMessage::Information(QtHelper::fromString("警告"), OfdXmlPermissions::ExportRefusedText());
    else if (result == OfdDesktopOpen::AttachOpen_Missing)
        ViewMessage::Information(QtHelper::fromString("警告"),
                                 QtHelper::fromString("文档中缺少附件“%1”的文件，无法打开！").arg(name));
    else if (result == OfdDesktopOpen::AttachOpen_WriteFailed || result == OfdDesktopOpen::AttachOpen_OpenFailed)
        ViewMessage::Information(QtHelper::fromString("警告"),
                                 QtHelper::fromString("打开附件“%1”失败！").arg(name));
    return result;
}

QString FormOfdAttachment::GetSaveFileName(int index) const
{
    const QSharedPointer<OfdAttachmentInfo> info = GetAttachment(index);
    return info.isNull() ? QString() : QtHelper::GetSafeFileName(info->GetFileLoc());
}

bool FormOfdAttachment::RefusesExport() const
{
    if (OfdXmlPermissions::AllowsExport(fileManage.toStrongRef()))
        return false;
    ViewMessage::Information(QtHelper::fromString("警告"), OfdXmlPermissions::ExportRefusedText());
    return true;
}

bool FormOfdAttachment::SaveAttachment(int index, const QString& folder)
{
    const QSharedPointer<OfdAttachmentInfo> info = GetAttachment(index);
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (info.isNull() || document.isNull() || folder.isEmpty() || RefusesExport())
        return false;
    // Only the base name comes from the document: the copy lands in the
    // folder the user chose, whatever the attachment's path says.
    const QString path = QDir(folder).filePath(GetSaveFileName(index));
    if (QFileInfo::exists(path)
        && !ViewMessage::Question(QtHelper::fromString("提示"),
                                  QtHelper::fromString("文件“%1”已存在，是否覆盖已存在的同名文件？").arg(path)))
        return false;
    const QByteArray bytes = document->GetFileContent(info->GetFileLoc());
    if (bytes.isEmpty() && !document->HasFile(info->GetFileLoc())) {
        ViewMessage::Information(QtHelper::fromString("警告"),
                                 QtHelper::fromString("文件中没有此附件的内容，未保存：%1").arg(info->GetFileLoc()));
        return false;
    }
    QString reason;
    if (!QtHelper::FileWriteAllByte(path, bytes, &reason)) {
        ViewMessage::Information(QtHelper::fromString("警告"),
                                 QtHelper::fromString("写入文件失败，未保存：%1\n%2").arg(path, reason));
        return false;
    }
    lastSaveFolder = folder;
    return true;
}

void FormOfdAttachment::ShowItemMenu(const QPoint& pos)
{
    QListWidgetItem* item = ui->listOfdFileItem->itemAt(pos);
    if (item == nullptr)
        return;
    const int index = AttachIndex(item);
    QMenu menu(this);
    QAction* open = menu.addAction(QtHelper::fromString("打开"));
    QAction* save = menu.addAction(QtHelper::fromString("另存为..."));
    // The menu and the dialog run the event loop: the panel may go.
    QPointer<FormOfdAttachment> self(this);
    QAction* chosen = menu.exec(ui->listOfdFileItem->viewport()->mapToGlobal(pos));
    if (self.isNull() || chosen == nullptr)
        return;
    if (chosen == open) {
        OpenAttachment(index);
    } else if (chosen == save && !RefusesExport()) {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QtHelper::fromString("另存为"),
            lastSaveFolder.isEmpty() ? QDir::homePath() : lastSaveFolder);
        if (!self.isNull() && !folder.isEmpty())
            SaveAttachment(index, folder);
    }
}
