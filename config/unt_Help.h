#pragma once
// Help: every window names a topic, and OpenHelp shows the page of that topic in the user's
// browser. With a help server configured (unt_Version) that is the server's
// "help.php?topic=..." page; otherwise it is the offline help shipped with the program: plain
// HTML pages in "help/cs/" and "help/en/", beside the program or installed under
// "share/velmora/help/".
//
// The pages speak the language of the interface: English when the language file in use names
// an English locale ("en", "en_GB", ...), Czech for every other language, since the
// built-in texts are Czech.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtCore/qnamespace.h>

// The topics of the windows, as they name them.
namespace HelpTopics {
inline constexpr const char *MainWindow = "3-5-1";
inline constexpr const char *PrintPreview = "3-7";
inline constexpr const char *FirstRun = "3-3";
inline constexpr const char *Settings = "3-12";
inline constexpr const char *SettingsEditor = "3-12-1";
inline constexpr const char *SettingsColors = "3-12-2";
inline constexpr const char *SettingsKeyWords = "3-12-3";
// The panels' own pages (F1 in a panel).
inline constexpr const char *Panels = "panels";
inline constexpr const char *Arrays = "arrays";
inline constexpr const char *Watches = "watches";
inline constexpr const char *TestCases = "test-cases";
inline constexpr const char *TraceTable = "trace-table";
inline constexpr const char *Timeline = "timeline";
inline constexpr const char *RunReport = "run-report";
inline constexpr const char *AutoSave = "autosave";
// The pages of the language, opened from the help menu.
inline constexpr const char *Language = "language";
inline constexpr const char *Errors = "errors";
inline constexpr const char *Surprises = "surprises";
} // namespace HelpTopics

// The topic of one error of the catalogue ("error-12"): its explanation on the error page.
QString ErrorHelpTopic(int code);
// A line of the errors panel keeps its error code under this role (beside its line and column
// under Qt::UserRole and Qt::UserRole + 1), so F1 on it can explain that error.
inline constexpr int ErrorCodeRole = Qt::UserRole + 2;

// Every topic some window asks for.
QStringList AllHelpTopics();

// The offline page of a topic ("main-window.html", "errors.html#e12" for an error); the
// contents page "index.html" for the empty topic and for a topic the help does not know.
QString HelpPageOfTopic(const QString &topic);

// "en" for an English locale, "cs" for every other (an empty one included).
QString HelpLanguageOfLocale(const QString &locale);

// The folder of the offline help, ending with "/": "help/" beside the program, else
// "../share/velmora/help/" relative to it. Empty when neither exists. `programDir` defaults
// to the folder of the running program.
QString HelpFolder(const QString &programDir = QString());

// The address that shows a topic: the server's help page when `serverRoot` is not empty,
// else the offline page in `helpFolder` in the locale's language (the contents page when the
// topic's page is missing). Empty when there is nothing to show.
QUrl HelpAddress(const QString &topic, const QString &locale, const QString &serverRoot,
                 const QString &helpFolder);

// What OpenHelp uses besides the topic: the locale of the language in use, and where the
// offline help is. The main window sets them whenever it applies a language; until then the
// locale is empty (Czech) and the folder is HelpFolder().
void SetHelpLocale(const QString &locale);
QString HelpLocale();
void SetHelpFolder(const QString &folder);

// Opens the help of a topic (may be empty: the contents) in the default browser, in the
// language of HelpLocale(). Nothing is reported when there is no page or no browser.
void OpenHelp(const QString &topic);
// The same in the language of another locale: a dialog that chooses the language itself.
void OpenHelpInLocale(const QString &topic, const QString &locale);
