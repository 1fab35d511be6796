#ifndef OFDXMLTEMPLATEMANAGE_H
#define OFDXMLTEMPLATEMANAGE_H

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdXmlPage;
class XmlNode;

// One "Template" reference of a page. index is the referenced template page's
// position among Document.xml's TemplatePage elements, -1 until the document
// handle fills it (OfdFileManageBase::GetTemplateInfos). ZOrder is kept as
// written; stacking comes from the template's own layer Types.
class OfdTemplateInfo
{
public:
    void ParseXml(QSharedPointer<XmlNode>& element);

    int index = -1;
    int templateId = 0;
    QString zOrder;
    QSharedPointer<XmlNode> node;
};

// a's index below b's (so unfilled references sort first).
bool sortTemplateIndex(const QSharedPointer<OfdTemplateInfo>& a,
                       const QSharedPointer<OfdTemplateInfo>& b);

// A page's template references, kept sorted by index; references of equal
// index keep their order. Templates that share a stacking slot are drawn in
// this order, the later on top.
class OfdTemplateInfoGroup
{
public:
    void Add(const QSharedPointer<OfdTemplateInfo>& info);
    void Add(const QList<QSharedPointer<OfdTemplateInfo> >& infos);
    // False (and nothing added) when a reference to the same template ID is
    // already listed.
    bool AddIfNotExist(const QSharedPointer<OfdTemplateInfo>& info);
    // True when at least one was added.
    bool AddIfNotExist(const QList<QSharedPointer<OfdTemplateInfo> >& infos);
    QList<QSharedPointer<OfdTemplateInfo> > GetListTemplateInfo() const { return templateList; }
    int GetCount() const { return templateList.size(); }
    // Sorts again after the references' indexes were changed in place.
    void Sort();

private:
    QList<QSharedPointer<OfdTemplateInfo> > templateList;
};

// The document's template pages by template ID, each made from its content
// part on first request and kept, a failed one (unknown ID, missing, empty or
// oversized part) as null so it is not tried again. The part is inflated by
// the page's first parse, not here: one found faulty only then (damaged,
// too many attributes) gives a page without content. Template pages are
// fully parsed by the first scene that draws them. Template IDs whose
// TemplatePage elements name one content part share one template page.
class OfdXmlTemplateManage
{
public:
    void SetOfdFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    QSharedPointer<OfdXmlPage> GetTemplatePage(int templateId);
    QSharedPointer<OfdXmlPage> CreateTemplatePage(int templateId);

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QHash<int, QSharedPointer<OfdXmlPage> > templatePages;
    // By the package entry of their content part.
    QHash<QString, QSharedPointer<OfdXmlPage> > partPages;
};

#endif // OFDXMLTEMPLATEMANAGE_H
