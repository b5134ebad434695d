#pragma once
// Algorithm files (.vlm) as the workbench reads and writes them. Each editor line is one text
// line. The bytes are decoded and encoded by the core (vlm_AlgorithmFile.h: encoding, line
// breaks, the same bytes back); this unit turns them into Qt's strings and does the file access.

#include <stdexcept>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "vlm_AlgorithmFile.h"
#include "vlm_BoundedRead.h"

// A file that exists but cannot be read or written; what() is the system's reason.
struct EFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that could not be read, with the reason, so a window can say it in its language;
// what() says it in English.
struct EFileReadError : EFileError {
    EFileReadError(const QString &fileName, TReadOutcome outcome);
    QString FileName;
    TReadOutcome Outcome;
};

// SplitTextLines (vlm_AlgorithmFile.h) for a QString: the same lines, the same kind of break.
QStringList SplitAlgorithmLines(const QString &text, TLineBreak *lineBreak = nullptr);

// The bytes of a file as lines, and the format to write them back in.
QStringList DecodeAlgorithmFile(const QByteArray &bytes, TAlgorithmFileFormat &format);

// The lines joined with the format's break (none after the last line) and encoded. A
// Windows-1250 document holding a character that code page lacks is encoded as UTF-8, and
// `format.Encoding` becomes teUtf8 so the document stays UTF-8 from then on.
QByteArray EncodeAlgorithmFile(const QStringList &lines, TAlgorithmFileFormat &format);

// Whole-file reading and writing; both throw EFileError (reading EFileReadError, naming the
// reason: missing, no permission, a loop of links...). Reading refuses what is not a
// regular file or is larger than 64 MB (vlm_BoundedRead.h) before reading it. Writing goes
// through a temporary file, so a failed save never leaves the old file half-written.
QStringList ReadAlgorithmFile(const QString &fileName, TAlgorithmFileFormat &format);
void WriteAlgorithmFile(const QString &fileName, const QStringList &lines, TAlgorithmFileFormat &format);
