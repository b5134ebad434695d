// Algorithm file bytes as lines and back, without Qt: what is read, what is remembered, and
// that a file with one kind of line break comes back byte for byte.
#include <gtest/gtest.h>

#include "vlm_AlgorithmFile.h"

namespace {

using TLines = std::vector<std::string>;

// Each case pairs a file's bytes with the UTF-8 lines and the format that decoding must yield;
// Name becomes the test's name through the instantiation's name generator, so it has to be unique
// and a valid identifier.
struct TRoundTrip {
    const char *Name;
    std::string Bytes;
    TLines Lines; // UTF-8
    TAlgorithmFileFormat Format;
};

class AlgorithmBytes : public ::testing::TestWithParam<TRoundTrip> {};

// Decoding fills `format`, and encoding the lines with that same format must give back the
// original bytes and leave the format as it was.
TEST_P(AlgorithmBytes, ReadsLinesAndFormatAndWritesTheSameBytes) {
    const TRoundTrip &c = GetParam();
    TAlgorithmFileFormat format;
    const TLines lines = DecodeAlgorithmBytes(c.Bytes, format);
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(format, c.Format);
    EXPECT_EQ(EncodeAlgorithmLines(lines, format), c.Bytes);
    EXPECT_EQ(format, c.Format) << "writing changed the format";
}

// A trailing break yields a final empty line, so "z\nkonec\n" is three lines. Bytes without any
// break ("NoBreak", "Empty") report UTF-8 with CrLf. The undefined Windows-1250 bytes 0x81 and
// 0x98 decode to U+0081 and U+0098 (C2 81, C2 98) and encode back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlgorithmBytes,
    ::testing::Values(
        TRoundTrip{
            "Utf8CrLf", "za\xC4\x8D\xC3\xA1tek\r\n\r\nkonec", {"začátek", "", "konec"}, {teUtf8, lbCrLf}},
        TRoundTrip{"Utf8BomLf", "\xEF\xBB\xBFz\nkonec\n", {"z", "konec", ""}, {teUtf8Bom, lbLf}},
        TRoundTrip{"Cp1250Cr", "za\xE8\xE1tek\rkonec\r", {"začátek", "konec", ""}, {teCp1250, lbCr}},
        // Bytes Windows-1250 leaves undefined come back as they were.
        TRoundTrip{"Cp1250Undefined", "a\x81\x98\r\nb", {"a\xC2\x81\xC2\x98", "b"}, {teCp1250, lbCrLf}},
        TRoundTrip{"OnlyCrs", "\r\r", {"", "", ""}, {teUtf8, lbCr}},
        TRoundTrip{"NoBreak", "konec", {"konec"}, {teUtf8, lbCrLf}},
        TRoundTrip{"Empty", "", {""}, {teUtf8, lbCrLf}}),
    [](const ::testing::TestParamInfo<TRoundTrip> &info) { return info.param.Name; });

// Each of \n, \r\n and \r ends a line, and "\n\r" counts as two breaks with an empty line between
// them. The format reports CrLf, so every break is written back as \r\n.
TEST(AlgorithmBytesMixed, MixedBreaksSplitAtEachAndAreWrittenAsCrLf) {
    TAlgorithmFileFormat format;
    const TLines lines = DecodeAlgorithmBytes("a\nb\r\nc\rd\n\re", format);
    EXPECT_EQ(lines, (TLines{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(format.LineBreak, lbCrLf);
    EXPECT_EQ(EncodeAlgorithmLines(lines, format), "a\r\nb\r\nc\r\nd\r\n\r\ne");
}

// Encoding can change `format`. č and € both map into Windows-1250, so the encoding stays Cp1250.
// √ (E2 88 9A) has no byte there, so every line is written as UTF-8 and the format switches to
// UTF-8.
TEST(AlgorithmBytesSave, ACharacterWindows1250LacksTurnsTheDocumentIntoUtf8) {
    TAlgorithmFileFormat format{teCp1250, lbLf};
    EXPECT_EQ(EncodeAlgorithmLines({"\xC4\x8D", "\xE2\x82\xAC"}, format), "\xE8\n\x80") << "both fit";
    EXPECT_EQ(format.Encoding, teCp1250);
    EXPECT_EQ(EncodeAlgorithmLines({"\xC4\x8D", "\xE2\x88\x9A"}, format), "\xC4\x8D\n\xE2\x88\x9A");
    EXPECT_EQ(format.Encoding, teUtf8);
}

} // namespace
