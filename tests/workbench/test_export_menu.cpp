// File > Export as: the three actions write the active algorithm through the save dialog,
// tell the warnings of an export that cannot keep the algorithm's meaning, and refuse an
// algorithm with an error.
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "vlm_Encoding.h"
#include "workbench_fixture.h"

namespace {

// SetPrompter sends the window's dialogs to the Export double. Each save dialog then answers with
// the next path in Export.Files, and warnings and errors are recorded instead of shown.
class ExportMenuTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        SetPrompter(&Export);
        ASSERT_TRUE(Dir.isValid());
    }
    // The document holds CP1250 text, so the UTF-8 literal is converted first. The result is "no
    // action" when the window has no such action, so the failure shows in the compared text. It is
    // empty when no file was written, as with a refused algorithm.
    QString Exported(const char *action, const char *utf8, const QString &name) {
        Doc->SetCoreText(Utf8ToCp1250(utf8));
        Export.Files = {{Dir.filePath(name)}};
        QAction *a = W->findChild<QAction *>(QString::fromLatin1(action));
        if (!a)
            return QStringLiteral("no action");
        QCoreApplication::processEvents(); // the window's enabling follows the new document
        a->trigger();
        QFile file(Dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    TPrompterDouble Export;
    QTemporaryDir Dir;
};

TEST_F(ExportMenuTest, TheFileMenuOffersTheThreeTargets) {
    QMenu *menu = W->findChild<QMenu *>(QStringLiteral("mnuExportAs"));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction *a : menu->actions())
        names << a->objectName();
    // The actions must appear in this order under these object names.
    EXPECT_EQ(names, (QStringList{"actExportPython", "actExportPascal", "actExportC"}));
}

// Each target is written and checked for the statement its language makes of the same writing
// call. None of them may produce an information or an error message.
TEST_F(ExportMenuTest, EachTargetWritesTheProgram) {
    const char *algorithm = "začátek\n  napiš('Ahoj ', 7 div 2)\nkonec\n";
    EXPECT_TRUE(
        Exported("actExportPython", algorithm, "a.py").contains("print('Ahoj ', text(div(7, 2)), sep='')"));
    EXPECT_TRUE(Exported("actExportPascal", algorithm, "a.pas")
                    .contains("WriteLn('Ahoj ' + NumberText(IntDiv(7, 2)));"));
    EXPECT_TRUE(
        Exported("actExportC", algorithm, "a.c").contains("printf(\"Ahoj %s\\n\", text(int_div(7, 2)));"));
    EXPECT_TRUE(Export.Informations.isEmpty());
    EXPECT_TRUE(Export.Errors.isEmpty());
}

TEST_F(ExportMenuTest, WarningsAreToldAndAnAlgorithmWithAnErrorIsNotExported) {
    // x takes a number and then a truth value, which the Python export cannot keep exactly. The
    // result is a WARNING in the program and one information message.
    const QString program = Exported("actExportPython", "začátek\n  x := 1;\n  x := true;\nkonec\n", "w.py");
    EXPECT_TRUE(program.contains("WARNING")) << program.toStdString();
    ASSERT_EQ(Export.Informations.size(), 1);
    EXPECT_TRUE(Export.Informations[0].contains("2: a variable that holds truth values"))
        << Export.Informations[0].toStdString();

    // An assignment without a value is an error, so the C export writes no file and reports one
    // error instead.
    EXPECT_EQ(Exported("actExportC", "začátek\n  x := ;\nkonec\n", "e.c"), QString());
    ASSERT_EQ(Export.Errors.size(), 1);
    EXPECT_TRUE(Export.Errors[0].contains("15")) << Export.Errors[0].toStdString();
}

} // namespace
