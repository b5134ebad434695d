/*
 * Builds the File > Export as submenu and runs an export. Each of its three actions calls
 * ExportActive with its target language. ExportActive checks the active editor's lines on a
 * separate algorithm and refuses with the error if the check finds one. It then asks for a file
 * name, converts the joined lines with ExportAlgorithm, and writes the result. Afterwards it lists
 * any warnings about lines that were not carried over faithfully. An exception thrown during an
 * export is caught in the action's slot and shown as an error.
 */
#include "unt_ExportMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>

#include "frm_Editor.h"
#include "unt_Prompts.h"
#include "unt_UserMessage.h"
#include "unt_WindowHost.h"
#include "vlm_Algorithm.h"
#include "vlm_Encoding.h"
#include "vlm_Export.h"

namespace {

// The first error of a check of `lines`, as the error list words it; empty when there is none.
QString CheckError(const TArrayOfString &lines, const TKeyWords &keyWords) {
    // The check runs on its own TAlgorithm, which takes a copy of the window's key words, so the
    // window's algorithm keeps its state.
    TAlgorithm check("algExport");
    check.KeyWords().Assign(keyWords);
    check.Algoritmus = lines;
    check.SetMode(mdControl);
    QString error;
    // A compile error arrives in CP1250 and is converted to UTF-8 before it is worded through the
    // message table.
    check.OnCompileError = [&](TAlgorithm &, const std::string &message, int code, int line, int) {
        error = UserMessage("Error", {code, line, QString::fromStdString(Cp1250ToUtf8(message))});
    };
    try {
        check.Execute();
    } catch (const std::exception &e) {
        // An exception's text is used only when no compile error was reported; LastFailure is the
        // last source tried.
        if (error.isEmpty())
            error = QString::fromStdString(Cp1250ToUtf8(e.what()));
    }
    if (error.isEmpty() && !check.LastFailure().empty())
        error = QString::fromStdString(Cp1250ToUtf8(check.LastFailure()));
    return error;
}

void ExportActive(TWindowHost &window, TExportTarget target) {
    TfrmEditor *editor = window.ActiveEditor();
    if (!editor)
        return;
    const QString caption = UserMessage("ExportCaption");
    std::vector<char32_t> placeholders;
    // The placeholders filled here are handed to Cp1250ToUtf8 when the exported text is turned
    // back into UTF-8.
    const TArrayOfString lines = editor->CoreLines(&placeholders);
    const QString error = CheckError(lines, window.Algorithm().KeyWords());
    if (!error.isEmpty()) {
        Prompter().Error(&window.Frame(), caption, UserMessage("ExportNeedsCorrect", {error}));
        return;
    }

    static const char *const filters[] = {"Python (*.py)", "Pascal (*.pas)", "C (*.c)"};
    QFileDialog dialog(&window.Frame(), caption);
    dialog.setObjectName(QStringLiteral("svdExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The filter is picked by indexing with the target, so the filters array must follow the order
    // of etPython, etPascal and etC.
    dialog.setNameFilters({QString::fromLatin1(filters[target])});
    const std::string extension = ExportExtension(target);
    // The extension starts with a dot, which substr(1) drops: ".py" becomes the default suffix
    // "py".
    dialog.setDefaultSuffix(QString::fromStdString(extension.substr(1)));
    const QFileInfo source(editor->FileName);
    // A saved document proposes its own folder and base name with the new extension; "sort.alg"
    // becomes "sort.py". An unsaved one proposes no name.
    if (!editor->FileName.isEmpty())
        dialog.selectFile(
            source.dir().filePath(source.completeBaseName() + QString::fromStdString(extension)));
    const QStringList chosen = Prompter().ChooseFiles(&dialog);
    // A cancelled dialog ends the export with nothing written.
    if (chosen.isEmpty())
        return;

    TExportOptions options;
    options.Target = target;
    options.Title = Utf8ToCp1250(QFileInfo(chosen.front()).completeBaseName().toStdString());
    std::string text;
    // The lines are joined with CRLF between them, with none after the last line.
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    const TExportResult result = ExportAlgorithm(text, window.Algorithm().KeyWords(), options);
    const QByteArray bytes = QByteArray::fromStdString(Cp1250ToUtf8(result.Text, placeholders));
    QFile file(chosen.front());
    // A failed open, a short write or a failed flush is each reported as a failure to write the
    // chosen file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        Prompter().Error(&window.Frame(), caption,
                         UserMessage("ExportFailed", {QDir::toNativeSeparators(chosen.front())}));
        return;
    }
    // Warnings are shown only after the file was written, one line each with its line number.
    if (!result.Faithful()) {
        QStringList warnings;
        for (const TExportWarning &w : result.Warnings)
            warnings << UserMessage("ExportWarningLine",
                                    {w.Line, QString::fromStdString(Cp1250ToUtf8(w.Text))});
        Prompter().Information(&window.Frame(), caption,
                               UserMessage("ExportWarnings") + QStringLiteral("\n\n") + warnings.join('\n'));
    }
}

} // namespace

// The actions are children of the frame, not of the menu, so a search below the window finds them
// by name. Each slot captures `window` by reference, so the window must outlive the actions.
void AddExportMenu(TWindowHost &window, QMenu *file) {
    QMenu *menu = new QMenu(QStringLiteral("E&xportovat jako"), &window.Frame());
    menu->setObjectName(QStringLiteral("mnuExportAs"));
    const struct {
        const char *Name, *Caption, *Hint;
        TExportTarget Target;
    } targets[] = {
        {"actExportPython", "&Python...", "Zapsat algoritmus jako program v jazyce Python", etPython},
        {"actExportPascal", "P&ascal...", "Zapsat algoritmus jako program v jazyce Pascal", etPascal},
        {"actExportC", "&C...", "Zapsat algoritmus jako program v jazyce C", etC},
    };
    for (const auto &t : targets) {
        QAction *action = new QAction(QString::fromUtf8(t.Caption), &window.Frame());
        action->setObjectName(QString::fromLatin1(t.Name));
        action->setToolTip(QString::fromUtf8(t.Hint));
        action->setStatusTip(QString::fromUtf8(t.Hint));
        const TExportTarget target = t.Target;
        QObject::connect(action, &QAction::triggered, &window.Frame(), [&window, target] {
            try {
                ExportActive(window, target);
            } catch (const std::exception &e) {
                Prompter().Error(&window.Frame(), QGuiApplication::applicationDisplayName(),
                                 QString::fromStdString(e.what()));
            }
        });
        menu->addAction(action);
    }
    // When the commands are enabled is the window's table's (unt_Enabling.cpp).
    file->addMenu(menu);
}
