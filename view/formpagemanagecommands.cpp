// The page container's commands and the callbacks through which actions,
// link annotations and saving reach it.

#include "view/formpagemanage.h"
#include "ui_formpagemanage.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "view/formofdpage.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>

void FormPageManage::DealAction(QSharedPointer<MainToolbarAction> action)
{
    if (action.isNull())
        return;
    const bool adjust = IsAdjustPageIndex(action);
    const int current = GetCurShowPageIndex();
    switch (action->type) {
    case ActionType_ZoomIn:
    case ActionType_ZoomOut:
    case ActionType_ZoomRate:
    case ActionType_ActualSize:
    case ActionType_FitWidth:
    case ActionType_FitHeight:
        DealZoom(action);
        break;
    case ActionType_RotateRight:
    case ActionType_RotateLeft:
        DealRotation(action);
        break;
    case ActionType_OnePageDiscrete:
    case ActionType_OnePageContinuous:
    case ActionType_TwoPagesDiscrete:
    case ActionType_TwoPagesContinuous:
        DealPageView(action);
        break;
    case ActionType_SearchText:
        DealTextSearch(action);
        break;
    case ActionType_VerifySign:
        DealCheckSign();
        break;
    case ActionType_Ocr:
        DealOfdOcr();
        break;
    case ActionType_ExtractText:
        DealExtractText();
        break;
    case ActionType_FirstPage:
    case ActionType_PreviousRow:
    case ActionType_NextRow:
    case ActionType_LastPage:
    case ActionType_GotoPage:
        DealPageIndexAction(action);
        break;
    case ActionType_AnnotMode:
        DealAnnotAction(action);
        break;
    default:
        break;
    }
    if (adjust) {
        OnPageViewVary();
        MoveToPage(current, true);
    }
}

bool FormPageManage::IsAdjustPageIndex(QSharedPointer<MainToolbarAction> action)
{
    const int type = action->type;
    switch (type) {
    case ActionType_Hand:
        if (!viewStatus.isNull())
            viewStatus->SetOfdViewType(OfdViewType_Hand);
        return false;
    case ActionType_TextSelect:
        if (!viewStatus.isNull())
            viewStatus->SetOfdViewType(OfdViewType_Text);
        return false;
    case ActionType_AnnotMode:
        if (!viewStatus.isNull())
            viewStatus->SetOfdViewType(EN_OfdViewType(action->param));
        return false;
    case ActionType_OnePageContinuous:
        return GetPageColumnCount() != 1;
    case ActionType_TwoPagesContinuous:
        return GetPageColumnCount() != 2;
    case ActionType_FullScreen:
        return false;
    default:
        return type < ActionType_SearchText || type > ActionType_AnnotMode;
    }
}

void FormPageManage::DealPageIndexAction(QSharedPointer<MainToolbarAction> action)
{
    const int columns = qMax(1, GetPageColumnCount());
    const int rowStart = discreteManage.GetStartPageIndex(qMax(0, GetCurShowPageIndex()));
    int target = 0;
    switch (action->type) {
    case ActionType_PreviousRow:
        target = rowStart - columns;
        break;
    case ActionType_NextRow:
        target = rowStart + columns;
        break;
    case ActionType_LastPage:
        target = GetPageCount() - 1;
        break;
    case ActionType_GotoPage:
        target = action->param - 1;
        break;
    default:
        break;
    }
    MoveToPage(AdjustPageIndex(target), true);
}

// Verification, OCR and the text tab come with the document tab.
void FormPageManage::DealCheckSign()
{
    qDebug() << "verify: not available in this view";
}

void FormPageManage::DealOfdOcr()
{
    qDebug() << "ocr: not available in this view";
}

void FormPageManage::DealExtractText()
{
    qDebug() << "extract text: not available in this view";
}

// A page that never painted is painted off-screen by its scene when its text
// is asked for, so nothing here waits on the event loop.
QList<QString> FormPageManage::GetAllPageText()
{
    QList<QString> texts;
    for (FormOfdPage* page : qAsConst(pages)) {
        page->ShowViewReal();
        texts.append(page->GetPageText());
    }
    return texts;
}

bool FormPageManage::IsAllPageTextShow() const
{
    for (FormOfdPage* page : pages) {
        if (!page->IsTextPaintOver())
            return false;
    }
    return true;
}

void FormPageManage::ShowAllPagesReal()
{
    for (FormOfdPage* page : qAsConst(pages)) {
        page->ShowViewReal();
        page->ForceInitPaint();
    }
}

void FormPageManage::OnCopyDoc()
{
    QStringList texts;
    for (const QString& text : GetAllPageText()) {
        if (!text.isEmpty())
            texts.append(text);
    }
    QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("\r\n\r\n")), QClipboard::Clipboard);
}

void FormPageManage::ScrollToPage(int pageId, double left, double top, double zoom)
{
    Q_UNUSED(zoom)
    if (fileManage.isNull())
        return;
    const int index = fileManage->GetPageIndex(pageId);
    if (index < 0)
        return;
    ScrollToPage(index, int(left), int(top));
}

void FormPageManage::OpenAttachFile(int attachId, bool newWindow)
{
    Q_UNUSED(newWindow)
    qDebug() << "open attachment: not available in this view" << attachId;
}

QList<QString> FormPageManage::GetAttachmentFilePath() const
{
    return QList<QString>();
}

QSharedPointer<OfdPageScene> FormPageManage::GetPageScene(int fileId, int pageId) const
{
    for (FormOfdPage* page : pages) {
        if (page->GetFileId() == fileId && page->GetPageId() == pageId)
            return page->GetPageScene();
    }
    return QSharedPointer<OfdPageScene>();
}

// The link dialog comes with the annotation tools.
AnnotLinkParamCallback* FormPageManage::GetLinkParamCallback()
{
    return nullptr;
}

void FormPageManage::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}
