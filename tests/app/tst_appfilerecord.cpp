/*
 * Tests the store of recently opened files. It reads a JSON list of path, type and time entries,
 * keeps its records in order, and saves either at once (SaveToFileInner) or queued (SaveToFile,
 * then WaitForPendingSave). The cases check the list rules: a reopened file moves to the top,
 * AddFileRecord keeps at most 100 records and loading keeps at most 50, paths are made absolute,
 * and sorting puts the newest first. The shared instance from inst() is checked in a child run of
 * this same binary, to see that its queued saves finish before the process ends. Every case works
 * on files in one temporary folder that initTestCase fills.
 */
#include "app/appfilerecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The time pattern that the list file and these helpers share, for example "2023-05-06 17:08:09";
// text in any other form gives an invalid QDateTime from at().
const char* const timeFormat = "yyyy-MM-dd hh:mm:ss";

QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, QLatin1String(timeFormat));
}

// "name|type|time" per record ("-" for a null time), to compare lists in one go.
QStringList describe(const QList<QSharedPointer<AppFileRecordItem>>& items)
{
    QStringList out;
    for (const QSharedPointer<AppFileRecordItem>& item : items) {
        const QDateTime time = item->GetLastOpenTime();
        // The type is printed as a number, and an invalid time as "-", so the rows can state the
        // expected records as plain strings.
        out << QStringLiteral("%1|%2|%3")
                   .arg(item->GetFileName())
                   .arg(item->GetItemType())
                   .arg(time.isValid() ? time.toString(QLatin1String(timeFormat))
                                       : QStringLiteral("-"));
    }
    return out;
}

// A null path, or a type or time left undefined, drops that key from the entry altogether, which
// the rows use to test missing keys as opposed to keys holding wrong values.
QJsonObject entry(const QString& path, const QJsonValue& type, const QJsonValue& time)
{
    QJsonObject element;
    if (!path.isNull())
        element.insert(QStringLiteral("FileFullPath"), path);
    if (!type.isUndefined())
        element.insert(QStringLiteral("ItemType"), type);
    if (!time.isUndefined())
        element.insert(QStringLiteral("LastOpenTime"), time);
    return element;
}

// Puts the entries under the root key the store reads, in QJsonDocument's indented form.
QByteArray listFile(const QJsonArray& entries)
{
    QJsonObject root;
    root.insert(QStringLiteral("ListFileRecordItem"), entries);
    return QJsonDocument(root).toJson();
}
} // namespace

class TestAppFileRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void loadsTheListFile_data();
    void loadsTheListFile();
    void savedFileHasTheListFormat();
    void saveAndLoadRoundTrip();
    void loadingAgainReplacesTheList();
    void failedWriteIsReported();
    void pendingSavesEndWithTheLastState();
    void sharedStoreFinishesItsSavesBeforeTheProcessEnds();
    void reopeningMovesTheRecordToTheTop();
    void hundredAndFirstFileDropsTheOldest();
    void pathsAreMadeAbsoluteAndCompareExactly();
    void vanishedFileIsRetimedButNeverAdded();
    void sortIsNewestFirstAndStable_data();
    void sortIsNewestFirstAndStable();
    void favouriteToggleAndFolderOfNewest();

private:
    QString file(const QString& name) const { return dir.filePath(name); }
    void touch(const QString& name);

    // The folder lasts for the whole run, so the files made in initTestCase (a to e and f00 to
    // f79) stay for every case.
    QTemporaryDir dir;
    // cleanup returns to this folder after a case changes the current folder with setCurrent, so
    // relative paths in later cases resolve as before.
    QString startFolder;
};

void TestAppFileRecord::initTestCase()
{
    QVERIFY(dir.isValid());
    startFolder = QDir::currentPath();
    for (const char* name : {"a.ofd", "b.ofd", "c.ofd", "d.ofd", "e.ofd"})
        touch(QString::fromLatin1(name));
    // The names are zero-padded to two digits, f00 to f79, so they sort in the same order as their
    // numbers.
    for (int i = 0; i < 80; ++i)
        touch(QStringLiteral("f%1.ofd").arg(i, 2, 10, QLatin1Char('0')));
}

void TestAppFileRecord::cleanup()
{
    QDir::setCurrent(startFolder);
}

// Creates or empties the file; the store keeps records only for files that exist, as the
// vanished-file rows show.
void TestAppFileRecord::touch(const QString& name)
{
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
}

void TestAppFileRecord::loadsTheListFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<QStringList>("expected");

    const QJsonValue none(QJsonValue::Undefined);
    const QString t1 = QStringLiteral("2023-05-06 07:08:09");
    const QString t2 = QStringLiteral("2021-01-02 03:04:05");

    QTest::newRow("vanished files are skipped")
        << listFile({entry(file("a.ofd"), 0, t1), entry(file("gone.ofd"), 0, t1),
                     entry(file("b.ofd"), 1, t2)})
        << true << QStringList{"a.ofd|0|" + t1, "b.ofd|1|" + t2};
    QTest::newRow("file order is kept, not sorted")
        << listFile({entry(file("b.ofd"), 0, t2), entry(file("a.ofd"), 0, t1)}) << true
        << QStringList{"b.ofd|0|" + t2, "a.ofd|0|" + t1};
    // Whole numbers are kept as types (2 and 1), while 1.5, the string "1" and a missing type all
    // read as 0.
    QTest::newRow("item types")
        << listFile({entry(file("a.ofd"), 2, t1), entry(file("b.ofd"), 1.5, t1),
                     entry(file("c.ofd"), QStringLiteral("1"), t1), entry(file("d.ofd"), none, t1),
                     entry(file("e.ofd"), 1, t1)})
        << true
        << QStringList{"a.ofd|2|" + t1, "b.ofd|0|" + t1, "c.ofd|0|" + t1, "d.ofd|0|" + t1,
                       "e.ofd|1|" + t1};
    // A month of 13, a missing time, an empty time and the form with a 'T' all load as a null
    // time, shown as "-".
    QTest::newRow("unreadable times are null")
        << listFile({entry(file("a.ofd"), 0, QStringLiteral("2023-13-45 07:08:09")),
                     entry(file("b.ofd"), 0, none), entry(file("c.ofd"), 0, QString()),
                     entry(file("d.ofd"), 0, QStringLiteral("2023-05-06T07:08:09"))})
        << true << QStringList{"a.ofd|0|-", "b.ofd|0|-", "c.ofd|0|-", "d.ofd|0|-"};
    // An entry without a path and a value that is not an object (5) are both dropped, and the
    // later entry still loads.
    QTest::newRow("entry without a path is dropped")
        << listFile({entry(QString(), 1, t1), QJsonValue(5), entry(file("a.ofd"), 0, t1)})
        << true << QStringList{"a.ofd|0|" + t1};
    // Loading does not merge two entries with the same path.
    QTest::newRow("the same path twice stays twice")
        << listFile({entry(file("a.ofd"), 0, t1), entry(file("a.ofd"), 1, t2)}) << true
        << QStringList{"a.ofd|0|" + t1, "a.ofd|1|" + t2};

    // 80 entries, every third of a vanished file: the 50 kept are the first
    // 50 existing files, in file order.
    QJsonArray many;
    QStringList firstFifty;
    for (int i = 0; i < 80; ++i) {
        const QString name = QStringLiteral("f%1.ofd").arg(i, 2, 10, QLatin1Char('0'));
        // For i = 0, 3, ..., 48 a vanished entry comes before the real one, 17 of them in all, so
        // the first 67 entries yield f00 to f49; the limit counts only the records kept.
        if (i % 3 == 0)
            many.append(entry(file("gone" + name), 0, t1));
        many.append(entry(file(name), 0, t1));
        if (firstFifty.size() < 50)
            firstFifty << name + "|0|" + t1;
    }
    QTest::newRow("at most 50, counting kept records only") << listFile(many) << true << firstFifty;

    // A root object without the list, or whose list is not an array, still counts as an object but
    // gives no records; an array root or broken JSON returns false.
    QTest::newRow("root without the list") << QByteArray("{\"Other\": []}") << true << QStringList();
    QTest::newRow("list that is no array")
        << QByteArray("{\"ListFileRecordItem\": {}}") << true << QStringList();
    QTest::newRow("root is an array") << QByteArray("[]") << false << QStringList();
    QTest::newRow("not JSON") << QByteArray("{\"ListFileRecordItem\": [") << false
                              << QStringList();
}

void TestAppFileRecord::loadsTheListFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isObject);
    QFETCH(QStringList, expected);

    AppFileRecord direct(file("unused.txt"));
    QCOMPARE(direct.FillRecordFromJson(bytes), isObject);
    QCOMPARE(describe(direct.GetItems()), expected);

    // The same through the file, as at start-up.
    const QString path = file("list.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // Loading the same bytes from a file at start-up must give the same records as
    // FillRecordFromJson.
    AppFileRecord store(path);
    store.LoadFromFile();
    QCOMPARE(describe(store.GetItems()), expected);
}

void TestAppFileRecord::savedFileHasTheListFormat()
{
    const QString path = file("format.txt");
    AppFileRecord store(path);
    QSharedPointer<AppFileRecordItem> item(new AppFileRecordItem);
    item->SetFileFullPath(file("a.ofd"));
    item->SetItemType(1);
    item->SetLastOpenTime(at("2023-05-06 17:08:09"));
    store.AddItem(item);
    QSharedPointer<AppFileRecordItem> timeless(new AppFileRecordItem);
    timeless->SetFileFullPath(file("b.ofd"));
    store.AddItem(timeless);

    // SaveToFile only queues the write, so the wait comes before the file is read back.
    QVERIFY(store.SaveToFile());
    store.WaitForPendingSave();

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Keys come out in alphabetical order, and the item without a time is written with type 0 and
    // an empty LastOpenTime.
    const QByteArray expected = QStringLiteral(
        "{\n"
        "    \"ListFileRecordItem\": [\n"
        "        {\n"
        "            \"FileFullPath\": \"%1\",\n"
        "            \"ItemType\": 1,\n"
        "            \"LastOpenTime\": \"2023-05-06 17:08:09\"\n"
        "        },\n"
        "        {\n"
        "            \"FileFullPath\": \"%2\",\n"
        "            \"ItemType\": 0,\n"
        "            \"LastOpenTime\": \"\"\n"
        "        }\n"
        "    ]\n"
        "}\n").arg(file("a.ofd"), file("b.ofd")).toUtf8();
    QCOMPARE(f.readAll(), expected);
}

void TestAppFileRecord::saveAndLoadRoundTrip()
{
    const QString path = file("roundtrip.txt");
    AppFileRecord store(path);
    const QStringList names = {"c.ofd", "a.ofd", "e.ofd"};
    for (int i = 0; i < names.size(); ++i) {
        QSharedPointer<AppFileRecordItem> item(new AppFileRecordItem);
        item->SetFileFullPath(file(names[i]));
        item->SetItemType(i);
        // The item at i = 1 has no time, so the round trip also checks that a null time stays null
        // ("-" on both sides).
        if (i != 1)
            item->SetLastOpenTime(at("2022-02-0" + QString::number(i + 1) + " 10:00:00"));
        store.AddItem(item);
    }
    QVERIFY(store.SaveToFileInner());

    AppFileRecord reloaded(path);
    reloaded.LoadFromFile();
    QCOMPARE(describe(reloaded.GetItems()), describe(store.GetItems()));
}

void TestAppFileRecord::loadingAgainReplacesTheList()
{
    // A second main window in one process loads the list once more.
    const QString path = file("again.txt");
    AppFileRecord store(path);
    store.AddFileRecord(file("a.ofd"));
    store.AddFileRecord(file("b.ofd"));
    QVERIFY(store.SaveToFileInner());
    const QStringList before = describe(store.GetItems());
    store.AddFileRecord(file("c.ofd"));
    // LoadFromFile replaces the list held in memory with the file's content: c.ofd, added after
    // the save, is gone, and once the file is removed the list becomes empty.
    store.LoadFromFile();
    QCOMPARE(describe(store.GetItems()), before);
    QFile::remove(path);
    store.LoadFromFile();
    QVERIFY(store.GetItems().isEmpty());
}

void TestAppFileRecord::failedWriteIsReported()
{
    AppFileRecord missingFolder(file("no-such-folder/list.txt"));
    missingFolder.AddFileRecord(file("a.ofd"));
    // A write into a missing folder returns false, and the list in memory keeps its record.
    QVERIFY(!missingFolder.SaveToFileInner());
    QCOMPARE(missingFolder.GetItems().size(), 1);

    // A folder where the list should be is left alone.
    QVERIFY(QDir(dir.path()).mkpath("folder.txt"));
    AppFileRecord folder(file("folder.txt"));
    folder.AddFileRecord(file("a.ofd"));
    QVERIFY(!folder.SaveToFileInner());
    QVERIFY(QFileInfo(file("folder.txt")).isDir());
}

void TestAppFileRecord::pendingSavesEndWithTheLastState()
{
    const QString path = file("pending.txt");
    AppFileRecord store(path);
    // Eighty queued saves, with f00 removed at i = 0, 7, ..., 77 (after the first time it is
    // already gone); whatever order the queued writes ran in, the file must end equal to ToJson of
    // the final state.
    for (int i = 0; i < 80; ++i) {
        store.AddFileRecord(file(QStringLiteral("f%1.ofd").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(store.SaveToFile());
        if (i % 7 == 0)
            store.RemoveFileRecord(file("f00.ofd"));
    }
    store.WaitForPendingSave();

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), store.ToJson());
}

// The child run of the case below: queues saves of the shared store as a
// window does when the user marks a favourite just before quitting, lets the
// application object go, and checks the file holds the last state. Without
// a wait the saves ran on while the process tore down its statics, and one
// could crash it.
namespace {
// When this variable is set, main runs the child path; its value is the folder that holds the test
// files.
const char* const exitChildVariable = "TAVRO_TEST_STORE_EXIT_CHILD";

int runStoreExitChild(int argc, char** argv)
{
    // Test mode points QStandardPaths to its test locations, and the parent has also set HOME to a
    // temporary folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = qEnvironmentVariable(exitChildVariable);
    QString storePath;
    QByteArray last;
    {
        QCoreApplication app(argc, argv);
        AppFileRecord* store = AppFileRecord::inst();
        storePath = store->FilePath();
        for (int i = 0; i < 80; ++i) {
            store->AddFileRecord(folder + QStringLiteral("/f%1.ofd").arg(i, 2, 10, QLatin1Char('0')));
            store->SaveToFile();
        }
        // The last change is a favourite toggle, and last holds the JSON of that final state.
        store->ToggleFavorite(store->GetItems().last());
        last = store->ToJson();
    }
    QFile f(storePath);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != last) {
        fprintf(stderr, "store file not in its last state at exit: %s\n", qPrintable(storePath));
        return 1;
    }
    return 0;
}
} // namespace

void TestAppFileRecord::sharedStoreFinishesItsSavesBeforeTheProcessEnds()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(exitChildVariable), dir.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The parent runs its own binary again with the variable set. It allows up to 120 s and needs
    // a normal exit with code 0; code 1 means the file did not hold the last state.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestAppFileRecord::reopeningMovesTheRecordToTheTop()
{
    AppFileRecord store(file("unused.txt"));
    QSharedPointer<AppFileRecordItem> a(new AppFileRecordItem);
    a->SetFileFullPath(file("a.ofd"));
    a->SetItemType(1);
    a->SetLastOpenTime(at("2020-01-01 00:00:00"));
    QSharedPointer<AppFileRecordItem> b(new AppFileRecordItem);
    b->SetFileFullPath(file("b.ofd"));
    b->SetLastOpenTime(at("2021-01-01 00:00:00"));
    store.AddItem(b);
    // a is added after b, so it starts second; adding its path again moves it to the front, keeps
    // its type 1 and gives it a time newer than b's.
    store.AddItem(a);

    store.AddFileRecord(file("a.ofd"));

    const QList<QSharedPointer<AppFileRecordItem>> items = store.GetItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], a);
    QCOMPARE(a->GetItemType(), 1);
    QVERIFY(a->GetLastOpenTime() > b->GetLastOpenTime());
}

void TestAppFileRecord::hundredAndFirstFileDropsTheOldest()
{
    QTemporaryDir many;
    AppFileRecord store(file("unused.txt"));
    const QDateTime base = at("2020-01-01 00:00:00");
    for (int i = 0; i < 101; ++i) {
        const QString path = QDir(many.path()).filePath(QStringLiteral("m%1.ofd").arg(i));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The 101st file is created on disk but not added here, so AddFileRecord later finds that
        // it exists.
        if (i == 100)
            break;
        QSharedPointer<AppFileRecordItem> item(new AppFileRecordItem);
        item->SetFileFullPath(path);
        // The oldest sits in the middle of the list, not at its end.
        item->SetLastOpenTime(base.addSecs(i == 50 ? -60 : i * 60));
        store.AddItem(item);
    }
    QCOMPARE(store.GetItems().size(), 100);

    store.AddFileRecord(QDir(many.path()).filePath("m100.ofd"));

    const QList<QSharedPointer<AppFileRecordItem>> items = store.GetItems();
    QCOMPARE(items.size(), 100);
    QCOMPARE(items.first()->GetFileName(), QStringLiteral("m100.ofd"));
    QVERIFY(!store.GetItem(QDir(many.path()).filePath("m50.ofd")));
    // Adding the 101st file drops m50 as the oldest by time, puts m100 first and, per the test,
    // leaves m0, now the oldest, at the end.
    QCOMPARE(items.last()->GetFileName(), QStringLiteral("m0.ofd"));
}

void TestAppFileRecord::pathsAreMadeAbsoluteAndCompareExactly()
{
    touch("A.ofd");
    QVERIFY(QDir::setCurrent(dir.path()));
    AppFileRecord store(file("unused.txt"));

    // With the current folder set to dir, these three forms resolve to the same absolute path, so
    // only one record is made.
    store.AddFileRecord("a.ofd");
    store.AddFileRecord(file("a.ofd"));
    store.AddFileRecord("./a.ofd");
    QCOMPARE(store.GetItems().size(), 1);
    QCOMPARE(store.GetItems().first()->GetFileFullPath(), file("a.ofd"));

    // A name that differs only in case is a separate record, and removing "a.ofd" leaves "A.ofd".
    store.AddFileRecord("A.ofd");
    QCOMPARE(store.GetItems().size(), 2);

    store.RemoveFileRecord("a.ofd");
    QCOMPARE(describe(store.GetItems()).size(), 1);
    QCOMPARE(store.GetItems().first()->GetFileName(), QStringLiteral("A.ofd"));
    QFile::remove(file("A.ofd"));
}

void TestAppFileRecord::vanishedFileIsRetimedButNeverAdded()
{
    touch("temp.ofd");
    AppFileRecord store(file("unused.txt"));
    store.AddFileRecord(file("temp.ofd"));
    QSharedPointer<AppFileRecordItem> item = store.GetItem(file("temp.ofd"));
    QVERIFY(item);
    item->SetLastOpenTime(at("2020-01-01 00:00:00"));
    QVERIFY(QFile::remove(file("temp.ofd")));

    // The file is gone, yet reopening it keeps the record and gives it a newer time; a path that
    // never existed is not added.
    store.AddFileRecord(file("temp.ofd"));
    QCOMPARE(store.GetItems().size(), 1);
    QVERIFY(item->GetLastOpenTime() > at("2020-01-01 00:00:00"));

    store.AddFileRecord(file("never-there.ofd"));
    QCOMPARE(store.GetItems().size(), 1);
}

void TestAppFileRecord::sortIsNewestFirstAndStable_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QList<int>>("order");

    const QString t1 = QStringLiteral("2021-01-01 00:00:00");
    const QString t2 = QStringLiteral("2022-01-01 00:00:00");
    const QString t3 = QStringLiteral("2023-01-01 00:00:00");

    // order lists the indexes of the items in the expected output: the times t1, t3, t2 come out
    // as 1, 2, 0.
    QTest::newRow("newest first") << QStringList{t1, t3, t2} << QList<int>{1, 2, 0};
    QTest::newRow("equal times keep their order")
        << QStringList{t2, t2, t3, t2, t2} << QList<int>{2, 0, 1, 3, 4};
    // Null times go after every valid time and keep their relative order: null, t1, null, t2 gives
    // 3, 1, 0, 2.
    QTest::newRow("null times go last in their order")
        << QStringList{QString(), t1, QString(), t2} << QList<int>{3, 1, 0, 2};
    QTest::newRow("all null") << QStringList{QString(), QString(), QString()}
                              << QList<int>{0, 1, 2};
}

void TestAppFileRecord::sortIsNewestFirstAndStable()
{
    QFETCH(QStringList, times);
    QFETCH(QList<int>, order);

    AppFileRecord store(file("unused.txt"));
    QList<QSharedPointer<AppFileRecordItem>> made;
    for (int i = 0; i < times.size(); ++i) {
        QSharedPointer<AppFileRecordItem> item(new AppFileRecordItem);
        item->SetFileFullPath(file(QStringLiteral("f%1.ofd").arg(i, 2, 10, QLatin1Char('0'))));
        // An empty string in the row stands for a null QDateTime.
        item->SetLastOpenTime(times[i].isEmpty() ? QDateTime() : at(times[i]));
        store.AddItem(item);
        made << item;
    }
    store.SortItem();

    QList<QSharedPointer<AppFileRecordItem>> expected;
    for (int index : order)
        expected << made[index];
    // The lists compare shared pointers, so the same item objects must come back in the new order.
    QCOMPARE(store.GetItems(), expected);
}

void TestAppFileRecord::favouriteToggleAndFolderOfNewest()
{
    AppFileRecord store(file("unused.txt"));
    // With no records, the folder of the newest file is empty.
    QCOMPARE(store.GetOfdFileDir(), QString());

    QVERIFY(store.FillRecordFromJson(listFile({entry(file("a.ofd"), 2, QString())})));
    QSharedPointer<AppFileRecordItem> item = store.GetItems().first();
    QVERIFY(!item->IsFavorite());
    // Starting from type 2, the first toggle gives 1 (favourite) and the second gives 0.
    store.ToggleFavorite(item);
    QCOMPARE(item->GetItemType(), 1);
    QVERIFY(item->IsFavorite());
    store.ToggleFavorite(item);
    QCOMPARE(item->GetItemType(), 0);

    // The only record's folder is both the store's folder of the newest file and the item's own
    // folder.
    QCOMPARE(store.GetOfdFileDir(), dir.path());
    QCOMPARE(item->GetFilePath(), dir.path());
}

int main(int argc, char** argv)
{
    // With the variable set, the binary acts as the child of
    // sharedStoreFinishesItsSavesBeforeTheProcessEnds; otherwise it runs the test cases under a
    // QCoreApplication.
    if (qEnvironmentVariableIsSet(exitChildVariable))
        return runStoreExitChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestAppFileRecord test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appfilerecord.moc"
