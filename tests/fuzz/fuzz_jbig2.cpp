// Feeds arbitrary bytes to the JBIG2 decoding of images: as they are (a file
// when they start with the file header, a bare stream of segments
// otherwise) and behind a file header. Besides memory errors and hangs it
// stops on a decoded image that breaks the limits or the size announced,
// and on an announced side past the bound callers reckon with.

#include "ofd/render/jbig2decode.h"

#include <QtGlobal>

#include <stddef.h>
#include <stdint.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void run(const QByteArray& bytes)
{
    const ImageDecodeLimits limits(qint64(512) * 512, 1024);
    const QSize announced = Jbig2Decode::AnnouncedSize(bytes);
    check(!announced.isValid()
          || (announced.width() <= Jbig2Decode::MaxSide && announced.height() <= Jbig2Decode::MaxSide));
    const ImageDecodeResult result = Jbig2Decode::Decode(bytes, limits);
    check(result.status != ImageDecodeResult::Decoded || !result.image.isNull());
    check(result.image.isNull() || result.status == ImageDecodeResult::Decoded);
    if (result.status == ImageDecodeResult::NotReadable && !limits.sizeRequired)
        check(!Jbig2Decode::IsJbig2(bytes));
    if (!result.image.isNull()) {
        const QSize size = result.image.size();
        check(qint64(size.width()) * size.height() <= limits.maxPixels);
        check(size.width() <= limits.maxSide && size.height() <= limits.maxSide);
        check(result.image.format() == QImage::Format_Mono);
    }
    if (announced.isValid() && qint64(announced.width()) * announced.height() > limits.maxPixels)
        check(result.status != ImageDecodeResult::Decoded);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    run(bytes);
    if (!Jbig2Decode::IsFile(bytes))
        run(QByteArray("\x97JB2\r\n\x1a\n\x01\x00\x00\x00\x01", 13) + bytes);
    return 0;
}
