#include "unt_AlgorithmFile.h"

#include <QFile>
#include <QStringDecoder>

#include "unt_FileWrite.h"
#include "vlm_BoundedRead.h"

QStringList SplitAlgorithmLines(const QString &text, TLineBreak *lineBreak) {
    QStringList lines;
    bool sawCr = false, sawLf = false, sawCrLf = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            sawCrLf = true;
            ++i;
        } else if (c == u'\r') {
            sawCr = true;
        } else {
            sawLf = true;
        }
        start = i + 1;
    }
    lines.append(text.mid(start));
    if (lineBreak)
        *lineBreak = sawCr && !sawLf && !sawCrLf ? lbCr : sawLf && !sawCr && !sawCrLf ? lbLf : lbCrLf;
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
