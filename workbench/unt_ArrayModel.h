#pragma once
// The cells of one array as its table shows them: rows by the first index, columns by the
// second (a one-coordinate array has the single column 1), both in ascending order. A run
// changes thousands of elements a second, so the model takes them in batches and stores the
// texts column by column, without an item object per cell.

#include <QAbstractTableModel>
#include <QString>

#include <vector>

struct TArrayCell {
    int First = 0;
    int Second = 1; // 1 for a one-coordinate array
    QString Text;
};

class TArrayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TArrayModel(QObject *parent = nullptr);

    // Sets the cells, adding rows and columns as needed; later cells of the batch win.
    // Returns the row of the last cell that opened a new row, or -1.
    int SetCells(const std::vector<TArrayCell> &cells);

    int RowOf(int firstIndex) const;
    int ColumnOf(int secondIndex) const;
    const std::vector<int> &RowIndices() const { return FRowIndices; }
    const std::vector<int> &ColumnNumbers() const { return FColumnNumbers; }
    QString CellText(int row, int column) const;
    void SetAlignment(Qt::Alignment alignment);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void AddColumns(std::vector<int> numbers);
    void AddRows(std::vector<int> indices);

    std::vector<int> FRowIndices;             // first index of each row, ascending
    std::vector<int> FColumnNumbers;          // second index of each column, ascending
    std::vector<std::vector<QString>> FCells; // FCells[column][row]
    Qt::Alignment FAlignment = Qt::AlignRight | Qt::AlignVCenter;
};
