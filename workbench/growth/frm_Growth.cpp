// Order: building the window, the algorithms and their experiments, measuring, the plot and
// the table, exporting.
#include "frm_Growth.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "frm_Editor.h"
#include "unt_Accessibility.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "unt_UserMessage.h"
#include "vlm_BoundedRead.h"
#include "vlm_Encoding.h"
#include "vlm_Vocabulary.h"

namespace {

QString Text(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

// Why a size's run gave no counts, in the interface's language.
QString EndText(const TGrowthPoint &p) {
    // A non-negative ErrorCode wins over End, so a run that failed with an error reports its
    // position and code whatever End says.
    if (p.ErrorCode >= 0)
        return UserMessage("GrowthRunError", {p.ErrorLine, p.ErrorColumn, p.ErrorCode, Text(p.ErrorMessage)});
    if (p.End == geTimeLimit)
        return UserMessage("GrowthTimeLimit", {QString::number(p.TimeLimit)});
    if (p.End == geWaitsForInput)
        return UserMessage("GrowthWaitsForInput", {int(p.InputLines), p.N});
    // Any other end falls back to the reason text carried by the point itself.
    return Text(p.Reason);
}

// Sets the element name that serves as the language-file key and returns the widget, so creating
// and naming fit in one expression.
template <class T> T *Named(T *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// completeBaseName drops only the last suffix: "/work/a.b.vlm" gives "/work/a.b.tests".
QString CasesFileBeside(const QString &algorithmFile) {
    const QFileInfo info(algorithmFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tests");
}

// Element names of the table's columns, in the order of the header labels and of the values AddRow
// writes; the array's size also sets the column count.
const char *const ColumnNames[] = {"clmGrowthAlgorithm",   "clmGrowthN",        "clmGrowthCommands",
                                   "clmGrowthComparisons", "clmGrowthElements", "clmGrowthReads",
                                   "clmGrowthWrites",      "clmGrowthCpu"};

} // namespace

// ---- Building the window -------------------------------------------------------------------

TfrmGrowth::TfrmGrowth(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGrowth"));
    setWindowTitle(QString::fromUtf8("Růst algoritmu"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 680);

    lblAlgorithm = Named(new QLabel(this), "lblAlgorithm");
    lblExperiment = Named(new QLabel(QString::fromUtf8("&Experiment:"), this), "lblExperiment");
    cbxExperiment = Named(new QComboBox(this), "cbxExperiment");
    lblExperiment->setBuddy(cbxExperiment);
    lblMeasure = Named(new QLabel(QString::fromUtf8("&Počet:"), this), "lblMeasure");
    cbxMeasure = Named(new QComboBox(this), "cbxMeasure");
    cbxMeasure->addItems({QString::fromUtf8("příkazy"), QString::fromUtf8("porovnání"),
                          QString::fromUtf8("přiřazení prvků"), QString::fromUtf8("čtení"),
                          QString::fromUtf8("výpisy")});
    lblMeasure->setBuddy(cbxMeasure);
    chbLogScale = Named(new QCheckBox(QString::fromUtf8("&Logaritmické osy"), this), "chbLogScale");
    btnCompare = Named(new QPushButton(QString::fromUtf8("Po&rovnat s..."), this), "btnCompare");
    lblCompare = Named(new QLabel(this), "lblCompare");
    btnStart = Named(new QPushButton(QString::fromUtf8("&Měřit"), this), "btnStart");
    btnStop = Named(new QPushButton(QString::fromUtf8("&Zastavit"), this), "btnStop");
    prbProgress = Named(new QProgressBar(this), "prbProgress");
    // A range of 0..1 at value 0 shows an empty bar, where a 0..0 range would show Qt's busy
    // indicator.
    prbProgress->setRange(0, 1);
    prbProgress->setValue(0);
    lblStatus = Named(new QLabel(this), "lblStatus");
    lblStatus->setWordWrap(true);

    // This first chart only gives the view something to hold; Replot at the end of the constructor
    // replaces it and deletes it.
    Chart = new QChart;
    Chart->setAnimationOptions(QChart::NoAnimation);
    chvGrowth = Named(new QChartView(Chart, this), "chvGrowth");
    chvGrowth->setRenderHint(QPainter::Antialiasing);
    chvGrowth->setMinimumHeight(300);

    grdGrowth = Named(new QTableWidget(0, int(std::size(ColumnNames)), this), "grdGrowth");
    grdGrowth->setHorizontalHeaderLabels({QString::fromUtf8("Algoritmus"), QStringLiteral("n"),
                                          QString::fromUtf8("Příkazy"), QString::fromUtf8("Porovnání"),
                                          QString::fromUtf8("Přiřazení prvků"), QString::fromUtf8("Čtení"),
                                          QString::fromUtf8("Výpisy"), QString::fromUtf8("CPU ms")});
    QStringList columns;
    for (const char *name : ColumnNames)
        columns << QString::fromLatin1(name);
    SetColumnNames(grdGrowth, columns);
    grdGrowth->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrowth->verticalHeader()->hide();
    grdGrowth->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdGrowth->setMaximumHeight(170);

    btnExportSvg = Named(new QPushButton(QString::fromUtf8("Uložit &SVG..."), this), "btnExportSvg");
    btnExportPng = Named(new QPushButton(QString::fromUtf8("Uložit P&NG..."), this), "btnExportPng");
    btnExportCsv = Named(new QPushButton(QString::fromUtf8("Uložit &CSV..."), this), "btnExportCsv");
    btnClose = Named(new QPushButton(QString::fromUtf8("Zavřít"), this), "btnClose");

    opdCompare = Named(new QFileDialog(this, QString::fromUtf8("Porovnat s algoritmem")), "opdCompare");
    opdCompare->setNameFilters(
        {QString::fromUtf8("Algoritmy (*.vlm)"), QString::fromUtf8("Všechny soubory (*)")});
    opdCompare->setFileMode(QFileDialog::ExistingFile);
    svdExport = Named(new QFileDialog(this, QString::fromUtf8("Uložit růst")), "svdExport");
    svdExport->setAcceptMode(QFileDialog::AcceptSave);

    auto *top = new QGridLayout;
    top->addWidget(lblAlgorithm, 0, 0, 1, 2);
    top->addWidget(lblExperiment, 0, 2);
    top->addWidget(cbxExperiment, 0, 3);
    top->addWidget(lblMeasure, 0, 4);
    top->addWidget(cbxMeasure, 0, 5);
    top->addWidget(chbLogScale, 0, 6);
    top->addWidget(btnCompare, 1, 0);
    top->addWidget(lblCompare, 1, 1, 1, 6);
    top->setColumnStretch(1, 1);
    auto *run = new QHBoxLayout;
    run->addWidget(btnStart);
    run->addWidget(btnStop);
    run->addWidget(prbProgress, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnExportSvg);
    bottom->addWidget(btnExportPng);
    bottom->addWidget(btnExportCsv);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(run);
    layout->addWidget(lblStatus);
    layout->addWidget(chvGrowth, 1);
    layout->addWidget(grdGrowth);
    layout->addLayout(bottom);

    // Widgets without a caption of their own are found by their element names.
    for (QWidget *widget : std::initializer_list<QWidget *>{prbProgress, chvGrowth, grdGrowth})
        SetAccessibleElementName(widget);
    // Enter in the dialog starts measuring.
    btnStart->setDefault(true);

    connect(btnStart, &QPushButton::clicked, this, &TfrmGrowth::Start);
    connect(btnStop, &QPushButton::clicked, this, &TfrmGrowth::StopMeasuring);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnCompare, &QPushButton::clicked, this, &TfrmGrowth::ChooseCompare);
    connect(btnExportSvg, &QPushButton::clicked, this, [this] { ChooseExport(QStringLiteral("svg")); });
    connect(btnExportPng, &QPushButton::clicked, this, [this] { ChooseExport(QStringLiteral("png")); });
    connect(btnExportCsv, &QPushButton::clicked, this, [this] { ChooseExport(QStringLiteral("csv")); });
    // Changing the count or the scale only redraws from FSeries; nothing is measured again.
    connect(cbxMeasure, &QComboBox::currentIndexChanged, this, &TfrmGrowth::Replot);
    connect(chbLogScale, &QCheckBox::toggled, this, &TfrmGrowth::Replot);
    connect(cbxExperiment, &QComboBox::currentIndexChanged, this, [this] {
        if (!Measurer.Running())
            UpdateButtons();
    });

    // The bar follows done/total on every point. A subject index with no series in FSeries is
    // dropped after that. A failed size is only reported, so a series holds complete counts only.
    Measurer.OnPoint = [this](int subject, const TGrowthPoint &point, int done, int total) {
        prbProgress->setRange(0, total);
        prbProgress->setValue(done);
        if (size_t(subject) >= FSeries.size())
            return;
        if (point.End != geDone) {
            // Subject 0 is the active algorithm and subject 1 the compared one, the order in which
            // Start builds the subjects.
            const TGrowthDocument &d = subject == 0 ? FDocument : FCompare;
            ShowStatus(UserMessage("GrowthFailed", {d.Name, point.N, EndText(point)}), true);
            return;
        }
        FSeries[size_t(subject)].Points.push_back(point);
        AddRow(subject, point);
        Replot();
    };
    // Only meDone and meStopped set a message; any other end leaves the last status, such as a
    // failure shown by OnPoint, in place. With series of 6 and 5 points, the total shown is 11.
    Measurer.OnFinished = [this](TMeasureEnd end) {
        if (end == meDone) {
            int sizes = 0;
            for (const TGrowthSeries &s : FSeries)
                sizes += int(s.Points.size());
            ShowStatus(UserMessage("GrowthDone", {sizes}), false);
        } else if (end == meStopped) {
            ShowStatus(UserMessage("GrowthStopped"), false);
        }
        UpdateButtons();
    };
    // With no experiments read yet, Start and Compare stay disabled until Open reads some.
    UpdateButtons();
    Replot();
}

TfrmGrowth::~TfrmGrowth() = default;

void TfrmGrowth::closeEvent(QCloseEvent *event) {
    // QDialog::close hides the window, so a measurement under way is stopped rather than left
    // running behind it.
    StopMeasuring();
    QDialog::closeEvent(event);
}

void TfrmGrowth::ShowStatus(const QString &text, bool failure) {
    lblStatus->setText(text);
    // Failures show in bold dark red; any other text clears the style sheet back to the default.
    lblStatus->setStyleSheet(failure ? QStringLiteral("color: #a00000; font-weight: bold") : QString());
}

QString TfrmGrowth::StatusText() const {
    return lblStatus->text();
}

// Export needs at least one point in some series. Start and Compare need experiments read from the
// active algorithm's case file. All of them, and the experiment choice, wait while measuring.
void TfrmGrowth::UpdateButtons() {
    const bool running = Measurer.Running();
    bool any = false;
    for (const TGrowthSeries &s : FSeries)
        any = any || !s.Points.empty();
    btnStart->setEnabled(!running && !FExperiments.empty());
    btnStop->setEnabled(running);
    btnCompare->setEnabled(!running && !FExperiments.empty());
    cbxExperiment->setEnabled(!running);
    for (QPushButton *b : {btnExportSvg, btnExportPng, btnExportCsv})
        b->setEnabled(!running && any);
}

// ---- The algorithms and their experiments --------------------------------------------------

bool TfrmGrowth::ReadExperiments(const QString &casesFile, std::vector<TGrowthExperiment> &experiments) {
    // Cleared first, so a failed read leaves an empty list and UpdateButtons then disables Start.
    experiments.clear();
    const QString shown = QFileInfo(casesFile).fileName();
    std::string bytes;
    // An empty path (an algorithm with no file yet) is reported under the name ".tests".
    if (casesFile.isEmpty() || ReadBoundedFile(QFile::encodeName(casesFile).toStdString(), bytes) != roRead) {
        ShowStatus(UserMessage("GrowthNoCasesFile", {shown.isEmpty() ? QStringLiteral(".tests") : shown}),
                   true);
        return false;
    }
    TTestFileError error;
    if (!ReadGrowthExperiments(bytes, experiments, error)) {
        ShowStatus(UserMessage("GrowthFileError", {shown, error.Line, Text(error.Message)}), true);
        return false;
    }
    if (experiments.empty()) {
        ShowStatus(UserMessage("GrowthNoExperiment", {shown}), true);
        return false;
    }
    return true;
}

void TfrmGrowth::Open(const TGrowthDocument &document) {
    Measurer.Abandon();
    // FHasCompare and FCompare are left untouched, so a compared file stays chosen across Open.
    FDocument = document;
    FSeries.clear();
    grdGrowth->setRowCount(0);
    prbProgress->setRange(0, 1);
    prbProgress->setValue(0);
    lblAlgorithm->setText(QStringLiteral("<b>%1</b>").arg(document.Name.toHtmlEscaped()));
    // The chosen experiment's name is remembered, so a reopened algorithm keeps that choice when
    // its file still lists an experiment of the same name.
    const QString previous = cbxExperiment->currentText();
    cbxExperiment->clear();
    ShowStatus(QString(), false);
    if (ReadExperiments(document.CasesFile, FExperiments)) {
        for (const TGrowthExperiment &e : FExperiments)
            cbxExperiment->addItem(e.Name.empty() ? QStringLiteral("growth") : Text(e.Name));
        const int again = cbxExperiment->findText(previous);
        if (again >= 0)
            cbxExperiment->setCurrentIndex(again);
    }
    UpdateButtons();
    Replot();
}

const TGrowthExperiment *
TfrmGrowth::ChosenExperiment(const std::vector<TGrowthExperiment> &experiments) const {
    // The combo box lists FExperiments, so the index always picks a name from that list. That name
    // is then looked up in `experiments`, which for the active algorithm is the same list.
    const int index = cbxExperiment->currentIndex();
    if (index < 0 || size_t(index) >= FExperiments.size())
        return nullptr;
    // The second algorithm measures the experiment of the same name, else its first.
    const TGrowthExperiment *same = FindGrowthExperiment(experiments, FExperiments[size_t(index)].Name);
    return same ? same : FindGrowthExperiment(experiments, std::string());
}

bool TfrmGrowth::Compare(const QString &fileName, const TKeyWords &keyWords) {
    std::string bytes;
    // The compared file is read from disk, not from an open editor, and its name is its file name.
    if (ReadBoundedFile(QFile::encodeName(fileName).toStdString(), bytes) != roRead) {
        ShowStatus(UserMessage("GrowthUnreadable", {QFileInfo(fileName).fileName()}), true);
        return false;
    }
    TGrowthDocument compare;
    compare.Name = QFileInfo(fileName).fileName();
    compare.CasesFile = CasesFileBeside(fileName);
    const std::string utf8 = DecodeText(bytes).Utf8;
    compare.Lines = TfrmEditor::CoreLinesOf(utf8);
    compare.KeyWords.Assign(keyWords);
    // PseudoMode is set from the file's own text, not taken over from `keyWords`.
    compare.KeyWords.PseudoMode = !IsCodeVocabulary(DocumentToCore(utf8));
    std::vector<TGrowthExperiment> experiments;
    // Nothing of the current comparison is replaced until both the file and its experiments have
    // been read, so a failure keeps the earlier comparison.
    if (!ReadExperiments(compare.CasesFile, experiments))
        return false;
    FCompare = compare;
    FCompareExperiments = experiments;
    FHasCompare = true;
    lblCompare->setText(QStringLiteral("<b>%1</b>").arg(compare.Name.toHtmlEscaped()));
    ShowStatus(QString(), false);
    return true;
}

void TfrmGrowth::ChooseCompare() {
    const QStringList chosen = Prompter().ChooseFiles(opdCompare);
    // Only the first chosen file is used, and measuring starts at once when it loads.
    if (!chosen.isEmpty() && Compare(chosen.front(), FDocument.KeyWords))
        Start();
}

// ---- Measuring -----------------------------------------------------------------------------

void TfrmGrowth::Start() {
    const TGrowthExperiment *experiment = ChosenExperiment(FExperiments);
    // Nothing starts when no experiment is chosen or a run is already under way.
    if (!experiment || Measurer.Running())
        return;
    std::vector<TGrowthSubject> subjects;
    TGrowthSubject main;
    main.Name = FDocument.Name;
    main.Setup.Lines = FDocument.Lines;
    main.Setup.KeyWords.Assign(FDocument.KeyWords);
    main.Experiment = *experiment;
    subjects.push_back(main);
    if (FHasCompare) {
        // A compared algorithm with no matching experiment is left out, and only the active one is
        // measured.
        if (const TGrowthExperiment *other = ChosenExperiment(FCompareExperiments)) {
            TGrowthSubject second;
            second.Name = FCompare.Name;
            second.Setup.Lines = FCompare.Lines;
            second.Setup.KeyWords.Assign(FCompare.KeyWords);
            second.Experiment = *other;
            subjects.push_back(second);
        }
    }
    // Series are rebuilt in subject order, so OnPoint's subject index addresses FSeries directly.
    FSeries.clear();
    for (const TGrowthSubject &s : subjects)
        FSeries.push_back({s.Name, {}});
    grdGrowth->setRowCount(0);
    prbProgress->setRange(0, 1);
    prbProgress->setValue(0);
    ShowStatus(UserMessage("GrowthMeasuring"), false);
    Measurer.Start(std::move(subjects));
    UpdateButtons();
    Replot();
}

void TfrmGrowth::StopMeasuring() {
    Measurer.Stop();
}

// ---- The plot and the table ----------------------------------------------------------------

void TfrmGrowth::Replot() {
    // The index is clamped to 0..4, the five items of cbxMeasure, so an empty combo box (-1) still
    // picks a measure.
    const TGrowthMeasure measure = GrowthMeasures[std::clamp(cbxMeasure->currentIndex(), 0, 4)];
    // A chart of its own each time: a chart whose axes were swapped keeps traces of the old ones.
    QChart *old = Chart;
    Chart = new QChart;
    Chart->setAnimationOptions(QChart::NoAnimation);
    FillGrowthChart(*Chart, FSeries, measure, chbLogScale->isChecked() ? csLogarithmic : csLinear,
                    UserMessage("GrowthAxisN"), cbxMeasure->currentText(),
                    [](const QString &name, const QString &fit) {
                        return UserMessage("GrowthFit", {name, fit});
                    });
    chvGrowth->setChart(Chart);
    // The old chart is deleted only after the view holds the new one.
    delete old;
}

void TfrmGrowth::AddRow(int subject, const TGrowthPoint &point) {
    // Rows are appended in the order points arrive, so rows of two algorithms interleave as they
    // are measured.
    const int row = grdGrowth->rowCount();
    grdGrowth->insertRow(row);
    const TStepCounts &c = point.Counts;
    const QString values[] = {FSeries[size_t(subject)].Name,
                              QString::number(point.N),
                              QString::number(c.Commands),
                              QString::number(c.Comparisons),
                              QString::number(c.ElementAssignments),
                              QString::number(c.Reads),
                              QString::number(c.Writes),
                              QString::number(c.CpuSeconds * 1000, 'f', 2)};
    for (int column = 0; column < int(std::size(values)); ++column) {
        auto *item = new QTableWidgetItem(values[column]);
        // Every column but the algorithm's name holds a number and is right-aligned.
        if (column > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdGrowth->setItem(row, column, item);
    }
    grdGrowth->scrollToBottom();
}

// ---- Exporting -----------------------------------------------------------------------------

void TfrmGrowth::ChooseExport(const QString &suffix) {
    // "svg" gives the filter "SVG (*.svg)".
    svdExport->setNameFilters({suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')')});
    svdExport->setDefaultSuffix(suffix);
    // The proposed name comes from the active algorithm: "sort.vlm" becomes "sort.svg".
    svdExport->selectFile(QFileInfo(FDocument.Name).completeBaseName() + QLatin1Char('.') + suffix);
    const QStringList chosen = Prompter().ChooseFiles(svdExport);
    if (chosen.isEmpty())
        return;
    // Any suffix other than svg or png is written as CSV; the three buttons pass only these three
    // suffixes.
    const bool written = suffix == QLatin1String("svg")   ? ExportSvg(chosen.front())
                         : suffix == QLatin1String("png") ? ExportPng(chosen.front())
                                                          : ExportCsv(chosen.front());
    if (!written)
        Prompter().Error(this, windowTitle(),
                         UserMessage("GrowthExportFailed", {QDir::toNativeSeparators(chosen.front())}));
}

bool TfrmGrowth::ExportSvg(const QString &fileName) {
    QSvgGenerator svg;
    svg.setFileName(fileName);
    // The SVG takes the view's current size, so the file matches what is on screen.
    svg.setSize(chvGrowth->size());
    svg.setViewBox(QRect(QPoint(0, 0), chvGrowth->size()));
    svg.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    chvGrowth->render(&painter);
    // An empty file counts as a failure even when the painter ended without error.
    return painter.end() && QFileInfo(fileName).size() > 0;
}

bool TfrmGrowth::ExportPng(const QString &fileName) {
    // The PNG is a pixel grab of the view at its current size.
    return chvGrowth->grab().save(fileName, "PNG");
}

bool TfrmGrowth::ExportCsv(const QString &fileName) {
    std::string csv;
    // The first series' header line is written once with an "algorithm" column in front. Each
    // later line gets its series name as the first field. With no series, the file is written
    // empty.
    for (const TGrowthSeries &s : FSeries) {
        const std::string table = GrowthCsv(s.Points);
        const size_t header = table.find('\n') + 1;
        if (csv.empty())
            csv = "algorithm," + table.substr(0, header);
        std::string name = s.Name.toStdString();
        // A name with a comma or quote is quoted and its quotes doubled: a,"b becomes "a,""b".
        if (name.find_first_of(",\"") != std::string::npos) {
            std::string quoted = "\"";
            for (char ch : name)
                quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            name = quoted + "\"";
        }
        // Each data line after the header is copied with its newline, behind the series name.
        for (size_t p = header; p < table.size();) {
            const size_t end = table.find('\n', p);
            csv += name + "," + table.substr(p, end - p + 1);
            p = end + 1;
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(csv.data(), qint64(csv.size()));
    return file.commit();
}
