// The soak's driver: generated inputs through the same properties as the fuzz targets, one
// after another, each under a hard time limit.
//
//   soak algorithms FROM TO            generated algorithm texts (seeds FROM to TO - 1): the
//                                      check, then a bounded run on both paths, compared
//   soak languages FROM TO FILE...     language files made from FILEs with random changes
//   soak settings FROM TO              settings files of random settings, some of them damaged
//
// Before each input it writes its seed to stdout ("input N"); an input that runs past the
// limit prints "hang N" and ends the process with status 3. A crash or a sanitizer report
// ends it too; bench/soak.sh counts them and carries on after the input.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "../tests/cli/program_generator.h"
#include "fuzz_common.h"
#include "unt_Settings.h"

namespace {

constexpr int LimitSeconds = 10;

std::atomic<long long> CurrentSeed{-1};
std::atomic<long long> StartedAt{0}; // steady clock, milliseconds; 0 between inputs

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Watchdog() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long long started = StartedAt;
        if (started != 0 && NowMs() - started > LimitSeconds * 1000LL) {
            std::printf("hang %lld\n", CurrentSeed.load());
            std::fflush(stdout);
            _exit(3);
        }
    }
}

std::string RandomWord(recording::TRandom &r) {
    static const std::vector<std::string> pieces = {"a", "k", "z",  "x", "Ž",  "ž", "č",   "Č", "1",
                                                    "_", ".", ":=", "<", "'",  " ", "(",   "{", "//",
                                                    "ĺ", "Ĺ", "é",  "€", "\t", ";", "when"};
    std::string word;
    const int n = r.Below(6);
    for (int i = 0; i < n; ++i)
        word += r.Pick(pieces);
    return word;
}

std::string Mutated(std::string bytes, recording::TRandom &r) {
    const int changes = 1 + r.Below(6);
    for (int i = 0; i < changes; ++i) {
        const size_t at = bytes.empty() ? 0 : static_cast<size_t>(r.Below(static_cast<int>(bytes.size())));
        switch (r.Below(6)) {
        case 0:
            if (!bytes.empty())
                bytes[at] = static_cast<char>(r.Below(256));
            break;
        case 1:
            bytes.insert(at, RandomWord(r));
            break;
        case 2:
            bytes.erase(at, static_cast<size_t>(r.Below(64)));
            break;
        case 3:
            bytes.insert(at, bytes.substr(at, static_cast<size_t>(r.Below(200))));
            break;
        case 4:
            bytes.insert(at, std::string(1, "\r\n\0="[r.Below(4)]));
            break;
        default:
            bytes.resize(at);
            break;
        }
    }
    return bytes;
}

std::string LanguageFile(const std::vector<std::string> &bases, recording::TRandom &r) {
    std::string text = r.Pick(bases);
    if (r.Chance(50)) {
        // New words and word characters for the keyword slots, and odd message templates.
        std::string keyWords =
            "\n[KeyWords]\nWordChars=" + (r.Chance(50) ? RandomWord(r) : "abcdefghijklmnopqrstuvwxyzž") +
            "\n";
        for (const char *key :
             {"if", "then", "else", "for", "od", "to", "do", "begin", "end", "write", "not"})
            if (r.Chance(40))
                keyWords += std::string(key) + "=" + RandomWord(r) + "\n";
        keyWords += "[algAlgorithm]\nError.3=" + RandomWord(r) + "%s%d%%x%s%s\nFailure.0=%d %s\n";
        text = r.Chance(50) ? keyWords + text : text + keyWords;
    }
    if (r.Chance(20))
        text = Utf8ToCp1250(text);
    if (r.Chance(10))
        text = "\xEF\xBB\xBF" + text;
    return r.Chance(70) ? Mutated(text, r) : text;
}

QString RandomText(recording::TRandom &r) {
    return QString::fromStdString(Cp1250ToUtf8(Utf8ToCp1250(RandomWord(r) + RandomWord(r))));
}

std::string SettingsFile(recording::TRandom &r) {
    TSettings s;
    s.Language = RandomText(r);
    s.Editor.FontName = RandomText(r);
    s.Editor.FontSize = r.Below(100);
    s.Editor.ShowLineNumbers = r.Chance(50);
    s.Editor.SelectionForeground = QColor::fromRgb(static_cast<QRgb>(r.Next()));
    s.OutputFont = {RandomText(r), r.Below(80), static_cast<quint8>(r.Below(16))};
    s.ValueAlignment = TValueAlignment(r.Below(3));
    s.PseudoMode = r.Chance(50);
    for (int k = 0; k < PseudoWordCount; ++k)
        if (r.Chance(20))
            s.PseudoWords[k] = Utf8ToCp1250(RandomWord(r));
    for (int i = r.Below(12); i > 0; --i)
        s.ReopenList.append(RandomText(r) + (r.Chance(20) ? "\r\n/x" : ""));
    for (int i = r.Below(300); i > 0; --i)
        s.Layout.append(static_cast<char>(r.Below(256)));
    const QByteArray saved = SaveSettings(s);
    const std::string bytes = saved.toStdString();
    return r.Chance(50) ? Mutated(bytes, r) : bytes;
}

std::string ReadFile(const char *path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: soak algorithms|languages|settings FROM TO [FILE...]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const long long from = std::atoll(argv[2]), to = std::atoll(argv[3]);
    std::vector<std::string> bases;
    for (int i = 4; i < argc; ++i)
        bases.push_back(ReadFile(argv[i]));
    if (kind == "languages" && bases.empty())
        bases.push_back("");
    std::thread(Watchdog).detach();
    for (long long seed = from; seed < to; ++seed) {
        std::printf("input %lld\n", seed);
        std::fflush(stdout);
        CurrentSeed = seed;
        recording::TRandom random(static_cast<uint64_t>(seed) * 7919u + 17u);
        StartedAt = NowMs();
        if (kind == "algorithms")
            FuzzRun(recording::TProgramGenerator(static_cast<uint64_t>(seed)).Generate().Source);
        else if (kind == "languages")
            FuzzIni(LanguageFile(bases, random));
        else if (kind == "settings")
            FuzzSettings(SettingsFile(random));
        else
            return 2;
        StartedAt = 0;
    }
    std::printf("done\n");
    return 0;
}
