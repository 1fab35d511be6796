#include "widgets/draghboxlayout.h"
#include "widgets/dragvboxlayout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QtTest>
#include <functional>

namespace {
// Plays drag events into a container while its drag runs: the script runs
// when the container's drag object is created, after the dragged widget has
// left the layout, just as the events of a real drag would arrive.
class DragScript : public QObject
{
public:
    DragScript(QWidget* container, std::function<void()> script)
        : container(container)
        , script(std::move(script))
    {
        container->installEventFilter(this);
    }
    bool ran = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == container && event->type() == QEvent::ChildAdded && !ran) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (!child->isWidgetType()) {
                ran = true;
                // The real drag re-lays the remaining items before the
                // pointer moves.
                container->layout()->activate();
                script();
            }
        }
        return false;
    }

private:
    QWidget* container;
    std::function<void()> script;
};

QString order(QWidget* container)
{
    QString text;
    QLayout* layout = container->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLabel* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget());
        text += label ? label->text() : QStringLiteral("?");
        if (label && label->isHidden())
            text += QStringLiteral("(hidden)");
    }
    return text;
}

// Presses on the child the way a user does: the cursor over it, the press
// passed on to the container because the label does not take it.
void pressOn(QWidget* child)
{
    QCursor::setPos(child->mapToGlobal(child->rect().center()));
    QTest::mousePress(child, Qt::LeftButton, Qt::NoModifier, child->rect().center());
}

QMimeData* mimeOf(const QString& type)
{
    QMimeData* mime = new QMimeData;
    mime->setData(type, QByteArray());
    return mime;
}

void moveAndDrop(QWidget* container, const QString& type, const QPoint& pos, bool drop)
{
    QScopedPointer<QMimeData> mime(mimeOf(type));
    QDragEnterEvent enter(pos, Qt::MoveAction, mime.data(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(container, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pos, Qt::MoveAction, mime.data(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(container, &move);
    QVERIFY(move.isAccepted());
    if (drop) {
        QDropEvent dropEvent(QPointF(pos), Qt::MoveAction, mime.data(), Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(container, &dropEvent);
        QVERIFY(dropEvent.isAccepted());
    }
}

struct Fixture
{
    QWidget window;
    DragBaseBoxLayout* box = nullptr;
    QList<QLabel*> labels;
    bool exposed = false;

    explicit Fixture(Qt::Orientation orientation)
    {
        if (orientation == Qt::Horizontal) {
            DragHBoxLayout* row = new DragHBoxLayout(&window);
            QHBoxLayout* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            row->setGeometry(0, 0, 302, 40);
            box = row;
        } else {
            DragVBoxLayout* column = new DragVBoxLayout(&window);
            column->layout()->setSpacing(0);
            column->setGeometry(0, 0, 100, 120);
            box = column;
        }
        for (const char* name : {"A", "B", "C"}) {
            QLabel* label = new QLabel(QString::fromLatin1(name));
            label->setProperty("candrag", true);
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            box->addWidget(label);
            labels << label;
        }
        window.resize(box->size());
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        box->layout()->activate();
    }
    // Ends the drag a test played, as the window system ends every drag:
    // Qt's drag manager hands moves and drops to the widget that took the
    // drag's entry until a drop or a leave, and would hand a later test's
    // to this container once it is gone.
    ~Fixture()
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(box, &leave);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};
}

class TestDragBoxLayout : public QObject
{
    Q_OBJECT

private slots:
    void rowDrop_data();
    void rowDrop();
    void columnDropAtTheEnd();
    void pressWithoutOptInStartsNothing();
    void dragLeavingIsPutBack();
    void dragCancelledOverContainerIsPutBack();
    void foreignDragsAreIgnored();
    void transparencyKeepsColours();
};

void TestDragBoxLayout::rowDrop_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("result");

    // Dragging A leaves B (0..150) and C (151..301), 151 pixels each.
    QTest::newRow("left half of first item") << 0 << 10 << "ABC";
    QTest::newRow("right half of first item") << 0 << 140 << "BAC";
    QTest::newRow("exact middle is the leading side") << 0 << 75 << "ABC";
    QTest::newRow("one past the middle") << 0 << 76 << "BAC";
    QTest::newRow("right end") << 0 << 300 << "BCA";
    QTest::newRow("C to the front") << 2 << 5 << "CAB";
}

void TestDragBoxLayout::rowDrop()
{
    QFETCH(int, dragged);
    QFETCH(int, x);
    QFETCH(QString, result);

    Fixture f(Qt::Horizontal);
    QVERIFY(f.exposed);
    DragScript script(f.box, [&] {
        moveAndDrop(f.box, QStringLiteral("application/drag-hitem"), QPoint(x, 20), true);
    });
    pressOn(f.labels[dragged]);
    QVERIFY(script.ran);
    QCOMPARE(order(f.box), result);
}

void TestDragBoxLayout::columnDropAtTheEnd()
{
    Fixture f(Qt::Vertical);
    QVERIFY(f.exposed);
    InvisibleWidget* indicator = nullptr;
    DragScript script(f.box, [&] {
        // A left: B is 0..59, C 60..119; 115 is near C's bottom.
        moveAndDrop(f.box, QStringLiteral("application/drag-vitem"), QPoint(50, 115), false);
        indicator = f.box->findChild<InvisibleWidget*>();
        QVERIFY(indicator && indicator->isVisible());
        QCOMPARE(indicator->geometry(), QRect(0, 110, 100, 10));
        QScopedPointer<QMimeData> mime(mimeOf(QStringLiteral("application/drag-vitem")));
        QDropEvent drop(QPointF(50, 115), Qt::MoveAction, mime.data(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(f.box, &drop);
    });
    pressOn(f.labels[0]);
    QVERIFY(script.ran);
    QCOMPARE(order(f.box), QStringLiteral("BCA"));
    QVERIFY(!indicator->isVisible());
}

void TestDragBoxLayout::pressWithoutOptInStartsNothing()
{
    Fixture f(Qt::Horizontal);
    QVERIFY(f.exposed);
    f.labels[1]->setProperty("candrag", false);
    DragScript script(f.box, [] {});
    pressOn(f.labels[1]);
    QVERIFY(!script.ran);
    QCOMPARE(order(f.box), QStringLiteral("ABC"));
}

void TestDragBoxLayout::dragLeavingIsPutBack()
{
    Fixture f(Qt::Horizontal);
    QVERIFY(f.exposed);
    DragScript script(f.box, [&] {
        moveAndDrop(f.box, QStringLiteral("application/drag-hitem"), QPoint(10, 20), false);
        QCOMPARE(order(f.box), QStringLiteral("AC"));
        QDragLeaveEvent leave;
        QApplication::sendEvent(f.box, &leave);
        QVERIFY(!f.box->findChild<InvisibleWidget*>()->isVisible());
    });
    pressOn(f.labels[1]);
    QVERIFY(script.ran);
    QCOMPARE(order(f.box), QStringLiteral("ABC"));
    QVERIFY(f.labels[1]->isVisible());
}

void TestDragBoxLayout::dragCancelledOverContainerIsPutBack()
{
    Fixture f(Qt::Vertical);
    QVERIFY(f.exposed);
    DragScript script(f.box, [&] {
        moveAndDrop(f.box, QStringLiteral("application/drag-vitem"), QPoint(50, 5), false);
    });
    pressOn(f.labels[2]);
    QVERIFY(script.ran);
    QCOMPARE(order(f.box), QStringLiteral("ABC"));
    QVERIFY(f.labels[2]->isVisible());
}

void TestDragBoxLayout::foreignDragsAreIgnored()
{
    Fixture f(Qt::Horizontal);
    QVERIFY(f.exposed);
    // A drag of this type that the container did not start has no widget
    // to place.
    QScopedPointer<QMimeData> mime(mimeOf(QStringLiteral("application/drag-hitem")));
    QDragEnterEvent enter(QPoint(10, 20), Qt::MoveAction, mime.data(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(f.box, &enter);
    QVERIFY(!enter.isAccepted());

    // During its own drag, another type is ignored too.
    DragScript script(f.box, [&] {
        QScopedPointer<QMimeData> other(mimeOf(QStringLiteral("application/drag-vitem")));
        QDragEnterEvent wrong(QPoint(10, 20), Qt::MoveAction, other.data(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(f.box, &wrong);
        QVERIFY(!wrong.isAccepted());
        // Given to the container itself: Qt hands a drop only to the widget
        // that took the drag's entry, which the container did not.
        QDropEvent drop(QPointF(10, 20), Qt::MoveAction, other.data(), Qt::LeftButton,
                        Qt::NoModifier);
        static_cast<QObject*>(f.box)->event(&drop);
        QVERIFY(!drop.isAccepted());
    });
    pressOn(f.labels[0]);
    QVERIFY(script.ran);
    QCOMPARE(order(f.box), QStringLiteral("ABC"));
}

void TestDragBoxLayout::transparencyKeepsColours()
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    image.setPixel(1, 0, qRgba(40, 50, 60, 0));
    DragBaseBoxLayout::setImageTransparency(image, 128);
    QCOMPARE(image.pixel(0, 0), qRgba(10, 20, 30, 128));
    QCOMPARE(image.pixel(1, 0), qRgba(40, 50, 60, 128));
}

QTEST_MAIN(TestDragBoxLayout)
#include "tst_dragboxlayout.moc"
