/*
 * Builds DER elements by joining tag, length and value octets in std::string buffers, and reads
 * them back as Node offsets into the buffer. Seq and Context wrap children that are already
 * encoded, so a structure is built from the inside out. Reading takes two steps: Read parses one
 * header and checks that the value fits before end, and Children walks a constructed value with
 * Read, each child's End becoming the next start. Times are formatted in UTC.
 */
#include "oesder.h"

#include <cstdio>
#include <cstdlib>

namespace oesder {

namespace {

// Short form below 128 is a single octet; otherwise 0x80 plus the count of big-endian length
// octets follows, e.g. 300 gives 82 01 2C.
std::string LengthOctets(size_t length)
{
    if (length < 0x80)
        return std::string(1, char(length));
    std::string octets;
    for (size_t rest = length; rest > 0; rest >>= 8)
        octets.insert(octets.begin(), char(rest & 0xff));
    return std::string(1, char(0x80 | octets.size())) + octets;
}

// Seven bits per octet, most significant first, with the high bit set on every octet but the last,
// e.g. 10197 gives CF 55.
std::string Base128(unsigned long value)
{
    std::string out(1, char(value & 0x7f));
    for (value >>= 7; value > 0; value >>= 7)
        out.insert(out.begin(), char(0x80 | (value & 0x7f)));
    return out;
}

std::string Format(std::time_t time, const char* format)
{
    std::tm parts{};
    gmtime_r(&time, &parts);
    // 32 octets hold the 15 characters of either format and the terminating zero.
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

} // namespace

std::string Tlv(unsigned char tag, const std::string& value)
{
    return std::string(1, char(tag)) + LengthOctets(value.size()) + value;
}

std::string Seq(std::initializer_list<std::string> elements)
{
    return Seq(std::vector<std::string>(elements));
}

std::string Seq(const std::vector<std::string>& elements)
{
    std::string value;
    for (const std::string& element : elements)
        value += element;
    return Tlv(Sequence, value);
}

// Octets are taken low to high until what is left is only the sign extension of the top octet's
// high bit, e.g. 128 gives 00 80 and -129 gives FF 7F.
std::string Int(long value)
{
    std::string octets;
    long rest = value;
    do {
        octets.insert(octets.begin(), char(rest & 0xff));
        rest >>= 8;
    } while (!((rest == 0 && !(octets[0] & 0x80)) || (rest == -1 && (octets[0] & 0x80))));
    return Tlv(Integer, octets);
}

std::string Bits(const std::string& bytes)
{
    // The leading zero octet is the count of unused bits.
    return Tlv(BitString, std::string(1, '\0') + bytes);
}

std::string Oid(const char* dotted)
{
    std::vector<unsigned long> arcs;
    for (const char* p = dotted; *p;) {
        char* next = nullptr;
        arcs.push_back(std::strtoul(p, &next, 10));
        p = *next == '.' ? next + 1 : next;
    }
    // Fewer than two arcs give an identifier with an empty value.
    if (arcs.size() < 2)
        return Tlv(ObjectIdentifier, std::string());
    // The first two arcs share one subidentifier, 40 times the first plus the second, e.g. 1.2
    // gives 42.
    std::string value = Base128(arcs[0] * 40 + arcs[1]);
    for (size_t i = 2; i < arcs.size(); ++i)
        value += Base128(arcs[i]);
    return Tlv(ObjectIdentifier, value);
}

std::string Utc(std::time_t time)
{
    return Tlv(UtcTime, Format(time, "%y%m%d%H%M%SZ"));
}

std::string Generalized(std::time_t time)
{
    return Tlv(GeneralizedTime, TimeText(time));
}

std::string TimeText(std::time_t time)
{
    return Format(time, "%Y%m%d%H%M%SZ");
}

std::string Context(int number, const std::string& inner)
{
    // 0xa0 marks the context class and the constructed form, and the number fills the low five
    // bits, e.g. [0] is A0.
    return Tlv(static_cast<unsigned char>(0xa0 | (number & 0x1f)), inner);
}

bool Read(const std::string& data, size_t pos, size_t end, Node& node)
{
    // A header needs at least a tag and one length octet before end.
    if (end > data.size() || pos + 2 > end)
        return false;
    node.tag = static_cast<unsigned char>(data[pos]);
    if ((node.tag & 0x1f) == 0x1f) // multi-octet tags are not used here
        return false;
    const unsigned char first = static_cast<unsigned char>(data[pos + 1]);
    size_t length = 0;
    size_t header = 2;
    if (first & 0x80) {
        const size_t count = first & 0x7f;
        // A long length takes 1 to 4 octets, read big-endian.
        if (count == 0 || count > 4 || pos + 2 + count > end)
            return false;
        for (size_t i = 0; i < count; ++i)
            length = (length << 8) | static_cast<unsigned char>(data[pos + 2 + i]);
        header += count;
    } else {
        length = first;
    }
    // Comparing with the room left, rather than adding, keeps a huge length from wrapping around.
    if (length > end - pos - header)
        return false;
    node.start = pos;
    node.header = header;
    node.length = length;
    return true;
}

bool Children(const std::string& data, const Node& parent, std::vector<Node>& children)
{
    // On false, children keeps those read before the failure.
    children.clear();
    size_t pos = parent.start + parent.header;
    const size_t end = parent.End();
    while (pos < end) {
        Node child;
        if (!Read(data, pos, end, child))
            return false;
        children.push_back(child);
        pos = child.End();
    }
    return true;
}

} // namespace oesder
