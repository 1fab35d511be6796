/*
 * Keeps the page count and two maps keyed by row, then by line index. setData writes a line's
 * selected part into the selections, setSelectTextStatus moves every selected line into the marks
 * of the given kind and empties the selections, and data hands either map back for painting.
 */
#include "pdf/imageitemmodel.h"

ImageItemModel::ImageItemModel(QObject* parent)
    : QAbstractListModel(parent)
{
    // Registered so the selection info and both maps can be carried in QVariant and across queued
    // connections.
    qRegisterMetaType<TextBoundSelectInfo_t>("TextBoundSelectInfo_t");
    qRegisterMetaType<QMap<int, QRectF>>("QMap<int,QRectF>");
    qRegisterMetaType<QMap<int, TextBoundStatus_t>>("QMap<int,TextBoundStatus_t>");
}

int ImageItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : pageCount;
}

int ImageItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ImageItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= pageCount)
        return QVariant();
    if (role == SelectionRole)
        return QVariant::fromValue(selectionsByRow.value(index.row()));
    if (role == MarkRole)
        return QVariant::fromValue(marksByRow.value(index.row()));
    return QVariant();
}

bool ImageItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= pageCount)
        return false;
    if (role != SelectionRole)
        return QAbstractListModel::setData(index, value, role);
    const TextBoundSelectInfo_t info = value.value<TextBoundSelectInfo_t>();
    // The row's map is created on first use; an empty info.rect still occupies the line's key, so
    // that line stays selected.
    selectionsByRow[index.row()][info.index] = info.rect;
    return true;
}

void ImageItemModel::setPageCount(int count)
{
    beginResetModel();
    // A negative count is stored as zero, so rowCount never goes below zero.
    pageCount = qMax(0, count);
    endResetModel();
}

void ImageItemModel::clearSelectTextRect()
{
    selectionsByRow.clear();
}

void ImageItemModel::setSelectTextStatus(SelectTextStatus_t kind)
{
    for (auto row = selectionsByRow.cbegin(); row != selectionsByRow.cend(); ++row) {
        // A row's marks map is created here the first time that row has a selection.
        QMap<int, TextBoundStatus_t>& marks = marksByRow[row.key()];
        for (auto line = row.value().cbegin(); line != row.value().cend(); ++line)
            marks[line.key()].add(kind, line.value());
    }
    selectionsByRow.clear();
}
