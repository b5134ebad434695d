#pragma once
// The one way a window words a message for the user: the key's text from the message table,
// filled with its arguments. It never throws and never shows an empty text or a bare key: a
// key missing from the table (a language file without it) shows its built-in text, a text
// that does not fit its arguments gives way as in FormatMessage (unt_Localization.h), and
// when nothing fits, the text stands as it is, followed by the arguments. Defined beside the
// built-in table in unt_Localization.cpp.

#include <QString>
#include <QVariantList>

QString UserMessage(const char *key, const QVariantList &args = {});
