// The offline help as files: a page for every help topic in both languages, the same pages in
// both, each linking to its twin, every link and anchor resolving, and the error page quoting
// every message of the catalogue as its language file has it.
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

#include "help_pages.h"
#include "unt_Help.h"
#include "unt_Localization.h"

using namespace HelpPages;

namespace {

QString PagePath(const QString &language, const QString &name) {
    return HelpRoot() + '/' + language + '/' + name;
}

QSet<QString> Anchors(const QString &page) {
    static const QRegularExpression id(QStringLiteral("\\sid=\"([^\"]+)\""));
    QSet<QString> anchors;
    for (auto it = id.globalMatch(page); it.hasNext();)
        anchors.insert(it.next().captured(1));
    return anchors;
}

TEST(HelpPages, EveryTopicHasItsPageInBothLanguages) {
    QStringList topics = AllHelpTopics();
    topics << QString(); // the contents
    for (const QString &language : Languages())
        for (const QString &topic : topics) {
            // A topic may name a section of a page ("main-window.html#panels").
            const QString page = PagePath(language, HelpPageOfTopic(topic).section('#', 0, 0));
            const QString section = HelpPageOfTopic(topic).section('#', 1);
            EXPECT_TRUE(QFileInfo(page).isFile())
                << page.toStdString() << " for topic " << topic.toStdString();
            if (!section.isEmpty() && !topic.startsWith("error-"))
                EXPECT_TRUE(Anchors(ReadPage(page)).contains(section))
                    << page.toStdString() << "#" << section.toStdString();
        }
    // The topics lead to pages of their own, not all to the contents.
    QSet<QString> pages;
    for (const QString &topic : AllHelpTopics())
        pages.insert(HelpPageOfTopic(topic));
    EXPECT_EQ(pages.size(), AllHelpTopics().size());
    EXPECT_FALSE(pages.contains(HelpPageOfTopic(QString())));
}

TEST(HelpPages, BothLanguagesHaveTheSamePagesEachLinkingToItsTwin) {
    EXPECT_EQ(Pages(QStringLiteral("cs")), Pages(QStringLiteral("en")));
    for (const QString &language : Languages()) {
        const QString other = language == QLatin1String("cs") ? QStringLiteral("en") : QStringLiteral("cs");
        for (const QString &name : Pages(language)) {
            const QString page = ReadPage(PagePath(language, name));
            EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"%1\">").arg(language)))
                << name.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("href=\"../%1/%2\"").arg(other, name)))
                << language.toStdString() << '/' << name.toStdString() << " does not link to its twin";
            // Both versions explain the same things: the same sections by their anchors.
            EXPECT_EQ(Anchors(page), Anchors(ReadPage(PagePath(other, name))))
                << language.toStdString() << '/' << name.toStdString();
        }
    }
}

TEST(HelpPages, EveryLinkAndImageResolves) {
    static const QRegularExpression link(QStringLiteral("\\s(href|src)=\"([^\"]*)\""));
    for (const QString &language : Languages())
        for (const QString &name : Pages(language)) {
            const QString path = PagePath(language, name);
            const QString page = ReadPage(path);
            for (auto it = link.globalMatch(page); it.hasNext();) {
                const QString target = it.next().captured(2);
                SCOPED_TRACE((language + '/' + name + " -> " + target).toStdString());
                const QUrl url(target);
                // Offline help stays offline: no address of another site.
                ASSERT_TRUE(url.isRelative()) << "a link out of the help";
                const QString file = url.path().isEmpty() ? path : QFileInfo(path).dir().filePath(url.path());
                ASSERT_TRUE(QFileInfo(file).isFile()) << "no such file";
                if (url.hasFragment())
                    EXPECT_TRUE(Anchors(ReadPage(file)).contains(url.fragment())) << "no such anchor";
            }
        }
}

// The heading of every error quotes the message as the language shows it, so a change of a
// message in a language file shows here.
TEST(HelpPages, ErrorPageQuotesEveryMessageOfTheCatalogue) {
    for (const QString &language : Languages()) {
        const QString page = ReadPage(PagePath(language, QStringLiteral("errors.html")));
        auto headingMessage = [&](const QString &id) {
            const QRegularExpression heading(QStringLiteral("<h[23] id=\"%1\">(.*?)</h[23]>").arg(id));
            const QString text = heading.match(page).captured(1);
            const QRegularExpression message(QStringLiteral("<span class=\"message\">(.*?)</span>"));
            const QRegularExpressionMatch m = message.match(text);
            return PlainText(m.hasMatch() ? m.captured(1) : text);
        };
        for (int code = 0; code <= 22; ++code) {
            const QString expected = ReadLngValue(LanguageFile(language), QStringLiteral("algAlgorithm"),
                                                  QStringLiteral("Error.%1").arg(code));
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(headingMessage(QStringLiteral("e%1").arg(code)).toStdString(), expected.toStdString())
                << language.toStdString() << " error " << code;
        }
        for (int index = 0; index <= 11; ++index) {
            const QString expected = ReadLngValue(LanguageFile(language), QStringLiteral("algAlgorithm"),
                                                  QStringLiteral("ExpressionError.%1").arg(index));
            EXPECT_EQ(headingMessage(QStringLiteral("x%1").arg(index)).toStdString(), expected.toStdString())
                << language.toStdString() << " expression message " << index;
        }
    }
}

} // namespace
