// The run history: the worker's appends, the host's reads and the replay, then the trace
// table's two layouts and their CSV.

#include "vlm_RunHistory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_map>

#include <sys/mman.h>

#include "vlm_Encoding.h"
#include "vlm_Spelling.h"
#include "vlm_Utils.h"

namespace {

// Storage that only grows, in chunks that never move once made, so the host may read what
// the worker published while the worker appends behind it. The table of chunks is made whole
// at the start and never resized: only the worker writes it, one new slot at a time, always
// before it publishes anything stored in that chunk.
template <class T, unsigned Bits> class TChunks {
public:
    static constexpr size_t ChunkSize = size_t(1) << Bits;

    explicit TChunks(size_t maxCount) : FChunks((maxCount >> Bits) + 1) {}

    // The worker's side. False when the storage is full (nothing appended).
    T *Append() {
        const size_t chunk = FCount >> Bits;
        if (chunk >= FChunks.size())
            return nullptr;
        if (!FChunks[chunk])
            FChunks[chunk] = NewChunk();
        return &FChunks[chunk][FCount++ & (ChunkSize - 1)];
    }
    size_t Size() const { return FCount; } // the worker's count, published by the owner

    // Any thread, for an index the owner has published.
    const T &operator[](size_t i) const { return FChunks[i >> Bits][i & (ChunkSize - 1)]; }

    // With no reader and no appender at work. Mapped chunks stay for the next pass, which
    // fills them again without a fault; the others go.
    void Clear() {
        if constexpr (!Mapped)
            for (auto &chunk : FChunks)
                chunk.reset();
        FCount = 0;
    }

private:
    // A chunk of plain records comes mapped with its pages at once: faulting a fresh page at a
    // time costs the worker more than the records it holds. Such a chunk is kept until the
    // history goes, so a run after a long one reuses its pages.
    static constexpr bool Mapped =
        std::is_trivially_destructible_v<T> && sizeof(T) * ChunkSize >= (64u << 10);
    struct TFree {
        void operator()(T *chunk) const {
            if constexpr (Mapped)
                munmap(chunk, sizeof(T) * ChunkSize);
            else
                delete[] chunk;
        }
    };
    using TChunk = std::unique_ptr<T[], TFree>;
    static TChunk NewChunk() {
        if constexpr (Mapped) {
            void *p = mmap(nullptr, sizeof(T) * ChunkSize, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            return TChunk(static_cast<T *>(p));
        } else {
            return TChunk(new T[ChunkSize]);
        }
    }
    std::vector<TChunk> FChunks;
    size_t FCount = 0;
};

// A change as stored: 32 bytes, the name interned, one coordinate kept in place, a text in
// the text store.
struct TRecord {
    uint64_t Step;
    uint64_t Payload; // an integer's, a real's or a truth value's bits; a text's index
    uint32_t Name;    // NoName for a write
    uint32_t Coords;  // the one coordinate itself, or the first one's index in the pool
    uint16_t CoordCount;
    THistoryKind Kind;
    uint8_t ValueKind; // a TValueKind
    int32_t Line;      // the line the change belongs to; 0: its step's line
};
static_assert(sizeof(TRecord) == 32);

constexpr uint32_t NoName = 0xFFFFFFFFu;

// What a text takes: its string, and its block when it does not fit inside the string.
size_t TextCost(size_t length) {
    return sizeof(std::string) + (length > 15 ? length + 1 : 0);
}
size_t TextCost(const std::string &text) {
    return TextCost(text.size());
}

// A text as stored. A text that begins with the whole of the text its variable had before (a
// text built by appending, `t := t + c`) keeps only its new end and the index of that one, so
// a growing text costs its growth instead of a copy per change. Every MaxTextDepth links a
// text is stored whole again, so reading one back never walks far.
struct TStoredText {
    uint32_t Base = 0;  // the text this one continues; only when Depth > 0
    uint32_t Depth = 0; // links to a text stored whole; 0 for a whole text
    std::string Tail;   // the whole text, or what it adds to its base
};
constexpr uint32_t MaxTextDepth = 32;
// Below this a text is stored whole: sharing a short beginning saves nothing.
constexpr size_t SharedPrefixMinimum = 64;

// Beyond this, a byte bound only makes the tables of chunks big.
constexpr size_t ByteBoundCeiling = size_t(4) << 30;

} // namespace

struct TRunHistory::TImpl {
    TImpl(size_t changeBound, size_t byteBound)
        : ByteBound(std::min(byteBound, ByteBoundCeiling)),
          ChangeBound(std::min(changeBound, ByteBound / sizeof(TRecord))), Records(ChangeBound),
          Lines(ByteBound / sizeof(int32_t)), Columns(ByteBound / sizeof(int32_t)),
          Pool(ByteBound / sizeof(int32_t)), Texts(ChangeBound), Names(ChangeBound) {}

    const size_t ByteBound, ChangeBound;
    TChunks<TRecord, 14> Records;
    TChunks<int32_t, 16> Lines; // the line of each step, from step 1
    // The column of each step's command, or 0 beyond what 16 bits hold: a step costs 6 bytes.
    TChunks<uint16_t, 16> Columns;
    TChunks<int32_t, 16> Pool; // coordinates of elements with more than one
    TChunks<TStoredText, 12> Texts;
    // The worker's own: by name, the whole of the text stored last and its index, to find a
    // continuation.
    struct TLastText {
        size_t Index = 0;
        std::string Text;
    };
    std::unordered_map<uint32_t, TLastText> LastTexts;
    size_t SharedPrefix(uint32_t nameId, const std::string &text) const;
    void StoreText(TStoredText &stored, uint32_t nameId, const std::string &text, size_t shared);
    std::string TextOf(size_t index) const;
    TChunks<std::string, 8> Names;

    // The worker's own. The few names met last are compared before the map is asked.
    std::unordered_map<std::string, uint32_t> NameIds;
    struct TRecentName {
        std::string Name;
        uint32_t Id = NoName;
    };
    std::array<TRecentName, 4> Recent;
    size_t NextRecent = 0;
    uint32_t KnownName(const std::string &name) {
        for (const TRecentName &r : Recent)
            if (r.Id != NoName && SameSpelling(r.Name, name))
                return r.Id;
        auto it = NameIds.find(name);
        if (it == NameIds.end())
            return NoName;
        TRecentName &slot = Recent[NextRecent++ % Recent.size()];
        slot.Name = name;
        slot.Id = it->second;
        return it->second;
    }
    uint64_t WorkerSteps = 0;
    size_t WorkerBytes = 0;
    bool Stopped = false;

    // Published by the worker (release), read by the host (acquire).
    std::atomic<size_t> Count{0};
    std::atomic<uint64_t> StepCount{0};
    std::atomic<uint64_t> LineCount{0}; // steps whose line is recorded
    std::atomic<bool> Truncated{false};
    std::atomic<bool> Finished{false};
    std::atomic<uint64_t> LastRecorded{0}; // once truncated
    std::atomic<size_t> Bytes{0};

    // Held by the host's reads and by Clear, which frees what they read.
    mutable std::mutex Mutex;

    // The replay last made, so a timeline moving forward goes on from it.
    mutable THistoryState Cached;
    mutable size_t CachedRecords = 0;
    mutable bool CacheValid = false;

    void Stop(uint64_t lastComplete) {
        Stopped = true;
        LastRecorded.store(lastComplete, std::memory_order_relaxed);
        Truncated.store(true, std::memory_order_release);
    }

    void Record(THistoryKind kind, const std::string *name, const TArrayOfInteger *coords,
                const Value &value);
    void Store(THistoryKind kind, const std::string *name, const TArrayOfInteger *coords, const Value &value);
    uint64_t LastComplete() const {
        if (Truncated.load(std::memory_order_acquire))
            return LastRecorded.load(std::memory_order_relaxed);
        const bool finished = Finished.load(std::memory_order_acquire);
        const uint64_t steps = StepCount.load(std::memory_order_acquire);
        return finished || steps == 0 ? steps : steps - 1;
    }
    // The line the worker's next changes belong to until the next step; 0: the step's own.
    int32_t ChangeLine = 0;
    int LineOf(uint64_t step) const {
        if (step == 0 || step > LineCount.load(std::memory_order_acquire))
            return 0;
        return Lines[step - 1];
    }
    int ColumnOf(uint64_t step) const {
        if (step == 0 || step > LineCount.load(std::memory_order_acquire))
            return 0;
        return Columns[step - 1];
    }
    Value ValueOf(const TRecord &r) const;
    TArrayOfInteger CoordsOf(const TRecord &r) const;
};

void TRunHistory::TImpl::Record(THistoryKind kind, const std::string *name, const TArrayOfInteger *coords,
                                const Value &value) {
    if (Stopped)
        return;
    try {
        Store(kind, name, coords, value);
    } catch (const std::bad_alloc &) {
        // The run needs the memory more than its history does.
        Stop(WorkerSteps > 0 ? WorkerSteps - 1 : 0);
    }
}

void TRunHistory::TImpl::Store(THistoryKind kind, const std::string *name, const TArrayOfInteger *coords,
                               const Value &value) {
    const uint64_t lastComplete = WorkerSteps > 0 ? WorkerSteps - 1 : 0;
    const size_t coordCount = coords ? coords->size() : 0;
    uint32_t nameId = name ? KnownName(*name) : NoName;
    const bool newName = name && nameId == NoName;
    // Only a text longer than SharedPrefixMinimum can go on from one stored before.
    const size_t shared = value.IsText() && !newName && value.AsText().size() > SharedPrefixMinimum
                              ? SharedPrefix(nameId, value.AsText())
                              : 0;
    size_t cost = sizeof(TRecord) + (coordCount > 1 ? coordCount * sizeof(int32_t) : 0);
    if (value.IsText())
        cost += sizeof(TStoredText) - sizeof(std::string) + TextCost(value.AsText().size() - shared);
    if (newName)
        cost += 2 * TextCost(*name) + 32; // the table's entry and the map's node
    if (Records.Size() >= ChangeBound || WorkerBytes + cost > ByteBound || coordCount > 0xFFFF) {
        Stop(lastComplete);
        return;
    }
    if (newName) {
        std::string *stored = Names.Append();
        if (!stored) {
            Stop(lastComplete);
            return;
        }
        *stored = *name;
        nameId = static_cast<uint32_t>(Names.Size() - 1);
        NameIds.emplace(*name, nameId);
    }

    TRecord r{};
    r.Step = WorkerSteps;
    r.Line = ChangeLine;
    r.Name = nameId;
    r.Kind = kind;
    r.ValueKind = static_cast<uint8_t>(value.Kind());
    switch (value.Kind()) {
    case vkInteger:
        r.Payload = static_cast<uint64_t>(value.AsInteger());
        break;
    case vkReal:
        r.Payload = std::bit_cast<uint64_t>(value.AsReal());
        break;
    case vkBoolean:
        r.Payload = value.AsBoolean() ? 1 : 0;
        break;
    case vkText: {
        TStoredText *text = Texts.Append();
        if (!text) {
            Stop(lastComplete);
            return;
        }
        StoreText(*text, nameId, value.AsText(), shared);
        r.Payload = Texts.Size() - 1;
        break;
    }
    case vkEmpty:
        break;
    }
    r.CoordCount = static_cast<uint16_t>(coordCount);
    if (coordCount == 1) {
        r.Coords = static_cast<uint32_t>((*coords)[0]);
    } else if (coordCount > 1) {
        r.Coords = static_cast<uint32_t>(Pool.Size());
        for (int32_t c : *coords) {
            int32_t *slot = Pool.Append();
            if (!slot) {
                Stop(lastComplete);
                return;
            }
            *slot = c;
        }
    }
    TRecord *slot = Records.Append();
    *slot = r;
    WorkerBytes += cost;
    Bytes.store(WorkerBytes, std::memory_order_relaxed);
    Count.store(Records.Size(), std::memory_order_release);
}

// How much of `text` the text stored last under the same name already holds: all of that one
// when `text` goes on from it, else 0 (the text is stored whole).
size_t TRunHistory::TImpl::SharedPrefix(uint32_t nameId, const std::string &text) const {
    const auto it = LastTexts.find(nameId);
    if (it == LastTexts.end())
        return 0;
    const TLastText &last = it->second;
    const bool continues = last.Text.size() >= SharedPrefixMinimum && text.size() > last.Text.size() &&
                           Texts[last.Index].Depth < MaxTextDepth &&
                           std::memcmp(text.data(), last.Text.data(), last.Text.size()) == 0;
    return continues ? last.Text.size() : 0;
}

void TRunHistory::TImpl::StoreText(TStoredText &stored, uint32_t nameId, const std::string &text,
                                   size_t shared) {
    if (text.size() < SharedPrefixMinimum) {
        // Too short to be gone on from: stored whole, and the name's last long text stays the
        // one a later text may continue (what it holds is still stored as it was).
        stored.Base = 0;
        stored.Depth = 0;
        stored.Tail = text;
        return;
    }
    TLastText &last = LastTexts[nameId];
    if (shared > 0) {
        stored.Base = static_cast<uint32_t>(last.Index);
        stored.Depth = Texts[last.Index].Depth + 1;
        stored.Tail.assign(text, shared);
    } else {
        stored.Base = 0;
        stored.Depth = 0;
        stored.Tail = text;
    }
    last.Index = Texts.Size() - 1;
    last.Text = text;
}

std::string TRunHistory::TImpl::TextOf(size_t index) const {
    std::array<size_t, MaxTextDepth + 1> chain;
    size_t links = 0, length = 0;
    for (size_t i = index;; i = Texts[i].Base) {
        chain[links++] = i;
        length += Texts[i].Tail.size();
        if (Texts[i].Depth == 0)
            break;
    }
    std::string text;
    text.reserve(length);
    while (links > 0)
        text += Texts[chain[--links]].Tail;
    return text;
}

Value TRunHistory::TImpl::ValueOf(const TRecord &r) const {
    switch (static_cast<TValueKind>(r.ValueKind)) {
    case vkInteger:
        return Value(static_cast<int64_t>(r.Payload));
    case vkReal:
        return Value(std::bit_cast<double>(r.Payload));
    case vkBoolean:
        return Value(r.Payload != 0);
    case vkText:
        return Value(TextOf(r.Payload));
    case vkEmpty:
        break;
    }
    return Value();
}

TArrayOfInteger TRunHistory::TImpl::CoordsOf(const TRecord &r) const {
    if (r.CoordCount == 1)
        return {static_cast<int32_t>(r.Coords)};
    TArrayOfInteger coords(r.CoordCount);
    for (size_t i = 0; i < coords.size(); ++i)
        coords[i] = Pool[r.Coords + i];
    return coords;
}

TRunHistory::TRunHistory(size_t changeBound, size_t byteBound)
    : F(std::make_unique<TImpl>(changeBound, byteBound)) {}

TRunHistory::~TRunHistory() = default;

void TRunHistory::Clear() {
    std::lock_guard lock(F->Mutex);
    F->Records.Clear();
    F->Lines.Clear();
    F->Columns.Clear();
    F->Pool.Clear();
    F->Texts.Clear();
    F->LastTexts.clear();
    F->Names.Clear();
    F->NameIds.clear();
    F->Recent = {};
    F->WorkerSteps = 0;
    F->WorkerBytes = 0;
    F->ChangeLine = 0;
    F->Stopped = false;
    F->Count.store(0, std::memory_order_release);
    F->StepCount.store(0, std::memory_order_release);
    F->LineCount.store(0, std::memory_order_release);
    F->LastRecorded.store(0, std::memory_order_relaxed);
    F->Truncated.store(false, std::memory_order_release);
    F->Finished.store(false, std::memory_order_release);
    F->Bytes.store(0, std::memory_order_relaxed);
    F->Cached = THistoryState();
    F->CachedRecords = 0;
    F->CacheValid = false;
}

void TRunHistory::Step(int line, int column) {
    TImpl &h = *F;
    h.ChangeLine = 0;
    const uint64_t step = ++h.WorkerSteps;
    if (!h.Stopped) {
        constexpr size_t cost = sizeof(int32_t) + sizeof(uint16_t);
        int32_t *slot = h.WorkerBytes + cost <= h.ByteBound ? h.Lines.Append() : nullptr;
        uint16_t *columnSlot = slot ? h.Columns.Append() : nullptr;
        if (columnSlot) {
            *slot = line;
            *columnSlot = column > 0 && column <= UINT16_MAX ? static_cast<uint16_t>(column) : 0;
            h.WorkerBytes += cost;
            h.LineCount.store(step, std::memory_order_release);
        } else {
            h.Stop(step - 1);
        }
    }
    h.StepCount.store(step, std::memory_order_release);
}

void TRunHistory::ChangesBelongTo(int line) {
    F->ChangeLine = line;
}

void TRunHistory::Variable(const std::string &name, const Value &value) {
    F->Record(hkVariable, &name, nullptr, value);
}

void TRunHistory::Element(const std::string &name, const TArrayOfInteger &coords, const Value &value) {
    F->Record(hkElement, &name, &coords, value);
}

void TRunHistory::Read(const std::string &name, const TArrayOfInteger &coords, const Value &value) {
    F->Record(hkRead, &name, &coords, value);
}

void TRunHistory::Write(const std::string &text) {
    F->Record(hkWrite, nullptr, nullptr, Value(text));
}

void TRunHistory::Finish() {
    F->Finished.store(true, std::memory_order_release);
}

size_t TRunHistory::Count() const {
    return F->Count.load(std::memory_order_acquire);
}

uint64_t TRunHistory::Steps() const {
    return F->StepCount.load(std::memory_order_acquire);
}

bool TRunHistory::Truncated() const {
    return F->Truncated.load(std::memory_order_acquire);
}

uint64_t TRunHistory::LastRecordedStep() const {
    return F->LastComplete();
}

size_t TRunHistory::Bytes() const {
    return F->Bytes.load(std::memory_order_relaxed);
}

int TRunHistory::LineOf(uint64_t step) const {
    std::lock_guard lock(F->Mutex);
    return F->LineOf(step);
}

int TRunHistory::ColumnOf(uint64_t step) const {
    std::lock_guard lock(F->Mutex);
    return F->ColumnOf(step);
}

std::vector<THistoryChange> TRunHistory::Changes(size_t from, size_t count) const {
    std::lock_guard lock(F->Mutex);
    const size_t published = F->Count.load(std::memory_order_acquire);
    std::vector<THistoryChange> changes;
    if (from >= published)
        return changes;
    const size_t end = from + std::min(count, published - from);
    changes.reserve(end - from);
    for (size_t i = from; i < end; ++i) {
        const TRecord &r = F->Records[i];
        THistoryChange c;
        c.Step = r.Step;
        c.Line = r.Line != 0 ? r.Line : F->LineOf(r.Step);
        c.Kind = r.Kind;
        if (r.Name != NoName)
            c.Name = F->Names[r.Name];
        if (r.CoordCount > 0)
            c.Coords = F->CoordsOf(r);
        c.Val = F->ValueOf(r);
        changes.push_back(std::move(c));
    }
    return changes;
}

THistoryState TRunHistory::StateAfter(uint64_t step) const {
    std::lock_guard lock(F->Mutex);
    TImpl &h = *F;
    step = std::min(step, h.LastComplete());
    const size_t published = h.Count.load(std::memory_order_acquire);
    // Forward from the last replay when it lies on the way, else from the start.
    if (!h.CacheValid || h.Cached.Step > step) {
        h.Cached = THistoryState();
        h.CachedRecords = 0;
        h.CacheValid = true;
    }
    THistoryState &s = h.Cached;
    // Each name's place in the state, found once per replay.
    std::vector<Value *> variables;
    std::vector<std::map<TArrayOfInteger, Value> *> arrays;
    size_t i = h.CachedRecords;
    for (; i < published; ++i) {
        const TRecord &r = h.Records[i];
        if (r.Step > step)
            break;
        if (r.Kind == hkWrite) {
            ++s.WrittenLines;
            continue;
        }
        if (r.Kind == hkRead)
            continue; // the change it made follows
        if (r.Name >= variables.size()) {
            variables.resize(r.Name + 1, nullptr);
            arrays.resize(r.Name + 1, nullptr);
        }
        if (r.Kind == hkVariable) {
            Value *&place = variables[r.Name];
            if (!place)
                place = &s.Variables[UpperCase1250(h.Names[r.Name])];
            *place = h.ValueOf(r);
        } else {
            auto *&place = arrays[r.Name];
            if (!place)
                place = &s.Arrays[UpperCase1250(h.Names[r.Name])];
            (*place)[h.CoordsOf(r)] = h.ValueOf(r);
        }
    }
    h.CachedRecords = i;
    s.Step = step;
    s.Line = h.LineOf(step);
    s.Column = h.ColumnOf(step);
    return s;
}

// --- The trace table ------------------------------------------------------------------------

namespace {

std::string ElementText(const std::string &name, const TArrayOfInteger &coords) {
    std::string text = name + "[";
    for (size_t i = 0; i < coords.size(); ++i)
        text += (i > 0 ? ", " : "") + std::to_string(coords[i]);
    return text + "]";
}

std::string TargetText(const THistoryChange &c) {
    return c.Coords.empty() ? c.Name : ElementText(c.Name, c.Coords);
}

} // namespace

TTraceTable ChangeRows(const std::vector<THistoryChange> &changes, const TTraceWords &words) {
    TTraceTable table;
    table.Columns = {words.Step, words.Line, words.What, words.Val};
    table.Rows.reserve(changes.size());
    for (const THistoryChange &c : changes) {
        std::string what;
        switch (c.Kind) {
        case hkVariable:
        case hkElement:
            what = TargetText(c);
            break;
        case hkRead:
            what = words.Read + " " + TargetText(c);
            break;
        case hkWrite:
            what = words.Write;
            break;
        }
        table.Rows.push_back({std::to_string(c.Step), std::to_string(c.Line), what, ValueToText(c.Val)});
    }
    return table;
}

TTraceTable DeskCheckRows(const std::vector<THistoryChange> &changes, const std::vector<std::string> &names,
                          const TTraceWords &words) {
    std::vector<std::string> kept;
    for (const std::string &name : names)
        kept.push_back(UpperCase1250(name));
    std::sort(kept.begin(), kept.end());
    const bool filtered = !kept.empty();

    // Columns by (upper-case name, coordinates): a variable has none, an element at least one.
    std::map<std::pair<std::string, TArrayOfInteger>, size_t> columnOf;
    std::vector<std::string> captions;
    struct TRow {
        uint64_t Step;
        int Line;
        std::vector<std::pair<size_t, std::string>> Cells; // later cells of a column win
        std::string Output;
        bool Wrote = false;
    };
    std::vector<TRow> rows;
    const auto rowFor = [&](const THistoryChange &c) -> TRow & {
        if (rows.empty() || rows.back().Step != c.Step || rows.back().Line != c.Line)
            rows.push_back({c.Step, c.Line, {}, {}, false});
        return rows.back();
    };
    for (const THistoryChange &c : changes) {
        if (c.Kind == hkRead)
            continue; // the change it made has its own entry
        if (c.Kind == hkWrite) {
            if (filtered)
                continue;
            TRow &row = rowFor(c);
            if (row.Wrote)
                row.Output += "\r\n";
            row.Output += ValueToText(c.Val);
            row.Wrote = true;
            continue;
        }
        std::string upper = UpperCase1250(c.Name);
        if (filtered && !std::binary_search(kept.begin(), kept.end(), upper))
            continue;
        auto [it, added] = columnOf.try_emplace({std::move(upper), c.Coords}, captions.size());
        if (added)
            captions.push_back(TargetText(c));
        rowFor(c).Cells.emplace_back(it->second, ValueToText(c.Val));
    }

    const bool output = std::any_of(rows.begin(), rows.end(), [](const TRow &r) { return r.Wrote; });
    TTraceTable table;
    table.Columns = {words.Step, words.Line};
    table.Columns.insert(table.Columns.end(), captions.begin(), captions.end());
    if (output)
        table.Columns.push_back(words.Output);
    table.Rows.reserve(rows.size());
    for (TRow &row : rows) {
        std::vector<std::string> cells(table.Columns.size());
        cells[0] = std::to_string(row.Step);
        cells[1] = std::to_string(row.Line);
        for (auto &[column, text] : row.Cells)
            cells[2 + column] = std::move(text);
        if (output)
            cells.back() = std::move(row.Output);
        table.Rows.push_back(std::move(cells));
    }
    return table;
}

namespace {

void AppendField(std::string &out, const std::string &field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

void AppendCsvRecord(std::string &out, const std::vector<std::string> &fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendField(out, fields[i]);
    }
    out += "\r\n";
}

std::string TraceCsv(const TTraceTable &table) {
    std::string out;
    AppendCsvRecord(out, table.Columns);
    for (const auto &row : table.Rows)
        AppendCsvRecord(out, row);
    return out;
}

std::string TraceCsvUtf8(const TTraceTable &table) {
    return Cp1250ToUtf8(TraceCsv(table));
}
