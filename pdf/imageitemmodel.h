#ifndef IMAGEITEMMODEL_H
#define IMAGEITEMMODEL_H

#include "pdf/textboundstatus.h"

#include <QAbstractListModel>
#include <QMap>
#include <QRectF>

// One row per PDF page. Besides the rows it holds what the text tool
// selected (role 256: line index to selected part) and the marks made from
// selections (role 257: line index to marks), all in page points.
class ImageItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles
    {
        SelectionRole = Qt::UserRole,    // QMap<int, QRectF>
        MarkRole = Qt::UserRole + 1      // QMap<int, TextBoundStatus_t>
    };

    explicit ImageItemModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // SelectionRole takes a TextBoundSelectInfo_t and replaces that line's
    // selected part; no change signal (the view repaints itself).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void setPageCount(int count);
    // Turns every selected line (also one whose part is empty) into a mark
    // of that kind, then clears the selections.
    void setSelectTextStatus(SelectTextStatus_t kind);
    // Rows in ascending order, lines in ascending index.
    const QMap<int, QMap<int, QRectF>>& selections() const { return selectionsByRow; }

public slots:
    // Invoked queued by name from a press of the text tool.
    Q_INVOKABLE void clearSelectTextRect();

private:
    int pageCount = 0;
    QMap<int, QMap<int, QRectF>> selectionsByRow;
    QMap<int, QMap<int, TextBoundStatus_t>> marksByRow;
};

using LineSelections = QMap<int, QRectF>;
using LineMarks = QMap<int, TextBoundStatus_t>;
Q_DECLARE_METATYPE(LineSelections)
Q_DECLARE_METATYPE(LineMarks)

#endif // IMAGEITEMMODEL_H
