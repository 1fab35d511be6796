#ifndef ASN1OBJECT_H
#define ASN1OBJECT_H

#include "sign/ans1bernodereader.h"

#include <QByteArray>
#include <QDateTime>
#include <QSharedPointer>
#include <QString>

// A typed value made from one node of an Ans1Reader tree. Callers test the
// kind with dynamic_cast to the derived classes below.
class Asn1Object
{
public:
    Asn1Object() {}
    virtual ~Asn1Object() {}

    virtual QString ToString() { return QString(); }
    virtual int ToInt() { return 0; }
    virtual QByteArray ToByteArray() { return QByteArray(); }
    virtual QDateTime ToDateTime() { return QDateTime::currentDateTime(); }

    // The value of node; null for kinds not handled here (any class other
    // than universal, and universal tags other than INTEGER, BIT STRING,
    // OCTET STRING, OBJECT IDENTIFIER, UTF8String, IA5String, UTCTime and
    // GeneralizedTime).
    static QSharedPointer<Asn1Object> CreateObject(const QSharedPointer<Ans1BerNodeReader>& node);
    // The value of node when it is of kind T (one of the classes below);
    // null otherwise.
    template <class T>
    static QSharedPointer<T> CreateTyped(const QSharedPointer<Ans1BerNodeReader>& node)
    {
        return CreateObject(node).template dynamicCast<T>();
    }

    // length octets of data from offset as text: UTF-8 up to the first zero
    // octet for string type 12, one character per octet otherwise.
    QString CreateString(const QByteArray& data, int offset, int length) const;

    int stringType = Ans1BerNodeReader::TagIa5String;
};

// INTEGER: the last four value octets read as an unsigned big-endian number
// (so a negative encoding reads as its octets: FF is 255).
class Asn1Object_Integer : public Asn1Object
{
public:
    explicit Asn1Object_Integer(const QSharedPointer<Ans1BerNodeReader>& node);
    int ToInt() override { return value; }
    QString ToString() override { return QString::number(value); }

    static int IntValue(const QByteArray& data, int offset, int length);

    QSharedPointer<Ans1BerNodeReader> node;
    int value = 0;
};

// BIT STRING: the first value octet is the unused-bits count and the rest are
// the bytes; a value of fewer than two octets is taken as the bytes.
class Asn1Object_BitString : public Asn1Object
{
public:
    explicit Asn1Object_BitString(const QSharedPointer<Ans1BerNodeReader>& node);
    QByteArray ToByteArray() override { return bytes; }

    int unusedBits = 0;
    QByteArray bytes;
};

class Asn1Object_OctetString : public Asn1Object
{
public:
    explicit Asn1Object_OctetString(const QSharedPointer<Ans1BerNodeReader>& node);
    QByteArray ToByteArray() override { return bytes; }

    QSharedPointer<Ans1BerNodeReader> node;
    QByteArray bytes;
};

class Asn1Object_ObjectIdentifier : public Asn1Object
{
public:
    explicit Asn1Object_ObjectIdentifier(const QSharedPointer<Ans1BerNodeReader>& node);
    QString ToString() override { return text; }

    QString text;
};

// UTF8String (12) and IA5String (22).
class Asn1Object_IA5String : public Asn1Object
{
public:
    Asn1Object_IA5String(const QSharedPointer<Ans1BerNodeReader>& node, int type);
    QString ToString() override { return text; }

    QSharedPointer<Ans1BerNodeReader> node;
    QString text;
};

// UTCTime (23) and GeneralizedTime (24), read by SealTimeFromText (so also
// with fractional seconds, an offset, or no zone); invalid when unreadable.
class Asn1Object_Time : public Asn1Object
{
public:
    explicit Asn1Object_Time(const QSharedPointer<Ans1BerNodeReader>& node);
    QDateTime ToDateTime() override { return time; }
    QString ToString() override;

    QDateTime time;
};

// Dotted text of OBJECT IDENTIFIER value octets ("1.2.156.10197.1.401").
QString MakeOidStringFromBytes(const QByteArray& bytes);

// A time as seals and signed values write it: YYMMDDhhmmss (year 20YY),
// YYYYMMDDhhmmss or "YYYY-MM-DD hh:mm:ss" (also with "T" for the space),
// optionally followed by fractional seconds ("." or "," and digits) and a
// zone, "Z" or an offset +hh, +hhmm or +hh:mm (or "-"). A time without a
// zone is China Standard Time (UTC+8), where these seals are made. Handed
// out in local time; anything else gives an invalid time.
QDateTime SealTimeFromText(const QString& text);

#endif // ASN1OBJECT_H
