/*
 * Widget tests for the tab button, the skin-change notifier, the menu button's pop-up, the
 * clickable label and the drop shadow. Most tests drive a control by sending it Enter and Leave
 * events or simulated presses. They then read back visibility, stylesheets, signal counts or
 * painted pixels. The skin test changes a colour that CommonUtils holds for every window, and it
 * puts the starting colour back at its end. The blur test checks CShadow::blurImage against
 * properties that any blur of a centred square keeps, not against exact pixel values.
 */
#include "common/commonutils.h"
#include "widgets/animationwidget.h"
#include "widgets/commontopwidget.h"
#include "widgets/cshadow.h"
#include "widgets/menubutton.h"
#include "widgets/notifymanager.h"
#include "widgets/popmenuwidget.h"
#include "widgets/qclicklabel.h"
#include "widgets/tabbutton.h"
#include "support/showntext.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

class TestSmallControls : public QObject
{
    Q_OBJECT

private slots:
    void tabTitleElidesToTheRoomLeft();
    void tabTipShowsTheTitleAsWritten_data();
    void tabTipShowsTheTitleAsWritten();
    void tabCloseButtonFollowsHoverAndCheck();
    void skinChangeReachesOldAndNewControls();
    void menuPopupStaysWhileMouseIsInOrBeside();
    void clickLabelReportsLeftClicksAndShadowsOnHover();
    void blur_data();
    void blur();
    void shadowIsDrawnAroundTheWidget();
};

void TestSmallControls::tabTitleElidesToTheRoomLeft()
{
    TabButton tab;
    tab.resize(100, 30);
    const QString title = QStringLiteral("一个很长很长的文档标题，放不下的部分会被省略.ofd");
    tab.setButtonText(title);
    // Unchecked and without a close button, a 100-wide tab elides its title to 74 pixels, while
    // the tooltip still carries the whole title.
    QCOMPARE(tab.text(), tab.fontMetrics().elidedText(title, Qt::ElideRight, 74));
    QVERIFY(tab.text() != title);
    QCOMPARE(ShownText::OfToolTip(tab.toolTip()), title);

    // With the close button showing, 15 + 6 more pixels go.
    tab.setCloseBtnVisible(true);
    // A checked tab keeps its close button shown, so the room shrinks to 74 - 21 = 53 pixels.
    tab.setCheckable(true);
    tab.setChecked(true);
    QCOMPARE(tab.text(), tab.fontMetrics().elidedText(title, Qt::ElideRight, 53));

    // A title that fits is shown unchanged.
    tab.setButtonText(QStringLiteral("短"));
    QCOMPARE(tab.text(), QStringLiteral("短"));
}

void TestSmallControls::tabTipShowsTheTitleAsWritten_data()
{
    QTest::addColumn<QString>("title");
    // Each title would be altered if it were read as rich text: a tag, a picture, an entity or a
    // line break.
    QTest::newRow("markup") << QStringLiteral("<b>通知.ofd");
    QTest::newRow("a picture's markup") << QStringLiteral("<img src=dot.png>.ofd");
    QTest::newRow("an entity") << QStringLiteral("a &lt; b.ofd");
    QTest::newRow("several lines") << QStringLiteral("a\n b.ofd");
}

// A tab's title is a file's name: its tooltip shows it as written, never
// as markup (a picture it names is not loaded).
void TestSmallControls::tabTipShowsTheTitleAsWritten()
{
    QFETCH(QString, title);
    TabButton tab;
    tab.resize(100, 30);
    tab.setButtonText(title);
    QCOMPARE(ShownText::OfToolTip(tab.toolTip()), title);
}

void TestSmallControls::tabCloseButtonFollowsHoverAndCheck()
{
    QWidget window;
    TabButton* tab = new TabButton(&window);
    tab->setCheckable(true);
    tab->resize(100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton* close = tab->findChild<QPushButton*>();
    QVERIFY(close && close->isHidden());
    // The 15 x 15 button sits 100 - 94 = 6 pixels from the right edge and (30 - 15) / 2 = 7 pixels
    // from the top.
    QCOMPARE(close->geometry(), QRect(79, 7, 15, 15));

    // Without close-on-hover, closeBtnVisible leaves the button alone.
    close->show();
    tab->closeBtnVisible();
    QVERIFY(!close->isHidden());
    close->hide();
    // Without close-on-hover, entering the tab does not show the button either.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(tab, &enter);
    QVERIFY(close->isHidden());

    tab->setCloseBtnVisible(true);
    QApplication::sendEvent(tab, &enter);
    QVERIFY(!close->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tab, &leave);
    QVERIFY(close->isHidden());
    // A checked tab keeps its close button whatever the mouse does.
    tab->setChecked(true);
    QVERIFY(!close->isHidden());
    QApplication::sendEvent(tab, &leave);
    QVERIFY(!close->isHidden());

    QSignalSpy closed(tab, &TabButton::signalClosebtnClicked);
    // A click on the close button is reported once, through the tab's own signal.
    close->click();
    QCOMPARE(closed.count(), 1);
}

void TestSmallControls::skinChangeReachesOldAndNewControls()
{
    // CommonTopWidget writes the colour as rgb(r, g, b) in its stylesheet, while AnimationWidget
    // writes its #rrggbb name, so each is searched in its own form.
    auto carries = [](QWidget& widget, const QColor& color) {
        return widget.styleSheet().contains(
            QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()));
    };
    const QColor start = CommonUtils::colorBackGround;
    CommonTopWidget before;
    AnimationWidget strip;
    QVERIFY(carries(before, start));
    QVERIFY(strip.styleSheet().contains(start.name()));

    const QColor skin(200, 30, 90);
    // One notification updates the shared colour and restyles widgets that already exist; widgets
    // made afterwards read the new colour.
    NotifyManager::getInstance()->notifyOtherWindowChangeSkin(skin);
    QCOMPARE(CommonUtils::colorBackGround, skin);
    QVERIFY(carries(before, skin));
    QVERIFY(strip.styleSheet().contains(skin.name()));
    CommonTopWidget after;
    QVERIFY(carries(after, skin));
    // The shared colour outlives the test, so the starting colour is put back for later tests.
    NotifyManager::getInstance()->notifyOtherWindowChangeSkin(start);
}

void TestSmallControls::menuPopupStaysWhileMouseIsInOrBeside()
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    MenuButton* button = new MenuButton(&window);
    button->setGeometry(10, 10, 80, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    PopMenuWidget* popup = nullptr;
    // The pop-up is not a child of the window; it is found among the application's top-level
    // widgets.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (PopMenuWidget* candidate = qobject_cast<PopMenuWidget*>(top))
            popup = candidate;
    }
    QVERIFY(popup && popup->isHidden());
    QVERIFY(!popup->mouseIsIn());

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    QVERIFY(popup->isVisible());
    // The pop-up opens 10 pixels right of the 80-wide button (local x 90) and 4 pixels above the
    // button's top.
    const QPoint topLeft = button->mapToGlobal(QPoint(90, -4));
    QCOMPARE(popup->pos(), topLeft);

    const int midY = topLeft.y() + popup->height() / 2;
    QCursor::setPos(topLeft.x() + 5, midY);
    QVERIFY(popup->mouseIsIn());
    // mouseIsIn reaches 10 pixels left of the pop-up. That is exactly the gap between the button's
    // last column, local 79, and the pop-up at local 90. One more pixel out counts as outside.
    QCursor::setPos(topLeft.x() - 10, midY);
    QVERIFY(popup->mouseIsIn());
    QCursor::setPos(topLeft.x() - 11, midY);
    QVERIFY(!popup->mouseIsIn());

    // Leaving the button into the gap keeps the pop-up; leaving elsewhere
    // hides it.
    QCursor::setPos(topLeft.x() - 4, midY);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QVERIFY(popup->isVisible());
    // Local (5, 60) is below the 30-high button and left of the pop-up, so this leave hides the
    // pop-up.
    QCursor::setPos(button->mapToGlobal(QPoint(5, 60)));
    QApplication::sendEvent(button, &leave);
    QVERIFY(popup->isHidden());

    // The pop-up hides itself and says so when the mouse leaves it.
    QApplication::sendEvent(button, &enter);
    // The spy is made after the pop-up is shown again, so it counts only the leave sent to the
    // pop-up.
    QSignalSpy movedOut(popup, &PopMenuWidget::moveOut);
    QApplication::sendEvent(popup, &leave);
    QVERIFY(popup->isHidden());
    QCOMPARE(movedOut.count(), 1);
}

void TestSmallControls::clickLabelReportsLeftClicksAndShadowsOnHover()
{
    QClickLabel label;
    // The label carries a CShadow as its graphics effect, and the effect is off until hovered.
    CShadow* shadow = qobject_cast<CShadow*>(label.graphicsEffect());
    QVERIFY(shadow);
    QVERIFY(!shadow->isEnabled());
    // The shadow grows a 10 x 10 rect by 12 pixels on every side: the origin moves to -12 and the
    // size becomes 10 + 24 = 34.
    QCOMPARE(shadow->boundingRectFor(QRectF(0, 0, 10, 10)), QRectF(-12, -12, 34, 34));

    QSignalSpy clicked(&label, &QClickLabel::clicked);
    // Only the left button counts, and a press alone is enough; no release is sent.
    QTest::mousePress(&label, Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&label, &enter);
    QVERIFY(shadow->isEnabled());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    QVERIFY(!shadow->isEnabled());
}

void TestSmallControls::blur_data()
{
    QTest::addColumn<qreal>("radius");
    QTest::newRow("radius 0 leaves the image") << qreal(0);
    QTest::newRow("radius 2") << qreal(2);
    QTest::newRow("radius 8 (the shadow's)") << qreal(8);
    QTest::newRow("radius 15") << qreal(15);
}

void TestSmallControls::blur()
{
    QFETCH(qreal, radius);

    // An opaque white 5 x 5 square in the middle of a transparent image.
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    for (int y = 18; y <= 22; ++y) {
        for (int x = 18; x <= 22; ++x)
            dot.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    const QImage blurred = CShadow::blurImage(dot, radius);
    QCOMPARE(blurred.size(), dot.size());
    QCOMPARE(blurred.format(), QImage::Format_ARGB32_Premultiplied);
    // Radius 0 must return the image unchanged.
    if (radius == 0) {
        QCOMPARE(blurred, dot);
        return;
    }

    long total = 0;
    for (int y = 0; y < blurred.height(); ++y) {
        for (int x = 0; x < blurred.width(); ++x) {
            const QRgb p = blurred.pixel(x, y);
            QVERIFY(qRed(p) <= qAlpha(p)); // still premultiplied
            total += qAlpha(p);
            // Symmetric about the centre, both ways.
            QCOMPARE(qAlpha(p), qAlpha(blurred.pixel(40 - x, y)));
            QCOMPARE(qAlpha(p), qAlpha(blurred.pixel(y, x)));
        }
    }
    // The square spread: its edge softened, something outside it, highest
    // in the middle, nothing in the far corner, and about as much coverage
    // as before (what spreads past the border is lost, rounding is small).
    QVERIFY(qAlpha(blurred.pixel(22, 20)) < 255);
    QVERIFY(qAlpha(blurred.pixel(23, 20)) > 0);
    QVERIFY(qAlpha(blurred.pixel(20, 20)) >= qAlpha(blurred.pixel(23, 20)));
    QCOMPARE(qAlpha(blurred.pixel(0, 0)), 0);
    // Coverage of 25 pixels at alpha 255 is 6375, and the total may differ from it by less than
    // 637.
    QVERIFY2(qAbs(total - 25 * 255) < 25 * 255 / 10, qPrintable(QString::number(total)));

    // A filled image stays filled away from its border.
    QImage full(41, 41, QImage::Format_ARGB32_Premultiplied);
    full.fill(qRgba(0, 0, 0, 200));
    const QImage fullBlurred = CShadow::blurImage(full, radius);
    // The centre is 20 pixels from every border, beyond each tested radius, and must keep alpha
    // 200; the corner must fall below 200.
    QCOMPARE(qAlpha(fullBlurred.pixel(20, 20)), 200);
    QVERIFY(qAlpha(fullBlurred.pixel(0, 0)) < 200);
}

void TestSmallControls::shadowIsDrawnAroundTheWidget()
{
    QWidget window;
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    window.resize(80, 80);
    QWidget* card = new QWidget(&window);
    card->setAutoFillBackground(true);
    card->setPalette(QPalette(Qt::red));
    card->setGeometry(30, 30, 20, 20);
    CShadow* shadow = new CShadow(card);
    // An opaque black shadow makes any shadow pixel on the white window measurably darker.
    shadow->color = QColor(0, 0, 0, 255);
    card->setGraphicsEffect(shadow);

    const QImage image = window.grab().toImage();
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::red));
    // The card covers x 30 to 49, so x 52 is 3 pixels outside it.
    QVERIFY(image.pixelColor(52, 40).lightness() < 255); // just right of the card
    QVERIFY(image.pixelColor(40, 52).lightness() < 255); // just below it
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));  // far away
}

QTEST_MAIN(TestSmallControls)
#include "tst_smallcontrols.moc"
