#include "app/appfiledialogs.h"
#include "common/qthelper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
    void everyTypedNameIsChosen_data();
    void everyTypedNameIsChosen();
    void openDialogFiltersGoByExtension_data();
    void openDialogFiltersGoByExtension();
};

void TestAppFileDialogs::dialogFiltersListTheirFiles_data()
{
    QTest::addColumn<int>("kind"); // 0 one OFD, 1 PDF, 2 images, 3 OFD files, 4 documents
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("pick");
    QTest::newRow("ofd") << 0 << QStringList({"a.ofd"}) << QStringList({"c.txt", "b.pdf"}) << "a.ofd";
    QTest::newRow("pdf") << 1 << QStringList({"b.pdf"}) << QStringList({"c.txt", "a.ofd"}) << "b.pdf";
    QTest::newRow("images") << 2 << QStringList({"d.png", "e.jpg", "f.bmp"}) << QStringList({"c.txt", "b.pdf"})
                            << "d.png";
    QTest::newRow("ofd files") << 3 << QStringList({"a.ofd"}) << QStringList({"c.txt", "b.pdf"}) << "a.ofd";
    QTest::newRow("documents, both kinds at once")
        << 4 << QStringList({"a.ofd", "b.pdf"}) << QStringList({"c.txt", "d.png"}) << "b.pdf";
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
    case 3: picked = AppFileDialogs::GetOfdFileNameFromDlg(dir.path()); break;
    default: picked = AppFileDialogs::GetDocumentFileNamesFromDlg(dir.path()); break;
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

// Names typed into the open dialog once it lists the folder, then Enter:
// each comes back in the order typed, also one the chosen filter hides (a
// PDF under the OFD filter) or one that is not there, which the window then
// names. Picked with the mouse instead,
// one of each kind comes back under the filter for both.
void TestAppFileDialogs::everyTypedNameIsChosen_data()
{
    QTest::addColumn<int>("filter"); // index into the open dialog's filters
    QTest::addColumn<QString>("typed"); // empty: the files clicked with Ctrl held
    QTest::addColumn<QStringList>("chosen");
    const QString four = QStringLiteral("\"good.ofd\" \"report.pdf\" \"empty.ofd\" \"random.ofd\"");
    const QStringList all{"good.ofd", "report.pdf", "empty.ofd", "random.ofd"};
    QTest::newRow("both kinds") << 0 << four << all;
    QTest::newRow("OFD filter, a PDF typed") << 1 << four << all;
    QTest::newRow("PDF filter, OFD files typed") << 2 << four << all;
    QTest::newRow("a name that is not there") << 1 << QStringLiteral("\"gone.ofd\" \"good.ofd\"")
                                              << QStringList{"gone.ofd", "good.ofd"};
    QTest::newRow("one name, no quotes") << 1 << QStringLiteral("report.pdf") << QStringList{"report.pdf"};
    QTest::newRow("one of each clicked") << 0 << QString() << QStringList{"good.ofd", "report.pdf"};
}

void TestAppFileDialogs::everyTypedNameIsChosen()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QStringList, chosen);
    QTemporaryDir dir;
    for (const QString& name : QStringList({"good.ofd", "report.pdf", "empty.ofd", "random.ofd", "notes.txt"}))
        QVERIFY(QtHelper::FileWriteAllByte(dir.filePath(name), "x"));
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList listed{QStringLiteral("(no dialog)")};
    QTimer timer;
    QElapsedTimer clock;
    clock.start();
    bool filterSet = false;
    connect(&timer, &QTimer::timeout, [&] {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        if (!filterSet) {
            dialog->selectNameFilter(dialog->nameFilters().value(filter));
            filterSet = true;
            return;
        }
        QFileSystemModel* model = dialog->findChild<QFileSystemModel*>();
        QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QAbstractItemView* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        // The list shows what the filter lets through before anything is typed.
        listed = model != nullptr ? listedFiles(model, dir.path()) : QStringList();
        if (listed.isEmpty() && clock.elapsed() < 10000)
            return;
        timer.stop();
        if (edit == nullptr || list == nullptr) {
            dialog->reject();
            return;
        }
        // What is still up after a moment (a message of the dialog's own)
        // is closed, so that a failing case cannot hang the test.
        QTimer::singleShot(2000, dialog, [] {
            for (int i = 0; i < 5 && QApplication::activeModalWidget() != nullptr; ++i) {
                if (QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->done(QMessageBox::Ok);
                else if (QDialog* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    open->reject();
                QCoreApplication::processEvents();
            }
        });
        if (typed.isEmpty()) {
            for (const QString& name : chosen) {
                const QRect at = list->visualRect(model->index(dir.filePath(name)));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at.center());
            }
            QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
            if (buttons != nullptr && buttons->button(QDialogButtonBox::Open) != nullptr)
                QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        } else {
            // The names as the field holds them once typed: the dialog has
            // selected in its list each one the list shows.
            QApplication::setActiveWindow(dialog);
            edit->setFocus();
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    });
    timer.start(20);
    const QStringList picked = AppFileDialogs::GetDocumentFileNamesFromDlg(dir.path());
    QVERIFY2(!listed.isEmpty(), "the dialog listed nothing");
    QStringList expected;
    for (const QString& name : chosen)
        expected << dir.filePath(name);
    QCOMPARE(picked, expected);
}

QTEST_MAIN(TestAppFileDialogs)
#include "tst_appfiledialogs.moc"

// Each filter of the open dialog lists the files of its kind, by their
// extension: not a file whose name merely ends in the same letters.
void TestAppFileDialogs::openDialogFiltersGoByExtension_data()
{
    QTest::addColumn<int>("filter"); // index into the open dialog's filters
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("both kinds") << 0 << QStringLiteral("OFD和PDF文件(*.ofd *.pdf)") << QStringList{"a.ofd", "b.pdf"};
    QTest::newRow("OFD files") << 1 << QStringLiteral("OFD文件(*.ofd)") << QStringList{"a.ofd"};
    QTest::newRow("PDF files") << 2 << QStringLiteral("PDF文件(*.pdf)") << QStringList{"b.pdf"};
}

void TestAppFileDialogs::openDialogFiltersGoByExtension()
{
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    for (const QString& file : QStringList({"a.ofd", "b.pdf", "notes-ofd", "scan_pdf", "c.txt"}))
        QVERIFY(QtHelper::FileWriteAllByte(dir.filePath(file), "x"));
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QString filterName;
    QStringList shown{QStringLiteral("(no dialog)")};
    answerDialog(dir.path(), {"a.ofd"}, QString(), [&](QFileDialog* dialog, QFileSystemModel* model) {
        filterName = dialog->nameFilters().value(filter);
        dialog->selectNameFilter(filterName);
        // The model applies a filter a moment later.
        QTest::qWait(300);
        shown = listedFiles(model, dir.path());
        shown.sort();
    });
    AppFileDialogs::GetDocumentFileNamesFromDlg(dir.path());
    QCOMPARE(filterName, name);
    QCOMPARE(shown, listed);
}
