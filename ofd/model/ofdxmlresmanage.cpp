#include "ofd/model/ofdxmlresmanage.h"

#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"

namespace {

template <typename T, typename Lookup>
QSharedPointer<T> firstAnswer(const QList<QSharedPointer<OfdXmlRes> >& parts, Lookup lookup)
{
    for (const QSharedPointer<OfdXmlRes>& part : parts) {
        QSharedPointer<T> found = lookup(*part);
        if (!found.isNull())
            return found;
    }
    return QSharedPointer<T>();
}

} // namespace

QSharedPointer<OfdTypeFont> OfdXmlResManage::GetFont(const InputFontId& id) const
{
    return firstAnswer<OfdTypeFont>(resList, [&](const OfdXmlRes& r) { return r.GetFont(id); });
}

QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::GetDrawParam(int id, int) const
{
    return firstAnswer<OfdTypeDrawParam>(resList,
                                         [&](const OfdXmlRes& r) { return r.GetDrawParam(id); });
}

QSharedPointer<OfdTypeMultiMedia> OfdXmlResManage::GetMultiMedia(int id, int) const
{
    return firstAnswer<OfdTypeMultiMedia>(resList,
                                          [&](const OfdXmlRes& r) { return r.GetMultiMedia(id); });
}

QSharedPointer<XmlNode> OfdXmlResManage::GetCompositeGraphicUnit(int id, int) const
{
    return firstAnswer<XmlNode>(resList,
                                [&](const OfdXmlRes& r) { return r.GetCompositeGraphicUnit(id); });
}

QSharedPointer<OfdTypeColorSpace> OfdXmlResManage::GetColorSpace(int id) const
{
    return firstAnswer<OfdTypeColorSpace>(resList,
                                          [&](const OfdXmlRes& r) { return r.GetColorSpace(id); });
}
