#pragma once
// The codes of the error catalogue. The numbers are part of the language's contract: the user
// sees them, language files key their texts by them ("Error.N"), and the tools around the
// program compare them. The names only name them; a new error takes the next number.

enum TErrorCode : int {
    ecNoAlgorithm = 0,           // no text at all
    ecBeginEnd = 1,              // the begin and end words
    ecMissingOperator = 2,       // an operator or ";" is missing
    ecUndefinedVariable = 3,     // the variable
    ecSemicolonBeforeWord = 4,   // ";" before the word
    ecBlockNotClosed = 5,        // the block opened by the word is not closed
    ecExpected = 6,              // the expected and the found word
    ecBracketNotClosed = 7,      // the opening and the missing closing bracket
    ecUnknownCommand = 8,        // the word
    ecExpressionFailed = 9,      // what the evaluator said
    ecEmptyBrackets = 10,        // the brackets
    ecIntegerExpected = 11,      // an integer value was expected
    ecUndefinedElement = 12,     // the array and its coordinates
    ecOutOfMemory = 13,          // out of memory
    ecUnknownError = 14,         // an unknown error
    ecMissingValue = 15,         // a value or an expression is missing
    ecWordNotFound = 16,         // the word searched for
    ecVariableNameExpected = 17, // what stands where a variable name belongs
    ecReservedWord = 18,         // the reserved word
    ecNoSuchCharacter = 19,      // the position of the character
    ecCharacterOnly = 20,        // a text's character is replaced only by one character
    ecNumbersExpected = 21,      // the number of numeric values expected
    ecUnclosedText = 22,         // a text literal is not closed
};
