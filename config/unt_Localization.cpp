// Language files and the message table. Ordered as the header: places, the message table,
// single values, toolkit texts, translating windows, comma text, file filters, and Qt's
// own translations.
#include "unt_Localization.h"
#include "unt_UserMessage.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTranslator>
#include <Qsci/qsciscintilla.h>

#include <memory>

#include "vlm_Exceptions.h"
#include "vlm_Format.h"
#include "vlm_Ini.h"
#include "vlm_Utils.h"

namespace {

// Turns the name into the file system's local 8-bit encoding with QFile::encodeName, for the
// core's std::string paths.
std::string LocalPath(const QString &fileName) {
    return QFile::encodeName(fileName).toStdString();
}

QString ReadValue(const TIniFile &ini, const QString &section, const QString &key) {
    std::string value;
    // The result flag of ReadLngString is ignored; whatever it leaves in `value`, possibly
    // nothing, is read as UTF-8.
    ReadLngString(ini, section.toStdString(), key.toStdString(), value);
    return QString::fromUtf8(value);
}

} // namespace

// ---- Where the language files are ----------------------------------------------------

QString LanguagesFolder(const QString &programDir) {
    // An empty programDir means the folder of the running executable.
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    // The folder beside the program comes first, then ../share/velmora/Languages; when neither
    // exists, the beside path is returned anyway, so the result is always a folder path ending in
    // '/'.
    const QString beside = QDir(dir).filePath("Languages");
    if (QFileInfo(beside).isDir())
        return beside + '/';
    // cleanPath resolves the "..": a program in /usr/bin looks in /usr/share/velmora/Languages.
    const QString installed = QDir::cleanPath(QDir(dir).filePath("../share/velmora/Languages"));
    if (QFileInfo(installed).isDir())
        return installed + '/';
    return beside + '/';
}

QString LanguageFileName(const QString &language, const QString &programDir) {
    // Example: "English" gives "<folder>English.lng", since the folder already ends in '/'.
    return LanguagesFolder(programDir) + language + ".lng";
}

void ListLanguages(const QString &folder, QStringList &list) {
    // Emptied first, so a missing or empty folder leaves an empty list.
    list.clear();
    // Sorted by name, as the file system of the original platform lists them; a readdir
    // order would shuffle the language list from machine to machine.
    const QFileInfoList entries =
        QDir(folder).entryInfoList({"*.lng"}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive,
                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.endsWith('.'))
            continue;
        // Cuts the four characters of ".lng": "English.lng" becomes "English".
        list.append(name.left(name.size() - 4));
    }
}

// ---- The message table ---------------------------------------------------------------

namespace {

// Key and text are UTF-8 literals; arrays of this shape hold the built-in messages and the toolkit
// texts.
struct TBuiltInMessage {
    const char *Key;
    const char *Text;
};

// The built-in texts stay exactly as they were first written (typing errors included):
// language files are what corrects them.
const TBuiltInMessage BuiltInMessages[] = {
    {"Error", "[Chyba %d] (řádek %d): %s"},
    {"ReadCaption", "Zadejte hodnotu proměnné"},
    {"AlgorithmCaption", "Algoritmus %d"},
    {"CzechToPasCaption", "Př&evést Češtinu na Kód"},
    {"CzechToPasHint", "Převést český pseudokód na anglický kód"},
    {"PasToCzechCaption", "Př&evést Kód na Češtinu"},
    {"PasToCzechHint", "Převést anglický kód na český pseudokód"},
    {"AutoFormatCaption", "Naformátovat kód"},
    {"AutoFormatMessage",
     "Automaticé formátování změní současné rozložení kódu. Pouze validní kód bude naformátován správně."},
    {"NewVersionCaption", "Nová verze"},
    {"NewVersionMessage", "Nová verze (%s) programu Velmora je již k dipsozici. Přejete si ji stáhnout?"},
    {"KeyWordMustBeUnique", "Každé klíčové slovo musí být unikátní (rozdílné od všech ostatních)"},
    {"KeyWordNotNull", "Klíčové slovo nesmí být prázdné"},
    {"KeyWordFirstNotNumber", "Klíčové slovo nesmí začínat číslem"},
    {"KeyWordNotBadChars", "Klíčové slovo nesmí obsahovat nepovolené znaky"},
    {"KeyWordMustBeWord", "Klíčové slovo musí být platným slovem"},
    {"LanguageChangedAndKeyWords",
     "Jazyk byl změněn, ale klíčová slova pro tento jazyk nebyla načtena. Přejete si je nyní načíst?"},
    {"ReplaceFileCaption", "Přepsat soubor?"},
    {"ReplaceFileMessage", "Soubor již existuje, přejete si jej přepsat?"},
    {"DefaultSetupQuestion",
     "Skutečně si přejete obnovit výchozí nastavení programu Velmora? Veškerá veše nastavení prostředí tak "
     "budou ztracena."},
    {"DefaultSetup", "Výchozí nastavení programu bylo obnoveno a projeví se při jeho dalším spuštění"},
    {"Close", "Zavřít"},
    {"SaveAlgorithmBeforeExit", "Přejete si algoritmus \"%s\" před jeho uzavřením nejprve uložit?"},
    {"Changed", "Změněno"},
    {"AssociateExtCaption", "Asociace koncovky"},
    {"AssociateExtMessage",
     "Přejete si asociovat soubory s koncovkou \".vlm\" s tímto programem \"%s\"? Toto nastavení můžete "
     "později změnit."},
    // Texts of the run's end, after the 26 lines above so their order stays as it was.
    {"RunFailure", "Běh algoritmu byl ukončen kvůli chybě: %s"},
    {"RunStateFinished", "Dokončeno"},
    {"RunStateStopped", "Zastaveno"},
    {"RunStateError", "Ukončeno chybou"},
    {"RunStateFailure", "Ukončeno kvůli selhání"},
    {"RunLightOff", "Neběží"},
    {"RunLightChecking", "Kontroluje se"},
    {"RunLightRunning", "Běží"},
    {"RunLightPaused", "Pozastaveno"},
    {"PrintFailure", "Algoritmus se nepodařilo vytisknout."},
    // The test cases panel.
    {"TestRunning", "běží…"},
    {"TestPassed", "prošel"},
    {"TestWrongOutput", "chybný výstup"},
    {"TestTimeLimit", "časový limit"},
    {"TestWaitsForInput", "čeká na vstup"},
    {"TestRunError", "chyba"},
    {"TestEndedEarly", "skončil předčasně"},
    {"TestOutputLimit", "příliš mnoho výstupu"},
    {"TestNotCompiled", "nelze přeložit"},
    {"TestDifference", "%d. řádek výstupu: očekáváno %s, vypsáno %s"},
    {"TestOutputEnd", "konec výstupu"},
    {"TestTimeLimitDetail", "běží déle než %s s"},
    {"TestWaitsForInputDetail", "čtení na řádku %d chce víc vstupu, než případ dává (řádků vstupu: %d)"},
    // Worded so that it is right for every count.
    {"TestsSummary", "Úspěšné případy: %d z %d"},
    {"TestsScore", "%s z %s bodů (%s)"},
    {"TestHidden", "skrytý"},
    {"TestsFileError", "%s, řádek %d: %s"},
    {"TestsFileUnreadable", "Soubor %s nelze přečíst"},
    {"TestPausedHere", "Případ „%s“ se zde (řádek %d) poprvé odchyluje: %s"},
    {"TestCaseRunGoesOn", "Běh ještě neskončil: ukončete ho (Ctrl+F2) nebo ho nechte doběhnout (F9), pak na "
                          "případ klikněte znovu."},
    // The debugger: the watches' stop choices, a watchpoint's reason, the live check's error.
    {"WatchStopNever", "nikdy"},
    {"WatchStopChange", "při změně"},
    {"WatchStopTrue", "když platí"},
    {"WatchpointReason", "%s: %s → %s"},
    {"LiveCheckError", "Chyba na řádku %d: %s"},
    // The vocabulary that follows an opened document (frm_AlgorithmsVocabulary.cpp).
    {"VocabularyFollowed", "%s je psán ve slovníku %s: Nástroje > Mód se přepnul na něj."},
    {"VocabularyLeftBehind", "Ve slovníku %s zůstávají: %s (hlásí chyby, dokud se mód nepřepne zpět)."},
    {"VocabularyAdvice", "(Algoritmus je psán ve slovníku %s: přepněte Nástroje > Mód.)"},
    // The settings file that cannot be written (told once per run).
    {"SettingsNotWritten", "Nastavení nelze uložit (%s). Platí, dokud program neskončí, pak se ztratí."},
    // The arrays panel beyond its caps.
    {"ArrayCapped", "%s (zobrazeno jen prvních %d buněk)"},
    // The autosave's question at start.
    {"AutoSaveRestoreCaption", "Obnovit neuložené změny?"},
    // The same for a document without a saved file: it names no Open button.
    {"AutoSaveRestoreNewMessage",
     "Velmora minule skončila, aniž by byly uloženy změny algoritmu \"%s\" (automaticky uloženo %s). Ano: "
     "obnovit automaticky uložený text. Zahodit: automaticky uložený text smazat. Zrušit: zeptat se znovu "
     "při příštím spuštění."},
    {"AutoSaveRestoreMessage",
     "Velmora minule skončila, aniž by byly uloženy změny algoritmu \"%s\" (automaticky uloženo %s). Ano: "
     "obnovit automaticky uložený text. Otevřít: otevřít uloženou verzi souboru. Zahodit: automaticky "
     "uložený "
     "text smazat. Zrušit: zeptat se znovu při příštím spuštění."},
    // An array's index pointer that names no row or column of its table.
    {"PointerOutside", "%s = %s (mimo)"},
    {"PointerNotIndex", "%s = %s (není index)"},
    // The trace table panel and the timeline of a run's history.
    {"TraceStep", "Krok"},
    {"TraceLine", "Řádek"},
    {"TraceWhat", "Změna"},
    {"TraceValue", "Hodnota"},
    {"TraceRead", "čtení %s"},
    {"TraceWrite", "výpis"},
    {"TraceOutput", "Výstup"},
    {"TraceBound", "Záznam se zastavil po %d změnách; běh pokračoval dál bez záznamu."},
    {"TraceFilterHint", "Jen tato jména, např. i, j, a"},
    {"TraceExportCaption", "Exportovat trasování"},
    {"TraceExportFailed", "Soubor %s nelze zapsat."},
    {"ExportCaption", "Exportovat algoritmus"},
    {"ExportNeedsCorrect", "Exportovat lze jen algoritmus bez chyby. %s"},
    {"ExportFailed", "Soubor %s nelze zapsat."},
    {"ExportWarnings",
     "Program byl zapsán, ale nedělá přesně totéž co algoritmus (varování je i v programu):"},
    {"ExportWarningLine", "řádek %d: %s"},
    {"ShapeOutOfDate", "Obrázek neodpovídá textu: poslední kontrola našla chybu."},
    {"ShapeNotChecked", "Obrázek se ukáže po kontrole algoritmu."},
    {"ShapeTooLarge", "Algoritmus je příliš dlouhý, než aby se dal nakreslit."},
    {"ShapeExportSvgCaption", "Uložit obrázek jako SVG"},
    {"ShapeExportPngCaption", "Uložit obrázek jako PNG"},
    {"ShapeExportFailed", "Soubor %s nelze zapsat."},
    {"TimelineStep", "Krok %d z %d (historie)"},
    {"TimelinePresent", "Nyní: krok %d"},
    {"TimelineHistory", "historie, krok %d"},
    // Why Shift+F8 has nothing to show.
    {"TimelineNoRun", "Zatím žádný běh, není kam se vracet: nejdřív algoritmus spusťte (F9 nebo F8)."},
    {"TimelineDocumentClosed", "Algoritmus posledního běhu je zavřený: není kam se vracet."},
    {"TimelineOtherDocument",
     "Poslední běh byl běh algoritmu %s: přepněte se na něj, abyste se v něm mohli vracet."},
    {"TimelineEdited",
     "Algoritmus se od posledního běhu změnil: spusťte ho znovu, abyste se v něm mohli vracet."},
    {"TimelineNoSteps", "Poslední běh neprovedl žádný příkaz: není kam se vracet."},
    {"TraceTextChanged",
     "Algoritmus se od tohoto běhu změnil: čísla řádků patří textu, jak běžel (ten tiskne protokol běhu)."},
    // The run report.
    {"ReportTitle", "Protokol běhu: %s"},
    {"ReportAlgorithm", "Algoritmus"},
    {"ReportInputs", "Vstupy"},
    {"ReportNoInputs", "Algoritmus nic nečetl."},
    {"ReportOutput", "Výstup"},
    {"ReportNoOutput", "Algoritmus nic nevypsal."},
    {"ReportOutputCut", "Zobrazeno prvních %d řádků výstupu z %d."},
    {"ReportTrace", "Trasovací tabulka"},
    {"ReportNotRecorded",
     "Běh nebyl zaznamenán: otevřete trasovací tabulku (menu Zobrazit) a spusťte algoritmus znovu."},
    {"ReportNoChanges", "Běh nic nezměnil."},
    {"ReportTraceCut", "Zobrazeno prvních %d řádků tabulky z %s."},
    {"ReportTraceTruncated", "Záznam se zastavil na své hranici; tabulka končí krokem %s."},
    {"ReportError", "Chyba"},
    {"ReportStep", "Krok"},
    {"ReportLine", "Řádek"},
    {"ReportPage", "Strana %d z %d"},
    // The growth window.
    {"GrowthMeasuring", "Měří se…"},
    {"GrowthDone", "Změřeno velikostí: %d."},
    {"GrowthStopped", "Měření bylo zastaveno."},
    {"GrowthFailed", "%s, n = %d: %s"},
    {"GrowthRunError", "řádek %d, sloupec %d: chyba %d: %s"},
    {"GrowthTimeLimit", "časový limit (%s s)"},
    {"GrowthWaitsForInput", "čeká na vstup: %d řádků pro n = %d nestačilo"},
    {"GrowthNoCasesFile", "Vedle algoritmu není soubor %s s růstovým experimentem (oddíl „+++ growth“); "
                          "algoritmus musí být uložen."},
    {"GrowthNoExperiment", "Soubor %s nemá růstový experiment (oddíl „+++ growth“)."},
    {"GrowthFileError", "%s, řádek %d: %s"},
    {"GrowthUnreadable", "Soubor %s nelze přečíst."},
    {"GrowthAxisN", "n (velikost vstupu)"},
    {"GrowthFit", "%s ≈ %s"},
    {"GrowthExportFailed", "Soubor %s nelze zapsat."},
    // The class grading window.
    {"GradingProgress", "Ohodnoceno %d z %d odevzdaných; %s"},
    {"GradingDone", "Ohodnoceno odevzdaných: %d za %s; všemi případy prošlo: %d."},
    {"GradingStopped", "Zastaveno po %d z %d odevzdaných (%s); ohodnocené řádky zůstávají."},
    {"GradingNotGraded", "Neohodnoceno: %s"},
    {"GradingNoProgram", "Nebyl nalezen program velmora-cli, který případy spouští: %s"},
    {"GradingFolderUnreadable", "Složku %s nelze přečíst."},
    {"GradingNoSubmissions", "Ve složce %s není žádný soubor .vlm."},
    {"GradingSubmission", "Odevzdaný soubor"},
    {"GradingScore", "Body"},
    // Files the workbench cannot use, and why.
    {"SettingsDamaged", "Soubor nastavení %s je poškozený: jeho kopie zůstává jako %s a při ukončení se "
                        "nastavení zapíše znovu."},
    {"SettingsLeftAlone",
     "Soubor nastavení %s nelze použít (%s): zůstane beze změny a nastavení z tohoto spuštění se neuloží."},
    {"SettingsBadNotKept", "jeho kopii %s nelze zapsat"},
    {"ReadMissing", "soubor neexistuje"},
    {"ReadNotRegular", "není to obyčejný soubor"},
    {"ReadTooLarge", "větší než %d MB"},
    {"ReadNoPermission", "chybí oprávnění ke čtení"},
    {"ReadLinkLoop", "smyčka symbolických odkazů"},
    {"ReadFailed", "chyba při čtení"},
    {"FileOpenFailed", "Soubor %s nelze otevřít: %s"},
    {"AutoSaveFailed",
     "Automatické ukládání nefunguje (%s): neuložené změny chrání jen vaše vlastní uložení."},
    {"CheckFailure", "Kontrola algoritmu skončila kvůli selhání: %s"},
    {"MixedEncoding",
     "Soubor %s míchá kódování UTF-8 s jiným (řádek %d, bajt %d není UTF-8); je přečten jako Windows-1250."},
    {"KeyWordsMended", "Jazykový soubor %s má nepoužitelná klíčová slova; místo nich platí vestavěná: %s"},
};

} // namespace

// One process-wide list of "key=text" lines, filled by LoadDefaultMessages or replaced by
// LoadMessages; every lookup scans it from the top.
QStringList &MessageTable() {
    static QStringList table;
    return table;
}

// Appends to the table as it stands; since TableLine takes the first line of a key, lines already
// there win over those added here.
void LoadDefaultMessages() {
    QStringList &table = MessageTable();
    for (const TBuiltInMessage &message : BuiltInMessages)
        table.append(QString::fromUtf8(message.Key) + '=' + QString::fromUtf8(message.Text));
}

namespace {

// The table's line for `key` without regard to case; null when there is none.
const QString *TableLine(const QString &key, qsizetype &equals) {
    // When nothing matches, `equals` is left at the last line's '=' position; callers read it only
    // with a non-null result.
    for (const QString &line : MessageTable()) {
        equals = line.indexOf('=');
        // A line without '=' is all key: `equals` stays -1, which GetMessageText turns into an
        // empty text.
        const QStringView lineKey = equals < 0 ? QStringView(line) : QStringView(line).left(equals);
        // Keys match without regard to case: "keywordnotnull" finds the line "KeyWordNotNull=...".
        if (lineKey.compare(key, Qt::CaseInsensitive) == 0)
            return &line;
    }
    return nullptr;
}

const TBuiltInMessage *BuiltInMessage(const QString &key) {
    // The loop does not stop at a match, so if a key were listed twice, the later entry would
    // count.
    const TBuiltInMessage *builtIn = nullptr;
    for (const TBuiltInMessage &message : BuiltInMessages)
        if (key.compare(QLatin1String(message.Key), Qt::CaseInsensitive) == 0)
            builtIn = &message;
    return builtIn;
}

// Integer variants of every width become int64 arguments; everything else, doubles included, is
// passed as its toString text, so 3.5 goes as "3.5".
std::vector<TFormatArg> CoreArgs(const QVariantList &args) {
    std::vector<TFormatArg> coreArgs;
    for (const QVariant &arg : args) {
        switch (arg.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            coreArgs.emplace_back(static_cast<int64_t>(arg.toLongLong()));
            break;
        default:
            coreArgs.emplace_back(arg.toString().toStdString());
        }
    }
    return coreArgs;
}

} // namespace

// Gives "unknown message" for a key with no line, an empty string for a line without '=', and
// otherwise all after the first '=': "A=b=c" gives "b=c".
QString GetMessageText(const QString &key) {
    qsizetype equals = -1;
    if (const QString *line = TableLine(key, equals))
        return equals < 0 ? QString() : line->mid(equals + 1);
    return QStringLiteral("unknown message");
}

// Example: a language text with one placeholder for a key whose built-in text has three loses to
// the built-in text, so every argument still shows.
QString FormatMessage(const QString &key, const QVariantList &args) {
    const std::vector<TFormatArg> coreArgs = CoreArgs(args);
    const TBuiltInMessage *builtIn = BuiltInMessage(key);
    // An unknown key reads as the literal "unknown message", which then has no placeholders to
    // fill.
    const std::string text = GetMessageText(key).toStdString();
    // A language file's text that leaves out a text (an error, a file name) would hide what
    // happened: the built-in text of the key takes its place.
    if (builtIn && TextPlaceholderCount(text) < TextPlaceholderCount(builtIn->Text))
        return QString::fromUtf8(FormatMessageText(builtIn->Text, coreArgs));
    // Only EPlainError is caught; other exceptions from formatting pass on to the caller.
    try {
        return QString::fromUtf8(FormatMessageText(text, coreArgs));
    } catch (const EPlainError &) {
        // A language file's text that does not fit must not cost the user the question or
        // the caption it belongs to: the built-in text of the key takes its place.
        if (builtIn)
            return QString::fromUtf8(FormatMessageText(builtIn->Text, coreArgs));
        // A key with no built-in text has nothing to fall back on, so the error goes to the
        // caller; UserMessage catches it.
        throw;
    }
}

// The key is read as Latin-1.
QString UserMessage(const char *key, const QVariantList &args) {
    const QString name = QString::fromLatin1(key);
    const TBuiltInMessage *builtIn = BuiltInMessage(name);
    qsizetype equals = -1;
    const QString *line = TableLine(name, equals);
    // inTable needs a line with at least one character after its '='; an empty table text counts
    // as absent, so the built-in text is formatted instead.
    const bool inTable = line && equals >= 0 && equals + 1 < line->size();
    // Any std::exception from formatting, the built-in text's included, ends in the fallback below
    // and never reaches the caller.
    try {
        if (inTable)
            return FormatMessage(name, args);
        if (builtIn)
            return QString::fromUtf8(FormatMessageText(builtIn->Text, CoreArgs(args)));
    } catch (const std::exception &) {
    }
    // Nothing fits (a key the program forgot): its text as it stands, and what it was to say.
    QString text = builtIn ? QString::fromUtf8(builtIn->Text) : inTable ? line->mid(equals + 1) : QString();
    if (text.isEmpty())
        text = QStringLiteral("unknown message");
    // Example: an unknown key with the arguments 3 and "x" gives "unknown message 3 x".
    for (const QVariant &arg : args)
        text += QLatin1Char(' ') + arg.toString();
    return text;
}

void LoadMessages(const QString &fileName) {
    const TIniFile ini(LocalPath(fileName));
    // A missing file leaves the table as it is, whether it holds the built-in texts or an earlier
    // file's.
    if (!ini.Exists())
        return;
    // Built aside, so a failure on the way leaves the table as it was.
    QStringList table;
    // Only the Messages section is read and the built-in lines are not merged in, so a file with
    // an empty section leaves an empty table, and its keys then rely on the built-in fallbacks of
    // FormatMessage and UserMessage.
    for (const std::string &key : ini.ReadSection("Messages")) {
        std::string value;
        // An empty value counts as missing, so the lookup says "unknown message".
        if (ReadLngString(ini, "Messages", key, value))
            table.append(QString::fromUtf8(key) + '=' + QString::fromUtf8(value));
    }
    MessageTable() = std::move(table);
}

// ---- Single values -------------------------------------------------------------------

QString ReadLngMessage(const QString &key, const QString &fileName) {
    // Opens the file again on every call; the message table is neither read nor changed.
    return ReadLngValue(fileName, QStringLiteral("Messages"), key);
}

// Unlike the message table, this reads the file directly, so it works for any section, such as
// Language.
QString ReadLngValue(const QString &fileName, const QString &section, const QString &key) {
    const TIniFile ini(LocalPath(fileName));
    return ReadValue(ini, section, key);
}

// ---- The toolkit's own texts ---------------------------------------------------------

namespace {

// The toolkit texts by key with their built-in English texts. Only a few have a role in
// this workbench (the OK/Cancel buttons and the empty grid); the others are kept so a
// language file's "Menu" section reads the same everywhere.
const TBuiltInMessage BuiltInToolkitTexts[] = {
    {"scxGridNoDataInfoText", "<No data to display>"},
    {"dxSBAR_DIALOGOK", "OK"},
    {"dxSBAR_DIALOGCANCEL", "Cancel"},
    {"dxSBAR_PLACEFORCONTROL", "The place for the "},
    {"dxSBAR_WANTTORESETTOOLBAR", "Are you sure you want to reset the changes made to the '%s' toolbar?"},
    {"dxSBAR_WANTTORESETUSAGEDATA",
     "This will delete the record of the commands you've used in this application and restore the default "
     "set of visible commands to the menus and toolbars. It will not undo any explicit customizations. Are "
     "you sure you want to proceed?"},
    {"dxSBAR_WANTTODELETETOOLBAR", "Are you sure you want to delete the '%s' toolbar?"},
    {"dxSBAR_TOOLBAREXISTS", "A toolbar named '%s' already exists. Type another name."},
    {"dxSBAR_CP_RESET", "&Reset"},
    {"dxSBAR_CP_DELETE", "&Delete"},
    {"dxSBAR_CP_NAME", "&Name:"},
    {"dxSBAR_CP_CAPTION", "&Caption:"},
    {"dxSBAR_CP_DEFAULTSTYLE", "Defa&ult style"},
    {"dxSBAR_CP_TEXTONLYALWAYS", "&Text Only (Always)"},
    {"dxSBAR_CP_TEXTONLYINMENUS", "Text &Only (in Menus)"},
    {"dxSBAR_CP_IMAGEANDTEXT", "Image &and Text"},
    {"dxSBAR_CP_BEGINAGROUP", "Begin a &Group"},
    {"dxSBAR_CP_VISIBLE", "&Visible"},
    {"dxSBAR_CP_MOSTRECENTLYUSED", "&Most recently used"},
    {"dxSBAR_TABSHEET1", " Toolbars "},
    {"dxSBAR_TABSHEET2", " Commands "},
    {"dxSBAR_TABSHEET3", " Options "},
    {"dxSBAR_TOOLBARS", "Toolb&ars:"},
    {"dxSBAR_TNEW", "&New..."},
    {"dxSBAR_TRENAME", "R&ename..."},
    {"dxSBAR_TDELETE", "&Delete"},
    {"dxSBAR_TRESET", "&Reset..."},
    {"dxSBAR_CLOSE", "Close"},
    {"dxSBAR_CAPTION", "Customize"},
    {"dxSBAR_CATEGORIES", "Cate&gories:"},
    {"dxSBAR_COMMANDS", "Comman&ds:"},
    {"dxSBAR_DESCRIPTION", "Description  "},
    {"dxSBAR_CUSTOMIZE", "&Customize..."},
    {"dxSBAR_ADDREMOVEBUTTONS", "&Add or Remove Buttons"},
    {"dxSBAR_MOREBUTTONS", "More Buttons"},
    {"dxSBAR_RESETTOOLBAR", "&Reset Toolbar"},
    {"dxSBAR_TOOLBARNEWNAME", "Custom "},
    {"dxSBAR_TOOLBARADD", "Add Toolbar"},
    {"dxSBAR_TOOLBARRENAME", "Rename Toolbar"},
    {"dxSBAR_TOOLBARNAME", "&Toolbar Name:"},
    {"dxSBAR_MODIFY", "... modify"},
    {"dxSBAR_PERSMENUSANDTOOLBARS", "Personalized Menus and Toolbars  "},
    {"dxSBAR_MENUSSHOWRECENTITEMS", "Me&nus show recently used commands first"},
    {"dxSBAR_SHOWFULLMENUSAFTERDELAY", "Show f&ull menus after a short delay"},
    {"dxSBAR_RESETUSAGEDATA", "&Reset my usage data"},
    {"dxSBAR_OTHEROPTIONS", "Other  "},
    {"dxSBAR_LARGEICONS", "&Large icons"},
    {"dxSBAR_HINTOPT1", "Show Tool&Tips on toolbars"},
    {"dxSBAR_HINTOPT2", "Show s&hortcut keys in ToolTips"},
    {"dxSBAR_MENUANIMATIONS", "&Menu animations:"},
    {"dxSBAR_MENUANIM1", "(None)"},
    {"dxSBAR_MENUANIM2", "Random"},
    {"dxSBAR_MENUANIM3", "Unfold"},
    {"dxSBAR_MENUANIM4", "Slide"},
    {"dxSBAR_MENUANIM5", "Fade"},
};

QHash<QString, QString> &ToolkitTexts() {
    // Filled once with the English defaults on first use; LoadToolkitTexts overwrites entries and
    // ResetToolkitTexts restores them.
    static QHash<QString, QString> texts = [] {
        QHash<QString, QString> initial;
        for (const TBuiltInMessage &text : BuiltInToolkitTexts)
            initial.insert(QString::fromUtf8(text.Key), QString::fromUtf8(text.Text));
        return initial;
    }();
    return texts;
}

} // namespace

const QStringList &ToolkitTextKeys() {
    // Keys in the order of the array, which is the order LoadToolkitTexts reads them in.
    static const QStringList keys = [] {
        QStringList list;
        for (const TBuiltInMessage &text : BuiltInToolkitTexts)
            list.append(QString::fromUtf8(text.Key));
        return list;
    }();
    return keys;
}

QString ToolkitText(const QString &key) {
    // A key outside the table gives an empty string, QHash::value's default.
    return ToolkitTexts().value(key);
}

void LoadToolkitTexts(const QString &fileName) {
    const TIniFile ini(LocalPath(fileName));
    if (!ini.Exists())
        return;
    // Only known keys are read from the Menu section, and an empty value keeps the current text,
    // which may be an earlier language file's rather than the English one.
    for (const QString &key : ToolkitTextKeys()) {
        const QString value = ReadValue(ini, QStringLiteral("Menu"), key);
        if (!value.isEmpty())
            ToolkitTexts()[key] = value;
    }
}

void ResetToolkitTexts() {
    // Puts every key back to its English text, whatever files were loaded before.
    for (const TBuiltInMessage &text : BuiltInToolkitTexts)
        ToolkitTexts()[QString::fromUtf8(text.Key)] = QString::fromUtf8(text.Text);
}

// ---- Translating a window ------------------------------------------------------------

namespace {

// Names of dynamic properties: LinkButtonToAction stores the linked action, SetColumnNames the
// element names of a grid's columns.
const char *const LinkedActionProperty = "vlmLinkedAction";
const char *const ColumnNamesProperty = "vlmColumnNames";

// Hints may carry a short and a long part, "short|long": the tool tip shows the short
// part, the status bar the long one; a hint without "|" is both.
void SetHint(QObject *element, const QString &hint) {
    // Splits at the first '|' only: "Open|Open a file" gives the tip "Open" and the status text
    // "Open a file", and any later bars stay in the long part.
    const qsizetype bar = hint.indexOf('|');
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    // Objects that are neither actions nor widgets are left as they are.
    if (auto *action = qobject_cast<QAction *>(element)) {
        action->setToolTip(shortHint);
        action->setStatusTip(longHint);
    } else if (auto *widget = qobject_cast<QWidget *>(element)) {
        widget->setToolTip(shortHint);
        widget->setStatusTip(longHint);
    }
}

// The page of a tab widget or tool box, found through the stacked widget that holds it.
bool SetPageCaption(QWidget *page, const QString &caption) {
    // A QTabWidget holds its pages in an inner QStackedWidget, so a page's parent is that stack
    // and the stack's parent is the tab widget.
    QWidget *stack = page->parentWidget();
    if (!qobject_cast<QStackedWidget *>(stack))
        return false;
    if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget())) {
        const int index = tabs->indexOf(page);
        if (index >= 0) {
            tabs->setTabText(index, caption);
            return true;
        }
    }
    // False for any page outside a tab widget, so SetCaption goes on to the tool box test.
    return false;
}

bool SetCaption(QObject *element, const QString &caption) {
    // The order of tests matters: actions and menus come before the general widget branch, and
    // QToolButton, being a QAbstractButton, takes the button branch.
    if (auto *action = qobject_cast<QAction *>(element)) {
        action->setText(caption);
    } else if (auto *menu = qobject_cast<QMenu *>(element)) {
        menu->setTitle(caption);
    } else if (auto *button = qobject_cast<QAbstractButton *>(element)) {
        button->setText(caption);
    } else if (auto *label = qobject_cast<QLabel *>(element)) {
        label->setText(caption);
    } else if (auto *group = qobject_cast<QGroupBox *>(element)) {
        group->setTitle(caption);
    } else if (auto *widget = qobject_cast<QWidget *>(element)) {
        if (SetPageCaption(widget, caption))
            return true;
        // A tool box item is found two levels up, at the widget's grandparent.
        if (auto *box = qobject_cast<QToolBox *>(
                widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr)) {
            const int index = box->indexOf(widget);
            if (index >= 0) {
                box->setItemText(index, caption);
                return true;
            }
        }
        // A dialog's window title is its Title, not a caption.
        if (qobject_cast<QDockWidget *>(widget) || qobject_cast<QToolBar *>(widget) ||
            (widget->isWindow() && !qobject_cast<QDialog *>(widget)))
            widget->setWindowTitle(caption);
        else
            return false;
    } else {
        // Neither an action nor a widget: nothing is captioned and the caller gets false.
        return false;
    }
    // True whenever one of the setters above ran.
    return true;
}

void SetLines(QObject *element, const QStringList &lines) {
    if (auto *editor = qobject_cast<QsciScintilla *>(element)) {
        // CRLF unless the editor is set to Unix or classic Mac line ends.
        QString eol = QStringLiteral("\r\n");
        if (editor->eolMode() == QsciScintilla::EolUnix)
            eol = QStringLiteral("\n");
        else if (editor->eolMode() == QsciScintilla::EolMac)
            eol = QStringLiteral("\r");
        // Replacing the text of an untouched editor leaves it untouched: its new text is
        // where it starts, so there is nothing to undo.
        const bool wasModified = editor->isModified();
        editor->setText(lines.join(eol));
        if (!wasModified) {
            // Clearing the undo buffer and the modified flag together makes the translated text
            // the editor's starting point.
            editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
            editor->setModified(false);
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(element)) {
        // Plain and rich text editors always join with '\n'.
        plain->setPlainText(lines.join('\n'));
    } else if (auto *rich = qobject_cast<QTextEdit *>(element)) {
        rich->setPlainText(lines.join('\n'));
    }
}

void SetItems(QObject *element, const QStringList &items) {
    if (auto *combo = qobject_cast<QComboBox *>(element)) {
        // The chosen entry stays chosen; the list only changes its words.
        const int index = combo->currentIndex();
        // Signals are blocked so that clearing and refilling do not report a change of choice.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(index < items.size() ? index : -1);
    } else if (auto *list = qobject_cast<QListWidget *>(element)) {
        const int row = list->currentRow();
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(items);
        list->setCurrentRow(row < items.size() ? row : -1);
    }
}

// Visits the named elements of a window in creation order. Our own windows inside it (the
// editor windows in the main window's document area) have sections of their own, and the
// inner widgets of a file or print dialog are Qt's, so neither is entered.
template <class F> void ForEachElement(QObject *parent, const F &visit) {
    for (QObject *child : parent->children()) {
        // Any widget whose class name starts with "Tfrm" is skipped together with everything
        // inside it.
        if (child->isWidgetType() && QByteArray(child->metaObject()->className()).startsWith("Tfrm"))
            continue;
        // Unnamed objects are not visited, but their children still are.
        if (!child->objectName().isEmpty())
            visit(child);
        // A named file or print dialog is visited itself; only its inner widgets are not.
        if (!qobject_cast<QFileDialog *>(child) && !qobject_cast<QAbstractPrintDialog *>(child))
            ForEachElement(child, visit);
    }
}

class TFormTranslator {
public:
    // FIni is held by reference, so the translator must not outlive the ini it is given;
    // TranslateForm keeps both on its own stack.
    TFormTranslator(const TIniFile &ini, QString section, bool isNew)
        : FIni(ini), FSection(std::move(section)), FSuffix(isNew ? QStringLiteral(".New") : QString()) {}

    void TranslateChildren(QObject *parent) {
        ForEachElement(parent, [this](QObject *element) { TranslateElement(element); });
    }

private:
    // Every key is looked up in the one section the translator was made for.
    QString Value(const QString &key) const { return ReadValue(FIni, FSection, key); }

    void TranslateElement(QObject *element) {
        const QString name = element->objectName();
        // An element linked to an action gets its caption and hint from the action through
        // LinkButtonToAction, so its own Caption and Hint entries are not read.
        if (!LinkedAction(element)) {
            // Keys have the form "<objectName>.Caption"; an empty value leaves the element's text
            // as it is.
            QString value = Value(name + ".Caption");
            if (!value.isEmpty())
                SetCaption(element, value);
            value = Value(name + ".Hint");
            if (!value.isEmpty())
                SetHint(element, value);
            if (auto *dialog = qobject_cast<QDialog *>(element)) {
                value = Value(name + ".Title");
                if (!value.isEmpty())
                    dialog->setWindowTitle(value);
            }
            if (auto *fileDialog = qobject_cast<QFileDialog *>(element)) {
                value = Value(name + ".Filter");
                if (!value.isEmpty())
                    fileDialog->setNameFilters(FilterToNameFilters(value));
            }
        }
        // Lists are translated whether or not the element is linked to an action, and
        // each of the two list kinds is looked up on its own.
        if (qobject_cast<QsciScintilla *>(element) || qobject_cast<QPlainTextEdit *>(element) ||
            qobject_cast<QTextEdit *>(element)) {
            // With isNew the key gains ".New", as in "memo.Lines.New", so new windows and existing
            // ones read different entries.
            const QString value = Value(name + ".Lines" + FSuffix);
            if (!value.isEmpty())
                SetLines(element, CommaTextToList(value));
        }
        if (qobject_cast<QComboBox *>(element) || qobject_cast<QListWidget *>(element)) {
            const QString value = Value(name + ".Items" + FSuffix);
            if (!value.isEmpty())
                SetItems(element, CommaTextToList(value));
        }
        // Every item view gets its column captions, whether it is a QTableWidget or not.
        if (auto *grid = qobject_cast<QAbstractItemView *>(element))
            TranslateColumns(grid);
    }

    // Grid columns are elements of the window in their own right, under their own names.
    void TranslateColumns(QAbstractItemView *grid) {
        // The names come from SetColumnNames; a view without them gets no captions.
        const QStringList columns = grid->property(ColumnNamesProperty).toStringList();
        for (int column = 0; column < columns.size(); ++column) {
            if (columns[column].isEmpty())
                continue;
            const QString value = Value(columns[column] + ".Caption");
            if (value.isEmpty())
                continue;
            if (auto *table = qobject_cast<QTableWidget *>(grid)) {
                // Names beyond the table's column count are skipped.
                if (column >= table->columnCount())
                    continue;
                if (QTableWidgetItem *item = table->horizontalHeaderItem(column))
                    item->setText(value);
                else
                    table->setHorizontalHeaderItem(column, new QTableWidgetItem(value));
            } else if (grid->model()) {
                // Other views set their captions through their model; a model that refuses
                // setHeaderData keeps its own.
                grid->model()->setHeaderData(column, Qt::Horizontal, value);
            }
        }
    }

    const TIniFile &FIni;
    const QString FSection;
    const QString FSuffix;
};

} // namespace

void TranslateForm(QWidget *form, const QString &fileName, bool isNew) {
    if (!form)
        return;
    const TIniFile ini(LocalPath(fileName));
    if (!ini.Exists())
        return;
    // The section is the class name without its first letter: a class named "TfrmMain" reads the
    // section "frmMain".
    const QString section = QString::fromLatin1(form->metaObject()->className()).mid(1);
    // The window's own title is read here, because ForEachElement visits only the window's
    // children.
    const QString caption = ReadValue(ini, section, form->objectName() + ".Caption");
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    // The temporary translator lasts for this statement only, while `ini` lives until the function
    // returns.
    TFormTranslator(ini, section, isNew).TranslateChildren(form);
}

QStringList FormElementNames(QWidget *form) {
    // Names come in the order and with the skips of the translator's visit, with each grid's
    // non-empty column names right after the grid.
    QStringList names;
    if (!form)
        return names;
    ForEachElement(form, [&names](QObject *element) {
        names.append(element->objectName());
        for (const QString &column : element->property(ColumnNamesProperty).toStringList())
            if (!column.isEmpty())
                names.append(column);
    });
    return names;
}

void SetColumnNames(QAbstractItemView *grid, const QStringList &columnNames) {
    // A null grid is ignored.
    if (grid)
        grid->setProperty(ColumnNamesProperty, columnNames);
}

void LinkButtonToAction(QAbstractButton *button, QAction *action) {
    if (!button || !action)
        return;
    // The action is stored as a QObject pointer, which LinkedAction reads back.
    button->setProperty(LinkedActionProperty, QVariant::fromValue(static_cast<QObject *>(action)));
    auto update = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
        button->setEnabled(action->isEnabled());
        button->setCheckable(action->isCheckable());
        if (action->isCheckable())
            button->setChecked(action->isChecked());
        if (!action->icon().isNull())
            button->setIcon(action->icon());
    };
    // Copied once now, then again on every QAction::changed; the button is the connection's
    // context, so the connection ends with the button.
    update();
    QObject::connect(action, &QAction::changed, button, update);
    // Clicking the button triggers the action, which then runs as though it had been chosen from a
    // menu.
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

QAction *LinkedAction(const QObject *element) {
    if (!element)
        return nullptr;
    // A tool button's own default action comes before the stored property.
    if (auto *toolButton = qobject_cast<const QToolButton *>(element))
        if (toolButton->defaultAction())
            return toolButton->defaultAction();
    // Null when no property was set or the stored object is not an action.
    return qobject_cast<QAction *>(element->property(LinkedActionProperty).value<QObject *>());
}

// ---- Comma text ----------------------------------------------------------------------

namespace {

bool IsBlankOrControl(QChar c) {
    // Every code point up to U+0020, the blank and all control characters, separates items.
    return c.unicode() <= ' ';
}

} // namespace

// Example: ` a, "b c","d""e" ,` gives four items: a, b c, d"e and a final empty item, added
// because the comma is the last character.
QStringList CommaTextToList(const QString &text) {
    QStringList list;
    const qsizetype length = text.size();
    qsizetype p = 0;
    while (p < length && IsBlankOrControl(text[p]))
        ++p;
    while (p < length) {
        QString item;
        if (text[p] == '"') {
            // A quoted item runs to its closing quote; a doubled quote inside is one quote.
            ++p;
            // A quote that is never closed runs to the end of the text.
            while (p < length) {
                if (text[p] == '"') {
                    if (p + 1 < length && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            // An unquoted item also ends at a blank, so "a b" gives the two items a and b.
            while (p < length && !IsBlankOrControl(text[p]) && text[p] != ',')
                ++p;
            item = text.mid(start, p - start);
        }
        list.append(item);
        while (p < length && IsBlankOrControl(text[p]))
            ++p;
        if (p < length && text[p] == ',') {
            // Only a comma that is the very last character adds an empty item: "a," gives a and an
            // empty item, but "a, " gives only a.
            if (p + 1 == length)
                list.append(QString());
            ++p;
            while (p < length && IsBlankOrControl(text[p]))
                ++p;
        }
    }
    return list;
}

QString ListToCommaText(const QStringList &list) {
    // A single empty item is written as "" so that it reads back as one empty item, since an empty
    // text reads back as an empty list.
    if (list.size() == 1 && list[0].isEmpty())
        return QStringLiteral("\"\"");
    QStringList items;
    for (const QString &item : list) {
        // Empty items, and items holding a blank, control character, comma or quote, are quoted
        // with inner quotes doubled: a"b becomes "a""b".
        bool quote = item.isEmpty();
        for (const QChar c : item)
            if (IsBlankOrControl(c) || c == ',' || c == '"')
                quote = true;
        if (quote) {
            QString quoted = item;
            quoted.replace('"', QStringLiteral("\"\""));
            items.append('"' + quoted + '"');
        } else {
            items.append(item);
        }
    }
    // An empty list gives an empty string.
    return items.join(',');
}

// ---- Filters of file dialogs ---------------------------------------------------------

QStringList FilterToNameFilters(const QString &filter) {
    // Matches a parenthesised group at the end of a description, with the blanks around it.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Descriptions and pattern lists alternate between '|': "Text (*.txt)|*.txt;*.log|All|*.*"
    // gives "Text (*.txt *.log)" and "All (*)".
    const QStringList parts = filter.split('|');
    QStringList result;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString &pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
                const QString trimmed = pattern.trimmed();
                patterns.append(trimmed == "*.*" ? QStringLiteral("*") : trimmed);
            }
        // A description with no patterns, for instance an unpaired last part, matches every file.
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // Qt reads the patterns from the parentheses, so the description's own (possibly
        // different) pattern text gives way to the real patterns.
        description.remove(trailingPatterns);
        result.append(description + " (" + patterns.join(' ') + ')');
    }
    return result;
}

// ---- Qt's own translations -----------------------------------------------------------

namespace {

std::unique_ptr<QTranslator> &InstalledTranslator(int which) {
    // Slot 0 holds the qtbase translator and slot 1 the QScintilla one; each lives until the next
    // call replaces it.
    static std::unique_ptr<QTranslator> translators[2];
    return translators[which];
}

} // namespace

bool LoadQtTranslations(const QString &fileName) {
    const QString locale = ReadLngValue(fileName, QStringLiteral("Language"), QStringLiteral("Locale"));
    // Without a Locale value in the Language section nothing changes: the default locale and any
    // installed translators stay.
    if (locale.isEmpty())
        return false;
    // Dates and numbers that Qt formats (the restore question, the run report) speak the
    // interface's language too, not the system's.
    QLocale::setDefault(QLocale(locale));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString prefixes[2] = {QStringLiteral("qtbase_"), QStringLiteral("qscintilla_")};
    bool installed = false;
    for (int which = 0; which < 2; ++which) {
        std::unique_ptr<QTranslator> &current = InstalledTranslator(which);
        // The old translator is removed before the new one loads, so a failed load leaves its slot
        // with no translator.
        if (current) {
            QCoreApplication::removeTranslator(current.get());
            current.reset();
        }
        auto translator = std::make_unique<QTranslator>();
        // Example: the locale "cs" loads qtbase_cs and qscintilla_cs from Qt's translations
        // folder.
        if (translator->load(prefixes[which] + locale, folder)) {
            QCoreApplication::installTranslator(translator.get());
            current = std::move(translator);
            // Only the qtbase translator decides the result; a missing QScintilla file still lets
            // the call return true.
            if (which == 0)
                installed = true;
        }
    }
    return installed;
}
