#include "annot/dialogannotlink.h"
#include "ui_dialogannotlink.h"

#include "common/qthelper.h"
#include "widgets/framelesshelper.h"

DialogAnnotLink::DialogAnnotLink(QWidget* parent) : QDialog(parent), ui(new Ui::DialogAnnotLink)
{
    ui->setupUi(this);
    auto* frameless = new FramelessHelper(this);
    frameless->activateOn(this);
    frameless->setTitleHeight(50);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(false);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(ui->pushButtonOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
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
    DealLinkAction(0);
}

void DialogAnnotLink::OnLinkActionChanged(int index)
{
    DealLinkAction(index);
}

void DialogAnnotLink::DealLinkAction(int type)
{
    ui->labelTip->setText(GetTipMessage(type));
    ui->comboBoxAttachment->clear();
    if (type != AnnotLinkParam::Type_Attachment) {
        ui->comboBoxAttachment->setEnabled(false);
        return;
    }
    ui->comboBoxAttachment->setEnabled(true);
    for (const QString& path : qAsConst(attachments))
        ui->comboBoxAttachment->addItem(QtHelper::GetFileName(path));
    ui->comboBoxAttachment->setCurrentIndex(0);
    if (attachments.isEmpty())
        ui->labelTip->setText(QStringLiteral("ofd文件没有附件"));
}

QString DialogAnnotLink::GetTipMessage(int type) const
{
    switch (type) {
    case AnnotLinkParam::Type_Page:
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
    return index >= 0 && index <= 2 ? index : 0;
}

QSharedPointer<AnnotLinkParam> DialogAnnotLink::GetLinkParam() const
{
    QSharedPointer<AnnotLinkParam> param(new AnnotLinkParam);
    param->type = GetLinkType();
    const QString text = ui->lineEdit->text().trimmed();
    if (param->type == AnnotLinkParam::Type_Uri) {
        param->uri = text;
    } else if (param->type == AnnotLinkParam::Type_Page) {
        bool number = false;
        int page = text.toInt(&number, 10);
        page = (number ? page : 0) - 1;
        if (page >= pageCount)
            page = pageCount - 1;
        if (page < 0)
            page = 0;
        param->page = page;
    } else if (!attachments.isEmpty()) {
        const int index = ui->comboBoxAttachment->currentIndex();
        if (index >= 0 && index < attachments.size()) {
            param->attachment = attachments.at(index);
            param->attachmentId = attachmentIds.at(index);
        }
    }
    return param;
}
