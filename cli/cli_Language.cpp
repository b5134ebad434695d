/*
 * Loads keyword words from a language file into a TKeyWords and reports to stderr. When the load
 * fails, the file is read again only to name the reason. Each rejected word gets a warning that
 * gives its key, why it was rejected and which word stays in use.
 */
#include "cli_Language.h"

#include <cstdio>
#include <vector>

#include "vlm_BoundedRead.h"
#include "vlm_Encoding.h"

namespace {

// Turns a check result into the clause used in the warning; kcOk yields an empty string.
const char *Reason(TKeyWordCheck check) {
    switch (check) {
    case kcEmpty:
        return "it is empty";
    case kcFirstIsDigit:
        return "it starts with a digit";
    case kcBadChars:
        return "it holds characters that are not word characters";
    case kcNotAWord:
        return "it is not a word";
    case kcDuplicate:
        return "another keyword has the same word";
    case kcOk:
        break;
    }
    return "";
}

void PrintLine(const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fputc('\n', stderr);
}

} // namespace

bool LoadLanguageWords(const std::string &fileName, TKeyWords &keyWords) {
    std::vector<TRejectedWord> rejected;
    if (!keyWords.LoadFromLanguageFile(fileName, &rejected)) {
        // Tell why: missing, no permission, a device or a FIFO, beyond the bound.
        std::string bytes;
        // This second read serves only to get an outcome whose text names the cause; the bytes it
        // reads are thrown away.
        const TReadOutcome outcome = ReadBoundedFile(fileName, bytes);
        PrintLine(fileName + ": cannot read the language file: " + ReadOutcomeText(outcome));
        return false;
    }
    for (const TRejectedWord &r : rejected) {
        const std::string key = TKeyWords::LanguageFileKey(r.Kind);
        // Both the rejected word and the kept word are converted from CP1250 to UTF-8 before
        // printing.
        PrintLine(fileName + ": warning: [KeyWords] " + key + "=" + Cp1250ToUtf8(r.Word) + " is not used (" +
                  Reason(r.Check) + "); \"" + key + "\" stays \"" + Cp1250ToUtf8(keyWords.skw(r.Kind)) +
                  "\"");
    }
    return true;
}
