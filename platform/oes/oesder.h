// DER encoding and decoding of the few ASN.1 forms the seal library and its
// stand-in maker write and read: seals (SESeal) and signed values
// (SES_Signature). Plain C++ on std::string buffers, so the library needs
// nothing beyond OpenSSL.
#ifndef TAVRO_OESDER_H
#define TAVRO_OESDER_H

#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

namespace oesder {

enum Tag : unsigned char {
    Integer = 0x02,
    BitString = 0x03,
    OctetString = 0x04,
    ObjectIdentifier = 0x06,
    Utf8String = 0x0c,
    Ia5String = 0x16,
    UtcTime = 0x17,
    GeneralizedTime = 0x18,
    Sequence = 0x30,
};

// One complete element: tag, definite length, value.
std::string Tlv(unsigned char tag, const std::string& value);
std::string Seq(std::initializer_list<std::string> elements);
std::string Seq(const std::vector<std::string>& elements);
// Two's complement, shortest form.
std::string Int(long value);
// A BIT STRING without unused bits.
std::string Bits(const std::string& bytes);
std::string Oid(const char* dotted);
// The time in UTC: YYMMDDhhmmssZ and YYYYMMDDhhmmssZ.
std::string Utc(std::time_t time);
std::string Generalized(std::time_t time);
// YYYYMMDDhhmmssZ as text.
std::string TimeText(std::time_t time);
// Explicit context-specific tag [number], constructed.
std::string Context(int number, const std::string& inner);

// One element found in a buffer.
struct Node
{
    unsigned char tag = 0;
    size_t start = 0;  // where its tag is
    size_t header = 0; // tag and length octets
    size_t length = 0; // value octets
    size_t End() const { return start + header + length; }
    std::string Whole(const std::string& data) const { return data.substr(start, header + length); }
    std::string Value(const std::string& data) const { return data.substr(start + header, length); }
};

// The element at pos, which must end by end; false for a header that cannot
// be read, an indefinite or too long length, or a value past end.
bool Read(const std::string& data, size_t pos, size_t end, Node& node);
// The elements inside a constructed element, in order; false when any of
// them cannot be read.
bool Children(const std::string& data, const Node& parent, std::vector<Node>& children);

} // namespace oesder

#endif // TAVRO_OESDER_H
