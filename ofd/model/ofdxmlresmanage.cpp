#include "ofd/model/ofdxmlresmanage.h"

#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"

#include <QSet>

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

void OfdXmlResManage::AddRes(const QSharedPointer<OfdXmlRes>& res)
{
    QMutexLocker lock(&drawParamsLock);
    resList.append(res);
    drawParams.clear();
}

QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::FindDrawParam(int id) const
{
    return firstAnswer<OfdTypeDrawParam>(resList,
                                         [&](const OfdXmlRes& r) { return r.GetDrawParam(id); });
}

QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::GetDrawParam(int id, int) const
{
    QMutexLocker lock(&drawParamsLock);
    const auto known = drawParams.constFind(id);
    if (known != drawParams.constEnd())
        return known.value();
    QSharedPointer<OfdTypeDrawParam> param = FindDrawParam(id);
    if (!param.isNull()) {
        QList<QSharedPointer<OfdTypeDrawParam> > ancestors;
        QSet<int> seen{id};
        for (int parent = param->Relative; parent != 0 && !seen.contains(parent);) {
            seen.insert(parent);
            const QSharedPointer<OfdTypeDrawParam> found = FindDrawParam(parent);
            if (found.isNull())
                break;
            ancestors.append(found);
            parent = found->Relative;
        }
        if (!ancestors.isEmpty())
            param = param->Inherit(ancestors);
    }
    drawParams.insert(id, param);
    return param;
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
