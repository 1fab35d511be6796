#include "ofd/model/ofddesktopopen.h"
#include "common/logcategories.h"

#include "common/qthelper.h"
#include "common/workprogress.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlpermissions.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

namespace {

OfdDesktopOpen::OpenFileHook& openFileHook()
{
    static OfdDesktopOpen::OpenFileHook hook;
    return hook;
}

bool openFile(const QString& path)
{
    const OfdDesktopOpen::OpenFileHook& hook = openFileHook();
    return hook ? hook(path) : QtHelper::OpenFileBySysApp(path);
}

// Types desktops run, or hand to a program that runs them, rather than
// show; their subtypes too (scripts and AppImages are executables).
bool isProgramType(const QMimeType& type)
{
    static const char* const programs[] = {"application/x-executable",        "application/x-sharedlib",
                                           "application/x-desktop",           "application/x-ms-dos-executable",
                                           "application/x-msi",               "application/x-java-archive",
                                           "application/x-java-jnlp-file"};
    for (const char* name : programs) {
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

bool OfdDesktopOpen::IsProgramName(const QString& name)
{
    // Programs, installers, launchers and the scripts desktops run.
    static const QStringList launchers = {
        QStringLiteral("desktop"), QStringLiteral("sh"),   QStringLiteral("bash"),
        QStringLiteral("zsh"),     QStringLiteral("csh"),  QStringLiteral("ksh"),
        QStringLiteral("run"),     QStringLiteral("bin"),  QStringLiteral("appimage"),
        QStringLiteral("exe"),     QStringLiteral("com"),  QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"),  QStringLiteral("jar"),
        QStringLiteral("py"),      QStringLiteral("pl"),   QStringLiteral("rb"),
        QStringLiteral("ps1"),     QStringLiteral("vbs"),  QStringLiteral("wsf"),
        QStringLiteral("scr"),     QStringLiteral("command")};
    if (name.isEmpty())
        return false;
    return launchers.contains(QFileInfo(name).suffix().toLower());
}

bool OfdDesktopOpen::IsProgramData(const QByteArray& bytes)
{
    return bytes.startsWith("#!") || bytes.startsWith("\x7f" "ELF");
}

bool OfdDesktopOpen::IsProgramContent(const QString& name, const QByteArray& bytes)
{
    if (IsProgramData(bytes))
        return true;
    const QMimeDatabase types;
    return isProgramType(types.mimeTypeForFileNameAndData(name, bytes))
           || isProgramType(types.mimeTypeForData(bytes));
}

bool OfdDesktopOpen::IsLocalProgram(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (IsProgramName(path))
        return true;
    const QFileInfo info(path);
    // Only regular files are read: a device or pipe could block.
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        return true;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && IsProgramData(file.read(4)))
        return true;
    // What the desktop's opener takes the file for, by its name and
    // content, and by its content alone: a launcher or a program under a
    // harmless name is still one.
    const QMimeDatabase types;
    return isProgramType(types.mimeTypeForFile(info))
           || isProgramType(types.mimeTypeForFile(info, QMimeDatabase::MatchContent));
}

QString OfdDesktopOpen::AttachOpenQuestion(const QString& name)
{
    return QtHelper::fromString("是否打开附件“%1”？", -1).arg(name);
}

int OfdDesktopOpen::OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document, int attachId,
                                   const ConfirmHook& confirm, QString* path)
{
    if (document.isNull())
        return AttachOpen_NotFound;
    return OpenAttachment(document, document->GetAttachmentInfo(attachId), confirm, path);
}

int OfdDesktopOpen::CheckAttachmentFile(const QSharedPointer<OfdFileManageBase>& document,
                                        const QSharedPointer<OfdAttachmentInfo>& info, QByteArray* head)
{
    if (document.isNull() || info.isNull())
        return AttachOpen_NotFound;
    if (!OfdXmlPermissions::AllowsExport(document)) {
        qCDebug(lcModel) << "attachment refused, the document does not let its content out";
        return AttachOpen_Forbidden;
    }
    // A folder entry would be handed out as an empty file named after
    // nothing.
    if (info->IsFolderLoc()) {
        qCDebug(lcModel) << "attachment refused, its location names a folder:" << info->GetFileLoc();
        return AttachOpen_NotAFile;
    }
    // Nothing to hand over: an empty copy would open as if the attachment
    // were empty. The file is read only for a caller that takes it: a check
    // before a dialog reads nothing.
    if (!document->HasFile(info->GetFileLoc())) {
        qCDebug(lcModel) << "attachment refused, its file is missing from the package:" << info->GetFileLoc();
        return AttachOpen_Missing;
    }
    // Read a piece at a time whatever its size: only what cannot be read
    // so at all is refused here.
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    QString why;
    if (reader.isNull() || !reader->CanReadInPieces(info->GetFileLoc(), &why)) {
        qCWarning(lcModel) << "attachment refused, its file cannot be read:" << info->GetFileLoc() << why;
        return AttachOpen_Unreadable;
    }
    if (head != nullptr) {
        head->clear();
        reader->ReadInPieces(info->GetFileLoc(), [head](const char* data, qint64 size) {
            head->append(data, int(qMin<qint64>(size, HeadSize - head->size())));
            return head->size() < HeadSize;
        });
    }
    return AttachOpen_Opened;
}

int OfdDesktopOpen::WriteAttachmentFile(const QSharedPointer<OfdFileManageBase>& document,
                                        const QSharedPointer<OfdAttachmentInfo>& info, const QString& path,
                                        QString* reason, WorkProgress* progress)
{
    if (reason != nullptr)
        reason->clear();
    const int checked = CheckAttachmentFile(document, info);
    if (checked != AttachOpen_Opened)
        return checked;
    // Held for the whole write: a progress step runs the event loop.
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    const QString loc = info->GetFileLoc();
    const qint64 size = qMax<qint64>(0, reader->GetEntrySize(reader->EntryName(loc)));
    // Told in MiB: the counts are ints.
    const int count = int(size >> 20) + 1;
    qint64 done = 0;
    bool damaged = false;
    const bool written = QtHelper::FileWriteInPieces(
        path, size,
        [&](const QtHelper::PutPiece& put, QString*) {
            QString why;
            const bool whole = reader->ReadInPieces(
                loc,
                [&](const char* data, qint64 piece) {
                    done += piece;
                    return put(data, piece) && (progress == nullptr || progress->Step(int(done >> 20), count));
                },
                &why);
            if (!whole && !why.isEmpty()) {
                qCWarning(lcModel) << "attachment not written, its file cannot be read whole:" << loc << why;
                damaged = true;
            }
            return whole;
        },
        reason);
    if (progress != nullptr)
        progress->Finish();
    if (written)
        return AttachOpen_Opened;
    qCDebug(lcModel) << "attachment not written to" << path << (reason ? *reason : QString());
    return damaged ? AttachOpen_Unreadable : AttachOpen_WriteFailed;
}

int OfdDesktopOpen::OpenAttachment(const QSharedPointer<OfdFileManageBase>& document,
                                   const QSharedPointer<OfdAttachmentInfo>& info, const ConfirmHook& confirm,
                                   QString* path, WorkProgress* progress)
{
    QByteArray bytes;
    const int checked = CheckAttachmentFile(document, info, &bytes);
    if (checked != AttachOpen_Opened)
        return checked;
    const QString name = QtHelper::GetFileName(info->GetFileLoc());
    // Refused before anyone is asked, by what the file is as much as by
    // its name.
    if (IsProgramName(name) || IsProgramContent(name, bytes)) {
        qCDebug(lcModel) << "attachment not opened, it would run:" << name;
        return AttachOpen_Refused;
    }
    if (!confirm || !confirm(AttachOpenQuestion(name)))
        return AttachOpen_Declined;
    const QString written = QtHelper::TempFilePath(name);
    if (written.isEmpty())
        return AttachOpen_WriteFailed;
    const int copied = WriteAttachmentFile(document, info, written, nullptr, progress);
    if (copied != AttachOpen_Opened)
        return copied;
    if (path != nullptr)
        *path = written;
    // The copy's own name and mode decide what the desktop does with it.
    if (IsLocalProgram(written)) {
        qCDebug(lcModel) << "attachment not opened, it would run:" << written;
        QFile::remove(written);
        return AttachOpen_Refused;
    }
    if (!openFile(written)) {
        qCDebug(lcModel) << "attachment not opened, the desktop could not open:" << written;
        return AttachOpen_OpenFailed;
    }
    return AttachOpen_Opened;
}

void OfdDesktopOpen::SetOpenFileHook(const OpenFileHook& hook)
{
    openFileHook() = hook;
}
