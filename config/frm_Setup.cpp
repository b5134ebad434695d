// The settings dialog's frame: creation, the commands (apply, OK, Cancel, help), the
// translation with the dialog's extras, and showing. The pages are built in frm_SetupPages.cpp.
#include "frm_Setup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include "fm_CxPanel.h"
#include "unt_ColorPicker.h"
#include "unt_Highlighter.h"
#include "unt_KeyWordGrid.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "vlm_Ini.h"

namespace {

// Sizes are designed at 120 dots per inch and scaled to the screen's resolution.
constexpr int DesignDpi = 120;
constexpr int MinimumWidth = 435;
constexpr int MinimumHeight = 465;

} // namespace

// Order matters here. The pages must exist before CreatePreview, because SetPreviewFont reads
// fcbFontName and speFontSize, and RefreshPreview reads chbRowNumbers. The actions must exist
// before the buttons below are linked to them.
TfrmSetup::TfrmSetup(QWidget *parent, const QString &programDir)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FProgramDir(programDir) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Nastavení"));
    setSizeGripEnabled(true);

    // Created before CreatePreview, which builds the preview lexer over these rules.
    susKirda = new TSyntaxRules(TSyntaxRules::rkScreen, this);
    CreateActions();
    CreatePages();
    CreatePreview();

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    LinkButtonToAction(btnOK, actOK);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    LinkButtonToAction(btnCancel, actCancel);
    btnApply = new QPushButton(this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    LinkButtonToAction(btnApply, actApply);

    // The page area has stretch 0 and the preview stretch 1, so any extra height the user gives
    // the window goes to the preview. Neither part can be collapsed to nothing.
    splMain = new QSplitter(Qt::Vertical, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->setChildrenCollapsible(false);
    splMain->addWidget(pcgMain);
    splMain->addWidget(grbPreview);
    splMain->setStretchFactor(0, 0);
    splMain->setStretchFactor(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(splMain, 1);
    layout->addLayout(buttons);
    // Runs only now that the layout is installed; without a layout UpdateMinimumSize returns at
    // once.
    UpdateMinimumSize();
    // Shown a little roomier than the minimum, so the preview shows the whole sample.
    const double scale = Scale();
    // At 120 dpi (scale 1) the window is at least 560 wide and 100 taller than its minimum; at 96
    // dpi (scale 0.8) the numbers are 448 and 80.
    resize(qMax(minimumWidth(), qRound(560 * scale)), minimumHeight() + qRound(100 * scale));

    // The languages beside the program; the workbench selects the current one.
    QStringList languages;
    ListLanguages(LanguagesFolder(FProgramDir), languages);
    cbxLanguage->addItems(languages);
    // No language is selected here.
    cbxLanguage->setCurrentIndex(-1);
    cbxSchemes->setCurrentIndex(csCustom);

    // Runs after the lists above are filled and preset, so those presets reach no handler it
    // connects.
    ConnectControls();
    // Starts on the text element, and ShowElement loads its colours and style boxes.
    lbxElements->setCurrentRow(seText);
    ShowElement();
    RefreshPreview();
    // Clears whatever the steps above may have set, so a fresh dialog has nothing to apply and
    // UpdateActions disables Apply.
    FSettingsChanged = false;
    LanguageChanged = false;
    UpdateActions();
}

// QObject children are deleted only after this body. Deleting sedEditor here takes its child lexer
// down while susKirda, a child of the dialog, still exists. The null afterwards makes the
// sedEditor guards in SetPreviewFont and RefreshPreview return.
TfrmSetup::~TfrmSetup() {
    // The preview goes before the rules its lexer reads.
    delete sedEditor;
    sedEditor = nullptr;
}

void TfrmSetup::CreateActions() {
    // Each action is added to the dialog, so its shortcut works anywhere in the window. Its hint
    // serves as both tooltip and status tip.
    auto make = [this](const char *name, const QString &caption, const QString &hint) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        addAction(action);
        return action;
    };
    actOK = make("actOK", QStringLiteral("OK"), QStringLiteral("Uloží a aplikuje změny a zavře toto okno"));
    actCancel = make("actCancel", QStringLiteral("Zrušit"),
                     QStringLiteral("Zruší veškeré nyní zde provedené změny a zavře toto okno"));
    actApply = make("actApply", QStringLiteral("Použít"),
                    QStringLiteral("Uloží a použije aktuální nastavení, ale nezavře toto okno"));
    actBackgroundForAll = make("actBackgroundForAll", QStringLiteral("->"),
                               QStringLiteral("Nastavit zvolenou barvu pozadí všem klasickým elementům"));
    actDefaultKeyWords = make("actDefaultKeyWords", QStringLiteral("Výchozí"),
                              QStringLiteral("Nastavit výchozí klíčová slova pro zvolený jazyk"));
    actHelp = make("actHelp", QStringLiteral("Help"), QString());
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    actHelp->setShortcutContext(Qt::WindowShortcut);

    // Every command keeps its failures inside the dialog.
    auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] {
            try {
                handler();
            } catch (const std::exception &e) {
                Prompter().Error(this, windowTitle(), QString::fromUtf8(e.what()));
            } catch (...) {
                Prompter().Error(this, windowTitle(), QStringLiteral("unknown error"));
            }
        });
    };
    on(actOK, [this] { actOKExecute(); });
    on(actCancel, [this] { actCancelExecute(); });
    on(actApply, [this] { actApplyExecute(); });
    on(actBackgroundForAll, [this] { actBackgroundForAllExecute(); });
    on(actDefaultKeyWords, [this] { actDefaultKeyWordsExecute(); });
    on(actHelp, [this] { emit HelpRequested(HelpTopic()); });
}

// The factor is logical dpi over 120, never below 0.5. For example, 96 dpi gives 0.8, and 48 dpi
// gives 0.4, which is raised to 0.5.
double TfrmSetup::Scale() const {
    return qMax(0.5, logicalDpiY() / double(DesignDpi));
}

void TfrmSetup::UpdateMinimumSize() {
    if (!layout())
        return;
    const double scale = Scale();
    // The page area never hides what a page holds, nor goes below its designed minimum.
    pcgMain->setMinimumHeight(0);
    pcgMain->setMinimumHeight(qMax(qRound(225 * scale), pcgMain->minimumSizeHint().height()));
    grbPreview->setMinimumHeight(qRound(160 * scale));
    // Never smaller than the designed minimum, nor than the pages need.
    layout()->invalidate();
    const QSize needed = layout()->minimumSize();
    setMinimumSize(qMax(qRound(MinimumWidth * scale), needed.width()),
                   qMax(qRound(MinimumHeight * scale), needed.height()));
}

void TfrmSetup::SetSettingsChanged(bool changed) {
    FSettingsChanged = changed;
    UpdateActions();
}

void TfrmSetup::SetupChanged() {
    SetSettingsChanged(true);
}

// Background for all is enabled only for rows seText to seComment (0 to 4). Selection, the line
// rows and no row at all (-1) disable it.
void TfrmSetup::UpdateActions() {
    actApply->setEnabled(FSettingsChanged);
    const int element = lbxElements->currentRow();
    actBackgroundForAll->setEnabled(element >= seText && element <= seComment);
}

// The editor, colours and key word pages each have their own topic; the output and alignment pages
// share the general one.
QString TfrmSetup::HelpTopic() const {
    const QWidget *page = pcgMain->currentWidget();
    if (page == tshEditor)
        return QStringLiteral("3-12-1");
    if (page == tshColors)
        return QStringLiteral("3-12-2");
    if (page == tshKeyWords)
        return QStringLiteral("3-12-3");
    return QStringLiteral("3-12");
}

QString TfrmSetup::ChosenLanguageFile() const {
    return LanguageFileName(cbxLanguage->currentText(), FProgramDir);
}

// ---- Translation ---------------------------------------------------------------------

void TfrmSetup::TranslateSetup(const QString &fileName) {
    if (!QFileInfo(fileName).isFile())
        return;
    // Loading keeps the key word grid and mode list idle while the texts change underneath them.
    Loading = true;
    // The sample text of the preview may come from the file too.
    sedEditor->setReadOnly(false);
    TranslateForm(this, fileName, false);
    sedEditor->setReadOnly(true);
    // The scheme list shows Custom again after the translation.
    cbxSchemes->setCurrentIndex(csCustom);
    const QString section = QStringLiteral("frmSetup");
    // Reads keys chgFontStyle.Items.0 to .3 for the four boxes; an empty value leaves that box's
    // text alone.
    for (int n = 0; n < int(chgFontStyleItems.size()); ++n) {
        const QString text = ReadLngValue(fileName, section, QStringLiteral("chgFontStyle.Items.%1").arg(n));
        if (!text.isEmpty())
            chgFontStyleItems[n]->setText(text);
    }
    // Each named colour's description goes to both pickers, so the two lists always read alike.
    for (int n = 0; n < TColorPicker::NamedColorCount; ++n) {
        const QString text = ReadLngValue(fileName, section, QStringLiteral("Colors.Items.%1").arg(n));
        if (!text.isEmpty()) {
            ccbForeground->SetDescription(n, text);
            ccbBackground->SetDescription(n, text);
        }
    }
    const QString noColor = ReadLngValue(fileName, section, QStringLiteral("Colors.NoColor"));
    if (!noColor.isEmpty()) {
        ccbForeground->SetNoColorText(noColor);
        ccbBackground->SetNoColorText(noColor);
    }
    // A new sample text has lost its marks; new captions may need more room.
    PaintPreviewMarks();
    FitPanels();
    Loading = false;
}

// ---- Commands ------------------------------------------------------------------------

bool TfrmSetup::actApplyExecute() {
    // An unfinished grid edit is posted first, and a refused one stops the apply before anything
    // else.
    if (!grdKeyWords->PostEditing())
        return false;
    // Nothing changed means success without OnApply, which lets OK close at once.
    if (!FSettingsChanged)
        return true;
    // Saved here and reselected after OnApply and the flag reset, so the colour page keeps showing
    // the same element.
    const int element = lbxElements->currentRow();

    if (LanguageChanged) {
        const QString key = QStringLiteral("LanguageChangedAndKeyWords");
        const QString current = GetMessageText(key);
        const QString chosen = ReadLngMessage(key, ChosenLanguageFile());
        // The question is asked only when the two files' texts for this message differ, and it
        // shows the chosen language's text above the current one. Yes reloads the key words and
        // clears the flag. No keeps the user's words and leaves the flag set, so the next apply
        // asks again. Cancel returns false with the settings still marked changed.
        if (current != chosen) {
            const auto answer =
                Prompter().Question(this, windowTitle(), chosen + QStringLiteral("\n\n") + current,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                    QMessageBox::Yes, QMessageBox::Question);
            if (answer == QMessageBox::Cancel)
                return false;
            if (answer == QMessageBox::Yes) {
                LoadLanguageKeyWords();
                LanguageChanged = false;
            }
        }
    }

    // Repeated key words block the apply, and the settings stay marked changed, so OK keeps the
    // dialog open.
    if (!CheckKeyWordsUnique()) {
        Prompter().Question(this, windowTitle(), GetMessageText(QStringLiteral("KeyWordMustBeUnique")),
                            QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    // With no handler connected, the apply still succeeds and clears the changed flag.
    if (OnApply)
        OnApply(*this);
    SetSettingsChanged(false);
    lbxElements->setCurrentRow(element);
    return true;
}

void TfrmSetup::actOKExecute() {
    Closing = true;
    // On a throw, Closing is reset and the exception is rethrown to the wrapper in CreateActions,
    // which shows it; accept is never reached.
    try {
        actApplyExecute();
    } catch (...) {
        Closing = false;
        throw;
    }
    Closing = false;
    // A failed apply keeps the dialog open.
    if (!FSettingsChanged)
        accept();
}

void TfrmSetup::actCancelExecute() {
    // Calls the base class directly; calling reject() here would come back to this function
    // through the override.
    QDialog::reject();
}

void TfrmSetup::reject() {
    // Esc and the window's close button: Cancel.
    actCancelExecute();
}

void TfrmSetup::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    Loading = true;
    // The grid is refilled on each showing, under Loading. The flags are cleared only afterwards,
    // so the fill itself never counts as a change.
    FillKeyWordGrid();
    Loading = false;
    SetSettingsChanged(false);
    LanguageChanged = false;
    FitPanels();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
