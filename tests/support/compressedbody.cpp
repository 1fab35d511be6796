/*
 * Makes a deflated body of any length out of one repeated piece, holding only the piece and the
 * compressed output in memory. Each outer pass hands zlib up to one piece with Z_NO_FLUSH. The
 * last pass is cut to whatever is left and finishes the stream.
 */
#include "support/compressedbody.h"

#include <zlib.h>

QByteArray CompressedBody(const QByteArray& piece, qint64 length, int windowBits)
{
    z_stream stream{};
    if (piece.isEmpty() && length > 0)
        return QByteArray();
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out;
    QByteArray buffer(64 * 1024, '\0');
    int status = Z_OK;
    qint64 left = length;
    do {
        // For length 10 and piece "abcd" the passes take 4, 4, then 2 with Z_FINISH. Length 0
        // makes a single finishing pass over nothing, which gives a valid empty stream.
        const qint64 take = qMin<qint64>(left, piece.size());
        left -= take;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(take);
        const int flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
        // Until the piece is taken in (and, at the end, all is out).
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            status = deflate(&stream, flush);
            // Without flushing, a pass that leaves the output buffer not full has taken all its
            // input, so the same piece can be pointed to again. At the end the loop keeps going
            // until deflate reports Z_STREAM_END.
            out.append(buffer.constData(), buffer.size() - int(stream.avail_out));
            // Nothing left to do with what it was given: no fault.
            if (status == Z_BUF_ERROR)
                status = Z_OK;
        } while (status == Z_OK && (stream.avail_out == 0 || flush == Z_FINISH));
    } while (left > 0 && status == Z_OK);
    deflateEnd(&stream);
    // Only a finished stream counts; any other status returns empty.
    return status == Z_STREAM_END ? out : QByteArray();
}
