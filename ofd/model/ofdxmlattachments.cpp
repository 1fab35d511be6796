/*
 * Parses the attachment list part into OfdAttachmentInfo records. The records are collected in one
 * OfdAttachmentInfoGroup that the constructor creates, so the group is never null. Each record
 * keeps the element's attributes. It resolves "FileLoc" through the document's file reader when
 * one exists, and otherwise relative to the list part's own path. The display helpers build a name
 * and tooltip text from these values. A read fault is recorded on the group instead of discarding
 * what was read.
 */
#include "ofd/model/ofdxmlattachments.h"

#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"

#include <QFileInfo>

// ---- OfdAttachmentInfo

OfdAttachmentInfo::OfdAttachmentInfo() = default;
OfdAttachmentInfo::~OfdAttachmentInfo() = default;

bool OfdAttachmentInfo::PasrseXml(QSharedPointer<XmlNode>& node)
{
    const QSharedPointer<XmlNode> loc = node->GetChildByName(OfdXmlName::FileLoc);
    // Without an owner, fileLoc stays empty, so SetOfdXmlAttachments must be called first.
    if (!loc.isNull() && owner != nullptr) {
        // The file as the package stores it, blanks at the end of its name
        // included.
        const QSharedPointer<OfdFileManageBase> document = owner->GetFileManage();
        // Without a document or a reader, the path falls back to GetOfdFullPath.
        const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : QSharedPointer<OfdFileReader>();
        fileLoc = reader ? reader->ReferencedPath(owner->GetCurrentFilePath(), loc->GetText())
                         : owner->GetOfdFullPath(loc->GetText());
    }
    // Attributes are appended, so a second parse adds to the first, and lookups find the earlier
    // value.
    attributes.append(node->GetAttrs());
    return true;
}

bool OfdAttachmentInfo::IsFolderLoc() const
{
    // A location ending in "/" or "\" names a folder.
    return fileLoc.endsWith(QLatin1Char('/')) || fileLoc.endsWith(QLatin1Char('\\'));
}

QString OfdAttachmentInfo::GetShowName() const
{
    // The location's last segment, separated by "/" or by "\" as producers
    // on Windows write it.
    QString name = IsFolderLoc() ? QString() : QFileInfo(OfdPathHelper::WithSlashes(fileLoc)).fileName();
    if (name.isEmpty())
        name = GetAttrValue(OfdXmlName::Name);
    if (name.isEmpty())
        name = fileLoc;
    return QtHelper::GetOneLineName(name);
}

QString OfdAttachmentInfo::GetAttrValue(const QString& name) const
{
    const QSharedPointer<NamePair> pair = FindNamePair(attributes, name);
    // A missing attribute gives an empty string, not a null one.
    return pair.isNull() ? QString(QLatin1String("")) : pair->value;
}

int OfdAttachmentInfo::GetId() const
{
    // Text that is not all decimal digits, such as "12a", and an absent ID both give 0.
    return GetAttrValue(OfdXmlName::ID).toInt(nullptr, 10);
}

QString OfdAttachmentInfo::GetShowMessage(int size) const
{
    const QString crlf = QStringLiteral("\r\n");
    // Each line is a label followed by a value. A missing attribute leaves just the label.
    QString text = QtHelper::fromString("格式: ", -1) + GetAttrValue(OfdXmlName::Format) + crlf;
    text += QtHelper::fromString("创建日期: ", -1) + GetAttrValue(OfdXmlName::CreationDate)
        + crlf;
    // The size comes from the caller and is formatted with NumToString.
    text += QtHelper::fromString("文件大小: %1\r\n", -1).arg(QtHelper::NumToString(size));
    text += QtHelper::fromString("文件路径: %1\r\n", -1).arg(fileLoc);
    return text;
}

// ---- OfdAttachmentInfoGroup

QSharedPointer<OfdAttachmentInfo> OfdAttachmentInfoGroup::GetAttachmentInfo(int id) const
{
    // This is a linear scan; when IDs repeat, the first match wins. An ID of 0 matches the first
    // attachment whose ID is missing or not a number.
    for (const QSharedPointer<OfdAttachmentInfo>& info : attachments) {
        if (info->GetId() == id)
            return info;
    }
    return QSharedPointer<OfdAttachmentInfo>();
}

// ---- OfdXmlAttachments

OfdXmlAttachments::OfdXmlAttachments()
    : attachmentGroup(QSharedPointer<OfdAttachmentInfoGroup>::create())
{
}

OfdXmlAttachments::~OfdXmlAttachments() = default;

bool OfdXmlAttachments::PasrseXml(QByteArray bytes)
{
    XmlNodeParse parse;
    OfdXmlStreamReader reader(bytes);
    // The parse keeps a partial tree, so a malformed part still yields the nodes read before the
    // fault.
    parse.ParseXml(reader, false, nullptr);
    nodeHeader = parse.DetachHeaderNode();
    // A reader error or a missing root marks the group unreadable. Only a missing root stops the
    // parse, so a partial tree is still walked.
    if (reader.hasError() || !nodeHeader) {
        qCWarning(lcModel) << "attachment list cannot be read in full:" << GetCurrentFilePath() << reader.errorString();
        attachmentGroup->SetUnreadable(GetCurrentFilePath());
    }
    if (!nodeHeader)
        return false;
    for (QSharedPointer<XmlNode> child : nodeHeader->GetChildren()) {
        // The name must match exactly; other children are skipped.
        if (child->GetName() != QLatin1String("Attachment"))
            continue;
        QSharedPointer<OfdAttachmentInfo> info = QSharedPointer<OfdAttachmentInfo>::create();
        // The owner is set before parsing because PasrseXml resolves "FileLoc" through it.
        info->SetOfdXmlAttachments(this);
        info->PasrseXml(child);
        attachmentGroup->Add(info);
    }
    return true;
}
