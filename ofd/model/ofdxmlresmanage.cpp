#include "ofd/model/ofdxmlresmanage.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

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

OfdXmlResManage::OfdXmlResManage() = default;
OfdXmlResManage::~OfdXmlResManage() = default;

QSharedPointer<OfdTypeFont> OfdXmlResManage::GetFont(const InputFontId& id) const
{
    return firstAnswer<OfdTypeFont>(resList, [&](const OfdXmlRes& r) { return r.GetFont(id); });
}

void OfdXmlResManage::AddRes(const QSharedPointer<OfdXmlRes>& res)
{
    QMutexLocker lock(&drawParamsLock);
    resList.append(res);
    // A part after another manager's parts: all are indexed here.
    laterParts.reset();
    laterFrom = -1;
    ownDrawParams.clear();
    ownDrawParamsIndexed = false;
    drawParams.clear();
}

void OfdXmlResManage::AddResOf(const QSharedPointer<OfdXmlResManage>& later)
{
    if (later.isNull() || later.data() == this)
        return;
    QMutexLocker lock(&drawParamsLock);
    if (laterParts.isNull()) {
        laterParts = later;
        laterFrom = resList.size();
    } else {
        // Two managers' parts: this one indexes the first's too.
        laterParts.reset();
        laterFrom = -1;
        ownDrawParams.clear();
        ownDrawParamsIndexed = false;
    }
    resList.append(later->GetResList());
    drawParams.clear();
}

QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::FindDrawParam(int id) const
{
    if (!ownDrawParamsIndexed) {
        ownDrawParamsIndexed = true;
        const int own = laterParts.isNull() ? resList.size() : laterFrom;
        for (int i = 0; i < own; ++i) {
            if (resList.at(i).isNull())
                continue;
            const QHash<int, QSharedPointer<OfdTypeDrawParam> >& params = resList.at(i)->GetDrawParams();
            for (auto param = params.constBegin(); param != params.constEnd(); ++param) {
                if (!ownDrawParams.contains(param.key()))
                    ownDrawParams.insert(param.key(), param.value());
            }
        }
    }
    const QSharedPointer<OfdTypeDrawParam> own = ownDrawParams.value(id);
    if (!own.isNull() || laterParts.isNull())
        return own;
    QMutexLocker lock(&laterParts->drawParamsLock);
    return laterParts->FindDrawParam(id);
}

QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::GetDrawParam(int id, int) const
{
    QMutexLocker lock(&drawParamsLock);
    const auto known = drawParams.constFind(id);
    if (known != drawParams.constEnd())
        return known.value();
    // The chain from id up to its end: a parameter without a parent or whose
    // parent is missing, one whose parent was merged before (reached), or
    // one whose parent is on the chain already (a loop from loopFrom on).
    QList<QSharedPointer<OfdTypeDrawParam> > chain;
    QHash<int, int> onChain;
    QSharedPointer<OfdTypeDrawParam> reached;
    int loopFrom = -1;
    for (int next = id;;) {
        const QSharedPointer<OfdTypeDrawParam> param = FindDrawParam(next);
        if (param.isNull())
            break;
        onChain.insert(next, chain.size());
        chain.append(param);
        const int parent = param->Relative;
        if (parent == 0)
            break;
        const auto merged = drawParams.constFind(parent);
        if (merged != drawParams.constEnd()) {
            reached = merged.value();
            break;
        }
        loopFrom = onChain.value(parent, -1);
        if (loopFrom >= 0)
            break;
        next = parent;
    }
    if (chain.isEmpty()) {
        drawParams.insert(id, QSharedPointer<OfdTypeDrawParam>());
        return QSharedPointer<OfdTypeDrawParam>();
    }
    const auto inherit = [this](const QSharedPointer<OfdTypeDrawParam>& param,
                                const QSharedPointer<OfdTypeDrawParam>& parent) {
        if (parent.isNull())
            return param;
        ++drawParamMerges;
        return param->Inherit(parent);
    };
    int last = chain.size() - 1;
    QSharedPointer<OfdTypeDrawParam> merged = reached;
    if (loopFrom >= 0) {
        // Each member of a loop takes from the members after it, round to
        // the one before it. The first member's merge folds them all in;
        // every other member's is its own values over its successor's
        // merge, whose values from the member itself it sets anyway.
        merged = chain.at(last);
        for (int i = last - 1; i >= loopFrom; --i)
            merged = inherit(chain.at(i), merged);
        const QSharedPointer<OfdTypeDrawParam> first = merged;
        drawParams.insert(chain.at(loopFrom)->ID, first);
        if (last > loopFrom) {
            merged = inherit(chain.at(last), first);
            drawParams.insert(chain.at(last)->ID, merged);
            for (int i = last - 1; i > loopFrom; --i) {
                merged = inherit(chain.at(i), merged);
                drawParams.insert(chain.at(i)->ID, merged);
            }
        }
        merged = first;
        last = loopFrom - 1;
    }
    for (int i = last; i >= 0; --i) {
        merged = inherit(chain.at(i), merged);
        drawParams.insert(chain.at(i)->ID, merged);
    }
    return drawParams.value(id);
}

int OfdXmlResManage::GetDrawParamMerges() const
{
    QMutexLocker lock(&drawParamsLock);
    return drawParamMerges;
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

// ---- OfdPageResManage

namespace {

// Each record of a page's own part that no earlier part answers for.
template <typename T>
void KeepRecords(const QHash<int, QSharedPointer<T> >& records, QHash<int, QSharedPointer<T> >& answers)
{
    for (auto record = records.constBegin(); record != records.constEnd(); ++record) {
        if (!answers.contains(record.key()))
            answers.insert(record.key(), record.value());
    }
}

} // namespace

OfdPageResManage::OfdPageResManage(const QSharedPointer<OfdXmlResManage>& parts, const QStringList& paths,
                                   const QSharedPointer<OfdFileManageBase>& document)
    : heldParts(parts), parts(parts), paths(paths), document(document)
{
    for (const QSharedPointer<OfdXmlRes>& part : parts->GetResList()) {
        if (!part.isNull() && part->GetResType() == OfdResType_Page)
            ownUnitIds += part->GetCompositeGraphicUnitIds().toVector();
    }
    std::sort(ownUnitIds.begin(), ownUnitIds.end());
}

OfdPageResManage::~OfdPageResManage() = default;

void OfdPageResManage::LetGoParts()
{
    QMutexLocker lock(&answersLock);
    if (heldParts.isNull())
        return;
    // The fonts, pictures and colour spaces of the page's own parts are
    // small records an object may still ask for once the page is built: a
    // picture inside a composite unit or a pattern cell, or any picture of
    // a page built without a zoom, at its first paint; text and colours of
    // a cell when it is drawn. They stay; the parts' draw parameters and
    // units go with the parts.
    for (const QSharedPointer<OfdXmlRes>& part : heldParts->GetResList()) {
        if (part.isNull() || part->GetResType() != OfdResType_Page)
            continue;
        KeepRecords(part->GetFonts(), fonts);
        KeepRecords(part->GetMultiMedias(), multiMedias);
        KeepRecords(part->GetColorSpaces(), colorSpaces);
    }
    heldParts.reset();
}

bool OfdPageResManage::OwnPartsDefine(Kind kind, int id) const
{
    // Their fonts, pictures and colour spaces were kept when they went.
    if (kind != Unit)
        return false;
    return std::binary_search(ownUnitIds.constBegin(), ownUnitIds.constEnd(), id);
}

QSharedPointer<OfdXmlResManage> OfdPageResManage::Parts(bool readAgain) const
{
    if (!heldParts.isNull())
        return heldParts;
    QSharedPointer<OfdXmlResManage> alive = parts.toStrongRef();
    if (!alive.isNull() || !readAgain)
        return alive;
    const QSharedPointer<OfdFileManageBase> owner = document.toStrongRef();
    if (owner.isNull())
        return alive;
    qCDebug(lcModel) << "page resources read again:" << paths;
    alive = owner->GetPageResManage(paths);
    parts = alive;
    return alive;
}

template <typename T, typename AskParts, typename AskDocument>
QSharedPointer<T> OfdPageResManage::Answer(QHash<int, QSharedPointer<T> >& answers, Kind kind, int id,
                                           AskParts askParts, AskDocument askDocument) const
{
    QMutexLocker lock(&answersLock);
    const auto known = answers.constFind(id);
    if (known != answers.constEnd())
        return known.value();
    QSharedPointer<OfdXmlResManage> manage = Parts(false);
    QSharedPointer<T> answer;
    if (!manage.isNull()) {
        answer = askParts(*manage);
    } else if (kind != DrawParam && !OwnPartsDefine(kind, id)) {
        // The page's own parts lack it: the document's parts answer, as
        // they would after the page's.
        const QSharedPointer<OfdFileManageBase> owner = document.toStrongRef();
        if (!owner.isNull())
            answer = askDocument(*owner);
    } else {
        manage = Parts(true);
        if (!manage.isNull())
            answer = askParts(*manage);
    }
    answers.insert(id, answer);
    return answer;
}

QList<QSharedPointer<OfdXmlRes> > OfdPageResManage::GetResList() const
{
    QMutexLocker lock(&answersLock);
    const QSharedPointer<OfdXmlResManage> alive = Parts(false);
    return alive.isNull() ? QList<QSharedPointer<OfdXmlRes> >() : alive->GetResList();
}

QSharedPointer<OfdTypeFont> OfdPageResManage::GetFont(const InputFontId& id) const
{
    return Answer(
        fonts, Font, id.fontId, [&id](const OfdXmlResManage& m) { return m.GetFont(id); },
        [&id](OfdFileManageBase& d) { return d.GetFont(id); });
}

QSharedPointer<OfdTypeDrawParam> OfdPageResManage::GetDrawParam(int id, int pageId) const
{
    return Answer(
        drawParams, DrawParam, id, [id, pageId](const OfdXmlResManage& m) { return m.GetDrawParam(id, pageId); },
        [id, pageId](OfdFileManageBase& d) { return d.GetDrawParam(id, pageId); });
}

QSharedPointer<OfdTypeMultiMedia> OfdPageResManage::GetMultiMedia(int id, int pageId) const
{
    return Answer(
        multiMedias, MultiMedia, id, [id, pageId](const OfdXmlResManage& m) { return m.GetMultiMedia(id, pageId); },
        [id, pageId](OfdFileManageBase& d) { return d.GetMultiMedia(id, pageId); });
}

QSharedPointer<XmlNode> OfdPageResManage::GetCompositeGraphicUnit(int id, int pageId) const
{
    return Answer(
        units, Unit, id, [id, pageId](const OfdXmlResManage& m) { return m.GetCompositeGraphicUnit(id, pageId); },
        [id, pageId](OfdFileManageBase& d) { return d.GetCompositeGraphicUnit(id, pageId); });
}

QSharedPointer<OfdTypeColorSpace> OfdPageResManage::GetColorSpace(int id) const
{
    // The document's own answer (its default colour space when it has
    // none) is what a page object takes when the page's parts have none.
    return Answer(
        colorSpaces, ColorSpace, id, [id](const OfdXmlResManage& m) { return m.GetColorSpace(id); },
        [id](OfdFileManageBase& d) { return d.GetColorSpace(id); });
}

int OfdPageResManage::GetDrawParamMerges() const
{
    QMutexLocker lock(&answersLock);
    const QSharedPointer<OfdXmlResManage> alive = Parts(false);
    return alive.isNull() ? 0 : alive->GetDrawParamMerges();
}
