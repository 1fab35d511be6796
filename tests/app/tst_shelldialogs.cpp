/*
 * Drives the close prompt, the wait dialog and the about box through Qt Test, with fonts and
 * resources installed once before any dialog is built. Buttons of a modal dialog are clicked from
 * a zero-delay timer, so the click lands inside exec()'s own event loop. Pictures are checked by
 * grabbing a child widget and counting pixels near a colour. Dragging is checked with mouse events
 * sent straight to the about box.
 */
#include "app/appaboutbj.h"
#include "app/appinfo.h"
#include "app/dialogclosetip.h"
#include "app/dialogwait.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "support/showntext.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Counts the pixels of a colour near the given one, to tell a drawn picture
// from an empty label.
int pixelsNear(const QImage& image, const QColor& colour)
{
    // A pixel counts only when each channel is within 23 of the target: against orange (239, 111,
    // 12), a pixel of (250, 100, 20) counts, but (215, 111, 12) does not, since its red is 24 off.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
                && qAbs(c.blue() - colour.blue()) < 24)
                ++count;
        }
    }
    return count;
}

// With TAVRO_SHOT_DIR set, the forms are also written there as PNG files.
void keepShot(QWidget* widget, const QString& name)
{
    // An unset or empty variable writes nothing, so normal runs leave no files behind.
    const QString folder = qEnvironmentVariable("TAVRO_SHOT_DIR");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name + ".png"));
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& local, const QPoint& global)
{
    // The buttons held: none on release, left on press and move, so a move reads as a drag with
    // the button down.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // The button that caused the event is left for press and release but none for a move. The
    // local point is given as the window point too, so only the global point tells how far the
    // mouse went.
    QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TestShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void closePromptAnswers_data();
    void closePromptAnswers();
    void escapeAndReturnDoNotAnswer();
    void keyboardFocusStartsOnSave();
    void closePromptShowsTheNameAsWritten_data();
    void closePromptShowsTheNameAsWritten();
    void formsKeepTheirSizesAndPictures_data();
    void formsKeepTheirSizesAndPictures();
    void waitDialogStartsAtZero();
    void aboutBoxClosesByEitherButton_data();
    void aboutBoxClosesByEitherButton();
    void aboutBoxDragsWithoutAJump();
    void aboutBoxNamesThisProgram();
};

void TestShellDialogs::initTestCase()
{
    // Runs before any dialog is built: the picture rows need the resources loaded.
    FontMapping::Install();
    AppResources::Init();
}

void TestShellDialogs::closePromptAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("result");

    // Each row gives the button to click, then the expected IsCancel, IsSave and exec() result.
    QTest::newRow("保存") << "pushButtonSave" << false << true << int(QDialog::Accepted);
    QTest::newRow("不保存") << "pushButtonNotSave" << false << false << int(QDialog::Accepted);
    QTest::newRow("取消") << "pushButtonCancel" << true << false << int(QDialog::Rejected);
    // Closed by the window manager: nothing was chosen, so nothing may be lost.
    QTest::newRow("closed otherwise") << QString() << true << false << int(QDialog::Rejected);
}

void TestShellDialogs::closePromptAnswers()
{
    QFETCH(QString, button);
    QFETCH(bool, cancel);
    QFETCH(bool, save);
    QFETCH(int, result);

    DialogCloseTip prompt;
    prompt.SetFileName("报告.ofd");
    // With a zero delay this runs only once exec() below has started its loop; an empty name
    // closes the prompt instead of clicking any button.
    QTimer::singleShot(0, &prompt, [&] {
        if (button.isEmpty()) {
            prompt.close();
            return;
        }
        QPushButton* target = prompt.findChild<QPushButton*>(button);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
    });
    QCOMPARE(prompt.exec(), result);
    QCOMPARE(prompt.IsCancel(), cancel);
    QCOMPARE(prompt.IsSave(), save);
}

void TestShellDialogs::escapeAndReturnDoNotAnswer()
{
    DialogCloseTip prompt;
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    // Each key in turn must leave the prompt open, and afterwards neither answer may be set.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&prompt, key);
        QVERIFY(prompt.isVisible());
    }
    QVERIFY(!prompt.IsCancel());
    QVERIFY(!prompt.IsSave());
}

void TestShellDialogs::keyboardFocusStartsOnSave()
{
    DialogCloseTip prompt;
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    // The prompt's own focus, whether or not the desktop made it active.
    QWidget* focus = prompt.focusWidget();
    QVERIFY(focus);
    // Space presses the focused button, so closing with IsSave set shows that the focus began on
    // the save button.
    QTest::keyClick(focus, Qt::Key_Space);
    QVERIFY(!prompt.isVisible());
    QVERIFY(prompt.IsSave());
}

void TestShellDialogs::closePromptShowsTheNameAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << QStringLiteral("<b>报告.ofd");
    QTest::newRow("a picture's markup") << QStringLiteral("<img src=dot.png>.ofd");
}

// The document's name shows as written, never as markup (a picture it
// names is not loaded).
void TestShellDialogs::closePromptShowsTheNameAsWritten()
{
    QFETCH(QString, name);
    DialogCloseTip prompt;
    prompt.SetFileName(name);
    const QLabel* label = prompt.findChild<QLabel*>(QStringLiteral("labelFileName"));
    QVERIFY(label);
    // The label's text, read as its format would show it, must equal the raw name. A rich-text
    // label would show "<b>" as bold and fail.
    QCOMPARE(ShownText::Of(label->textFormat(), label->text()), name);
}

void TestShellDialogs::formsKeepTheirSizesAndPictures_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("minPixels");

    const QColor orange(239, 111, 12);
    // The small close cross has few white pixels, so its row asks for 4 where the larger pictures
    // ask for hundreds.
    QTest::newRow("close prompt") << "closetip" << QSize(522, 201) << "label_2" << orange << 500;
    QTest::newRow("about logo") << "about" << QSize(909, 475) << "toolButton" << orange << 500;
    QTest::newRow("about close cross")
        << "about" << QSize(909, 475) << "pushButtonClose" << QColor(Qt::white) << 4;
    QTest::newRow("wait dialog") << "wait" << QSize(470, 115) << "label" << orange << 300;
}

void TestShellDialogs::formsKeepTheirSizesAndPictures()
{
    QFETCH(QString, form);
    QFETCH(QSize, size);
    QFETCH(QString, picture);
    QFETCH(QColor, colour);
    QFETCH(int, minPixels);

    QScopedPointer<QDialog> dialog;
    if (form == "closetip") {
        DialogCloseTip* prompt = new DialogCloseTip;
        prompt->SetFileName("季度报告.ofd");
        prompt->SetTip("是否保存文本文件？");
        dialog.reset(prompt);
    } else if (form == "about") {
        dialog.reset(new AppAboutBj);
    } else {
        dialog.reset(new DialogWait);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    // An exact compare: any change to a form's layout that resizes it fails here.
    QCOMPARE(dialog->size(), size);
    QWidget* child = dialog->findChild<QWidget*>(picture);
    QVERIFY(child);
    // The picture comes from the resources: a missing one leaves the widget bare.
    QVERIFY(pixelsNear(child->grab().toImage(), colour) >= minPixels);
    keepShot(dialog.data(), form);
}

void TestShellDialogs::waitDialogStartsAtZero()
{
    DialogWait wait;
    // No event loop runs before this read, so it sees the text the dialog starts with.
    QCOMPARE(wait.findChild<QLabel*>("labelTimeSpan")->text(), QStringLiteral("已耗时: 0 秒"));
}

void TestShellDialogs::aboutBoxClosesByEitherButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("确定") << "pushButtonOK";
    QTest::newRow("close band button") << "pushButtonClose";
}

void TestShellDialogs::aboutBoxClosesByEitherButton()
{
    QFETCH(QString, button);
    AppAboutBj about;
    QTimer::singleShot(0, &about, [&] {
        QPushButton* target = about.findChild<QPushButton*>(button);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
    });
    // Returns once either button has closed the box; only the visibility is then checked.
    about.exec();
    QVERIFY(!about.isVisible());
}

void TestShellDialogs::aboutBoxDragsWithoutAJump()
{
    AppAboutBj about;
    about.move(100, 80);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Taken after showing, since the window system may place the box somewhere other than (100,
    // 80).
    const QPoint start = about.pos();
    const QPoint pressed(400, 200);
    const QPoint global = start + pressed;

    // A press alone must not move the box; each move then shifts it by the mouse's global offset
    // from the press. If start is (100, 80), the move by (130, -40) puts it at (230, 40).
    sendMouse(&about, QEvent::MouseButtonPress, pressed, global);
    QCOMPARE(about.pos(), start);
    sendMouse(&about, QEvent::MouseMove, pressed, global + QPoint(1, 1));
    QCOMPARE(about.pos(), start + QPoint(1, 1));
    sendMouse(&about, QEvent::MouseMove, pressed, global + QPoint(130, -40));
    QCOMPARE(about.pos(), start + QPoint(130, -40));
    // After the release, a further move of (300, 300) must leave the box at start + (130, -40).
    sendMouse(&about, QEvent::MouseButtonRelease, pressed, global + QPoint(130, -40));
    // Moves after the release leave the box where it is.
    sendMouse(&about, QEvent::MouseMove, pressed, global + QPoint(300, 300));
    QCOMPARE(about.pos(), start + QPoint(130, -40));
}

void TestShellDialogs::aboutBoxNamesThisProgram()
{
    AppAboutBj about;
    QString texts;
    // All label texts are joined with line breaks, so one contains() can match any label, and a
    // failure prints them all.
    for (QLabel* label : about.findChildren<QLabel*>())
        texts += label->text() + '\n';
    QVERIFY2(texts.contains(AppInfo::ProductName() + " 版式阅读器"), qPrintable(texts));
    QVERIFY2(texts.contains(AppInfo::Version()), qPrintable(texts));
    // An empty version would be contained in any text, so the check above proves nothing unless
    // this one passes too.
    QVERIFY(!AppInfo::Version().isEmpty());
}

QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
