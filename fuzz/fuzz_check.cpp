// The check pass on any algorithm file: it ends with success, one error event from the
// catalogue at a place inside the text, or a failure with a reason; nothing else escapes.

#include "fuzz_common.h"
#include "vlm_Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const TArrayOfString lines = AlgorithmLines(InputText(data, size));
    TAlgorithm &algorithm = SharedAlgorithm();
    algorithm.Algoritmus = lines;
    algorithm.KeyWords().PseudoMode = WrittenInPseudocode(JoinedLines(lines));
    int errors = 0;
    algorithm.OnCompileError = [&](TAlgorithm &, const std::string &message, int code, int line, int column) {
        ++errors;
        // Only error 0 (no text at all) stands before the first column. A line break belongs
        // to the line it ends, one column past its last character.
        const bool lineOk = line >= 1 && line <= static_cast<int>(lines.size());
        const bool columnOk = lineOk && column <= static_cast<int>(lines[line - 1].size()) + 1 &&
                              (column >= 1 || (column == 0 && code == 0));
        if (!lineOk || !columnOk || code < 0 || code >= ErrorMessageCount || message.empty()) {
            std::fprintf(stderr, "error %d at %d:%d of %zu lines: %s\n", code, line, column, lines.size(),
                         message.c_str());
            FUZZ_REQUIRE(false, "an error of the catalogue, with a text, at a place inside the text");
        }
    };
    algorithm.SetMode(mdControl);
    try {
        algorithm.Execute();
    } catch (const ECatalogueError &) {
        // Error 0, no text at all: its event came first.
    }
    FUZZ_REQUIRE(errors <= 1, "a check reports at most one error");
    FUZZ_REQUIRE(errors == 0 || algorithm.LastFailure().empty(), "an error is no failure too");
    if (errors == 0 && algorithm.LastFailure().empty())
        for (const int line : algorithm.CommandLines())
            FUZZ_REQUIRE(line >= 1 && line <= static_cast<int>(lines.size()),
                         "a command line is a line of the text");
    return 0;
}
