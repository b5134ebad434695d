// The action table of the main window: every command with its caption, hint and shortcut,
// the menus and toolbars that show them, the handlers of the commands that belong to
// documents, windows and views, and the enabling rules, evaluated in one place whenever the
// application is idle. Commands whose handlers come with the run panels, printing, the
// settings, help and the about box are in the table already (so menus, toolbars and language
// files are complete) and stay disabled until their handlers are connected.
#include "frm_Algorithms.h"
#include "unt_Enabling.h"
#include "unt_ExportMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

#include "dtm_Images.h"
#include "frm_AlgorithmsEdit.h"
#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsReport.h"
#include "frm_AlgorithmsRun.h"
#include "frm_AlgorithmsTests.h"
#include "unt_Prompts.h"

namespace {

// One row of the action table, which CreateActions turns into one QAction. Member is the window
// field that receives the action. Name becomes the object name. Caption and Hint are UTF-8 text,
// and an empty Hint sets no tool tip or status tip. An empty Keys value, written {}, means no
// shortcut.
struct TActionDef {
    // CreateActions stores the new action through this->*Member. If a field appeared in two rows,
    // the second action would overwrite the field while both actions stay added to the window, so
    // each field belongs in exactly one row.
    QAction *TfrmAlgorithms::*Member;
    const char *Name;
    const char *Caption;
    const char *Hint;
    QKeySequence Keys;
};

} // namespace

// The tables name the window's own action fields, so they are the window's.
struct TfrmAlgorithms::TActionTables {
    // CreateActions creates the actions in this order, and ShowShortcutsInHints walks the same
    // rows. A command exists only if it has a row here.
    static const TActionDef Actions[];
    // Icons are assigned through the action fields after the whole Actions table has been created,
    // so every field named here must also have a row in Actions.
    static const std::pair<QAction * TfrmAlgorithms::*, TIconIndex> Icons[];
};

// Captions and hints are the designed Czech texts; language files replace them by name. An
// "&" marks the Alt key of a menu item, a letter of a US keyboard unique within its menu.
// A table, one case a line: it reads by its columns.
// clang-format off
const TActionDef TfrmAlgorithms::TActionTables::Actions[] = {
    {&TfrmAlgorithms::actNew, "actNew", "&Nový", "Nový algoritmus", QKeySequence(Qt::CTRL | Qt::Key_N)},
    {&TfrmAlgorithms::actOpen, "actOpen", "&Otevřít...", "Otevřít soubor s algoritmem", QKeySequence(Qt::CTRL | Qt::Key_O)},
    {&TfrmAlgorithms::actSave, "actSave", "&Uložit", "Uložit algoritmus", QKeySequence(Qt::CTRL | Qt::Key_S)},
    {&TfrmAlgorithms::actSaveAs, "actSaveAs", "Uložit &jako...", "Uložit algoritmus do jiného souboru", {}},
    {&TfrmAlgorithms::actPreview, "actPreview", "Ná&hled...", "Náhled tisku", QKeySequence(Qt::CTRL | Qt::Key_W)},
    {&TfrmAlgorithms::actPrint, "actPrint", "&Tisk...", "Vytisknout algoritmus", QKeySequence(Qt::CTRL | Qt::Key_P)},
    {&TfrmAlgorithms::actExit, "actExit", "&Konec", "Ukončit program Velmora", QKeySequence(Qt::ALT | Qt::Key_F4)},
    {&TfrmAlgorithms::actHelp, "actHelp", "Nápověda", "", QKeySequence(Qt::Key_F1)},
    {&TfrmAlgorithms::actAbout, "actAbout", "&O programu...", "", {}},
    {&TfrmAlgorithms::actCompile, "actCompile", "&Zkontrolovat", "Zkontrolovat syntaxi algoritmu", QKeySequence(Qt::CTRL | Qt::Key_F9)},
    {&TfrmAlgorithms::actRun, "actRun", "&Spustit", "Spustit algoritmus", QKeySequence(Qt::Key_F9)},
    {&TfrmAlgorithms::actStepOver, "actStepOver", "&Další krok algoritmu", "Krokovat algoritmus - vykonat další příkaz algoritmu", QKeySequence(Qt::Key_F8)},
    {&TfrmAlgorithms::actStop, "actStop", "&Přerušit", "Přerušit běh algoritmu", QKeySequence(Qt::CTRL | Qt::Key_F2)},
    {&TfrmAlgorithms::actBreakPoint, "actBreakPoint", "Přid&at / odebrat stop-značku",
     "Přidá nebo odebere stop-značku (break point) na aktuálním řádku algoritmu", QKeySequence(Qt::Key_F5)},
    {&TfrmAlgorithms::actCascade, "actCascade", "&Kaskáda", "Srovnat okna za sebe", {}},
    {&TfrmAlgorithms::actHorizontal, "actHorizontal", "&Vodorovně nad sebe", "Rozmístit okna vodorovně nad sebe", {}},
    {&TfrmAlgorithms::actVertical, "actVertical", "&Svisle vedle sebe", "Rozmístit okna svisle vedle sebe", {}},
    {&TfrmAlgorithms::actMinimize, "actMinimize", "&Minimalizovat", "", {}},
    {&TfrmAlgorithms::actNormalize, "actNormalize", "&Obnovit", "", {}},
    {&TfrmAlgorithms::actMaximize, "actMaximize", "Ma&ximalizovat", "", {}},
    {&TfrmAlgorithms::actClose, "actClose", "&Zavřít", "", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    {&TfrmAlgorithms::actCodeFormat, "actCodeFormat", "Na&formátovat kód", "Naformátovat kód", {}},
    // Caption and hint follow the vocabulary (UpdateTranslateCaption).
    {&TfrmAlgorithms::actKirdaToCode, "actKirdaToCode", "", "", {}},
    {&TfrmAlgorithms::actModeKirda, "actModeKirda", "Český &pseoudokód", "Používat český pseoudokód", {}},
    {&TfrmAlgorithms::actModeCode, "actModeCode", "&Anglický kód", "Používat anglický kód", {}},
    {&TfrmAlgorithms::actSetupEditor, "actSetupEditor", "&Nastavení", "Nastavení programu", {}},
    {&TfrmAlgorithms::actSetupDefault, "actSetupDefault", "&Obnovit výchozí nastavení",
     "Obnoví výchozí nastavení programu (při jeho dalším spuštění)", {}},
    {&TfrmAlgorithms::actViewOutput, "actViewOutput", "&Výstup", "", {}},
    {&TfrmAlgorithms::actViewErrors, "actViewErrors", "&Chyby", "", {}},
    {&TfrmAlgorithms::actViewVariables, "actViewVariables", "&Proměnné", "", {}},
    {&TfrmAlgorithms::actViewArrays, "actViewArrays", "P&ole", "", {}},
    {&TfrmAlgorithms::actUndo, "actUndo", "&Zpět", "Zpět", QKeySequence(Qt::CTRL | Qt::Key_Z)},
    {&TfrmAlgorithms::actRedo, "actRedo", "&Odvolat zpět", "Odvolat zpět", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
    {&TfrmAlgorithms::actCopy, "actCopy", "&Kopírovat", "Kopírovat označený text", QKeySequence(Qt::CTRL | Qt::Key_C)},
    {&TfrmAlgorithms::actCut, "actCut", "&Vyjmout", "Vyjmnout označený text", QKeySequence(Qt::CTRL | Qt::Key_X)},
    {&TfrmAlgorithms::actPaste, "actPaste", "V&ložit", "Vložit text ze schránky", QKeySequence(Qt::CTRL | Qt::Key_V)},
    {&TfrmAlgorithms::actSearch, "actSearch", "&Najít", "Najít zadaný text", QKeySequence(Qt::CTRL | Qt::Key_F)},
    {&TfrmAlgorithms::actReplace, "actReplace", "Na&hradit", "Nahradit určitý text jiným", QKeySequence(Qt::CTRL | Qt::Key_R)},
    {&TfrmAlgorithms::actSearchNext, "actSearchNext", "Najít &další", "Najít další zadaný text", QKeySequence(Qt::Key_F3)},
    {&TfrmAlgorithms::actSearchPrior, "actSearchPrior", "Najít &předchozí", "Najít předchozí zadaný text",
     QKeySequence(Qt::SHIFT | Qt::Key_F3)},
};
// clang-format on

// The picture of each command that has one (the data module's list).
const std::pair<QAction * TfrmAlgorithms::*, TIconIndex> TfrmAlgorithms::TActionTables::Icons[] = {
    {&TfrmAlgorithms::actNew, iiNew},
    {&TfrmAlgorithms::actOpen, iiOpen},
    {&TfrmAlgorithms::actSave, iiSave},
    {&TfrmAlgorithms::actSaveAs, iiSaveAs},
    {&TfrmAlgorithms::actPreview, iiPreview},
    {&TfrmAlgorithms::actPrint, iiPrint},
    {&TfrmAlgorithms::actExit, iiExit},
    {&TfrmAlgorithms::actHelp, iiHelp},
    {&TfrmAlgorithms::actAbout, iiAbout},
    {&TfrmAlgorithms::actCompile, iiCompile},
    {&TfrmAlgorithms::actRun, iiRun},
    {&TfrmAlgorithms::actStepOver, iiStepOver},
    {&TfrmAlgorithms::actStop, iiStop},
    {&TfrmAlgorithms::actBreakPoint, iiBreakPoint},
    {&TfrmAlgorithms::actCascade, iiCascade},
    {&TfrmAlgorithms::actHorizontal, iiHorizontal},
    {&TfrmAlgorithms::actVertical, iiVertical},
    {&TfrmAlgorithms::actMinimize, iiMinimize},
    {&TfrmAlgorithms::actNormalize, iiNormalize},
    {&TfrmAlgorithms::actMaximize, iiMaximize},
    {&TfrmAlgorithms::actClose, iiClose},
    {&TfrmAlgorithms::actCodeFormat, iiCodeFormat},
    {&TfrmAlgorithms::actKirdaToCode, iiKirdaToCode},
    {&TfrmAlgorithms::actSetupEditor, iiSetupEditor},
    {&TfrmAlgorithms::actSetupDefault, iiSetupDefault},
    {&TfrmAlgorithms::actUndo, iiUndo},
    {&TfrmAlgorithms::actRedo, iiRedo},
    {&TfrmAlgorithms::actCopy, iiCopy},
    {&TfrmAlgorithms::actCut, iiCut},
    {&TfrmAlgorithms::actPaste, iiPaste},
    {&TfrmAlgorithms::actSearch, iiSearch},
    {&TfrmAlgorithms::actReplace, iiReplace},
    {&TfrmAlgorithms::actSearchNext, iiSearchNext},
    {&TfrmAlgorithms::actSearchPrior, iiSearchPrior},
};

namespace {

// Calls setChecked only when the tick actually differs, so the idle-time pass in UpdateActions
// leaves an unchanged tick untouched.
void SetChecked(QAction *action, bool checked) {
    if (action->isChecked() != checked)
        action->setChecked(checked);
}

// Lays the visible, normal document windows out in one row or one column.
void TileSubWindows(QMdiArea *area, Qt::Orientation orientation) {
    // Windows are taken in creation order, so the first window opened gets the first cell, at the
    // top or the left.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden()) {
            // A maximized or minimized window is first brought back to normal so that it takes the
            // cell given to it below.
            sub->showNormal();
            windows.append(sub);
        }
    // When no visible window is left, there is nothing to tile, and this check also prevents a
    // division by a zero count.
    if (windows.isEmpty())
        return;
    const QRect area_ = area->viewport()->rect();
    const int count = int(windows.size());
    // Both edges of each cell come from i and i + 1 with integer division, so the cells meet
    // without gaps and the last one ends exactly at the edge. For example, a height of 100 split
    // among 3 windows gives the edges 0, 33, 66 and 100, which makes cells 33, 33 and 34 pixels
    // high.
    for (int i = 0; i < count; ++i) {
        QRect cell;
        if (orientation == Qt::Vertical) {
            const int top = area_.height() * i / count, bottom = area_.height() * (i + 1) / count;
            cell = QRect(0, top, area_.width(), bottom - top);
        } else {
            const int left = area_.width() * i / count, right = area_.width() * (i + 1) / count;
            cell = QRect(left, 0, right - left, area_.height());
        }
        windows[i]->setGeometry(cell);
    }
}

} // namespace

// Builds every command from the table; the window owns each action and adds it to itself. This
// must run before CreateMenus and CreateToolBars, which read the action fields. The dock panels
// dcpOutput to dcpArrays must already exist, because their view actions are tied to them at the
// end.
void TfrmAlgorithms::CreateActions() {
    for (const TActionDef &def : TActionTables::Actions) {
        // Captions are decoded as UTF-8 because they carry Czech letters, while object names are
        // plain identifiers and are decoded as Latin-1.
        auto *action = new QAction(QString::fromUtf8(def.Caption), this);
        action->setObjectName(QString::fromLatin1(def.Name));
        const QString hint = QString::fromUtf8(def.Hint);
        // With an empty hint, the tool tip is left at Qt's default, which is derived from the
        // caption.
        if (!hint.isEmpty()) {
            action->setToolTip(hint);
            action->setStatusTip(hint);
        }
        if (!def.Keys.isEmpty())
            action->setShortcut(def.Keys);
        // Shortcuts work while the focus is anywhere in the main window, docks included.
        action->setShortcutContext(Qt::WindowShortcut);
        // Fills the window field named by the row, so the rest of the code can reach the command
        // as actNew, actRun and so on.
        this->*def.Member = action;
        // Because the action is added to the window itself, its shortcut fires even when the
        // action sits in no visible menu or toolbar, for example on the hidden edit toolbar.
        addAction(action);
    }
    // The icons depend on the image module's instance; without it, the actions simply stay without
    // pictures.
    if (const TdtmImages *images = TdtmImages::Instance())
        for (auto [member, index] : TActionTables::Icons)
            (this->*member)->setIcon(images->Icon(index));

    // Every command connected through this helper runs its handler inside Guarded. The handler is
    // captured by value into the slot, so temporary lambdas can be passed in.
    auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    };
    on(actNew, [this] { actNewExecute(); });
    on(actOpen, [this] { actOpenExecute(); });
    // Save and Save As share one handler; the flag is the only thing that tells them apart.
    on(actSave, [this] { actSaveExecute(false); });
    on(actSaveAs, [this] { actSaveExecute(true); });
    on(actClose, [this] { actCloseExecute(); });
    // Exit calls close(), so it goes through the same closing path as the window's own close
    // button.
    on(actExit, [this] { close(); });

    // Toggles the stop mark on the line with the caret in the active document. With no active
    // document, the command does nothing.
    on(actBreakPoint, [this] {
        if (TfrmEditor *editor = ActiveEditor())
            editor->ToggleStopMark(editor->CaretLine());
    });

    // The two modes are checkable members of one QActionGroup, which is exclusive by default, so
    // ticking one of them clears the other.
    actModeKirda->setCheckable(true);
    actModeCode->setCheckable(true);
    auto *modes = new QActionGroup(this);
    modes->addAction(actModeKirda);
    modes->addAction(actModeCode);
    on(actModeKirda, [this] { actModeExecute(true); });
    on(actModeCode, [this] { actModeExecute(false); });
    on(actSetupDefault, [this] { actSetupDefaultExecute(); });
    on(actSetupEditor, [this] { actSetupEditorExecute(); });

    // Cascading is left to QMdiArea; tiling uses TileSubWindows above.
    on(actCascade, [this] { mdiDocuments->cascadeSubWindows(); });
    // The horizontal command passes Qt::Vertical because its windows each span the full width and
    // are stacked down the area; the vertical command does the reverse.
    on(actHorizontal, [this] { TileSubWindows(mdiDocuments, Qt::Vertical); });
    on(actVertical, [this] { TileSubWindows(mdiDocuments, Qt::Horizontal); });
    // Minimize, restore and maximize act on the sub-window of the active document. When
    // SubWindowOf returns null, they do nothing.
    on(actMinimize, [this] {
        if (QMdiSubWindow *sub = SubWindowOf(ActiveEditor()))
            sub->showMinimized();
    });
    on(actNormalize, [this] {
        if (QMdiSubWindow *sub = SubWindowOf(ActiveEditor()))
            sub->showNormal();
    });
    on(actMaximize, [this] {
        if (QMdiSubWindow *sub = SubWindowOf(ActiveEditor()))
            sub->showMaximized();
    });

    // The editing commands (undo, redo, copy, cut, paste) are connected by TAlgorithmsEdit:
    // they act on the focused run panel, else on the active document.

    // Each view command shows or hides its panel; its tick follows the panel, also when the
    // panel's own close button hides it.
    const std::pair<QAction *, QDockWidget *> views[] = {{actViewOutput, dcpOutput},
                                                         {actViewErrors, dcpErrors},
                                                         {actViewVariables, dcpVariables},
                                                         {actViewArrays, dcpArrays}};
    // The tick starts from the panel's own toggle action. A click on the command sets the panel's
    // visibility, and the panel's toggled signal sets the tick back. The command listens to
    // triggered, not toggled, so the setChecked coming from the panel does not loop back into
    // setVisible.
    for (auto [action, dock] : views) {
        action->setCheckable(true);
        action->setChecked(dock->toggleViewAction()->isChecked());
        connect(action, &QAction::triggered, this, [dock](bool checked) { dock->setVisible(checked); });
        connect(dock->toggleViewAction(), &QAction::toggled, action, &QAction::setChecked);
    }
}

// Builds the menu bar from the actions that already exist. Each menu gets an object name, and
// submenus are parented to the menu that holds them. The menus appear on the bar in the order of
// the final loop, not in the order they are created.
void TfrmAlgorithms::CreateMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    auto menu = [](QWidget *parent, const char *name, const char *caption) {
        auto *m = new QMenu(QString::fromUtf8(caption), parent);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    // The Alt keys of the menu bar: Soubor and Spustit cannot share the S, and the Ú of
    // Úpravy is not on every keyboard.
    mnuFile = menu(bar, "mnuFile", "&Soubor");
    // The recent-files submenu is created here, before the toolbars, because CreateToolBars
    // attaches it to the Open button.
    mnuReopen = menu(mnuFile, "mnuReopen", "Otevřít &poslední");
    mnuFile->addAction(actNew);
    mnuFile->addAction(actOpen);
    mnuFile->addMenu(mnuReopen);
    mnuFile->addSeparator();
    mnuFile->addAction(actSave);
    mnuFile->addAction(actSaveAs);
    mnuFile->addSeparator();
    mnuFile->addAction(actPreview);
    mnuFile->addAction(actPrint);
    AddExportMenu(*this, mnuFile);
    mnuFile->addSeparator();
    mnuFile->addAction(actExit);

    mnuEdit = menu(bar, "mnuEdit", "Ú&pravy");
    mnuEdit->addActions({actUndo, actRedo});
    mnuEdit->addSeparator();
    mnuEdit->addActions({actCopy, actCut, actPaste});
    mnuEdit->addSeparator();
    mnuEdit->addActions({actSearch, actReplace, actSearchNext, actSearchPrior});

    mnuView = menu(bar, "mnuView", "&Zobrazit");
    mnuView->addActions({actViewOutput, actViewErrors, actViewVariables, actViewArrays});
    mnuView->addSeparator();
    // Stays empty here and is filled by CreateToolBars with one toggle entry per toolbar, so
    // CreateMenus must run first.
    mnuToolbars = menu(mnuView, "mnuToolbars", "Panely &násrojů");
    mnuView->addMenu(mnuToolbars);

    mnuRun = menu(bar, "mnuRun", "Sp&ustit");
    mnuRun->addActions({actCompile, actRun, actStepOver});
    mnuRun->addSeparator();
    mnuRun->addAction(actStop);
    mnuRun->addSeparator();
    mnuRun->addAction(actBreakPoint);

    mnuTools = menu(bar, "mnuTools", "Nás&troje");
    mnuTools->addAction(actCodeFormat);
    mnuTools->addSeparator();
    mnuMode = menu(mnuTools, "mnuMode", "&Mód");
    mnuMode->addActions({actModeKirda, actModeCode});
    mnuMode->addSeparator();
    mnuMode->addAction(actKirdaToCode);
    mnuTools->addMenu(mnuMode);
    mnuTools->addSeparator();
    mnuTools->addActions({actSetupEditor, actSetupDefault});

    mnuWindows = menu(bar, "mnuWindows", "&Okna");
    mnuCurrentWindow = menu(mnuWindows, "mnuCurrentWindow", "&Aktuální okno");
    mnuCurrentWindow->addActions({actMinimize, actNormalize, actMaximize});
    mnuCurrentWindow->addSeparator();
    mnuCurrentWindow->addAction(actClose);
    mnuWindows->addMenu(mnuCurrentWindow);
    mnuWindows->addSeparator();
    mnuWindows->addActions({actCascade, actHorizontal, actVertical});
    mnuWindows->addSeparator();
    mnuWindowList = menu(mnuWindows, "mnuWindowList", "&Otevřená okna");
    mnuWindows->addMenu(mnuWindowList);
    // The list of windows and its ticks are brought up to date each time, just before the menu
    // opens, so they match the windows that exist at that moment.
    connect(mnuWindowList, &QMenu::aboutToShow, this, [this] {
        UpdateWindowSwitching();
        UpdateWindowListChecks();
    });

    mnuHelp = menu(bar, "mnuHelp", "&Nápověda");
    mnuHelp->addAction(actAbout);

    // This loop alone sets the left-to-right order of the menu bar.
    for (QMenu *m : {mnuFile, mnuEdit, mnuView, mnuRun, mnuTools, mnuWindows, mnuHelp})
        bar->addMenu(m);
}

// Each toolbar goes into the top area, and its toggle action is added to mnuToolbars, so the user
// can show or hide any of them. mnuToolbars and mnuReopen must already exist when this runs.
void TfrmAlgorithms::CreateToolBars() {
    auto toolBar = [this](const char *name, const char *caption) {
        auto *bar = new QToolBar(QString::fromUtf8(caption), this);
        bar->setObjectName(QString::fromLatin1(name));
        addToolBar(Qt::TopToolBarArea, bar);
        mnuToolbars->addAction(bar->toggleViewAction());
        return bar;
    };

    tlbFile = toolBar("tlbFile", "Soubor");
    tlbFile->addAction(actNew);
    tlbFile->addAction(actOpen);
    // widgetForAction returns a widget only after the action has been added to the toolbar, and
    // qobject_cast yields null if it is not a tool button; in that case the button is left without
    // the recent-files menu.
    FOpenButton = qobject_cast<QToolButton *>(tlbFile->widgetForAction(actOpen));
    if (FOpenButton) {
        FOpenButton->setMenu(mnuReopen);
        // In MenuButtonPopup mode, a click on the main part runs Open and the arrow drops down the
        // recent-files list.
        FOpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    tlbFile->addSeparator();
    tlbFile->addActions({actSave, actSaveAs});
    tlbFile->addSeparator();
    tlbFile->addAction(actPreview);

    tlbRun = toolBar("tlbRun", "Spustit");
    tlbRun->addActions({actCompile, actRun, actStepOver});
    tlbRun->addSeparator();
    tlbRun->addAction(actStop);

    tlbTools = toolBar("tlbTools", "Nástroje");
    tlbTools->addAction(actCodeFormat);
    tlbTools->addSeparator();
    tlbTools->addAction(actSetupEditor);

    tlbEdit = toolBar("tlbEdit", "Úpravy");
    tlbEdit->addActions({actUndo, actRedo});
    tlbEdit->addSeparator();
    tlbEdit->addActions({actSearch, actReplace});
    // The edit toolbar starts hidden and can be shown through its entry in the toolbars menu. Its
    // commands still work through their shortcuts.
    tlbEdit->hide();
}

// Appends the native text of the shortcut in parentheses to each tool tip. The endsWith test lets
// this run again after a translation without doubling the suffix. For example, actNew's "Nový
// algoritmus" becomes "Nový algoritmus (Ctrl+N)" where Ctrl is shown that way. Commands without a
// shortcut are skipped.
void TfrmAlgorithms::ShowShortcutsInHints() {
    // Tool tips name the shortcut; a translation may have replaced the hint, or not.
    for (const TActionDef &def : TActionTables::Actions) {
        QAction *action = this->*def.Member;
        if (action->shortcut().isEmpty())
            continue;
        const QString suffix =
            QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
        QString tip = action->toolTip();
        if (!tip.endsWith(suffix))
            action->setToolTip(tip + suffix);
    }
}

// ---- Handlers ------------------------------------------------------------------------------

void TfrmAlgorithms::actNewExecute() {
    ShowEditor(NewEditor());
}

// An empty list ends the command with nothing opened. When several files are chosen, only the
// first is opened.
void TfrmAlgorithms::actOpenExecute() {
    const QStringList chosen = Prompter().ChooseFiles(opdFile);
    if (!chosen.isEmpty())
        OpenAlgorithm(chosen.first());
}

// Sets the keyword mode on the algorithm itself and then reports the change through
// VocabularyChanged. The mode ticks are not set here; UpdateActions sets them from PseudoMode.
void TfrmAlgorithms::actModeExecute(bool pseudoMode) {
    algAlgorithm.KeyWords().PseudoMode = pseudoMode;
    VocabularyChanged();
}

// ---- Enabling rules ------------------------------------------------------------------------

void TfrmAlgorithms::UpdateActions() {
    // The single place where enabling is decided. FEnabling gets the run phase and whether a
    // document is active. The mode ticks are then taken from PseudoMode, so a mode changed
    // elsewhere is still shown. The history timeline is synced only when the history panel exists.
    Guarded([this] {
        FEnabling->Apply(FAlgorithmsRun->Controller().Phase(), ActiveEditor() != nullptr);
        const bool pseudo = algAlgorithm.KeyWords().PseudoMode;
        SetChecked(actModeKirda, pseudo);
        SetChecked(actModeCode, !pseudo);
        UpdateWindowSwitching();
        if (FAlgorithmsHistory)
            FAlgorithmsHistory->SyncTimeline();
        UpdateRunStatePanel();
        UpdateKeyboardPanel();
    });
}

// Merges any number of requests into one UpdateActions. Requests that arrive while one run is
// already queued are dropped, because that run will cover them.
void TfrmAlgorithms::ScheduleEnabling() {
    if (FEnablingDue)
        return;
    FEnablingDue = true;
    // A zero-delay single shot runs once control returns to the event loop. It uses this as its
    // context, so it does not fire after the window is destroyed.
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the update, so a request made during UpdateActions queues a
        // fresh run instead of being lost.
        FEnablingDue = false;
        UpdateActions();
    });
}
