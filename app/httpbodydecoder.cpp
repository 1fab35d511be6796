#include "app/httpbodydecoder.h"

#include <zlib.h>

#include <climits>

struct HttpBodyDecoder::Inflater
{
    z_stream stream{};
    bool started = false;
};

HttpBodyDecoder::Encoding HttpBodyDecoder::FromHeader(const QByteArray& value)
{
    const QByteArray name = value.trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return Encoding::Identity;
    if (name == "gzip" || name == "x-gzip")
        return Encoding::Gzip;
    if (name == "deflate")
        return Encoding::Deflate;
    return Encoding::Unsupported;
}

HttpBodyDecoder::HttpBodyDecoder(Encoding encoding)
    : encoding(encoding)
{
    if (encoding == Encoding::Gzip || encoding == Encoding::Deflate)
        inflater.reset(new Inflater);
    // Nothing it could decode.
    else if (encoding == Encoding::Unsupported)
        corrupt = true;
}

HttpBodyDecoder::~HttpBodyDecoder()
{
    if (inflater && inflater->started)
        inflateEnd(&inflater->stream);
}

bool HttpBodyDecoder::Complete() const
{
    // A gzip body may end after any of its members.
    return !inflater || ended || betweenMembers;
}

bool HttpBodyDecoder::Feed(const char* data, qint64 size, const Sink& sink)
{
    if (corrupt)
        return false;
    if (!inflater) {
        for (qint64 done = 0; done < size; done += PieceBytes) {
            if (!sink(data + done, qMin(PieceBytes, size - done)))
                return false;
        }
        return true;
    }
    return Inflate(data, size, sink);
}

bool HttpBodyDecoder::Inflate(const char* data, qint64 size, const Sink& sink)
{
    z_stream& stream = inflater->stream;
    if (!inflater->started) {
        if (size <= 0)
            return true;
        // gzip, and deflate as RFC 9110 has it (a zlib stream) or as some
        // servers send it (raw deflate data without the zlib wrapper).
        int windowBits = MAX_WBITS + 32;
        if (encoding == Encoding::Deflate && size >= 2) {
            const uint first = uchar(data[0]);
            const uint second = uchar(data[1]);
            const bool zlibHeader = (first & 0x0f) == Z_DEFLATED && ((first << 8) | second) % 31 == 0;
            windowBits = zlibHeader ? MAX_WBITS : -MAX_WBITS;
        }
        if (inflateInit2(&stream, windowBits) != Z_OK) {
            corrupt = true;
            return false;
        }
        inflater->started = true;
    }
    if (piece.size() != PieceBytes)
        piece.resize(int(PieceBytes));
    qint64 left = size;
    const char* next = data;
    while (left > 0 && !ended) {
        if (betweenMembers && !StartNextMember(next, left))
            return !corrupt;
        const uInt take = uInt(qMin<qint64>(left, UINT_MAX));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
        stream.avail_in = take;
        bool memberEnded = false;
        // One piece out at a time, handed on before the next is made.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = uInt(piece.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                corrupt = true;
                return false;
            }
            const qint64 made = piece.size() - qint64(stream.avail_out);
            if (made > 0 && !sink(piece.constData(), made))
                return false;
            if (status == Z_STREAM_END) {
                memberEnded = true;
                break;
            }
            if (status == Z_BUF_ERROR && made == 0)
                break;
        } while (stream.avail_out == 0 || stream.avail_in > 0);
        const qint64 used = qint64(take) - stream.avail_in;
        next += used;
        left -= used;
        if (memberEnded) {
            // A gzip body is a series of members (RFC 1952), each inflated
            // in turn; after a deflate stream nothing more is read.
            if (encoding == Encoding::Gzip)
                betweenMembers = true;
            else
                ended = true;
        } else if (used == 0) {
            break;
        }
    }
    return true;
}

bool HttpBodyDecoder::StartNextMember(const char*& data, qint64& size)
{
    // Zero bytes some servers pad a body with lie between members.
    while (size > 0 && *data == '\0' && pendingMagic == 0) {
        ++data;
        --size;
    }
    if (size <= 0)
        return false;
    // What follows a member is the next one, or bytes that end the body.
    static const uchar Magic[2] = {0x1f, 0x8b};
    if (pendingMagic == 0) {
        if (uchar(*data) != Magic[0]) {
            ended = true;
            return false;
        }
        pendingMagic = 1;
        ++data;
        --size;
        if (size <= 0)
            return false;
    }
    pendingMagic = 0;
    if (uchar(*data) != Magic[1]) {
        ended = true;
        return false;
    }
    z_stream& stream = inflater->stream;
    if (inflateReset(&stream) != Z_OK) {
        corrupt = true;
        return false;
    }
    betweenMembers = false;
    // The first byte of the magic came before: the member's header
    // begins with it.
    static const char First = char(Magic[0]);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(&First));
    stream.avail_in = 1;
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = uInt(piece.size());
    if (inflate(&stream, Z_NO_FLUSH) != Z_OK || stream.avail_in != 0) {
        corrupt = true;
        return false;
    }
    return true;
}
