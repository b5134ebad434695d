#pragma once
// The trace table of a run, read from its history: in one layout a row per recorded change
// (step, line, what changed, the value), in the desk-check layout a row per step that changed
// something and a column per variable, element and the output, empty where the step left it
// alone. A run may record a million changes, so the model keeps no text per row: it indexes
// the history (a number or two per row) and reads the changes of the rows in view.
//
// The history grows while the run goes on; Refresh takes what was recorded since the last
// call and adds its rows (and columns) at once.

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "vlm_RunHistory.h"

// A value as the run panels show it.
QString TraceValueText(const Value &value);

class TTraceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TLayout { tlChanges, tlDeskCheck };
    static constexpr int MaxShownLength = 255;

    explicit TTraceModel(QObject *parent = nullptr);

    // The history read from now on (null: none); the rows start over.
    void SetHistory(const TRunHistory *history);
    const TRunHistory *History() const { return FHistory; }
    void SetLayout(TLayout layout);
    TLayout Layout() const { return FLayout; }
    // Keeps only the changes of these names (separated by commas or blanks, any letter case);
    // an empty text keeps all. A written line has no name: a filter leaves it out.
    void SetFilter(const QString &text);
    QString Filter() const { return FFilterText; }

    // Adds the rows of the changes recorded since the last call.
    void Refresh();
    // Empties the table for a new pass; its rows come with the next Refresh.
    void Reset();
    // Whether the history had stopped recording at its bound when last refreshed.
    bool Truncated() const { return FTruncated; }

    // The rows of this step are drawn marked (0: none), as the timeline shows it.
    void SetShownStep(uint64_t step);
    uint64_t ShownStep() const { return FShownStep; }
    // The step a row shows, or 0.
    uint64_t StepOfRow(int row) const;
    QString CellText(int row, int column) const;
    QString ColumnCaption(int column) const;
    // The whole table as text cells: the captions, then every row.
    std::vector<QStringList> AllRows() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static constexpr size_t BlockSize = 128; // about a screenful of rows
    struct TBlock {
        size_t Start = SIZE_MAX;
        std::vector<THistoryChange> Changes;
    };
    struct TDeskRow {
        uint32_t Begin, End; // the step's changes [Begin, End)
    };

    const THistoryChange &ChangeAt(size_t index) const;
    bool Keeps(const THistoryChange &change) const;
    // The desk-check column a change fills ("" for none: a read, whose change follows).
    static std::string ColumnKey(const THistoryChange &change);
    QString WhatText(const THistoryChange &change) const;
    void Clear();
    void Rebuild();

    const TRunHistory *FHistory = nullptr;
    TLayout FLayout = tlChanges;
    QString FFilterText;
    QSet<QString> FFilter; // upper-case names, UTF-8 as shown
    bool FTruncated = false;
    uint64_t FShownStep = 0;
    size_t FTaken = 0; // changes indexed so far

    std::vector<uint32_t> FRows;     // one row per change: the changes kept (only with a filter)
    std::vector<TDeskRow> FDeskRows; // the desk-check layout's rows
    std::vector<std::string> FColumnKeys;
    QStringList FColumnCaptions; // the desk-check layout's columns after step and line
    QHash<QByteArray, int> FColumnOf;

    mutable TBlock FBlocks[2];
    mutable int FNextBlock = 0;
};
