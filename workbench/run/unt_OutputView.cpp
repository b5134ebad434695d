// TOutputView: storage, painting, selection and keyboard handling of the output panel, and the
// accessible interface through which screen readers read its text.
#include "unt_OutputView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>

namespace {

// Used by ContentWidth and EnsureVisible on both sides of the text, and subtracted from the scroll
// offset when painting and hit-testing.
constexpr int Margin = 4;              // left and right padding of the text, in pixels
constexpr int BlockLines = 1024;       // lines per entry of the plain-text offset index
constexpr int MaxShownColumns = 10000; // longer lines are painted cut, so one huge line stays cheap
// Tab stops every eight columns; a tab is counted as up to this many columns in the width estimate
// and gives the tab stop distance in LayOut.
constexpr int TabColumns = 8;
constexpr char Marker[] = "\xE2\x80\xA6";      // "…", the last line once the byte limit is reached
// sizeof counts the terminating NUL, so this is 4: the NUL byte stands for the line break the
// marker line adds to the byte count.
constexpr qint64 MarkerBytes = sizeof(Marker); // its three bytes and its line break
// Interval of the timer that keeps scrolling while a drag holds the pointer outside the viewport.
constexpr int DragScrollMs = 50;

// UTF-16 length of well-formed UTF-8: every lead byte starts one unit, four-byte ones two.
int Utf16Length(QByteArrayView bytes) {
    int units = 0;
    for (char c : bytes) {
        const auto b = uchar(c);
        // Example: "é" is C3 A9, where C3 counts 1 and A9 counts 0, giving 1. The emoji bytes F0
        // 9F 98 80 give 2 for F0 and nothing for the rest, matching its surrogate pair.
        units += int((b & 0xC0) != 0x80) + int(b >= 0xF0);
    }
    return units;
}

// Copies the UTF-16 units of text to out and returns the position just past them; the caller must
// have reserved the room.
QChar *Append(QChar *out, const QString &text) {
    return std::copy(text.cbegin(), text.cend(), out);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Accessibility: the panel's whole text, with offsets in UTF-16 units and '\n' between lines.

class TOutputViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is EditableText so screen readers treat the panel as a text field; state() then
    // marks it read-only.
    explicit TOutputViewAccessible(TOutputView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Handing out the text interface is what makes assistive tools call the text methods below
    // instead of reading only the widget's name.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // The Value text is the whole panel, rebuilt from the UTF-8 store on every request.
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return View()->toPlainText();
        return QAccessibleWidget::text(type);
    }

    // At most one selection exists, index 0. Offsets are UTF-16 units with one unit for each line
    // break; both are 0 when nothing is selected.
    void selection(int index, int *start, int *end) const override {
        *start = *end = 0;
        if (index == 0 && View()->HasSelection()) {
            *start = View()->CharOffset(View()->SelectionStart());
            *end = View()->CharOffset(View()->SelectionEnd());
        }
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { View()->ClearSelection(); }
    // The selection index is ignored. Offsets become positions through PosAtOffset, which clamps
    // them into the text.
    void setSelection(int, int start, int end) override {
        View()->SetSelection(View()->PosAtOffset(start), View()->PosAtOffset(end));
    }
    int cursorPosition() const override { return View()->CharOffset(View()->CursorPos()); }
    // Collapses the selection to a caret at the offset and scrolls it into view.
    void setCursorPosition(int position) override {
        const TTextPos pos = View()->PosAtOffset(position);
        View()->SetSelection(pos, pos);
        View()->EnsureVisible(pos);
    }

    QString text(int start, int end) const override {
        const TOutputView *view = View();
        if (end < 0) // AT-SPI asks for everything with -1
            end = view->FCharCount;
        // A reversed, empty or out-of-range span gives an empty string instead of clamping.
        if (start < 0 || end > view->FCharCount || start >= end)
            return {};
        return view->TextBetween(view->PosAtOffset(start), view->PosAtOffset(end));
    }
    int characterCount() const override { return View()->FCharCount; }

    // Character, word and sentence pieces are looked for within the line holding the offset;
    // a line piece is the line with its ending '\n'.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override {
        const TOutputView *view = View();
        *start = *end = -1;
        // -1 stands for the end of the text.
        if (offset == -1)
            offset = view->FCharCount;
        // Out-of-range offsets and an empty panel leave start and end at -1.
        if (offset < 0 || offset > view->FCharCount || view->LineCount() == 0)
            return {};
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = view->FCharCount;
            return view->toPlainText();
        }
        // A line's characters are consecutive offsets, so subtracting the column gives the offset
        // of the line's first unit. Example: offset 12 at {1, 5} gives lineStart 7.
        const TTextPos pos = view->PosAtOffset(offset);
        const int lineStart = offset - pos.Column;
        QString line = view->Line(pos.Line);
        // Every line but the last carries its '\n', so offsets inside the piece map straight onto
        // the panel's offsets.
        if (pos.Line + 1 < view->LineCount())
            line += QLatin1Char('\n');
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            *start = lineStart;
            *end = lineStart + int(line.size());
            return line;
        }
        // Because the other lines carry their '\n', only the end of the last line, which is the
        // end of the text, reaches this. It gives an empty piece there.
        if (pos.Column >= line.size()) {
            *start = *end = offset;
            return {};
        }
        // Any boundary type other than character or word is treated as a sentence.
        const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                              : QTextBoundaryFinder::Sentence;
        // Only boundaries that start or end an item count as edges of a piece. Other break
        // opportunities are passed over.
        const auto edge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
        QTextBoundaryFinder finder(kind, line);
        finder.setPosition(pos.Column);
        qsizetype from = pos.Column;
        // Walks back to the nearest edge at or before the column. qMax turns the -1 that
        // toPreviousBoundary returns past the line start into 0.
        while (from > 0 && !(finder.isAtBoundary() && (finder.boundaryReasons() & edge)))
            from = qMax<qsizetype>(finder.toPreviousBoundary(), 0);
        // The backward walk moved the finder, so it is put back on the piece's start before
        // looking forward.
        finder.setPosition(from);
        qsizetype to = from;
        // Steps forward to the first edge after the start. The loop stops at the line's end or
        // when no boundary is left.
        do
            to = finder.toNextBoundary();
        while (to >= 0 && to < line.size() && !(finder.boundaryReasons() & edge));
        // No boundary after the start, so the piece runs to the line's end.
        if (to < 0)
            to = line.size();
        *start = lineStart + int(from);
        *end = lineStart + int(to);
        return line.mid(from, to - from);
    }
    // Finds the piece holding the offset, then the piece holding the unit just before it. Nothing
    // comes before a piece that starts at 0, or when the lookup failed with -1.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override {
        int atStart = 0, atEnd = 0;
        textAtOffset(offset, type, &atStart, &atEnd);
        *start = *end = -1;
        if (atStart <= 0)
            return {};
        return textAtOffset(atStart - 1, type, start, end);
    }
    // The piece after is the one that starts where the current piece ends. There is none when that
    // end is the end of the text or the lookup failed.
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override {
        int atStart = 0, atEnd = 0;
        textAtOffset(offset, type, &atStart, &atEnd);
        *start = *end = -1;
        if (atEnd < 0 || atEnd >= View()->FCharCount)
            return {};
        return textAtOffset(atEnd, type, start, end);
    }

    // The width is the distance to the next caret position, or one column for the line end. The
    // rectangle is turned from viewport into screen coordinates.
    QRect characterRect(int offset) const override {
        const TOutputView *view = View();
        const TTextPos pos = view->PosAtOffset(offset);
        QRect r = view->CursorRect(pos);
        r.setWidth(pos.Column < view->LineLength(pos.Line)
                       ? view->CursorRect({pos.Line, pos.Column + 1}).x() - r.x()
                       : view->FColumnWidth);
        return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    // Points outside the viewport give -1. Points inside are hit-tested between characters, as a
    // click would be.
    int offsetAtPoint(const QPoint &point) const override {
        const TOutputView *view = View();
        const QPoint local = view->viewport()->mapFromGlobal(point);
        if (!view->viewport()->rect().contains(local))
            return -1;
        return view->CharOffset(view->PosAt(local));
    }
    // The end is shown first and the start last, so when the span is taller than the view its
    // start wins.
    void scrollToSubstring(int start, int end) override {
        View()->EnsureVisible(View()->PosAtOffset(end));
        View()->EnsureVisible(View()->PosAtOffset(start));
    }
    // The panel has no formatting: one run over the whole text, with no attributes.
    QString attributes(int, int *start, int *end) const override {
        *start = 0;
        *end = View()->FCharCount;
        return {};
    }

private:
    // widget() is the TOutputView passed to the constructor, so the static_cast holds.
    TOutputView *View() const { return static_cast<TOutputView *>(widget()); }
};

namespace {

// Returning nullptr for any other class leaves those objects to Qt's other factories.
QAccessibleInterface *CreateOutputViewAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("TOutputView"))
        if (auto *view = qobject_cast<TOutputView *>(object))
            return new TOutputViewAccessible(view);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Storage

TOutputView::TOutputView(QWidget *parent) : QAbstractScrollArea(parent) {
    // The static's initialiser runs once per process, when the first view is built, so the factory
    // is installed only once.
    static const bool factoryInstalled = (QAccessible::installFactory(CreateOutputViewAccessible), true);
    Q_UNUSED(factoryInstalled);

    // The panel needs keyboard focus, from Tab or a click, for its copy, select and scroll keys.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Every change of the range (more lines, a resize, a scroll bar showing up) keeps the end
    // in view while the reader is there; scrolling up leaves it where it is.
    QScrollBar *bar = verticalScrollBar();
    // setValue to the maximum itself emits valueChanged with the maximum, so following stays on.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (FFollowEnd)
            bar->setValue(bar->maximum());
    });
    // Following is on only while the bar sits at its maximum. Any scroll away turns it off until
    // the reader returns to the end.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { FFollowEnd = value == bar->maximum(); });

    // The metrics come first: UpdateScrollBars divides by FLineHeight and uses FColumnWidth.
    UpdateMetrics();
    UpdateScrollBars();
}

// The string may hold several lines, which AddText splits. The old counts let AppendFinished
// repaint and report only what was added.
void TOutputView::AppendLine(const QString &line) {
    const int oldCount = LineCount();
    const int oldChars = FCharCount;
    AddText(line);
    AppendFinished(oldCount, oldChars);
}

// The whole batch gets one scroll-bar update, one repaint and one accessibility event.
void TOutputView::AppendLines(const QStringList &lines) {
    const int oldCount = LineCount();
    const int oldChars = FCharCount;
    for (const QString &line : lines)
        AddText(line);
    AppendFinished(oldCount, oldChars);
}

// Splits on \n, \r, \r\n, U+2028 and U+2029. Example: "a\r\nb" adds "a" and "b"; "a\n" adds "a"
// and an empty line; empty text adds one empty line.
void TOutputView::AddText(QStringView text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029') {
            AddLine(text.sliced(start, i - start));
            // \r followed by \n is one break, not two.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    AddLine(text.sliced(start));
}

void TOutputView::AddLine(QStringView line) {
    // Once the marker line is stored, every later line is dropped.
    if (FTruncated)
        return;
    // Line breaks are not stored. A line's bytes start where the previous line's bytes end, and
    // FOffsets keeps those starts.
    const qsizetype start = FLines.size();
    // UTF-8 needs at most three bytes per UTF-16 unit; resize grows the buffer geometrically.
    FLines.resize(start + line.size() * 3);
    char *begin = FLines.data() + start;
    // appendToBuffer returns the end of what it wrote, so the buffer shrinks to the real encoded
    // length.
    FLines.resize(start + (FEncoder.appendToBuffer(begin, line) - begin));
    // Room for this line, its break and the marker must remain within the limit.
    if (FLines.size() + LineCount() + 1 + MarkerBytes > FByteLimit) {
        // The line that does not fit is thrown away. Its place is taken by the marker without its
        // NUL, which StoreLine then records as the last line.
        FLines.resize(start);
        FLines.append(Marker, MarkerBytes - 1);
        FTruncated = true;
    }
    StoreLine(start);
}

// Records the line whose bytes run from start to the end of FLines. It must be called right after
// those bytes are appended.
void TOutputView::StoreLine(qsizetype start) {
    const int index = LineCount();
    // Lines are joined by one '\n' unit each, with none after the last line.
    if (index > 0)
        ++FCharCount; // the '\n' before this line
    if (index % BlockLines == 0)
        FBlockChars.append(FCharCount);
    FOffsets.append(quint32(start));
    const QByteArrayView bytes(FLines.constData() + start, FLines.size() - start);
    const int units = Utf16Length(bytes);
    FCharCount += units;
    // Assumes each tab advances a full eight columns, so the estimate stays an upper bound.
    // Example: 20 units with 2 tabs count as 20 + 14 = 34 columns.
    const int tabs = int(std::count(bytes.begin(), bytes.end(), '\t'));
    FWidestColumns = qMax(FWidestColumns, qMin(units, MaxShownColumns) + tabs * (TabColumns - 1));
}

void TOutputView::AppendFinished(int oldCount, int oldChars) {
    // Nothing was stored, for example after truncation, so there is nothing to show or announce.
    if (LineCount() == oldCount)
        return;
    const QScrollBar *bar = verticalScrollBar();
    UpdateScrollBars();
    // oldCount is the first new line. A repaint is needed only when it lands at or above the
    // bottom of the rows in view.
    if (oldCount <= bar->value() + VisibleRows())
        viewport()->update();
    if (QAccessible::isActive()) {
        // The inserted text begins with the break that ends the former last line.
        const TTextPos from = oldCount == 0 ? TTextPos{} : TTextPos{oldCount - 1, LineLength(oldCount - 1)};
        QAccessibleTextInsertEvent event(this, oldChars, TextBetween(from, EndPos()));
        QAccessible::updateAccessibility(&event);
    }
}

// The old text is taken before the store is emptied, so the remove event can report it.
void TOutputView::Clear() {
    QString removed;
    if (QAccessible::isActive())
        removed = toPlainText();
    const bool hadSelection = HasSelection();
    // Fresh containers hand the memory back; clear() would keep the capacity.
    FLines = QByteArray();
    FOffsets = QList<quint32>();
    FBlockChars = QList<qint32>();
    FCharCount = 0;
    FWidestColumns = 0;
    FMeasuredWidth = 0;
    FTruncated = false;
    FAnchor = FCursor = TTextPos{};
    FDragging = false;
    FDragScroll.stop();
    // An empty panel follows new output again, as at construction.
    FFollowEnd = true;
    UpdateScrollBars();
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    // selectionChanged fires only if a selection existed, which matches SetSelection's rule.
    if (hadSelection)
        emit selectionChanged();
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, removed);
        QAccessible::updateAccessibility(&event);
    }
}

// The floor keeps room for the marker line. Only later lines are affected: stored text and the
// truncated state stay as they are.
void TOutputView::SetByteLimit(qint64 bytes) {
    FByteLimit = std::clamp(bytes, MarkerBytes, MaxByteLimit);
}

// A line's bytes run to the next line's start, or to the buffer end for the last line. The index
// must be valid, as it is not checked.
QByteArrayView TOutputView::LineBytes(int index) const {
    const qsizetype start = FOffsets[index];
    const qsizetype end = index + 1 < LineCount() ? qsizetype(FOffsets[index + 1]) : FLines.size();
    return QByteArrayView(FLines.constData() + start, end - start);
}

// Out-of-range indexes give 0. The length is counted from the bytes on every call, so the cost
// grows with the line's size.
int TOutputView::LineLength(int index) const {
    return index >= 0 && index < LineCount() ? Utf16Length(LineBytes(index)) : 0;
}

QString TOutputView::Line(int index) const {
    if (index < 0 || index >= LineCount())
        return {};
    return QString::fromUtf8(LineBytes(index));
}

// The position just after the last unit of the last line. An empty panel gives {0, 0}.
TTextPos TOutputView::EndPos() const {
    return LineCount() == 0 ? TTextPos{} : TTextPos{LineCount() - 1, LineLength(LineCount() - 1)};
}

// A negative line clamps to the start, a line past the end clamps to EndPos, and the column is
// pulled into [0, length]. Example: {5, 99} on a 10-unit line gives {5, 10}.
TTextPos TOutputView::Clamped(TTextPos pos) const {
    if (LineCount() == 0 || pos.Line < 0)
        return {};
    if (pos.Line >= LineCount())
        return EndPos();
    return {pos.Line, std::clamp(pos.Column, 0, LineLength(pos.Line))};
}

// Returns the half-open span [from, to) with '\n' between lines. Both ends are clamped first.
QString TOutputView::TextBetween(TTextPos from, TTextPos to) const {
    from = Clamped(from);
    to = Clamped(to);
    if (to <= from)
        return {};
    if (from.Line == to.Line)
        return Line(from.Line).mid(from.Column, to.Column - from.Column);
    // UTF-8 never has fewer bytes than UTF-16 has units, so the bytes bound the result.
    const qsizetype bytes = LineBytes(to.Line).end() - LineBytes(from.Line).begin();
    QString text(bytes + (to.Line - from.Line), Qt::Uninitialized);
    QChar *out = Append(text.data(), Line(from.Line).mid(from.Column));
    *out++ = QLatin1Char('\n');
    // Each line is complete UTF-8, so no decoder state needs to carry across lines.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (int i = from.Line + 1; i < to.Line; ++i) {
        out = decoder.appendToBuffer(out, LineBytes(i));
        *out++ = QLatin1Char('\n');
    }
    out = Append(out, Line(to.Line).left(to.Column));
    // Multi-byte characters decode to fewer units than reserved, so the unused tail is cut off.
    text.truncate(out - text.constData());
    return text;
}

QString TOutputView::toPlainText() const {
    return TextBetween({}, EndPos());
}

int TOutputView::CharOffset(TTextPos pos) const {
    pos = Clamped(pos);
    if (LineCount() == 0)
        return 0;
    const int block = pos.Line / BlockLines;
    int offset = FBlockChars[block];
    for (int i = block * BlockLines; i < pos.Line; ++i)
        offset += LineLength(i) + 1;
    return offset + pos.Column;
}

TTextPos TOutputView::PosAtOffset(int offset) const {
    if (LineCount() == 0)
        return {};
    offset = std::clamp(offset, 0, FCharCount);
    // FBlockChars[0] is 0, so upper_bound returns at least the first entry's successor. Minus one
    // gives the last block starting at or before the offset.
    const int block =
        int(std::upper_bound(FBlockChars.cbegin(), FBlockChars.cend(), offset) - FBlockChars.cbegin()) - 1;
    int start = FBlockChars[block];
    for (int i = block * BlockLines;; ++i) {
        const int length = LineLength(i);
        // An offset equal to a line's end maps to that line's end, not to the next line's start.
        // The last line ends the walk. Example: with "ab" and "cd", 2 gives {0, 2} and 3 gives {1,
        // 0}.
        if (offset <= start + length || i + 1 == LineCount())
            return {i, qMin(offset - start, length)};
        start += length + 1;
    }
}

// ---------------------------------------------------------------------------------------
// Geometry and painting

void TOutputView::UpdateMetrics() {
    const QFontMetrics metrics(font());
    // At least 1, since rows are found by dividing pixel positions by the line height.
    FLineHeight = qMax(1, metrics.lineSpacing());
    // 'M' is among the widest letters, so columns times this does not cut accented text off.
    FColumnWidth = std::max({1, metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('M'))});
    // The measured width belonged to the old font; painting measures it again.
    FMeasuredWidth = 0;
}

int TOutputView::VisibleRows() const {
    // Counts only whole rows, but never fewer than one, so page steps always move.
    return qMax(1, viewport()->height() / FLineHeight);
}

int TOutputView::ContentWidth() const {
    // One column more leaves room for the mark of a selected line break.
    return 2 * Margin + qMax(FWidestColumns * FColumnWidth, FMeasuredWidth) + FColumnWidth;
}

void TOutputView::UpdateScrollBars() {
    const int rows = VisibleRows();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(rows);
    // The vertical bar counts lines, not pixels. Its maximum puts the last line on the bottom row.
    vertical->setRange(0, qMax(0, LineCount() - rows));
    const int width = viewport()->width();
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setSingleStep(FColumnWidth);
    horizontal->setPageStep(width);
    // The horizontal bar counts pixels, one column per step.
    horizontal->setRange(0, qMax(0, ContentWidth() - width));
}

// Lines longer than 10000 units are cut to 10000, or to 9999 if the cut would split a surrogate
// pair, and end with "…". Painting and hit-testing both use this text.
QString TOutputView::ShownText(int index) const {
    QString text = Line(index);
    if (text.size() > MaxShownColumns) {
        text.truncate(text[MaxShownColumns - 1].isHighSurrogate() ? MaxShownColumns - 1 : MaxShownColumns);
        text += QChar(0x2026);
    }
    return text;
}

// Lays text out as one unwrapped line. Painting, CursorRect and PosAt all call it, so carets and
// clicks land where the glyphs were drawn.
void TOutputView::LayOut(QTextLayout &layout) const {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // AlignAbsolute keeps left-to-right text flush left even in a right-to-left layout.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTabStopDistance(TabColumns * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0);
    layout.endLayout();
}

// Lines at or past count are painted in the Disabled text colour; a negative count turns this off.
// Only a change causes a repaint.
void TOutputView::SetCurrentLineCount(int count) {
    if (count == FCurrentLines)
        return;
    FCurrentLines = count;
    viewport()->update();
}

void TOutputView::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int first = verticalScrollBar()->value();
    const int x = Margin - horizontalScrollBar()->value();
    const TTextPos selStart = SelectionStart();
    const TTextPos selEnd = SelectionEnd();
    QTextLayout::FormatRange selected;
    selected.format.setBackground(palette().brush(QPalette::Highlight));
    selected.format.setForeground(palette().brush(QPalette::HighlightedText));

    const QRect area = event->rect();
    // Only rows in the damaged rectangle are laid out. With fewer lines than the first visible
    // index, lastRow is negative and nothing is drawn.
    const int lastRow = qMin(area.bottom() / FLineHeight, LineCount() - 1 - first);
    for (int row = qMax(0, area.top() / FLineHeight); row <= lastRow; ++row) {
        const int index = first + row;
        const int y = row * FLineHeight;
        painter.setPen(palette().color(FCurrentLines >= 0 && index >= FCurrentLines ? QPalette::Disabled
                                                                                    : QPalette::Active,
                                       QPalette::Text));
        QTextLayout layout(ShownText(index));
        LayOut(layout);
        const qreal textWidth = layout.lineAt(0).naturalTextWidth();
        QList<QTextLayout::FormatRange> selections;
        if (HasSelection() && index >= selStart.Line && index <= selEnd.Line) {
            const int length = int(layout.text().size());
            // Selection columns are clipped to the shown text, so a cut line's selection ends at
            // its mark.
            const int from = index == selStart.Line ? qMin(selStart.Column, length) : 0;
            const int to = index == selEnd.Line ? qMin(selEnd.Column, length) : length;
            if (to > from) {
                selected.start = from;
                selected.length = to - from;
                selections.append(selected);
            }
            // A half-column block after the text shows that the selection goes on into the next
            // line.
            if (index < selEnd.Line) // the line break is selected too
                painter.fillRect(QRectF(x + textWidth, y, FColumnWidth / 2.0, FLineHeight),
                                 palette().brush(QPalette::Highlight));
        }
        layout.draw(&painter, QPointF(x, y), selections);
        if (const int width = qCeil(textWidth); width > FMeasuredWidth) {
            // A fallback font drew wider than estimated: widen the scroll range after painting.
            FMeasuredWidth = width;
            // The flag lets one paint that widens several rows post just one queued update.
            if (!FWidthUpdatePending) {
                FWidthUpdatePending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        FWidthUpdatePending = false;
                        UpdateScrollBars();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
}

void TOutputView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // The rows and width in view set the scroll ranges.
    UpdateScrollBars();
}

void TOutputView::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
        UpdateScrollBars();
        viewport()->update();
    }
}

// Nothing is copied by pixels. Every scroll repaints the viewport from the scroll-bar values.
void TOutputView::scrollContentsBy(int, int) {
    viewport()->update();
}

// Returns a 1-pixel-wide rectangle in viewport coordinates, which can lie outside the viewport.
// Columns past a cut line's end are placed at the start of its mark.
QRect TOutputView::CursorRect(TTextPos pos) const {
    pos = Clamped(pos);
    qreal x = 0;
    if (LineCount() > 0) {
        QTextLayout layout(ShownText(pos.Line));
        LayOut(layout);
        x = layout.lineAt(0).cursorToX(qMin(pos.Column, MaxShownColumns));
    }
    const int row = pos.Line - verticalScrollBar()->value();
    return QRect(Margin - horizontalScrollBar()->value() + qFloor(x), row * FLineHeight, 1, FLineHeight);
}

TTextPos TOutputView::PosAt(const QPoint &point) const {
    return PosAt(point, false);
}

TTextPos TOutputView::PosAt(const QPoint &point, bool onCharacter) const {
    if (LineCount() == 0)
        return {};
    // Uses floor division, so points just above the viewport are row -1, not 0. Example with a
    // 16-pixel line: y -1 and -16 give -1, and y -17 gives -2.
    const int row = point.y() >= 0 ? point.y() / FLineHeight : -1 - (-point.y() - 1) / FLineHeight;
    const int index = verticalScrollBar()->value() + row;
    // Points above the first line give the start, and points below the last line give EndPos.
    if (index < 0)
        return {};
    if (index >= LineCount())
        return EndPos();
    QTextLayout layout(ShownText(index));
    LayOut(layout);
    const qreal x = point.x() - Margin + horizontalScrollBar()->value();
    // onCharacter picks the character under the point, which a double click needs, instead of the
    // nearest gap.
    int column = layout.lineAt(0).xToCursor(x, onCharacter ? QTextLine::CursorOnCharacter
                                                           : QTextLine::CursorBetweenCharacters);
    const int length = LineLength(index);
    if (length > MaxShownColumns && column >= MaxShownColumns)
        column = length; // on the mark of a cut line
    return {index, qMin(column, length)};
}

// Scrolls as little as possible: a line above goes to the top row, and a line below goes to the
// bottom row. The caret is then kept between the left margin and one column short of the right
// edge.
void TOutputView::EnsureVisible(TTextPos pos) {
    pos = Clamped(pos);
    QScrollBar *vertical = verticalScrollBar();
    const int rows = VisibleRows();
    if (pos.Line < vertical->value())
        vertical->setValue(pos.Line);
    else if (pos.Line >= vertical->value() + rows)
        vertical->setValue(pos.Line - rows + 1);
    QScrollBar *horizontal = horizontalScrollBar();
    const int caret = CursorRect(pos).x();
    if (caret < Margin)
        horizontal->setValue(horizontal->value() + caret - Margin);
    else if (caret > viewport()->width() - FColumnWidth)
        horizontal->setValue(horizontal->value() + caret - viewport()->width() + FColumnWidth);
}

// ---------------------------------------------------------------------------------------
// Selection

void TOutputView::SetSelection(TTextPos anchor, TTextPos cursor) {
    // Every selection change clears the goal column; keyPressEvent sets it again after an up or
    // down move.
    FGoalColumn = -1;
    anchor = Clamped(anchor);
    cursor = Clamped(cursor);
    if (anchor == FAnchor && cursor == FCursor)
        return;
    const bool had = HasSelection();
    const TTextPos oldStart = SelectionStart();
    const TTextPos oldEnd = SelectionEnd();
    FAnchor = anchor;
    FCursor = cursor;
    // Signals go out only when a selection existed before or after and its range moved. Moving an
    // empty caret updates FCursor silently.
    const bool changed =
        (had || HasSelection()) && (SelectionStart() != oldStart || SelectionEnd() != oldEnd);
    if (!changed)
        return;
    viewport()->update();
    emit selectionChanged();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent event(this, CharOffset(SelectionStart()), CharOffset(SelectionEnd()));
        event.setCursorPosition(CharOffset(FCursor));
        QAccessible::updateAccessibility(&event);
    }
}

QString TOutputView::SelectedText() const {
    return TextBetween(SelectionStart(), SelectionEnd());
}

void TOutputView::copy() const {
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void TOutputView::selectAll() {
    SetSelection({}, EndPos());
}

void TOutputView::ClearSelection() {
    // Collapses to the cursor end, leaving the caret where the last move or drag stopped.
    SetSelection(FCursor, FCursor);
}

void TOutputView::SelectWordAt(TTextPos pos) {
    const QString text = Line(pos.Line);
    // An empty line has no word, so it gets a caret.
    if (text.isEmpty()) {
        SetSelection(pos, pos);
        return;
    }
    // A click past the line's end picks the last character's word.
    const int column = qMin(pos.Column, int(text.size()) - 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(column);
    const qsizetype start = finder.isAtBoundary() ? column : qMax<qsizetype>(finder.toPreviousBoundary(), 0);
    finder.setPosition(column);
    qsizetype end = finder.toNextBoundary();
    // No boundary after the column means the word runs to the line's end.
    if (end < 0)
        end = text.size();
    SetSelection({pos.Line, int(start)}, {pos.Line, int(end)});
}

// At a line's end a forward step crosses the break to the next line's start; a backward step at
// column 0 goes to the previous line's end. At the document's edges the position stays.
TTextPos TOutputView::StepCharacter(TTextPos pos, int direction, bool wholeWords) const {
    const QString text = Line(pos.Line);
    if (direction > 0 && pos.Column >= text.size())
        return pos.Line + 1 < LineCount() ? TTextPos{pos.Line + 1, 0} : pos;
    if (direction < 0 && pos.Column == 0)
        return pos.Line > 0 ? TTextPos{pos.Line - 1, LineLength(pos.Line - 1)} : pos;
    // Grapheme steps move over a combining sequence or a surrogate pair as one.
    QTextBoundaryFinder finder(wholeWords ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(pos.Column);
    qsizetype column;
    do
        column = direction > 0 ? finder.toNextBoundary() : finder.toPreviousBoundary();
    // Word steps go on until a boundary that starts a word or the line's edge. Example: in "foo
    // bar", forward from 0 passes 3 and stops at 4.
    while (wholeWords && column > 0 && column < text.size() &&
           !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem));
    if (column < 0)
        column = direction > 0 ? text.size() : 0;
    return {pos.Line, int(column)};
}

// When extending, the anchor stays; otherwise the selection collapses onto the cursor. Either way
// the cursor is scrolled into view.
void TOutputView::MoveCursor(TTextPos cursor, bool extend) {
    SetSelection(extend ? FAnchor : cursor, cursor);
    EnsureVisible(cursor);
}

// ---------------------------------------------------------------------------------------
// Keyboard and mouse

bool TOutputView::event(QEvent *event) {
    // The main window's Copy and Select All must not take these keys while the panel has focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override sends the key here as a key press instead of firing the window's
        // shortcut.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TOutputView::keyPressEvent(QKeyEvent *event) {
    const TTextPos at = FCursor;
    const int rows = VisibleRows();
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    // Going up and down keeps aiming at the column where it began, across shorter lines.
    const int previousGoal = FGoalColumn;
    const int goal = previousGoal >= 0 ? previousGoal : at.Column;
    // Moving past the first or last line goes to the document's start or end. Otherwise the goal
    // column, clamped by SetSelection, is used and kept for the next move. Example: from {3, 20}
    // to a 5-unit line gives {4, 5}, then {5, 20}.
    auto lineMove = [&](int line) {
        if (line < 0)
            MoveCursor({}, true);
        else if (line >= LineCount())
            MoveCursor(EndPos(), true);
        else {
            MoveCursor({line, goal}, true);
            FGoalColumn = goal;
        }
    };
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    // Shift with a move key extends the selection from the cursor.
    else if (event->matches(QKeySequence::SelectNextChar))
        MoveCursor(StepCharacter(at, 1, false), true);
    else if (event->matches(QKeySequence::SelectPreviousChar))
        MoveCursor(StepCharacter(at, -1, false), true);
    else if (event->matches(QKeySequence::SelectNextWord))
        MoveCursor(StepCharacter(at, 1, true), true);
    else if (event->matches(QKeySequence::SelectPreviousWord))
        MoveCursor(StepCharacter(at, -1, true), true);
    else if (event->matches(QKeySequence::SelectNextLine))
        lineMove(at.Line + 1);
    else if (event->matches(QKeySequence::SelectPreviousLine))
        lineMove(at.Line - 1);
    else if (event->matches(QKeySequence::SelectNextPage))
        lineMove(at.Line + rows);
    else if (event->matches(QKeySequence::SelectPreviousPage))
        lineMove(at.Line - rows);
    else if (event->matches(QKeySequence::SelectStartOfLine))
        MoveCursor({at.Line, 0}, true);
    else if (event->matches(QKeySequence::SelectEndOfLine))
        MoveCursor({at.Line, LineLength(at.Line)}, true);
    else if (event->matches(QKeySequence::SelectStartOfDocument))
        MoveCursor({}, true);
    else if (event->matches(QKeySequence::SelectEndOfDocument))
        MoveCursor(EndPos(), true);
    // Without Shift the keys only scroll: the panel has no caret to move.
    else if (event->matches(QKeySequence::MoveToNextLine))
        vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (event->matches(QKeySequence::MoveToPreviousLine))
        vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (event->matches(QKeySequence::MoveToNextPage))
        vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (event->matches(QKeySequence::MoveToPreviousPage))
        vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
    else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        vertical->triggerAction(QAbstractSlider::SliderToMinimum);
        horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        vertical->triggerAction(QAbstractSlider::SliderToMaximum);
        horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->matches(QKeySequence::MoveToNextChar))
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (event->matches(QKeySequence::MoveToPreviousChar))
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (event->matches(QKeySequence::MoveToStartOfLine))
        horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event->matches(QKeySequence::MoveToEndOfLine))
        horizontal->triggerAction(QAbstractSlider::SliderToMaximum);
    else {
        FGoalColumn = previousGoal; // a key not ours (Shift alone, say) keeps the aim
        event->ignore();
        return;
    }
    event->accept();
}

void TOutputView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event); // a right click keeps the selection for the menu
        return;
    }
    // Shift-click extends from the existing anchor; a plain click places a caret and starts a
    // drag.
    const TTextPos pos = PosAt(event->position().toPoint());
    SetSelection(event->modifiers() & Qt::ShiftModifier ? FAnchor : pos, pos);
    FDragging = true;
    FDragPoint = event->position().toPoint();
}

void TOutputView::mouseMoveEvent(QMouseEvent *event) {
    // A move without the left button held, or without a press here first, changes nothing.
    if (!FDragging || !(event->buttons() & Qt::LeftButton))
        return;
    FDragPoint = event->position().toPoint();
    SetSelection(FAnchor, PosAt(FDragPoint));
    // Outside the view the selection goes on scrolling while the button is held.
    if (viewport()->rect().contains(FDragPoint))
        FDragScroll.stop();
    else if (!FDragScroll.isActive())
        FDragScroll.start(DragScrollMs, this);
}

void TOutputView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    FDragging = false;
    FDragScroll.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Where the system has a primary selection, the selected text goes there on release.
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TOutputView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The drag goes on from the word's start, which is now the anchor.
    SelectWordAt(PosAt(event->position().toPoint(), true));
    FDragging = true;
    FDragPoint = event->position().toPoint();
}

void TOutputView::timerEvent(QTimerEvent *event) {
    // Other timers belong to the base class.
    if (event->timerId() != FDragScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Scrolls first, then selects again, so the selection reaches the lines just revealed.
    ScrollTowards(FDragPoint);
    SetSelection(FAnchor, PosAt(FDragPoint));
}

// Example: with a 16-pixel line, a pointer 40 px above scrolls 1 + 40 / 16 = 3 lines a tick.
// Horizontally it moves one column plus the distance in pixels.
void TOutputView::ScrollTowards(const QPoint &point) {
    // The farther outside, the faster it scrolls.
    const QRect area = viewport()->rect();
    QScrollBar *vertical = verticalScrollBar();
    if (point.y() < area.top())
        vertical->setValue(vertical->value() - 1 - (area.top() - point.y()) / FLineHeight);
    else if (point.y() > area.bottom())
        vertical->setValue(vertical->value() + 1 + (point.y() - area.bottom()) / FLineHeight);
    QScrollBar *horizontal = horizontalScrollBar();
    if (point.x() < area.left())
        horizontal->setValue(horizontal->value() - FColumnWidth - (area.left() - point.x()));
    else if (point.x() > area.right())
        horizontal->setValue(horizontal->value() + FColumnWidth + (point.x() - area.right()));
}

QMenu *TOutputView::CreateContextMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    // The QWidgetTextControl context picks up Qt's own translations of these labels.
    QAction *copyAction =
        menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, [this] { copy(); });
    copyAction->setObjectName(QStringLiteral("actOutputCopy"));
    copyAction->setShortcut(QKeySequence::Copy);
    // Enabled states are read once, when the menu is built.
    copyAction->setEnabled(HasSelection());
    QAction *selectAllAction = menu->addAction(
        QCoreApplication::translate("QWidgetTextControl", "Select All"), this, &TOutputView::selectAll);
    selectAllAction->setObjectName(QStringLiteral("actOutputSelectAll"));
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(LineCount() > 0);
    return menu;
}

void TOutputView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = CreateContextMenu(this);
    // popup does not block, so the menu deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
