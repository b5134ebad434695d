// Every example of every help page is run through velmora-cli, in the language of its page
// (its language file gives the error texts and the errors panel's line), and must give exactly
// the output and the errors the page shows. So a page can never drift from what the program
// does. The error page must also show, for every error an algorithm can raise, an algorithm
// that raises it.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "help_pages.h"
#include "unt_Localization.h"
#include "vlm_Format.h"

using namespace HelpPages;

namespace {

struct TRunResult {
    QString Shown;    // what the output and errors panels show, one line each
    QList<int> Codes; // the error codes reported, in order
    bool Finished = false;
};

// The errors panel's line for an error: the language's "Error" message with code, line and
// text, or its "RunFailure" message for a run that ended without an error code.
QString ErrorsPanelLine(const QString &languageFile, int code, int line, const QString &text) {
    const QString templ = ReadLngValue(languageFile, QStringLiteral("Messages"), QStringLiteral("Error"));
    return QString::fromStdString(
        FormatMessageText(templ.toStdString(), {TFormatArg(int64_t(code)), TFormatArg(int64_t(line)),
                                                TFormatArg(text.toStdString())}));
}

QString FailureLine(const QString &languageFile, const QString &reason) {
    const QString templ =
        ReadLngValue(languageFile, QStringLiteral("Messages"), QStringLiteral("RunFailure"));
    return QString::fromStdString(FormatMessageText(templ.toStdString(), {TFormatArg(reason.toStdString())}));
}

TRunResult RunExample(const TExample &example, const QString &language, const QTemporaryDir &dir) {
    TRunResult result;
    const QString file = dir.filePath(QStringLiteral("example.vlm"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return result;
    out.write(example.Algorithm.toUtf8());
    out.close();

    const QString languageFile = LanguageFile(language);
    QStringList arguments{QStringLiteral("run")};
    if (!example.Vocabulary.isEmpty())
        arguments << QStringLiteral("--") + example.Vocabulary;
    arguments << QStringLiteral("--language") << languageFile << file;
    QProcess cli;
    cli.start(QStringLiteral(VELMORA_CLI), arguments);
    if (!cli.waitForStarted(10000))
        return result;
    if (example.HasInput)
        cli.write((example.Input + '\n').toUtf8());
    cli.closeWriteChannel();
    result.Finished = cli.waitForFinished(30000);

    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    static const QRegularExpression error(QStringLiteral("^.*:(\\d+):(\\d+): error (\\d+): (.*)$"));
    static const QRegularExpression failure(QStringLiteral("^.*: run ended: (.*)$"));
    for (const QString &line :
         QString::fromUtf8(cli.readAllStandardError()).split('\n', Qt::SkipEmptyParts)) {
        if (const auto m = error.match(line); m.hasMatch()) {
            result.Codes << m.captured(3).toInt();
            lines << ErrorsPanelLine(languageFile, m.captured(3).toInt(), m.captured(1).toInt(),
                                     m.captured(4));
        } else if (const auto f = failure.match(line); f.hasMatch()) {
            lines << FailureLine(languageFile, f.captured(1));
        } else {
            lines << line; // anything else shows as it is, and so differs from the page
        }
    }
    result.Shown = lines.join('\n');
    return result;
}

int LineOf(const QString &page, int offset) {
    return int(page.left(offset).count('\n')) + 1;
}

class HelpExamples : public ::testing::TestWithParam<QString> {};

TEST_P(HelpExamples, EveryExampleGivesWhatItsPageShows) {
    const QString language = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList pages = Pages(language);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &name : pages) {
        const QString page = ReadPage(HelpRoot() + '/' + language + '/' + name);
        for (const TExample &example : Examples(page)) {
            SCOPED_TRACE(
                (language + '/' + name + ':' + QString::number(LineOf(page, example.Offset))).toStdString());
            ASSERT_TRUE(example.HasOutput) << "an algorithm without the output it gives";
            const TRunResult run = RunExample(example, language, dir);
            ASSERT_TRUE(run.Finished);
            QString shown = example.Output;
            while (shown.endsWith('\n'))
                shown.chop(1);
            EXPECT_EQ(run.Shown.toStdString(), shown.toStdString());
        }
    }
}

// The section of an error (from its heading to the next heading) holds an example whose run
// reports that error; for an expression message, error 9 with that message.
TEST_P(HelpExamples, ErrorPageShowsEveryErrorAnAlgorithmCanRaise) {
    const QString language = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = ReadPage(HelpRoot() + '/' + language + QStringLiteral("/errors.html"));
    ASSERT_FALSE(page.isEmpty());
    const QList<TExample> examples = Examples(page);
    auto sectionExamples = [&](const QString &id) {
        QList<TExample> inSection;
        const qsizetype start = page.indexOf(QStringLiteral(" id=\"%1\"").arg(id));
        if (start < 0)
            return inSection;
        static const QRegularExpression heading(QStringLiteral("<h[23][ >]"));
        qsizetype end = page.indexOf(heading, start);
        if (end < 0)
            end = page.size();
        for (const TExample &example : examples)
            if (example.Offset > start && example.Offset < end)
                inSection << example;
        return inSection;
    };

    // Out of memory (13) and an unknown failure (14) hang on the machine, and 16 is never raised.
    for (int code = 0; code <= 22; ++code) {
        if (code == 13 || code == 14 || code == 16)
            continue;
        SCOPED_TRACE("error " + std::to_string(code));
        bool raised = false;
        for (const TExample &example : sectionExamples(QStringLiteral("e%1").arg(code)))
            raised = raised || RunExample(example, language, dir).Codes.contains(code);
        EXPECT_TRUE(raised) << "no example in its section raises it";
    }
    for (int index = 0; index <= 11; ++index) {
        SCOPED_TRACE("expression message " + std::to_string(index));
        const QString message = ReadLngValue(LanguageFile(language), QStringLiteral("algAlgorithm"),
                                             QStringLiteral("ExpressionError.%1").arg(index));
        const QString prefix = message.left(message.indexOf(QLatin1String("%s")));
        ASSERT_FALSE(prefix.isEmpty());
        bool raised = false;
        for (const TExample &example : sectionExamples(QStringLiteral("x%1").arg(index))) {
            const TRunResult run = RunExample(example, language, dir);
            raised = raised || (run.Codes.contains(9) && run.Shown.contains(prefix));
        }
        EXPECT_TRUE(raised) << "no example in its section gives it";
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HelpExamples,
                         ::testing::Values(QStringLiteral("cs"), QStringLiteral("en")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
