/*
 * Ties the shape panel to the main window: a dock that starts hidden, a checkable View-menu action
 * kept in step with it, and each editor's latest check result. FDocuments holds commands and note
 * state per editor, updated from full checks and live checks. Only the editor in FShown drives the
 * panel, which gets its caret, active line and stop marks as they change. The panel's export and
 * print requests go through file and print dialogs here, and failures are reported to the user.
 */
#include "frm_AlgorithmsShape.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "unt_EditorPrint.h"
#include "unt_LiveCheck.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "unt_WindowAction.h"
#include "unt_WindowHost.h"

TAlgorithmsShape::TAlgorithmsShape(TWindowHost &window, TAlgorithmsRun &run)
    : QObject(&window.Frame()), W(window), Run(run) {
    setObjectName(QStringLiteral("AlgorithmsShape"));
    dcpShape = new QDockWidget(QStringLiteral("Tvar algoritmu"), &W.Frame());
    dcpShape->setObjectName(QStringLiteral("dcpShape"));
    Shape = new TfmShape(dcpShape);
    dcpShape->setWidget(Shape);
    W.Frame().addDockWidget(Qt::RightDockWidgetArea, dcpShape);
    // The action below starts unchecked to match the hidden dock.
    dcpShape->hide(); // until the user opens it

    actViewShape = NewWindowAction(W.Frame(), "actViewShape", "Tvar al&goritmu",
                                   "Vývojový diagram nebo strukturogram algoritmu vedle editoru");
    actViewShape->setCheckable(true);
    connect(actViewShape, &QAction::triggered, this, [this](bool checked) {
        dcpShape->setVisible(checked);
        if (checked)
            dcpShape->raise();
    });
    // The dock's own toggle, such as its close button, updates the menu action, while the
    // triggered handler drives the dock, so both stay in step.
    connect(dcpShape->toggleViewAction(), &QAction::toggled, actViewShape, &QAction::setChecked);
    W.Menu(wmView)->addSeparator();
    W.Menu(wmView)->addAction(actViewShape);

    connect(Shape, &TfmShape::CommandClicked, this, [this](int line, int column) {
        // With no shown editor, the click is dropped.
        if (TfrmEditor *editor = FShown.data()) {
            editor->SetCaret(line, column);
            editor->sedEditor->setFocus();
        }
    });
    connect(Shape, &TfmShape::ExportSvgRequested, this, [this] { ExportPicture("svg"); });
    connect(Shape, &TfmShape::ExportPngRequested, this, [this] { ExportPicture("png"); });
    connect(Shape, &TfmShape::PrintRequested, this, &TAlgorithmsShape::PrintPicture);
    Connect();
}

// The one place that listens to the window.
void TAlgorithmsShape::Connect() {
    W.OnEditorCreated(this, [this](TfrmEditor *editor) { Follow(editor); });
    W.OnEditorActivated(this, [this](TfrmEditor *editor) { ShowEditor(editor); });
    connect(&Run, &TAlgorithmsRun::CheckEnded, this,
            [this](TfrmEditor *editor) { Checked(editor, W.Algorithm().CheckedCommands()); });
    connect(Run.Debug()->LiveCheck, &TLiveCheck::CommandsChecked, this, &TAlgorithmsShape::Checked);
}

void TAlgorithmsShape::Follow(TfrmEditor *editor) {
    connect(editor, &TfrmEditor::OnActivated, this, &TAlgorithmsShape::ShowEditor);
    connect(editor, &TfrmEditor::OnCaretMove, this, [this](TfrmEditor *e) {
        if (e == FShown)
            Shape->SetCaret(e->CaretLine(), e->CaretColumn());
    });
    connect(editor, &TfrmEditor::OnStopMarksChange, this, [this](TfrmEditor *e) {
        if (e == FShown)
            ShowStopMarks(e);
    });
    connect(editor, &TfrmEditor::OnActiveLineChange, this, [this](TfrmEditor *e) {
        if (e == FShown)
            Shape->SetCurrentCommand(e->ActiveLine(), e->ActiveColumn());
    });
    // Dropping the entry keeps the map from holding commands for closed editors.
    connect(editor, &TfrmEditor::OnDestroyed, this, [this](TfrmEditor *e) { FDocuments.remove(e); });
}

void TAlgorithmsShape::Checked(TfrmEditor *editor, std::shared_ptr<const TCheckedAlgorithm> commands) {
    if (!editor)
        return;
    // operator[] creates a default entry for an editor not met before.
    TDocumentShape &document = FDocuments[editor];
    if (commands) {
        document.State = commands->Extent == teTooLarge ? ssTooLarge : ssCurrent;
        document.Commands = std::move(commands);
    } else if (document.Commands) {
        document.State = ssOutOfDate;
    }
    if (editor != FShown)
        return;
    // The same commands object only updates the note, so the drawing is not laid out again.
    if (Shape->Algorithm() != document.Commands)
        Shape->SetAlgorithm(document.Commands, document.State);
    else
        Shape->SetState(document.State);
}

void TAlgorithmsShape::ShowEditor(TfrmEditor *editor) {
    // Activating the editor already shown does nothing.
    if (!editor || editor == FShown)
        return;
    FShown = editor;
    // value() gives an unknown editor an entry with null commands, which SetAlgorithm turns into
    // ssNone.
    const TDocumentShape document = FDocuments.value(editor);
    // The algorithm is set first, so the caret, current command and stop marks are mapped onto the
    // new drawing.
    Shape->SetAlgorithm(document.Commands, document.State);
    Shape->SetCaret(editor->CaretLine(), editor->CaretColumn());
    Shape->SetCurrentCommand(editor->ActiveLine(), editor->ActiveColumn());
    ShowStopMarks(editor);
}

void TAlgorithmsShape::ShowStopMarks(TfrmEditor *editor) {
    QSet<int> lines;
    for (const QString &line : editor->StopMarks())
        lines.insert(line.toInt());
    Shape->SetStopLines(lines);
}

void TAlgorithmsShape::ExportPicture(const char *format) {
    const bool svg = QByteArray(format) == "svg";
    QFileDialog dialog(&W.Frame(), GetMessageText(svg ? QStringLiteral("ShapeExportSvgCaption")
                                                      : QStringLiteral("ShapeExportPngCaption")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(
        {svg ? QStringLiteral("SVG (*.svg)") : QStringLiteral("PNG (*.png)"), QStringLiteral("* (*)")});
    // The default suffix is added when the chosen name has none.
    dialog.setDefaultSuffix(QString::fromLatin1(format));
    const QStringList chosen = Prompter().ChooseFiles(&dialog);
    if (chosen.isEmpty())
        return;
    if (!(svg ? Shape->ExportSvg(chosen.front()) : Shape->ExportPng(chosen.front()))) {
        QString message;
        // If the message cannot be formatted, the bare path is shown instead.
        try {
            message = FormatMessage(QStringLiteral("ShapeExportFailed"),
                                    {QDir::toNativeSeparators(chosen.front())});
        } catch (const std::exception &) {
            message = QDir::toNativeSeparators(chosen.front());
        }
        Prompter().Error(&W.Frame(), QGuiApplication::applicationDisplayName(), message);
    }
}

void TAlgorithmsShape::PrintPicture() {
    // Without a printer or a print dialog, or when the user cancels, nothing is printed.
    if (!W.Printer() || !W.PrintDialog() || !Prompter().ChoosePrinter(W.PrintDialog()))
        return;
    if (!Shape->Print(*W.Printer()))
        Prompter().Error(&W.Frame(), QGuiApplication::applicationDisplayName(),
                         GetMessageText(QStringLiteral("PrintFailure")));
}

void TAlgorithmsShape::Retranslate() {
    Shape->Retranslate();
}
