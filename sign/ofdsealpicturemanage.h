#ifndef OFDSEALPICTUREMANAGE_H
#define OFDSEALPICTUREMANAGE_H

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QSize>

#include <functional>

// The decoded seal pictures of the process, shared by every seal that shows
// the same picture: a document's signatures often carry one seal many times
// over. Each distinct picture (by its bytes) is decoded once for each size it
// is drawn at, and all the pictures held stay within a budget of bytes; the
// least recently drawn go first and are decoded again when next drawn.
// Usable from any thread.
class OfdSealPictureManage
{
public:
    static OfdSealPictureManage& Instance();

    // The key of a picture's bytes: the same bytes, the same key.
    static QByteArray KeyOf(const QByteArray& data);
    // The key of a picture of that key at that size (an empty size: its own).
    static QByteArray SizedKey(const QByteArray& key, const QSize& size);

    // Makes a picture; sets notHere when it cannot be made here and now
    // (on this thread, inside another picture): such a result is not kept.
    using Decoder = std::function<QImage(bool* notHere)>;
    // The picture of that key and size (an empty size: the picture's own),
    // made by decode when it is not held. Any result made, null included,
    // is held (within the budget).
    QImage Picture(const QByteArray& key, const QSize& size, const Decoder& decode);
    // The picture of that key and size is held: Picture makes nothing.
    bool IsHeld(const QByteArray& key, const QSize& size) const;

    // Most bytes held at once (256 MiB unless set).
    qint64 Budget() const;
    void SetBudget(qint64 bytes);
    qint64 HeldBytes() const;
    // Pictures made so far (each call of a decoder).
    int DecodeCount() const;
    // Drops every picture held.
    void Clear();

private:
    OfdSealPictureManage();

    mutable QMutex mutex;
    QCache<QByteArray, QImage> pictures;
    int decodes = 0;
};

#endif // OFDSEALPICTUREMANAGE_H
