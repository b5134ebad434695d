// The settings file from any bytes: bytes that are no settings of ours change nothing, any
// others give settings that are written and read back unchanged.

#include <QByteArray>

#include "fuzz_common.h"
#include "unt_Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TSettings settings;
    if (!LoadSettings(bytes, settings)) {
        FUZZ_REQUIRE(settings == TSettings(), "bytes that are no settings change nothing");
        return 0;
    }
    const QByteArray saved = SaveSettings(settings);
    TSettings reread;
    FUZZ_REQUIRE(LoadSettings(saved, reread), "written settings read back");
    FUZZ_REQUIRE(reread == settings, "written settings read back unchanged");
    FUZZ_REQUIRE(SaveSettings(reread) == saved, "settings read back are written the same way");
    return 0;
}
