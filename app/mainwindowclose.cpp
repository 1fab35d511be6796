// The main window's saving and closing: one path for every tab close.

#include "app/dialogclosetip.h"
#include "app/mainwindow.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "pdf/pdfreadwidget.h"
#include "ui_mainwindow.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/formtextview.h"
#include "view/viewmessage.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>


void MainWindow::SaveFile()
{
    if (FormOfdView* view = GetCurOfdView())
        SaveView(view);
    else if (FormTextView* text = GetCurTextView())
        text->SaveFile();
}

bool MainWindow::MaySaveOver(FormOfdView* view, const QString& path)
{
    const QList<FormOfdView*> others = OtherTabsOfFile(view, path);
    if (others.isEmpty())
        return true;
    bool changed = false;
    for (FormOfdView* other : others)
        changed = changed || other->IsFileModify();
    const QString name = QFileInfo(path).fileName();
    const QString question =
        changed ? QStringLiteral("文件“%1”已在另一个标签页中打开，且该标签页有未保存的修改。继续保存将覆盖该文件，"
                                 "该标签页的修改会保留，之后需另存为其他文件。是否继续保存？")
                : QStringLiteral("文件“%1”已在另一个标签页中打开。继续保存将覆盖该文件，并关闭该标签页。是否继续保存？");
    return ViewMessage::Question(QStringLiteral("警告"), question.arg(name));
}

void MainWindow::DocumentSaved(FormOfdView* view)
{
    for (FormOfdView* other : OtherTabsOfFile(view, view->GetDocumentFilePath())) {
        // What it shows is no longer in any file: it holds none from now
        // on, and its changes wait for a save under another name.
        other->LetGoOfFile();
        if (other->IsFileModify()) {
            UpdateTabName(other);
            continue;
        }
        bool busy = false;
        TryCloseWidget(GetTabWidgetIndex(other), busy);
    }
    UpdateTabName(view);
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
    QPointer<QWidget> page = ui->tabWidget->widget(index);
    cancelled = page.isNull() ? false : !ConfirmClose(page);
    if (!cancelled && !page.isNull())
        RemoveTab(GetTabWidgetIndex(page));
}

bool MainWindow::ConfirmClose(QWidget* page)
{
    if (FormOfdView* view = qobject_cast<FormOfdView*>(page))
        return ConfirmOfdClose(view);
    if (FormTextView* text = qobject_cast<FormTextView*>(page))
        return ConfirmTextClose(text);
    // A PDF tab, the start page and "+" ask nothing.
    return true;
}

bool MainWindow::ConfirmOfdClose(FormOfdView* view)
{
    // A command of the tab is running (a wait, a dialog): deleting the tab
    // now would pull it from under that command. Try again next tick.
    if (view->IsBusy()) {
        PostCloseView(view);
        return false;
    }
    // A text box clicked and left empty is no change to ask about.
    if (FormPageManage* pages = view->GetPageManage())
        pages->DropEmptyTextBoxes();
    if (!view->IsFileModify())
        return true;
    QPointer<FormOfdView> guard(view);
    DialogCloseTip tip;
    tip.SetFileName(QtHelper::GetFileBaseName(view->GetOfdFileName()));
    // Made here (a converted PDF, an OCR result) and never changed: it is
    // only in no file yet.
    if (view->GetDocumentFilePath().isEmpty() && !view->GetOfdViewStatus()->IsFileEdited())
        tip.SetTip(QStringLiteral("文档尚未保存，是否保存？"));
    tip.exec();
    if (guard.isNull())
        return true;
    if (tip.IsCancel())
        return false;
    // A save that did not happen (dialog cancelled, write failed, upload
    // refused) keeps the tab: closing it would lose the changes.
    if (tip.IsSave() && (!SaveView(view) || guard.isNull()))
        return false;
    if (view->IsBusy()) {
        PostCloseView(view);
        return false;
    }
    return true;
}

bool MainWindow::ConfirmTextClose(FormTextView* view)
{
    if (!view->IsModify())
        return true;
    QPointer<FormTextView> guard(view);
    DialogCloseTip tip;
    tip.SetFileName(QtHelper::GetFileBaseName(view->GetTxtFileName()));
    tip.SetTip(QStringLiteral("是否保存文本文件？"));
    tip.exec();
    if (guard.isNull())
        return true;
    return !tip.IsCancel() && !(tip.IsSave() && (!view->SaveFile() || guard.isNull()));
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
    ReleaseUrlDocument();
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
    // Every tab is asked about before any closes: a "取消" (or a save that
    // did not happen) leaves the window and every tab as they were, the
    // tabs without changes too.
    for (const QPointer<QWidget>& page : pages) {
        if (!page.isNull() && !ConfirmClose(page)) {
            event->ignore();
            return;
        }
    }
    for (const QPointer<QWidget>& page : pages) {
        if (!page.isNull())
            RemoveTab(GetTabWidgetIndex(page));
    }
    // A launch that handed a file over while the questions were up has
    // ended as if it opened: the window stays to show it.
    if (!handovers.isEmpty()) {
        qCDebug(lcApp) << "quit stopped: files were handed over while it asked";
        event->ignore();
        RunHandovers();
        return;
    }
    event->accept();
}
