#include "ofd/render/ofdtextsearchmanage.h"

#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/textselecttextmanage.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

QChar LowerCharOf(const QSharedPointer<OfdGraphicsTextInfo>& box)
{
    return box->text.isEmpty() ? QChar(0) : box->text.at(0).toLower();
}

// A box drawn by an item that is hidden now is not searched; boxes without
// an item (plain rectangles) count as shown. Each item is asked once.
bool IsShown(const QSharedPointer<OfdGraphicsTextInfo>& box, QHash<OfdGraphicsText*, bool>& shown)
{
    if (box->item == nullptr)
        return true;
    auto it = shown.constFind(box->item);
    if (it == shown.constEnd())
        it = shown.insert(box->item, box->item->IsVisible());
    return it.value();
}

} // namespace

bool textXPosCompare(const QSharedPointer<OfdGraphicsTextInfo>& a, const QSharedPointer<OfdGraphicsTextInfo>& b)
{
    return LeftThenTop(a->sceneRect, b->sceneRect);
}

// ---- OfdTextSearchResultItem

QList<QSharedPointer<OfdGraphicsTextInfo> > OfdTextSearchResultItem::SortByPositionX() const
{
    QList<QSharedPointer<OfdGraphicsTextInfo> > sorted = hitBoxes;
    std::stable_sort(sorted.begin(), sorted.end(), textXPosCompare);
    return sorted;
}

QList<QPointF> OfdTextSearchResultItem::GetSealCenterPosition(float distance) const
{
    QList<QPointF> centres;
    QRectF run;
    const QList<QSharedPointer<OfdGraphicsTextInfo> > sorted = SortByPositionX();
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : sorted) {
        const QRectF& rect = box->sceneRect;
        if (!(run.width() > 0) || !(run.height() > 0)) {
            run = rect;
            continue;
        }
        const float toLeft = std::fabs(float(run.right() - rect.left()));
        const float toRight = std::fabs(float(run.left() - rect.right()));
        if (distance > std::min(toLeft, toRight)) {
            run = run.united(rect);
        } else {
            centres.append(QPointF(run.x() + run.width() * 0.5, run.y() + run.height() * 0.5));
            run = rect;
        }
    }
    if (run.width() > 0 && run.height() > 0)
        centres.append(QPointF(run.x() + run.width() * 0.5, run.y() + run.height() * 0.5));
    return centres;
}

// ---- OfdTextSearchManage

void OfdTextSearchManage::AddTextInfo(QSharedPointer<OfdGraphicsTextInfo>& box)
{
    allBoxes.append(box);
}

void OfdTextSearchManage::AddTextInfo(QList<QSharedPointer<OfdGraphicsTextInfo> >& boxes)
{
    allBoxes.append(boxes);
}

void OfdTextSearchManage::InitText()
{
    // Read as copying reads the page, so that what the page's text shows is
    // found.
    QVector<QRectF> rects;
    rects.reserve(allBoxes.size());
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(allBoxes))
        rects.append(box->sceneRect);
    orderedBoxes.clear();
    orderedBoxes.reserve(allBoxes.size());
    for (int index : ReadingOrder(rects))
        orderedBoxes.append(allBoxes.at(index));
}

QSharedPointer<OfdTextSearchResult> OfdTextSearchManage::GetSearch(const QString& keyword) const
{
    if (keyword.isEmpty())
        return QSharedPointer<OfdTextSearchResult>();
    QSharedPointer<OfdTextSearchResult> result(new OfdTextSearchResult);
    const QString key = keyword.toLower();
    QList<QSharedPointer<OfdGraphicsTextInfo> > shown;
    shown.reserve(orderedBoxes.size());
    QHash<OfdGraphicsText*, bool> itemShown;
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : orderedBoxes) {
        if (IsShown(box, itemShown))
            shown.append(box);
    }
    QString chars;
    chars.reserve(shown.size());
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(shown))
        chars.append(LowerCharOf(box));

    // Occurrences never overlap: after a hit the scan goes on behind it.
    const int n = chars.size();
    const int k = key.size();
    int i = 0;
    while (i + k <= n) {
        if (QStringRef(&chars, i, k) == key) {
            QSharedPointer<OfdTextSearchResultItem> item(new OfdTextSearchResultItem);
            item->hitBoxes = shown.mid(i, k);
            result->items.append(item);
            i += k;
        } else {
            ++i;
        }
    }
    return result;
}
