#include "ofd/render/ofdtextsearchmanage.h"

#include "ofd/render/ofdgraphicstext.h"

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

void GetYInfo(const QRectF& rect, double& top, double& bottom)
{
    top = rect.y();
    bottom = rect.y() + rect.height();
    if (bottom < top)
        std::swap(top, bottom);
}

QList<QSharedPointer<OfdGraphicsTextInfo> > GetSameLine(const QList<QSharedPointer<OfdGraphicsTextInfo> >& boxes,
                                                        const QRectF& rect)
{
    double top = 0, bottom = 0;
    GetYInfo(rect, top, bottom);
    QList<QSharedPointer<OfdGraphicsTextInfo> > line;
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : boxes) {
        double boxTop = 0, boxBottom = 0;
        GetYInfo(box->sceneRect, boxTop, boxBottom);
        const bool topInside = boxTop >= top && boxTop <= bottom;
        const bool bottomInside = boxBottom >= top && boxBottom <= bottom;
        if (!topInside && !bottomInside)
            break;
        line.append(box);
    }
    return line;
}

bool textYPosCompare(const QSharedPointer<OfdGraphicsTextInfo>& a, const QSharedPointer<OfdGraphicsTextInfo>& b)
{
    return TopThenLeft(a->sceneRect, b->sceneRect);
}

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
    orderedBoxes.clear();
    QList<QSharedPointer<OfdGraphicsTextInfo> > rest = allBoxes;
    std::stable_sort(rest.begin(), rest.end(), textYPosCompare);
    // The topmost remaining box decides its line, and the line is a leading
    // run of what remains: every pass takes at least that box.
    while (!rest.isEmpty()) {
        QList<QSharedPointer<OfdGraphicsTextInfo> > line = GetSameLine(rest, rest.first()->sceneRect);
        if (line.isEmpty())
            line.append(rest.first());
        rest.erase(rest.begin(), rest.begin() + line.size());
        std::stable_sort(line.begin(), line.end(), textXPosCompare);
        orderedBoxes.append(line);
    }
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
