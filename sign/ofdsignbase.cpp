/*
 * Decides which signer the application uses and reads the seal configuration that drives that
 * choice. A factory set by SetSignerFactory always wins. Otherwise GetSignerType scans the
 * configuration text, and the first line that decides picks the seal library or the demonstration
 * signer. It also turns ASN.1 INTEGER content octets into an int.
 */
#include "sign/ofdsignbase.h"

#include "common/qthelper.h"
#include "sign/ofdsignkg.h"
#include "sign/ofdsignmock.h"

#include <QStringList>

OfdSignBase::~OfdSignBase() = default;

OfdSignManage::Factory OfdSignManage::factory;

void OfdSignManage::SetSignerFactory(const Factory& newFactory)
{
    factory = newFactory;
}

QSharedPointer<OfdSignBase> OfdSignManage::GetSigner()
{
    // A set factory takes precedence. Otherwise the configuration file is read again on every
    // call, so editing it changes the next signer.
    if (factory)
        return factory();
    if (GetSignerType() == SignerType_KingGrid)
        return QSharedPointer<OfdSignKg>::create();
    return QSharedPointer<OfdSignMock>::create();
}

QByteArray GetSealConfigData()
{
    // The names are tried in this order. A file that exists but is empty counts as absent, and the
    // next name is tried.
    static const char* const names[] = {"SealConfig.txt", "sealConfig.txt", "sealconfig.txt"};
    for (const char* name : names) {
        const QByteArray data = QtHelper::FileReadAllByte(QString::fromLatin1(name));
        if (!data.isEmpty())
            return data;
    }
    return QByteArray();
}

int GetSignerTypeFromTxt(const QString& line)
{
    const QString lower = line.toLower();
    // A line without "signtype" decides nothing, even when it names a signer. A line naming both
    // "kinggrid" and "mock" selects the seal library, because that one is tested first.
    if (!lower.contains(QLatin1String("signtype")))
        return SignerType_Undecided;
    if (lower.contains(QLatin1String("kinggrid")))
        return SignerType_KingGrid;
    if (lower.contains(QLatin1String("mock")))
        return SignerType_Mock;
    return SignerType_Undecided;
}

namespace {

int FirstDecidingLine(const QString& text, QChar separator)
{
    for (const QString& line : text.split(separator)) {
        const int type = GetSignerTypeFromTxt(line);
        if (type != SignerType_Undecided)
            return type;
    }
    return SignerType_Undecided;
}

} // namespace

int GetSignerType()
{
    const QByteArray data = GetSealConfigData();
    if (data.isEmpty())
        return SignerType_Mock;
    // Text after the first NUL octet is ignored.
    const int nul = data.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? data : data.left(nul));
    int type = FirstDecidingLine(text, QLatin1Char('\n'));
    // A file with carriage returns alone has one line for the first pass.
    if (type == SignerType_Undecided)
        type = FirstDecidingLine(text, QLatin1Char('\r'));
    return type == SignerType_Undecided ? SignerType_Mock : type;
}

int GetIntFromAsn(const QByteArray& content)
{
    if (content.isEmpty())
        return 0;
    // Starting from all ones when the first octet's top bit is set makes short content
    // sign-extend. For example, FF 7F gives 0xFFFFFF7F, which is -129.
    quint32 value = (quint8(content.at(0)) & 0x80) ? 0xffffffffu : 0u;
    for (char octet : content)
        value = (value << 8) | quint8(octet);
    return int(value);
}
