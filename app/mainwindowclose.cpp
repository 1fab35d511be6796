// The main window's saving and closing: one path for every tab close.

#include "app/dialogclosetip.h"
#include "app/mainwindow.h"
#include "common/qthelper.h"
#include "pdf/pdfreadwidget.h"
#include "ui_mainwindow.h"
#include "view/formofdview.h"
#include "view/formtextview.h"

#include <QCloseEvent>
#include <QDebug>


void MainWindow::SaveFile()
{
    if (SaveAndUploadCurrent())
        return;
    if (FormOfdView* view = GetCurOfdView())
        view->SaveFile();
    else if (FormTextView* text = GetCurTextView())
        text->SaveFile();
}

void MainWindow::on_tabWidget_tabCloseRequested(int index)
{
    bool cancelled = false;
    TryCloseWidget(index, cancelled);
}

void MainWindow::CloseOfdFile(FormOfdView* view)
{
    // Asked from inside the view's own command (its File page): closed on
    // the next tick, once that command has returned.
    PostCloseView(view);
}

void MainWindow::TryCloseWidget(int index, bool& cancelled)
{
    cancelled = false;
    QWidget* widget = ui->tabWidget->widget(index);
    if (FormOfdView* view = qobject_cast<FormOfdView*>(widget))
        OnOfdFileClose(view, index, cancelled);
    else if (FormTextView* text = qobject_cast<FormTextView*>(widget))
        OnOfdTextClose(text, index, cancelled);
    else if (PdfReadWidget* pdf = qobject_cast<PdfReadWidget*>(widget))
        OnPdfFileClose(pdf, index, cancelled);
}

void MainWindow::OnOfdFileClose(FormOfdView* view, int index, bool& cancelled)
{
    cancelled = false;
    // A command of the tab is running (a wait, a dialog): deleting the tab
    // now would pull it from under that command. Try again next tick.
    if (view->IsBusy()) {
        PostCloseView(view);
        cancelled = true;
        return;
    }
    QPointer<FormOfdView> guard(view);
    if (view->IsFileModify()) {
        DialogCloseTip tip;
        tip.SetFileName(QtHelper::GetFileBaseName(view->GetOfdFileName()));
        tip.exec();
        if (guard.isNull())
            return;
        if (tip.IsCancel()) {
            cancelled = true;
            return;
        }
        // A save that did not happen (dialog cancelled, write failed) keeps
        // the tab: closing it would lose the changes.
        if (tip.IsSave() && (!view->SaveFile() || guard.isNull())) {
            cancelled = true;
            return;
        }
        if (view->IsBusy()) {
            PostCloseView(view);
            cancelled = true;
            return;
        }
    }
    RemoveTab(GetTabWidgetIndex(view));
}

void MainWindow::OnOfdTextClose(FormTextView* view, int index, bool& cancelled)
{
    cancelled = false;
    QPointer<FormTextView> guard(view);
    if (view->IsModify()) {
        DialogCloseTip tip;
        tip.SetFileName(QtHelper::GetFileBaseName(view->GetTxtFileName()));
        tip.SetTip(QStringLiteral("是否保存文本文件？"));
        tip.exec();
        if (guard.isNull())
            return;
        if (tip.IsCancel() || (tip.IsSave() && (!view->SaveFile() || guard.isNull()))) {
            cancelled = true;
            return;
        }
    }
    RemoveTab(GetTabWidgetIndex(view));
}

void MainWindow::RemoveTab(int index)
{
    if (index <= 0 || index >= ui->tabWidget->count() - 1)
        return;
    QWidget* page = ui->tabWidget->widget(index);
    const bool wasCurrent = ui->tabWidget->currentIndex() == index;
    ui->tabWidget->removeTab(index);
    // Deleted once control is back in the event loop: whatever asked for
    // the close (a prompt's loop, a posted message) may still hold it.
    page->hide();
    page->deleteLater();
    // A tab closed from behind (the source of an OCR result) leaves the
    // tab in front where it is.
    const int count = ui->tabWidget->count();
    if (count < 3)
        ui->tabWidget->setCurrentIndex(0);
    else if (wasCurrent)
        ui->tabWidget->setCurrentIndex(index > 1 ? index - 1 : index);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QList<QPointer<QWidget>> pages;
    for (int i = 0; i < ui->tabWidget->count(); ++i)
        pages << ui->tabWidget->widget(i);
    for (const QPointer<QWidget>& page : pages) {
        if (page.isNull())
            continue;
        bool cancelled = false;
        TryCloseWidget(GetTabWidgetIndex(page), cancelled);
        if (cancelled) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
