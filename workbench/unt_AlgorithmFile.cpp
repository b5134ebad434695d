/*
 * Converts algorithm files between disk bytes and editor lines. Reading runs ReadAlgorithmFile,
 * then DecodeAlgorithmFile, then SplitAlgorithmLines, and fills a TAlgorithmFileFormat with the
 * encoding and line break it finds. Writing runs WriteAlgorithmFile, then EncodeAlgorithmFile,
 * which reuse that same format object. The format is therefore state shared between reading a
 * document and later saving it.
 */
#include "unt_AlgorithmFile.h"

#include <QFile>
#include <QSaveFile>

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
        // CR LF counts as one break: the LF is skipped so that it does not yield an extra empty
        // line, so "a\r\nb" gives "a" and "b".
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
    // The text after the last break is always appended, so "" gives one empty line and "a\n" gives
    // "a" and "".
    lines.append(text.mid(start));
    if (lineBreak)
        *lineBreak = sawCr && !sawLf && !sawCrLf ? lbCr : sawLf && !sawCr && !sawCrLf ? lbLf : lbCrLf;
    return lines;
}

QStringList DecodeAlgorithmFile(const QByteArray &bytes, TAlgorithmFileFormat &format) {
    TDecodedText decoded = DecodeText(bytes.toStdString());
    format.Encoding = decoded.Encoding;
    return SplitAlgorithmLines(QString::fromStdString(decoded.Utf8), &format.LineBreak);
}

QByteArray EncodeAlgorithmFile(const QStringList &lines, TAlgorithmFileFormat &format) {
    // Joined with LF; EncodeText turns every break into the remembered one.
    std::string utf8 = lines.join(u'\n').toStdString();
    bool lossy = false;
    std::string bytes = EncodeText(utf8, format.Encoding, format.LineBreak, &lossy);
    // The text is encoded again as UTF-8 with the same break, and format.Encoding changes here so
    // the caller sees the switch.
    if (lossy) {
        format.Encoding = teUtf8;
        bytes = EncodeText(utf8, format.Encoding, format.LineBreak);
    }
    return QByteArray::fromStdString(bytes);
}

QStringList ReadAlgorithmFile(const QString &fileName, TAlgorithmFileFormat &format) {
    std::string bytes;
    const TReadOutcome outcome = ReadBoundedFile(QFile::encodeName(fileName).toStdString(), bytes);
    // For these two outcomes the bounded reader's own text is used as the reason.
    if (outcome == roNotRegular || outcome == roTooLarge)
        throw EFileError(QStringLiteral("%1: %2")
                             .arg(fileName, QString::fromStdString(ReadOutcomeText(outcome)))
                             .toStdString());
    // For any other failure, a second open asks Qt for the system's error text; if that open
    // succeeds, the outcome's text is used instead.
    if (outcome != roRead) {
        // The system's own words for what went wrong (no permission, no such file).
        QFile file(fileName);
        const QString reason = file.open(QIODevice::ReadOnly)
                                   ? QString::fromStdString(ReadOutcomeText(outcome))
                                   : file.errorString();
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, reason).toStdString());
    }
    return DecodeAlgorithmFile(QByteArray::fromStdString(bytes), format);
}

void WriteAlgorithmFile(const QString &fileName, const QStringList &lines, TAlgorithmFileFormat &format) {
    // The format changes only once the file is written, so a failed save keeps the old one.
    TAlgorithmFileFormat written = format;
    QByteArray bytes = EncodeAlgorithmFile(lines, written);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    format = written;
}
