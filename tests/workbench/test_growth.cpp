// Run > Measure growth: the growth window measures the active algorithm's experiment off the
// window's thread, plots it (two algorithms with markers and lines that differ without colour),
// stops on Stop, tells a missing or broken experiment and a failing run, and saves the plot and
// the table.

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>

#include "frm_Growth.h"
#include "unt_Localization.h"
#include "unt_UserMessage.h"
#include "vlm_GrowthRun.h"
#include "workbench_fixture.h"

namespace {

const QString Examples = QStringLiteral(VELMORA_SOURCE_DIR "/examples/");

class GrowthTest : public WorkbenchTest {
protected:
    TfrmGrowth *Open(const QString &file) {
        EXPECT_TRUE(W->OpenAlgorithm(file));
        QAction *action = W->findChild<QAction *>(QStringLiteral("actMeasureGrowth"));
        EXPECT_NE(action, nullptr);
        QCoreApplication::processEvents(); // the window's enabling follows the new document
        action->trigger();
        auto *growth = W->findChild<TfrmGrowth *>();
        EXPECT_NE(growth, nullptr);
        return growth;
    }
    void WaitWhileMeasuring(TfrmGrowth *growth) {
        while (growth->Measuring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }
    QString Write(const QString &name, const QByteArray &bytes) {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir Dir;
};

TEST_F(GrowthTest, MeasuresTwoAlgorithmsAndPlotsThemApartInBlackAndWhite) {
    TfrmGrowth *growth = Open(Examples + "bubble_sort_code.vlm");
    ASSERT_TRUE(growth->isVisible());
    ASSERT_EQ(3, growth->cbxExperiment->count()); // random, reversed, sorted
    growth->cbxExperiment->setCurrentText("reversed");
    ASSERT_TRUE(growth->Compare(Examples + "razeni_vkladanim.vlm", W->Algorithm().KeyWords()));
    ASSERT_TRUE(growth->btnStart->isEnabled());
    growth->btnStart->click();
    EXPECT_TRUE(growth->btnStop->isEnabled());
    WaitWhileMeasuring(growth);

    ASSERT_EQ(2u, growth->Series().size());
    EXPECT_EQ("bubble_sort_code.vlm", growth->Series()[0].Name);
    EXPECT_EQ("razeni_vkladanim.vlm", growth->Series()[1].Name);
    for (const TGrowthSeries &s : growth->Series())
        ASSERT_EQ(6u, s.Points.size()) << s.Name.toStdString() << growth->StatusText().toStdString();
    EXPECT_EQ(12, growth->grdGrowth->rowCount());
    EXPECT_EQ(growth->prbProgress->maximum(), growth->prbProgress->value());
    // The window counts what the command line counts: bubble sort on 500 reversed numbers.
    EXPECT_EQ(627253u, growth->Series()[0].Points.back().Counts.Commands);
    EXPECT_EQ(250000u, growth->Series()[0].Points.back().Counts.ElementAssignments);

    // Points and fitted curve per algorithm; the two differ in marker, fill and dash.
    QList<QScatterSeries *> points;
    QList<QLineSeries *> curves;
    for (QAbstractSeries *s : growth->Chart->series()) {
        if (auto *scatter = qobject_cast<QScatterSeries *>(s))
            points << scatter;
        else if (auto *line = qobject_cast<QLineSeries *>(s))
            curves << line;
    }
    ASSERT_EQ(2, points.size());
    ASSERT_EQ(2, curves.size());
    EXPECT_NE(points[0]->markerShape(), points[1]->markerShape());
    EXPECT_NE(points[0]->color(), points[1]->color());
    EXPECT_NE(curves[0]->pen().style(), curves[1]->pen().style());
    EXPECT_TRUE(curves[0]->name().contains(QString::fromUtf8("n²"))) << curves[0]->name().toStdString();

    growth->chbLogScale->setChecked(true);
    for (QAbstractAxis *axis : growth->Chart->axes())
        EXPECT_TRUE(qobject_cast<QLogValueAxis *>(axis));
    growth->cbxMeasure->setCurrentIndex(2); // element assignments
    EXPECT_EQ(4, growth->Chart->series().size());

    const QString svg = Dir.filePath("plot.svg"), png = Dir.filePath("plot.png"), csv = Dir.filePath("t.csv");
    ASSERT_TRUE(growth->ExportSvg(svg));
    ASSERT_TRUE(growth->ExportPng(png));
    ASSERT_TRUE(growth->ExportCsv(csv));
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svgFile.readAll().contains("<svg"));
    EXPECT_FALSE(QImage(png).isNull());
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csvFile.readAll().split('\n');
    EXPECT_EQ("algorithm,n,commands,comparisons,element assignments,reads,writes,cpu seconds", rows[0]);
    EXPECT_EQ(14, rows.size()); // the header, 12 rows, the empty piece after the last line feed
    EXPECT_TRUE(rows[6].startsWith("bubble_sort_code.vlm,500,627253,125250,250000,501,1,")) << rows[6].data();
    EXPECT_FALSE(growth->ExportCsv(Dir.filePath("missing/t.csv")));
}

TEST_F(GrowthTest, StopEndsTheMeasurementAndClosingWhileMeasuringIsSafe) {
    const QString file = Write("slow.vlm", "begin\n  read(n);\n  for i := 1 to n * n do\n    x := i;\nend\n");
    Write("slow.tests", "+++ growth\nsizes: 10, 3000, 3001, 3002, 3003\ninput: n\ntime limit: 60\n");
    TfrmGrowth *growth = Open(file);
    growth->Start();
    ASSERT_TRUE(growth->Measuring());
    // Once the first size is in, the long ones are under way.
    while (growth->Series()[0].Points.empty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    growth->btnStop->click();
    WaitWhileMeasuring(growth);
    EXPECT_LT(growth->Series()[0].Points.size(), 5u);
    EXPECT_EQ(GetMessageText("GrowthStopped"), growth->StatusText());
    EXPECT_TRUE(growth->btnStart->isEnabled());

    growth->Start();
    ASSERT_TRUE(growth->Measuring());
    W.reset(); // the window goes with a measurement under way
}

TEST_F(GrowthTest, AMissingOrBrokenExperimentAndAFailingRunAreTold) {
    const QString plain = Write("plain.vlm", "begin\n  read(n);\n  x := 1 / (n - 20);\nend\n");
    TfrmGrowth *growth = Open(plain);
    EXPECT_TRUE(growth->StatusText().contains("plain.tests")) << growth->StatusText().toStdString();
    EXPECT_FALSE(growth->btnStart->isEnabled());

    Write("plain.tests", "+++ growth\nsizes: 10, 20\ninput: n, shuffled\n");
    W->findChild<QAction *>(QStringLiteral("actMeasureGrowth"))->trigger();
    EXPECT_TRUE(growth->StatusText().contains(", 3: ") || growth->StatusText().contains(" 3:"))
        << growth->StatusText().toStdString();
    EXPECT_FALSE(growth->btnStart->isEnabled());

    Write("plain.tests", "+++ growth\nsizes: 10, 20, 30\ninput: n\n");
    W->findChild<QAction *>(QStringLiteral("actMeasureGrowth"))->trigger();
    growth->Start();
    WaitWhileMeasuring(growth);
    ASSERT_EQ(1u, growth->Series()[0].Points.size());
    EXPECT_TRUE(growth->StatusText().contains("n = 20")) << growth->StatusText().toStdString();
    // The place and the code of the error, in the window's language.
    const QString error = UserMessage("GrowthRunError", {3, 8, 9, QString()}).trimmed();
    EXPECT_TRUE(growth->StatusText().contains(error)) << growth->StatusText().toStdString();
}

} // namespace
