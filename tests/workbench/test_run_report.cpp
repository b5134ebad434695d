// The run report: printed to PDF and read back with pdftotext (sections, cells, the file
// name and date on every page), without a recorded history, with a trace too wide and too
// long for one table, and the window's command that gathers it from a real run.
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsReport.h"
#include "unt_Localization.h"
#include "unt_RunReport.h"
#include "vlm_Encoding.h"
#include "workbench_fixture.h"

namespace {

bool HavePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

#define REQUIRE_PDFTOTEXT()                                                                                  \
    if (!HavePdfToText())                                                                                    \
    GTEST_SKIP() << "poppler-utils (pdftotext) is not installed; scripts/install-deps.sh installs it"

// The text of one page (0: all), laid out as printed.
QString PdfText(const QString &pdf, int page = 0) {
    QStringList arguments = {"-layout"};
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments << pdf << "-");
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int Pages(const QString &pdf) {
    return int(PdfText(pdf).count('\f'));
}

bool HasLine(const QString &text, const QString &pattern) {
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
}

QString EnglishFile() {
    return QString::fromUtf8(VELMORA_SOURCE_DIR) + QStringLiteral("/Languages/English.lng");
}

const QStringList SmallSource = {
    QString::fromUtf8("začátek"),
    QString::fromUtf8("  čti(n);"),
    QString::fromUtf8("  pro i od 1 do n opakuj"),
    QString::fromUtf8("  začátek"),
    QString::fromUtf8("    čti(m[i, 1]);"),
    QString::fromUtf8("    m[i, 2] := m[i, 1] * i;"),
    QString::fromUtf8("  konec;"),
    QString::fromUtf8("  s := 'a, \"b\"';"),
    QString::fromUtf8("  napiš('součet: ', m[1, 2] + m[2, 2]);"),
    QString::fromUtf8("  napiš(s);"),
    QString::fromUtf8("konec"),
};

// Runs the small algorithm in a component of its own with a history, answering 2, 5, 7.
void RunSmall(TRunHistory &history, QStringList &output) {
    TAlgorithm a;
    for (const QString &line : SmallSource)
        a.Algoritmus.push_back(Utf8ToCp1250(line.toStdString()));
    a.History = &history;
    int read = 0;
    a.OnReadValue = [&](TAlgorithm &, const std::string &, Value &v) {
        v = Value(std::to_string(read == 0 ? 2 : read == 1 ? 5 : 7));
        ++read;
    };
    a.OnWrite = [&](TAlgorithm &, const std::string &s) {
        output << QString::fromStdString(Cp1250ToUtf8(s));
    };
    a.RunToEnd();
}

class RunReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        MessageTable().clear();
        LoadDefaultMessages();
        LoadMessages(EnglishFile());
        Report.FileName = QStringLiteral("soucet.vlm");
        Report.Printed = QDateTime(QDate(2026, 12, 13), QTime(14, 5));
        Report.Source = SmallSource;
    }
    QString Print(const QString &name) {
        const QString pdf = Dir.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EXPECT_TRUE(PrintRunReport(printer, Report));
        return pdf;
    }
    // Every page carries the file's name, the date and its number.
    void ExpectPageFrames(const QString &pdf) {
        const int pages = Pages(pdf);
        ASSERT_GE(pages, 1);
        const QString date = QLocale().toString(Report.Printed, QLocale::ShortFormat);
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QString text = PdfText(pdf, page);
            EXPECT_TRUE(HasLine(text, "^\\s*soucet\\.vlm\\s+" + QRegularExpression::escape(date) + "\\s*$"))
                << text.left(300).toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        }
    }

    QTemporaryDir Dir;
    TRunReport Report;
};

} // namespace

TEST_F(RunReportTest, ARecordedRunGivesEverySectionInOrder) {
    REQUIRE_PDFTOTEXT();
    TRunHistory history;
    RunSmall(history, Report.Output);
    TakeHistory(Report, history);
    const QString pdf = Print("report.pdf");
    const QString text = PdfText(pdf);

    // The sections in the order a reader meets them; no error section after a clean run.
    const QStringList sections = {"Run report: soucet.vlm", "Algorithm", "Inputs", "Output", "Trace table"};
    qsizetype at = 0;
    for (const QString &section : sections) {
        const qsizetype found =
            text.indexOf(QRegularExpression("^\\s*" + QRegularExpression::escape(section) + "\\s*$",
                                            QRegularExpression::MultilineOption),
                         at);
        EXPECT_GE(found, at) << section.toStdString();
        at = std::max(at, found);
    }
    EXPECT_FALSE(HasLine(text, "^\\s*Error\\s*$"));
    EXPECT_FALSE(text.contains("not recorded"));

    // The algorithm with its line numbers, the reads with what they were given, the output.
    EXPECT_TRUE(HasLine(text, QString::fromUtf8("^\\s*1\\s+začátek\\s*$")));
    EXPECT_TRUE(
        HasLine(text, QString::fromUtf8("^\\s*9\\s+napiš\\('součet: ', m\\[1, 2\\] \\+ m\\[2, 2\\]\\);")));
    EXPECT_TRUE(HasLine(text, "^\\s*n\\s+2\\s*$"));
    EXPECT_TRUE(HasLine(text, "^\\s*m\\[1, 1\\]\\s+5\\s*$"));
    EXPECT_TRUE(HasLine(text, "^\\s*m\\[2, 1\\]\\s+7\\s*$"));
    EXPECT_TRUE(HasLine(text, QString::fromUtf8("^\\s*součet: 19\\s*$")));
    // The desk check: its captions, and rows with their cells in their columns.
    EXPECT_TRUE(HasLine(text,
                        "^\\s*Step\\s+Line\\s+n\\s+i\\s+m\\[1, 1\\]\\s+m\\[1, 2\\]\\s+m\\[2, 1\\]\\s+m\\[2, "
                        "2\\]\\s+s\\s+Output\\s*$"))
        << text.toStdString();
    EXPECT_TRUE(HasLine(text, "^\\s*7\\s+6\\s+14\\s*$"));
    EXPECT_TRUE(HasLine(text, "^\\s*7\\s+3\\s+3\\s*$")); // the loop's counter, on the loop's line
    EXPECT_TRUE(HasLine(text, QString::fromUtf8("^\\s*10\\s+9\\s+součet: 19\\s*$")));
    ExpectPageFrames(pdf);
}

// Without a history the report says so where inputs and trace would stand, and still gives
// the algorithm, the output and the error.
TEST_F(RunReportTest, WithoutAHistoryTheRestStillPrints) {
    REQUIRE_PDFTOTEXT();
    Report.Output = {QStringLiteral("first line"), QStringLiteral("second, \"quoted\" line")};
    Report.Error = QStringLiteral("[Error 3] (line 6): The variable \"x\" does not exist");
    const QString pdf = Print("unrecorded.pdf");
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count("The run was not recorded"), 2);
    EXPECT_TRUE(HasLine(text, "^\\s*Error\\s*$"));
    EXPECT_TRUE(text.contains("[Error 3] (line 6): The variable \"x\" does not exist")) << text.toStdString();
    EXPECT_TRUE(text.contains("second, \"quoted\" line"));
    EXPECT_TRUE(HasLine(text, QString::fromUtf8("^\\s*3\\s+pro i od 1 do n opakuj\\s*$")));
    ExpectPageFrames(pdf);

    // A run that read and changed nothing says that instead.
    Report.Recorded = true;
    Report.Output.clear();
    Report.Error.clear();
    const QString empty = PdfText(Print("empty.pdf"));
    EXPECT_TRUE(empty.contains("The algorithm read nothing."));
    EXPECT_TRUE(empty.contains("The algorithm wrote nothing."));
    EXPECT_TRUE(empty.contains("The run changed nothing."));
}

// Twenty variables and 1500 steps: tables of at most eight value columns that repeat step
// and line, rows only where their group changed, the rows cut at the report's bound with a
// note, and the bound of the history named.
TEST_F(RunReportTest, AWideLongTraceSplitsAndIsCut) {
    REQUIRE_PDFTOTEXT();
    Report.Recorded = true;
    Report.TraceTruncated = true;
    Report.TraceLastStep = 1500;
    TTraceTable &t = Report.Trace;
    t.Columns = {"Step", "Line"};
    for (int v = 1; v <= 20; ++v)
        t.Columns.push_back("v" + std::to_string(v));
    for (int step = 1; step <= 1500; ++step) {
        std::vector<std::string> row(t.Columns.size());
        row[0] = std::to_string(step);
        row[1] = "4";
        row[2 + (step - 1) % 20] = "x" + std::to_string(step);
        t.Rows.push_back(row);
    }
    const QString pdf = Print("wide.pdf");
    const QString text = PdfText(pdf);
    EXPECT_TRUE(HasLine(text, "^\\s*Step\\s+Line\\s+v1\\s+v2\\s+v3\\s+v4\\s+v5\\s+v6\\s+v7\\s+v8\\s*$"));
    EXPECT_TRUE(
        HasLine(text, "^\\s*Step\\s+Line\\s+v9\\s+v10\\s+v11\\s+v12\\s+v13\\s+v14\\s+v15\\s+v16\\s*$"));
    EXPECT_TRUE(HasLine(text, "^\\s*Step\\s+Line\\s+v17\\s+v18\\s+v19\\s+v20\\s*$"));
    // Step 9 changed v9: a row in the second table only.
    EXPECT_TRUE(HasLine(text, "^\\s*9\\s+4\\s+x9\\s*$"));
    EXPECT_TRUE(text.contains("x1000"));
    EXPECT_FALSE(text.contains("x1001"));
    // (pdftotext gives "fi" as its ligature.)
    EXPECT_TRUE(text.contains("1000 rows of the table of 1500 are shown."));
    EXPECT_TRUE(text.contains("Recording stopped at its bound; the table ends with step 1500."));
    // A table that runs over pages repeats its captions on every page.
    EXPECT_GT(Pages(pdf), 3);
    EXPECT_TRUE(PdfText(pdf, Pages(pdf) - 1).contains(QRegularExpression("Step\\s+Line\\s+v")));
    ExpectPageFrames(pdf);
}

// ---- The window's command ------------------------------------------------------------------

class RunReportWindowTest : public WorkbenchTest {};

TEST_F(RunReportWindowTest, GathersTheLastRunAndPrintsItThroughThePrintDialog) {
    REQUIRE_PDFTOTEXT();
    TAlgorithmsReport &report = *W->AlgorithmsReport();
    // In the File menu right after the listing's print command; nothing to report before a run.
    const QList<QAction *> items = W->findChild<QMenu *>("mnuFile")->actions();
    ASSERT_GE(items.indexOf(W->Action("actPrint")), 0);
    EXPECT_EQ(items.value(items.indexOf(W->Action("actPrint")) + 1), report.actRunReport);
    UpdateActions();
    EXPECT_FALSE(report.actRunReport->isEnabled());

    // The window records while its trace table is open, and hands the report that history.
    W->AlgorithmsHistory()->actViewTrace->trigger();
    Doc->SetLines({QString::fromUtf8("začátek"), QString::fromUtf8("  čti(n);"),
                   QString::fromUtf8("  napiš(n * 2);"), QString::fromUtf8("  y := x;"),
                   QString::fromUtf8("konec")});
    Prompts.OnRead = [](const QString &, const QString &, QString &value) {
        value = QStringLiteral("21");
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_TRUE(report.actRunReport->isEnabled());

    const TRunReport gathered = report.Gather();
    EXPECT_EQ(gathered.Source.size(), 5);
    EXPECT_EQ(gathered.Output, QStringList{"42"});
    EXPECT_FALSE(gathered.Error.isEmpty());
    ASSERT_TRUE(gathered.Recorded);
    ASSERT_EQ(gathered.Inputs.size(), 1);
    EXPECT_EQ(gathered.Inputs[0].first, "n");
    EXPECT_EQ(gathered.Inputs[0].second, "21");

    const QString pdf = QDir::temp().filePath(
        QStringLiteral("velmora-run-report-%1.pdf").arg(QCoreApplication::applicationPid()));
    Prompts.OnChoosePrinter = [&](QPrintDialog *dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        return true;
    };
    report.actRunReport->trigger();
    EXPECT_EQ(Prompts.PrintDialogs, 1);
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    const QString text = PdfText(pdf);
    QFile::remove(pdf);
    EXPECT_TRUE(HasLine(text, "^\\s*n\\s+21\\s*$")) << text.toStdString();
    EXPECT_TRUE(HasLine(text, "^\\s*42\\s*$"));
    EXPECT_TRUE(text.contains(gathered.Error.left(20)));

    // The same run unrecorded: the report says so and keeps the rest.
    report.RecordedHistory = nullptr;
    const TRunReport unrecorded = report.Gather();
    EXPECT_FALSE(unrecorded.Recorded);
    EXPECT_EQ(unrecorded.Output, QStringList{"42"});
    W->Algorithm().History = nullptr;
}
