/*
 * A colour combo box that lists the recently chosen colours first, then the fixed named colours
 * not already listed, then a "..." entry that opens a colour dialog. Code sets the colour through
 * SetColor or Choose, and the user sets it by activating an item. Every path ends in Rebuild,
 * which refills the list with signals blocked and selects the current colour. Only Choose and a
 * user pick emit ColorChanged. Colours are stored and compared by RGB alone, with the alpha
 * dropped.
 */
#include "unt_ColorPicker.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The entry that opens the colour dialog carries no colour.
constexpr int MoreColorsRole = Qt::UserRole + 1;

QIcon Swatch(const QColor &color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(color);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// Masks off the alpha byte, so 0xFF112233 and 0x80112233 both give 0x112233; every colour
// comparison here goes through it.
QRgb Rgb(const QColor &color) {
    return color.rgb() & 0xFFFFFF;
}

} // namespace

// A function-local static built on the first call; index n matches description n of
// DesignedDescriptions.
const std::array<QColor, TColorPicker::NamedColorCount> &TColorPicker::NamedColors() {
    static const std::array<QColor, NamedColorCount> colors = {
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),    QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128),  QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),    QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(0, 255, 255), QColor(255, 255, 255)};
    return colors;
}

// FDescriptions starts as a copy of this list, and SetDescription replaces entries by the same
// index.
const QStringList &TColorPicker::DesignedDescriptions() {
    static const QStringList descriptions = {
        QStringLiteral("Černá"),       QStringLiteral("Tmavě červená"), QStringLiteral("Zelená"),
        QStringLiteral("Tmavě žlutá"), QStringLiteral("Tmavě modrá"),   QStringLiteral("Fialová"),
        QStringLiteral("Šedozelená"),  QStringLiteral("Šedá"),          QStringLiteral("Světle šedá"),
        QStringLiteral("Červená"),     QStringLiteral("Jasně zelená"),  QStringLiteral("Žlutá"),
        QStringLiteral("Modrá"),       QStringLiteral("Tyrkysová"),     QStringLiteral("Bílá")};
    return descriptions;
}

QString TColorPicker::DesignedNoColorText() {
    return QStringLiteral("Barva není určena");
}

// Looks the RGB value up in a fixed table; an invalid colour or one not in the table gives an
// empty string.
QString TColorPicker::SymbolicName(const QColor &color) {
    static const std::pair<QRgb, const char *> names[] = {
        {0x000000, "clBlack"},      {0x800000, "clMaroon"},  {0x008000, "clGreen"}, {0x808000, "clOlive"},
        {0x000080, "clNavy"},       {0x800080, "clPurple"},  {0x008080, "clTeal"},  {0x808080, "clGray"},
        {0xC0C0C0, "clSilver"},     {0xFF0000, "clRed"},     {0x00FF00, "clLime"},  {0xFFFF00, "clYellow"},
        {0x0000FF, "clBlue"},       {0xFF00FF, "clFuchsia"}, {0x00FFFF, "clAqua"},  {0xFFFFFF, "clWhite"},
        {0xC0DCC0, "clMoneyGreen"}, {0xA6CAF0, "clSkyBlue"}, {0xFFFBF0, "clCream"}, {0xA0A0A4, "clMedGray"}};
    if (!color.isValid())
        return {};
    for (const auto &[rgb, name] : names)
        if (Rgb(color) == rgb)
            return QString::fromLatin1(name);
    return {};
}

// AskForColor is a replaceable function member wrapping QColorDialog. The visible item count
// covers every named colour, the recent limit and the "..." entry, so the whole list opens without
// scrolling.
TColorPicker::TColorPicker(QWidget *parent)
    : QComboBox(parent), FDescriptions(DesignedDescriptions()), FNoColorText(DesignedNoColorText()) {
    setEditable(false);
    setMaxVisibleItems(NamedColorCount + RecentColorLimit + 1);
    AskForColor = [](QWidget *parent, const QColor &initial) {
        return QColorDialog::getColor(initial, parent);
    };
    Rebuild();
    connect(this, &QComboBox::activated, this, &TColorPicker::ItemActivated);
}

// Tries in order: no-colour text, a named colour with a non-empty description, a Qt colour name
// (first match wins), the symbolic table, then hex. For example, red 0x12, green 0x34, blue 0x56
// gives "$00563412".
QString TColorPicker::ColorText(const QColor &color) const {
    if (!color.isValid())
        return FNoColorText;
    const auto &named = NamedColors();
    for (int n = 0; n < NamedColorCount; ++n)
        if (Rgb(named[n]) == Rgb(color) && !FDescriptions.value(n).isEmpty())
            return FDescriptions[n];
    for (const QString &name : QColor::colorNames())
        if (Rgb(QColor(name)) == Rgb(color))
            return name;
    const QString symbolic = SymbolicName(color);
    if (!symbolic.isEmpty())
        return symbolic;
    // The colour as the platform this program comes from writes it: $00BBGGRR.
    return QStringLiteral("$00%1%2%3")
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Sets the colour without emitting ColorChanged; a valid colour that is not yet an item is added
// to the recent colours so that Rebuild can select it.
void TColorPicker::SetColor(const QColor &color) {
    FColor = color.isValid() ? QColor(Rgb(color)) : QColor();
    if (FColor.isValid() && IndexOf(FColor) < 0)
        AddRecent(FColor);
    Rebuild();
}

void TColorPicker::Choose(const QColor &color) {
    SetColor(color);
    emit ColorChanged(FColor);
}

// Indexes outside the named colours are ignored.
void TColorPicker::SetDescription(int index, const QString &description) {
    if (index < 0 || index >= NamedColorCount)
        return;
    FDescriptions[index] = description;
    Rebuild();
}

void TColorPicker::SetNoColorText(const QString &text) {
    FNoColorText = text;
    Rebuild();
}

// Moves the colour to the front without duplicates, then drops the oldest entries beyond
// RecentColorLimit.
void TColorPicker::AddRecent(const QColor &color) {
    FRecent.removeAll(color);
    FRecent.prepend(color);
    while (FRecent.size() > RecentColorLimit)
        FRecent.removeLast();
}

// The "..." item has no colour data, so its invalid QVariant is skipped; the result is -1 when no
// item matches.
int TColorPicker::IndexOf(const QColor &color) const {
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        if (data.isValid() && Rgb(data.value<QColor>()) == Rgb(color))
            return i;
    }
    return -1;
}

// The blocker keeps clear() and setCurrentIndex from emitting signals while the list is rebuilt.
// An invalid colour selects index -1, which shows the placeholder text.
void TColorPicker::Rebuild() {
    const QSignalBlocker blocker(this);
    clear();
    QList<QColor> shown;
    for (const QColor &color : std::as_const(FRecent)) {
        addItem(Swatch(color), ColorText(color), color);
        shown.append(color);
    }
    const auto &named = NamedColors();
    for (const QColor &color : named)
        if (!shown.contains(color))
            addItem(Swatch(color), ColorText(color), color);
    addItem(QStringLiteral("..."));
    setItemData(count() - 1, true, MoreColorsRole);
    setPlaceholderText(FNoColorText);
    setCurrentIndex(FColor.isValid() ? IndexOf(FColor) : -1);
}

// For "...", the dialog opens with the current colour, or white if there is none. A custom pick
// joins the recent colours, while a named one does not. Picking a listed item takes the colour
// from that item's data.
void TColorPicker::ItemActivated(int index) {
    QColor chosen;
    if (itemData(index, MoreColorsRole).toBool()) {
        chosen = AskForColor ? AskForColor(this, FColor.isValid() ? FColor : Qt::white) : QColor();
        if (!chosen.isValid()) {
            Rebuild(); // cancelled: the colour shown before stays
            return;
        }
        chosen = QColor(Rgb(chosen));
        const auto &named = NamedColors();
        if (std::find(named.begin(), named.end(), chosen) == named.end())
            AddRecent(chosen);
    } else {
        chosen = itemData(index).value<QColor>();
    }
    FColor = chosen;
    Rebuild();
    emit ColorChanged(FColor);
}
