// The five pages of the settings dialog, each a centring panel with its controls, and the
// wiring of the controls that only mark the settings as changed.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fm_CxPanel.h"
#include "frm_Setup.h"
#include "unt_ColorPicker.h"
#include "unt_CoreText.h"
#include "unt_KeyWordGrid.h"
#include "unt_Localization.h"
#include "unt_Settings.h"
#include "vlm_Encoding.h"

namespace {

// Creates a T parented to parent, so Qt deletes it with the parent, and sets its object name from
// the Latin-1 name.
template <class T> T *Named(QWidget *parent, const char *name) {
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The buddy gets the focus when the label's mnemonic is used, so every caller creates the control
// before its label.
QLabel *Label(QWidget *parent, const char *name, const QString &text, QWidget *buddy) {
    auto *label = Named<QLabel>(parent, name);
    label->setText(text);
    label->setBuddy(buddy);
    return label;
}

// The range comes from MinFontSize and MaxFontSize; QSpinBox clamps value into it, so a value
// outside the range becomes the nearest bound.
QSpinBox *SizeBox(QWidget *parent, const char *name, int value) {
    auto *box = Named<QSpinBox>(parent, name);
    box->setRange(MinFontSize, MaxFontSize);
    box->setValue(value);
    return box;
}

// With AdjustToMinimumContentsLengthWithIcon, the width hint is 14 characters plus the icon
// instead of the longest family name in the list.
QFontComboBox *FontBox(QWidget *parent, const char *name, const QString &family) {
    auto *box = Named<QFontComboBox>(parent, name);
    box->setCurrentFont(QFont(family));
    box->setMinimumContentsLength(14);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QComboBox *FixedList(QWidget *parent, const char *name, const QStringList &items) {
    auto *box = Named<QComboBox>(parent, name);
    box->setEditable(false);
    // As wide as the longest item of whichever language, and never squeezed below it (a
    // language switch or a larger font would cut the text otherwise).
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A Minimum horizontal policy lets the layout widen the box but never shrink it below its size
    // hint; a Fixed vertical policy keeps its height.
    box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    box->addItems(items);
    return box;
}

// A page of the page control with one centring panel; returns the panel.
TfmCxPanel *Page(QTabWidget *pages, QWidget *&page, const char *name, const QString &caption) {
    // The page comes back through the reference, which sets the caller's tab member; the return
    // value is the panel that Panels stores.
    page = Named<QWidget>(pages, name);
    pages->addTab(page, caption);
    // The panel sits in no layout of the page; FitPanels later sizes it and centres it with these
    // flags.
    auto *panel = new TfmCxPanel(page);
    panel->SetCenterHorizontal(true);
    panel->SetCenterVertical(true);
    return panel;
}

} // namespace

// Every page must exist before the Create calls, because each one fills Panels[n] by a fixed
// index. FitPanels must run last, because it sizes the panels from their finished layouts.
void TfrmSetup::CreatePages() {
    pcgMain = Named<QTabWidget>(this, "pcgMain");
    // Index n of Panels is tab n, and each CreateXPage reads its own fixed index.
    Panels[0] = Page(pcgMain, tshEditor, "tshEditor", QStringLiteral("Editor"));
    Panels[1] = Page(pcgMain, tshOutputWindows, "tshOutputWindows", QStringLiteral("Okna s výstupy"));
    Panels[2] = Page(pcgMain, tshJustify, "tshJustify", QStringLiteral("Zarovnání"));
    Panels[3] = Page(pcgMain, tshColors, "tshColors", QStringLiteral("Barvy"));
    Panels[4] = Page(pcgMain, tshKeyWords, "tshKeyWords", QStringLiteral("Klíčová slova"));
    CreateEditorPage();
    CreateOutputPage();
    CreateJustifyPage();
    CreateColorsPage();
    CreateKeyWordsPage();
    FitPanels();
}

// adjustSize fits each panel to its layout's hint. The page takes that size as its minimum, so the
// tab widget cannot shrink below the content, and Center then places the panel. UpdateMinimumSize
// runs only after every page has its minimum.
void TfrmSetup::FitPanels() {
    for (TfmCxPanel *panel : Panels) {
        panel->adjustSize();
        panel->parentWidget()->setMinimumSize(panel->size());
        panel->Center();
    }
    UpdateMinimumSize();
}

QWidget *TfrmSetup::CreateEditorPage() {
    QWidget *panel = Panels[0];
    cbxLanguage = Named<QComboBox>(panel, "cbxLanguage");
    cbxLanguage->setEditable(false);
    cbxLanguage->setMinimumContentsLength(16);
    lblLanguage = Label(panel, "lblLanguage", QStringLiteral("Jazyk:"), cbxLanguage);

    grbFont = Named<QGroupBox>(panel, "grbFont");
    grbFont->setTitle(QStringLiteral(" Písmo "));
    fcbFontName = FontBox(grbFont, "fcbFontName", QStringLiteral("Courier New"));
    lblFontName = Label(grbFont, "lblFontName", QStringLiteral("Font:"), fcbFontName);
    speFontSize = SizeBox(grbFont, "speFontSize", 11);
    lblFontSize = Label(grbFont, "lblFontSize", QStringLiteral("Velikost:"), speFontSize);
    // The form layout pairs each label with its control in one row.
    auto *font = new QFormLayout(grbFont);
    font->addRow(lblFontName, fcbFontName);
    font->addRow(lblFontSize, speFontSize);

    chbRowNumbers = Named<QCheckBox>(panel, "chbRowNumbers");
    chbRowNumbers->setText(QStringLiteral("Zobrazovat čísla řádků"));
    chbRowNumbers->setChecked(true);
    chbAssociateExt = Named<QCheckBox>(panel, "chbAssociateExt");
    chbAssociateExt->setText(QStringLiteral("Asociovat soubory .VLM s programem"));

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(lblLanguage);
    layout->addWidget(cbxLanguage);
    layout->addSpacing(4);
    layout->addWidget(grbFont);
    layout->addWidget(chbRowNumbers);
    layout->addWidget(chbAssociateExt);
    return panel;
}

QWidget *TfrmSetup::CreateOutputPage() {
    QWidget *panel = Panels[1];
    auto *layout = new QVBoxLayout(panel);
    // Each member pointer is passed by reference so the lambda can assign it; panel and layout are
    // captured by reference and outlive the calls. Each group holds one row: font label and box,
    // size label and box, and the bold check box.
    auto group = [&](QGroupBox *&box, const char *name, const QString &title, QLabel *&nameLabel,
                     const char *nameLabelName, QFontComboBox *&fontBox, const char *fontName,
                     const QString &family, QLabel *&sizeLabel, const char *sizeLabelName, QSpinBox *&sizeBox,
                     const char *sizeName, int size, QCheckBox *&bold, const char *boldName) {
        box = Named<QGroupBox>(panel, name);
        box->setTitle(title);
        fontBox = FontBox(box, fontName, family);
        nameLabel = Label(box, nameLabelName, QStringLiteral("Font:"), fontBox);
        sizeBox = SizeBox(box, sizeName, size);
        sizeLabel = Label(box, sizeLabelName, QStringLiteral("Velikost:"), sizeBox);
        bold = Named<QCheckBox>(box, boldName);
        bold->setText(QStringLiteral("Tučné"));
        auto *row = new QHBoxLayout(box);
        row->addWidget(nameLabel);
        // A stretch factor of 1 gives all spare width to the font box.
        row->addWidget(fontBox, 1);
        row->addSpacing(6);
        row->addWidget(sizeLabel);
        row->addWidget(sizeBox);
        row->addSpacing(6);
        row->addWidget(bold);
        layout->addWidget(box);
    };
    // The groups differ only in names, title and initial font: Courier New 10 for output, Tahoma 8
    // for errors and for variables.
    group(grbOutputFont, "grbOutputFont", QStringLiteral(" Výstup "), lblFontNameOutput, "lblFontNameOutput",
          fcbFontNameOutput, "fcbFontNameOutput", QStringLiteral("Courier New"), lblFontSizeOutput,
          "lblFontSizeOutput", speFontSizeOutput, "speFontSizeOutput", 10, chbFontStyleBoldOutput,
          "chbFontStyleBoldOutput");
    group(grbErrorsFont, "grbErrorsFont", QStringLiteral(" Chyby "), lblFontNameErrors, "lblFontNameErrors",
          fcbFontNameErrors, "fcbFontNameErrors", QStringLiteral("Tahoma"), lblFontSizeErrors,
          "lblFontSizeErrors", speFontSizeErrors, "speFontSizeErrors", 8, chbFontStyleBoldErrors,
          "chbFontStyleBoldErrors");
    group(grbVariablesFont, "grbVariablesFont", QStringLiteral(" Proměnné a pole "), lblFontNameVariables,
          "lblFontNameVariables", fcbFontNameVariables, "fcbFontNameVariables", QStringLiteral("Tahoma"),
          lblFontSizeVariables, "lblFontSizeVariables", speFontSizeVariables, "speFontSizeVariables", 8,
          chbFontStyleBoldVariables, "chbFontStyleBoldVariables");
    return panel;
}

QWidget *TfrmSetup::CreateJustifyPage() {
    QWidget *panel = Panels[2];
    const QStringList alignments = {QStringLiteral("Vlevo"), QStringLiteral("Vpravo"),
                                    QStringLiteral("Na střed")};
    // Both lists get the same alignment items, so an index means the same alignment in either box.
    cbxJustifyVariables = FixedList(panel, "cbxJustifyVariables", alignments);
    lblJustifyVariables =
        Label(panel, "lblJustifyVariables", QStringLiteral("Hodnoty proměnných:"), cbxJustifyVariables);
    cbxJustifyArrays = FixedList(panel, "cbxJustifyArrays", alignments);
    lblJustifyArrays = Label(panel, "lblJustifyArrays", QStringLiteral("Hodnoty v poli:"), cbxJustifyArrays);
    auto *layout = new QFormLayout(panel);
    layout->addRow(lblJustifyVariables, cbxJustifyVariables);
    layout->addRow(lblJustifyArrays, cbxJustifyArrays);
    return panel;
}

QWidget *TfrmSetup::CreateColorsPage() {
    QWidget *panel = Panels[3];
    // The item order is the index that the handler in ConnectControls casts to TColorScheme.
    cbxSchemes = FixedList(panel, "cbxSchemes",
                           {QStringLiteral("Vlastní"), QStringLiteral("Klasik"), QStringLiteral("Bílá"),
                            QStringLiteral("Dark")});
    lblSchemes = Label(panel, "lblSchemes", QStringLiteral("Předvolená schémata:"), cbxSchemes);
    lbxElements = Named<QListWidget>(panel, "lbxElements");
    lbxElements->addItems({QStringLiteral("Obyčejný text"), QStringLiteral("Klíčová slova"),
                           QStringLiteral("Textový řetězec"), QStringLiteral("Čísla"),
                           QStringLiteral("Komentář"), QStringLiteral("Označený text"),
                           QStringLiteral("Aktuální řádek"), QStringLiteral("Stop-řádek"),
                           QStringLiteral("Neplatný stop-řádek")});
    lbxElements->setMinimumWidth(150);
    // The height fits SetupElementCount rows plus the top and bottom frame; for example, 16 px
    // rows and a 1 px frame give 16 × count + 2 px, so every element shows without scrolling.
    lbxElements->setMinimumHeight(lbxElements->sizeHintForRow(0) * SetupElementCount +
                                  2 * lbxElements->frameWidth());
    // A Minimum vertical policy lets the list grow taller but never shorter than that height.
    lbxElements->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    lblElements = Label(panel, "lblElements", QStringLiteral("Elementy:"), lbxElements);

    chgFontStyle = Named<QGroupBox>(panel, "chgFontStyle");
    chgFontStyle->setTitle(QStringLiteral(" Styl písma "));
    const QStringList styles = {QStringLiteral("Tučné"), QStringLiteral("Kurzíva"),
                                QStringLiteral("Podtržené"), QStringLiteral("Přeškrtnuté")};
    auto *styleGrid = new QGridLayout(chgFontStyle);
    for (int n = 0; n < 4; ++n) {
        // Items of the check group, not elements of their own: TranslateSetup names them.
        chgFontStyleItems[n] = new QCheckBox(styles[n], chgFontStyle);
        // n / 2 gives the row and n % 2 the column: bold and italic on the first row, underline
        // and strike-out on the second.
        styleGrid->addWidget(chgFontStyleItems[n], n / 2, n % 2);
    }
    // The underline flag shows, but the user cannot change it.
    chgFontStyleItems[2]->setEnabled(false);

    ccbForeground = Named<TColorPicker>(panel, "ccbForeground");
    lblForeground = Label(panel, "lblForeground", QStringLiteral("Barva písma:"), ccbForeground);
    ccbBackground = Named<TColorPicker>(panel, "ccbBackground");
    lblBackground = Label(panel, "lblBackground", QStringLiteral("Barva pozadí:"), ccbBackground);
    btnBackToAll = Named<QPushButton>(panel, "btnBackToAll");
    // The button triggers actBackgroundForAll through LinkButtonToAction.
    LinkButtonToAction(btnBackToAll, actBackgroundForAll);
    // The width is the text advance of "->" plus 16 px, so a 14 px advance gives 30 px; the button
    // stays narrow beside the background picker.
    btnBackToAll->setFixedWidth(btnBackToAll->fontMetrics().horizontalAdvance(QStringLiteral("->")) + 16);

    // This column has no parent layout yet; the grid takes it over when it is added.
    auto *right = new QVBoxLayout;
    right->addWidget(chgFontStyle);
    right->addWidget(lblForeground);
    right->addWidget(ccbForeground);
    right->addWidget(lblBackground);
    auto *background = new QHBoxLayout;
    background->addWidget(ccbBackground, 1);
    background->addWidget(btnBackToAll);
    right->addLayout(background);
    right->addStretch(1);

    // Row 0 holds the scheme label and box, and rows 1–2 hold the element label and list in column
    // 0. The right column spans rows 1–2 in column 1, which takes all spare width.
    auto *layout = new QGridLayout(panel);
    layout->addWidget(lblSchemes, 0, 0);
    layout->addWidget(cbxSchemes, 0, 1);
    layout->addWidget(lblElements, 1, 0);
    layout->addWidget(lbxElements, 2, 0);
    layout->addLayout(right, 1, 1, 2, 1);
    layout->setColumnStretch(1, 1);
    return panel;
}

QWidget *TfrmSetup::CreateKeyWordsPage() {
    QWidget *panel = Panels[4];
    // The grid keeps the address of the dialog's SetupKeyWords, so it works on the same set that
    // Posted writes into.
    grdKeyWords = new TKeyWordGrid(&SetupKeyWords, panel);
    // The minimum height is six default rows; 30 px rows give 180 px.
    grdKeyWords->setMinimumSize(300, grdKeyWords->verticalHeader()->defaultSectionSize() * 6);
    // Index 1 is the pseudocode mode, and the handler below sets PseudoMode only for index 1.
    cbxMode = FixedList(panel, "cbxMode", {QStringLiteral("Kód"), QStringLiteral("Pseudokód")});
    lblMode = Label(panel, "lblMode", QStringLiteral("Mód:"), cbxMode);
    btnDefault = Named<QPushButton>(panel, "btnDefault");
    LinkButtonToAction(btnDefault, actDefaultKeyWords);

    auto *right = new QVBoxLayout;
    right->addWidget(lblMode);
    right->addWidget(cbxMode);
    right->addSpacing(8);
    right->addWidget(btnDefault);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(panel);
    layout->addWidget(grdKeyWords, 1);
    layout->addLayout(right);
    return panel;
}

// Reads every control pointer, so it must run after CreatePages. Each lambda has this as its
// context, so the connections end with the dialog.
void TfrmSetup::ConnectControls() {
    // Controls the preview does not show only mark the settings as changed.
    for (QFontComboBox *box : {fcbFontNameOutput, fcbFontNameErrors, fcbFontNameVariables})
        connect(box, &QFontComboBox::currentFontChanged, this, [this] { SetupChanged(); });
    for (QSpinBox *box : {speFontSizeOutput, speFontSizeErrors, speFontSizeVariables})
        connect(box, &QSpinBox::valueChanged, this, [this] { SetupChanged(); });
    for (QCheckBox *box :
         {chbFontStyleBoldOutput, chbFontStyleBoldErrors, chbFontStyleBoldVariables, chbAssociateExt})
        connect(box, &QCheckBox::toggled, this, [this] { SetupChanged(); });
    for (QComboBox *box : {cbxJustifyVariables, cbxJustifyArrays})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { SetupChanged(); });
    // LanguageChanged records the switch, and loading the default key words clears it again.
    connect(cbxLanguage, &QComboBox::currentIndexChanged, this, [this] {
        SetupChanged();
        LanguageChanged = true;
    });

    // The editor font and line numbers show in the preview.
    connect(fcbFontName, &QFontComboBox::currentFontChanged, this, [this] {
        SetPreviewFont();
        SetupChanged();
    });
    connect(speFontSize, &QSpinBox::valueChanged, this, [this] {
        SetPreviewFont();
        SetupChanged();
    });
    connect(chbRowNumbers, &QCheckBox::toggled, this, [this] {
        RefreshPreview();
        SetupChanged();
    });

    // The colour page.
    connect(lbxElements, &QListWidget::currentRowChanged, this, [this] {
        ShowElement();
        UpdateActions();
    });
    // The flag tells ElementColorChanged which side changed: true for the foreground, false for
    // the background.
    connect(ccbForeground, &TColorPicker::ColorChanged, this,
            [this](const QColor &color) { ElementColorChanged(true, color); });
    connect(ccbBackground, &TColorPicker::ColorChanged, this,
            [this](const QColor &color) { ElementColorChanged(false, color); });
    for (QCheckBox *box : chgFontStyleItems)
        connect(box, &QCheckBox::toggled, this, [this] { StyleBoxChanged(); });
    // Nothing is applied while Loading or for indexes below csCustom. Otherwise the scheme is
    // applied and the controls are refreshed for the current element.
    connect(cbxSchemes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Loading || index < csCustom)
            return;
        ApplyScheme(TColorScheme(index));
        ShowElement();
        SetupChanged();
    });

    // The key word page.
    connect(grdKeyWords, &TKeyWordGrid::EditingStarted, this, [this] {
        if (!Loading)
            SetupChanged();
    });
    // Slots outside 0..SlotCount-1 are dropped, so the cast to TWordKind stays in range; the word
    // goes through ToCore before it is stored.
    connect(grdKeyWords, &TKeyWordGrid::Posted, this, [this](int ord, const QString &word) {
        if (Loading || ord < 0 || ord >= TKeyWordGrid::SlotCount)
            return;
        SetupKeyWords.Setskw(TWordKind(ord), ToCore(word));
        SetupChanged();
        RefreshPreviewKeyWords();
    });
    // Index 1 turns pseudocode mode on, and any other index turns it off.
    connect(cbxMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Loading)
            return;
        SetupKeyWords.PseudoMode = index == 1;
        RefreshPreviewKeyWords();
        SetupChanged();
    });
}
