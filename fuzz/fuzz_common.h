#pragma once
// What the fuzz targets share: the input as an algorithm file, the vocabulary it is written
// in, and a failed property that stops the fuzzer with a message.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vlm_Algorithm.h"
#include "vlm_AlgorithmFile.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_KeyWords.h"
#include "vlm_Utils.h"

// A property that does not hold is a finding like a crash: the fuzzer keeps the input.
#define FUZZ_REQUIRE(condition, what)                                                                        \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property failed: %s (%s, line %d)\n", what, __FILE__, __LINE__);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

inline std::string InputText(const unsigned char *data, size_t size) {
    return std::string(reinterpret_cast<const char *>(data), size);
}

// The input read as the workbench reads an algorithm file, in the core's form (Windows-1250).
inline TArrayOfString AlgorithmLines(const std::string &bytes) {
    TAlgorithmFileFormat format;
    TArrayOfString lines;
    for (const std::string &line : DecodeAlgorithmBytes(bytes, format))
        lines.push_back(Utf8ToCp1250(line));
    return lines;
}

inline std::string JoinedLines(const TArrayOfString &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// The vocabulary a text is written in: code when its first word is the code vocabulary's
// begin word, pseudocode otherwise.
inline bool WrittenInPseudocode(const std::string &text) {
    TKeyWords keyWords;
    keyWords.PseudoMode = false;
    int pos = 1;
    try {
        return keyWords.WordKind(keyWords.ReadWord(text, pos, false)) != wkBegin;
    } catch (const EPlainError &) {
        return true;
    }
}

// One component for every input of a run of the fuzzer, as the workbench keeps one for every
// check and run: a new one per input would spend most of the time starting its worker.
inline TAlgorithm &SharedAlgorithm() {
    static TAlgorithm algorithm;
    return algorithm;
}

// The libFuzzer entry of a target whose property is `check` on the input's bytes. The soak
// (built with VELMORA_SOAK) calls the properties itself, on inputs of its own.
#ifdef VELMORA_SOAK
#define FUZZ_ENTRY(check)
#else
#define FUZZ_ENTRY(check)                                                                                    \
    extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {                          \
        check(InputText(data, size));                                                                        \
        return 0;                                                                                            \
    }
#endif

// The properties the soak shares with the fuzz targets.
void FuzzRun(const std::string &bytes);
void FuzzIni(const std::string &bytes);
void FuzzSettings(const std::string &bytes);
