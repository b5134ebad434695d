/*
 * Turns the argument list after the program name into a TCliOptions and a one-line error on
 * misuse. The first argument names the command through a fixed table; each later argument is then
 * an operand or an option, and each option is accepted only for the commands it belongs to, so the
 * same spelling (--csv, -o, --output) fills different fields or is refused depending on the
 * command. Numeric values go through ParseUnsigned and ParseMemorySize. After the loop the
 * required options and the operand count are checked per command. MemoryLimitOf gives the bound
 * used when --memory was not given.
 */
#include "cli_Options.h"

#include <charconv>

// The help text printed for ccmHelp; its defaults of 512M for test and grade and 1G for the other
// commands are the ones MemoryLimitOf returns.
const char *const CliUsage =
    "Usage:\n"
    "  velmora-cli check     [--code|--pseudo] [--language FILE.lng] [--memory SIZE] FILE\n"
    "  velmora-cli run       [--code|--pseudo] [--language FILE.lng] [--trace[=OUT]] [--seed N]\n"
    "                        [--literal] [--memory SIZE] FILE\n"
    "  velmora-cli format    [--code|--pseudo] [--language FILE.lng] [--memory SIZE] FILE\n"
    "  velmora-cli translate [--code|--pseudo] [--language FILE.lng] [--memory SIZE] FILE\n"
    "  velmora-cli ini       FILE SECTION [KEY]\n"
    "  velmora-cli test      [--code|--pseudo] [--language FILE.lng] [--tests FILE] [--memory SIZE]\n"
    "                        NAME.vlm\n"
    "  velmora-cli grade     [--code|--pseudo] [--language FILE.lng] [--csv FILE] [--html FILE]\n"
    "                        [--junit FILE] [--spreadsheet] [--jobs N] [--memory SIZE]\n"
    "                        [--feedback DIR] [--threshold PERCENT] CASES.tests SUBMISSIONS\n"
    "  velmora-cli similar   [--code|--pseudo] [--language FILE.lng] [--csv FILE] [--html FILE]\n"
    "                        [--threshold PERCENT] [--jobs N] SUBMISSIONS\n"
    "  velmora-cli cases     --student CASES.tests -o OUT.tests\n"
    "  velmora-cli export    --to python|pascal|c [--code|--pseudo] [--language FILE.lng]\n"
    "                        [--seed N] [-o OUT] FILE\n"
    "  velmora-cli growth    [--code|--pseudo] [--language FILE.lng] [--tests FILE] [--experiment NAME]\n"
    "                        [--csv OUT] [--svg OUT] [--log] FILE\n"
    "  velmora-cli draw      [--flowchart|--structogram] [--code|--pseudo] [--language FILE.lng]\n"
    "                        [-o OUT.svg] FILE\n"
    "  velmora-cli --help | --version\n"
    "\n"
    "  check      checks the syntax of an algorithm\n"
    "  run        checks, then runs it; read commands take lines of stdin\n"
    "  format     prints the algorithm laid out by the code formatter\n"
    "  translate  prints the algorithm in the other vocabulary\n"
    "  ini        prints a value (or the key names of a section) of a language file\n"
    "  test       runs every case of NAME.tests (or --tests FILE) and tells which pass\n"
    "  export     writes the algorithm as a Python, Pascal or C program (stdout without -o)\n"
    "  grade      runs every .vlm of the folder SUBMISSIONS against the cases and writes reports\n"
    "             (a folder per student, or NAME (2).vlm: the latest of a student is graded)\n"
    "  similar    lists the pairs of submissions whose programs are alike, the most alike first\n"
    "  cases      writes the student copy of a case file: the hidden cases left out\n"
    "  growth     runs the growth experiment of NAME.tests for every size n and prints the counts\n"
    "             (commands, comparisons, element assignments, reads, writes) and their best fit\n"
    "  draw       checks the algorithm and writes its flowchart (default) or structogram as SVG\n"
    "\n"
    "  --pseudo          the Czech pseudocode vocabulary\n"
    "  --code            the English code vocabulary\n"
    "                    (without either: code when the first word after comments is \"begin\")\n"
    "  --language FILE   pseudocode words and error texts of a language file\n"
    "  --trace[=OUT]     one line per event of the run to OUT (default stderr)\n"
    "  --seed N          repeatable numbers from random (export: those of run --seed N)\n"
    "  --to LANGUAGE     export: python, pascal or c\n"
    "  -o, --output OUT  export: the file to write\n"
    "  --literal         read every command and expression from the text each time it runs\n"
    "                    (slow; the reference the normal run is compared with)\n"
    "  --memory SIZE     what a run's variables, elements and texts may take, with the\n"
    "                    algorithm's own text and its tables: megabytes, or a\n"
    "                    number with K, M or G (default 1G for check, run, format and translate,\n"
    "                    512M for each run of test and grade); beyond it the command ends.\n"
    "                    test and grade also fence each\n"
    "                    run's process at twice that plus 128M of address space.\n"
    "                    --memory-limit SIZE is the same option.\n"
    "  --tests FILE      the case file (default: NAME.tests beside NAME.vlm)\n"
    "  --csv, --html, --junit FILE   grade's reports: a table, a page, JUnit XML\n"
    "  --spreadsheet     the CSV for spreadsheets: UTF-8 with a byte order mark, semicolons\n"
    "  --jobs N          runs at once (default: one per core)\n"
    "  --feedback DIR    grade: one HTML page per student to hand back, into DIR\n"
    "  --threshold PERCENT  grade, similar: the similarity score from which a pair is listed\n"
    "                    (default 80)\n"
    "  --csv, --html FILE   similar: the pairs as a table, a page with the shared fragments\n"
    "  --student IN -o OUT  cases: write IN without its hidden cases to OUT\n"
    "  --experiment NAME growth: the experiment \"+++ growth NAME\" (default: the first)\n"
    "  --csv, --svg OUT  growth: the table as CSV, the plot as SVG (--log: logarithmic axes)\n"
    "  --flowchart, --structogram   draw's picture\n"
    "  -o, --output FILE  draw: the SVG file (default stdout)\n"
    "\n"
    "Exit status: 0 completed, 1 an error was reported, 2 usage error or unreadable file,\n"
    "3 the check or run ended early without an error (input ended, or another failure).\n"
    "test: 0 every case passed, 1 a case failed, 2 usage error or unreadable files.\n"
    "grade: 0 the reports were written, 2 usage error or unreadable files.\n"
    "similar: 0 compared (whether or not a pair was listed), 2 usage error or unreadable folder.\n"
    "On SIGINT or SIGTERM everything written so far is flushed, and the runs of test and grade\n"
    "end with velmora-cli.\n"
    "export: 0 written, 1 the check reported an error, 2 usage error or unreadable file,\n"
    "4 written with warnings: the algorithm uses something the language cannot express\n"
    "faithfully (named at the top of the program and at the place, and on stderr).\n";

namespace {

// Exact, case-sensitive lookup by a linear scan of the table; "--help", "-h" and "help" all give
// ccmHelp. On no match `command` is left as it was and false is returned.
bool CommandFromName(const std::string &name, TCliCommand &command) {
    static const struct {
        const char *Name;
        TCliCommand Command;
    } commands[] = {
        {"check", ccmCheck},   {"run", ccmRun},       {"format", ccmFormat}, {"translate", ccmTranslate},
        {"ini", ccmIni},       {"test", ccmTest},     {"grade", ccmGrade},   {"cases", ccmCases},
        {"export", ccmExport}, {"growth", ccmGrowth}, {"draw", ccmDraw},     {"similar", ccmSimilar},
        {"--help", ccmHelp},   {"-h", ccmHelp},       {"help", ccmHelp},     {"--version", ccmVersion}};
    for (const auto &c : commands)
        if (name == c.Name) {
            command = c.Command;
            return true;
        }
    return false;
}

// True only when the whole non-empty text is decimal digits that fit an unsigned: from_chars takes
// no sign or spaces for an unsigned type, so "-1" and " 5" fail, "12x" stops before the x and
// fails the end check, and a value past the type's range gives an error code.
bool ParseUnsigned(const std::string &text, unsigned &number) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Megabytes, or a number with the unit K, M or G (powers of 1024); at least 1M.
bool ParseMemorySize(const std::string &text, uint64_t &bytes) {
    // An empty text has no last character to look at for a unit.
    if (text.empty())
        return false;
    std::string digits = text;
    // With no unit letter the number counts megabytes, so "300" means 300 * 2^20 bytes.
    uint64_t unit = 1ull << 20;
    switch (text.back()) {
    case 'K':
    case 'k':
        unit = 1ull << 10;
        digits.pop_back();
        break;
    case 'M':
    case 'm':
        digits.pop_back();
        break;
    case 'G':
    case 'g':
        unit = 1ull << 30;
        digits.pop_back();
        break;
    // Any other last character stays in `digits`, where from_chars then fails on it, so "5T" is
    // refused.
    default:
        break;
    }
    uint64_t number = 0;
    const char *end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, number);
    // The cap keeps sizes to at most 2^50 bytes and keeps number * unit from overflowing 64 bits.
    // "2G" gives 2 * 2^30; a lone "K" leaves no digits and fails.
    if (ec != std::errc() || ptr != end || digits.empty() || number > (1ull << 50) / unit)
        return false;
    bytes = number * unit;
    // Below 1M is refused: "512K" gives 2^19 bytes and fails, "1024K" gives exactly 2^20 and
    // passes.
    return bytes >= (1ull << 20);
}

} // namespace

// Fields not named by an option keep their defaults from TCliOptions; a repeated option overwrites
// the earlier value, so the last one wins.
bool ParseCliArguments(const std::vector<std::string> &args, TCliOptions &options, std::string &error) {
    if (args.empty()) {
        error = "no command given";
        return false;
    }
    if (!CommandFromName(args[0], options.Command)) {
        error = "unknown command '" + args[0] + "'";
        return false;
    }
    const TCliCommand command = options.Command;
    // help and version ignore every later argument, however wrong.
    if (command == ccmHelp || command == ccmVersion)
        return true;

    // ini takes no vocabulary, so --code, --pseudo and --language after ini fall through to the
    // unknown-option error.
    const bool vocabulary = command != ccmIni;
    bool operandsOnly = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Export's -o is tested before the dash rules below and takes the next argument as it is,
        // even an empty one or one starting with "-".
        if (!operandsOnly && command == ccmExport && arg == "-o") {
            if (i + 1 >= args.size()) {
                error = "option -o needs a value";
                return false;
            }
            options.OutputFile = args[++i];
            continue;
        }
        // After "--", and for a lone "-" or any argument not starting with "-", the argument is an
        // operand.
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            options.Operands.push_back(arg);
            continue;
        }
        // Draw's -o refuses a missing or empty next argument.
        if (command == ccmDraw && arg == "-o") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "option -o needs a file name";
                return false;
            }
            options.OutputFile = args[++i];
            continue;
        }
        // A file whose name starts with "-" is named after "--" (or as "./-name").
        if (arg[1] != '-' && !(command == ccmCases && arg == "-o")) {
            // Single-dash options are refused here except cases' -o, which goes on to the chain
            // below where it matches by name.
            error = "unknown option '" + arg + "' for " + args[0];
            return false;
        }
        // The name is split at the first '=': "--memory=2G" gives name "--memory" and value "2G",
        // and "--language=a=b" gives value "a=b".
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        const std::string value = hasValue ? arg.substr(equals + 1) : std::string();
        // Options that take a value accept it joined by "=" or as the next argument.
        auto takeValue = [&](std::string &into) {
            // A joined value is taken even when empty; the checks after the call decide whether an
            // empty value is allowed.
            if (hasValue) {
                into = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            // Advancing i makes the loop skip the consumed argument; the next argument is taken
            // whatever it looks like, so "--language --code" sets LanguageFile to "--code".
            into = args[++i];
            return true;
        };

        // Only the exact "--" switches to operands; "--=x" reaches no branch and is an unknown
        // option.
        if (arg == "--") {
            operandsOnly = true;
        } else if (name == "--help") {
            options.Command = ccmHelp;
            return true;
        } else if (vocabulary && (arg == "--code" || arg == "--pseudo")) {
            options.PseudoMode = arg == "--pseudo";
            options.VocabularyGiven = true;
        } else if (vocabulary && name == "--language") {
            if (!takeValue(options.LanguageFile))
                return false;
            if (options.LanguageFile.empty()) {
                error = "option --language needs a file name";
                return false;
            }
        } else if (command == ccmRun && name == "--trace") {
            options.Trace = true;
            options.TraceFile = value;
            if (hasValue && value.empty()) {
                error = "option --trace= needs a file name";
                return false;
            }
        } else if ((command == ccmCheck || command == ccmRun || command == ccmFormat ||
                    command == ccmTranslate || command == ccmTest || command == ccmGrade) &&
                   (name == "--memory-limit" || name == "--memory")) {
            std::string text;
            if (!takeValue(text))
                return false;
            uint64_t bytes = 0;
            if (!ParseMemorySize(text, bytes)) {
                error =
                    name + " takes megabytes or a size such as 512M or 2G (at least 1M), not '" + text + "'";
                return false;
            }
            options.MemoryLimit = bytes;
        } else if (command == ccmRun && arg == "--literal") {
            options.Literal = true;
        } else if (command == ccmExport && name == "--to") {
            if (!takeValue(options.ExportTo))
                return false;
            // Exact, lowercase spellings only; "Python" is refused.
            if (options.ExportTo != "python" && options.ExportTo != "pascal" && options.ExportTo != "c") {
                error = "--to takes python, pascal or c, not '" + options.ExportTo + "'";
                return false;
            }
        } else if (command == ccmExport && name == "--output") {
            if (!takeValue(options.OutputFile))
                return false;
        } else if ((command == ccmRun || command == ccmExport) && name == "--seed") {
            std::string text;
            if (!takeValue(text))
                return false;
            unsigned seed = 0;
            if (!ParseUnsigned(text, seed)) {
                error = "--seed takes a non-negative integer, not '" + text + "'";
                return false;
            }
            options.Seed = seed;
        } else if (command == ccmGrowth && (name == "--csv" || name == "--svg" || name == "--experiment")) {
            std::string &into = name == "--csv"   ? options.CsvFile
                                : name == "--svg" ? options.SvgFile
                                                  : options.Experiment;
            if (!takeValue(into))
                return false;
            if (into.empty()) {
                error = "option " + name + (name == "--experiment" ? " needs a name" : " needs a file name");
                return false;
            }
        } else if (command == ccmGrowth && arg == "--log") {
            options.LogScale = true;
        } else if (command == ccmDraw && (arg == "--flowchart" || arg == "--structogram")) {
            options.Drawing = arg == "--flowchart" ? dkFlowchart : dkStructogram;
        } else if (command == ccmDraw && name == "--output") {
            if (!takeValue(options.OutputFile))
                return false;
            if (options.OutputFile.empty()) {
                error = "option --output needs a file name";
                return false;
            }
        } else if ((command == ccmTest || command == ccmGrowth) && name == "--tests") {
            if (!takeValue(options.TestsFile))
                return false;
        } else if (command == ccmSimilar && (name == "--csv" || name == "--html")) {
            std::string &file = name == "--csv" ? options.CsvFile : options.HtmlFile;
            if (!takeValue(file))
                return false;
            if (file.empty()) {
                error = "option " + name + " needs a file name";
                return false;
            }
        } else if (command == ccmGrade && name == "--feedback") {
            if (!takeValue(options.FeedbackDir))
                return false;
            if (options.FeedbackDir.empty()) {
                error = "option --feedback needs a folder name";
                return false;
            }
        } else if ((command == ccmGrade || command == ccmSimilar) && name == "--threshold") {
            std::string text;
            if (!takeValue(text))
                return false;
            unsigned percent = 0;
            if (!ParseUnsigned(text, percent) || percent > 100) {
                error = "--threshold takes a percentage from 0 to 100, not '" + text + "'";
                return false;
            }
            // Stored as a fraction: "80" becomes 0.8, "0" and "100" the two ends.
            options.Threshold = percent / 100.0;
        } else if (command == ccmGrade && (name == "--csv" || name == "--html" || name == "--junit")) {
            std::string &file = name == "--csv"    ? options.CsvFile
                                : name == "--html" ? options.HtmlFile
                                                   : options.JunitFile;
            if (!takeValue(file))
                return false;
            if (file.empty()) {
                error = "option " + name + " needs a file name";
                return false;
            }
        } else if (command == ccmGrade && arg == "--spreadsheet") {
            options.Spreadsheet = true;
        } else if (command == ccmCases && arg == "--student") {
            options.StudentCopy = true;
        } else if (command == ccmCases && (name == "-o" || name == "--output")) {
            if (!takeValue(options.OutputFile))
                return false;
        } else if ((command == ccmGrade || command == ccmSimilar) && name == "--jobs") {
            std::string text;
            if (!takeValue(text))
                return false;
            unsigned number = 0;
            // Zero is refused because Jobs of 0 stands for one run per core.
            if (!ParseUnsigned(text, number) || number == 0) {
                error = name + " takes a positive integer, not '" + text + "'";
                return false;
            }
            options.Jobs = number;
        } else {
            error = "unknown option '" + arg + "' for " + args[0];
            return false;
        }
    }

    // These checks run only after every argument was taken, so options may come before or after
    // the operands.
    if (command == ccmExport && options.ExportTo.empty()) {
        error = "export needs --to python, pascal or c";
        return false;
    }
    const size_t n = options.Operands.size();
    // cases needs --student, an output file and exactly one operand, and skips the general operand
    // count below.
    if (command == ccmCases && (!options.StudentCopy || options.OutputFile.empty() || n != 1)) {
        error = "cases takes --student CASES.tests -o OUT.tests";
        return false;
    }
    if (command == ccmCases)
        return true;
    // ini takes two or three operands, grade exactly two, and every other command exactly one, so
    // "similar A B" and "run" alone are both refused.
    if (command == ccmIni ? (n < 2 || n > 3) : command == ccmGrade ? n != 2 : n != 1) {
        error = command == ccmIni       ? "ini takes FILE SECTION [KEY]"
                : command == ccmGrade   ? "grade takes CASES.tests and a folder of SUBMISSIONS"
                : command == ccmSimilar ? "similar takes one folder of SUBMISSIONS"
                                        : args[0] + " takes one FILE";
        return false;
    }
    return true;
}

uint64_t MemoryLimitOf(const TCliOptions &options) {
    // A given limit is used as it is; ParseMemorySize already held it to at least 1M and at most
    // 2^50 bytes.
    if (options.MemoryLimit)
        return *options.MemoryLimit;
    // A check (alone or before an export) holds what the check before a run holds.
    return options.Command == ccmTest || options.Command == ccmGrade ? 512ull << 20 : 1ull << 30;
}
