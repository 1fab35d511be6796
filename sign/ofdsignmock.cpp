/*
 * Implements the demonstration signer from a fixed table of three sample seals, each with its
 * resource picture, its resource file of signed value and its size. GetAllSeal builds the group
 * from the table on its first call and keeps it, so later calls return that same group. Sign looks
 * the input's seal id up in the same table and returns that seal's stored value. Init,
 * GetSignMethod, GetSignDateTime and Verify report success without any library.
 */
#include "sign/ofdsignmock.h"

#include "common/qthelper.h"

#include <QDateTime>

namespace {

struct SampleSeal
{
    const char* id;
    const char* name;
    const char* picture;
    const char* signedValue;
    int width;
    int height;
};

// Each row ties a seal id to its picture, its stored signed value, its width and its height;
// CreateMockSeal and Sign both walk these rows, so a row added here is both listed and signable.
const SampleSeal Samples[] = {
    {"id001", "样章单位", ":/res/seal/seal1.png", ":/res/seal/SignedValue1.dat", 40, 40},
    {"id002", "法人印章", ":/res/seal/seal2.png", ":/res/seal/SignedValue2.dat", 20, 20},
    {"id003", "个人签字", ":/res/seal/seal3.png", ":/res/seal/SignedValue3.dat", 30, 10},
};

} // namespace

bool OfdSignMock::Init(QString& error)
{
    Q_UNUSED(error)
    return true;
}

QSharedPointer<OES_SealInfoGroup> OfdSignMock::CreateMockSeal()
{
    auto group = QSharedPointer<OES_SealInfoGroup>::create();
    for (const SampleSeal& sample : Samples) {
        auto seal = QSharedPointer<OES_SealInfoEx>::create();
        seal->sealId = QString::fromLatin1(sample.id);
        seal->sealName = QString::fromUtf8(sample.name);
        seal->pictureType = QStringLiteral("png");
        seal->pictureData = QtHelper::FileReadAllByte(QString::fromLatin1(sample.picture));
        seal->width = sample.width;
        seal->height = sample.height;
        group->seals.append(seal);
    }
    return group;
}

QSharedPointer<OES_SealInfoGroup> OfdSignMock::GetAllSeal()
{
    // Built lazily on the first call and kept, so every caller shares the one group object.
    if (seals.isNull())
        seals = CreateMockSeal();
    return seals;
}

int OfdSignMock::GetSignMethod(QString& method)
{
    method = QStringLiteral("sm3");
    return SignStatus_OK;
}

int OfdSignMock::GetSignDateTime(QString& dateTime)
{
    dateTime = QtHelper::DatetimeToString(QDateTime::currentDateTime());
    return SignStatus_OK;
}

int OfdSignMock::Sign(QSharedPointer<SignInfoInput> input, QByteArray& signedValue)
{
    errorText.clear();
    // A null input compares as an empty id, which matches no row and ends in the unknown-seal
    // error below.
    const QString id = input.isNull() ? QString() : input->sealId;
    for (const SampleSeal& sample : Samples) {
        if (id == QLatin1String(sample.id)) {
            // The same bytes are returned whatever the document is, e.g. seal "id002" always gives
            // the contents of SignedValue2.dat.
            signedValue = QtHelper::FileReadAllByte(QString::fromLatin1(sample.signedValue));
            return SignStatus_OK;
        }
    }
    // Success without a value would write a signature that can never hold.
    errorText = QStringLiteral("没有这个印章：%1").arg(id);
    return SignStatus_UnknownSeal;
}

int OfdSignMock::Verify(QSharedPointer<VerifyInfoInput> input)
{
    Q_UNUSED(input)
    return SignStatus_OK;
}
