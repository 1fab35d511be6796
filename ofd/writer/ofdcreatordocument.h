#ifndef OFDCREATORDOCUMENT_H
#define OFDCREATORDOCUMENT_H

#include "ofd/writer/ofdcreatorfile.h"

class OfdPageInfoOfMerge;
class OfdTemplateInfoOfMerge;

// Writer of "Doc_0/Document.xml": common data (resource parts, template
// pages, MaxUnitID), the page list and the document-level elements; it also
// places and emits the template pages and the pages of a merge.
class OfdCreatorDocument : public OfdCreatorFile
{
public:
    OfdCreatorDocument();
    ~OfdCreatorDocument() override;

    // Root "Document" with the namespace.
    void Init();
    EN_OfdFileDataType GetOfdFileType() override { return OfdFileDataType_Document; }

    // The root's first CommonData / Pages, appended when missing.
    QSharedPointer<XmlNode> GetCommonDataNode();
    QSharedPointer<XmlNode> GetPagesNode();
    // The first CommonData child of that name gets the text, or is appended.
    void SetCommonData(const QString& name, const QString& text);
    void SetPublicRes(const QString& text);
    void SetDocumentRes(const QString& text);
    void SetMaxUnitID(const QString& text);
    // The PublicRes / DocumentRes text as a package path; empty when missing.
    QString GetPublicResFullPath();
    QString GetDocumentResFullPath();

    static QString GetPageBaseLoc(int n); // "Pages/Page_<n>/Content.xml"
    QSharedPointer<XmlNode> AddPage(const QString& id, const QString& baseLoc);
    // Lists the page under the current page counter, then raises it.
    QSharedPointer<XmlNode> AddPage(const QString& id, int& index);
    // New-pages mode: draws the page ID, raises the counter, lists the page
    // under the raised counter (Page_1, Page_2, ...) and gives its path.
    void CreateNewPage(QString& id, int& index, QString& fullPath);
    // Merge mode: keeps the record, drawing its new ID when it has none.
    int AddPage(const QSharedPointer<OfdPageInfoOfMerge>& page);
    void AddTemplate(const QSharedPointer<OfdTemplateInfoOfMerge>& templateInfo);
    // TemplatePage with ID and BaseLoc "Tpls/Content_<id>.xml".
    QSharedPointer<XmlNode> AddTemplate(const QString& id);
    // Package paths from the listed elements; empty when there is none.
    QString GetTemplateFullPath(const QString& id);
    QString GetPageFullPath(const QString& id);
    // The Annotations text, appended first as "/Doc_0/Annotations.xml".
    QString GetOrCreatAnnotationsPath();
    // A document-level element (Outlines, Permissions, ...) written after
    // the page list, in the format's order.
    void AddDocumentNode(const QSharedPointer<XmlNode>& node);
    // The document's PageArea carried from a source; it gets a PhysicalBox
    // when it has none.
    void SetPageArea(const QSharedPointer<XmlNode>& area);
    // A page's PhysicalBox text: the first one noted is the PhysicalBox of
    // a PageArea that nothing else gives.
    void NotePageBox(const QString& box);

    // Template pages, then (merge) the pages in target order (each part
    // once, however many pages share it), then
    // Document.xml itself with MaxUnitID drawn last, a PageArea (the
    // carried one, or the first page's box, or A4) and every element in the
    // format's order.
    QList<QSharedPointer<OfdFileInfo> > GetFileInfo() override;

private:
    int pageCounter = 0;
    QList<QSharedPointer<OfdPageInfoOfMerge> > mergePages;
    QList<QSharedPointer<OfdTemplateInfoOfMerge> > templates;
    QList<QSharedPointer<XmlNode> > documentNodes;
    QSharedPointer<XmlNode> pageArea;
    QString firstPageBox;
};

#endif // OFDCREATORDOCUMENT_H
