#ifndef PAGELAYERINFO_H
#define PAGELAYERINFO_H

#include <QList>
#include <QSharedPointer>

class OfdFileManageBase;
class OfdPageIndex;
class OfdStampAnnotDetail;
class OfdTemplateInfoGroup;
class OfdXmlAnnotationManage;

// What one displayed page offers the layers panel: its own content ("text":
// every object of the page's layers), its templates, the stamps of the
// signatures on it and its annotation files. Filled by the panel.
class PageLayerInfo
{
public:
    PageLayerInfo();
    ~PageLayerInfo();

    void SetPageID(int id) { pageId = id; }
    int GetPageID() const { return pageId; }
    void SetFileMange(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileMange() const { return fileManage; }
    void SetTemplateInfo(const QSharedPointer<OfdTemplateInfoGroup>& info) { templateInfo = info; }
    QSharedPointer<OfdTemplateInfoGroup> GetTemplateInfo() const { return templateInfo; }
    void SetPageAnnot(const QSharedPointer<OfdXmlAnnotationManage>& annot) { pageAnnot = annot; }
    QSharedPointer<OfdXmlAnnotationManage> GetPageAnnot() const { return pageAnnot; }
    bool HavePageAnnot() const { return !pageAnnot.isNull(); }
    bool IsTextChecked() const { return textChecked; }
    void SetTextChecked(bool checked) { textChecked = checked; }

    void AddStamAnnot(const QList<QSharedPointer<OfdStampAnnotDetail> >& stamps) { stampAnnots.append(stamps); }
    QList<QSharedPointer<OfdStampAnnotDetail> > GetAllStampAnnot() const { return stampAnnots; }
    // One stamp per signature (the first of each SignedValue path), by
    // signature index.
    QList<QSharedPointer<OfdStampAnnotDetail> > GetAllSeal() const;

    // The page's entry in the tab's page set; assigned by the panel.
    QSharedPointer<OfdPageIndex> pageIndex;

private:
    bool textChecked = true;
    int pageId = -1;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdTemplateInfoGroup> templateInfo;
    QList<QSharedPointer<OfdStampAnnotDetail> > stampAnnots;
    QSharedPointer<OfdXmlAnnotationManage> pageAnnot;
};

// The pages of the layers panel and what they offer together.
class PageLayerInfoManage
{
public:
    void AddPageLayerInfo(const QSharedPointer<PageLayerInfo>& info) { pageLayerInfos.append(info); }
    QList<QSharedPointer<PageLayerInfo> >& GetPageLayerInfoGroup() { return pageLayerInfos; }
    // Orders the pages as the tab shows them (by their entries' positions).
    void AdjustPage();

    bool HavePageAnnot() const;
    // Every page's template references, each TemplateID once.
    QSharedPointer<OfdTemplateInfoGroup> GetOfdFileTemplateInfoGroup() const;
    int GetTemplateCount() const;
    // All pages' stamps, page after page.
    QList<QSharedPointer<OfdStampAnnotDetail> > GetAllStampAnnot() const;
    // One stamp per signature over all pages, by signature index.
    QList<QSharedPointer<OfdStampAnnotDetail> > GetAllSeal() const;

private:
    QList<QSharedPointer<PageLayerInfo> > pageLayerInfos;
};

// a's position in the tab's page set below b's.
bool sortPageIndex(const QSharedPointer<PageLayerInfo>& a, const QSharedPointer<PageLayerInfo>& b);

// a's signature index below b's.
bool sortBySignatureIndex(const QSharedPointer<OfdStampAnnotDetail>& a,
                          const QSharedPointer<OfdStampAnnotDetail>& b);

#endif // PAGELAYERINFO_H
