// A zoom or fit from a small rate through the whole window, in OFD and PDF
// tabs: at a small rate many pages are in view and the middle of the view
// lies on another page than the one being read; 实际大小, 适合宽度 and
// 适合高度 then show the page being read, and the page field names it.
// Each page is a colour of its own, so the picture of the view tells which
// page it shows.

#include "app/mainwindow.h"
#include "pdf/imageitemdelegate.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "support/colouredpages.h"
#include "support/mainwindowsetup.h"
#include "support/zipbuilder.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/ofdviewstatus.h"
#include "view/viewmessage.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const int pageCount = 40;
}

class TestMainWindowZoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fitFromASmallRateKeepsThePageRead_data();
    void fitFromASmallRateKeepsThePageRead();

private:
    // The shown window with the document of that kind ("OFD" or "PDF")
    // open, made by the first row that needs it and kept for the rows after.
    MainWindow* WindowFor(const QString& kind);
    // The page (1-based) that fills most of the tab's view as it paints;
    // 0 when no page shows.
    int PageOnScreen(MainWindow* window) const;
    // Sets the rate as the user picks it: typed into the OFD tab's zoom
    // box; on a PDF tab from 实际大小 with 缩小 clicked.
    bool SetRate(MainWindow* window, const QString& rate);

    std::unique_ptr<MainWindow> ofdWindow;
    std::unique_ptr<MainWindow> pdfWindow;
    QList<QColor> colours;
    QTemporaryDir folder;
    QElapsedTimer lastRateTyped;
};

void TestMainWindowZoom::initTestCase()
{
    PrepareMainWindowTests();
    QVERIFY(folder.isValid());
    ViewMessage::SetHook([](const QString&, const QString& text, bool) {
        qWarning() << "unexpected message:" << text;
        return false;
    });
    colours = ColouredPages::Colours(pageCount);
}

void TestMainWindowZoom::cleanupTestCase()
{
    ofdWindow.reset();
    pdfWindow.reset();
    ViewMessage::SetHook(nullptr);
}

MainWindow* TestMainWindowZoom::WindowFor(const QString& kind)
{
    std::unique_ptr<MainWindow>& window = kind == QLatin1String("OFD") ? ofdWindow : pdfWindow;
    if (window != nullptr)
        return window.get();
    const QString path = folder.filePath(kind == QLatin1String("OFD") ? "forty.ofd" : "forty.pdf");
    const bool written = kind == QLatin1String("OFD") ? ZipBuilder::WriteFile(path, ColouredPages::Ofd(colours))
                                                      : ColouredPages::WritePdf(path, colours);
    if (!written)
        return nullptr;
    std::unique_ptr<MainWindow> made(new MainWindow);
    made->setWindowState(Qt::WindowNoState);
    made->resize(1200, 800);
    made->show();
    if (!QTest::qWaitForWindowExposed(made.get()) || !made->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr))
        return nullptr;
    if ((kind == QLatin1String("OFD") ? made->GetCurOfdView() == nullptr : made->GetCurPdfView() == nullptr)
        || !QTest::qWaitFor([&] { return made->PageNumEdit()->text() == QStringLiteral("1 / %1").arg(pageCount); }))
        return nullptr;
    window = std::move(made);
    return window.get();
}

int TestMainWindowZoom::PageOnScreen(MainWindow* window) const
{
    QWidget* shown = nullptr;
    if (PdfReadWidget* pdf = window->GetCurPdfView())
        shown = pdf->pageList()->viewport();
    else if (FormOfdView* view = window->GetCurOfdView())
        shown = view->GetPageManage()->findChild<QScrollArea*>()->viewport();
    return shown == nullptr ? 0 : ColouredPages::MostShown(shown->grab().toImage(), colours) + 1;
}

bool TestMainWindowZoom::SetRate(MainWindow* window, const QString& rate)
{
    const double wanted = rate.chopped(1).toDouble() / 100;
    if (PdfReadWidget* pdf = window->GetCurPdfView()) {
        QTest::mouseClick(pdf->findChild<QToolButton*>(QStringLiteral("btnSizeReal")), Qt::LeftButton);
        // 75, 50, 25, 12.5 and 6.25 % (the pages then drawn at their
        // smallest, 10 %).
        const QMap<QString, int> steps{{"25%", 3}, {"12.5%", 4}, {"6.25%", 5}};
        for (int i = 0; i < steps.value(rate); ++i)
            QTest::mouseClick(pdf->findChild<QToolButton*>(QStringLiteral("btnZoomOut")), Qt::LeftButton);
        return qFuzzyCompare(pdf->pageDelegate()->getPdfScaled(), ImageItemDelegate::ScaleInUse(wanted));
    }
    FormOfdView* view = window->GetCurOfdView();
    auto* box = view->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom"));
    box->setFocus();
    // The box picks the rate whose start is typed; keys typed within the
    // keyboard's input interval of the last ones would add to that search.
    if (lastRateTyped.isValid())
        QTest::qWait(qMax(qint64(0), QApplication::keyboardInputInterval() + 50 - lastRateTyped.elapsed()));
    QTest::keyClicks(box, rate);
    lastRateTyped.start();
    QTest::keyClick(box, Qt::Key_Return);
    return QTest::qWaitFor([&] { return qFuzzyCompare(view->GetOfdViewStatus()->GetPageViewRate(), wanted); });
}

void TestMainWindowZoom::fitFromASmallRateKeepsThePageRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("fit"); // the button's text
    // A PDF tab draws its pages at 10 % at the least: its smallest preset,
    // 6.25 %, is its 1 %.
    const QList<QPair<QString, QStringList>> kinds{{"OFD", {"1%", "6.25%", "12.5%", "25%"}},
                                                   {"PDF", {"6.25%", "12.5%", "25%"}}};
    for (const auto& kind : kinds) {
        for (const QString& rate : kind.second) {
            for (int page : {1, pageCount / 2, pageCount}) {
                for (const char* fit : {"实际大小", "适合宽度", "适合高度"}) {
                    QTest::addRow("%s, %s, page %d, %s", qPrintable(kind.first), qPrintable(rate), page, fit)
                        << kind.first << rate << page << QString::fromUtf8(fit);
                }
            }
        }
    }
}

// The page typed into the page field at a small rate, then a fit: the view
// shows that page, filling it, and the field still names it.
void TestMainWindowZoom::fitFromASmallRateKeepsThePageRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, rate);
    QFETCH(int, page);
    QFETCH(QString, fit);
    MainWindow* window = WindowFor(kind);
    QVERIFY(window != nullptr);
    QVERIFY2(SetRate(window, rate), qPrintable(rate));
    QLineEdit* field = window->PageNumEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(page));
    QTest::keyClick(field, Qt::Key_Return);
    const QString named = QStringLiteral("%1 / %2").arg(page).arg(pageCount);
    QTRY_COMPARE(field->text(), named);

    QAbstractButton* button = nullptr;
    if (PdfReadWidget* pdf = window->GetCurPdfView()) {
        const QMap<QString, QString> buttons{
            {"实际大小", "btnSizeReal"}, {"适合宽度", "btnSizeFitWidth"}, {"适合高度", "btnSizeFitHeight"}};
        button = pdf->findChild<QToolButton*>(buttons.value(fit));
    } else {
        const QMap<QString, QString> buttons{
            {"实际大小", "btnPageRealSizeMin"}, {"适合宽度", "btnPageWidthMin"}, {"适合高度", "btnPageHeightMin"}};
        button = window->findChild<QPushButton*>(buttons.value(fit));
    }
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(PageOnScreen(window), page);
    QTRY_COMPARE(field->text(), named);
    // And so it stays once what was deferred has run.
    QTest::qWait(200);
    QCOMPARE(PageOnScreen(window), page);
    QCOMPARE(field->text(), named);
}

QTEST_MAIN(TestMainWindowZoom)

#include "tst_mainwindowzoom.moc"
