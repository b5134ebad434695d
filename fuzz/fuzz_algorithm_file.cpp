// Algorithm file bytes as lines and back, in the core and in the workbench's Qt strings: any
// bytes give lines without a break in them, a file with one kind of line break (or none)
// comes back byte for byte, and written lines read back the same.

#include "fuzz_common.h"
#include "unt_AlgorithmFile.h"

namespace {

// The kinds of line break in the bytes: CR LF, a lone CR, a lone LF.
int BreakKinds(const std::string &bytes) {
    bool crLf = false, cr = false, lf = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            crLf = true;
            ++i;
        } else if (bytes[i] == '\r') {
            cr = true;
        } else if (bytes[i] == '\n') {
            lf = true;
        }
    }
    return crLf + cr + lf;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const std::string bytes = InputText(data, size);
    const bool oneKindOfBreak = BreakKinds(bytes) <= 1;

    TAlgorithmFileFormat format;
    const std::vector<std::string> lines = DecodeAlgorithmBytes(bytes, format);
    for (const std::string &line : lines) {
        FUZZ_REQUIRE(line.find_first_of("\r\n") == std::string::npos, "a line holds no break");
        FUZZ_REQUIRE(IsValidUtf8(line), "a line is UTF-8");
    }
    const TAlgorithmFileFormat read = format;
    const std::string written = EncodeAlgorithmLines(lines, format);
    FUZZ_REQUIRE(format == read, "writing what was read keeps the format");
    FUZZ_REQUIRE(!oneKindOfBreak || written == bytes, "a file with one kind of line break comes back");
    TAlgorithmFileFormat again;
    FUZZ_REQUIRE(DecodeAlgorithmBytes(written, again) == lines, "written lines read back the same");

    // The workbench's way, through QString.
    const QByteArray qbytes = QByteArray::fromStdString(bytes);
    TAlgorithmFileFormat qformat;
    const QStringList qlines = DecodeAlgorithmFile(qbytes, qformat);
    FUZZ_REQUIRE(qformat == read, "the workbench reads the same format");
    FUZZ_REQUIRE(static_cast<size_t>(qlines.size()) == lines.size(), "the workbench reads the same lines");
    const QByteArray qwritten = EncodeAlgorithmFile(qlines, qformat);
    FUZZ_REQUIRE(qwritten.toStdString() == written, "the workbench writes what the core writes");
    return 0;
}
