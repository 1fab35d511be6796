#include "view/sliderratechanage.h"
#include "view/wndbuttongroup.h"

#include <QToolButton>
#include <QtTest>

namespace {

// The main window's zoom slider: positions 0 to 99, rates 0.01 to 64.
SliderRateChanage mainWindowSlider()
{
    SliderRateChanage slider;
    slider.sliderMin = 0;
    slider.sliderMax = 99;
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
    QTest::newRow("middle is 100 %") << 49.5 << 1.0;
    QTest::newRow("top") << 99.0 << 64.0;
    QTest::newRow("bottom") << 0.0 << 0.01;
    QTest::newRow("200 % just above the middle") << 49.5 + 49.5 / 63 << 2.0;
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
    QTest::newRow("main window 0..99") << 0.0 << 99.0;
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

QTEST_MAIN(TestToolbarGroups)
#include "tst_toolbargroups.moc"
