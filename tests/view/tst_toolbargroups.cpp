#include "view/sliderratechanage.h"
#include "view/wndbuttongroup.h"

#include <QToolButton>
#include <QtTest>

namespace {

// The main window's zoom slider: positions 0 to 100 (100 % is position 50),
// rates 0.01 to 64.
SliderRateChanage mainWindowSlider()
{
    SliderRateChanage slider;
    slider.sliderMin = 0;
    slider.sliderMax = 100;
    slider.rateMax = 64;
    slider.rateMin = 0.01;
    return slider;
}

} // namespace

// Exclusive toolbar button groups and the zoom slider mapping.
class TestToolbarGroups : public QObject
{
    Q_OBJECT

private slots:
    void checkingOneButtonUnchecksItsGroupOnly();
    void groupFollowsTheButtonProperty();
    void sliderKnownPoints_data();
    void sliderKnownPoints();
    void sliderRoundTrip_data();
    void sliderRoundTrip();
    void sliderWholePositionsComeBack_data();
    void sliderWholePositionsComeBack();
    void sliderStepsMoveTheRate_data();
    void sliderStepsMoveTheRate();
};

void TestToolbarGroups::checkingOneButtonUnchecksItsGroupOnly()
{
    QToolButton real, width, height, hand, outside;
    WndButtonGroup group;
    group.AddButton(&real, WndButtonGroup::GroupName_Size);
    group.AddButton(&width, WndButtonGroup::GroupName_Size);
    group.AddButton(&height, WndButtonGroup::GroupName_Size);
    group.AddButton(&hand, WndButtonGroup::GroupName_Mouse);
    QVERIFY(real.isCheckable());
    QCOMPARE(real.property("btn_GroupName").toString(), QStringLiteral("size"));
    QCOMPARE(group.GetBtnByGroup(QStringLiteral("size")),
             (QList<QAbstractButton*>{&real, &width, &height}));

    hand.setChecked(true);
    group.SetAllCheck(QStringLiteral("size"), true);
    group.SetCheck(&width);
    QVERIFY(!real.isChecked());
    QVERIFY(width.isChecked());
    QVERIFY(!height.isChecked());
    QVERIFY(hand.isChecked());

    // A free zoom shows no size button checked.
    group.SetAllCheck(QStringLiteral("size"), false);
    QVERIFY(!width.isChecked());

    // A button never added is not checkable and shows no change.
    group.SetCheck(&outside);
    QVERIFY(!outside.isChecked());
    QVERIFY(hand.isChecked());
}

void TestToolbarGroups::groupFollowsTheButtonProperty()
{
    QToolButton a, b, c;
    WndButtonGroup group;
    group.AddButton(&a, QStringLiteral("one"));
    group.AddButton(&b, QStringLiteral("one"));
    group.AddButton(&c, QStringLiteral("two"));
    b.setChecked(true);
    c.setChecked(true);
    a.setProperty("btn_GroupName", QStringLiteral("two"));

    group.SetCheck(&a);
    QVERIFY(a.isChecked());
    QVERIFY(b.isChecked());
    QVERIFY(!c.isChecked());
    QCOMPARE(group.GetBtnByGroup(QStringLiteral("two")), (QList<QAbstractButton*>{&a, &c}));
}

void TestToolbarGroups::sliderKnownPoints_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("rate");
    QTest::newRow("middle is 100 %") << 50.0 << 1.0;
    QTest::newRow("top") << 100.0 << 64.0;
    QTest::newRow("bottom") << 0.0 << 0.01;
    QTest::newRow("200 % just above the middle") << 50.0 + 50.0 / 63 << 2.0;
}

void TestToolbarGroups::sliderKnownPoints()
{
    QFETCH(double, position);
    QFETCH(double, rate);
    const SliderRateChanage slider = mainWindowSlider();
    QCOMPARE(slider.GetZoomRate(position), rate);
    QCOMPARE(slider.GetSliderValue(rate), position);
}

void TestToolbarGroups::sliderRoundTrip_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("main window 0..100") << 0.0 << 100.0;
    QTest::newRow("odd range 0..99") << 0.0 << 99.0;
    QTest::newRow("offset range 10..210") << 10.0 << 210.0;
}

void TestToolbarGroups::sliderRoundTrip()
{
    QFETCH(double, min);
    QFETCH(double, max);
    SliderRateChanage slider = mainWindowSlider();
    slider.sliderMin = min;
    slider.sliderMax = max;
    const double middle = (min + max) / 2;
    QCOMPARE(slider.GetZoomRate(middle), 1.0);
    QCOMPARE(slider.GetSliderValue(1.0), middle);
    double lastRate = 0;
    for (double x = min; x <= max; x += 0.25) {
        const double rate = slider.GetZoomRate(x);
        QVERIFY2(rate > lastRate, qPrintable(QStringLiteral("not rising at %1").arg(x)));
        lastRate = rate;
        QVERIFY2(qAbs(slider.GetSliderValue(rate) - x) < 1e-9,
                 qPrintable(QStringLiteral("position %1 came back as %2").arg(x).arg(slider.GetSliderValue(rate))));
    }
    // The bounds of the rate are the ends of the slider.
    QCOMPARE(slider.GetSliderValue(64.0), max);
    QCOMPARE(slider.GetSliderValue(0.01), min);
}

void TestToolbarGroups::sliderWholePositionsComeBack_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("main window 0..100") << 0.0 << 100.0;
    QTest::newRow("odd range 0..99") << 0.0 << 99.0;
    QTest::newRow("offset range 10..210") << 10.0 << 210.0;
}

// Every position the slider can take, turned into a rate, shows at that
// position again: the "+" and "-" steps never stall on a rate that lands
// a hair below its own position.
void TestToolbarGroups::sliderWholePositionsComeBack()
{
    QFETCH(double, min);
    QFETCH(double, max);
    SliderRateChanage slider = mainWindowSlider();
    slider.sliderMin = min;
    slider.sliderMax = max;
    for (int p = int(min); p <= int(max); ++p)
        QVERIFY2(slider.GetSliderPosition(slider.GetZoomRate(p)) == p,
                 qPrintable(QStringLiteral("position %1 came back as %2")
                                .arg(p)
                                .arg(slider.GetSliderPosition(slider.GetZoomRate(p)))));
    // Rates beyond the ends stay on the slider.
    QCOMPARE(slider.GetSliderPosition(1000.0), int(max));
    QCOMPARE(slider.GetSliderPosition(0.0001), int(min));
}

void TestToolbarGroups::sliderStepsMoveTheRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("step");
    QTest::newRow("97 % +") << 0.97 << 1;
    QTest::newRow("97 % -") << 0.97 << -1;
    QTest::newRow("100 % +") << 1.0 << 1;
    QTest::newRow("100 % -") << 1.0 << -1;
    QTest::newRow("163 % +") << 1.63 << 1;
    QTest::newRow("163 % -") << 1.63 << -1;
    QTest::newRow("after two steps down, +") << 0.0100 + 48 * 0.99 / 50 << 1;
}

// One arrow step from a rate reached by other means (buttons, the list)
// always moves the rate the arrow's way, and 100 % is a point of the slider.
void TestToolbarGroups::sliderStepsMoveTheRate()
{
    QFETCH(double, rate);
    QFETCH(int, step);
    const SliderRateChanage slider = mainWindowSlider();
    const int from = slider.GetSliderPosition(rate);
    const double next = slider.GetZoomRate(from + step);
    QVERIFY2(step > 0 ? next > rate : next < rate,
             qPrintable(QStringLiteral("%1 went to %2").arg(rate).arg(next)));
    // And the slider follows the new rate to the position stepped to.
    QCOMPARE(slider.GetSliderPosition(next), from + step);
    QCOMPARE(slider.GetZoomRate(slider.GetSliderPosition(1.0)), 1.0);
}

QTEST_MAIN(TestToolbarGroups)
#include "tst_toolbargroups.moc"
