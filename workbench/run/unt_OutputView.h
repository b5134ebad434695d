#pragma once
// TOutputView: the read-only panel that shows what a running algorithm writes. It keeps every
// line as UTF-8 in one buffer with one offset per line and paints only the rows in view, so a
// run that writes millions of lines stays cheap in memory and the window stays responsive.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QList>
#include <QStringEncoder>
#include <QStringList>

class QMenu;
class QTextLayout;
class TOutputViewAccessible;

// A place in the text: line index and UTF-16 column within that line.
struct TTextPos {
    int Line = 0;
    int Column = 0;
    friend bool operator==(const TTextPos &, const TTextPos &) = default;
    friend auto operator<=>(const TTextPos &, const TTextPos &) = default;
};

class TOutputView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The most the panel stores: UTF-8 bytes of all lines plus one per line break.
    static constexpr qint64 MaxByteLimit = 0x7fffffff;

    explicit TOutputView(QWidget *parent = nullptr);

    // A line break inside the text ("\n", "\r\n", "\r", U+2028, U+2029) starts a new line, as
    // QPlainTextEdit::appendPlainText does, so toPlainText() gives back what was written.
    void AppendLine(const QString &line);
    void AppendLines(const QStringList &lines);
    void Clear();

    int LineCount() const { return int(FOffsets.size()); }
    QString Line(int index) const;
    QString toPlainText() const;
    bool isReadOnly() const { return true; }

    // Once the stored text would pass the limit, one line "…" is added and later lines are
    // dropped until Clear(); it protects the machine from a runaway algorithm.
    void SetByteLimit(qint64 bytes);
    qint64 ByteLimit() const { return FByteLimit; }
    bool IsTruncated() const { return FTruncated; }

    bool HasSelection() const { return FAnchor != FCursor; }
    QString SelectedText() const;
    void copy() const;
    void selectAll();
    void ClearSelection();
    // Selects from anchor to cursor (clamped to the text); the cursor is where keyboard selection goes on.
    void SetSelection(TTextPos anchor, TTextPos cursor);
    TTextPos SelectionStart() const { return qMin(FAnchor, FCursor); }
    TTextPos SelectionEnd() const { return qMax(FAnchor, FCursor); }
    TTextPos CursorPos() const { return FCursor; }

    // The caret rectangle before the given column, in viewport coordinates.
    QRect CursorRect(TTextPos pos) const;
    // The text position under a viewport point (nearest gap between characters).
    TTextPos PosAt(const QPoint &point) const;
    // Scrolls so that the position is in view.
    void EnsureVisible(TTextPos pos);
    // The lines from `count` on are drawn greyed (a past state of the run had not written them
    // yet); -1 draws every line as written.
    void SetCurrentLineCount(int count);
    int CurrentLineCount() const { return FCurrentLines; }

    // Copy and Select All for a right click; the caller owns the menu.
    QMenu *CreateContextMenu(QWidget *parent = nullptr);

signals:
    void selectionChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    friend class TOutputViewAccessible;

    void AddText(QStringView text);
    void AddLine(QStringView line);
    void StoreLine(qsizetype start);
    void AppendFinished(int oldCount, int oldChars);
    QByteArrayView LineBytes(int index) const;
    int LineLength(int index) const; // in UTF-16 units
    QString ShownText(int index) const;
    void LayOut(QTextLayout &layout) const;
    QString TextBetween(TTextPos from, TTextPos to) const;
    TTextPos Clamped(TTextPos pos) const;
    TTextPos EndPos() const;
    TTextPos PosAt(const QPoint &point, bool onCharacter) const;
    int CharOffset(TTextPos pos) const;
    TTextPos PosAtOffset(int offset) const;
    void SelectWordAt(TTextPos pos);
    void MoveCursor(TTextPos cursor, bool extend);
    TTextPos StepCharacter(TTextPos pos, int direction, bool wholeWords) const;
    void UpdateMetrics();
    void UpdateScrollBars();
    int VisibleRows() const;
    int ContentWidth() const;
    void ScrollTowards(const QPoint &point);

    QByteArray FLines;         // UTF-8 of every line, without separators
    QList<quint32> FOffsets;   // start of each line in FLines
    QList<qint32> FBlockChars; // plain-text offset of every BlockLines-th line start
    int FCharCount = 0;        // length of toPlainText()
    int FWidestColumns = 0;    // widest line seen, in columns with tabs expanded
    int FMeasuredWidth = 0;    // widest painted line in pixels (fallback fonts may be wider)
    int FCurrentLines = -1;    // lines from here on are greyed; -1: none
    bool FWidthUpdatePending = false;
    qint64 FByteLimit = MaxByteLimit;
    bool FTruncated = false;
    QStringEncoder FEncoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    int FLineHeight = 1;
    int FColumnWidth = 1;
    bool FFollowEnd = true; // scrolled to the bottom: appending keeps the last line in view

    TTextPos FAnchor;
    TTextPos FCursor;
    int FGoalColumn = -1; // column that Shift+Up/Down aim at, -1: the cursor's own
    bool FDragging = false;
    QPoint FDragPoint;
    QBasicTimer FDragScroll;
};
