#ifndef DERBUILDER_H
#define DERBUILDER_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// DER encodings for test fixtures: each function returns one complete
// element (tag, definite length, value).
class DerBuilder
{
public:
    // Any single-octet tag with a value; the length takes as many octets as
    // it needs.
    static QByteArray Tlv(quint8 tag, const QByteArray& value);
    static QByteArray Sequence(const QList<QByteArray>& elements);
    // Two's complement, shortest form.
    static QByteArray Integer(qint64 value);
    // An INTEGER from big-endian magnitude octets (a 00 is put first when the
    // top bit is set).
    static QByteArray UnsignedInteger(const QByteArray& magnitude);
    static QByteArray BitString(const QByteArray& bytes, int unusedBits = 0);
    static QByteArray OctetString(const QByteArray& bytes);
    static QByteArray Oid(const QString& dotted);
    static QByteArray Ia5String(const QString& text);
    static QByteArray Utf8String(const QString& text);
    // The time in UTC: YYMMDDhhmmssZ and YYYYMMDDhhmmssZ.
    static QByteArray UtcTime(const QDateTime& time);
    static QByteArray GeneralizedTime(const QDateTime& time);
    // Explicit context-specific tag [number] around the elements.
    static QByteArray Context(int number, const QList<QByteArray>& elements);
    // The length octets alone.
    static QByteArray Length(quint64 length);
};

#endif // DERBUILDER_H
