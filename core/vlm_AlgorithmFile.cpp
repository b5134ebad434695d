/*
 * Converts an algorithm file's bytes to UTF-8 lines and back. Decoding records the file's encoding
 * and line-break kind in the format. Encoding writes the lines back with both, switching the
 * format to UTF-8 when its encoding would lose characters.
 */
#include "vlm_AlgorithmFile.h"

std::vector<std::string> SplitTextLines(const std::string &text, TLineBreak *lineBreak) {
    std::vector<std::string> lines;
    bool sawCr = false, sawLf = false, sawCrLf = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // A CR directly followed by LF is one break; skipping the LF keeps "a\r\nb" as two lines
        // instead of three.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            sawCrLf = true;
            ++i;
        } else if (c == '\r') {
            sawCr = true;
        } else {
            sawLf = true;
        }
        start = i + 1;
    }
    // The last piece is always pushed, so "a\n" gives "a" and "", and empty text gives one empty
    // line.
    lines.push_back(text.substr(start));
    if (lineBreak)
        *lineBreak = sawCr && !sawLf && !sawCrLf ? lbCr : sawLf && !sawCr && !sawCrLf ? lbLf : lbCrLf;
    return lines;
}

std::vector<std::string> DecodeAlgorithmBytes(const std::string &bytes, TAlgorithmFileFormat &format) {
    TDecodedText decoded = DecodeText(bytes);
    format.Encoding = decoded.Encoding;
    return SplitTextLines(decoded.Utf8, &format.LineBreak);
}

std::string EncodeAlgorithmLines(const std::vector<std::string> &lines, TAlgorithmFileFormat &format) {
    // Joined with LF; EncodeText turns every break into the remembered one.
    std::string utf8;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            utf8 += '\n';
        utf8 += lines[i];
    }
    bool lossy = false;
    std::string bytes = EncodeText(utf8, format.Encoding, format.LineBreak, &lossy);
    // The format is changed in place, so the caller's later saves stay UTF-8.
    if (lossy) {
        format.Encoding = teUtf8;
        bytes = EncodeText(utf8, format.Encoding, format.LineBreak);
    }
    return bytes;
}
