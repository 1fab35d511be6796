#include "organiser/dragdatainfo.h"

#include <QDataStream>

namespace {

qint64 maxPassedPackage = 8 * 1024 * 1024;

} // namespace

QString DragDataInfo::DataFormate = QStringLiteral("application/tavro-drage-data");
QString DragDataInfo::PackageFormate = QStringLiteral("application/tavro-drage-package");

qint64 DragDataInfo::MaxPassedPackage()
{
    return maxPassedPackage;
}

void DragDataInfo::SetMaxPassedPackage(qint64 bytes)
{
    maxPassedPackage = bytes;
}

QByteArray DragDataInfo::CreateData() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << fileName << qint32(pageIndexOrigin) << qint32(pageIndex) << sender << packageSize;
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
    if (stream.status() != QDataStream::Ok)
        return;
    sender = from;
    qint64 size = -1;
    stream >> size;
    if (stream.status() == QDataStream::Ok)
        packageSize = size;
}

QMimeData* DragDataInfo::CreateMimeData() const
{
    auto* mime = new DragPageMimeData();
    mime->setData(DataFormate, CreateData());
    mime->package = package;
    if (IsPackageCarried() && packageSize <= maxPassedPackage)
        mime->setData(PackageFormate, package);
    return mime;
}

void DragDataInfo::TakePackage(const QMimeData& mime)
{
    if (!IsPackageCarried())
        return;
    if (const auto* own = qobject_cast<const DragPageMimeData*>(&mime))
        package = own->package;
    else
        // Only now: from another program the bytes come over the wire.
        package = mime.hasFormat(PackageFormate) ? mime.data(PackageFormate) : QByteArray();
}
