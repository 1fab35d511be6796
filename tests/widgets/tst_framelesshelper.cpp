#include "widgets/cursorposcalculator.h"
#include "widgets/framelesshelper.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QRubberBand>
#include <QtTest>

namespace {
// A shown frameless window with its helper, counting the mouse presses it
// receives itself and offering the slot a double-click on the title strip
// calls.
class TestWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TestWindow(const QRect& geometry = QRect(200, 150, 400, 300))
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , helper(new FramelessHelper(this))
    {
        helper->activateOn(this);
        setGeometry(geometry);
        show();
    }
    FramelessHelper* helper;
    int presses = 0;
    int maxToggles = 0;

public slots:
    void onBtnMax() { ++maxToggles; }

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void sendMouse(QWidget* window, QEvent::Type type, const QPoint& local,
               Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint global = window->geometry().topLeft() + local;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease
                                         ? Qt::NoButton
                                         : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// Press at from, move to to, release there (window-local points at the
// press; the move is given in the press's screen frame).
void drag(QWidget* window, const QPoint& from, const QPoint& to)
{
    const QPoint origin = window->geometry().topLeft();
    sendMouse(window, QEvent::MouseButtonPress, from);
    const QPoint global = origin + to;
    QMouseEvent move(QEvent::MouseMove, QPointF(global - window->geometry().topLeft()),
                     QPointF(global - window->geometry().topLeft()), QPointF(global),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    const QPoint releaseLocal = global - window->geometry().topLeft();
    sendMouse(window, QEvent::MouseButtonRelease, releaseLocal);
}
}

class TestFramelessHelper : public QObject
{
    Q_OBJECT

private slots:
    void classifier_data();
    void classifier();
    void titleDragMovesByTheOffset();
    void dialogIsPlacedWhereQtKnowsIt();
    void edgeDragResizes_data();
    void edgeDragResizes();
    void shrinkingBelowMinimumKeepsOppositeEdge();
    void titleHeightStaysWithItsWindow();
    void rubberBandResizeAppliesAtRelease();
    void doubleClickOnTitleToggles();
    void cursorShapeFollowsEdges();
};

void TestFramelessHelper::classifier_data()
{
    QTest::addColumn<QPoint>("point");
    // edges in the order left, right, top, bottom; corners TL, BL, TR, BR
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("corners");
    QTest::addColumn<bool>("title");

    // Frame at (100, 100), 400 x 300: right = 500, bottom = 400 (exclusive).
    QTest::newRow("3 px inside right edge") << QPoint(497, 200) << "0100" << "0000" << false;
    QTest::newRow("10 px inside right edge") << QPoint(490, 200) << "0000" << "0000" << false;
    QTest::newRow("band starts at width - border") << QPoint(495, 200) << "0100" << "0000" << false;
    QTest::newRow("one past the right") << QPoint(500, 200) << "0100" << "0000" << false;
    QTest::newRow("left edge band") << QPoint(105, 200) << "1000" << "0000" << false;
    QTest::newRow("past left band") << QPoint(106, 200) << "0000" << "0000" << false;
    QTest::newRow("top-left corner") << QPoint(102, 103) << "1010" << "1000" << true;
    QTest::newRow("bottom-left corner") << QPoint(101, 398) << "1001" << "0100" << false;
    QTest::newRow("top-right corner") << QPoint(499, 100) << "0110" << "0010" << true;
    QTest::newRow("bottom-right corner") << QPoint(500, 400) << "0101" << "0001" << false;
    QTest::newRow("top edge inside title") << QPoint(300, 104) << "0010" << "0000" << true;
    QTest::newRow("title strip") << QPoint(300, 130) << "0000" << "0000" << true;
    QTest::newRow("below title strip") << QPoint(300, 131) << "0000" << "0000" << false;
    QTest::newRow("middle") << QPoint(300, 250) << "0000" << "0000" << false;
}

void TestFramelessHelper::classifier()
{
    QFETCH(QPoint, point);
    QFETCH(QString, edges);
    QFETCH(QString, corners);
    QFETCH(bool, title);

    CursorPosCalculator pos;
    pos.recalculate(point, QRect(100, 100, 400, 300));
    const QString gotEdges = QString::number(pos.onLeftEdge) + QString::number(pos.onRightEdge)
                             + QString::number(pos.onTopEdge) + QString::number(pos.onBottomEdge);
    const QString gotCorners = QString::number(pos.onTopLeftEdge)
                               + QString::number(pos.onBottomLeftEdge)
                               + QString::number(pos.onTopRightEdge)
                               + QString::number(pos.onBottomRightEdge);
    QCOMPARE(gotEdges, edges);
    QCOMPARE(gotCorners, corners);
    QCOMPARE(pos.onEdges, edges != QStringLiteral("0000"));
    QCOMPARE(pos.onTitle, title);

    pos.reset();
    QVERIFY(!pos.onEdges && !pos.onRightEdge && !pos.onBottomRightEdge);
    QCOMPARE(pos.onTitle, title);
}

void TestFramelessHelper::titleDragMovesByTheOffset()
{
    TestWindow window;
    FramelessHelper* helper = window.helper;
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    drag(&window, QPoint(120, 15), QPoint(170, 45));
    QCOMPARE(window.geometry(), QRect(250, 180, 400, 300));
    QCOMPARE(window.presses, 0); // the helper took the press

    // Below the title strip nothing moves.
    drag(&window, QPoint(120, 100), QPoint(170, 160));
    QCOMPARE(window.geometry(), QRect(250, 180, 400, 300));

    // A right-button press starts nothing either.
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(120, 15), Qt::RightButton);
    sendMouse(&window, QEvent::MouseMove, QPoint(150, 40));
    QCOMPARE(window.geometry(), QRect(250, 180, 400, 300));

    // Not movable: the title strip stays put.
    helper->setWidgetMovable(false);
    drag(&window, QPoint(120, 15), QPoint(170, 45));
    QCOMPARE(window.geometry(), QRect(250, 180, 400, 300));
}

// Some window managers never tell Qt where they put a frameless dialog, so
// Qt's place for it stays (0, 0) while it is shown elsewhere: its combo box
// lists opened at the screen's corner and the first drag jumped there. The
// helper places such a dialog itself, and a drag goes by where the press
// lies in the window.
void TestFramelessHelper::dialogIsPlacedWhereQtKnowsIt()
{
    TestWindow owner(QRect(300, 200, 800, 600));
    QApplication::setActiveWindow(&owner);
    QDialog dialog(nullptr, Qt::FramelessWindowHint);
    dialog.resize(200, 100);
    FramelessHelper::MakeMovable(&dialog, 50);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Centred over the active window, and Qt knows it.
    QCOMPARE(dialog.geometry(), QRect(600, 450, 200, 100));
    QCOMPARE(dialog.mapToGlobal(QPoint(10, 60)), QPoint(610, 510));

    // The window system reports the press where the dialog really is, 40
    // and 30 pixels from where Qt has it: the dialog follows the pointer.
    const QPoint local(20, 10);
    const QPoint global = dialog.geometry().topLeft() + QPoint(40, 30) + local;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(local), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(local + QPoint(5, 7)), QPointF(local + QPoint(5, 7)),
                     QPointF(global + QPoint(5, 7)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QCOMPARE(dialog.pos(), QPoint(600 + 40 + 5, 450 + 30 + 7));

    // A dialog placed by its owner keeps that place.
    QDialog placed(nullptr, Qt::FramelessWindowHint);
    placed.resize(200, 100);
    placed.move(20, 30);
    FramelessHelper::MakeMovable(&placed, 50);
    placed.show();
    QCOMPARE(placed.pos(), QPoint(20, 30));
}

void TestFramelessHelper::edgeDragResizes_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("result");

    // Window at (200, 150), 400 x 300; points are local to it. The dragged
    // edges go to the pointer itself (right and bottom are inclusive).
    QTest::newRow("right edge 3 px inside") << QPoint(397, 100) << QPoint(449, 120) << QRect(200, 150, 450, 300);
    QTest::newRow("10 px inside does nothing") << QPoint(390, 100) << QPoint(440, 120) << QRect(200, 150, 400, 300);
    QTest::newRow("bottom edge") << QPoint(200, 298) << QPoint(220, 339) << QRect(200, 150, 400, 340);
    QTest::newRow("left edge") << QPoint(2, 100) << QPoint(-50, 100) << QRect(150, 150, 450, 300);
    QTest::newRow("top edge wins over title") << QPoint(200, 2) << QPoint(200, -20) << QRect(200, 130, 400, 320);
    QTest::newRow("bottom-right corner") << QPoint(399, 299) << QPoint(449, 319) << QRect(200, 150, 450, 320);
    QTest::newRow("top-left corner") << QPoint(0, 0) << QPoint(20, 10) << QRect(220, 160, 380, 290);
    QTest::newRow("bottom-left corner") << QPoint(1, 298) << QPoint(-10, 309) << QRect(190, 150, 410, 310);
    QTest::newRow("inside out is dropped") << QPoint(2, 100) << QPoint(450, 100) << QRect(200, 150, 400, 300);
}

void TestFramelessHelper::edgeDragResizes()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, result);

    TestWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    drag(&window, from, to);
    QCOMPARE(window.geometry(), result);
}

void TestFramelessHelper::shrinkingBelowMinimumKeepsOppositeEdge()
{
    TestWindow window;
    window.setMinimumSize(300, 200);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The left edge dragged right past the minimum stays where it was.
    drag(&window, QPoint(2, 100), QPoint(152, 100));
    QCOMPARE(window.geometry(), QRect(200, 150, 400, 300));
    // The right edge dragged left past the minimum keeps the old right edge.
    drag(&window, QPoint(398, 100), QPoint(248, 100));
    QCOMPARE(window.geometry(), QRect(200, 150, 400, 300));
    // Within the minimum the drag applies.
    drag(&window, QPoint(2, 100), QPoint(50, 100));
    QCOMPARE(window.geometry(), QRect(250, 150, 350, 300));
}

void TestFramelessHelper::titleHeightStaysWithItsWindow()
{
    TestWindow mainWindow(QRect(100, 100, 400, 300));
    FramelessHelper* mainHelper = mainWindow.helper;
    mainHelper->setTitleHeight(40);

    TestWindow dialog(QRect(600, 100, 300, 200));
    FramelessHelper* dialogHelper = dialog.helper;
    dialogHelper->setTitleHeight(50);
    dialogHelper->setTitleHeight(0);   // leaves 50
    dialogHelper->setBorderWidth(0);   // leaves 5
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(mainHelper->titleHeight(), 40u);
    QCOMPARE(dialogHelper->titleHeight(), 50u);
    QCOMPARE(dialogHelper->borderWidth(), 5u);

    // y = 45 is inside the dialog's 50-pixel strip but below the main
    // window's 40-pixel one.
    drag(&dialog, QPoint(100, 45), QPoint(110, 55));
    QCOMPARE(dialog.pos(), QPoint(610, 110));
    drag(&mainWindow, QPoint(100, 45), QPoint(110, 55));
    QCOMPARE(mainWindow.pos(), QPoint(100, 100));
    drag(&mainWindow, QPoint(100, 35), QPoint(110, 45));
    QCOMPARE(mainWindow.pos(), QPoint(110, 110));
}

void TestFramelessHelper::rubberBandResizeAppliesAtRelease()
{
    TestWindow window;
    FramelessHelper* helper = window.helper;
    helper->setRubberBandOnResize(true);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    sendMouse(&window, QEvent::MouseButtonPress, QPoint(399, 299));
    QRubberBand* band = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (QRubberBand* candidate = qobject_cast<QRubberBand*>(top))
            band = candidate->isVisible() ? candidate : band;
    }
    QVERIFY(band);
    QMouseEvent move(QEvent::MouseMove, QPointF(449, 319), QPointF(449, 319),
                     QPointF(649, 469), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QCOMPARE(band->geometry(), QRect(200, 150, 450, 320));
    QCOMPARE(window.geometry(), QRect(200, 150, 400, 300));

    sendMouse(&window, QEvent::MouseButtonRelease, QPoint(449, 319));
    QVERIFY(!band->isVisible());
    QCOMPARE(window.geometry(), QRect(200, 150, 450, 320));

    helper->setRubberBandOnResize(false);
    drag(&window, QPoint(449, 100), QPoint(429, 100));
    QCOMPARE(window.geometry(), QRect(200, 150, 430, 320));
}

void TestFramelessHelper::doubleClickOnTitleToggles()
{
    TestWindow window;
    FramelessHelper* helper = window.helper;
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    sendMouse(&window, QEvent::MouseButtonDblClick, QPoint(100, 29));
    QCOMPARE(window.maxToggles, 0); // queued
    QCoreApplication::processEvents();
    QCOMPARE(window.maxToggles, 1);

    sendMouse(&window, QEvent::MouseButtonDblClick, QPoint(100, 30));
    helper->setWidgetDoubleClickTitle(false);
    sendMouse(&window, QEvent::MouseButtonDblClick, QPoint(100, 10));
    QCoreApplication::processEvents();
    QCOMPARE(window.maxToggles, 1);

    // A window without the slot: nothing happens, nothing is printed.
    QWidget plain(nullptr, Qt::FramelessWindowHint);
    FramelessHelper* plainHelper = new FramelessHelper(&plain);
    plainHelper->activateOn(&plain);
    plain.setGeometry(200, 150, 400, 300);
    sendMouse(&plain, QEvent::MouseButtonDblClick, QPoint(100, 10));
    QCoreApplication::processEvents();
}

void TestFramelessHelper::cursorShapeFollowsEdges()
{
    TestWindow window;
    FramelessHelper* helper = window.helper;
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto hover = [&window](const QPoint& local) {
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(local),
                         QPointF(window.geometry().topLeft() + local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        // A top-level window whose cursor is unset reports the arrow.
        return window.cursor().shape();
    };
    QCOMPARE(hover(QPoint(398, 100)), Qt::SizeHorCursor);
    QCOMPARE(hover(QPoint(200, 298)), Qt::SizeVerCursor);
    QCOMPARE(hover(QPoint(1, 1)), Qt::SizeFDiagCursor);
    QCOMPARE(hover(QPoint(398, 298)), Qt::SizeFDiagCursor);
    QCOMPARE(hover(QPoint(398, 1)), Qt::SizeBDiagCursor);
    QCOMPARE(hover(QPoint(200, 20)), Qt::ArrowCursor);
    QCOMPARE(hover(QPoint(200, 200)), Qt::ArrowCursor);
    QCOMPARE(hover(QPoint(1, 100)), Qt::SizeHorCursor);

    helper->setWidgetResizable(false);
    QCOMPARE(hover(QPoint(398, 100)), Qt::ArrowCursor);
    helper->setWidgetResizable(true);
    QCOMPARE(hover(QPoint(1, 100)), Qt::SizeHorCursor);

    window.showMaximized();
    QCOMPARE(hover(QPoint(1, 100)), Qt::ArrowCursor);
}

QTEST_MAIN(TestFramelessHelper)
#include "tst_framelesshelper.moc"
