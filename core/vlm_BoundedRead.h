#pragma once
// Reading a whole file into memory, but only a file that can end: a regular file of at most
// MaxFileBytes. A device (/dev/zero), a FIFO or a folder is refused before a byte is read,
// and so is a file that is, or grows while it is read, larger than the bound; nothing waits
// for a writer and nothing is read without end. Algorithm files, language files and case
// files all come in through here.

#include <cstdint>
#include <string>

// Why a file was not read, so that a message can name the reason: it is missing, is no
// regular file, is too large, may not be read (permissions), is a loop of symbolic links, or
// failed otherwise (an I/O error).
enum TReadOutcome { roRead, roMissing, roNotRegular, roTooLarge, roUnreadable, roNoPermission, roLinkLoop };

// 64 MB: far beyond any algorithm, language or case file a person writes.
constexpr uint64_t MaxFileBytes = 64ull * 1024 * 1024;

// The bytes of `fileName` into `bytes` (roRead); on any other outcome `bytes` is left empty.
TReadOutcome ReadBoundedFile(const std::string &fileName, std::string &bytes, uint64_t limit = MaxFileBytes);

// What ReadBoundedFile would say of the name before a byte is read: roRead when it names a
// regular file that may be read, else why not (roTooLarge is never given).
TReadOutcome ProbeFile(const std::string &fileName);

// Why a read was refused, as a short English phrase ("no such file", "not a regular file",
// "larger than 64 MB", "permission denied", ...); empty for roRead.
std::string ReadOutcomeText(TReadOutcome outcome, uint64_t limit = MaxFileBytes);
