#pragma once
// Algorithm files (.vlm) as bytes and as lines, with no file access: the hosts get the bytes
// and put them on disk. A file is read as UTF-8 when its bytes are valid UTF-8 (a BOM is
// dropped and remembered), else as Windows-1250; its kind of line break is remembered too,
// so a file with one kind of break is written back byte for byte. A document never loses a
// character on saving: when its encoding cannot hold a character, it is written as UTF-8.

#include <string>
#include <vector>

#include "vlm_Encoding.h"

// How a document goes back to disk. New documents are UTF-8 with CR LF.
struct TAlgorithmFileFormat {
    TTextEncoding Encoding = teUtf8;
    TLineBreak LineBreak = lbCrLf;

    bool operator==(const TAlgorithmFileFormat &) const = default;
};

// Splits text at CR LF, lone LF and lone CR; text ending in a break gives a final empty line.
// `lineBreak` (when given) receives the kind found: CR when only CR was seen, LF when only LF,
// CR LF otherwise (CR LF, mixed, or no break at all).
std::vector<std::string> SplitTextLines(const std::string &text, TLineBreak *lineBreak = nullptr);

// The bytes of a file as UTF-8 lines, and the format to write them back in.
std::vector<std::string> DecodeAlgorithmBytes(const std::string &bytes, TAlgorithmFileFormat &format);

// UTF-8 lines joined with the format's break (none after the last line) and encoded. A
// Windows-1250 document holding a character that code page lacks is encoded as UTF-8, and
// `format.Encoding` becomes teUtf8 so the document stays UTF-8 from then on.
std::string EncodeAlgorithmLines(const std::vector<std::string> &lines, TAlgorithmFileFormat &format);
