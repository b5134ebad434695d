#include "cli_Options.h"

#include <charconv>

const char *const CliUsage =
    "Usage:\n"
    "  velmora-cli check     [--code|--pseudo] [--language FILE.lng] FILE\n"
    "  velmora-cli run       [--code|--pseudo] [--language FILE.lng] [--trace[=OUT]] [--seed N]\n"
    "                        [--literal] [--memory-limit SIZE] FILE\n"
    "  velmora-cli format    [--code|--pseudo] [--language FILE.lng] FILE\n"
    "  velmora-cli translate [--code|--pseudo] [--language FILE.lng] FILE\n"
    "  velmora-cli ini       FILE SECTION [KEY]\n"
    "  velmora-cli test      [--code|--pseudo] [--language FILE.lng] [--tests FILE] [--memory MB]\n"
    "                        NAME.vlm\n"
    "  velmora-cli grade     [--code|--pseudo] [--language FILE.lng] [--csv FILE] [--html FILE]\n"
    "                        [--junit FILE] [--jobs N] [--memory MB] CASES.tests SUBMISSIONS\n"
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
    "  grade      runs every .vlm of the folder SUBMISSIONS against the cases and writes reports\n"
    "  draw       checks the algorithm and writes its flowchart (default) or structogram as SVG\n"
    "\n"
    "  --pseudo          the Czech pseudocode vocabulary\n"
    "  --code            the English code vocabulary\n"
    "                    (without either: code when the first word after comments is \"begin\")\n"
    "  --language FILE   pseudocode words and error texts of a language file\n"
    "  --trace[=OUT]     one line per event of the run to OUT (default stderr)\n"
    "  --seed N          repeatable numbers from random\n"
    "  --literal         read every command and expression from the text each time it runs\n"
    "                    (slow; the reference the normal run is compared with)\n"
    "  --memory-limit SIZE  what the run's variables, elements and texts may take: megabytes,\n"
    "                    or a number with K, M or G (default 1G); beyond it the run ends\n"
    "  --tests FILE      the case file (default: NAME.tests beside NAME.vlm)\n"
    "  --csv, --html, --junit FILE   grade's reports: a table, a page, JUnit XML\n"
    "  --jobs N          runs at once (default: one per core)\n"
    "  --memory MB       address space of one run (default 512)\n"
    "  --flowchart, --structogram   draw's picture\n"
    "  -o, --output FILE  draw: the SVG file (default stdout)\n"
    "\n"
    "Exit status: 0 completed, 1 an error was reported, 2 usage error or unreadable file,\n"
    "3 the check or run ended early without an error (input ended, or another failure).\n"
    "test: 0 every case passed, 1 a case failed, 2 usage error or unreadable files.\n"
    "grade: 0 the reports were written, 2 usage error or unreadable files.\n";

namespace {

bool CommandFromName(const std::string &name, TCliCommand &command) {
    static const struct {
        const char *Name;
        TCliCommand Command;
    } commands[] = {
        {"check", ccmCheck}, {"run", ccmRun},   {"format", ccmFormat}, {"translate", ccmTranslate},
        {"ini", ccmIni},     {"test", ccmTest}, {"grade", ccmGrade},   {"draw", ccmDraw},
        {"--help", ccmHelp}, {"-h", ccmHelp},   {"help", ccmHelp},     {"--version", ccmVersion}};
    for (const auto &c : commands)
        if (name == c.Name) {
            command = c.Command;
            return true;
        }
    return false;
}

bool ParseUnsigned(const std::string &text, unsigned &number) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Megabytes, or a number with the unit K, M or G (powers of 1024); at least 1M.
bool ParseMemorySize(const std::string &text, uint64_t &bytes) {
    if (text.empty())
        return false;
    std::string digits = text;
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
    default:
        break;
    }
    uint64_t number = 0;
    const char *end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, number);
    if (ec != std::errc() || ptr != end || digits.empty() || number > (1ull << 50) / unit)
        return false;
    bytes = number * unit;
    return bytes >= (1ull << 20);
}

} // namespace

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
    if (command == ccmHelp || command == ccmVersion)
        return true;

    const bool vocabulary = command != ccmIni;
    bool operandsOnly = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            options.Operands.push_back(arg);
            continue;
        }
        if (command == ccmDraw && arg == "-o") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "option -o needs a file name";
                return false;
            }
            options.OutputFile = args[++i];
            continue;
        }
        // A file whose name starts with "-" is named after "--" (or as "./-name").
        if (arg[1] != '-') {
            error = "unknown option '" + arg + "' for " + args[0];
            return false;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        const std::string value = hasValue ? arg.substr(equals + 1) : std::string();
        // Options that take a value accept it joined by "=" or as the next argument.
        auto takeValue = [&](std::string &into) {
            if (hasValue) {
                into = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };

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
        } else if (command == ccmRun && name == "--memory-limit") {
            std::string text;
            if (!takeValue(text))
                return false;
            if (!ParseMemorySize(text, options.RunMemoryLimit)) {
                error = "--memory-limit takes megabytes or a size such as 512M or 2G (at least 1M), not '" +
                        text + "'";
                return false;
            }
        } else if (command == ccmRun && arg == "--literal") {
            options.Literal = true;
        } else if (command == ccmRun && name == "--seed") {
            std::string text;
            if (!takeValue(text))
                return false;
            unsigned seed = 0;
            if (!ParseUnsigned(text, seed)) {
                error = "--seed takes a non-negative integer, not '" + text + "'";
                return false;
            }
            options.Seed = seed;
        } else if (command == ccmDraw && (arg == "--flowchart" || arg == "--structogram")) {
            options.Drawing = arg == "--flowchart" ? dkFlowchart : dkStructogram;
        } else if (command == ccmDraw && name == "--output") {
            if (!takeValue(options.OutputFile))
                return false;
            if (options.OutputFile.empty()) {
                error = "option --output needs a file name";
                return false;
            }
        } else if (command == ccmTest && name == "--tests") {
            if (!takeValue(options.TestsFile))
                return false;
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
        } else if ((command == ccmGrade && name == "--jobs") ||
                   ((command == ccmGrade || command == ccmTest) && name == "--memory")) {
            std::string text;
            if (!takeValue(text))
                return false;
            unsigned number = 0;
            if (!ParseUnsigned(text, number) || number == 0) {
                error = name + " takes a positive integer, not '" + text + "'";
                return false;
            }
            (name == "--jobs" ? options.Jobs : options.MemoryLimit) = number;
        } else {
            error = "unknown option '" + arg + "' for " + args[0];
            return false;
        }
    }

    const size_t n = options.Operands.size();
    if (command == ccmIni ? (n < 2 || n > 3) : command == ccmGrade ? n != 2 : n != 1) {
        error = command == ccmIni     ? "ini takes FILE SECTION [KEY]"
                : command == ccmGrade ? "grade takes CASES.tests and a folder of SUBMISSIONS"
                                      : args[0] + " takes one FILE";
        return false;
    }
    return true;
}
