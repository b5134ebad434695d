/*
 * Turns a help topic into an address and opens it. A fixed table pairs each window topic with its
 * offline page, error topics map to anchors of the errors page, and HelpAddress prefers the
 * server's page over local files in a language subfolder. The locale and folder live in one
 * function-local state that SetHelpLocale and SetHelpFolder fill and OpenHelpInLocale reads.
 */
#include "unt_Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

#include "unt_Version.h"

namespace {

struct TTopicPage {
    const char *Topic;
    const char *Page;
};

// The table's order is the order AllHelpTopics gives; a page with "#" carries an anchor that
// HelpAddress splits off.
const TTopicPage TopicPages[] = {
    {HelpTopics::MainWindow, "main-window.html"},
    {HelpTopics::PrintPreview, "print-preview.html"},
    {HelpTopics::FirstRun, "first-run.html"},
    {HelpTopics::Settings, "settings.html"},
    {HelpTopics::SettingsEditor, "settings-editor.html"},
    {HelpTopics::SettingsColors, "settings-colors.html"},
    {HelpTopics::SettingsKeyWords, "settings-keywords.html"},
    {HelpTopics::Language, "language.html"},
    {HelpTopics::Errors, "errors.html"},
    {HelpTopics::Surprises, "surprises.html"},
    {HelpTopics::Panels, "main-window.html#panels"},
    {HelpTopics::Arrays, "arrays.html"},
    {HelpTopics::Watches, "debugger.html#watches"},
    {HelpTopics::TestCases, "test-cases.html"},
    {HelpTopics::TraceTable, "trace-table.html"},
    {HelpTopics::Timeline, "timeline.html"},
    {HelpTopics::RunReport, "run-report.html"},
    {HelpTopics::AutoSave, "autosave.html"},
};

const QString ContentsPage = QStringLiteral("index.html");

struct THelpState {
    QString Locale;
    QString Folder;
    // Tells a folder set to empty, meaning no offline help, from one never set, which makes each
    // call search HelpFolder().
    bool FolderSet = false;
};

THelpState &State() {
    static THelpState state;
    return state;
}

} // namespace

QStringList AllHelpTopics() {
    QStringList topics;
    for (const TTopicPage &entry : TopicPages)
        topics << QString::fromLatin1(entry.Topic);
    return topics;
}

QString ErrorHelpTopic(int code) {
    return QStringLiteral("error-%1").arg(code);
}

QString HelpPageOfTopic(const QString &topic) {
    // One or two digits only; the number is re-formatted, so "error-07" gives "errors.html#e7",
    // while "error-123" is looked up in the table and ends on the contents page.
    static const QRegularExpression error(QStringLiteral("^error-(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = error.match(topic); m.hasMatch())
        return QStringLiteral("errors.html#e") + QString::number(m.captured(1).toInt());
    for (const TTopicPage &entry : TopicPages)
        if (topic == QLatin1String(entry.Topic))
            return QString::fromLatin1(entry.Page);
    return ContentsPage;
}

QString HelpLanguageOfLocale(const QString &locale) {
    // The part before the first "_" or "-": "en_GB" and "EN-us" both give "en".
    const QString language = locale.trimmed().section(QRegularExpression(QStringLiteral("[_-]")), 0, 0);
    return language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 ? QStringLiteral("en")
                                                                           : QStringLiteral("cs");
}

QString HelpFolder(const QString &programDir) {
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    for (const QString &candidate :
         {QDir(dir).filePath(QStringLiteral("help")),
          QDir::cleanPath(QDir(dir).filePath(QStringLiteral("../share/velmora/help")))})
        if (QFileInfo(candidate).isDir())
            return candidate + QLatin1Char('/');
    return QString();
}

QUrl HelpAddress(const QString &topic, const QString &locale, const QString &serverRoot,
                 const QString &helpFolder) {
    // A non-blank server root wins even when offline help exists; an empty topic gives the page
    // without a query.
    if (!serverRoot.trimmed().isEmpty()) {
        QUrl address = ServerAddress(QStringLiteral("help.php"), serverRoot);
        if (!topic.isEmpty() && address.isValid()) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("topic"), topic);
            address.setQuery(query);
        }
        return address;
    }
    if (helpFolder.isEmpty())
        return QUrl();
    const QDir pages(QDir(helpFolder).filePath(HelpLanguageOfLocale(locale)));
    // The topic's page is tried, then the contents page; only the part before "#" must exist as a
    // file, so "watches" checks debugger.html and adds the anchor "watches".
    for (const QString &page : {HelpPageOfTopic(topic), ContentsPage}) {
        const QFileInfo file(pages.filePath(page.section(QLatin1Char('#'), 0, 0)));
        if (!file.isFile())
            continue;
        QUrl address = QUrl::fromLocalFile(file.absoluteFilePath());
        const QString fragment = page.section(QLatin1Char('#'), 1);
        if (!fragment.isEmpty())
            address.setFragment(fragment);
        return address;
    }
    return QUrl();
}

void SetHelpLocale(const QString &locale) {
    State().Locale = locale;
}

QString HelpLocale() {
    return State().Locale;
}

void SetHelpFolder(const QString &folder) {
    State().Folder = folder;
    State().FolderSet = true;
}

void OpenHelp(const QString &topic) {
    OpenHelpInLocale(topic, HelpLocale());
}

void OpenHelpInLocale(const QString &topic, const QString &locale) {
    const QString folder = State().FolderSet ? State().Folder : HelpFolder();
    const QUrl address = HelpAddress(topic, locale, ServerRoot(), folder);
    // An empty address opens nothing and reports nothing.
    if (address.isValid())
        QDesktopServices::openUrl(address);
}
