/*
 * Turns a run history into a table model without storing any cell text. Refresh walks the changes
 * recorded since FTaken in chunks and indexes them in one of three ways. Unfiltered changes need
 * no index. Filtered changes go into FRows as indices. Desk-check rows go into FDeskRows as
 * [Begin, End) ranges, along with the desk-check column keys and captions. CellText and the other
 * readers fetch changes lazily through ChangeAt, which keeps two alternating blocks of BlockSize
 * changes. SetLayout and SetFilter rebuild from nothing (Clear, then Refresh), while SetHistory
 * and Reset only clear and leave the rows to the next Refresh.
 */
#include "unt_TraceModel.h"

#include <QColor>
#include <QRegularExpression>

#include "unt_ArrayModel.h"
#include "unt_CoreText.h"
#include "unt_UserMessage.h"
#include "vlm_Encoding.h"
#include "vlm_Utils.h"

namespace {

// Formats coordinates as a bracketed, comma-separated list: {3, 4} gives "[3, 4]", and an empty
// list gives "[]".
QString Coordinates(const TArrayOfInteger &coords) {
    QStringList parts;
    for (int32_t c : coords)
        parts << QString::number(c);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Integers are printed directly; every other value goes through the core's text form, converted by
// FromCore.
QString TraceValueText(const Value &value) {
    if (value.IsInteger())
        return QString::number(value.AsInteger());
    return FromCore(ValueToText(value));
}

TTraceModel::TTraceModel(QObject *parent) : QAbstractTableModel(parent) {}

void TTraceModel::SetHistory(const TRunHistory *history) {
    FHistory = history;
    Reset();
}

void TTraceModel::SetLayout(TLayout layout) {
    // Keeping the same layout skips the reset, so the views keep their rows and scroll position.
    if (layout == FLayout)
        return;
    FLayout = layout;
    Rebuild();
}

void TTraceModel::SetFilter(const QString &text) {
    FFilterText = text;
    FFilter.clear();
    // Splits on any run of blanks, commas or semicolons and drops empty pieces, so "a, b;;c" keeps
    // A, B and C. Names are upper-cased here and in Keeps, which makes the match case-insensitive.
    for (const QString &name : text.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts))
        FFilter.insert(name.toUpper());
    Rebuild();
}

// The history still holds the previous pass until the worker starts the new one: the rows
// come back with the first Refresh after that.
void TTraceModel::Reset() {
    Clear();
}

void TTraceModel::Rebuild() {
    Clear();
    Refresh();
}

// Everything is dropped inside one model reset, so the views never see stale indices. The two
// cached blocks go too, because their changes may come from another history or pass; TBlock{} sets
// Start to SIZE_MAX, which matches no block start.
void TTraceModel::Clear() {
    beginResetModel();
    FTaken = 0;
    FTruncated = false;
    FRows.clear();
    FDeskRows.clear();
    FColumnKeys.clear();
    FColumnCaptions.clear();
    FColumnOf.clear();
    for (TBlock &block : FBlocks)
        block = TBlock{};
    endResetModel();
}

bool TTraceModel::Keeps(const THistoryChange &change) const {
    if (FFilter.isEmpty())
        return true;
    // With a filter, a write never passes because it has no name to match; any other kind passes
    // when its upper-cased name is in the set.
    return change.Kind != hkWrite && FFilter.contains(FromCore(change.Name).toUpper());
}

// The prefix keeps a variable and an element of the same name apart: element A at coordinates 1, 2
// gives "eA,1,2", and variable A gives "vA". All writes share "w", and a read gets an empty key
// and so no column.
std::string TTraceModel::ColumnKey(const THistoryChange &change) {
    switch (change.Kind) {
    case hkVariable:
        return "v" + UpperCase1250(change.Name);
    case hkElement: {
        std::string key = "e" + UpperCase1250(change.Name);
        for (int32_t c : change.Coords)
            key += ',' + std::to_string(c);
        return key;
    }
    case hkWrite:
        return "w";
    case hkRead:
        break;
    }
    return {};
}

QString TTraceModel::WhatText(const THistoryChange &change) const {
    switch (change.Kind) {
    case hkVariable:
        return FromCore(change.Name);
    case hkElement:
        return FromCore(change.Name) + Coordinates(change.Coords);
    case hkRead:
        // A read names the variable, plus its coordinates when it is an element.
        return UserMessage("TraceRead", {FromCore(change.Name) +
                                         (change.Coords.empty() ? QString() : Coordinates(change.Coords))});
    case hkWrite:
        return UserMessage("TraceWrite");
    }
    return {};
}

void TTraceModel::Refresh() {
    if (!FHistory)
        return;
    const size_t count = FHistory->Count();
    FTruncated = FHistory->Truncated();
    // Fewer changes than already indexed means the history was restarted, so every index held here
    // is stale and the table is built again.
    if (count < FTaken) { // a pass started over that this model was not told of
        Rebuild();
        return;
    }
    if (count == FTaken)
        return;
    // Row i reads change i directly, so only the count grows and FTaken moves inside the insert
    // bracket for rowCount to report it.
    if (FLayout == tlChanges && FFilter.isEmpty()) {
        // Row i is change i: nothing to index, the rows in view read their changes.
        beginInsertRows({}, int(FTaken), int(count) - 1);
        FTaken = count;
        endInsertRows();
        return;
    }
    // Rows and columns are gathered first and announced to the views in one go each.
    const int oldRows = rowCount(), oldColumns = columnCount();
    const size_t oldDeskRows = FDeskRows.size();
    // The last desk row of an earlier Refresh may still be growing: changes of the same step and
    // line arriving now belong to it, not to a new row.
    const bool lastRowOpen = !FDeskRows.empty();
    const uint32_t lastEnd = lastRowOpen ? FDeskRows.back().End : 0;
    std::vector<uint32_t> rows;
    std::vector<TDeskRow> deskRows;
    std::vector<std::pair<std::string, QString>> columns;
    // A desk-check row holds the changes of one step on one line (a loop counter's move
    // belongs to the loop's line, apart from its step's last command).
    uint64_t lastStep = lastRowOpen ? ChangeAt(FDeskRows.back().Begin).Step : 0;
    int lastLine = lastRowOpen ? ChangeAt(FDeskRows.back().Begin).Line : 0;
    uint32_t extendedEnd = lastEnd;
    // Fetching 4096 changes at a time bounds the size of each copied vector, however many changes
    // were recorded since the last call.
    constexpr size_t Chunk = 4096;
    for (size_t from = FTaken; from < count; from += Chunk) {
        const std::vector<THistoryChange> changes = FHistory->Changes(from, std::min(Chunk, count - from));
        for (size_t k = 0; k < changes.size(); ++k) {
            const THistoryChange &change = changes[k];
            const auto index = uint32_t(from + k);
            if (!Keeps(change))
                continue;
            // Only a filtered table needs the indices of the kept changes; without a filter, row
            // and change numbers coincide.
            if (!FFilter.isEmpty())
                rows.push_back(index);
            const std::string key = ColumnKey(change);
            // Reads (and changes the filter drops) take no column and neither start nor extend a
            // desk row.
            if (key.empty())
                continue;
            const QByteArray rawKey = QByteArray::fromStdString(key);
            if (!FColumnOf.contains(rawKey)) {
                // The new column's number counts both the stored keys and those still pending in
                // this call: with 3 stored and 1 pending, the next key gets 4.
                FColumnOf.insert(rawKey, int(FColumnKeys.size() + columns.size()));
                columns.emplace_back(key,
                                     change.Kind == hkWrite ? UserMessage("TraceOutput") : WhatText(change));
            }
            // A kept change with the same step and line as the previous kept one extends that row.
            // The row may be the open row of an earlier call (through extendedEnd) or the last new
            // one. Changes 10 and 11 of one step and line give the range {10, 12}. Dropped changes
            // can fall inside such a range, so CellText filters again.
            if (change.Step == lastStep && change.Line == lastLine && (!deskRows.empty() || lastRowOpen)) {
                if (deskRows.empty())
                    extendedEnd = index + 1;
                else
                    deskRows.back().End = index + 1;
            } else {
                deskRows.push_back({index, index + 1});
                lastStep = change.Step;
                lastLine = change.Line;
            }
        }
    }
    // Columns are stored in both layouts but announced to the views only in the desk-check layout,
    // whose column count depends on them.
    if (FLayout == tlDeskCheck && !columns.empty()) {
        beginInsertColumns({}, oldColumns, oldColumns + int(columns.size()) - 1);
    }
    for (auto &[key, caption] : columns) {
        FColumnKeys.push_back(std::move(key));
        FColumnCaptions << caption;
    }
    if (FLayout == tlDeskCheck && !columns.empty())
        endInsertColumns();

    // The earlier open row gained changes, so its cells are repainted rather than a row being
    // inserted.
    if (lastRowOpen && extendedEnd != lastEnd) {
        FDeskRows.back().End = extendedEnd;
        if (FLayout == tlDeskCheck)
            emit dataChanged(index(int(oldDeskRows) - 1, 0), index(int(oldDeskRows) - 1, columnCount() - 1));
    }
    // In the desk-check layout the new rows are the new desk rows; with a filter they are the kept
    // changes.
    const int added = FLayout == tlDeskCheck ? int(deskRows.size())
                      : FFilter.isEmpty()    ? int(count) - oldRows
                                             : int(rows.size());
    if (added > 0)
        beginInsertRows({}, oldRows, oldRows + added - 1);
    // FTaken and the row vectors change between beginInsertRows and endInsertRows, so rowCount
    // already reports the grown table when the views are told.
    FTaken = count;
    FRows.insert(FRows.end(), rows.begin(), rows.end());
    FDeskRows.insert(FDeskRows.end(), deskRows.begin(), deskRows.end());
    if (added > 0)
        endInsertRows();
}

const THistoryChange &TTraceModel::ChangeAt(size_t index) const {
    // The block start is the index rounded down to BlockSize: index 300 gives start 256 and offset
    // 44. A miss loads into the slot used least recently, so two regions stay cached, such as the
    // rows in view and a desk row's first change. An index beyond the fetched changes returns a
    // shared default change.
    const size_t start = index - index % BlockSize;
    for (TBlock &block : FBlocks)
        if (block.Start == start && index - start < block.Changes.size())
            return block.Changes[index - start];
    TBlock &block = FBlocks[FNextBlock];
    FNextBlock = 1 - FNextBlock;
    block.Start = start;
    block.Changes = FHistory->Changes(start, BlockSize);
    if (index - start >= block.Changes.size()) {
        static const THistoryChange none;
        return none;
    }
    return block.Changes[index - start];
}

void TTraceModel::SetShownStep(uint64_t step) {
    if (step == FShownStep)
        return;
    FShownStep = step;
    // Only the background of the marked rows changes, but every row is repainted because both the
    // old and the new step's rows must be redrawn.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

uint64_t TTraceModel::StepOfRow(int row) const {
    // A desk row's step is that of its first change; a change row reads its change, through FRows
    // when filtered.
    if (!FHistory || row < 0 || row >= rowCount())
        return 0;
    if (FLayout == tlDeskCheck)
        return ChangeAt(FDeskRows[size_t(row)].Begin).Step;
    return ChangeAt(FFilter.isEmpty() ? size_t(row) : FRows[size_t(row)]).Step;
}

QString TTraceModel::CellText(int row, int column) const {
    if (!FHistory || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    if (FLayout == tlChanges) {
        const THistoryChange &change = ChangeAt(FFilter.isEmpty() ? size_t(row) : FRows[size_t(row)]);
        switch (column) {
        case 0:
            return QString::number(change.Step);
        case 1:
            return QString::number(change.Line);
        case 2:
            return WhatText(change);
        default:
            return TraceValueText(change.Val);
        }
    }
    // Step and line come from the row's first change; column 2 onward maps to FColumnKeys[column -
    // 2].
    const TDeskRow &desk = FDeskRows[size_t(row)];
    if (column < 2) {
        const THistoryChange &first = ChangeAt(desk.Begin);
        return QString::number(column == 0 ? first.Step : uint64_t(first.Line));
    }
    const std::string &wanted = FColumnKeys[size_t(column - 2)];
    QStringList written;
    QString text;
    for (uint32_t i = desk.Begin; i < desk.End; ++i) {
        const THistoryChange &change = ChangeAt(i);
        if (!Keeps(change) || ColumnKey(change) != wanted)
            continue;
        // A step that writes twice shows both lines; a value changed twice shows its last.
        if (change.Kind == hkWrite)
            written << TraceValueText(change.Val);
        else
            text = TraceValueText(change.Val);
    }
    // Two writes "a" and "b" in one step give "a | b"; without writes, the last value of the
    // column's key is shown.
    return written.isEmpty() ? text : written.join(QStringLiteral(" | "));
}

QString TTraceModel::ColumnCaption(int column) const {
    static const char *const changeCaptions[] = {"TraceStep", "TraceLine", "TraceWhat", "TraceValue"};
    // The desk-check layout reuses the first two captions of the change layout, step and line,
    // before its own columns.
    if (FLayout == tlChanges)
        return column >= 0 && column < 4 ? UserMessage(changeCaptions[column]) : QString();
    if (column < 2)
        return column >= 0 ? UserMessage(changeCaptions[column]) : QString();
    return FColumnCaptions.value(column - 2);
}

// Builds from CellText, not data, so long texts stay whole instead of being cut at MaxShownLength;
// the captions make up the first list.
std::vector<QStringList> TTraceModel::AllRows() const {
    std::vector<QStringList> rows;
    const int columns = columnCount(), count = rowCount();
    rows.reserve(size_t(count) + 1);
    QStringList captions;
    for (int c = 0; c < columns; ++c)
        captions << ColumnCaption(c);
    rows.push_back(captions);
    for (int r = 0; r < count; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << CellText(r, c);
        rows.push_back(cells);
    }
    return rows;
}

int TTraceModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    if (FLayout == tlDeskCheck)
        return int(FDeskRows.size());
    // Without a filter the row count is the number of changes indexed so far.
    return FFilter.isEmpty() ? int(FTaken) : int(FRows.size());
}

int TTraceModel::columnCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return FLayout == tlDeskCheck ? 2 + int(FColumnKeys.size()) : 4;
}

QVariant TTraceModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    // A cell shows (and copies) as much of a long text as the run panels do; the CSV takes it whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return CellText(index.row(), index.column()).left(MaxShownLength);
    // Step and line, the first two columns in both layouts, are numbers and align right.
    if (role == Qt::TextAlignmentRole && (index.column() < 2))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole && FShownStep != 0 && StepOfRow(index.row()) == FShownStep)
        return ChangeMarkColor();
    return {};
}

QVariant TTraceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return ColumnCaption(section);
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

Qt::ItemFlags TTraceModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
