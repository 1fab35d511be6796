#ifndef COMPRESSEDBODY_H
#define COMPRESSEDBODY_H

#include <QByteArray>
#include <QtGlobal>

// An HTTP body as a server compresses it: length bytes made of piece over
// and over (the last one cut short), deflated a piece at a time, so a body
// that inflates to gigabytes is made without holding them. windowBits as
// zlib takes them: 31 gzip, 15 deflate as a zlib stream, -15 deflate
// without the zlib wrapper. Empty when zlib fails.
QByteArray CompressedBody(const QByteArray& piece, qint64 length, int windowBits);

#endif // COMPRESSEDBODY_H
