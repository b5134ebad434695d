// Language files and the message table: the table and its lookup, loading a language's
// messages and toolkit texts, comma text, file filters, the language folder, translating a
// small window, and Qt's own translations.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include "unt_Localization.h"
#include "unt_UserMessage.h"
#include "vlm_Exceptions.h"

namespace {

// Writes the content as UTF-8 to a file of the given name inside the temporary folder and returns
// its full path. When the file cannot be opened, the test is marked failed but still goes on, so
// the assertions that follow report what the missing file leads to.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QString &content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(content.toUtf8());
    return path;
}

// The message table and the toolkit texts are process-wide, so each test in this fixture starts
// from the built-in messages and the default toolkit texts, whatever an earlier test loaded into
// them.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every file a test writes goes into this folder. A failed assertion here ends SetUp, and
        // the test body is then not run.
        ASSERT_TRUE(Dir.isValid());
        // The table is emptied first, so the built-in lines are all it holds afterwards, in the
        // order the first test checks.
        MessageTable().clear();
        LoadDefaultMessages();
        ResetToolkitTexts();
    }
    // Toolkit texts accumulate across loads (see the toolkit test below), so they are reset here
    // too. The message table is left to the next SetUp.
    void TearDown() override { ResetToolkitTexts(); }

    // Shorthand for WriteFile into this test's own folder. The folder and all files written in it
    // are deleted when the fixture is destroyed.
    QString Write(const QString &name, const QString &content) { return WriteFile(Dir, name, content); }

    QTemporaryDir Dir;
};

// ---- The message table ---------------------------------------------------------------

TEST_F(LocalizationTest, BuiltInTableHoldsTheTwentySixLinesInOrderThenTheRunAndPrintTexts) {
    // Order matters: the list is compared index by index with the built-in table. The first
    // twenty-six keys are the original lines. A new built-in message must be added here at the
    // position it has in the table.
    const QStringList keys = {"Error",
                              "ReadCaption",
                              "AlgorithmCaption",
                              "CzechToPasCaption",
                              "CzechToPasHint",
                              "PasToCzechCaption",
                              "PasToCzechHint",
                              "AutoFormatCaption",
                              "AutoFormatMessage",
                              "NewVersionCaption",
                              "NewVersionMessage",
                              "KeyWordMustBeUnique",
                              "KeyWordNotNull",
                              "KeyWordFirstNotNumber",
                              "KeyWordNotBadChars",
                              "KeyWordMustBeWord",
                              "LanguageChangedAndKeyWords",
                              "ReplaceFileCaption",
                              "ReplaceFileMessage",
                              "DefaultSetupQuestion",
                              "DefaultSetup",
                              "Close",
                              "SaveAlgorithmBeforeExit",
                              "Changed",
                              "AssociateExtCaption",
                              "AssociateExtMessage",
                              "RunFailure",
                              "RunStateFinished",
                              "RunStateStopped",
                              "RunStateError",
                              "RunStateFailure",
                              "RunLightOff",
                              "RunLightChecking",
                              "RunLightRunning",
                              "RunLightPaused",
                              "PrintFailure",
                              "TestRunning",
                              "TestPassed",
                              "TestWrongOutput",
                              "TestTimeLimit",
                              "TestWaitsForInput",
                              "TestRunError",
                              "TestEndedEarly",
                              "TestOutputLimit",
                              "TestNotCompiled",
                              "TestDifference",
                              "TestOutputEnd",
                              "TestTimeLimitDetail",
                              "TestWaitsForInputDetail",
                              "TestsSummary",
                              "TestsScore",
                              "TestHidden",
                              "TestsFileError",
                              "TestsFileUnreadable",
                              "TestPausedHere",
                              "TestCaseRunGoesOn",
                              "WatchStopNever",
                              "WatchStopChange",
                              "WatchStopTrue",
                              "WatchpointReason",
                              "LiveCheckError",
                              "VocabularyFollowed",
                              "VocabularyLeftBehind",
                              "VocabularyAdvice",
                              "SettingsNotWritten",
                              "ArrayCapped",
                              "AutoSaveRestoreCaption",
                              "AutoSaveRestoreNewMessage",
                              "AutoSaveRestoreMessage",
                              "PointerOutside",
                              "PointerNotIndex",
                              "TraceStep",
                              "TraceLine",
                              "TraceWhat",
                              "TraceValue",
                              "TraceRead",
                              "TraceWrite",
                              "TraceOutput",
                              "TraceBound",
                              "TraceFilterHint",
                              "TraceExportCaption",
                              "TraceExportFailed",
                              "ExportCaption",
                              "ExportNeedsCorrect",
                              "ExportFailed",
                              "ExportWarnings",
                              "ExportWarningLine",
                              "ShapeOutOfDate",
                              "ShapeNotChecked",
                              "ShapeTooLarge",
                              "ShapeExportSvgCaption",
                              "ShapeExportPngCaption",
                              "ShapeExportFailed",
                              "TimelineStep",
                              "TimelinePresent",
                              "TimelineHistory",
                              "TimelineNoRun",
                              "TimelineDocumentClosed",
                              "TimelineOtherDocument",
                              "TimelineEdited",
                              "TimelineNoSteps",
                              "TraceTextChanged",
                              "ReportTitle",
                              "ReportAlgorithm",
                              "ReportInputs",
                              "ReportNoInputs",
                              "ReportOutput",
                              "ReportNoOutput",
                              "ReportOutputCut",
                              "ReportTrace",
                              "ReportNotRecorded",
                              "ReportNoChanges",
                              "ReportTraceCut",
                              "ReportTraceTruncated",
                              "ReportError",
                              "ReportStep",
                              "ReportLine",
                              "ReportPage",
                              "GrowthMeasuring",
                              "GrowthDone",
                              "GrowthStopped",
                              "GrowthFailed",
                              "GrowthRunError",
                              "GrowthTimeLimit",
                              "GrowthWaitsForInput",
                              "GrowthNoCasesFile",
                              "GrowthNoExperiment",
                              "GrowthFileError",
                              "GrowthUnreadable",
                              "GrowthAxisN",
                              "GrowthFit",
                              "GrowthExportFailed",
                              "GradingProgress",
                              "GradingDone",
                              "GradingStopped",
                              "GradingNotGraded",
                              "GradingNoProgram",
                              "GradingFolderUnreadable",
                              "GradingNoSubmissions",
                              "GradingSubmission",
                              "GradingScore",
                              "SettingsDamaged",
                              "SettingsLeftAlone",
                              "SettingsBadNotKept",
                              "ReadMissing",
                              "ReadNotRegular",
                              "ReadTooLarge",
                              "ReadNoPermission",
                              "ReadLinkLoop",
                              "ReadFailed",
                              "FileOpenFailed",
                              "AutoSaveFailed",
                              "CheckFailure",
                              "MixedEncoding",
                              "KeyWordsMended"};
    const QStringList &table = MessageTable();
    // The sizes are compared first, so the indexing below stays in range. A built-in message not
    // listed above fails here.
    ASSERT_EQ(table.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(table[i].startsWith(keys[i] + '=')) << table[i].toStdString();

    // The built-in texts keep their original wording, typing errors included.
    EXPECT_EQ(
        GetMessageText("AutoFormatMessage"),
        QString::fromUtf8("Automaticé formátování změní současné rozložení kódu. Pouze validní kód bude "
                          "naformátován správně."));
    // Only a fragment is matched, so just the misspelt part of the long text is pinned.
    EXPECT_TRUE(GetMessageText("NewVersionMessage").contains("k dipsozici"));
    EXPECT_TRUE(GetMessageText("DefaultSetupQuestion").contains(QString::fromUtf8("Veškerá veše nastavení")));
    EXPECT_EQ(GetMessageText("SaveAlgorithmBeforeExit"),
              QString::fromUtf8("Přejete si algoritmus \"%s\" před jeho uzavřením nejprve uložit?"));
}

// Lookup compares keys without regard to case and takes the first matching entry. The text is
// everything after the first '='. A missing key, or an empty one, answers with the fixed text
// "unknown message".
TEST_F(LocalizationTest, LookupIgnoresCaseAndAnswersUnknownMessage) {
    // The table is replaced outright. "error" comes before "Error", so both spellings of the key
    // find the first line. "NoEquals" has no '=' at all.
    MessageTable() = QStringList{"error=lower wins", "Error=second", "Equation=a=b", "NoEquals"};
    EXPECT_EQ(GetMessageText("Error"), "lower wins");
    EXPECT_EQ(GetMessageText("ERROR"), "lower wins");
    EXPECT_EQ(GetMessageText("equation"), "a=b"); // the text runs from the first "="
    EXPECT_EQ(GetMessageText("Missing"), "unknown message");
    // A line with the key but no '=' gives an empty text, not "unknown message". An empty result
    // therefore does not prove the key is absent.
    EXPECT_EQ(GetMessageText("NoEquals"), "");
    EXPECT_EQ(GetMessageText(""), "unknown message");
}

// FormatMessage fills printf-style %d and %s placeholders from the argument list. For example, the
// built-in Error template with 3, 12 and "zpráva" fills its three places in order.
TEST_F(LocalizationTest, FormatMessageFillsTheTemplateOrFallsBackToTheBuiltInText) {
    EXPECT_EQ(FormatMessage("Error", {3, 12, QString::fromUtf8("zpráva")}),
              QString::fromUtf8("[Chyba 3] (řádek 12): zpráva"));
    // A 64-bit integer is accepted for %d.
    EXPECT_EQ(FormatMessage("AlgorithmCaption", {qint64(7)}), "Algoritmus 7");
    // One argument for three placeholders does not fit. With no other text to fall back to, an
    // exception is thrown instead of returning a half-filled line.
    EXPECT_THROW(FormatMessage("Error", {3}), EPlainError); // the built-in text does not fit either
    // A key the table lacks formats as its "unknown message" text.
    EXPECT_EQ(FormatMessage("Nothing", {1}), "unknown message");

    // A language file's text that does not fit its arguments gives way to the built-in text.
    MessageTable() = QStringList{"AlgorithmCaption=Alg %d %d",
                                 "savealgorithmbeforeexit=Save \"%s\" %s?",
                                 "Error=%s%s%d",
                                 "Changed=%d",
                                 "Close=Close %s",
                                 "Nothing=%s"};
    // "Alg %d %d" wants two numbers but gets one, so the built-in single-number caption is used
    // and gives "Algoritmus 2".
    EXPECT_EQ(FormatMessage("AlgorithmCaption", {2}), "Algoritmus 2");
    EXPECT_EQ(FormatMessage("SaveAlgorithmBeforeExit", {"a.vlm"}),
              QString::fromUtf8("Přejete si algoritmus \"a.vlm\" před jeho uzavřením nejprve uložit?"));
    // "%s%s%d" would receive the number 9 for a %s, which counts as not fitting. The built-in
    // template then takes 9, 3 and "x" in order.
    EXPECT_EQ(FormatMessage("Error", {9, 3, "x"}), QString::fromUtf8("[Chyba 9] (řádek 3): x"));
    // The built-in text shows no trace of the argument, so a text with fewer placeholders than
    // arguments is still used.
    EXPECT_EQ(FormatMessage("Changed", {"text"}), QString::fromUtf8("Změněno")); // "%d" given a text
    EXPECT_EQ(FormatMessage("Close", {"x"}), "Close x");                         // it fits: used
    // The table's "%s" gets no argument and there is no built-in "Nothing", so this throws.
    // Compare the absent key above, which did not throw.
    EXPECT_THROW(FormatMessage("Nothing", {}), EPlainError); // no built-in text to fall back to
}

// What a window shows: a key a language file lacks, or whose text does not fit, shows the
// built-in text; when nothing fits, the text as it stands and the arguments, never an empty
// text or the bare key.
TEST_F(LocalizationTest, UserMessageFallsBackToTheBuiltInTextAndNeverToNothing) {
    // Four cases are covered here: a fitting text, a non-fitting text with a built-in, an empty
    // value, and a key with no built-in text at all.
    MessageTable() = QStringList{"Close=Close %s", "AlgorithmCaption=Alg %d %d", "Broken=%d", "ReadCaption="};
    // Each case gives the key, its arguments and the exact text UserMessage must return.
    const struct {
        const char *Key;
        QVariantList Args;
        const char *Shown;
    } cases[] = {
        {"Close", {"x"}, "Close x"},                     // the table's text fits
        {"AlgorithmCaption", {2}, "Algoritmus 2"},       // it does not: the built-in one
        {"ReadCaption", {}, "Zadejte hodnotu proměnné"}, // empty in the file: missing
        {"SaveAlgorithmBeforeExit",
         {"a.vlm"},
         "Přejete si algoritmus \"a.vlm\" před jeho uzavřením nejprve uložit?"},
        {"Error", {3}, "[Chyba %d] (řádek %d): %s 3"}, // the built-in text does not fit either
        {"Broken", {"t"}, "%d t"},                     // no built-in text
        {"Nothing", {1}, "unknown message 1"},
        {"Nothing", {}, "unknown message"},
    };
    // When nothing fits, the template is shown unfilled, followed by each argument after a blank.
    // For example, Error with 3 gives the raw built-in template plus " 3". An unknown key with no
    // arguments gives just "unknown message". The key is printed on failure to tell the cases
    // apart.
    for (const auto &c : cases)
        EXPECT_EQ(UserMessage(c.Key, c.Args), QString::fromUtf8(c.Shown)) << c.Key;
}

// A missing file leaves the table as it was. An existing file replaces it entirely with the
// [Messages] section's non-empty entries, in file order.
TEST_F(LocalizationTest, LoadMessagesReplacesTheWholeTableOnlyWhenTheFileExists) {
    // The file does not exist, so the built-in texts stay in place.
    LoadMessages(Dir.filePath("Missing.lng"));
    EXPECT_EQ(GetMessageText("Close"), QString::fromUtf8("Zavřít"));

    // "Empty=" has no value and "[Other]" is a different section. Neither reaches the table.
    const QString file =
        Write("A.lng", "[Messages]\nClose=Close it\nEmpty=\nError=[E %d] %d %s\n[Other]\nX=1\n");
    LoadMessages(file);
    EXPECT_EQ(MessageTable(), QStringList({"Close=Close it", "Error=[E %d] %d %s"}));
    EXPECT_EQ(GetMessageText("Empty"), "unknown message");       // empty counts as missing
    EXPECT_EQ(GetMessageText("ReadCaption"), "unknown message"); // built-ins are not kept

    // An empty [Messages] section still replaces the table, leaving it empty. Whether the file
    // exists, not what it holds, decides the replacement.
    LoadMessages(Write("B.lng", "[Messages]\n[Menu]\ndxSBAR_DIALOGOK=Fine\n"));
    EXPECT_TRUE(MessageTable().isEmpty());
    EXPECT_EQ(GetMessageText("Error"), "unknown message");
}

// Single reads go straight to the file. The key and the section name are matched without regard to
// case, and the message's surrounding blanks and double quotes are taken off. A missing key or a
// missing file gives an empty text.
TEST_F(LocalizationTest, SingleValuesAreReadStraightFromTheFile) {
    const QString file = Write("A.lng", QString::fromUtf8("[Messages]\nClose=  \"Zavřít okno\"  \n"
                                                          "[frmEditor]\nsedEditor.Lines.New=a,b\n"));
    EXPECT_EQ(ReadLngMessage("close", file), QString::fromUtf8("Zavřít okno"));
    // Reading one value does not load anything into the message table.
    EXPECT_EQ(GetMessageText("Close"), QString::fromUtf8("Zavřít")); // the table is untouched
    EXPECT_EQ(ReadLngValue(file, "FRMEDITOR", "sedEditor.Lines.New"), "a,b");
    EXPECT_EQ(ReadLngValue(file, "frmEditor", "Missing"), "");
    EXPECT_EQ(ReadLngMessage("Close", Dir.filePath("Missing.lng")), "");
}

// ---- Toolkit texts -------------------------------------------------------------------

TEST_F(LocalizationTest, ToolkitTextsHaveFiftyFiveKeysWithEnglishDefaults) {
    // The toolkit has exactly fifty-five keys. The set check confirms that none of them is listed
    // twice.
    const QStringList &keys = ToolkitTextKeys();
    EXPECT_EQ(keys.size(), 55);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 55);
    EXPECT_EQ(keys.first(), "scxGridNoDataInfoText");
    EXPECT_EQ(keys.last(), "dxSBAR_MENUANIM5");
    EXPECT_EQ(ToolkitText("scxGridNoDataInfoText"), "<No data to display>");
    EXPECT_EQ(ToolkitText("dxSBAR_DIALOGOK"), "OK");
    EXPECT_EQ(ToolkitText("dxSBAR_DIALOGCANCEL"), "Cancel");
    // The default keeps its surrounding blanks, so toolkit texts are compared untrimmed.
    EXPECT_EQ(ToolkitText("dxSBAR_TABSHEET1"), " Toolbars ");
}

// LoadToolkitTexts reads the [Menu] section and replaces only keys the toolkit knows. A later file
// can change a text but cannot clear it.
TEST_F(LocalizationTest, AToolkitTextOnceReplacedStaysWhenALaterFileLacksTheKey) {
    LoadToolkitTexts(Write("A.lng", QString::fromUtf8("[Menu]\ndxSBAR_DIALOGOK=Potvrdit\n"
                                                      "scxGridNoDataInfoText=<Nic>\ndxSomethingElse=x\n")));
    EXPECT_EQ(ToolkitText("dxSBAR_DIALOGOK"), "Potvrdit");
    // An unknown key is neither stored nor answered. ToolkitText returns an empty text for it.
    EXPECT_EQ(ToolkitText("dxSomethingElse"), ""); // a key with no counterpart is ignored

    // This file blanks the OK text and lacks the no-data text. Both keep what the first file set,
    // while Cancel is replaced.
    LoadToolkitTexts(Write("B.lng", "[Menu]\ndxSBAR_DIALOGOK=\ndxSBAR_DIALOGCANCEL=Storno\n"));
    EXPECT_EQ(ToolkitText("dxSBAR_DIALOGOK"), "Potvrdit");
    EXPECT_EQ(ToolkitText("dxSBAR_DIALOGCANCEL"), "Storno");
    EXPECT_EQ(ToolkitText("scxGridNoDataInfoText"), "<Nic>");

    // A missing file changes nothing at all.
    LoadToolkitTexts(Dir.filePath("Missing.lng"));
    EXPECT_EQ(ToolkitText("dxSBAR_DIALOGCANCEL"), "Storno");
}

// ---- Comma text ----------------------------------------------------------------------

struct TCommaCase {
    const char *Text;
    QStringList List;
};

// Items are split at commas. Blanks before an item are skipped, and an unquoted item also ends at
// a blank. A quoted item may hold commas and blanks, with "" standing for one quote. Text right
// after a closing quote starts a new item. An unclosed quote takes the rest of the text. A comma
// at the very end yields an empty last item.
TEST(CommaText, Reading) {
    const TCommaCase cases[] = {
        {"\"{ }\",začátek,konec", {"{ }", "začátek", "konec"}},
        {"Vlevo,Vpravo,\"Na střed\"", {"Vlevo", "Vpravo", "Na střed"}},
        {"", {}},
        {"\"\"", {""}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}}, // the comma is not at the very end
        {"  a ,b", {"a", "b"}},
        {"a b", {"a", "b"}}, // a blank ends an unquoted item
        {"a,,b", {"a", "", "b"}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"a\"b", {"a", "b"}},
        {"\"unclosed, still", {"unclosed, still"}},
        {"\"{ }\",začátek,\"\",konec", {"{ }", "začátek", "", "konec"}},
    };
    for (const TCommaCase &c : cases) {
        QStringList expected;
        for (const QString &item : c.List)
            expected.append(item);
        // The text holds Czech letters, so it is read as UTF-8. On failure the source text is
        // printed to name the case.
        EXPECT_EQ(CommaTextToList(QString::fromUtf8(c.Text)), expected) << c.Text;
    }
}

// An item is written bare unless it is empty or holds a comma, blank, tab or quote. Then it is
// quoted, with inner quotes doubled. A single empty item is written as "" so that it reads back as
// one item, while an empty list writes as nothing.
TEST(CommaText, WritingAndBack) {
    const TCommaCase cases[] = {
        {"", {}},
        {"\"\"", {""}},
        {"a,b", {"a", "b"}},
        {"\"{ }\",začátek,\"\",konec", {"{ }", "začátek", "", "konec"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"tab\tx\"", {"tab\tx"}},
        {"\"  a := 0; // x\"", {"  a := 0; // x"}},
    };
    for (const TCommaCase &c : cases) {
        EXPECT_EQ(ListToCommaText(c.List), QString::fromUtf8(c.Text)) << c.Text;
        // Reading back what was written must give the same list, including empty items and blanks.
        EXPECT_EQ(CommaTextToList(ListToCommaText(c.List)), c.List) << c.Text;
    }
}

// The value reader takes off one pair of enclosing quotes. A list whose first and last items are
// both quoted therefore loses those quotes and splits wrongly. Wrapping the whole value in single
// quotes lets the reader remove those instead.
TEST_F(LocalizationTest, AListQuotedAtBothEndsComesApartUnlessWrappedOnceMore) {
    const QString file = Write("A.lng", QString::fromUtf8("[S]\nPlain=\"Vlevo\",Vpravo,\"Na střed\"\n"
                                                          "Wrapped='\"Vlevo\",Vpravo,\"Na střed\"'\n"));
    // Only a mismatch is required here; the exact wrong split is not pinned.
    EXPECT_NE(CommaTextToList(ReadLngValue(file, "S", "Plain")),
              QStringList({"Vlevo", "Vpravo", QString::fromUtf8("Na střed")}));
    EXPECT_EQ(CommaTextToList(ReadLngValue(file, "S", "Wrapped")),
              QStringList({"Vlevo", "Vpravo", QString::fromUtf8("Na střed")}));
}

// Filters come as "description|pattern" pairs. A description's parenthesised patterns are rebuilt
// from the pattern part, with "*.*" becoming "*" and ';' becoming a blank. For example,
// "Texts|*.txt;*.text" becomes "Texts (*.txt *.text)".
TEST(FileFilters, BecomeQtNameFilters) {
    EXPECT_EQ(FilterToNameFilters(QString::fromUtf8(
                  "Velmora (*.vlm)|*.vlm|Textové soubory (*.txt)|*.txt|Všechny soubory|*.*")),
              QStringList({"Velmora (*.vlm)", QString::fromUtf8("Textové soubory (*.txt)"),
                           QString::fromUtf8("Všechny soubory (*)")}));
    EXPECT_EQ(FilterToNameFilters("All (*.*)|*.*|Texts|*.txt;*.text"),
              QStringList({"All (*)", "Texts (*.txt *.text)"}));
}

// ---- Where the files are -------------------------------------------------------------

TEST_F(LocalizationTest, ListLanguagesNamesTheLngFilesWithoutExtension) {
    QDir root(Dir.path());
    // A folder whose name ends in .lng must not be listed as a language.
    ASSERT_TRUE(root.mkpath("Languages/Sub.lng")); // a folder is no language
    for (const char *name :
         {"Deutsch.lng", "English.lng", "Čeština.lng", "notes.txt", "Old.lng.bak", "UPPER.LNG"})
        Write(QString::fromUtf8("Languages/") + QString::fromUtf8(name), "[Messages]\n");

    // The list is filled beforehand to show that ListLanguages clears it first.
    QStringList list = {"stale"};
    ListLanguages(Dir.filePath("Languages"), list);
    // Only a lowercase .lng extension at the end counts, so "UPPER.LNG", "Old.lng.bak" and
    // "notes.txt" are left out. The expected order puts Čeština after English, as it comes in
    // character-code order.
    EXPECT_EQ(list, QStringList({"Deutsch", "English", QString::fromUtf8("Čeština")}));

    // A trailing slash on the folder gives the same three names.
    ListLanguages(Dir.filePath("Languages") + '/', list);
    EXPECT_EQ(list.size(), 3);

    // A folder that does not exist leaves the list empty rather than keeping the old names.
    ListLanguages(Dir.filePath("Nowhere"), list);
    EXPECT_TRUE(list.isEmpty());
}

// LanguageFileName looks for a Languages folder beside the program first. When there is none, it
// uses share/velmora/Languages one level above, as a cleaned path.
TEST_F(LocalizationTest, LanguageFilesLieBesideTheProgramElseInTheInstalledShareFolder) {
    QDir root(Dir.path());
    ASSERT_TRUE(root.mkpath("bin"));
    ASSERT_TRUE(root.mkpath("share/velmora/Languages"));
    const QString bin = Dir.filePath("bin");
    EXPECT_EQ(LanguageFileName("English", bin),
              QDir::cleanPath(Dir.filePath("share/velmora/Languages")) + "/English.lng");

    // Once bin/Languages exists, it wins over the share folder.
    ASSERT_TRUE(root.mkpath("bin/Languages"));
    EXPECT_EQ(LanguageFileName(QString::fromUtf8("Čeština"), bin),
              bin + QString::fromUtf8("/Languages/Čeština.lng"));
    // LanguagesFolder is based on the running test program's own folder and ends with a slash.
    EXPECT_EQ(LanguagesFolder(), QCoreApplication::applicationDirPath() + "/Languages/");
}

// ---- Translating a window ------------------------------------------------------------

class TfrmTest : public QDialog {
    Q_OBJECT
public:
    // The object names are the keys the language file uses. The tab widget itself has no name,
    // only its page does. The editor's text is unmodified and the combo box sits at index 1, so
    // the tests can see what a translation changes.
    TfrmTest() {
        setObjectName("frmTest");
        setWindowTitle(QString::fromUtf8("Původní"));
        actOK = new QAction(QString::fromUtf8("OK"), this);
        actOK->setObjectName("actOK");
        btnOK = new QPushButton(this);
        btnOK->setObjectName("btnOK");
        // After linking, the button follows its action's text, hint and enabled state, and a click
        // triggers the action, as the linked-button test checks.
        LinkButtonToAction(btnOK, actOK);
        btnOwn = new QPushButton("own", this);
        btnOwn->setObjectName("btnOwn");
        actTool = new QAction("tool", this);
        actTool->setObjectName("actTool");
        tbnTool = new QToolButton(this);
        tbnTool->setObjectName("tbnTool");
        tbnTool->setDefaultAction(actTool);
        lblName = new QLabel("name", this);
        lblName->setObjectName("lblName");
        dcpOut = new QDockWidget("out", this);
        dcpOut->setObjectName("dcpOut");
        mnuFile = new QMenu("file", this);
        mnuFile->setObjectName("mnuFile");
        pcgMain = new QTabWidget(this);
        tshPage = new QWidget;
        tshPage->setObjectName("tshPage");
        pcgMain->addTab(tshPage, "page");
        sedEditor = new QsciScintilla(tshPage);
        sedEditor->setObjectName("sedEditor");
        sedEditor->setText(QString::fromUtf8("původní"));
        // The editor starts unmodified, so the new-window test can check that the starting text is
        // not counted as an edit.
        sedEditor->setModified(false);
        cbxList = new QComboBox(tshPage);
        cbxList->setObjectName("cbxList");
        cbxList->addItems({"1", "2", "3"});
        cbxList->setCurrentIndex(1);
        opdFile = new QFileDialog(this);
        opdFile->setObjectName("opdFile");
        grdTable = new QTableWidget(0, 2, this);
        grdTable->setObjectName("grdTable");
        // The column names are the keys for the header captions. "clmB" has no entry in the test
        // file, so its caption stays.
        SetColumnNames(grdTable, {"clmA", "clmB"});
    }

    QAction *actOK, *actTool;
    QPushButton *btnOK, *btnOwn;
    QToolButton *tbnTool;
    QLabel *lblName;
    QDockWidget *dcpOut;
    QMenu *mnuFile;
    QTabWidget *pcgMain;
    QWidget *tshPage;
    QsciScintilla *sedEditor;
    QComboBox *cbxList;
    QFileDialog *opdFile;
    QTableWidget *grdTable;
};

// A window of ours inside another is translated on its own, never with its host's section.
class TfrmInner : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInner(QWidget *parent) : QWidget(parent) {
        lblInner = new QLabel("inner", this);
        lblInner->setObjectName("lblInner");
    }
    QLabel *lblInner;
};

// Values "NEVER" mark entries that must not be applied: buttons linked to an action, and the label
// of the window nested inside. A hint holds a short and a long part split at '|'.
const char *const TestLanguage = R"([frmTest]
frmTest.Caption=Nový titulek
actOK.Caption=Potvrdit
actOK.Hint=Krátká|Dlouhá nápověda
btnOK.Caption=NEVER
btnOK.Hint=NEVER
btnOwn.Caption=Vlastní
btnOwn.Hint=Vlastní nápověda
tbnTool.Caption=NEVER
actTool.Caption=Nástroj
lblName.Caption=Jméno
dcpOut.Caption=Výstup
mnuFile.Caption=Soubor
tshPage.Caption=Stránka
opdFile.Title=Otevřít algoritmus...
opdFile.Filter=Velmora (*.vlm)|*.vlm|Všechny soubory|*.*
sedEditor.Lines.New="{ }",začátek,"",konec
cbxList.Items=Vlevo,Vpravo,"Na střed"
clmA.Caption=Sloupec A
lblInner.Caption=NEVER
)";

TEST_F(LocalizationTest, TranslateFormAppliesTheWindowsSectionByObjectName) {
    TfrmTest form;
    // The form is the parent, so the inner window is destroyed with it.
    auto *inner = new TfrmInner(&form);
    const QString file = Write("Test.lng", QString::fromUtf8(TestLanguage));

    // The last argument is false, so the form is treated as an existing window and ".Lines.New" is
    // skipped.
    TranslateForm(&form, file, false);

    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Nový titulek"));
    EXPECT_EQ(form.actOK->text(), "Potvrdit");
    EXPECT_EQ(form.actOK->toolTip(), QString::fromUtf8("Krátká"));
    // The part before '|' becomes the tooltip and the part after it the status-bar tip.
    EXPECT_EQ(form.actOK->statusTip(), QString::fromUtf8("Dlouhá nápověda"));
    // Linked elements show their action's texts, never keys under their own names.
    EXPECT_EQ(form.btnOK->text(), "Potvrdit");
    EXPECT_EQ(form.btnOK->toolTip(), QString::fromUtf8("Krátká"));
    EXPECT_EQ(form.tbnTool->text(), QString::fromUtf8("Nástroj"));
    EXPECT_EQ(form.btnOwn->text(), QString::fromUtf8("Vlastní"));
    EXPECT_EQ(form.btnOwn->toolTip(), QString::fromUtf8("Vlastní nápověda"));
    EXPECT_EQ(form.lblName->text(), QString::fromUtf8("Jméno"));
    EXPECT_EQ(form.dcpOut->windowTitle(), QString::fromUtf8("Výstup"));
    EXPECT_EQ(form.mnuFile->title(), "Soubor");
    EXPECT_EQ(form.pcgMain->tabText(0), QString::fromUtf8("Stránka"));
    EXPECT_EQ(form.opdFile->windowTitle(), QString::fromUtf8("Otevřít algoritmus..."));
    EXPECT_EQ(form.opdFile->nameFilters(),
              QStringList({"Velmora (*.vlm)", QString::fromUtf8("Všechny soubory (*)")}));
    EXPECT_EQ(form.grdTable->horizontalHeaderItem(0)->text(), "Sloupec A");
    // The file's entry for lblInner lies in the host's section, so it is not applied to the inner
    // window.
    EXPECT_EQ(inner->lblInner->text(), "inner");

    // Lists without the suffix: the combo box takes its items and keeps its choice.
    EXPECT_EQ(form.cbxList->count(), 3);
    EXPECT_EQ(form.cbxList->itemText(2), QString::fromUtf8("Na střed"));
    // The items are replaced while the chosen index stays at 1.
    EXPECT_EQ(form.cbxList->currentIndex(), 1);
    // ".Lines.New" is read only for a new window.
    EXPECT_EQ(form.sedEditor->text(), QString::fromUtf8("původní"));
}

// With true, the ".Lines.New" list becomes the editor's text, one item per line.
TEST_F(LocalizationTest, TranslateFormOfANewWindowGivesTheStartingText) {
    TfrmTest form;
    TranslateForm(&form, Write("Test.lng", QString::fromUtf8(TestLanguage)), true);
    ASSERT_EQ(form.sedEditor->lines(), 4);
    // Every line but the last ends in a line break, so those lines are compared trimmed, and the
    // last one exactly.
    EXPECT_EQ(form.sedEditor->text(0).trimmed(), "{ }");
    EXPECT_EQ(form.sedEditor->text(1).trimmed(), QString::fromUtf8("začátek"));
    EXPECT_EQ(form.sedEditor->text(2).trimmed(), "");
    EXPECT_EQ(form.sedEditor->text(3), "konec");
    // The starting text counts as neither an edit nor an undoable step.
    EXPECT_FALSE(form.sedEditor->isModified());
    EXPECT_FALSE(form.sedEditor->isUndoAvailable());
    // ".Items" has no ".New" key in the file, so the new window keeps its own items.
    EXPECT_EQ(form.cbxList->itemText(0), "1");
}

// Without a file nothing changes, not even a new window's starting text.
TEST_F(LocalizationTest, TranslateFormWithoutAFileChangesNothing) {
    TfrmTest form;
    TranslateForm(&form, Dir.filePath("Missing.lng"), true);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Původní"));
    EXPECT_EQ(form.btnOK->text(), "OK");
    EXPECT_EQ(form.sedEditor->text(), QString::fromUtf8("původní"));
}

// The button's enabled state follows the action both ways, and one click triggers the action
// exactly once.
TEST_F(LocalizationTest, ALinkedButtonFollowsAndTriggersItsAction) {
    TfrmTest form;
    int triggered = 0;
    QObject::connect(form.actOK, &QAction::triggered, [&] { ++triggered; });
    form.actOK->setEnabled(false);
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.actOK->setEnabled(true);
    form.btnOK->click();
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(LinkedAction(form.btnOK), form.actOK);
    // A tool button's default action counts as linked too. A button with its own texts has no
    // linked action.
    EXPECT_EQ(LinkedAction(form.tbnTool), form.actTool);
    EXPECT_EQ(LinkedAction(form.btnOwn), nullptr);
}

// ---- Qt's own translations -----------------------------------------------------------

TEST_F(LocalizationTest, QtTranslationsFollowTheLanguageFilesLocale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The expected texts are Qt's own Czech ones, so the test is skipped without them.
    if (!QFile::exists(folder + "/qtbase_cs.qm"))
        GTEST_SKIP() << "Qt's Czech translations are not installed";
    // The text is looked up anew on each call, so it reflects whichever Qt translations are
    // installed at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };

    // A file without a [Language] Locale entry loads nothing and returns false.
    EXPECT_FALSE(LoadQtTranslations(Write("None.lng", "[Messages]\nClose=x\n")));
    EXPECT_EQ(cancel(), "Cancel");
    // Locale=cs loads Qt's Czech translations and returns true.
    EXPECT_TRUE(LoadQtTranslations(Write("cs.lng", "[Language]\nLocale=cs\n")));
    EXPECT_EQ(cancel(), QString::fromUtf8("Zrušit"));
    // Dates follow the interface's language, not the system's.
    EXPECT_EQ(QLocale().language(), QLocale::Czech);
    // The long name of the December month comes out in Czech, showing the default locale was
    // changed along with the translations.
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 13), "MMMM"), QString::fromUtf8("prosince"));
    // A file without a locale keeps what is installed; another locale replaces it.
    EXPECT_FALSE(LoadQtTranslations(Dir.filePath("None.lng")));
    EXPECT_EQ(cancel(), QString::fromUtf8("Zrušit"));
    // The result is not checked here. The English locale replaces the Czech texts and locale.
    LoadQtTranslations(Write("en.lng", "[Language]\nLocale=en\n"));
    EXPECT_EQ(cancel(), "Cancel");
    EXPECT_EQ(QLocale().language(), QLocale::English);
}

} // namespace

#include "test_localization.moc"
