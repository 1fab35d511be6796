#include "asn1object.h"

#include "common/qthelper.h"
#include "sign/ans1bernodereader.h"

namespace {

// count decimal digits from position; -1 when any is not a digit.
int digitsValue(const QString& text, int position, int count)
{
    int value = 0;
    for (int i = position; i < position + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QDateTime Asn1DigitsToTime(const QString& digits, int yearDigits, bool utc)
{
    if (digits.size() < yearDigits + 10)
        return QDateTime();
    const int year = digitsValue(digits, 0, yearDigits);
    int p = yearDigits;
    const int month = digitsValue(digits, p, 2);
    const int day = digitsValue(digits, p + 2, 2);
    const int hour = digitsValue(digits, p + 4, 2);
    const int minute = digitsValue(digits, p + 6, 2);
    const int second = digitsValue(digits, p + 8, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return QDateTime();
    const QDate date(yearDigits == 2 ? 2000 + year : year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    // A UTC time is shown in the zone of the machine it is read on.
    if (utc)
        return QDateTime(date, clock, Qt::UTC).toLocalTime();
    return QDateTime(date, clock, Qt::LocalTime);
}

QDateTime Asn1TimeFromText(const QString& text)
{
    QString digits = text;
    const bool utc = digits.endsWith(QLatin1Char('Z'));
    if (utc)
        digits.chop(1);
    if (digits.size() == 12)
        return Asn1DigitsToTime(digits, 2, utc);
    if (digits.size() == 14)
        return Asn1DigitsToTime(digits, 4, utc);
    return QDateTime();
}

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
    const QByteArray part = data.mid(offset, length);
    if (stringType == Ans1BerNodeReader::TagUtf8String) {
        const int zero = part.indexOf('\0');
        return QString::fromUtf8(zero < 0 ? part : part.left(zero));
    }
    return QString::fromLatin1(part);
}

Asn1Object_Integer::Asn1Object_Integer(const QSharedPointer<Ans1BerNodeReader>& n) : node(n)
{
    const QByteArray bytes = n->GetValuePart();
    value = IntValue(bytes, 0, bytes.size());
}

int Asn1Object_Integer::IntValue(const QByteArray& data, int offset, int length)
{
    quint32 result = 0;
    for (int i = qMax(offset, 0); i < offset + length && i < data.size(); ++i)
        result = (result << 8) | quint8(data.at(i));
    return int(result);
}

Asn1Object_BitString::Asn1Object_BitString(const QSharedPointer<Ans1BerNodeReader>& node)
{
    const QByteArray value = node->GetValuePart();
    if (value.size() >= 2) {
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
    stringType = type;
    const QByteArray value = n->GetValuePart();
    text = CreateString(value, 0, value.size());
}

Asn1Object_Time::Asn1Object_Time(const QSharedPointer<Ans1BerNodeReader>& node)
{
    const QByteArray value = node->GetValuePart();
    time = Asn1TimeFromText(CreateString(value, 0, value.size()));
}

QString Asn1Object_Time::ToString()
{
    return QtHelper::DatetimeToString(ToDateTime());
}
