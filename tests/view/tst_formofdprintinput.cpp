// The print dialog under a real window manager, with clicks the X server
// queues while the print runs: a click given meanwhile is never applied
// once the print is through, and a 取消 that comes as the job goes out is
// told to be too late.

#include "common/fontmapping.h"
#include "common/workprogress.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/readingview.h"
#include "support/windowmanagerdisplay.h"
#include "view/formofdprint.h"
#include "view/viewmessage.h"

#include <QComboBox>
#include <QGraphicsItem>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <poppler-qt5.h>

#include <memory>

namespace {

// A document of that many blank pages, 100 x 60 mm.
QSharedPointer<OfdFileManage> Document(int pages)
{
    QStringList inners;
    for (int i = 0; i < pages; ++i)
        inners << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area><ofd:Content/>");
    return OfdFixture::Open(OfdFixture::Package(inners));
}

int PdfPages(const QString& path)
{
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    return pdf ? pdf->numPages() : -1;
}

// Drawn onto a page: the first time it is drawn on a printer, it runs its
// deed (the user's click, given while the page prints).
class PrintHook : public QGraphicsItem
{
public:
    PrintHook(const QRectF& area, std::function<void()> deed) : area(area), deed(std::move(deed)) {}
    QRectF boundingRect() const override { return area; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (deed && painter->device() != nullptr && painter->device()->devType() == QInternal::Printer) {
            deed();
            deed = nullptr;
        }
    }

private:
    QRectF area;
    std::function<void()> deed;
};

} // namespace

class TestFormOfdPrintInput : public QObject
{
    Q_OBJECT

public:
    explicit TestFormOfdPrintInput(WindowManagerDisplay* display) : display(display) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clickGivenWhilePrintingIsNotAppliedLater_data();
    void clickGivenWhilePrintingIsNotAppliedLater();
    void cancelThatComesAsTheJobGoesIsTold();

private:
    // The dialog on the scenes, shown and active, printing into a file.
    std::unique_ptr<FormOfdPrint> ShownDialog(QList<QSharedPointer<OfdPageScene> >& scenes, const QString& path);
    // The middle of the widget on the screen as the X server has its window,
    // once the window manager has put it in its place.
    QPoint Centre(QWidget* widget) const;

    WindowManagerDisplay* display;
    QTemporaryDir files;
    QStringList messages;
    int delayBefore = 0;
};

void TestFormOfdPrintInput::initTestCase()
{
    if (!display->Problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display->Problem()));
    FontMapping::Install();
    QVERIFY(files.isValid());
    // No printer of the machine's is asked.
    FormOfdPrint::SetPrinterList([] { return QStringList(); });
}

void TestFormOfdPrintInput::init()
{
    delayBefore = WorkProgressDialog::ShowDelayMs();
    messages.clear();
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
}

void TestFormOfdPrintInput::cleanup()
{
    ViewMessage::SetHook(ViewMessage::Hook());
    WorkProgressDialog::SetShowDelayMs(delayBefore);
}

std::unique_ptr<FormOfdPrint> TestFormOfdPrintInput::ShownDialog(QList<QSharedPointer<OfdPageScene> >& scenes,
                                                                 const QString& path)
{
    std::unique_ptr<FormOfdPrint> dialog(new FormOfdPrint);
    dialog->SetOfdView(scenes);
    dialog->Init();
    dialog->SetOutputFileName(path);
    dialog->show();
    if (!QTest::qWaitForWindowActive(dialog.get()))
        return nullptr;
    return dialog;
}

QPoint TestFormOfdPrintInput::Centre(QWidget* widget) const
{
    QWidget* window = widget->window();
    if (!QTest::qWaitForWindowExposed(window))
        return QPoint();
    // Framed and placed after a few round trips: the place that holds.
    QRect place = display->PlaceOnScreen(quint32(window->winId()));
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(50);
        const QRect now = display->PlaceOnScreen(quint32(window->winId()));
        if (now == place && !now.isEmpty())
            break;
        place = now;
    }
    return place.topLeft() + widget->mapTo(window, widget->rect().center());
}

// A click on the dialog's 取消 given while the print runs (queued by the X
// server as the user's mouse gives it) is not applied once the print is
// through: the dialog stays, the whole job printed. Before the progress
// shows, it is taken in and dropped at the end; over the progress the
// dialog takes none.
void TestFormOfdPrintInput::clickGivenWhilePrintingIsNotAppliedLater_data()
{
    QTest::addColumn<int>("showDelayMs");
    QTest::newRow("before the progress shows") << 600000;
    QTest::newRow("while the progress shows") << 0;
}

void TestFormOfdPrintInput::clickGivenWhilePrintingIsNotAppliedLater()
{
    QFETCH(int, showDelayMs);
    WorkProgressDialog::SetShowDelayMs(showDelayMs);
    const int pages = 6;
    QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(Document(pages));
    const QString path = files.filePath(QStringLiteral("clicked%1.pdf").arg(showDelayMs));
    std::unique_ptr<FormOfdPrint> dialog = ShownDialog(scenes, path);
    QVERIFY(dialog);
    QPushButton* cancel = dialog->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"));
    QVERIFY(cancel);
    // Queued for the dialog, which is busy printing when it could take it.
    display->Click(Centre(cancel));
    dialog->PrintOfd();
    // Time for a click held back to land.
    QTest::qWait(500);
    QVERIFY(dialog->isVisible());
    QCOMPARE(PdfPages(path), pages);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

// The progress's 取消 clicked while the last page prints comes in only once
// the job is whole and gone: the user is told it could not be stopped.
void TestFormOfdPrintInput::cancelThatComesAsTheJobGoesIsTold()
{
    WorkProgressDialog::SetShowDelayMs(0);
    QList<QSharedPointer<OfdPageScene> > scenes = ReadingView::Scenes(Document(2));
    const QString path = files.filePath(QStringLiteral("late.pdf"));
    std::unique_ptr<FormOfdPrint> dialog = ShownDialog(scenes, path);
    QVERIFY(dialog);
    bool clicked = false;
    scenes.at(1)->TryCreateScene(true);
    scenes.at(1)->addItem(new PrintHook(scenes.at(1)->sceneRect(), [this, &clicked] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QProgressDialog* progress = qobject_cast<QProgressDialog*>(window);
            if (progress == nullptr || !progress->isVisible())
                continue;
            // Shown and placed where the window manager puts it, which on a
            // busy machine comes a little after it shows.
            if (!QTest::qWaitForWindowExposed(progress))
                continue;
            QTest::qWait(300);
            for (QPushButton* button : progress->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("取消")) {
                    display->Click(Centre(button));
                    clicked = true;
                }
            }
        }
    }));
    dialog->PrintOfd();
    QVERIFY(clicked);
    QCOMPARE(messages, QStringList{QStringLiteral("提示:打印任务已发送，无法取消！")});
    QCOMPARE(PdfPages(path), 2);
    QTest::qWait(300);
    QVERIFY(dialog->isVisible());
}

int main(int argc, char** argv)
{
    return RunUnderWindowManager<TestFormOfdPrintInput>(argc, argv);
}

#include "tst_formofdprintinput.moc"
