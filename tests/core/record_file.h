#pragma once
// Recordings of behaviour, kept in tests/recording/*.rec and compared byte for byte. A .rec
// file is a list of records, each a run of fields "NAME LENGTH\n" followed by LENGTH bytes and
// "\n"; the field "case" starts a record and "program" holds the fingerprint of what was run,
// the other fields are what came out (status, streams, traces). Lengths make any byte safe.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace recording {

namespace fs = std::filesystem;

struct TRecord {
    std::string Name;        // unique within its file
    std::string Fingerprint; // of the program and everything else that went in
    std::vector<std::pair<std::string, std::string>> Fields;
};

inline std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// FNV-1a, 64 bits, over the parts with a separator after each.
inline std::string FingerprintOf(const std::vector<std::string> &parts) {
    uint64_t h = 14695981039346656037ull;
    for (const std::string &part : parts) {
        for (unsigned char ch : part)
            h = (h ^ ch) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

inline void AddField(std::string &file, const std::string &name, const std::string &bytes) {
    file += name + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

inline std::string FormatRecords(const std::vector<TRecord> &records) {
    std::string file;
    for (const TRecord &r : records) {
        AddField(file, "case", r.Name);
        AddField(file, "program", r.Fingerprint);
        for (const auto &[name, bytes] : r.Fields)
            AddField(file, name, bytes);
    }
    return file;
}

// The records of a file by name; false when it is malformed.
inline bool ParseRecords(const std::string &file, std::map<std::string, TRecord> &records) {
    size_t at = 0;
    TRecord *current = nullptr;
    while (at < file.size()) {
        const size_t blank = file.find(' ', at), eol = file.find('\n', at);
        if (blank == std::string::npos || eol == std::string::npos || blank > eol)
            return false;
        const std::string field = file.substr(at, blank - at);
        const size_t length = std::strtoul(file.c_str() + blank + 1, nullptr, 10);
        if (eol + 1 + length + 1 > file.size())
            return false;
        std::string bytes = file.substr(eol + 1, length);
        at = eol + 1 + length + 1;
        if (field == "case") {
            current = &records[bytes];
            current->Name = bytes;
        } else if (!current) {
            return false;
        } else if (field == "program") {
            current->Fingerprint = bytes;
        } else {
            current->Fields.emplace_back(field, std::move(bytes));
        }
    }
    return true;
}

// Bytes as one readable line: control characters and backslashes escaped.
inline std::string Shown(const std::string &bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c == '\n') {
            s += "\\n";
        } else if (c == '\t') {
            s += "\\t";
        } else if (c == '\\') {
            s += "\\\\";
        } else if (c < 32 || c == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

// Empty when both are equal; else where they first differ, with the bytes around it.
inline std::string FirstDifference(const std::string &field, const std::string &recorded,
                                   const std::string &now) {
    if (recorded == now)
        return {};
    size_t i = 0;
    while (i < recorded.size() && i < now.size() && recorded[i] == now[i])
        ++i;
    const size_t from = i < 40 ? 0 : i - 40;
    return field + " differs at byte " + std::to_string(i) + "\n  recorded: ..." +
           Shown(recorded.substr(from, i - from + 40)) + "\n  now:      ..." +
           Shown(now.substr(from, i - from + 40)) + "\n";
}

// Compares the records of this run with the file, or writes the file anew under
// VELMORA_REBASELINE=1. Returns one report per differing record (at most `limit`): its name,
// the first differing byte of each field that differs, and `describe(i)`, which shows the
// i-th program and what went in.
inline std::vector<std::string> CheckRecords(const fs::path &recFile, const std::vector<TRecord> &now,
                                             const std::function<std::string(size_t)> &describe,
                                             size_t limit = 5) {
    if (const char *rebase = std::getenv("VELMORA_REBASELINE"); rebase && std::string(rebase) == "1") {
        fs::create_directories(recFile.parent_path());
        WriteBytes(recFile, FormatRecords(now));
        return {};
    }
    std::map<std::string, TRecord> recorded;
    if (!ParseRecords(ReadBytes(recFile), recorded) || recorded.empty())
        return {recFile.string() + " is missing or malformed; VELMORA_REBASELINE=1 takes the recording"};
    std::vector<std::string> reports;
    for (size_t i = 0; i < now.size() && reports.size() < limit; ++i) {
        auto it = recorded.find(now[i].Name);
        std::string report;
        if (it == recorded.end()) {
            report = "not recorded\n";
        } else if (it->second.Fingerprint != now[i].Fingerprint) {
            report = "the program is not the recorded one (retake the recording on purpose)\n";
        } else {
            std::map<std::string, std::string> was(it->second.Fields.begin(), it->second.Fields.end());
            for (const auto &[name, bytes] : now[i].Fields)
                report += FirstDifference(name, was[name], bytes);
        }
        if (!report.empty())
            reports.push_back("case " + now[i].Name + "\n" + report + describe(i));
    }
    return reports;
}

} // namespace recording
