#pragma once
// Why a file could not be read, in the interface's language (the message table): missing,
// not a regular file, too large, no permission, a loop of symbolic links, a read error.

#include <QString>

#include "vlm_BoundedRead.h"

QString ReadReasonText(TReadOutcome outcome, quint64 limit = MaxFileBytes);
