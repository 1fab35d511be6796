#ifndef APPFILERECORD_H
#define APPFILERECORD_H

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

class QThreadPool;

// 0 an ordinary recent file, 1 a favourite; other stored values are kept as
// read and count as not favourite.
typedef int EN_FileRecordItemType;
enum : int { FileRecordRecent = 0, FileRecordFavorite = 1 };

// One remembered document. Shared between the store and the start page's
// rows; the store's mutex guards its fields once it is in the store.
class AppFileRecordItem
{
public:
    void SetLastOpenTime(const QDateTime& time) { lastOpenTime = time; }
    QDateTime GetLastOpenTime() const { return lastOpenTime; }
    void SetFileFullPath(const QString& path) { fileFullPath = path; }
    QString GetFileFullPath() const { return fileFullPath; }
    void SetItemType(EN_FileRecordItemType type) { itemType = type; }
    EN_FileRecordItemType GetItemType() const { return itemType; }

    // The file name with its extension.
    QString GetFileName() const;
    // The absolute folder of the file; the folder need not exist.
    QString GetFilePath() const;
    bool IsFavorite() const { return itemType == FileRecordFavorite; }
    // 1 becomes 0, anything else becomes 1.
    void ToggleFavorite();

private:
    QDateTime lastOpenTime;
    QString fileFullPath;
    EN_FileRecordItemType itemType = FileRecordRecent;
};

// The recent-file list "rivUrudedFileRecord.txt" in the per-user data folder:
// records newest first, at most 100 after an add, at most 50 kept at load.
// Saves run on a worker thread of the store's own. A store made directly
// waits for them in its destructor; inst()'s are waited for when the
// application object goes, so none runs on while the process ends.
class AppFileRecord
{
public:
    // A store over the given file (tests); inst() uses the per-user one.
    explicit AppFileRecord(const QString& filePath);
    ~AppFileRecord();

    static AppFileRecord* inst();
    static QString DefaultFilePath();
    QString FilePath() const { return filePath; }

    // Replaces the list with the file's records; a missing or broken file
    // leaves it empty.
    void LoadFromFile();
    // Appends the records of a file's bytes; false when they hold no JSON object.
    bool FillRecordFromJson(const QByteArray& bytes);
    QByteArray ToJson();
    // Queues a save and returns true at once.
    bool SaveToFile();
    // Writes the file now (atomically); true when it was written whole.
    bool SaveToFileInner();
    static void FileRecordSave();
    // Blocks until every queued save has finished.
    void WaitForPendingSave();

    // Records the path (made absolute) as opened now, newest first.
    void AddFileRecord(const QString& path);
    // Removes the record of the path (made absolute) and queues a save.
    void RemoveFileRecord(const QString& path);
    // The first record with exactly this full path; null when none.
    QSharedPointer<AppFileRecordItem> GetItem(const QString& fullPath);
    // Appends the record when something exists at its path.
    void AddItem(QSharedPointer<AppFileRecordItem> item);
    // Newest first; equal times keep their order, records without a time go last.
    void SortItem();
    void AdjustItemCount(int count);
    QList<QSharedPointer<AppFileRecordItem>> GetItems();
    // Toggles a record's favourite mark under the store's lock and queues a
    // save.
    void ToggleFavorite(const QSharedPointer<AppFileRecordItem>& item);
    // The folder of the newest record; empty when there is none.
    QString GetOfdFileDir();

private:
    QSharedPointer<AppFileRecordItem> findItem(const QString& fullPath) const;
    void appendIfExists(const QSharedPointer<AppFileRecordItem>& item);
    void sortLocked();
    void trimLocked(int count);

    QMutex mutex;
    QList<QSharedPointer<AppFileRecordItem>> items;
    QString filePath;
    QThreadPool* savePool;
};

#endif // APPFILERECORD_H
