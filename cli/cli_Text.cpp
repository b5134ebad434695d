/*
 * Prepares text for terminals and reports. Visible replaces control bytes with printable forms,
 * and DisplayName turns file-name bytes into UTF-8 or escapes. CzechLess orders UTF-8 names by
 * Czech alphabet rules through a key built on their Windows-1250 form. The functions share no
 * state.
 */
#include "cli_Text.h"

#include <cstdio>
#include <tuple>
#include <vector>

#include "vlm_Encoding.h"

std::string Visible(const std::string &text, TLineFeeds lineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes below 0x20 (except tab, and line feed under lfKept), plus 0x7F, become the
        // three-byte UTF-8 form of code point 0x2400 + c, or 0x2421 for 0x7F. For example, 0x01
        // becomes E2 90 81.
        if ((c < 0x20 && c != '\t' && !(c == '\n' && lineFeeds == lfKept)) || c == 0x7F) {
            const unsigned picture = c == 0x7F ? 0x2421 : 0x2400 + c;
            out += static_cast<char>(0xE0 | (picture >> 12));
            out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (picture & 0x3F));
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            out += buffer;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string DisplayName(const std::string &bytes) {
    if (IsValidUtf8(bytes))
        return bytes;
    // A name that is not valid UTF-8 is taken as Windows-1250 unless it holds a byte that the code
    // page leaves undefined.
    bool cp1250 = true;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // The bytes Windows-1250 leaves undefined.
        if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98)
            cp1250 = false;
    }
    if (cp1250)
        return Cp1250ToUtf8(bytes);
    // The fallback keeps ASCII and writes every other byte as \xHH, so 0x81 becomes \x81.
    std::string out;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out;
}

namespace {

// The primary weight of each letter of a lower-case Windows-1250 text, and the accent as a
// second weight; "ch" is one letter after h.
struct TCzechKey {
    // The keys are compared as whole vectors, so the full primary sequence decides the order
    // before any accent counts.
    std::vector<int> Primary, Secondary;
};

TCzechKey CzechKey(const std::string &utf8) {
    const std::string text = LowerCase1250(Utf8ToCp1250(utf8));
    TCzechKey key;
    auto add = [&](int primary, int secondary) {
        key.Primary.push_back(primary);
        key.Secondary.push_back(secondary);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Letters weigh 1000 + 10 * position; the Czech letters with a háček sit between.
        auto letter = [](char base) { return 1000 + 10 * (base - 'a'); };
        switch (c) {
        case 0xE1:
            add(letter('a'), 1);
            continue; // á
        case 0xE8:
            add(letter('c') + 5, 0);
            continue; // č
        case 0xEF:
            add(letter('d'), 1);
            continue; // ď
        case 0xE9:
            add(letter('e'), 1);
            continue; // é
        case 0xEC:
            add(letter('e'), 2);
            continue; // ě
        case 0xED:
            add(letter('i'), 1);
            continue; // í
        case 0xF2:
            add(letter('n'), 1);
            continue; // ň
        case 0xF3:
            add(letter('o'), 1);
            continue; // ó
        case 0xF8:
            add(letter('r') + 5, 0);
            continue; // ř
        case 0x9A:
            add(letter('s') + 5, 0);
            continue; // š
        case 0x9D:
            add(letter('t'), 1);
            continue; // ť
        case 0xFA:
            add(letter('u'), 1);
            continue; // ú
        case 0xF9:
            add(letter('u'), 2);
            continue; // ů
        case 0xFD:
            add(letter('y'), 1);
            continue; // ý
        case 0x9E:
            add(letter('z') + 5, 0);
            continue; // ž
        default:
            break;
        }
        // "ch" weighs letter('h') + 5 = 1075, between h (1070) and i (1080), so "chata" sorts
        // after "hrad".
        if (c == 'c' && i + 1 < text.size() && text[i + 1] == 'h') {
            add(letter('h') + 5, 0);
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            add(letter(static_cast<char>(c)), 0);
        } else {
            // Bytes from 0x80 up that no case above takes weigh 2000 + c, which places them after
            // every letter.
            add(c < 0x80 ? c : 2000 + c, 0); // digits and signs before letters
        }
    }
    return key;
}

} // namespace

bool CzechLess(const std::string &a, const std::string &b) {
    const TCzechKey ka = CzechKey(a), kb = CzechKey(b);
    // Ties on both weight vectors fall back to the raw strings, so two different names with the
    // same key are still ordered by their bytes. For example, "a" sorts before "á" on the
    // secondary weight alone.
    return std::tie(ka.Primary, ka.Secondary, a) < std::tie(kb.Primary, kb.Secondary, b);
}
