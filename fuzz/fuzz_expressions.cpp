// The evaluator of the internal form on any text: a value or an EPlainError, nothing else.

#include "fuzz_common.h"
#include "vlm_Expressions.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const std::string text = InputText(data, size);
    try {
        EvaluateExpression(text);
    } catch (const EPlainError &) {
    }
    try {
        EvaluatePostfix(ToPostfix(text));
    } catch (const EPlainError &) {
    }
    return 0;
}
