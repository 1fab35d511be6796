#ifndef OFDXMLDOCUMENT_H
#define OFDXMLDOCUMENT_H

#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdxml.h"

#include <QList>
#include <QRectF>
#include <QHash>
#include <QString>

class OfdOutline;
class OfdPageInfo;
class OfdXmlPermissions;

// One document's root part, "Document.xml": its pages, template pages,
// resource parts, default page boxes, the paths of its custom-tag,
// attachment and annotation lists, and (on first request) its outline and
// permissions. Every path it holds is answered as a package path resolved
// against Document.xml's own location.
class OfdXmlDocument : public OfdXml
{
public:
    OfdXmlDocument();
    ~OfdXmlDocument() override;

    QSharedPointer<XmlNode> GetNodeCommonData() const;
    QSharedPointer<XmlNode> GetNodePermissions() const;
    // Made and parsed on the first call, kept; never null.
    QSharedPointer<OfdXmlPermissions> GetPermissions();
    // Null while the document has no "Outlines"; looks again on every call then.
    QSharedPointer<OfdOutline> GetOutline();
    void ParseOutline();

    // Paths of the CommonData children of that name, in document order.
    QList<QString> GetResPath(const QString& name) const;
    QList<QString> GetPublicResPath() const;
    QList<QString> GetDocumentResPath() const;

    // Pages: the "Page" children of "Pages", in reading order.
    int CalPageCount();
    int GetPageCount();
    // First page whose ID reads as pageId; -1 when none.
    int GetPageIndex(int pageId);
    // A new record per call; null outside 0 .. count - 1.
    QSharedPointer<OfdPageInfo> GetPageInfo(int index);

    // Template pages: both lookups read the TemplatePage ID as a number, so
    // "03" and "3" name the same template.
    int GetTemplateIndex(int templateId) const;
    // The same for every template ID at once (its first TemplatePage).
    QHash<int, int> GetTemplateIndexes() const;
    QString GetTemplatePagePath(int templateId) const;

    // Text of the root itself or a direct child of that name, as a package
    // path; empty when absent.
    QString GetPathOfDocumentChild(const QString& name) const;
    QString GetCustomTagsPath() const;
    QString GetAttachmentsPath() const;
    QString GetAnnotationsPath() const;

    // CommonData/PageArea box of that type in millimetres; all zero when absent.
    QRectF GetDefaultPageArea(EN_OFD_AreaType area) const;

private:
    QSharedPointer<XmlNode> GetRootOrChild(const QString& name) const;

    QList<QSharedPointer<XmlNode> > pageNodes;
    QSharedPointer<OfdOutline> outline;
    QSharedPointer<OfdXmlPermissions> permissions;
};

#endif // OFDXMLDOCUMENT_H
