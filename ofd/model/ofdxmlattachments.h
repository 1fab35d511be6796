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
    // The first attachment with that ID; null when none.
    QSharedPointer<OfdAttachmentInfo> GetAttachmentInfo(int id) const;
    void Add(const QSharedPointer<OfdAttachmentInfo>& info) { attachments.append(info); }
    const QList<QSharedPointer<OfdAttachmentInfo> >& GetAttachments() const { return attachments; }

private:
    QList<QSharedPointer<OfdAttachmentInfo> > attachments;
};

// The attachment list part named by Document.xml.
class OfdXmlAttachments : public OfdXml
{
public:
    OfdXmlAttachments();
    ~OfdXmlAttachments() override;

    // One record per "Attachment" child of the root; a part that does not
    // parse leaves the group empty.
    bool PasrseXml(QByteArray bytes) override;
    // Never null.
    QSharedPointer<OfdAttachmentInfoGroup> GetAttachmentInfoGroup() const { return attachmentGroup; }

private:
    QSharedPointer<OfdAttachmentInfoGroup> attachmentGroup;
};

#endif // OFDXMLATTACHMENTS_H
