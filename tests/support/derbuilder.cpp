/*
 * Encodes ASN.1 values in DER for test fixtures. Every builder ends in Tlv, which joins the
 * one-octet tag, the definite length from Length, and the value. Sequence and Context only join
 * elements that are already encoded, so nested structures are built from the inside out.
 */
#include "derbuilder.h"

#include <QStringList>

QByteArray DerBuilder::Length(quint64 length)
{
    // Lengths below 128 use the short form. Longer ones use 0x80 plus the count of big-endian
    // length octets, so 300 gives 82 01 2C.
    if (length < 0x80)
        return QByteArray(1, char(length));
    QByteArray octets;
    while (length > 0) {
        octets.prepend(char(length & 0xFF));
        length >>= 8;
    }
    return QByteArray(1, char(0x80 | octets.size())) + octets;
}

QByteArray DerBuilder::Tlv(quint8 tag, const QByteArray& value)
{
    return QByteArray(1, char(tag)) + Length(quint64(value.size())) + value;
}

QByteArray DerBuilder::Sequence(const QList<QByteArray>& elements)
{
    QByteArray value;
    for (const QByteArray& e : elements)
        value += e;
    return Tlv(0x30, value);
}

QByteArray DerBuilder::Integer(qint64 value)
{
    QByteArray octets;
    for (int i = 7; i >= 0; --i)
        octets += char((value >> (8 * i)) & 0xFF);
    // Drop leading octets that only repeat the sign.
    while (octets.size() > 1
           && ((octets.at(0) == 0 && !(quint8(octets.at(1)) & 0x80))
               || (quint8(octets.at(0)) == 0xFF && (quint8(octets.at(1)) & 0x80))))
        octets.remove(0, 1);
    return Tlv(0x02, octets);
}

QByteArray DerBuilder::UnsignedInteger(const QByteArray& magnitude)
{
    QByteArray octets = magnitude;
    // Leading zeros are dropped while the next octet's top bit is clear. A 00 is then put back
    // when the top bit is set, so FF gives 00 FF, and an empty magnitude gives 00, the INTEGER
    // zero.
    while (octets.size() > 1 && octets.at(0) == 0 && !(quint8(octets.at(1)) & 0x80))
        octets.remove(0, 1);
    if (octets.isEmpty() || (quint8(octets.at(0)) & 0x80))
        octets.prepend('\0');
    return Tlv(0x02, octets);
}

QByteArray DerBuilder::BitString(const QByteArray& bytes, int unusedBits)
{
    return Tlv(0x03, QByteArray(1, char(unusedBits)) + bytes);
}

QByteArray DerBuilder::OctetString(const QByteArray& bytes)
{
    return Tlv(0x04, bytes);
}

QByteArray DerBuilder::Oid(const QString& dotted)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    QList<quint64> arcs;
    for (const QString& p : parts)
        arcs << p.toULongLong();
    QList<quint64> ids;
    // The first two arcs share one value, 40 × first + second. Each value is written in base 128,
    // high digits first, with the top bit set on all but the last octet, so "1.2.840" gives 2A 86
    // 48. Parts that are not numbers count as 0.
    ids << arcs.value(0) * 40 + arcs.value(1);
    for (int i = 2; i < arcs.size(); ++i)
        ids << arcs.at(i);
    QByteArray value;
    for (quint64 id : ids) {
        QByteArray octets(1, char(id & 0x7F));
        id >>= 7;
        while (id > 0) {
            octets.prepend(char(0x80 | (id & 0x7F)));
            id >>= 7;
        }
        value += octets;
    }
    return Tlv(0x06, value);
}

QByteArray DerBuilder::Ia5String(const QString& text)
{
    return Tlv(0x16, text.toLatin1());
}

QByteArray DerBuilder::Utf8String(const QString& text)
{
    return Tlv(0x0C, text.toUtf8());
}

QByteArray DerBuilder::UtcTime(const QDateTime& time)
{
    return Tlv(0x17, time.toUTC().toString(QStringLiteral("yyMMddhhmmss")).toLatin1() + 'Z');
}

QByteArray DerBuilder::GeneralizedTime(const QDateTime& time)
{
    return Tlv(0x18, time.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + 'Z');
}

QByteArray DerBuilder::Context(int number, const QList<QByteArray>& elements)
{
    QByteArray value;
    for (const QByteArray& e : elements)
        value += e;
    // Constructed context-specific class (0xA0), with the number kept in the low five bits.
    return Tlv(quint8(0xA0 | (number & 0x1F)), value);
}
