// The run history: what a run records step by step, the state replayed from it against what
// a step-by-step run shows at its pauses, the bound, the trace table's layouts and their CSV,
// and the host reading while the worker records.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "algorithm_harness.h"
#include "vlm_Errors.h"
#include "vlm_RunHistory.h"
#include "vlm_Watches.h"

namespace {

// Reads, writes, a scalar, a two-coordinate array and a loop; line numbers matter below.
const char *Small = "začátek\n"                                 // 1
                    "  čti(n);\n"                               // 2
                    "  pro i od 1 do n opakuj\n"                // 3
                    "  začátek\n"                               // 4
                    "    čti(m[i, 1]);\n"                       // 5
                    "    m[i, 2] := m[i, 1] * i;\n"             // 6
                    "  konec;\n"                                // 7
                    "  s := 'a, \"b\"';\n"                      // 8
                    "  napiš('součet: ', m[1, 2] + m[2, 2]);\n" // 9
                    "  napiš(s);\n"                             // 10
                    "konec";
const std::vector<std::string> SmallInputs = {"2", "5", "7"};

// What the window shows: the values its events gave, by upper-case name.
struct TShown {
    std::map<std::string, Value> Variables;
    std::map<std::string, std::map<TArrayOfInteger, Value>> Arrays;
    size_t Written = 0;
};

// A component whose handlers keep what the window would show, answering reads from a list.
struct THost {
    TRecorder R;
    TShown Shown;
    TRunHistory History;
    std::unique_ptr<TAlgorithm> A = std::make_unique<TAlgorithm>();

    THost(const std::string &source, const std::vector<std::string> &inputs, bool valueHandlers = true,
          size_t changeBound = TRunHistory::DefaultChangeBound,
          size_t byteBound = TRunHistory::DefaultByteBound)
        : History(changeBound, byteBound) {
        R.TraceBefore = false;
        R.Inputs = inputs;
        R.Attach(*A);
        A->History = &History;
        A->Algoritmus = SourceLines(source);
        if (!valueHandlers) {
            A->OnVarValueChange = nullptr;
            A->OnVarArrayChange = nullptr;
            A->OnWrite = [this](TAlgorithm &, const std::string &s) {
                std::lock_guard lock(R.Mutex);
                R.Output.push_back(Cp1250ToUtf8(s));
            };
            return;
        }
        A->OnVarValueChange = [this](TAlgorithm &, const std::string &name, const Value &v) {
            std::lock_guard lock(R.Mutex);
            Shown.Variables[UpperCase1250(name)] = v;
        };
        A->OnVarArrayChange = [this](TAlgorithm &, const std::string &name, const TArrayOfInteger &coords,
                                     const Value &v) {
            std::lock_guard lock(R.Mutex);
            Shown.Arrays[UpperCase1250(name)][coords] = v;
        };
        A->OnWrite = [this](TAlgorithm &, const std::string &s) {
            std::lock_guard lock(R.Mutex);
            R.Output.push_back(Cp1250ToUtf8(s));
            ++Shown.Written;
        };
    }
    ~THost() { A.reset(); }

    std::vector<THistoryChange> All() const { return History.Changes(0, History.Count()); }

    // Runs the algorithm in debug mode and calls `atPause` with the number of each of its pauses (it may
    // assert), continuing after each until the pass ends.
    template <class F> void StepThroughPauses(F atPause) {
        A->SetMode(mdDebug);
        A->Execute();
        for (int pause = 1;; ++pause) {
            ASSERT_TRUE(R.WaitFor([&] { return R.Pauses >= pause || R.Idles > 0; }));
            {
                std::lock_guard lock(R.Mutex);
                if (R.Idles > 0)
                    return;
            }
            atPause(pause);
            A->SetMode(mdDebug);
            A->Continue();
        }
    }
};

std::string Coords(const TArrayOfInteger &coords) {
    std::string text;
    for (size_t i = 0; i < coords.size(); ++i)
        text += (i ? "," : "") + std::to_string(coords[i]);
    return text;
}

std::string Describe(const THistoryState &s) {
    std::string out = "step " + std::to_string(s.Step) + " line " + std::to_string(s.Line) + " written " +
                      std::to_string(s.WrittenLines) + ";";
    for (const auto &[name, v] : s.Variables)
        out += " " + Escaped(name) + "=" + KindName(v) + ":" + Escaped(ValueToText(v));
    for (const auto &[name, cells] : s.Arrays)
        for (const auto &[coords, v] : cells)
            out += " " + Escaped(name) + "[" + Coords(coords) + "]=" + KindName(v) + ":" +
                   Escaped(ValueToText(v));
    return out;
}

std::vector<std::string> Utf8Rows(const TTraceTable &t) {
    std::vector<std::string> rows;
    std::string columns;
    for (const std::string &c : t.Columns)
        columns += (columns.empty() ? "" : "|") + Cp1250ToUtf8(c);
    rows.push_back(columns);
    for (const auto &row : t.Rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
            line += (i ? "|" : "") + Cp1250ToUtf8(row[i]);
        rows.push_back(line);
    }
    return rows;
}

// RFC 4180 read back: fields, quoted or not, records ending with CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string &text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    size_t i = 0;
    bool quotedField = false;
    while (i < text.size()) {
        const char c = text[i];
        if (field.empty() && !quotedField && c == '"') {
            quotedField = true;
            ++i;
            for (;;) {
                EXPECT_LT(i, text.size()) << "an unclosed quote";
                if (i >= text.size())
                    return records;
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    i += 2;
                } else if (text[i] == '"') {
                    ++i;
                    break;
                } else {
                    field += text[i++];
                }
            }
            continue;
        }
        if (c == ',') {
            record.push_back(field);
            field.clear();
            quotedField = false;
            ++i;
        } else if (c == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a bare CR outside quotes";
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            quotedField = false;
            i += 2;
        } else {
            EXPECT_FALSE(quotedField) << "text after a closing quote";
            EXPECT_NE(c, '\n') << "a bare LF outside quotes";
            field += c;
            ++i;
        }
    }
    EXPECT_TRUE(record.empty() && field.empty()) << "the last record has no CR LF";
    return records;
}

} // namespace

// --- What a run records ---------------------------------------------------------------------

// Every change with its step and line (a loop counter's move with the loop's line), in both layouts,
// whichever engine runs and whether or not the host listens to value changes; a check in between leaves the
// run's history alone.
TEST(RunHistoryRecording, TheSmallAlgorithmInBothLayouts) {
    const std::vector<std::string> changeRows = {
        "Step|Line|Change|Value",
        "1|2|read n|2",
        "1|2|n|2",
        "2|3|i|1",
        "3|5|read m[1, 1]|5",
        "3|5|m[1, 1]|5",
        "4|6|m[1, 2]|5",
        "4|3|i|2", // the counter moves after the body's last command, for the loop's line
        "6|5|read m[2, 1]|7",
        "6|5|m[2, 1]|7",
        "7|6|m[2, 2]|14",
        "7|3|i|3",
        "9|8|s|a, \"b\"",
        "10|9|write|součet: 19",
        "11|10|write|a, \"b\"",
    };
    const std::vector<std::string> deskRows = {
        "Step|Line|n|i|m[1, 1]|m[1, 2]|m[2, 1]|m[2, 2]|s|Output",
        "1|2|2|||||||",
        "2|3||1||||||",
        "3|5|||5|||||",
        "4|6||||5||||",
        "4|3||2||||||",
        "6|5|||||7|||",
        "7|6||||||14||",
        "7|3||3||||||",
        "9|8|||||||a, \"b\"|",
        "10|9||||||||součet: 19",
        "11|10||||||||a, \"b\"",
    };
    struct TCase {
        const char *Name;
        TEngine Engine;
        bool ValueHandlers;
    };
    const TCase cases[] = {
        {"prepared, with handlers", enPrepared, true},
        {"prepared, no value handlers", enPrepared, false},
        {"literal, with handlers", enLiteral, true},
        {"literal, no value handlers", enLiteral, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        THost h(Small, SmallInputs, c.ValueHandlers);
        h.A->Engine = c.Engine;
        ASSERT_TRUE(RunToEnd(*h.A));
        EXPECT_EQ(h.R.Output, (std::vector<std::string>{"součet: 19", "a, \"b\""}));
        EXPECT_EQ(h.History.Steps(), 11u);
        EXPECT_EQ(h.History.LastRecordedStep(), 11u);
        EXPECT_FALSE(h.History.Truncated());
        EXPECT_EQ(Utf8Rows(ChangeRows(h.All())), changeRows);
        EXPECT_EQ(Utf8Rows(DeskCheckRows(h.All())), deskRows);
        // A read keeps what was typed; the change it made holds the number.
        const std::vector<THistoryChange> all = h.All();
        EXPECT_TRUE(all[0].Kind == hkRead && all[0].Val.IsText());
        EXPECT_TRUE(all[1].Kind == hkVariable && all[1].Val.IsInteger());

        // The live check of the editor is a check pass: it records nothing and clears nothing.
        h.A->SetMode(mdControl);
        h.A->Execute();
        EXPECT_EQ(Utf8Rows(ChangeRows(h.All())), changeRows);
    }
}

TEST(RunHistoryRecording, TheDeskCheckFilterKeepsTheNamedColumnsAndTheirSteps) {
    THost h(Small, SmallInputs);
    ASSERT_TRUE(RunToEnd(*h.A));
    EXPECT_EQ(Utf8Rows(DeskCheckRows(h.All(), {"i", "S"})), (std::vector<std::string>{
                                                                "Step|Line|i|s",
                                                                "2|3|1|",
                                                                "4|3|2|",
                                                                "7|3|3|",
                                                                "9|8||a, \"b\"",
                                                            }));
    EXPECT_EQ(Utf8Rows(DeskCheckRows(h.All(), {"M"}))[0], "Step|Line|m[1, 1]|m[1, 2]|m[2, 1]|m[2, 2]");
    // Captions in the host's words.
    TTraceWords words;
    words.Step = W("Krok");
    words.Read = W("čti");
    words.Write = W("napiš");
    words.Output = W("Výstup");
    const std::vector<std::string> rows = Utf8Rows(ChangeRows(h.All(), words));
    EXPECT_EQ(rows[0], "Krok|Line|Change|Value");
    EXPECT_EQ(rows[1], "1|2|čti n|2");
    EXPECT_EQ(rows.back(), "11|10|napiš|a, \"b\"");
    EXPECT_EQ(Utf8Rows(DeskCheckRows(h.All(), {}, words))[0],
              "Krok|Line|n|i|m[1, 1]|m[1, 2]|m[2, 1]|m[2, 2]|s|Výstup");
}

// A step that changes one cell twice shows what it left; names spelled differently are one
// variable; an element of a scalar's name (a character) changes the scalar.
TEST(RunHistoryRecording, OneColumnPerVariableWhateverItsSpelling) {
    THost h("začátek\n  pro k od 1 do 2 opakuj\n    Suma := k;\n  SUMA := suma + 'x';\n  suma[1] := 'y';\n"
            "  a[3] := 1; a[3] := a[3] + 1;\nkonec",
            {});
    ASSERT_TRUE(RunToEnd(*h.A));
    EXPECT_EQ(Utf8Rows(DeskCheckRows(h.All())), (std::vector<std::string>{
                                                    "Step|Line|k|Suma|a[3]",
                                                    "1|2|1||",
                                                    "2|3||1|",
                                                    "2|2|2||", // the counter, on the loop's line
                                                    "4|3||2|",
                                                    "4|2|3||",
                                                    "6|4||2x|",
                                                    "7|5||yx|",
                                                    "8|6|||1",
                                                    "9|6|||2",
                                                }));
}

// --- Replay against a step-by-step run ------------------------------------------------------

// Paused before its n-th command, a run shows exactly the state replayed after step n - 1,
// the line of step n, and as many written lines; the replay never runs anything again, so
// it also gives the same states once the run has ended, from any order of asking.
TEST(RunHistoryReplay, EqualsWhatEveryF8PauseShows) {
    THost h(Small, SmallInputs);
    std::vector<std::string> shownAtPause;  // what the handlers had shown
    std::vector<std::string> replayAtPause; // the replay asked during the pause
    std::vector<int> pauseLines;
    h.A->OnDebug = [&](TAlgorithm &, int line, int) {
        std::lock_guard lock(h.R.Mutex);
        pauseLines.push_back(line);
    };
    h.StepThroughPauses([&](int pause) {
        const uint64_t n = h.History.Steps();
        ASSERT_EQ(n, static_cast<uint64_t>(pause));
        THistoryState shown;
        {
            std::lock_guard lock(h.R.Mutex);
            shown.Step = n - 1;
            shown.Variables = h.Shown.Variables;
            shown.Arrays = h.Shown.Arrays;
            shown.WrittenLines = h.Shown.Written;
            shown.Line = h.History.LineOf(n - 1);
            EXPECT_EQ(h.History.LineOf(n), pauseLines.back());
        }
        shownAtPause.push_back(Describe(shown));
        replayAtPause.push_back(Describe(h.History.StateAfter(n - 1)));
    });
    ASSERT_EQ(shownAtPause.size(), 11u);
    EXPECT_EQ(replayAtPause, shownAtPause);
    // The timeline after the end: backwards, forwards, and beyond the last step.
    for (size_t n : {11, 3, 7, 0, 9, 1}) {
        SCOPED_TRACE(n);
        const std::string state = Describe(h.History.StateAfter(n));
        if (n < shownAtPause.size()) {
            EXPECT_EQ(state, shownAtPause[n]);
        }
    }
    EXPECT_EQ(shownAtPause[3], "step 3 line 5 written 0; I=int:1 N=int:2 M[1,1]=int:5");
    {
        std::lock_guard lock(h.R.Mutex);
        THistoryState last;
        last.Step = 11;
        last.Line = 10;
        last.Variables = h.Shown.Variables;
        last.Arrays = h.Shown.Arrays;
        last.WrittenLines = h.Shown.Written;
        EXPECT_EQ(Describe(h.History.StateAfter(100)), Describe(last));
    }
}

// A step keeps its command's column as well as its line, as the pause before it reports them,
// so a line of several commands tells them apart; the state after a step carries both.
TEST(RunHistoryReplay, AStepKeepsTheColumnItsPauseReports) {
    THost h("začátek\n  x := 1; y := x + 1;   z := y;\n  napiš(z);\nkonec", {});
    std::vector<std::pair<int, int>> paused; // line, column of each pause
    h.A->OnDebug = [&](TAlgorithm &, int line, int column) {
        std::lock_guard lock(h.R.Mutex);
        paused.emplace_back(line, column);
    };
    h.StepThroughPauses([](int) {});
    ASSERT_EQ(paused.size(), 4u);
    EXPECT_EQ(paused[0].first, 2);
    EXPECT_EQ(paused[1].first, 2);
    EXPECT_EQ(paused[2].first, 2);
    EXPECT_LT(paused[0].second, paused[1].second);
    EXPECT_LT(paused[1].second, paused[2].second);
    for (size_t k = 0; k < paused.size(); ++k) {
        SCOPED_TRACE(k);
        const THistoryState state = h.History.StateAfter(k + 1);
        EXPECT_EQ(std::make_pair(state.Line, state.Column), paused[k]);
        EXPECT_EQ(h.History.ColumnOf(k + 1), paused[k].second);
    }
    EXPECT_EQ(h.History.StateAfter(0).Column, 0);
}

// A column beyond what a step keeps reads as not known (0): the line's command is then not told
// apart, nothing else is lost.
TEST(RunHistoryReplay, AColumnBeyondSixteenBitsIsNotKnown) {
    TRunHistory history;
    history.Step(3, 70000);
    history.Step(4, 65535);
    history.Finish();
    EXPECT_EQ(history.LineOf(1), 3);
    EXPECT_EQ(history.ColumnOf(1), 0);
    EXPECT_EQ(history.ColumnOf(2), 65535);
}

// A watch at a past step reads what it read live at the pause before the step's next command,
// however it is asked: during a pause (the run goes on untouched) or after the end, backwards
// and forwards. Over a variable, an element, a name not assigned yet at that step (the live
// error, in the language loaded, which asking leaves loaded) and a text that does not parse.
TEST(RunHistoryReplay, WatchesAtAPastStepReadAsAtThatPause) {
    THost h(Small, SmallInputs);
    TWatchList list;
    const std::vector<TWatchEntry> watches = {
        {"m[1, 2] + n", wsNever}, {"s", wsNever}, {"i * 10", wsNever}, {"n +", wsNever}};
    list.Replace(watches);
    h.A->Watches = &list;
    const std::string loaded = "nothing called \"%s\" yet"; // as a language file gives it
    ErrorMessages[3] = loaded;
    struct TBuiltInAfter {
        ~TBuiltInAfter() { ResetErrorMessages(); }
    } builtInAfter;
    const auto texts = [](const std::vector<TWatchResult> &results) {
        std::vector<std::string> out;
        for (const TWatchResult &r : results)
            out.push_back((r.Failed ? "! " : "") + Escaped(r.Text));
        return out;
    };
    std::vector<std::vector<std::string>> live, past;
    h.StepThroughPauses([&](int) {
        const uint64_t n = h.History.Steps();
        live.push_back(texts(list.Results()));
        past.push_back(texts(h.A->WatchesAfter(h.History.StateAfter(n - 1), watches)));
    });
    ASSERT_EQ(live.size(), 11u);
    EXPECT_EQ(past, live);
    live.push_back(texts(list.Results())); // the end of the pass, after its last step
    for (size_t n : {11, 0, 4, 3, 9, 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(texts(h.A->WatchesAfter(h.History.StateAfter(n), watches)), live[n]);
    }
    const std::string noS = "! " + Escaped(FormatErrorMessage(3, {"s"}));
    EXPECT_EQ(live[0][1], noS);               // as live: s is not there yet
    EXPECT_EQ(live[3][0].rfind("! ", 0), 0u); // m[1, 2] is set by step 4
    EXPECT_EQ(live[4][2], "20");              // i moved on with step 4
    EXPECT_EQ((std::vector<std::string>(live[4].begin(), live[4].begin() + 2)),
              (std::vector<std::string>{"7", noS}));
    EXPECT_EQ(live[11][1], "a, \"b\"");
    for (const auto &at : live)
        EXPECT_EQ(at[3].rfind("! ", 0), 0u); // it never parses
    EXPECT_EQ(noS, "! nothing called \"s\" yet");
    EXPECT_EQ(ErrorMessages[3], loaded);
}

// --- The bound ------------------------------------------------------------------------------

// Recording stops for good at either bound, keeps what came before it whole, and the run goes
// on to the same end as without a history.
TEST(RunHistoryBound, StopsRecordingAndTheRunGoesOn) {
    const char *growing = "začátek\n  t := '';\n  pro i od 1 do 200 opakuj\n    t := t + 'abcdefghij';\n"
                          "  napiš(length(t));\nkonec";
    struct TCase {
        const char *Name;
        size_t ChangeBound, ByteBound;
        size_t Count;          // changes kept
        uint64_t LastComplete; // the last step all of whose changes were kept
    };
    const TCase cases[] = {
        // Steps: 1 t := '', 2 the loop (i := 1), then per pass: the body (t, then i) and the
        // loop again, so the body of pass p is step 2p + 1.
        {"five changes", 5, TRunHistory::DefaultByteBound, 5, 4},
        {"bytes for about two kilobytes of text", 1000, 3000, 0, 0},
        {"no bound reached", 1000, TRunHistory::DefaultByteBound, 403, 403},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        THost h(growing, {}, false, c.ChangeBound, c.ByteBound);
        ASSERT_TRUE(RunToEnd(*h.A));
        EXPECT_EQ(h.R.Output, std::vector<std::string>{"2000"});
        EXPECT_EQ(h.History.Steps(), 403u);
        EXPECT_LE(h.History.Bytes(), c.ByteBound);
        if (c.Count) {
            EXPECT_EQ(h.History.Count(), c.Count);
            EXPECT_EQ(h.History.LastRecordedStep(), c.LastComplete);
        }
        EXPECT_EQ(h.History.Truncated(), c.Count != 403);
        const std::vector<THistoryChange> all = h.All();
        ASSERT_EQ(all.size(), h.History.Count());
        // Whole steps only count as recorded: the replay stops before the step cut short.
        const THistoryState s = h.History.StateAfter(1000);
        EXPECT_EQ(s.Step, h.History.LastRecordedStep());
        for (const THistoryChange &change : all)
            EXPECT_LE(change.Step, h.History.LastRecordedStep() + 1);
    }
}

// Text grows by 10 characters a pass: the byte bound, not the count, ends the recording, and
// the texts kept are whole.
TEST(RunHistoryBound, TheByteBoundStopsALongText) {
    THost h("začátek\n  t := '';\n  pro i od 1 do 3000 opakuj\n    t := t + 'abcdefghij';\nkonec", {}, false,
            1000000, 64 * 1024);
    ASSERT_TRUE(RunToEnd(*h.A));
    EXPECT_TRUE(h.History.Truncated());
    EXPECT_LE(h.History.Bytes(), 64u * 1024);
    EXPECT_GT(h.History.Bytes(), 60u * 1024);
    const std::vector<THistoryChange> all = h.All();
    ASSERT_GT(all.size(), 50u);
    size_t longest = 0;
    for (const THistoryChange &c : all)
        if (c.Name == "t") {
            EXPECT_EQ(c.Val.AsText().size() % 10, 0u);
            longest = std::max(longest, c.Val.AsText().size());
        }
    EXPECT_EQ(h.History.StateAfter(1000000).Variables.at("T").AsText().size(), longest);
    EXPECT_EQ(h.History.Steps(), 6002u);
}

// A text built by appending keeps only what each change adds, yet every value reads back
// whole: in the rows, in the replay, and across the points where it is stored whole again.
// Texts that do not go on from the one before are kept whole.
TEST(RunHistoryBound, AGrowingTextCostsItsGrowthAndReadsBackWhole) {
    THost h("začátek\n  t := '';\n  pro i od 1 do 500 opakuj\n  začátek\n    t := t + chr(97 + i mod 26);\n"
            "    u := 'x' + t;\n  konec;\nkonec",
            {}, false);
    ASSERT_TRUE(RunToEnd(*h.A));
    ASSERT_FALSE(h.History.Truncated());
    std::string t, u;
    size_t copies = 0;
    for (const THistoryChange &c : h.All()) {
        if (c.Name == "t") {
            t += c.Val.AsText().empty() ? "" : std::string(1, c.Val.AsText().back());
            ASSERT_EQ(c.Val.AsText(), t) << "step " << c.Step;
            copies += t.size();
        } else if (c.Name == "u") {
            u = c.Val.AsText();
            ASSERT_EQ(u, "x" + t) << "step " << c.Step;
            copies += u.size();
        }
    }
    EXPECT_EQ(t.size(), 500u);
    EXPECT_LT(h.History.Bytes(), copies / 2);
    for (uint64_t step : {100u, 333u, 1000u}) {
        const THistoryState s = h.History.StateAfter(step);
        const std::string &shown = s.Variables.at("T").AsText();
        EXPECT_EQ(shown, t.substr(0, shown.size()));
        // Between the two commands of a pass, u still holds the t of the pass before.
        const std::string &x = s.Variables.at("U").AsText();
        EXPECT_TRUE(x == "x" + shown || x == "x" + shown.substr(0, shown.size() - 1)) << x;
    }
}

// A growing text that now and then takes a short text and then goes on from its long one: the
// long one goes on from the last long text stored, past the short one, and every value reads
// back whole, in the rows and in the replay.
TEST(RunHistoryBound, AGrowingTextGoesOnPastAShortOneBetween) {
    THost h(
        "začátek\n  t := '';\n  pro i od 1 do 400 opakuj\n  začátek\n    t := t + chr(97 + i mod 26);\n"
        "    jestliže i mod 50 = 0 pak\n    začátek\n      s := t;\n      t := 'ab';\n      t := s + 'Z';\n"
        "    konec;\n  konec;\nkonec",
        {}, false);
    ASSERT_TRUE(RunToEnd(*h.A));
    ASSERT_FALSE(h.History.Truncated());
    std::string t;
    std::vector<std::string> expected;
    for (int i = 1; i <= 400; ++i) {
        t += char(97 + i % 26);
        expected.push_back(t);
        if (i % 50 == 0) {
            expected.push_back("ab");
            t += 'Z';
            expected.push_back(t);
        }
    }
    std::vector<std::string> got;
    std::vector<uint64_t> steps;
    for (const THistoryChange &c : h.All())
        if (c.Name == "t" && !c.Val.AsText().empty()) {
            got.push_back(c.Val.AsText());
            steps.push_back(c.Step);
        }
    ASSERT_EQ(got, expected);
    for (size_t k : {size_t(49), size_t(50), size_t(51), size_t(52), got.size() - 1})
        EXPECT_EQ(h.History.StateAfter(steps[k]).Variables.at("T").AsText(), got[k]) << "change " << k;
}

// --- CSV ------------------------------------------------------------------------------------

TEST(RunHistoryCsv, ParsesBackToTheSameCells) {
    TTraceTable t;
    t.Columns = {"Step", "Line", "a, b", W("žluť")};
    t.Rows = {
        {"1", "2", "say \"hi\"", ""},
        {"2", "3", "two\r\nlines", "lf\nonly"},
        {"3", "4", "\"", ",,"},
        {"4", "5", " padded ", W("čeština")},
    };
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1250");
        const std::string csv = utf8 ? TraceCsvUtf8(t) : TraceCsv(t);
        const std::string start = "Step,Line,\"a, b\",žluť\r\n1,2,\"say \"\"hi\"\"\",\r\n";
        const std::string expectedStart = utf8 ? start : W(start);
        EXPECT_EQ(csv.substr(0, expectedStart.size()), expectedStart);
        std::vector<std::vector<std::string>> expected = {t.Columns};
        expected.insert(expected.end(), t.Rows.begin(), t.Rows.end());
        if (utf8)
            for (auto &row : expected)
                for (auto &cell : row)
                    cell = Cp1250ToUtf8(cell);
        EXPECT_EQ(ParseCsv(csv), expected);
    }
    // The small algorithm's desk-check table, with a comma and quotes in a text.
    THost h(Small, SmallInputs);
    ASSERT_TRUE(RunToEnd(*h.A));
    const TTraceTable desk = DeskCheckRows(h.All());
    const auto parsed = ParseCsv(TraceCsvUtf8(desk));
    ASSERT_EQ(parsed.size(), desk.Rows.size() + 1);
    EXPECT_EQ(parsed[9][8], "a, \"b\"");
    EXPECT_EQ(parsed[10][9], "součet: 19");
}

// --- The host reading during the run --------------------------------------------------------

// The host reads at its own pace while the worker records (run under ThreadSanitizer): what
// it reads only ever grows, every change it gets is whole, and the replay at the end matches
// the run's last values. A second run clears the history at its start.
TEST(RunHistoryThread, TheHostReadsWhileTheWorkerRecords) {
    THost h("začátek\n  pro i od 1 do 20000 opakuj\n  začátek\n    a[i mod 7, i mod 3] := i;\n"
            "    t := 'x' + i;\n  konec;\nkonec",
            {}, false);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::atomic<bool> done{false};
        std::thread reader([&] {
            size_t seen = 0;
            while (!done.load()) {
                // Until the worker clears it, the history is the last run's.
                const size_t count = h.History.Count();
                if (count < seen)
                    seen = 0;
                for (const THistoryChange &c : h.History.Changes(seen, count - seen)) {
                    if (c.Name == "a") {
                        EXPECT_EQ(c.Coords.size(), 2u);
                        EXPECT_EQ(c.Coords[0], std::stoi(ValueToText(c.Val)) % 7);
                    } else if (c.Name == "t") {
                        EXPECT_EQ(c.Val.AsText()[0], 'x');
                    }
                    EXPECT_GT(c.Line, 0);
                }
                seen = count;
                const THistoryState s = h.History.StateAfter(h.History.LastRecordedStep());
                if (auto t = s.Variables.find("T"); t != s.Variables.end()) {
                    EXPECT_EQ(t->second.AsText(), "x" + std::to_string(s.Variables.at("I").AsInteger() - 1));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        ASSERT_TRUE(RunToEnd(*h.A));
        done = true;
        reader.join();
        EXPECT_EQ(h.History.Count(), 60001u); // i, a and t per pass, and i past the end
        const THistoryState s = h.History.StateAfter(h.History.Steps());
        EXPECT_EQ(ValueToText(s.Variables.at("T")), "x20000");
        EXPECT_EQ(ValueToText(s.Arrays.at("A").at({20000 % 7, 20000 % 3})), "20000");
        EXPECT_EQ(s.Arrays.at("A").size(), 21u);
    }
}
