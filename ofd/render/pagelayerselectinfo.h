#ifndef PAGELAYERSELECTINFO_H
#define PAGELAYERSELECTINFO_H

#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdFileManageBase;
class OfdStampAnnotDetail;
class OfdTemplateInfo;

// The user's choice of what one page shows, filled by the layers panel from
// its tree. The page scene keeps it and every item asks it when it paints
// (OfdGraphicsItem::IsPageLayerVisible): page content by textChecked,
// template content by the checked templates, annotations by annotChecked,
// seals by the checked seals. A template or seal whose node is partially
// checked is in neither list, and is hidden.
class PageLayerSelectInfo
{
public:
    bool IsContainedTemplate_Checked(int templateId) const;
    bool IsContainedTemplate_Unchecked(int templateId) const;
    // By the stamp's SignedValue path: one seal stands for one signature.
    bool IsContainedSeal_Checked(const QString& signedValuePath) const;
    bool IsContainedSeal_Unchecked(const QString& signedValuePath) const;

    int pageId = 0;
    // A record is found by the pair (document object, page ID).
    QSharedPointer<OfdFileManageBase> fileManage;
    bool textChecked = false;
    bool haveAnnot = false;
    bool annotChecked = false;
    QList<QSharedPointer<OfdTemplateInfo> > checkedTemplates;
    QList<QSharedPointer<OfdTemplateInfo> > uncheckedTemplates;
    QList<QSharedPointer<OfdStampAnnotDetail> > checkedSeals;
    QList<QSharedPointer<OfdStampAnnotDetail> > uncheckedSeals;
};

// The choices of every page of the panel, with the summaries the panel shows
// on its nodes for all pages (Qt::CheckState values: 0 unchecked, 1
// partially checked, 2 checked).
class PageLayerSelectInfoManage
{
public:
    void AddPageSelectInfo(const QSharedPointer<PageLayerSelectInfo>& info) { selectInfos.append(info); }
    // The first record of that document object and page ID; null when none.
    QSharedPointer<PageLayerSelectInfo> GetPageSelectInfo(const QSharedPointer<OfdFileManageBase>& document,
                                                          int pageId) const;
    void SetCurrentSelectPage(const QSharedPointer<OfdFileManageBase>& document, int pageId);
    QSharedPointer<PageLayerSelectInfo> GetCurrentSelectInfo() const { return currentSelectInfo; }

    // Pages whose own content is shown: none 0, all 2, else 1.
    int GetTextCheckStat() const;
    // The same over the pages that have annotations.
    int GetAnnotCheckStat() const;
    // Checked unless some page has it unchecked; unchecked when pages have
    // it only unchecked; partial when both occur.
    int GetTemplateCheckStat(int templateId) const;
    int GetSealCheckStat(const QString& signedValuePath) const;

private:
    QSharedPointer<PageLayerSelectInfo> currentSelectInfo;
    QList<QSharedPointer<PageLayerSelectInfo> > selectInfos;
};

#endif // PAGELAYERSELECTINFO_H
