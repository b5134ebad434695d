/*
 * Holds an array's cells for a Qt table view, with rows and columns kept in sorted order of their
 * indices. SetCells collects the indices not yet present and opens them through AddColumns and
 * AddRows, each with matching insert or reset signals. It then writes the texts and emits one
 * dataChanged signal. RowOf and ColumnOf map array indices to model positions by binary search, so
 * FRowIndices and FColumnNumbers must stay sorted, and FCells must hold one vector of
 * FRowIndices.size() texts per column.
 */
#include "unt_ArrayModel.h"

#include <algorithm>

namespace {

// Above this many rows opened inside the table in one batch, the model is rebuilt once
// instead of inserting row by row (each insertion moves every later row).
constexpr size_t MaxInsertionsInPlace = 64;

// Requires `sorted` to be in ascending order.
bool Contains(const std::vector<int> &sorted, int value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// Sorting and then std::unique drops repeats, so {5,3,5} becomes {3,5}; AddRows and AddColumns
// rely on this to insert each index once.
std::vector<int> SortedUnique(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Gives the position of value in sorted, or -1 when it is absent.
int IndexIn(const std::vector<int> &sorted, int value) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), value);
    return it != sorted.end() && *it == value ? int(it - sorted.begin()) : -1;
}

} // namespace

TArrayModel::TArrayModel(QObject *parent) : QAbstractTableModel(parent) {}

int TArrayModel::SetCells(const std::vector<TArrayCell> &cells) {
    std::vector<int> newRows, newColumns;
    for (const TArrayCell &cell : cells) {
        // Indices are checked only against the stored lists, so an index repeated within the batch
        // is collected twice; SortedUnique later removes the repeats.
        if (!Contains(FRowIndices, cell.First))
            newRows.push_back(cell.First);
        if (!Contains(FColumnNumbers, cell.Second))
            newColumns.push_back(cell.Second);
    }
    // The last new row in the order of the run, before the lists are sorted.
    const bool opensRows = !newRows.empty();
    // Kept as an array index rather than a row, because row positions shift as rows are inserted;
    // RowOf turns it into its final row at the end.
    const int lastNewIndex = opensRows ? newRows.back() : 0;
    // Columns are added first and sized to the current rows, and AddRows then grows every column,
    // the new ones included.
    if (!newColumns.empty())
        AddColumns(SortedUnique(std::move(newColumns)));
    if (!newRows.empty())
        AddRows(SortedUnique(std::move(newRows)));

    // The bounds start outside any real range so that the first cell sets all four; for an empty
    // batch bottom stays -1 and no signal is sent.
    int top = rowCount(), bottom = -1, left = columnCount(), right = -1;
    for (const TArrayCell &cell : cells) {
        // Every cell's row and column exist by now, so neither lookup gives -1 here.
        const int row = RowOf(cell.First), column = ColumnOf(cell.Second);
        FCells[column][row] = cell.Text;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
    }
    // One signal spans the bounding rectangle, which may include cells the batch did not touch.
    if (bottom >= 0)
        emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole});
    return opensRows ? RowOf(lastNewIndex) : -1;
}

void TArrayModel::AddColumns(std::vector<int> numbers) {
    for (int number : numbers) {
        const int position = int(std::lower_bound(FColumnNumbers.begin(), FColumnNumbers.end(), number) -
                                 FColumnNumbers.begin());
        // Each column is placed at its sorted position and announced on its own, since later
        // numbers may fall between earlier ones.
        beginInsertColumns(QModelIndex(), position, position);
        FColumnNumbers.insert(FColumnNumbers.begin() + position, number);
        FCells.insert(FCells.begin() + position, std::vector<QString>(FRowIndices.size()));
        endInsertColumns();
    }
}

void TArrayModel::AddRows(std::vector<int> indices) {
    // The usual case: a loop fills the array upwards, so every new row goes below the others.
    if (FRowIndices.empty() || indices.front() > FRowIndices.back()) {
        const int first = int(FRowIndices.size());
        beginInsertRows(QModelIndex(), first, first + int(indices.size()) - 1);
        FRowIndices.insert(FRowIndices.end(), indices.begin(), indices.end());
        for (std::vector<QString> &column : FCells)
            column.resize(FRowIndices.size());
        endInsertRows();
        return;
    }
    // The model is rebuilt: stored and new rows are merged, each old text moves to its row's
    // position in the merged list, and new rows stay empty.
    if (indices.size() > MaxInsertionsInPlace) {
        beginResetModel();
        std::vector<int> merged;
        merged.reserve(FRowIndices.size() + indices.size());
        std::merge(FRowIndices.begin(), FRowIndices.end(), indices.begin(), indices.end(),
                   std::back_inserter(merged));
        for (std::vector<QString> &column : FCells) {
            std::vector<QString> moved(merged.size());
            for (size_t r = 0; r < FRowIndices.size(); ++r)
                moved[IndexIn(merged, FRowIndices[r])] = std::move(column[r]);
            column = std::move(moved);
        }
        FRowIndices = std::move(merged);
        endResetModel();
        return;
    }
    // With few new rows, each is inserted at its sorted position with its own pair of begin and
    // end calls.
    for (int firstIndex : indices) {
        const int position =
            int(std::lower_bound(FRowIndices.begin(), FRowIndices.end(), firstIndex) - FRowIndices.begin());
        beginInsertRows(QModelIndex(), position, position);
        FRowIndices.insert(FRowIndices.begin() + position, firstIndex);
        for (std::vector<QString> &column : FCells)
            column.insert(column.begin() + position, QString());
        endInsertRows();
    }
}

int TArrayModel::RowOf(int firstIndex) const {
    return IndexIn(FRowIndices, firstIndex);
}

int TArrayModel::ColumnOf(int secondIndex) const {
    return IndexIn(FColumnNumbers, secondIndex);
}

QString TArrayModel::CellText(int row, int column) const {
    // A position out of range gives an empty text rather than failing.
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return {};
    return FCells[column][row];
}

void TArrayModel::SetAlignment(Qt::Alignment alignment) {
    FAlignment = alignment;
    // Skipped on an empty table, where index(0, 0) would be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::TextAlignmentRole});
}

int TArrayModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(FRowIndices.size());
}

int TArrayModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(FColumnNumbers.size());
}

QVariant TArrayModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    // The tooltip repeats the cell text.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(FAlignment);
    return {};
}

QVariant TArrayModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Headers are always centred, while cells use FAlignment.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal headers show second indices and vertical headers show first indices, as numbers.
    const std::vector<int> &numbers = orientation == Qt::Horizontal ? FColumnNumbers : FRowIndices;
    if (section < 0 || section >= int(numbers.size()))
        return {};
    return QString::number(numbers[section]);
}

Qt::ItemFlags TArrayModel::flags(const QModelIndex &index) const {
    // Cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
