// The PDF tab's ribbon: the File page's action codes, the Home page's zoom
// box, its steps and the labels of custom scales.

#include "pdf/imageitemdelegate.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "pdf/pdfviewfile.h"
#include "pdf/pdfviewmain.h"

#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QToolButton>
#include <QtTest>

class TestPdfToolbars : public QObject
{
    Q_OBJECT
private slots:
    void fileButtonsEmitTheirCodes_data();
    void fileButtonsEmitTheirCodes();
    void customScaleLabel_data();
    void customScaleLabel();
    void zoomSteps_data();
    void zoomSteps();
    void wheelAndKeysOnTheZoomBoxStep_data();
    void wheelAndKeysOnTheZoomBoxStep();
    void nearestPreset_data();
    void nearestPreset();
    void toolsAreExclusive();
};

// Each row names a File-page button by object name and the action code its click sends through
// signalAction; -1 marks a button whose click must send nothing, which the row names call
// disabled.
void TestPdfToolbars::fileButtonsEmitTheirCodes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::newRow("create, disabled") << "btnCreate" << -1;
    QTest::newRow("open") << "btnOpen" << 1;
    QTest::newRow("save, disabled") << "btnSave" << -1;
    QTest::newRow("save as, disabled") << "btnSaveAs" << -1;
    QTest::newRow("close") << "btnClose" << 4;
    QTest::newRow("properties, disabled") << "btnDocProperty" << -1;
    QTest::newRow("recent files") << "btnRecentOpen" << 6;
}

void TestPdfToolbars::fileButtonsEmitTheirCodes()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    PdfViewFile bar;
    bar.show();
    QSignalSpy actions(&bar, &PdfViewFile::signalAction);
    QToolButton* target = bar.findChild<QToolButton*>(button);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    // A -1 row passes only when the click sends no signal at all; any other row needs exactly one
    // emission.
    QCOMPARE(actions.count(), code < 0 ? 0 : 1);
    // The code is the first argument of that one emission.
    if (code >= 0)
        QCOMPARE(actions.first().first().toInt(), code);
}

// The rows fix the label rule: two decimals under 100%, one from 100% up, trailing zeros cut. So
// 0.8333 gives 83.33%, 1.234 gives 123.4%, and 1000/612 ≈ 1.633987 gives 163.4%. 0.805 is stored a
// little under 0.805 yet still labels as 80.5%, and both 0.9995 and 1.0004 label as 100%.
void TestPdfToolbars::customScaleLabel_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("label");
    QTest::newRow("two decimals") << 0.8333 << "83.33%";
    QTest::newRow("trailing zero cut") << 0.625 << "62.5%";
    QTest::newRow("whole below 1") << 0.5 << "50%";
    QTest::newRow("binary fraction just below .5") << 0.805 << "80.5%";
    QTest::newRow("whole above 1") << 1.2 << "120%";
    QTest::newRow("125") << 1.25 << "125%";
    QTest::newRow("one decimal above 1") << 1.234 << "123.4%";
    QTest::newRow("near 1") << 1.0004 << "100%";
    QTest::newRow("just below 1") << 0.9995 << "100%";
    QTest::newRow("fit of a wide page") << 1000.0 / 612.0 << "163.4%";
}

void TestPdfToolbars::customScaleLabel()
{
    QFETCH(double, scale);
    QFETCH(QString, label);
    // ScaleLabel is static, so the label is checked before any widget exists.
    QCOMPARE(PdfViewMain::ScaleLabel(scale), label);

    // The label becomes the custom entry, selected and applied.
    PdfReadWidget tab;
    PdfViewMain* bar = tab.viewMain();
    QSignalSpy zoom(bar, &PdfViewMain::signalZoomChanged);
    // Setting a custom scale fills entry 0 with its label, selects it and emits signalZoomChanged
    // once, carrying the scale unchanged.
    bar->z_setSelfDefineScale(scale);
    QCOMPARE(bar->currentZoomIndex(), 0);
    QCOMPARE(bar->currentZoomText(), label);
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom.first().first().toDouble(), scale);
}

// Start: a preset index, or a custom scale (entry 0) when the index is 0.
// The box shows the zoom pages are drawn at, and a step goes to the next
// preset drawn larger or smaller than that; no end text: nothing happens.
void TestPdfToolbars::zoomSteps_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<double>("custom");
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<double>("endScale");
    // The rows take the presets 6.25% at index 1, 12.5% at 2, 100% at 6, 200% at 9 and 400% at 10.
    // Pages are drawn no larger than 300% and no smaller than 10%, so a step to 400% is drawn at
    // 300% and the box then shows 300%.
    QTest::newRow("in from 200% to 400%, drawn at 300%") << 9 << 0.0 << true << "300%" << 3.0;
    QTest::newRow("in from 400%: nothing") << 10 << 0.0 << true << QString() << 0.0;
    QTest::newRow("out from 400% to 200%") << 10 << 0.0 << false << "200%" << 2.0;
    QTest::newRow("out from 100%") << 6 << 0.0 << false << "75%" << 0.75;
    QTest::newRow("in from 6.25% to 12.5%") << 1 << 0.0 << true << "12.5%" << 0.125;
    QTest::newRow("out from 12.5% to 6.25%, drawn at 10%") << 2 << 0.0 << false << "10%" << 0.1;
    QTest::newRow("out from 6.25%: nothing") << 1 << 0.0 << false << QString() << 0.0;
    // 0.8333 lies between 75% and 100%, so a step in reaches 100% and a step out reaches 75%. 0.12
    // steps in to 12.5%, the first preset above it.
    QTest::newRow("in from custom 0.8333 to the preset after 75%") << 0 << 0.8333 << true << "100%" << 1.0;
    QTest::newRow("in from custom 0.12 to 12.5%") << 0 << 0.12 << true << "12.5%" << 0.125;
    // 3.5 is already drawn at 300%, so no preset is drawn larger. In the same way, 0.1 already
    // sits at the 10% floor.
    QTest::newRow("in from custom 3.5, drawn at 300%: nothing") << 0 << 3.5 << true << QString() << 0.0;
    QTest::newRow("out from custom 0.8333 to 75%") << 0 << 0.8333 << false << "75%" << 0.75;
    QTest::newRow("out from custom 0.1: nothing") << 0 << 0.1 << false << QString() << 0.0;
}

void TestPdfToolbars::zoomSteps()
{
    QFETCH(int, startIndex);
    QFETCH(double, custom);
    QFETCH(bool, zoomIn);
    QFETCH(QString, endText);
    QFETCH(double, endScale);
    PdfReadWidget tab;
    PdfViewMain* bar = tab.viewMain();
    // A new tab starts at entry 6, 100%.
    QCOMPARE(bar->currentZoomIndex(), 6);
    QCOMPARE(bar->currentZoomText(), QStringLiteral("100%"));
    if (startIndex == 0)
        bar->z_setSelfDefineScale(custom);
    else
        bar->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom"))->setCurrentIndex(startIndex);
    // The start text and drawn scale are kept so that a row with no step can show that neither
    // changed.
    const QString startText = bar->currentZoomText();
    const double startScale = tab.pageDelegate()->getPdfScaled();
    QSignalSpy zoom(bar, &PdfViewMain::signalZoomChanged);
    // The slots are called directly, without a click.
    if (zoomIn)
        bar->on_btnZoomIn_clicked();
    else
        bar->on_btnZoomOut_clicked();
    // A null end text marks a step that must change nothing and emit nothing.
    if (endText.isNull()) {
        QCOMPARE(zoom.count(), 0);
        QCOMPARE(bar->currentZoomText(), startText);
        QCOMPARE(tab.pageDelegate()->getPdfScaled(), startScale);
        return;
    }
    QCOMPARE(bar->currentZoomText(), endText);
    // One zoom, the one the pages are drawn at.
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom.first().first().toDouble(), endScale);
    // The delegate's scale is the zoom the pages are drawn at, so it must match the signal's
    // value.
    QCOMPARE(tab.pageDelegate()->getPdfScaled(), endScale);
}

// The wheel and the arrow keys on the closed zoom box take the steps of the
// zoom buttons, down the list to a larger zoom, whichever entry is shown.
void TestPdfToolbars::wheelAndKeysOnTheZoomBoxStep_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<double>("custom");
    QTest::addColumn<int>("input"); // a key, or 0 for the wheel
    QTest::addColumn<int>("wheel"); // its angle
    QTest::addColumn<QString>("endText");
    // An angle of -120 is one wheel notch toward the user; it moves down the list, the same way as
    // zoom in.
    QTest::newRow("wheel down from 200%") << 9 << 0.0 << 0 << -120 << "300%";
    QTest::newRow("wheel down from 300%: nothing") << 10 << 0.0 << 0 << -120 << "300%";
    QTest::newRow("wheel up from 300%") << 10 << 0.0 << 0 << 120 << "200%";
    QTest::newRow("wheel down from a custom 83.33%") << 0 << 0.8333 << 0 << -120 << "100%";
    QTest::newRow("key down from a custom 83.33%") << 0 << 0.8333 << int(Qt::Key_Down) << 0 << "100%";
    QTest::newRow("key up from 12.5%") << 2 << 0.0 << int(Qt::Key_Up) << 0 << "10%";
}

void TestPdfToolbars::wheelAndKeysOnTheZoomBoxStep()
{
    QFETCH(int, startIndex);
    QFETCH(double, custom);
    QFETCH(int, input);
    QFETCH(int, wheel);
    QFETCH(QString, endText);
    PdfReadWidget tab;
    tab.show();
    PdfViewMain* bar = tab.viewMain();
    auto* box = bar->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom"));
    QVERIFY(box);
    if (startIndex == 0)
        bar->z_setSelfDefineScale(custom);
    else
        box->setCurrentIndex(startIndex);
    if (input == 0) {
        const QPoint at = box->rect().center();
        // The turn is carried in the y of angleDelta, with no pixel delta and no buttons or
        // modifiers.
        QWheelEvent turn(at, box->mapToGlobal(at), QPoint(), QPoint(0, wheel), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // The event goes straight to the box, as if the pointer rested at its centre.
        QApplication::sendEvent(box, &turn);
    } else {
        QTest::keyClick(box, Qt::Key(input));
    }
    QCOMPARE(bar->currentZoomText(), endText);
    // The entry shown is the zoom the pages are drawn at.
    QCOMPARE(tab.pageDelegate()->getPdfScaled(), bar->zoomScale(bar->currentZoomIndex()));
}

// Each row gives a value and the index the search must return among the presets that follow entry
// 0.
void TestPdfToolbars::nearestPreset_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("index");
    QTest::newRow("exact") << 1.0 << 6;
    QTest::newRow("nearer 75%") << 0.8 << 5;
    // 0.875 is as far from 0.75 as from 1.0; the lower index, 5, wins.
    QTest::newRow("halfway takes the first") << 0.875 << 5;
    // Values outside the presets go to the end entries: 0.01 to index 1 (0.0625), and 9.0 to index
    // 10 (4.0).
    QTest::newRow("tiny") << 0.01 << 1;
    QTest::newRow("huge") << 9.0 << 10;
}

void TestPdfToolbars::nearestPreset()
{
    QFETCH(double, value);
    QFETCH(int, index);
    // Entry 0 holds the value itself, yet the exact row expects 6, not 0: the search passes over
    // entry 0 while other entries exist.
    const QList<double> scales = {value, 0.0625, 0.125, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0};
    QCOMPARE(PdfViewMain::z_findValue(scales, value), index);
    // With entry 0 alone, the search returns 0.
    QCOMPARE(PdfViewMain::z_findValue({value}, value), 0);
}

// The hand and text tools act as exclusive checked buttons, and the page list's toolBarType
// follows the checked one: 0 for hand, 1 for text.
void TestPdfToolbars::toolsAreExclusive()
{
    PdfReadWidget tab;
    PdfViewMain* bar = tab.viewMain();
    QToolButton* hand = bar->findChild<QToolButton*>(QStringLiteral("btnHand"));
    QToolButton* text = bar->findChild<QToolButton*>(QStringLiteral("btnText"));
    QVERIFY(hand->isChecked() && !text->isChecked());
    tab.show();
    QTest::mouseClick(text, Qt::LeftButton);
    QVERIFY(!hand->isChecked() && text->isChecked());
    QCOMPARE(tab.pageList()->toolBarType(), 1);
    // A second click on the checked tool leaves it checked rather than turning both tools off.
    QTest::mouseClick(text, Qt::LeftButton);
    QVERIFY(text->isChecked());
    QTest::mouseClick(hand, Qt::LeftButton);
    QVERIFY(hand->isChecked() && !text->isChecked());
    QCOMPARE(tab.pageList()->toolBarType(), 0);
}

QTEST_MAIN(TestPdfToolbars)
#include "tst_pdftoolbars.moc"
