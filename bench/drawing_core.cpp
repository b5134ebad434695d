// How long the picture of an algorithm takes to lay out: for every example and for a
// generated algorithm of 2,000 lines, the check alone, then the flowchart's and the
// structogram's layout from the checked commands (and the SVG text), each the median of
// RUNS tries. The workbench does the check and one layout after every change of the text,
// so check + layout is what a user waits for. A measuring tool, not a test; bench/README.md
// gives the figures it printed.
//
//   velmora-drawing-bench EXAMPLES_DIR [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vlm_Algorithm.h"
#include "vlm_CheckedCommands.h"
#include "vlm_DrawingSvg.h"
#include "vlm_Encoding.h"
#include "vlm_Vocabulary.h"

namespace {

using Clock = std::chrono::steady_clock;

TArrayOfString Lines(const std::string &core) {
    TArrayOfString lines;
    for (size_t start = 0;;) {
        const size_t end = core.find("\r\n", start);
        lines.push_back(core.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// 2,000 lines in the code vocabulary: blocks of loops and decisions nested up to five deep,
// with assignments, element assignments, reads and writes between them.
std::string Generated(int lines) {
    std::string text = "begin\n";
    std::vector<char> open; // 'i' an if's then-branch, 'e' its else branch, 'l' a loop
    int made = 1, n = 0;
    while (made < lines - 1 - static_cast<int>(open.size())) {
        const std::string v = "v" + std::to_string(n++ % 37);
        const bool deeper = open.size() < 5;
        switch (n % 9) {
        case 0:
        case 5:
            if (deeper) {
                text += "for " + v + " := 1 to n - " + std::to_string(open.size()) + " do begin\n";
                open.push_back('l');
                break;
            }
            [[fallthrough]];
        case 1:
            text += v + " := " + v + " * 2 + a[" + v + ", 1] - length('" + v + "');\n";
            break;
        case 2:
            if (deeper) {
                text += "if " + v + " > a[1, " + v + "] then begin\n";
                open.push_back('i');
                break;
            }
            [[fallthrough]];
        case 3:
            text += "a[" + v + ", " + v + " + 1] := " + v + " mod 7;\n";
            break;
        case 4:
            if (!open.empty() && open.back() == 'i' && n % 2) {
                text += "end else begin\n";
                open.back() = 'e';
                break;
            }
            if (!open.empty()) {
                text += "end;\n";
                open.pop_back();
                break;
            }
            [[fallthrough]];
        case 6:
            text += "write('" + v + " = ', " + v + ");\n";
            break;
        case 7:
            if (deeper) {
                text += "while " + v + " < 100 and " + v + " > 0 do begin\n";
                open.push_back('l');
                break;
            }
            [[fallthrough]];
        default:
            text += "read(" + v + ");\n";
            break;
        }
        ++made;
    }
    for (; !open.empty(); open.pop_back())
        text += "end;\n";
    return text + "end\n";
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double Milliseconds(int runs, F f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(times);
}

void Measure(const std::string &name, const std::string &utf8, int runs) {
    const std::string core = DocumentToCore(utf8);
    TAlgorithm a;
    a.Algoritmus = Lines(core);
    a.KeyWords().PseudoMode = !IsCodeVocabulary(core);
    a.SetMode(mdControl);
    const double check = Milliseconds(runs, [&] { a.Execute(); });
    const auto checked = a.CheckedCommands();
    if (!checked) {
        std::printf("%-28s %6zu  the check failed: %s\n", name.c_str(), a.Algoritmus.size(),
                    a.LastFailure().c_str());
        if (std::getenv("VELMORA_DRAWING_DUMP"))
            std::fputs(utf8.c_str(), stderr);
        return;
    }
    size_t shapes = 0;
    const double flow =
        Milliseconds(runs, [&] { shapes = LayOutDrawing(*checked, dkFlowchart).Shapes.size(); });
    const double blocks = Milliseconds(runs, [&] { LayOutDrawing(*checked, dkStructogram); });
    const double svg = Milliseconds(runs, [&] { DrawingToSvg(LayOutDrawing(*checked, dkFlowchart)); });
    const double worst = check + std::max(flow, blocks);
    std::printf("%-28s %6zu %7zu %9.2f %9.2f %9.2f %9.2f %9.2f  %s\n", name.c_str(), a.Algoritmus.size(),
                shapes, check, flow, blocks, svg, worst, worst < 100 ? "ok" : "OVER 100 ms");
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s EXAMPLES_DIR [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".vlm")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::printf("%-28s %6s %7s %9s %9s %9s %9s %9s\n", "algorithm", "lines", "shapes", "check", "flowchart",
                "structo", "flow+svg", "check+lay");
    std::printf("%-28s %6s %7s %9s %9s %9s %9s %9s\n", "", "", "", "[ms]", "[ms]", "[ms]", "[ms]", "[ms]");
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        Measure(file.filename().string(), DecodeText(bytes.str()).Utf8, runs);
    }
    Measure("generated (2,000 lines)", Generated(2000), runs);
    return 0;
}
