/*
 * Reads a seal's DER data into a node tree on each ParseData and picks the picture's fields by
 * fixed child-index paths, turning the type into text and the sizes into ints.
 */
#include "sign/sealdatareader.h"

#include "sign/ofdsignbase.h"

SealDataReader::SealDataReader()
    : reader(new Ans1BerNodeReader()),
      typePath(QStringLiteral("0.0*1.0*2.3*3.0")),
      dataPath(QStringLiteral("0.0*1.0*2.3*3.1")),
      widthPath(QStringLiteral("0.0*1.0*2.3*3.2")),
      heightPath(QStringLiteral("0.0*1.0*2.3*3.3"))
{
    reader->SetCurrent(reader);
}

void SealDataReader::ParseData(const QByteArray& data)
{
    // A fresh reader for each call, so nodes of earlier data never linger.
    reader.reset(new Ans1BerNodeReader());
    reader->SetCurrent(reader);
    reader->ParseData(data);
}

QByteArray SealDataReader::GetNodeValue(const QString& path) const
{
    const QSharedPointer<Ans1BerNodeReader> node = reader->GetNode(path);
    return node.isNull() ? QByteArray() : node->GetValuePart();
}

QString SealDataReader::GetImageType() const
{
    const QByteArray value = GetNodeValue(typePath);
    // Stops at the first NUL: "PNG\0\0" gives "PNG".
    const int nul = value.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? value : value.left(nul));
}

QByteArray SealDataReader::GetImageData() const
{
    return GetNodeValue(dataPath);
}

int SealDataReader::GetImageWidth() const
{
    return GetIntFromAsn(GetNodeValue(widthPath));
}

int SealDataReader::GetImageHeight() const
{
    return GetIntFromAsn(GetNodeValue(heightPath));
}
