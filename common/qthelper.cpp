/*
 * Shared static helpers for files, folders, text, numbers, dates, bytes, geometry, widgets and the
 * event loop. Writes go through FileWriteInPieces, which checks the target with WriteTargetProblem
 * and checks free space. It streams pieces into a QSaveFile and turns a failing errno into a
 * message through WriteFailureReason and OpenFailureError. Files under the program's own data
 * folder (OwnDataFolder) are given owner-only permissions. That folder and its temp subfolder get
 * the same when GetStanderPath and GetStanderTempPath create them. Messages for the user are
 * Chinese text, and most parsers return zero or the caller's fallback instead of failing.
 */
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "common/appresources.h"
#include "common/logcategories.h"
#include "common/writetarget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayoutItem>
#include <QPalette>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QUuid>
#include <QWindow>
#include <QWidget>
#include <QtMath>

#include <cerrno>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

const QString QtHelper::EmptyString;
const QString QtHelper::TextSpace = QStringLiteral(" ");
// Taken from GetMaxRectF: a square spanning -600000 to 600000 on each axis.
const QRectF QtHelper::MaxRectF = GetMaxRectF();
// 16777215 (2^24 - 1) is the largest size Qt lets a widget take, so this size leaves a widget
// unbounded.
const QSize QtHelper::WidgetMaxSize(16777215, 16777215);
bool QtHelper::IsShowDebugMessage = true;

namespace {
// Only ASCII digits count. GetIntListFromText treats any other character, full-width digits
// included, as a separator.
const QString digital = QStringLiteral("0123456789");

// Owner read and write only. ReadUser and WriteUser name the same bits on Unix, giving mode 0600.
const QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser;
// Adds execute so the owner can enter the folder, giving mode 0700.
const QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

// Why the file could not be made in its folder, from the error of the
// failed open and the folder itself: missing, no folder, or not writable
// (no permission, a read-only disk, an immutable folder) name themselves. A
// folder that is there but answers as if it were not (a system folder such
// as /proc, which takes no files whoever asks) is one the user may not
// write to.
int OpenFailureError(const QString& path, int error)
{
    // The folder part of the absolute path, in the file system's encoding for stat and access.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat status;
    // A missing or unreachable folder reports its own errno, such as ENOENT, instead of the error
    // the open gave.
    if (::stat(folder.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errno;
    // The folder exists and is writable, yet the open claimed a missing path, so it is reported as
    // a permission refusal.
    if (error == ENOENT || error == ENOTDIR)
        return EACCES;
    return error;
}

// The folder when it is the program's own: below the user's data location
// and named after the organisation. Without the names Qt's location is a
// shared folder, which must never be narrowed.
QString OwnDataFolder()
{
    const QString organisation = QCoreApplication::organizationName();
    // An empty result makes GetStanderPath and IsInDataFolder leave every folder's permissions
    // alone.
    if (organisation.isEmpty())
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + organisation;
}
}

QRectF GetMaxRectF()
{
    return QRectF(-600000, -600000, 1200000, 1200000);
}

// Sampling stride for IsDataEqual, growing with size: 500 bytes gives 1, 2000 gives 2, 50000 gives
// 3, 500000 gives 5 and anything over 1024000 gives 8. The bounds are exclusive, so exactly 1024
// still gives 1.
int GetDataStep(int size)
{
    if (size > 1024000)
        return 8;
    if (size > 102400)
        return 5;
    if (size > 10240)
        return 3;
    if (size > 1024)
        return 2;
    return 1;
}

QtHelper::QtHelper() {}

// ---------------------------------------------------------------- files

QByteArray QtHelper::FileReadAllByte(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString QtHelper::GetFileAllText(const QString& path)
{
    QByteArray bytes = FileReadAllByte(path);
    // Text stops at the first NUL byte, so a file with binary data after its text yields only the
    // text.
    int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

QString QtHelper::WriteTargetProblem(const QString& path)
{
    // Empty means an ordinary file or nothing there yet. Folders, devices, pipes and sockets each
    // get their own message, and any other kind falls through to a generic one.
    switch (WriteTargetAt(path)) {
    case WriteTarget::FileOrNothing:
        return QString();
    case WriteTarget::Folder:
        return QStringLiteral("同名的文件夹已存在。");
    case WriteTarget::Device:
        return QStringLiteral("目标是一个设备，不是普通文件。");
    case WriteTarget::Pipe:
        return QStringLiteral("目标是一个管道，不是普通文件。");
    case WriteTarget::Socket:
        return QStringLiteral("目标是一个套接字，不是普通文件。");
    case WriteTarget::Other:
        break;
    }
    return QStringLiteral("目标不是普通文件。");
}

QString QtHelper::WriteFailureReason(const QString& path, int error, bool opening, const QString& errorText)
{
    // An open error is first checked against the folder, so ENOENT for a folder that exists but
    // refuses files becomes EACCES.
    if (opening)
        error = OpenFailureError(path, error);
    // Precedence: the kind of target first, then an existing read-only file, then the errno, and
    // last Qt's own error text.
    const QString problem = WriteTargetProblem(path);
    if (!problem.isEmpty())
        return problem;
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable())
        return QStringLiteral("文件是只读的。");
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入该文件夹的权限。");
    case EROFS:
        return QStringLiteral("磁盘是只读的。");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足。");
    case EFBIG:
        return QStringLiteral("文件超过了系统允许的大小。");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹。");
    case ENOENT:
        return QStringLiteral("文件夹不存在。");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长。");
    case EIO:
        return QStringLiteral("磁盘读写出错。");
    default:
        break;
    }
    // For an errno not listed above: a generic message, with Qt's error string in brackets when
    // there is one.
    return errorText.isEmpty() ? QStringLiteral("写入出错。") : QStringLiteral("写入出错（%1）。").arg(errorText);
}

bool QtHelper::FileWriteAllByte(const QString& path, const QByteArray& bytes, QString* reason)
{
    // A size of -1 skips the free-space check, and the whole array goes out as one piece.
    return FileWriteInPieces(
        path, -1, [&bytes](const PutPiece& put, QString*) { return put(bytes.constData(), bytes.size()); }, reason);
}

bool QtHelper::FileWriteInPieces(const QString& path, qint64 size,
                                 const std::function<bool(const PutPiece& put, QString* why)>& fill, QString* reason)
{
    // Refused before anything is made: QSaveFile would put an ordinary file
    // in a device's place.
    QString problem = WriteTargetProblem(path);
    // Only a positive size is checked against the disk; zero or less skips the check.
    if (problem.isEmpty() && size > 0) {
        // The copy is made beside the file it replaces: both take room
        // until the rename.
        const QStorageInfo disk(QFileInfo(path).absolutePath());
        // bytesAvailable is -1 when the storage cannot tell, which counts as enough room. Example:
        // 10 MB to write with 4 MB free is refused here, before any file exists.
        if (disk.isValid() && disk.isReady() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < size)
            problem = QStringLiteral("磁盘空间不足。");
    }
    if (!problem.isEmpty()) {
        if (reason != nullptr)
            *reason = problem;
        return false;
    }
    // QSaveFile writes to a temporary file and renames it over the target only in commit(), so the
    // old file stays whole until then.
    QSaveFile file(path);
    // errno is read right after the step that failed: it names the cause
    // that the file's error kinds lump together.
    auto failed = [&](int error, bool opening = false) {
        if (reason != nullptr)
            *reason = WriteFailureReason(path, error, opening, file.errorString());
        return false;
    };
    // Cleared so that a stale errno from earlier calls is not taken as the open's cause.
    errno = 0;
    // Unbuffered: a short write (disk full, file size limit) shows in the
    // count written; a buffered one is lost in commit(), which would then put
    // a cut file in the target's place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(errno, true);
    // Copies of documents and the user's lists: nobody else is to read them,
    // not even for the moment before the rename.
    if (IsInDataFolder(path))
        file.setPermissions(ownerOnlyFile);
    // Set by put on its first short write. fill may ignore put's false result, so the flag is
    // checked again after fill returns.
    int writeError = 0;
    bool writeFailed = false;
    const PutPiece put = [&](const char* data, qint64 count) {
        errno = 0;
        // Any count other than the one requested, -1 included, counts as a failure.
        if (file.write(data, count) == count)
            return true;
        writeError = errno;
        writeFailed = true;
        return false;
    };
    QString why;
    if (!fill(put, &why) || writeFailed) {
        // Drops the temporary file; the target keeps its previous content or stays absent.
        file.cancelWriting();
        // A failed write is reported in place of fill's own reason.
        if (writeFailed)
            return failed(writeError);
        // fill's own explanation goes out unchanged, and it may be empty.
        if (reason != nullptr)
            *reason = why;
        return false;
    }
    errno = 0;
    // commit() flushes and renames; when it fails, the target is left as it was.
    if (!file.commit())
        return failed(errno);
    return true;
}

bool QtHelper::FileWriteText(const QString& path, const QString& text, QString* reason)
{
    // Always UTF-8, with no byte order mark.
    return FileWriteAllByte(path, text.toUtf8(), reason);
}

QString QtHelper::TempFilePath(const QString& name)
{
    // A private folder of this process, removed when the process ends; the
    // document chooses only the base name, never where the file lands.
    static QTemporaryDir privateDir(QDir::tempPath() + QStringLiteral("/tavro-XXXXXX"));
    // When the folder could not be made, the empty path returned here is treated by
    // FileWriteToTempFile as a failure.
    if (!privateDir.isValid())
        return QString();
    // A name such as "../../etc/x.pdf" reduces to "x.pdf" inside the private folder.
    return CombineFilePath(privateDir.path(), GetSafeFileName(name));
}

QString QtHelper::FileWriteToTempFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TempFilePath(name);
    // Empty on any failure. The file stays until the private folder is removed at process end.
    if (path.isEmpty() || !FileWriteAllByte(path, bytes))
        return QString();
    return path;
}

QString QtHelper::GetOneLineName(const QString& name)
{
    QString line = name;
    // Other_Control covers the C0 and C1 controls such as tab, line feed, carriage return and DEL.
    // U+2028 and U+2029 lie outside that category, so they are named separately. Each one becomes
    // a single underscore, which keeps the length.
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('_');
    }
    return line;
}

QString QtHelper::GetSafeFileName(const QString& name)
{
    QString base = name;
    // Backslashes count as separators too, so a Windows-style path also loses its folders.
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Keeps only the text after the last separator: "a\\b/c.pdf" gives "c.pdf", and "dir/" gives
    // an empty name.
    base = base.section(QLatin1Char('/'), -1);
    base.remove(QChar(0));
    // A line feed, tab or other control character in a file name breaks
    // every listing and script that meets it.
    base = GetOneLineName(base);
    // An empty name, "." and ".." would name the folder itself or its parent, so they become the
    // fixed name "attachment".
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("attachment");
    return base;
}

bool QtHelper::FileDelete(const QString& path)
{
    return QFile::remove(path);
}

bool QtHelper::FileCreatePath(const QString& path)
{
    // Also makes every missing parent; returns true when the folder already exists.
    return QDir().mkpath(path);
}

bool QtHelper::IsFileExist(const QString& path)
{
    return QFileInfo::exists(path);
}

QString QtHelper::GetFileFullPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString QtHelper::GetFileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString QtHelper::GetFileBaseName(const QString& path)
{
    // Everything before the last dot of the file name: "a.tar.gz" gives "a.tar".
    return QFileInfo(path).completeBaseName();
}

QString QtHelper::GetFileNameExt(const QString& path)
{
    QString name = GetFileName(path);
    // Uses the last dot of the file name: "a.tar.gz" gives "gz", ".bashrc" gives "bashrc", and a
    // name with no dot gives an empty string.
    int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return name.mid(dot + 1);
}

QString QtHelper::RemoveFileExt(const QString& path)
{
    // Example: "/tmp/a.pdf" gives "/tmp/a"; a path with no dot comes back whole.
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    return path.left(dot);
}

QString QtHelper::CombineFilePath(const QString& folder, const QString& name)
{
    // An absolute name is returned as it is. A relative one is joined to the folder, which is
    // itself made absolute against the current directory.
    return QDir(folder).absoluteFilePath(name);
}

void QtHelper::SetApplicationNames()
{
    // Until this runs, OwnDataFolder is empty, so no folder is narrowed to its owner.
    QCoreApplication::setOrganizationName(QStringLiteral("tavro"));
    QCoreApplication::setApplicationName(QStringLiteral("tavro"));
}

QString QtHelper::GetStanderPath()
{
    // Qt builds the application data location from the organisation and application names. Cutting
    // its last segment leaves the organisation's folder, the one OwnDataFolder names.
    QStringList locations = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    QString folder = locations.isEmpty() ? QString() : locations.first();
    int slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        folder = folder.left(slash);
    // With no location at all, the executable's folder is used.
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    QDir().mkpath(folder);
    // Narrowed only for the program's own folder, and only when the mode differs, so a folder
    // already at 0700 is left untouched.
    if (folder == OwnDataFolder() && QFile::permissions(folder) != ownerOnlyFolder)
        QFile::setPermissions(folder, ownerOnlyFolder);
    // Always ends in a slash, so callers append a file name directly.
    return folder + QLatin1Char('/');
}

QString QtHelper::GetStanderTempPath()
{
    const QString folder = GetStanderPath() + QStringLiteral("temp");
    QDir().mkpath(folder);
    // temp is narrowed the same way when it lies inside the data folder.
    if (IsInDataFolder(folder) && QFile::permissions(folder) != ownerOnlyFolder)
        QFile::setPermissions(folder, ownerOnlyFolder);
    return folder;
}

bool QtHelper::IsInDataFolder(const QString& path)
{
    const QString folder = OwnDataFolder();
    // The trailing slash stops a sibling such as "tavro-old" from matching, and the folder itself
    // does not count as inside itself.
    return !folder.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(folder + QLatin1Char('/'));
}

void QtHelper::ShowDebug(int n, const QString& a, const QString& b)
{
    QFile file(GetStanderPath() + QStringLiteral("debug.txt"));
    // Append mode adds one line per call; a file that cannot be opened drops the message silently.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Text | QIODevice::Append))
        return;
    // Narrowed on every call, because the open above creates the file with the default mode.
    file.setPermissions(ownerOnlyFile);
    // Line format is the number, " :", the first text, ":", the second text and CRLF. For example
    // 3, "a", "b" gives "3 :a:b".
    QString line = QString::number(n) + QStringLiteral(" :") + a + QStringLiteral(":") + b
                   + QStringLiteral("\r\n");
    file.write(line.toUtf8());
    file.close();
}

// ---------------------------------------------------------------- text and numbers

QString QtHelper::fromString(const char* text, int length)
{
    if (!text)
        return QString();
    // A negative length means the text ends at its NUL, and a null pointer gives an empty string.
    return QString::fromUtf8(text, length < 0 ? int(std::strlen(text)) : length);
}

QByteArray QtHelper::GBKToUtf8(const QByteArray& bytes)
{
    // GB18030 is a superset of GBK, so GBK bytes decode with it. Without the codec, the bytes come
    // back untouched.
    QTextCodec* gbk = QTextCodec::codecForName("GB18030");
    if (!gbk)
        return bytes;
    return gbk->toUnicode(bytes).toUtf8();
}

QString QtHelper::PageNumberList(const QList<int>& indices)
{
    QStringList numbers;
    for (int index : indices)
        numbers.append(QString::number(index + 1));
    // Zero-based indices come out one-based, joined by the ideographic enumeration comma: [0, 2]
    // gives "1、3".
    return numbers.join(QStringLiteral("、"));
}

QString QtHelper::NumToString(long bytes)
{
    // Splits into whole MiB, KiB and leftover bytes, leaving out a zero MiB or KiB part but always
    // showing bytes: 1049600 gives "1M 1K 0B", and 500 gives "500B".
    const long mib = 1048576;
    const long kib = 1024;
    QStringList parts;
    long m = bytes / mib;
    long rest = bytes % mib;
    long k = rest / kib;
    long b = rest % kib;
    if (m != 0)
        parts << QStringLiteral("%1M").arg(m);
    if (k != 0)
        parts << QStringLiteral("%1K").arg(k);
    parts << QStringLiteral("%1B").arg(b);
    return parts.join(QLatin1Char(' '));
}

int QtHelper::StringToInt(const QString& text, int fallback)
{
    bool ok = false;
    // Base 10 only. Text such as "0x10" or "12a", or a value beyond int, gives the fallback.
    int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

double QtHelper::StringToDouble(const QString& text, double fallback)
{
    bool ok = false;
    double value = text.toDouble(&ok);
    return ok ? value : fallback;
}

QList<int> QtHelper::GetIntListFromText(const QString& text)
{
    // Each run of ASCII digits becomes one number and anything else separates runs: "1-3, 10"
    // gives [1, 3, 10]. A run too long for int gives 0.
    QList<int> list;
    QString run;
    auto flush = [&]() {
        if (run.isEmpty())
            return;
        bool ok = false;
        int value = run.toInt(&ok, 10);
        list.append(ok ? value : 0);
        run.clear();
    };
    for (QChar ch : text) {
        if (digital.contains(ch))
            run.append(ch);
        else
            flush();
    }
    // Flushes a run that reaches the end of the text.
    flush();
    return list;
}

QPointF QtHelper::ParsePointString(const QString& text)
{
    // Splits on single spaces with empty parts dropped, so "12.5  7" gives (12.5, 7). Fewer than
    // two parts gives the origin, extra parts are ignored, and a part that is not a number reads
    // as 0.
    QStringList parts = text.split(TextSpace, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return QPointF(0, 0);
    return QPointF(parts[0].toFloat(), parts[1].toFloat());
}

QString QtHelper::GetColorRgb(const QColor& color)
{
    // Space-separated channels from 0 to 255 with alpha dropped: opaque red gives "255 0 0".
    return QStringLiteral("%1 %2 %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

void QtHelper::CMYK2RGB(float c, float m, float y, float k, float& r, float& g, float& b)
{
    // All channels are on a 0–255 scale. k of 0 is a plain complement and k of 255 is black.
    // Otherwise the complement is scaled by 1 - k/255 and rounded: c=0, m=255, y=255, k=51 gives
    // factor 0.8 and r=204, g=0, b=0.
    if (k == 0) {
        r = 255 - c;
        g = 255 - m;
        b = 255 - y;
        return;
    }
    if (k == 255) {
        r = g = b = 0;
        return;
    }
    const double factor = 1.0 - k / 255.0;
    r = qRound((255 - c) * factor);
    g = qRound((255 - m) * factor);
    b = qRound((255 - y) * factor);
}

Qt::PenJoinStyle QtHelper::ToPenJoinStyle(const QString& text)
{
    // Exact, case-sensitive names; anything else, empty text included, gives a miter join.
    if (text == QLatin1String("Round"))
        return Qt::RoundJoin;
    if (text == QLatin1String("Bevel"))
        return Qt::BevelJoin;
    return Qt::MiterJoin;
}

Qt::PenCapStyle QtHelper::ToPenCapStyle(const QString& text)
{
    // Exact, case-sensitive names; anything else gives a flat cap.
    if (text == QLatin1String("Round"))
        return Qt::RoundCap;
    if (text == QLatin1String("Square"))
        return Qt::SquareCap;
    return Qt::FlatCap;
}

// ---------------------------------------------------------------- dates

QString QtHelper::DatetimeToString(const QDateTime& time)
{
    // 24-hour and zero-padded, the same layout that GetDateFromString reads back.
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString QtHelper::GetNowDatetime()
{
    return DatetimeToString(QDateTime::currentDateTime());
}

double QtHelper::GetTimespanMs(const QDateTime& from)
{
    // Negative when from lies in the future; an invalid from gives 0.
    return double(from.msecsTo(QDateTime::currentDateTime()));
}

bool QtHelper::GetDateFromString(const QString& text, int& year, int& month, int& day,
                                 int& hour, int& minute, int& second)
{
    auto number = [](const QString& piece) {
        bool ok = false;
        int value = piece.toInt(&ok, 10);
        return ok ? value : 0;
    };
    int from = 0;
    // Reads the number from the current position up to the next sep and moves past it. A missing
    // sep fails the whole parse.
    auto next = [&](QChar sep, int& out) {
        int at = text.indexOf(sep, from);
        if (at < 0)
            return false;
        out = number(text.mid(from, at - from));
        from = at + 1;
        return true;
    };
    // The layout is year-month-day, a space, then hour:minute:second. Pieces that are not numbers
    // read as 0, and whatever follows the second colon is taken as the seconds.
    if (!next(QLatin1Char('-'), year) || !next(QLatin1Char('-'), month)
        || !next(QLatin1Char(' '), day) || !next(QLatin1Char(':'), hour)
        || !next(QLatin1Char(':'), minute))
        return false;
    second = number(text.mid(from));
    return true;
}

QDateTime QtHelper::StringToDatetime(const QString& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Text that cannot be parsed gives the current time instead of an invalid value.
    if (!GetDateFromString(text, year, month, day, hour, minute, second))
        return QDateTime::currentDateTime();
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, 0), Qt::LocalTime);
}

// ---------------------------------------------------------------- bytes

bool QtHelper::IsDataEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    const int n = a.size();
    if (n == 0)
        return true;
    // Only every step-th byte is compared, so a 2000-byte pair checks bytes 0, 2, 4 and so on.
    // Arrays that differ only at offsets that are not checked compare equal.
    const int step = GetDataStep(n);
    const char* pa = a.constData();
    const char* pb = b.constData();
    for (int i = 0; i < n; i += step) {
        if (pa[i] != pb[i])
            return false;
    }
    return true;
}

bool QtHelper::IsByteArrayEqual(const QByteArray& a, const QByteArray& b)
{
    // Compares every byte, unlike IsDataEqual.
    return a.size() == b.size() && a == b;
}

QString QtHelper::getUuid()
{
    // 36 lower-case characters with hyphens and no braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

namespace {

QString LookUpLoginName()
{
    // The account itself; the environment only when it has no entry.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no bound, and 16384 bytes is used then.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    // A failed look-up, an account with no entry or an empty name falls through to the
    // environment.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_name != nullptr && found->pw_name[0] != '\0')
        return QString::fromLocal8Bit(found->pw_name);
    // LOGNAME is tried before USER. Surrounding spaces are dropped, and an empty value is skipped.
    for (const char* name : {"LOGNAME", "USER"}) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    // With neither source available, the name is empty.
    return QString();
}

} // namespace

QString QtHelper::GetLoginName()
{
    // Looked up once: the account of a process does not change, and the
    // look-up may ask a directory service.
    static const QString name = LookUpLoginName();
    return name;
}

void QtHelper::ZeroMemory(void* buffer, unsigned int length)
{
    // A null buffer or a zero length does nothing.
    if (buffer && length)
        std::memset(buffer, 0, length);
}

// ---------------------------------------------------------------- geometry

QRectF QtHelper::PointToRect(const QPointF& p1, const QPointF& p2)
{
    // Normalised: any two opposite corners give the same rectangle, with width and height never
    // negative.
    return QRectF(qMin(p1.x(), p2.x()), qMin(p1.y(), p2.y()),
                  qAbs(p1.x() - p2.x()), qAbs(p1.y() - p2.y()));
}

QRectF QtHelper::ToRectF(const QPointF& p1, const QPointF& p2)
{
    QRectF r = PointToRect(p1, p2);
    // Each value passes through float, so coordinates keep only float precision.
    return QRectF(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

void QtHelper::PointAddDelta(QPointF& point, float dx, float dy)
{
    point.rx() += dx;
    point.ry() += dy;
}

double QtHelper::CalDistance(const QPointF& p1, const QPointF& p2)
{
    const double dx = p1.x() - p2.x();
    const double dy = p1.y() - p2.y();
    return qSqrt(dx * dx + dy * dy);
}

double QtHelper::RadianToDegree(double radians)
{
    // pi to 15 digits.
    return radians * 180.0 / 3.14159265358979;
}

int QtHelper::AdjustDegree(int degrees)
{
    // Brought into 0–360 with 360 itself kept: -30 gives 330, 725 gives 5, 360 stays 360 and -360
    // gives 0.
    if (degrees < 0) {
        while (degrees < 0)
            degrees += 360;
        return degrees;
    }
    while (degrees > 360)
        degrees -= 360;
    return degrees;
}

// ---------------------------------------------------------------- event loop and widgets

void QtHelper::DelayAsyn(int ms)
{
    // Held for the whole wait, early return included, and released when the function returns.
    const LongWork waiting;
    if (ms <= 0) {
        // For zero or less, a single pass over pending events.
        QCoreApplication::processEvents();
        return;
    }
    QElapsedTimer timer; // monotonic: clock changes do not shorten or stretch the wait
    timer.start();
    // Events are processed in slices of at most 5 ms until ms have passed, so timers and input
    // keep running during the wait.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void QtHelper::DelayAsynOneLoop()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 0);
}

void QtHelper::ActivateWindowOf(QWidget* widget)
{
    QWidget* window = widget != nullptr ? widget->window() : nullptr;
    // Acts only when Qt has no active window but the window system has already focused this
    // widget's window. Qt's active window is then set to match.
    if (window == nullptr || QApplication::activeWindow() != nullptr || window->windowHandle() == nullptr
        || QGuiApplication::focusWindow() != window->windowHandle())
        return;
    QApplication::setActiveWindow(window);
}

void QtHelper::SetBackgroundcolor(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    // Set for every colour group, so the colour holds when the widget is active, inactive or
    // disabled; autoFill makes the widget paint it.
    palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(color));
    widget->setPalette(palette);
}

void QtHelper::SetBackgroundcolorIncludeChild(QObject* object, const QColor& color)
{
    if (!object)
        return;
    // Every descendant object is visited, and each one that is a widget gets the colour.
    if (object->isWidgetType())
        SetBackgroundcolor(static_cast<QWidget*>(object), color);
    const QObjectList children = object->children();
    for (QObject* child : children)
        SetBackgroundcolorIncludeChild(child, color);
}

void QtHelper::LayoutClearChild(QBoxLayout* layout)
{
    if (!layout)
        return;
    while (layout->count() > 0) {
        // takeAt(0) detaches the first item each time, until the layout is empty.
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
            delete widget;
        } else if (QLayout* inner = item->layout()) {
            // A nested layout is itself the item, so deleting it also frees the item, and continue
            // skips the second delete.
            delete inner;
            continue;
        }
        delete item;
    }
}

void QtHelper::HideWidgetWidth(QWidget* widget)
{
    if (!widget)
        return;
    // A minimum and maximum width of 0 collapse the widget without changing its visibility.
    widget->setMinimumWidth(0);
    widget->setMaximumWidth(0);
}

void QtHelper::WidgetReplaceStyle(QWidget& widget, const QString& from, const QString& to)
{
    QString sheet = widget.styleSheet();
    // Replaces every occurrence as plain, case-sensitive text; the sheet is set again even when
    // nothing matched.
    sheet.replace(from, to, Qt::CaseSensitive);
    widget.setStyleSheet(sheet);
}

QString QtHelper::GetScrollBarVerticalQss()
{
    AppResources::Init();
    return GetFileAllText(QStringLiteral(":/res/qss/scrollbar-vert.qss"));
}

QString QtHelper::GetScrollBarhorizontalQss()
{
    AppResources::Init();
    return GetFileAllText(QStringLiteral(":/res/qss/scrollbar-horizontal.qss"));
}

bool QtHelper::OpenFileBySysApp(const QString& path)
{
    // Has no parent: each branch below either deletes it or leaves its deletion to its finished
    // signal.
    QProcess* opener = new QProcess;
    // xdg-open writes to this process's own streams and reads from the null device, so it never
    // waits for input.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), QStringList() << path);
    // Fails when xdg-open is missing or cannot run, and the process object is freed at once.
    if (!opener->waitForStarted()) {
        qCWarning(lcCommon) << "xdg-open did not start:" << opener->errorString();
        delete opener;
        return false;
    }
    // Desktops hand the file to their own opener and xdg-open ends at once
    // with its verdict; without one, xdg-open runs the application itself
    // and ends with it.
    if (opener->waitForFinished(SysAppHandOverMs)) {
        // Success needs a normal exit with code 0; a crash or a non-zero code is logged and
        // returns false.
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        if (!opened)
            qCWarning(lcCommon) << "xdg-open failed with exit code" << opener->exitCode() << "for" << path;
        delete opener;
        return opened;
    }
    // Still running after SysAppHandOverMs counts as opened: true is returned, and the process
    // object deletes itself when xdg-open ends.
    QObject::connect(opener, static_cast<void (QProcess::*)(int, QProcess::ExitStatus)>(&QProcess::finished),
                     opener, &QObject::deleteLater);
    return true;
}

QtHelper::WaitCursor::WaitCursor()
    : shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    // The cursor is set only under a GUI application. shown records this, so the destructor
    // restores only what was set here.
    if (shown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

QtHelper::WaitCursor::~WaitCursor()
{
    if (shown)
        QGuiApplication::restoreOverrideCursor();
}
