/*
 * Works out whether two character boxes share a line, and turns characters into clipboard text for
 * copying and for selections. TextCopyManage collects character positions, reads them with
 * ReadText and joins them with spaces and "\r\n". TextSelectTextManage keeps the items touched by
 * the current selection and the one before it. Each selection runs StartSelect, then AddSelectText
 * for each touched item, then EndSelect. EndSelect repaints the touched items and unmarks those
 * that dropped out.
 */
#include "ofd/render/textselecttextmanage.h"

#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/textreading.h"

double GetIntersectRate(const QRectF& a, const QRectF& b)
{
    return GetIntersectRate(a.y(), a.y() + a.height(), b.y(), b.y() + b.height());
}

bool IsSameLine(const QRectF& a, const QRectF& b)
{
    // Example: boxes 10 and 20 high that overlap by 6 give 6/10 = 0.6, so they share a line.
    return GetIntersectRate(a, b) >= 0.6;
}

// ---- TextCopyManage

void TextCopyManage::AddText(QSharedPointer<TextPositionInfo>& info)
{
    chars.append(info);
}

void TextCopyManage::AddText(QList<QSharedPointer<TextPositionInfo> >& list)
{
    for (QSharedPointer<TextPositionInfo>& info : list)
        AddText(info);
}

QString TextCopyManage::GetCopyText(const QSet<QPair<const void*, int> >* only)
{
    QVector<ReadingChar> reading;
    reading.reserve(chars.size());
    for (const QSharedPointer<TextPositionInfo>& info : qAsConst(chars))
        reading.append(ReadingOf(*info));
    const TextReading read = ReadText(reading);
    QString result;
    // Room for every character plus about one separator per eight of them.
    result.reserve(read.order.size() + read.order.size() / 8);
    // What stands between the last character copied and the next: a line's
    // end where one ends between them, else a space where one is read or
    // characters left out stand between.
    ReadingBreak between = ReadingBreak::None;
    bool started = false;
    for (int k = 0; k < read.order.size(); ++k) {
        const ReadingChar& c = reading.at(read.order.at(k));
        const ReadingBreak here = read.before.at(k);
        // A pending line end is never replaced by a later space, but a line end replaces a pending
        // space.
        if (here == ReadingBreak::Line || between == ReadingBreak::None)
            between = here;
        // A skipped character with nothing pending counts as a space: copying only "a" and "c" of
        // "abc" gives "a c".
        if (only != nullptr && !only->contains(qMakePair(c.item, c.index))) {
            if (between == ReadingBreak::None)
                between = ReadingBreak::Space;
            continue;
        }
        // Nothing goes before the first copied character, so breaks left by skipped leading
        // characters vanish.
        if (started && between == ReadingBreak::Line)
            result += QStringLiteral("\r\n");
        else if (started && between == ReadingBreak::Space)
            result += QLatin1Char(' ');
        result.append(c.character);
        started = true;
        between = ReadingBreak::None;
    }
    return XmlValidChars(result);
}

// ---- TextSelectTextManage

void TextSelectTextManage::StartSelect()
{
    // The old list is kept so that EndSelect can unmark items the new selection no longer touches.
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
            // Items in both selections stay marked, since AddSelectText has just given them their
            // new rectangle.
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

QString TextSelectTextManage::GetCopyText(const QList<OfdGraphicsText*>& page) const
{
    if (current.isNull())
        return QString();
    QSet<QPair<const void*, int> > selected;
    for (OfdGraphicsText* item : qAsConst(*current)) {
        QList<QSharedPointer<TextPositionInfo> > chars;
        item->GetSelectText(chars);
        for (const QSharedPointer<TextPositionInfo>& info : qAsConst(chars))
            selected.insert(qMakePair(static_cast<const void*>(info->item), info->index));
    }
    // With nothing selected, the page is never read.
    if (selected.isEmpty())
        return QString();
    // The lines the selected characters stand in: the page's text items,
    // and any selected one the page does not list.
    TextCopyManage copy;
    // The whole page is read so that lines and spaces fall as in a full copy. Selected items the
    // page does not list are appended so that their characters still match.
    QList<OfdGraphicsText*> items = page;
    const QSet<OfdGraphicsText*> listed(page.cbegin(), page.cend());
    for (OfdGraphicsText* item : qAsConst(*current)) {
        if (!listed.contains(item))
            items.append(item);
    }
    for (OfdGraphicsText* item : qAsConst(items)) {
        QList<QSharedPointer<TextPositionInfo> > chars;
        if (item->GetAllTextInfo(chars) > 0)
            copy.AddText(chars);
    }
    return copy.GetCopyText(&selected);
}
