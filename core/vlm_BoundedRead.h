#pragma once
// Reading a whole file into memory, but only a file that can end: a regular file of at most
// MaxFileBytes. A device (/dev/zero), a FIFO or a folder is refused before a byte is read,
// and so is a file that is, or grows while it is read, larger than the bound; nothing waits
// for a writer and nothing is read without end. Algorithm files, language files and case
// files all come in through here.

#include <cstdint>
#include <string>

enum TReadOutcome { roRead, roMissing, roNotRegular, roTooLarge, roUnreadable };

// 64 MB: far beyond any algorithm, language or case file a person writes.
constexpr uint64_t MaxFileBytes = 64ull * 1024 * 1024;

// The bytes of `fileName` into `bytes` (roRead); on any other outcome `bytes` is left empty.
TReadOutcome ReadBoundedFile(const std::string &fileName, std::string &bytes, uint64_t limit = MaxFileBytes);

// Why a read was refused, as a short English phrase ("not a regular file", "larger than
// 64 MB", ...); empty for roRead.
std::string ReadOutcomeText(TReadOutcome outcome, uint64_t limit = MaxFileBytes);
