#include "ofdx509certificate.h"

#include "sign/asn1object.h"

#include <QStringList>
#include <QTextCodec>

namespace {

const QString OidCommonName = QStringLiteral("2.5.4.3");

// The text of a directory string of a name attribute.
QString directoryString(const QSharedPointer<Ans1BerNodeReader>& node)
{
    const QByteArray value = node->GetValuePart();
    switch (node->GetTagNumber()) {
    case Ans1BerNodeReader::TagUtf8String:
        return QString::fromUtf8(value);
    case Ans1BerNodeReader::TagPrintableString:
    case Ans1BerNodeReader::TagIa5String:
    case Ans1BerNodeReader::TagTeletexString:
        return QString::fromLatin1(value);
    case Ans1BerNodeReader::TagBmpString:
        return QTextCodec::codecForName("UTF-16BE")->toUnicode(value);
    case Ans1BerNodeReader::TagUniversalString:
        return QTextCodec::codecForName("UTF-32BE")->toUnicode(value);
    default:
        return QString();
    }
}

} // namespace

bool OfdX509Certificate::ParseData(const QByteArray& bytes)
{
    reader.OpenData(bytes);
    return reader.IsDataOK();
}

QByteArray OfdX509Certificate::GetPublicKey() const
{
    const QSharedPointer<Asn1Object_BitString> key =
        Asn1Object::CreateTyped<Asn1Object_BitString>(reader.GetNode(QStringLiteral("0.0*1.0*2.6*3.1")));
    return key ? key->ToByteArray() : QByteArray();
}

QString OfdX509Certificate::GetSubjectName() const
{
    const QSharedPointer<Ans1BerNodeReader> tbs = reader.GetNode(QStringLiteral("0.0*1.0"));
    if (!tbs || tbs->GetChildren().isEmpty())
        return QString();
    // A v1 certificate has no explicit version [0] before the serial number.
    const QSharedPointer<Ans1BerNodeReader>& first = tbs->GetChildren().first();
    const int subjectIndex = first->GetTagClass() == 2 && first->GetTagNumber() == 0 ? 5 : 4;
    if (tbs->GetChildren().size() <= subjectIndex)
        return QString();
    // Name: SEQUENCE OF SET OF SEQUENCE { type OID, value }.
    QString commonName;
    QStringList values;
    for (const QSharedPointer<Ans1BerNodeReader>& rdn :
         tbs->GetChildren().at(subjectIndex)->GetChildren()) {
        for (const QSharedPointer<Ans1BerNodeReader>& attribute : rdn->GetChildren()) {
            if (attribute->GetChildren().size() != 2)
                continue;
            const QSharedPointer<Asn1Object> type =
                Asn1Object::CreateObject(attribute->GetChildren().at(0));
            const QString text = directoryString(attribute->GetChildren().at(1));
            if (!type || text.isEmpty())
                continue;
            if (type->ToString() == OidCommonName)
                commonName = text;
            values << text;
        }
    }
    return commonName.isEmpty() ? values.join(QStringLiteral(", ")) : commonName;
}
