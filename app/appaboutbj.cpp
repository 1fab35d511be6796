/*
 * Builds the about box from its designer form, fills the title, version line and description from
 * the product name and version, and closes it from either button. Being frameless, it has no title
 * bar: a press keeps the pressed point in the dialog's own coordinates, and each later move places
 * the window so that point stays under the cursor until release.
 */
#include "app/appaboutbj.h"
#include "app/appinfo.h"
#include "ui_appaboutbj.h"

#include <QMouseEvent>

AppAboutBj::AppAboutBj(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::AppAboutBj)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);

    const QString product = AppInfo::ProductName();
    const QString version = AppInfo::Version();
    ui->labelTitle->setText(QStringLiteral("%1 版式阅读器").arg(product));
    ui->label->setText(QStringLiteral("版本 %1").arg(version));
    // Both %1 marks take the product name and %2 the version, each HTML-escaped because the label
    // shows rich text.
    ui->label_2->setText(
        QStringLiteral("<p style=\"color:#353535;\">%1 版式阅读器用于阅读、校验和编辑OFD版式文档，"
                       "支持电子签章验证、注释、页面整理、格式转换和文字识别。</p>"
                       "<p style=\"color:#353535;\">版权所有 © %1 开发者<br/>内部版本：%2</p>")
            .arg(product.toHtmlEscaped(), version.toHtmlEscaped()));

    connect(ui->pushButtonOK, &QPushButton::clicked, this, &AppAboutBj::BtnOK);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &AppAboutBj::BtnOK);
}

AppAboutBj::~AppAboutBj()
{
    delete ui;
}

void AppAboutBj::BtnOK()
{
    close();
}

void AppAboutBj::mousePressEvent(QMouseEvent* event)
{
    dragging = true;
    const QPoint at = event->localPos().toPoint();
    pressX = at.x();
    pressY = at.y();
    QDialog::mousePressEvent(event);
}

void AppAboutBj::mouseMoveEvent(QMouseEvent* event)
{
    // The pressed point stays under the cursor: no jump when the drag starts.
    if (dragging)
        move(event->globalPos() - QPoint(pressX, pressY));
    QDialog::mouseMoveEvent(event);
}

void AppAboutBj::mouseReleaseEvent(QMouseEvent* event)
{
    dragging = false;
    QDialog::mouseReleaseEvent(event);
}
