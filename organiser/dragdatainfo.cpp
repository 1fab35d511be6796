/*
 * Carries dragged pages between organiser views and to other programs. DragDataInfo serialises its
 * fields with QDataStream under DataFormate, and the page package travels separately under
 * PackageFormate. DragPageMimeData holds the fields and a Carry callback that fills in the package
 * lazily. Carried runs that callback at most once, on first demand, either when a drop in this
 * program calls TakePackage or when another program asks through retrieveData. Packages larger
 * than MaxPassedPackage reach other programs only as empty bytes.
 */
#include "organiser/dragdatainfo.h"

#include <QDataStream>

namespace {

// The default is 8 MiB. SetMaxPassedPackage changes it for every later check in the process.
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
    // The field order here must match the reads in SetData.
    stream << fileName << qint32(pageIndexOrigin) << qint32(pageIndex) << sender << packageSize << qint32(packagePage)
           << pageUnwritable;
    return bytes;
}

void DragDataInfo::SetData(const QByteArray& bytes)
{
    // Each field is stored only while the stream is still Ok. A short or foreign payload keeps the
    // fields read before the break and leaves the rest at their earlier values.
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
    if (stream.status() != QDataStream::Ok)
        return;
    packageSize = size;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return;
    packagePage = value;
    bool unwritable = false;
    stream >> unwritable;
    if (stream.status() == QDataStream::Ok)
        pageUnwritable = unwritable;
}

QMimeData* DragDataInfo::CreateMimeData(const Carry& carry) const
{
    return new DragPageMimeData(*this, carry);
}

DragDataInfo DragDataInfo::Of(const QMimeData& mime)
{
    // Within the same program the fields come straight from the object, with no serialising.
    if (const auto* own = qobject_cast<const DragPageMimeData*>(&mime))
        return own->Fields();
    DragDataInfo info;
    info.SetData(mime.data(DataFormate));
    return info;
}

void DragDataInfo::TakePackage(const QMimeData& mime)
{
    if (const auto* own = qobject_cast<const DragPageMimeData*>(&mime)) {
        const DragDataInfo& carried = own->Carried();
        package = carried.package;
        packageSize = carried.packageSize;
        packagePage = carried.packagePage;
        pageUnwritable = carried.pageUnwritable;
        return;
    }
    // When the payload says no package is carried, package is left untouched.
    if (!IsPackageCarried())
        return;
    // Only now: from another program the bytes come over the wire.
    package = mime.hasFormat(PackageFormate) ? mime.data(PackageFormate) : QByteArray();
}

DragPageMimeData::DragPageMimeData(const DragDataInfo& info, const DragDataInfo::Carry& carry)
    : fields(info), carry(carry), carried(info), isCarried(!carry)
{
}

const DragDataInfo& DragPageMimeData::Carried() const
{
    // isCarried is set before carry runs, so a nested call does not run the callback a second
    // time.
    if (!isCarried) {
        isCarried = true;
        carry(carried);
    }
    return carried;
}

QStringList DragPageMimeData::formats() const
{
    QStringList list{DragDataInfo::DataFormate};
    // A package still to be made is offered: asked for, it comes, or comes
    // empty when it is too large to pass (the payload tells its size).
    if (!isCarried || (carried.IsPackageCarried() && carried.GetPackageSize() <= DragDataInfo::MaxPassedPackage()))
        list << DragDataInfo::PackageFormate;
    return list;
}

QVariant DragPageMimeData::retrieveData(const QString& format, QVariant::Type type) const
{
    // Asked through the window system: another program wants it.
    if (format == DragDataInfo::DataFormate)
        return Carried().CreateData();
    if (format == DragDataInfo::PackageFormate) {
        const DragDataInfo& info = Carried();
        // A package that is too large comes back as empty bytes, while DataFormate still reports
        // its size.
        return info.IsPackageCarried() && info.GetPackageSize() <= DragDataInfo::MaxPassedPackage() ? info.GetPackage()
                                                                                                    : QByteArray();
    }
    // Any other format falls through to QMimeData.
    return QMimeData::retrieveData(format, type);
}
