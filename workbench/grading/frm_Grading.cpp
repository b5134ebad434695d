// Order: building the window, starting and stopping, the matrix, the reports.
#include "frm_Grading.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "cli_Child.h"
#include "cli_ClassList.h"
#include "cli_Files.h"
#include "cli_Grade.h"
#include "cli_Reports.h"
#include "fm_TestCases.h"
#include "unt_Accessibility.h"
#include "unt_Prompts.h"
#include "unt_ReadReason.h"
#include "unt_UserMessage.h"
#include "unt_VerdictWord.h"
#include "vlm_BoundedRead.h"

namespace {

// A case file is a teacher's text; anything bigger than this is not one.
constexpr quint64 MaxCasesFileSize = 64 << 20;

// Converts a UTF-8 text from the core into a QString; QString::fromStdString reads its bytes as
// UTF-8.
QString Text(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

// Turns a file name into the local 8-bit file-system encoding that the core's std::string paths
// use; SubmissionFile reverses it with QFile::decodeName.
std::string Path(const QString &fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// Gives a widget its element name and returns it, so a widget can be created and named in one
// expression.
template <class T> T *Named(T *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Minutes and seconds: "1:05".
QString ElapsedText(qint64 milliseconds) {
    // Whole seconds only, and minutes are not split into hours: 65 000 ms gives 65 s, 65 / 60 = 1
    // and 65 % 60 = 5, padded to "05", so "1:05"; 3 725 000 ms gives "62:05".
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ScoreCell(const TSubmission &s, const TTestSuite &suite) {
    // The percentage is floored. With 7.5 of 10 points it is 75 %, and with 2 of 3 it is 66 %. A
    // suite worth no points shows 100 % rather than dividing by zero.
    const double score = s.Score(suite), total = suite.TotalPoints();
    const QString percent =
        QString::number(int(std::floor(total > 0 ? score * 100 / total : 100))) + QStringLiteral(" %");
    return UserMessage("TestsScore", {Text(PointsText(score)), Text(PointsText(total)), percent});
}

// velmora-cli beside the program, as both are installed and built.
QString ProgramBeside() {
    // Only the directory is taken from the running program; the file name is fixed and gets no
    // extension here.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velmora-cli");
}

} // namespace

// ---- Building the window -------------------------------------------------------------------

TfrmGrading::TfrmGrading(QWidget *parent) : QDialog(parent), ProgramFile(ProgramBeside()) {
    setObjectName(QStringLiteral("frmGrading"));
    setWindowTitle(QString::fromUtf8("Hodnocení třídy"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 600);

    lblCases = Named(new QLabel(QString::fromUtf8("Soubor &případů:"), this), "lblCases");
    edtCases = Named(new QLineEdit(this), "edtCases");
    // The buddy lets the label's Alt shortcut put the focus into the line edit.
    lblCases->setBuddy(edtCases);
    btnCases = Named(new QPushButton(QString::fromUtf8("Vybrat..."), this), "btnCases");
    lblFolder = Named(new QLabel(QString::fromUtf8("Složka s &odevzdanými:"), this), "lblFolder");
    edtFolder = Named(new QLineEdit(this), "edtFolder");
    lblFolder->setBuddy(edtFolder);
    btnFolder = Named(new QPushButton(QString::fromUtf8("Vybrat..."), this), "btnFolder");
    btnGrade = Named(new QPushButton(QString::fromUtf8("&Hodnotit"), this), "btnGrade");
    btnStop = Named(new QPushButton(QString::fromUtf8("&Zastavit"), this), "btnStop");
    prbGrading = Named(new QProgressBar(this), "prbGrading");
    // Before any grading the bar shows an empty 0 of 1. A range of 0 to 0 would make it a busy
    // indicator instead.
    prbGrading->setRange(0, 1);
    prbGrading->setValue(0);
    lblProgress = Named(new QLabel(this), "lblProgress");
    lblStatus = Named(new QLabel(this), "lblStatus");
    lblStatus->setWordWrap(true);
    // The status text can be selected, so a failure message can be copied.
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    grdClass = Named(new QTableWidget(0, 0, this), "grdClass");
    // The matrix is read-only; activating a cell goes through ActivateCell instead.
    grdClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdClass->setSelectionMode(QAbstractItemView::SingleSelection);
    grdClass->verticalHeader()->hide();
    grdClass->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    btnSaveHtml = Named(new QPushButton(QString::fromUtf8("Uložit H&TML..."), this), "btnSaveHtml");
    btnSaveCsv = Named(new QPushButton(QString::fromUtf8("Uložit &CSV..."), this), "btnSaveCsv");
    btnClose = Named(new QPushButton(QString::fromUtf8("Zavřít"), this), "btnClose");

    opdCases = Named(new QFileDialog(this, QString::fromUtf8("Soubor případů")), "opdCases");
    opdCases->setNameFilters(
        {QString::fromUtf8("Případy (*.tests)"), QString::fromUtf8("Všechny soubory (*)")});
    opdCases->setFileMode(QFileDialog::ExistingFile);
    opdFolder =
        Named(new QFileDialog(this, QString::fromUtf8("Složka s odevzdanými algoritmy")), "opdFolder");
    opdFolder->setFileMode(QFileDialog::Directory);
    opdFolder->setOption(QFileDialog::ShowDirsOnly);
    svdReport = Named(new QFileDialog(this, QString::fromUtf8("Uložit zprávu")), "svdReport");
    svdReport->setAcceptMode(QFileDialog::AcceptSave);

    auto *top = new QGridLayout;
    top->addWidget(lblCases, 0, 0);
    top->addWidget(edtCases, 0, 1);
    top->addWidget(btnCases, 0, 2);
    top->addWidget(lblFolder, 1, 0);
    top->addWidget(edtFolder, 1, 1);
    top->addWidget(btnFolder, 1, 2);
    // The line edits take the extra width, and the labels and buttons keep their size.
    top->setColumnStretch(1, 1);
    auto *run = new QHBoxLayout;
    run->addWidget(btnGrade);
    run->addWidget(btnStop);
    run->addWidget(prbGrading, 1);
    run->addWidget(lblProgress);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnSaveHtml);
    bottom->addWidget(btnSaveCsv);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(run);
    layout->addWidget(grdClass, 1);
    layout->addWidget(lblStatus);
    layout->addLayout(bottom);

    // Widgets without a caption of their own are found by their element names.
    for (QWidget *widget : std::initializer_list<QWidget *>{prbGrading, grdClass})
        SetAccessibleElementName(widget);
    // Enter starts grading.
    btnGrade->setDefault(true);

    FTick = new QTimer(this);
    // Between two graded submissions, this tick keeps the elapsed time in the progress text
    // moving, once a second.
    FTick->setInterval(1000);
    connect(FTick, &QTimer::timeout, this, &TfrmGrading::ShowProgress);
    connect(btnCases, &QPushButton::clicked, this, &TfrmGrading::ChooseCases);
    connect(btnFolder, &QPushButton::clicked, this, &TfrmGrading::ChooseFolder);
    connect(btnGrade, &QPushButton::clicked, this, &TfrmGrading::Start);
    connect(btnStop, &QPushButton::clicked, this, &TfrmGrading::StopGrading);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSaveHtml, &QPushButton::clicked, this, [this] { ChooseReport(grHtml); });
    connect(btnSaveCsv, &QPushButton::clicked, this, [this] { ChooseReport(grCsv); });
    connect(edtCases, &QLineEdit::textChanged, this, &TfrmGrading::UpdateButtons);
    connect(edtFolder, &QLineEdit::textChanged, this, &TfrmGrading::UpdateButtons);
    connect(grdClass, &QTableWidget::cellActivated, this, &TfrmGrading::ActivateCell);

    // The grader reports through these two callbacks. Graded fills the matrix row by row, and
    // Finished settles the end of the run.
    Grader.OnGraded = [this](size_t index, const TSubmission &s, size_t done, size_t total) {
        Graded(index, s, done, total);
    };
    Grader.OnFinished = [this](TGradingEnd end) { Finished(end); };
    UpdateButtons();
}

TfrmGrading::~TfrmGrading() {
    // The grader's callbacks capture this window, so the grader is abandoned while the window's
    // members still exist.
    Grader.Abandon();
}

void TfrmGrading::closeEvent(QCloseEvent *event) {
    // A grading goes on behind a closed window only to be thrown away: it stops.
    StopGrading();
    QDialog::closeEvent(event);
}

void TfrmGrading::UpdateButtons() {
    // Grade needs both fields non-blank after trimming and no grading under way. During a run, the
    // inputs stay locked so that they keep showing what is being graded.
    const bool grading = Grader.Running();
    btnGrade->setEnabled(!grading && !edtCases->text().trimmed().isEmpty() &&
                         !edtFolder->text().trimmed().isEmpty());
    btnStop->setEnabled(grading);
    for (QWidget *w : std::initializer_list<QWidget *>{edtCases, edtFolder, btnCases, btnFolder})
        w->setEnabled(!grading);
    // Saving needs a finished grading with at least one graded submission.
    const bool results = !grading && !FReport.Submissions.empty();
    btnSaveHtml->setEnabled(results);
    btnSaveCsv->setEnabled(results);
}

void TfrmGrading::ShowStatus(const QString &text, bool failure) {
    lblStatus->setText(text);
    QPalette palette = lblStatus->palette();
    // A failure gets the colour of a failed case; otherwise the window's own text colour comes
    // back, in place of an earlier failure's colour.
    palette.setColor(QPalette::WindowText,
                     failure ? TfmTestCases::FailedColor() : this->palette().color(QPalette::WindowText));
    lblStatus->setPalette(palette);
}

QString TfrmGrading::StatusText() const {
    return lblStatus->text();
}

QString TfrmGrading::ProgressText() const {
    return lblProgress->text();
}

void TfrmGrading::ChooseCases() {
    const QStringList chosen = Prompter().ChooseFiles(opdCases);
    // An empty list means nothing was chosen, and the field keeps its text.
    if (!chosen.isEmpty())
        edtCases->setText(QDir::toNativeSeparators(chosen.front()));
}

void TfrmGrading::ChooseFolder() {
    if (!edtCases->text().isEmpty())
        opdFolder->setDirectory(QFileInfo(edtCases->text()).path());
    const QStringList chosen = Prompter().ChooseFiles(opdFolder);
    if (!chosen.isEmpty())
        edtFolder->setText(QDir::toNativeSeparators(chosen.front()));
}

// ---- Starting and stopping -----------------------------------------------------------------

bool TfrmGrading::Start() {
    if (Grader.Running())
        return false;
    const QString casesFile = edtCases->text().trimmed(), folder = edtFolder->text().trimmed();
    // This is false also when the file is missing.
    if (!QFileInfo(ProgramFile).isExecutable()) {
        ShowStatus(UserMessage("GradingNoProgram", {QDir::toNativeSeparators(ProgramFile)}), true);
        return false;
    }
    // A FIFO or a device is refused before it is opened, so the window never waits for one.
    TGrading listed;
    // The title is the case file's name; the reports use it, and ChooseReport proposes a report
    // name from it.
    listed.Title = Path(QFileInfo(casesFile).fileName());
    std::string bytes;
    // The read stops at 64 MiB (64 << 20 bytes). Any outcome but roRead is shown with its reason.
    const TReadOutcome outcome = ReadBoundedFile(Path(casesFile), bytes, MaxCasesFileSize);
    const QString shownCases = QFileInfo(casesFile).fileName();
    if (outcome != roRead) {
        ShowStatus(UserMessage("TestsFileUnreadable", {shownCases}) + QStringLiteral(": ") +
                       ReadReasonText(outcome, MaxCasesFileSize),
                   true);
        return false;
    }
    TTestFileError error;
    if (!ReadTestCases(bytes, listed.Suite, error)) {
        ShowStatus(UserMessage("TestsFileError", {shownCases, error.Line, Text(error.Message)}), true);
        return false;
    }
    // Listing fills the submissions, and also the files it could not take, as NotGraded.
    if (!ListClass(Path(folder), listed)) {
        ShowStatus(UserMessage("GradingFolderUnreadable", {QDir::toNativeSeparators(folder)}), true);
        return false;
    }
    if (listed.Submissions.empty()) {
        ShowStatus(UserMessage("GradingNoSubmissions", {QDir::toNativeSeparators(folder)}), true);
        return false;
    }

    // State is replaced only after every check has passed, so a refused Start leaves the previous
    // matrix and results as they were.
    FListed = std::move(listed);
    FCasesFile = casesFile;
    // The report starts with the listing's title, suite and not-graded files, and no graded
    // submissions; Graded appends them as they arrive.
    FReport = TGrading{FListed.Title, FListed.Suite, {}, FListed.NotGraded};
    // One flag per listed submission, indexed as the grader's callback index; Finished uses them
    // to find what was left out.
    FDone.assign(FListed.Submissions.size(), false);
    FDoneCount = 0;
    PrepareMatrix();
    ShowStatus(QString(), false);

    TJudgeOptions options;
    // Without its file the window speaks its built-in texts, and so do the children.
    if (QFileInfo(LanguageFile).isFile())
        options.RunOptions = {"--language", Path(LanguageFile)};
    SetChildProgram(Path(ProgramFile));
    Grader.Start(options, FListed.Suite, FListed.Submissions);
    FElapsed.start();
    FTick->start();
    prbGrading->setRange(0, int(FListed.Submissions.size()));
    prbGrading->setValue(0);
    // Shows "0 of N" at once instead of after the first tick.
    ShowProgress();
    UpdateButtons();
    return true;
}

void TfrmGrading::StopGrading() {
    if (Grader.Running())
        Grader.Stop();
}

void TfrmGrading::ShowProgress() {
    // Before the first start there is no count to show; Retranslate can call this then.
    if (FListed.Submissions.empty())
        return;
    lblProgress->setText(UserMessage("GradingProgress", {int(FDoneCount), int(FListed.Submissions.size()),
                                                         ElapsedText(FElapsed.elapsed())}));
}

void TfrmGrading::Graded(size_t index, const TSubmission &submission, size_t done, size_t total) {
    // An index outside the listing is ignored.
    if (index >= FDone.size())
        return;
    FDone[index] = true;
    FDoneCount = done;
    // The range is set again from the grader's own total on every call.
    prbGrading->setRange(0, int(total));
    prbGrading->setValue(int(done));
    // The report and the matrix grow together, so row r of the matrix is FReport.Submissions[r];
    // SubmissionFile relies on this.
    FReport.Submissions.push_back(submission);
    AddRow(submission);
    ShowProgress();
}

void TfrmGrading::Finished(TGradingEnd end) {
    FTick->stop();
    FEnd = end;
    // A last refresh shows the time at the end of the run.
    ShowProgress();
    // Every file is accounted for: what a Stop left out is listed with its reason.
    for (size_t i = 0; i < FListed.Submissions.size(); ++i)
        if (!FDone[i])
            FReport.NotGraded.push_back({FListed.Submissions[i].Name, "the grading was stopped before it"});
    int allPassed = 0;
    // A submission counts as all passed when it compiled and FirstFailing reports no failing case
    // (a negative result).
    for (const TSubmission &s : FReport.Submissions)
        allPassed += s.Compiled() && s.FirstFailing() < 0;
    const QString elapsed = ElapsedText(FElapsed.elapsed());
    // The stopped message counts done against listed files; the done message gives the number that
    // passed everything.
    QString status =
        end == geStopped
            ? UserMessage("GradingStopped", {int(FDoneCount), int(FListed.Submissions.size()), elapsed})
            : UserMessage("GradingDone", {int(FDoneCount), elapsed, allPassed});
    if (!FReport.NotGraded.empty()) {
        QStringList names;
        for (const TNotGraded &n : FReport.NotGraded)
            names << Text(n.Name);
        status += QLatin1Char('\n') + UserMessage("GradingNotGraded", {names.join(QStringLiteral(", "))});
    }
    // Even a stopped grading is shown in the normal colour.
    ShowStatus(status, false);
    UpdateButtons();
}

// ---- The matrix ------------------------------------------------------------------------------

void TfrmGrading::PrepareMatrix() {
    const std::vector<TTestCase> &cases = FListed.Suite.Cases;
    // Both the items and the rows go, so AddRow starts again from row 0.
    grdClass->clearContents();
    grdClass->setRowCount(0);
    // The columns are the name, one per case and the score. With 3 cases that makes 5 columns: the
    // cases are 1 to 3 and the score is 4.
    grdClass->setColumnCount(int(cases.size()) + 2);
    QStringList headers{UserMessage("GradingSubmission")};
    for (const TTestCase &c : cases)
        headers << Text(c.Name);
    headers << UserMessage("GradingScore");
    grdClass->setHorizontalHeaderLabels(headers);
}

void TfrmGrading::AddRow(const TSubmission &s) {
    const TTestSuite &suite = FListed.Suite;
    const int row = grdClass->rowCount();
    grdClass->insertRow(row);
    auto *name = new QTableWidgetItem(Text(s.Name));
    name->setToolTip(Text(s.Path));
    grdClass->setItem(row, 0, name);
    for (size_t c = 0; c < suite.Cases.size(); ++c) {
        auto *cell = new QTableWidgetItem;
        // A submission that did not compile shows that in every case cell, with the check error as
        // the tooltip.
        if (!s.Compiled()) {
            cell->setText(UserMessage("TestNotCompiled"));
            cell->setToolTip(Text(s.CheckError));
            cell->setBackground(TfmTestCases::FailedColor());
        } else if (c < s.Cases.size()) {
            const TCaseOutcome &o = s.Cases[c];
            cell->setText(VerdictWord(o.Verdict));
            // Only a case that did not pass gets a tooltip, with the text of its outcome.
            cell->setToolTip(o.Verdict == cvPassed ? QString() : Text(OutcomeText(o)));
            cell->setBackground(o.Verdict == cvPassed ? TfmTestCases::PassedColor()
                                                      : TfmTestCases::FailedColor());
        }
        grdClass->setItem(row, int(c) + 1, cell);
    }
    grdClass->setItem(row, int(suite.Cases.size()) + 1, new QTableWidgetItem(ScoreCell(s, suite)));
}

void TfrmGrading::Retranslate() {
    // Nothing has been listed or graded, so the empty matrix stays as it is.
    if (FListed.Suite.Cases.empty() && FReport.Submissions.empty())
        return;
    // The matrix is rebuilt from FReport, so its rows keep the report's order under the new texts.
    PrepareMatrix();
    for (const TSubmission &s : FReport.Submissions)
        AddRow(s);
    ShowProgress();
}

QString TfrmGrading::SubmissionFile(int row) const {
    // Rows map straight onto FReport.Submissions; a row outside them gives an empty name.
    if (row < 0 || size_t(row) >= FReport.Submissions.size())
        return {};
    return QFile::decodeName(QByteArray::fromStdString(FReport.Submissions[size_t(row)].Path));
}

QString TfrmGrading::CaseName(int column) const {
    const std::vector<TTestCase> &cases = FListed.Suite.Cases;
    // Column 0 is the name and the last column is the score. Columns 1 to n map to cases[column -
    // 1]; with 3 cases, column 4 gives an empty name.
    if (column < 1 || size_t(column) > cases.size())
        return {};
    return Text(cases[size_t(column) - 1].Name);
}

void TfrmGrading::ActivateCell(int row, int column) {
    const QString file = SubmissionFile(row);
    // A row outside the report emits nothing. The case name is empty for the name and score
    // columns.
    if (!file.isEmpty())
        emit SubmissionActivated(file, CaseName(column), FCasesFile);
}

// ---- The reports -----------------------------------------------------------------------------

bool TfrmGrading::SaveReport(TGradingReport kind, const QString &fileName) {
    // A report never takes the place of what was graded.
    const std::string target = Path(fileName);
    // A target that is the case file or any listed submission is refused with false, and
    // ChooseReport then shows the failure.
    if (SamePath(target, Path(FCasesFile)))
        return false;
    for (const TSubmission &s : FListed.Submissions)
        if (SamePath(target, s.Path))
            return false;
    TReportOptions options;
    // The reports speak as the window does: its built-in texts are Czech.
    options.Language = QFileInfo(LanguageFile).isFile() ? ReportLanguage(Path(LanguageFile)) : rlCzech;
    std::string text;
    if (kind == grHtml) {
        // Only the HTML report gets the submissions' sources. They are read into a copy, so
        // FReport stays without them, and the CSV report uses FReport as it is.
        TGrading withSources = FReport;
        ReadSubmissionSources(withSources);
        text = HtmlReport(withSources, options);
    } else {
        text = CsvReport(FReport, options);
    }
    // The result is that of WriteFileAtomically.
    return WriteFileAtomically(target, text);
}

void TfrmGrading::ChooseReport(TGradingReport kind) {
    const QString suffix = kind == grHtml ? QStringLiteral("html") : QStringLiteral("csv");
    // For HTML the filter reads "HTML (*.html)", and a name typed without an extension gets
    // ".html".
    svdReport->setNameFilters({suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')')});
    svdReport->setDefaultSuffix(suffix);
    // The proposed name is the title without its last extension: "ukol.tests" gives "ukol.html"
    // and "a.b.tests" gives "a.b.html".
    svdReport->selectFile(QFileInfo(Text(FReport.Title)).completeBaseName() + QLatin1Char('.') + suffix);
    const QStringList chosen = Prompter().ChooseFiles(svdReport);
    // A cancelled dialog saves nothing.
    if (chosen.isEmpty())
        return;
    if (!SaveReport(kind, chosen.front()))
        Prompter().Error(this, windowTitle(),
                         UserMessage("GrowthExportFailed", {QDir::toNativeSeparators(chosen.front())}));
}
