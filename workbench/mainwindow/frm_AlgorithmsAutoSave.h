#pragma once
// No lost work: every modified document of the main window is autosaved (TAutoSaveStore)
// 30 seconds after a change and before every run; a normal save or close removes its
// autosave. At start the autosaves of a workbench that crashed or was killed are offered
// back, one by one: restore the autosaved text, open the saved file, or discard it.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "unt_AutoSave.h"

class TRunController;
class TWindowHost;
class TfrmEditor;

class TAlgorithmsAutoSave : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMs = 30000;

    // `run`: the owner of the window's runs, before each of which the documents are saved.
    TAlgorithmsAutoSave(TWindowHost &window, TRunController &run,
                        const QString &folder = TAutoSaveStore::DefaultFolder());
    ~TAlgorithmsAutoSave() override;

    // Takes this instance's place in the folder and watches every document, present and to
    // come; false (and nothing is autosaved) when the folder cannot be used.
    bool Start();
    // Asks about each autosave left by an instance that is gone.
    void OfferRestore();
    // Autosaves every document changed since its last autosave, now.
    void SaveChanged();
    // Autosaves every changed document now and keeps all autosaves for the next start, which
    // offers them back: the documents are about to close without being saved.
    void KeepAll();

    TAutoSaveStore &Store() { return FStore; }
    QTimer &Timer() { return FTimer; }

private:
    void Watch(TfrmEditor *editor);
    void Changed(TfrmEditor *editor);
    void SaveOne(TfrmEditor *editor);
    void Forget(TfrmEditor *editor);
    void Restore(const TAutoSaved &autosave);
    // A restored document without a file keeps the caption it had ("Algorithm 1"); an
    // untouched new document of this start that holds it takes the next number.
    void KeepCaption(TfrmEditor *editor, const QString &caption);

    TWindowHost &W;
    TRunController &Run;
    TAutoSaveStore FStore;
    QTimer FTimer;
    QHash<TfrmEditor *, int> FNumbers; // the number each document's autosave is named by
    QSet<TfrmEditor *> FChanged;       // changed since their last autosave
    int FNextNumber = 1;
    bool FFailureReported = false; // a failing autosave is told once
};
