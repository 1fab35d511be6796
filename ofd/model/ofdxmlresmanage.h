#ifndef OFDXMLRESMANAGE_H
#define OFDXMLRESMANAGE_H

#include "ofd/model/ofdxmlres.h"

#include <QMutex>

// Resource parts in reading order; the first part that defines an ID
// answers. The document's manager holds its public parts, then its document
// parts; a page that names resource parts of its own sees a manager of its
// own, with those parts before the document's. pageId is the referring page,
// which does not change the answer: the manager asked is the page's.
class OfdXmlResManage
{
public:
    void AddRes(const QSharedPointer<OfdXmlRes>& res);
    // Adds every part of later after those added so far; their draw
    // parameters are looked up in later's own index (a page's manager ends
    // with the document's parts, indexed once for all pages). later gets no
    // more parts.
    void AddResOf(const QSharedPointer<OfdXmlResManage>& later);
    const QList<QSharedPointer<OfdXmlRes> >& GetResList() const { return resList; }

    QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) const;
    // The draw parameter with its "Relative" ancestors followed: the chain
    // ends at a parent that is missing or already in it. The same object on
    // every call. A parameter is merged once with its parent's merged form,
    // so a chain costs one step per parameter however many ask for it.
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) const;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) const;
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) const;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;

    // For tests: the merges of a draw parameter with an ancestor made so far.
    int GetDrawParamMerges() const;

private:
    // The draw parameter as its part defines it; locked by drawParamsLock.
    QSharedPointer<OfdTypeDrawParam> FindDrawParam(int id) const;

    QList<QSharedPointer<OfdXmlRes> > resList;
    // The parts from index laterFrom on are laterParts'.
    QSharedPointer<OfdXmlResManage> laterParts;
    int laterFrom = -1;
    // The draw parameters of the parts before laterFrom (all of them without
    // laterParts), the first part's for an ID; made on first request.
    mutable QHash<int, QSharedPointer<OfdTypeDrawParam> > ownDrawParams;
    mutable bool ownDrawParamsIndexed = false;
    // Draw parameters with their ancestors merged in, by ID (null when none);
    // page objects may be read on several threads at once.
    mutable QHash<int, QSharedPointer<OfdTypeDrawParam> > drawParams;
    mutable int drawParamMerges = 0;
    mutable QMutex drawParamsLock;
};

#endif // OFDXMLRESMANAGE_H
