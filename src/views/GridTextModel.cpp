/*
 * Keeps every cell's text in one flat list, row by row: a cell sits at row times columns plus
 * column. With 7 columns, column 2 of row 3 is at 23. Cells of row 0 and column 0 are enabled
 * labels on the label background; all others are selectable and editable. Single-cell access
 * outside the grid is ignored. Bulk writes report one changed range, and row count changes report
 * one inserted or removed block.
 */
#include "views/GridTextModel.h"

#include <algorithm>

GridTextModel::GridTextModel(int columns, int rows, const QBrush& labelBackground, QObject* parent)
        : QAbstractTableModel(parent), columns_(columns), rows_(rows), texts_(qsizetype(columns) * rows),
          labelBackground_(labelBackground)
{
}

QVariant GridTextModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !Holds(index.column(), index.row())) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return texts_[At(index.column(), index.row())];
    case Qt::BackgroundRole:
        // Only the label row and column get the background; other cells use the view's default.
        if (index.row() == 0 || index.column() == 0) return labelBackground_;
        return {};
    default: return {};
    }
}

bool GridTextModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !Holds(index.column(), index.row())) return false;
    SetText(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags GridTextModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.row() == 0 || index.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QString GridTextModel::Text(int column, int row) const
{
    return Holds(column, row) ? texts_[At(column, row)] : QString();
}

void GridTextModel::SetText(int column, int row, const QString& text)
{
    if (!Holds(column, row)) return;
    texts_[At(column, row)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void GridTextModel::SetRows(int firstRow, const QList<QString>& texts)
{
    // Whole rows only, clipped to the grid: with 7 columns, 10 rows, firstRow 8 and 20 texts,
    // min(2, 2) gives 2 rows and 14 texts, and the last 6 are dropped.
    const int rows = qMin(int(texts.size() / columns_), rows_ - firstRow);
    // A negative first row, or nothing left to write, changes nothing and emits nothing.
    if (firstRow < 0 || rows <= 0) return;
    std::copy_n(texts.begin(), qsizetype(rows) * columns_, texts_.begin() + At(0, firstRow));
    emit dataChanged(index(firstRow, 0), index(firstRow + rows - 1, columns_ - 1), {Qt::DisplayRole, Qt::EditRole});
}

void GridTextModel::SetRowCount(int rows)
{
    rows = qMax(0, rows);
    // The list is resized between begin and end so the view sees the old count before and the new
    // one after.
    if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        texts_.resize(At(0, rows));
        endRemoveRows();
    } else if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        texts_.resize(At(0, rows));
        endInsertRows();
    }
}

void GridTextModel::AppendRows(QList<QString> texts)
{
    const int added = int(texts.size() / columns_);
    if (added == 0) return;
    // A short last row is cut off: 15 texts over 7 columns add 2 rows and keep 14 texts.
    texts.resize(At(0, added));
    beginInsertRows({}, rows_, rows_ + added - 1);
    rows_ += added;
    texts_.append(std::move(texts));
    endInsertRows();
}
