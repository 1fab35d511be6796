#ifndef HTTPBODYDECODER_H
#define HTTPBODYDECODER_H

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

// A download's body as the server encoded it (its "Content-Encoding"): gzip
// and deflate bodies are inflated here a little at a time, so what a caller
// counts against a size cap and stores is the document's bytes as they come,
// and the memory taken stays as for a plain body however far a small body
// inflates.
class HttpBodyDecoder
{
public:
    enum class Encoding { Identity, Gzip, Deflate, Unsupported };

    // The encoding a "Content-Encoding" header value names; an empty value
    // is Identity, one the decoder does not know (or a list of several)
    // Unsupported.
    static Encoding FromHeader(const QByteArray& value);

    // Receives the decoded bytes, at most PieceBytes at a time; false stops
    // the decoding.
    using Sink = std::function<bool(const char* data, qint64 size)>;
    static constexpr qint64 PieceBytes = 64 * 1024;

    explicit HttpBodyDecoder(Encoding encoding);
    ~HttpBodyDecoder();
    HttpBodyDecoder(const HttpBodyDecoder&) = delete;
    HttpBodyDecoder& operator=(const HttpBodyDecoder&) = delete;

    // Decodes the next bytes of the body into sink. False when the sink
    // stopped or the bytes are no stream of the encoding (Corrupt()). A gzip
    // body is inflated member after member (zero bytes between them are
    // padding); bytes after the end of a deflate stream, or after a gzip
    // member that no other member follows, are ignored.
    bool Feed(const char* data, qint64 size, const Sink& sink);
    bool Corrupt() const { return corrupt; }
    // Everything the encoding needs has come: for gzip the end of a member
    // with no other begun, for deflate the end of the compressed stream,
    // for a plain body always.
    bool Complete() const;

private:
    struct Inflater;
    bool Inflate(const char* data, qint64 size, const Sink& sink);
    // After a gzip member: skips the padding and begins the next member when
    // the bytes are one (data and size move past what it took). False when
    // there is nothing to inflate yet, or no more.
    bool StartNextMember(const char*& data, qint64& size);

    Encoding encoding;
    std::unique_ptr<Inflater> inflater;
    QByteArray piece;
    bool corrupt = false;
    bool ended = false;
    // A gzip member has ended and no other has begun.
    bool betweenMembers = false;
    // Of the next member's two magic bytes, the first has come (1) or none.
    int pendingMagic = 0;
};

#endif // HTTPBODYDECODER_H
