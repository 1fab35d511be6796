#ifndef FORMOFDATTACHMENT_H
#define FORMOFDATTACHMENT_H

#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>
#include <QWidget>

namespace Ui {
class FormOfdAttachment;
}

class FormHeader;
class OfdAttachmentInfo;
class OfdAttachmentInfoGroup;
class OfdFileManageBase;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPoint;

// The left-bar panel "附件": the document's attachments by file name. A
// click shows an attachment's description and, for XML and plain text, its
// content; a double click (or the context menu) opens it with the desktop
// once the user agreed, and the context menu saves a copy into a folder the
// user chooses. Neither is done for a document that does not let its
// content out. The panel holds the document weakly: the tab keeps it alive.
class FormOfdAttachment : public QWidget
{
    Q_OBJECT
public:
    explicit FormOfdAttachment(QWidget* parent = nullptr);
    ~FormOfdAttachment() override;

    void SetFileManage(QSharedPointer<OfdFileManageBase> document) { fileManage = document; }
    // Appends one row per attachment of the group.
    void Parse(QSharedPointer<OfdAttachmentInfoGroup>& group);
    // The description, a line of hyphens, then the content of ".xml" (indented)
    // and ".txt" (UTF-8 up to the first zero byte) files.
    QString GetShowText(QSharedPointer<OfdAttachmentInfo>& info);

    // The attachment at that place in the group (a row's data); null outside the list.
    QSharedPointer<OfdAttachmentInfo> GetAttachment(int index) const;
    // Through OpenAttachFile below. OfdDesktopOpen::EN_AttachOpenResult.
    int OpenAttachment(int index);
    // Opens the document's attachment of that ID with the desktop, as every
    // road of the view does: through OfdDesktopOpen (never a program), only
    // after the user agreed, and the user is told when the copy could not
    // be written or the desktop could not open it. The copy is written
    // whole, however large; over owner's window a progress dialog shows
    // while that takes long, and may stop it.
    // OfdDesktopOpen::EN_AttachOpenResult.
    static int OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document, int attachId,
                              QWidget* owner = nullptr);
    // The same for an attachment as the document lists it.
    static int OpenAttachFile(const QSharedPointer<OfdFileManageBase>& document,
                              const QSharedPointer<OfdAttachmentInfo>& info, QWidget* owner = nullptr);
    // The name a saved copy gets: the last segment of the attachment's path.
    QString GetSaveFileName(int index) const;
    // Writes the attachment into the folder under GetSaveFileName, whole
    // whatever its size (OfdDesktopOpen::WriteAttachmentFile, with a
    // progress dialog while it takes long) or not at all; asks before
    // replacing a file, which only a complete copy then replaces; tells the
    // user when the document does not let its content out, the package
    // lacks the attachment's file or cannot give it whole, its location
    // names a folder or the write failed. True when written.
    bool SaveAttachment(int index, const QString& folder);
    // What the panel says of a list it could not read in full; empty when
    // it read the list.
    QString GetListNotice() const;

    QListWidget* GetListWidget() const;
    QPlainTextEdit* GetTextEdit() const;

public slots:
    void ListOfdFileItemSelect(QListWidgetItem* item);

signals:
    void SignalClickClose(FormOfdAttachment* sender);

private slots:
    void ShowItemMenu(const QPoint& pos);

private:
    // Tells the user why the attachment at that place cannot be saved
    // (the document does not let its content out, the package lacks its
    // file or cannot give it, it names a folder); false when it can.
    bool RefusesSave(int index) const;

    Ui::FormOfdAttachment* ui;
    QSharedPointer<OfdAttachmentInfoGroup> attachmentGroup;
    QWeakPointer<OfdFileManageBase> fileManage;
    QString lastSaveFolder;
};

#endif // FORMOFDATTACHMENT_H
