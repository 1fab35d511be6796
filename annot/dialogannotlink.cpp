/*
 * Runs the dialog that asks for a link box's target. The action combo chooses page, URI or
 * attachment, and DealLinkAction resets the prompt and rebuilds the attachment list for that
 * choice. OnOk closes the dialog only when GetRefusal finds nothing wrong, and after acceptance
 * GetLinkParam reads the form into an AnnotLinkParam. SetPageCount must come before Init, because
 * every page prompt quotes pageCount. attachments and attachmentIds are parallel lists filled by
 * AddAttachment, so one combo index names both a path and its ID.
 */
#include "annot/dialogannotlink.h"
#include "ui_dialogannotlink.h"

#include "common/qthelper.h"
#include "widgets/framelesshelper.h"

#include <QLineEdit>

DialogAnnotLink::DialogAnnotLink(QWidget* parent) : QDialog(parent), ui(new Ui::DialogAnnotLink)
{
    ui->setupUi(this);
    auto* frameless = new FramelessHelper(this);
    frameless->activateOn(this);
    frameless->setTitleHeight(50);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(false);
    // done(Rejected) makes exec return Rejected, the same result the caller sees when the dialog
    // is dismissed any other way.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // OK is not wired to accept directly; OnOk decides whether the dialog may close.
    connect(ui->pushButtonOK, &QPushButton::clicked, this, &DialogAnnotLink::OnOk);
    // Enter in the field is OK, never the close button.
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonOK->setDefault(true);
    // Typing again puts the prompt back in place of a refusal.
    connect(ui->lineEdit, &QLineEdit::textEdited, this, [this] {
        // Only the page choice ever shows a refusal, so only that choice needs its prompt
        // restored. textEdited fires on typing and not on setText.
        if (GetLinkType() == AnnotLinkParam::Type_Page)
            ShowTip(GetTipMessage(AnnotLinkParam::Type_Page), false);
    });
    // Each item's index equals the AnnotLinkParam type value, and GetLinkType relies on
    // currentIndex rather than on the item data.
    ui->comboBoxLinkAction->addItem(QStringLiteral("文档内跳转"), 0);
    ui->comboBoxLinkAction->addItem(QStringLiteral("访问URI链接"), 1);
    ui->comboBoxLinkAction->addItem(QStringLiteral("打开本文档附件"), 2);
    connect(ui->comboBoxLinkAction, QOverload<int>::of(&QComboBox::activated), this,
            &DialogAnnotLink::OnLinkActionChanged);
}

DialogAnnotLink::~DialogAnnotLink()
{
    delete ui;
}

void DialogAnnotLink::AddAttachment(const QString& path, const QString& id)
{
    attachments.append(path);
    attachmentIds.append(id);
}

void DialogAnnotLink::Init()
{
    // The combo starts on its first item, the page choice, so the form and the prompt agree from
    // the start.
    DealLinkAction(0);
    // The page number is typed at once.
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
}

void DialogAnnotLink::OnLinkActionChanged(int index)
{
    DealLinkAction(index);
}

void DialogAnnotLink::ShowTip(const QString& text, bool refusal)
{
    // An empty style sheet returns the label to its default colour after a red refusal.
    ui->labelTip->setStyleSheet(refusal ? QStringLiteral("color: rgb(220, 0, 0);") : QString());
    ui->labelTip->setText(text);
}

void DialogAnnotLink::DealLinkAction(int type)
{
    ShowTip(GetTipMessage(type), false);
    // The list is cleared each time so it never repeats entries, and it is filled in the order of
    // attachments so that combo index i is attachments[i].
    ui->comboBoxAttachment->clear();
    if (type != AnnotLinkParam::Type_Attachment) {
        ui->comboBoxAttachment->setEnabled(false);
        return;
    }
    ui->comboBoxAttachment->setEnabled(true);
    for (const QString& path : qAsConst(attachments))
        ui->comboBoxAttachment->addItem(QtHelper::GetFileName(path));
    ui->comboBoxAttachment->setCurrentIndex(0);
    // With no attachments, GetLinkParam leaves the attachment empty, and IsValidate then fails.
    if (attachments.isEmpty())
        ui->labelTip->setText(QStringLiteral("ofd文件没有附件"));
}

QString DialogAnnotLink::GetTipMessage(int type) const
{
    switch (type) {
    case AnnotLinkParam::Type_Page:
        // For example, a pageCount of 12 gives the range 1-12.
        return QStringLiteral("请输入页码(1-%1)").arg(pageCount);
    case AnnotLinkParam::Type_Uri:
        return QStringLiteral("请输入网址");
    case AnnotLinkParam::Type_Attachment:
        return QStringLiteral("请选择附件文件");
    default:
        return QString();
    }
}

int DialogAnnotLink::GetLinkType() const
{
    const int index = ui->comboBoxLinkAction->currentIndex();
    // An index of -1 (no current item) falls back to the page choice.
    return index >= 0 && index <= 2 ? index : 0;
}

int DialogAnnotLink::EnteredPage() const
{
    // Digits typed full width are digits all the same.
    const QString text = ui->lineEdit->text().normalized(QString::NormalizationForm_KC).trimmed();
    // GetRefusal tests for empty text itself before it calls this, so 0 only reaches callers that
    // skip that test.
    if (text.isEmpty())
        return 0;
    bool number = false;
    const int page = text.toInt(&number, 10);
    // "12" gives 12, and "-3" parses but is raised to 0, so it is refused as out of range. "3a",
    // or a number too large for int, fails toInt and gives -1, which is refused as not a number.
    return number ? qMax(page, 0) : -1;
}

QString DialogAnnotLink::GetRefusal() const
{
    // URI and attachment choices are not checked here; IsValidate on the result rejects an empty
    // URI or attachment.
    if (GetLinkType() != AnnotLinkParam::Type_Page)
        return QString();
    if (ui->lineEdit->text().trimmed().isEmpty())
        return QStringLiteral("未输入页码，请输入页码(1-%1)").arg(pageCount);
    const int page = EnteredPage();
    if (page < 0)
        return QStringLiteral("页码应为数字，请输入页码(1-%1)").arg(pageCount);
    // With a pageCount of 0, every page is refused.
    if (page < 1 || page > pageCount)
        return QStringLiteral("页码超出范围，请输入页码(1-%1)").arg(pageCount);
    return QString();
}

void DialogAnnotLink::OnOk()
{
    const QString refusal = GetRefusal();
    if (refusal.isEmpty()) {
        done(QDialog::Accepted);
        return;
    }
    ShowTip(refusal, true);
    // Focus and a full selection mean the next keystroke replaces the refused text.
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
    ui->lineEdit->selectAll();
}

QSharedPointer<AnnotLinkParam> DialogAnnotLink::GetLinkParam() const
{
    QSharedPointer<AnnotLinkParam> param(new AnnotLinkParam);
    param->type = GetLinkType();
    const QString text = ui->lineEdit->text().trimmed();
    if (param->type == AnnotLinkParam::Type_Uri) {
        param->uri = text;
    } else if (param->type == AnnotLinkParam::Type_Page) {
        // Converts the typed 1-based number to a 0-based page: typed 3 gives page 2. A refused
        // entry gives -1, which fails IsValidate.
        param->page = GetRefusal().isEmpty() ? EnteredPage() - 1 : -1;
    } else if (!attachments.isEmpty()) {
        const int index = ui->comboBoxAttachment->currentIndex();
        // The index is checked because the combo can report -1 when it has no current item.
        if (index >= 0 && index < attachments.size()) {
            param->attachment = attachments.at(index);
            param->attachmentId = attachmentIds.at(index);
        }
    }
    return param;
}
