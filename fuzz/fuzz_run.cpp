// A bounded run of any algorithm file that passes its check, once on the prepared path and
// once on the literal one: both must tell the same story (every write, variable, element,
// read, error and the reason the run ended). A command budget and sleeping switched off make
// every run end; texts, elements and output are kept small by the handlers, which end a run
// that grows past them (the same way on both paths).

#include "fuzz_common.h"

namespace {

constexpr uint64_t CommandBudget = 2000;
constexpr size_t LongestText = 16 * 1024;
constexpr size_t LongestStory = 1024 * 1024;

// What one pass told. One story serves every pass: the handlers that write it are set once,
// so none is ever replaced while the worker may still be returning from it.
struct TStory {
    std::string Text;
    int Reads = 0;
    int Errors = 0;

    void Start() {
        Text.clear();
        Reads = 0;
        Errors = 0;
    }
    void Add(const std::string &line) {
        if (Text.size() + line.size() > LongestStory)
            throw std::length_error("the run told too much for a fuzz run");
        Text += line;
        Text += '\n';
    }
};

std::string Shown(const Value &value) {
    const std::string text = ValueToText(value);
    if (text.size() > LongestText)
        throw std::length_error("a value too long for a fuzz run");
    return std::to_string(value.Kind()) + ":" + text;
}

// The answers of read, in turn; after the last one the input has ended.
const char *const Answers[] = {"3", "abc", "-1.5", "", "1E400", "2147483648", "'x'", "true"};

// The shared component with the story's handlers.
TAlgorithm &StoryAlgorithm(TStory &story) {
    TAlgorithm &algorithm = SharedAlgorithm();
    if (algorithm.OnWrite)
        return algorithm;
    algorithm.OnCompileError = [&](TAlgorithm &, const std::string &message, int code, int line, int column) {
        ++story.Errors;
        story.Add("error " + std::to_string(code) + " " + std::to_string(line) + ":" +
                  std::to_string(column) + " " + message);
    };
    algorithm.OnWrite = [&](TAlgorithm &, const std::string &s) { story.Add("write " + s); };
    algorithm.OnVarValueChange = [&](TAlgorithm &, const std::string &name, const Value &value) {
        story.Add("var " + name + " " + Shown(value));
    };
    algorithm.OnVarArrayChange = [&](TAlgorithm &, const std::string &name, const TArrayOfInteger &coords,
                                     const Value &value) {
        std::string place;
        for (int32_t c : coords)
            place += std::to_string(c) + ",";
        story.Add("elem " + name + "[" + place + "] " + Shown(value));
    };
    algorithm.OnReadValue = [&](TAlgorithm &sender, const std::string &name, Value &value) {
        story.Add("read " + name);
        if (story.Reads == static_cast<int>(std::size(Answers))) {
            sender.Stop();
            return;
        }
        value = Value(std::string(Answers[story.Reads++]));
    };
    algorithm.CommandBudget = CommandBudget;
    algorithm.NoSleeping = true;
    return algorithm;
}

TStory &Story() {
    static TStory story;
    return story;
}

// Whether the text passes its check.
bool Checked(const TArrayOfString &lines, bool pseudo) {
    TStory &story = Story();
    TAlgorithm &algorithm = StoryAlgorithm(story);
    algorithm.Algoritmus = lines;
    algorithm.KeyWords().PseudoMode = pseudo;
    story.Start();
    algorithm.SetMode(mdControl);
    try {
        algorithm.Execute();
    } catch (const ECatalogueError &) {
        return false;
    }
    return story.Errors == 0 && algorithm.LastFailure().empty();
}

std::string RunStory(const TArrayOfString &lines, bool pseudo, TEngine engine) {
    TStory &story = Story();
    TAlgorithm &algorithm = StoryAlgorithm(story);
    algorithm.Algoritmus = lines;
    algorithm.KeyWords().PseudoMode = pseudo;
    algorithm.Engine = engine;
    algorithm.SeedRandom(1);
    story.Start();
    algorithm.RunToEnd();
    return story.Text + "ended: " + algorithm.LastFailure();
}

} // namespace

void FuzzRun(const std::string &bytes) {
    const TArrayOfString lines = AlgorithmLines(bytes);
    const bool pseudo = WrittenInPseudocode(JoinedLines(lines));
    if (!Checked(lines, pseudo))
        return;
    const std::string prepared = RunStory(lines, pseudo, enPrepared);
    const std::string literal = RunStory(lines, pseudo, enLiteral);
    if (prepared != literal) {
        std::fprintf(stderr, "--- prepared\n%s\n--- literal\n%s\n", prepared.c_str(), literal.c_str());
        FUZZ_REQUIRE(false, "the prepared and the literal run tell the same story");
    }
}

FUZZ_ENTRY(FuzzRun)
