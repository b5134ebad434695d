#pragma once
// The workbench's stored settings as one plain value, and the codec between that value and
// the bytes of "settings.dat". No window and no file here: the main window gathers the value
// from its live state and applies a loaded one, the settings dialog works on a copy, and
// unt_SettingsFile puts the bytes on disk.
//
// The byte layout, version 8, is 44 fields in a fixed order with nothing between them. All
// numbers are little-endian. A String is an Int32 byte count and that many bytes of
// Windows-1250 text; a colour is an Int32 0x00BBGGRR; a font style one byte of TFontStyleBit;
// a Block a 64-bit byte count and that many bytes. The reopen list's block holds its entries
// as UTF-8 text, each followed by CR LF, since file paths here are UTF-8 and must not lose a
// character; the layout block holds the main window's own saveState(); the last block is
// written empty and not read.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <string>

#include "unt_Appearance.h"

// The version this codec reads and writes; a file of another version is not read at all.
constexpr qint32 SettingsVersion = 8;

// Alignment of a grid's values, as the file stores it (and as the settings dialog lists it).
enum TValueAlignment { vaLeft = 0, vaRight = 1, vaCenter = 2 };
// The variables grid's and the array tables' alignment until the user picks another.
constexpr TValueAlignment DefaultValueAlignment = vaLeft;
constexpr TValueAlignment DefaultArrayAlignment = vaRight;
// The horizontal part of a Qt alignment, and back.
TValueAlignment ValueAlignmentOf(Qt::Alignment alignment);
Qt::Alignment QtAlignmentOf(TValueAlignment alignment);

// The trace table's layouts as the file stores them: a row per change, or a column per name.
enum TTraceLayoutChoice { tcChanges = 0, tcDeskCheck = 1 };

// The panels' own choices, kept in the file's last block. Each has its one default here.
struct TViewPreferences {
    bool LiveCheck = true;      // the editor checks the algorithm while it is typed
    bool TimelineShown = false; // the history's timeline bar
    TTraceLayoutChoice TraceLayout = tcChanges;

    bool operator==(const TViewPreferences &) const = default;
};
// The view preferences of this process: the one place the panels read them when they are made
// and write them when the user changes one. The main window puts the settings file's ones here
// when it loads it and takes them from here when it writes it.
TViewPreferences &ViewPreferences();

// The smallest and largest font size a file may set; other sizes keep their defaults.
constexpr int MinFontSize = 6;
constexpr int MaxFontSize = 72;

// The editor appearance every document window gets (the main window's ApplyEditorSettings).
struct TEditorSettings {
    QColor SelectionForeground = QColor(0, 0, 128);
    QColor SelectionBackground = QColor(192, 192, 192);
    TLineColors LineColors;
    QString FontName; // empty keeps the editor's own font
    int FontSize = 11;
    bool ShowLineNumbers = true;

    bool operator==(const TEditorSettings &) const = default;
};

// The font of one run panel. An empty name keeps the panel's font family.
struct TPanelFont {
    QString Name;
    int Size = 8;
    quint8 Style = 0; // TFontStyleBit

    bool operator==(const TPanelFont &) const = default;
};

// The screen highlighter's stored rules, in the file's order. The second string and comment
// rules are not stored: they follow the first ones.
enum TStoredRule { srMain, srKeyWords, srString, srNumbers, srComment };
constexpr int StoredRuleCount = 5;

// The number of pseudocode keyword slots (wkIf to wkNot).
constexpr int PseudoWordCount = 20;
using TPseudoWords = std::array<std::string, PseudoWordCount>;

// The keyword set's built-in pseudocode words.
TPseudoWords DesignedPseudoWords();

struct TSettings {
    QString Language = QStringLiteral("English");
    TEditorSettings Editor;
    // The designed screen colours: yellow, white, lime, aqua and silver text on navy.
    std::array<TRuleStyle, StoredRuleCount> Rules = {TRuleStyle{QColor(255, 255, 0), QColor(0, 0, 128), 0},
                                                     TRuleStyle{QColor(255, 255, 255), QColor(0, 0, 128), 0},
                                                     TRuleStyle{QColor(0, 255, 0), QColor(0, 0, 128), 0},
                                                     TRuleStyle{QColor(0, 255, 255), QColor(0, 0, 128), 0},
                                                     TRuleStyle{QColor(192, 192, 192), QColor(0, 0, 128), 0}};
    TPanelFont OutputFont = {QStringLiteral("Courier New"), 8, 0};
    TPanelFont ErrorsFont;    // the main window's font
    TPanelFont VariablesFont; // the main window's font; the array tables copy it
    TValueAlignment ValueAlignment = DefaultValueAlignment;
    TValueAlignment ArrayAlignment = DefaultArrayAlignment;
    // Windows-1250, lower case, in word-kind order.
    TPseudoWords PseudoWords = DesignedPseudoWords();
    bool PseudoMode = true;
    QStringList ReopenList; // most recent first
    QByteArray Layout;      // the main window's saveState(): toolbars and docks
    TViewPreferences View;

    bool operator==(const TSettings &) const = default;
};

// Reads settings bytes over `settings`, which holds the defaults on entry. False, with
// `settings` untouched, when the bytes do not begin with version 8 (so are no settings of
// ours). Otherwise true, also when the bytes end early or a count is negative or runs past
// the end: the fields read until then are taken, the rest keep their defaults. A value that
// cannot be right keeps its default too: a colour with a high byte, a font size outside
// MinFontSize to MaxFontSize, an alignment outside 0 to 2, a font style with unknown bits, a
// truth value other than 0 or 1, and a pseudocode word that fails the keyword checks or
// repeats another slot's word. An empty font name keeps the default name.
bool LoadSettings(const QByteArray &bytes, TSettings &settings);

// How much of a settings file LoadSettings could take: all of it (every field, nothing
// after), part of it (it ends early, a count runs past the end, or bytes follow the last
// field), or nothing (no version 8 at its start).
enum TSettingsContent { scWhole, scPartial, scForeign };
// LoadSettings, telling how much was taken.
TSettingsContent ReadSettings(const QByteArray &bytes, TSettings &settings);

// The whole file for `settings`.
QByteArray SaveSettings(const TSettings &settings);

// 0x00BBGGRR as the file stores a colour, and back (an invalid colour is written as black).
qint32 ColorToRgbValue(const QColor &color);
QColor RgbValueToColor(qint32 value);
