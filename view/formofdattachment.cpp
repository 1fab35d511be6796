#include "view/formofdattachment.h"
#include "common/logcategories.h"
#include "ui_formofdattachment.h"

#include "common/qthelper.h"
#include "common/workprogress.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>

#include <climits>
#include <memory>

namespace {

// The list rows carry their attachment's place in the group.
const int AttachIndexRole = Qt::UserRole;

int AttachIndex(const QListWidgetItem* item)
{
    return item == nullptr ? -1 : item->data(AttachIndexRole).toInt();
}

// Why the attachment was not opened or saved (action: "打开" or "保存");
// empty where nothing needs saying (it opened, or the user said no).
QString RefusalText(int result, const QString& name, const QString& action)
{
    switch (result) {
    case OfdDesktopOpen::AttachOpen_Forbidden:
        return OfdXmlPermissions::ExportRefusedText();
    case OfdDesktopOpen::AttachOpen_Missing:
        return QtHelper::fromString("文档中缺少附件“%1”的文件，无法%2！").arg(name, action);
    case OfdDesktopOpen::AttachOpen_NotAFile:
        return QtHelper::fromString("附件“%1”指向的是文件夹，没有可%2的文件！").arg(name, action);
    case OfdDesktopOpen::AttachOpen_Refused:
        return QtHelper::fromString("附件“%1”是程序或脚本，为安全起见不予打开！").arg(name);
    case OfdDesktopOpen::AttachOpen_Unreadable:
        return QtHelper::fromString("附件“%1”的文件已损坏或无法读取，无法%2！").arg(name, action);
    case OfdDesktopOpen::AttachOpen_WriteFailed:
    case OfdDesktopOpen::AttachOpen_OpenFailed:
        return QtHelper::fromString("打开附件“%1”失败！").arg(name);
    default:
        return QString();
    }
}

// The folder a field of Qt's own file dialog names, as the dialog reads a
// name typed there (from its folder, "~" for home); empty when it names no
// existing folder, or the dialog is the desktop's own.
QString TypedFolder(const QFileDialog& dialog)
{
    const QLineEdit* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || !field->isVisible())
        return QString();
    QString text = field->text();
    if (text.isEmpty() || text.contains(QLatin1Char('"')))
        return QString();
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    const QFileInfo info(dialog.directory().filePath(text));
    return info.isDir() ? info.absoluteFilePath() : QString();
}

// Asks for a folder to save into; empty when the user cancels. Qt's own
// folder dialog answers with what its list has selected before what was
// typed, and its list follows the typing only while the field has the
// keyboard (not while the completion list holds it): a folder typed in
// full can come back as one named on the way to it. A folder the field
// names when the choice is made is the answer.
QString AskFolder(QWidget* parent, const QString& caption, const QString& start)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, start);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // Read as the choice is made: the completion list may still change the
    // field once the dialog has gone.
    QString chosen;
    bool made = false;
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [&chosen, &made, dialog](const QStringList& files) {
        const QString typed = TypedFolder(*dialog);
        chosen = typed.isEmpty() ? files.value(0) : typed;
        made = true;
    });
    // The dialog runs the event loop: whoever asked may go, and the dialog
    // with it.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog.isNull())
        return QString();
    if (accepted && !made) {
        // Ended without its own confirmation.
        const QString typed = TypedFolder(*dialog);
        chosen = typed.isEmpty() ? dialog->selectedFiles().value(0) : typed;
    }
    dialog->deleteLater();
    return accepted ? chosen : QString();
}

void TellRefusal(int result, const QString& name, const QString& action)
{
    const QString text = RefusalText(result, name, action);
    if (!text.isEmpty())
        ViewMessage::Information(QtHelper::fromString("警告"), text);
}

const char* const OpenAction = "打开";
const char* const SaveAction = "保存";

// The progress of a copy made after a question: nothing shows (not even
// the busy cursor) until the first piece is written.
class CopyProgress : public WorkProgress
{
public:
    CopyProgress(QWidget* owner, const QString& title, const QString& label)
        : owner(owner), title(title), label(label)
    {
    }
    bool Step(int done, int count) override
    {
        if (!dialog) {
            // The question before may have taken the owner away.
            gone = owner.isNull();
            if (gone)
                return false;
            dialog.reset(new WorkProgressDialog(owner, title, label));
        }
        return dialog->Step(done, count);
    }
    void Finish() override
    {
        if (dialog)
            dialog->Finish();
    }
    bool Stopped() const { return gone || (dialog && dialog->Stopped()); }

private:
    QPointer<QWidget> owner;
    QString title;
    QString label;
    std::unique_ptr<WorkProgressDialog> dialog;
    bool gone = false;
};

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
        QListWidgetItem* item = new QListWidgetItem(attachments.at(i)->GetShowName());
        item->setData(AttachIndexRole, i);
        ui->listOfdFileItem->addItem(item);
    }
    if (group->IsUnreadable()) {
        const QString path = group->GetUnreadablePath();
        ui->labelListState->setText(
            attachments.isEmpty()
                ? QtHelper::fromString("附件列表“%1”无法读取。").arg(path)
                : QtHelper::fromString("附件列表“%1”已损坏，只列出了其中可以读取的%2个附件。").arg(path).arg(attachments.size()));
        ui->labelListState->show();
    }
}

QString FormOfdAttachment::GetListNotice() const
{
    return ui->labelListState->isHidden() ? QString() : ui->labelListState->text();
}

QString FormOfdAttachment::GetShowText(QSharedPointer<OfdAttachmentInfo>& info)
{
    if (info.isNull())
        return QString();
    const QString path = info->GetFileLoc();
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    // The size as the package gives it: a file too large to read, or of a
    // kind not shown, is not read for it.
    QString text = info->GetShowMessage(document.isNull() ? 0 : int(qMin<qint64>(document->GetFileSize(path), INT_MAX)));
    text += QStringLiteral("--------------------------------------\r\n");
    const QString lower = path.toLower();
    const bool xml = lower.endsWith(QLatin1String(".xml"));
    if (document.isNull() || (!xml && !lower.endsWith(QLatin1String(".txt"))))
        return text;
    const QByteArray bytes = document->GetFileContent(path);
    if (xml) {
        text += XmlNodeParse::FormateXmlAsWritten(bytes);
    } else {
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
    return OpenAttachFile(fileManage.toStrongRef(), GetAttachment(index), this);
}

int FormOfdAttachment::OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document, int attachId,
                                      QWidget* owner)
{
    const QSharedPointer<OfdAttachmentInfo> info =
        document.isNull() ? QSharedPointer<OfdAttachmentInfo>() : document->GetAttachmentInfo(attachId);
    if (!document.isNull() && info.isNull()) {
        qCDebug(lcView) << "no attachment of ID" << attachId;
        const QSharedPointer<OfdAttachmentInfoGroup> group = document->GetAttachmentInfoGroup();
        ViewMessage::Information(QtHelper::fromString("警告"),
                                 !group.isNull() && group->IsUnreadable()
                                     ? QtHelper::fromString("附件列表无法读取，无法打开此附件！")
                                     : QtHelper::fromString("文档中没有此附件，无法打开！"));
        return OfdDesktopOpen::AttachOpen_NotFound;
    }
    return OpenAttachFile(document, info, owner);
}

int FormOfdAttachment::OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document,
                                      const QSharedPointer<OfdAttachmentInfo>& info, QWidget* owner)
{
    // The question and the copy's progress keep the event loop running: the
    // document is held here for the whole call, whatever happens to its
    // panel or view meanwhile.
    const QSharedPointer<OfdFileManageBase> held = document;
    std::unique_ptr<CopyProgress> progress;
    if (owner != nullptr && !info.isNull())
        progress.reset(new CopyProgress(owner, QtHelper::fromString(OpenAction),
                                        QtHelper::fromString("正在取出附件“%1”……").arg(info->GetShowName())));
    const int result = OfdDesktopOpen::OpenAttachment(
        held, info, [](const QString& question) { return ViewMessage::Question(QtHelper::fromString("提示"), question); },
        nullptr, progress.get());
    // Stopped by the user: nothing to tell.
    if (result == OfdDesktopOpen::AttachOpen_WriteFailed && progress && progress->Stopped())
        return result;
    if (result == OfdDesktopOpen::AttachOpen_Opened)
        return result;
    qCDebug(lcView) << "attachment not opened, result" << result;
    TellRefusal(result, info.isNull() ? QString() : info->GetShowName(), QtHelper::fromString(OpenAction));
    return result;
}

QString FormOfdAttachment::GetSaveFileName(int index) const
{
    const QSharedPointer<OfdAttachmentInfo> info = GetAttachment(index);
    return info.isNull() ? QString() : QtHelper::GetSafeFileName(info->GetFileLoc());
}

bool FormOfdAttachment::RefusesSave(int index) const
{
    const QSharedPointer<OfdAttachmentInfo> info = GetAttachment(index);
    const int checked = OfdDesktopOpen::CheckAttachmentFile(fileManage.toStrongRef(), info);
    if (checked == OfdDesktopOpen::AttachOpen_Opened)
        return false;
    TellRefusal(checked, info.isNull() ? QString() : info->GetShowName(), QtHelper::fromString(SaveAction));
    return true;
}

bool FormOfdAttachment::SaveAttachment(int index, const QString& folder)
{
    if (folder.isEmpty() || RefusesSave(index))
        return false;
    // The question and the progress run the event loop: the panel may go,
    // the document and the attachment are held here.
    const QPointer<FormOfdAttachment> self(this);
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    const QSharedPointer<OfdAttachmentInfo> info = GetAttachment(index);
    // Only the base name comes from the document: the copy lands in the
    // folder the user chose, whatever the attachment's path says.
    const QString path = QDir(folder).filePath(GetSaveFileName(index));
    if (QFileInfo::exists(path)
        && !ViewMessage::Question(QtHelper::fromString("提示"),
                                  QtHelper::fromString("文件“%1”已存在，是否覆盖已存在的同名文件？").arg(path)))
        return false;
    if (self.isNull())
        return false;
    // Streamed whole, written beside the file and moved over it only once
    // complete: a refused, failed or stopped write leaves it as it was.
    WorkProgressDialog progress(this, QtHelper::fromString("另存为"),
                                QtHelper::fromString("正在保存附件“%1”……").arg(info->GetShowName()));
    QString reason;
    const int result = OfdDesktopOpen::WriteAttachmentFile(document, info, path, &reason, &progress);
    if (result == OfdDesktopOpen::AttachOpen_Opened) {
        if (!self.isNull())
            lastSaveFolder = folder;
        ViewMessage::Information(QtHelper::fromString("提示"),
                                 QtHelper::fromString("附件已保存到：%1").arg(QDir::toNativeSeparators(path)));
        return true;
    }
    if (result != OfdDesktopOpen::AttachOpen_WriteFailed)
        TellRefusal(result, info->GetShowName(), QtHelper::fromString(SaveAction));
    else if (!progress.Stopped())
        ViewMessage::Information(QtHelper::fromString("警告"),
                                 QtHelper::fromString("写入文件失败，未保存：%1\n%2").arg(path, reason));
    return false;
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
    } else if (chosen == save && !RefusesSave(index)) {
        const QString folder = AskFolder(this, QtHelper::fromString("另存为"),
                                         lastSaveFolder.isEmpty() ? QDir::homePath() : lastSaveFolder);
        if (!self.isNull() && !folder.isEmpty())
            SaveAttachment(index, folder);
    }
}
