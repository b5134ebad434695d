// What velmora-cli cannot show, recorded at the component level: scripted hosts drive the
// algorithm component over the golden algorithms, the reduced benchmarks and generated
// programs, and every event, CommandLines and the failure reason are kept in
// tests/recording/hosts.rec. The hosts: a check with its CommandLines, F8 steps from the
// first command, stop marks with a continue from each pause, Mode changed from handlers, and
// Stop after the Nth event of any kind. A second set runs the pseudocode algorithms in the
// words of a language file that also changes the word characters. VELMORA_REBASELINE=1
// retakes the recording.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <unistd.h>

#include "../cli/program_generator.h"
#include "algorithm_harness.h"
#include "record_file.h"
#include "vlm_Utils.h"

using namespace recording;

namespace {

const fs::path SourceDir = VELMORA_SOURCE_DIR;
const fs::path RecordingDir = SourceDir / "tests" / "recording";

struct TProgram {
    std::string Name;
    std::string Utf8;
    bool Code = false;
    std::vector<std::string> Inputs;
};

// A host: what it does with the component before the pass and at every pause.
struct THost {
    std::string Name;
    TMode Start = mdRun;
    // Installs the host's own reactions to events (after the recorder's).
    std::function<void(TAlgorithm &)> Prepare;
    // At a pause: "step" (Continue), "continue" (mdRun and Execute) or "stop".
    std::string AtPause = "step";
};

// Calls `after` once an event handler of the component has done its work.
void AfterEveryEvent(TAlgorithm &a, const std::function<void(TAlgorithm &)> &after) {
    auto wrap = [&](auto &handler) {
        handler = [inner = handler, after](TAlgorithm &s, auto &&...args) {
            inner(s, args...);
            after(s);
        };
    };
    wrap(a.OnStatusChange);
    wrap(a.OnBeforeDoCommand);
    wrap(a.OnDebug);
    wrap(a.OnWrite);
    wrap(a.OnVarValueChange);
    wrap(a.OnVarArrayChange);
    wrap(a.OnReadValue);
    wrap(a.OnCompileError);
}

std::vector<THost> Hosts() {
    std::vector<THost> hosts;
    hosts.push_back({"check", mdControl, nullptr, "step"});
    hosts.push_back({"steps", mdDebug, nullptr, "step"});
    hosts.push_back({"stop at the first pause", mdDebug, nullptr, "stop"});
    // Stop marks on lines 3, 5 and 8: the host's before-command handler switches to debug
    // there, and at the pause the user continues the run.
    hosts.push_back({"marks", mdRun,
                     [](TAlgorithm &a) {
                         auto inner = a.OnBeforeDoCommand;
                         a.OnBeforeDoCommand = [inner](TAlgorithm &s, int line, int column) {
                             inner(s, line, column);
                             if (line == 3 || line == 5 || line == 8)
                                 s.SetMode(mdDebug);
                         };
                     },
                     "continue"});
    // Every write switches to debug mode and every third variable change back to run mode.
    hosts.push_back({"mode from handlers", mdRun,
                     [](TAlgorithm &a) {
                         auto write = a.OnWrite;
                         a.OnWrite = [write](TAlgorithm &s, const std::string &text) {
                             write(s, text);
                             s.SetMode(mdDebug);
                         };
                         auto var = a.OnVarValueChange;
                         auto count = std::make_shared<int>(0);
                         a.OnVarValueChange = [var, count](TAlgorithm &s, const std::string &name,
                                                           const Value &v) {
                             var(s, name, v);
                             if (++*count % 3 == 0)
                                 s.SetMode(mdRun);
                         };
                     },
                     "step"});
    for (int n : {1, 2, 3, 5, 8, 13, 21}) {
        hosts.push_back({"stop after event " + std::to_string(n), mdRun,
                         [n](TAlgorithm &a) {
                             auto count = std::make_shared<int>(0);
                             AfterEveryEvent(a, [n, count](TAlgorithm &s) {
                                 if (++*count == n)
                                     s.Stop();
                             });
                         },
                         "step"});
    }
    return hosts;
}

// Runs one program under one host and gives everything the host saw.
std::string RunUnderHost(const TProgram &p, const THost &host, const std::string &languageFile = "") {
    TAlgorithm a;
    TRecorder r;
    r.Attach(a);
    r.Inputs = p.Inputs;
    a.SeedRandom(7);
    a.KeyWords().PseudoMode = !p.Code;
    if (!languageFile.empty())
        a.KeyWords().LoadFromLanguageFile(languageFile);
    a.Algoritmus = SourceLines(p.Utf8);
    if (host.Prepare)
        host.Prepare(a);

    int idles = 0;
    a.SetMode(host.Start);
    try {
        a.Execute(); // a check runs here, on this thread
    } catch (const std::exception &e) {
        r.Add(std::string("thrown ") + e.what());
    }
    int handled = 0;
    while (host.Start != mdControl) {
        int pauses;
        bool ended;
        if (!r.WaitFor([&] { return r.Pauses > handled || r.Idles > idles; })) {
            r.Add("the run hangs");
            a.Stop();
            break;
        }
        {
            std::lock_guard lock(r.Mutex);
            pauses = r.Pauses;
            ended = r.Idles > idles;
        }
        if (pauses > handled) {
            ++handled;
            if (host.AtPause == "continue") {
                a.SetMode(mdRun);
                a.Execute();
            } else if (host.AtPause == "stop") {
                a.Stop();
            } else {
                a.Continue();
            }
        } else if (ended) {
            break;
        }
    }
    if (host.Start == mdControl) {
        std::string lines;
        for (const int line : a.CommandLines())
            lines += " " + std::to_string(line);
        r.Add("command lines" + lines);
    }
    if (!a.LastFailure().empty())
        r.Add("failure " + Escaped(a.LastFailure()));
    std::lock_guard lock(r.Mutex);
    std::string trace;
    for (const std::string &line : r.Trace)
        trace += line + "\n";
    return trace;
}

std::vector<fs::path> AlgorithmFiles(const fs::path &dir) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".vlm")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TProgram GoldenProgram(const fs::path &file) {
    TProgram p{"algorithms/" + file.filename().string(), ReadBytes(file), false, {}};
    std::istringstream lines(p.Utf8);
    for (std::string line; std::getline(lines, line);) {
        if (line == "// vocabulary: code")
            p.Code = true;
        else if (line.rfind("// stdin: ", 0) == 0)
            p.Inputs.push_back(line.substr(10));
    }
    return p;
}

void Check(const std::string &recFile, const std::vector<TProgram> &programs, const std::vector<THost> &hosts,
           const std::string &languageFile = "", const std::string &language = "") {
    std::vector<TRecord> records;
    std::vector<std::pair<size_t, size_t>> which;
    for (size_t i = 0; i < programs.size(); ++i) {
        for (size_t h = 0; h < hosts.size(); ++h) {
            const TProgram &p = programs[i];
            std::vector<std::string> parts{p.Utf8, hosts[h].Name, p.Code ? "code" : "pseudo", language};
            parts.insert(parts.end(), p.Inputs.begin(), p.Inputs.end());
            records.push_back({p.Name + " / " + hosts[h].Name,
                               FingerprintOf(parts),
                               {{"events", RunUnderHost(p, hosts[h], languageFile)}}});
            which.emplace_back(i, h);
        }
    }
    const auto reports = CheckRecords(RecordingDir / recFile, records, [&](size_t n) {
        const TProgram &p = programs[which[n].first];
        std::string inputs;
        for (const std::string &line : p.Inputs)
            inputs += line + "\n";
        return "--- host: " + hosts[which[n].second].Name + "\n--- program\n" + p.Utf8 + "\n--- input\n" +
               inputs;
    });
    for (const std::string &report : reports)
        ADD_FAILURE() << report;
}

TEST(HostRecording, ScriptedHostsOverGoldenBenchmarkAndGeneratedPrograms) {
    std::vector<TProgram> programs;
    for (const fs::path &file : AlgorithmFiles(SourceDir / "tests" / "algorithms"))
        programs.push_back(GoldenProgram(file));
    for (const fs::path &file : AlgorithmFiles(RecordingDir / "bench"))
        programs.push_back({"bench/" + file.filename().string(), ReadBytes(file), false, {}});
    for (int n = 1; n <= 60; ++n) {
        const TGeneratedProgram g = TProgramGenerator(static_cast<uint64_t>(n)).Generate();
        std::vector<std::string> inputs;
        std::istringstream lines(g.Input);
        for (std::string line; std::getline(lines, line);)
            inputs.push_back(line);
        programs.push_back({"generated/" + std::to_string(n), g.Source, g.Code, inputs});
    }
    Check("hosts.rec", programs, Hosts());
}

// The pseudocode algorithms with every keyword replaced by a word of a language file whose
// words hold a character ("$") that only the file's WordChars makes a word character.
std::string InLanguage(const std::string &utf8, const TKeyWords &from, const TKeyWords &to) {
    std::string core;
    for (const std::string &line : SourceLines(utf8))
        core += (core.empty() ? "" : "\r\n") + line;
    std::string out;
    int pos = 1;
    for (;;) {
        const int before = pos;
        const std::string word = from.ReadWord(core, pos, true);
        if (word.empty()) {
            out += core.substr(static_cast<size_t>(before - 1));
            break;
        }
        const int start = pos - static_cast<int>(word.size());
        out += core.substr(static_cast<size_t>(before - 1), static_cast<size_t>(start - before));
        const TWordKind kind = from.WordKind(word);
        if (TKeyWords::IsKeyWordKind(kind))
            out += to.KeyWord(kind);
        else if (LowerCase1250(word) == from.KeyWord(wkEnd) + ".")
            out += to.KeyWord(wkEnd) + ".";
        else
            out += word;
    }
    return Cp1250ToUtf8(out);
}

TEST(HostRecording, ALanguageFileWithOtherKeywordsAndWordCharacters) {
    const fs::path file = fs::temp_directory_path() / ("velmora_hosts_" + std::to_string(getpid()) + ".lng");
    WriteBytes(file, "[KeyWords]\n"
                     "WordChars=0123456789._$ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                     "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž\n"
                     "if=Když$\nthen=tak$\nelse=jinak$\nfor=pro$\nod=od$\nto=až$\ndo=dělej$\nwhile=dokud$\n"
                     "begin=start$\nend=stop$\nread=načti$\nwrite=piš$\nsleep=spi$\nor=nebo$\nand=a$\n"
                     "div=děl$\nmod=zbytek$\ntrue=ano$\nfalse=ne$\nnot=opak$\n");
    TKeyWords from, to;
    ASSERT_TRUE(to.LoadFromLanguageFile(file.string()));
    ASSERT_EQ(to.skw(wkIf), W("když$"));

    std::vector<TProgram> programs;
    for (const fs::path &path : AlgorithmFiles(SourceDir / "tests" / "algorithms")) {
        TProgram p = GoldenProgram(path);
        if (p.Code)
            continue;
        p.Utf8 = InLanguage(p.Utf8, from, to);
        programs.push_back(p);
    }
    const std::vector<THost> hosts = {{"check", mdControl, nullptr, "step"}, {"run", mdRun, nullptr, "step"}};
    Check("language.rec", programs, hosts, file.string(), ReadBytes(file));
    fs::remove(file);
}

// An assignment whose value nests 1998 function calls reaches the limit of 2000 levels
// exactly (the block and the expression are the other two): the run goes through, also in
// the sanitizer build, whose frames are larger; one call more ends the run with the reason.
TEST(HostRecording, AnAlgorithmNestedToTheLimitGoesThrough) {
    for (const int calls : {1998, 1999}) {
        const std::string source = "začátek\n  x := " + RepeatText("sin(", calls) + "0" +
                                   std::string(calls, ')') + ";\n  napiš('deep ', x);\nkonec\n";
        const std::string trace =
            RunUnderHost({"nested", source, false, {}}, {"run", mdRun, nullptr, "step"});
        if (calls == 1998) {
            EXPECT_NE(trace.find("write deep 0\nstatus idle\n"), std::string::npos) << trace;
            EXPECT_EQ(trace.find("failure"), std::string::npos);
        } else {
            EXPECT_NE(trace.find("failure " + Escaped(W("Řádek 2: Algoritmus je vnořen příliš hluboko"))),
                      std::string::npos)
                << trace;
        }
    }
}

} // namespace
