/*
 * Turns the value octets of universal ASN.1 nodes into typed objects. CreateObject picks a
 * subclass by tag number; each constructor reads its node's value part once and keeps the result
 * in a field that its To* override returns. Times pass through SealTimeFromText, which fixes the
 * layout from the text, reads each field by position, applies the zone from readZone and converts
 * to local time. Object identifiers pass through MakeOidStringFromBytes. The helpers in the
 * unnamed namespace test characters by position, so a position past the end reads as a mismatch
 * instead of an out-of-range access.
 */
#include "asn1object.h"

#include "common/qthelper.h"
#include "sign/ans1bernodereader.h"

namespace {

// Seals and signing times come from China; a maker who writes no zone means
// its time there.
const int NoZoneOffsetSeconds = 8 * 3600;

// A position at or past the end reads as not a digit, so callers can probe past short text without
// checking its length first.
bool isDigit(const QString& text, int position)
{
    return position < text.size() && text.at(position) >= QLatin1Char('0')
           && text.at(position) <= QLatin1Char('9');
}

// count decimal digits from position; -1 when any is missing or not a digit.
int digitsValue(const QString& text, int position, int count)
{
    // Accumulates left to right: "2024" from 0 with count 4 gives 2, 20, 202, 2024. The result is
    // never negative for a good field, so -1 marks a missing or bad digit.
    int value = 0;
    for (int i = position; i < position + count; ++i) {
        if (!isDigit(text, i))
            return -1;
        value = value * 10 + (text.at(i).unicode() - '0');
    }
    return value;
}

bool charAt(const QString& text, int position, char c)
{
    return position < text.size() && text.at(position) == QLatin1Char(c);
}

// The zone from position to the end: nothing (China Standard Time), "Z", or
// +hh, +hhmm, +hh:mm (or "-"). False when it is none of these.
bool readZone(const QString& text, int position, int* offsetSeconds)
{
    // Nothing left after the seconds means no zone was written.
    if (position == text.size()) {
        *offsetSeconds = NoZoneOffsetSeconds;
        return true;
    }
    if (charAt(text, position, 'Z')) {
        *offsetSeconds = 0;
        // "Z" has to be the last character; "Z+01" is rejected.
        return position + 1 == text.size();
    }
    const bool plus = charAt(text, position, '+');
    if (!plus && !charAt(text, position, '-'))
        return false;
    // Two hour digits are required; when either is missing, hours is -1 and the range check below
    // rejects it.
    const int hours = digitsValue(text, position + 1, 2);
    int p = position + 3;
    int minutes = 0;
    // Minutes are optional, but anything after the hours must be an optional colon and two digits.
    // For example, "+05:30" skips the colon and reads 30, reaching the end; "+0530" gives the same
    // 19800 seconds; "+05" leaves minutes at 0.
    if (p < text.size()) {
        if (charAt(text, p, ':'))
            ++p;
        minutes = digitsValue(text, p, 2);
        p += 2;
    }
    // Requiring p to reach the end rejects trailing text, such as "+0530x".
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59 || p != text.size())
        return false;
    *offsetSeconds = (plus ? 1 : -1) * (hours * 3600 + minutes * 60);
    return true;
}

} // namespace

QDateTime SealTimeFromText(const QString& input)
{
    const QString text = input.trimmed();
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    int p = 0;
    // A '-' at index 4 selects the dashed layout, whose fields sit at fixed places: "2024-03-01
    // 12:30:45" leaves p at 19, just after the seconds.
    if (charAt(text, 4, '-')) {
        // YYYY-MM-DD hh:mm:ss
        if (!charAt(text, 7, '-') || !(charAt(text, 10, ' ') || charAt(text, 10, 'T'))
            || !charAt(text, 13, ':') || !charAt(text, 16, ':'))
            return QDateTime();
        year = digitsValue(text, 0, 4);
        month = digitsValue(text, 5, 2);
        day = digitsValue(text, 8, 2);
        hour = digitsValue(text, 11, 2);
        minute = digitsValue(text, 14, 2);
        second = digitsValue(text, 17, 2);
        p = 19;
    } else {
        // The compact form is told apart by the length of its leading run of digits.
        while (isDigit(text, p))
            ++p;
        if (p != 12 && p != 14)
            return QDateTime();
        // 12 digits give a 2-digit year and 14 give a 4-digit year. For example, "240301123045Z"
        // stops at p = 12, so yearDigits = 2, year = 24 + 2000 = 2024 and the month starts at
        // index 2.
        const int yearDigits = p - 10;
        year = digitsValue(text, 0, yearDigits);
        if (yearDigits == 2)
            year += 2000;
        month = digitsValue(text, yearDigits, 2);
        day = digitsValue(text, yearDigits + 2, 2);
        hour = digitsValue(text, yearDigits + 4, 2);
        minute = digitsValue(text, yearDigits + 6, 2);
        second = digitsValue(text, yearDigits + 8, 2);
    }
    // Only the dashed branch can get here with a -1, from a non-digit in one of its fixed fields.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return QDateTime();
    // Fractions of a second are dropped: validity is checked to the second.
    if (charAt(text, p, '.') || charAt(text, p, ',')) {
        // The separator must be followed by at least one digit: "12:30:45.Z" is rejected,
        // "12:30:45.123Z" reads as 12:30:45.
        const int fraction = ++p;
        while (isDigit(text, p))
            ++p;
        if (p == fraction)
            return QDateTime();
    }
    int offset = 0;
    if (!readZone(text, p, &offset))
        return QDateTime();
    // QDate and QTime do the range checks, so month 13, 30 February or hour 25 give an invalid
    // time.
    const QDate date(year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    // The fields are taken at the zone's offset and then shown locally. For example,
    // "20240301120000" with no zone is 04:00 UTC.
    return QDateTime(date, clock, Qt::OffsetFromUTC, offset).toLocalTime();
}

// Worked example: octets 2A 86 48. 0x2A = 42 closes the first sub-identifier, which is between 40
// and 79, giving "1.2". 0x86 leaves 6 open, and 0x48 closes 6 * 128 + 72 = 840, giving "1.2.840".
QString MakeOidStringFromBytes(const QByteArray& bytes)
{
    // Sub-identifiers are base 128, high bit set on all but their last octet.
    // A value is not allowed to grow past 2^56 - 128 (the octets after that
    // are ignored), and one still open at the end is dropped.
    const quint64 limit = (Q_UINT64_C(1) << 56) - 128;
    QString text;
    quint64 value = 0;
    bool first = true;
    for (int i = 0; i < bytes.size(); ++i) {
        const quint8 octet = quint8(bytes.at(i));
        value = (value << 7) | (octet & 0x7F);
        if (octet & 0x80) {
            // The break ends the whole decode, so the text already built is returned without the
            // oversized arc.
            if (value > limit)
                break;
            continue;
        }
        if (first) {
            if (value < 40) {
                text = QStringLiteral("0.") + QString::number(value);
            } else if (value < 80) {
                text = QStringLiteral("1.") + QString::number(value - 40);
            } else {
                text = QStringLiteral("2.") + QString::number(value - 80);
            }
            first = false;
        } else {
            text += QLatin1Char('.') + QString::number(value);
        }
        value = 0;
    }
    return text;
}

QSharedPointer<Asn1Object> Asn1Object::CreateObject(const QSharedPointer<Ans1BerNodeReader>& node)
{
    QSharedPointer<Asn1Object> object;
    // A null node, or a node of any non-universal class, gives a null object, just like an
    // unhandled tag.
    if (!node || !node->IsUniversal())
        return object;
    switch (node->GetTagNumber()) {
    case Ans1BerNodeReader::TagInteger:
        object.reset(new Asn1Object_Integer(node));
        break;
    case Ans1BerNodeReader::TagBitString:
        object.reset(new Asn1Object_BitString(node));
        break;
    case Ans1BerNodeReader::TagOctetString:
        object.reset(new Asn1Object_OctetString(node));
        break;
    case Ans1BerNodeReader::TagObjectIdentifier:
        object.reset(new Asn1Object_ObjectIdentifier(node));
        break;
    case Ans1BerNodeReader::TagUtf8String:
    case Ans1BerNodeReader::TagIa5String:
        // Both string tags share one class; passing the tag in sets stringType, which decides how
        // CreateString decodes the octets.
        object.reset(new Asn1Object_IA5String(node, node->GetTagNumber()));
        break;
    case Ans1BerNodeReader::TagUtcTime:
    case Ans1BerNodeReader::TagGeneralizedTime:
        object.reset(new Asn1Object_Time(node));
        break;
    default:
        break;
    }
    return object;
}

QString Asn1Object::CreateString(const QByteArray& data, int offset, int length) const
{
    // mid clips an offset or length that runs past the data, so the result is just shorter.
    const QByteArray part = data.mid(offset, length);
    if (stringType == Ans1BerNodeReader::TagUtf8String) {
        const int zero = part.indexOf('\0');
        return QString::fromUtf8(zero < 0 ? part : part.left(zero));
    }
    // Latin-1 maps each octet to one character and keeps zero octets.
    return QString::fromLatin1(part);
}

Asn1Object_Integer::Asn1Object_Integer(const QSharedPointer<Ans1BerNodeReader>& n) : node(n)
{
    const QByteArray bytes = n->GetValuePart();
    value = IntValue(bytes, 0, bytes.size());
}

int Asn1Object_Integer::IntValue(const QByteArray& data, int offset, int length)
{
    // Shifting a 32-bit unsigned value drops the older octets, so only the last four count. For
    // example, 01 02 03 04 05 gives 0x02030405.
    quint32 result = 0;
    for (int i = qMax(offset, 0); i < offset + length && i < data.size(); ++i)
        result = (result << 8) | quint8(data.at(i));
    return int(result);
}

Asn1Object_BitString::Asn1Object_BitString(const QSharedPointer<Ans1BerNodeReader>& node)
{
    const QByteArray value = node->GetValuePart();
    if (value.size() >= 2) {
        // The unused-bits count is kept but the last octet is not masked by it.
        unusedBits = quint8(value.at(0));
        bytes = value.mid(1);
    } else {
        bytes = value;
    }
}

Asn1Object_OctetString::Asn1Object_OctetString(const QSharedPointer<Ans1BerNodeReader>& n)
    : node(n), bytes(n->GetValuePart())
{
}

Asn1Object_ObjectIdentifier::Asn1Object_ObjectIdentifier(
    const QSharedPointer<Ans1BerNodeReader>& node)
    : text(MakeOidStringFromBytes(node->GetValuePart()))
{
}

Asn1Object_IA5String::Asn1Object_IA5String(const QSharedPointer<Ans1BerNodeReader>& n, int type)
    : node(n)
{
    // This must be set before CreateString below, which reads it.
    stringType = type;
    const QByteArray value = n->GetValuePart();
    text = CreateString(value, 0, value.size());
}

Asn1Object_Time::Asn1Object_Time(const QSharedPointer<Ans1BerNodeReader>& node)
{
    const QByteArray value = node->GetValuePart();
    // stringType keeps its default of 22 here, so the time text is read as Latin-1; unreadable
    // text gives an invalid QDateTime.
    time = SealTimeFromText(CreateString(value, 0, value.size()));
}

QString Asn1Object_Time::ToString()
{
    return QtHelper::DatetimeToString(ToDateTime());
}
