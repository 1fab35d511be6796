#ifndef JBIG2DECODE_H
#define JBIG2DECODE_H

#include "ofd/render/qtimagehelper.h"

#include <QByteArray>

// JBIG2 images through jbig2dec. Qt has no reader for them, and electronic
// invoices store their QR code so: either a whole JBIG2 file (with its
// header) or a bare stream of segments as PDF embeds them, its global
// segments in the same stream.
class Jbig2Decode
{
public:
    // The bytes start with the JBIG2 file header.
    static bool IsFile(const QByteArray& bytes);
    // The bytes are a JBIG2 file, or a stream of segments with a page
    // information segment among them.
    static bool IsJbig2(const QByteArray& bytes);
    // The longest page side taken from a header, in pixels (44 m at 600
    // dpi). Sides are bounded before anything is reckoned with them: a
    // width of 2^31 - 1 would overflow the first rounding up.
    static constexpr int MaxSide = 1 << 20;
    // The page size the page information segment announces; invalid when
    // there is none, its height is left open (a page sent in stripes) or a
    // side is longer than MaxSide.
    static QSize AnnouncedSize(const QByteArray& bytes);
    // The first page of the image, black on white, or why not. Bytes that
    // are no JBIG2 give NotReadable; a JBIG2 whose segments are cut short,
    // or which jbig2dec cannot read, gives NotDecoded. The limits apply to
    // the announced size before decoding and to the page made; they also
    // bound what the decoder may allocate on its way (Refused past that). A
    // page announcing a side past MaxSide is Refused unread, its size left
    // unknown.
    static ImageDecodeResult Decode(const QByteArray& bytes, const ImageDecodeLimits& limits);
};

#endif // JBIG2DECODE_H
