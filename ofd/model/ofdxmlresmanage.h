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
    const QList<QSharedPointer<OfdXmlRes> >& GetResList() const { return resList; }

    QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) const;
    // The draw parameter with its "Relative" ancestors followed: the chain
    // ends at a parent that is missing or already in it. The same object on
    // every call.
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) const;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) const;
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) const;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;

private:
    QSharedPointer<OfdTypeDrawParam> FindDrawParam(int id) const;

    QList<QSharedPointer<OfdXmlRes> > resList;
    // Draw parameters with their ancestors merged in, by ID (null when none);
    // page objects may be read on several threads at once.
    mutable QHash<int, QSharedPointer<OfdTypeDrawParam> > drawParams;
    mutable QMutex drawParamsLock;
};

#endif // OFDXMLRESMANAGE_H
