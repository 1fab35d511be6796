#include "sign/ofdsealpicturemanage.h"

#include <QCryptographicHash>
#include <QMutexLocker>

#include <climits>

namespace {

const qint64 DefaultBudget = qint64(256) * 1024 * 1024;

// A picture that did not decode still takes its place, so that it is not
// tried again on every paint.
int CostOf(const QImage& image)
{
    return int(qBound<qint64>(64, qint64(image.sizeInBytes()), INT_MAX));
}

} // namespace

OfdSealPictureManage::OfdSealPictureManage()
{
    pictures.setMaxCost(int(DefaultBudget));
}

OfdSealPictureManage& OfdSealPictureManage::Instance()
{
    static OfdSealPictureManage instance;
    return instance;
}

QByteArray OfdSealPictureManage::KeyOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256) + QByteArray::number(data.size());
}

QByteArray OfdSealPictureManage::SizedKey(const QByteArray& key, const QSize& size)
{
    return key + '@' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

QImage OfdSealPictureManage::Picture(const QByteArray& key, const QSize& size, const Decoder& decode)
{
    const QByteArray sizedKey = SizedKey(key, size);
    {
        QMutexLocker lock(&mutex);
        if (const QImage* held = pictures.object(sizedKey))
            return *held;
        ++decodes;
    }
    // Made unlocked: a picture stored as OFD is a document whose own seals
    // may ask for pictures too.
    bool notHere = false;
    const QImage image = decode(&notHere);
    if (!notHere) {
        QMutexLocker lock(&mutex);
        // One larger than the whole budget is drawn this once and not held.
        pictures.insert(sizedKey, new QImage(image), CostOf(image));
    }
    return image;
}

bool OfdSealPictureManage::IsHeld(const QByteArray& key, const QSize& size) const
{
    QMutexLocker lock(&mutex);
    return pictures.contains(SizedKey(key, size));
}

qint64 OfdSealPictureManage::Budget() const
{
    QMutexLocker lock(&mutex);
    return pictures.maxCost();
}

void OfdSealPictureManage::SetBudget(qint64 bytes)
{
    QMutexLocker lock(&mutex);
    pictures.setMaxCost(int(qBound<qint64>(0, bytes, INT_MAX)));
}

qint64 OfdSealPictureManage::HeldBytes() const
{
    QMutexLocker lock(&mutex);
    return pictures.totalCost();
}

int OfdSealPictureManage::DecodeCount() const
{
    QMutexLocker lock(&mutex);
    return decodes;
}

void OfdSealPictureManage::Clear()
{
    QMutexLocker lock(&mutex);
    pictures.clear();
}
