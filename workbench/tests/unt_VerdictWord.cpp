/*
 * Maps each case verdict to its word in the interface's language through UserMessage keys.
 */
#include "unt_VerdictWord.h"

#include "unt_UserMessage.h"

QString VerdictWord(TCaseVerdict verdict) {
    switch (verdict) {
    case cvPassed:
        return UserMessage("TestPassed");
    case cvWrongOutput:
        return UserMessage("TestWrongOutput");
    case cvTimeLimit:
        return UserMessage("TestTimeLimit");
    case cvWaitsForInput:
        return UserMessage("TestWaitsForInput");
    case cvRunError:
        return UserMessage("TestRunError");
    // A crash shows the same word as ending early.
    case cvEndedEarly:
    case cvCrashed:
        return UserMessage("TestEndedEarly");
    case cvOutputLimit:
        return UserMessage("TestOutputLimit");
    }
    // Reached only for a value outside the listed verdicts, and gives an empty string.
    return {};
}
