#pragma once
// The tagged value of the algorithm language: empty, 64-bit integer, 64-bit real,
// text (Windows-1250 bytes) or boolean, plus the dynamic arrays the core passes around.
// A run copies and moves values all the time; the tag is tested directly, so a number moves
// as a few plain bytes and only a text pays for its string.

#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

enum TValueKind { vkEmpty, vkInteger, vkReal, vkText, vkBoolean };

struct Value {
    Value() {}
    Value(int64_t v) : FKind(vkInteger) { FInteger = v; }
    Value(int v) : FKind(vkInteger) { FInteger = v; }
    Value(double v) : FKind(vkReal) { FReal = v; }
    Value(std::string v) : FKind(vkText) { new (&FText) std::string(std::move(v)); }
    Value(const char *v) : FKind(vkText) { new (&FText) std::string(v); }
    Value(bool v) : FKind(vkBoolean) { FBoolean = v; }

    Value(const Value &other) : FKind(other.FKind) {
        if (FKind == vkText)
            new (&FText) std::string(other.FText);
        else
            FInteger = other.FInteger;
    }
    Value(Value &&other) noexcept : FKind(other.FKind) {
        if (FKind == vkText)
            new (&FText) std::string(std::move(other.FText));
        else
            FInteger = other.FInteger;
    }
    Value &operator=(const Value &other) {
        if (this != &other) {
            if (FKind == vkText && other.FKind == vkText) {
                FText = other.FText;
                return *this;
            }
            Value copy(other); // may throw; this stays whole until it has succeeded
            this->~Value();
            new (this) Value(std::move(copy));
        }
        return *this;
    }
    Value &operator=(Value &&other) noexcept {
        if (this != &other) {
            if (FKind == vkText && other.FKind == vkText) {
                FText = std::move(other.FText);
                return *this;
            }
            this->~Value();
            new (this) Value(std::move(other));
        }
        return *this;
    }
    ~Value() {
        if (FKind == vkText)
            FText.~basic_string();
    }

    TValueKind Kind() const { return FKind; }
    bool IsEmpty() const { return FKind == vkEmpty; }
    bool IsInteger() const { return FKind == vkInteger; }
    bool IsReal() const { return FKind == vkReal; }
    bool IsNumber() const { return IsInteger() || IsReal(); }
    bool IsText() const { return FKind == vkText; }
    bool IsBoolean() const { return FKind == vkBoolean; }

    // Each for its own kind only.
    int64_t AsInteger() const { return FInteger; }
    double AsReal() const { return FReal; }
    const std::string &AsText() const { return FText; }
    bool AsBoolean() const { return FBoolean; }
    // The text, to change in place (a text value only).
    std::string &Text() { return FText; }
    // A number or a truth value in place of a value that holds no text.
    void SetInteger(int64_t v) {
        FKind = vkInteger;
        FInteger = v;
    }
    void SetReal(double v) {
        FKind = vkReal;
        FReal = v;
    }
    void SetBoolean(bool v) {
        FKind = vkBoolean;
        FBoolean = v;
    }

    bool operator==(const Value &other) const {
        if (FKind != other.FKind)
            return false;
        switch (FKind) {
        case vkInteger:
            return FInteger == other.FInteger;
        case vkReal:
            return FReal == other.FReal;
        case vkText:
            return FText == other.FText;
        case vkBoolean:
            return FBoolean == other.FBoolean;
        default:
            return true;
        }
    }

private:
    TValueKind FKind = vkEmpty;
    union {
        int64_t FInteger = 0;
        double FReal;
        bool FBoolean;
        std::string FText;
    };
};

using TArrayOfString = std::vector<std::string>;
using TArrayOfInteger = std::vector<int32_t>;
using TArrayOfVariant = std::vector<Value>;
