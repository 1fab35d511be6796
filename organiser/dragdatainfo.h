#ifndef DRAGDATAINFO_H
#define DRAGDATAINFO_H

#include <QByteArray>
#include <QString>

// What a dragged page carries: the file that holds it, its position in the
// organiser it left and its index in the file, then the organiser it left
// (readers of the first three fields need not know the fourth).
class DragDataInfo
{
public:
    static QString DataFormate;

    void SetFileName(const QString& name) { fileName = name; }
    QString GetFileName() const { return fileName; }
    void SetPageIndex(int index) { pageIndex = index; }
    int GetPageIndex() const { return pageIndex; }
    void SetPageIndexOrigin(int index) { pageIndexOrigin = index; }
    int GetPageIndexOrigin() const { return pageIndexOrigin; }
    void SetSender(const QString& id) { sender = id; }
    QString GetSender() const { return sender; }

    QByteArray CreateData() const;
    // Reads the fields in payload order; a field the bytes do not reach
    // keeps its value.
    void SetData(const QByteArray& bytes);

private:
    QString fileName;
    int pageIndex = -1;
    int pageIndexOrigin = -1;
    QString sender;
};

#endif // DRAGDATAINFO_H
