#ifndef OFDXMLRESMANAGE_H
#define OFDXMLRESMANAGE_H

#include "ofd/model/ofdxmlres.h"

// The resource parts of a document in reading order (public parts first);
// the first part that defines an ID answers. pageId is the referring page,
// which does not change the answer: page-level resources are not read.
class OfdXmlResManage
{
public:
    void AddRes(const QSharedPointer<OfdXmlRes>& res) { resList.append(res); }
    const QList<QSharedPointer<OfdXmlRes> >& GetResList() const { return resList; }

    QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) const;
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) const;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) const;
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) const;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;

private:
    QList<QSharedPointer<OfdXmlRes> > resList;
};

#endif // OFDXMLRESMANAGE_H
