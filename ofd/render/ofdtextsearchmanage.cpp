#include "ofd/render/ofdtextsearchmanage.h"

#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/textreading.h"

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

// Where a match of the keyword that begins at box start ends (the index
// after its last box); -1 when none begins there. The keyword's letters
// match boxes one for one; a run of white space in it matches the space or
// line's end the page's text has there, the boxes of white space there, or
// both, but not nothing; where the keyword has none, the page's spaces and
// line ends between boxes are passed over (an occurrence may run from one
// line into the next), and so are boxes of white space between two letters
// of a script written without spaces (a label spaced out, "金  额").
int MatchAt(const QString& chars, const QVector<bool>& apart, int start, const QString& key)
{
    int at = start;
    int k = 0;
    while (k < key.size()) {
        if (k > 0 && !key.at(k).isSpace() && IsIdeographic(key.at(k - 1)) && IsIdeographic(key.at(k))) {
            while (at < chars.size() && chars.at(at).isSpace())
                ++at;
        }
        if (key.at(k).isSpace()) {
            while (k < key.size() && key.at(k).isSpace())
                ++k;
            bool spaced = at < chars.size() && apart.at(at);
            while (at < chars.size() && chars.at(at).isSpace()) {
                spaced = true;
                ++at;
            }
            if (!spaced)
                return -1;
            continue;
        }
        if (at >= chars.size() || chars.at(at) != key.at(k))
            return -1;
        ++at;
        ++k;
    }
    return at;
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
    // found: the same order, the same characters drawn over others left
    // out, and a space or a line's end where copying has one.
    QVector<ReadingChar> chars;
    chars.reserve(allBoxes.size());
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(allBoxes))
        chars.append(ReadingOf(*box));
    const TextReading reading = ReadText(chars);
    orderedBoxes.clear();
    orderedBoxes.reserve(reading.order.size());
    apartBefore.clear();
    apartBefore.reserve(reading.order.size());
    for (int k = 0; k < reading.order.size(); ++k) {
        orderedBoxes.append(allBoxes.at(reading.order.at(k)));
        apartBefore.append(reading.before.at(k) != ReadingBreak::None);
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
    // Where a space or a line's end stands before a shown box; one before a
    // hidden box passes to the next shown one.
    QVector<bool> apart;
    apart.reserve(orderedBoxes.size());
    QHash<OfdGraphicsText*, bool> itemShown;
    bool pending = false;
    for (int k = 0; k < orderedBoxes.size(); ++k) {
        pending = pending || apartBefore.value(k);
        if (IsShown(orderedBoxes.at(k), itemShown)) {
            shown.append(orderedBoxes.at(k));
            apart.append(pending);
            pending = false;
        }
    }
    QString chars;
    chars.reserve(shown.size());
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(shown))
        chars.append(LowerCharOf(box));

    // Occurrences never overlap: after a hit the scan goes on behind it.
    const int n = chars.size();
    int i = 0;
    while (i < n) {
        const int end = MatchAt(chars, apart, i, key);
        if (end > i) {
            QSharedPointer<OfdTextSearchResultItem> item(new OfdTextSearchResultItem);
            item->hitBoxes = shown.mid(i, end - i);
            result->items.append(item);
            i = end;
        } else {
            ++i;
        }
    }
    return result;
}
