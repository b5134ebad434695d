/*
 * Maps a bounded read's outcome to a message from the message table: empty for a successful read,
 * one fixed text per reason, and ReadFailed for an unreadable file or any value the switch does
 * not list.
 */
#include "unt_ReadReason.h"

#include <algorithm>

#include "unt_Localization.h"

QString ReadReasonText(TReadOutcome outcome, quint64 limit) {
    switch (outcome) {
    case roRead:
        return QString();
    case roMissing:
        return GetMessageText(QStringLiteral("ReadMissing"));
    case roNotRegular:
        return GetMessageText(QStringLiteral("ReadNotRegular"));
    case roTooLarge:
        // The limit is shown in whole mebibytes, at least 1: 4 MiB shows as 4, and a limit of 100
        // KiB shows as 1 rather than 0.
        return FormatMessage(QStringLiteral("ReadTooLarge"),
                             {static_cast<int>(std::max<quint64>(1, limit / (1024 * 1024)))});
    case roNoPermission:
        return GetMessageText(QStringLiteral("ReadNoPermission"));
    case roLinkLoop:
        return GetMessageText(QStringLiteral("ReadLinkLoop"));
    case roUnreadable:
        break;
    }
    return GetMessageText(QStringLiteral("ReadFailed"));
}
