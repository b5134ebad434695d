// Scalar variables and array elements of one pass. Variables live in a hash map keyed by the
// upper-case name, arrays too, each with its own stores (vlm_DenseArray.h, vlm_HashedArray.h),
// so a lookup costs the same for the first and the two-hundred-thousandth element; the
// prepared form remembers what it found (TElementName, variable slots). A scalar of a name shadows the
// elements of that name: name[i] then addresses the i-th character of the scalar's text.

#include <new>

#include "vlm_AlgorithmImpl.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Expressions.h"
#include "vlm_Utils.h"

namespace {

std::string JoinCoords(const TArrayOfInteger &coords, const char *separator) {
    std::string text;
    for (size_t i = 0; i < coords.size(); ++i) {
        if (i > 0)
            text += separator;
        text += std::to_string(coords[i]);
    }
    return text;
}

Value Quoted(const Value &value, TValueForm form) {
    if (form == vfQuoted && value.IsText())
        return Value(QuotedText(value.AsText()));
    return value;
}

// Texts that look like numbers become numbers; one that looks like a number but does not
// convert (an integer beyond 64 bits, "1E") ends the pass outside the catalogue.
Value Recognise(TAlgorithmImpl &a, const Value &value, int position) {
    try {
        return NormalizeValue(value);
    } catch (const EConvertError &) {
        const std::string &text = value.AsText();
        a.Fail(IsIntegerText(text) ? fkNumberTooLarge : fkNumberDoesNotConvert, {text}, position);
    }
}

size_t ValueHeap(const Value &value) {
    return value.IsText() ? TextHeap(value.AsText()) : 0;
}

} // namespace

void TAlgorithmImpl::MeterValue(const Value &old, const Value &now) {
    FMemory.Used = FMemory.Used + ValueHeap(now) - ValueHeap(old);
    if (FMemory.Over())
        throw EMemoryBound{};
}

void TAlgorithmImpl::SetVariable(const std::string &name, const Value &value, int position) {
    const Value stored = Recognise(*this, value, position);
    std::string key = UpperCase1250(name);
    auto it = FVariables.find(key);
    if (it != FVariables.end()) {
        NotifyVarValue(name, stored);
        Value &val = it->second.Val;
        const size_t before = ValueHeap(val);
        val = stored;
        FMemory.Used -= before;
        MeterValue(Value(), val);
        return;
    }
    // An entry: the link, the key, the variable and the key's remembered hash, and the blocks
    // of the key's and the name's characters when they are long.
    const size_t entry =
        HeapBlock(sizeof(void *) + sizeof(std::string) + sizeof(TVariable) + sizeof(size_t)) + TextHeap(key) +
        (name.size() > 15 ? HeapBlock(name.size() + 1) : 0) + ValueHeap(stored);
    if (entry + GrowthOfBuckets(FVariables) > FMemory.Room())
        throw EMemoryBound{};
    const size_t buckets = BucketBytes(FVariables);
    try {
        FVariables.emplace(std::move(key), TVariable{name, stored});
        FMemory.Used = FMemory.Used + entry + BucketBytes(FVariables) - buckets;
    } catch (const std::bad_alloc &) {
        RaiseError(ecOutOfMemory, {}, position);
    } catch (const std::exception &) {
        RaiseError(ecUnknownError, {}, position);
    }
    NotifyVarValue(name, stored);
}

void TAlgorithmImpl::AssignVariable(TVariable *&slot, const std::string &name, Value value, int position) {
    if (!slot || FLiteralOnly) {
        SetVariable(name, value, position);
        if (!FLiteralOnly)
            slot = FindVariable(name);
        return;
    }
    if (value.IsText())
        value = Recognise(*this, value, position);
    if (VariableEventsWanted())
        NotifyVarValue(name, value);
    if (value.IsText() || slot->Val.IsText())
        MeterValue(slot->Val, value); // the value's block moves into the variable
    slot->Val = std::move(value);
}

TVariable *TAlgorithmImpl::FindVariable(const std::string &name) {
    auto it = FVariables.find(UpperCase1250(name));
    return it == FVariables.end() ? nullptr : &it->second;
}

bool TAlgorithmImpl::GetVariable(const std::string &name, int position, Value &value, TValueForm form,
                                 TPresence presence) {
    value = Value();
    auto it = FVariables.find(UpperCase1250(name));
    if (it == FVariables.end()) {
        if (presence == prMustExist)
            RaiseError(ecUndefinedVariable, {name}, position);
        return false;
    }
    value = Quoted(it->second.Val, form);
    return true;
}

namespace {

// The index of the addressed character of a scalar's text, or error 19. Out of line, as the
// raising of 12 below: GetElement lies on the path of every nesting level of coordinates.
[[gnu::noinline]] size_t CharacterIndex(TAlgorithmImpl &a, const std::string &text,
                                        const TArrayOfInteger &coords, int position) {
    if (coords.size() != 1 || text.empty() || coords[0] < 1 || static_cast<size_t>(coords[0]) > text.size())
        a.RaiseError(ecNoSuchCharacter, {coords.empty() ? std::string() : std::to_string(coords[0])},
                     position);
    return static_cast<size_t>(coords[0]) - 1;
}

[[noreturn]] [[gnu::noinline]] void RaiseUndefinedElement(TAlgorithmImpl &a, const std::string &name,
                                                          const TArrayOfInteger &coords, int position) {
    a.RaiseError(ecUndefinedElement, {name, JoinCoords(coords, ",")}, position);
}

} // namespace

void TAlgorithmImpl::SetElement(const std::string &name, const std::string &coordinateText,
                                const Value &value, int coordinatePosition, int expressionPosition) {
    const Value stored = Recognise(*this, value, expressionPosition);
    TElementName element;
    StoreElement(element, name, EvaluateCoordinates(coordinateText, coordinatePosition), stored,
                 coordinatePosition, expressionPosition);
}

void TAlgorithmImpl::SetElement(TElementName &element, const std::string &name,
                                TPreparedCoordinates &prepared, bool &split,
                                const std::string &coordinateText, const Value &value, int coordinatePosition,
                                int expressionPosition) {
    Value recognised;
    if (value.IsText())
        recognised = Recognise(*this, value, expressionPosition);
    const Value &stored = value.IsText() ? recognised : value; // a number is stored as it is
    if (split && prepared.Parts.size() == 1 && !FLiteralOnly) {
        // One coordinate, the common case: no list is built unless an event or error needs it.
        const TArgumentPart &part = prepared.Parts[0];
        int32_t coordinate;
        if (!PlainCoordinate(prepared.Forms[0], coordinate))
            coordinate =
                Coordinate(*this, Evaluate(prepared.Forms[0], part.Text, part.Position), coordinatePosition);
        if (ShadowingVariable(element, name) || ArrayEventsWanted()) {
            StoreElement(element, name, {coordinate}, stored, coordinatePosition, expressionPosition);
            return;
        }
        try {
            ArrayOf(element, true)->One.Set(coordinate, stored, FMemory);
        } catch (const std::bad_alloc &) {
            RaiseError(ecOutOfMemory, {}, coordinatePosition);
        } catch (const std::exception &) {
            RaiseError(ecUnknownError, {}, coordinatePosition);
        }
        return;
    }
    int32_t first, second;
    if (split && prepared.Parts.size() == 2 && !FLiteralOnly && PlainCoordinate(prepared.Forms[0], first) &&
        PlainCoordinate(prepared.Forms[1], second) && !ShadowingVariable(element, name) &&
        !ArrayEventsWanted()) {
        // A table's element, m[i, j]: no list either.
        try {
            ArrayOf(element, true)->Many.SetPair(first, second, stored, FMemory);
        } catch (const std::bad_alloc &) {
            RaiseError(ecOutOfMemory, {}, coordinatePosition);
        } catch (const std::exception &) {
            RaiseError(ecUnknownError, {}, coordinatePosition);
        }
        return;
    }
    StoreElement(element, name, EvaluateCoordinates(prepared, split, coordinateText, coordinatePosition),
                 stored, coordinatePosition, expressionPosition);
}

TVariable *TAlgorithmImpl::FindShadowingVariable(TElementName &element, const std::string &name) {
    if (element.Upper.empty())
        element.Upper = UpperCase1250(name);
    auto scalar = FVariables.find(element.Upper);
    if (scalar != FVariables.end())
        return element.Scalar = &scalar->second;
    element.VariablesChecked = FVariables.size();
    return nullptr;
}

TArrayStore *TAlgorithmImpl::FindArray(TElementName &element, bool create) {
    if (element.Upper.empty())
        return nullptr; // ShadowingVariable fills it first
    auto it = FArrays.find(element.Upper);
    if (it == FArrays.end() && create) {
        // An entry: the link, the name, the stores and the name's remembered hash.
        const size_t entry =
            HeapBlock(sizeof(void *) + sizeof(std::string) + sizeof(TArrayStore) + sizeof(size_t)) +
            TextHeap(element.Upper);
        if (entry + GrowthOfBuckets(FArrays) > FMemory.Room())
            throw EMemoryBound{};
        const size_t buckets = BucketBytes(FArrays);
        it = FArrays.try_emplace(element.Upper).first;
        FMemory.Used = FMemory.Used + entry + BucketBytes(FArrays) - buckets;
    }
    if (it != FArrays.end())
        element.Array = &it->second;
    return element.Array;
}

void TAlgorithmImpl::StoreElement(TElementName &element, const std::string &name,
                                  const TArrayOfInteger &coords, const Value &stored, int coordinatePosition,
                                  int expressionPosition) {
    if (TVariable *scalar = ShadowingVariable(element, name)) {
        std::string text = ValueToText(scalar->Val);
        const size_t index = CharacterIndex(*this, text, coords, coordinatePosition);
        const std::string replacement = ValueToText(stored);
        if (replacement.size() != 1)
            RaiseError(ecCharacterOnly, {}, expressionPosition);
        text[index] = replacement[0];
        SetVariable(name, Value(text), coordinatePosition);
        return;
    }

    // An element that exists is shown changed before it changes; a new one after it is made.
    TArrayStore *array = ArrayOf(element, true);
    const bool exists = coords.size() == 1 ? array->One.Contains(coords[0]) : array->Many.Contains(coords);
    if (exists)
        NotifyVarArray(name, coords, stored);
    SetInArray(*array, coords, stored, coordinatePosition);
    if (!exists)
        NotifyVarArray(name, coords, stored);
}

void TAlgorithmImpl::SetInArray(TArrayStore &array, const TArrayOfInteger &coords, const Value &stored,
                                int coordinatePosition) {
    try {
        if (coords.size() == 1)
            array.One.Set(coords[0], stored, FMemory);
        else
            array.Many.Set(coords, stored, FMemory);
    } catch (const std::bad_alloc &) {
        RaiseError(ecOutOfMemory, {}, coordinatePosition);
    } catch (const std::exception &) {
        RaiseError(ecUnknownError, {}, coordinatePosition);
    }
}

bool TAlgorithmImpl::GetElement(const std::string &name, const std::string &coordinateText, int position,
                                TPresence presence, TValueForm form, Value &value) {
    value = Value();
    return FindElement(name, EvaluateCoordinates(coordinateText, position), position, presence, form, value);
}

// The lookup half of GetElement, out of line: GetElement lies on the path of every nesting
// level of coordinates.
[[gnu::noinline]] bool TAlgorithmImpl::FindElement(const std::string &name, const TArrayOfInteger &coords,
                                                   int position, TPresence presence, TValueForm form,
                                                   Value &value) {
    TElementName element;
    return FindElement(element, name, coords, position, presence, form, value);
}

bool TAlgorithmImpl::FindElement(TElementName &element, const std::string &name,
                                 const TArrayOfInteger &coords, int position, TPresence presence,
                                 TValueForm form, Value &value) {
    if (TVariable *scalar = ShadowingVariable(element, name)) {
        // A text is read where it is; anything else is read from its text.
        const std::string shown = scalar->Val.IsText() ? std::string() : ValueToText(scalar->Val);
        const std::string &text = scalar->Val.IsText() ? scalar->Val.AsText() : shown;
        const size_t index = CharacterIndex(*this, text, coords, position);
        value = Quoted(Value(std::string(1, text[index])), form);
        return true;
    }
    TArrayStore *array = ArrayOf(element, false);
    const bool found =
        array && (coords.size() == 1 ? array->One.Find(coords[0], value) : array->Many.Find(coords, value));
    if (!found) {
        if (presence == prMustExist)
            RaiseUndefinedElement(*this, name, coords, position);
        return false;
    }
    if (form == vfQuoted && value.IsText())
        value = Value(QuotedText(value.AsText()));
    return true;
}

// Both come at the end of a pass, so the count starts from nothing with the next one.
void TAlgorithmImpl::ClearVariables() {
    FVariables.clear();
    FMemory.Used = 0;
}

void TAlgorithmImpl::ClearElements() {
    FArrays.clear();
    FMemory.Used = 0;
}

std::string JoinCoordinates(const TArrayOfInteger &coords, const char *separator) {
    return JoinCoords(coords, separator);
}
