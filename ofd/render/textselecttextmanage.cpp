#include "ofd/render/textselecttextmanage.h"

#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicstext.h"

#include <algorithm>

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

QVector<int> ReadingOrder(const QVector<QRectF>& rects, QVector<int>* lineStarts)
{
    QVector<int> order(rects.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&rects](int a, int b) { return TopThenLeft(rects[a], rects[b]); });
    if (lineStarts != nullptr)
        lineStarts->clear();
    // A character joins the line of the line's first character: comparing
    // with the previous one would let a drifting line swallow the next.
    int start = 0;
    while (start < order.size()) {
        const QRectF& first = rects[order[start]];
        int end = start + 1;
        while (end < order.size() && IsSameLine(rects[order[end]], first))
            ++end;
        std::stable_sort(order.begin() + start, order.begin() + end,
                         [&rects](int a, int b) { return LeftThenTop(rects[a], rects[b]); });
        if (lineStarts != nullptr)
            lineStarts->append(start);
        start = end;
    }
    return order;
}

// ---- TextCopyManage

namespace {

// A character of the scripts written without spaces between words: Han,
// kana and their punctuation and full-width forms (the first half of a
// pair beyond the first plane counts by where its plane lies).
bool IsIdeographic(QChar character)
{
    const ushort code = character.unicode();
    if ((code >= 0x3000 && code <= 0x303F) || (code >= 0xFF00 && code <= 0xFFEF))
        return true;
    if (character.isHighSurrogate())
        return code >= 0xD840 && code <= 0xD8BF;
    switch (character.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// The gap from which a space parts the two characters of a line.
double ApartFrom(const TextPositionInfo& before, const TextPositionInfo& after)
{
    const double height = qMin(before.rect.height(), after.rect.height());
    if (after.item != nullptr && after.item == before.item && qAbs(after.index - before.index) == 1)
        return TextCopyManage::ApartGapInRun * height;
    if (IsIdeographic(before.character) && IsIdeographic(after.character))
        return TextCopyManage::ApartGapIdeographic * height;
    return TextCopyManage::ApartGap * height;
}

} // namespace

void TextCopyManage::AddText(QSharedPointer<TextPositionInfo>& info)
{
    chars.append(info);
}

void TextCopyManage::AddText(QList<QSharedPointer<TextPositionInfo> >& list)
{
    for (QSharedPointer<TextPositionInfo>& info : list)
        AddText(info);
}

QString TextCopyManage::GetCopyText()
{
    QVector<QRectF> rects;
    rects.reserve(chars.size());
    for (const QSharedPointer<TextPositionInfo>& info : qAsConst(chars))
        rects.append(info->rect);
    QVector<int> lineStarts;
    const QVector<int> order = ReadingOrder(rects, &lineStarts);
    QString result;
    result.reserve(chars.size() + 2 * lineStarts.size());
    int line = 0;
    // The character before on the line, and how far right the line reaches.
    const TextPositionInfo* before = nullptr;
    double reach = 0;
    for (int k = 0; k < order.size(); ++k) {
        if (line + 1 < lineStarts.size() && lineStarts.at(line + 1) == k) {
            result += QStringLiteral("\r\n");
            ++line;
            before = nullptr;
        }
        const TextPositionInfo& info = *chars.at(order.at(k));
        if (before != nullptr && !before->character.isSpace() && !info.character.isSpace()
            && info.rect.left() - reach >= ApartFrom(*before, info))
            result += QLatin1Char(' ');
        result.append(info.character);
        reach = before == nullptr ? info.rect.right() : qMax(reach, info.rect.right());
        before = &info;
    }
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
