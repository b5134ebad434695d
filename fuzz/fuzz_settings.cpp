// The settings file from any bytes: bytes that are no settings of ours change nothing, any
// others give settings that are written and read back unchanged.

#include <QByteArray>

#include "fuzz_common.h"
#include "unt_Settings.h"

void FuzzSettings(const std::string &input) {
    const QByteArray bytes = QByteArray::fromStdString(input);
    TSettings settings;
    if (!LoadSettings(bytes, settings)) {
        FUZZ_REQUIRE(settings == TSettings(), "bytes that are no settings change nothing");
        return;
    }
    const QByteArray saved = SaveSettings(settings);
    TSettings reread;
    FUZZ_REQUIRE(LoadSettings(saved, reread), "written settings read back");
    FUZZ_REQUIRE(reread == settings, "written settings read back unchanged");
    FUZZ_REQUIRE(SaveSettings(reread) == saved, "settings read back are written the same way");
}

FUZZ_ENTRY(FuzzSettings)
