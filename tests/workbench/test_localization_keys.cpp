// The shipped language files against the keys the workbench looks up. WorkbenchKeys() is
// the one list of those keys, by section; a window that gains a translatable element adds
// its key there, and the walk over the real windows (WindowCases) checks that the list and
// the windows' element names meet. Both files must carry every key, no key outside the
// list (a misspelt key would silently do nothing), and texts whose placeholders match the
// built-in texts.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "frm_About.h"
#include "frm_Algorithms.h"
#include "frm_Editor.h"
#include "frm_FirstRun.h"
#include "frm_Grading.h"
#include "frm_Growth.h"
#include "frm_PrintPreview.h"
#include "frm_Setup.h"
#include "unt_EditorPrint.h"
#include "unt_Highlighter.h"
#include "unt_Localization.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Ini.h"
#include "vlm_KeyWords.h"

namespace {

// Builds one key per element by joining the element name and the property with a dot, in input
// order. For example, Keys({"btnOK"}, "Caption") gives {"btnOK.Caption"}, and an empty element
// list gives an empty key list.
QStringList Keys(const QStringList &elements, const QString &property) {
    QStringList keys;
    for (const QString &element : elements)
        keys.append(element + '.' + property);
    return keys;
}

// Numbers keys from 0 to count - 1 straight after the prefix, adding no separator of its own. For
// example, Numbered("Error.", 3) gives "Error.0", "Error.1" and "Error.2", and a count of zero or
// less gives no keys.
QStringList Numbered(const QString &prefix, int count) {
    QStringList keys;
    for (int n = 0; n < count; ++n)
        keys.append(prefix + QString::number(n));
    return keys;
}

// Main-window actions whose captions are translated; each one becomes "<name>.Caption" in the
// frmAlgorithms section.
const QStringList MainWindowActions = {
    "actNew",          "actOpen",       "actSave",       "actSaveAs",        "actPreview",
    "actPrint",        "actExit",       "actHelp",       "actAbout",         "actCompile",
    "actRun",          "actStepOver",   "actStop",       "actBreakPoint",    "actCascade",
    "actHorizontal",   "actVertical",   "actMinimize",   "actNormalize",     "actMaximize",
    "actClose",        "actCodeFormat", "actModeKirda",  "actModeCode",      "actSetupEditor",
    "actSetupDefault", "actViewOutput", "actViewErrors", "actViewVariables", "actViewArrays",
    "actUndo",         "actRedo",       "actCopy",       "actCut",           "actPaste",
    "actSearch",       "actReplace",    "actSearchNext", "actSearchPrior"};
// The subset of the actions that also carry a translated hint. Actions absent here, such as
// actHelp, actAbout, actMinimize and the view toggles, get no "<name>.Hint" key, so a file
// carrying one fails CarriesNoKeyOutsideTheList.
const QStringList MainWindowHints = {
    "actNew",         "actOpen",         "actSave",     "actSaveAs",     "actPreview",    "actPrint",
    "actExit",        "actCompile",      "actRun",      "actStepOver",   "actStop",       "actBreakPoint",
    "actCascade",     "actHorizontal",   "actVertical", "actCodeFormat", "actModeKirda",  "actModeCode",
    "actSetupEditor", "actSetupDefault", "actUndo",     "actRedo",       "actCopy",       "actCut",
    "actPaste",       "actSearch",       "actReplace",  "actSearchNext", "actSearchPrior"};

// The keys the workbench looks up, by section.
const std::map<QString, QStringList> &WorkbenchKeys() {
    // Built once, on the first call, by an immediately invoked lambda; the function-local static
    // then hands every later caller and every test the same map.
    static const std::map<QString, QStringList> keys = [] {
        std::map<QString, QStringList> k;
        k["Language"] = {"Locale"};

        // The message table is cleared and refilled with the built-in messages, so the Messages
        // keys come from the defaults and never from a language that an earlier test loaded. Each
        // line of the table is cut at its first "=", and the part before it is the key.
        MessageTable().clear();
        LoadDefaultMessages();
        for (const QString &line : MessageTable())
            k["Messages"].append(line.section('=', 0, 0));
        // The Menu section takes exactly the keys that ToolkitTextKeys reports.
        k["Menu"] = ToolkitTextKeys();
        // Each catalogue is numbered from zero up to its count, in the "<prefix>.<index>" form
        // that BuiltInCatalogueText parses back into an index.
        k["algAlgorithm"] = Numbered("Error.", ErrorMessageCount) +
                            Numbered("ExpressionError.", ExpressionErrorMessageCount) +
                            Numbered("Failure.", FailureMessageCount);

        k["frmAlgorithms"] =
            Keys({"frmAlgorithms",    "mnuFile",       "mnuReopen", "mnuEdit",   "mnuView",
                  "mnuToolbars",      "mnuRun",        "mnuTools",  "mnuMode",   "mnuWindows",
                  "mnuCurrentWindow", "mnuWindowList", "mnuHelp",   "tlbFile",   "tlbRun",
                  "tlbTools",         "tlbEdit",       "dcpOutput", "dcpErrors", "dcpVariables",
                  "dcpArrays",        "clmName",       "clmValue"},
                 "Caption") +
            Keys(MainWindowActions, "Caption") + Keys(MainWindowHints, "Hint") +
            QStringList{"opdFile.Title", "opdFile.Filter"} +
            // The run and text commands: the stop-mark clearing, the examples, find and replace.
            Keys({"actClearBreakPoints", "mnuExamples", "lblFindText", "lblReplaceText", "chbWholeWords",
                  "chbMatchCase", "grbDirection", "rbtUp", "rbtDown", "btnFindNext", "btnReplace",
                  "btnReplaceAll", "btnCancel"},
                 "Caption") +
            QStringList{"actClearBreakPoints.Hint", "fidFind.Title", "rpdReplace.Title"} +
            // The help menu's pages.
            Keys({"actHelpContents", "actHelpLanguage", "actHelpErrors", "actHelpSurprises"}, "Caption") +
            Keys({"actHelpContents", "actHelpLanguage", "actHelpErrors", "actHelpSurprises"}, "Hint") +
            // The test cases: their command, the panel's toggle, dock and grid columns.
            Keys({"actRunTests", "actViewTests", "dcpTests", "clmCase", "clmPoints", "clmResult",
                  "clmDifference"},
                 "Caption") +
            QStringList{"actRunTests.Hint"} +
            // The debugger: run to cursor, the speed of an animated run, watches, live checking.
            Keys({"dcpWatches", "clmWatchExpression", "clmWatchValue", "clmWatchStop", "actRunToCursor",
                  "mnuRunSpeed", "actSpeed1", "actSpeed2", "actSpeed5", "actSpeed10", "actSpeed30",
                  "actSpeedFull", "actViewWatches", "actLiveCheck"},
                 "Caption") +
            QStringList{"actRunToCursor.Hint", "actLiveCheck.Hint", "cbxRunSpeed.Hint", "cbxRunSpeed.Items"} +
            // A run's history: the trace table panel and the timeline.
            Keys({"actViewTrace", "actViewTimeline", "actStepBack", "actStepForward", "dcpTrace",
                  "tlbTimeline", "lblTraceFilter", "btnTraceExport"},
                 "Caption") +
            Keys({"actViewTrace", "actViewTimeline", "actStepBack", "actStepForward"}, "Hint") +
            QStringList{"cbxTraceLayout.Items"} +
            // The run report.
            QStringList{"actRunReport.Caption", "actRunReport.Hint"} +
            // File > Export as.
            Keys({"mnuExportAs", "actExportPython", "actExportPascal", "actExportC"}, "Caption") +
            Keys({"actExportPython", "actExportPascal", "actExportC"}, "Hint") +
            // The shape panel (shape/frm_AlgorithmsShape.h, shape/fm_Shape.h).
            Keys({"actViewShape", "dcpShape", "actShapeFlowchart", "actShapeStructogram", "actShapeZoomIn",
                  "actShapeZoomOut", "actShapeFit", "actShapeExportSvg", "actShapeExportPng",
                  "actShapePrint"},
                 "Caption") +
            QStringList{"actViewShape.Hint"} +
            // The growth window's command.
            QStringList{"actMeasureGrowth.Caption", "actMeasureGrowth.Hint"} +
            // The class grading window's command.
            QStringList{"actGradeClass.Caption", "actGradeClass.Hint"};

        // The growth window: its captions, the measure list, and the titles and filter of its file
        // dialogs.
        k["frmGrowth"] =
            Keys({"frmGrowth", "lblExperiment", "lblMeasure", "chbLogScale", "btnCompare", "btnStart",
                  "btnStop", "btnExportSvg", "btnExportPng", "btnExportCsv", "btnClose", "clmGrowthAlgorithm",
                  "clmGrowthN", "clmGrowthCommands", "clmGrowthComparisons", "clmGrowthElements",
                  "clmGrowthReads", "clmGrowthWrites", "clmGrowthCpu"},
                 "Caption") +
            QStringList{"cbxMeasure.Items", "opdCompare.Title", "opdCompare.Filter", "svdExport.Title"};

        // The class grading window: its captions and the titles and filter of its file and folder
        // dialogs.
        k["frmGrading"] =
            Keys({"frmGrading", "lblCases", "btnCases", "lblFolder", "btnFolder", "btnGrade", "btnStop",
                  "btnSaveHtml", "btnSaveCsv", "btnClose"},
                 "Caption") +
            QStringList{"opdCases.Title", "opdCases.Filter", "opdFolder.Title", "svdReport.Title"};

        // No "frmEditor.Caption": a translation of open windows would rename every document.
        k["frmEditor"] = {"svdFile.Title", "svdFile.Filter", "sedEditor.Lines.New"};

        // Every print-preview action gets both a caption and a hint key; the remaining preview
        // elements get only a caption.
        const QStringList previewActions = {"actFirst",     "actPrior",   "acrNext",    "actLast", "actPrint",
                                            "actHighLight", "actColored", "actNumbers", "actClose"};
        k["frmPrintPreview"] =
            Keys({"frmPrintPreview", "actZoom", "actWholePage", "actPageWidth", "actHelp"}, "Caption") +
            Keys(previewActions, "Caption") + Keys(previewActions, "Hint");

        const QStringList setupActions = {"actOK", "actCancel", "actApply", "actBackgroundForAll",
                                          "actDefaultKeyWords"};
        // Besides the captions and hints, setup carries its combo and list Items, the sample
        // editor text sedEditor.Lines, four numbered font-style items, fifteen numbered colour
        // items and Colors.NoColor. No element has those numbered names, so WindowCases lists them
        // as Extras for frmSetup.
        k["frmSetup"] =
            Keys({"frmSetup",
                  "tshEditor",
                  "lblLanguage",
                  "grbFont",
                  "lblFontName",
                  "lblFontSize",
                  "chbRowNumbers",
                  "chbAssociateExt",
                  "tshOutputWindows",
                  "grbOutputFont",
                  "lblFontNameOutput",
                  "lblFontSizeOutput",
                  "chbFontStyleBoldOutput",
                  "grbErrorsFont",
                  "lblFontNameErrors",
                  "lblFontSizeErrors",
                  "chbFontStyleBoldErrors",
                  "grbVariablesFont",
                  "lblFontNameVariables",
                  "lblFontSizeVariables",
                  "chbFontStyleBoldVariables",
                  "tshJustify",
                  "lblJustifyVariables",
                  "lblJustifyArrays",
                  "tshColors",
                  "lblSchemes",
                  "lblElements",
                  "chgFontStyle",
                  "lblForeground",
                  "lblBackground",
                  "tshKeyWords",
                  "clmName",
                  "clmValue",
                  "lblMode",
                  "grbPreview",
                  "actHelp"},
                 "Caption") +
            Keys(setupActions, "Caption") + Keys(setupActions, "Hint") +
            Keys({"cbxJustifyVariables", "cbxJustifyArrays", "cbxSchemes", "lbxElements", "cbxMode"},
                 "Items") +
            QStringList{"sedEditor.Lines"} + Numbered("chgFontStyle.Items.", 4) +
            Numbered("Colors.Items.", 15) + QStringList{"Colors.NoColor"};

        k["frmFirstRun"] = Keys({"frmFirstRun", "lblFirstRun", "lblLanguage", "actOK", "actHelp"}, "Caption");
        // The two link labels carry a hint rather than a caption of their own.
        k["frmAbout"] = Keys({"frmAbout", "lblName", "lblVersionCap", "lblAutor", "lblEmailCap", "lblWebCap",
                              "lblDescription", "btnOK"},
                             "Caption") +
                        Keys({"lblMail", "lblWeb"}, "Hint");
        return k;
    }();
    return keys;
}

// The pseudocode words: only a language that has its own pseudocode carries them.
QStringList KeyWordKeys() {
    // Starts with WordChars, then adds one key per word kind from wkIf to wkNot inclusive,
    // stepping the enum as an int. The key texts come from TKeyWords::LanguageFileKey. These keys
    // stay out of WorkbenchKeys because only the Czech file carries them, and
    // CarriesEveryKeyTheWorkbenchLooksUp demands every listed key.
    QStringList keys = {"WordChars"};
    for (int kind = wkIf; kind <= wkNot; ++kind)
        keys.append(QString::fromStdString(TKeyWords::LanguageFileKey(static_cast<TWordKind>(kind))));
    return keys;
}

QString LanguageFile(const char *name) {
    // VELMORA_SOURCE_DIR points the tests at the language files in the source tree. The name is
    // taken as UTF-8, so "Čeština" resolves to its real file name.
    return QString::fromUtf8(VELMORA_SOURCE_DIR) + "/Languages/" + QString::fromUtf8(name) + ".lng";
}

// Returns the placeholders in the order they appear, joined together. For example, "Line %d of %s,
// 50%%" gives "%d%s%%". Only %s, %d and %% are matched, so comparing two sequences catches a
// placeholder that is missing, added or reordered.
QString Placeholders(const QString &text) {
    // Compiled once and reused across every call.
    static const QRegularExpression placeholder("%[sd%]");
    QString sequence;
    for (auto match = placeholder.globalMatch(text); match.hasNext();)
        sequence += match.next().captured();
    return sequence;
}

// Restores the built-in table before each lookup, so a language loaded elsewhere cannot leak into
// the reference text.
QString BuiltInMessage(const QString &key) {
    MessageTable().clear();
    LoadDefaultMessages();
    return GetMessageText(key);
}

QString BuiltInCatalogueText(const QString &key) {
    // Restores the built-in catalogue first. The index is everything after the first dot, so
    // "ExpressionError.3" selects ExpressionErrorMessages[3]. Keys come from Numbered, which keeps
    // each index within its catalogue's count.
    ResetErrorMessages();
    const int n = key.section('.', 1).toInt();
    // "ExpressionError." does not start with "Error.", so the two prefixes cannot be confused; any
    // other prefix falls through to FailureMessages.
    const std::string &text = key.startsWith("Error.")             ? ErrorMessages[n]
                              : key.startsWith("ExpressionError.") ? ExpressionErrorMessages[n]
                                                                   : FailureMessages[n];
    // The catalogue is held in Cp1250 and converted to UTF-8 so it compares with the text read
    // from the file.
    return QString::fromStdString(Cp1250ToUtf8(text));
}

// Parameterised by the base name of a language file; File() builds its path, and Value() reads one
// key of one section through ReadLngValue.
class ShippedLanguage : public ::testing::TestWithParam<const char *> {
protected:
    QString File() const { return LanguageFile(GetParam()); }
    QString Value(const QString &section, const QString &key) const {
        return ReadLngValue(File(), section, key);
    }
};

TEST_P(ShippedLanguage, CarriesEveryKeyTheWorkbenchLooksUp) {
    // Checked first, because against a missing file every key would fail separately and bury the
    // real cause.
    ASSERT_TRUE(QFile::exists(File())) << File().toStdString();
    // An empty value counts as missing.
    for (const auto &[section, keys] : WorkbenchKeys())
        for (const QString &key : keys)
            EXPECT_FALSE(Value(section, key).isEmpty())
                << "[" << section.toStdString() << "] " << key.toStdString();
}

TEST_P(ShippedLanguage, CarriesNoKeyOutsideTheList) {
    // TIniFile gives the raw key names of a section, which is what a misspelt key needs to be
    // seen.
    const TIniFile ini(QFile::encodeName(File()).toStdString());
    std::map<QString, QStringList> known = WorkbenchKeys();
    // Pseudocode words are added to the known keys only here, so a file may carry them without
    // being required to.
    known["KeyWords"] = KeyWordKeys();
    for (const auto &[section, keys] : known) {
        QSet<QString> expected;
        // Both sides are lowercased, so a key differing from the list only in letter case still
        // counts as known. Only sections present in the known map are examined.
        for (const QString &key : keys)
            expected.insert(key.toLower());
        for (const std::string &key : ini.ReadSection(section.toStdString()))
            EXPECT_TRUE(expected.contains(QString::fromStdString(key).toLower()))
                << "[" << section.toStdString() << "] " << key;
    }
}

TEST_P(ShippedLanguage, TextsKeepThePlaceholdersOfTheBuiltInTexts) {
    // Only Messages and algAlgorithm have built-in texts to compare against; the window texts are
    // checked for presence alone.
    for (const QString &key : WorkbenchKeys().at("Messages"))
        EXPECT_EQ(Placeholders(Value("Messages", key)), Placeholders(BuiltInMessage(key)))
            << key.toStdString();
    for (const QString &key : WorkbenchKeys().at("algAlgorithm"))
        EXPECT_EQ(Placeholders(Value("algAlgorithm", key)), Placeholders(BuiltInCatalogueText(key)))
            << key.toStdString();
}

TEST_P(ShippedLanguage, ListsAndFiltersReadWhole) {
    // The number of entries each setup list must split into, through CommaTextToList.
    const std::pair<const char *, int> setupLists[] = {
        {"cbxJustifyVariables.Items", 3}, {"cbxJustifyArrays.Items", 3}, {"cbxSchemes.Items", 4},
        {"lbxElements.Items", 9},         {"cbxMode.Items", 2},          {"sedEditor.Lines", 8}};
    for (const auto &[key, count] : setupLists)
        EXPECT_EQ(CommaTextToList(Value("frmSetup", key)).size(), count) << key;
    // The third line of the sample editor text keeps its two leading blanks once read back from
    // comma text.
    EXPECT_EQ(CommaTextToList(Value("frmSetup", "sedEditor.Lines")).at(2).left(4), "  a ");

    // Both languages keep the Czech starting text of a new algorithm.
    EXPECT_EQ(CommaTextToList(Value("frmEditor", "sedEditor.Lines.New")),
              QStringList({"{ }", QString::fromUtf8("začátek"), "", "konec"}));

    // FilterToNameFilters splits a file-dialog filter into its entries, and the open dialog needs
    // three of them.
    EXPECT_EQ(FilterToNameFilters(Value("frmAlgorithms", "opdFile.Filter")).size(), 3);
    EXPECT_EQ(CommaTextToList(Value("frmGrowth", "cbxMeasure.Items")).size(), 5);
    EXPECT_EQ(FilterToNameFilters(Value("frmGrowth", "opdCompare.Filter")).size(), 2);
    EXPECT_EQ(FilterToNameFilters(Value("frmGrading", "opdCases.Filter")).size(), 2);
    // One entry per speed of the run, "Full speed" with its blank included.
    EXPECT_EQ(CommaTextToList(Value("frmAlgorithms", "cbxRunSpeed.Items")).size(), 6);
    EXPECT_EQ(FilterToNameFilters(Value("frmEditor", "svdFile.Filter")).size(), 3);
    // The last entry of the save filter must be the catch-all pattern "(*)".
    EXPECT_TRUE(FilterToNameFilters(Value("frmEditor", "svdFile.Filter")).last().endsWith("(*)"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage, ::testing::Values("English", "Čeština"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // Index 0 is named English and any other index Czech, giving gtest
                             // the ASCII letters it requires in parameter names, which "Čeština"
                             // would not satisfy.
                             return info.index == 0 ? std::string("English") : std::string("Czech");
                         });

TEST(ShippedLanguages, NameTheirQtLocale) {
    EXPECT_EQ(ReadLngValue(LanguageFile("English"), "Language", "Locale"), "en");
    EXPECT_EQ(ReadLngValue(LanguageFile("Čeština"), "Language", "Locale"), "cs");
}

TEST(ShippedLanguages, CzechRestatesTheBuiltInTextsWithTheirTypingErrorsCorrected) {
    const QString file = LanguageFile("Čeština");
    // The only three messages whose Czech text may differ from the built-in one. The checks that
    // follow pin part of their corrected wording.
    const QSet<QString> corrected = {"AutoFormatMessage", "NewVersionMessage", "DefaultSetupQuestion"};
    for (const QString &key : WorkbenchKeys().at("Messages")) {
        if (corrected.contains(key)) {
            // A corrected message must differ from the built-in text; every other message must
            // equal it exactly.
            EXPECT_NE(ReadLngMessage(key, file), BuiltInMessage(key)) << key.toStdString();
        } else {
            EXPECT_EQ(ReadLngMessage(key, file), BuiltInMessage(key)) << key.toStdString();
        }
    }
    EXPECT_TRUE(ReadLngMessage("AutoFormatMessage", file).startsWith(QString::fromUtf8("Automatické")));
    EXPECT_TRUE(ReadLngMessage("NewVersionMessage", file).contains("k dispozici"));
    EXPECT_TRUE(ReadLngMessage("DefaultSetupQuestion", file).contains(QString::fromUtf8("Veškerá vaše")));
    // The "&" marks the Alt key.
    EXPECT_EQ(ReadLngValue(file, "frmAlgorithms", "mnuToolbars.Caption").remove(u'&'),
              QString::fromUtf8("Panely nástrojů"));
    EXPECT_EQ(ReadLngValue(file, "frmAlgorithms", "actModeKirda.Caption").remove(u'&'),
              QString::fromUtf8("Český pseudokód"));
    EXPECT_EQ(ReadLngValue(file, "frmAlgorithms", "actCut.Hint"), QString::fromUtf8("Vyjmout označený text"));

    // The error texts have no typing errors: the file gives exactly the built-in catalogue.
    for (const QString &key : WorkbenchKeys().at("algAlgorithm"))
        EXPECT_EQ(ReadLngValue(file, "algAlgorithm", key), BuiltInCatalogueText(key)) << key.toStdString();
}

TEST(ShippedLanguages, OnlyCzechCarriesPseudocodeWordsAndTheyAreTheDefaults) {
    TKeyWords english;
    // A preset word that survives a successful load shows that a file without a KeyWords section
    // changes nothing.
    english.Setskw(wkIf, "x");
    ASSERT_TRUE(english.LoadFromLanguageFile(QFile::encodeName(LanguageFile("English")).toStdString()));
    EXPECT_EQ(english.skw(wkIf), "x"); // no "KeyWords" section

    const TKeyWords defaults;
    TKeyWords czech;
    // Every word and the word characters are preset to values unlike the defaults, so ending up
    // equal to the defaults proves that the file set each one.
    czech.SetcsWordChars("abc");
    for (int kind = wkIf; kind <= wkNot; ++kind)
        czech.Setskw(static_cast<TWordKind>(kind), "x" + std::to_string(kind));
    ASSERT_TRUE(czech.LoadFromLanguageFile(QFile::encodeName(LanguageFile("Čeština")).toStdString()));
    EXPECT_TRUE(czech.SamePseudoWords(&defaults));
    EXPECT_EQ(czech.csWordChars(), defaults.csWordChars());
}

// ---- The real windows against the list -----------------------------------------------

struct TWindowCase {
    // The language-file section; the walk also checks it against the class name without its first
    // letter.
    const char *Section;
    // Makes a fresh window each time the case is run.
    std::function<std::unique_ptr<QWidget>()> Create;
    QStringList Untranslated; // named elements whose texts are set at run time
    // Grid columns and their grid: the run panels bring the grid, so its columns can only be
    // asked for once it is there.
    std::map<QString, QString> ColumnGrids;
    // Keys of the section that name no element: texts the window reads itself.
    QStringList Extras = {};
};

// One case per translated window, each with the named elements whose text is set at run time and,
// for the main window, the grids that own its columns.
std::vector<TWindowCase> WindowCases() {
    return {
        {"frmAlgorithms",
         [] { return std::make_unique<TfrmAlgorithms>(); },
         {"actKirdaToCode", "pnlRunState", "pnlCaret", "pnlModified", "pnlHint", "pnlKeyboard",
          "lblTestsSummary", "pnlLiveCheck", "lblTraceNote", "lblTimelineStep", "lblShapeState"},
         {{"clmName", "grdVariables"},
          {"clmValue", "grdVariables"},
          {"clmCase", "grdTests"},
          {"clmPoints", "grdTests"},
          {"clmResult", "grdTests"},
          {"clmDifference", "grdTests"}}},
        {"frmEditor", [] { return std::make_unique<TfrmEditor>(); }, {}, {}},
        {"frmPrintPreview",
         [] {
             // The print component and dialog the main window would lend it, owned here by the
             // window itself.
             auto *rules = new TSyntaxRules(TSyntaxRules::rkPrint);
             auto *print = new TEditorPrint(rules);
             auto *dialog = new QPrintDialog(print->Printer());
             auto preview = std::make_unique<TfrmPrintPreview>(dialog, print);
             // The window outlives these parts, so giving them the preview as parent lets the
             // returned unique_ptr free them all.
             rules->setParent(preview.get());
             print->setParent(preview.get());
             // Passing the dialog's own window flags keeps it a dialog, whereas setParent with a
             // parent alone would reset its flags.
             dialog->setParent(preview.get(), dialog->windowFlags());
             return preview;
         },
         {"pnlPage", "pnlHint"},
         {}},
        {"frmFirstRun", [] { return std::make_unique<TfrmFirstRun>(); }, {}, {}},
        {"frmGrowth",
         [] { return std::make_unique<TfrmGrowth>(); },
         {"lblAlgorithm", "lblCompare", "lblStatus"},
         {}},
        {"frmGrading", [] { return std::make_unique<TfrmGrading>(); }, {"lblProgress", "lblStatus"}, {}},
        {"frmSetup",
         [] { return std::make_unique<TfrmSetup>(); },
         {},
         {},
         Numbered("chgFontStyle.Items.", 4) + Numbered("Colors.Items.", 15) + QStringList{"Colors.NoColor"}},
        {"frmAbout",
         [] { return std::make_unique<TfrmAbout>(nullptr, "1.2.3.4", "http://127.0.0.1:8765/"); },
         {"lblVersion", "lblWeb"},
         {}},
    };
}

// An element showing a text of its own, in the role of a caption.
bool ShowsOwnCaption(QObject *element) {
    // An element bound to an action takes its text from that action, so the caption key belongs to
    // the action and not to the element.
    if (LinkedAction(element))
        return false;
    // Separators and actions with empty text show no caption.
    if (auto *action = qobject_cast<QAction *>(element))
        return !action->text().isEmpty() && !action->isSeparator();
    if (auto *menu = qobject_cast<QMenu *>(element))
        return !menu->title().isEmpty();
    // Docks and toolbars show their window title; both are QWidgets, so the static cast holds.
    if (qobject_cast<QDockWidget *>(element) || qobject_cast<QToolBar *>(element))
        return !static_cast<QWidget *>(element)->windowTitle().isEmpty();
    if (auto *button = qobject_cast<QAbstractButton *>(element))
        return !button->text().isEmpty();
    if (auto *label = qobject_cast<QLabel *>(element))
        return !label->text().isEmpty();
    // Any other kind of element, such as grids and edit boxes, is not treated as showing a
    // caption.
    return false;
}

TEST(ShippedLanguages, WindowsAndTheKeyListUseTheSameElementNames) {
    for (const TWindowCase &window : WindowCases()) {
        SCOPED_TRACE(window.Section);
        std::unique_ptr<QWidget> form = window.Create();
        // The class name without its first character must equal the section; for example,
        // "TfrmAlgorithms" gives "frmAlgorithms".
        ASSERT_EQ(QString::fromLatin1(form->metaObject()->className()).mid(1), window.Section);
        const QStringList names = FormElementNames(form.get());
        const QSet<QString> present(names.begin(), names.end());
        // at() throws for a section absent from WorkbenchKeys, so each window case needs its own
        // section in the list.
        const QStringList &keys = WorkbenchKeys().at(window.Section);

        // Every key names an element the window has.
        for (const QString &key : keys) {
            // Extras are texts the window reads itself, so no element is expected for them.
            if (window.Extras.contains(key))
                continue;
            // The element is the part before the first dot; for example, "cbxRunSpeed.Items" gives
            // "cbxRunSpeed".
            const QString element = key.section('.', 0, 0);
            const auto grid = window.ColumnGrids.find(element);
            // A column whose grid is not yet built is skipped rather than failed.
            if (grid != window.ColumnGrids.end() && !present.contains(grid->second))
                continue;
            // The window's own name counts as an element, which covers keys such as
            // "frmAlgorithms.Caption".
            EXPECT_TRUE(element == form->objectName() || present.contains(element)) << key.toStdString();
        }
        // Every element that shows a caption of its own has its key.
        const QSet<QString> keySet(keys.begin(), keys.end());
        // Walks every descendant, but only objects whose names are among the form's elements are
        // held to having a key.
        for (QObject *element : form->findChildren<QObject *>()) {
            const QString name = element->objectName();
            if (present.contains(name) && !window.Untranslated.contains(name) && ShowsOwnCaption(element)) {
                EXPECT_TRUE(keySet.contains(name + ".Caption")) << name.toStdString();
            }
        }
    }
}

TEST(ShippedLanguages, TranslateTheRealWindows) {
    const QString english = LanguageFile("English");
    TfrmAlgorithms main;
    // Translating a real main window from the English file, so real widgets receive the texts.
    TranslateForm(&main, english, false);
    // Captions compared as shown, without the mark of their Alt key.
    EXPECT_EQ(main.Action("actOpen")->text().remove(u'&'), "Open...");
    EXPECT_EQ(main.findChild<QMenu *>("mnuToolbars")->title().remove(u'&'), "Toolbars");
    EXPECT_EQ(main.findChild<QDockWidget *>("dcpVariables")->windowTitle(), "Variables");

    // The print dialog is Qt's own: its inner widgets are no elements of the main window.
    const QStringList mainElements = FormElementNames(&main);
    // The print dialog itself is one of the main window's elements.
    EXPECT_TRUE(mainElements.contains("prdPrinter"));
    QSet<QString> outsideTheDialog;
    // Collects the names of every object outside the dialog by walking up its parents. The walk
    // reaches null only when the dialog is never met on the way up.
    for (QObject *element : main.findChildren<QObject *>()) {
        QObject *up = element;
        while (up && up != main.PrintDialog())
            up = up->parent();
        if (!up)
            outsideTheDialog.insert(element->objectName());
    }
    for (QObject *inner : main.PrintDialog()->findChildren<QObject *>()) {
        // A name that an object outside the dialog also uses is skipped, because the name alone
        // cannot tell the two apart.
        if (!inner->objectName().isEmpty() && !outsideTheDialog.contains(inner->objectName())) {
            EXPECT_FALSE(mainElements.contains(inner->objectName())) << inner->objectName().toStdString();
        }
    }

    TfrmEditor editor;
    // A single line of text, so the replacement by the translation can be seen.
    editor.sedEditor->setText("x");
    // With true, the editor's text takes the sedEditor.Lines.New value, and the single line "x"
    // becomes the four starting lines ending in "konec".
    TranslateForm(&editor, english, true);
    EXPECT_EQ(editor.sedEditor->lines(), 4);
    EXPECT_EQ(editor.sedEditor->text(3), "konec");
}

} // namespace
