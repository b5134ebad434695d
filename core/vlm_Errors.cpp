// The two catalogues: the built-in texts (written here in UTF-8 and converted once), their
// replacement from a language file, and formatting by code.

#include "vlm_Errors.h"

#include "vlm_Encoding.h"
#include "vlm_ErrorCodes.h"
#include "vlm_Exceptions.h"
#include "vlm_Format.h"
#include "vlm_Ini.h"
#include "vlm_Utils.h"

namespace {

// Index = error code (TErrorCode).
static_assert(ecUnclosedText + 1 == ErrorMessageCount);
// Besides filling ErrorMessages, each entry is converted again whenever FormatOrBuiltIn rejects a
// language-file text. Its count of placeholders is the least a replacement must have: entries 1,
// 5, 6 and 7 take two arguments, so a replacement with one is never tried.
const char *const BuiltInErrorMessages[ErrorMessageCount] = {
    "Není zadán žádný algoritmus",                                                  // 0
    "Algoritmus musí začínat klíčovým slovem \"%s\" a končit \"%s\"",               // 1
    "Chybí operátor nebo středník",                                                 // 2
    "Proměnná \"%s\" není v tuto chvíli definována",                                // 3
    "\";\" nesmí předcházet klíčovému slovu \"%s\"",                                // 4
    "Blok není uzavřen - ke klíčovému slovu \"%s\" neexistuje odpovídající \"%s\"", // 5
    "Bylo očekáváno \"%s\" ale bylo nalezeno \"%s\"",                               // 6
    "Závorka není uzavřena - k \"%s\" schází odpovídající \"%s\"",                  // 7
    "Neznámý příkaz: \"%s\"",                                                       // 8
    "Chyba při vyhodnocování výrazu: %s",                                           // 9
    "Prázdné závorky \"%s\"",                                                       // 10
    "Byla očekávána celočíselná hodnota",                                           // 11
    "Hodnota pole \"%s\" se souřadnicemi [%s] není v tuto chvíli definována",       // 12
    "Došla paměť",                                                                  // 13
    "Neznámá chyba",                                                                // 14
    "Chybí hodnota nebo výraz",                                                     // 15
    "Hledané slovo \"%s\" nebylo nalezeno",                                         // 16
    "Byl očekáván název proměnné, ale bylo nalezeno \"%s\"",                        // 17
    "\"%s\" je rezervované slovo",                                                  // 18
    "Znak na pozici \"%s\" neexistuje",                                             // 19
    "Znak v textovém řetězci lze nahradit pouze jiným znakem",                      // 20
    "Byly očekávány číselné hodnoty (%s)",                                          // 21
    "Neuzavřený textový řetězec",                                                   // 22
};

// Index = the evaluator's message number. Entry 10 needs three arguments, 6 and 11 one, and the
// rest two.
const char *const BuiltInExpressionErrorMessages[ExpressionErrorMessageCount] = {
    "Nelze sečíst \"%s + %s\"",                   // 0
    "Nelze vynásobit \"%s * %s\"",                // 1
    "Nelze odečíst \"%s - %s\"",                  // 2
    "Nelze vydělit \"%s / %s\"",                  // 3
    "Nelze celočíselně vydělit \"%s DIV %s\"",    // 4
    "Nelze určit zbytek po dělení \"%s MOD %s\"", // 5
    "Nelze negovat hodnotu \"%s\"",               // 6
    "Nelze umocnit \"%s ^ %s\"",                  // 7
    "Nelze aplikovat operátor and \"%s AND %s\"", // 8
    "Nelze aplikovat operátor or \"%s OR %s\"",   // 9
    "Nelze porovnat hodnoty \"%s %s %s\"",        // 10
    "Hodnota je mimo rozsah \"%s\"",              // 11
};

// Index = TFailureKind.
const char *const BuiltInFailureMessages[FailureMessageCount] = {
    "Řádek %s: %s",                                            // 0
    "Číslo %s je příliš velké pro celé číslo",                 // 1
    "Text \"%s\" vypadá jako číslo, ale číslem není",          // 2
    "Algoritmus je vnořen příliš hluboko (nejvýše %s úrovní)", // 3
    "Hodnota podmínky \"%s\" není logická hodnota ani číslo",  // 4
    "Mez cyklu \"%s\" není číslo",                             // 5
    "Mez cyklu %s leží mimo rozsah celých čísel (32 bitů)",    // 6
    "Text chyby %s neodpovídá jejím údajům",                   // 7
    "Tělo příkazu neobsahuje žádný příkaz",                    // 8
    "Na vstupu už není žádná hodnota ke čtení",                // 9
    "Algoritmus potřebuje víc paměti, než dovoluje mez %s MB", // 10
    "neúplný nebo chybně sestavený výraz",                     // 11
    "Došla paměť",                                             // 12
    "Neočekávané selhání: %s",                                 // 13
};

// Converts each UTF-8 template with no placeholder list, so a character Windows-1250 cannot hold
// would stay as PlaceholderByte in the catalogue for good.
template <size_t N> std::array<std::string, N> BuiltIn(const char *const (&texts)[N]) {
    std::array<std::string, N> result;
    for (size_t i = 0; i < N; ++i)
        result[i] = Utf8ToCp1250(texts[i]);
    return result;
}

template <size_t N>
void LoadTexts(const TIniFile &ini, const std::string &section, const std::string &prefix,
               std::array<std::string, N> &texts) {
    // Keys are the prefix plus the index: "Failure." with n = 3 reads "Failure.3", the
    // fkNestedTooDeeply text. An entry whose current text is empty is never replaced.
    for (size_t n = 0; n < N; ++n) {
        if (texts[n].empty())
            continue;
        std::string value;
        // A value is read in UTF-8 and stored converted, because the catalogues, like the rest of
        // the core, hold Windows-1250 bytes.
        if (ReadLngString(ini, section, prefix + std::to_string(n), value))
            texts[n] = Utf8ToCp1250(value);
    }
}

// Each text argument becomes a TFormatArg. FormatOrBuiltIn relies on a template that does not fit
// its arguments ending here in EPlainError.
std::string Format(const std::string &templ, const TArrayOfString &args) {
    std::vector<TFormatArg> formatArgs(args.begin(), args.end());
    return FormatMessageText(templ, formatArgs);
}

} // namespace

// Filled before any component exists, so a message can be formatted at any time.
std::array<std::string, ErrorMessageCount> ErrorMessages = BuiltIn(BuiltInErrorMessages);
// All three catalogues are built during static initialisation, so formatting works before any
// language file is loaded.
std::array<std::string, ExpressionErrorMessageCount> ExpressionErrorMessages =
    BuiltIn(BuiltInExpressionErrorMessages);
std::array<std::string, FailureMessageCount> FailureMessages = BuiltIn(BuiltInFailureMessages);

// Drops every language-file text. A TErrorTextsScope already alive keeps the copy it was given, so
// a running pass is not affected.
void ResetErrorMessages() {
    ErrorMessages = BuiltIn(BuiltInErrorMessages);
    ExpressionErrorMessages = BuiltIn(BuiltInExpressionErrorMessages);
    FailureMessages = BuiltIn(BuiltInFailureMessages);
}

// A missing file changes nothing and reports nothing: the current texts stay.
void LoadErrorMessages(const std::string &fileName, const std::string &section) {
    TIniFile ini(fileName);
    if (ini.Exists())
        LoadErrorMessages(ini, section);
}

// Loads over the current texts, not over the built-in ones. After two files, keys the second lacks
// keep the first file's texts; call ResetErrorMessages first for a clean start.
void LoadErrorMessages(const TIniFile &ini, const std::string &section) {
    LoadTexts(ini, section, "Error.", ErrorMessages);
    LoadTexts(ini, section, "ExpressionError.", ExpressionErrorMessages);
    LoadTexts(ini, section, "Failure.", FailureMessages);
}

namespace {

// Points at the innermost scope's caller-owned copy on this thread, or is null when the
// process-wide catalogues are read. That copy must outlive the scope.
thread_local const TErrorTexts *ScopeTexts = nullptr;

} // namespace

// A copy by value, so later loads or resets cannot change what a scope built from it shows.
TErrorTexts CurrentErrorTexts() {
    return {ErrorMessages, ExpressionErrorMessages, FailureMessages};
}

// Remembering the outer pointer is what makes scopes nest: each destructor restores it. This only
// holds when scopes end in reverse order on the thread that made them.
TErrorTextsScope::TErrorTextsScope(const TErrorTexts &texts) : FPrevious(ScopeTexts) {
    ScopeTexts = &texts;
}

TErrorTextsScope::~TErrorTextsScope() {
    ScopeTexts = FPrevious;
}

namespace {

// A language file's text that does not fit the arguments, or leaves out some of them,
// gives way to the built-in text, so the user still learns what went wrong and where. Only a
// built-in text that does not fit (a reporter passing too few arguments) still fails.
std::string FormatOrBuiltIn(const std::string &templ, const char *builtIn, const TArrayOfString &args) {
    // A language text with fewer placeholders than the built-in one would hide an argument. For
    // example, code 5 with a single "%s" would lose the closing word, so the built-in text is used
    // without trying it.
    if (TextPlaceholderCount(templ) < TextPlaceholderCount(builtIn))
        return Format(Utf8ToCp1250(builtIn), args);
    try {
        return Format(templ, args);
    } catch (const EPlainError &) {
        return Format(Utf8ToCp1250(builtIn), args);
    }
}

} // namespace

std::string FormatErrorMessage(int code, const TArrayOfString &args) {
    // Valid codes run from 0 to 22. The scope's texts, when one is active, win over the
    // process-wide catalogue.
    if (code < 0 || code >= ErrorMessageCount)
        throw EPlainError("Unknown error code " + std::to_string(code));
    return FormatOrBuiltIn(ScopeTexts ? ScopeTexts->Errors[code] : ErrorMessages[code],
                           BuiltInErrorMessages[code], args);
}

std::string FormatExpressionMessage(int index, const TArrayOfString &args) {
    if (index < 0 || index >= ExpressionErrorMessageCount)
        throw EPlainError("Unknown expression message " + std::to_string(index));
    return FormatOrBuiltIn(ScopeTexts ? ScopeTexts->ExpressionErrors[index] : ExpressionErrorMessages[index],
                           BuiltInExpressionErrorMessages[index], args);
}

// `kind` is not range-checked here; it must be one of the fourteen TFailureKind values, since it
// indexes both arrays directly.
std::string FormatFailureMessage(TFailureKind kind, const TArrayOfString &args) {
    return FormatOrBuiltIn(ScopeTexts ? ScopeTexts->Failures[kind] : FailureMessages[kind],
                           BuiltInFailureMessages[kind], args);
}
