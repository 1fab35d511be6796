#ifndef OFDDESKTOPOPEN_H
#define OFDDESKTOPOPEN_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <functional>

class OfdAttachmentInfo;
class OfdFileManageBase;
class WorkProgress;

// What a document may hand to the desktop. Files and links come from the
// document, so nothing the desktop would run (a program, a script, a
// launcher) is ever handed over, and an attachment opens only after the user
// agreed.
class OfdDesktopOpen
{
public:
    enum EN_AttachOpenResult {
        AttachOpen_Opened = 0,
        // No document, or no attachment with that ID.
        AttachOpen_NotFound = 1,
        // A program, script or launcher: never opened, nobody asked.
        AttachOpen_Refused = 2,
        // The user said no (or nobody could be asked).
        AttachOpen_Declined = 3,
        // The temporary copy could not be written.
        AttachOpen_WriteFailed = 4,
        // The desktop could not open the copy (no opener, or it failed).
        AttachOpen_OpenFailed = 5,
        // The document does not let its content out: nobody asked.
        AttachOpen_Forbidden = 6,
        // The package lacks the attachment's file: nobody asked, nothing
        // written.
        AttachOpen_Missing = 7,
        // The attachment's location names a folder ("dir/"): there is no
        // file to hand out.
        AttachOpen_NotAFile = 8,
        // The package holds the attachment's file in a way it cannot be
        // read whole (encrypted, compressed in an unknown way, damaged):
        // nothing handed out.
        AttachOpen_Unreadable = 9
    };

    // Asked before an attachment is opened, with the question to show; true
    // opens it.
    using ConfirmHook = std::function<bool(const QString& question)>;
    // Who hands a file to the desktop; tests watch with it. True when the
    // desktop opened the file.
    using OpenFileHook = std::function<bool(const QString& path)>;

    // A file name the desktop would run rather than show, by its extension.
    static bool IsProgramName(const QString& name);
    // Content that is a program or a script (ELF, "#!" line), whatever the name.
    static bool IsProgramData(const QByteArray& bytes);
    // Bytes the desktop would run under that name: a program or script by
    // its first bytes, or what the desktop's opener takes them for by name
    // and content, and by content alone (a launcher named as text).
    static bool IsProgramContent(const QString& name, const QByteArray& bytes);
    // A local file the desktop would run: by name, executable bit, content,
    // or the type the desktop takes it for by its name and by its content.
    static bool IsLocalProgram(const QString& path);

    // Whether the attachment's file may leave the document, as opening and
    // saving it both ask first: AttachOpen_NotFound, _Forbidden, _NotAFile,
    // _Missing or _Unreadable, or AttachOpen_Opened when it may (head, when
    // given, then receives the file's first HeadSize bytes, what tells what
    // it is; the file itself may be of any size).
    static int CheckAttachmentFile(const QSharedPointer<OfdFileManageBase>& document,
                                   const QSharedPointer<OfdAttachmentInfo>& info, QByteArray* head = nullptr);
    static constexpr int HeadSize = 64 * 1024;
    // Writes the attachment's file to path whole, whatever its size: read
    // from the package a piece at a time (never held whole), written beside
    // path and moved over it only once complete and checked, so that path
    // is left as it was by a write that is refused or fails. Refused before
    // anything is written as CheckAttachmentFile refuses, or when the disk
    // has too little room. progress, when given, is told as the pieces go
    // and may stop the write. AttachOpen_Opened when written;
    // _WriteFailed, reason (when given) saying why for the user, when path
    // could not be written (or the write was stopped: reason then empty);
    // _Unreadable when the package's data of the file proved damaged.
    static int WriteAttachmentFile(const QSharedPointer<OfdFileManageBase>& document,
                                   const QSharedPointer<OfdAttachmentInfo>& info, const QString& path,
                                   QString* reason = nullptr, WorkProgress* progress = nullptr);
    // The question asked before the attachment of that file name opens.
    static QString AttachOpenQuestion(const QString& name);
    // Opens the document's attachment of that ID with the desktop's default
    // application: refuses it for a document that does not let its content
    // out (the copy would be the attachment's bytes for another program to
    // keep) and refuses programs, asks confirm (null: declined), writes a
    // whole copy into the process's private temporary folder under the
    // attachment file's base name (WriteAttachmentFile, progress told) and
    // hands that copy over (AttachOpen_OpenFailed when the desktop could
    // not open it). EN_AttachOpenResult; path, when given, receives the
    // copy's path once it is written.
    static int OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document, int attachId,
                              const ConfirmHook& confirm, QString* path = nullptr);
    // The same for an attachment of the document given as it was read (its
    // ID may name another, or none).
    static int OpenAttachment(const QSharedPointer<OfdFileManageBase>& document,
                              const QSharedPointer<OfdAttachmentInfo>& info, const ConfirmHook& confirm,
                              QString* path = nullptr, WorkProgress* progress = nullptr);

    // Null restores the desktop (xdg-open).
    static void SetOpenFileHook(const OpenFileHook& hook);
};

#endif // OFDDESKTOPOPEN_H
