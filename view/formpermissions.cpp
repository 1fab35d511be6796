/*
 * Turns the shared permissions record into ten labelled lines in the panel's read-only text box,
 * under a header titled with the panel's name. The header's close click is re-emitted with this
 * panel as the sender. SetPermissionsData must come before ShowPermissions, which reads the record
 * through the shared pointer.
 */
#include "view/formpermissions.h"
#include "ui_formpermissions.h"

#include "common/qthelper.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "view/formheader.h"

#include <QTextCharFormat>

namespace {

QString FlagText(bool allowed)
{
    return allowed ? QtHelper::fromString("支持") : QtHelper::fromString("不支持");
}

QString CopiesText(const OfdXmlPermissions& permissions)
{
    // Printing switched off and a count of zero both give the no-printing text. A negative count
    // means unlimited, so printable with copies -1 gives the unlimited text, and copies 3 gives
    // "3".
    if (!permissions.printable || permissions.copies == 0)
        return QtHelper::fromString("不允许打印");
    if (permissions.copies < 0)
        return QtHelper::fromString("不受限");
    return QString::number(permissions.copies);
}

QString DateText(const QString& date)
{
    // An empty date shows the "none" text, so a label is never left bare.
    return date.isEmpty() ? QtHelper::fromString("无") : date;
}

} // namespace

FormPermissions::FormPermissions(QWidget* parent) : QWidget(parent), ui(new Ui::FormPermissions)
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(QtHelper::fromString("权限"));
    // With a direct connection, the panel's signal goes out inside the header's emit, before that
    // emit returns.
    connect(ui->formHeader, &FormHeader::SignalClickClose, this,
            [this](FormHeader*) { emit SignalClickClose(this); }, Qt::DirectConnection);
}

FormPermissions::~FormPermissions()
{
    delete ui;
}

QPlainTextEdit* FormPermissions::GetTextEdit() const
{
    return ui->ofdPermissionsText;
}

void FormPermissions::ShowPermissions()
{
    if (permissions.isNull())
        return;
    // Alignment and read-only mode are set again on each call, before any line is appended.
    QTextCharFormat format = ui->ofdPermissionsText->currentCharFormat();
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    ui->ofdPermissionsText->setCurrentCharFormat(format);
    ui->ofdPermissionsText->setReadOnly(true);
    const OfdXmlPermissions& p = *permissions;
    // Labels stay as char pointers and are converted through QtHelper::fromString at append time.
    // The list order is the display order.
    const QList<QPair<const char*, QString> > lines = {
        {"是否允许编辑：", FlagText(p.edit)},
        {"是否添加或修改标注：", FlagText(p.annot)},
        {"是否允许导出：", FlagText(p.exportable)},
        {"是否允许进行数字签名：", FlagText(p.signature)},
        {"是否允许添加水印：", FlagText(p.watermark)},
        {"是否允许截屏：", FlagText(p.printScreen)},
        {"是否允许被打印：", FlagText(p.printable)},
        {"可打印份数：", CopiesText(p)},
        {"开始日期：", DateText(p.startDate)},
        {"结束日期：", DateText(p.endDate)},
    };
    for (const auto& line : lines)
        ui->ofdPermissionsText->appendPlainText(QtHelper::fromString(line.first) + line.second);
}
