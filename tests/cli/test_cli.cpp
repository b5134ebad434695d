// velmora-cli as a user meets it: files in, streams and exit statuses out. Ordered as the
// commands are: check, run (output, errors, input, trace), format and translate, ini, and the
// command line itself.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include "cli_TestRun.h"
#include "vlm_Encoding.h"

using namespace clitest;
using namespace std::string_literals;

namespace {

class Cli : public testing::Test {
protected:
    // Writes an algorithm (UTF-8) into the scratch folder; returns its path as the CLI names it.
    std::string Algorithm(const std::string &text, const std::string &name = "a.vlm") {
        return Scratch.File(name, text).string();
    }
    TScratch Scratch;
};

// ---------------------------------------------------------------------------------------------
// check

// Every command, given neither --code nor --pseudo, reads an algorithm whose first word after
// comments is "begin" as code and anything else as pseudocode.
TEST_F(Cli, EveryCommandTellsTheVocabularyByTheFirstWord) {
    const std::string code = Algorithm("{ code }\nbegin\n  write(1 + 1)\nend\n");
    const std::string pseudo = Algorithm("// pseudocode\nzačátek\n  napiš(1 + 1)\nkonec\n", "b.vlm");
    const struct {
        std::string command, file;
        const char *out; // a part of stdout
    } cases[] = {
        {"check", code, ""},
        {"check", pseudo, ""},
        {"run", code, "2\n"},
        {"run", pseudo, "2\n"},
        {"format", code, "begin"},
        {"format", pseudo, "začátek"},
        {"translate", code, "začátek\n  napiš(1 + 1)\nkonec"},
        {"translate", pseudo, "begin\n  write(1 + 1)\nend"},
    };
    for (const auto &c : cases) {
        const TCliResult r = RunCli({c.command, c.file});
        EXPECT_EQ(0, r.Status) << c.command << " " << c.file << "\n" << r.Err;
        EXPECT_NE(std::string::npos, r.Out.find(c.out)) << c.command << " " << c.file << "\n" << r.Out;
    }
}

TEST_F(Cli, CheckReportsTheFirstErrorAsOneLine) {
    struct TCase {
        const char *text;
        std::vector<std::string> options;
        int status;
        const char *err; // after "FILE:"
    } cases[] = {
        {"začátek\n  napiš(1);\nkonec\n", {}, 0, ""},
        {"začátek\n  jestliže x > 0 napiš(x);\nkonec\n",
         {},
         1,
         "2:18: error 6: Bylo očekáváno \"pak\" ale bylo nalezeno \"napiš\"\n"},
        {"", {}, 1, "1:0: error 0: Není zadán žádný algoritmus\n"},
        {"begin write(1) end\n",
         {"--pseudo"},
         1,
         "1:1: error 1: Algoritmus musí začínat klíčovým slovem \"začátek\" a končit \"konec\"\n"},
        {"begin write(1) end\n", {"--code"}, 0, ""},
        // Without --code or --pseudo the first word tells the vocabulary.
        {"// comment\nbegin write(1) end\n", {}, 0, ""},
        {"začátek napiš(1) konec\n",
         {"--code"},
         1,
         "1:1: error 1: Algoritmus musí začínat klíčovým slovem \"begin\" a končit \"end\"\n"},
        {"začátek napiš(1) konec\n", {"--code", "--pseudo"}, 0, ""},
    };
    for (const TCase &c : cases) {
        const std::string file = Algorithm(c.text);
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const TCliResult r = RunCli(args);
        EXPECT_EQ(c.status, r.Status) << c.text;
        EXPECT_EQ(*c.err ? file + ":" + c.err : "", r.Err) << c.text;
        EXPECT_EQ("", r.Out) << c.text;
    }
}

TEST_F(Cli, LanguageFileBringsItsWordsAndErrorTexts) {
    const std::string english = std::string(VELMORA_SOURCE_DIR) + "/Languages/English.lng";
    const std::string file = Algorithm("začátek\n  jestliže x > 0 napiš(x);\nkonec\n");
    TCliResult r = RunCli({"check", "--language", english, file});
    EXPECT_EQ(1, r.Status);
    EXPECT_EQ(file + ":2:18: error 6: Expected \"pak\" but found \"napiš\"\n", r.Err);

    const std::string lng =
        Scratch.File("my.lng", "[KeyWords]\nif=Když\n[algAlgorithm]\nError.8=Neznámé: %s\n").string();
    const std::string own = Algorithm("začátek\n  když 1 > 0 pak napiš(1);\n  pak\nkonec\n");
    r = RunCli({"check", "--language=" + lng, own});
    EXPECT_EQ(1, r.Status);
    EXPECT_EQ(own + ":3:3: error 8: Neznámé: pak\n", r.Err);

    r = RunCli({"check", "--language", Scratch.Dir().string() + "/missing.lng", own});
    EXPECT_EQ(2, r.Status);
}

TEST_F(Cli, ErrorTextsThatDoNotFitTheirValuesGiveWayToTheBuiltInTexts) {
    // Each text asks for more than its error gives, or "%d" for a text.
    const std::string lng = Scratch
                                .File("unfit.lng", "[algAlgorithm]\nError.9=%s%s%d\nError.6=%d %d\n"
                                                   "Error.22=%s\nExpressionError.2=%s %s %s\n")
                                .string();
    struct TCase {
        const char *command;
        const char *text;
        const char *err; // after "FILE:"
    } cases[] = {
        {"check", "začátek\n  jestliže x > 0 napiš(x);\nkonec\n",
         "2:18: error 6: Bylo očekáváno \"pak\" ale bylo nalezeno \"napiš\"\n"},
        {"run", "začátek\n  napiš(1 - 'a');\nkonec\n",
         "2:9: error 9: Chyba při vyhodnocování výrazu: Nelze odečíst \"1 - a\"\n"},
        {"format", "začátek\n  napiš('a);\nkonec\n", "2:9: error 22: Neuzavřený textový řetězec\n"},
    };
    for (const TCase &c : cases) {
        const std::string file = Algorithm(c.text);
        const TCliResult r = RunCli({c.command, "--language", lng, file});
        EXPECT_EQ(1, r.Status) << c.command;
        EXPECT_EQ(file + ":" + c.err, r.Err) << c.command;
        EXPECT_EQ("", r.Out) << c.command;
    }
}

TEST_F(Cli, LanguageFileWordsThatWouldBreakAlgorithmsAreLeftOutWithAWarning) {
    const std::string lng = Scratch.File("bad.lng", "[KeyWords]\nbegin=konec\nend=:=\nif=když\n").string();
    const std::string file = Algorithm("začátek\n  když 1 > 0 pak napiš(1);\nkonec\n");
    const std::string warnings =
        lng + ": warning: [KeyWords] begin=konec is not used (another keyword has the " +
        "same word); \"begin\" stays \"začátek\"\n" + lng +
        ": warning: [KeyWords] end=:= is not used (it holds characters that are not " +
        "word characters); \"end\" stays \"konec\"\n";
    TCliResult r = RunCli({"run", "--language", lng, file});
    EXPECT_EQ(0, r.Status);
    EXPECT_EQ("1\n", r.Out);
    EXPECT_EQ(warnings, r.Err);
    r = RunCli({"format", "--language", lng, file});
    EXPECT_EQ(0, r.Status);
    EXPECT_EQ(warnings, r.Err);
}

TEST_F(Cli, ReadsWindows1250Files) {
    const std::string file =
        Scratch.File("cp.vlm", Utf8ToCp1250("začátek\r\n  napiš('žluťoučký kůň');\r\nkonec\r\n")).string();
    const TCliResult r = RunCli({"run", file});
    EXPECT_EQ(0, r.Status) << r.Err;
    EXPECT_EQ("žluťoučký kůň\n", r.Out);
}

// ---------------------------------------------------------------------------------------------
// run

TEST_F(Cli, RunWritesOutputAndStopsAtTheFirstError) {
    struct TCase {
        const char *text;
        int status;
        const char *out;
        std::vector<std::string> errPrefixes; // each after "FILE:", one per line, in order
    } cases[] = {
        {"začátek\n  napiš('a', 1 + 1, 'b');\n  napiš();\n  napiš(7 div 2, ' ', 7 / 2)\nkonec\n",
         0,
         "a2b\n\n3 3.5\n",
         {}},
        // The check comes first: nothing runs when it fails.
        {"začátek\n  napiš(1);\n  x := ;\nkonec\n", 1, "", {"3:7: error 15: Chybí hodnota nebo výraz\n"}},
        {"začátek\n  napiš(1);\n  napiš(y);\n  napiš(2);\nkonec\n",
         1,
         "1\n",
         {"3:9: error 3: Proměnná \"y\" není v tuto chvíli definována\n"}},
        // An error inside a function argument is reported twice: the argument, then the call.
        {"začátek\n  napiš(sin ( y ));\nkonec\n", 1, "", {"2:15: error 3: ", "2:9: error 9: "}},
    };
    for (const TCase &c : cases) {
        const std::string file = Algorithm(c.text);
        const TCliResult r = RunCli({"run", file});
        EXPECT_EQ(c.status, r.Status) << c.text;
        EXPECT_EQ(c.out, r.Out) << c.text;
        std::istringstream lines(r.Err);
        std::string line;
        for (const std::string &prefix : c.errPrefixes) {
            ASSERT_TRUE(std::getline(lines, line)) << c.text << "\n" << r.Err;
            EXPECT_EQ(file + ":" + prefix, (line + "\n").substr(0, file.size() + 1 + prefix.size()))
                << c.text;
        }
        EXPECT_FALSE(std::getline(lines, line)) << c.text << "\n" << r.Err;
    }
}

TEST_F(Cli, ReadCommandsTakeLinesOfStdin) {
    const std::string file = Algorithm("začátek\n  čti(x);\n  napiš(x + 1);\n  čti(y);\n  napiš(y + 1);\n"
                                       "  čti(a[2]);\n  napiš(a[2]);\nkonec\n");
    struct TCase {
        const char *input;
        int status;
        const char *out;
        const char *err; // after "FILE: "
    } cases[] = {
        {"41\n4,2\nčaj\n", 0, "42\n4,21\nčaj\n", ""},
        {"41\r\n-1.5\r\n\r\n", 0, "42\n-0.5\n\n", ""},
        {"41\n4,2\nx", 0, "42\n4,21\nx\n", ""},
        // End of input cancels the read, as the workbench's Cancel does.
        {"41\n", 3, "42\n", "run ended: Řádek 4: Na vstupu už není žádná hodnota ke čtení\n"},
        {"41\n4,2\n", 3, "42\n4,21\n", "run ended: Řádek 6: Na vstupu už není žádná hodnota ke čtení\n"},
    };
    for (const TCase &c : cases) {
        const TCliResult r = RunCli({"run", file}, c.input);
        EXPECT_EQ(c.status, r.Status) << c.input;
        EXPECT_EQ(c.out, r.Out) << c.input;
        EXPECT_EQ(*c.err ? file + ": " + c.err : "", r.Err) << c.input;
    }
}

TEST_F(Cli, FailureOutsideTheCatalogueEndsTheRunWithAReasonNamingTheLine) {
    const std::string english = std::string(VELMORA_SOURCE_DIR) + "/Languages/English.lng";
    const std::string read = "začátek\n  napiš(1);\n  čti(x);\n  napiš(x);\nkonec\n";
    std::string deep = "začátek\n  napiš(1);\n";
    for (int i = 0; i < 2100; ++i)
        deep += "jestliže 1 pak ";
    deep += "x := 1;\nkonec\n";
    struct TCase {
        std::string text;
        const char *command, *input, *out;
        const char *czech, *english; // the reason after "FILE: run ended: "
    } cases[] = {
        {"začátek\n  napiš(1);\n  jestliže 'abc' pak napiš(2);\n  napiš(3);\nkonec\n", "run", "", "1\n",
         "Řádek 3: Hodnota podmínky \"abc\" není logická hodnota ani číslo",
         "Line 3: The value \"abc\" of the condition is neither a truth value nor a number"},
        {read, "run", "99999999999999999999\n", "1\n",
         "Řádek 3: Číslo 99999999999999999999 je příliš velké pro celé číslo",
         "Line 3: The number 99999999999999999999 is too large for an integer"},
        {read, "run", "", "1\n", "Řádek 3: Na vstupu už není žádná hodnota ke čtení",
         "Line 3: The input has no more values to read"},
        {read, "run", "1E\n", "1\n", "Řádek 3: Text \"1E\" vypadá jako číslo, ale číslem není",
         "Line 3: The text \"1E\" looks like a number but is not one"},
        {"začátek\n  x := 1;\n  pro i od 1 do x * 3000000000 opakuj napiš(i);\nkonec\n", "run", "", "",
         "Řádek 3: Mez cyklu 3000000000 leží mimo rozsah celých čísel (32 bitů)",
         "Line 3: The loop bound 3000000000 lies outside the range of integers (32 bits)"},
        // The nesting limit is met by the check already.
        {deep, "check", "", "", "Řádek 3: Algoritmus je vnořen příliš hluboko (nejvýše 2000 úrovní)",
         "Line 3: The algorithm is nested too deeply (at most 2000 levels)"},
    };
    for (const TCase &c : cases) {
        const std::string file = Algorithm(c.text);
        for (const bool inEnglish : {false, true}) {
            std::vector<std::string> args{c.command};
            if (inEnglish)
                args.insert(args.end(), {"--language", english});
            args.push_back(file);
            const TCliResult r = RunCli(args, c.input);
            EXPECT_EQ(3, r.Status) << c.english;
            EXPECT_EQ(c.out, r.Out) << c.english;
            EXPECT_EQ(file + ": run ended: " + (inEnglish ? c.english : c.czech) + "\n", r.Err);
        }
    }
}

TEST_F(Cli, TraceWritesOneEscapedLinePerEvent) {
    // A NUL byte (chr(0)) passes through as it is and does not cut the line.
    const std::string file =
        Algorithm("začátek\n  čti(x);\n  a[1, 2] := x * 2;\n  s := 'a\\b' + chr(0) + 'c';\n"
                  "  napiš(s, chr(9), x);\n  b := x > 3;\nkonec\n");
    const std::string trace = "before\t2\t3\n"
                              "read\tx\n"
                              "var\tx\tint\t5\t2\n"
                              "before\t3\t3\n"
                              "elem\ta\t1,2\treal\t10\t3\n"
                              "before\t4\t3\n"
                              "var\ts\ttext\ta\\\\b\0c\t4\n"
                              "before\t5\t3\n"
                              "write\ta\\\\b\0c\\t5\n"
                              "before\t6\t3\n"
                              "var\tb\tbool\tTrue\t6\n"s;
    TCliResult r = RunCli({"run", "--trace", file}, "5\n");
    EXPECT_EQ(0, r.Status);
    EXPECT_EQ("a\\b\0c\t5\n"s, r.Out);
    EXPECT_EQ(trace, r.Err);

    const std::string out = (Scratch.Dir() / "trace.txt").string();
    r = RunCli({"run", "--trace=" + out, file}, "5\n");
    EXPECT_EQ(0, r.Status);
    EXPECT_EQ("", r.Err);
    EXPECT_EQ(trace, ReadFile(out));

    const std::string failing = Algorithm("začátek\n  napiš(y);\nkonec\n", "e.vlm");
    r = RunCli({"run", "--trace=" + out, failing});
    EXPECT_EQ(1, r.Status);
    EXPECT_EQ("before\t2\t3\nerror\t3\t2\t9\tProměnná \"y\" není v tuto chvíli definována\n", ReadFile(out));
}

// A change carries the line it belongs to, as the workbench's trace table has it: a for
// loop's counter its loop's line, though it moves after the body's last command; the body
// assigning the counter itself keeps the body's line.
TEST_F(Cli, TraceGivesEveryChangeItsLineAndACounterItsLoops) {
    const std::string file = Algorithm("začátek\n  pro i od 1 do 2 opakuj\n  začátek\n    a[i] := i;\n"
                                       "    x := i; k := 0;\n  konec;\n  pro j od 1 do 1 opakuj j := 5;\n"
                                       "  napiš(x)\nkonec\n");
    const TCliResult r = RunCli({"run", "--trace", file});
    EXPECT_EQ(0, r.Status) << r.Err;
    EXPECT_EQ("before\t2\t3\n"
              "var\ti\tint\t1\t2\n"
              "before\t4\t5\n"
              "elem\ta\t1\treal\t1\t4\n"
              "before\t5\t5\n"
              "var\tx\treal\t1\t5\n"
              "before\t5\t13\n"
              "var\tk\treal\t0\t5\n"
              "var\ti\tint\t2\t2\n"
              "before\t2\t3\n"
              "before\t4\t5\n"
              "elem\ta\t2\treal\t2\t4\n"
              "before\t5\t5\n"
              "var\tx\treal\t2\t5\n"
              "before\t5\t13\n"
              "var\tk\treal\t0\t5\n"
              "var\ti\tint\t3\t2\n"
              "before\t2\t3\n"
              "before\t7\t3\n"
              "var\tj\tint\t1\t7\n"
              "before\t7\t26\n"
              "var\tj\treal\t5\t7\n"
              "var\tj\tint\t2\t7\n"
              "before\t7\t3\n"
              "before\t8\t3\n"
              "write\t2\n",
              r.Err);
}

TEST_F(Cli, OutputAndTraceKeepTheirOrderInOneFile) {
    // Under 2>&1 every write line comes before its trace line, and an error after both.
    const std::string file =
        Algorithm("začátek\n  napiš('a');\n  x := 1;\n  napiš(x);\n  napiš(y);\nkonec\n");
    const TCliResult r = RunCli({"run", "--trace", file}, "", stStdout);
    EXPECT_EQ(1, r.Status);
    EXPECT_EQ("before\t2\t3\na\nwrite\ta\nbefore\t3\t3\nvar\tx\treal\t1\t3\nbefore\t4\t3\n1\nwrite\t1\n"
              "before\t5\t3\n" +
                  file + ":5:9: error 3: Proměnná \"y\" není v tuto chvíli definována\n" +
                  "error\t3\t5\t9\tProměnná \"y\" není v tuto chvíli definována\n",
              r.Out);
}

TEST_F(Cli, OutputIsFlushedBeforeAReadAndASleep) {
    // The child never gets input and would sleep for a day: what it wrote before must show.
    const std::string read = Algorithm("začátek\n  napiš('first');\n  čti(x);\nkonec\n", "read.vlm");
    const std::string sleep =
        Algorithm("začátek\n  napiš('first');\n  čekej(86400000);\nkonec\n", "sleep.vlm");
    for (const std::string &file : {read, sleep}) {
        EXPECT_EQ("first\n", OutputWhileWaiting({"run", file}, "first\n")) << file;
        const std::string traced =
            "before\t2\t3\nfirst\nwrite\tfirst\nbefore\t3\t3\n"s + (file == read ? "read\tx\n" : "");
        EXPECT_EQ(traced, OutputWhileWaiting({"run", "--trace=/dev/stdout", file}, traced)) << file;
    }
}

TEST_F(Cli, SeedMakesRandomRepeatable) {
    const std::string file = Algorithm("začátek\n  napiš(random);\n  napiš(random);\nkonec\n");
    const TCliResult a = RunCli({"run", "--seed", "7", file});
    const TCliResult b = RunCli({"run", "--seed=7", file});
    const TCliResult c = RunCli({"run", "--seed", "8", file});
    EXPECT_EQ(0, a.Status);
    EXPECT_EQ(a.Out, b.Out);
    EXPECT_NE(a.Out, c.Out);
    std::istringstream lines(a.Out);
    for (std::string line; std::getline(lines, line);) {
        const double value = std::stod(line);
        EXPECT_TRUE(value >= 0 && value < 1) << line;
    }
}

// ---------------------------------------------------------------------------------------------
// format and translate

TEST_F(Cli, FormatAndTranslatePrintLines) {
    struct TCase {
        std::vector<std::string> args;
        const char *text;
        const char *out;
    } cases[] = {
        {{"format"},
         "začátek jestliže a > 0 pak napiš(a) jinak napiš(b); konec\n",
         "začátek\n  jestliže a > 0 pak\n    napiš(a)\n  jinak\n    napiš(b);\nkonec\n"},
        {{"format", "--code"}, "BEGIN write( x ) END", "begin\n  write(x) end\n"},
        {{"translate"},
         "začátek pro i od 1 do 10 opakuj a := a + i; KONEC\n",
         "begin for i := 1 to 10 do a := a + i; end\n"},
        {{"translate", "--code"},
         "begin\r\n  for i:=1 to 3 do x := i\r\nend.",
         "začátek\n  pro i od 1 do 3 opakuj x := i\nkonec.\n"},
        // Characters Windows-1250 cannot hold come back unchanged.
        {{"format"},
         "začátek // šipka → 😀\n napiš('→');konec\n",
         "začátek // šipka → 😀\n  napiš('→');\nkonec\n"},
        {{"translate"},
         "začátek // šipka → 😀\n  napiš('→');\nkonec\n",
         "begin // šipka → 😀\n  write('→');\nend\n"},
    };
    for (const TCase &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(Algorithm(c.text));
        const TCliResult r = RunCli(args);
        EXPECT_EQ(0, r.Status) << c.text << r.Err;
        EXPECT_EQ(c.out, r.Out) << c.text;
        EXPECT_EQ("", r.Err);
    }
}

TEST_F(Cli, UnclosedLiteralStopsFormatAndTranslate) {
    const std::string file = Algorithm("začátek\n  napiš('abc);\nkonec\n");
    for (const char *command : {"format", "translate"}) {
        const TCliResult r = RunCli({command, file});
        EXPECT_EQ(1, r.Status) << command;
        EXPECT_EQ("", r.Out) << command;
        EXPECT_EQ(file + ":2:9: error 22: Neuzavřený textový řetězec\n", r.Err) << command;
    }
}

// ---------------------------------------------------------------------------------------------
// ini

TEST_F(Cli, IniShowsWhatTheProgramReads) {
    const std::string ini =
        Scratch.File("x.lng", "[Sec]\nKey = \"a value\" \nEmpty=\n= nameless\n[ Other ]\nz=1\n[Open\ny=2\n")
            .string();
    struct TCase {
        std::vector<std::string> args;
        int status;
        const char *out;
    } cases[] = {
        // A table, one case a line: it reads by its columns.
        // clang-format off
        {{"Sec", "key"}, 0, "a value\n"},
        {{"SEC", "Empty"}, 1, "\n"},
        {{"Sec", "missing"}, 1, "\n"},
        {{"Sec"}, 0, "Key\nEmpty\n"},
        {{"Nowhere"}, 0, ""},
        {{"Sec", ""}, 0, "nameless\n"},
        {{"Other", "z"}, 0, "1\n"},
        {{"open", "y"}, 0, "2\n"},
        // clang-format on
    };
    for (const TCase &c : cases) {
        std::vector<std::string> args{"ini", ini};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TCliResult r = RunCli(args);
        EXPECT_EQ(c.status, r.Status) << c.args[0];
        EXPECT_EQ(c.out, r.Out) << c.args[0];
    }
    EXPECT_EQ(2, RunCli({"ini", Scratch.Dir().string() + "/none.lng", "Sec"}).Status);
}

// ---------------------------------------------------------------------------------------------
// the command line

// A file name holding a line feed keeps "FILE:LINE:COL: ..." on one line; a UTF-8 file with
// one foreign byte is named as mixed at that byte before its check fails.
TEST_F(Cli, FileNamesStayOnOneLineAndAMixedEncodingIsNamed) {
    const std::string odd = Algorithm("začátek\n  x := ;\nkonec\n", "a\nb.vlm");
    TCliResult r = RunCli({"check", odd});
    EXPECT_EQ(1, r.Status);
    EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
    EXPECT_NE(r.Err.find("a\\nb.vlm:"), std::string::npos) << r.Err;

    const std::string mixed = Algorithm("začátek\n  x := '\xe8';\nkonec\n", "mixed.vlm");
    r = RunCli({"check", mixed});
    EXPECT_EQ(0u, r.Err.find(mixed + ":2:9: warning: the file mixes UTF-8 with another encoding")) << r.Err;
}

// An expression that lacks an operand says so in the message table's words, not the
// evaluator's own ("too few operands for operator "!"").
TEST_F(Cli, AMalformedExpressionIsNamedInTheMessagesOwnWords) {
    for (const char *text : {"začátek\n  x := 1 +;\nkonec\n", "začátek\n  x := - - 1;\nkonec\n",
                             "začátek\n  x := not not true;\nkonec\n"}) {
        const TCliResult r = RunCli({"run", Algorithm(text)});
        EXPECT_EQ(1, r.Status) << text;
        EXPECT_NE(std::string::npos, r.Err.find(":2:")) << r.Err;
        EXPECT_NE(
            std::string::npos,
            r.Err.find("error 9: Chyba při vyhodnocování výrazu: neúplný nebo chybně sestavený výraz\n"))
            << text << r.Err;
    }
}

TEST_F(Cli, UsageErrorsAndMissingFilesGiveStatus2) {
    const std::string file = Algorithm("začátek konec\n");
    const std::string missing = Scratch.Dir().string() + "/none.vlm";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", file},
        {"check"},
        {"check", file, file},
        {"check", "--trace", file},
        {"format", "--seed", "1", file},
        {"run", "--seed", "x", file},
        {"run", "--colour", file},
        {"run", "--memory-limit", "0", file},
        {"run", "--memory-limit", "512K", file},
        {"run", "--memory-limit", "5T", file},
        {"run", "--memory-limit=", file},
        {"ini", "--memory-limit", "1G", file},
        {"run", "--language"},
        {"ini", file},
        {"check", missing},
        {"run", missing},
        {"format", missing},
        {"check", Scratch.Dir().string()},
        {"check", "-x", file},
        {"check", "--language=", file},
        {"run", "--trace=" + Scratch.Dir().string() + "/no/such/folder/t.txt", file},
        {"run", "--trace=" + Scratch.Dir().string(), file},
        // A trace that cannot be written in full (the device is full) is no success.
        {"run", "--trace=/dev/full", Algorithm("začátek x := 1; konec\n", "assign.vlm")},
    };
    for (const auto &args : cases) {
        const TCliResult r = RunCli(args);
        EXPECT_EQ(2, r.Status) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ("", r.Out);
        EXPECT_FALSE(r.Err.empty());
    }
}

// A runaway element loop under --memory-limit: the run ends with the bound's reason on the
// line of the store, and the process never grows much beyond the bound (the peak of the
// children of this test process, which runs alone).
TEST_F(Cli, MemoryLimitEndsARunawayRunNearTheBound) {
    const std::string file = Algorithm("začátek\n  i := 1;\n  dokud 1 = 1 opakuj\n  začátek\n"
                                       "    a[i, 1] := i;\n    i := i + 1;\n  konec;\nkonec\n");
    const TCliResult r = RunCli({"run", "--memory-limit", "64M", file});
    EXPECT_EQ(3, r.Status);
    EXPECT_EQ(file + ": run ended: Řádek 5: Algoritmus potřebuje víc paměti, než dovoluje mez 64 MB\n",
              r.Err);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) // shadow memory of their own
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, (64 * 1024) * 11 / 10 + 8 * 1024) << "peak kilobytes";
#endif
}

// An algorithm whose lines and tables alone pass the bound ends with its reason before they
// are made: 200,000 short lines are 1.8 MB of text but 10.6 MB as the component holds them.
TEST_F(Cli, TheTextAndItsTablesCountAgainstTheBound) {
    std::string source = "začátek\n";
    for (int i = 0; i < 200000; ++i)
        source += "  x := 1;\n";
    const std::string file = Algorithm(source + "  napiš(x)\nkonec\n");
    TCliResult r = RunCli({"run", "--memory-limit", "8M", file});
    EXPECT_EQ(3, r.Status);
    EXPECT_EQ(file + ": run ended: Algoritmus potřebuje víc paměti, než dovoluje mez 8 MB\n", r.Err);
    EXPECT_EQ("", r.Out);
    r = RunCli({"run", "--memory-limit", "16M", file});
    EXPECT_EQ(0, r.Status) << r.Err;
    EXPECT_EQ("1\n", r.Out);
    // So do format and translate, whose results are bounded by it.
    for (const char *command : {"format", "translate"}) {
        r = RunCli({command, "--memory", "4M", file});
        EXPECT_EQ(1, r.Status) << command;
        EXPECT_EQ(file + ": Algoritmus potřebuje víc paměti, než dovoluje mez 4 MB\n", r.Err) << command;
        r = RunCli({command, "--memory", "64M", file});
        EXPECT_EQ(0, r.Status) << command << r.Err;
    }
    // A check alone takes the same option.
    r = RunCli({"check", "--memory", "8M", file});
    EXPECT_EQ(3, r.Status);
    EXPECT_EQ(file + ": run ended: Algoritmus potřebuje víc paměti, než dovoluje mez 8 MB\n", r.Err);
    EXPECT_EQ(0, RunCli({"check", "--memory", "16M", file}).Status);
    // One write of a hundred thousand parts: its parts count in the check, and with their
    // forms in the run, on its line.
    std::string parts;
    for (int i = 0; i < 100000; ++i)
        parts += i ? ", 'x'" : "'x'";
    const std::string write = Algorithm("začátek\n  napiš(" + parts + ")\nkonec\n", "write.vlm");
    r = RunCli({"check", "--memory", "4M", write});
    EXPECT_EQ(3, r.Status);
    EXPECT_EQ(write + ": run ended: Řádek 2: Algoritmus potřebuje víc paměti, než dovoluje mez 4 MB\n",
              r.Err);
    r = RunCli({"run", "--memory", "12M", write});
    EXPECT_EQ(3, r.Status);
    EXPECT_EQ(write + ": run ended: Řádek 2: Algoritmus potřebuje víc paměti, než dovoluje mez 12 MB\n",
              r.Err);
    r = RunCli({"run", "--memory", "128M", write});
    EXPECT_EQ(0, r.Status) << r.Err;
    EXPECT_EQ(std::string(100000, 'x') + "\n", r.Out);
}

// A file that cannot end (a device, a FIFO no one writes to) or is larger than 64 MB is
// refused before it is read, with the reason, as an algorithm, a language file or a case file.
TEST_F(Cli, FilesThatCannotEndOrAreTooLargeAreRefusedUnreadAndEveryRefusalSaysWhy) {
    const std::string fifo = (Scratch.Dir() / "fifo").string();
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string big = Algorithm("", "big.vlm");
    fs::resize_file(big, 64ull * 1024 * 1024 + 1); // sparse
    const std::string file = Algorithm("začátek konec\n");
    // Or it cannot be opened at all: the reason is named too.
    const std::string missing = (Scratch.Dir() / "missing.vlm").string();
    const std::string loop = (Scratch.Dir() / "loop.vlm").string();
    fs::create_symlink(loop, loop);
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"check", "/dev/zero"}, "/dev/zero: cannot read the file: not a regular file\n"},
        {{"run", fifo}, fifo + ": cannot read the file: not a regular file\n"},
        {{"format", big}, big + ": cannot read the file: larger than 64 MB\n"},
        {{"ini", fifo, "KeyWords"}, fifo + ": cannot read the file: not a regular file\n"},
        {{"check", "--language", fifo, file}, fifo + ": cannot read the language file: not a regular file\n"},
        {{"test", "--tests", fifo, file}, fifo + ": cannot read the case file: not a regular file\n"},
        {{"check", missing}, missing + ": cannot read the file: no such file\n"},
        {{"format", loop}, loop + ": cannot read the file: a loop of symbolic links\n"},
        {{"check", "--language", missing, file}, missing + ": cannot read the language file: no such file\n"},
    };
    for (const auto &c : cases) {
        const TCliResult r = RunCli(c.Args);
        EXPECT_EQ(2, r.Status) << c.Args[0] << " " << c.Args[1];
        EXPECT_EQ(c.Err, r.Err);
    }
}

TEST_F(Cli, HelpAndVersion) {
    TCliResult r = RunCli({"--help"});
    EXPECT_EQ(0, r.Status);
    EXPECT_NE(std::string::npos, r.Out.find("velmora-cli run"));
    r = RunCli({"check", "--help"});
    EXPECT_EQ(0, r.Status);
    EXPECT_NE(std::string::npos, r.Out.find("velmora-cli ini"));
    r = RunCli({"--version"});
    EXPECT_EQ(0, r.Status);
    EXPECT_EQ(std::string("velmora-cli ") + VELMORA_VERSION + "\n", r.Out);
}

} // namespace
