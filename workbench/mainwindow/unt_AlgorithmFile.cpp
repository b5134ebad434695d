#include "unt_AlgorithmFile.h"

#include <QFile>
#include <QStringDecoder>

#include "unt_FileWrite.h"
#include "vlm_BoundedRead.h"

QStringList SplitAlgorithmLines(const QString &text, TLineBreak *lineBreak) {
    // The core's split on the UTF-8 bytes: a line break byte is never part of a longer
    // character, so the lines are the same as the characters'. A line may begin with U+FEFF,
    // which is text here and must survive.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QStringList lines;
    for (const std::string &line : SplitTextLines(text.toUtf8().toStdString(), lineBreak))
        lines.append(decoder(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))));
    return lines;
}

QStringList DecodeAlgorithmFile(const QByteArray &bytes, TAlgorithmFileFormat &format) {
    // A line may begin with U+FEFF (the file's own BOM is gone by now): it is text and must
    // survive, where QString::fromUtf8 would drop it as a byte order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QStringList lines;
    for (const std::string &line : DecodeAlgorithmBytes(bytes.toStdString(), format)) {
        lines.append(decoder(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))));
        decoder.resetState();
    }
    return lines;
}

QByteArray EncodeAlgorithmFile(const QStringList &lines, TAlgorithmFileFormat &format) {
    std::vector<std::string> utf8;
    utf8.reserve(lines.size());
    for (const QString &line : lines)
        utf8.push_back(line.toStdString());
    return QByteArray::fromStdString(EncodeAlgorithmLines(utf8, format));
}

QStringList ReadAlgorithmFile(const QString &fileName, TAlgorithmFileFormat &format) {
    std::string bytes;
    const TReadOutcome outcome = ReadBoundedFile(QFile::encodeName(fileName).toStdString(), bytes);
    if (outcome != roRead)
        throw EFileReadError(fileName, outcome);
    return DecodeAlgorithmFile(QByteArray::fromStdString(bytes), format);
}

EFileReadError::EFileReadError(const QString &fileName, TReadOutcome outcome)
    : EFileError(QStringLiteral("%1: %2")
                     .arg(fileName, QString::fromStdString(ReadOutcomeText(outcome)))
                     .toStdString()),
      FileName(fileName), Outcome(outcome) {}

void WriteAlgorithmFile(const QString &fileName, const QStringList &lines, TAlgorithmFileFormat &format) {
    // The format changes only once the file is written, so a failed save keeps the old one.
    TAlgorithmFileFormat written = format;
    QByteArray bytes = EncodeAlgorithmFile(lines, written);
    WriteFileAtomically(fileName, bytes);
    format = written;
}
