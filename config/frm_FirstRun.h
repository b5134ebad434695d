#pragma once
// The first-run dialog: on the first start (no settings file and no stored language) it lets
// the user choose the interface language, shows itself in that language at once, and on OK
// offers to make Velmora the program that opens "*.vlm" files. With no language file at all
// it closes by itself as soon as it is shown, and nothing is asked.
//
// Element names (language-file keys, section "frmFirstRun"): lblFirstRun, lblLanguage,
// cbxLanguage, btnOk (showing actOK), actOK, actHelp.

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

class TfrmFirstRun : public QDialog {
    Q_OBJECT
public:
    // `programDir` is where "Languages/" is looked for (empty: the running program's folder);
    // `programPath` is the program the association would open (empty: the running program).
    explicit TfrmFirstRun(const QString &programDir = QString(), const QString &programPath = QString(),
                          QWidget *parent = nullptr);

    QLabel *lblFirstRun = nullptr;
    QLabel *lblLanguage = nullptr;
    QComboBox *cbxLanguage = nullptr;
    QPushButton *btnOk = nullptr;
    QAction *actOK = nullptr;
    // F1: emits HelpRequested with this dialog's topic.
    QAction *actHelp = nullptr;

    // The chosen language; empty when there is none to choose.
    QString Language() const;
    QString ProgramPath() const { return FProgramPath; }
    // The file of the chosen language.
    QString ChosenLanguageFile() const;

    // OK (also Enter, Esc and the window's close button): offers the association when it
    // does not point to this program yet, then closes with the OK result.
    void actOKExecute();

    // Enter and Esc both press OK.
    void reject() override;

signals:
    // F1: the help topic of this dialog. Whoever shows help connects to it.
    void HelpRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetBuiltInTexts();
    void cbxLanguageChange();

    QString FProgramDir;
    QString FProgramPath;
    bool FClosing = false;
};
