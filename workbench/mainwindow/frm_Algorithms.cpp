// The main window's frame: creation in start-up order, the language, the first show, the
// close and shutdown order, the status bar's run-state light and keyboard panel, dropped
// files, and the guard that keeps exceptions out of the event loop.
#include "frm_Algorithms.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include "dtm_Images.h"
#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsEdit.h"
#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsReport.h"
#include "frm_AlgorithmsRun.h"
#include "frm_AlgorithmsShape.h"
#include "frm_AlgorithmsTests.h"
#include "unt_Accessibility.h"
#include "unt_CoreText.h"
#include "unt_Enabling.h"
#include "unt_GradingCommand.h"
#include "unt_GrowthCommand.h"
#include "unt_Highlighter.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "unt_ReadReason.h"
#include "vlm_Encoding.h"

namespace {

const char *const AlgorithmFilter = "Velmora (*.vlm)|*.vlm|Textové soubory (*.txt)|*.txt|Všechny soubory|*.*";

void SetTextIfChanged(QLabel *label, const QString &text) {
    if (label->text() != text)
        label->setText(text);
}

// Caps, Num and Scroll Lock as the X server's keyboard indicators tell them. libX11 is
// looked up only when the xcb platform has already loaded it, so no other platform (nor
// the offscreen one of the tests) needs it; there the panel shows the insert mode alone.
bool KeyboardIndicators(unsigned &state) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return false;
    using TGetIndicatorState = int (*)(Display *, unsigned, unsigned *);
    static TGetIndicatorState getState = [] {
        void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<TGetIndicatorState>(dlsym(lib, "XkbGetIndicatorState")) : nullptr;
    }();
    constexpr unsigned XkbUseCoreKbd = 0x0100;
    return getState && getState(x11->display(), XkbUseCoreKbd, &state) == 0;
}

// Runs a step whose failure the user is not told of.
template <class F> void Silently(F &&step) {
    try {
        step();
    } catch (...) {
    }
}

QPixmap RunStateLight(const QColor &color) {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    if (color.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(color.darker(160));
        painter.setBrush(color);
        painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    }
    return pixmap;
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------

namespace {

// The keyboard panel shows the lock keys and the insert mode, which a key changes.
class TKeyWatch : public QObject {
public:
    explicit TKeyWatch(TfrmAlgorithms *window) : QObject(window), FWindow(window) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyRelease)
            FWindow->UpdateKeyboardPanel();
        return false;
    }

private:
    TfrmAlgorithms *FWindow;
};

} // namespace

TfrmAlgorithms::TfrmAlgorithms(QWidget *parent, const QString &programDir)
    : QMainWindow(parent), FProgramDir(programDir) {
    // The message table first: everything below may look up texts.
    MessageTable().clear();
    LoadDefaultMessages();

    setObjectName(QStringLiteral("frmAlgorithms"));
    setWindowTitle(QStringLiteral("Velmora"));
    setAcceptDrops(true);

    susKirda = new TSyntaxRules(TSyntaxRules::rkScreen, this);
    susPrint = new TSyntaxRules(TSyntaxRules::rkPrint, this);

    CreateDocumentArea();
    CreateDocks();
    CreateStatusBar();
    CreateFileDialogs();
    FEnabling = std::make_unique<TEnabling>(*this);
    FEnabling->SetExtra(exModified, [this] {
        TfrmEditor *editor = ActiveEditor();
        return editor && editor->Modified();
    });
    FEnabling->SetExtra(exTwoDocuments, [this] { return FEditors.size() >= 2; });
    FEnabling->SetExtra(exNoResetPending, [this] { return !FResetPending; });
    FEnabling->SetExtra(exReopenList, [this] { return !FReopenList.isEmpty(); });
    CreateActions();
    CreateMenus();
    CreateToolBars();
    FAlgorithmsRun = new TAlgorithmsRun(*this);
    FAlgorithmsEdit = new TAlgorithmsEdit(*this, *FAlgorithmsRun);
    FAlgorithmsTests = new TAlgorithmsTests(*this, *FAlgorithmsRun);
    FAlgorithmsHistory = new TAlgorithmsHistory(*this, *FAlgorithmsRun);
    CreatePrinting();
    FAlgorithmsReport = new TAlgorithmsReport(*this, *FAlgorithmsRun, *FAlgorithmsHistory);
    FAlgorithmsReport->RecordedHistory = [this] { return FAlgorithmsHistory->RecordedHistory(); };
    InstallGrowthCommand(*this);
    InstallGradingCommand(*this);
    FAlgorithmsShape = new TAlgorithmsShape(*this, *FAlgorithmsRun);
    CreateHelp();

    // The settings file, read once; nothing in it or in a language file may stop the start.
    Silently([this] { LoadStartSettings(); });

    ApplyLanguage();
    RefreshKeyWordLists();
    UpdateRunStatePanel();
    UpdateActions();
    // In the interface's language, so only once it is applied.
    Notify(StartNotice());

    // The enabling follows a run's phase and its end, and what the extra rules read: the focus
    // (a run panel's selection), the application coming back (a case file made meanwhile);
    // the documents tell their own changes (SetUpNewEditor). The keyboard panel follows the
    // keys.
    TRunController &run = FAlgorithmsRun->Controller();
    connect(&run, &TRunController::PhaseChanged, this, [this] { UpdateActions(); });
    connect(&run, &TRunController::Ended, this, &TfrmAlgorithms::ScheduleEnabling);
    connect(qApp, &QApplication::focusChanged, this, &TfrmAlgorithms::ScheduleEnabling);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TfrmAlgorithms::ScheduleEnabling);
    qApp->installEventFilter(new TKeyWatch(this));
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfrmAlgorithms::~TfrmAlgorithms() {
    disconnect(qApp, nullptr, this, nullptr);
    // No event of a run may reach the window from here on.
    FAlgorithmsRun->Shutdown();
    FAlgorithmsTests->Shutdown();
    // The documents go first, while everything they report to still exists.
    for (TfrmEditor *editor : FEditors)
        disconnect(editor, nullptr, this, nullptr);
    FEditors.clear();
    FActiveEditor = nullptr;
    delete mdiDocuments;
    mdiDocuments = nullptr;
    algAlgorithm.Stop();
    // A version check still waiting for its server must not outlive the window that asked.
    if (TdtmImages *images = TdtmImages::Instance())
        images->StopUpdateCheck();
}

void TfrmAlgorithms::CreateDocumentArea() {
    auto *documents = new QWidget(this);
    auto *layout = new QVBoxLayout(documents);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabWindows = new QTabBar(documents);
    tabWindows->setObjectName(QStringLiteral("tabWindows"));
    tabWindows->setDocumentMode(true);
    tabWindows->setExpanding(false);
    tabWindows->setUsesScrollButtons(true);
    SetAccessibleElementName(tabWindows);
    connect(tabWindows, &QTabBar::currentChanged, this, [this](int index) { tabWindowsChange(index); });

    mdiDocuments = new QMdiArea(documents);
    mdiDocuments->setObjectName(QStringLiteral("mdiDocuments"));
    mdiDocuments->setViewMode(QMdiArea::SubWindowView);
    mdiDocuments->setActivationOrder(QMdiArea::CreationOrder);
    SetAccessibleElementName(mdiDocuments);
    connect(mdiDocuments, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (auto *editor = sub ? qobject_cast<TfrmEditor *>(sub->widget()) : nullptr)
            Guarded([&] { EditorActivated(editor); });
    });

    layout->addWidget(tabWindows);
    layout->addWidget(mdiDocuments, 1);
    setCentralWidget(documents);
}

void TfrmAlgorithms::CreateDocks() {
    setDockOptions(AnimatedDocks | AllowNestedDocks | AllowTabbedDocks);
    // Empty panels for now: the run panels put their widgets in.
    auto makeDock = [this](const char *name, const QString &caption, Qt::DockWidgetArea area) {
        auto *dock = new QDockWidget(caption, this);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(new QWidget(dock));
        addDockWidget(area, dock);
        return dock;
    };
    dcpOutput = makeDock("dcpOutput", QStringLiteral("Výstup"), Qt::BottomDockWidgetArea);
    dcpErrors = makeDock("dcpErrors", QStringLiteral("Chyby"), Qt::BottomDockWidgetArea);
    dcpVariables = makeDock("dcpVariables", QStringLiteral("Proměnné"), Qt::RightDockWidgetArea);
    dcpArrays = makeDock("dcpArrays", QStringLiteral("Pole"), Qt::RightDockWidgetArea);
    splitDockWidget(dcpOutput, dcpErrors, Qt::Horizontal);
    splitDockWidget(dcpVariables, dcpArrays, Qt::Vertical);
}

void TfrmAlgorithms::CreateStatusBar() {
    stbMain = new QStatusBar(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    stbMain->setSizeGripEnabled(true);
    setStatusBar(stbMain);

    auto makePanel = [this](const char *name, int minimumWidth, Qt::Alignment alignment) {
        auto *panel = new QLabel(stbMain);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setMinimumWidth(minimumWidth);
        panel->setAlignment(alignment | Qt::AlignVCenter);
        // A screen reader hears a panel's text (the caret position, the hint...); the element
        // name, as its description, still lets a check find it.
        panel->setAccessibleDescription(panel->objectName());
        return panel;
    };
    pnlRunState = makePanel("pnlRunState", 20, Qt::AlignHCenter);
    pnlCaret = makePanel("pnlCaret", 60, Qt::AlignHCenter);
    pnlModified = makePanel("pnlModified", 60, Qt::AlignHCenter);
    pnlHint = makePanel("pnlHint", 0, Qt::AlignLeft);
    pnlKeyboard = makePanel("pnlKeyboard", 0, Qt::AlignHCenter);
    pnlCaret->setText(QStringLiteral("1 : 1"));
    // A long hint must not widen the window.
    pnlHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    stbMain->addWidget(pnlRunState);
    stbMain->addWidget(pnlCaret);
    stbMain->addWidget(pnlModified);
    stbMain->addWidget(pnlHint, 1);
    stbMain->addPermanentWidget(pnlKeyboard);
}

void TfrmAlgorithms::CreateFileDialogs() {
    opdFile = new QFileDialog(this);
    opdFile->setObjectName(QStringLiteral("opdFile"));
    opdFile->setWindowTitle(QStringLiteral("Otevřít algoritmus..."));
    opdFile->setNameFilters(FilterToNameFilters(QString::fromUtf8(AlgorithmFilter)));
    opdFile->setDefaultSuffix(QStringLiteral("vlm"));
    opdFile->setAcceptMode(QFileDialog::AcceptOpen);
    opdFile->setFileMode(QFileDialog::ExistingFile);
}

// ---- Language ----------------------------------------------------------------------------

QString TfrmAlgorithms::LanguageFileName() const {
    return ::LanguageFileName(FLanguage, FProgramDir);
}

void TfrmAlgorithms::ApplyLanguage() {
    // A language file fails silently, step by step: what a failed step would have changed
    // keeps its current (at start-up, built-in) texts, and the other steps still apply.
    const QString fileName = LanguageFileName();
    // The live check reads the error texts on its own thread: it rests while they change.
    FAlgorithmsRun->Debug()->LanguageChanging();
    const QString runEnd = FAlgorithmsRun->ShownRunEnd();
    Silently([&] { LoadToolkitTexts(fileName); });
    Silently([&] { LoadQtTranslations(fileName); });
    if (sepPrint)
        CreatePrintDialog();
    Silently([&] { LoadMessages(fileName); });
    Silently([&] { TranslateForm(this, fileName, false); });
    if (pnlRunState)
        SayRunState();
    FAlgorithmsRun->RetranslateRunEnd(runEnd);
    UpdateTranslateCaption();
    ShowShortcutsInHints();
    if (FAlgorithmsTests)
        FAlgorithmsTests->Retranslate();
    UpdateModifiedPanel();
    Silently([&] { algAlgorithm.LoadErrorTexts(fileName.toStdString()); });
    ApplyHelpLanguage();
    FAlgorithmsRun->Debug()->LanguageApplied();
    if (FAlgorithmsHistory)
        FAlgorithmsHistory->Retranslate();
    if (FAlgorithmsShape)
        FAlgorithmsShape->Retranslate();
}

// ---- Show and close ----------------------------------------------------------------------

void TfrmAlgorithms::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    Guarded([this] { FormShow(); });
}

void TfrmAlgorithms::FormShow() {
    const QString fileName = CommandLineFileName();
    if (!fileName.isEmpty() && OpenAlgorithm(fileName))
        return;
    actNewExecute();
    // A name that holds no file to open (missing, a folder, a loop of links) is said, not
    // passed over.
    if (!fileName.isEmpty())
        ShowException(
            FormatMessage(QStringLiteral("FileOpenFailed"),
                          {fileName, ReadReasonText(ProbeFile(QFile::encodeName(fileName).toStdString()))})
                .toUtf8()
                .constData());
}

void TfrmAlgorithms::closeEvent(QCloseEvent *event) {
    bool close = false;
    Guarded([&] {
        // A check in progress lets events through; it ends before any document goes. A run
        // is left alone: refusing to close must not end it, and closing its document ends it.
        if (!IsIdle() && algAlgorithm.Mode() == mdControl)
            algAlgorithm.Stop();
        // Quitting on a signal asks nothing: the changed documents are kept as autosaves.
        if (QuitKind == qkAsk && !CloseAllEditors())
            return;
        // Written at exit (and at each apply of the settings dialog); a failure is told once
        // and must not keep the program open. After a reset to defaults nothing is written,
        // so the next start begins afresh.
        if (!FResetPending)
            SaveSettingsOrTell();
        FAlgorithmsRun->Shutdown();
        FAlgorithmsTests->Shutdown();
        close = true;
    });
    if (close)
        event->accept();
    else
        event->ignore();
}

// ---- Events ------------------------------------------------------------------------------

bool TfrmAlgorithms::event(QEvent *event) {
    // Hints go to their own panel; the status bar's message line would cover the others.
    if (event->type() == QEvent::StatusTip) {
        SetTextIfChanged(pnlHint, static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

QStringList TfrmAlgorithms::DroppedAlgorithmFiles(const QMimeData *data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        QFileInfo info(url.toLocalFile());
        if (url.isLocalFile() && info.isFile() &&
            info.suffix().compare(QLatin1String("vlm"), Qt::CaseInsensitive) == 0)
            files.append(info.absoluteFilePath());
    }
    return files;
}

void TfrmAlgorithms::OpenDroppedFiles(const QStringList &files) {
    if (!IsIdle())
        return;
    for (const QString &file : files)
        Guarded([&] { OpenAlgorithm(file); });
}

void TfrmAlgorithms::dragEnterEvent(QDragEnterEvent *event) {
    if (IsIdle() && !DroppedAlgorithmFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmAlgorithms::dropEvent(QDropEvent *event) {
    QStringList files = DroppedAlgorithmFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    OpenDroppedFiles(files);
}

bool TfrmAlgorithms::eventFilter(QObject *watched, QEvent *event) {
    // An editor would insert a dropped file's name as text; an algorithm file opens instead.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!DroppedAlgorithmFiles(drag->mimeData()).isEmpty()) {
            if (IsIdle())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList files = DroppedAlgorithmFiles(drop->mimeData());
        if (!files.isEmpty()) {
            drop->acceptProposedAction();
            OpenDroppedFiles(files);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TfrmAlgorithms::StartNotice() const {
    QStringList notices;
    if (const QString settings = FSettingsFile.Notice(); !settings.isEmpty())
        notices << settings;
    if (!FMendedKeyWords.empty()) {
        QStringList words;
        for (const TRejectedWord &r : FMendedKeyWords)
            words << QString::fromStdString(TKeyWords::LanguageFileKey(r.Kind)) + u'=' +
                         QString::fromStdString(Cp1250ToUtf8(r.Word));
        notices << FormatMessage(QStringLiteral("KeyWordsMended"),
                                 {LanguageFileName(), words.join(QStringLiteral(", "))});
    }
    return notices.join(u' ');
}

QLabel *TfrmAlgorithms::StatusPanel(TStatusPanel panel) const {
    switch (panel) {
    case spRunState:
        return pnlRunState;
    case spCaret:
        return pnlCaret;
    case spModified:
        return pnlModified;
    case spHint:
        return pnlHint;
    case spKeyboard:
        break;
    }
    return pnlKeyboard;
}

void TfrmAlgorithms::ShowHint(const QString &text) {
    pnlHint->setText(text);
}

QString TfrmAlgorithms::Hint() const {
    return pnlHint->text();
}

void TfrmAlgorithms::Notify(const QString &text) {
    // Long enough to be read; then the run state and the hints come back.
    constexpr int NoticeMs = 30000;
    if (!text.isEmpty())
        stbMain->showMessage(text, NoticeMs);
}

// ---- Status bar: run state and keyboard --------------------------------------------------

bool TfrmAlgorithms::IsIdle() const {
    return algAlgorithm.Status() == rsIdle;
}

void TfrmAlgorithms::UpdateWindowSwitching() {
    const bool idle = FAlgorithmsRun ? FAlgorithmsRun->Controller().Idle() : IsIdle();
    if (tabWindows->isEnabled() != idle)
        tabWindows->setEnabled(idle);
    const bool list = idle && !FEditors.isEmpty();
    if (mnuWindowList->isEnabled() != list)
        mnuWindowList->setEnabled(list);
}

void TfrmAlgorithms::UpdateRunStatePanel() {
    TRunLight light = rlOff;
    switch (algAlgorithm.Status()) {
    case rsIdle:
        break;
    case rsRunning:
        light = algAlgorithm.Mode() == mdControl ? rlChecking : rlRunning;
        break;
    case rsPaused:
        light = rlPaused;
        break;
    }
    if (light == FRunLight && !pnlRunState->pixmap().isNull())
        return;
    FRunLight = light;
    static const QColor colors[] = {QColor(), QColor(128, 0, 128), QColor(0, 160, 0), QColor(255, 0, 0)};
    pnlRunState->setPixmap(RunStateLight(colors[light]));
    SayRunState();
}

void TfrmAlgorithms::SayRunState() {
    static const char *const keys[] = {"RunLightOff", "RunLightChecking", "RunLightRunning",
                                       "RunLightPaused"};
    const QString state = GetMessageText(QString::fromLatin1(keys[FRunLight]));
    pnlRunState->setAccessibleName(state); // the light has no text to be heard
    pnlRunState->setToolTip(state);
}

void TfrmAlgorithms::UpdateKeyboardPanel() {
    QStringList parts;
    unsigned indicators = 0;
    if (KeyboardIndicators(indicators)) {
        // The core keyboard's first three indicators are Caps, Num and Scroll Lock.
        if (indicators & 1)
            parts << QStringLiteral("CAPS");
        if (indicators & 2)
            parts << QStringLiteral("NUM");
        if (indicators & 4)
            parts << QStringLiteral("SCRL");
    }
    if (TfrmEditor *editor = ActiveEditor())
        parts << (editor->sedEditor->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
    SetTextIfChanged(pnlKeyboard, parts.join(u' '));
}

// ---- Errors ------------------------------------------------------------------------------

void TfrmAlgorithms::ShowException(const char *what) {
    // Messages of the core are Windows-1250, ours UTF-8.
    std::string text = what ? what : "";
    QString message = IsValidUtf8(text) ? QString::fromStdString(text) : FromCore(text);
    Prompter().Error(this, QGuiApplication::applicationDisplayName(), message);
}
