/*
 * Keeps one array's cell texts in a column-major grid whose rows and columns are keyed by sorted
 * index lists, and serves them to a Qt view. SetCells finds the indices a batch opens and trims
 * them to the caps with FirstDistinct. It opens them through AddColumns and AddRows, by in-place
 * insertions or one reset, then writes texts stamped with the current generation. ClearChangeMarks
 * raises that generation so IsMarked sees only later writes. SetIndexPointers turns pointer values
 * into whole numbers and signals only the headers whose names change; data and headerData read all
 * of this back role by role.
 */
#include "unt_ArrayModel.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>

namespace {

// Above this many separate places where a batch opens rows (or columns), the model is
// rebuilt once instead: each insertion moves every later row.
constexpr size_t MaxInsertionsInPlace = 64;

// Sorts and drops repeats, e.g. {5, 2, 5, 3} becomes {2, 3, 5}, the form IndexIn, Insertions and
// Merged expect.
std::vector<int> SortedUnique(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Where a number stands in a sorted list of distinct numbers, or -1. An array filled from its
// first index numbers its rows without gaps, and there the number's place is found at once.
int IndexIn(const std::vector<int> &sorted, int value) {
    if (sorted.empty())
        return -1;
    // The guess assumes consecutive numbers: in {4, 5, 6, 7} the value 6 sits at 6 - 4 = 2. The
    // subtraction is done in 64 bits so extreme ints cannot overflow it; if the guess misses, a
    // binary search follows.
    const int64_t at = int64_t(value) - sorted.front();
    if (at >= 0 && at < int64_t(sorted.size()) && sorted[size_t(at)] == value)
        return int(at);
    // E.g. {1, 5, 9} and 5: the guess 5 - 1 = 4 is out of range, so lower_bound finds place 1.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), value);
    return it != sorted.end() && *it == value ? int(it - sorted.begin()) : -1;
}

bool Contains(const std::vector<int> &sorted, int value) {
    return IndexIn(sorted, value) >= 0;
}

// New numbers [From, To) of a sorted list that all go before existing[Position].
struct TInsertion {
    int Position;
    size_t From, To;
};

// Both lists must be sorted. Each added number is placed by the existing number it goes before,
// and neighbours with the same place share one run. E.g. existing {10, 20} and added {5, 6, 15}: 5
// and 6 go at 0 and 15 at 1, giving runs {0, [0, 2)} and {1, [2, 3)}.
std::vector<TInsertion> Insertions(const std::vector<int> &existing, const std::vector<int> &added) {
    std::vector<TInsertion> runs;
    for (size_t i = 0; i < added.size(); ++i) {
        const int position =
            int(std::lower_bound(existing.begin(), existing.end(), added[i]) - existing.begin());
        if (!runs.empty() && runs.back().Position == position)
            runs.back().To = i + 1;
        else
            runs.push_back({position, i, i + 1});
    }
    return runs;
}

// Both inputs are sorted and share no number, since SetCells passes on only numbers Contains did
// not find, deduplicated by SortedUnique; the result is then sorted and distinct.
std::vector<int> Merged(const std::vector<int> &existing, const std::vector<int> &added) {
    std::vector<int> merged;
    merged.reserve(existing.size() + added.size());
    std::merge(existing.begin(), existing.end(), added.begin(), added.end(), std::back_inserter(merged));
    return merged;
}

} // namespace

QColor ChangeMarkColor() {
    return QColor(255, 240, 150);
}

QColor PointerMarkColor() {
    return QColor(150, 200, 255);
}

TArrayModel::TArrayModel(QObject *parent) : QAbstractTableModel(parent) {}

// The first `room` distinct numbers of `numbers` in their order; `capped` when more were left out.
static std::vector<int> FirstDistinct(const std::vector<int> &numbers, size_t room, bool &capped) {
    // A loop filling an array upwards gives them ascending, and so distinct already.
    if (std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<int>()) == numbers.end()) {
        if (numbers.size() <= room)
            return numbers;
        capped = true;
        return {numbers.begin(), numbers.begin() + std::ptrdiff_t(room)};
    }
    // Otherwise repeats are skipped through a hash set, keeping first appearances in order. E.g.
    // {3, 1, 3, 2} with room 2 keeps {3, 1}; the second 3 is a repeat and is passed over, and 2
    // finds no room and sets capped. capped is only ever set here, never cleared.
    std::vector<int> kept;
    std::unordered_set<int> seen;
    for (int n : numbers) {
        if (!seen.insert(n).second)
            continue;
        if (kept.size() == room) {
            capped = true;
            break;
        }
        kept.push_back(n);
    }
    return kept;
}

int TArrayModel::SetCells(const std::vector<TArrayCell> &batch) {
    std::vector<int> newRows, newColumns;
    for (const TArrayCell &cell : batch) {
        // Here newRows and newColumns may repeat a number, once per cell that opens it;
        // FirstDistinct and SortedUnique remove the repeats.
        if (!Contains(FRowIndices, cell.First))
            newRows.push_back(cell.First);
        if (!Contains(FColumnNumbers, cell.Second))
            newColumns.push_back(cell.Second);
    }
    // A runaway algorithm must not make the window's own memory grow without end: beyond
    // the caps, elements of rows and columns not yet shown are left out (and Capped says so).
    const bool wasCapped = FCapped;
    // Capacity left under a cap, zero rather than a wrapped-around size when the table already
    // holds as many or more.
    auto room = [](size_t cap, size_t have) { return cap > have ? cap - have : 0; };
    const size_t rows = FRowIndices.size();
    // Columns are trimmed first, both by MaxColumns and by what MaxCells leaves at the present row
    // count: with 2000 rows, 1000000 / 2000 = 500 columns in all.
    newColumns = FirstDistinct(newColumns,
                               std::min(room(MaxColumns, FColumnNumbers.size()),
                                        room(MaxCells / std::max<size_t>(rows, 1), FColumnNumbers.size())),
                               FCapped);
    const size_t columns = FColumnNumbers.size() + newColumns.size();
    // Rows are then trimmed by the column count that includes the columns just admitted, so rows
    // times columns stays within MaxCells: 500 columns allow 2000 rows.
    newRows = FirstDistinct(newRows, room(MaxCells / std::max<size_t>(columns, 1), rows), FCapped);
    std::vector<TArrayCell> kept;
    // Once capped, in this batch or an earlier one, only cells whose row and column both exist or
    // were just admitted are kept.
    if (FCapped) {
        const std::unordered_set<int> rows(newRows.begin(), newRows.end());
        const std::unordered_set<int> columns(newColumns.begin(), newColumns.end());
        for (const TArrayCell &cell : batch)
            if ((Contains(FRowIndices, cell.First) || rows.count(cell.First)) &&
                (Contains(FColumnNumbers, cell.Second) || columns.count(cell.Second)))
                kept.push_back(cell);
    }
    const std::vector<TArrayCell> &cells = FCapped ? kept : batch;
    // CappedChanged fires only when FCapped turns true, not on each later capped batch.
    if (FCapped && !wasCapped)
        emit CappedChanged();
    // The last new row in the order of the run, before the lists are sorted.
    const bool opensRows = !newRows.empty();
    const int lastNewIndex = opensRows ? newRows.back() : 0;
    // Every column vector keeps FRowIndices.size() entries: AddColumns makes new columns at the
    // current row count, and AddRows then grows every column, new ones included.
    if (!newColumns.empty())
        AddColumns(SortedUnique(std::move(newColumns)));
    if (!newRows.empty())
        AddRows(SortedUnique(std::move(newRows)));

    // The bounds start inverted, so an empty batch leaves bottom at -1 and signals nothing;
    // otherwise one dataChanged covers the rectangle around all written cells.
    int top = rowCount(), bottom = -1, left = columnCount(), right = -1;
    for (const TArrayCell &cell : cells) {
        const int row = RowOf(cell.First), column = ColumnOf(cell.Second);
        // A later cell for the same place overwrites an earlier one. Each write takes the current
        // generation, which is what IsMarked compares against.
        FCells[column][row] = {cell.Text, FGeneration};
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
    }
    // The last written cell is kept by its array indices, not by row and column, so LastChange
    // still finds it after later insertions shift the rows.
    if (!cells.empty()) {
        FHasLastChange = true;
        FLastFirst = cells.back().First;
        FLastSecond = cells.back().Second;
    }
    if (bottom >= 0)
        emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole});
    // Looked up after AddRows, so the row number is the one in the final layout.
    return opensRows ? RowOf(lastNewIndex) : -1;
}

void TArrayModel::AddColumns(std::vector<int> numbers) {
    const std::vector<TInsertion> runs = Insertions(FColumnNumbers, numbers);
    // With more than 64 separate runs, one reset rebuilds instead: each old column moves to its
    // place in the merged list, which always holds it, and every column, old or new, is sized to
    // the row count.
    if (runs.size() > MaxInsertionsInPlace) {
        beginResetModel();
        const std::vector<int> merged = Merged(FColumnNumbers, numbers);
        std::vector<std::vector<TStoredCell>> cells(merged.size());
        for (size_t c = 0; c < FColumnNumbers.size(); ++c)
            cells[IndexIn(merged, FColumnNumbers[c])] = std::move(FCells[c]);
        for (std::vector<TStoredCell> &column : cells)
            column.resize(FRowIndices.size());
        FColumnNumbers = merged;
        FCells = std::move(cells);
        endResetModel();
        return;
    }
    // Each run of new columns that lands in one place goes in with one insertion.
    for (const TInsertion &run : runs) {
        // run.Position counts old columns only; adding run.From, the new columns earlier runs
        // already put to its left, gives the current place. E.g. runs {0, [0, 2)} and {1, [2, 3)}:
        // 5 and 6 go in at 0, then 15 at 1 + 2 = 3, giving {5, 6, 10, 15, 20}.
        const int at = run.Position + int(run.From), count = int(run.To - run.From);
        beginInsertColumns(QModelIndex(), at, at + count - 1);
        FColumnNumbers.insert(FColumnNumbers.begin() + at, numbers.begin() + run.From,
                              numbers.begin() + run.To);
        FCells.insert(FCells.begin() + at, count, std::vector<TStoredCell>(FRowIndices.size()));
        endInsertColumns();
    }
}

void TArrayModel::AddRows(std::vector<int> indices) {
    const std::vector<TInsertion> runs = Insertions(FRowIndices, indices);
    // Same rebuild as in AddColumns, done per column: old cells move to their rows in the merged
    // index list, and the new rows stay empty.
    if (runs.size() > MaxInsertionsInPlace) {
        beginResetModel();
        const std::vector<int> merged = Merged(FRowIndices, indices);
        for (std::vector<TStoredCell> &column : FCells) {
            std::vector<TStoredCell> moved(merged.size());
            for (size_t r = 0; r < FRowIndices.size(); ++r)
                moved[IndexIn(merged, FRowIndices[r])] = std::move(column[r]);
            column = std::move(moved);
        }
        FRowIndices = merged;
        endResetModel();
        return;
    }
    // The usual case, a loop filling the array upwards, is one run below the other rows.
    for (const TInsertion &run : runs) {
        // Same offset as in AddColumns: the old position plus the new rows already inserted before
        // it.
        const int at = run.Position + int(run.From), count = int(run.To - run.From);
        beginInsertRows(QModelIndex(), at, at + count - 1);
        FRowIndices.insert(FRowIndices.begin() + at, indices.begin() + run.From, indices.begin() + run.To);
        for (std::vector<TStoredCell> &column : FCells)
            column.insert(column.begin() + at, count, TStoredCell());
        endInsertRows();
    }
}

int TArrayModel::RowOf(int firstIndex) const {
    return IndexIn(FRowIndices, firstIndex);
}

int TArrayModel::ColumnOf(int secondIndex) const {
    return IndexIn(FColumnNumbers, secondIndex);
}

// A row or column out of range gives an empty string instead of indexing FCells.
QString TArrayModel::CellText(int row, int column) const {
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return {};
    return FCells[column][row].Text;
}

// Only the background and font roles are signalled, for the whole table, since marks change just
// how cells look.
void TArrayModel::ShowChangeMarks() {
    FMarksShown = true;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::FontRole});
}

void TArrayModel::ClearChangeMarks() {
    // Raising the generation is what unmarks: the cells keep their stamps, which now all lie below
    // FGeneration. A repaint is signalled only if marks were showing.
    const bool shown = FMarksShown;
    FMarksShown = false;
    FHasLastChange = false;
    ++FGeneration; // every cell's change is older than the next one
    if (shown && rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::FontRole});
}

// A cell is marked when written in the current generation, that is since the last
// ClearChangeMarks, and only while marks are shown.
bool TArrayModel::IsMarked(int row, int column) const {
    if (!FMarksShown || column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return false;
    return FCells[column][row].Changed == FGeneration;
}

std::pair<int, int> TArrayModel::LastChange() const {
    if (!FHasLastChange)
        return {-1, -1};
    // Looked up afresh on each call, so the answer follows rows and columns opened since.
    return {RowOf(FLastFirst), ColumnOf(FLastSecond)};
}

// A value is whole only if its trimmed text parses as an int: " 3 " gives 3, while "3.0" or "n"
// are not whole and get Index 0.
std::vector<TArrayModel::TPointer> TArrayModel::Resolved(std::vector<TIndexPointer> pointers) {
    std::vector<TPointer> resolved;
    resolved.reserve(pointers.size());
    for (TIndexPointer &pointer : pointers) {
        bool whole = false;
        const int index = pointer.ValueText.trimmed().toInt(&whole);
        resolved.push_back({std::move(pointer), whole, whole ? index : 0});
    }
    return resolved;
}

bool TArrayModel::SetIndexPointers(std::vector<TIndexPointer> rows, std::vector<TIndexPointer> columns) {
    auto same = [](const std::vector<TPointer> &now, const std::vector<TPointer> &was) {
        // Compares name and value text through TIndexPointer's ==; lists of different lengths
        // count as different.
        return std::equal(now.begin(), now.end(), was.begin(), was.end(),
                          [](const TPointer &a, const TPointer &b) { return a.Shown == b.Shown; });
    };
    std::vector<TPointer> newRows = Resolved(std::move(rows)), newColumns = Resolved(std::move(columns));
    const bool rowsChanged = !same(newRows, FRowPointers),
               columnsChanged = !same(newColumns, FColumnPointers);
    // Only the headers whose names change are told, one by one, not the range between them:
    // the pointers move with every batch of a run, and one of them often stays at the far
    // end of a long array (a[n]).
    auto replace = [this](std::vector<TPointer> &pointers, std::vector<TPointer> &&now,
                          Qt::Orientation orientation) {
        // Notes the names at each pointed section before the swap, then checks the union of old
        // and new sections and signals only where the name list differs. E.g. i moving from row 3
        // to row 4 signals rows 3 and 4, while a pointer still at row 9 with the same names
        // signals nothing.
        std::vector<std::pair<int, QStringList>> before;
        for (int section : PointedSections(orientation))
            before.emplace_back(section, PointersAt(orientation, section));
        pointers = std::move(now);
        std::vector<int> touched = PointedSections(orientation);
        for (const auto &entry : before)
            touched.push_back(entry.first);
        for (int section : SortedUnique(std::move(touched))) {
            const auto old = std::find_if(before.begin(), before.end(),
                                          [section](const auto &entry) { return entry.first == section; });
            if (old == before.end() || old->second != PointersAt(orientation, section))
                emit headerDataChanged(orientation, section, section);
        }
    };
    if (rowsChanged)
        replace(FRowPointers, std::move(newRows), Qt::Vertical);
    if (columnsChanged)
        replace(FColumnPointers, std::move(newColumns), Qt::Horizontal);
    return rowsChanged || columnsChanged;
}

QStringList TArrayModel::NamesAt(const std::vector<TPointer> &pointers, int index) const {
    QStringList names;
    // Only whole pointers match, and the names keep the order the pointers were given in.
    for (const TPointer &pointer : pointers)
        if (pointer.Whole && pointer.Index == index)
            names << pointer.Shown.Name;
    return names;
}

QStringList TArrayModel::PointersAt(Qt::Orientation orientation, int section) const {
    const bool rows = orientation == Qt::Vertical;
    const std::vector<TPointer> &pointers = rows ? FRowPointers : FColumnPointers;
    const std::vector<int> &numbers = rows ? FRowIndices : FColumnNumbers;
    if (pointers.empty() || section < 0 || section >= int(numbers.size()))
        return {};
    // The section is first turned into its array index, so a pointer whose value is 7 shows at
    // whichever row holds index 7.
    return NamesAt(pointers, numbers[section]);
}

std::vector<int> TArrayModel::PointedSections(Qt::Orientation orientation) const {
    const bool rows = orientation == Qt::Vertical;
    std::vector<int> sections;
    for (const TPointer &pointer : rows ? FRowPointers : FColumnPointers) {
        // A whole value that names no row or column gives -1 and is skipped; PointersAside reports
        // such pointers.
        const int section = pointer.Whole ? (rows ? RowOf(pointer.Index) : ColumnOf(pointer.Index)) : -1;
        if (section >= 0)
            sections.push_back(section);
    }
    return SortedUnique(std::move(sections));
}

std::vector<TIndexPointer> TArrayModel::PointersAside(std::vector<bool> *whole) const {
    std::vector<TIndexPointer> aside;
    if (whole)
        whole->clear();
    // Row pointers come before column pointers, and `whole` is filled in step with `aside`, entry
    // for entry.
    for (const auto &[pointers, numbers] :
         {std::pair{&FRowPointers, &FRowIndices}, {&FColumnPointers, &FColumnNumbers}})
        for (const TPointer &pointer : *pointers)
            if (!pointer.Whole || !Contains(*numbers, pointer.Index)) {
                aside.push_back(pointer.Shown);
                if (whole)
                    whole->push_back(pointer.Whole);
            }
    return aside;
}

void TArrayModel::SetAlignment(Qt::Alignment alignment) {
    FAlignment = alignment;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::TextAlignmentRole});
}

int TArrayModel::rowCount(const QModelIndex &parent) const {
    // A table has no children: any valid parent has zero rows, and likewise zero columns below.
    return parent.isValid() ? 0 : int(FRowIndices.size());
}

int TArrayModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(FColumnNumbers.size());
}

QVariant TArrayModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    // The tooltip repeats the cell's text.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(FAlignment);
    // A screen reader hears which pointers stand at the cell.
    if (role == Qt::AccessibleDescriptionRole) {
        // The description joins the row's pointer names and then the column's, e.g. "i, j".
        if (FRowPointers.empty() && FColumnPointers.empty())
            return {};
        const QStringList names =
            PointersAt(Qt::Vertical, index.row()) + PointersAt(Qt::Horizontal, index.column());
        return names.isEmpty() ? QVariant() : QVariant(names.join(QStringLiteral(", ")));
    }
    // Marked cells get the change colour and a bold font; every other role or cell returns an
    // empty variant, which leaves the view's defaults.
    if ((role == Qt::BackgroundRole || role == Qt::FontRole) && IsMarked(index.row(), index.column())) {
        if (role == Qt::BackgroundRole)
            return ChangeMarkColor();
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

// A row pointed at reads "i → 3", a column "j ↓" over its number; both stand out in colour
// and in bold, and their tooltips give each pointer's value.
QVariant TArrayModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Alignment is answered for any section, even one out of range.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const std::vector<int> &numbers = orientation == Qt::Horizontal ? FColumnNumbers : FRowIndices;
    if (section < 0 || section >= int(numbers.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::FontRole &&
        role != Qt::ToolTipRole)
        return {};
    const QString number = QString::number(numbers[section]);
    const QStringList names = PointersAt(orientation, section);
    // A header no pointer stands at shows just its number, with no colour, font or tooltip.
    if (names.isEmpty())
        return role == Qt::DisplayRole ? QVariant(number) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // E.g. i and k at row index 3 read "i, k → 3"; a column's names sit on a line above its
        // number.
        return names.join(QStringLiteral(", ")) +
               (orientation == Qt::Vertical ? QStringLiteral(" → ") : QStringLiteral(" ↓\n")) + number;
    case Qt::BackgroundRole:
        return PointerMarkColor();
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default: {
        // One line per name, e.g. "i = 3"; a pointer stands here only when its value equals this
        // index, so this gives each pointer's value.
        QStringList values;
        for (const QString &name : names)
            values << name + QStringLiteral(" = ") + number;
        return values.join(QLatin1Char('\n'));
    }
    }
}

Qt::ItemFlags TArrayModel::flags(const QModelIndex &index) const {
    // Cells can be selected but not edited.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
