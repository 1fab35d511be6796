/*
 * Reads the TextCode and CGTransform children of a text object and turns them into character
 * positions and glyph runs. OfdTypeTextCodeManage keeps the TextCodes in document order. It tells
 * each one its index and where the previous one ended, and it joins their characters into one
 * index space. OfdTypeCGTransformManage keeps the glyph mappings over that same index space.
 * GetCharPositions walks both: it places characters from their X/Y and offset lists, or places
 * glyphs when a run's offsets are counted per glyph. Finiteness in pixels is tracked during
 * parsing, so callers can drop text that cannot be placed.
 */
#include "ofd/model/ofdtypetextcode.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdxmlname.h"

QString GetTextDeltaList(const QList<double>& values)
{
    return OfdHelper::NumberListText(values);
}

namespace {

// Position step k of a character inside a TextCode.
void advance(const QList<double>& deltas, int k, double& value)
{
    if (deltas.isEmpty())
        return;
    // An index past the list repeats the last offset: with {3, 4}, steps 0, 1 and 5 add 3, 4 and
    // 4. An empty list leaves the value unchanged.
    value += k < deltas.size() ? deltas.at(k) : deltas.last();
}

// Pretty-printing writers break and indent long TextCodes: a run of white
// space that holds a line break is layout of the XML, not text. At either
// end it goes; inside the text it stands for one space. Other white space is
// text (a space has its own offset).
QString WithoutLineLayout(const QString& text)
{
    // Text without a line break comes back unchanged, spaces included.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        if (!text.at(i).isSpace()) {
            out += text.at(i++);
            continue;
        }
        const int start = i;
        bool lineBreak = false;
        while (i < text.size() && text.at(i).isSpace()) {
            lineBreak = lineBreak || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r');
            ++i;
        }
        // Example: "A\n  B " gives "A B ". The run after A holds a break and sits inside the text,
        // so it becomes one space; the trailing single space holds no break and stays.
        if (!lineBreak)
            out += text.midRef(start, i - start);
        else if (start > 0 && i < text.size())
            out += QLatin1Char(' ');
    }
    return out;
}

double sum(const QList<double>& values)
{
    double total = 0;
    for (double v : values)
        total += v;
    return total;
}

} // namespace

// ---- OfdTypeTextCode

OfdTypeTextCode::OfdTypeTextCode() = default;
OfdTypeTextCode::~OfdTypeTextCode() = default;

void OfdTypeTextCode::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    // Missing coordinates read 0.
    X = node->GetAttr_Double(OfdXmlName::X, 0);
    Y = node->GetAttr_Double(OfdXmlName::Y, 0);
    OfdHelper::ParseDeltaDoubleValue(node->GetAttr(OfdXmlName::DeltaX), DeltaX);
    OfdHelper::ParseDeltaDoubleValue(node->GetAttr(OfdXmlName::DeltaY), DeltaY);
    text = WithoutLineLayout(node->GetText());
    offsetPerCharacter = false;
    // When there is one offset fewer than there are UTF-16 units, each unit takes one offset.
    // Otherwise a surrogate pair anywhere in the text marks the offsets as counted per character,
    // so the low half of a pair takes none. Example: "a", a surrogate pair, "b" is 4 units; 2
    // offsets differ from 3, and the pair sets the flag.
    if (qMax(DeltaX.size(), DeltaY.size()) != text.size() - 1) {
        for (int i = 1; i < text.size() && !offsetPerCharacter; ++i)
            offsetPerCharacter = text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate();
    }
    // The sums are the last places: a finite offset after another can
    // still lead past any number.
    double lastX = 0;
    double lastY = 0;
    GetLastPostion(lastX, lastY);
    // Each offset is also checked on its own in the loop below.
    finite = OfdConvert::IsFiniteInPixels(X) && OfdConvert::IsFiniteInPixels(Y)
             && OfdConvert::IsFiniteInPixels(lastX) && OfdConvert::IsFiniteInPixels(lastY);
    for (const QList<double>* offsets : {&DeltaX, &DeltaY}) {
        for (double offset : *offsets)
            finite = finite && OfdConvert::IsFiniteInPixels(offset);
    }
}

void OfdTypeTextCode::SetPrePostion(double x, double y)
{
    preX = x;
    preY = y;
}

void OfdTypeTextCode::GetLastPostion(double& x, double& y) const
{
    // The end position is the start plus every offset, whatever the character count; the manager
    // passes it to the next TextCode as that code's previous position.
    x = X + sum(DeltaX);
    y = Y + sum(DeltaY);
}

bool OfdTypeTextCode::GetChar(int i, QChar& ch, double& x, double& y) const
{
    // An index outside the text yields QChar(0), but a position is still computed.
    ch = i >= 0 && i < text.size() ? text.at(i) : QChar(0);
    // Character 0, and any negative index, sits at X, Y. This branch overwrites x and y, while
    // later indices add to them.
    if (i <= 0) {
        x = X;
        y = Y;
        return true;
    }
    // GetChar is incremental: for i > 0, x and y must hold the position of character i-1, and one
    // offset is added to them. A character that takes no offset leaves them at the previous
    // character's place.
    if (i < text.size() && TakesNoOffset(i))
        return true;
    // The offset that leads to character i.
    int step = i - 1;
    // With per-character offsets, each earlier character that takes no offset lowers the step by
    // one. Example: "a", high half, low half, "b": for b (i = 3) step 2 drops to 1, so b gets the
    // second offset.
    for (int k = 1; offsetPerCharacter && k < i && k < text.size(); ++k)
        step -= TakesNoOffset(k) ? 1 : 0;
    advance(DeltaX, step, x);
    advance(DeltaY, step, y);
    return true;
}

QString OfdTypeTextCode::GetTextDeltaX() const
{
    if (textCodeIndex == 0)
        return GetTextDeltaList(DeltaX);
    // Every TextCode after the first starts its list with the gap from where the previous one
    // ended. Example: the previous code ends at x 30, this X is 35 and DeltaX is {4}, so the text
    // is "5 4".
    return GetTextDeltaList(QList<double>{X - preX} + DeltaX);
}

QString OfdTypeTextCode::GetTextDeltaY() const
{
    if (textCodeIndex == 0)
        return GetTextDeltaList(DeltaY);
    return GetTextDeltaList(QList<double>{Y - preY} + DeltaY);
}

// ---- OfdTypeTextCodeManage

OfdTypeTextCodeManage::OfdTypeTextCodeManage() = default;
OfdTypeTextCodeManage::~OfdTypeTextCodeManage() = default;

void OfdTypeTextCodeManage::ParseXml(const QSharedPointer<XmlNode>& node)
{
    OfdTypeTextCode code;
    // The index and the previous code's end are set before the code is stored. The first code
    // keeps index 0, so its delta text is only its own list.
    code.SetTextCodeIndex(textCodes.size());
    if (!textCodes.isEmpty()) {
        double x = 0;
        double y = 0;
        textCodes.last().GetLastPostion(x, y);
        code.SetPrePostion(x, y);
    }
    code.ParseXml(node);
    // One TextCode that cannot be placed marks the whole text as not finite, and the flag never
    // returns to true.
    finite = finite && code.IsFinite();
    textCodes.append(code);
}

int OfdTypeTextCodeManage::GetCharCount() const
{
    int count = 0;
    for (const OfdTypeTextCode& code : textCodes)
        count += code.GetCharCount();
    return count;
}

bool OfdTypeTextCodeManage::GetChar(int i, QChar& ch, double& x, double& y) const
{
    // Character i is found by subtracting each code's count in turn. The code then gets a local
    // index, so its first character resets x and y to its own X, Y. Past the last character the
    // result is false and nothing is written.
    int j = i;
    for (const OfdTypeTextCode& code : textCodes) {
        if (j < code.GetCharCount())
            return code.GetChar(j, ch, x, y);
        j -= code.GetCharCount();
    }
    return false;
}

QString OfdTypeTextCodeManage::GetText() const
{
    QString text;
    for (const OfdTypeTextCode& code : textCodes)
        text += code.GetText();
    return text;
}

QString OfdTypeTextCodeManage::GetTextDeltaX() const
{
    return JoinDeltas(&OfdTypeTextCode::GetTextDeltaX);
}

QString OfdTypeTextCodeManage::GetTextDeltaY() const
{
    return JoinDeltas(&OfdTypeTextCode::GetTextDeltaY);
}

QString OfdTypeTextCodeManage::JoinDeltas(QString (OfdTypeTextCode::*deltas)() const) const
{
    if (textCodes.size() == 1)
        return (textCodes.first().*deltas)();
    QString text;
    for (const OfdTypeTextCode& code : textCodes) {
        // A separator is added only once the text is non-empty, so an empty first list adds none;
        // later codes always give at least the gap number.
        if (!text.isEmpty())
            text += OfdHelper::Separator;
        text += (code.*deltas)();
    }
    return text;
}

void OfdTypeTextCodeManage::GetCharPositions(const OfdTypeCGTransformManage* transforms,
                                             QVector<QPointF>& out, int limit,
                                             QHash<int, OfdGlyphRunLayout>* runs,
                                             const std::function<int(uint)>& glyphOf) const
{
    out.clear();
    if (runs != nullptr)
        runs->clear();
    // Runs need the full text for glyph mapping; without transforms the text is not built.
    const bool withRuns = transforms != nullptr && !transforms->IsEmpty();
    const QString text = withRuns ? GetText() : QString();
    int first = 0;
    for (const OfdTypeTextCode& code : textCodes) {
        // Only the first limit characters are placed, so out ends with at most limit entries.
        if (first >= limit)
            break;
        const int count = qMin(code.GetCharCount(), limit - first);
        auto runAt = [&](int local) { return withRuns ? transforms->GetRun(first + local) : nullptr; };
        bool runStarts = false;
        // Looks for a run that begins inside this TextCode; a run begun in an earlier code does
        // not count.
        for (int local = 0; local < count && withRuns && !runStarts; ++local) {
            const OfdTypeCGTransform* run = runAt(local);
            runStarts = run != nullptr && run->GetCodePosition() == first + local;
        }
        // Offsets written one per character place every character; other
        // numbers of them are one per glyph (what converters of ligature
        // text write).
        const int offsets = qMax(code.GetDeltaX().size(), code.GetDeltaY().size());
        // Example: 4 characters drawn by 2 glyphs with DeltaX {6, 5} have 2 offsets, not 3, so
        // glyphs are placed and characters take their places.
        const bool perGlyph = runStarts && offsets > 0 && offsets != count - 1;
        // Place k (of a character, or per glyph of a glyph) is k offsets
        // from the start.
        double x = code.GetX();
        double y = code.GetY();
        int place = 0;
        // Second halves of surrogate pairs passed so far, that took no offset.
        int tails = 0;
        // placeAt only moves forward: it adds offsets from the current place up to k. Calls must
        // therefore come with k not decreasing; a smaller k returns the current position.
        auto placeAt = [&](int k) {
            for (; place < k; ++place) {
                advance(code.GetDeltaX(), place, x);
                advance(code.GetDeltaY(), place, y);
            }
            return QPointF(x, y);
        };
        int next = 0;
        const OfdTypeCGTransform* current = nullptr;
        OfdGlyphRunLayout layout;
        for (int local = 0; local < count; ++local) {
            const int i = first + local;
            const OfdTypeCGTransform* run = runStarts ? runAt(local) : nullptr;
            // A run that starts at this character resets the layout. Its character-to-glyph map is
            // built only when glyph placement or the caller's runs table needs it, and it is
            // clipped to the text that remains.
            if (run != nullptr && run->GetCodePosition() == i) {
                current = run;
                layout = OfdGlyphRunLayout();
                if (perGlyph || runs != nullptr) {
                    const int chars = int(qMin<qint64>(run->GetCodeCount(), text.size() - i));
                    layout.firstGlyphs = run->FirstGlyphs(text.mid(i, chars), glyphOf);
                }
                // Each glyph of the run takes the next place, and next moves past all of them, so
                // characters after the run continue from there.
                if (perGlyph) {
                    for (int g = 0; g < run->GetGlyphs().size(); ++g)
                        layout.places.append(placeAt(next + g));
                    next += layout.places.size();
                }
                if (runs != nullptr)
                    runs->insert(i, layout);
            }
            // Per character, a surrogate tail takes no offset and shares its lead's place, because
            // local minus tails repeats the previous k.
            if (!perGlyph) {
                if (code.TakesNoOffset(local))
                    ++tails;
                out.append(placeAt(local - tails));
            } else if (run != nullptr && run == current) {
                // At its first glyph.
                const int k = i - run->GetCodePosition();
                // The first-glyph index is clamped into the run's places, so a map that points
                // past them still yields a place.
                out.append(layout.places.at(qBound(0, layout.firstGlyphs.value(k), layout.places.size() - 1)));
            } else {
                // A character here that is outside any run takes the next glyph place for itself.
                out.append(placeAt(next++));
            }
        }
        first += count;
    }
}

float OfdTypeTextCodeManage::GetStartX() const
{
    // Without TextCodes the start is 0, 0.
    return textCodes.isEmpty() ? 0.0f : float(textCodes.first().GetX());
}

float OfdTypeTextCodeManage::GetStartY() const
{
    return textCodes.isEmpty() ? 0.0f : float(textCodes.first().GetY());
}

// ---- OfdGlyphRunLayout

void OfdGlyphRunLayout::GlyphsOf(int k, int glyphCount, int& first, int& end, int& share, int& sharers) const
{
    // Example: firstGlyphs {0, 1, 1, 1, 3}, 4 glyphs, k = 2. first is 1. end would be the next
    // start, 1, raised to first + 1 = 2. The characters that start at glyph 1 are 1 to 3, so share
    // is 1 and sharers is 3. A k beyond the map reads glyph 0.
    const int own = firstGlyphs.value(k);
    first = qBound(0, own, qMax(0, glyphCount - 1));
    end = k + 1 < firstGlyphs.size() ? firstGlyphs.at(k + 1) : glyphCount;
    // end stays after first and within the glyph count, so each character owns at least one glyph
    // even when the next character starts at the same glyph.
    end = qMin(glyphCount, qMax(first + 1, end));
    // The characters starting at one glyph stand next to each other.
    int from = qBound(0, k, firstGlyphs.size());
    while (from > 0 && firstGlyphs.at(from - 1) == own)
        --from;
    int to = qBound(0, k + 1, firstGlyphs.size());
    while (to < firstGlyphs.size() && firstGlyphs.at(to) == own)
        ++to;
    share = k - from;
    sharers = qMax(1, to - from);
}

// ---- OfdTypeCGTransform

void OfdTypeCGTransform::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    // CodePosition is kept as written and parsed again on each GetCodePosition.
    CodePosition = node->GetAttr(QStringLiteral("CodePosition"));
    CodeCount = node->GetAttr_Int(QStringLiteral("CodeCount"), 0);
    GlyphCount = node->GetAttr_Int(QStringLiteral("GlyphCount"), 0);
    const QSharedPointer<XmlNode> glyphsNode = node->GetChildByName(OfdXmlName::Glyphs);
    if (!glyphsNode.isNull())
        glyphText = glyphsNode->GetText();
    glyphList.clear();
    glyphs.clear();
    // A GlyphCount that is absent, 0 or below leaves no glyphs, so the element covers no
    // character; its text still counts in GetGlyphText.
    if (GlyphCount <= 0)
        return;
    // The glyph text splits like every other number list: producers wrap long
    // lists over lines.
    glyphList = OfdHelper::SplitList(glyphText);
    // Only the first GlyphCount numbers are kept; a token that is not an unsigned decimal number
    // reads 0.
    for (int i = 0; i < glyphList.size() && i < GlyphCount; ++i)
        glyphs.append(int(glyphList.at(i).toUInt(nullptr, 10)));
}

QVector<int> OfdTypeCGTransform::FirstGlyphs(const QString& text, const std::function<int(uint)>& glyphOf) const
{
    const int chars = text.size();
    const int count = glyphs.size();
    // Every character starts at the last glyph until it is matched, or at 0 when there are no
    // glyphs.
    QVector<int> firsts(chars, qMax(0, count - 1));
    // a characters from i over b glyphs from j, evenly.
    auto share = [&](int i, int a, int j, int b) {
        // Example: 2 characters over 3 glyphs from j start at j and j + 1; 3 characters over 1
        // glyph all start at j.
        for (int t = 0; t < a; ++t)
            firsts[i + t] = j + int(qint64(t) * b / a);
    };
    // The glyph the map gives character k; -1 for none.
    QVector<int> mapped;
    auto glyphAt = [&](int k) {
        // Without a map nothing matches. The loop below then stops at once, and the tail step
        // spreads all characters evenly: 4 characters over 2 glyphs give {0, 0, 1, 1}.
        if (!glyphOf)
            return -1;
        if (mapped.isEmpty())
            mapped.fill(INT_MIN, chars);
        if (mapped.at(k) == INT_MIN) {
            const QChar unit = text.at(k);
            // A low surrogate maps to no glyph; a valid pair maps as one code point at its high
            // half.
            if (unit.isLowSurrogate())
                mapped[k] = -1;
            else if (unit.isHighSurrogate() && k + 1 < chars && text.at(k + 1).isLowSurrogate())
                mapped[k] = glyphOf(QChar::surrogateToUcs4(unit, text.at(k + 1)));
            else
                mapped[k] = glyphOf(unit.unicode());
        }
        return mapped.at(k);
    };
    // Past a character that is not drawn by its mapped glyph, the nearest
    // pair that is again (a ligature of a few characters, a character of
    // a few glyphs) closes the cluster between.
    const int farthest = 8;
    int i = 0;
    int j = 0;
    while (i < chars && j < count) {
        // A character drawn by its own mapped glyph pairs off with that glyph, one to one.
        if (glyphAt(i) == glyphs.at(j)) {
            firsts[i++] = j++;
            continue;
        }
        bool found = false;
        // Example: characters f, f, i, x over glyphs L, X, where only x maps to X. Sizes 2 and 3
        // find no anchor; at size 4 with a = 3, x matches glyph 1, so f, f and i all start at
        // glyph 0 and x starts at glyph 1.
        for (int reach = 2; reach <= farthest && !found; ++reach) {
            // Ligatures first: more characters than glyphs.
            for (int a = reach - 1; a >= 1 && !found; --a) {
                const int b = reach - a;
                if (i + a < chars && j + b < count && glyphAt(i + a) == glyphs.at(j + b)) {
                    share(i, a, j, b);
                    i += a;
                    j += b;
                    found = true;
                }
            }
        }
        // When no anchor is found within reach, matching ends, and the remainder is spread evenly
        // below.
        if (!found)
            break;
    }
    // Characters left over after the glyphs run out keep the last glyph.
    if (i < chars && j < count)
        share(i, chars - i, j, count - j);
    return firsts;
}

int OfdTypeCGTransform::GetCodePosition() const
{
    // A negative or unreadable position reads 0.
    return qMax(0, CodePosition.trimmed().toInt());
}

int OfdTypeCGTransform::GetCodeCount() const
{
    // Without a positive CodeCount, the run covers one character per glyph.
    return CodeCount > 0 ? CodeCount : glyphs.size();
}

bool OfdTypeCGTransform::Covers(int i) const
{
    const int first = GetCodePosition();
    // The sum is taken in 64 bits, so a huge position plus count cannot overflow.
    return !glyphs.isEmpty() && i >= first && i < qint64(first) + GetCodeCount();
}

int OfdTypeCGTransform::GetGlyphIndex(int i) const
{
    if (!Covers(i))
        return -1;
    const int offset = i - GetCodePosition();
    if (IsOneToOne())
        return glyphs.at(offset);
    // In a run that is not one to one, only its first character gets a glyph; the others report
    // -1.
    return offset == 0 ? glyphs.first() : -1;
}

// ---- OfdTypeCGTransformManage

void OfdTypeCGTransformManage::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    QSharedPointer<OfdTypeCGTransform> transform = QSharedPointer<OfdTypeCGTransform>::create();
    transform->ParseXml(node);
    transforms.append(transform);
    // Any new element empties the lookup table. Find falls back to the linear walk until
    // PrepareLookup builds the table again.
    firstCover.clear();
}

void OfdTypeCGTransformManage::PrepareLookup(int characters) const
{
    // A few elements are walked as fast as they are indexed.
    if (transforms.size() <= 8 || characters <= 0 || firstCover.size() == characters)
        return;
    // firstCover[k] is the index of the first element in document order that covers character k,
    // or -1 for none; this matches the first hit of Find's linear walk.
    firstCover.fill(-1, characters);
    // Elements in document order fill the characters still free in their
    // range; `next` skips over the filled ones, so the whole takes time in
    // proportion to the elements and characters however the ranges overlap.
    QVector<int> next(characters + 1);
    for (int k = 0; k <= characters; ++k)
        next[k] = k;
    // Finds the first free character at or after k, and points every entry it visits straight at
    // it, so later searches skip the filled stretch.
    auto freeFrom = [&next](int k) {
        int root = k;
        while (next[root] != root)
            root = next[root];
        while (next[k] != root) {
            const int up = next[k];
            next[k] = root;
            k = up;
        }
        return root;
    };
    for (int t = 0; t < transforms.size(); ++t) {
        const OfdTypeCGTransform& transform = *transforms.at(t);
        if (transform.GetGlyphs().isEmpty())
            continue;
        const qint64 begin = transform.GetCodePosition();
        const qint64 end = qMin<qint64>(begin + transform.GetCodeCount(), characters);
        if (begin >= end)
            continue;
        // Example: over 6 characters, element 0 covering 2 to 4 fills those. Element 1 covering 0
        // to 5 then fills 0 and 1, jumps past 2 to 4, and fills 5.
        for (int k = freeFrom(int(begin)); k < end; k = freeFrom(k)) {
            firstCover[k] = t;
            next[k] = k + 1;
        }
    }
}

const OfdTypeCGTransform* OfdTypeCGTransformManage::Find(int i) const
{
    // The table answers for any i inside it; outside it, or before it is built, the first element
    // covering i wins.
    if (i >= 0 && i < firstCover.size()) {
        const int t = firstCover.at(i);
        return t < 0 ? nullptr : transforms.at(t).data();
    }
    for (const QSharedPointer<OfdTypeCGTransform>& transform : transforms) {
        if (transform->Covers(i))
            return transform.data();
    }
    return nullptr;
}

bool OfdTypeCGTransformManage::GetGlyphs(int i, QList<int>& out) const
{
    out.clear();
    const OfdTypeCGTransform* transform = Find(i);
    if (transform == nullptr)
        return false;
    // A run yields its whole glyph list at its first character; its other characters return true
    // with an empty list.
    if (transform->IsOneToOne())
        out.append(transform->GetGlyphIndex(i));
    else if (i == transform->GetCodePosition())
        out = transform->GetGlyphs();
    return true;
}

bool OfdTypeCGTransformManage::IsClusterTail(int i) const
{
    const OfdTypeCGTransform* transform = Find(i);
    return transform != nullptr && !transform->IsOneToOne() && i > transform->GetCodePosition();
}

const OfdTypeCGTransform* OfdTypeCGTransformManage::GetRun(int i) const
{
    const OfdTypeCGTransform* transform = Find(i);
    return transform != nullptr && !transform->IsOneToOne() ? transform : nullptr;
}

int OfdTypeCGTransformManage::GetGlyphIndex(int i) const
{
    const OfdTypeCGTransform* transform = Find(i);
    return transform == nullptr ? -1 : transform->GetGlyphIndex(i);
}

QString OfdTypeCGTransformManage::GetGlyphText() const
{
    QStringList texts;
    for (const QSharedPointer<OfdTypeCGTransform>& transform : transforms)
        texts.append(transform->glyphText);
    // An element without a Glyphs child adds an empty entry.
    return texts.join(OfdHelper::Separator);
}

int OfdTypeCGTransformManage::GetGlyphCount() const
{
    int count = 0;
    // Sums the declared GlyphCount attributes, not the numbers actually read.
    for (const QSharedPointer<OfdTypeCGTransform>& transform : transforms)
        count += transform->GlyphCount;
    return count;
}
