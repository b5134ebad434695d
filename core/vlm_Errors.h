#pragma once
// The three process-wide catalogues of message templates: compile and run errors (the index is
// the error code the user sees, named in vlm_ErrorCodes.h), the evaluator's expression
// messages, and the reasons a check or run ended outside the catalogue (every such reason a
// user may see; only a host's own faults keep an English text). Built-in texts are Czech
// (Windows-1250); a language file may replace any of them.

#include <array>
#include <string>

#include "vlm_Value.h"

class TIniFile;

constexpr int ErrorMessageCount = 23;
constexpr int ExpressionErrorMessageCount = 12;

// Why a check or run ended outside the catalogue: no error event and no code, only a reason
// the host shows. The index of the third list; fkAtLine puts the line before a reason.
enum TFailureKind : int {
    fkAtLine,               // line, reason
    fkNumberTooLarge,       // the integer text
    fkNumberDoesNotConvert, // the text
    fkNestedTooDeeply,      // the number of levels allowed
    fkConditionNotTruth,    // the condition's value
    fkBoundNotNumber,       // the loop bound's value
    fkBoundOutOfRange,      // the loop bound's value
    fkMessageUnfit,         // the error code whose built-in text does not fit its arguments
    fkNoCommand,            // none
    fkInputEnded,           // none: a host's input had no more values for a read
    fkMemoryLimit,          // the limit in megabytes
    fkMalformedExpression,  // none: operands or brackets missing (the evaluator's error 9)
    fkOutOfMemory,          // none: the machine refused memory the pass asked for
    fkUnexpectedFailure     // what failed: a fault of the program, not of the algorithm
};
constexpr int FailureMessageCount = 14;

extern std::array<std::string, ErrorMessageCount> ErrorMessages;
extern std::array<std::string, ExpressionErrorMessageCount> ExpressionErrorMessages;
extern std::array<std::string, FailureMessageCount> FailureMessages;

void ResetErrorMessages();

// A copy of the three catalogues, for a pass that must keep the texts it started with while
// the host loads another language.
struct TErrorTexts {
    std::array<std::string, ErrorMessageCount> Errors;
    std::array<std::string, ExpressionErrorMessageCount> ExpressionErrors;
    std::array<std::string, FailureMessageCount> Failures;
};
TErrorTexts CurrentErrorTexts();
// While a scope lives, the formatting functions below use its texts on the thread that made
// it; the catalogues themselves are never read there. Scopes nest.
class TErrorTextsScope {
public:
    explicit TErrorTextsScope(const TErrorTexts &texts);
    ~TErrorTextsScope();
    TErrorTextsScope(const TErrorTextsScope &) = delete;
    TErrorTextsScope &operator=(const TErrorTextsScope &) = delete;

private:
    const TErrorTexts *FPrevious;
};
// Overrides texts ("Error.N", "ExpressionError.N", "Failure.N") from section `section` of a
// language file; missing or empty keys keep the
// current text. Values are converted to Windows-1250.
void LoadErrorMessages(const std::string &fileName, const std::string &section);
// The same from a language file already read.
void LoadErrorMessages(const TIniFile &ini, const std::string &section);

// Formats a template of the catalogue with text arguments. A text from a language file that
// does not fit the arguments (more placeholders than given, "%d" for a text) falls back to the
// built-in text; EPlainError only when the built-in text does not fit either.
std::string FormatErrorMessage(int code, const TArrayOfString &args);
std::string FormatExpressionMessage(int index, const TArrayOfString &args);
std::string FormatFailureMessage(TFailureKind kind, const TArrayOfString &args);
