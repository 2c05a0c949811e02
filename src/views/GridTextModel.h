#pragma once
// The texts of a string grid, the fixed header row 0 and fixed column 0 included, kept row by row.
// The grid's cells show them; the fixed cells are labels on the button colour that the cursor
// never enters. Many cells change at once as one change the view hears of, never one per cell:
// rows written in place are one changed range, rows added or removed one block.

#include <QAbstractTableModel>
#include <QBrush>
#include <QList>
#include <QString>

class GridTextModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridTextModel(int columns, int rows, const QBrush& labelBackground, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override;
    // The in-place editor's text as it closes on a cell.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Empty outside the grid.
    QString Text(int column, int row) const;
    // Ignored outside the grid.
    void SetText(int column, int row, const QString& text);
    // Rows from `firstRow` on, columnCount() texts each; rows the grid does not have are left out.
    void SetRows(int firstRow, const QList<QString>& texts);
    // Removes the rows from `rows` on or adds empty ones up to it.
    void SetRowCount(int rows);
    // New rows after the last one, columnCount() texts each (a short last row is left out).
    void AppendRows(QList<QString> texts);

private:
    bool Holds(int column, int row) const { return column >= 0 && row >= 0 && column < columns_ && row < rows_; }
    qsizetype At(int column, int row) const { return qsizetype(row) * columns_ + column; }

    int columns_;
    int rows_;
    QList<QString> texts_;
    QBrush labelBackground_;
};
