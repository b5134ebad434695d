#pragma once
// The one conversion of a core text (Windows-1250 bytes, as the language core holds every
// text) into what the windows show, and back.

#include <QString>

#include <string>

#include "vlm_Encoding.h"

inline QString FromCore(const std::string &cp1250) {
    return QString::fromStdString(Cp1250ToUtf8(cp1250));
}

inline std::string ToCore(const QString &text) {
    return Utf8ToCp1250(text.toStdString());
}
