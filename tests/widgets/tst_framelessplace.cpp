#include "support/windowmanagerdisplay.h"
#include "widgets/framelesshelper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

// A frameless dialog under a real window manager: openbox in an X server of
// the test's own. Where Qt has the dialog must be where the X server has it,
// from the first show, or the dialog's combo box lists open elsewhere.
class TestFramelessPlace : public QObject
{
    Q_OBJECT

public:
    explicit TestFramelessPlace(WindowManagerDisplay* display) : display(display) {}

private slots:
    void initTestCase();
    void dialogIsWhereQtHasIt();

private:
    // Shows a movable frameless dialog with a combo box over the owner and
    // checks where it ends up; with catchFraming, Qt handles what the
    // window system told it while openbox is half-way through framing the
    // dialog, when that could be arranged (caught).
    void showAndCheck(QWidget* owner, bool catchFraming, bool* caught = nullptr);

    WindowManagerDisplay* display;
};

void TestFramelessPlace::initTestCase()
{
    if (!display->Problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display->Problem()));
}

void TestFramelessPlace::showAndCheck(QWidget* owner, bool catchFraming, bool* caught)
{
    QDialog dialog(owner, Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(40, 60, 40, 40);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    layout->addWidget(combo);
    layout->addStretch();
    dialog.resize(581, 298);
    FramelessHelper::MakeMovable(&dialog, 50);

    display->WatchFraming();
    auto resume = qScopeGuard([this] { display->ResumeWindowManager(); });
    dialog.show();
    // Where the helper asked for it: centred over the owner.
    QRect asked(QPoint(), dialog.size());
    asked.moveCenter(owner->geometry().center());
    QCOMPARE(dialog.windowHandle()->position(), asked.topLeft());

    if (catchFraming) {
        // Nothing of the window system's answers is handled before openbox
        // is caught; a round trip sends what the show asked for.
        QCursor::pos();
        QPoint meanwhile;
        *caught = display->CatchFraming(quint32(dialog.winId()), asked.topLeft(), &meanwhile, 10000);
        if (*caught) {
            // Qt takes in what the window system told it so far. When it
            // asks where the dialog is before openbox goes on, it is told
            // the frame's first place, the screen's corner, which is where
            // the fault lay; else openbox got further than it seemed, and
            // the try shows nothing.
            QGuiApplication::sync();
            *caught = dialog.windowHandle()->position() == meanwhile;
            display->ResumeWindowManager();
        }
    }

    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const quint32 id = quint32(dialog.winId());
    // openbox keeps the place asked for, and Qt has it there too.
    QTRY_COMPARE_WITH_TIMEOUT(display->PlaceOnScreen(id).topLeft(), asked.topLeft(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.windowHandle()->position(), asked.topLeft(), 10000);
    QCOMPARE(dialog.pos(), asked.topLeft());
    QCOMPARE(dialog.mapToGlobal(QPoint(10, 20)), asked.topLeft() + QPoint(10, 20));

    // The combo box's list opens at the combo box, where the X server has
    // it.
    const QRect comboOnScreen(asked.topLeft() + combo->mapTo(&dialog, QPoint()), combo->size());
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QRect list = display->PlaceOnScreen(quint32(popup->winId()));
    QVERIFY2(qAbs(list.left() - comboOnScreen.left()) <= 2 && list.top() >= comboOnScreen.top() - list.height()
                 && list.top() <= comboOnScreen.bottom() + 2,
             qPrintable(QStringLiteral("list at %1,%2, combo box at %3,%4 %5x%6")
                            .arg(list.left())
                            .arg(list.top())
                            .arg(comboOnScreen.left())
                            .arg(comboOnScreen.top())
                            .arg(comboOnScreen.width())
                            .arg(comboOnScreen.height())));
    combo->hidePopup();
}

void TestFramelessPlace::dialogIsWhereQtHasIt()
{
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(300, 200, 800, 600);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QTRY_COMPARE_WITH_TIMEOUT(display->PlaceOnScreen(quint32(owner.winId())).topLeft(), QPoint(300, 200), 10000);

    // As it comes, with nothing arranged.
    showAndCheck(&owner, false);
    if (QTest::currentTestFailed())
        return;

    // openbox frames a new window in steps; Qt handling the move it asked
    // for in between took the frame's first place, the screen's corner, and
    // kept it. The dialog must be where Qt has it all the same. Catching
    // openbox between the steps may take a few tries.
    bool caught = false;
    for (int attempt = 0; attempt < 40 && !caught; ++attempt) {
        showAndCheck(&owner, true, &caught);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(caught, "openbox was never caught half-way through framing the dialog");
}

int main(int argc, char** argv)
{
    return RunUnderWindowManager<TestFramelessPlace>(argc, argv);
}

#include "tst_framelessplace.moc"
