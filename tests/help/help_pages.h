#pragma once
// The offline help as the tests read it: its pages, their links and anchors, and the examples
// they show. An example is a <pre class="algorithm"> (optionally with data-vocabulary="code" or
// "pseudo"), then optionally a <pre class="input"> with the values typed in, then the
// <pre class="output"> the program gives: the output panel's lines followed by the errors
// panel's lines, as the window shows them.

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace HelpPages {

inline QString HelpRoot() {
    return QStringLiteral(VELMORA_SOURCE_DIR "/help");
}

inline QStringList Languages() {
    return {QStringLiteral("cs"), QStringLiteral("en")};
}

// The language file whose texts the pages of a language show.
inline QString LanguageFile(const QString &language) {
    return QStringLiteral(VELMORA_SOURCE_DIR "/Languages/") + (language == QLatin1String("en")
                                                                   ? QStringLiteral("English.lng")
                                                                   : QString::fromUtf8("Čeština.lng"));
}

inline QStringList Pages(const QString &language) {
    return QDir(HelpRoot() + '/' + language).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

inline QString ReadPage(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Text content of an HTML fragment: tags dropped, character references decoded.
inline QString PlainText(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QRegularExpressionMatch m;
    while ((m = numeric.match(html)).hasMatch())
        html.replace(m.capturedStart(), m.capturedLength(),
                     QChar(char16_t(m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16))));
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html;
}

struct TExample {
    int Offset = 0;     // where the algorithm starts in the page
    QString Vocabulary; // "code", "pseudo" or empty (the program decides by the first word)
    QString Algorithm;
    QString Input;
    bool HasInput = false;
    QString Output;
    bool HasOutput = false;
};

// Every example of a page, in order. An algorithm without its output block is returned with
// HasOutput false, so a test can tell the page is incomplete.
inline QList<TExample> Examples(const QString &page) {
    static const QRegularExpression pre(
        QStringLiteral("<pre class=\"(algorithm|input|output)\"([^>]*)>(.*?)</pre>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression vocabulary(QStringLiteral("data-vocabulary=\"(\\w+)\""));
    QList<TExample> examples;
    qsizetype lastEnd = 0;
    auto it = pre.globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString kind = m.captured(1);
        const bool adjacent = page.mid(lastEnd, m.capturedStart() - lastEnd).trimmed().isEmpty();
        lastEnd = m.capturedEnd();
        if (kind == QLatin1String("algorithm")) {
            TExample example;
            example.Offset = int(m.capturedStart());
            example.Vocabulary = vocabulary.match(m.captured(2)).captured(1);
            example.Algorithm = PlainText(m.captured(3));
            examples << example;
            continue;
        }
        // An input or output block belongs to the algorithm right before it, and only when
        // nothing but blanks stands between them.
        if (examples.isEmpty() || examples.last().HasOutput || !adjacent)
            continue;
        TExample &example = examples.last();
        if (kind == QLatin1String("input") && !example.HasInput) {
            example.HasInput = true;
            example.Input = PlainText(m.captured(3));
        } else if (kind == QLatin1String("output")) {
            example.HasOutput = true;
            example.Output = PlainText(m.captured(3));
        }
    }
    return examples;
}

} // namespace HelpPages
