// The algorithm file format: what is read, what is remembered, and that a file with one kind
// of line break comes back byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "unt_AlgorithmFile.h"

namespace {

// One case: its name for the test, the file's bytes, the lines they must decode to and the format
// that must be detected.
struct RoundTripCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
    TAlgorithmFileFormat format;
};

// "začátek" and "konec" in each encoding.
const QByteArray ZacatekUtf8 = "za\xC4\x8D\xC3\xA1tek";
// The same word as ZacatekUtf8 in Windows-1250.
const QByteArray Zacatek1250 = "za\xE8\xE1tek";
const QByteArray Bom = "\xEF\xBB\xBF";

// Each case below runs as its own test, named by the case's name.
class AlgorithmFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(AlgorithmFileRoundTrip, ReadsLinesAndFormatAndWritesTheSameBytes) {
    const RoundTripCase &c = GetParam();
    TAlgorithmFileFormat format;
    // Decoding fills in the detected encoding and line break.
    QStringList lines = DecodeAlgorithmFile(c.bytes, format);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(format.Encoding, c.format.Encoding);
    EXPECT_EQ(format.LineBreak, c.format.LineBreak);
    // Encoding the lines with the detected format must give back the original bytes exactly.
    EXPECT_EQ(EncodeAlgorithmFile(lines, format), c.bytes);
    // EncodeAlgorithmFile may change the format it is given, so the format is compared again after
    // writing.
    EXPECT_EQ(format, c.format) << "writing changed the format";
}

// The decoded form both encodings must give.
const QString Zacatek = QString::fromUtf8(ZacatekUtf8);

// A break at the very end gives a final empty line, which is how it comes back on writing; with no
// break at all, and for the empty file, UTF-8 and CR LF are what is reported, and an empty file is
// one empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlgorithmFileRoundTrip,
    ::testing::Values(
        RoundTripCase{"Utf8CrLf",
                      "{ }\r\n" + ZacatekUtf8 + "\r\n\r\nkonec",
                      {"{ }", Zacatek, "", "konec"},
                      {teUtf8, lbCrLf}},
        RoundTripCase{
            "Utf8BomLf", Bom + ZacatekUtf8 + "\nkonec\n", {Zacatek, "konec", ""}, {teUtf8Bom, lbLf}},
        RoundTripCase{"Cp1250Cr", Zacatek1250 + "\rkonec\r", {Zacatek, "konec", ""}, {teCp1250, lbCr}},
        RoundTripCase{"Cp1250CrLf", Zacatek1250 + "\r\nkonec", {Zacatek, "konec"}, {teCp1250, lbCrLf}},
        // Bytes Windows-1250 leaves undefined survive a round trip.
        RoundTripCase{"Cp1250UndefinedBytes",
                      "a\x81\x98\r\nb",
                      {QString("a") + QChar(0x81) + QChar(0x98), "b"},
                      {teCp1250, lbCrLf}},
        RoundTripCase{"NoBreakAtAll", "konec", {"konec"}, {teUtf8, lbCrLf}},
        RoundTripCase{"EmptyFile", "", {""}, {teUtf8, lbCrLf}},
        RoundTripCase{"OnlyABreak", "\n", {"", ""}, {teUtf8, lbLf}},
        // U+FEFF inside the text is a character like any other, also at a line's start and
        // right after the file's own byte order mark.
        RoundTripCase{"ByteOrderMarkStartingALine",
                      "a\n" + Bom + "b",
                      {"a", QChar(0xFEFF) + QString("b")},
                      {teUtf8, lbLf}},
        RoundTripCase{
            "ByteOrderMarkTwice", Bom + Bom + "x", {QChar(0xFEFF) + QString("x")}, {teUtf8Bom, lbCrLf}}),
    [](const ::testing::TestParamInfo<RoundTripCase> &info) { return info.param.name; });

// Each kind of break ends a line; with more than one kind the file is reported as CR LF and
// written with CR LF throughout.
TEST(AlgorithmFile, MixedBreaksAreReadAsLinesAndWrittenWithCrLf) {
    TAlgorithmFileFormat format;
    QStringList lines = DecodeAlgorithmFile("a\nb\r\nc\rd", format);
    EXPECT_EQ(lines, QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(format.LineBreak, lbCrLf);
    EXPECT_EQ(EncodeAlgorithmFile(lines, format), QByteArray("a\r\nb\r\nc\r\nd"));
}

// The starting value lbCr is overwritten: mixing CR and LF gives CR LF even though no CR LF pair
// appears.
TEST(AlgorithmFile, CrAndLfMixedWithoutCrLfGiveCrLf) {
    TLineBreak lineBreak = lbCr;
    SplitAlgorithmLines("a\rb\nc", &lineBreak);
    EXPECT_EQ(lineBreak, lbCrLf);
}

// The second line holds characters the code page cannot encode, so writing switches the format to
// UTF-8 while keeping the LF breaks, and reading the bytes back gives the same lines and UTF-8.
TEST(AlgorithmFile, Cp1250DocumentWithACharacterItCannotHoldIsSavedAsUtf8) {
    TAlgorithmFileFormat format{teCp1250, lbLf};
    QStringList lines = {Zacatek, QString::fromUtf8("napiš('€ → ∑')")};
    QByteArray bytes = EncodeAlgorithmFile(lines, format);
    EXPECT_EQ(format.Encoding, teUtf8);
    EXPECT_EQ(format.LineBreak, lbLf);
    TAlgorithmFileFormat reread;
    EXPECT_EQ(DecodeAlgorithmFile(bytes, reread), lines);
    EXPECT_EQ(reread.Encoding, teUtf8);
}

// Text whose every character the code page holds is written in it, and the format stays
// Windows-1250.
TEST(AlgorithmFile, Cp1250DocumentThatStillFitsStaysCp1250) {
    TAlgorithmFileFormat format{teCp1250, lbCrLf};
    EXPECT_EQ(EncodeAlgorithmFile({QString::fromUtf8("Žluťoučký")}, format),
              QByteArray("\x8Elu\x9Dou\xE8k\xFD"));
    EXPECT_EQ(format.Encoding, teCp1250);
}

TEST(AlgorithmFile, WritesAndReadsFilesAndReportsFailures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString name = dir.filePath(QString::fromUtf8("součet s mezerou.vlm"));
    TAlgorithmFileFormat format{teCp1250, lbCr};
    // Two lines with CR breaks: one CR between them and none after the last line.
    WriteAlgorithmFile(name, {Zacatek, "konec"}, format);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Zacatek1250 + "\rkonec");
    file.close();

    TAlgorithmFileFormat read;
    EXPECT_EQ(ReadAlgorithmFile(name, read), QStringList({Zacatek, "konec"}));
    // Reading the written file detects the same encoding and line break it was written with.
    EXPECT_EQ(read, format);

    // A missing file throws EFileError.
    EXPECT_THROW(ReadAlgorithmFile(dir.filePath("missing.vlm"), read), EFileError);
    TAlgorithmFileFormat unchanged{teCp1250, lbCr};
    // Writing into a folder that does not exist throws EFileError.
    EXPECT_THROW(
        WriteAlgorithmFile(dir.filePath("no/such/folder/x.vlm"), {QString::fromUtf8("€")}, unchanged),
        EFileError);
    // Even though the text could not be held by the code page, the failed write leaves the format
    // passed in as it was.
    EXPECT_EQ(unchanged.Encoding, teCp1250) << "a failed save must not change the document's format";
}

} // namespace
