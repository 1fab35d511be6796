#include "ofd/render/jbig2decode.h"

#include <QVector>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" {
#include <jbig2.h>
}

namespace {

const char FileHeader[] = "\x97JB2\r\n\x1a\n";
const int FileHeaderSize = 8;

// What jbig2dec may hold while it decodes a page: the page, the regions and
// symbols it is composed of, in bitmaps of one bit a pixel, a few times the
// page's own, and a little more. A region far larger than its page (which
// costs time as well as memory, and draws nothing) stops there.
const qint64 BitmapsPerPage = 4;
const size_t SpareBytes = size_t(256) * 1024;

// How long jbig2dec may work on one image, in processor time. A hostile
// stream can keep some of its loops going for billions of rounds (a text
// region of four billion symbols, each out of range); the decoder reports
// or allocates as it goes, and is stopped at one of those calls once its
// time is up.
const qint64 MaxDecodeNanoseconds = qint64(2) * 1000 * 1000 * 1000;

// Each block handed to jbig2dec, in a list: a decoder stopped halfway
// leaves its context unusable, and what it held is freed from here.
struct Block
{
    Block* previous;
    Block* next;
    size_t size;
};

// Blocks start on a boundary any type may use.
const size_t Prefix = (sizeof(Block) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t)
                      * alignof(std::max_align_t);

qint64 ThreadNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
}

// One decoding: jbig2dec's allocator, which counts what it holds against a
// cap (a stream that asks for more stops at that allocation instead of
// taking gigabytes), its messages, and the way out when time is up. The
// callbacks make no C++ object: leaving through them skips only
// jbig2dec's own frames.
struct Session
{
    Jbig2Allocator calls; // first: jbig2dec passes this back
    size_t held = 0;
    size_t cap = 0;
    bool refused = false;
    Block* blocks = nullptr;
    // The decoder's first fatal message, and its last warning.
    char fatal[200] = {};
    char warning[200] = {};
    qint64 deadline = 0;
    int callsToCheck = 0;
    bool stopping = false;
    jmp_buf escape;

    // Leaves jbig2dec, to where the decoding began, once time is up; not
    // before the decoding begins (deadline 0) or after it ended.
    void CheckTime()
    {
        if (deadline == 0 || stopping || ++callsToCheck < 256)
            return;
        callsToCheck = 0;
        if (ThreadNanoseconds() > deadline) {
            stopping = true;
            longjmp(escape, 1);
        }
    }

    void FreeAll()
    {
        while (blocks != nullptr) {
            Block* next = blocks->next;
            std::free(blocks);
            blocks = next;
        }
        held = 0;
    }
};

Session* SessionOf(Jbig2Allocator* allocator)
{
    return reinterpret_cast<Session*>(allocator);
}

bool Takes(Session* session, size_t more)
{
    if (more > session->cap - session->held || more > SIZE_MAX - Prefix) {
        session->refused = true;
        return false;
    }
    return true;
}

void Link(Session* session, Block* block, size_t size)
{
    block->size = size;
    block->previous = nullptr;
    block->next = session->blocks;
    if (session->blocks != nullptr)
        session->blocks->previous = block;
    session->blocks = block;
    session->held += size;
}

void Unlink(Session* session, Block* block)
{
    if (block->previous != nullptr)
        block->previous->next = block->next;
    else
        session->blocks = block->next;
    if (block->next != nullptr)
        block->next->previous = block->previous;
    session->held -= block->size;
}

void* Allocate(Jbig2Allocator* allocator, size_t size)
{
    Session* session = SessionOf(allocator);
    session->CheckTime();
    if (!Takes(session, size))
        return nullptr;
    Block* block = static_cast<Block*>(std::malloc(size + Prefix));
    if (block == nullptr)
        return nullptr;
    Link(session, block, size);
    return reinterpret_cast<char*>(block) + Prefix;
}

void Free(Jbig2Allocator* allocator, void* p)
{
    if (p == nullptr)
        return;
    Block* block = reinterpret_cast<Block*>(static_cast<char*>(p) - Prefix);
    Unlink(SessionOf(allocator), block);
    std::free(block);
}

void* Reallocate(Jbig2Allocator* allocator, void* p, size_t size)
{
    if (p == nullptr)
        return Allocate(allocator, size);
    Session* session = SessionOf(allocator);
    session->CheckTime();
    Block* block = reinterpret_cast<Block*>(static_cast<char*>(p) - Prefix);
    if (size > block->size && !Takes(session, size - block->size))
        return nullptr;
    Unlink(session, block);
    Block* moved = static_cast<Block*>(std::realloc(block, size + Prefix));
    if (moved == nullptr) {
        Link(session, block, block->size);
        return nullptr;
    }
    Link(session, moved, size);
    return reinterpret_cast<char*>(moved) + Prefix;
}

void Complain(void* data, const char* message, Jbig2Severity severity, uint32_t)
{
    Session* session = static_cast<Session*>(data);
    if (severity == JBIG2_SEVERITY_FATAL && session->fatal[0] == 0)
        std::snprintf(session->fatal, sizeof(session->fatal), "%s", message);
    else if (severity == JBIG2_SEVERITY_WARNING)
        std::snprintf(session->warning, sizeof(session->warning), "%s", message);
    session->CheckTime();
}

// Within the limits; an unknown size is.
bool ImageFits(const QSize& size, const ImageDecodeLimits& limits)
{
    if (!size.isValid())
        return true;
    return !(limits.maxSide > 0 && (size.width() > limits.maxSide || size.height() > limits.maxSide))
           && qint64(size.width()) * size.height() <= limits.maxPixels;
}

// Owns a decoder context and the page it gave out.
class Decoder
{
public:
    Decoder(Session& session, bool embedded)
        : session(session),
          context(jbig2_ctx_new(&session.calls, embedded ? JBIG2_OPTIONS_EMBEDDED : Jbig2Options(0), nullptr,
                                Complain, &session))
    {
    }
    ~Decoder()
    {
        if (page != nullptr)
            jbig2_release_page(context, page);
        if (context != nullptr)
            jbig2_ctx_free(context);
        session.FreeAll();
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The first page; null when the stream gives none or its time ran out.
    const Jbig2Image* Read(const QByteArray& bytes)
    {
        if (context == nullptr)
            return nullptr;
        session.deadline = ThreadNanoseconds() + MaxDecodeNanoseconds;
        if (setjmp(session.escape) != 0) {
            // Stopped inside jbig2dec: its context is left as it was, and
            // everything it held goes with the session.
            context = nullptr;
            page = nullptr;
            return nullptr;
        }
        if (jbig2_data_in(context, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()))
            >= 0) {
            page = jbig2_page_out(context);
            // A stream may end without an end-of-page segment (embedded
            // ones mostly do): what has been read is the page.
            if (page == nullptr && jbig2_complete_page(context) >= 0)
                page = jbig2_page_out(context);
        }
        session.deadline = 0;
        return page;
    }

private:
    Session& session;
    Jbig2Ctx* context;
    Jbig2Image* page = nullptr;
};

quint32 ReadNumber(const uchar* at)
{
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

bool IsSegmentType(int type)
{
    switch (type) {
    case 0: case 4: case 6: case 7: case 16: case 20: case 22: case 23: case 36: case 38: case 39: case 40:
    case 42: case 43: case 48: case 49: case 50: case 51: case 52: case 53: case 62:
        return true;
    default:
        return false;
    }
}

const int ImmediateGenericRegion = 38;
const int ImmediateLosslessGenericRegion = 39;
const int PageInformation = 48;
const int EndOfFile = 51;
const quint32 UnknownLength = 0xffffffff;
// A page sent in stripes tells its height at the end.
const quint32 UnknownHeight = 0xffffffff;

struct SegmentHeader
{
    int type = -1;
    quint32 dataLength = 0;
    // Just past the header.
    qint64 end = 0;
};

// The segment header at `at`; false when it is cut short or no header.
bool ReadSegmentHeader(const QByteArray& bytes, qint64 at, SegmentHeader& header)
{
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (at + 6 > size)
        return false;
    const quint32 number = ReadNumber(data + at);
    const uchar flags = data[at + 4];
    header.type = flags & 0x3f;
    if (!IsSegmentType(header.type))
        return false;
    qint64 next = at + 5;
    // How many segments it refers to: three bits, or 29 bits after them
    // followed by a retention bit for each and itself.
    quint32 referred = data[next] >> 5;
    if (referred == 7) {
        if (next + 4 > size)
            return false;
        referred = ReadNumber(data + next) & 0x1fffffff;
        next += 4 + (qint64(referred) + 8) / 8;
    } else if (referred > 4) {
        return false;
    } else {
        next += 1;
    }
    next += qint64(referred) * (number <= 256 ? 1 : number <= 65536 ? 2 : 4);
    next += (flags & 0x40) ? 4 : 1;
    if (next + 4 > size)
        return false;
    header.dataLength = ReadNumber(data + next);
    header.end = next + 4;
    return true;
}

// What the segment headers of a stream tell, nothing decoded.
struct Framing
{
    // A file, or segments with a page information segment among them.
    bool jbig2 = false;
    // Every segment's header and data lie within the bytes.
    bool whole = false;
    // The first page's size; invalid when its height is left open or a
    // side is past MaxSide (then oversized).
    QSize page;
    bool pageRead = false;
    bool oversized = false;
};

Framing ReadFraming(const QByteArray& bytes)
{
    Framing framing;
    framing.jbig2 = Jbig2Decode::IsFile(bytes);
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 at = 0;
    bool sequential = true;
    if (framing.jbig2) {
        if (size <= FileHeaderSize)
            return framing;
        const uchar flags = data[FileHeaderSize];
        sequential = flags & 1;
        // The page count, unless it is left open.
        at = FileHeaderSize + 1 + ((flags & 2) ? 0 : 4);
    }
    auto notePage = [&](const SegmentHeader& header, qint64 dataAt) {
        if (header.type != PageInformation)
            return;
        framing.jbig2 = true;
        if (!framing.pageRead && header.dataLength >= 8 && dataAt + 8 <= size) {
            // jbig2dec decodes the first page only.
            framing.pageRead = true;
            const quint32 width = ReadNumber(data + dataAt);
            const quint32 height = ReadNumber(data + dataAt + 4);
            const quint32 maxSide = quint32(Jbig2Decode::MaxSide);
            if (width > maxSide || (height != UnknownHeight && height > maxSide))
                framing.oversized = true;
            else if (height != UnknownHeight)
                framing.page = QSize(int(width), int(height));
        }
    };
    if (sequential) {
        // Each header followed by its data.
        while (at < size) {
            SegmentHeader header;
            if (!ReadSegmentHeader(bytes, at, header))
                return framing;
            // An immediate generic region may leave its length open and
            // end at a marker: what follows is the decoder's to find. No
            // other segment may.
            if (header.dataLength == UnknownLength) {
                framing.whole = header.type == ImmediateGenericRegion || header.type == ImmediateLosslessGenericRegion;
                return framing;
            }
            if (qint64(header.dataLength) > size - header.end)
                return framing;
            notePage(header, header.end);
            at = header.end + header.dataLength;
            if (header.type == EndOfFile)
                break;
        }
        framing.whole = at > 0;
        return framing;
    }
    // Random access: every header first, up to the end-of-file segment,
    // then the data in the same order.
    QVector<SegmentHeader> headers;
    for (;;) {
        SegmentHeader header;
        if (!ReadSegmentHeader(bytes, at, header) || header.dataLength == UnknownLength)
            return framing;
        headers.append(header);
        at = header.end;
        if (header.type == EndOfFile)
            break;
    }
    for (const SegmentHeader& header : qAsConst(headers)) {
        if (qint64(header.dataLength) > size - at)
            return framing;
        notePage(header, at);
        at += header.dataLength;
    }
    framing.whole = true;
    return framing;
}

} // namespace

bool Jbig2Decode::IsFile(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray::fromRawData(FileHeader, FileHeaderSize));
}

bool Jbig2Decode::IsJbig2(const QByteArray& bytes)
{
    return IsFile(bytes) || ReadFraming(bytes).jbig2;
}

QSize Jbig2Decode::AnnouncedSize(const QByteArray& bytes)
{
    return ReadFraming(bytes).page;
}

ImageDecodeResult Jbig2Decode::Decode(const QByteArray& bytes, const ImageDecodeLimits& limits)
{
    ImageDecodeResult result;
    const Framing framing = ReadFraming(bytes);
    if (!framing.jbig2)
        return result;
    result.size = framing.page;
    if (framing.oversized) {
        result.status = ImageDecodeResult::Refused;
        result.error = QStringLiteral("JBIG2 page side past %1 pixels").arg(MaxSide);
        return result;
    }
    if (!framing.whole) {
        result.status = ImageDecodeResult::NotDecoded;
        result.error = QStringLiteral("JBIG2 segments cut short");
        return result;
    }
    if (!ImageFits(result.size, limits)) {
        result.status = ImageDecodeResult::Refused;
        return result;
    }
    if (limits.sizeRequired && !result.size.isValid()) {
        result.status = ImageDecodeResult::NotReadable;
        return result;
    }
    const bool file = IsFile(bytes);
    // The page announced, or one of the largest size allowed when its height
    // is left open.
    qint64 pixels = qBound(qint64(0), limits.maxPixels, qint64(1) << 40);
    if (result.size.isValid())
        pixels = qMin(pixels, qint64(result.size.width()) * result.size.height());
    Session session;
    session.calls = Jbig2Allocator{Allocate, Free, Reallocate};
    session.cap = size_t(pixels / 8 * BitmapsPerPage) + SpareBytes;
    Decoder decoder(session, !file);
    const Jbig2Image* page = decoder.Read(bytes);
    if (page == nullptr) {
        result.status = session.refused ? ImageDecodeResult::Refused : ImageDecodeResult::NotDecoded;
        result.error = session.refused    ? QStringLiteral("JBIG2 image needs more memory than allowed")
                       : session.stopping ? QStringLiteral("JBIG2 image takes too long to decode")
                       : session.fatal[0] ? QString::fromUtf8(session.fatal)
                       : session.warning[0] ? QString::fromUtf8(session.warning)
                                            : QStringLiteral("no JBIG2 page");
        return result;
    }
    if (page->width > uint32_t(INT32_MAX) || page->height > uint32_t(INT32_MAX)) {
        result.status = ImageDecodeResult::Refused;
        return result;
    }
    const QSize made(int(page->width), int(page->height));
    if (made.isEmpty()) {
        result.status = ImageDecodeResult::NotDecoded;
        result.error = QStringLiteral("empty JBIG2 page");
        return result;
    }
    // A page sent in stripes tells its height at the end.
    if (!ImageFits(made, limits)) {
        result.size = made;
        result.status = ImageDecodeResult::Refused;
        return result;
    }
    // Set bits are black, as on paper.
    QImage image(made, QImage::Format_Mono);
    if (image.isNull()) {
        result.status = ImageDecodeResult::Refused;
        return result;
    }
    image.setColorTable(QVector<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const size_t lineBytes = (size_t(page->width) + 7) / 8;
    for (int y = 0; y < made.height(); ++y)
        std::memcpy(image.scanLine(y), page->data + size_t(y) * page->stride, lineBytes);
    result.image = image;
    result.status = ImageDecodeResult::Decoded;
    return result;
}
