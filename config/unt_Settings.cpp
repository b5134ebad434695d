// The settings codec. Reading goes field by field over a cursor that never looks past the
// end of the bytes: the first field that does not fit ends the reading, and everything not
// read by then keeps the default the caller put in. Writing is the same order, plainly.
#include "unt_Settings.h"

#include <QtEndian>

#include <optional>

#include "unt_CoreText.h"
#include "vlm_Encoding.h"
#include "vlm_KeyWords.h"

namespace {

// ---- Reading ---------------------------------------------------------------------------

class TSettingsReader {
public:
    // The reader keeps only a reference to `bytes`, so the caller's array must outlive it; reading
    // starts at position 0 with no failure.
    explicit TSettingsReader(const QByteArray &bytes) : FBytes(bytes) {}

    // Each read gives nothing once the bytes run short; then every later read does too.
    std::optional<qint32> Int32() {
        // Four bytes, little-endian; for example the bytes 01 00 00 00 give 1.
        const char *data = Take(4);
        if (!data)
            return std::nullopt;
        return qFromLittleEndian<qint32>(data);
    }
    std::optional<quint8> Byte() {
        const char *data = Take(1);
        if (!data)
            return std::nullopt;
        return static_cast<quint8>(*data);
    }
    // A 32-bit length followed by that many bytes; a negative length or one longer than what is
    // left fails the reader.
    std::optional<QByteArray> String() {
        std::optional<qint32> count = Int32();
        if (!count)
            return std::nullopt;
        return Bytes(*count);
    }
    // Like String, but with a 64-bit little-endian length.
    std::optional<QByteArray> Block() {
        const char *data = Take(8);
        if (!data)
            return std::nullopt;
        return Bytes(qFromLittleEndian<qint64>(data));
    }

    // True once every byte has been read and nothing failed.
    bool AtEnd() const { return !FFailed && FPos == FBytes.size(); }

private:
    // Checks the count before taking bytes, so a damaged length never reads past the end. For
    // example, a count of 10 with 4 bytes left sets FFailed and returns nothing, and every later
    // read then fails too.
    std::optional<QByteArray> Bytes(qint64 count) {
        if (count < 0 || count > FBytes.size() - FPos) {
            FFailed = true;
            return std::nullopt;
        }
        const char *data = Take(count);
        return data ? QByteArray(data, count) : QByteArray();
    }
    // Compares the count with the bytes left instead of adding it to FPos, so a huge count cannot
    // overflow. Once FFailed is set it never clears.
    const char *Take(qint64 count) {
        if (FFailed || count > FBytes.size() - FPos) {
            FFailed = true;
            return nullptr;
        }
        const char *data = FBytes.constData() + FPos;
        FPos += count;
        return data;
    }

    const QByteArray &FBytes;
    qint64 FPos = 0;
    bool FFailed = false;
};

QString FromCp1250(const QByteArray &bytes) {
    return FromCore(bytes.toStdString());
}

// The reopen list's block: UTF-8 as this program writes it, or Windows-1250 from a file that
// came from elsewhere. Lines end at CR LF, LF or CR; empty lines are no entries.
QStringList ReopenListFromBlock(const QByteArray &block) {
    // Bytes that pass the UTF-8 check are read as UTF-8; anything else goes through FromCp1250.
    const std::string bytes = block.toStdString();
    const QString text = IsValidUtf8(bytes) ? QString::fromUtf8(block) : FromCp1250(block);
    QString lines = text;
    // Example: "a\r\n\r\nb\rc" becomes "a\n\nb\nc", which splits into {"a", "b", "c"} because the
    // empty part is skipped.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return lines.split(u'\n', Qt::SkipEmptyParts);
}

bool ReadColor(TSettingsReader &in, QColor &color) {
    std::optional<qint32> value = in.Int32();
    if (!value)
        return false;
    // A value with any bit set in the top byte is consumed but ignored, and the colour keeps its
    // default. The field still counts as read, so the fields after it stay aligned. False only
    // means the bytes ran out; the other Read functions follow the same rule.
    if ((static_cast<quint32>(*value) & 0xFF000000u) == 0)
        color = RgbValueToColor(*value);
    return true;
}

bool ReadFontStyle(TSettingsReader &in, quint8 &style) {
    std::optional<quint8> value = in.Byte();
    if (!value)
        return false;
    // A style with bits outside FontStyleMask is consumed and ignored.
    if ((*value & ~FontStyleMask) == 0)
        style = *value;
    return true;
}

bool ReadBoolean(TSettingsReader &in, bool &flag) {
    std::optional<quint8> value = in.Byte();
    if (!value)
        return false;
    // Only 0 and 1 are accepted; for example, 2 leaves `flag` as it was.
    if (*value <= 1)
        flag = *value == 1;
    return true;
}

bool ReadFontSize(TSettingsReader &in, int &size) {
    std::optional<qint32> value = in.Int32();
    if (!value)
        return false;
    if (*value >= MinFontSize && *value <= MaxFontSize)
        size = *value;
    return true;
}

// A name read as empty leaves the name as it was.
bool ReadFontName(TSettingsReader &in, QString &name) {
    std::optional<QByteArray> value = in.String();
    if (!value)
        return false;
    if (!value->isEmpty())
        name = FromCp1250(*value);
    return true;
}

bool ReadAlignment(TSettingsReader &in, TValueAlignment &alignment) {
    std::optional<qint32> value = in.Int32();
    if (!value)
        return false;
    if (*value >= vaLeft && *value <= vaCenter)
        alignment = static_cast<TValueAlignment>(*value);
    return true;
}

bool ReadPanelFont(TSettingsReader &in, TPanelFont &font) {
    // Name, size and style, in the order TSettingsWriter::PanelFont writes them; && stops at the
    // first field that does not fit.
    return ReadFontName(in, font.Name) && ReadFontSize(in, font.Size) && ReadFontStyle(in, font.Style);
}

// The view preferences' names in the last block.
const char *const LiveCheckName = "LiveCheck";
const char *const TimelineShownName = "TimelineShown";
const char *const TraceLayoutName = "TraceLayout";

// "Name=value" lines; a name this build does not know, or a value outside its range, is
// passed over and keeps what `view` holds.
void ReadViewPreferences(const QByteArray &block, TViewPreferences &view) {
    for (QByteArray line : block.split('\n')) {
        // trimmed() also removes the '\r' that ViewPreferencesBlock writes before each '\n'. An
        // index of 0 or less skips lines with no '=' or with an empty name.
        line = line.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray name = line.left(equals);
        bool ok = false;
        const int value = line.mid(equals + 1).toInt(&ok);
        // All three names accept only 0 or 1; for example, "TraceLayout=1" gives
        // TTraceLayoutChoice(1), and "TraceLayout=2" is passed over.
        if (!ok || value < 0 || value > 1)
            continue;
        if (name == LiveCheckName)
            view.LiveCheck = value == 1;
        else if (name == TimelineShownName)
            view.TimelineShown = value == 1;
        else if (name == TraceLayoutName)
            view.TraceLayout = TTraceLayoutChoice(value);
    }
}

QByteArray ViewPreferencesBlock(const TViewPreferences &view) {
    // Writes only the values that differ from a default-constructed TViewPreferences, so an
    // all-default view gives an empty block. Reading an empty block changes nothing.
    const TViewPreferences defaults;
    QByteArray block;
    const auto line = [&block](const char *name, int value) {
        block += QByteArray(name) + '=' + QByteArray::number(value) + "\r\n";
    };
    if (view.LiveCheck != defaults.LiveCheck)
        line(LiveCheckName, view.LiveCheck);
    if (view.TimelineShown != defaults.TimelineShown)
        line(TimelineShownName, view.TimelineShown);
    if (view.TraceLayout != defaults.TraceLayout)
        line(TraceLayoutName, view.TraceLayout);
    return block;
}

// The words read so far are offered to a keyword set holding the defaults, which takes each
// one only when it passes the keyword checks and repeats no other slot's word: a damaged file
// must never leave a set in which no algorithm can pass its check.
void TakePseudoWords(const TGivenPseudoWords &given, TPseudoWords &words) {
    TKeyWords keyWords;
    for (int k = 0; k < PseudoWordCount; ++k)
        keyWords.PseudoWords[k] = LowerCase1250(words[k]);
    keyWords.TakePseudoWords(given);
    for (int k = 0; k < PseudoWordCount; ++k)
        words[k] = keyWords.PseudoWords[k];
}

// Fields 2 to 44; false as soon as one does not fit.
bool ReadFields(TSettingsReader &in, TSettings &s) {
    std::optional<QByteArray> language = in.String();
    if (!language)
        return false;
    // The language is taken as read, with no range check, unlike the font fields.
    s.Language = FromCp1250(*language);

    TEditorSettings &editor = s.Editor;
    TLineColors &lines = editor.LineColors;
    // The eight colours, in the same order SaveSettings writes them.
    for (QColor *color :
         {&editor.SelectionForeground, &editor.SelectionBackground, &lines.ActiveLineForeground,
          &lines.ActiveLineBackground, &lines.StopLineForeground, &lines.StopLineBackground,
          &lines.InvalidStopLineForeground, &lines.InvalidStopLineBackground})
        if (!ReadColor(in, *color))
            return false;
    if (!ReadFontName(in, editor.FontName) || !ReadFontSize(in, editor.FontSize) ||
        !ReadBoolean(in, editor.ShowLineNumbers))
        return false;

    // Three passes over s.Rules (all backgrounds, then all foregrounds, then all styles), not one
    // rule at a time. The rule count comes from s.Rules, so reader and writer must agree on it.
    for (TRuleStyle &rule : s.Rules)
        if (!ReadColor(in, rule.Background))
            return false;
    for (TRuleStyle &rule : s.Rules)
        if (!ReadColor(in, rule.Foreground))
            return false;
    for (TRuleStyle &rule : s.Rules)
        if (!ReadFontStyle(in, rule.FontStyle))
            return false;

    if (!ReadPanelFont(in, s.OutputFont) || !ReadPanelFont(in, s.ErrorsFont) ||
        !ReadPanelFont(in, s.VariablesFont))
        return false;
    if (!ReadAlignment(in, s.ValueAlignment) || !ReadAlignment(in, s.ArrayAlignment))
        return false;

    TGivenPseudoWords given;
    bool complete = true;
    // Stops at the first word that does not fit. TakePseudoWords still runs afterwards, so the
    // words read before it take effect before the function returns false.
    for (int k = 0; k < PseudoWordCount && complete; ++k) {
        std::optional<QByteArray> word = in.String();
        if (word)
            given[k] = word->toStdString();
        complete = word.has_value();
    }
    TakePseudoWords(given, s.PseudoWords);
    if (!complete || !ReadBoolean(in, s.PseudoMode))
        return false;

    std::optional<QByteArray> reopen = in.Block();
    if (!reopen)
        return false;
    // An empty block keeps the caller's reopen list; the layout below follows the same rule.
    if (!reopen->isEmpty())
        s.ReopenList = ReopenListFromBlock(*reopen);
    std::optional<QByteArray> layout = in.Block();
    if (!layout)
        return false;
    if (!layout->isEmpty())
        s.Layout = *layout;
    std::optional<QByteArray> view = in.Block();
    if (!view)
        return false;
    ReadViewPreferences(*view, s.View);
    return true;
}

// ---- Writing ---------------------------------------------------------------------------

class TSettingsWriter {
public:
    // Every number is written little-endian, matching TSettingsReader.
    void Int32(qint32 value) {
        char data[4];
        qToLittleEndian(value, data);
        FBytes.append(data, 4);
    }
    void Byte(quint8 value) { FBytes.append(static_cast<char>(value)); }
    void Boolean(bool value) { Byte(value ? 1 : 0); }
    void Color(const QColor &color) { Int32(ColorToRgbValue(color)); }
    void String(const std::string &bytes) {
        Int32(static_cast<qint32>(bytes.size()));
        FBytes.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    // Names go through ToCore here and come back through FromCp1250 when read.
    void Text(const QString &text) { String(ToCore(text)); }
    void Block(const QByteArray &bytes) {
        char data[8];
        qToLittleEndian(static_cast<qint64>(bytes.size()), data);
        FBytes.append(data, 8);
        FBytes.append(bytes);
    }
    void PanelFont(const TPanelFont &font) {
        Text(font.Name);
        Int32(font.Size);
        Byte(font.Style);
    }
    const QByteArray &Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

} // namespace

TPseudoWords DesignedPseudoWords() {
    // Computed once, from a default TKeyWords, on the first call; each call returns a copy.
    static const TPseudoWords words = [] {
        TKeyWords keyWords;
        TPseudoWords result;
        for (int k = 0; k < PseudoWordCount; ++k)
            result[k] = keyWords.PseudoWords[k];
        return result;
    }();
    return words;
}

// Packs red into the low byte, green into the next and blue into the third; for example, blue
// (0,0,255) gives 0x00FF0000. Alpha is dropped, the top byte is always zero (so ReadColor accepts
// it), and an invalid colour gives 0, which reads back as black.
qint32 ColorToRgbValue(const QColor &color) {
    if (!color.isValid())
        return 0;
    return static_cast<qint32>(static_cast<quint32>(color.red()) | static_cast<quint32>(color.green()) << 8 |
                               static_cast<quint32>(color.blue()) << 16);
}

QColor RgbValueToColor(qint32 value) {
    const auto rgb = static_cast<quint32>(value);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TSettingsContent ReadSettings(const QByteArray &bytes, TSettings &settings) {
    TSettingsReader in(bytes);
    // A short or different version returns scForeign before any field is touched. Otherwise, a
    // short file or trailing bytes give scPartial, and `settings` keeps whatever was read up to
    // that point.
    std::optional<qint32> version = in.Int32();
    if (!version || *version != SettingsVersion)
        return scForeign;
    return ReadFields(in, settings) && in.AtEnd() ? scWhole : scPartial;
}

bool LoadSettings(const QByteArray &bytes, TSettings &settings) {
    return ReadSettings(bytes, settings) != scForeign;
}

QByteArray SaveSettings(const TSettings &s) {
    TSettingsWriter out;
    // The field order must match ReadFields exactly; a change on one side alone shifts every later
    // field.
    out.Int32(SettingsVersion);
    out.Text(s.Language);

    const TEditorSettings &editor = s.Editor;
    const TLineColors &lines = editor.LineColors;
    for (const QColor &color :
         {editor.SelectionForeground, editor.SelectionBackground, lines.ActiveLineForeground,
          lines.ActiveLineBackground, lines.StopLineForeground, lines.StopLineBackground,
          lines.InvalidStopLineForeground, lines.InvalidStopLineBackground})
        out.Color(color);
    out.Text(editor.FontName);
    out.Int32(editor.FontSize);
    out.Boolean(editor.ShowLineNumbers);

    for (const TRuleStyle &rule : s.Rules)
        out.Color(rule.Background);
    for (const TRuleStyle &rule : s.Rules)
        out.Color(rule.Foreground);
    for (const TRuleStyle &rule : s.Rules)
        out.Byte(rule.FontStyle);

    out.PanelFont(s.OutputFont);
    out.PanelFont(s.ErrorsFont);
    out.PanelFont(s.VariablesFont);
    out.Int32(s.ValueAlignment);
    out.Int32(s.ArrayAlignment);

    for (const std::string &word : s.PseudoWords)
        out.String(word);
    out.Boolean(s.PseudoMode);

    QByteArray reopen;
    // Each entry is written as UTF-8 ending in CR LF, which ReopenListFromBlock reads back. An
    // empty list gives an empty block, which keeps the reader's list.
    for (const QString &entry : s.ReopenList)
        reopen += entry.toUtf8() + "\r\n";
    out.Block(reopen);
    out.Block(s.Layout);
    out.Block(ViewPreferencesBlock(s.View));
    return out.Bytes();
}

TValueAlignment ValueAlignmentOf(Qt::Alignment alignment) {
    // AlignHCenter is tested before AlignRight, so AlignRight|AlignHCenter gives vaCenter; any
    // other alignment, such as AlignJustify, gives vaLeft.
    if (alignment & Qt::AlignHCenter)
        return vaCenter;
    return alignment & Qt::AlignRight ? vaRight : vaLeft;
}

Qt::Alignment QtAlignmentOf(TValueAlignment alignment) {
    switch (alignment) {
    case vaRight:
        return Qt::AlignRight;
    case vaCenter:
        return Qt::AlignHCenter;
    case vaLeft:
        break;
    }
    // Values outside the enumeration also end here, as AlignLeft.
    return Qt::AlignLeft;
}

TViewPreferences &ViewPreferences() {
    // A single instance for the whole process, default-constructed on the first call.
    static TViewPreferences preferences;
    return preferences;
}
