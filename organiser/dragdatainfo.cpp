#include "organiser/dragdatainfo.h"

#include <QDataStream>

QString DragDataInfo::DataFormate = QStringLiteral("application/tavro-drage-data");

QByteArray DragDataInfo::CreateData() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << fileName << qint32(pageIndexOrigin) << qint32(pageIndex) << sender;
    return bytes;
}

void DragDataInfo::SetData(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    QString name;
    stream >> name;
    if (stream.status() != QDataStream::Ok)
        return;
    fileName = name;
    qint32 value = 0;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return;
    pageIndexOrigin = value;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return;
    pageIndex = value;
    QString from;
    stream >> from;
    if (stream.status() == QDataStream::Ok)
        sender = from;
}
