// velmora-cli export. The differential test: every example (with the input of each of its
// cases), every benchmark and a corpus of generated programs, exported to Python, Pascal and
// C, compiled with Debian's own tools (python3 -m py_compile, fpc, gcc -Wall -Werror) and run;
// each must print byte for byte what `velmora-cli run` prints, and end in failure exactly when
// the run does. Programs that use random run with the same seed on both sides. An export that
// warns (exit 4) says so at the top of its program and is not run. Then the command line's own
// outcomes: the warning status, usage errors, errors of the check, -o.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "cli_TestRun.h"
#include "program_generator.h"
#include "vlm_TestCases.h"

using namespace clitest;

namespace {

const fs::path SourceDir = VELMORA_SOURCE_DIR;

struct TTarget {
    const char *Name;
    const char *Extension;
};
constexpr TTarget Targets[] = {{"python", ".py"}, {"pascal", ".pas"}, {"c", ".c"}};

struct TProgram {
    std::string Name;
    fs::path File;
    std::vector<std::string> Inputs;
};

std::vector<fs::path> Algorithms(const fs::path &dir) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".vlm")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The inputs of every case of an example's NAME.tests; one empty input without one.
std::vector<std::string> CaseInputs(const fs::path &algorithm) {
    fs::path casesFile = algorithm;
    casesFile.replace_extension(".tests");
    TTestSuite suite;
    TTestFileError error;
    std::vector<std::string> inputs;
    if (fs::exists(casesFile) && ReadTestCases(ReadFile(casesFile), suite, error))
        for (const TTestCase &c : suite.Cases) {
            std::string input;
            for (const std::string &line : c.Input)
                input += line + "\n";
            inputs.push_back(input);
        }
    if (inputs.empty())
        inputs.push_back("");
    return inputs;
}

std::vector<TProgram> Corpus(const TScratch &scratch) {
    std::vector<TProgram> programs;
    for (const fs::path &file : Algorithms(SourceDir / "examples"))
        programs.push_back({"examples/" + file.filename().string(), file, CaseInputs(file)});
    for (const fs::path &file : Algorithms(SourceDir / "bench"))
        programs.push_back({"bench/" + file.filename().string(), file, {""}});
    // The generator of the literal path's test, seeds of their own.
    for (int seed = 9001; seed <= 9120; ++seed) {
        const recording::TGeneratedProgram p = recording::TProgramGenerator(seed).Generate();
        const std::string name = "g" + std::to_string(seed) + ".vlm";
        programs.push_back({"generated/" + std::to_string(seed), scratch.File(name, p.Source), {p.Input}});
    }
    return programs;
}

// Runs `jobs` at once on the two cores CI has.
template <class F> void InParallel(size_t count, F job) {
    std::vector<std::thread> workers;
    std::atomic<size_t> next{0};
    for (int w = 0; w < 2; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < count;)
                job(i);
        });
    for (std::thread &w : workers)
        w.join();
}

// A compiled program and how to start it.
struct TBuilt {
    size_t Program;
    std::vector<std::string> Command;
};

TEST(Export, EveryExampleBenchmarkAndGeneratedProgramPrintsWhatTheRunPrints) {
    TScratch scratch;
    const std::vector<TProgram> programs = Corpus(scratch);
    const std::vector<std::string> seed{"--seed", "5"};

    // What the runs print, once for all three targets.
    std::vector<std::vector<TCliResult>> runs(programs.size());
    // Not vector<bool>: its elements share bytes, and the threads below set them at once.
    std::vector<char> correct(programs.size());
    InParallel(programs.size(), [&](size_t i) {
        correct[i] = RunCli({"check", programs[i].File.string()}).Status == 0;
        if (correct[i])
            for (const std::string &input : programs[i].Inputs)
                runs[i].push_back(RunCli({"run", "--seed", "5", programs[i].File.string()}, input));
    });

    for (const TTarget &target : Targets) {
        SCOPED_TRACE(target.Name);
        const fs::path dir = scratch.Dir() / target.Name;
        fs::create_directories(dir);
        std::vector<fs::path> sources(programs.size());
        std::vector<int> status(programs.size());
        int faithful = 0, warned = 0;
        InParallel(programs.size(), [&](size_t i) {
            if (!correct[i])
                return;
            // A name the target's compilers accept for the program.
            sources[i] = dir / ("p" + std::to_string(i) + target.Extension);
            const TCliResult r = RunCli({"export", "--to", target.Name, "--seed", "5", "-o",
                                         sources[i].string(), programs[i].File.string()});
            status[i] = r.Status;
        });
        std::vector<size_t> toBuild;
        for (size_t i = 0; i < programs.size(); ++i) {
            if (!correct[i])
                continue;
            if (status[i] == 4) {
                ++warned;
                EXPECT_NE(ReadFile(sources[i]).find("WARNING"), std::string::npos) << programs[i].Name;
                // The algorithms a student is shown first must export faithfully, but for the
                // sorts that read their numbers and then join them into a text: a read element
                // used as a text is not yet known to hold numbers only.
                static const std::set<std::string> readAndJoined{"examples/bubble_sort_code.vlm",
                                                                 "examples/razeni_vkladanim.vlm",
                                                                 "examples/razeni_vyberem.vlm"};
                if (!readAndJoined.count(programs[i].Name))
                    EXPECT_EQ(programs[i].Name.rfind("generated/", 0), 0u) << programs[i].Name << " warns";
                continue;
            }
            ASSERT_EQ(status[i], 0) << programs[i].Name;
            ++faithful;
            toBuild.push_back(i);
        }

        // Compile: Python all at once; fpc and gcc a program at a time, two at once.
        std::vector<TBuilt> built;
        if (std::string(target.Name) == "python") {
            std::vector<std::string> command{"python3", "-m", "py_compile"};
            for (size_t i : toBuild)
                command.push_back(sources[i].string());
            const TCliResult r = RunProgram(command);
            ASSERT_EQ(r.Status, 0) << r.Err;
            for (size_t i : toBuild)
                built.push_back({i, {"python3", sources[i].string()}});
        } else {
            std::vector<TCliResult> compiled(toBuild.size());
            InParallel(toBuild.size(), [&](size_t k) {
                const fs::path &src = sources[toBuild[k]];
                fs::path exe = src;
                exe.replace_extension("");
                compiled[k] =
                    std::string(target.Name) == "c"
                        ? RunProgram(
                              {"gcc", "-Wall", "-Werror", "-O1", "-o", exe.string(), src.string(), "-lm"})
                        : RunProgram({"fpc", "-v0", "-O1", "-FE" + dir.string(), src.string()}, "", stStdout);
            });
            for (size_t k = 0; k < toBuild.size(); ++k) {
                const size_t i = toBuild[k];
                fs::path exe = sources[i];
                exe.replace_extension("");
                EXPECT_EQ(compiled[k].Status, 0)
                    << programs[i].Name << " does not compile:\n"
                    << compiled[k].Out << compiled[k].Err << ReadFile(sources[i]);
                if (compiled[k].Status == 0)
                    built.push_back({i, {exe.string()}});
            }
        }

        // Run with each input of the run; a run that never ends ends the test.
        std::vector<std::vector<TCliResult>> outcomes(built.size());
        InParallel(built.size(), [&](size_t k) {
            std::vector<std::string> command{"timeout", "60"};
            command.insert(command.end(), built[k].Command.begin(), built[k].Command.end());
            for (const std::string &input : programs[built[k].Program].Inputs)
                outcomes[k].push_back(RunProgram(command, input));
        });
        for (size_t k = 0; k < built.size(); ++k) {
            const size_t i = built[k].Program;
            for (size_t n = 0; n < outcomes[k].size(); ++n) {
                const TCliResult &mine = outcomes[k][n], &run = runs[i][n];
                // Where the program refuses, loudly, what it cannot hold (a C text cannot hold the
                // character 0; a number variable cannot hold a text read), it stops there.
                const bool refused = mine.Err.find("chr(0) cannot be held") != std::string::npos ||
                                     mine.Err.find("a number was expected") != std::string::npos;
                if (refused && mine.Status != 0 && run.Out.rfind(mine.Out, 0) == 0)
                    continue;
                EXPECT_TRUE(mine.Out == run.Out && (mine.Status == 0) == (run.Status == 0))
                    << programs[i].Name << " with input\n"
                    << programs[i].Inputs[n] << "--- run (status " << run.Status << ")\n"
                    << run.Out << run.Err << "--- " << target.Name << " (status " << mine.Status << ")\n"
                    << mine.Out << mine.Err << "--- program\n"
                    << ReadFile(sources[i]);
            }
        }
        std::cout << target.Name << ": " << faithful << " exported and compared, " << warned << " warned\n";
        // A corpus where nothing exports faithfully would compare nothing.
        EXPECT_GT(faithful, 40);
    }
}

// What a target cannot keep is told at the top, at the place, on stderr, and by the status.
TEST(Export, WhatATargetCannotKeepIsWarnedWithStatusFour) {
    TScratch scratch;
    const struct {
        const char *Source;
        const char *Why;
    } cases[] = {
        {"begin\n  x := 1;\n  x := true;\n  write(x)\nend\n", "truth values and other values"},
        {"begin\n  s := 'ab';\n  s[1] := 'x';\n  write(s)\nend\n", "a character of a text replaced"},
        {"begin\n  x := 2;\n  write(- x)\nend\n", "a minus before something that is no number"},
        {"begin\n  read(t);\n  write(t + 1, t[1])\nend\n", "a + whose sides may be numbers"},
    };
    for (const auto &c : cases) {
        const fs::path file = scratch.File("w.vlm", c.Source);
        for (const TTarget &target : Targets) {
            const TCliResult r = RunCli({"export", "--to", target.Name, file.string()});
            EXPECT_EQ(r.Status, 4) << target.Name << "\n" << c.Source;
            EXPECT_NE(r.Err.find(c.Why), std::string::npos) << r.Err;
            const size_t top =
                r.Out.find("WARNING: this program does not do exactly what the algorithm does");
            EXPECT_LT(top, 200u) << r.Out;
            // Once in the list at the top, once more where it stands.
            EXPECT_NE(r.Out.find(c.Why, r.Out.find(c.Why, top) + 1), std::string::npos) << r.Out;
        }
    }
}

TEST(Export, TheCommandLine) {
    TScratch scratch;
    const fs::path good = scratch.File("good.vlm", "začátek\n  napiš('Ahoj ', 1 / 4)\nkonec\n");
    const fs::path bad = scratch.File("bad.vlm", "začátek\n  x := ;\nkonec\n");
    // Usage errors.
    EXPECT_EQ(RunCli({"export", good.string()}).Status, 2);
    EXPECT_EQ(RunCli({"export", "--to", "cobol", good.string()}).Status, 2);
    EXPECT_EQ(RunCli({"export", "--to", "c", (scratch.Dir() / "missing.vlm").string()}).Status, 2);
    // The check's error, as run reports it, and nothing written.
    const TCliResult checked = RunCli({"export", "--to", "python", bad.string()});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_NE(checked.Err.find("bad.vlm:2:"), std::string::npos) << checked.Err;
    EXPECT_EQ(checked.Out, "");
    // stdout without -o; the file with it.
    const TCliResult shown = RunCli({"export", "--to", "python", good.string()});
    EXPECT_EQ(shown.Status, 0);
    EXPECT_NE(shown.Out.find("print('Ahoj ', text(1 / 4), sep='')"), std::string::npos) << shown.Out;
    const fs::path out = scratch.Dir() / "out.pas";
    const TCliResult written = RunCli({"export", "--to", "pascal", "-o", out.string(), good.string()});
    EXPECT_EQ(written.Status, 0);
    EXPECT_EQ(written.Out, "");
    EXPECT_NE(ReadFile(out).find("WriteLn('Ahoj ' + NumberText(1 / 4));"), std::string::npos)
        << ReadFile(out);
}

} // namespace

namespace {

std::string Unescaped(std::string s) {
    const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&amp;", "&"}};
    for (const auto &[entity, character] : entities)
        for (size_t at; (at = s.find(entity)) != std::string::npos;)
            s.replace(at, std::string(entity).size(), character);
    return s;
}

// The help pages show an algorithm beside its three exports: they must be what export writes.
TEST(Export, TheHelpShowsWhatExportWrites) {
    TScratch scratch;
    for (const char *language : {"en", "cs"}) {
        const std::string page = ReadFile(SourceDir / "help" / language / "main-window.html");
        const size_t section = page.find("id=\"export\"");
        ASSERT_NE(section, std::string::npos) << language;
        const size_t from = page.find("<pre class=\"algorithm\">", section) + 23;
        const fs::path file =
            scratch.File("example.vlm", Unescaped(page.substr(from, page.find("</pre>", from) - from)));
        size_t at = section;
        for (const TTarget &target : Targets) {
            at = page.find("<pre class=\"program\">", at);
            ASSERT_NE(at, std::string::npos) << language << " " << target.Name;
            at += 21;
            const std::string shown = Unescaped(page.substr(at, page.find("</pre>", at) - at));
            const TCliResult r = RunCli({"export", "--to", target.Name, file.string()});
            ASSERT_EQ(r.Status, 0) << r.Err;
            std::istringstream lines(shown);
            for (std::string line; std::getline(lines, line);)
                EXPECT_NE(r.Out.find(line), std::string::npos)
                    << language << " " << target.Name << ": the help shows\n"
                    << line << "\nwhich export does not write:\n"
                    << r.Out;
        }
    }
}

} // namespace
