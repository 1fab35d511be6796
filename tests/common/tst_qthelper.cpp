/*
 * Checks the QtHelper utilities: byte-count and date text, angle wrapping, sampled byte
 * comparison, path pieces, CMYK conversion and pen styles, then file writing. A write must replace
 * a whole file or, on failure, leave it untouched and name the cause. Files in the application
 * data folder must be owner-only, and temporary files must stay in a private folder. The last test
 * checks that DesktopLauncher reports a failed launch only while the asking object lives. The
 * helpers in the anonymous namespace build the permission sets compared against and a scoped
 * immutable folder, which uses Linux ioctl flags. Several slots set test mode and the application
 * names themselves, and the slot that clears the organisation restores the names before it ends.
 */
#include "common/desktoplauncher.h"
#include "common/qthelper.h"
#include "support/filesizelimit.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The Owner and User flags go together because Qt reports both for a file the running user owns.
const QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser;
// A folder also needs execute, so it can be entered.
const QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;
// Group and others may also list and enter the folder: this is the looser mode that the
// data-folder helpers are expected to narrow.
const QFileDevice::Permissions OpenFolder = OwnerOnlyFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Sets or clears a folder's immutable flag, which binds the superuser too;
// false where the file system or the process cannot.
bool SetImmutable(const QString& folder, bool immutable)
{
    // O_DIRECTORY makes the open fail on anything that is not a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first and only the immutable bit is changed, so the folder's other
    // attributes stay as they were. If the read fails, nothing is set and false comes back.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Immutable while it lives, so that the temporary folder can go whatever
// the test's outcome.
class ImmutableFolder
{
public:
    // set records whether the flag was actually applied, so the destructor clears only a flag this
    // object set.
    explicit ImmutableFolder(const QString& path) : folder(path), set(SetImmutable(path, true)) {}
    ~ImmutableFolder()
    {
        // Clearing the flag on destruction lets QTemporaryDir remove the folder, even when a
        // failed check returns early.
        if (set)
            SetImmutable(folder, false);
    }
    bool IsSet() const { return set; }

private:
    QString folder;
    bool set;
};
} // namespace

class TestQtHelper : public QObject
{
    Q_OBJECT

private slots:
    void numToString_data();
    void numToString();
    void adjustDegree_data();
    void adjustDegree();
    void sampledByteComparison();
    void intListFromText();
    void pathPieces_data();
    void pathPieces();
    void cmykToRgb_data();
    void cmykToRgb();
    void penStyles_data();
    void penStyles();
    void fromStringHandlesNull();
    void dateFromString();
    void writeReplacesWholeFileAndReportsFailure();
    void tempFileStaysInPrivateFolder_data();
    void tempFileStaysInPrivateFolder();
    void delayAsynReturnsWithoutEvents();
    void scrollBarStyleSheetsComeFromResources();
    void dataFolderEndsWithSlashAndExists();
    void writeFailureNamesTheCause_data();
    void writeFailureNamesTheCause();
    void dataFolderAndItsFilesAreOwnerOnly();
    void unnamedApplicationLeavesTheSharedFolderAlone();
    void launcherFailureReachesWhoAskedWhileItLives_data();
    void launcherFailureReachesWhoAskedWhileItLives();
};

void TestQtHelper::numToString_data()
{
    QTest::addColumn<qlonglong>("bytes");
    QTest::addColumn<QString>("text");
    // The units are powers of 1024, written largest first. A zero K part is left out ("3M 7B"),
    // but the B part always appears ("1M 0B").
    QTest::newRow("zero") << 0LL << "0B";
    QTest::newRow("five") << 5LL << "5B";
    QTest::newRow("one KiB") << 1024LL << "1K 0B";
    QTest::newRow("one MiB") << 1048576LL << "1M 0B";
    QTest::newRow("mixed") << (1048576LL + 1024 + 400) << "1M 1K 400B";
    QTest::newRow("no K part") << (1048576LL * 3 + 7) << "3M 7B";
}

void TestQtHelper::numToString()
{
    QFETCH(qlonglong, bytes);
    QFETCH(QString, text);
    QCOMPARE(QtHelper::NumToString(long(bytes)), text);
}

void TestQtHelper::adjustDegree_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    // Results fall in 0..360, and exactly 360 is kept. For example, 720 gives 360, -360 gives 0,
    // and -90 + 360 gives 270.
    QTest::newRow("360 stays") << 360 << 360;
    QTest::newRow("720") << 720 << 360;
    QTest::newRow("-360") << -360 << 0;
    QTest::newRow("-1") << -1 << 359;
    QTest::newRow("-90") << -90 << 270;
    QTest::newRow("450") << 450 << 90;
    QTest::newRow("0") << 0 << 0;
}

void TestQtHelper::adjustDegree()
{
    QFETCH(int, in);
    QFETCH(int, out);
    QCOMPARE(QtHelper::AdjustDegree(in), out);
}

void TestQtHelper::sampledByteComparison()
{
    QByteArray a(2000, 'x');
    QByteArray b = a;
    b[1] = 'y'; // step is 2 for this size: offset 1 is not sampled
    QVERIFY(QtHelper::IsDataEqual(a, b));
    b = a;
    b[0] = 'y';
    QVERIFY(!QtHelper::IsDataEqual(a, b));
    // A difference in length is always found, even when every sampled byte matches; two empty
    // arrays compare equal.
    QVERIFY(!QtHelper::IsDataEqual(a, a.left(1999)));
    QVERIFY(QtHelper::IsDataEqual(QByteArray(), QByteArray()));
    QByteArray small(10, 'a');
    QByteArray other = small;
    other[9] = 'b';
    QVERIFY(!QtHelper::IsDataEqual(small, other)); // step 1 checks every byte
}

void TestQtHelper::intListFromText()
{
    // Each run of digits becomes one number and everything else only separates them. So "p3-5"
    // gives 3 and 5, not a range, and a number past the int range reads as 0.
    QCOMPARE(QtHelper::GetIntListFromText(QStringLiteral("p3-5, 12")), QList<int>({3, 5, 12}));
    QCOMPARE(QtHelper::GetIntListFromText(QStringLiteral("")), QList<int>());
    QCOMPARE(QtHelper::GetIntListFromText(QStringLiteral("99999999999 1")), QList<int>({0, 1}));
}

void TestQtHelper::pathPieces_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("noExt");
    // Only the last dot of the last segment marks an extension, so "/home/a.b/file" has none. Yet
    // RemoveFileExt cuts at the folder's dot and gives "/home/a".
    QTest::newRow("tar.gz") << "/tmp/a.tar.gz" << "gz" << "a.tar" << "/tmp/a.tar";
    QTest::newRow("dot in folder") << "/home/a.b/file" << "" << "file" << "/home/a";
    QTest::newRow("no dot") << "file" << "" << "file" << "file";
    QTest::newRow("chinese") << "/x/发票.ofd" << "ofd" << "发票" << "/x/发票";
}

void TestQtHelper::pathPieces()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QFETCH(QString, base);
    QFETCH(QString, noExt);
    QCOMPARE(QtHelper::GetFileNameExt(path), ext);
    QCOMPARE(QtHelper::GetFileBaseName(path), base);
    QCOMPARE(QtHelper::RemoveFileExt(path), noExt);
}

void TestQtHelper::cmykToRgb_data()
{
    QTest::addColumn<float>("c");
    QTest::addColumn<float>("m");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("k");
    QTest::addColumn<float>("r");
    QTest::addColumn<float>("g");
    QTest::addColumn<float>("b");
    // The rows fit channel = (255 - component) × (255 - k) / 255 with no rounding. For example, k
    // 128 gives 255 × 127 / 255 = 127, and c 0.5 with k 0 gives 254.5.
    QTest::newRow("white") << 0.f << 0.f << 0.f << 0.f << 255.f << 255.f << 255.f;
    QTest::newRow("k 255") << 10.f << 20.f << 30.f << 255.f << 0.f << 0.f << 0.f;
    QTest::newRow("k 128") << 0.f << 0.f << 0.f << 128.f << 127.f << 127.f << 127.f;
    QTest::newRow("k 0 unrounded") << 0.5f << 10.f << 255.f << 0.f << 254.5f << 245.f << 0.f;
}

void TestQtHelper::cmykToRgb()
{
    QFETCH(float, c);
    QFETCH(float, m);
    QFETCH(float, y);
    QFETCH(float, k);
    // The outputs start at -1, so a channel the call leaves unset fails its comparison.
    float r = -1, g = -1, b = -1;
    QtHelper::CMYK2RGB(c, m, y, k, r, g, b);
    QTEST(r, "r");
    QTEST(g, "g");
    QTEST(b, "b");
}

void TestQtHelper::penStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("join");
    QTest::addColumn<int>("cap");
    // One text sets both the join and the cap. A word that names only one of them leaves the other
    // at its default: Miter join or Flat cap.
    QTest::newRow("default") << "" << int(Qt::MiterJoin) << int(Qt::FlatCap);
    QTest::newRow("Round") << "Round" << int(Qt::RoundJoin) << int(Qt::RoundCap);
    QTest::newRow("Bevel/-") << "Bevel" << int(Qt::BevelJoin) << int(Qt::FlatCap);
    QTest::newRow("-/Square") << "Square" << int(Qt::MiterJoin) << int(Qt::SquareCap);
    QTest::newRow("Miter/Butt") << "Miter" << int(Qt::MiterJoin) << int(Qt::FlatCap);
}

void TestQtHelper::penStyles()
{
    QFETCH(QString, text);
    QTEST(int(QtHelper::ToPenJoinStyle(text)), "join");
    QTEST(int(QtHelper::ToPenCapStyle(text)), "cap");
}

void TestQtHelper::fromStringHandlesNull()
{
    // A null pointer gives a null QString, a length of -1 reads the UTF-8 text up to its
    // terminating zero, and a positive length takes that many bytes.
    QVERIFY(QtHelper::fromString(nullptr, -1).isNull());
    QCOMPARE(QtHelper::fromString("验证成功！", -1), QStringLiteral("验证成功！"));
    QCOMPARE(QtHelper::fromString("abcdef", 3), QStringLiteral("abc"));
}

void TestQtHelper::dateFromString()
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    QVERIFY(QtHelper::GetDateFromString(QStringLiteral("2024-05-31 14:17:33"), y, mo, d, h, mi, s));
    QCOMPARE(QList<int>({y, mo, d, h, mi, s}), QList<int>({2024, 5, 31, 14, 17, 33}));
    y = mo = d = h = mi = s = -1;
    // A date without a time fails, but year and month are already filled in while the hour keeps
    // its -1.
    QVERIFY(!QtHelper::GetDateFromString(QStringLiteral("2024-05-31"), y, mo, d, h, mi, s));
    QCOMPARE(y, 2024);
    QCOMPARE(mo, 5);
    QCOMPARE(h, -1);
    // StringToDatetime and DatetimeToString round-trip the same yyyy-MM-dd HH:mm:ss text.
    QCOMPARE(QtHelper::DatetimeToString(QtHelper::StringToDatetime(QStringLiteral("2020-01-02 03:04:05"))),
             QStringLiteral("2020-01-02 03:04:05"));
}

void TestQtHelper::writeReplacesWholeFileAndReportsFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(path, QByteArray(1000, 'a')));
    // After a 1000-byte write, a shorter write leaves only the short bytes, so the file is
    // replaced rather than overwritten in place.
    QVERIFY(QtHelper::FileWriteAllByte(path, QByteArrayLiteral("short")));
    QCOMPARE(QtHelper::FileReadAllByte(path), QByteArrayLiteral("short"));
    QVERIFY(QtHelper::FileWriteText(path, QStringLiteral("文字")));
    QCOMPARE(QtHelper::GetFileAllText(path), QStringLiteral("文字"));

    // A write that cannot happen reports failure and leaves the old file.
    QVERIFY(!QtHelper::FileWriteAllByte(dir.filePath(QStringLiteral("missing/x.ofd")), "x"));
    QVERIFY(!QtHelper::FileWriteAllByte(dir.path(), "x")); // a folder
    QCOMPARE(QtHelper::FileReadAllByte(path), QStringLiteral("文字").toUtf8());

    // Reading a missing file gives empty bytes, and GetFileAllText stops at the first NUL byte, so
    // "ab\0cd" reads as "ab".
    QVERIFY(QtHelper::FileReadAllByte(dir.filePath(QStringLiteral("none"))).isEmpty());
    QFile withNul(dir.filePath(QStringLiteral("nul.txt")));
    QVERIFY(withNul.open(QIODevice::WriteOnly));
    withNul.write(QByteArray("ab\0cd", 5));
    withNul.close();
    QCOMPARE(QtHelper::GetFileAllText(withNul.fileName()), QStringLiteral("ab"));
}

void TestQtHelper::tempFileStaysInPrivateFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    // Only the part of the name after the last slash or backslash is kept. A name that is empty or
    // just ".." becomes "attachment".
    QTest::newRow("plain") << "合同.pdf" << "合同.pdf";
    QTest::newRow("parent") << "../x" << "x";
    QTest::newRow("absolute") << "/etc/x" << "x";
    QTest::newRow("windows") << "..\\..\\x.txt" << "x.txt";
    QTest::newRow("dot-dot only") << ".." << "attachment";
    QTest::newRow("empty") << "" << "attachment";
    // Line breaks and other control characters name no file a listing or
    // script can take.
    QTest::newRow("line feed") << "a\nb.txt" << "a_b.txt";
    // Each control character, including the Unicode line separator, becomes one underscore, so
    // five characters give four underscores between a and b.
    QTest::newRow("carriage return, tab, escape, line separator")
        << QStringLiteral("a\r\t\x1b\u2028b") << "a____b";
}

void TestQtHelper::tempFileStaysInPrivateFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    const QString path = QtHelper::FileWriteToTempFile(name, QByteArrayLiteral("data"));
    QVERIFY(!path.isEmpty());
    const QFileInfo info(path);
    QCOMPARE(info.fileName(), fileName);
    // Every file lands in a folder under the temp path whose name begins with "tavro-".
    QVERIFY(info.absolutePath().startsWith(QDir::tempPath() + QStringLiteral("/tavro-")));
    QCOMPARE(QtHelper::FileReadAllByte(path), QByteArrayLiteral("data"));
}

void TestQtHelper::delayAsynReturnsWithoutEvents()
{
    QElapsedTimer timer;
    timer.start();
    // DelayAsyn(0) returns at once, while the 20 ms call must take at least 20 ms of wall time.
    QtHelper::DelayAsyn(0);
    QtHelper::DelayAsyn(20);
    QVERIFY(timer.elapsed() >= 20);
}

void TestQtHelper::scrollBarStyleSheetsComeFromResources()
{
    QVERIFY(QtHelper::GetScrollBarVerticalQss().contains(QStringLiteral("QScrollBar:vertical")));
    QVERIFY(QtHelper::GetScrollBarhorizontalQss().contains(QStringLiteral("QScrollBar:horizontal")));
}

void TestQtHelper::dataFolderEndsWithSlashAndExists()
{
    QStandardPaths::setTestModeEnabled(true);
    QtHelper::SetApplicationNames();
    // The folder exists by the time it is returned, and its path ends in a slash.
    const QString folder = QtHelper::GetStanderPath();
    QVERIFY(folder.endsWith(QLatin1Char('/')));
    QVERIFY(folder.endsWith(QStringLiteral("/tavro/")));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestQtHelper::writeFailureNamesTheCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("needsNonRoot");
    // Each row names how the write is made to fail and the reason FileWriteAllByte must report for
    // it. needsNonRoot marks rows whose permissions the superuser would get past.
    QTest::newRow("parent is a file") << "parent is a file" << "路径中有一项不是文件夹。" << false;
    QTest::newRow("folder missing") << "folder missing" << "文件夹不存在。" << false;
    QTest::newRow("target is a folder") << "target is a folder" << "同名的文件夹已存在。" << false;
    // Never opened (that would wait for a reader), never replaced by a file.
    QTest::newRow("target is a pipe") << "pipe" << "目标是一个管道，不是普通文件。" << false;
    QTest::newRow("link to a pipe") << "link to a pipe" << "目标是一个管道，不是普通文件。" << false;
    QTest::newRow("over the file size limit") << "file size limit" << "文件超过了系统允许的大小。" << false;
    // The superuser may write anyway.
    QTest::newRow("read-only file") << "read-only file" << "文件是只读的。" << true;
    QTest::newRow("folder without permission") << "read-only folder" << "没有写入该文件夹的权限。" << true;
    // Folders nobody may write to, the superuser included.
    QTest::newRow("immutable folder") << "immutable folder" << "没有写入该文件夹的权限。" << false;
    QTest::newRow("a system folder that takes no files") << "system folder" << "没有写入该文件夹的权限。" << false;
}

void TestQtHelper::writeFailureNamesTheCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QFETCH(bool, needsNonRoot);
    if (needsNonRoot && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    QTemporaryDir dir;
    // existing.ofd is written first with 2000 bytes, so every row can check afterwards that it is
    // still whole.
    const QString existing = dir.filePath(QStringLiteral("existing.ofd"));
    const QByteArray old(2000, 'o');
    QVERIFY(QtHelper::FileWriteAllByte(existing, old));
    // The path starts as the existing file, which the read-only rows write over; the other rows
    // point it somewhere else inside the branches.
    QString path = existing;
    if (cause == QLatin1String("parent is a file"))
        path = existing + QStringLiteral("/new.ofd");
    else if (cause == QLatin1String("system folder"))
        path = QStringLiteral("/proc/new.ofd");
    else if (cause == QLatin1String("folder missing"))
        path = dir.filePath(QStringLiteral("missing/new.ofd"));
    else if (cause == QLatin1String("target is a folder"))
        QVERIFY(QDir().mkpath(path = dir.filePath(QStringLiteral("folder.ofd"))));
    else if (cause == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path = dir.filePath(QStringLiteral("pipe.ofd"))).constData(), 0600), 0);
    else if (cause == QLatin1String("link to a pipe"))
        QVERIFY(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0
                && QFile::link(dir.filePath(QStringLiteral("pipe")), path = dir.filePath(QStringLiteral("link.ofd"))));
    else if (cause == QLatin1String("read-only file"))
        QVERIFY(QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    else if (cause == QLatin1String("read-only folder"))
        QVERIFY(QFile::setPermissions(dir.path(), OwnerOnlyFolder & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser)));
    // The /proc row writes into a folder that takes no new files; it is skipped where there is no
    // /proc.
    if (cause == QLatin1String("system folder") && !QFileInfo(QStringLiteral("/proc/self")).isDir())
        QSKIP("no /proc here");
    std::unique_ptr<ImmutableFolder> immutable;
    if (cause == QLatin1String("immutable folder")) {
        // The folder holding existing.ofd becomes immutable; if the flag cannot be set, the row is
        // skipped rather than failed.
        immutable.reset(new ImmutableFolder(dir.path()));
        if (!immutable->IsSet())
            QSKIP("the file system or the process cannot make a folder immutable");
    }

    QString why;
    bool written = false;
    {
        // The limit lives only inside this block, so it covers just the 8192-byte write, well over
        // the 1024 given.
        std::unique_ptr<FileSizeLimit> limit;
        if (cause == QLatin1String("file size limit"))
            limit.reset(new FileSizeLimit(1024));
        written = QtHelper::FileWriteAllByte(path, QByteArray(8192, 'n'), &why);
    }
    // Write permission comes back and the immutable flag is cleared before any check, so
    // QTemporaryDir can remove the folder even if a check fails.
    QFile::setPermissions(dir.path(), OwnerOnlyFolder);
    immutable.reset();
    QVERIFY(!written);
    QCOMPARE(why, reason);
    // Nothing changed: the old file whole, no temporary file left beside it.
    QCOMPARE(QtHelper::FileReadAllByte(existing), old);
    QDir folder(dir.path());
    // Hidden is included so that a dot-named temporary file left by the write would be counted.
    // NoSymLinks leaves out the link row's link, and pipes are not listed without QDir::System.
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    QCOMPARE(folder.entryList(), QStringList{QStringLiteral("existing.ofd")});
    struct stat status;
    // Stat follows the link, so both pipe rows require the target to still be a FIFO, not replaced
    // by a regular file.
    if (cause.endsWith(QLatin1String("pipe")))
        QVERIFY(stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

void TestQtHelper::dataFolderAndItsFilesAreOwnerOnly()
{
    QStandardPaths::setTestModeEnabled(true);
    QtHelper::SetApplicationNames();
    const QString folder = QtHelper::GetStanderPath();
    // A folder left open by an older version, holding an open file.
    const QString list = folder + QStringLiteral("rivUrudedFileRecord.txt");
    // The folder and the file inside it are loosened first, so the next calls have something to
    // narrow.
    QVERIFY(QFile::setPermissions(folder, OpenFolder));
    QFile old(list);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(QFile::setPermissions(list, OwnerOnlyFile | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // A second call returns the same folder and narrows it back to owner-only.
    QCOMPARE(QtHelper::GetStanderPath(), folder);
    QCOMPARE(QFile::permissions(folder), OwnerOnlyFolder);
    // Rewriting the file narrows it to owner read and write, and a new file under temp gets the
    // same mode.
    QVERIFY(QtHelper::FileWriteText(list, QStringLiteral("[]")));
    QCOMPARE(QFile::permissions(list), OwnerOnlyFile);
    const QString copy = folder + QStringLiteral("temp/copy.ofd");
    QVERIFY(QtHelper::FileCreatePath(folder + QStringLiteral("temp")));
    QVERIFY(QtHelper::FileWriteAllByte(copy, "package"));
    QCOMPARE(QFile::permissions(copy), OwnerOnlyFile);

    // The user's own documents keep the permissions files get there.
    QTemporaryDir elsewhere;
    const QString document = elsewhere.filePath(QStringLiteral("doc.ofd"));
    const QString plain = elsewhere.filePath(QStringLiteral("plain"));
    QFile made(plain);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    QVERIFY(QtHelper::FileWriteAllByte(document, "package"));
    // Outside the data folder, a written document gets the same permissions as a file QFile
    // creates there.
    QCOMPARE(QFile::permissions(document), QFile::permissions(plain));
}

void TestQtHelper::unnamedApplicationLeavesTheSharedFolderAlone()
{
    // Without an organisation the location is the shared data folder of
    // every program of the user: it is not the program's to narrow.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QString());
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QFile::setPermissions(shared, OpenFolder));
    const QString folder = QtHelper::GetStanderPath();
    // The location returned is the shared folder itself, and its open mode is left unchanged.
    QCOMPARE(QDir(folder).absolutePath(), QDir(shared).absolutePath());
    QCOMPARE(QFile::permissions(shared), OpenFolder);
    // The names are restored so later slots see the program's own data folder again.
    QtHelper::SetApplicationNames();
}

void TestQtHelper::launcherFailureReachesWhoAskedWhileItLives_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("askerStays");
    QTest::addColumn<bool>("told");
    QTest::newRow("it finds no program") << 3 << true << true;
    QTest::newRow("it opens the address") << 0 << true << false;
    // The callback is expected only when the launch fails and the asker still lives.
    QTest::newRow("it finds no program once the asker has gone") << 3 << false << false;
}

// The desktop's launcher (a stand-in on the way programs are looked up)
// runs without the caller waiting; its failure reaches the caller, only
// while the object it named lives.
void TestQtHelper::launcherFailureReachesWhoAskedWhileItLives()
{
    QFETCH(int, exitCode);
    QFETCH(bool, askerStays);
    QFETCH(bool, told);
    QTemporaryDir bin;
    // The script is named xdg-open and does nothing but exit with the row's code. PATH holds only
    // its folder during OpenUrl, so this script is what runs.
    QFile fake(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\nexit " + QByteArray::number(exitCode) + "\n");
    fake.close();
    QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    auto* asker = new QObject;
    int heard = 0;
    QProcess* started = nullptr;
    const bool handed = DesktopLauncher::OpenUrl(QUrl(QStringLiteral("https://example.com/")), asker,
                                                 [&heard] { ++heard; }, &started);
    // PATH is restored right after the call, before anything waits.
    qputenv("PATH", path);
    QVERIFY(handed);
    // QPointer turns null when the QProcess is deleted, which is how the wait below sees that the
    // launcher has cleaned up after itself.
    QPointer<QProcess> launcher(started);
    QVERIFY(!launcher.isNull());
    if (!askerStays)
        delete asker;
    // Gone once it has ended and been heard.
    QTRY_VERIFY(launcher.isNull());
    // heard counts callback calls: exactly once when told, never otherwise, including when the
    // asker was deleted before the script ended.
    QCOMPARE(heard, told ? 1 : 0);
    // A kept asker is deleted only after the wait, so it was alive when the result came in.
    if (askerStays)
        delete asker;
}

QTEST_MAIN(TestQtHelper)
#include "tst_qthelper.moc"
