#pragma once
// A colour picker of the settings dialog: a drop-down list of the 15 named colours (the 16
// standard colours less fuchsia) with their descriptions, above them the five colours last
// picked that are not among the named ones, and at the end an entry that opens the colour
// dialog for any other colour. A picker without a colour shows the no-colour text.
//
// SetColor is the program's: it shows a colour and reports nothing. A choice of the user
// reports ColorChanged.

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>

class TColorPicker : public QComboBox {
    Q_OBJECT
public:
    static constexpr int NamedColorCount = 15;
    static constexpr int RecentColorLimit = 5;
    static const std::array<QColor, NamedColorCount> &NamedColors();
    // The designed (Czech) descriptions of the named colours, and the no-colour text.
    static const QStringList &DesignedDescriptions();
    static QString DesignedNoColorText();
    // The standard symbolic name of a colour ("clNavy"), or empty.
    static QString SymbolicName(const QColor &color);

    explicit TColorPicker(QWidget *parent = nullptr);

    // Invalid when the picker shows no colour.
    QColor Color() const { return FColor; }
    // A colour that is neither named nor recent joins the recent ones, so it can be shown.
    void SetColor(const QColor &color);
    // The user's choice of a colour: shown, and reported.
    void Choose(const QColor &color);

    void SetDescription(int index, const QString &description);
    QString Description(int index) const { return FDescriptions.value(index); }
    void SetNoColorText(const QString &text);
    QString NoColorText() const { return FNoColorText; }
    const QList<QColor> &RecentColors() const { return FRecent; }

    // The text shown for a colour: the description of a matching named colour when it is
    // not empty, else the colour's X11 name, else its symbolic name, else $00BBGGRR.
    QString ColorText(const QColor &color) const;

    // Asks for a colour beyond the list (the colour dialog by default; tests replace it).
    // An invalid result means the user cancelled.
    std::function<QColor(QWidget *parent, const QColor &initial)> AskForColor;

signals:
    void ColorChanged(const QColor &color);

private:
    void Rebuild();
    void AddRecent(const QColor &color);
    void ItemActivated(int index);
    int IndexOf(const QColor &color) const;

    QColor FColor;
    QList<QColor> FRecent;
    QStringList FDescriptions;
    QString FNoColorText;
};
