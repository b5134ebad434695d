#pragma once
// What the four run panels show. The main window turns the algorithm component's events
// into calls of TRunPanels; this class knows nothing of the component, only texts, line
// numbers and coordinates.
//
// Order: the tables (copying, column selection), then the panels.

#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <array>
#include <map>
#include <vector>

#include "unt_ArrayModel.h"
#include "unt_OutputView.h"
#include "unt_Settings.h"

class QDockWidget;
class QLabel;

// Rows by line feeds, cells by tabs, of a view's selected cells; unselected cells inside the
// selection's rows and columns are empty; captions are not copied.
QString SelectedCellsText(const QAbstractItemView *view);

// A read-only grid whose selected cells Ctrl+C copies as tab-separated text. Its columns are
// never narrower than their captions, in whatever font and language the window has.
class TPanelTable : public QTableWidget {
    Q_OBJECT
public:
    explicit TPanelTable(QWidget *parent = nullptr);
    QString SelectedCellsText() const { return ::SelectedCellsText(this); }
    void CopySelection() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FitCaptions();
};

// The table of one array: rows by the first index, columns by the second (a
// one-dimensional array has the single column 1). The row header shows the first index.
// A read-only grid like TPanelTable, over a model that takes a run's elements in batches.
class TArrayTable : public QTableView {
    Q_OBJECT
public:
    explicit TArrayTable(const QString &arrayName, QWidget *parent = nullptr);
    const QString &ArrayName() const { return FArrayName; }
    TArrayModel *ArrayModel() const { return FModel; }

    // Sets a batch of cells; a new row takes the focus in its first cell, without touching
    // the selection, and the narrow columns grow to show their values whole.
    void SetCells(const std::vector<TArrayCell> &cells);
    void SetAlignment(Qt::Alignment alignment);
    // Marks the cells changed since the last clearing and scrolls the last one into view, then
    // the row and column of the first index pointer.
    void ShowChangeMarks();
    void ClearChangeMarks();
    // The index pointers along the rows and the columns (see TArrayModel); the headers grow
    // to show a pointer's name whole and do not shrink back, so the cells keep their place
    // while the pointers move. False when the pointers are as they were.
    bool SetIndexPointers(std::vector<TIndexPointer> rows, std::vector<TIndexPointer> columns);

    int rowCount() const { return FModel->rowCount(); }
    int columnCount() const { return FModel->columnCount(); }
    const std::vector<int> &RowIndices() const { return FModel->RowIndices(); }
    const std::vector<int> &ColumnNumbers() const { return FModel->ColumnNumbers(); }
    QString CellText(int row, int column) const { return FModel->CellText(row, column); }
    QString SelectedCellsText() const { return ::SelectedCellsText(this); }
    void CopySelection() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FocusNewestRow();

    QString FArrayName;
    TArrayModel *FModel;
    std::map<int, int> FLongestText; // by column number: the longest text measured so far
    // The first index of the newest row, to take the focus once the event loop turns: moving
    // the focus lays the table out, which a batch applied in many slices must not pay per slice.
    int FNewestRow = 0;
    bool FFocusQueued = false;
};

// The arrays panel: one tab per array. It asks for room for eight rows of a table, so the
// panel opens tall enough to read one.
class TArrayTabs : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
    static constexpr int VisibleRows = 8;
    // The height of a table row in the panel's font.
    int RowHeight() const { return fontMetrics().height() + 6; }
    QSize sizeHint() const override;
};

class TRunPanels : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxValueLength = 255;
    static constexpr qint64 MaxOutputBytes = 64 << 20;

    explicit TRunPanels(QObject *parent = nullptr);
    ~TRunPanels() override;

    // Puts the panels into their docks (which then own them) and remembers the docks so a
    // write or an error can bring its panel to the front. Any dock may be null.
    void AttachDocks(QDockWidget *output, QDockWidget *errors, QDockWidget *variables, QDockWidget *arrays);

    TOutputView *memOutput;
    QListWidget *lboErrors;
    TPanelTable *grdVariables;
    TArrayTabs *grdArray;
    QLabel *lblArrayPointers; // beside grdArray's tabs

    // Empties every panel and gives the error list its normal background.
    void ClearRunPanels();
    void ClearArrayViews();

    void AddOutputLine(const QString &text);
    void AddOutputLines(const QStringList &lines);
    int OutputLineCount() const;
    // `line` 0 means the error has no place in the text (double click then does nothing).
    void AddErrorLine(const QString &text, int line, int column);
    bool ErrorsMarked() const { return FErrorsMarked; }

    // Names match without regard to letter case; the first spelling stays.
    void SetVariable(const QString &name, const QString &valueText);
    // Elements of arrays with more than two coordinates are not shown.
    void SetArrayElement(const QString &name, const std::vector<int> &coords, const QString &valueText);
    // A batch of elements of one array (the names of the batch match without regard to case).
    struct TElement {
        int First = 0, Second = 0;
        int CoordCount = 1; // 1 or 2; others are not shown
        QString ValueText;
    };
    void SetArrayElements(const QString &name, const std::vector<TElement> &elements);
    TArrayTable *ArrayView(const QString &name, bool create);
    QList<TArrayTable *> ArrayTables() const;

    // At a pause: the variables and cells changed since the previous pause are marked (a
    // light colour and bold), and the last changed row of the grid and cell of each table is
    // scrolled into view. The marks go when the run continues.
    void ShowChangeMarks();
    void ClearChangeMarks();
    bool IsVariableMarked(int row) const;

    void SetValueAlignment(Qt::Alignment alignment);
    void SetArrayAlignment(Qt::Alignment alignment);
    Qt::Alignment ValueAlignment() const { return FValueAlignment; }
    Qt::Alignment ArrayAlignment() const { return FArrayAlignment; }

    // The scalar variables the algorithm uses inside each array's brackets: by the array's
    // upper-case name, the upper-case names along its first and along its second coordinate.
    using TIndexNames = QHash<QString, std::array<QStringList, 2>>;
    void SetIndexVariables(TIndexNames names);
    // Draws every array table's index pointers from the values the variables grid shows now:
    // each variable at the row (first coordinate) or column (second) its value names. One
    // whose value is no whole number or names no row or column is told beside the tabs while
    // its table is shown, and in the table's accessible description ("j = 12 (outside)"). Called once per
    // batch of a run, at a pause, and whenever the grid shows other values (a past state of the run).
    void UpdateIndexPointers();

    // Column selection of an array table by its header (plain, Ctrl and Shift clicks).
    void ClickArrayColumn(TArrayTable *table, int column, Qt::KeyboardModifiers modifiers);

    // The panel widget inside `widget`'s ancestry that can copy, or null.
    QWidget *PanelOf(QWidget *widget) const;
    bool HasSelection(QWidget *panel) const;
    // Copies the selection of the given panel; false when it is not one of ours.
    bool CopyFrom(QWidget *panel) const;

signals:
    // Double click (or Enter) on an error line that has a place in the text.
    void ErrorActivated(int line, int column);

private:
    void ShowDock(QDockWidget *dock);
    // The pointers of a table that stand at none of its rows or columns, as one text.
    QString PointersAside(const TArrayTable *table) const;
    void ShowPointersAside();

    QPointer<QDockWidget> FOutputDock, FErrorsDock, FVariablesDock, FArraysDock;
    QPointer<QWidget> FOwnedOutput, FOwnedErrors, FOwnedVariables, FOwnedArrays;
    bool FErrorsMarked = false;
    Qt::Alignment FValueAlignment = QtAlignmentOf(DefaultValueAlignment) | Qt::AlignVCenter;
    Qt::Alignment FArrayAlignment = QtAlignmentOf(DefaultArrayAlignment) | Qt::AlignVCenter;
    QHash<QString, int> FVariableRows; // upper-case name -> row of grdVariables
    QSet<int> FChangedRows;            // rows of grdVariables changed since the last pause
    QSet<int> FMarkedRows;             // rows shown marked now
    int FLastChangedRow = -1;
    QPointer<TArrayTable> FClickTable; // table of the anchor and of the last clicked column
    int FAnchorColumn = -1;
    int FLastClickedColumn = -1;
    TIndexNames FIndexNames;
};
