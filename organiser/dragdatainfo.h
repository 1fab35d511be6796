#ifndef DRAGDATAINFO_H
#define DRAGDATAINFO_H

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <functional>

// What a dragged page carries: the file that holds it, its position in the
// organiser it left and its index in the file, then the organiser it left,
// the size of the package that holds the page, the page's index in that
// package and whether the page could not be written as it shows (readers
// of the first fields need not know the later ones). The package itself,
// as the dragging window holds it, goes beside the payload: a document
// never saved, or changed on disk since it was read, is not found by its
// name; a page with annotations not yet saved goes alone, written with
// them.
class DragDataInfo
{
public:
    static QString DataFormate;
    // The package, for a drop in another program.
    static QString PackageFormate;

    void SetFileName(const QString& name) { fileName = name; }
    QString GetFileName() const { return fileName; }
    void SetPageIndex(int index) { pageIndex = index; }
    int GetPageIndex() const { return pageIndex; }
    void SetPageIndexOrigin(int index) { pageIndexOrigin = index; }
    int GetPageIndexOrigin() const { return pageIndexOrigin; }
    void SetSender(const QString& id) { sender = id; }
    QString GetSender() const { return sender; }
    // The package bytes, shared, not copied.
    void SetPackage(const QByteArray& bytes)
    {
        package = bytes;
        packageSize = bytes.size();
    }
    QByteArray GetPackage() const { return package; }
    // The sender carries the package (-1: it names the file only).
    qint64 GetPackageSize() const { return packageSize; }
    bool IsPackageCarried() const { return packageSize >= 0; }
    // The package came whole.
    bool HasPackage() const { return IsPackageCarried() && package.size() == packageSize; }
    // Where the package holds the page: its index in the file unless set
    // (senders that carry a page alone set it).
    void SetPackagePage(int index) { packagePage = index; }
    int GetPackagePage() const { return packagePage >= 0 ? packagePage : pageIndexOrigin; }
    // The page shows annotations the sender could not write: it carries no
    // package, and the page is not to be taken without them.
    void SetUnwritable(bool unwritable) { pageUnwritable = unwritable; }
    bool IsUnwritable() const { return pageUnwritable; }

    QByteArray CreateData() const;
    // Reads the fields in payload order; a field the bytes do not reach
    // keeps its value.
    void SetData(const QByteArray& bytes);
    // The drag's data: the payload and the package (see DragPageMimeData),
    // the package as set here, or as carry sets it when a drop or another
    // program first asks for it.
    using Carry = std::function<void(DragDataInfo&)>;
    QMimeData* CreateMimeData(const Carry& carry = Carry()) const;
    // The fields of a drag's data, without its package.
    static DragDataInfo Of(const QMimeData& mime);
    // The package of a dropped page, when its sender carries one: the
    // drag's own in this program, else as another program passed it (empty
    // when it could not).
    void TakePackage(const QMimeData& mime);

    // Another program receives a drag's data through the window system in
    // one piece, and an X server takes no more than 16 MiB at once: past
    // that it cuts the sending program off. A larger package is not offered
    // to other programs. Tests lower the bound.
    static qint64 MaxPassedPackage();
    static void SetMaxPassedPackage(qint64 bytes);

private:
    QString fileName;
    int pageIndex = -1;
    int pageIndexOrigin = -1;
    QString sender;
    qint64 packageSize = -1;
    int packagePage = -1;
    bool pageUnwritable = false;
    QByteArray package;
};

// The data of a page drag. A drop in this program takes the package from
// here, whatever its size; other programs get it as PackageFormate, when
// it is small enough to pass. A package still to be carried is made when a
// drop or another program first asks for it, not at the press that begins
// the drag (which may only move the page, or select it).
class DragPageMimeData : public QMimeData
{
    Q_OBJECT
public:
    DragPageMimeData(const DragDataInfo& info, const DragDataInfo::Carry& carry);
    // The fields as the drag began.
    const DragDataInfo& Fields() const { return fields; }
    // The fields with the package.
    const DragDataInfo& Carried() const;
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& format, QVariant::Type type) const override;

private:
    DragDataInfo fields;
    DragDataInfo::Carry carry;
    mutable DragDataInfo carried;
    mutable bool isCarried = false;
};

#endif // DRAGDATAINFO_H
