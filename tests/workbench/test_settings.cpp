// The settings codec: the byte layout, a round trip through every field, and what a damaged
// file does (cut anywhere, counts that cannot be, values that cannot be right).
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "unt_Settings.h"
#include "vlm_Encoding.h"
#include "vlm_KeyWords.h"

namespace {

// Turns a UTF-8 literal into the Windows-1250 bytes the codec stores, so fixtures can be compared
// with what a load gives back.
std::string Cp(const char *utf8) {
    return Utf8ToCp1250(utf8);
}

// Four little-endian bytes, the width the file uses for its version and for string lengths; 7
// becomes 07 00 00 00.
QByteArray Int32Bytes(qint32 value) {
    char data[4];
    qToLittleEndian(value, data);
    return QByteArray(data, 4);
}

// Eight little-endian bytes, the width of each trailing block's length; a zero length is eight
// zero bytes, which is how an empty block appears.
QByteArray Int64Bytes(qint64 value) {
    char data[8];
    qToLittleEndian(value, data);
    return QByteArray(data, 8);
}

// Every field away from its default, the words included (none equal to another slot's
// default, so any part of them read is a valid set).
TSettings ChangedSettings() {
    // Starts from the defaults so that the round-trip test can first prove that each listed field
    // was moved away from them.
    TSettings s;
    s.Language = QStringLiteral("Čeština");
    s.Editor.SelectionForeground = QColor(1, 2, 3);
    s.Editor.SelectionBackground = QColor(4, 5, 6);
    s.Editor.LineColors = {QColor(7, 8, 9),    QColor(10, 11, 12), QColor(13, 14, 15),
                           QColor(16, 17, 18), QColor(19, 20, 21), QColor(22, 23, 24)};
    s.Editor.FontName = QStringLiteral("DejaVu Sans Mono");
    s.Editor.FontSize = 14;
    s.Editor.ShowLineNumbers = false;
    // The colours vary with i so no two rules match, and 1 << (i % 4) cycles the style byte
    // through 1, 2, 4 and 8.
    for (int i = 0; i < StoredRuleCount; ++i)
        s.Rules[i] = TRuleStyle{QColor(100 + i, 0, 50), QColor(0, 200 - i, 30), quint8(1 << (i % 4))};
    s.OutputFont = {QStringLiteral("Liberation Mono"), 10, fsBold};
    s.ErrorsFont = {QStringLiteral("DejaVu Sans"), 9, fsItalic};
    s.VariablesFont = {QStringLiteral("Liberation Sans"), 12, fsBold | fsUnderline};
    s.ValueAlignment = vaCenter;
    s.ArrayAlignment = vaLeft;
    // Two words need Windows-1250 bytes and the third is plain ASCII, so both kinds of word pass
    // through the codec.
    s.PseudoWords[wkIf] = Cp("když");
    s.PseudoWords[wkWhile] = Cp("dokavad");
    s.PseudoWords[wkNot] = "neplati";
    s.PseudoMode = false;
    // One path stays inside Windows-1250 and one goes outside it; both must come back unchanged,
    // since this list is stored as UTF-8.
    s.ReopenList = {QStringLiteral("/home/žák/součet.vlm"), QStringLiteral("/tmp/日本/π.vlm")};
    // The explicit length of 9 keeps the leading zero byte, where a C-string constructor would
    // stop; the layout is opaque bytes.
    s.Layout = QByteArray("\x00\x01layout\xff", 9);
    return s;
}

// One field of the file, in file order: whether two values agree on it.
struct TField {
    // Printed when a check fails, so the failing field can be found.
    const char *Name;
    // Compares just this one field of two values.
    std::function<bool(const TSettings &, const TSettings &)> Same;
};

// Wraps an accessor into a comparator; the accessor's result only needs operator==, so colours,
// strings, enums and lists all fit.
template <class Get> TField Field(const char *name, Get get) {
    return {name, [get](const TSettings &a, const TSettings &b) { return get(a) == get(b); }};
}

// The cut-file test relies on this order to check that the fields a truncated load keeps form a
// prefix of the list.
std::vector<TField> FieldsInFileOrder() {
    std::vector<TField> fields = {
        Field("Language", [](const TSettings &s) { return s.Language; }),
        Field("SelectionForeground", [](const TSettings &s) { return s.Editor.SelectionForeground; }),
        Field("SelectionBackground", [](const TSettings &s) { return s.Editor.SelectionBackground; }),
        Field("ActiveLineForeground",
              [](const TSettings &s) { return s.Editor.LineColors.ActiveLineForeground; }),
        Field("ActiveLineBackground",
              [](const TSettings &s) { return s.Editor.LineColors.ActiveLineBackground; }),
        Field("StopLineForeground",
              [](const TSettings &s) { return s.Editor.LineColors.StopLineForeground; }),
        Field("StopLineBackground",
              [](const TSettings &s) { return s.Editor.LineColors.StopLineBackground; }),
        Field("InvalidStopLineForeground",
              [](const TSettings &s) { return s.Editor.LineColors.InvalidStopLineForeground; }),
        Field("InvalidStopLineBackground",
              [](const TSettings &s) { return s.Editor.LineColors.InvalidStopLineBackground; }),
        Field("EditorFontName", [](const TSettings &s) { return s.Editor.FontName; }),
        Field("EditorFontSize", [](const TSettings &s) { return s.Editor.FontSize; }),
        Field("ShowLineNumbers", [](const TSettings &s) { return s.Editor.ShowLineNumbers; }),
    };
    // The rule styles are stored column by column: every background, then every foreground, then
    // every style byte, not rule by rule.
    for (int i = 0; i < StoredRuleCount; ++i)
        fields.push_back(Field("Background", [i](const TSettings &s) { return s.Rules[i].Background; }));
    for (int i = 0; i < StoredRuleCount; ++i)
        fields.push_back(Field("Foreground", [i](const TSettings &s) { return s.Rules[i].Foreground; }));
    for (int i = 0; i < StoredRuleCount; ++i)
        fields.push_back(Field("FontStyle", [i](const TSettings &s) { return s.Rules[i].FontStyle; }));
    // Each panel font is stored as name, size and style together, in the order output, errors,
    // variables; the member pointer lets one lambda serve all three.
    for (TPanelFont TSettings::*font :
         {&TSettings::OutputFont, &TSettings::ErrorsFont, &TSettings::VariablesFont}) {
        fields.push_back(Field("font name", [font](const TSettings &s) { return (s.*font).Name; }));
        fields.push_back(Field("font size", [font](const TSettings &s) { return (s.*font).Size; }));
        fields.push_back(Field("font style", [font](const TSettings &s) { return (s.*font).Style; }));
    }
    const std::vector<TField> rest = {
        Field("ValueAlignment", [](const TSettings &s) { return s.ValueAlignment; }),
        Field("ArrayAlignment", [](const TSettings &s) { return s.ArrayAlignment; }),
        Field("PseudoWords[wkIf]", [](const TSettings &s) { return s.PseudoWords[wkIf]; }),
        Field("PseudoWords[wkWhile]", [](const TSettings &s) { return s.PseudoWords[wkWhile]; }),
        Field("PseudoWords[wkNot]", [](const TSettings &s) { return s.PseudoWords[wkNot]; }),
        Field("PseudoMode", [](const TSettings &s) { return s.PseudoMode; }),
        Field("ReopenList", [](const TSettings &s) { return s.ReopenList; }),
        Field("Layout", [](const TSettings &s) { return s.Layout; }),
    };
    // Appended after the loops so that the list keeps the file's order.
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// Loads into a fresh default value, so any field the codec does not read keeps its default; ok may
// be left null when only the value matters.
TSettings Loaded(const QByteArray &bytes, bool *ok = nullptr) {
    TSettings s;
    const bool result = LoadSettings(bytes, s);
    if (ok)
        *ok = result;
    return s;
}

} // namespace

TEST(SettingsCodec, ADefaultFileBeginsWithTheVersionTheLanguageAndNavy) {
    const QByteArray bytes = SaveSettings(TSettings());
    // Version 8, then the language as a four-byte length of 7 and its seven bytes, then the first
    // four bytes of the colour that follows.
    const QByteArray expected = QByteArray::fromHex("08000000"
                                                    "07000000") +
                                "English" + QByteArray::fromHex("00008000");
    // Comparing spaced hex makes a failure print the two byte runs side by side.
    EXPECT_EQ(bytes.left(expected.size()).toHex(' '), expected.toHex(' '));
    // The three blocks at the end: the reopen list and the last one empty, the layout too
    // when the value holds none.
    EXPECT_TRUE(bytes.endsWith(Int64Bytes(0) + Int64Bytes(0) + Int64Bytes(0)));
}

TEST(SettingsCodec, EveryFieldSurvivesARoundTrip) {
    const TSettings changed = ChangedSettings();
    const TSettings defaults;
    for (const TField &field : FieldsInFileOrder())
        EXPECT_FALSE(field.Same(changed, defaults)) << field.Name << " is not changed by the fixture";
    bool ok = false;
    const TSettings loaded = Loaded(SaveSettings(changed), &ok);
    EXPECT_TRUE(ok);
    // The whole-value comparison alone would not say which field broke; the loop below names it.
    EXPECT_TRUE(loaded == changed);
    for (const TField &field : FieldsInFileOrder())
        EXPECT_TRUE(field.Same(loaded, changed)) << field.Name;
}

TEST(SettingsCodec, StringsAreWindows1250AndTheReopenListUtf8) {
    TSettings s;
    s.Language = QStringLiteral("Čeština");
    s.ReopenList = {QStringLiteral("/tmp/日本.vlm"), QStringLiteral("/a/ž.vlm")};
    const QByteArray bytes = SaveSettings(s);
    // Bytes 4 to 14: the length 7 counts Windows-1250 bytes, where the UTF-8 form of the same word
    // takes 9.
    EXPECT_EQ(bytes.mid(4, 11), Int32Bytes(7) + QByteArray::fromStdString(Cp("Čeština")));
    // Every entry ends in CR LF, the last one too, and the block is preceded by its eight-byte
    // length.
    const QByteArray reopen = QStringLiteral("/tmp/日本.vlm\r\n/a/ž.vlm\r\n").toUtf8();
    EXPECT_TRUE(bytes.contains(Int64Bytes(reopen.size()) + reopen));
}

TEST(SettingsCodec, AFileOfAnotherVersionOrTooShortForOneIsNotRead) {
    // Empty, three bytes, version 7 alone, version 7 followed by a full version-8 body, and
    // version 9 alone: each must leave the defaults and report false.
    for (const QByteArray &bytes : {QByteArray(), QByteArray::fromHex("080000"), Int32Bytes(7),
                                    Int32Bytes(7) + SaveSettings(ChangedSettings()).mid(4), Int32Bytes(9)}) {
        bool ok = true;
        EXPECT_TRUE(Loaded(bytes, &ok) == TSettings()) << bytes.left(8).toHex().constData();
        EXPECT_FALSE(ok);
    }
}

TEST(SettingsCodec, AFileCutAtAnyByteKeepsWhatWasReadAndDefaultsForTheRest) {
    const TSettings changed = ChangedSettings();
    const TSettings defaults;
    const QByteArray full = SaveSettings(changed);
    const std::vector<TField> fields = FieldsInFileOrder();
    size_t lastRead = 0;
    for (qsizetype length = 0; length <= full.size(); ++length) {
        bool ok = false;
        const TSettings loaded = Loaded(full.left(length), &ok);
        // Once the four version bytes are present the load reports success, however little of the
        // rest is there.
        ASSERT_EQ(ok, length >= 4) << length;
        // Each field is either the file's or the default, and the file's ones are a prefix.
        size_t read = 0;
        // Counts the leading fields that already match the saved value.
        while (read < fields.size() && fields[read].Same(loaded, changed))
            ++read;
        // Every later field must still hold its default, so no field is half-read and none is read
        // out of order.
        for (size_t f = read; f < fields.size(); ++f)
            ASSERT_TRUE(fields[f].Same(loaded, defaults)) << fields[f].Name << " at length " << length;
        // Giving more bytes never loses a field that fewer bytes had already yielded.
        ASSERT_GE(read, lastRead) << length;
        lastRead = read;
    }
    EXPECT_EQ(lastRead, fields.size());
}

TEST(SettingsCodec, CountsThatCannotBeEndTheReadingThere) {
    TSettings s = ChangedSettings();
    // With the reopen list empty and the view at its defaults, only the layout block holds data.
    s.ReopenList.clear();
    const QByteArray full = SaveSettings(s);
    const qsizetype languageAt = 4;
    // The tail is 8 for the reopen length, 8 + 9 for the layout, and 8 for the last block, which
    // is 33 bytes, so this is where the reopen length sits.
    const qsizetype blocksAt = full.size() - 3 * 8 - s.Layout.size();
    const qsizetype layoutAt = blocksAt + 8;
    struct TCase {
        const char *Name;
        QByteArray Bytes;
        // LanguageRead covers the first string and the fields after it (PseudoMode stands in for
        // them); ReopenAndLayoutRead covers the layout.
        bool LanguageRead, ReopenAndLayoutRead;
    };
    const TCase cases[] = {
        {"negative language count", full.left(languageAt) + Int32Bytes(-1) + full.mid(languageAt + 4), false,
         false},
        {"language count past the end",
         full.left(languageAt) + Int32Bytes(0x7fffffff) + full.mid(languageAt + 4), false, false},
        {"negative reopen block", full.left(blocksAt) + Int64Bytes(-5) + full.mid(blocksAt + 8), true, false},
        {"reopen block past the end", full.left(blocksAt) + Int64Bytes(full.size()) + full.mid(blocksAt + 8),
         true, false},
        {"huge layout block", full.left(layoutAt) + Int64Bytes(qint64(1) << 62) + full.mid(layoutAt + 8),
         true, false},
        {"no last block", full.left(full.size() - 8), true, true},
    };
    for (const TCase &c : cases) {
        bool ok = false;
        const TSettings loaded = Loaded(c.Bytes, &ok);
        // The version was read, so even a count that cannot be right ends the reading without
        // failing the load.
        EXPECT_TRUE(ok) << c.Name;
        EXPECT_EQ(loaded.Language, c.LanguageRead ? s.Language : TSettings().Language) << c.Name;
        EXPECT_EQ(loaded.PseudoMode, c.LanguageRead ? s.PseudoMode : TSettings().PseudoMode) << c.Name;
        EXPECT_EQ(loaded.Layout, c.ReopenAndLayoutRead ? s.Layout : TSettings().Layout) << c.Name;
    }
}

// Each case saves a value with one impossible field and loads it over base; the load must succeed
// and still equal base.
TEST(SettingsCodec, ValuesThatCannotBeRightKeepTheirDefaults) {
    const TSettings defaults;
    struct TCase {
        const char *Name;
        std::function<void(TSettings &)> Damage;
    };
    const TCase cases[] = {
        {"editor font size 5", [](TSettings &s) { s.Editor.FontSize = 5; }},
        {"editor font size 73", [](TSettings &s) { s.Editor.FontSize = 73; }},
        {"output font size -12", [](TSettings &s) { s.OutputFont.Size = -12; }},
        {"errors font style with unknown bits", [](TSettings &s) { s.ErrorsFont.Style = 0x30; }},
        {"rule style with unknown bits", [](TSettings &s) { s.Rules[srKeyWords].FontStyle = 0x81; }},
        {"value alignment 3", [](TSettings &s) { s.ValueAlignment = TValueAlignment(3); }},
        {"array alignment -1", [](TSettings &s) { s.ArrayAlignment = TValueAlignment(-1); }},
        {"empty editor font name", [](TSettings &s) { s.Editor.FontName.clear(); }},
        {"empty variables font name", [](TSettings &s) { s.VariablesFont.Name.clear(); }},
        {"empty word", [](TSettings &s) { s.PseudoWords[wkThen].clear(); }},
        {"word starting with a digit", [](TSettings &s) { s.PseudoWords[wkThen] = "1pak"; }},
        {"two words", [](TSettings &s) { s.PseudoWords[wkThen] = "a b"; }},
        {"operator", [](TSettings &s) { s.PseudoWords[wkOd] = ":="; }},
        {"word of another slot", [](TSettings &s) { s.PseudoWords[wkDo] = s.PseudoWords[wkEnd]; }},
        {"two slots with one new word",
         [](TSettings &s) { s.PseudoWords[wkIf] = s.PseudoWords[wkThen] = "kdyz"; }},
    };
    // Non-empty font names let the empty-name cases differ from base, and loading over base means
    // a rejected field keeps base's value.
    TSettings base;
    base.Editor.FontName = QStringLiteral("Liberation Mono");
    base.VariablesFont.Name = QStringLiteral("DejaVu Sans");
    for (const TCase &c : cases) {
        TSettings damaged = base;
        c.Damage(damaged);
        TSettings loaded = base;
        EXPECT_TRUE(LoadSettings(SaveSettings(damaged), loaded)) << c.Name;
        EXPECT_TRUE(loaded == base) << c.Name;
    }

    // Bytes no writer of ours makes: a colour with a high byte (a system colour), a truth
    // value of 2. The selection colour follows the language; the line-number flag comes
    // after the eight colours, the empty editor font name and its size.
    QByteArray bytes = SaveSettings(defaults);
    // 4 for the version, 4 for the length and 7 for the language bytes give 15, where the
    // selection foreground starts.
    const qsizetype colorAt = 4 + 4 + 7;
    bytes.replace(colorAt, 4, Int32Bytes(qint32(0xFF000005u)));
    // 15, plus eight colours of 4 bytes, plus 4 for the empty font name's length and 4 for its
    // size, gives 55.
    const qsizetype flagAt = colorAt + 8 * 4 + 4 + 4;
    // Checks the offset arithmetic: the default flag is stored there as 1.
    ASSERT_EQ(bytes.at(flagAt), 1);
    bytes[flagAt] = 2;
    bool ok = false;
    // Neither the high-byte colour nor the truth value 2 is taken, and the load still reports
    // success.
    EXPECT_TRUE(Loaded(bytes, &ok) == defaults);
    EXPECT_TRUE(ok);
}

TEST(SettingsCodec, NewWordsThatSwapPlacesAreTaken) {
    // Valid and unique as a whole, though each equals another slot's default.
    TSettings s;
    // Each swapped word now equals the other slot's default, so a check against each default on
    // its own would reject both.
    std::swap(s.PseudoWords[wkThen], s.PseudoWords[wkElse]);
    // Stored in upper case; the last assertion shows that the load gives the lower-case form.
    s.PseudoWords[wkBegin] = Cp("ZAČNI");
    const TSettings loaded = Loaded(SaveSettings(s));
    EXPECT_EQ(loaded.PseudoWords[wkThen], "jinak");
    EXPECT_EQ(loaded.PseudoWords[wkElse], "pak");
    EXPECT_EQ(loaded.PseudoWords[wkBegin], Cp("začni")); // the keyword set's words are lower case
}

// The last block holds the view preferences that differ from their defaults; what it cannot
// use is passed over.
TEST(SettingsCodec, TheLastBlockKeepsTheViewPreferences) {
    TSettings s;
    s.View = {false, true, tcDeskCheck};
    const QByteArray bytes = SaveSettings(s);
    // One key=value line per preference, each ending in CR LF, with the trace layout written as a
    // number.
    const QByteArray block = "LiveCheck=0\r\nTimelineShown=1\r\nTraceLayout=1\r\n";
    EXPECT_TRUE(bytes.endsWith(Int64Bytes(block.size()) + block));
    EXPECT_EQ(Loaded(bytes).View, s.View);

    const QByteArray full = SaveSettings(TSettings());
    // Replaces the default file's empty last block, its final eight zero bytes, with the given
    // length and bytes.
    const auto withLastBlock = [&](const QByteArray &last) {
        return full.left(full.size() - 8) + Int64Bytes(last.size()) + last;
    };
    const TViewPreferences read =
        Loaded(withLastBlock("Unknown=1\nLiveCheck=7\n=1\nTimelineShown\nTraceLayout=1")).View;
    // Only TraceLayout=1 takes effect; the unknown key, LiveCheck=7, the empty key and the line
    // without '=' leave their defaults, and LF breaks and a missing final break are accepted.
    EXPECT_EQ(read, (TViewPreferences{true, false, tcDeskCheck}));
}

TEST(SettingsCodec, TheReopenListReadsAnyLineBreakAndWindows1250FromElsewhere) {
    TSettings s;
    const QByteArray full = SaveSettings(s);
    // In a default file all three blocks are empty, so the reopen length starts 24 bytes from the
    // end.
    const qsizetype blocksAt = full.size() - 3 * 8;
    // Puts the given block in the reopen slot and keeps the layout and last blocks behind it.
    const auto withReopenBlock = [&](const QByteArray &block) {
        return full.left(blocksAt) + Int64Bytes(block.size()) + block + full.mid(blocksAt + 8);
    };
    struct TCase {
        QByteArray Block;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"a.vlm\r\nb.vlm\r\n", {"a.vlm", "b.vlm"}},
        {"a.vlm\nb.vlm\rc.vlm", {"a.vlm", "b.vlm", "c.vlm"}},
        {"\r\n\r\na.vlm\r\n", {"a.vlm"}},
        {QByteArray::fromStdString(Cp("C:\\Algoritmy\\součet.vlm\r\n")),
         {QStringLiteral("C:\\Algoritmy\\součet.vlm")}},
        {QStringLiteral("/home/žák/日本.vlm\r\n").toUtf8(), {QStringLiteral("/home/žák/日本.vlm")}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Loaded(withReopenBlock(c.Block)).ReopenList, c.Expected) << c.Block.constData();
}
