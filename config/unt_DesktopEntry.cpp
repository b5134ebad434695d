/*
 * Reads and edits the XDG text formats as byte strings, touching no files. Text is cut into lines
 * that each keep their own line break, so JoinLines gives back every untouched byte. Readers walk
 * the lines, and each header that starts with "[" switches whether the key lines after it count.
 * ExecValue and ExecProgram undo each other: the quoting, backslash escapes and doubled "%" that
 * one adds, the other removes.
 */
#include "unt_DesktopEntry.h"

#include <QList>
#include <QStringList>

namespace {

// Characters that make an Exec argument need quotes.
bool IsReserved(QChar c) {
    // Any one of these in a path makes ExecValue quote the whole path.
    static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return Reserved.contains(c);
}

// The string escapes every desktop entry value may carry.
QString EscapeString(const QString &value) {
    QString result;
    for (const QChar c : value) {
        if (c == u'\\')
            result += QLatin1String("\\\\");
        else if (c == u'\n')
            result += QLatin1String("\\n");
        else if (c == u'\t')
            result += QLatin1String("\\t");
        else if (c == u'\r')
            result += QLatin1String("\\r");
        else
            result += c;
    }
    return result;
}

QString UnescapeString(const QString &value) {
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        // A lone backslash at the very end was kept above; an unknown escape such as \q keeps both
        // characters.
        const QChar next = value[++i];
        if (next == u's')
            result += u' ';
        else if (next == u'n')
            result += u'\n';
        else if (next == u't')
            result += u'\t';
        else if (next == u'r')
            result += u'\r';
        else if (next == u'\\')
            result += u'\\';
        else
            result += QStringLiteral("\\") + next;
    }
    return result;
}

// One line of a file, with its line break kept apart so it can be written back as it was.
struct TLine {
    QByteArray Text;
    QByteArray Break;
};

// Example: "a\r\nb\n" gives {"a","\r\n"} and {"b","\n"}; a last line without a break gets an empty
// Break, and empty text gives no lines.
QList<TLine> SplitLines(const QByteArray &text) {
    QList<TLine> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            lines.append({text.mid(start), QByteArray()});
            break;
        }
        // The end > start test keeps the look-back inside this line; for an empty first line it
        // would read before the text.
        const bool crlf = end > start && text[end - 1] == '\r';
        lines.append({text.mid(start, end - start - (crlf ? 1 : 0)), crlf ? QByteArray("\r\n") : "\n"});
        start = end + 1;
    }
    return lines;
}

QByteArray JoinLines(const QList<TLine> &lines) {
    QByteArray text;
    for (const TLine &line : lines)
        text += line.Text + line.Break;
    return text;
}

bool IsGroupHeader(const QByteArray &line) {
    // Any such line ends the current group, whatever its name.
    return line.trimmed().startsWith('[');
}

bool IsGroup(const QByteArray &line, const QString &group) {
    return line.trimmed() == '[' + group.toUtf8() + ']';
}

// The key of a "key=value" line (blanks around it removed); empty for other lines.
QByteArray KeyOf(const QByteArray &line) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#'))
        return {};
    const qsizetype equals = trimmed.indexOf('=');
    return equals < 0 ? QByteArray() : trimmed.left(equals).trimmed();
}

QString ValueOf(const QByteArray &line) {
    const QByteArray trimmed = line.trimmed();
    return QString::fromUtf8(trimmed.mid(trimmed.indexOf('=') + 1).trimmed());
}

} // namespace

QString ExecValue(const QString &program) {
    QString path = program;
    // Doubled first, since "%" starts an Exec field code; ExecProgram halves "%%" again.
    path.replace(u'%', QLatin1String("%%"));
    // An empty path is quoted so it still forms an argument, giving "" %f.
    bool quote = path.isEmpty();
    for (const QChar c : path)
        quote = quote || IsReserved(c);
    if (quote) {
        QString quoted = QStringLiteral("\"");
        for (const QChar c : path) {
            // Example: a\b holds a reserved backslash, so inside quotes it becomes a\\b, and
            // EscapeString then doubles both backslashes.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        path = quoted + u'"';
    }
    return EscapeString(path) + QLatin1String(" %f");
}

QString ExecProgram(const QString &execValue) {
    const QString value = UnescapeString(execValue);
    if (!value.startsWith(u'"')) {
        QString program = value;
        // Example: "/usr/bin/x %F" gives "/usr/bin/x".
        program.remove(QLatin1String(" %f"), Qt::CaseInsensitive);
        return program.replace(QLatin1String("%%"), QLatin1String("%"));
    }
    QString program;
    // Reads up to the first unescaped closing quote, dropping the backslash before each escaped
    // character; whatever follows the quote is ignored.
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value[i] == u'"')
            break;
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        program += value[i];
    }
    return program.replace(QLatin1String("%%"), QLatin1String("%"));
}

QString DesktopEntryValue(const QByteArray &text, const QString &group, const QString &key) {
    bool inGroup = false;
    const QByteArray wanted = key.toUtf8();
    // The first matching line wins; a later group of the same name is searched too, since each
    // header resets inGroup.
    for (const TLine &line : SplitLines(text)) {
        if (IsGroupHeader(line.Text))
            inGroup = IsGroup(line.Text, group);
        else if (inGroup && KeyOf(line.Text) == wanted)
            return UnescapeString(ValueOf(line.Text));
    }
    return {};
}

QStringList DefaultApplications(const QByteArray &text, const QString &mimeType) {
    QStringList ids;
    // Blank items are dropped: "a.desktop;;b.desktop;" gives two ids.
    for (const QString &id :
         DesktopEntryValue(text, QStringLiteral("Default Applications"), mimeType).split(u';'))
        if (!id.trimmed().isEmpty())
            ids.append(id.trimmed());
    return ids;
}

QByteArray SetDefaultApplication(const QByteArray &text, const QString &mimeType, const QString &desktopId) {
    static const QString Group = QStringLiteral("Default Applications");
    QList<TLine> lines = SplitLines(text);
    const QByteArray key = mimeType.toUtf8();
    const QByteArray entry = key + '=' + desktopId.toUtf8();

    // Our line in every [Default Applications] group: the first one takes the new value,
    // the others go (a repeated key would leave readers to pick one).
    bool inGroup = false, done = desktopId.isEmpty();
    qsizetype insertAt = -1; // after the last entry of the first such group
    bool inFirstGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i].Text;
        if (IsGroupHeader(line)) {
            inGroup = IsGroup(line, Group);
            // Only the first [Default Applications] group sets insertAt; later ones leave it
            // alone.
            inFirstGroup = inGroup && insertAt < 0;
            if (inFirstGroup)
                insertAt = i + 1;
            continue;
        }
        if (!inGroup)
            continue;
        if (KeyOf(line) == key) {
            if (done) {
                // Stepping i back makes the loop look at the line that moved into this place.
                lines.removeAt(i--);
                continue;
            }
            lines[i].Text = entry;
            done = true;
        }
        // Blank lines do not move insertAt, so a new entry goes before the blank lines that close
        // the group; comment lines do move it.
        if (inFirstGroup && !line.trimmed().isEmpty())
            insertAt = i + 1;
    }
    if (done)
        return JoinLines(lines);

    // What is added uses the file's own line break.
    const QByteArray lineBreak = !lines.isEmpty() && lines.first().Break == "\r\n" ? "\r\n" : "\n";
    // Inserting after a last line that has no break would join the two lines, so that line gets
    // one.
    if (insertAt == lines.size() && !lines.isEmpty() && lines.last().Break.isEmpty())
        lines.last().Break = lineBreak;
    // No group at all: the header is added at the end, and the entry right after it.
    if (insertAt < 0) {
        if (!lines.isEmpty() && lines.last().Break.isEmpty())
            lines.last().Break = lineBreak;
        lines.append({'[' + Group.toUtf8() + ']', lineBreak});
        insertAt = lines.size();
    }
    lines.insert(insertAt, {entry, lineBreak});
    return JoinLines(lines);
}
