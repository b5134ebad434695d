#include "frm_AlgorithmsAutoSave.h"

#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsRun.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"

TAlgorithmsAutoSave::TAlgorithmsAutoSave(TWindowHost &window, TRunController &run, const QString &folder)
    : QObject(&window.Frame()), W(window), Run(run), FStore(folder) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(DelayMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { SaveChanged(); });
}

TAlgorithmsAutoSave::~TAlgorithmsAutoSave() = default;

bool TAlgorithmsAutoSave::Start() {
    if (!FStore.Open())
        return false;
    for (TfrmEditor *editor : W.Editors())
        Watch(editor);
    W.OnEditorCreated(this, [this](TfrmEditor *editor) { Watch(editor); });
    // A run may end the program (a crash of its own, the machine's memory); its document is
    // on disk first.
    connect(&Run, &TRunController::RunStarting, this, [this] { SaveChanged(); });
    return true;
}

void TAlgorithmsAutoSave::Watch(TfrmEditor *editor) {
    if (FNumbers.contains(editor))
        return;
    FNumbers.insert(editor, FNextNumber++);
    connect(editor->sedEditor, &QsciScintilla::textChanged, this, [this, editor] { Changed(editor); });
    connect(editor, &TfrmEditor::OnSaved, this, [this](TfrmEditor *e) { Forget(e); });
    connect(editor, &TfrmEditor::OnDestroyed, this, [this](TfrmEditor *e) {
        Forget(e);
        FNumbers.remove(e);
    });
    if (editor->Modified())
        Changed(editor);
}

void TAlgorithmsAutoSave::Changed(TfrmEditor *editor) {
    FChanged.insert(editor);
    // Thirty seconds after the first change not yet saved, not after the last: typing on
    // must not put the autosave off for ever.
    if (!FTimer.isActive())
        FTimer.start();
}

void TAlgorithmsAutoSave::SaveChanged() {
    FTimer.stop();
    const QSet<TfrmEditor *> changed = std::exchange(FChanged, {});
    for (TfrmEditor *editor : changed)
        if (FNumbers.contains(editor))
            SaveOne(editor);
}

void TAlgorithmsAutoSave::SaveOne(TfrmEditor *editor) {
    // A document as it is on disk needs no autosave (an undo back to the saved text, say).
    if (!editor->Modified()) {
        FStore.Remove(FNumbers.value(editor));
        return;
    }
    try {
        FStore.Write(FNumbers.value(editor), editor->FileName, editor->Caption(), editor->FileFormat,
                     editor->Lines());
    } catch (const EFileError &e) {
        // A full disk must not interrupt the user's work; the next change tries again. The
        // user learns once that autosaves are not being made.
        FChanged.insert(editor);
        if (!std::exchange(FFailureReported, true))
            W.Notify(FormatMessage(QStringLiteral("AutoSaveFailed"), {QString::fromUtf8(e.what())}));
    }
}

void TAlgorithmsAutoSave::KeepAll() {
    SaveChanged();
    // Closing a document would remove its autosave: they no longer hear of it.
    for (auto it = FNumbers.cbegin(); it != FNumbers.cend(); ++it) {
        disconnect(it.key(), nullptr, this, nullptr);
        disconnect(it.key()->sedEditor, nullptr, this, nullptr);
    }
    FNumbers.clear();
    FChanged.clear();
}

void TAlgorithmsAutoSave::Forget(TfrmEditor *editor) {
    FChanged.remove(editor);
    if (FNumbers.contains(editor))
        FStore.Remove(FNumbers.value(editor));
}

void TAlgorithmsAutoSave::OfferRestore() {
    if (!FStore.IsOpen())
        return;
    for (const TAutoSaved &autosave : FStore.Leftovers()) {
        const QString name = autosave.FileName.isEmpty() ? autosave.Caption : autosave.FileName;
        const bool saved = !autosave.FileName.isEmpty() && QFileInfo(autosave.FileName).isFile();
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel;
        if (saved)
            buttons |= QMessageBox::Open;
        const QMessageBox::StandardButton answer = Prompter().Question(
            &W.Frame(), GetMessageText(QStringLiteral("AutoSaveRestoreCaption")),
            FormatMessage(saved ? QStringLiteral("AutoSaveRestoreMessage")
                                : QStringLiteral("AutoSaveRestoreNewMessage"),
                          {name, QLocale().toString(autosave.Saved, QLocale::ShortFormat)}),
            buttons, QMessageBox::Yes);
        switch (answer) {
        case QMessageBox::Yes:
            Restore(autosave);
            FStore.Forget(autosave);
            break;
        case QMessageBox::Open:
            FStore.Forget(autosave);
            W.OpenAlgorithm(autosave.FileName);
            break;
        case QMessageBox::Discard:
            FStore.Forget(autosave);
            break;
        default:
            break; // asked again at the next start
        }
    }
    FStore.ReleaseLeftovers();
}

void TAlgorithmsAutoSave::Restore(const TAutoSaved &autosave) {
    TfrmEditor *editor = W.NewEditor();
    editor->SetLines(autosave.Lines);
    editor->sedEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->FileName = autosave.FileName;
    editor->FileFormat = autosave.Format;
    if (!autosave.FileName.isEmpty())
        editor->SetCaption(QFileInfo(autosave.FileName).fileName());
    else if (!autosave.Caption.isEmpty())
        KeepCaption(editor, autosave.Caption);
    editor->SetModified(true);
    W.ShowEditor(editor);
    W.FollowVocabulary(editor);
    // Saved again at once, under this instance, before the old one is forgotten.
    SaveOne(editor);
}

void TAlgorithmsAutoSave::KeepCaption(TfrmEditor *editor, const QString &caption) {
    TfrmEditor *holder = nullptr;
    for (TfrmEditor *other : W.Editors())
        if (other != editor && other->Caption() == caption)
            holder = other;
    // A document of this run the user has worked on keeps its name; the restored one then
    // keeps its new number.
    if (holder && (!holder->FileName.isEmpty() || holder->Modified()))
        return;
    editor->SetCaption(caption);
    if (holder)
        holder->SetCaption(W.NextAlgorithmCaption());
}

void TfrmAlgorithms::StartAutoSave(const QString &folder) {
    if (FAlgorithmsAutoSave)
        return;
    FAlgorithmsAutoSave = new TAlgorithmsAutoSave(
        *this, FAlgorithmsRun->Controller(), folder.isEmpty() ? TAutoSaveStore::DefaultFolder() : folder);
    if (!FAlgorithmsAutoSave->Start()) {
        // A folder that cannot be used: the workbench works on without autosaves, and says so.
        Notify(FormatMessage(QStringLiteral("AutoSaveFailed"), {FAlgorithmsAutoSave->Store().Folder()}));
        return;
    }
    // After the first document is up, so a restored one comes on top.
    QTimer::singleShot(0, FAlgorithmsAutoSave,
                       [this] { Guarded([this] { FAlgorithmsAutoSave->OfferRestore(); }); });
}
