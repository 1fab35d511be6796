#ifndef OFDXMLATTACHMENTS_H
#define OFDXMLATTACHMENTS_H

#include "ofd/model/ofdxml.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdXmlAttachments;
struct NamePair;
class XmlNode;

// One "Attachment" of a document: every attribute as written and the package
// path of the attached file. Attributes are looked up by exact name.
class OfdAttachmentInfo
{
public:
    OfdAttachmentInfo();
    ~OfdAttachmentInfo();

    // The list part that resolves FileLoc; set before parsing.
    void SetOfdXmlAttachments(OfdXmlAttachments* attachments) { owner = attachments; }
    // Keeps the element's attributes and resolves its "FileLoc"; true.
    bool PasrseXml(QSharedPointer<XmlNode>& node);

    // Value of the first attribute of that name; empty when there is none.
    QString GetAttrValue(const QString& name) const;
    // "ID" as a decimal number; 0 when absent or no number.
    int GetId() const;
    // Package path of the attached file; empty without "FileLoc".
    QString GetFileLoc() const { return fileLoc; }
    // The location names a folder ("dir/"), where no file can be.
    bool IsFolderLoc() const;
    // What the user knows the attachment by: the file name of its
    // location, else its "Name", else its location as written; on one line
    // (QtHelper::GetOneLineName), as a saved copy is named.
    QString GetShowName() const;
    // Format, creation date, the given size (the file's byte length) and
    // package path, one "\r\n"-ended line each, for a tooltip.
    QString GetShowMessage(int size) const;
    const QList<QSharedPointer<NamePair> >& GetAttrs() const { return attributes; }

private:
    OfdXmlAttachments* owner = nullptr;
    QList<QSharedPointer<NamePair> > attributes;
    QString fileLoc;
};

// The attachments of a document in list order.
class OfdAttachmentInfoGroup
{
public:
    bool IsEmpty() const { return attachments.isEmpty(); }
    // The list part the document names could not be read in full (it is
    // missing, or its XML is malformed): the group holds the attachments
    // read before the fault.
    void SetUnreadable(const QString& path) { unreadablePath = path; }
    bool IsUnreadable() const { return !unreadablePath.isEmpty(); }
    QString GetUnreadablePath() const { return unreadablePath; }
    // The first attachment with that ID; null when none.
    QSharedPointer<OfdAttachmentInfo> GetAttachmentInfo(int id) const;
    void Add(const QSharedPointer<OfdAttachmentInfo>& info) { attachments.append(info); }
    const QList<QSharedPointer<OfdAttachmentInfo> >& GetAttachments() const { return attachments; }

private:
    QList<QSharedPointer<OfdAttachmentInfo> > attachments;
    QString unreadablePath;
};

// The attachment list part named by Document.xml.
class OfdXmlAttachments : public OfdXml
{
public:
    OfdXmlAttachments();
    ~OfdXmlAttachments() override;

    // One record per "Attachment" child of the root. Malformed XML keeps
    // the attachments before the fault and marks the group unreadable; a
    // part without a root leaves it empty (and unreadable).
    bool PasrseXml(QByteArray bytes) override;
    // Never null.
    QSharedPointer<OfdAttachmentInfoGroup> GetAttachmentInfoGroup() const { return attachmentGroup; }

private:
    QSharedPointer<OfdAttachmentInfoGroup> attachmentGroup;
};

#endif // OFDXMLATTACHMENTS_H
