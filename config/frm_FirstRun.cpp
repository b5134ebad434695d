#include "frm_FirstRun.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "unt_Help.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "unt_RaisedLabel.h"
#include "unt_Register.h"
#include "vlm_Exceptions.h"
#include "vlm_Format.h"

TfrmFirstRun::TfrmFirstRun(const QString &programDir, const QString &programPath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FProgramDir(programDir),
      FProgramPath(programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath) {
    setObjectName(QStringLiteral("frmFirstRun"));

    lblFirstRun = new TRaisedLabel(this);
    lblFirstRun->setObjectName(QStringLiteral("lblFirstRun"));
    QFont heading = lblFirstRun->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    lblFirstRun->setFont(heading);
    lblFirstRun->setMinimumHeight(QFontMetrics(heading).height() + 4);

    lblLanguage = new QLabel(this);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    cbxLanguage = new QComboBox(this);
    cbxLanguage->setObjectName(QStringLiteral("cbxLanguage"));
    cbxLanguage->setEditable(false);
    lblLanguage->setBuddy(cbxLanguage);

    actOK = new QAction(this);
    actOK->setObjectName(QStringLiteral("actOK"));
    connect(actOK, &QAction::triggered, this, [this] { actOKExecute(); });
    actHelp = new QAction(this);
    actHelp->setObjectName(QStringLiteral("actHelp"));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    actHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(actHelp);
    connect(actHelp, &QAction::triggered, this,
            [this] { emit HelpRequested(QString::fromLatin1(HelpTopics::FirstRun)); });

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    LinkButtonToAction(btnOk, actOK);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addWidget(lblFirstRun);
    layout->addSpacing(8);
    layout->addWidget(lblLanguage);
    layout->addWidget(cbxLanguage);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // A fixed size: as large as the longest texts of either language need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetBuiltInTexts();
    QStringList languages;
    ListLanguages(LanguagesFolder(FProgramDir), languages);
    cbxLanguage->addItems(languages);
    // Every choice, the preselection below included, translates the dialog at once.
    connect(cbxLanguage, &QComboBox::currentIndexChanged, this, [this] { cbxLanguageChange(); });
    if (!languages.isEmpty()) {
        const qsizetype english = languages.indexOf(
            QRegularExpression(QStringLiteral("^English$"), QRegularExpression::CaseInsensitiveOption));
        cbxLanguage->setCurrentIndex(-1);
        cbxLanguage->setCurrentIndex(english >= 0 ? int(english) : 0);
    }
}

void TfrmFirstRun::SetBuiltInTexts() {
    setWindowTitle(QStringLiteral("Velmora"));
    lblFirstRun->setText(QString::fromUtf8("První spuštění programu Velmora"));
    lblLanguage->setText(QString::fromUtf8("Zvolte si svůj jazyk pro prostředí programu:"));
    actOK->setText(QStringLiteral("&OK"));
    actHelp->setText(QStringLiteral("Help"));
}

QString TfrmFirstRun::Language() const {
    return cbxLanguage->currentText();
}

QString TfrmFirstRun::ChosenLanguageFile() const {
    return LanguageFileName(Language(), FProgramDir);
}

void TfrmFirstRun::cbxLanguageChange() {
    // From the built-in texts each time, so a file that lacks a key does not keep the
    // previous language's text for it.
    SetBuiltInTexts();
    if (!Language().isEmpty()) {
        TranslateForm(this, ChosenLanguageFile(), false);
        // Qt's own texts too (the Yes and No of the association question that follows).
        LoadQtTranslations(ChosenLanguageFile());
    }
}

void TfrmFirstRun::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Nothing to choose: the dialog goes as it came, without a question.
    if (cbxLanguage->count() == 0)
        QTimer::singleShot(0, this, [this] { accept(); });
    else
        cbxLanguage->setFocus();
}

void TfrmFirstRun::reject() {
    actOKExecute();
}

void TfrmFirstRun::actOKExecute() {
    // Esc while the question is open must not ask it a second time.
    if (FClosing)
        return;
    FClosing = true;
    if (!IsAssociated(FProgramPath)) {
        // The question speaks the chosen language already: its texts come straight from the
        // chosen file (the workbench loads its messages only after this dialog), and from
        // the built-in texts where the file has none or one that does not fit.
        const QString file = ChosenLanguageFile();
        QString caption = Language().isEmpty() ? QString() : ReadLngMessage("AssociateExtCaption", file);
        if (caption.isEmpty())
            caption = GetMessageText(QStringLiteral("AssociateExtCaption"));
        const QString path = QFileInfo(FProgramPath).absoluteFilePath();
        QString text;
        const QString own = Language().isEmpty() ? QString() : ReadLngMessage("AssociateExtMessage", file);
        try {
            if (!own.isEmpty())
                text = QString::fromUtf8(FormatMessageText(own.toStdString(), {path.toStdString()}));
        } catch (const EPlainError &) {
        }
        if (text.isEmpty())
            text = FormatMessage(QStringLiteral("AssociateExtMessage"), {path});
        if (Prompter().Question(this, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                                QMessageBox::Information) == QMessageBox::Yes)
            SetAssociation(FProgramPath, true);
    }
    accept();
}
