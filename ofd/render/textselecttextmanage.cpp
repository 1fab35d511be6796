#include "ofd/render/textselecttextmanage.h"

#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicstext.h"

#include <algorithm>

namespace {

bool CharTopThenLeft(const QSharedPointer<TextPositionInfo>& a, const QSharedPointer<TextPositionInfo>& b)
{
    return TopThenLeft(a->rect, b->rect);
}

bool CharLeftThenTop(const QSharedPointer<TextPositionInfo>& a, const QSharedPointer<TextPositionInfo>& b)
{
    return LeftThenTop(a->rect, b->rect);
}

} // namespace

double GetIntersectRate(const QRectF& a, const QRectF& b)
{
    const double aTop = a.y(), aBottom = a.y() + a.height();
    const double bTop = b.y(), bBottom = b.y() + b.height();
    if (aTop > bBottom || bTop > aBottom)
        return 0;
    if ((bTop >= aTop && bBottom <= aBottom) || (bTop <= aTop && bBottom >= aBottom))
        return 1.0;
    const double overlap = a.height() + b.height() - (std::max(aBottom, bBottom) - std::min(aTop, bTop));
    return std::max(overlap / b.height(), overlap / a.height());
}

bool IsSameLine(const QRectF& a, const QRectF& b)
{
    return GetIntersectRate(a, b) >= 0.6;
}

QString GetSameLineString(QList<QSharedPointer<TextPositionInfo> >& line)
{
    std::stable_sort(line.begin(), line.end(), CharLeftThenTop);
    QString text;
    text.reserve(line.size());
    for (const QSharedPointer<TextPositionInfo>& info : qAsConst(line))
        text.append(info->character);
    return text;
}

// ---- TextCopyManage

void TextCopyManage::AddText(QSharedPointer<TextPositionInfo>& info)
{
    chars.append(info);
    sorted = false;
}

void TextCopyManage::AddText(QList<QSharedPointer<TextPositionInfo> >& list)
{
    for (QSharedPointer<TextPositionInfo>& info : list)
        AddText(info);
}

QString TextCopyManage::GetCopyText()
{
    if (!sorted) {
        std::stable_sort(chars.begin(), chars.end(), CharTopThenLeft);
        sorted = true;
    }
    QString result;
    if (chars.isEmpty())
        return result;
    // A character joins the line of the line's first character: comparing
    // with the previous one would let a drifting line swallow the next.
    QList<QSharedPointer<TextPositionInfo> > line;
    QSharedPointer<TextPositionInfo> first;
    for (const QSharedPointer<TextPositionInfo>& info : qAsConst(chars)) {
        if (first.isNull()) {
            first = info;
        } else if (!IsSameLine(info->rect, first->rect)) {
            result += GetSameLineString(line);
            result += QStringLiteral("\r\n");
            line.clear();
            first = info;
        }
        line.append(info);
    }
    result += GetSameLineString(line);
    return XmlValidChars(result);
}

// ---- TextSelectTextManage

void TextSelectTextManage::StartSelect()
{
    previous = current;
    current.reset(new QList<OfdGraphicsText*>);
}

void TextSelectTextManage::AddSelectText(OfdGraphicsText* item, QRectF& rect)
{
    item->SetTextSelect(true, rect);
    item->update();
    current->append(item);
}

void TextSelectTextManage::EndSelect()
{
    if (!current.isNull()) {
        for (OfdGraphicsText* item : qAsConst(*current))
            item->update();
    }
    if (!previous.isNull()) {
        QRectF unused;
        for (OfdGraphicsText* item : qAsConst(*previous)) {
            if (current.isNull() || !current->contains(item)) {
                item->SetTextSelect(false, unused);
                item->update();
            }
        }
    }
}

bool TextSelectTextManage::IsEmptyText() const
{
    return current.isNull() || current->isEmpty();
}

QString TextSelectTextManage::GetCopyText() const
{
    if (current.isNull())
        return QString();
    TextCopyManage copy;
    for (OfdGraphicsText* item : qAsConst(*current)) {
        QList<QSharedPointer<TextPositionInfo> > chars;
        if (item->GetSelectText(chars) > 0)
            copy.AddText(chars);
    }
    return copy.GetCopyText();
}
