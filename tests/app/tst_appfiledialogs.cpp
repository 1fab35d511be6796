#include "app/appfiledialogs.h"
#include "common/qthelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// What the dialog offers in a folder: the enabled rows under it.
QStringList listedFiles(QFileSystemModel* model, const QString& folder)
{
    QStringList names;
    const QModelIndex parent = model->index(folder);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        if (model->flags(child) & Qt::ItemIsEnabled)
            names << model->fileName(child);
    }
    return names;
}

// Polls, without blocking, until the file dialog is up and lists the given
// files (or ten seconds went by), runs check, then picks `pick` or cancels
// when it is empty. The dialog is closed in any case, so a failing check
// cannot hang the test.
void answerDialog(const QString& folder, const QStringList& listed, const QString& pick,
                  std::function<void(QFileDialog*, QFileSystemModel*)> check)
{
    QTimer* timer = new QTimer();
    QElapsedTimer* clock = new QElapsedTimer();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=]() {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        QFileSystemModel* model = dialog->findChild<QFileSystemModel*>();
        bool ready = model != nullptr;
        if (ready) {
            const QStringList names = listedFiles(model, folder);
            for (const QString& name : listed)
                ready = ready && names.contains(name);
        }
        if (!ready && clock->elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (model != nullptr)
            check(dialog, model);
        if (pick.isEmpty()) {
            dialog->reject();
        } else {
            // Typed as the user would: selectFile leaves a focused name field alone.
            if (QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(pick);
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        }
    });
    timer->start(20);
}

} // namespace

// The shell's open-file dialogs: caption, filters and what they hand back.
class TestAppFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void dialogFiltersListTheirFiles_data();
    void dialogFiltersListTheirFiles();
};

void TestAppFileDialogs::dialogFiltersListTheirFiles_data()
{
    QTest::addColumn<int>("kind"); // 0 one OFD, 1 PDF, 2 images, 3 OFD files
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("pick");
    QTest::newRow("ofd") << 0 << QStringList({"a.ofd"}) << QStringList({"c.txt", "b.pdf"}) << "a.ofd";
    QTest::newRow("pdf") << 1 << QStringList({"b.pdf"}) << QStringList({"c.txt", "a.ofd"}) << "b.pdf";
    QTest::newRow("images") << 2 << QStringList({"d.png", "e.jpg", "f.bmp"}) << QStringList({"c.txt", "b.pdf"})
                            << "d.png";
    QTest::newRow("ofd files") << 3 << QStringList({"a.ofd"}) << QStringList({"c.txt", "b.pdf"}) << "a.ofd";
    QTest::newRow("cancelled") << 1 << QStringList({"b.pdf"}) << QStringList({"c.txt"}) << "";
}

void TestAppFileDialogs::dialogFiltersListTheirFiles()
{
    QFETCH(int, kind);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QString, pick);
    QTemporaryDir dir;
    for (const QString& name : QStringList({"a.ofd", "b.pdf", "c.txt", "d.png", "e.jpg", "f.bmp"}))
        QVERIFY(QtHelper::FileWriteAllByte(dir.filePath(name), "x"));

    // The dialog stands over the window it was opened from, a native one
    // of the desktop's too.
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QString caption;
    QWindow* over = nullptr;
    QStringList shownWrong{QStringLiteral("(no dialog)")};
    answerDialog(dir.path(), shown, pick, [&](QFileDialog* dialog, QFileSystemModel* model) {
        caption = dialog->windowTitle();
        over = dialog->windowHandle() != nullptr ? dialog->windowHandle()->transientParent() : nullptr;
        shownWrong.clear();
        const QStringList names = listedFiles(model, dir.path());
        for (const QString& name : shown)
            if (!names.contains(name))
                shownWrong << QStringLiteral("missing ") + name;
        for (const QString& name : hidden)
            if (names.contains(name))
                shownWrong << QStringLiteral("listed ") + name;
    });
    QStringList picked;
    switch (kind) {
    case 0: picked << AppFileDialogs::GetSingleOfdFileNameFromDlg(dir.path()); break;
    case 1: picked << AppFileDialogs::GetPdfFileNameFromDlg(dir.path()); break;
    case 2: picked = AppFileDialogs::GetImageFileNameFromDlg(dir.path()); break;
    default: picked = AppFileDialogs::GetOfdFileNameFromDlg(dir.path()); break;
    }
    QCOMPARE(caption, QString::fromUtf8("文件对话框！"));
    QCOMPARE(over, window.windowHandle());
    QVERIFY2(shownWrong.isEmpty(), qPrintable(shownWrong.join(QLatin1Char(' '))));
    if (pick.isEmpty()) {
        QVERIFY(picked.isEmpty() || picked == QStringList({QString()}));
    } else {
        QCOMPARE(picked, QStringList({dir.filePath(pick)}));
    }
}

QTEST_MAIN(TestAppFileDialogs)
#include "tst_appfiledialogs.moc"
