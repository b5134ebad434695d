#pragma once
// The cells of one array as its table shows them: rows by the first index, columns by the
// second (a one-coordinate array has the single column 1), both in ascending order. A run
// changes thousands of elements a second, so the model takes them in batches and stores the
// texts column by column, without an item object per cell.

#include <QAbstractTableModel>
#include <QString>

#include <utility>
#include <vector>

class QColor;

// The background of a value that changed since the last pause (the variables grid uses it too).
QColor ChangeMarkColor();

// The background of a row's or column's header where an index pointer stands.
QColor PointerMarkColor();

struct TArrayCell {
    int First = 0;
    int Second = 1; // 1 for a one-coordinate array
    QString Text;
};

// A scalar variable the algorithm uses inside the array's brackets, with its value as the
// variables grid shows it: it points at the row (the first coordinate) or the column (the
// second) its value names.
struct TIndexPointer {
    QString Name;
    QString ValueText;
    bool operator==(const TIndexPointer &other) const = default;
};

class TArrayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The most cells (rows times columns) and columns a table shows, so a runaway algorithm
    // cannot make the window's memory grow without end (a cell takes some 40 bytes).
    static constexpr size_t MaxCells = 1000000;
    static constexpr size_t MaxColumns = 1000;

    explicit TArrayModel(QObject *parent = nullptr);

    // Sets the cells, adding rows and columns as needed; later cells of the batch win. Cells
    // that would open a row or a column beyond the caps are left out. Returns the row of
    // the last cell that opened a new row, or -1.
    int SetCells(const std::vector<TArrayCell> &cells);
    // Whether cells were left out for the caps.
    bool Capped() const { return FCapped; }

    int RowOf(int firstIndex) const;
    int ColumnOf(int secondIndex) const;
    const std::vector<int> &RowIndices() const { return FRowIndices; }
    const std::vector<int> &ColumnNumbers() const { return FColumnNumbers; }
    QString CellText(int row, int column) const;
    void SetAlignment(Qt::Alignment alignment);

    // The cells changed since the marks were last cleared; shown marked (a light colour and
    // bold, so the mark survives without colour) while ShowChangeMarks holds.
    void ShowChangeMarks();
    void ClearChangeMarks();
    bool IsMarked(int row, int column) const;
    // Where the last change happened (row, column), or (-1, -1).
    std::pair<int, int> LastChange() const;

    // The pointers along the rows and along the columns; false when they are as they were.
    // A pointer whose value is a whole number naming a row (column) marks that row's
    // (column's) header with its name; the others stand aside (PointersAside).
    bool SetIndexPointers(std::vector<TIndexPointer> rows, std::vector<TIndexPointer> columns);
    // The names pointing at a row (Qt::Vertical) or a column (Qt::Horizontal), by section.
    QStringList PointersAt(Qt::Orientation orientation, int section) const;
    // The sections some pointer stands at, ascending.
    std::vector<int> PointedSections(Qt::Orientation orientation) const;
    // The pointers that name no row or column of the table; `whole` tells, per pointer,
    // whether its value is a whole number (then it lies outside the table).
    std::vector<TIndexPointer> PointersAside(std::vector<bool> *whole = nullptr) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void CappedChanged();

private:
    void AddColumns(std::vector<int> numbers);
    void AddRows(std::vector<int> indices);

    struct TPointer {
        TIndexPointer Shown;
        bool Whole = false; // the value is a whole number, Index
        int Index = 0;
    };
    static std::vector<TPointer> Resolved(std::vector<TIndexPointer> pointers);
    QStringList NamesAt(const std::vector<TPointer> &pointers, int index) const;

    std::vector<int> FRowIndices;    // first index of each row, ascending
    std::vector<int> FColumnNumbers; // second index of each column, ascending
    struct TStoredCell {
        QString Text;
        quint32 Changed = 0; // the generation of its last change
    };
    std::vector<std::vector<TStoredCell>> FCells; // FCells[column][row]
    Qt::Alignment FAlignment = Qt::AlignRight | Qt::AlignVCenter;
    quint32 FGeneration = 1;
    bool FMarksShown = false;
    bool FCapped = false;
    bool FHasLastChange = false;
    int FLastFirst = 0, FLastSecond = 0;
    std::vector<TPointer> FRowPointers, FColumnPointers;
};
