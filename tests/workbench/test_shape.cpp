// The shape panel in the main window: drawn from the window's check and from the live check,
// kept and marked out of date after a failed check, clicking a shape moves the caret, the
// caret's command and the paused command are marked, stop marks show, and the picture
// exports and prints.

#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>

#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsShape.h"
#include "unt_LiveCheck.h"
#include "vlm_Encoding.h"
#include "workbench_fixture.h"

namespace {

// Bubble sort in the pseudocode vocabulary; line 6 is the inner loop's decision.
const QStringList Bubble = {"začátek",
                            "  n := 3; a[1] := 3; a[2] := 1; a[3] := 2;",
                            "  pro i od 1 do n - 1 opakuj",
                            "    pro j od 1 do n - i opakuj",
                            "    začátek",
                            "      jestliže a[j] > a[j + 1] pak",
                            "      začátek",
                            "        t := a[j]; a[j] := a[j + 1]; a[j + 1] := t;",
                            "      konec;",
                            "    konec;",
                            "  napiš(a[1], a[2], a[3]);",
                            "konec"};

class ShapeTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Shape = W->AlgorithmsShape();
        ASSERT_NE(Shape, nullptr);
        Panel = Shape->Shape;
        Shape->actViewShape->trigger();
        ASSERT_TRUE(Shape->dcpShape->isVisible());
        Debug = Run->Debug();
        Debug->LiveCheck->SetEnabled(false); // each test asks for the check it wants
    }
    bool Check(const QStringList &lines) {
        Doc->SetLines(lines);
        return Trigger(W->Action("actCompile"));
    }
    int ShapeOfLine(int line) const { return Panel->Drawing().ShapeOf(line, 0); }
    QString TextOf(int shape) const {
        QStringList lines;
        for (const std::string &line : Panel->Drawing().Shapes[size_t(shape)].Text)
            lines << QString::fromStdString(Cp1250ToUtf8(line));
        return lines.join(' ');
    }
    TAlgorithmsShape *Shape = nullptr;
    TfmShape *Panel = nullptr;
    TAlgorithmsDebug *Debug = nullptr;
};

} // namespace

TEST_F(ShapeTest, DrawsTheCheckedTextAndKeepsItMarkedAfterAFailedCheck) {
    EXPECT_EQ(Panel->State(), ssNone);
    EXPECT_TRUE(Panel->lblShapeState->isVisibleTo(Panel));
    ASSERT_TRUE(Check(Bubble));
    EXPECT_EQ(Panel->State(), ssCurrent);
    EXPECT_FALSE(Panel->lblShapeState->isVisibleTo(Panel));
    ASSERT_GE(ShapeOfLine(6), 0);
    EXPECT_EQ(TextOf(ShapeOfLine(6)), QString::fromUtf8("jestliže a[j] > a[j + 1]"));
    EXPECT_EQ(TextOf(ShapeOfLine(4)), QString::fromUtf8("pro j od 1 do n - i"));
    const size_t flowShapes = Panel->Drawing().Shapes.size();

    Panel->actShapeStructogram->trigger();
    EXPECT_EQ(Panel->Kind(), dkStructogram);
    EXPECT_EQ(Panel->Drawing().Shapes.size(), flowShapes - 2); // no begin and end terminals
    EXPECT_EQ(TextOf(ShapeOfLine(6)), "a[j] > a[j + 1]");

    const auto good = Panel->Algorithm();
    QStringList broken = Bubble;
    broken[11] = "  x := ;";
    ASSERT_TRUE(Check(broken));
    EXPECT_EQ(Panel->Algorithm(), good);
    EXPECT_EQ(Panel->State(), ssOutOfDate);
    EXPECT_TRUE(Panel->lblShapeState->isVisibleTo(Panel));
    EXPECT_TRUE(Panel->Marks().OutOfDate);

    ASSERT_TRUE(Check({"začátek", "  čti(x);", "konec"}));
    EXPECT_EQ(Panel->State(), ssCurrent);
    EXPECT_EQ(Panel->Drawing().Shapes.size(), 1u);
}

TEST_F(ShapeTest, FollowsTheLiveCheck) {
    Debug->LiveCheck->SetEnabled(true);
    Doc->SetLines({"začátek", "  napiš(1)", "konec"});
    const int before = Debug->LiveCheck->ChecksDone();
    Debug->LiveCheck->Schedule(Doc);
    Debug->LiveCheck->CheckNow();
    QElapsedTimer clock;
    clock.start();
    while (Debug->LiveCheck->ChecksDone() == before && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(Panel->State(), ssCurrent);
    EXPECT_EQ(TextOf(ShapeOfLine(2)), QString::fromUtf8("napiš(1)"));
}

TEST_F(ShapeTest, ClickMovesTheCaretAndTheCaretsCommandIsOutlined) {
    ASSERT_TRUE(Check(Bubble));
    const int decision = ShapeOfLine(6);
    const TDrawRect box = Panel->Drawing().Shapes[size_t(decision)].Box;
    QWidget *canvas = Panel->scbShape->widget();
    const QPoint at(int((box.X + box.W / 2) * Panel->Zoom()), int((box.Y + box.H / 2) * Panel->Zoom()));
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    QCoreApplication::processEvents(); // the editor reports its caret when it updates its view
    EXPECT_EQ(Doc->CaretLine(), 6);
    EXPECT_EQ(Doc->CaretColumn(), 7);
    EXPECT_EQ(Panel->Marks().Caret, decision);

    // Of the three commands on line 8, the one the caret stands in.
    Doc->SetCaret(8, 20);
    QCoreApplication::processEvents();
    ASSERT_GE(Panel->Marks().Caret, 0);
    EXPECT_EQ(TextOf(Panel->Marks().Caret), "a[j] := a[j + 1]");
}

TEST_F(ShapeTest, LightsThePausedCommandAndShowsStopMarks) {
    ASSERT_TRUE(Check(Bubble));
    Doc->ToggleStopMark(6);
    EXPECT_TRUE(Panel->Marks().Stops.contains(ShapeOfLine(6)));
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    EXPECT_EQ(Panel->Marks().Current, ShapeOfLine(6));
    Panel->actShapeStructogram->trigger(); // the mark follows the picture
    EXPECT_EQ(Panel->Marks().Current, ShapeOfLine(6));
    EXPECT_TRUE(Panel->Marks().Stops.contains(ShapeOfLine(6)));
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_EQ(Panel->Marks().Current, -1);
}

// A pause names its command, not only its line: of the commands on one line the one the run
// stands at is lit, also after a look at the past and back.
TEST_F(ShapeTest, LightsTheCommandOfItsLineThatTheRunIsAt) {
    ASSERT_TRUE(Check(Bubble));
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    ASSERT_GE(Panel->Marks().Current, 0);
    EXPECT_EQ(TextOf(Panel->Marks().Current), "n := 3");
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    ASSERT_GE(Panel->Marks().Current, 0);
    EXPECT_EQ(TextOf(Panel->Marks().Current), "a[1] := 3");
    EXPECT_EQ(Doc->ActiveLine(), 2);

    // The first pass of the inner loop swaps a[1] and a[2]: line 8's three commands in turn.
    Doc->ToggleStopMark(8);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    EXPECT_EQ(TextOf(Panel->Marks().Current), "t := a[j]");
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_EQ(TextOf(Panel->Marks().Current), "a[j] := a[j + 1]");
    Panel->actShapeStructogram->trigger(); // the mark follows the picture
    EXPECT_EQ(TextOf(Panel->Marks().Current), "a[j] := a[j + 1]");
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_EQ(TextOf(Panel->Marks().Current), "a[j + 1] := t");
    const int atPause = Panel->Marks().Current;

    // A step back lights the past step's own command of the line, in the editor too; the
    // present brings back the paused command itself.
    const int column = Doc->ActiveColumn();
    W->AlgorithmsHistory()->StepBack();
    ASSERT_TRUE(W->AlgorithmsHistory()->ShowingHistory());
    EXPECT_EQ(TextOf(Panel->Marks().Current), "a[j] := a[j + 1]");
    EXPECT_EQ(Doc->ActiveLine(), 8);
    EXPECT_LT(Doc->ActiveColumn(), column);
    W->AlgorithmsHistory()->StepBack();
    EXPECT_EQ(TextOf(Panel->Marks().Current), "t := a[j]");
    W->AlgorithmsHistory()->ReturnToPresent();
    EXPECT_EQ(Panel->Marks().Current, atPause);
    EXPECT_EQ(Doc->ActiveColumn(), column);

    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_EQ(Panel->Marks().Current, -1);
}

TEST_F(ShapeTest, ExportsAndPrints) {
    ASSERT_TRUE(Check(Bubble));
    QTemporaryDir dir;
    const QString svg = dir.filePath("a.svg"), png = dir.filePath("a.png"), pdf = dir.filePath("a.pdf");
    ASSERT_TRUE(Panel->ExportSvg(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QString::fromUtf8(">jestliže a[j] &gt; a[j + 1]</text>")))
        << text.left(400).toStdString();
    ASSERT_TRUE(Panel->ExportPng(png));
    const QImage image(png);
    EXPECT_EQ(image.width(), int(std::ceil(Panel->Drawing().Width * 2)));
    EXPECT_FALSE(Panel->ExportSvg(dir.filePath("missing/a.svg")));

    Prompts.OnChoosePrinter = [&](QPrintDialog *dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        return true;
    };
    Panel->actShapePrint->trigger();
    EXPECT_EQ(Prompts.PrintDialogs, 1);
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(ShapeTest, ZoomAndFit) {
    ASSERT_TRUE(Check(Bubble));
    QWidget *canvas = Panel->scbShape->widget();
    const int width = canvas->width();
    Panel->actShapeZoomIn->trigger();
    EXPECT_GT(canvas->width(), width);
    Panel->resize(300, 300);
    Panel->actShapeFit->trigger();
    EXPECT_LE(canvas->width(), Panel->scbShape->maximumViewportSize().width());
    EXPECT_LE(canvas->height(), Panel->scbShape->maximumViewportSize().height());
}

// The editor reports its caret from inside its own paint. A canvas made dirty then must not be
// painted with its whole area in that same pass: what the window shows below the panel (the
// bottom panels) stays as it was while the steps light the commands and scroll to them.
TEST_F(ShapeTest, StepsPaintNothingOutsideThePanel) {
    W->resize(1280, 800);
    ASSERT_TRUE(Check(Bubble));
    QCoreApplication::processEvents();
    QWidget *canvas = Panel->scbShape->widget();
    ASSERT_GT(canvas->height(), Panel->scbShape->viewport()->height()); // it has to scroll
    const QRect dock = Shape->dcpShape->geometry();
    const QRect below(0, dock.bottom() + 1, W->width(), W->statusBar()->y() - dock.bottom() - 1);
    ASSERT_GT(below.height(), 20);
    QScreen *screen = W->screen();
    const auto shown = [&] { return screen->grabWindow(W->winId()).toImage().copy(below); };
    const QImage before = shown();
    for (int step = 0; step < 12; ++step) {
        ASSERT_TRUE(Trigger(W->Action("actStepOver")));
        WaitFor(rsPaused);
        QCoreApplication::processEvents();
    }
    ASSERT_LT(canvas->y(), 0); // scrolled to the inner loop
    EXPECT_TRUE(shown() == before);
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
}
