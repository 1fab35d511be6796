/*
 * Checks OfdViewStatus, the per-tab view state: the rate each zoom action leads to, rotation
 * steps, page arrangement, the zoom button state and the rate text. It also checks which setters
 * emit signals and the highlight brushes it serves as an OfdPageSceneViewState. Fit rates come
 * from the PageScaleRateSource given to SetPageManage, here a fixed fake, so every result can be
 * worked out.
 */
#include "view/ofdviewstatus.h"

#include <QBrush>
#include <QSignalSpy>
#include <QtTest>

namespace {

class FixedScale : public PageScaleRateSource
{
public:
    // Fit width gives 1.5 and every other type 0.75, so the fit rows have known results.
    double CalScaleRate(EN_ActionType type) override { return type == ActionType_FitWidth ? 1.5 : 0.75; }
};

} // namespace

class TestOfdViewStatus : public QObject
{
    Q_OBJECT

private slots:
    void nextRate_data();
    void nextRate();
    void rotation_data();
    void rotation();
    void pageArrangementAndZoomButton();
    void announcements();
    void brushes();
};

// The action column holds enum values, as the row names show: 3 zoom in, 4 zoom out, 5 a given
// rate, 6 actual size, 7 fit width, 8 fit height.
void TestOfdViewStatus::nextRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("action");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Zoom in multiplies by 1.1 (1.0 to 1.1) and stops at 64: 63.95 × 1.1 would pass it, so it
    // gives 64.
    QTest::newRow("zoom in to the top") << 63.95 << 3 << 0.0 << 64.0;
    QTest::newRow("zoom in at the top") << 64.0 << 3 << 0.0 << 64.0;
    QTest::newRow("zoom in") << 1.0 << 3 << 0.0 << 1.1;
    // Zooming out from 0.1 or 0.05 gives 0.01, the lowest rate.
    QTest::newRow("zoom out at 0.1") << 0.1 << 4 << 0.0 << 0.01;
    QTest::newRow("zoom out at 0.05") << 0.05 << 4 << 0.0 << 0.01;
    // A given rate is used as is, even above 64, and a value of 0 keeps the current rate.
    QTest::newRow("rate without bounds") << 1.0 << 5 << 100.0 << 100.0;
    QTest::newRow("a rate of no number keeps the zoom") << 1.5 << 5 << 0.0 << 1.5;
    QTest::newRow("actual size") << 3.0 << 6 << 0.0 << 1.0;
    QTest::newRow("fit width") << 1.0 << 7 << 0.0 << 1.5;
    QTest::newRow("fit height") << 1.0 << 8 << 0.0 << 0.75;
    QTest::newRow("other") << 2.0 << 20 << 0.0 << 2.0;
}

void TestOfdViewStatus::nextRate()
{
    QFETCH(double, rate);
    QFETCH(int, action);
    QFETCH(double, value);
    QFETCH(double, expected);
    FixedScale container;
    OfdViewStatus status;
    status.SetPageManage(&container);
    status.SetPageViewRate(rate);
    QCOMPARE(status.GetNextRate(QSharedPointer<MainToolbarAction>::create(EN_ActionType(action), value)),
             expected);
    // GetNextRate only computes the rate and leaves the stored rate unchanged.
    QCOMPARE(status.GetPageViewRate(), rate);
}

void TestOfdViewStatus::rotation_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("right from 270") << 270 << 10 << 360;
    // Turning right adds 90 and gives 360 from 270 instead of 0, while from 360 it starts again at
    // 90. Turning left from 0 gives 270, and any other action keeps the degree.
    QTest::newRow("right from 360") << 360 << 10 << 90;
    QTest::newRow("left from 0") << 0 << 11 << 270;
    QTest::newRow("other") << 90 << 3 << 90;
}

void TestOfdViewStatus::rotation()
{
    QFETCH(int, degree);
    QFETCH(int, action);
    QFETCH(int, expected);
    OfdViewStatus status;
    status.SetPageViewDegree(degree);
    QCOMPARE(status.GetNextRotationDegree(QSharedPointer<MainToolbarAction>::create(EN_ActionType(action))),
             expected);
}

void TestOfdViewStatus::pageArrangementAndZoomButton()
{
    OfdViewStatus status;
    // Zero columns before any arrangement is set, continuous and in text mode.
    QCOMPARE(status.GetPageColumnCount(), 0);
    QVERIFY(status.IsPageViewSmooth());
    QCOMPARE(status.GetOfdViewType(), OfdViewType_Text);
    status.SetPageView(ActionType_TwoPagesDiscrete);
    QCOMPARE(status.GetPageColumnCount(), 2);
    QVERIFY(!status.IsPageViewSmooth());
    // An action that is no page arrangement leaves the columns unchanged.
    status.SetPageView(ActionType_ZoomIn);
    QCOMPARE(status.GetPageColumnCount(), 2);

    status.SetBtnZoomStatus(ActionType_FitWidth);
    // At the default rate the stored fit width reads as actual size. Only at 1.25 does it read as
    // fit width, so exactly 100 % wins.
    QCOMPARE(status.GetBtnZoomStatus(), BtnZoomStatus_ActualSize);
    status.SetPageViewRate(1.25);
    QCOMPARE(status.GetBtnZoomStatus(), BtnZoomStatus_FitWidth);
    status.SetBtnZoomStatus(ActionType_ZoomRate);
    QCOMPARE(status.GetBtnZoomStatus(), BtnZoomStatus_Free);
    // The fraction of a percent is cut off; rates the slider and the zoom
    // steps make, which binary cannot hold exactly, read as the percent they are.
    const QList<QPair<double, QString>> rates = {
        {0.999, QStringLiteral("99%")},  {0.125, QStringLiteral("12%")}, {0.97, QStringLiteral("97%")},
        {0.29, QStringLiteral("29%")},   {0.57, QStringLiteral("57%")},  {1.1 * 1.1, QStringLiteral("121%")},
        {0.0625, QStringLiteral("6%")},  {64.0, QStringLiteral("6400%")}};
    for (const auto& rate : rates) {
        status.SetPageViewRate(rate.first);
        QCOMPARE(status.GetPageViewRateText(), rate.second);
    }
}

void TestOfdViewStatus::announcements()
{
    OfdViewStatus status;
    QSignalSpy typeSpy(&status, &OfdViewStatus::SignalOfdViewTypeChange);
    QSignalSpy modifySpy(&status, &OfdViewStatus::SignalFileModifyStat);
    status.SetOfdViewType(OfdViewType_Text);
    status.SetOfdViewType(OfdViewType_AnnotCloud);
    // Setting the type emits even when it is unchanged: Text then Text again counts among the two.
    QCOMPARE(typeSpy.count(), 2);
    QVERIFY(status.IsOfdViewType_Annot());
    status.SetFileModify(true);
    status.SetFileModify(true);
    status.SetFileModify(false);
    // The modify signal fires only on a change: true, true and false give two signals.
    QCOMPARE(modifySpy.count(), 2);
}

void TestOfdViewStatus::brushes()
{
    // The scene reads the marks' colours through the state it is given.
    OfdViewStatus status;
    // Reading through the base reference shows the brushes are reached through the scene's
    // interface.
    const OfdPageSceneViewState& state = status;
    QCOMPARE(state.GetHighlightBrush(SceneHighlight_TextSelect).color(), QColor(8, 120, 215));
    QCOMPARE(state.GetHighlightBrush(SceneHighlight_TextSearch).color(), QColor(255, 150, 50));
    QCOMPARE(state.GetHighlightBrush(SceneHighlight_CustomTag).color(), QColor(212, 236, 255));
    QCOMPARE(state.GetHighlightBrush(SceneHighlight_TextSelect).style(), Qt::SolidPattern);
}

QTEST_MAIN(TestOfdViewStatus)
#include "tst_ofdviewstatus.moc"
