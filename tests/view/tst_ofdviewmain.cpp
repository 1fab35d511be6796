/*
 * Checks OfdViewMain, the Home toolbar of a document tab. Each button emits a MainToolbarAction
 * through signalAction, and clicks are also posted to the main window through the tab. The zoom
 * combo, the search field and the checked buttons are driven from a shared OfdViewStatus.
 * HomeToolbar builds the toolbar in a fixed order: it sets the status, calls InitView, and
 * refreshes with UpdateShow and a null action. It then collects every emitted action, which the
 * tests read back. Other tests check zoom text parsing, the OCR and export gating, and a toolbar
 * deleted while a command runs.
 */
#include "common/fontmapping.h"
#include "support/recordinghost.h"
#include "view/formofdview.h"
#include "view/ofdviewmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTabWidget>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QtTest>

namespace {

// A Home toolbar set up as the document tab does it, with the commands it
// emits collected.
class HomeToolbar
{
public:
    // The file type is set on the status before InitView, so the toolbar is built for that kind of
    // document.
    explicit HomeToolbar(EN_OfdFileType fileType = OfdFileType_Ofd)
        : status(QSharedPointer<OfdViewStatus>::create()), page(new OfdViewMain)
    {
        status->SetOfdFileType(fileType);
        page->SetViewStatus(status);
        page->InitView();
        page->UpdateShow(QSharedPointer<MainToolbarAction>());
        // Connected last, so only commands emitted after setup are collected. Later slots that
        // tests add run after this one.
        QObject::connect(page.data(), &OfdViewMain::signalAction,
                         [this](QSharedPointer<MainToolbarAction> action) { actions.append(action); });
    }

    // Finds a button by object name and gives null when there is none, which
    // buttonsEmitTheirCommand checks.
    QToolButton* button(const char* name) const { return page->findChild<QToolButton*>(QLatin1String(name)); }
    QComboBox* combo() const { return page->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom")); }
    QLineEdit* search() const { return page->findChild<QLineEdit*>(QStringLiteral("searchText")); }

    // Plays the page container's part for the view state: what the tab does
    // with a command before it refreshes its toolbars.
    void applyLikeTheTab(EN_ActionType type, double rate)
    {
        status->SetPageViewRate(rate);
        status->SetBtnZoomStatus(type);
        // With a null action, UpdateShow redraws the toolbar from the status alone: the checked
        // buttons and the zoom combo's current-rate entry.
        page->UpdateShow(QSharedPointer<MainToolbarAction>());
    }

    // Shared with the toolbar, so a test's changes to it show after the next UpdateShow.
    QSharedPointer<OfdViewStatus> status;
    // Owns the toolbar widget. tabClosedWhileACommandRunsIsSurvived takes it out so it can delete
    // the widget itself.
    QScopedPointer<OfdViewMain> page;
    // Every action emitted since setup, in order, with the same pointers the toolbar emitted.
    QList<QSharedPointer<MainToolbarAction> > actions;
};

// A row of a combo box's list as the list paints it (in the box's font) at
// that size, not selected.
QImage paintRow(QComboBox* combo, const QModelIndex& index, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A white background lets lastInkColumn's dark-pixel test find only the text.
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractItemView* list = combo->view();
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    // Selection, focus and hover are cleared so no highlight fill darkens the row and counts as
    // ink.
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.rect = QRect(QPoint(0, 0), size);
    option.decorationSize = list->iconSize();
    // Painted in the combo's own font, the font the test measures its entries with.
    option.font = combo->font();
    list->itemDelegate()->paint(&painter, option, index);
    return image;
}

// The rightmost column with a dark pixel (the text); -1 when none.
int lastInkColumn(const QImage& image)
{
    // Scans columns from the right and returns the first one holding a pixel darker than mid-grey
    // (qGray below 128).
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

} // namespace

class TestOfdViewMain : public QObject
{
    Q_OBJECT

private slots:
    // As the program starts on a desktop: "微软雅黑" is the CJK face, the
    // application's own font a small 9 pt one (offscreen's is 12 pt).
    void initTestCase()
    {
        FontMapping::Install();
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    }
    void zoomValueFromText_data();
    void zoomValueFromText();
    void freshToolbarMirrorsANewTab();
    void buttonsEmitTheirCommand_data();
    void buttonsEmitTheirCommand();
    void clickPostsTheCommandToTheMainWindow();
    void zoomComboEmitsOnlyAChange();
    void zoomComboShowsEveryEntryWhole();
    void searchEmitsTrimmedTextFromEveryRoad();
    void checkedButtonsFollowTheViewState();
    void ocrButtonOnlyForOrdinaryDocuments();
    void exportPermissionGatesExtractionAndOcr();
    void tabClosedWhileACommandRunsIsSurvived();
};

// The text is trimmed and cut at the first '%', and the number before it is divided by 100:
// "50%%20" reads "50", giving 0.5. Text that is not a finite number gives 0.
void TestOfdViewMain::zoomValueFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rate");
    QTest::newRow("preset") << "6.25%" << 0.0625;
    QTest::newRow("no percent sign") << "150" << 1.5;
    QTest::newRow("blanks around") << "  125%  " << 1.25;
    QTest::newRow("only before the first percent") << "50%%20" << 0.5;
    QTest::newRow("current rate entry") << "137%" << 1.37;
    QTest::newRow("not a number") << "abc%" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("infinite is no rate") << "inf%" << 0.0;
}

void TestOfdViewMain::zoomValueFromText()
{
    QFETCH(QString, text);
    QFETCH(double, rate);
    QCOMPARE(GetZoomValueFromText(text), rate);
}

void TestOfdViewMain::freshToolbarMirrorsANewTab()
{
    HomeToolbar toolbar;
    // A bare OfdViewStatus reports zero columns, but after the toolbar's setup the status reports
    // one, single and continuous.
    QCOMPARE(toolbar.status->GetPageColumnCount(), 1);
    QVERIFY(toolbar.status->IsPageViewSmooth());
    // Twenty entries: index 0 is the current-rate entry, here "100%", followed by nineteen presets
    // from "1%" at index 1 up to "6400%" at index 19.
    QCOMPARE(toolbar.combo()->count(), 20);
    QCOMPARE(toolbar.combo()->currentIndex(), 0);
    QCOMPARE(toolbar.combo()->currentText(), QStringLiteral("100%"));
    QCOMPARE(toolbar.combo()->itemText(1), QStringLiteral("1%"));
    QCOMPARE(toolbar.combo()->itemText(19), QStringLiteral("6400%"));
    QVERIFY(toolbar.button("btnText")->isChecked());
    QVERIFY(!toolbar.button("btnHand")->isChecked());
    QVERIFY(toolbar.button("btnSizeReal")->isChecked());
    QVERIFY(toolbar.button("btnPageSingle_Smooth")->isChecked());
    // Zoom-in is a plain push button with its text under a 32×32 icon, not a toggle like the
    // mouse-mode and size buttons.
    QVERIFY(!toolbar.button("btnZoomIn")->isCheckable());
    QCOMPARE(toolbar.button("btnZoomIn")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(toolbar.button("btnZoomIn")->iconSize(), QSize(32, 32));
    QVERIFY(!toolbar.button("btnZoomIn")->icon().isNull());
    QVERIFY(!toolbar.button("btnPageDouble_Smooth")->icon().isNull());
    QVERIFY(toolbar.actions.isEmpty());
}

// Squeezed into a narrow toolbar, the zoom list still shows each entry
// without eliding it.
void TestOfdViewMain::zoomComboShowsEveryEntryWhole()
{
    // In a ribbon with a style sheet of its own, as the document tab has it
    // (made first: the toolbar goes first).
    QTabWidget ribbon;
    ribbon.setStyleSheet(QStringLiteral("QTabWidget { background-color: white; }"));
    HomeToolbar toolbar;
    ribbon.addTab(toolbar.page.data(), QStringLiteral("主页"));
    // 240×90 is narrow enough that the combo gets little width, so elision would show if the
    // entries were not fitted.
    ribbon.resize(240, 90);
    ribbon.show();
    // Waiting for exposure makes the layout and the style sheet apply before anything is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
    QComboBox* combo = toolbar.combo();
    const QFontMetrics metrics(combo->font());
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    // The current-rate entry at its widest.
    entries << QStringLiteral("6400%");
    for (const QString& text : entries) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = text;
        // The edit field is taken from the style for the closed box at its real size, and the text
        // fits if eliding it to that width changes nothing.
        option.rect = combo->rect();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        QVERIFY2(metrics.elidedText(text, Qt::ElideRight, field.width()) == text,
                 qPrintable(QStringLiteral("%1 in %2 pixels").arg(text).arg(field.width())));
    }
    // The open list: each row drawn at its width shows what the same row
    // drawn three times as wide shows, so no entry is cut short.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The popup opens asynchronously, so QTRY_VERIFY polls until the list is visible.
    QTRY_VERIFY(list->isVisible());
    for (int i = 0; i < combo->count(); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        const QRect row = list->visualRect(index);
        const QImage shown = paintRow(combo, index, QSize(list->viewport()->width(), row.height()));
        const QImage whole = paintRow(combo, index, QSize(3 * list->viewport()->width(), row.height()));
        // The triple-width painting cannot cut the text, so its last ink column marks where the
        // whole text ends.
        const int textEnd = lastInkColumn(whole);
        // The text must end before the visible row's last column and match the wide painting pixel
        // for pixel up to there. textEnd > 0 rules out a row that drew no ink.
        QVERIFY2(textEnd > 0 && textEnd < shown.width() - 1
                     && shown.copy(0, 0, textEnd + 1, row.height()) == whole.copy(0, 0, textEnd + 1, row.height()),
                 qPrintable(QStringLiteral("%1: list %2 wide, text to %3")
                                .arg(combo->itemText(i))
                                .arg(shown.width())
                                .arg(textEnd)));
    }
    combo->hidePopup();
}

void TestOfdViewMain::buttonsEmitTheirCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("action");
    // Each row's tag is the button's caption, which the test compares with the button text.
    // Actions are stored as int because the column type is int.
    QTest::newRow("手型") << "btnHand" << int(ActionType_Hand);
    QTest::newRow("文本") << "btnText" << int(ActionType_TextSelect);
    QTest::newRow("放大") << "btnZoomIn" << int(ActionType_ZoomIn);
    QTest::newRow("缩小") << "btnZoomOut" << int(ActionType_ZoomOut);
    QTest::newRow("实际大小") << "btnSizeReal" << int(ActionType_ActualSize);
    QTest::newRow("适合宽度") << "btnSizeFitWidth" << int(ActionType_FitWidth);
    QTest::newRow("适合高度") << "btnSizeFitHeight" << int(ActionType_FitHeight);
    QTest::newRow("全屏") << "btnSizeFull" << int(ActionType_FullScreen);
    QTest::newRow("顺时针") << "btnClockwise" << int(ActionType_RotateRight);
    QTest::newRow("逆时针") << "btnAnticlockwise" << int(ActionType_RotateLeft);
    QTest::newRow("单页") << "btnPageSingle" << int(ActionType_OnePageDiscrete);
    QTest::newRow("单页连续") << "btnPageSingle_Smooth" << int(ActionType_OnePageContinuous);
    QTest::newRow("双页") << "btnPageDouble" << int(ActionType_TwoPagesDiscrete);
    QTest::newRow("双页连续") << "btnPageDouble_Smooth" << int(ActionType_TwoPagesContinuous);
    QTest::newRow("验章") << "btnCheckSign" << int(ActionType_VerifySign);
    QTest::newRow("OCR") << "btnOfdOcr" << int(ActionType_Ocr);
    QTest::newRow("提取文本") << "btnExtractText" << int(ActionType_ExtractText);
}

void TestOfdViewMain::buttonsEmitTheirCommand()
{
    QFETCH(QString, button);
    QFETCH(int, action);
    HomeToolbar toolbar;
    // The helper takes a const char* name, so the tag's QString is converted first.
    QToolButton* target = toolbar.button(button.toLatin1().constData());
    QVERIFY(target);
    QCOMPARE(target->text(), QString::fromUtf8(QTest::currentDataTag()));
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(toolbar.actions.size(), 1);
    QCOMPARE(int(toolbar.actions.first()->type), action);
    // Button commands carry no text; only search fills it.
    QVERIFY(toolbar.actions.first()->text.isEmpty());
    // The OCR button is off only while its command runs.
    QVERIFY(toolbar.button("btnOfdOcr")->isEnabled());
}

void TestOfdViewMain::clickPostsTheCommandToTheMainWindow()
{
    RecordingHost host;
    HomeToolbar toolbar;
    // The toolbar posts through its tab, here one without a document.
    FormOfdView tab;
    // The tab has no document, and clicks still go through it to the main window.
    toolbar.page->SetFormOfdView(&tab);
    QTest::mouseClick(toolbar.button("btnZoomIn"), Qt::LeftButton);
    toolbar.search()->setText(QStringLiteral("x"));
    toolbar.page->DealSearchText();

    // The search emitted an action but posted nothing, so of the two actions only the zoom click
    // reached the host. The host received the same action object that was emitted.
    QCOMPARE(toolbar.actions.size(), 2);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages.first()->type, WndMsgType_UpdateMainWnd);
    QCOMPARE(host.messages.first()->action, toolbar.actions.first());
}

void TestOfdViewMain::zoomComboEmitsOnlyAChange()
{
    HomeToolbar toolbar;
    QComboBox* combo = toolbar.combo();
    // The current rate, and "100%" at rate 1.0, change nothing.
    combo->setCurrentIndex(0);
    // Index 0 is the current-rate entry, so choosing it at the current rate gives no action.
    toolbar.page->OnPageZoomActivated(0);
    combo->setCurrentIndex(7);
    QCOMPARE(combo->currentText(), QStringLiteral("100%"));
    toolbar.page->OnPageZoomActivated(7);
    QVERIFY(toolbar.actions.isEmpty());

    combo->setCurrentIndex(combo->findText(QStringLiteral("200%")));
    toolbar.page->OnPageZoomActivated(combo->currentIndex());
    QCOMPARE(toolbar.actions.size(), 1);
    QCOMPARE(toolbar.actions.at(0)->type, ActionType_ZoomRate);
    // "200%" becomes a ZoomRate action with value 2.0, the percentage divided by 100.
    QCOMPARE(toolbar.actions.at(0)->value, 2.0);

    // A rate that is no whole percentage shows cut off; choosing it zooms
    // to the shown rate.
    toolbar.applyLikeTheTab(ActionType_ZoomIn, 1.375);
    // The count stays 20, so the current-rate entry is replaced, not appended: 1.375 shows as
    // "137%", cut rather than rounded up to 138.
    QCOMPARE(combo->count(), 20);
    QCOMPARE(combo->itemText(0), QStringLiteral("137%"));
    QCOMPARE(combo->currentIndex(), 0);
    toolbar.page->OnPageZoomActivated(0);
    QCOMPARE(toolbar.actions.size(), 2);
    // The emitted rate is 1.37, the shown percentage, not the stored 1.375.
    QCOMPARE(toolbar.actions.at(1)->value, 1.37);
}

void TestOfdViewMain::searchEmitsTrimmedTextFromEveryRoad()
{
    HomeToolbar toolbar;
    // Shown so that the focus and the key events reach the line edit.
    toolbar.page->show();
    QLineEdit* search = toolbar.search();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("  invoice "));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(toolbar.actions.size(), 1);
    QCOMPARE(toolbar.actions.at(0)->type, ActionType_SearchText);
    // Return trims the typed "  invoice " to "invoice".
    QCOMPARE(toolbar.actions.at(0)->text, QStringLiteral("invoice"));

    search->setText(QStringLiteral(" \t"));
    QTest::mouseClick(toolbar.button("btnTextSearch"), Qt::LeftButton);
    QCOMPARE(toolbar.actions.size(), 2);
    QCOMPARE(toolbar.actions.at(1)->type, ActionType_SearchText);
    // The search button emits even for blank input, with an empty text.
    QCOMPARE(toolbar.actions.at(1)->text, QString());

    // Leaving the field searches only a text not searched for yet: the
    // same text again would go on to the next hit.
    emit search->editingFinished();
    // The last search was the blank text, which trims to the same empty text, so leaving the field
    // adds nothing.
    QCOMPARE(toolbar.actions.size(), 2);
    search->setText(QStringLiteral("report "));
    emit search->editingFinished();
    QCOMPARE(toolbar.actions.size(), 3);
    QCOMPARE(toolbar.actions.at(2)->text, QStringLiteral("report"));
    emit search->editingFinished();
    QCOMPARE(toolbar.actions.size(), 3);
    // Return and "查找" search again all the same.
    QTest::keyClick(search, Qt::Key_Return);
    QTest::mouseClick(toolbar.button("btnTextSearch"), Qt::LeftButton);
    // Return and the button each emit once more for "report", taking the count from 3 to 5.
    QCOMPARE(toolbar.actions.size(), 5);
}

void TestOfdViewMain::checkedButtonsFollowTheViewState()
{
    HomeToolbar toolbar;
    // An annotation tool chosen on another page: neither mouse mode shows.
    toolbar.status->SetOfdViewType(OfdViewType_AnnotRect);
    // A null action only redraws from the status, so these checks read the state the status now
    // holds.
    toolbar.page->UpdateShow(QSharedPointer<MainToolbarAction>());
    QVERIFY(!toolbar.button("btnHand")->isChecked());
    QVERIFY(!toolbar.button("btnText")->isChecked());
    toolbar.status->SetOfdViewType(OfdViewType_Hand);
    toolbar.page->UpdateShow(QSharedPointer<MainToolbarAction>());
    QVERIFY(toolbar.button("btnHand")->isChecked());
    QVERIFY(!toolbar.button("btnText")->isChecked());

    toolbar.applyLikeTheTab(ActionType_FitWidth, 1.4);
    // At 1.4, a rate other than 1.0, the stored fit-width state shows as the fit-width button.
    QVERIFY(toolbar.button("btnSizeFitWidth")->isChecked());
    QVERIFY(!toolbar.button("btnSizeReal")->isChecked());
    toolbar.applyLikeTheTab(ActionType_ZoomIn, 1.5);
    QVERIFY(!toolbar.button("btnSizeReal")->isChecked());
    QVERIFY(!toolbar.button("btnSizeFitWidth")->isChecked());
    QVERIFY(!toolbar.button("btnSizeFitHeight")->isChecked());
    // A zoom-in step leaves no size button checked, and the combo shows the rate as "150%".
    QCOMPARE(toolbar.combo()->currentText(), QStringLiteral("150%"));
    // At exactly 100 % the actual-size button shows, whatever was stored.
    toolbar.applyLikeTheTab(ActionType_ZoomOut, 1.0);
    QVERIFY(toolbar.button("btnSizeReal")->isChecked());

    toolbar.status->SetPageView(ActionType_TwoPagesDiscrete);
    toolbar.page->UpdateShow(QSharedPointer<MainToolbarAction>());
    // Two pages without scrolling in between checks only the double-page button, unchecking the
    // default single continuous one.
    QVERIFY(toolbar.button("btnPageDouble")->isChecked());
    QVERIFY(!toolbar.button("btnPageSingle_Smooth")->isChecked());
    toolbar.status->SetPageView(ActionType_OnePageDiscrete);
    toolbar.page->UpdateShow(QSharedPointer<MainToolbarAction>());
    QVERIFY(toolbar.button("btnPageSingle")->isChecked());
    QVERIFY(!toolbar.button("btnPageDouble")->isChecked());
}

void TestOfdViewMain::ocrButtonOnlyForOrdinaryDocuments()
{
    HomeToolbar ordinary;
    // The OCR button is hidden by a maximum width of 0, not by visibility, so only its width is
    // checked.
    QVERIFY(ordinary.button("btnOfdOcr")->maximumWidth() > 0);
    HomeToolbar ocrResult(OfdFileType_OcrDoubleLayer);
    QCOMPARE(ocrResult.button("btnOfdOcr")->maximumWidth(), 0);
}

void TestOfdViewMain::exportPermissionGatesExtractionAndOcr()
{
    HomeToolbar toolbar;
    toolbar.page->UpdateExportButtonStatus(false);
    QVERIFY(!toolbar.button("btnExtractText")->isEnabled());
    QVERIFY(!toolbar.button("btnOfdOcr")->isEnabled());
    // Without export permission only text extraction and OCR are disabled; signature checking
    // stays on.
    QVERIFY(toolbar.button("btnCheckSign")->isEnabled());
    toolbar.page->DealBtnClick(toolbar.button("btnExtractText"));
    // DealBtnClick is called directly, since a mouse click on a disabled button would be dropped
    // by Qt. This shows that the handler itself refuses the command.
    toolbar.page->DealBtnClick(toolbar.button("btnOfdOcr"));
    QVERIFY(toolbar.actions.isEmpty());

    toolbar.page->UpdateExportButtonStatus(true);
    // With permission back, a real click goes through.
    QTest::mouseClick(toolbar.button("btnExtractText"), Qt::LeftButton);
    QCOMPARE(toolbar.actions.size(), 1);
    QCOMPARE(toolbar.actions.first()->type, ActionType_ExtractText);
}

void TestOfdViewMain::tabClosedWhileACommandRunsIsSurvived()
{
    HomeToolbar toolbar;
    bool ocrWasOff = false;
    QToolButton* ocr = toolbar.button("btnOfdOcr");
    // take() hands the widget to the test and leaves the scoped pointer empty, so the slot's
    // delete does not lead to a second delete.
    OfdViewMain* page = toolbar.page.take();
    QObject::connect(page, &OfdViewMain::signalAction, [&](QSharedPointer<MainToolbarAction>) {
        // The OCR button is already disabled when the command is emitted.
        ocrWasOff = !page->findChild<QToolButton*>(QStringLiteral("btnOfdOcr"))->isEnabled();
        // What closing the tab during the OCR wait does to its toolbar.
        delete page;
    });
    page->DealBtnClick(ocr);
    QVERIFY(ocrWasOff);
    // The helper's collector was connected first, so it recorded the action before the slot
    // deleted the toolbar.
    QCOMPARE(toolbar.actions.size(), 1);
}

QTEST_MAIN(TestOfdViewMain)
#include "tst_ofdviewmain.moc"
