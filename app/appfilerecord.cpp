/*
 * Keeps the list of recent and favourite files as shared records behind one mutex, read from and
 * written to a JSON file. Loading clears the list and keeps at most 50 records of files that
 * exist. Adding moves a known path to the head or prepends a new existing one, then re-sorts
 * newest first and trims to 100. Saves run on a one-thread pool, each serialising the list under
 * the lock, and a post routine waits for them when the application object goes. findItem,
 * appendIfExists and the methods ending in Locked expect the caller to hold the mutex.
 */
#include "app/appfilerecord.h"
#include "common/logcategories.h"
#include "common/qthelper.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>
#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {
const char* const fileRecordName = "rivUrudedFileRecord.txt";
const char* const timeFormat = "yyyy-MM-dd hh:mm:ss";
const int loadLimit = 50;
const int addLimit = 100;

// Anything but a whole number no larger than 1e9 in magnitude gives a recent record. For example
// 1.5, a string "2" or a missing key give FileRecordRecent, while 2 is cast as it is.
EN_FileRecordItemType itemTypeFromJson(const QJsonValue& value)
{
    if (!value.isDouble())
        return FileRecordRecent;
    const double number = value.toDouble();
    if (std::floor(number) != number || std::fabs(number) > 1e9)
        return FileRecordRecent;
    return EN_FileRecordItemType(number);
}

// An invalid open time is written as an empty string, which QDateTime::fromString reads back as
// invalid again.
QByteArray toJsonBytes(const QList<QSharedPointer<AppFileRecordItem>>& items)
{
    QJsonArray array;
    for (const QSharedPointer<AppFileRecordItem>& item : items) {
        QJsonObject element;
        element.insert(QStringLiteral("FileFullPath"), item->GetFileFullPath());
        element.insert(QStringLiteral("ItemType"), item->GetItemType());
        const QDateTime time = item->GetLastOpenTime();
        element.insert(QStringLiteral("LastOpenTime"),
                       time.isValid() ? time.toString(QLatin1String(timeFormat)) : QString());
        array.append(element);
    }
    QJsonObject root;
    root.insert(QStringLiteral("ListFileRecordItem"), array);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
} // namespace

// ---------------------------------------------------------------- one record

QString AppFileRecordItem::GetFileName() const
{
    return QFileInfo(fileFullPath).fileName();
}

QString AppFileRecordItem::GetFilePath() const
{
    return QFileInfo(fileFullPath).absolutePath();
}

void AppFileRecordItem::ToggleFavorite()
{
    itemType = itemType == FileRecordFavorite ? FileRecordRecent : FileRecordFavorite;
}

// ---------------------------------------------------------------- the store

AppFileRecord::AppFileRecord(const QString& filePath)
    : filePath(filePath)
    , savePool(new QThreadPool)
{
    // One worker: saves run in the order they were asked for.
    savePool->setMaxThreadCount(1);
}

// Queued saves capture this, so they must finish before the pool and the records are freed.
AppFileRecord::~AppFileRecord()
{
    savePool->waitForDone();
    delete savePool;
}

namespace {
void waitForTheStore()
{
    AppFileRecord::inst()->WaitForPendingSave();
}
} // namespace

AppFileRecord* AppFileRecord::inst()
{
    // Never destroyed, but no save of it outlives the application object: a
    // save still running while the process tears down its statics writes
    // through freed library state.
    static AppFileRecord* store = [] {
        AppFileRecord* created = new AppFileRecord(DefaultFilePath());
        // The post routine runs while the application object is destroyed, so it drains the pool
        // before that point.
        qAddPostRoutine(waitForTheStore);
        return created;
    }();
    return store;
}

QString AppFileRecord::DefaultFilePath()
{
    return QtHelper::GetStanderPath() + QLatin1String(fileRecordName);
}

void AppFileRecord::LoadFromFile()
{
    // Another main window in the same process loads again: the file's
    // records replace the list instead of doubling it.
    {
        QMutexLocker lock(&mutex);
        items.clear();
    }
    const QByteArray bytes = QtHelper::FileReadAllByte(filePath);
    // An empty read leaves the list empty and reports nothing.
    if (bytes.isEmpty())
        return;
    if (!FillRecordFromJson(bytes))
        qCDebug(lcApp) << "recent-file list is not a JSON object:" << filePath;
}

bool AppFileRecord::FillRecordFromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    // An object without the key is a valid, empty list: true, with nothing added.
    if (!root.contains(QStringLiteral("ListFileRecordItem")))
        return true;

    // toArray and toObject give empty values for the wrong types, so a malformed entry becomes a
    // record with empty fields that still passes through appendIfExists.
    const QJsonArray array = root.value(QStringLiteral("ListFileRecordItem")).toArray();
    QMutexLocker lock(&mutex);
    for (const QJsonValue& value : array) {
        const QJsonObject element = value.toObject();
        QSharedPointer<AppFileRecordItem> item(new AppFileRecordItem);
        item->SetItemType(itemTypeFromJson(element.value(QStringLiteral("ItemType"))));
        item->SetLastOpenTime(QDateTime::fromString(
            element.value(QStringLiteral("LastOpenTime")).toString(), QLatin1String(timeFormat)));
        item->SetFileFullPath(element.value(QStringLiteral("FileFullPath")).toString());
        appendIfExists(item);
        // Only kept records count, so entries of vanished files take no place.
        if (items.size() >= loadLimit)
            break;
    }
    return true;
}

QByteArray AppFileRecord::ToJson()
{
    QMutexLocker lock(&mutex);
    return toJsonBytes(items);
}

// Queues the write and returns true at once; whether the write worked is only logged by
// SaveToFileInner.
bool AppFileRecord::SaveToFile()
{
    savePool->start([this] { SaveToFileInner(); });
    return true;
}

bool AppFileRecord::SaveToFileInner()
{
    QMutexLocker lock(&mutex);
    // Written beside the target and renamed over it, so a failed or cut-off
    // write leaves the previous list whole.
    const bool written = QtHelper::FileWriteAllByte(filePath, toJsonBytes(items));
    if (!written)
        qCDebug(lcApp) << "recent-file list not written:" << filePath;
    return written;
}

// Writes on the caller's thread instead of the pool. It holds the same mutex as a queued save, so
// the two writes never overlap.
void AppFileRecord::FileRecordSave()
{
    inst()->SaveToFileInner();
}

void AppFileRecord::WaitForPendingSave()
{
    savePool->waitForDone();
}

void AppFileRecord::AddFileRecord(const QString& path)
{
    // Example: with 100 records, a new existing file is prepended, sorted to the front by its
    // current time, and the last record, the oldest, is trimmed, leaving 100. A new path whose
    // file is missing changes nothing.
    const QString fullPath = QtHelper::GetFileFullPath(path);
    QMutexLocker lock(&mutex);
    QSharedPointer<AppFileRecordItem> item = findItem(fullPath);
    if (item) {
        // Re-timed even when the file has gone since: the user just opened it.
        item->SetLastOpenTime(QDateTime::currentDateTime());
        items.removeOne(item);
        items.prepend(item);
    } else {
        item.reset(new AppFileRecordItem);
        item->SetLastOpenTime(QDateTime::currentDateTime());
        item->SetFileFullPath(fullPath);
        if (!QtHelper::IsFileExist(fullPath))
            return;
        items.prepend(item);
    }
    // At the head before the stable sort: opened now, it wins every tie.
    sortLocked();
    trimLocked(addLimit);
}

void AppFileRecord::RemoveFileRecord(const QString& path)
{
    const QString fullPath = QtHelper::GetFileFullPath(path);
    {
        QMutexLocker lock(&mutex);
        QSharedPointer<AppFileRecordItem> item = findItem(fullPath);
        if (!item)
            return;
        items.removeOne(item);
    }
    // The user's choice, kept at once: nothing else may come to save it.
    SaveToFile();
}

// Exact string comparison with no normalisation, so the path must already be in the form
// GetFileFullPath gives.
QSharedPointer<AppFileRecordItem> AppFileRecord::GetItem(const QString& fullPath)
{
    QMutexLocker lock(&mutex);
    return findItem(fullPath);
}

// Appends without looking for duplicates, sorting or trimming; only a file that exists is kept.
void AppFileRecord::AddItem(QSharedPointer<AppFileRecordItem> item)
{
    if (!item)
        return;
    QMutexLocker lock(&mutex);
    appendIfExists(item);
}

void AppFileRecord::SortItem()
{
    QMutexLocker lock(&mutex);
    sortLocked();
}

void AppFileRecord::AdjustItemCount(int count)
{
    QMutexLocker lock(&mutex);
    trimLocked(count);
}

// A copy of the list whose records are shared with the store, so a change made through one shows
// in the store.
QList<QSharedPointer<AppFileRecordItem>> AppFileRecord::GetItems()
{
    QMutexLocker lock(&mutex);
    return items;
}

void AppFileRecord::ToggleFavorite(const QSharedPointer<AppFileRecordItem>& item)
{
    if (!item)
        return;
    {
        QMutexLocker lock(&mutex);
        // Toggled under the lock, so a save serialising at the same time sees either the old type
        // or the new one.
        item->ToggleFavorite();
    }
    SaveToFile();
}

QString AppFileRecord::GetOfdFileDir()
{
    QMutexLocker lock(&mutex);
    // The folder of the head record, which after a sort is the latest opened; empty when there are
    // no records.
    return items.isEmpty() ? QString() : items.first()->GetFilePath();
}

QSharedPointer<AppFileRecordItem> AppFileRecord::findItem(const QString& fullPath) const
{
    for (const QSharedPointer<AppFileRecordItem>& item : items) {
        if (item->GetFileFullPath() == fullPath)
            return item;
    }
    return {};
}

void AppFileRecord::appendIfExists(const QSharedPointer<AppFileRecordItem>& item)
{
    if (QtHelper::IsFileExist(item->GetFileFullPath()))
        items.append(item);
}

void AppFileRecord::sortLocked()
{
    // A strict ordering: later times first, null times after every real one;
    // the stable sort keeps the list's order among equals.
    std::stable_sort(items.begin(), items.end(),
                     [](const QSharedPointer<AppFileRecordItem>& a,
                        const QSharedPointer<AppFileRecordItem>& b) {
                         const QDateTime ta = a->GetLastOpenTime();
                         const QDateTime tb = b->GetLastOpenTime();
                         // Two invalid times are false both ways, so they count as equal and keep
                         // their order; a valid time always comes before an invalid one.
                         if (!ta.isValid())
                             return false;
                         if (!tb.isValid())
                             return true;
                         return ta > tb;
                     });
}

void AppFileRecord::trimLocked(int count)
{
    // A negative count trims nothing; 0 empties the list.
    while (items.size() > count && count >= 0)
        items.removeLast();
}
