/*
 * Turns a block's XML children into a flat, ordered list of page objects, held in the block's
 * OfdPageItemManage. ParseXml walks the children, recursing into nested blocks and into the
 * content of each composite object's unit under a new group, and gives every object it makes the
 * page context found through the owning layer or annotation appearance. Runs of plain text and
 * path objects are held back and read together, on several threads when the run is long, then
 * added in order before the next object that is not plain. A shared OfdPageItemLimit caps the
 * object count, and unitPath guards against units that contain themselves.
 */
#include "ofd/model/ofdxmlpageblock.h"
#include "common/logcategories.h"
#include "common/workahead.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitemparent.h"

#include <QDebug>
#include <QThread>

namespace {
// A composite's group may have at most this many groups around it: seven
// composites deep in all.
const int kMaxOuterGroups = 5;
// Runs of at least this many plain objects are read on several threads.
const int kObjectsPerThread = 256;
// Upper bound on threads for one run, whatever the processor count.
const int kMaxObjectThreads = 8;
// Each thread claims this many consecutive objects at a time.
const int kObjectPieceSize = 32;

// An object whose element reads nothing but itself and the document's
// resources: text and path objects with plain colours. Patterns and
// shadings make objects of their own, counted against the page.
bool IsPlainObject(const QString& name, const QSharedPointer<XmlNode>& element)
{
    // Image objects and everything else fall through to the serial path in ParseXml.
    if (name != QLatin1String("PathObject") && name != QLatin1String("TextObject"))
        return false;
    // A colour element with a child holds a pattern or shading rather than a plain value, which
    // makes the object no longer plain.
    for (const QSharedPointer<XmlNode>& part : element->GetChildren()) {
        const QString partName = part->GetName();
        if ((partName == QLatin1String("FillColor") || partName == QLatin1String("StrokeColor"))
            && !part->GetChildren().isEmpty())
            return false;
    }
    return true;
}

// Reads elements [from, to) into their objects.
void ReadRange(const QList<QSharedPointer<OfdPageItem> >& items, const QList<QSharedPointer<XmlNode> >& elements,
               int from, int to)
{
    // Each index touches only its own item, so threads given disjoint ranges never share an
    // object.
    for (int i = from; i < to; ++i) {
        QSharedPointer<XmlNode> element = elements.at(i);
        items.at(i)->ParseXml(element);
    }
}

// Reads the elements into their objects, a large run on several threads.
void ReadObjects(const QList<QSharedPointer<OfdPageItem> >& items, const QList<QSharedPointer<XmlNode> >& elements)
{
    // Asked once: the system answers from a file each time.
    static const int processors = QThread::idealThreadCount();
    // This is one less than the thread count passed to RunInPieces. For example, 1000 objects on 8
    // processors give min(3, 8) - 1 = 2 helpers, three threads in all. Any run under 512 objects
    // gives 0 or less and is read here alone.
    const int helpers = qMin(items.size() / kObjectsPerThread, qMin(processors, kMaxObjectThreads)) - 1;
    if (helpers <= 0) {
        ReadRange(items, elements, 0, items.size());
        return;
    }
    // Objects differ much in cost: each thread takes the next few objects
    // until none are left.
    RunInPieces(items.size(), kObjectPieceSize, helpers + 1,
                [&items, &elements](int from, int to) { ReadRange(items, elements, from, to); });
}
// Whether the Boundary and CTM of a composite object are numbers: one that
// is not cannot be placed.
bool IsFinitelyPlaced(const QSharedPointer<XmlNode>& element)
{
    // A Boundary with a non-finite number fails here before the CTM is parsed at all.
    if (!OfdHelper::IsFiniteRect(OfdHelper::PasrseRect(element->GetAttr_Boundary())))
        return false;
    OfdTypeCTM ctm;
    OfdHelper::GetCTMFromText(element->GetAttr_CTM(), ctm);
    return !ctm.IsNotFinite();
}
} // namespace

void OfdPageItemManage::AddItem(const QSharedPointer<OfdPageItemManage>& other)
{
    // A null manager adds nothing.
    if (!other.isNull())
        items.append(other->items);
}

bool OfdPageItemLimit::Take()
{
    // Once the limit is exhausted, every later call fails, but only the first failure is logged.
    if (remaining <= 0) {
        if (!reported)
            qCDebug(lcModel) << "page object limit reached, rest of the page skipped";
        reported = true;
        return false;
    }
    --remaining;
    return true;
}

OfdXmlPageBlock::OfdXmlPageBlock()
    : parent(QSharedPointer<PageBlockParent>::create()),
      pageItemManage(QSharedPointer<OfdPageItemManage>::create()),
      itemLimit(QSharedPointer<OfdPageItemLimit>::create())
{
}

OfdXmlPageBlock::~OfdXmlPageBlock() = default;

void OfdXmlPageBlock::ParseXml(QSharedPointer<XmlNode>& node,
                               QSharedPointer<OfdGraphicsItemParent> group)
{
    // A null node adds no objects and consumes nothing from the limit.
    if (node.isNull())
        return;
    const int pageType = GetPageType();
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    const QSharedPointer<OfdXmlResManage> resources = GetPageRes();
    const QSharedPointer<OfdXmlPageBlock> self = GetCurrent();
    // The first object made here is wired; the others share its wiring.
    QSharedPointer<OfdPageItem> wired;
    // Plain objects made but not read yet, in order.
    QList<QSharedPointer<OfdPageItem> > pending;
    QList<QSharedPointer<XmlNode> > pendingElements;
    // Flushes the held-back plain objects. They are read first and then added in their parsed
    // order, so AddGraphicUnit and its non-finite check run on this thread only.
    const auto readPending = [&]() {
        if (pending.isEmpty())
            return;
        ReadObjects(pending, pendingElements);
        for (const QSharedPointer<OfdPageItem>& item : qAsConst(pending))
            AddGraphicUnit(item);
        pending.clear();
        pendingElements.clear();
    };
    // The limit is checked per child, so a page that hits it mid-way keeps what it made so far.
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        if (itemLimit->IsExhausted())
            break;
        const QString name = child->GetName();
        const bool plain = IsPlainObject(name, child);
        // Any other element flushes the pending run first, so the final list keeps document order.
        if (!plain)
            readPending();
        if (name == QLatin1String("PageBlock")) {
            // A nested block shares this call's group and its limit, but starts its own wiring.
            ParseXml(child, group);
        } else if (name == QLatin1String("CompositeObject")) {
            // A count of 5 outer groups is still expanded, and 6 or more are skipped. That gives
            // seven composites deep at most.
            if (!group.isNull() && group->GetOuterGroupCount() > kMaxOuterGroups)
                continue;
            if (document.isNull())
                continue;
            const int unitId = child->GetAttr_Int(OfdXmlName::ResourceID, 0);
            // A unit that uses itself, directly or through others, would
            // repeat until the cap: its inner uses are left out.
            if (unitPath.contains(unitId)) {
                if (!cycleReported)
                    qCDebug(lcModel) << "composite unit" << unitId << "uses itself, the inner use skipped";
                cycleReported = true;
                continue;
            }
            // Without page resources, the unit is looked up in the document's resources.
            const QSharedPointer<XmlNode> unit = resources.isNull()
                                                     ? document->GetCompositeGraphicUnit(unitId, 0)
                                                     : resources->GetCompositeGraphicUnit(unitId, 0);
            if (unit.isNull())
                continue;
            QSharedPointer<XmlNode> content = unit->GetChildByName(OfdXmlName::Content);
            // The limit is taken before the placement check, so a composite with non-finite
            // placement still uses up one slot.
            if (content.isNull() || !itemLimit->Take())
                continue;
            if (!IsFinitelyPlaced(child)) {
                ReportNotFinite(QStringLiteral("composite object"), child->GetAttr_Int(OfdXmlName::ID, 0));
                continue;
            }
            QSharedPointer<OfdGraphicsItemParentCompositeObject> composite =
                QSharedPointer<OfdGraphicsItemParentCompositeObject>::create();
            composite->SetOuterGroup(group);
            composite->SetXmlNode(child);
            // The unit stays on the path only while its own content is parsed, so the same unit
            // used twice side by side is not treated as a cycle.
            unitPath.append(unitId);
            ParseXml(content, composite);
            unitPath.removeLast();
        } else {
            // Element names that CreatePageItem does not recognise give null and are skipped
            // without using up the limit.
            QSharedPointer<OfdPageItem> item = OfdPageItem::CreatePageItem(name);
            if (item.isNull() || !itemLimit->Take())
                continue;
            // The first object made in this call gets the full page context, and later objects
            // copy it from that object instead of asking the block again.
            item->SetCurrent(item);
            if (wired.isNull()) {
                item->SetPageType(pageType);
                item->SetFileManage(document);
                item->SetPageBlock(self);
                item->SetGraphicsItemParent(group);
                item->SetPageRes(resources);
                wired = item;
            } else {
                item->ShareWiring(*wired);
            }
            // Plain objects are only queued here; they are read and added when the run ends.
            if (plain) {
                pending.append(item);
                pendingElements.append(child);
            } else {
                item->ParseXml(child);
                // The watch hears only of images that were added, at the top level (no group),
                // right after they are read.
                if (AddGraphicUnit(item) && pictureWatch != nullptr && group.isNull()
                    && name == QLatin1String("ImageObject"))
                    pictureWatch->PictureRead(item);
            }
        }
    }
    // Flushes a run that reaches the end of the children.
    readPending();
}

bool OfdXmlPageBlock::AddGraphicUnit(const QSharedPointer<OfdPageItem>& item)
{
    // An object left out here has still used up its slot in the limit.
    if (item->IsNotFinite()) {
        ReportNotFinite(QStringLiteral("object"), item->GetID());
        return false;
    }
    pageItemManage->AddItem(item);
    return true;
}

void OfdXmlPageBlock::ReportNotFinite(const QString& what, int id)
{
    // Once a block: a page of such objects would fill the log.
    if (!notFiniteReported)
        qCWarning(lcModel) << what << id << "left out: a number that places it is not finite";
    // Set even when already set, so one message at most per block across all ParseXml calls.
    notFiniteReported = true;
}

void OfdXmlPageBlock::SetParentLayer(const QSharedPointer<OfdXmlPageLayer>& layer)
{
    parent->SetParent(layer);
}

void OfdXmlPageBlock::SetParentAnnot(const QSharedPointer<PageAnnotAppearance>& appearance)
{
    parent->SetParent(appearance);
}

QSharedPointer<OfdXmlPageLayer> OfdXmlPageBlock::GetParentLayer() const
{
    return parent->GetPageLayer();
}

QSharedPointer<PageAnnotAppearance> OfdXmlPageBlock::GetParentAnnot() const
{
    return parent->GetPageAnnot();
}

QString OfdXmlPageBlock::GetDrawParamID() const
{
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    // Without a live layer, for example for an annotation appearance, the result is an empty
    // string.
    return layer.isNull() ? QString() : layer->drawParam;
}

QSharedPointer<OfdFileManageBase> OfdXmlPageBlock::GetFileManage() const
{
    // A document set directly takes precedence over both owners.
    if (!fileManage.isNull())
        return fileManage;
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    if (!layer.isNull())
        return layer->GetFileManage();
    const QSharedPointer<PageAnnotAppearance> appearance = GetParentAnnot();
    return appearance.isNull() ? QSharedPointer<OfdFileManageBase>() : appearance->GetFileManage();
}

QSharedPointer<OfdXmlResManage> OfdXmlPageBlock::GetPageRes() const
{
    if (!pageRes.isNull())
        return pageRes;
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    const QSharedPointer<OfdXmlPage> page = layer.isNull() ? QSharedPointer<OfdXmlPage>() : layer->GetPage();
    return page.isNull() ? QSharedPointer<OfdXmlResManage>() : page->GetPageRes();
}

int OfdXmlPageBlock::GetPageType() const
{
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    // This is 0 for blocks owned by an annotation appearance or whose layer has been destroyed.
    return layer.isNull() ? 0 : layer->GetPageType();
}

int OfdXmlPageBlock::GetPageRefId() const
{
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    return layer.isNull() ? 0 : layer->GetPageRefId();
}
